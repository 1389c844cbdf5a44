#include "support/accessibility_bridge.h"
#include "support/fake_platform.h"
#include "support/fake_service.h"
#include "support/widget_helpers.h"

#include "models/api_error.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/keyboard_focus.h"
#include "views/auth_view.h"
#include "views/home_sidebar.h"
#include "views/widgets/bottom_sheet.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/drawer.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/network_image.h"
#include "views/widgets/pager.h"
#include "views/widgets/pull_to_refresh_area.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/spinner.h"
#include "views/widgets/wrapped_hint.h"
#include "views/widgets/wrapped_label.h"

#include <QAccessible>
#include <QBuffer>
#include <QCoro/QCoroTimer>
#include <QCursor>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

#include <chrono>
#include <memory>

using namespace brevanta;
using namespace brevanta::testing;
using namespace std::chrono_literals;

namespace {

QCoro::Task<> countAfterDelay(int *count, std::chrono::milliseconds delay)
{
    ++*count;
    co_await QCoro::sleepFor(delay);
}

QCoro::Task<> failAfterDelay(int *count)
{
    ++*count;
    co_await QCoro::sleepFor(10ms);
    throw ApiError::service(QStringLiteral("Save failed."));
}

// A window whose whole content is one button, to prove that clicks on the scrim do not reach it.
struct WindowWithButton
{
    QWidget window;
    QPushButton *below = nullptr;
    int belowClicks = 0;

    explicit WindowWithButton(QSize size)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        below = new QPushButton(QStringLiteral("Below"), &window);
        below->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(below);
        QObject::connect(below, &QPushButton::clicked, &window, [this] { ++belowClicks; });
        window.resize(size);
        window.show();
    }
};

// Stands in for a screen reader's bridge while it lives: hears the alerts and what each said then.
struct AlertListener
{
    static inline QStringList heard;
    const AccessibilityBridgeOn bridge {&AlertListener::hear};

    AlertListener() { heard.clear(); }
    static void hear(QAccessibleEvent *event)
    {
        if (event->type() != QAccessible::Alert)
            return;
        QAccessibleInterface *face = event->accessibleInterface();
        heard.append(face ? face->text(QAccessible::Name) : QString());
    }
};

// One button of each kind the screens use, made by name.
QAbstractButton *makeButton(const QString &kind, QWidget *parent)
{
    if (kind == QLatin1String("icon")) {
        auto *button = new QToolButton(parent);
        button->setIcon(Icons::icon(QStringLiteral("sync"), AppTheme::mutedText(), 22));
        button->setIconSize(QSize(22, 22));
        button->setFixedSize(38, 38);
        return button;
    }
    if (kind == QLatin1String("tile"))
        return new NavTile(
            NavItem {QStringLiteral("store"), QStringLiteral("store"), QStringLiteral("Settings")}, 1,
            parent);
    if (kind == QLatin1String("role tab"))
        return new RoleTab(QStringLiteral("Staff & Admin"), QStringLiteral("admin_panel_settings"), parent);
    if (kind == QLatin1String("busy"))
        return new BusyButton(QStringLiteral("Save"), parent);
    auto *button = new QPushButton(QStringLiteral("Continue"), parent);
    if (kind == QLatin1String("chip")) {
        button->setCheckable(true);
        AppTheme::setStyleProperty(button, "chip", true);
    } else if (kind != QLatin1String("raised")) {
        AppTheme::setStyleProperty(button, "variant", kind);
    }
    return button;
}

// A window holding a field and a button, for the keyboard tests.
struct FocusWindow
{
    QWidget window;
    QLineEdit *field = nullptr;
    QAbstractButton *button = nullptr;
    QPushButton *next = nullptr;
    int nextClicks = 0;

    explicit FocusWindow(const QString &kind)
    {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        button = makeButton(kind, &window);
        button->setObjectName(QStringLiteral("probe"));
        layout->addWidget(button);
        next = new QPushButton(QStringLiteral("Next"), &window);
        layout->addWidget(next);
        layout->addStretch(1);
        QObject::connect(next, &QPushButton::clicked, &window, [this] { ++nextClicks; });
        showWindow(&window, QSize(320, 240));
    }
    QImage grabButton() const { return button->grab().toImage(); }
};

struct LayoutRequestCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

} // namespace

class WidgetsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { applyTheme(); }
    void init() { SnackBar::clearHistory(); }

    void busyButtonRunsOneActionAtATime()
    {
        QWidget window;
        auto *button = new BusyButton(QStringLiteral("Save"), &window);
        button->setObjectName(QStringLiteral("saveButton"));
        int runs = 0;
        button->setAction([&runs] { return countAfterDelay(&runs, 80ms); });
        QVERIFY(showWindow(&window, QSize(300, 200)));

        // Two clicks in the same turn of the event loop, then a real mouse click while it runs.
        emit button->clicked();
        emit button->clicked();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QVERIFY(button->isBusy());
        QVERIFY(!button->isEnabled());
        BREVANTA_FIND(spinner, Spinner, button, "busySpinner");
        QVERIFY(spinner->isVisible());
        QCOMPARE(button->text(), QString("Save"));
        saveScreenshot(&window, "busy_button_running");

        // Enabling it through a base pointer while busy waits until the action is over.
        static_cast<QWidget *>(button)->setEnabled(true);
        QVERIFY(!button->isEnabled());

        QTRY_VERIFY(!button->isBusy());
        QVERIFY(button->isEnabled());
        QVERIFY(!spinner->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 2);
        QTRY_VERIFY(!button->isBusy());

        // A pointer that left while it ran leaves no hover look behind: a disabled button gets no leave
        // event.
        button->setAttribute(Qt::WA_UnderMouse);
        QCursor::setPos(window.mapToGlobal(QPoint(-200, -200)));
        button->click();
        QTRY_VERIFY(!button->isBusy());
        QVERIFY(!button->underMouse());
    }

    // A long caption on a narrow window takes further lines rather than widening the window; where it
    // fits it stays on one. Its text and its announced name keep the caption whole.
    void busyButtonWrapsItsCaptionWhereNarrow()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        const QString caption = QStringLiteral("Update Rating & Review Now");
        auto *button = new BusyButton(caption, &window);
        Icons::setLeadingIcon(button, QStringLiteral("send"), Qt::white, 18);
        button->setCaptionWraps(true);
        layout->addWidget(button);
        layout->addStretch(1);
        const int oneLine = button->sizeHint().width();
        QVERIFY(showWindow(&window, QSize(oneLine + 40, 200)));
        waitUntilStill(&window);
        QCOMPARE(button->shownLines(), QStringList {caption});
        const int oneLineHeight = button->height();

        window.resize(oneLine / 2 + 30, 200);
        waitUntilStill(&window);
        saveScreenshot(&window, QStringLiteral("busy_button_wrapped"));
        QVERIFY(window.minimumSizeHint().width() < oneLine / 2);
        QVERIFY(button->width() < oneLine);
        const QStringList lines = button->shownLines();
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join('|')));
        QCOMPARE(lines.join(' '), caption);
        for (const QString &line : lines)
            QVERIFY2(button->fontMetrics().horizontalAdvance(line) < button->width(), qPrintable(line));
        QVERIFY(button->height() > oneLineHeight);
        QCOMPARE(button->height(), button->heightForWidth(button->width()));
        QCOMPARE(button->caption(), caption);
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), caption);
    }

    void focusShowsOnEveryButtonKind_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             {"raised", "outlined", "text", "danger", "chip", "busy", "icon", "tile", "role tab"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void focusShowsOnEveryButtonKind()
    {
        QFETCH(QString, kind);
        FocusWindow w(kind);
        w.field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(w.field->hasFocus());
        const QImage rest = w.grabButton();

        // From the keyboard: the ring shows.
        QTest::keyClick(w.field, Qt::Key_Tab);
        QTRY_VERIFY(w.button->hasFocus());
        QVERIFY(KeyboardFocus::showsRing(w.button));
        const QImage focused = w.grabButton();
        QVERIFY(focused != rest);
        // The ring's colour stands at the edge.
        const QColor edge = focused.pixelColor(focused.width() / 2, 1);
        QVERIFY2(std::abs(edge.blue() - AppTheme::focusRing().blue()) < 40 && edge.red() > 120,
                 qPrintable(edge.name()));
        saveScreenshot(&w.window, QStringLiteral("focus_ring_") + QString(kind).replace(' ', '_'));

        // From a mouse press: no ring until a key is pressed on it.
        w.field->setFocus(Qt::OtherFocusReason);
        w.button->setFocus(Qt::MouseFocusReason);
        QVERIFY(w.button->hasFocus());
        QVERIFY(!KeyboardFocus::showsRing(w.button));
        QCOMPARE(w.grabButton(), rest);
    }

    void enterAndSpaceRunAFocusedButtonOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        for (const char *kind : {"raised", "icon", "tile", "role tab", "chip"}) {
            for (const auto &[name, key] :
                 {std::pair {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kind, name)))
                    << QString::fromLatin1(kind) << int(key);
        }
    }
    void enterAndSpaceRunAFocusedButtonOnce()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        FocusWindow w(kind);
        QSignalSpy clicks(w.button, &QAbstractButton::clicked);
        w.button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w.button->hasFocus());
        QTest::keyClick(w.button, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(clicks.size(), 1);
        // A held key repeats its press, never its click.
        QTest::keyPress(w.button, Qt::Key(key));
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(w.button, &repeat);
        }
        QTest::keyRelease(w.button, Qt::Key(key));
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(w.nextClicks, 0);
    }

    void busyButtonKeepsTheFocusAndRunsOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void busyButtonKeepsTheFocusAndRunsOnce()
    {
        QFETCH(int, key);
        FocusWindow w(QStringLiteral("busy"));
        auto *button = static_cast<BusyButton *>(w.button);
        int runs = 0;
        button->setAction([&runs] { return countAfterDelay(&runs, 100ms); });
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        // Pressed again while busy: neither the button nor the control after it runs.
        QTest::keyClick(button, Qt::Key(key));
        QVERIFY(button->isBusy());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(runs, 1);
        QCOMPARE(w.nextClicks, 0);
        QTRY_VERIFY(!button->isBusy());
        QVERIFY(button->hasFocus());
        QVERIFY(KeyboardFocus::showsRing(button));
    }

    void busyButtonRecoversFromAFailedAction()
    {
        BusyButton button(QStringLiteral("Save"));
        int runs = 0;
        button.setAction([&runs] { return failAfterDelay(&runs); });
        button.click();
        QVERIFY(button.isBusy());
        QTRY_VERIFY(!button.isBusy());
        QVERIFY(button.isEnabled());
        button.click();
        QCOMPARE(runs, 2);
        QTRY_VERIFY(!button.isBusy());

        // The state asked for while busy is the one applied afterwards.
        button.setBusy(true);
        button.setEnabled(false);
        button.setBusy(false);
        QVERIFY(!button.isEnabled());
    }

    // Each message is an alert named by its text, in the window's accessibility tree while it shows, and
    // announced as it appears.
    void snackBarIsAnAlertNamedByItsText()
    {
        AlertListener listener;
        QVERIFY(AccessibilityBridgeOn::available());
        QWidget window;
        QVERIFY(showWindow(&window, QSize(400, 300)));
        const QString failure = QStringLiteral(
            "Unable to connect to server. Please check your internet connection and try again.");
        SnackBar::show(&window, QStringLiteral("Fee recorded & booking extended successfully!"),
                       SnackKind::Success, 30);
        SnackBar::show(&window, failure, SnackKind::Failure, 30);
        SnackBarHost *host = SnackBarHost::existing(&window);
        QVERIFY(host);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(host);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::AlertMessage);
        QCOMPARE(face->text(QAccessible::Name), QString("Fee recorded & booking extended successfully!"));
        QVERIFY(!face->state().invisible);
        QAccessibleInterface *top = QAccessible::queryAccessibleInterface(&window);
        QVERIFY(top->indexOfChild(face) >= 0);

        QCOMPARE(AlertListener::heard, QStringList {"Fee recorded & booking extended successfully!"});

        QTRY_COMPARE(face->text(QAccessible::Name), failure);
        QCOMPARE(AlertListener::heard,
                 (QStringList {"Fee recorded & booking extended successfully!", failure}));
        QTRY_VERIFY(!host->isShowing());
        QVERIFY(face->state().invisible);
        QCOMPARE(AlertListener::heard.size(), 2);
    }

    void snackBarKeepsClearOfMarkedWidgets_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<bool>("beside");
        QTest::newRow("side panel, room beside") << QSize(1100, 600) << QRect(0, 0, 250, 600) << true;
        QTest::newRow("button low, room beside") << QSize(900, 600) << QRect(16, 540, 218, 40) << true;
        QTest::newRow("button low, narrow window") << QSize(360, 600) << QRect(16, 540, 218, 40) << false;
    }
    void snackBarKeepsClearOfMarkedWidgets()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, kept);
        QFETCH(bool, beside);
        QWidget w;
        auto *obstacle = new QWidget(&w);
        obstacle->setGeometry(kept);
        SnackBarHost::keepClear(obstacle);
        QVERIFY(showWindow(&w, window));
        SnackBar::show(&w, QStringLiteral("A message long enough to want the whole width of the window."),
                       SnackKind::Info, 1000);
        SnackBarHost *host = SnackBarHost::existing(&w);
        const QRect bar = host->geometry();
        QVERIFY(!bar.intersects(kept));
        QVERIFY(w.rect().contains(bar));
        QVERIFY(bar.width() <= SnackBarHost::maxWidth);
        if (beside) {
            QVERIFY(bar.left() > kept.right());
            // Centred in the room beside, at the bottom.
            QVERIFY(std::abs((bar.left() - kept.right()) - (w.width() - bar.right())) <= 2);
            QVERIFY(bar.bottom() > kept.top());
        } else {
            QVERIFY(bar.bottom() < kept.top());
        }
        // It follows the window.
        w.resize(window.width() + 200, window.height());
        QTRY_VERIFY(!host->geometry().intersects(kept));
        host->clearAll();
    }

    void elidedLabelWrapsToItsLineLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits") << "City Library" << 1 << false;
        QTest::newRow("two lines") << "City Library of the Old Town" << 2 << false;
        QTest::newRow("too long") << "City Library of the Old Town by the River and the Market" << 2 << true;
        QTest::newRow("long word") << "Vidyasagarpustakalayam" << 2 << false;
    }
    void elidedLabelWrapsToItsLineLimit()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, elided);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new ElidedLabel(&window);
        label->setMaximumLines(2);
        label->setFullText(text);
        auto *below = new QLabel(QStringLiteral("below"), &window);
        layout->addWidget(label);
        layout->addWidget(below);
        layout->addStretch(1);
        QVERIFY(showWindow(&window, QSize(140 + 2 * layout->contentsMargins().left(), 200)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(label->shownLines().size(), lines);
        QCOMPARE(label->isElided(), elided);
        QCOMPARE(label->fullText(), text);
        QCOMPARE(label->accessibleName(), text);
        if (!elided)
            QCOMPARE(label->shownLines().join(QString()).remove(' '), QString(text).remove(' '));
        for (const QString &line : label->shownLines())
            QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width(),
                     qPrintable(line));
        QVERIFY(below->geometry().top()
                >= label->geometry().top() + lines * label->fontMetrics().lineSpacing());
    }

    // The height a width needs follows every change that moves the lines: the text, the line limit, the
    // font and the margins, asked again at a width asked before.
    void elidedLabelHeightFollowsItsText()
    {
        ElidedLabel label;
        label.setMaximumLines(ElidedLabel::allLines);
        label.setFullText(QStringLiteral("Seat"));
        const int oneLine = label.heightForWidth(120);
        const QString longText = QStringLiteral("A seat by the window of the reading room ").repeated(4);
        const QList<std::function<void()>> changes {
            [&] { label.setFullText(longText); },
            [&] { label.setMaximumLines(2); },
            [&] { label.setMaximumLines(ElidedLabel::allLines); },
            [&] { label.setFont(AppTheme::customFont(20)); },
            [&] { label.setContentsMargins(0, 10, 0, 10); },
        };
        int previous = oneLine;
        for (const auto &change : changes) {
            label.heightForWidth(120); // asked once before the change
            change();
            const int height = label.heightForWidth(120);
            const int fresh = [&] {
                ElidedLabel twin;
                twin.setFont(label.font());
                twin.setContentsMargins(label.contentsMargins());
                twin.setMaximumLines(label.maximumLines());
                twin.setFullText(label.fullText());
                return twin.heightForWidth(120);
            }();
            QCOMPARE(height, fresh);
            QVERIFY(height != previous);
            previous = height;
        }
    }

    // Whatever room it gets, near the edge of its text too, the label shows and measures the lines a
    // fresh wrap of its text gives, asked in any order and again.
    void elidedLabelLinesMatchAFreshWrapAtEveryRoom_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("seat number") << "A1" << 11;
        QTest::newRow("plan name") << "Monthly Full Day" << 15;
        QTest::newRow("blanks around") << "  Quarterly AC Cabin  " << 14;
        QTest::newRow("line break of its own") << "Morning\nEvening" << 12;
        QTest::newRow("tab") << "Fee\t₹1200" << 12;
        QTest::newRow("one long word") << "Vidyasagarpustakalayam" << 13;
        QTest::newRow("italic overhang") << "fff" << 18;
    }
    void elidedLabelLinesMatchAFreshWrapAtEveryRoom()
    {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFont font = AppTheme::customFont(pixelSize, QFont::Bold);
        font.setItalic(text == QLatin1String("fff"));
        QWidget window;
        auto *label = new ElidedLabel(&window);
        label->setFont(font);
        label->setMaximumLines(3);
        label->setFullText(text);
        QVERIFY(showWindow(&window, QSize(400, 100)));
        const int natural = QFontMetrics(font).horizontalAdvance(text);
        QList<int> widths;
        for (int width = natural + 30; width >= 1; --width)
            widths << width;
        for (int width = 1; width <= natural + 30; width += 7)
            widths << width;
        const QFontMetrics metrics(font);
        for (int width : std::as_const(widths)) {
            const QStringList lines = ElidedLabel::wrapLines(text, font, width, 3);
            const int block = metrics
                                  .boundingRect(QRect(0, 0, std::max(width, 1), QWIDGETSIZE_MAX),
                                                Qt::AlignLeft, lines.join(QLatin1Char('\n')))
                                  .height();
            QCOMPARE(label->heightForWidth(width), std::max(block, metrics.height()));
            label->resize(width, 40);
            QCOMPARE(label->text(), lines.join(QLatin1Char('\n')));
        }
    }

    // A wrapping caption's height follows every change that moves its lines, asked again at a width asked
    // before: its setters tell it nothing, so a remembered height must not outlive them.
    void wrappedLabelHeightFollowsItsText()
    {
        WrappedLabel label(QStringLiteral("Seat"));
        label.setWordWrap(true);
        const QString longText = QStringLiteral("A seat by the window of the reading room ").repeated(4);
        const QList<std::function<void()>> changes {
            [&] { label.setText(longText); },
            [&] { label.setFont(AppTheme::customFont(20)); },
            [&] { label.setMargin(9); },
            [&] { label.setIndent(40); },
            [&] { label.setContentsMargins(0, 10, 0, 10); },
            [&] { label.setWordWrap(false); },
            [&] { label.setWordWrap(true); },
            [&] { label.setText(QStringLiteral("Seat")); },
        };
        int previous = label.heightForWidth(120);
        for (const auto &change : changes) {
            label.heightForWidth(120); // asked once before the change
            change();
            const int height = label.heightForWidth(120);
            QLabel fresh(label.text());
            fresh.setWordWrap(label.wordWrap());
            fresh.setFont(label.font());
            fresh.setMargin(label.margin());
            fresh.setIndent(label.indent());
            fresh.setContentsMargins(label.contentsMargins());
            QCOMPARE(height, fresh.heightForWidth(120));
            QVERIFY(height != previous);
            previous = height;
        }
    }

    // A facility's name from the service can be longer than the window: its chip keeps to the row and
    // cuts the name, which the tool tip holds whole; a short one is left as it is.
    void chipCutsALongTextWithinItsRow()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        const QString longName = QStringLiteral("Rooftop garden & reading deck ").repeated(20);
        auto *cut = new Chip(longName, &window, true);
        auto *whole = new Chip(QStringLiteral("AC"), &window, true);
        layout->addWidget(cut);
        layout->addWidget(whole);
        QVERIFY(showWindow(&window, QSize(240, 80)));
        QVERIFY(waitUntilStill(&window));
        QCOMPARE(window.width(), 240);
        QVERIFY(cut->geometry().right() < window.width());
        QVERIFY(cut->width() < cut->sizeHint().width());
        QCOMPARE(cut->toolTip(), longName);
        QCOMPARE(shownCaption(cut->text()), longName);
        QVERIFY(whole->width() >= whole->sizeHint().width());
        QVERIFY(whole->toolTip().isEmpty());
    }

    // Every wrapped line shows whole, the last one's descenders too: a label as high as its lines need
    // draws the same ink for each line of the same letters.
    void elidedLabelShowsItsLastLineWhole_data()
    {
        QTest::addColumn<int>("pixelSize");
        for (int size : {11, 13, 14, 17})
            QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
    }
    void elidedLabelShowsItsLastLineWhole()
    {
        QFETCH(int, pixelSize);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new ElidedLabel(&window);
        label->setMaximumLines(ElidedLabel::allLines);
        label->setFont(AppTheme::customFont(pixelSize));
        AppTheme::setTextColor(label, Qt::white);
        // Stems from the x-height down to the descenders: one run of ink rows per line.
        label->setFullText(QStringLiteral("pqpq pqpq pqpq pqpq pqpq pqpq pqpq pqpq pqpq pqpq"));
        layout->addWidget(label);
        layout->addStretch(1);
        QVERIFY(showWindow(&window, QSize(120, 300)));
        waitUntilStill(&window);
        QVERIFY(label->shownLines().size() >= 3);
        QCOMPARE(label->height(), label->heightForWidth(label->width()));

        // The rows that hold ink, in runs: one run per line.
        const QImage image = label->grab().toImage();
        QList<int> runs;
        bool inRun = false;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) > 64;
            if (ink && !inRun)
                runs.append(0);
            if (ink)
                ++runs.last();
            inRun = ink;
        }
        QCOMPARE(runs.size(), label->shownLines().size());
        QVERIFY2(
            runs.last() >= runs.first(),
            qPrintable(
                QStringLiteral("last line %1 rows of ink, first %2").arg(runs.last()).arg(runs.first())));
    }

    void passwordToggleShowsTheClosedEyeWhileHidden()
    {
        QWidget window;
        auto *field = new LabelledField(QStringLiteral("secret"), QStringLiteral("Password"), &window);
        field->setPasswordMode(true);
        QVERIFY(showWindow(&window, QSize(300, 120)));
        BREVANTA_FIND(toggle, QToolButton, &window, "secretToggle");
        const auto shows = [toggle](const char *name) {
            return toggle->icon().pixmap(20, 20).toImage()
                == Icons::icon(QString::fromLatin1(name), AppTheme::mutedText(), 20).pixmap(20, 20).toImage();
        };
        QVERIFY(!field->isPasswordVisible());
        QVERIFY(shows("visibility_off"));
        toggle->click();
        QVERIFY(field->isPasswordVisible());
        QVERIFY(shows("visibility"));
        // A tab stop of its own after the field, named for screen readers.
        QCOMPARE(toggle->focusPolicy(), Qt::TabFocus);
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Hide password"));
    }

    void leadingIconStandsEightFromItsLabel()
    {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("LOG OUT"), &window);
        Icons::setLeadingIcon(button, QStringLiteral("stop"), QColor(Qt::red), 18);
        AppTheme::setStyleProperty(button, "variant", QStringLiteral("outlined"));
        button->move(10, 10);
        QVERIFY(showWindow(&window, QSize(300, 100)));
        const QImage image = button->grab().toImage();
        // The last column with the icon's red, and the first after it with the label's light grey.
        int iconRight = -1;
        int textLeft = -1;
        // Only solid pixels of the middle rows: the button's hairline border is white too.
        for (int x = 0; x < image.width(); ++x) {
            for (int y = image.height() / 2 - 6; y <= image.height() / 2 + 6; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 160)
                    continue;
                if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                    iconRight = x;
                else if (iconRight >= 0 && textLeft < 0 && c.red() > 150 && c.green() > 150 && c.blue() > 150)
                    textLeft = x;
            }
        }
        QVERIFY(iconRight > 0 && textLeft > iconRight);
        // The glyph stands inside its square: measure from the square's edge.
        const QImage alone = Icons::icon(QStringLiteral("stop"), Qt::red, 18).pixmap(18, 18).toImage();
        int glyphRight = -1;
        for (int x = 0; x < alone.width(); ++x) {
            for (int y = 0; y < alone.height(); ++y) {
                if (alone.pixelColor(x, y).alpha() >= 160)
                    glyphRight = x;
            }
        }
        QVERIFY(glyphRight > 0);
        const int gap = textLeft - (iconRight + (alone.width() - 1 - glyphRight)) - 1;
        QVERIFY2(gap >= Icons::labelGap - 2 && gap <= Icons::labelGap + 2, qPrintable(QString::number(gap)));
    }

    // A search hint too long for its field wraps, the field growing by its lines, and keeps that height
    // while text is typed; where the hint fits, the field keeps a line edit's height.
    void searchHintWrapsWhereTheFieldIsNarrow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("narrow") << 240 << true;
        QTest::newRow("wide") << 800 << false;
    }
    void searchHintWrapsWhereTheFieldIsNarrow()
    {
        QFETCH(int, width);
        QFETCH(bool, wraps);
        const QString hint = QStringLiteral("Search recycled students by name, mobile, code...");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = searchField(hint, QStringLiteral("search"), &window);
        auto *plain = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(plain);
        layout->addStretch();
        QVERIFY(showWindow(&window, QSize(width, 300)));
        const WrappedHint *wrapped = WrappedHint::of(field);
        QVERIFY(wrapped);
        QTRY_VERIFY(!wrapped->isCut());
        QCOMPARE(wrapped->lines().size() > 1, wraps);
        QCOMPARE(wrapped->lines().join(QLatin1Char(' ')), hint);
        QCOMPARE(field->height() > plain->height(), wraps);
        QCOMPARE(field->placeholderText(), hint);

        // The hint is painted, its last line at the foot of a grown field.
        const QImage shown = field->grab().toImage();
        field->setPlaceholderText(QString());
        const QImage bare = field->grab().toImage();
        field->setPlaceholderText(hint);
        const int from = wraps ? field->height() / 2 : 0;
        bool painted = false;
        for (int y = from; y < shown.height() && !painted; ++y) {
            for (int x = 0; x < shown.width() && !painted; ++x)
                painted = shown.pixel(x, y) != bare.pixel(x, y);
        }
        QVERIFY(painted);

        const int height = field->height();
        QTest::keyClicks(field, QStringLiteral("asha"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(field->height(), height);
    }

    void snackBarsQueueInOrderAndSurviveContentSwap()
    {
        QMainWindow window;
        auto *signIn = new QLabel(QStringLiteral("home"));
        window.setCentralWidget(signIn);
        QVERIFY(showWindow(&window, QSize(500, 600)));

        SnackBar::show(signIn, QStringLiteral("Saved"), SnackKind::Success, 150);
        SnackBar::show(signIn, QStringLiteral("Failed <b>badly</b>"), SnackKind::Failure, 150);
        SnackBar::show(signIn, QStringLiteral("Opening"), SnackKind::Info, 150);
        SnackBarHost *host = SnackBarHost::existing(&window);
        QVERIFY(host);
        BREVANTA_FIND(label, QLabel, &window, "snackBarText");
        QCOMPARE(label->text(), QString("Saved"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(host->queuedCount(), 2);

        // Floating above the bottom edge, inside the window's width, with rounded corners.
        const QRect bar = host->geometry();
        QVERIFY(bar.bottom() < window.height() - 1);
        QVERIFY(bar.left() > 0 && bar.right() < window.width() - 1);
        QImage shot = host->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() / 2, 2).rgb(), QColor::fromRgba(0xFF10B981).rgb());
        QVERIFY(shot.pixelColor(0, 0).alpha() < 128);
        saveScreenshot(&window, "snack_bar_success");

        // The content is replaced (as when the home layout gives way to sign-in); the bar stays on top.
        window.setCentralWidget(new QLabel(QStringLiteral("sign in")));
        QCoreApplication::processEvents();
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), QString("Saved"));
        QWidget *top = window.childAt(bar.center());
        QVERIFY(top == host || host->isAncestorOf(top));

        QTRY_COMPARE(label->text(), QString("Failed <b>badly</b>"));
        QCOMPARE(host->currentColor(), QColor::fromRgba(0xFFEF4444));
        QTRY_COMPARE(label->text(), QString("Opening"));
        QCOMPARE(host->currentColor(), QColor::fromRgba(0xFF6366F1));
        QTRY_VERIFY(!host->isShowing());
        QVERIFY(!host->isVisible());

        QCOMPARE(SnackBar::history().size(), 3);
        QCOMPARE(SnackBar::last()->kind, SnackKind::Info);
        QCOMPARE(SnackBar::history().first().durationMs, 150);
    }

    void dialogDismissal_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<bool>("escapeCloses"); // set apart from the outside click
        QTest::newRow("dismissible, outside click") << true << false << false;
        QTest::newRow("dismissible, Escape") << true << true << false;
        QTest::newRow("not dismissible, outside click") << false << false << false;
        QTest::newRow("not dismissible, Escape") << false << true << false;
        QTest::newRow("Escape alone, outside click") << false << false << true;
        QTest::newRow("Escape alone, Escape") << true << true << true;
    }

    void dialogDismissal()
    {
        QFETCH(bool, dismissible);
        QFETCH(bool, byEscape);
        QFETCH(bool, escapeCloses);
        WindowWithButton w(QSize(800, 600));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *dialog = new DialogFrame(w.below, QStringLiteral("Confirm"));
        dialog->setDismissOnOutsideClick(dismissible && !escapeCloses);
        if (escapeCloses)
            dialog->setDismissOnEscape(true);
        dialog->addMessage(QStringLiteral("Cancel this booking?"));
        dialog->addButton(QStringLiteral("Yes"), DialogFrame::ButtonRole::Primary,
                          QStringLiteral("yesButton"));
        QPointer<DialogFrame> guard(dialog);
        QSignalSpy finished(dialog, &Overlay::finished);
        QCoro::Task<int> result = dialog->exec();
        QTRY_COMPARE(dialog->progress(), 1.0);
        saveScreenshot(&w.window, "dialog_open");

        // A click inside the panel never closes it.
        click(dialog->panel(), QPoint(10, 10));
        QVERIFY(dialog->isOpen());

        if (byEscape) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            // The scrim is what lies under an outside click, so the button below gets nothing.
            const QPoint outside(5, 5);
            QWidget *hit = w.window.childAt(outside);
            QCOMPARE(hit, static_cast<QWidget *>(dialog));
            click(hit, outside);
        }
        QCOMPARE(w.belowClicks, 0);
        QCOMPARE(dialog->isOpen(), !dismissible);
        QCOMPARE(finished.size(), dismissible ? 1 : 0);
        if (!dismissible) {
            dialog->done(7);
            QCOMPARE(QCoro::waitFor(result), 7);
        } else {
            QCOMPARE(QCoro::waitFor(result), int(Overlay::Rejected));
        }
        QTRY_VERIFY(guard.isNull());
    }

    // A double click whose first click closes a dialog: its second press falls where the dialog was,
    // and must not click what lay below. A plain click there afterwards is a click again.
    void doubleClickThatClosesADialogLeavesTheContentBelowAlone()
    {
        WindowWithButton w(QSize(800, 600));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *dialog = new DialogFrame(w.below, QStringLiteral("Confirm"));
        BusyButton *yes = dialog->addButton(QStringLiteral("Yes"), DialogFrame::ButtonRole::Primary,
                                            QStringLiteral("yes"));
        QObject::connect(yes, &QPushButton::clicked, dialog, &Overlay::accept);
        dialog->open();
        QTRY_COMPARE(dialog->progress(), 1.0);
        const QPoint at = yes->mapTo(&w.window, yes->rect().center());

        // Sent as the window system does: press, release, and a second press that Qt makes a double click.
        QTest::mouseDClick(w.window.windowHandle(), Qt::LeftButton, {}, at);
        QVERIFY(!dialog->isOpen());
        QCOMPARE(w.belowClicks, 0);

        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval);
        QCOMPARE(w.belowClicks, 1);
    }

    // Enter that the focused control leaves alone runs the primary button shown, once; a field wired to
    // a button of its own, or a focused button, takes its Enter itself.
    void dialogEnterRunsItsShownPrimaryButton()
    {
        QWidget window;
        QVERIFY(showWindow(&window, QSize(600, 500)));
        auto *dialog = new DialogFrame(&window, QStringLiteral("Add Facility"));
        auto *name = new LabelledField(QStringLiteral("facility"), QStringLiteral("Facility Name *"));
        dialog->bodyLayout()->addWidget(name);
        auto *code = new LabelledField(QStringLiteral("code"), QStringLiteral("Code"));
        dialog->bodyLayout()->addWidget(code);
        auto *cancel = dialog->addButton(QStringLiteral("Cancel"), DialogFrame::ButtonRole::Text, "cancel");
        auto *next = dialog->addButton(QStringLiteral("Next"), DialogFrame::ButtonRole::Primary, "next");
        auto *add = dialog->addButton(QStringLiteral("Add to List"), DialogFrame::ButtonRole::Primary, "add");
        int nexts = 0;
        int adds = 0;
        int codes = 0;
        int cancels = 0;
        connect(cancel, &QPushButton::clicked, [&cancels] { ++cancels; });
        next->setAction([&nexts] { return countAfterDelay(&nexts, 0ms); });
        add->setAction([&adds] { return countAfterDelay(&adds, 60ms); });
        connect(code, &FormField::submitted, [&codes] { ++codes; });
        dialog->setInitialFocus(name->lineEdit());
        dialog->open();
        QTRY_VERIFY(name->lineEdit()->hasFocus());

        // The first Primary button is hidden (a dialog of steps): Enter runs the one shown.
        next->hide();
        QCOMPARE(dialog->enterButton(), add);
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QVERIFY(add->isBusy());
        QTest::keyClick(name->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(adds, 1);
        QTRY_VERIFY(!add->isBusy());
        QCOMPARE(nexts, 0);

        // A held key's repeats run nothing; Shift+Enter is not Enter. A run starts at once, busy.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(name->lineEdit(), &repeat);
        QVERIFY(!add->isBusy());
        QTest::keyClick(name->lineEdit(), Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(!add->isBusy());
        QCOMPARE(adds, 1);

        // A field wired to its own action runs only that.
        code->lineEdit()->setFocus();
        QTest::keyClick(code->lineEdit(), Qt::Key_Return);
        QCOMPARE(codes, 1);
        QVERIFY(!add->isBusy());

        // A focused button runs itself.
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, Qt::Key_Return);
        QCOMPARE(cancels, 1);
        QVERIFY(!add->isBusy());

        // With no primary button shown and enabled, Enter does nothing.
        add->setEnabled(false);
        QCOMPARE(dialog->enterButton(), nullptr);
        name->lineEdit()->setFocus();
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QCOMPARE(adds, 1);
        QVERIFY(dialog->isOpen());
        dialog->reject();
    }

    void dialogWidthFollowsTheWindow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("expected");
        // Content 480 wide plus its insets of 24, or the window less 24 when compact; never closer than
        // 40 to the window's sides when wide.
        QTest::newRow("360") << 360 << 336;
        QTest::newRow("599") << 599 << 575;
        QTest::newRow("600") << 600 << 520;
        QTest::newRow("1200") << 1200 << 528;
    }

    void dialogWidthFollowsTheWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, expected);
        QWidget window;
        QVERIFY(showWindow(&window, QSize(windowWidth, 600)));
        DialogFrame dialog(&window, QStringLiteral("Recharge"), DialogPreset::Standard);
        dialog.setDeleteOnClose(false);
        dialog.addMessage(QStringLiteral("Pay by UPI."));
        dialog.open();
        QCoreApplication::processEvents();
        QCOMPARE(dialog.panel()->width(), expected);
        QVERIFY(dialog.geometry() == window.rect());
        // A resize across the threshold follows at once.
        window.resize(windowWidth < 600 ? 900 : 500, 600);
        QCoreApplication::processEvents();
        QCOMPARE(dialog.panel()->width(), windowWidth < 600 ? 528 : 476);
        QVERIFY(window.rect().contains(dialog.panel()->geometry()));
    }

    void tallDialogScrollsItsBody()
    {
        QWidget window;
        QVERIFY(showWindow(&window, QSize(700, 500)));
        DialogFrame dialog(&window, QStringLiteral("Terms"));
        dialog.setDeleteOnClose(false);
        for (int i = 0; i < 40; ++i)
            dialog.addMessage(QStringLiteral("Line %1").arg(i));
        dialog.addButton(QStringLiteral("OK"), DialogFrame::ButtonRole::Primary);
        dialog.open();
        QVERIFY(waitUntilStill(&window));
        const QRect panel = dialog.panel()->geometry();
        QVERIFY(window.rect().contains(panel));
        QVERIFY(panel.height() <= 500 - 48);
        BREVANTA_FIND(scroll, QScrollArea, &dialog, "dialogScroll");
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        BREVANTA_FIND(actions, QWidget, &dialog, "dialogActions");
        QVERIFY(panel.contains(actions->mapTo(&dialog, actions->rect().bottomRight())));
        // A message the dialog's action brings floats above its buttons, not over them.
        SnackBar::show(&window, QStringLiteral("Failed to save. Please check your connection and try again."),
                       SnackKind::Failure, 1000);
        SnackBarHost *host = SnackBarHost::existing(&window);
        QVERIFY(host);
        QVERIFY(!host->geometry().intersects(QRect(actions->mapTo(&window, QPoint()), actions->size())));
        host->clearAll();
    }

    void dialogErrorBannerAndSavingState()
    {
        QWidget window;
        QVERIFY(showWindow(&window, QSize(500, 700)));
        auto *owner = new QWidget(&window);
        auto *dialog = new DialogFrame(owner, QStringLiteral("Submit payment"));
        auto *cancel
            = dialog->addButton(QStringLiteral("Cancel"), DialogFrame::ButtonRole::Text, "cancelButton");
        auto *submit
            = dialog->addButton(QStringLiteral("Submit"), DialogFrame::ButtonRole::Primary, "submitButton");
        int runs = 0;
        submit->setAction([&runs] { return countAfterDelay(&runs, 60ms); });
        dialog->open();

        dialog->setErrorText(QStringLiteral("Failed to submit payment verification."));
        BREVANTA_FIND(banner, QLabel, &window, "dialogErrorText");
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->textFormat(), Qt::PlainText);
        QCoreApplication::processEvents();
        QVERIFY(dialog->panel()->geometry().contains(banner->mapTo(dialog, QPoint(0, 0))));
        saveScreenshot(&window, "dialog_error");

        // Running the primary action is the saving state: every button off, the spinner on the primary.
        QTest::mouseClick(submit, Qt::LeftButton);
        QVERIFY(dialog->isSaving());
        QVERIFY(!cancel->isEnabled() && !submit->isEnabled());
        QVERIFY(submit->findChild<Spinner *>()->isVisible());
        QVERIFY(!cancel->findChild<Spinner *>()->isVisible());
        QTRY_VERIFY(!dialog->isSaving());
        QVERIFY(cancel->isEnabled() && submit->isEnabled());
        QCOMPARE(runs, 1);

        dialog->setErrorText(QString());
        QVERIFY(!dialog->isErrorShown());

        // Once laid out, an open dialog stays still: no layout pass keeps asking for another.
        QVERIFY(waitUntilStill(&window));
        LayoutRequestCounter counter;
        dialog->panel()->installEventFilter(&counter);
        dialog->body()->installEventFilter(&counter);
        QTest::qWait(150); // a window in which nothing may happen
        QCOMPARE(counter.count, 0);

        // The dialog goes with the screen that opened it.
        QPointer<DialogFrame> guard(dialog);
        QSignalSpy finished(dialog, &Overlay::finished);
        delete owner;
        QCOMPARE(finished.size(), 1);
        QTRY_VERIFY(guard.isNull());
    }

    void sheetAndDrawerSlideInAndCloseOutside()
    {
        WindowWithButton w(QSize(900, 640));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *sheet = new BottomSheet(w.below, 24);
        auto *text = new QLabel(QStringLiteral("Select New Seat"));
        sheet->contentLayout()->addWidget(text);
        sheet->open();
        QTRY_COMPARE(sheet->progress(), 1.0);
        QRect panel = sheet->panel()->geometry();
        QCOMPARE(panel.bottom(), w.window.height() - 1);
        QCOMPARE(panel.width(), BottomSheet::defaultMaxWidth);
        QVERIFY(panel.height() <= w.window.height() * 9 / 16);
        saveScreenshot(&w.window, "bottom_sheet");
        LayoutRequestCounter counter;
        sheet->panel()->installEventFilter(&counter);
        sheet->content()->installEventFilter(&counter);
        QTest::qWait(100); // a window in which nothing may happen
        QCOMPARE(counter.count, 0);
        click(sheet, QPoint(5, 5));
        QVERIFY(!sheet->isOpen());

        Drawer drawer(w.below, 260);
        drawer.contentLayout()->addWidget(new QLabel(QStringLiteral("Dashboard")));
        drawer.open();
        QTRY_COMPARE(drawer.progress(), 1.0);
        QCOMPARE(drawer.panel()->geometry(), QRect(0, 0, 260, w.window.height()));
        click(&drawer, QPoint(400, 300));
        QVERIFY(!drawer.isOpen());
        QTRY_VERIFY(!drawer.isVisible());
        // Kept for the next opening.
        drawer.open();
        QVERIFY(drawer.isOpen());
        QCOMPARE(w.belowClicks, 0);
    }

    void validateAllShowsEveryErrorAndKeepsText()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *name = new LabelledField(QStringLiteral("name"), QStringLiteral("Full Name"));
        auto *mobile = new LabelledField(QStringLiteral("mobile"), QStringLiteral("Mobile Number"));
        auto *password = new LabelledField(QStringLiteral("password"), QStringLiteral("Password"));
        password->setPasswordMode(true);
        mobile->setPrefixIcon(QStringLiteral("phone"));
        for (auto *f : {name, mobile, password})
            layout->addWidget(f);
        auto required = [](const QString &v) -> std::optional<QString> {
            if (v.trimmed().isEmpty())
                return QStringLiteral("Required");
            return std::nullopt;
        };
        name->setValidator(required);
        password->setValidator(required);
        mobile->setValidator([](const QString &v) -> std::optional<QString> {
            if (v.trimmed().length() != 10)
                return QStringLiteral("Enter a 10-digit mobile number");
            return std::nullopt;
        });
        Form form {name, mobile, password};
        QVERIFY(showWindow(&window, QSize(400, 500)));

        BREVANTA_FIND(caption, QLabel, &window, "mobileLabel");
        QCOMPARE(caption->buddy(), static_cast<QWidget *>(mobile->lineEdit()));
        typeInto(name->lineEdit(), QStringLiteral("  Asha Rao "));
        typeInto(mobile->lineEdit(), QStringLiteral("98765"));

        QVERIFY(!form.validateAll());
        QCOMPARE(name->errorText(), QString());
        QCOMPARE(mobile->errorText(), QString("Enter a 10-digit mobile number"));
        QCOMPARE(password->errorText(), QString("Required"));
        QCOMPARE(mobile->lineEdit()->property("error").toBool(), true);
        QCOMPARE(name->text(), QString("  Asha Rao "));
        QCOMPARE(mobile->text(), QString("98765"));
        saveScreenshot(&window, "form_errors");

        typeInto(mobile->lineEdit(), QStringLiteral("9876543210"));
        typeInto(password->lineEdit(), QStringLiteral("secret"));
        QVERIFY(form.validateAll());
        QVERIFY(!mobile->errorLabel()->isVisible());
        QCOMPARE(name->trimmedText(), QString("Asha Rao"));

        // The password's eye button is named for screen readers and flips the echo mode.
        BREVANTA_FIND(toggle, QWidget, &window, "passwordToggle");
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(toggle->accessibleName(), QString("Show password"));
        click(toggle);
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(toggle->accessibleName(), QString("Hide password"));

        // A failed save leaves every field as typed.
        BusyButton save(QStringLiteral("Register"));
        int runs = 0;
        save.setAction([&runs] { return failAfterDelay(&runs); });
        save.click();
        QTRY_VERIFY(!save.isBusy());
        QCOMPARE(name->text(), QString("  Asha Rao "));
        QCOMPARE(mobile->text(), QString("9876543210"));
        QCOMPARE(password->text(), QString("secret"));
    }

    void pagerMovesOnlyUnderProgramControl()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *pager = new Pager;
        QList<QLineEdit *> edits;
        for (int i = 0; i < 3; ++i) {
            auto *page = new QWidget;
            auto *pageLayout = new QVBoxLayout(page);
            auto *edit = new QLineEdit(QString::number(i));
            edits << edit;
            pageLayout->addWidget(edit);
            pager->addPage(page);
        }
        layout->addWidget(pager);
        QVERIFY(showWindow(&window, QSize(400, 300)));
        QCOMPARE(pager->currentIndex(), 0);

        // Dragging, the wheel and Tab do not move it; other pages are not even reachable.
        const QPoint mid = pager->rect().center();
        QTest::mousePress(pager, Qt::LeftButton, {}, mid);
        QTest::mouseMove(pager, mid - QPoint(300, 0));
        QTest::mouseRelease(pager, Qt::LeftButton, {}, mid - QPoint(300, 0));
        QWheelEvent wheel(mid, pager->mapToGlobal(mid), QPoint(), QPoint(-240, -240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pager, &wheel);
        edits[0]->setFocus();
        QTest::keyClick(edits[0], Qt::Key_Tab);
        QCOMPARE(pager->currentIndex(), 0);
        QVERIFY(!edits[1]->isVisible() && !edits[1]->hasFocus());

        QSignalSpy reported(pager, &Pager::currentChanged);
        QElapsedTimer clock;
        clock.start();
        pager->animateToPage(2);
        QVERIFY(pager->isAnimating());
        QTRY_VERIFY(!pager->isAnimating());
        QVERIFY(clock.elapsed() >= 200);
        QCOMPARE(reported.size(), 2);
        QCOMPARE(reported.at(0).at(0).toInt(), 1);
        QCOMPARE(reported.at(1).at(0).toInt(), 2);
        QCOMPARE(pager->page(2)->geometry(), pager->rect());
        QVERIFY(!pager->page(0)->isVisible());

        pager->jumpToPage(0);
        QVERIFY(!pager->isAnimating());
        QCOMPARE(pager->currentIndex(), 0);
        QVERIFY(pager->page(0)->isVisible());
    }

    // Hiding the focused control moves the focus on as Tab would: the control that takes it shows a ring
    // only if the hidden one showed one, also a pull-to-refresh area that draws its own.
    void focusMovedByHidingShowsAsBefore_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("clicked") << false;
        QTest::newRow("tabbed") << true;
    }
    void focusMovedByHidingShowsAsBefore()
    {
        QFETCH(bool, byKeyboard);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QPushButton(QStringLiteral("First"), &window);
        layout->addWidget(first);
        auto *area = new PullToRefreshArea(&window);
        area->setWidget(new QLabel(QStringLiteral("Content")));
        layout->addWidget(area);
        QVERIFY(showWindow(&window, QSize(300, 300)));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The window may have focused it by itself, quietly.
        first->clearFocus();
        first->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::MouseFocusReason);
        QCOMPARE(KeyboardFocus::showsRing(first), byKeyboard);

        first->hide();
        QVERIFY(area->hasFocus());
        QCOMPARE(KeyboardFocus::showsRing(area), byKeyboard);
        BREVANTA_FIND(ring, QWidget, area, "pullToRefreshFocusRing");
        QCOMPARE(ring->isVisible(), byKeyboard);
        // Tab afterwards is the keyboard's own.
        first->show();
        first->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(area->hasFocus());
        QVERIFY(ring->isVisible());
    }

    void pullToRefresh()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *area = new PullToRefreshArea;
        auto *content = new QLabel(QStringLiteral("Short content"));
        area->setWidget(content);
        layout->addWidget(area);
        int runs = 0;
        area->setRefreshHandler([&runs] { return countAfterDelay(&runs, 80ms); });
        QVERIFY(showWindow(&window, QSize(400, 500)));
        QWidget *viewport = area->viewport();

        // Positions are the viewport's, which stays put while the content moves under the pointer.
        auto drag = [&](int dy) {
            const QPoint start(200, 240);
            QTest::mousePress(viewport, Qt::LeftButton, {}, start);
            for (int step = 1; step <= 4; ++step)
                QTest::mouseMove(viewport, start + QPoint(0, dy * step / 4));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(0, dy));
        };

        drag(PullToRefreshArea::pullThreshold / 2);
        QCOMPARE(runs, 0);
        drag(PullToRefreshArea::pullThreshold + 20);
        QCOMPARE(runs, 1);
        QVERIFY(area->isRefreshing());
        BREVANTA_FIND(spinner, Spinner, area, "refreshSpinner");
        QVERIFY(spinner->isVisible() && spinner->isSpinning());
        saveScreenshot(&window, "pull_to_refresh");
        // A pull or F5 during the refresh does nothing.
        drag(PullToRefreshArea::pullThreshold + 20);
        QTest::keyClick(area, Qt::Key_F5);
        QCOMPARE(runs, 1);
        QTRY_VERIFY(!area->isRefreshing());
        QVERIFY(!spinner->isVisible());

        // Focused by the keyboard, the area shows its ring over the content; a click shows none.
        BREVANTA_FIND(ring, QWidget, area, "pullToRefreshFocusRing");
        area->clearFocus(); // the drags above focused it by mouse
        area->setFocus(Qt::TabFocusReason);
        QVERIFY(ring->isVisible());
        QCOMPARE(ring->geometry(), area->rect());
        saveScreenshot(&window, "pull_to_refresh_focus");
        area->clearFocus();
        QVERIFY(!ring->isVisible());
        area->setFocus(Qt::MouseFocusReason);
        QVERIFY(!ring->isVisible());
        QTest::keyClick(area, Qt::Key_F5);
        QCOMPARE(runs, 2);
        QTRY_VERIFY(!area->isRefreshing());

        // Three wheel notches up while at the top refresh; fewer do not.
        auto wheelUp = [&] {
            const QPoint p(200, 40);
            QWheelEvent e(p, viewport->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &e);
        };
        wheelUp();
        wheelUp();
        QCOMPARE(runs, 2);
        wheelUp();
        QCOMPARE(runs, 3);
        QTRY_VERIFY(!area->isRefreshing());

        // Long content: a mouse drag up scrolls it and refreshes nothing.
        content->setMinimumHeight(2000);
        QCoreApplication::processEvents();
        drag(-200);
        QCOMPARE(area->verticalScrollBar()->value(), 200);
        QCOMPARE(runs, 3);
    }

    // The wheel refreshes once per gesture: a touchpad's runs from ScrollBegin to ScrollEnd, a mouse's
    // until it pauses. Scrolling up to the top and on is no pull; a gesture begun at the top refreshes
    // once however far it turns, and none that meets a refresh does.
    void wheelRefreshesOncePerGesture_data()
    {
        QTest::addColumn<bool>("phases");
        QTest::newRow("mouse without phases") << false;
        QTest::newRow("touchpad with phases") << true;
    }
    void wheelRefreshesOncePerGesture()
    {
        QFETCH(bool, phases);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *area = new PullToRefreshArea;
        auto *content = new QLabel(QStringLiteral("Long content"));
        content->setMinimumHeight(3000);
        area->setWidget(content);
        layout->addWidget(area);
        int runs = 0;
        std::chrono::milliseconds delay = 0ms;
        area->setRefreshHandler([&runs, &delay] { return countAfterDelay(&runs, delay); });
        QVERIFY(showWindow(&window, QSize(400, 500)));
        QScrollBar *bar = area->verticalScrollBar();
        BREVANTA_FIND(indicator, QWidget, area, "refreshIndicator");

        const auto send = [area](Qt::ScrollPhase phase, int dy) {
            const QPoint p(200, 40);
            QWheelEvent e(p, area->viewport()->mapToGlobal(p), QPoint(), QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, phase, false);
            QCoreApplication::sendEvent(area->viewport(), &e);
        };
        const auto begin = [&] {
            if (phases)
                send(Qt::ScrollBegin, 0);
        };
        const auto turn = [&](int notches, Qt::ScrollPhase phase = Qt::ScrollUpdate) {
            for (int i = 0; i < notches; ++i)
                send(phases ? phase : Qt::NoScrollPhase, 120);
        };
        const auto end = [&] {
            if (phases)
                send(Qt::ScrollEnd, 0);
            else
                QTest::qWait(int((PullToRefreshArea::wheelPause + 100ms).count()));
        };

        bar->setValue(300);
        begin();
        turn(15);
        end();
        QCOMPARE(bar->value(), 0);
        QCOMPARE(runs, 0);

        begin();
        turn(15);
        end();
        QCOMPARE(runs, 1);
        QTRY_VERIFY(!area->isRefreshing());

        // A pull left short shows, and goes with its gesture.
        begin();
        turn(2);
        QVERIFY(indicator->isVisible());
        end();
        QVERIFY(!indicator->isVisible());
        QCOMPARE(runs, 1);

        if (phases) {
            // The momentum of a flick that ended at the top.
            turn(6, Qt::ScrollMomentum);
            end();
            QCOMPARE(runs, 1);
        }

        // A refresh that starts during a gesture, here by F5, ends its pulling.
        area->setFocus(Qt::OtherFocusReason);
        begin();
        turn(1);
        QTest::keyClick(area, Qt::Key_F5);
        QCOMPARE(runs, 2);
        turn(5);
        end();
        QCOMPARE(runs, 2);
        QTRY_VERIFY(!area->isRefreshing());

        // A whole gesture while a refresh runs.
        delay = 2s;
        QTest::keyClick(area, Qt::Key_F5);
        QCOMPARE(runs, 3);
        begin();
        turn(6);
        end();
        QVERIFY(area->isRefreshing());
        QCOMPARE(runs, 3);
        // The refresh ends before the test does: one still sleeping at exit is a leak to the sanitizers.
        QTRY_VERIFY_WITH_TIMEOUT(!area->isRefreshing(), 10000);
    }

    void networkImageSendsNoCredentials()
    {
        FakeService fake;
        fake.script("GET", "/img.png", FakeReply::raw(200, pngBytes(QSize(40, 20), Qt::red), "image/png"));
        fake.script("GET", "/missing.png", FakeReply::raw(404, "not found", "text/plain"));
        fake.script("GET", "/wide.png",
                    FakeReply::raw(200, pngBytes(QSize(4096, 1000), Qt::green), "image/png"));
        fake.script("GET", "/slow.png",
                    FakeReply::raw(200, pngBytes(QSize(4, 4), Qt::blue), "image/png", 150));
        NetworkImage::clearCache();

        QWidget window;
        auto *image = new NetworkImage(&window);
        image->setGeometry(0, 0, 80, 80);
        QVERIFY(showWindow(&window, QSize(200, 200)));
        image->setUrl(QUrl(fake.baseUrl() + "/img.png"));
        QCOMPARE(image->state(), NetworkImage::State::Loading);
        QVERIFY(image->findChild<Spinner *>()->isVisible());
        QTRY_COMPARE(image->state(), NetworkImage::State::Loaded);
        QCOMPARE(image->image().size(), QSize(40, 20));
        saveScreenshot(&window, "network_image_loaded");

        const auto request = fake.lastRequest("GET", "/img.png");
        QVERIFY(request.has_value());
        QVERIFY(request->header("authorization").isEmpty());
        QVERIFY(request->header("cookie").isEmpty());

        // A second image of the same address comes from the cache.
        NetworkImage again;
        again.setUrl(QUrl(fake.baseUrl() + "/img.png"));
        QCOMPARE(again.state(), NetworkImage::State::Loaded);
        QCOMPARE(fake.requestsTo("GET", "/img.png").size(), 1);

        // A camera-sized picture is decoded no larger than a big window needs, in its own proportions.
        image->setUrl(QUrl(fake.baseUrl() + "/wide.png"));
        QTRY_COMPARE(image->state(), NetworkImage::State::Loaded);
        QCOMPARE(image->image().size(), QSize(2048, 500));

        image->setUrl(QUrl(fake.baseUrl() + "/missing.png"));
        QTRY_COMPARE(image->state(), NetworkImage::State::Failed);
        QVERIFY(!image->findChild<Spinner *>()->isVisible());

        // Only web addresses are fetched.
        image->setUrl(QUrl::fromLocalFile(QStringLiteral("/etc/hostname")));
        QTRY_COMPARE(image->state(), NetworkImage::State::Failed);

        // Deleted while its request runs: the reply arrives later and harms nothing.
        auto *doomed = new NetworkImage(&window);
        doomed->setUrl(QUrl(fake.baseUrl() + "/slow.png"));
        delete doomed;
        NetworkImage survivor;
        survivor.setUrl(QUrl(fake.baseUrl() + "/slow.png"));
        QTRY_COMPARE(survivor.state(), NetworkImage::State::Loaded);
    }
};

QTEST_MAIN(WidgetsTest)
#include "test_widgets.moc"
