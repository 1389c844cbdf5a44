// The student's replies at a realistic size (1,000 notifications, 1,000 attendance days, 500 wallet
// transactions): the bare JSON parse beside the parse plus the store update the loaders run.
#include "services/api_service.h"
#include "services/library_store.h"
#include "support/store_seed.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

using namespace brevanta;

namespace {

// Each reply has one builder that makes its JSON body before the timed loop, and two benchmarks
// that read that same body. The first parses it to a JSON object; the second does the same parse
// and then passes the result on to a store, so the gap between their times is the cost of typing
// and storing. Each store lives through its whole loop, so passes after the first write over what
// an earlier pass left. The bodies come from fixed dates and counters, which keeps their content
// the same from run to run.
constexpr int notificationCount = 1000;
constexpr int attendanceDays = 1000;
constexpr int walletTransactionCount = 500;

// The store owns a network manager, which wants an application object.
void ensureApplication()
{
    // Qt allows one application object per process, so one that already exists, of whatever kind,
    // is used as it stands.
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps a reference to argc and the argv pointer, so both must live as long
    // as the application; locals would dangle once this function returned.
    static int argc = 1;
    static char name[] = "brevanta_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Day 0 is 2021-01-01 and day 999 is 2023-09-27, counted from a fixed day so that the bodies don't
// depend on today's date.
QString dateText(int dayOffset)
{
    return QDate(2021, 1, 1).addDays(dayOffset).toString(Qt::ISODate);
}

QJsonArray notifications()
{
    QJsonArray rows;
    for (int i = 0; i < notificationCount; ++i) {
        // Rows 0 to 19 are unread, with status and is_read agreeing. Both bodies that embed these
        // rows state an unread count of 20 as a literal, so the three places must change together.
        // Type is "email" when i divides by 3 (0, 3, 6), which makes 334 of the 1,000 rows.
        rows.append(QJsonObject{{"id", i + 1},
                                {"title", "Fee reminder"},
                                {"message", QStringLiteral("Your fee for plan #%1 is due soon. Please pay at the desk "
                                                           "or online to keep your seat.")
                                                .arg(i)},
                                {"type", i % 3 ? "system" : "email"},
                                {"status", i < 20 ? "unread" : "read"},
                                {"is_read", i >= 20},
                                {"created_at", dateText(i) + "T09:30:00.000000Z"}});
    }
    return rows;
}

// The whole notification list is embedded here, so this benchmark's time grows with
// notificationCount too, not just with the dashboard's own fields.
QByteArray dashboardBody()
{
    QJsonArray notices;
    for (int i = 0; i < 5; ++i)
        notices.append(QJsonObject{{"id", i}, {"title", "Holiday"}, {"content", "The library closes at 6 pm."},
                                   {"is_active", true}, {"start_at", "2024-03-01"}, {"end_at", "2024-03-31"}});
    const QJsonObject plan{{"id", 3}, {"name", "Monthly Full Day"}, {"price", 1200}, {"duration_days", 30},
                           {"seat_type", "ac"},
                           {"shift", QJsonObject{{"id", 1}, {"name", "Full Day"}, {"start_time", "08:00:00"},
                                                 {"end_time", "22:00:00"}}}};
    const QJsonObject body{
        {"student", QJsonObject{{"id", 7}, {"name", "Asha Rao"}, {"mobile", "9000000001"}, {"email", "asha@example.in"},
                                {"gender", "female"}, {"address", "12 Park Road"}, {"student_code", "STU-00007"},
                                {"photo_url", "students/7.jpg"}, {"branch_id", 1}, {"branch_name", "North"},
                                {"wallet_balance", 350}, {"status", "active"}}},
        {"wallet_balance", 350},
        {"pending_fees_total", 1200},
        {"qr_code", "https://lib.example/storage/qr/7.png"},
        {"upi_link", "upi://pay?pa=library@upi&pn=City%20Library&am=1200"},
        {"upi_id", "library@upi"},
        {"payee_name", "City Library"},
        {"unread_notifications_count", 20},
        {"recent_notifications", notifications()},
        {"active_booking", QJsonObject{{"id", 41}, {"seat_id", 12}, {"seat_number", "A-12"}, {"plan_id", 3},
                                       {"library_plan", plan}, {"start_date", "2024-03-01"},
                                       {"end_date", "2024-03-31"}, {"status", "active"}, {"price", 1200}}},
        {"active_notices", notices},
        {"fee_expiry_warning", QJsonObject{{"days_left", 3}, {"message", "Your plan ends in 3 days."}}},
        {"pending_shift_request", QJsonObject{{"id", 8}, {"student_id", 7}, {"old_seat_id", 12}, {"new_seat_id", 14},
                                              {"status", "pending"}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QByteArray notificationsBody()
{
    return QJsonDocument(QJsonObject{{"notifications", notifications()}, {"unread_count", 20},
                                     {"total", notificationCount}})
        .toJson(QJsonDocument::Compact);
}

QByteArray attendanceBody()
{
    QJsonArray history;
    for (int i = 0; i < attendanceDays; ++i) {
        const QString day = dateText(i);
        // 09:01:12 to 18:30:00 is 9 h 28 min 48 s, or 568.8 minutes, hence the rounded 569; a
        // change to either time needs a new duration.
        history.append(QJsonObject{{"date", day}, {"in_time", day + " 09:01:12"}, {"out_time", day + " 18:30:00"},
                                   {"status", "present"}, {"duration_minutes", 569}, {"ip", "10.0.0.4"}});
    }
    // Today has an entry but no out_time or duration, the shape of a day still open, and its date
    // lies after the last history day.
    const QJsonObject today{{"date", "2024-03-05"}, {"in_time", "2024-03-05 09:01:12"}, {"status", "present"}};
    return QJsonDocument(QJsonObject{{"today", today}, {"history", history}}).toJson(QJsonDocument::Compact);
}

QByteArray walletBody()
{
    QJsonArray transactions;
    for (int i = 0; i < walletTransactionCount; ++i) {
        // Every fourth row from 0 is a debit, 125 of the 500, and amounts run from 500 to 999.
        transactions.append(QJsonObject{{"id", i + 1}, {"amount", 500 + i}, {"type", i % 4 ? "credit" : "debit"},
                                        {"status", "approved"}, {"utr_number", QStringLiteral("UTR%1").arg(400000 + i)},
                                        {"screenshot_url", QStringLiteral("payments/%1.jpg").arg(i)},
                                        {"created_at", dateText(i) + "T10:15:00.000000Z"},
                                        {"reference_type", "recharge"}, {"confirmed_by", "Admin"}});
    }
    // The balance is text here but a number in the dashboard body.
    return QJsonDocument(QJsonObject{{"wallet_balance", "350.00"}, {"transactions", transactions}})
        .toJson(QJsonDocument::Compact);
}

// A body that fails to parse gives an empty object and no error, so a broken builder would show up
// as an implausibly fast benchmark rather than a failure.
QJsonObject parse(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

void reportBytes(benchmark::State &state, const QByteArray &body)
{
    // The library wants the total over all passes and divides it by the measured time to get a
    // rate, so this runs after the loop, when the iteration count is final.
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
    state.counters["body_kB"] = double(body.size()) / 1024.0;
}

void BM_DashboardJsonParse(benchmark::State &state)
{
    const QByteArray body = dashboardBody();
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(body));
    reportBytes(state, body);
}
BENCHMARK(BM_DashboardJsonParse);

void BM_DashboardParseAndStore(benchmark::State &state)
{
    // This must come before the store is constructed. The store is a local and goes at the end of
    // the function, while the application stays until exit.
    ensureApplication();
    LibraryStore store;
    const QByteArray body = dashboardBody();
    for (auto _ : state) {
        // Parse, conversion to the typed dashboard and store update are all inside the timed pass.
        seed(store).applyStudentDashboard(ApiService::_studentDashboardFrom(parse(body)));
        benchmark::DoNotOptimize(store.studentData().activeBooking);
    }
    reportBytes(state, body);
}
BENCHMARK(BM_DashboardParseAndStore);

void BM_NotificationsJsonParse(benchmark::State &state)
{
    const QByteArray body = notificationsBody();
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(body));
    reportBytes(state, body);
}
BENCHMARK(BM_NotificationsJsonParse);

void BM_NotificationsParseAndStore(benchmark::State &state)
{
    ensureApplication();
    LibraryStore store;
    const QByteArray body = notificationsBody();
    for (auto _ : state) {
        // Unlike the dashboard, no separate converter is called: the braces build the argument
        // straight from the parsed object.
        seed(store).applyStudentNotifications({parse(body)});
        benchmark::DoNotOptimize(store.notifications().studentNotifications);
    }
    reportBytes(state, body);
}
BENCHMARK(BM_NotificationsParseAndStore);

void BM_AttendanceJsonParse(benchmark::State &state)
{
    const QByteArray body = attendanceBody();
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(body));
    reportBytes(state, body);
}
BENCHMARK(BM_AttendanceJsonParse);

void BM_AttendanceParseAndStore(benchmark::State &state)
{
    ensureApplication();
    LibraryStore store;
    const QByteArray body = attendanceBody();
    for (auto _ : state) {
        seed(store).applyStudentAttendance({parse(body)});
        benchmark::DoNotOptimize(store.studentData().attendanceHistory);
    }
    reportBytes(state, body);
}
BENCHMARK(BM_AttendanceParseAndStore);

void BM_WalletJsonParse(benchmark::State &state)
{
    const QByteArray body = walletBody();
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(body));
    reportBytes(state, body);
}
BENCHMARK(BM_WalletJsonParse);

void BM_WalletParseAndStore(benchmark::State &state)
{
    ensureApplication();
    LibraryStore store;
    const QByteArray body = walletBody();
    for (auto _ : state) {
        // The transactions are assigned straight to the store's field instead of going through an
        // apply call, and the rest of the converted reply is dropped. Assignment replaces the
        // list, so it stays at 500 rows however many passes run.
        seed(store).studentData().walletTransactions
            = ApiService::_studentWalletFrom(parse(body)).transactions;
        benchmark::DoNotOptimize(store.studentData().walletTransactions);
    }
    reportBytes(state, body);
}
BENCHMARK(BM_WalletParseAndStore);

} // namespace
