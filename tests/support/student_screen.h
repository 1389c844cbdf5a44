#pragma once

#include "platform/online_checkout.h"
#include "services/background_attendance_service.h"
#include "support/checkout_helpers.h"
#include "support/fake_platform.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/widgets/overlay.h"
#include "views/widgets/snack_bar.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace brevanta::testing {

// JSON of the records the student screens read, with the fields they show.
inline QJsonObject seatJson(int id, const QString &number, const QString &type = QStringLiteral("general"),
                            const QString &status = QStringLiteral("active"), const QJsonValue &occupant = {})
{
    QJsonObject seat {{"id", id}, {"seat_number", number}, {"type", type}, {"status", status}};
    if (!occupant.isNull())
        seat.insert("current_occupant", occupant);
    return seat;
}

inline QJsonObject planJson(int id, const QString &name, double price, int duration = 30,
                            const QString &seatType = QStringLiteral("general"))
{
    return {{"id", id}, {"name", name}, {"price", price}, {"duration", duration}, {"seat_type", seatType}};
}

inline QJsonObject bookingJson(int id, const QString &status = QStringLiteral("active"),
                               const QJsonValue &planPrice = 1500)
{
    QJsonObject booking {{"id", id},
                         {"seat_number", "A-12"},
                         {"seat_type", "premium"},
                         {"plan_name", "Monthly Premium"},
                         {"plan_seat_type", "premium"},
                         {"shift_name", "Morning"},
                         {"start_date", "2026-12-01"},
                         {"end_date", "2026-12-31"},
                         {"status", status},
                         {"seat", seatJson(12, "A-12", "premium", "occupied", "Diya")}};
    if (!planPrice.isUndefined())
        booking.insert("plan_price", planPrice);
    return booking;
}

// The dashboard screens of a signed-in student over the fake service, with the checkout's page loading
// a stand-in script. The tabs' loaders do nothing, so a test sets the store's lists itself; the store's
// actions and their reloads go to the fake, whose dashboard answer is `dashboard`.
struct StudentScreen
{
    StoreFixture f;
    FakePlatform platform;
    CheckoutStandIn standIn;
    QUrl defaultScriptUrl = checkoutScriptUrlSetting();
    QList<int> reported;
    QWidget window;
    QPointer<StudentDashboard> dashboard;

    explicit StudentScreen(int tab = 2, QSize size = QSize(900, 900),
                           const QJsonObject &dashboardReply
                           = {{"student", QJsonObject {{"id", 7}, {"name", "Diya"}}}})
    {
        applyTheme();
        setCheckoutScriptUrlSetting(standIn.scriptUrl());
        seed(f.store).api()->token = QStringLiteral("token");
        f.fake.script("GET", "/student/dashboard", FakeReply::json(200, dashboardReply));
        f.fake.script("GET", "/student/wallet",
                      FakeReply::json(200, QJsonObject {{"transactions", QJsonArray {}}}));
        QList<DashboardFrame::Loader> loaders;
        for (int i = 0; i < StudentDashboard::tabTotal; ++i)
            loaders.append([]() -> QCoro::Task<> { co_return; });
        markListsLoaded(*f.store);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        dashboard = new StudentDashboard(
            f.store.get(), tab, [this](int index) { reported.append(index); }, loaders, &window);
        layout->addWidget(dashboard);
        showWindow(&window, size);
        SnackBar::clearHistory();
    }
    ~StudentScreen()
    {
        // A request still running when the store goes would resume its coroutine inside the store's
        // destructor: the dashboard goes first, then every reply is let finish.
        delete dashboard;
        f.finishReplies();
        setCheckoutScriptUrlSetting(defaultScriptUrl);
        BackgroundAttendanceService::_resetInstance();
    }

    LibraryStore *store() const { return f.store.get(); }
    void rebuild() { dashboard->rebuild(); }

    // The overlay of a type open in the window, once its opening has settled.
    template<typename T> T *openOverlay() const
    {
        for (Overlay *overlay : Overlay::openOverlays(const_cast<QWidget *>(&window)))
            if (auto *found = qobject_cast<T *>(overlay); found && found->isOpen())
                return found;
        return nullptr;
    }

    QStringList snackTexts() const
    {
        QStringList texts;
        for (const SnackMessage &message : SnackBar::history())
            texts << message.text;
        return texts;
    }

    void shot(QWidget *widget, const QString &name)
    {
        waitUntilStill(widget);
        saveScreenshot(widget, name);
    }
};

} // namespace brevanta::testing
