#pragma once

#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "services/background_attendance_service.h"
#include "services/library_store.h"
#include "views/home_layout.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/overlay.h"
#include "views/widgets/snack_bar.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

#include <chrono>
#include <functional>
#include <memory>

// A signed-in student's home layout against the fake service, for the student tabs' tests.
namespace brevanta::testing::student {

inline QJsonObject studentJson(const QString &name = QStringLiteral("Aarav Sharma"))
{
    return {{"id", 7},
            {"name", name},
            {"mobile", "9876500001"},
            {"branch_name", "Koramangala Reading Room"},
            {"branch_address", "80 Feet Road, Bengaluru"},
            {"branch_code", "DEMO01"},
            {"branch_contact", "080-4000-1234"}};
}

inline QJsonObject planJson(int id, const QString &name, double price, int duration = 30)
{
    return {{"id", id}, {"name", name}, {"price", price}, {"duration", duration}, {"seat_type", "general"}};
}

inline QJsonObject bookingJson(int id = 41, const QString &status = QStringLiteral("active"))
{
    return {{"id", id},
            {"seat_number", "A12"},
            {"seat_type", "general"},
            {"plan_name", "Monthly Full Day"},
            {"plan_price", 1000},
            {"shift_name", "Full Day"},
            {"library_plan", planJson(2, "Monthly Full Day", 1000)},
            {"start_date", "2024-03-01"},
            {"end_date", "2024-03-31"},
            {"status", status}};
}

// What the fake answers for a student; each test changes the parts it is about.
struct StudentData
{
    QJsonObject dashboard {{"student", studentJson()}};
    QJsonObject ping {{"ip", "10.0.0.9"}, {"branch_ip", "10.0.0.1"}, {"is_wifi_connected", false}};
    QJsonObject attendance {{"today", QJsonValue::Null}, {"history", QJsonArray {}}};
    QJsonArray bookings;
    QJsonArray plans;
    QJsonArray seats;
    QJsonArray transactions;
    QJsonObject notifications;
    QJsonObject ratings;
    int walletStatus = 200;

    StudentData &withBooking(const QJsonObject &booking = bookingJson())
    {
        dashboard.insert("active_booking", booking);
        return *this;
    }

    void script(FakeService &fake) const
    {
        fake.script("GET", "/student/dashboard", FakeReply::json(200, dashboard));
        fake.script("POST", "/student/attendance/ping", FakeReply::json(200, ping));
        fake.script("GET", "/student/attendance", FakeReply::json(200, attendance));
        fake.script("GET", "/student/bookings", FakeReply::json(200, QJsonObject {{"bookings", bookings}}));
        fake.script("GET", "/student/plans", FakeReply::json(200, QJsonObject {{"plans", plans}}));
        fake.script("GET", "/student/seats", FakeReply::json(200, QJsonObject {{"seats", seats}}));
        fake.script("GET", "/student/wallet",
                    FakeReply::json(walletStatus,
                                    QJsonObject {{"wallet_balance", 0}, {"transactions", transactions}}));
        fake.script("GET", "/student/notifications", FakeReply::json(200, notifications));
        fake.script("GET", "/student/ratings", FakeReply::json(200, ratings));
    }
};

struct Screen
{
    StoreFixture f;
    std::unique_ptr<HomeLayout> home;

    // Opens the home layout on a tab, with the service answering `data`, and waits for the tab's load.
    // `beforeHome` runs once the student is signed in, right before the home layout is made.
    explicit Screen(const StudentData &data, int tab = 0, QSize size = QSize(1280, 800),
                    const std::function<void(StoreFixture &)> &beforeHome = {})
    {
        applyTheme();
        SnackBar::clearHistory();
        data.script(f.fake);
        seed(f.store).api()->token = QStringLiteral("token");
        seed(f.store).session().activeRole = QStringLiteral("student");
        seed(f.store).studentData().currentStudent = StudentModel::fromJson(studentJson());
        if (beforeHome)
            beforeHome(f);
        home = std::make_unique<HomeLayout>(
            f.store.get(), [] {}, nullptr, std::chrono::hours(1));
        showWindow(home.get(), size);
        settle();
        if (tab != 0) {
            home->_onDashboardIndexChanged(tab);
            settle();
        }
    }
    ~Screen()
    {
        home.reset();
        f.finishReplies();
        BackgroundAttendanceService::_resetInstance();
    }

    StudentDashboard *dashboard() const { return qobject_cast<StudentDashboard *>(home->dashboard()); }
    DashboardTab *tab() const { return home->dashboard() ? home->dashboard()->currentTab() : nullptr; }

    // Waits until no tab load and no store action runs, then until the window is still. The first
    // screen build on a loaded machine can take seconds.
    void settle() const
    {
        if (!QTest::qWaitFor(
                [this] {
                    return !home->dashboard()->isTabLoading() && !seed(f.store).peek<BusyState>().isLoading
                        && !home->isRefreshing();
                },
                20000))
            qWarning("the student screen did not settle");
        if (!waitUntilStill(home.get()))
            qWarning("the student screen did not come to rest");
    }

    // Reloads the student dashboard data from the fake, as the home layout's refresh would.
    void reload(const StudentData &data)
    {
        data.script(f.fake);
        run(f.store->loadStudentDashboard());
        settle();
    }

    void resize(QSize size) const
    {
        // Twice: a wide window's sidebar sets a minimum width that goes once the window is compact.
        for (int i = 0; i < 2; ++i) {
            home->resize(size);
            settle();
        }
    }

    template<typename T = QWidget> T *find(const QString &name) const
    {
        return findChild<T>(home.get(), name);
    }

    // A label's whole text, also where it is shown cut or broken into lines.
    QString text(const QString &name) const
    {
        if (auto *elided = find<ElidedLabel>(name))
            return elided->fullText();
        auto *l = find<QLabel>(name);
        if (const auto *elided = qobject_cast<const ElidedLabel *>(l))
            return elided->fullText();
        return l ? l->text() : QStringLiteral("<no %1>").arg(name);
    }

    // Whether the named widget is shown within the window.
    bool shows(const QString &name) const
    {
        QWidget *w = find(name);
        return w && w->isVisibleTo(home.get());
    }

    Overlay *openOverlay() const { return topOverlay(home.get()); }

    // The widest form and the compact one share a name scheme: <area>_<state>_<width>.
    void shot(const QString &name) const
    {
        waitUntilStill(home.get());
        saveScreenshot(home.get(), QStringLiteral("%1_%2").arg(name).arg(home->width()));
        // The whole tab too, also the part scrolled out of view.
        if (tab())
            saveScreenshot(tab(), QStringLiteral("%1_full_%2").arg(name).arg(home->width()));
    }
};

} // namespace brevanta::testing::student
