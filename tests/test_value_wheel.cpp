// The mouse wheel over a value control (combo box, spin box, date field, slider) changes it only once the
// user has given it the focus; otherwise the page under it scrolls. Turned as the window system turns
// it, so that Qt's own focusing by the wheel and its passing of the event to the parents take part.

#include "support/fake_service.h"
#include "support/screen_catalogue.h"
#include "support/wheel_input.h"
#include "support/widget_helpers.h"

#include "views/widgets/drop_down_field.h"
#include "views/widgets/pull_to_refresh_area.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

bool isValueControl(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || (qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget));
}

QString valueOf(const QWidget *control)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return QString::number(combo->currentIndex()) + QLatin1Char(' ') + combo->currentText();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        return spin->text();
    return QString::number(qobject_cast<const QAbstractSlider *>(control)->value());
}

// Whether the wheel can change the control at all: a list of one item cannot.
bool canChange(const QWidget *control)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->count() > 1;
    return control->isEnabled();
}

QString describe(const QWidget *control)
{
    QString name = control->objectName();
    if (name.isEmpty() && control->parentWidget())
        name = control->parentWidget()->objectName() + QStringLiteral("/");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(control->metaObject()->className()), name);
}

// The page the control is on: the nearest scroll area around it that has something to scroll.
QScrollBar *pageBar(QWidget *control)
{
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w);
            area && area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum())
            return area->verticalScrollBar();
    }
    return nullptr;
}

void showWhole(QWidget *control)
{
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget())
            area->ensureWidgetVisible(control, 0, 0);
    }
}

// Turns the wheel over the control one notch whichever way its page can still scroll; false when the
// control is not what the pointer is over there.
bool wheelOver(QWidget *control, QScrollBar *page)
{
    const QPoint middle = control->rect().center();
    QWidget *hit = control->window()->childAt(control->mapTo(control->window(), middle));
    if (hit != control && !control->isAncestorOf(hit))
        return false;
    turnWheel(control, page && page->value() >= page->maximum() ? 1 : -1);
    return true;
}

// Whether a notch down changes the control, or else one up (the last item of a list goes up only).
bool wheelChanges(QWidget *control)
{
    const QString value = valueOf(control);
    turnWheel(control, -1);
    if (valueOf(control) == value)
        turnWheel(control, 1);
    return valueOf(control) != value;
}

// A control of each kind in a page that scrolls and refreshes when pulled, with room above and below.
struct Page
{
    explicit Page(const QString &kind)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        area = new PullToRefreshArea(&window);
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addSpacing(300);
        column->addWidget(makeControl(kind, content));
        column->addSpacing(1500);
        area->setWidget(content);
        layout->addWidget(area);
    }

    QWidget *makeControl(const QString &kind, QWidget *parent)
    {
        if (kind == QLatin1String("drop_down_field")) {
            auto *field = new DropDownField(QStringLiteral("gender"), QStringLiteral("Gender *"), parent);
            field->setItems({{QStringLiteral("male"), QStringLiteral("Male")},
                             {QStringLiteral("female"), QStringLiteral("Female")},
                             {QStringLiteral("other"), QStringLiteral("Other")}});
            field->setValue(QStringLiteral("female"));
            control = field->comboBox();
            return field;
        }
        if (kind == QLatin1String("eliding_combo_box")) {
            auto *box = new ElidingComboBox(parent);
            box->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Other")});
            box->setCurrentIndex(1);
            control = box;
        } else if (kind == QLatin1String("spin_box")) {
            auto *box = new QSpinBox(parent);
            box->setValue(50);
            control = box;
        } else if (kind == QLatin1String("date_edit")) {
            control = new QDateEdit(QDate(2024, 3, 15), parent);
        } else if (kind == QLatin1String("slider")) {
            auto *slider = new QSlider(Qt::Horizontal, parent);
            slider->setValue(50);
            control = slider;
        }
        return control;
    }

    QWidget window;
    PullToRefreshArea *area;
    QWidget *control = nullptr;
};

} // namespace

class ValueWheelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyTheme(); }

    void kitPageTakesTheWheelOfAnUnchosenControl_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"drop_down_field", "eliding_combo_box", "spin_box", "date_edit", "slider"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void kitPageTakesTheWheelOfAnUnchosenControl()
    {
        QFETCH(QString, kind);
        Page page(kind);
        QVERIFY(showWindow(&page.window, QSize(400, 500)));
        QWidget *control = page.control;
        QScrollBar *bar = page.area->verticalScrollBar();
        QSignalSpy refreshes(page.area, &PullToRefreshArea::refreshRequested);
        const QString value = valueOf(control);

        // Turned further up at the page's top, three notches over the control pull the page as over
        // anything else of it.
        for (int i = 0; i < 3; ++i)
            turnWheel(control, 1);
        QCOMPARE(refreshes.size(), 1);
        QTRY_VERIFY(!page.area->isRefreshing());
        // Down, the page scrolls; the control keeps its value and does not take the focus.
        turnWheel(control, -1);
        QVERIFY(bar->value() > 0);
        QCOMPARE(valueOf(control), value);
        QVERIFY(!control->hasFocus());

        // Focused by the program (a dialog's first field) it is not chosen yet.
        bar->setValue(0);
        control->setFocus(Qt::OtherFocusReason);
        QVERIFY(control->hasFocus());
        turnWheel(control, -1);
        QCOMPARE(valueOf(control), value);
        QVERIFY(bar->value() > 0);
        // A key pressed in it chooses it.
        QTest::keyClick(control, Qt::Key_Shift);
        bar->setValue(0);
        QVERIFY(wheelChanges(control));
        QCOMPARE(bar->value(), 0);

        // Chosen by a click, or reached by Tab, it takes the wheel and the page stays.
        for (const bool byClick : {true, false}) {
            if (byClick) {
                // Where a user clicks: a spin box's text field.
                const QPoint middle = control->rect().center();
                QWidget *target = control->childAt(middle) ? control->childAt(middle) : control;
                QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(control, middle));
                // A combo box's list opens; closed again, the box keeps the focus.
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    popup->close();
                    // The test platform makes the list the active window, as no desktop does.
                    page.window.activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(&page.window));
                }
            } else {
                control->clearFocus();
                control->setFocus(Qt::TabFocusReason);
            }
            QVERIFY(control->hasFocus());
            bar->setValue(0);
            QVERIFY2(wheelChanges(control), byClick ? "after a click" : "after Tab");
            QCOMPARE(bar->value(), 0);
        }

        // Once it has lost the focus, the wheel is the page's again.
        control->clearFocus();
        const QString left = valueOf(control);
        turnWheel(control, -1);
        QCOMPARE(valueOf(control), left);
        QVERIFY(bar->value() > 0);
    }

    // Every screen, dialog and sheet of the catalogue: the wheel over each of its value controls, as it
    // was built (a sheet focuses its first field) and then with nothing focused, scrolls the page under
    // it, changes nothing and sends nothing; once the user has moved to it by Tab, it changes the value.
    void screensLeaveTheWheelToThePage_data() { addCatalogueRows({QSize(360, 640)}); }
    void screensLeaveTheWheelToThePage()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        const std::unique_ptr<BuiltScreen> built = buildScreen(screen, size);
        QVERIFY(built);
        QWidget *window = built->window();
        QVERIFY(waitUntilStill(window));
        Overlay *overlay = topOverlay(window);
        QWidget *root = overlay ? overlay->panel() : window;
        QList<QPointer<QWidget>> controls;
        QStringList found;
        for (QWidget *w : root->findChildren<QWidget *>()) {
            if (isValueControl(w) && w->isVisibleTo(window)) {
                controls << w;
                found << describe(w);
            }
        }
        if (controls.isEmpty())
            QSKIP("no value control on this screen");
        qInfo("value controls: %s", qPrintable(found.join(QStringLiteral(", "))));

        QStringList faults;
        const qsizetype sent = built->fake()->requests().size();
        for (const bool asBuilt : {true, false}) {
            for (const QPointer<QWidget> &control : controls) {
                if (!asBuilt && QApplication::focusWidget())
                    QApplication::focusWidget()->clearFocus();
                showWhole(control);
                QScrollBar *page = pageBar(control);
                const int pageAt = page ? page->value() : 0;
                const bool focused = control->hasFocus();
                const QString value = valueOf(control);
                if (!wheelOver(control, page)) {
                    faults << QStringLiteral("not under the pointer: ") + describe(control);
                    continue;
                }
                const QString when = asBuilt ? QStringLiteral(" (as built)") : QString();
                if (valueOf(control) != value)
                    faults << QStringLiteral("changed by the wheel%1: ").arg(when) + describe(control);
                if (page && page->value() == pageAt)
                    faults << QStringLiteral("page not scrolled%1: ").arg(when) + describe(control);
                if (!focused && control->hasFocus())
                    faults << QStringLiteral("focused by the wheel: ") + describe(control);
            }
        }
        // What a change would have sent goes out on the next turns of the event loop.
        QTest::qWait(100);
        QStringList requests;
        for (qsizetype i = sent; i < built->fake()->requests().size(); ++i)
            requests << built->fake()->requests().at(i).path;
        if (!requests.isEmpty())
            faults << QStringLiteral("sent: ") + requests.join(QStringLiteral(", "));

        for (const QPointer<QWidget> &control : controls) {
            if (!control || !canChange(control))
                continue;
            showWhole(control);
            control->setFocus(Qt::TabFocusReason);
            if (!control->hasFocus())
                continue;
            QScrollBar *page = pageBar(control);
            const int pageAt = page ? page->value() : 0;
            if (!wheelChanges(control))
                faults << QStringLiteral("focused, not changed by the wheel: ") + describe(control);
            if (page && page->value() != pageAt)
                faults << QStringLiteral("focused, page scrolled: ") + describe(control);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(ValueWheelTest)
#include "test_value_wheel.moc"
