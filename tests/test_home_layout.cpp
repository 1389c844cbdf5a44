/*
 * Drives the signed-in home screen, and the root view and main window around it, through Qt Test
 * with a seeded store and a fake service in place of a server. Many tests build a HomeHarness,
 * which signs a role in by writing to the store, shows a HomeLayout, waits for its first load and
 * then clears the messages and requests that load caused. Refresh tests swap the real loaders for
 * probeLoad(), whose LoaderProbe counts starts and ends while TicksWhileLoading watches the timer.
 * Tests of the start and of signing in go through RootView or the main window instead, some with
 * RootScreensShown installed beforehand to record the order of screens.
 */
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "services/library_store.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/auth_view.h"
#include "views/home_layout.h"
#include "views/home_sidebar.h"
#include "views/root_view.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/widgets/drawer.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/spinner.h"

#include "theme/app_theme.h"
#include "theme/keyboard_focus.h"

#include <QAccessible>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

#include <chrono>
#include <functional>
#include <memory>

using namespace brevanta;
using namespace brevanta::testing;
using namespace std::chrono_literals;

namespace {

// A stand-in for one store loader: counts its starts, waits, and may report a failure as a loader does.
struct LoaderProbe
{
    explicit LoaderProbe(LibraryStore *store)
        : store(store)
    { }
    // Not owned. In these tests the store belongs to a StoreFixture, which must still exist when a
    // delayed load wakes up and reports its failure through this pointer.
    LibraryStore *store;
    // Goes up before the load can suspend, so a test may check it right after the action that
    // starts a load.
    int starts = 0;
    // Goes up as the last act of a load, after any failure was reported. While starts is greater
    // than finished, a load is still waiting.
    int finished = 0;
    // In milliseconds. At 0 the load never suspends and has ended by the time the call that
    // started it returns.
    int delayMs = 0;
    // Without a value the load succeeds and leaves the store alone.
    std::optional<QString> failure;
};

// The probe is taken by value on purpose: a coroutine keeps its parameters in its frame, so the
// shared pointer holds the probe through the wait even when the test's loader table and layout are
// gone. A reference would dangle after the first suspension.
QCoro::Task<> probeLoad(std::shared_ptr<LoaderProbe> probe)
{
    ++probe->starts;
    // Suspending here returns control to the event loop, so timer ticks, clicks and even the
    // removal of the layout can happen in the middle of a load.
    if (probe->delayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(probe->delayMs));
    if (probe->failure && probe->store) {
        // Sets the text first and notifies second, since listeners look at the store when the
        // notification arrives.
        seed(probe->store).setErrorMessage(*probe->failure);
        seed(probe->store).notify();
    }
    // Counted after the notification, so a test that waits for this number also knows that the
    // store's listeners have been told of the failure.
    ++probe->finished;
}

// Checks each tick of a refresh timer as it happens, while a probe's load runs: whether the tick left
// things as `unchanged` says they must stay. Checked later, a loaded machine may have let the load end.
struct TicksWhileLoading
{
    // The probe and the predicate are copied into the connection. What the predicate itself
    // captures by reference must outlive this object.
    TicksWhileLoading(const QTimer &timer, std::shared_ptr<LoaderProbe> probe,
                      std::function<bool()> unchanged)
    {
        // The connection is bound to context, a member, so it ends with this object and the
        // captured this is not used after that. Qt calls slots in the order they were connected,
        // so the check runs after the handlers that were already on the timer and sees what they
        // did with the same tick.
        QObject::connect(&timer, &QTimer::timeout, &context, [this, probe, unchanged] {
            // Ticks count only until the first load ends. With two loaders on one probe, the first
            // of them to finish closes the watch, because a later tick may rightly start a new
            // refresh.
            if (probe->finished == 0) {
                ++ticks;
                // Once set it stays set, so a single bad tick is not hidden by good ones after it.
                changed |= !unchanged();
            }
        });
    }
    QObject context;
    // Tests wait for at least two before they look at changed, as no tick at all would leave it
    // false and prove nothing.
    int ticks = 0;
    bool changed = false;
};

// Signs in by writing the session straight into the store, without a request or a notification, so
// it has to run before the layout is built. A student gets a student record, "visitor" gets only a
// token and a role, and any other role gets a user that carries the same role.
void signIn(LibraryStore *store, const QString &role)
{
    seed(store).api()->token = QStringLiteral("token");
    seed(store).session().activeRole = role;
    if (role == QLatin1String("student")) {
        seed(store).studentData().currentStudent
            = StudentModel::fromJson(QJsonObject {{"id", 7}, {"name", "Asha"}, {"mobile", "9000000001"}});
    } else if (role != QLatin1String("visitor")) {
        seed(store).session().currentUser = User::fromJson(
            QJsonObject {{"id", 2}, {"name", "Ravi"}, {"email", "ravi@library.in"}, {"role", role}});
    }
}

// Every screen of the root view that was shown or painted, in order (repeats folded): the sign-in
// screen must never appear on its way to a restored home.
class RootScreensShown : public QObject
{
public:
    // A filter on the application sees the events of every widget, so create this object before
    // the window whose first screen matters. Anything shown earlier is missing from names.
    RootScreensShown() { qApp->installEventFilter(this); }
    // Taken off here, while names still exists, because eventFilter() writes to it.
    ~RootScreensShown() override { qApp->removeEventFilter(this); }
    // Only neighbouring repeats are folded: going from sign-in to home and back gives three
    // entries, not two.
    QStringList names;

protected:
    // Every path returns false, so the events go on to their widgets and recording does not alter
    // what is shown.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Paint)
            return false;
        // A paint of any widget inside a screen counts as that screen on show.
        QObject *screen = watched;
        // Climbs to the direct child of the root view: from a label deep in the sign-in form up to
        // the AuthView. The root view itself and the main window have no RootView above them, so
        // the climb ends at null and the event is ignored.
        while (screen && !qobject_cast<RootView *>(screen->parent()))
            screen = screen->parent();
        if (!screen)
            return false;
        // Screens of other classes keep their object name, which is how "restoringScreen" gets
        // into the lists the tests compare.
        QString name = screen->objectName();
        if (qobject_cast<AuthView *>(screen))
            name = QStringLiteral("signIn");
        else if (qobject_cast<HomeLayout *>(screen))
            name = QStringLiteral("home");
        if (names.isEmpty() || names.last() != name)
            names << name;
        return false;
    }
};

// Looks at the end of the path only, so a caller can leave out the prefix. The method and the
// outcome of the request play no part.
bool requested(const FakeService &fake, const QString &path)
{
    for (const RecordedRequest &request : fake.requests()) {
        if (request.path.endsWith(path))
            return true;
    }
    return false;
}

// Owns the store, the fake and one shown HomeLayout for a test. It is built ready for checks:
// loaded, still, with no messages and no recorded requests. Its callback captures this, so it has
// to stay where it was created; the declared destructor and the unique_ptr keep it from being
// copied or moved.
struct HomeHarness
{
    // Declared before home because the layout holds a plain pointer to this store, and members are
    // destroyed in reverse order.
    StoreFixture f;
    std::unique_ptr<HomeLayout> home;
    // Raised by the callback given to the layout, which is all that happens here at a logout: the
    // layout stays, where a RootView would change the screen.
    int logouts = 0;

    // The default interval of one hour keeps refresh ticks out of tests that are not about them.
    // Passing withUser as false leaves the token and the role but no user or student record.
    HomeHarness(const QString &role, QSize size = QSize(1200, 800), std::chrono::milliseconds interval = 1h,
                bool withUser = true)
    {
        applyTheme();
        SnackBar::clearHistory();
        // The session has to be complete before the layout is created below, as the first build
        // already depends on the role.
        signIn(f.store.get(), role);
        // The lists a screen loads once when the session has none: the fake knows no data.
        markListsLoaded(*f.store);
        // Both records are dropped whatever the role, so a caller need not know which one signIn()
        // filled.
        if (!withUser) {
            seed(f.store).session().currentUser.reset();
            seed(f.store).studentData().currentStudent.reset();
        }
        // The layout gets no parent, so the unique_ptr is its only owner and a test may destroy it
        // early with home.reset().
        home = std::make_unique<HomeLayout>(
            f.store.get(), [this]() { ++logouts; }, nullptr, interval);
        showWindow(home.get(), size);
        // The dashboard's first tab loads from the fake, which knows no data: let that failure pass.
        settle();
        // The history was cleared before the layout existed too, but the first load may have added
        // failures since then. The history and the bar on screen are separate, so both are
        // emptied.
        SnackBar::clearHistory();
        if (SnackBarHost *host = SnackBarHost::existing(home.get()))
            host->clearAll();
        // From here on the fake's record holds only what the test itself causes.
        f.fake.clearRequests();
    }
    ~HomeHarness()
    {
        // The layout goes first: its timer and the test's loader tables, which refer to the test's
        // locals, go with it. Loads still running hold what they need.
        home.reset();
        // Runs while the store and the fake still exist, since members are destroyed only after
        // this body.
        f.finishReplies();
    }
    // Waits for the load first and for stillness second, because a finished load can still change
    // the layout. A missing layout or dashboard counts as loaded, which covers the role without a
    // dashboard. Running out of time only warns and leaves the verdict to the test's own checks.
    void settle()
    {
        // A first screen build on a loaded machine can take seconds.
        if (!QTest::qWaitFor(
                [this]() { return !home || !home->dashboard() || !home->dashboard()->isTabLoading(); },
                20000))
            qWarning("the dashboard's first load did not end");
        if (home)
            waitUntilStill(home.get());
    }

