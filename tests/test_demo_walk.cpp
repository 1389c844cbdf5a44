// Both dashboards against the demo service, walked as users do: every tab, Log Out from each, a branch
// switch under an open form. What the demo hears is what a real service would.
#include "support/admin_dashboard_host.h"
#include "support/demo_service.h"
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
#include "views/widgets/dialog_frame.h"
#include "views/widgets/record_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {
const QString studentMobile = QStringLiteral("9876500001");
const QString adminEmail = QStringLiteral("admin@demo-library.example");

QString described(const QList<QJsonObject> &requests)
{
    QStringList lines;
    for (const QJsonObject &request : requests)
        lines << request.value("method").toString() + ' ' + request.value("path").toString() + ' '
                + QString::number(request.value("status").toInt());
    return lines.join('\n');
}
} // namespace

class DemoWalkTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        applyTheme();
        const QString error = m_demo.start();
        if (!error.isEmpty())
            QFAIL(qPrintable(error));
        setBaseUrlSetting(m_demo.baseUrl());
    }
    void init() { BackgroundAttendanceService::_resetInstance(); }
    void cleanup()
    {
        BackgroundAttendanceService::_resetInstance();
        QVERIFY(m_demo.events(QStringLiteral("error")).isEmpty());
    }

    // Signed in, on each tab in turn, the user logs out: the demo hears nothing more of the session, and
    // the sign-in page shows no error.
    void logoutFromEveryTabReachesNothing_data() { addDashboardTabRows(); }
    void logoutFromEveryTabReachesNothing()
    {
        QFETCH(QString, role);
        QFETCH(int, tab);
        MemoryStores stores;
        FakePlatform platform;
        LibraryStore store;
        QVERIFY(signIn(store, role));
        RootView root(&store);
        QVERIFY(showWindow(&root, QSize(1280, 800)));
        HomeLayout *home = showTab(root, store, tab);
        QVERIFY(home);
        const qsizetype seen = m_demo.events(QStringLiteral("request")).size();

        click(testing::findChild<QWidget>(home, QStringLiteral("logoutButton")));
        QTest::qWait(300);
        const QList<QJsonObject> after = m_demo.events(QStringLiteral("request")).mid(seen);
        QVERIFY2(after.isEmpty(), qPrintable(described(after)));
        QVERIFY(qobject_cast<AuthView *>(root.currentScreen()));
        QCOMPARE(store.errorMessage(), std::nullopt);
        if (tab == 0)
            saveScreenshot(&root, QStringLiteral("demo_signed_out_from_") + role + QStringLiteral("_1280"));
    }

    // An administrator opens Edit Seat in the first branch and switches to the second before saving:
    // no save of that seat reaches the demo, however often it is pressed, and the form says why.
    void aSeatOfTheOldBranchIsNeverSaved()
    {
        MemoryStores stores;
        FakePlatform platform;
        LibraryStore store;
        QVERIFY(signIn(store, QStringLiteral("admin")));
        RootView root(&store);
        QVERIFY(showWindow(&root, QSize(1280, 800)));
        constexpr int seatsTab = 8;
        HomeLayout *home = showTab(root, store, seatsTab);
        QVERIFY(home);
        RecordList *seats = nullptr;
        QTRY_VERIFY((seats = testing::findChild<RecordList>(home, QStringLiteral("seatList")))
                    && seats->model()->rowCount() > 0);
        const QString seatId = seats->model()->row(0).key;
        QVERIFY(clickRowAction(seats, seatId, QStringLiteral("edit")));
        DialogFrame *dialog = nullptr;
        QTRY_VERIFY((dialog = topOverlay<DialogFrame>(&root)) != nullptr);
        const QPointer<QPushButton> save = dialog->primaryButton();
        QVERIFY(save);

        run(store.loadBranchProfile());
        const QList<Branch> branches = store.branch().branches;
        QVERIFY(branches.size() >= 2 && store.branch().activeBranch);
        const Branch other
            = branches.at(0).id == store.branch().activeBranch->id ? branches.at(1) : branches.at(0);
        QVERIFY(run(store.switchAdminBranch(other)).value.value());
        for (int press = 0; press < 3 && save; ++press) {
            click(save);
            QTest::qWait(150);
        }
        const QString seatPath = QStringLiteral("/api/admin/seats/") + seatId;
        QList<QJsonObject> saves;
        for (const QJsonObject &request : m_demo.events(QStringLiteral("request"))) {
            if (request.value("path").toString() == seatPath && request.value("method").toString() != "GET")
                saves << request;
        }
        QVERIFY2(saves.isEmpty(), qPrintable(described(saves)));
        QVERIFY(save && save->isVisible());
        QVERIFY(!dialog->errorText().isEmpty());
    }

private:
    bool signIn(LibraryStore &store, const QString &role)
    {
        if (role == QLatin1String("student")) {
            const auto login = run(store.loginAsStudent(studentMobile, QStringLiteral("demo1234")));
            return login.value && login.value->success;
        }
        const auto sent = run(store.sendAdminOtp(adminEmail));
        if (!sent.value || !*sent.value)
            return false;
        const auto login = run(store.loginAsAdmin(adminEmail, m_demo.oneTimeCode()));
        return login.value && *login.value;
    }

    // The dashboard on a tab, chosen in the side bar, once its data has arrived.
    static HomeLayout *showTab(RootView &root, LibraryStore &store, int tab)
    {
        HomeLayout *home = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (home = qobject_cast<HomeLayout *>(root.currentScreen())) != nullptr; }))
            return nullptr;
        if (!QTest::qWaitFor([&] { return home->dashboard() && !home->dashboard()->isTabLoading(); }, 20000))
            return nullptr;
        if (tab > 0) {
            auto *sidebar = testing::findChild<SidebarContents>(home, QStringLiteral("sidebarContents"));
            if (!sidebar)
                return nullptr;
            click(testing::findChild<QWidget>(sidebar, QStringLiteral("navTile%1").arg(tab)));
        }
        const bool settled = QTest::qWaitFor(
            [&] {
                return home->dashboard()->isTabLoaded(tab) && !home->dashboard()->isTabLoading()
                    && seed(store).api()->requestsInFlight() == 0;
            },
            20000);
        waitUntilStill(&root);
        return settled ? home : nullptr;
    }

    DemoService m_demo;
};

QTEST_MAIN(DemoWalkTest)
#include "test_demo_walk.moc"
