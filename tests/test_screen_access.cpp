// Every screen the tests build, at the narrowest and a wide window, as a keyboard and screen reader user
// meets it: every control has a name, every tab stop shows its focus, every list is one named Tab stop
// with arrows inside it, and every dialog and sheet closes on Escape and runs its primary button on Enter.

#include "support/screen_catalogue.h"
#include "support/widget_helpers.h"

#include "theme/keyboard_focus.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/dashboard_frame.h"
#include "views/home_layout.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/overlay.h"
#include "views/widgets/record_list.h"
#include "views/widgets/record_table.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// The part of the window the keyboard moves in: the last open dialog or sheet, or the whole window.
QWidget *keyboardRoot(QWidget *window)
{
    const QList<Overlay *> open = Overlay::openOverlays(window);
    return open.isEmpty() ? window : open.last()->panel();
}

void scrollIntoView(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w);
            area && area->widget() && area->widget()->isAncestorOf(widget))
            area->ensureWidgetVisible(widget, 8, 8);
    }
}

// What the window shows around a widget, a few pixels beyond its edges (rings may stand outside).
QImage around(QWidget *window, QWidget *widget)
{
    const QRect rect = QRect(widget->mapTo(window, QPoint()), widget->size()).adjusted(-4, -4, 4, 4);
    return window->grab(rect.intersected(window->rect())).toImage();
}

QString describe(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// The dialogs and sheets of the catalogue: their entries open one over their screen.
bool opensAnOverlay(const QString &screen)
{
    return screen.endsWith(QLatin1String("_dialog")) || screen.endsWith(QLatin1String("_sheet"));
}

// The kit's list or table a view is the rows of; the view itself when it stands alone.
QWidget *listOf(QAbstractItemView *view)
{
    for (QWidget *w = view->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<RecordList *>(w) || qobject_cast<RecordTable *>(w))
            return w;
    }
    return view;
}

// Overlays that offer choices of equal weight and no primary button: Enter acts on the focused one.
const QStringList kWithoutPrimary {"student_photo_source_sheet"};

} // namespace

class ScreenAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyTheme(); }

    void controlsAreNamedAndShowTheirFocus_data() { addCatalogueRows({QSize(360, 640), QSize(1280, 800)}); }
    void controlsAreNamedAndShowTheirFocus()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        const std::unique_ptr<BuiltScreen> built = buildScreen(screen, size);
        QVERIFY(built);
        QWidget *window = built->window();
        waitUntilStill(window);

        const QStringList nameless = namelessControls(window);
        QVERIFY2(nameless.isEmpty(), qPrintable(QStringLiteral("without a name: ") + nameless.join(", ")));

        // Each tab stop, focused as Tab would, looks other than without the focus.
        QStringList unseen;
        const QList<QWidget *> stops = KeyboardFocus::tabStops(keyboardRoot(window));
        QVERIFY(!stops.isEmpty());
        for (QWidget *stop : stops) {
            if (QWidget *focus = QApplication::focusWidget())
                focus->clearFocus();
            scrollIntoView(stop);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QImage before = around(window, stop);
            stop->setFocus(Qt::TabFocusReason);
            if (!stop->hasFocus())
                continue; // it hands its focus on (a proxy), checked there
            if (around(window, stop) == before)
                unseen << describe(stop);
        }
        QVERIFY2(unseen.isEmpty(), qPrintable(QStringLiteral("no visible focus: ") + unseen.join(", ")));
    }

    // The page's first Tab stop carries the page's name and says what it does, on every tab, however the
    // dashboard is hosted: that stop is what a screen reader announces when Tab reaches the page.
    void firstStopOfEachPageCarriesItsName_data() { addCatalogueRows({QSize(360, 640), QSize(1280, 800)}); }
    void firstStopOfEachPageCarriesItsName()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        if (opensAnOverlay(screen))
            QSKIP("a dialog's stops are its own");
        const std::unique_ptr<BuiltScreen> built = buildScreen(screen, size);
        QVERIFY(built);
        auto *frame = built->window()->findChild<DashboardFrame *>();
        if (!frame)
            QSKIP("no dashboard");
        const QList<NavItem> &items
            = qobject_cast<AdminDashboard *>(frame) ? HomeLayout::adminItems() : HomeLayout::studentItems();
        const QList<QWidget *> stops = KeyboardFocus::tabStops(frame);
        QVERIFY(!stops.isEmpty());
        QAccessibleInterface *first = QAccessible::queryAccessibleInterface(stops.first());
        QVERIFY(first);
        QCOMPARE(first->text(QAccessible::Name), items.at(frame->currentIndex()).label);
        QVERIFY(!first->text(QAccessible::Description).isEmpty());
    }

    // A screen reader announces a list by what it lists when Tab reaches it, which is once: the rows and
    // their buttons are reached from there with the arrows, never by Tab stops of their own.
    void listsAreNamedTabStopsWithArrowsInside_data() { addCatalogueRows(); }
    void listsAreNamedTabStopsWithArrowsInside()
    {
        QFETCH(QString, screen);
        const std::unique_ptr<BuiltScreen> built = buildScreen(screen, QSize(1280, 800));
        QVERIFY(built);
        QWidget *window = built->window();
        waitUntilStill(window);

        QStringList nameless;
        QStringList stray;
        QStringList stuck;
        for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
            // A combo box's list stands in a popup of its own, which the combo box names.
            if (view->window() != window || !(view->focusPolicy() & Qt::TabFocus))
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(view);
            if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
                nameless << describe(listOf(view));
            if (!view->isVisibleTo(window))
                continue;
            if (KeyboardFocus::tabStops(listOf(view)) != QList<QWidget *> {view})
                stray << describe(listOf(view));
            QAbstractItemModel *model = view->model();
            if (!model || model->rowCount() < 2)
                continue;
            view->setFocus(Qt::TabFocusReason);
            view->setCurrentIndex(model->index(0, 0));
            QTest::keyClick(view, Qt::Key_Down);
            if (view->currentIndex().row() != 1 || !view->hasFocus())
                stuck << describe(listOf(view));
        }
        QVERIFY2(nameless.isEmpty(),
                 qPrintable(QStringLiteral("lists without a name: ") + nameless.join(", ")));
        QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("not one Tab stop: ") + stray.join(", ")));
        QVERIFY2(stuck.isEmpty(), qPrintable(QStringLiteral("Down did not move: ") + stuck.join(", ")));
    }

    void dialogsAnswerEscapeAndEnter_data()
    {
        QTest::addColumn<QString>("screen");
        for (const CatalogueEntry &entry : screenCatalogue()) {
            if (opensAnOverlay(entry.name))
                QTest::newRow(qPrintable(entry.name)) << entry.name;
        }
    }
    void dialogsAnswerEscapeAndEnter()
    {
        QFETCH(QString, screen);
        for (const bool escape : {true, false}) {
            const std::unique_ptr<BuiltScreen> built = buildScreen(screen, QSize(1280, 800));
            QVERIFY(built);
            QWidget *window = built->window();
            const QList<Overlay *> open = Overlay::openOverlays(window);
            QVERIFY(!open.isEmpty());
            QPointer<Overlay> overlay = open.last();
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(focus && (focus == overlay || overlay->isAncestorOf(focus)),
                     "the focus stays in the open dialog");
            if (escape) {
                QTest::keyClick(focus, Qt::Key_Escape);
                QTRY_VERIFY(!overlay || !overlay->isOpen());
                continue;
            }
            // A focused button takes Enter itself, as it takes Space (a question's safe answer, a lone
            // action); elsewhere Enter runs the dialog's primary button, and a field of a form submits the
            // form as that button would.
            auto *focusedButton = qobject_cast<QAbstractButton *>(focus);
            QAbstractButton *primary = overlay->primaryButton();
            if (!focusedButton && !kWithoutPrimary.contains(screen))
                QVERIFY2(primary, "a dialog names its primary button");
            QAbstractButton *target = focusedButton ? focusedButton : overlay->enterButton();
            if (!target && !primary)
                continue;
            QSignalSpy clicks(target ? target : primary, &QAbstractButton::clicked);
            auto *frame = qobject_cast<DialogFrame *>(overlay.data());
            std::optional<QSignalSpy> saving;
            if (frame)
                saving.emplace(frame, &DialogFrame::savingChanged);
            QTest::keyClick(focus, Qt::Key_Return);
            const bool ran = clicks.size() == 1 || (saving && !saving->isEmpty());
            // Disabled until the form is complete, the primary button does not run.
            QVERIFY2(ran == (target != nullptr), qPrintable(describe(target ? target : primary)));
            QVERIFY(clicks.size() <= 1);
        }
    }
};

QTEST_MAIN(ScreenAccessTest)
#include "test_screen_access.moc"