    // Searches the whole layout by object name. Many callers use the result without a check, so a
    // renamed widget tends to show as a crash rather than as a failed comparison.
    template<typename T = QWidget> T *find(const QString &name) const
    {
        return findChild<T>(home.get(), name);
    }
    // A tile of the fixed sidebar or of the drawer.
    NavTile *tile(const QString &contents, int index) const
    {
        // Both sets of tiles use the names navTile0, navTile1 and so on, so the container is found
        // first and the tile inside it. Ask for drawer tiles only after the drawer was opened:
        // before that drawer() is null. The casts give the two branches one type.
        QObject *root = contents == QLatin1String("drawerContents") ? static_cast<QObject *>(home->drawer())
                                                                    : static_cast<QObject *>(home.get());
        auto *box = findChild<SidebarContents>(root, contents);
        // Null for an index past the end, which lets a test probe more indices than a role has
        // items.
        return box ? findChild<NavTile>(box, QStringLiteral("navTile%1").arg(index)) : nullptr;
    }
    // Takes the full text, so a heading cut short in a narrow window still compares equal.
    QString heading() const { return find<ElidedLabel>("heading")->fullText(); }
    void shot(const QString &name)
    {
        // Delivers the layout requests still waiting in the queue, so the picture shows the
        // widgets at their final places.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(home.get(), QStringLiteral("home_") + name);
    }
};

} // namespace

