// Log Out is an edge nothing crosses: whatever is on screen when the user signs out, no request of the
// session's data goes out afterwards and the sign-in page greets the user without an error.
#include "support/empty_lists.h"
#include "support/fake_platform.h"
#include "support/screen_catalogue.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "services/background_attendance_service.h"
#include "services/library_store.h"
#include "views/auth_view.h"
#include "views/dashboard_frame.h"
#include "views/home_layout.h"
#include "views/home_sidebar.h"
#include "views/root_view.h"

#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

void signInAs(LibraryStore *store, const QString &role)
{
    seed(store).api()->token = QStringLiteral("token");
    seed(store).session().activeRole = role;
    if (role == QLatin1String("student")) {
        seed(store).studentData().currentStudent
            = StudentModel::fromJson(QJsonObject {{"id", 7}, {"name", "Asha"}, {"mobile", "9000000001"}});
    } else {
        seed(store).session().currentUser = User::fromJson(
            QJsonObject {{"id", 2}, {"name", "Ravi"}, {"email", "ravi@library.in"}, {"role", role}});
    }
}

QStringList requestNames(const FakeService &fake)
{
    QStringList names;
    for (const RecordedRequest &request : fake.requests())
        names << request.method + QLatin1Char(' ') + request.path;
    return names;
}

// The texts the sign-in page shows in its red boxes.
QStringList signInErrors(QWidget *root)
{
    QStringList shown;
    for (const char *name : {"loginErrorBox", "adminErrorBox"}) {
        auto *box = root->findChild<QWidget *>(QString::fromLatin1(name));
        if (box && box->isVisible())
            shown << name;
    }
    return shown;
}

// Lets whatever the logout's notification set off run: a load would have reached the fake by then.
void letTheLogoutSettle()
{
    QTest::qWait(150);
}

} // namespace

class SessionEdgesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyTheme(); }

    // Signed in on a tab of either dashboard, the user logs out from the top bar.
    void logoutFromEveryTabSendsNothing_data() { addDashboardTabRows(); }
    void logoutFromEveryTabSendsNothing()
    {
        QFETCH(QString, role);
        QFETCH(int, tab);
        BackgroundAttendanceService::_resetInstance();
        StoreFixture f;
        FakePlatform platform;
        scriptEmptyLists(f.fake);
        signInAs(f.store.get(), role);
        RootView root(f.store.get());
        QVERIFY(showWindow(&root, QSize(1280, 800)));
        auto *home = qobject_cast<HomeLayout *>(root.currentScreen());
        QVERIFY(home);
        const auto settled = [&] {
            return home->dashboard() && home->dashboard()->isTabLoaded(tab)
                && !home->dashboard()->isTabLoading() && seed(f.store).api()->requestsInFlight() == 0;
        };
        if (tab > 0) {
            QTRY_VERIFY(home->dashboard() && !home->dashboard()->isTabLoading());
            auto *sidebar = testing::findChild<SidebarContents>(home, QStringLiteral("sidebarContents"));
            QVERIFY(sidebar);
            click(testing::findChild<QWidget>(sidebar, QStringLiteral("navTile%1").arg(tab)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        waitUntilStill(&root);
        f.fake.clearRequests();

        click(testing::findChild<QWidget>(home, QStringLiteral("logoutButton")));
        letTheLogoutSettle();
        QCOMPARE(requestNames(f.fake), QStringList {});
        QVERIFY(qobject_cast<AuthView *>(root.currentScreen()));
        QCOMPARE(f.store->errorMessage(), std::nullopt);
        QCOMPARE(signInErrors(&root), QStringList {});
        BackgroundAttendanceService::_resetInstance();
    }

    // Every screen, dialog and sheet of the catalogue, with the store signed out under it.
    void logoutUnderEveryScreenSendsNothing_data() { addCatalogueRows(); }
    void logoutUnderEveryScreenSendsNothing()
    {
        QFETCH(QString, screen);
        const std::unique_ptr<BuiltScreen> built = buildScreen(screen, QSize(1280, 900));
        QVERIFY(built);
        if (!built->store()->hasToken())
            QSKIP("a sign-in page: nothing to log out of");
        QTRY_VERIFY_WITH_TIMEOUT(seed(built->store()).api()->requestsInFlight() == 0, 20000);
        waitUntilStill(built->window());
        built->fake()->clearRequests();

        built->store()->logout();
        letTheLogoutSettle();
        QCOMPARE(requestNames(*built->fake()), QStringList {});
        QCOMPARE(built->store()->errorMessage(), std::nullopt);
        AuthView signIn(built->store(), [] {});
        QVERIFY(showWindow(&signIn, QSize(1280, 800)));
        QCOMPARE(signInErrors(&signIn), QStringList {});
    }
};

QTEST_MAIN(SessionEdgesTest)
#include "test_session_edges.moc"
