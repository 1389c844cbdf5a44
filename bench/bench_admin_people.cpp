// The administrator's two largest lists: 10,000 students and 20,000 bookings. Each is measured as a
// bare JSON parse, as the parse into records plus the store update, and (with the fake service) as
// the whole loader over loopback HTTP; one more run reports the memory the store holds them in.
#include "admin_lists.h"
#include "models/service_config.h"
#include "services/api_service.h"
#include "services/library_store.h"
#include "services/store_support.h"
#include "support/fake_service.h"
#include "support/store_seed.h"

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
using brevanta::bench::bookingCount;
using brevanta::bench::bookings;
using brevanta::bench::ensureApplication;
using brevanta::bench::MemoryStatus;
using brevanta::bench::readMemory;
using brevanta::bench::resetPeak;
using brevanta::bench::studentCount;
using brevanta::bench::students;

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
        brevanta::seed(store).students().adminStudents = ApiService::_listShape<StudentModel>(
            {200, studentBody}, {QStringLiteral("students")}, QStringLiteral("Failed to load student list."));
        brevanta::seed(store).bookings().adminBookings = ApiService::_listShape<Booking>(
            {200, bookingBody}, {QStringLiteral("bookings")}, QStringLiteral("Failed to load bookings."));
        const MemoryStatus after = readMemory();
        // The parse's temporaries are freed by now; hand their pages back so that the resident
        // size shows what the store keeps.
        malloc_trim(0);
        const MemoryStatus trimmed = readMemory();
        const size_t heapAfter = mallinfo2().uordblks;
        benchmark::DoNotOptimize(store->bookings().adminBookings.size());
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
        // As the loader stores it: the list it replaces goes to the worker to be freed.
        brevanta::store_support::putLoaded(
            store, brevanta::seed(store).students().adminStudents,
            ApiService::_listShape<StudentModel>({200, body}, {QStringLiteral("students")},
                                                 QStringLiteral("Failed to load student list.")));
        seed(store).notify();
        // The hand-off of the replaced list, which the event loop runs after the notification.
        QCoreApplication::sendPostedEvents();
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
        brevanta::store_support::putLoaded(
            store, brevanta::seed(store).bookings().adminBookings,
            ApiService::_listShape<Booking>({200, body}, {QStringLiteral("bookings")},
                                            QStringLiteral("Failed to load bookings.")));
        seed(store).notify();
        // The hand-off of the replaced list, which the event loop runs after the notification.
        QCoreApplication::sendPostedEvents();
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_AdminParseAndStoreBookings)->Unit(benchmark::kMillisecond);

// Records + store against the bare parse, both readers, as ratios of one run.
void BM_ListRatiosAdminStudents(benchmark::State &state)
{
    brevanta::bench::listRatios<StudentModel>(
        state, students(), {QStringLiteral("students")},
        [](brevanta::StoreSeed s) -> QList<StudentModel> & { return s.students().adminStudents; });
}
BENCHMARK(BM_ListRatiosAdminStudents)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_ListRatiosAdminBookings(benchmark::State &state)
{
    brevanta::bench::listRatios<Booking>(
        state, bookings(), {QStringLiteral("bookings")},
        [](brevanta::StoreSeed s) -> QList<Booking> & { return s.bookings().adminBookings; });
}
BENCHMARK(BM_ListRatiosAdminBookings)->Iterations(15)->Unit(benchmark::kMillisecond);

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
    if (store.students().adminStudents.size() != studentCount
        || store.bookings().adminBookings.size() != bookingCount)
        state.SkipWithError("the loaders did not fill the store");
}
BENCHMARK(BM_AdminLoadersOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