// Each slot is one test and builds its own harness or root view, so tests share no store. The
// exceptions are process-wide, such as the theme and the history of snack bars, which is cleared
// where it matters.
class HomeLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void sidebarOrDrawerByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The two rows stand on either side of the breakpoint: 900 itself still counts as compact.
        QTest::newRow("900 is compact") << 900 << false;
        QTest::newRow("901 is wide") << 901 << true;
    }
    void sidebarOrDrawerByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        HomeHarness h(QStringLiteral("admin"), QSize(width, 700));
        QCOMPARE(h.home->isWide(), wide);
        QCOMPARE(h.find("sidebar")->isVisible(), wide);
        QCOMPARE(h.find("roleBadge")->isVisible(), wide);
        QCOMPARE(h.find("menuButton")->isVisible(), !wide);
        if (wide)
            QCOMPARE(h.find("sidebar")->width(), HomeLayout::sidebarWidth);
        // Checked for both widths, as the badge has its text even while a compact window hides it.
        QCOMPARE(h.find<QLabel>("roleBadge")->text(), QString("LIBRARY ADMIN"));
        h.shot(QStringLiteral("admin_%1").arg(width));

        // Growing the window swaps the drawer for the sidebar and back.
        h.home->resize(wide ? 900 : 901, 700);
        // The width has just crossed the breakpoint, so the expected value is the opposite of the
        // row's. The wait allows for the resize to be worked through.
        QTRY_COMPARE(h.find("sidebar")->isVisible(), !wide);
        QCOMPARE(h.find("menuButton")->isVisible(), wide);
    }

    // Across 900 wide the focus on a sidebar item moves to the menu button and back to the selected item,
    // showing its ring only if the keyboard had brought it there; it never falls on the content, whose
    // ring stays hidden.
    void focusFollowsTheNavigationAcrossWidths_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("after a click") << false;
        QTest::newRow("after an arrow key") << true;
    }
    void focusFollowsTheNavigationAcrossWidths()
    {
        QFETCH(bool, byKeyboard);
        HomeHarness h(QStringLiteral("student"), QSize(1200, 800));
        NavTile *tile = h.tile(QStringLiteral("sidebarContents"), 2);
        // Focus is put on tile 1 with a mouse reason, which shows no ring, and the Down key then
        // carries it to tile 2. A ring on tile 2 can therefore come only from the key.
        if (byKeyboard) {
            h.tile(QStringLiteral("sidebarContents"), 1)->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        } else {
            click(tile);
        }
        QVERIFY(waitUntilStill(h.home.get()));
        QVERIFY(tile->hasFocus());
        QCOMPARE(KeyboardFocus::showsRing(tile), byKeyboard);

        // 700 is below the breakpoint, so the sidebar that holds the focus is hidden and the focus
        // has to go somewhere.
        h.home->resize(700, 800);
        QVERIFY(waitUntilStill(h.home.get()));
        BREVANTA_FIND(menu, QToolButton, h.home.get(), "menuButton");
        QVERIFY2(menu->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
        QCOMPARE(KeyboardFocus::showsRing(menu), byKeyboard);
        // Qt hands on the focus of a hidden widget by itself, and the next one in line could be
        // the page's scroll area. A visible ring there would show that this happened.
        for (QWidget *ring : h.home->findChildren<QWidget *>(QStringLiteral("pullToRefreshFocusRing")))
            QVERIFY(!ring->isVisible());
        h.shot(QStringLiteral("focus_after_narrowing"));

        h.home->resize(1200, 800);
        QVERIFY(waitUntilStill(h.home.get()));
        // The tile differs between the rows. A click selected tile 2, so the focus returns there.
        // The arrow key moved the focus without selecting, so index 0 is still selected and the
        // focus comes back to tile 0, not to tile 2 where it had been.
        NavTile *selected = h.tile(QStringLiteral("sidebarContents"), h.home->selectedIndex());
        QVERIFY2(selected->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
        QCOMPARE(KeyboardFocus::showsRing(selected), byKeyboard);
        for (QWidget *ring : h.home->findChildren<QWidget *>(QStringLiteral("pullToRefreshFocusRing")))
            QVERIFY(!ring->isVisible());
    }

    void drawerTileSelectsAndCloses()
    {
        HomeHarness h(QStringLiteral("admin"), QSize(700, 800));
        BREVANTA_FIND(menu, QToolButton, h.home.get(), "menuButton");
        QVERIFY(!menu->accessibleName().isEmpty());
        click(menu);
        // No wait is needed: the click builds the drawer and marks it open before it returns. Only
        // the picture below needs the movement to end.
        QVERIFY(h.home->drawer());
        QVERIFY(h.home->drawer()->isOpen());
        QVERIFY(waitUntilStill(h.home.get()));
        h.shot(QStringLiteral("admin_drawer_open"));
        // The last of the administrator's 17 items, numbered from 0.
        NavTile *recycleBin = h.tile(QStringLiteral("drawerContents"), 16);
        QVERIFY(recycleBin);
        click(recycleBin);
        QCOMPARE(h.home->selectedIndex(), 16);
        QCOMPARE(h.heading(), QString("Recycle Bin"));
        QVERIFY(!h.home->drawer()->isOpen());
        QCOMPARE(h.home->dashboard()->currentIndex(), 16);
        // The closed drawer keeps its contents, so its tiles can still be asked for their state.
        QVERIFY(h.tile(QStringLiteral("drawerContents"), 16)->isSelected());
        QCOMPARE(h.tile(QStringLiteral("drawerContents"), 16)->shownIcon(), QString("delete_sweep"));
        // The focus goes back to the menu button, quietly after mouse clicks.
        QTRY_VERIFY(menu->hasFocus());
        QVERIFY(!KeyboardFocus::showsRing(menu));
    }

    void drawerFromTheKeyboard()
    {
        HomeHarness h(QStringLiteral("student"), QSize(700, 600));
        BREVANTA_FIND(menu, QToolButton, h.home.get(), "menuButton");
        // The button may already have the focus, and setFocus() on a focused widget sends no
        // event. Without clearing it first, the Tab reason would be lost and with it the sign that
        // the keyboard is in use.
        menu->clearFocus();
        menu->setFocus(Qt::TabFocusReason);
        QTest::keyClick(menu, Qt::Key_Space);
        QVERIFY(h.home->drawer() && h.home->drawer()->isOpen());
        NavTile *first = h.tile(QStringLiteral("drawerContents"), 0);
        QVERIFY(first->hasFocus());
        QVERIFY(KeyboardFocus::showsRing(first));
        // Tab goes round the drawer: the navigation, one stop, then its log-out, then the navigation
        // again; the arrow keys move within it.
        QStringList visited;
        // Records before it presses: three names are noted with two Tab presses between them, and
        // the third is the first again if the focus goes round.
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList {"navTile0", "sidebarLogoutButton", "navTile0"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), h.tile(QStringLiteral("drawerContents"), 1));
        // Return does what a click does: it selects the item the arrow key reached and closes the
        // drawer. The focus then goes back with its ring, as the last input was a key.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(h.home->selectedIndex(), 1);
        QVERIFY(!h.home->drawer()->isOpen());
        QTRY_VERIFY(menu->hasFocus());
        QVERIFY(KeyboardFocus::showsRing(menu));
        // Escape closes it too.
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(h.home->drawer()->isOpen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!h.home->drawer()->isOpen());
    }

    // The navigation is one Tab stop, as a desktop sidebar is: the arrow keys move the focus along it
    // without choosing (a page loads on Enter or Space), Home and End go to its ends, Tab leaves it, and
    // Shift+Tab comes back to where it was left.
    void navigationIsOneTabStopWithArrowKeys_data()
    {
        // The item counts give the end of each list: with 8 items End must reach index 7, with 17
        // items index 16.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("items");
        QTest::newRow("student sidebar") << "student" << QSize(1200, 800) << 8;
        QTest::newRow("administrator sidebar") << "admin" << QSize(1280, 800) << 17;
        QTest::newRow("administrator drawer") << "admin" << QSize(700, 800) << 17;
    }
    void navigationIsOneTabStopWithArrowKeys()
    {
        QFETCH(QString, role);
        QFETCH(QSize, size);
        QFETCH(int, items);
        HomeHarness h(role, size);
        // Uses the same rule as the layout, where a width equal to the breakpoint is compact.
        const bool drawer = size.width() <= HomeLayout::wideBreakpoint;
        const QString contents
            = drawer ? QStringLiteral("drawerContents") : QStringLiteral("sidebarContents");
        if (drawer) {
            BREVANTA_FIND(menu, QToolButton, h.home.get(), "menuButton");
            menu->setFocus(Qt::TabFocusReason);
            QTest::keyClick(menu, Qt::Key_Space);
            QVERIFY(waitUntilStill(h.home.get()));
        } else {
            h.tile(contents, 0)->setFocus(Qt::TabFocusReason);
        }
        // Tries 20 indices, more than the 17 items of the longest list, and tile() answers null
        // for the surplus. A result of -1 means the focus is outside the navigation.
        const auto focused = [&h, &contents]() {
            for (int i = 0; i < 20; ++i)
                if (h.tile(contents, i) && h.tile(contents, i)->hasFocus())
                    return i;
            return -1;
        };
        QCOMPARE(focused(), 0);
        // Sends the key to whichever widget has the focus at that moment, so a chain of presses
        // follows the focus as a user's keys would.
        const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        press(Qt::Key_Down);
        QCOMPARE(focused(), 1);
        QCOMPARE(h.home->selectedIndex(), 0);
        // Pressed twice from index 1: the first press reaches 0 and the second must stay there,
        // which shows that the list does not wrap round to its end.
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        QCOMPARE(focused(), 0);
        press(Qt::Key_End);
        QCOMPARE(focused(), items - 1);
        QVERIFY(KeyboardFocus::showsRing(h.tile(contents, items - 1)));
        // From the last item Home goes to 0, and two presses of Down reach 2. The selected index
        // stays 0 all the while, so the focus and the selection are now apart for the Tab checks
        // below.
        press(Qt::Key_Home);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(focused(), 2);
        QCOMPARE(h.home->selectedIndex(), 0);

        // Only the tile the keys are on takes the focus by Tab.
        int tabStops = 0;
        // Counts tiles by the Tab bit of their focus policy. It must be exactly one: none would
        // shut the keyboard out, and several would make Tab stop at more than one item.
        for (int i = 0; i < items; ++i)
            tabStops += (h.tile(contents, i)->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        QCOMPARE(tabStops, 1);
        press(Qt::Key_Tab);
        // The focus has left the tiles without being lost: some widget must hold it, or Shift+Tab
        // would have nowhere to start from.
        QCOMPARE(focused(), -1);
        QVERIFY(QApplication::focusWidget());
        press(Qt::Key_Backtab);
        // Back on 2, the item the arrow keys left, and not on 0, which is still the selected one.
        QCOMPARE(focused(), 2);

        press(Qt::Key_Return);
        QCOMPARE(h.home->selectedIndex(), 2);
        QCOMPARE(h.home->dashboard()->currentIndex(), 2);
    }

    // Tab from the navigation reaches the page: its first stop, the area it scrolls in, is named by the
    // page on every tab, so a screen reader says where the keyboard went.
    void firstStopOfEveryPageIsNamed_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("student") << "student";
        QTest::newRow("administrator") << "admin";
    }
    void firstStopOfEveryPageIsNamed()
    {
        QFETCH(QString, role);
        HomeHarness h(role, QSize(1280, 800));
        // Taken from the sidebar itself, so an item added to a role is covered without a change
        // here.
        const int items = int(h.find<SidebarContents>("sidebarContents")->tiles().size());
        for (int i = 0; i < items; ++i) {
            NavTile *tile = h.tile(QStringLiteral("sidebarContents"), i);
            click(tile);
            // A tab may load when it is opened, and its first focus stop is certain only once its
            // content stands.
            h.settle();
            tile->setFocus(Qt::TabFocusReason);
            QTest::keyClick(tile, Qt::Key_Tab);
            QWidget *first = QApplication::focusWidget();
            // Fails if the focus went past the page to the top bar, which would leave the page
            // without a stop of its own.
            QVERIFY(first && h.home->dashboard()->isAncestorOf(first));
            QAccessibleInterface *told = QAccessible::queryAccessibleInterface(first);
            QVERIFY(told);
            // The spoken name has to match the label of the item that opened the page, so each
            // page is compared with its own tile.
            QCOMPARE(told->text(QAccessible::Name), tile->item().label);
        }
    }

    void sidebarTileOnlySelects()
    {
        HomeHarness h(QStringLiteral("student"));
        NavTile *notifications = h.tile(QStringLiteral("sidebarContents"), 6);
        QVERIFY(notifications);
        // Outlined while not selected, filled once selected.
        QCOMPARE(notifications->shownIcon(), QString("notifications"));
        // The icon's name is the same in both states, so the outline is the only thing that tells
        // them apart here.
        QVERIFY(notifications->showsOutlinedIcon());
        click(notifications);
        QCOMPARE(h.home->selectedIndex(), 6);
        QCOMPARE(h.heading(), QString("Notifications"));
        QCOMPARE(notifications->shownIcon(), QString("notifications"));
        QVERIFY(!notifications->showsOutlinedIcon());
        QCOMPARE(h.home->dashboard()->currentIndex(), 6);
        // Null rather than merely closed: a window that has been wide all along has not built a
        // drawer.
        QVERIFY(!h.home->drawer());
        QVERIFY(waitUntilStill(h.home.get()));
        h.shot(QStringLiteral("student_notifications"));
    }

    void navigationOfEachRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("lastLabel");
        // The administrator and staff rows differ only in the badge; both have the same number of
        // items and the same last one.
        QTest::newRow("admin") << "admin" << 17 << "LIBRARY ADMIN"
                               << "Recycle Bin";
        QTest::newRow("staff") << "staff" << 17 << "LIBRARY STAFF"
                               << "Recycle Bin";
        QTest::newRow("student") << "student" << 8 << "STUDENT"
                                 << "My Profile";
        // A role the navigation does not know gets no items, yet the badge falls back to
        // "STUDENT".
        QTest::newRow("other role") << "visitor" << 0 << "STUDENT"
                                    << "";
    }
    void navigationOfEachRole()
    {
        QFETCH(QString, role);
        QFETCH(int, items);
        QFETCH(QString, badge);
        QFETCH(QString, lastLabel);
        HomeHarness h(role);
        auto *sidebar = h.find<SidebarContents>("sidebarContents");
        QCOMPARE(sidebar->tiles().size(), items);
        QCOMPARE(h.find<QLabel>("roleBadge")->text(), badge);
        h.shot(QStringLiteral("role_") + role);
        if (items > 0) {
            QCOMPARE(sidebar->tiles().last()->item().label, lastLabel);
            QCOMPARE(h.heading(), QString("Dashboard"));
            QVERIFY(h.home->dashboard());
            // A screen reader hears a list of page tabs, the shown one selected, not check boxes.
            const auto tabStates = [&sidebar] {
                // Returns an empty list as soon as one tile has the wrong role, name or state. A
                // fault of that kind then shows as a difference in length from expected, which has
                // one entry for each item.
                QList<bool> selected;
                for (NavTile *tile : sidebar->tiles()) {
                    QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(tile);
                    if (!tab || tab->role() != QAccessible::PageTab
                        || tab->text(QAccessible::Name) != tile->item().label || tab->state().checkable
                        || !tab->state().selectable)
                        return QList<bool>();
                    selected.append(tab->state().selected);
                }
                return selected;
            };
            // Asks for the parent through the accessibility tree, since that is the way a screen
            // reader learns that the tabs form one list.
            QAccessibleInterface *tabList
                = QAccessible::queryAccessibleInterface(sidebar->tiles().first())->parent();
            QCOMPARE(tabList->role(), QAccessible::PageTabList);
            QCOMPARE(tabList->childCount(), items);
            QList<bool> expected(items, false);
            expected[0] = true;
            QCOMPARE(tabStates(), expected);
            // Presses the third item as assistive software does, with no mouse or key event, and
            // it has to select the page all the same.
            QAccessibleInterface *third = QAccessible::queryAccessibleInterface(sidebar->tiles().at(2));
            QVERIFY(third->actionInterface());
            third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(h.home->selectedIndex(), 2);
            // Moves the single true from index 0 to index 2, so the next comparison also proves
            // that the first tab lost its selection.
            std::swap(expected[0], expected[2]);
            QCOMPARE(tabStates(), expected);
        } else {
            QCOMPARE(h.heading(), QString("Seat Booking Dashboard"));
            QVERIFY(!h.home->dashboard());
            BREVANTA_FIND(text, QLabel, h.home.get(), "diagnosticText");
            // The text says only whether there is a token and does not show it. Both records read
            // "null" because signIn() gives this role neither a user nor a student.
            QCOMPARE(text->text(),
                     QString("Unauthorized view.\nActive role: \"visitor\"\nCurrent User role: \"null\"\n"
                             "Current Student: \"null\"\nToken: \"true\""));
        }
    }

    void userCard_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("withUser");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("admin") << "admin" << true << "Ravi"
                               << "ravi@library.in"
                               << "R"
                               << "LIBRARY ADMIN";
        // Without a user record the card takes a name from the role, and the avatar is that name's
        // first letter: "Admin" gives "A". The detail line stays empty.
        QTest::newRow("admin without user") << "admin" << false << "Admin"
                                            << ""
                                            << "A"
                                            << "LIBRARY ADMIN";
        QTest::newRow("staff without user") << "staff" << false << "Staff"
                                            << ""
                                            << "S"
                                            << "LIBRARY STAFF";
        QTest::newRow("student") << "student" << true << "Asha"
                                 << "9000000001"
                                 << "A"
                                 << "STUDENT";
        // Here the record itself is missing, and the name falls back to "User". A record with an
        // empty name is another case, tested in studentWithoutNameShowsQuestionMark().
        QTest::newRow("no student") << "student" << false << "User"
                                    << ""
                                    << "U"
                                    << "STUDENT";
    }
    void userCard()
    {
        QFETCH(QString, role);
        QFETCH(bool, withUser);
        QFETCH(QString, name);
        QFETCH(QString, detail);
        QFETCH(QString, avatar);
        QFETCH(QString, subtitle);
        HomeHarness h(role, QSize(1200, 800), 1h, withUser);
        // The expected texts are compared with the full text of each label, so the width of the
        // sidebar has no effect on the result.
        QCOMPARE(h.find<ElidedLabel>("sidebarUserName")->fullText(), name);
        QCOMPARE(h.find<ElidedLabel>("sidebarUserDetail")->fullText(), detail);
        QCOMPARE(h.find<QLabel>("sidebarAvatar")->text(), avatar);
        QCOMPARE(h.find<QLabel>("sidebarRole")->text(), subtitle);
        QCOMPARE(h.find<ElidedLabel>("sidebarAppName")->fullText(), QString("BREVANTA"));
    }

    void sidebarHeaderKeepsALongNameToTwoLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << "Brevanta" << 1 << false;
        QTest::newRow("two lines") << "Saraswati Study Library" << 2 << false;
        QTest::newRow("longer") << "Saraswati Study Library and Reading Room of the City" << 2 << true;
        // There is no space to break at, so the word itself has to be divided over the two lines,
        // and it must fit there without being cut short.
        QTest::newRow("one long word") << "Vidyasagarpustakalayam" << 2 << false;
    }
    void sidebarHeaderKeepsALongNameToTwoLines()
    {
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(bool, elided);
        HomeHarness h(QStringLiteral("admin"));
        // The layout already stands with its former name, so this also shows that the header
        // follows a change, which it hears of through notify().
        seed(h.f.store).app().appName = name;
        seed(h.f.store).notify();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        BREVANTA_FIND(label, ElidedLabel, h.home.get(), "sidebarAppName");
        BREVANTA_FIND(role, QLabel, h.home.get(), "sidebarRole");
        QCOMPARE(label->shownLines().size(), lines);
        QCOMPARE(label->isElided(), elided);
        // Measures each line with the label's own font against its inner width, so the check holds
        // for whatever font the machine provides.
        for (const QString &line : label->shownLines())
            QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width(),
                     qPrintable(line));
        // Every line shown gets its height, and the role line stands below the name.
        QVERIFY(label->height() >= lines * label->fontMetrics().lineSpacing());
        // geometry() is relative to the parent, so this comparison means something only while both
        // labels stand in the same parent.
        QVERIFY(role->geometry().top() >= label->geometry().bottom());
        if (elided)
            h.shot(QStringLiteral("sidebar_long_name"));
    }

    void navigationLabelsShowWhole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("admin") << "admin";
        QTest::newRow("student") << "student";
    }
    void navigationLabelsShowWhole()
    {
        QFETCH(QString, role);
        HomeHarness h(role);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (NavTile *tile : h.find<SidebarContents>("sidebarContents")->tiles()) {
            // A long label takes a second line rather than an ellipsis; its tile grows to hold it.
            const QStringList lines = tile->shownLines();
            // Joining the lines with spaces gives the label back only if nothing was left out and
            // breaks fall between words. An ellipsis or a divided word would make the texts
            // differ.
            QCOMPARE(lines.join(QLatin1Char(' ')), tile->item().label);
            QVERIFY(tile->height() >= lines.size() * tile->fontMetrics().lineSpacing());
            // Selected, in bold, it keeps its lines and its height.
            const bool selected = tile->isChecked();
            const int height = tile->heightForWidth(tile->width());
            // The state is turned over rather than set to true, because one tile is selected
            // already. Either way the plain and the bold form are compared.
            tile->setSelected(!selected);
            QCOMPARE(tile->shownLines(), lines);
            QCOMPARE(tile->heightForWidth(tile->width()), height);
            // Put back, so that the picture below and the layout's own idea of the selection agree
            // again.
            tile->setSelected(selected);
        }
        h.home->_onDashboardIndexChanged(3);
        QVERIFY(waitUntilStill(h.home.get()));
        h.shot(QStringLiteral("labels_") + role);
    }

    void drawerScrollsToTheSelectedItem()
    {
        HomeHarness h(QStringLiteral("admin"), QSize(360, 550));
        // Selects the last item while the drawer does not exist yet, so opening it has to do the
        // scrolling. In a window 550 high the 17 items do not all fit.
        h.home->_onDashboardIndexChanged(16);
        click(h.find("menuButton"));
        QVERIFY(waitUntilStill(h.home.get()));
        NavTile *tile = h.tile(QStringLiteral("drawerContents"), 16);
        QVERIFY(tile);
        // Written with its namespace, because inside a QObject class the bare name would find the
        // member function QObject::findChild() first.
        auto *scroll = testing::findChild<QScrollArea>(h.home->drawer(), "sidebarNavScroll");
        QVERIFY(scroll);
        // The tile's position is turned into viewport coordinates, where a tile scrolled out of
        // view gets a negative top or one beyond the height. Containing the whole rectangle rules
        // out a tile that is only partly visible.
        const QRect shown(tile->mapTo(scroll->viewport(), QPoint(0, 0)), tile->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(QString::number(shown.top())));
        // The keyboard goes on from the selected tile, without a ring after a click.
        QVERIFY(tile->hasFocus());
        QVERIFY(!KeyboardFocus::showsRing(tile));
        h.shot(QStringLiteral("drawer_scrolled_360x550"));
    }

    // Signed in from the keyboard, the focus shows on the selected navigation item (on the menu button
    // of a compact window); Tab walks the navigation (one stop, however many items), then the page, then
    // the top bar's actions, and round.
    void signInFocusesTheNavigationAndTabWalksOn_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("navigation"); // the stops before the page
        QTest::addColumn<QStringList>("actions"); // the stops after it
        // The wide rows add the sidebar's log-out at the end: although it stands beside the
        // navigation, it comes after the top bar in the Tab order and is the last stop before the
        // round starts again.
        const QStringList topBar {"syncButton", "logoutButton"};
        QTest::newRow("student, wide") << "student" << QSize(1200, 800) << QStringList {"navTile0"}
                                       << topBar + QStringList {"sidebarLogoutButton"};
        QTest::newRow("administrator, wide") << "admin" << QSize(1200, 800) << QStringList {"navTile0"}
                                             << topBar + QStringList {"sidebarLogoutButton"};
        QTest::newRow("student, compact")
            << "student" << QSize(700, 800) << QStringList {"menuButton"} << topBar;
        QTest::newRow("staff, compact") << "staff" << QSize(700, 800) << QStringList {"menuButton"} << topBar;
    }
    void signInFocusesTheNavigationAndTabWalksOn()
    {
        QFETCH(QString, role);
        QFETCH(QSize, size);
        QFETCH(QStringList, navigation);
        QFETCH(QStringList, actions);
        // No harness here, because it signs in through the store and would skip the form. The way
        // the form was sent decides whether the focus ring shows.
        applyTheme();
        StoreFixture f;
        markListsLoaded(*f.store);
        RootView root(f.store.get());
        showWindow(&root, size);
        // Looks the field up anew at each use, which matters for the code field, as it may not
        // exist until the first step is done.
        const auto edit = [&root](const char *name) { return testing::findChild<QLineEdit>(&root, name); };
        if (role == QLatin1String("student")) {
            f.fake.script(
                "POST", "/auth/student/login",
                FakeReply::json(
                    200,
                    QJsonObject {{"token", "stu"}, {"student", QJsonObject {{"id", 7}, {"name", "Asha"}}}}));
            typeInto(edit("student_mobile_field"), "9000000001");
            typeInto(edit("student_password_field"), "secret");
            // Sent with Return and not with a click, so the keyboard is the last input before the
            // home screen appears.
            QTest::keyClick(edit("student_password_field"), Qt::Key_Return);
        } else {
            // This sign-in takes two steps, so two replies are scripted: one for the request of
            // the code and one for the login that carries it.
            f.fake.script("POST", "/auth/admin/send-otp", FakeReply::json(200, QJsonObject {}));
            f.fake.script(
                "POST", "/auth/admin/login",
                FakeReply::json(
                    200, QJsonObject {{"token", "adm"}, {"admin", QJsonObject {{"id", 2}, {"role", role}}}}));
            click(testing::findChild<QWidget>(&root, "staffAdminTab"));
            typeInto(edit("admin_email_field"), "ravi@library.in");
            QTest::keyClick(edit("admin_email_field"), Qt::Key_Return);
            // The reply to the first step arrives through the event loop, and typing has to wait
            // until the field is there and visible.
            QTRY_VERIFY(edit("otp_field") && edit("otp_field")->isVisible());
            typeInto(edit("otp_field"), "123456");
            QTest::keyClick(edit("otp_field"), Qt::Key_Return);
        }
        QTRY_VERIFY(qobject_cast<HomeLayout *>(root.currentScreen()));
        auto *home = qobject_cast<HomeLayout *>(root.currentScreen());
        QCOMPARE(f.store->session().activeRole, role);
        // The walk below depends on the page's final widgets; stops added or removed halfway would
        // change the order it finds.
        QTRY_VERIFY(home->dashboard() && !home->dashboard()->isTabLoading());
        QVERIFY(waitUntilStill(home));

        QWidget *first = QApplication::focusWidget();
        QVERIFY(first);
        QCOMPARE(first->objectName(), navigation.first());
        QVERIFY(KeyboardFocus::showsRing(first));
        saveScreenshot(&root, QStringLiteral("home_focus_after_sign_in_") + QTest::currentDataTag());
        QStringList visited;
        QStringList page;
        // Goes on until the focus is back at the start. The check on i lets the first pass
        // through, when the focus is still there, and the limit of 200 ends a walk that never
        // returns.
        for (int i = 0; i < 200 && (i == 0 || QApplication::focusWidget() != first); ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QVERIFY2(focus->isVisible(), qPrintable(focus->objectName()));
            QVERIFY2(KeyboardFocus::showsRing(focus), qPrintable(focus->objectName()));
            if (home->dashboard()->isAncestorOf(focus)) {
                page << focus->objectName();
                // Stops in the page are folded into one entry, as their number depends on the
                // page. Only neighbours are folded, so a focus that left the page and came back
                // would give "(page)" twice and fail the comparison.
                if (visited.isEmpty() || visited.last() != QLatin1String("(page)"))
                    visited << QStringLiteral("(page)");
            } else {
                visited << focus->objectName();
            }
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // Tells a completed round from a loop that ran into its limit.
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(visited, navigation + QStringList {"(page)"} + actions);
        QVERIFY(!page.isEmpty());
        // Shift+Tab goes back: from the first stop to the last.
        QTest::keyClick(first, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), actions.last());
    }

    void snackBarsKeepClearOfTheLogOut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("drawer");
        QTest::addColumn<QString>("logout");
        QTest::newRow("wide sidebar") << QSize(1280, 800) << false << "sidebarContents";
        QTest::newRow("narrow with drawer") << QSize(360, 550) << true << "drawerContents";
        QTest::newRow("wider with drawer") << QSize(900, 600) << true << "drawerContents";
    }
    void snackBarsKeepClearOfTheLogOut()
    {
        QFETCH(QSize, size);
        QFETCH(bool, drawer);
        QFETCH(QString, logout);
        HomeHarness h(QStringLiteral("admin"), size);
        if (drawer) {
            click(h.find("menuButton"));
            QVERIFY(waitUntilStill(h.home.get()));
        }
        // Raised after the drawer is open, since the place of the bar has to allow for whichever
        // log-out is on screen at that time.
        seed(h.f.store).setErrorMessage(QStringLiteral("Failed to load the students of this branch."));
        seed(h.f.store).notify();
        SnackBarHost *host = SnackBarHost::existing(h.home.get());
        QVERIFY(host && host->isShowing());
        QObject *root
            = drawer ? static_cast<QObject *>(h.home->drawer()) : static_cast<QObject *>(h.home.get());
        auto *contents = testing::findChild<SidebarContents>(root, logout);
        QVERIFY(contents);
        QPushButton *button = contents->logoutButton();
        // Brought into the coordinates of the layout, so that it can be compared with the geometry
        // of the host.
        const QRect logoutRect(button->mapTo(h.home.get(), QPoint(0, 0)), button->size());
        QVERIFY(!host->geometry().intersects(logoutRect));
        QVERIFY(host->width() <= SnackBarHost::maxWidth);
        QVERIFY(h.home->rect().contains(host->geometry()));
        if (!drawer) {
            // Beside the sidebar, not over it.
            QVERIFY(host->geometry().left() >= HomeLayout::sidebarWidth);
        }
        // The row's name becomes part of a file name, so its spaces are replaced.
        h.shot(QStringLiteral("snack_bar_") + QString(QTest::currentDataTag()).replace(' ', '_'));
    }

    void studentWithoutNameShowsQuestionMark()
    {
        HomeHarness h(QStringLiteral("student"));
        // The record stays and only its name is emptied, so the fallback "User" must not appear:
        // the name is left blank and the avatar shows a question mark.
        seed(h.f.store).studentData().currentStudent->name.clear();
        seed(h.f.store).notify();
        QCOMPARE(h.find<QLabel>("sidebarAvatar")->text(), QString("?"));
        QCOMPARE(h.find<ElidedLabel>("sidebarUserName")->fullText(), QString());
    }

    void errorTextShownOnceThenCleared()
    {
        HomeHarness h(QStringLiteral("admin"));
        // The text carries the prefix "Exception: ", which has to be gone when the message is
        // shown.
        seed(h.f.store).setErrorMessage(QStringLiteral("Exception: Failed to load bookings."));
        seed(h.f.store).notify();
        QCOMPARE(SnackBar::history().size(), 1);
        QCOMPARE(SnackBar::history().first().text, QString("Failed to load bookings."));
        QCOMPARE(SnackBar::history().first().kind, SnackKind::Failure);
        QCOMPARE(SnackBar::history().first().durationMs, 4000);
        // Showing the text also takes it out of the store. That is why the second notification
        // below finds nothing and the history stays at one entry.
        QVERIFY(!h.f.store->errorMessage());
        h.shot(QStringLiteral("error_snack_bar"));
        seed(h.f.store).notify();
        QCOMPARE(SnackBar::history().size(), 1);
    }

    void refreshSendsTheRoleRequests_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("paths");
        // Shared by the next two rows, as administrators and staff refresh the same lists.
        const QStringList admin {"/api/admin/dashboard",  "/api/admin/staff",
                                 "/api/admin/students",   "/api/admin/shifts",
                                 "/api/admin/bookings",   "/api/admin/pending-recharges",
                                 "/api/admin/notices",    "/api/admin/registration-requests",
                                 "/api/admin/branch/upi", "/api/admin/expenses"};
        QTest::newRow("admin") << "admin" << admin;
        QTest::newRow("staff") << "staff" << admin;
        QTest::newRow("student") << "student"
                                 << QStringList {"/api/student/dashboard", "/api/student/wallet",
                                                 "/api/student/seats", "/api/student/bookings"};
    }
    void refreshSendsTheRoleRequests()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, paths);
        // The fake knows none of these, so every loader fails: quietly when silent, in red otherwise.
        // Long enough to see one refresh end before the next, also on a loaded machine.
        HomeHarness h(role, QSize(1200, 800), 1000ms);
        // Reads the record again at each call, which the waiting checks below rely on while
        // requests are still going out.
        const auto sentPaths = [&h]() {
            QStringList sent;
            for (const auto &request : h.f.fake.requests())
                sent << request.path;
            return sent;
        };
        // The refresh may be over before a poll would see it run; right after its tick it runs.
        QSignalSpy ticks(&h.home->refreshTimer(), &QTimer::timeout);
        // Returns as soon as a tick has been seen, so the next line looks at the refresh that this
        // very tick started.
        QVERIFY(ticks.wait(10000));
        QVERIFY(h.home->isSilentRefreshRunning());
        // Waits for each path, because a loader may send its request some time after the refresh
        // began.
        for (const QString &path : paths)
            QTRY_VERIFY2(sentPaths().contains(path), qPrintable(path + " in " + sentPaths().join(", ")));
        QTRY_VERIFY(!h.home->isSilentRefreshRunning());
        QVERIFY(!h.f.store->isSilentRefresh());
        // Every loader has failed by now, so an empty store and an empty history mean that the
        // failures were dropped, not that there were none.
        QVERIFY(!h.f.store->errorMessage());
        QVERIFY(SnackBar::history().isEmpty());

        h.f.fake.clearRequests();
        // A tick may have started the next silent refresh; the user's refresh is heard either way.
        auto sync = h.home->_syncData();
        QTRY_VERIFY(!h.home->isRefreshing());
        // No waiting this time: the refresh has ended, so all its requests must have been sent
        // already.
        for (const QString &path : paths)
            QVERIFY2(sentPaths().contains(path), qPrintable(path));
        seed(h.f.store).notify(); // loaders that fail without notifying show at the next notification
        QVERIFY(!SnackBar::history().isEmpty());
        for (const auto &message : SnackBar::history())
            QCOMPARE(message.kind, SnackKind::Failure);
        // Lets a silent refresh that a tick started in the meantime come to its end before the
        // harness is taken down.
        QTRY_VERIFY(!h.home->isSilentRefreshRunning());
    }

    void silentRefreshDropsItsFailures()
    {
        // Each state lasts 400 ms, so the checks between the waits see it also on a loaded machine.
        HomeHarness h(QStringLiteral("admin"), QSize(1200, 800), 800ms);
        // Shared, because the last load here ends after the layout is gone. The loader table and
        // the running coroutine each hold a reference of their own.
        auto probe = std::make_shared<LoaderProbe>(h.f.store.get());
        probe->delayMs = 400;
        probe->failure = QStringLiteral("Failed to load bookings.");
        // Replaces the table for every role by a single loader, so each refresh adds exactly one
        // to starts. The layout asks for the table again at each refresh.
        h.home->setRefreshLoaders([probe](const QString &) {
            return QList<HomeLayout::Loader> {[probe]() { return probeLoad(probe); }};
        });
        QTRY_COMPARE(probe->starts, 1);
        QVERIFY(h.f.store->isSilentRefresh());
        // With ticks 800 ms apart and a load of 400 ms, about 400 ms remain before the next
        // refresh could turn the silence on again. The three checks that follow have to fit into
        // that gap.
        QTRY_COMPARE(probe->finished, 1);
        QVERIFY(!h.f.store->isSilentRefresh());
        QVERIFY(!h.f.store->errorMessage());
        QVERIFY(SnackBar::history().isEmpty());

        // A layout that goes while its silent refresh runs leaves the store reporting messages again.
        QTRY_COMPARE(probe->starts, 2);
        // Destroys the layout in the middle of the load. The flag in the store must be cleared by
        // that alone, as checked on the next line without any wait.
        h.home.reset();
        QVERIFY(!h.f.store->isSilentRefresh());
        // The load goes on without the layout, and its late end must not leave the store silent
        // either.
        QTRY_COMPARE(probe->finished, 2);
        QVERIFY(!h.f.store->isSilentRefresh());
    }

    void silentRefreshesRunOneAtATime()
    {
        HomeHarness h(QStringLiteral("student"), QSize(1200, 800), 30ms);
        auto probe = std::make_shared<LoaderProbe>(h.f.store.get());
        probe->delayMs = 500; // many ticks long
        probe->failure = QStringLiteral("Failed to load wallet.");
        QStringList rolesAsked;
        // Refers to a local that is destroyed before the harness, being declared after it. No
        // event loop may run between the two, and the harness's destructor drops the layout before
        // it processes any replies.
        h.home->setRefreshLoaders([&](const QString &role) {
            rolesAsked << role;
            return QList<HomeLayout::Loader> {[probe]() { return probeLoad(probe); },
                                              [probe]() { return probeLoad(probe); }};
        });
        QTRY_COMPARE(probe->starts, 2); // both loaders start at once
        QVERIFY(h.home->isSilentRefreshRunning());
        QVERIFY(h.f.store->isSilentRefresh());
        // Unlike a refresh by the user, a silent one leaves the button usable.
        QCOMPARE(h.find("syncButton")->isEnabled(), true);
        // Ticks while the first refresh runs start nothing.
        const TicksWhileLoading ticks(h.home->refreshTimer(), probe, [probe] { return probe->starts == 2; });
        // At 30 ms between ticks, a load of 500 ms leaves room for about 16 of them, so two are
        // seen even if many come late.
        QTRY_VERIFY(ticks.ticks >= 2);
        QVERIFY(!ticks.changed);
        QTRY_COMPARE(probe->finished, 2);
        // Two refreshes with two loaders each. It also shows that skipped ticks are not made up
        // for: the refresh resumes with the next tick.
        QTRY_COMPARE(probe->starts, 4); // the next tick after it ended
        QVERIFY(SnackBar::history().isEmpty());
        QCOMPARE(rolesAsked.first(), QString("student"));

        // A logout in the middle of a silent refresh leaves the store reporting messages again.
        QTRY_VERIFY(h.f.store->isSilentRefresh());
        click(h.find("logoutButton"));
        QVERIFY(!h.f.store->isSilentRefresh());
        QCOMPARE(h.logouts, 1);
        QVERIFY(!seed(h.f.store).api()->token);
        // Without a session there is nothing to refresh, so the timer has to stop with the logout.
        QVERIFY(!h.home->refreshTimer().isActive());
        // The loads that were running at the logout still have to end, here while the probe and
        // the store are alive.
        QTRY_COMPARE(probe->finished, probe->starts); // the probe outlives the loads it serves
    }

    void syncDataShowsItsFailuresAndWaits()
    {
        // Wide margins between the ticks and the ends, so a loaded machine keeps the order.
        HomeHarness h(QStringLiteral("staff"), QSize(1200, 800), 1000ms);
        auto silent = std::make_shared<LoaderProbe>(h.f.store.get());
        silent->delayMs = 1200; // ends between two ticks
        auto manual = std::make_shared<LoaderProbe>(h.f.store.get());
        manual->delayMs = 150;
        manual->failure = QStringLiteral("Failed to load students.");
        int refreshes = 0;
        h.home->setRefreshLoaders([&](const QString &) {
            // The first refresh, started by a tick, gets the slow silent probe; those after it get
            // the manual one. If a tick wrongly started another refresh, it would raise
            // manual->starts or the final count.
            std::shared_ptr<LoaderProbe> probe = ++refreshes == 1 ? silent : manual;
            return QList<HomeLayout::Loader> {[probe]() { return probeLoad(probe); }};
        });
        // Call this tick time 0. The silent load ends at 1200 ms, the tick at 1000 ms has to be
        // skipped, and the next one comes at 2000 ms. The user's refresh takes only 150 ms from
        // the click and so lies inside the silent load.
        QTRY_COMPARE(silent->starts, 1);
        QVERIFY(h.f.store->isSilentRefresh());

        // The user's own refresh is not silenced by the silent one that runs.
        BREVANTA_FIND(sync, QToolButton, h.home.get(), "syncButton");
        click(sync);
        QVERIFY(h.home->isRefreshing());
        QVERIFY(!sync->isEnabled());
        QVERIFY(h.find<Spinner>("syncSpinner")->isVisible());
        // The store's flag is shared by all loaders, so it has to be off while the user's refresh
        // runs, though the silent refresh has not ended.
        QVERIFY(!h.f.store->isSilentRefresh());
        h.shot(QStringLiteral("sync_busy"));
        // A second click on the disabled button must be without effect: manual->starts stays at 1.
        click(sync);
        QCOMPARE(manual->starts, 1);
        QTRY_COMPARE(manual->finished, 1);
        QTRY_VERIFY(sync->isEnabled());
        QCOMPARE(SnackBar::history().size(), 1);
        QCOMPARE(SnackBar::history().first().text, QString("Failed to load students."));
        QVERIFY(!h.find<Spinner>("syncSpinner")->isVisible());
        // The silent refresh still runs and is silent again.
        QVERIFY(h.home->isSilentRefreshRunning());
        // The flag is back on because the user's refresh ended first; it goes off for good only
        // when the silent one ends too.
        QVERIFY(h.f.store->isSilentRefresh());
        QTRY_COMPARE(silent->finished, 1);
        QVERIFY(!h.f.store->isSilentRefresh());
        QCOMPARE(refreshes, 2); // no tick started a refresh while another ran
    }

    void tickDuringManualRefreshIsSkipped()
    {
        HomeHarness h(QStringLiteral("admin"), QSize(1200, 800), 30ms);
        auto probe = std::make_shared<LoaderProbe>(h.f.store.get());
        probe->delayMs = 500; // many ticks long
        int refreshes = 0;
        // Between the store's own silent refreshes, which the ticks have been starting.
        QTRY_VERIFY(!h.home->isSilentRefreshRunning());
        h.home->setRefreshLoaders([&](const QString &) {
            ++refreshes;
            return QList<HomeLayout::Loader> {[probe]() { return probeLoad(probe); }};
        });
        click(h.find("syncButton"));
        QCOMPARE(refreshes, 1);
        // Both conditions are needed: the first catches a tick that asks for the loaders again,
        // the second one that marks a silent refresh as running.
        const TicksWhileLoading ticks(h.home->refreshTimer(), probe,
                                      [&] { return refreshes == 1 && !h.home->isSilentRefreshRunning(); });
        QTRY_VERIFY(ticks.ticks >= 2);
        QVERIFY(!ticks.changed);
        QTRY_VERIFY(!h.home->isRefreshing());
    }

    void dashboardIndexComesBack()
    {
        HomeHarness h(QStringLiteral("admin"));
        auto *admin = qobject_cast<AdminDashboard *>(h.home->dashboard());
        QVERIFY(admin);
        // Changes the tab from inside the dashboard, the opposite direction to a click on a tile.
        // The layout has to take over the index, the heading and the selected tile.
        admin->_navigateToTab(12);
        QCOMPARE(h.home->selectedIndex(), 12);
        QCOMPARE(h.heading(), QString("Payments & Approvals"));
        QVERIFY(h.tile(QStringLiteral("sidebarContents"), 12)->isSelected());
        // An index outside the list gives the dashboard its first tab and the default heading.
        h.home->_onDashboardIndexChanged(20);
        QCOMPARE(h.heading(), QString("Franchise Admin Panel"));
        // The dashboard was on tab 12, so 0 is a real change and not a value left from the start.
        QCOMPARE(admin->currentIndex(), 0);
        QCOMPARE(admin->selectedIndex(), 0);
    }

    // A link inside a tab replaces the tab it stands in: the keyboard's focus goes on into the new tab,
    // not to whatever follows in the window (the log-out, where the next Space or Enter would sign out).
    void aLinkInATabTakesTheFocusIntoTheNewTab()
    {
        HomeHarness h(QStringLiteral("admin"));
        BREVANTA_FIND(link, QAbstractButton, h.home.get(), "verifyPaymentsShortcut");
        // Uses the Tab reason so that the link shows its ring; the last check expects the new tab
        // to carry that on.
        link->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(link->hasFocus());
        QTest::keyClick(link, Qt::Key_Space);
        QCOMPARE(h.home->selectedIndex(), 12);
        // The link went away with the old tab, and the new one may still be loading. Where the
        // focus ends up is settled only after that.
        h.settle();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Asks for the current tab and not just the dashboard, so the focus must be in the page
        // the link led to.
        QVERIFY2(h.home->dashboard()->currentTab()->isAncestorOf(focus), qPrintable(focus->objectName()));
        QVERIFY(focus->isVisible());
        // It shows, as the link's did.
        QVERIFY(KeyboardFocus::showsRing(focus));
    }

    void studentJumpComesBack()
    {
        HomeHarness h(QStringLiteral("student"));
        auto *student = qobject_cast<StudentDashboard *>(h.home->dashboard());
        QVERIFY(student);
        student->jumpToTab(3);
        QCOMPARE(student->currentIndex(), 3);
        // The dashboard's own index changes at once, while the layout is allowed to follow a
        // little later.
        QTRY_COMPARE(h.home->selectedIndex(), 3);
        QCOMPARE(h.heading(), QString("Receipts"));
    }

    void rootKeepsTheWindowsSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("content");
        // Each side is raised to the minimum on its own: 300x400 becomes 360x550, while in the
        // next row only the width grows, from 320 to 360, and the height of 700 stays.
        QTest::newRow("smaller than the content's minimum") << QSize(300, 400) << QSize(360, 550);
        QTest::newRow("narrow only") << QSize(320, 700) << QSize(360, 700);
        QTest::newRow("large") << QSize(1000, 700) << QSize(1000, 700);
    }

    void rootKeepsTheWindowsSize()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, content);
        applyTheme();
        StoreFixture f;
        RootView root(f.store.get());
        showWindow(&root, window);
        // The view alone keeps any size it is given; the screen inside is laid out at no less.
        QCOMPARE(root.size(), window);
        // The screen can be larger than the view around it, so a small window shows a part of it
        // instead of squeezing it.
        QCOMPARE(root.currentScreen()->size(), content);
    }

    void frameFitsTheCommonWindowSizes_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QSize>("size");
        // Two roles and three sizes give six rows, named like "admin 1024x600".
        for (const char *role : {"student", "admin"}) {
            for (const QSize &size : {QSize(360, 550), QSize(1024, 600), QSize(1280, 800)})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2x%3").arg(role).arg(size.width()).arg(size.height())))
                    << QString::fromLatin1(role) << size;
        }
    }
    void frameFitsTheCommonWindowSizes()
    {
        QFETCH(QString, role);
        QFETCH(QSize, size);
        HomeHarness h(role, size);
        const QString tag = QString(QTest::currentDataTag()).replace(' ', '_');
        // Hidden and missing widgets count as outside. The rectangle is taken in the layout's
        // coordinates, so a button that is cut off at the edge fails too.
        const auto inWindow = [&h](QWidget *widget) {
            return widget && widget->isVisible()
                && h.home->rect().contains(QRect(widget->mapTo(h.home.get(), QPoint(0, 0)), widget->size()));
        };
        QVERIFY(inWindow(h.find("logoutButton")));
        QVERIFY(inWindow(h.find("syncButton")));
        SidebarContents *contents = h.find<SidebarContents>("sidebarContents");
        // Of the three sizes only 360x550 is compact. There the fixed sidebar is hidden, so
        // contents is pointed at the drawer's copy before the last checks.
        if (!h.home->isWide()) {
            QVERIFY(inWindow(h.find("menuButton")));
            click(h.find("menuButton"));
            QVERIFY(waitUntilStill(h.home.get()));
            contents = testing::findChild<SidebarContents>(h.home->drawer(), "drawerContents");
        }
        QVERIFY(contents);
        QVERIFY(inWindow(contents->logoutButton()));
        // Only the first item has to be in view, as the list scrolls, while the log-out below it
        // must be reachable without scrolling.
        QVERIFY(inWindow(contents->tiles().first()));
        h.shot(QStringLiteral("frame_") + tag);
    }

    void firstWindowFitsTheScreen_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("expected");
        // Nine tenths of the available area: 1280 becomes 1152 and 760 becomes 684. For full HD
        // that would be 1728x936, so the upper limit of 1280x800 applies instead.
        QTest::newRow("1280x800 laptop") << QSize(1280, 760) << QSize(1152, 684);
        QTest::newRow("1024x600 netbook") << QSize(1024, 570) << QSize(921, 530);
        QTest::newRow("full hd") << QSize(1920, 1040) << QSize(1280, 800);
        QTest::newRow("smaller than the minimum") << QSize(800, 500) << QSize(720, 550);
    }
    void firstWindowFitsTheScreen()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, expected);
        const QSize size = initialWindowSize(available);
        // The expected size is raised to the minimum as well. With the minimum of 360x550 that
        // rootKeepsTheWindowsSize() shows, the 530 of the netbook row is compared as 550.
        QCOMPARE(size, expected.expandedTo(RootView::minimumContentSize));
        // On a laptop's screen the first window should already be wide enough for the fixed
        // sidebar: 1152 is above the breakpoint of 900.
        if (available.width() >= 1280)
            QVERIFY(size.width() > HomeLayout::wideBreakpoint);
    }

    void windowHoldsTheMinimumAndOpensComfortably()
    {
        applyTheme();
        StoreFixture f;
        // The function returns a plain pointer, and the test takes ownership of the window.
        std::unique_ptr<QMainWindow> window(createMainWindow(f.store.get()));
        QCOMPARE(window->minimumSize(), RootView::minimumContentSize);
        // Unlike the bare root view, the window has a minimum size, and Qt raises a smaller resize
        // to it.
        window->resize(300, 400);
        QCOMPARE(window->size(), RootView::minimumContentSize);
        showMainWindow(window.get());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect available = window->screen()->availableGeometry();
        // Computed from the screen the test runs on, so no screen size is assumed here.
        QCOMPARE(window->size(), initialWindowSize(available.size()));
        // Uses the frame, which includes the title bar and borders, as these have to be on the
        // screen too.
        QVERIFY(available.contains(window->frameGeometry()));
        // The sign-in screen fills the window, its sign-up link inside it.
        auto *root = qobject_cast<RootView *>(window->centralWidget());
        QVERIFY(root);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Equal sizes show that the window gives the view enough room, so the minimum of the
        // content does not come into play.
        QCOMPARE(root->currentScreen()->size(), root->size());
        auto *link = testing::findChild<QWidget>(root, "signUpLink");
        QVERIFY(
            QRect(QPoint(0, 0), root->size()).contains(QRect(link->mapTo(root, QPoint(0, 0)), link->size())));
    }

    void textScaleIsClamped_data()
    {
        QTest::addColumn<std::optional<double>>("platform");
        QTest::addColumn<double>("used");
        // The result is kept between 0.85 and 1.15: 2.0 is lowered, 0.5 is raised, and 1.1 passes
        // unchanged. A platform that gives no value gets 1.0.
        QTest::newRow("2.0") << std::optional<double>(2.0) << 1.15;
        QTest::newRow("0.5") << std::optional<double>(0.5) << 0.85;
        QTest::newRow("1.0") << std::optional<double>(1.0) << 1.0;
        QTest::newRow("1.1") << std::optional<double>(1.1) << 1.1;
        QTest::newRow("unspecified") << std::optional<double>() << 1.0;
    }

    void textScaleIsClamped()
    {
        QFETCH(std::optional<double>, platform);
        QFETCH(double, used);
        // QCOMPARE compares doubles with a small tolerance, so rounding does not matter.
        QCOMPARE(clampTextScale(platform), used);
    }

    void startOpensTheRestoredHomeWithoutTheSignInScreen_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("student") << "student";
        QTest::newRow("admin") << "admin";
    }
    void startOpensTheRestoredHomeWithoutTheSignInScreen()
    {
        QFETCH(QString, role);
        applyTheme();
        StoreFixture f;
        // A saved session is in two places: the token in the credential storage and the role in
        // the key-value storage. With both present the start waits for the token behind the
        // restoring screen.
        f.stores.credentials->values.insert("auth_token", "saved");
        f.stores.keyValues->values.insert("active_role", role);
        // Holds the answer back until releaseReads(), which keeps the restoring screen up for as
        // long as the checks need. The hour given to startMainWindow() keeps its time limit out of
        // the way.
        f.stores.credentials->holdReads();
        // Created before the window, so that not even a short appearance of the sign-in screen
        // goes unseen.
        RootScreensShown shown;
        std::unique_ptr<QMainWindow> window(startMainWindow(f.store.get(), 1h));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *root = qobject_cast<RootView *>(window->centralWidget());
        QVERIFY(root->isRestoring());
        QCOMPARE(root->currentScreen()->objectName(), QString("restoringScreen"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(window.get(), QStringLiteral("start_restoring"));
        // Meanwhile the window shows the sign-in screen's backdrop with the application's name.
        const QImage restoring = root->grab().toImage();
        // Has the size and format of the grabbed image, so that pixels at the same position can be
        // compared directly.
        QImage backdrop(restoring.size(), restoring.format());
        QPainter painter(&backdrop);
        AuthView::paintBackdrop(painter, backdrop.rect());
        // Painting has to be finished before the image is read.
        painter.end();
        // Two points close to the left corners, away from the name in the middle, where nothing
        // but the backdrop is expected.
        for (const QPoint corner : {QPoint(2, 2), QPoint(2, backdrop.height() - 3)})
            QCOMPARE(restoring.pixelColor(corner), backdrop.pixelColor(corner));
        const QPoint middle = restoring.rect().center();
        bool nameShown = false;
        // Searches an area of 120 by 30 pixels around the centre for one pixel in exactly the text
        // colour and stops at the first. Softened edges of letters do not count, so a hit comes
        // from the body of a letter.
        for (int x = middle.x() - 60; x < middle.x() + 60 && !nameShown; ++x)
            for (int y = middle.y() - 15; y < middle.y() + 15 && !nameShown; ++y)
                nameShown = restoring.pixelColor(x, y) == AppTheme::textColor();
        QVERIFY(nameShown);

        f.stores.credentials->releaseReads();
        QTRY_VERIFY(qobject_cast<HomeLayout *>(root->currentScreen()));
        QCOMPARE(f.store->session().activeRole, role);
        QVERIFY(!root->isRestoring());
        // The whole list is compared, so a sign-in screen that was up for a single paint would
        // already fail.
        QCOMPARE(shown.names, QStringList({"restoringScreen", "home"}));
        // The configuration is fetched once the restore has ended, as before the window came first.
        QTRY_VERIFY(requested(f.fake, "/app-config"));
        // Compared once more, as the arrival at this point must not have brought another screen in
        // between.
        QCOMPARE(shown.names, QStringList({"restoringScreen", "home"}));
    }

    void startShowsSignInWhenTheReadTakesTooLong()
    {
        applyTheme();
        StoreFixture f;
        f.stores.credentials->values.insert("auth_token", "saved");
        f.stores.keyValues->values.insert("active_role", "student");
        f.stores.credentials->holdReads();
        RootScreensShown shown;
        // The limit of 20 ms passes while the read is still held, so the start gives up waiting
        // and shows the sign-in screen.
        std::unique_ptr<QMainWindow> window(startMainWindow(f.store.get(), 20ms));
        auto *root = qobject_cast<RootView *>(window->centralWidget());
        QTRY_VERIFY(qobject_cast<AuthView *>(root->currentScreen()));
        QVERIFY(!root->isRestoring());
        // The restore has not ended, only the waiting for it, so the configuration must not have
        // been asked for yet.
        QVERIFY(!requested(f.fake, "/app-config"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(window.get(), QStringLiteral("start_read_too_slow"));

        // A keychain that answers at last still restores the session, and the start goes on.
        f.stores.credentials->releaseReads();
        QTRY_VERIFY(qobject_cast<HomeLayout *>(root->currentScreen()));
        QTRY_VERIFY(requested(f.fake, "/app-config"));
        // The same start as above but for the limit, so the sign-in screen now stands between the
        // two others.
        QCOMPARE(shown.names, QStringList({"restoringScreen", "signIn", "home"}));
    }

    // Without a saved session's records the sign-in screen is the first screen, while the keychain is
    // still being read; a token whose records were lost still brings its home once it has been read.
    void startWithoutSavedSessionShowsSignIn_data()
    {
        QTest::addColumn<bool>("storageAvailable");
        QTest::addColumn<QString>("token"); // in the credential storage
        QTest::addColumn<QStringList>("screens");
        QTest::newRow("nothing saved") << true << QString() << QStringList {"signIn"};
        QTest::newRow("storage failing") << false << "unreachable" << QStringList {"signIn"};
        // Only the token is stored and no role, so nothing tells at the start that a session can
        // be restored. The home screen comes only once the token was read.
        QTest::newRow("a token without its records") << true << "saved" << QStringList {"signIn", "home"};
    }
    void startWithoutSavedSessionShowsSignIn()
    {
        QFETCH(bool, storageAvailable);
        QFETCH(QString, token);
        QFETCH(QStringList, screens);
        applyTheme();
        StoreFixture f;
        if (!token.isEmpty())
            f.stores.credentials->values.insert("auth_token", token);
        f.stores.credentials->available = storageAvailable;
        f.stores.credentials->holdReads();
        RootScreensShown shown;
        std::unique_ptr<QMainWindow> window(startMainWindow(f.store.get(), 1h));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *root = qobject_cast<RootView *>(window->centralWidget());
        // True for all three rows while the read is still held: without a saved role there is no
        // restoring screen to wait behind.
        QVERIFY(!root->isRestoring());
        QVERIFY(qobject_cast<AuthView *>(root->currentScreen()));
        QVERIFY(!requested(f.fake, "/app-config"));
        f.stores.credentials->releaseReads();
        QTRY_VERIFY(requested(f.fake, "/app-config"));
        // Waits, because the home screen may come after the request for the configuration.
        QTRY_COMPARE(shown.names, screens);
        // The service must hold a token exactly when the row expects a home screen. With failing
        // storage the token is there but cannot be read, so none is held.
        QCOMPARE(bool(seed(f.store).api()->token), screens.contains("home"));
    }

    void signInShowsHomeAndLogoutReturns()
    {
        applyTheme();
        SnackBar::clearHistory();
        StoreFixture f;
        f.fake.script(
            "POST", "/auth/student/login",
            FakeReply::json(
                200,
                QJsonObject {
                    {"token", "stu"},
                    {"student", QJsonObject {{"id", 7}, {"name", "Asha"}, {"mobile", "9000000001"}}}}));
        RootView root(f.store.get());
        showWindow(&root, QSize(1200, 800));
        QVERIFY(qobject_cast<AuthView *>(root.currentScreen()));
        typeInto(testing::findChild<QLineEdit>(&root, "student_mobile_field"), "9000000001");
        typeInto(testing::findChild<QLineEdit>(&root, "student_password_field"), "secret");
        click(testing::findChild<QWidget>(root.currentScreen(), "studentLoginButton"));
        QTRY_VERIFY(qobject_cast<HomeLayout *>(root.currentScreen()));
        auto *home = qobject_cast<HomeLayout *>(root.currentScreen());
        QCOMPARE(testing::findChild<ElidedLabel>(home, "heading")->fullText(), QString("Dashboard"));
        QVERIFY(qobject_cast<StudentDashboard *>(home->dashboard()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(&root, QStringLiteral("home_student_signed_in"));

        click(testing::findChild<QWidget>(home, "logoutButton"));
        // The screen has changed by the time the click returns, while the old layout may live a
        // little longer, as its own button is still handling the click. Its removal is therefore
        // waited for below.
        QVERIFY(qobject_cast<AuthView *>(root.currentScreen()));
        QVERIFY(!seed(f.store).api()->token);
        QTRY_VERIFY(root.findChildren<HomeLayout *>().isEmpty());
        // The password must not still be in the form after a logout, so the second sign-in has to
        // type it again.
        QCOMPARE(testing::findChild<QLineEdit>(&root, "student_password_field")->text(), QString());

        // The sidebar's "LOG OUT" does the same.
        f.fake.clearRequests();
        // Needs no new script: clearing the requests empties only the record, and the reply
        // scripted at the top answers this sign-in too.
        typeInto(testing::findChild<QLineEdit>(&root, "student_mobile_field"), "9000000001");
        typeInto(testing::findChild<QLineEdit>(&root, "student_password_field"), "secret");
        click(testing::findChild<QWidget>(root.currentScreen(), "studentLoginButton"));
        QTRY_VERIFY(qobject_cast<HomeLayout *>(root.currentScreen()));
        click(testing::findChild<QWidget>(root.currentScreen(), "sidebarLogoutButton"));
        QVERIFY(qobject_cast<AuthView *>(root.currentScreen()));
    }
};

// Supplies main() with the QApplication that the widgets and the event filter on qApp need. The
// moc file is included below because the class with Q_OBJECT is defined in a source file, not in a
// header.
QTEST_MAIN(HomeLayoutTest)
#include "test_home_layout.moc"
