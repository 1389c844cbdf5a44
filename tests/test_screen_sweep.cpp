// Every screen the tests build, at the narrowest and a wide window, with service texts far longer than
// any real one: nothing may stick out of the window and no button may lose part of its caption.

#include "support/screen_catalogue.h"
#include "support/widget_helpers.h"

#include "theme/icons.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/record_list_model.h"
#include "views/widgets/record_list_view.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/wrapped_hint.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

QString describeSweptWidget(const QWidget *widget)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text.left(40));
}

// A strip of the window that scrolls sideways on purpose (the announcements). The dashboard's page holds
// a tab that fills it (a list with its own scroll bar) with its own bar off: it is a page all the same.
bool scrollsSideways(const QAbstractScrollArea *area)
{
    return area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
        && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
        && area->objectName() != QLatin1String("dashboardRefresh");
}

// Shown to the user: visible, and not inside a strip that scrolls sideways (a page that scrolls up and
// down is checked: its content must not be wider than it).
bool isShownInWindow(const QWidget *widget, const QWidget *window)
{
    if (!widget->isVisibleTo(window) || widget->width() <= 0)
        return false;
    for (const QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w); area && scrollsSideways(area))
            return false;
    }
    return true;
}

// The least width a layout gives a widget: the width set as its minimum, else its minimum size hint,
// or its size hint where its policy does not let it shrink (a push button).
int leastWidth(const QWidget *widget)
{
    if (widget->minimumWidth() > 0)
        return widget->minimumWidth();
    const QSizePolicy::Policy policy = widget->sizePolicy().horizontalPolicy();
    if (policy == QSizePolicy::Ignored)
        return 0;
    int least = widget->minimumSizeHint().width();
    if (!(policy & QSizePolicy::ShrinkFlag))
        least = std::max(least, widget->sizeHint().width());
    return least;
}

// The width a page of `pageWidth` leaves a widget inside it: less the margins of the boxes around it.
int roomFor(const QWidget *widget, const QWidget *page, int pageWidth)
{
    int room = pageWidth;
    for (const QWidget *box = widget->parentWidget(); box && box != page->parentWidget();
         box = box->parentWidget()) {
        QMargins margins = box->contentsMargins();
        if (box->layout())
            margins += box->layout()->contentsMargins();
        room -= margins.left() + margins.right();
    }
    return room;
}

// What sticks out of the window's width or has less room than its caption needs.
QStringList sweepFaults(const QWidget *window)
{
    QStringList found;
    const int width = window->width();
    const auto outside = [&](const QWidget *w) {
        const QPoint at = w->mapTo(window, QPoint());
        return at.x() < 0 || at.x() + w->width() > width;
    };
    for (const QWidget *child : window->findChildren<QWidget *>()) {
        if (!isShownInWindow(child, window))
            continue;
        if (qobject_cast<const QLabel *>(child) && outside(child))
            found << QStringLiteral("label wider than the window: ") + describeSweptWidget(child);
        // A label whose lines follow its width is cut at its foot when it is shorter than they need.
        else if (qobject_cast<const QLabel *>(child) && child->hasHeightForWidth()
                 && child->height() < child->heightForWidth(child->width()))
            found << QStringLiteral("label text cut (%1 < %2 high): ")
                         .arg(child->height())
                         .arg(child->heightForWidth(child->width()))
                    + describeSweptWidget(child);
        if (const auto *button = qobject_cast<const QAbstractButton *>(child)) {
            // An icon-only tool button, or a field's own action ("show password"), shows no caption to cut.
            const auto *tool = qobject_cast<const QToolButton *>(button);
            const bool iconOnly = (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                || qobject_cast<const QLineEdit *>(button->parentWidget());
            if (outside(button))
                found << QStringLiteral("button outside the window: ") + describeSweptWidget(button);
            // A button whose content wraps (a tile) is not cut by being narrower than its one-line hint,
            // only by being shorter than its wrapped content; its labels are checked as labels.
            else if (button->hasHeightForWidth() && button->height() < button->heightForWidth(button->width()))
                found << QStringLiteral("button content cut (%1 < %2 high): ")
                             .arg(button->height())
                             .arg(button->heightForWidth(button->width()))
                    + describeSweptWidget(button);
            // One that asks for less than its caption (a chip) cuts the caption itself with an ellipsis,
            // the whole of it in its tool tip.
            else if (!iconOnly && !button->hasHeightForWidth() && !button->text().isEmpty()
                     && button->width() < button->sizeHint().width()
                     && (button->width() < button->minimumSizeHint().width() || button->toolTip().isEmpty()))
                found << QStringLiteral("button caption cut (%1 < %2): ")
                             .arg(button->width())
                             .arg(button->sizeHint().width())
                    + describeSweptWidget(button);
        }
        // Every button with an icon and a caption keeps the kit's one gap between them, give or take
        // the glyphs' own margins and their soft edges.
        if (auto *button = qobject_cast<QAbstractButton *>(const_cast<QWidget *>(child))) {
            const int gap = iconCaptionGap(button);
            if (gap >= 0 && (gap < Icons::labelGap - 2 || gap > Icons::labelGap + 6))
                found << QStringLiteral("icon %1 px from its caption: ").arg(gap)
                        + describeSweptWidget(button);
        }
        if (const auto *view = qobject_cast<const RecordListView *>(child)) {
            const auto *model = view->model();
            for (int row = 0; model && row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                for (int action = 0;; ++action) {
                    const QRect rect = view->actionRect(index, action);
                    if (rect.isNull())
                        break;
                    if (rect.left() < 0 || rect.right() >= view->viewport()->width())
                        found << QStringLiteral("row button %1 of row %2 cut: ").arg(action).arg(row)
                                + describeSweptWidget(view);
                }
            }
        }
    }
    // The shown pages and dialog bodies scroll up and down only: their content is never wider than they
    // are (a strip that only scrolls sideways, the announcements, is left to scroll).
    for (const QScrollArea *area : window->findChildren<QScrollArea *>()) {
        if (!area->widget() || !area->isVisibleTo(window) || scrollsSideways(area))
            continue;
        if (area->widget()->width() > area->viewport()->width()) {
            found << QStringLiteral("page wider than the window: %1 > %2 in %3")
                         .arg(area->widget()->width())
                         .arg(area->viewport()->width())
                         .arg(area->objectName());
            // What holds it open: the innermost widgets that ask for more than the page leaves them.
            const QWidget *page = area->widget();
            const int pageWidth = area->viewport()->width();
            const auto tooWide = [&](const QWidget *w) {
                return w->isVisibleTo(window) && leastWidth(w) > roomFor(w, page, pageWidth);
            };
            for (const QWidget *child : page->findChildren<QWidget *>()) {
                if (!tooWide(child))
                    continue;
                const auto inner = child->findChildren<QWidget *>();
                if (std::none_of(inner.begin(), inner.end(), tooWide))
                    found << QStringLiteral("  asks for %1 of %2: ")
                                 .arg(leastWidth(child))
                                 .arg(roomFor(child, page, pageWidth))
                            + describeSweptWidget(child);
            }
        }
    }
    return found;
}

// Texts taller than they need: a page with room to spare gives it to empty bands around their lines.
QStringList stretchedTexts(const QWidget *window)
{
    QStringList found;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        const int needed
            = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        // (a line beside a button is as high as the button, centred on it: that is no band)
        if (label->height() > needed + 40)
            found << QStringLiteral("label stretched (%1 > %2 high): ").arg(label->height()).arg(needed)
                    + describeSweptWidget(label);
    }
    return found;
}

