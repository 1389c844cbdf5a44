// The administrator's two largest lists: 10,000 students and 20,000 bookings. Each is measured as a
// bare JSON parse, as the parse into records plus the store update, and (with the fake service) as
// the whole loader over loopback HTTP; one more run reports the memory the store holds them in.
#include "models/service_config.h"
#include "services/api_service.h"
#include "services/library_store.h"
#include "support/fake_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {
using brevanta::ApiService;
using brevanta::Booking;
using brevanta::LibraryStore;
using brevanta::StudentModel;

constexpr int studentCount = 10'000;
constexpr int bookingCount = 20'000;

// The benchmark library owns main; the Qt objects need an application object all the same.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "brevanta_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Bodies are written as text, not through QJsonArray, so that making them does not raise the peak
// memory that the memory run reports.
QByteArray studentsBody()
{
    QByteArray body = R"({"students":[)";
    body.reserve(studentCount * 420);
    for (int i = 1; i <= studentCount; ++i) {
        if (i > 1)
            body += ',';
        body
            += QStringLiteral(
                   R"({"id":%1,"name":"Student %1","mobile":"9%2","email":"student%1@example.in","gender":"%3",)"
                   R"("address":"House %1, Ring Road, Pune","student_code":"STU-%4","photo_url":"students/%1.jpg",)"
                   R"("branch_id":1,"branch_name":"Central","wallet_balance":%5,"status":"active",)"
                   R"("created_at":"2024-04-01T10:00:00Z","active_booking":{"seat_number":"A-%6","plan_name":"Monthly",)"
                   R"("end_date":"2024-06-30","end_date_raw":"2024-06-30"}})")
                   .arg(i)
                   .arg(i, 9, 10, QLatin1Char('0'))
                   .arg(i % 2 ? "female" : "male")
                   .arg(i, 5, 10, QLatin1Char('0'))
                   .arg((i % 50) * 10.5)
                   .arg(i % 300)
                   .toUtf8();
    }
    body += "]}";
    return body;
}

QByteArray bookingsBody()
{
    QByteArray body = R"({"bookings":[)";
    body.reserve(bookingCount * 600);
    for (int i = 1; i <= bookingCount; ++i) {
        if (i > 1)
            body += ',';
        body
            += QStringLiteral(
                   R"({"id":%1,"student_name":"Student %2","student_mobile":"9%3","seat_number":"A-%4",)"
                   R"("seat":{"id":%4,"seat_number":"A-%4","type":"general","allowed_gender":"all","status":"active"},)"
                   R"("plan_name":"Monthly","plan_price":1200,"shift_name":"Morning",)"
                   R"("library_plan":{"id":%5,"name":"Monthly","price":1200,"duration":30,"seat_type":"general",)"
                   R"("shift":{"id":1,"name":"Morning","start_time":"06:00","end_time":"12:00"}},)"
                   R"("start_date":"2024-05-01","end_date":"2024-05-31","status":"%6"})")
                   .arg(i)
                   .arg(i % studentCount + 1)
                   .arg(i % studentCount + 1, 9, 10, QLatin1Char('0'))
                   .arg(i % 300 + 1)
                   .arg(i % 4 + 1)
                   .arg(i % 5 ? "active" : "expired")
                   .toUtf8();
    }
    body += "]}";
    return body;
}

const QByteArray &students()
{
    static const QByteArray body = studentsBody();
    return body;
}

const QByteArray &bookings()
{
    static const QByteArray body = bookingsBody();
    return body;
}

struct MemoryStatus
{
    qint64 peakKiB = 0; // VmHWM
    qint64 residentKiB = 0; // VmRSS
};

MemoryStatus readMemory()
{
    MemoryStatus status;
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return status;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const auto value = [&line]() { return line.mid(6).trimmed().split(' ').value(0).toLongLong(); };
        if (line.startsWith("VmHWM:"))
            status.peakKiB = value();
        else if (line.startsWith("VmRSS:"))
            status.residentKiB = value();
    }
    return status;
}

// Lets the peak start again from the present resident size (Linux 4.0 and later; ignored elsewhere).
void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// Registered first so that no earlier benchmark has raised the process's peak.
void BM_AdminStoreMemory(benchmark::State &state)
{
    ensureApplication();
    const QByteArray &studentBody = students();
    const QByteArray &bookingBody = bookings();
    for (auto _ : state) {
        resetPeak();
        const MemoryStatus before = readMemory();
        const size_t heapBefore = mallinfo2().uordblks;
        auto store = std::make_unique<LibraryStore>();
        store->adminStudents = ApiService::_listShape<StudentModel>(
            {200, studentBody}, {QStringLiteral("students")}, QStringLiteral("Failed to load student list."));
        store->adminBookings = ApiService::_listShape<Booking>(
            {200, bookingBody}, {QStringLiteral("bookings")}, QStringLiteral("Failed to load bookings."));
        const MemoryStatus after = readMemory();
        // The parse's temporaries are freed by now; hand their pages back so that the resident
        // size shows what the store keeps.
        malloc_trim(0);
        const MemoryStatus trimmed = readMemory();
        const size_t heapAfter = mallinfo2().uordblks;
        benchmark::DoNotOptimize(store->adminBookings.size());
        state.counters["students_body_KiB"] = double(studentBody.size()) / 1024;
        state.counters["bookings_body_KiB"] = double(bookingBody.size()) / 1024;
        state.counters["rss_before_KiB"] = double(before.residentKiB);
        state.counters["rss_after_KiB"] = double(after.residentKiB);
        state.counters["store_rss_KiB"] = double(trimmed.residentKiB - before.residentKiB);
        state.counters["store_heap_KiB"] = double(heapAfter - heapBefore) / 1024;
        state.counters["peak_before_KiB"] = double(before.peakKiB);
        state.counters["peak_after_KiB"] = double(after.peakKiB);
        state.counters["parse_peak_over_rss_KiB"] = double(after.peakKiB - before.residentKiB);
    }
}
BENCHMARK(BM_AdminStoreMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AdminBareParseStudents(benchmark::State &state)
{
    const QByteArray &body = students();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_AdminBareParseStudents)->Unit(benchmark::kMillisecond);

void BM_AdminParseAndStoreStudents(benchmark::State &state)
{
    ensureApplication();
    const QByteArray &body = students();
    LibraryStore store;
    for (auto _ : state) {
        store.adminStudents = ApiService::_listShape<StudentModel>(
            {200, body}, {QStringLiteral("students")}, QStringLiteral("Failed to load student list."));
        store.notifyListeners();
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_AdminParseAndStoreStudents)->Unit(benchmark::kMillisecond);

void BM_AdminBareParseBookings(benchmark::State &state)
{
    const QByteArray &body = bookings();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_AdminBareParseBookings)->Unit(benchmark::kMillisecond);

void BM_AdminParseAndStoreBookings(benchmark::State &state)
{
    ensureApplication();
    const QByteArray &body = bookings();
    LibraryStore store;
    for (auto _ : state) {
        store.adminBookings = ApiService::_listShape<Booking>({200, body}, {QStringLiteral("bookings")},
                                                              QStringLiteral("Failed to load bookings."));
        store.notifyListeners();
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_AdminParseAndStoreBookings)->Unit(benchmark::kMillisecond);

// The loaders themselves against the fake service on loopback: transport, parse and store update.
void BM_AdminLoadersOverLoopback(benchmark::State &state)
{
    ensureApplication();
    brevanta::testing::FakeService fake;
    fake.script("GET", "/admin/students",
                brevanta::testing::FakeReply::raw(200, students(), "application/json"));
    fake.script("GET", "/admin/bookings",
                brevanta::testing::FakeReply::raw(200, bookings(), "application/json"));
    fake.script("GET", "/admin/shift-requests",
                brevanta::testing::FakeReply::raw(200, R"({"shift_requests":[]})", "application/json"));
    brevanta::setBaseUrlSetting(fake.baseUrl());
    LibraryStore store;
    for (auto _ : state) {
        QCoro::waitFor(store.loadAdminStudents());
        QCoro::waitFor(store.loadAdminBookings());
        fake.clearRequests();
    }
    if (store.adminStudents.size() != studentCount || store.adminBookings.size() != bookingCount)
        state.SkipWithError("the loaders did not fill the store");
}
BENCHMARK(BM_AdminLoadersOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