// A dialog at the narrowest window is narrower than some of the example hints its forms give (a fee
// note's): Qt cuts those with an ellipsis. The pages' fields have the window's width to share.
bool insideOverlay(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const Overlay *>(w))
            return true;
    }
    return false;
}

// The width a line edit leaves its text: inside its frame, less its text margins (where its icons
// stand) and the small margin Qt keeps at either side.
int fieldTextRoom(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    return contents.width() - margins.left() - margins.right() - 4;
}

// What a person reads only in part although the texts are everyday ones: a label cut with an ellipsis
// or clipped at its edge, a badge, a caption or a list row's text cut, a page field's hint cut, a field
// that shows the end of its text rather than its start. The texts the layout cuts on purpose are left
// out.
QStringList cutTexts(const QWidget *window)
{
    QStringList found;
    for (const QWidget *child : window->findChildren<QWidget *>()) {
        if (!isShownInWindow(child, window))
            continue;
        if (const auto *elided = qobject_cast<const ElidedLabel *>(child)) {
            // The ID card's header band holds the branch name on one line, the inbox its title.
            const bool oneLine = elided->objectName() == QLatin1String("idBranchName")
                || (elided->parentWidget()
                    && elided->parentWidget()->objectName() == QLatin1String("notificationsHeading"));
            if (elided->isElided() && !oneLine)
                found << QStringLiteral("label cut with an ellipsis: ") + describeSweptWidget(child);
        } else if (const auto *badge = qobject_cast<const StatusBadge *>(child)) {
            if (badge->isElided())
                found << QStringLiteral("badge cut: ") + describeSweptWidget(child);
        } else if (const auto *label = qobject_cast<const QLabel *>(child); label
                   && label->textFormat() == Qt::PlainText && !label->text().isEmpty()
                   && widestUnbroken(label) > label->contentsRect().width() + 1) {
            found << QStringLiteral("label clipped (%1 < %2): ")
                         .arg(label->contentsRect().width())
                         .arg(widestUnbroken(label))
                    + describeSweptWidget(child);
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(child); button
                   && !button->hasHeightForWidth() && !button->text().isEmpty()
                   && !qobject_cast<const QLineEdit *>(button->parentWidget()) // "show password"
                   && button->width() < button->sizeHint().width()) {
            found << QStringLiteral("button caption cut (%1 < %2): ")
                         .arg(button->width())
                         .arg(button->sizeHint().width())
                    + describeSweptWidget(child);
        } else if (const auto *view = qobject_cast<const RecordListView *>(child)) {
            for (int row = 0; view->model() && row < view->model()->rowCount(); ++row) {
                for (const QString &text : view->cutTexts(view->model()->index(row, 0)))
                    found << QStringLiteral("row %1 cuts \"%2\": ").arg(row).arg(text.left(40))
                            + describeSweptWidget(view);
            }
        } else if (const auto *field = qobject_cast<const QLineEdit *>(child); field
                   && field->text().isEmpty() && !field->placeholderText().isEmpty()
                   && !insideOverlay(field)) {
            // A hint that wraps shows whole while the field is as tall as its lines.
            const int room = fieldTextRoom(field);
            const int needed
                = int(std::ceil(QFontMetricsF(field->font()).horizontalAdvance(field->placeholderText())));
            const WrappedHint *wrapped = WrappedHint::of(field);
            if (wrapped ? wrapped->isCut() : needed > room)
                found << QStringLiteral("field hint cut (%1 < %2): %3 \"%4\"")
                             .arg(room)
                             .arg(needed)
                             .arg(field->objectName(), field->placeholderText());
        } else if (field && !field->hasFocus() && field->echoMode() == QLineEdit::Normal
                   && field->cursorPosition() != 0
                   && QFontMetricsF(field->font()).horizontalAdvance(field->text()) > fieldTextRoom(field)) {
            // A field too narrow for its text shows the part around its cursor: until it is edited,
            // that is the start.
            found << QStringLiteral("field shows the end of its text: %1 \"%2\"")
                         .arg(field->objectName(), field->text().left(40));
        }
    }
    return found;
}

} // namespace

class ScreenSweepTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyTheme(); }

    void nothingSticksOutAndNoCaptionIsCut_data() { addCatalogueRows({QSize(360, 640), QSize(1280, 800)}); }

    void nothingSticksOutAndNoCaptionIsCut()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        const std::unique_ptr<BuiltScreen> built = buildScreen(screen, size, ServiceTexts::Long);
        QVERIFY(built);
        QWidget *window = built->window();
        waitUntilStill(window);
        saveScreenshot(window, QStringLiteral("sweep_%1_%2").arg(screen).arg(size.width()));
        QCOMPARE(window->size(), size);
        const QStringList found = sweepFaults(window);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
    }

    // Every number the service sends far beyond any real figure, of either sign (amounts, counts,
    // ratings, ids): each screen shows it in a bounded form and converts none unchecked (which the
    // sanitizers stop). The sign-in pages show no number from the service.
    void hugeNumbersStayBounded_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("number");
        for (const CatalogueEntry &entry : screenCatalogue()) {
            if (entry.name.startsWith(QLatin1String("auth_")))
                continue;
            for (const double number : {1e300, -1e300})
                QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(entry.name).arg(number)))
                    << entry.name << number;
        }
    }
    void hugeNumbersStayBounded()
    {
        QFETCH(QString, screen);
        QFETCH(double, number);
        const std::unique_ptr<BuiltScreen> built
            = buildScreen(screen, QSize(360, 640), Sample {.everyNumber = number});
        QVERIFY(built);
        QWidget *window = built->window();
        waitUntilStill(window);
        saveScreenshot(window, QStringLiteral("huge_%1_%2").arg(screen).arg(number > 0 ? "plus" : "minus"));
        const QStringList found = sweepFaults(window);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
    }

    // With everyday texts a large window (a maximised one on a desktop monitor) has room to spare below
    // most pages: it stays below them.
    void spareRoomStaysBelowThePage_data()
    {
        QTest::addColumn<QString>("screen");
        for (const CatalogueEntry &entry : screenCatalogue())
            QTest::newRow(qPrintable(entry.name)) << entry.name;
    }

    void spareRoomStaysBelowThePage()
    {
        QFETCH(QString, screen);
        const std::unique_ptr<BuiltScreen> built
            = buildScreen(screen, QSize(1280, 1200), ServiceTexts::Usual);
        QVERIFY(built);
        waitUntilStill(built->window());
        saveScreenshot(built->window(), QStringLiteral("sweep_%1_1280x1200").arg(screen));
        const QStringList found = stretchedTexts(built->window());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
    }

    // Everyday texts show whole, at the narrowest window as at a wide one: the kit's ellipsis and a
    // button's tool tip are for texts far beyond any real one.
    void usualTextsShowWhole_data() { addCatalogueRows({QSize(360, 640), QSize(1280, 800)}); }

    void usualTextsShowWhole()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        const std::unique_ptr<BuiltScreen> built = buildScreen(screen, size, ServiceTexts::Usual);
        QVERIFY(built);
        waitUntilStill(built->window());
        saveScreenshot(built->window(), QStringLiteral("usual_%1_%2").arg(screen).arg(size.width()));
        const QStringList found = cutTexts(built->window());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(ScreenSweepTest)
#include "test_screen_sweep.moc"
