// The payments tab's largest list: 50,000 wallet transactions awaiting confirmation. Measured as a
// bare JSON parse, as the parse into records plus the store update of the pending-recharges loader,
// as that loader over loopback HTTP (with the fake service), and as the memory the store holds them in.
#include "admin_lists.h"
#include "models/service_config.h"
#include "services/api_service.h"
#include "services/library_store.h"
#include "services/store_support.h"
#include "support/store_seed.h"

#if __has_include("support/fake_service.h")
#include "support/fake_service.h"
#define BREVANTA_BENCH_HAS_FAKE 1
#endif

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {
using brevanta::ApiService;
using brevanta::LibraryStore;
using brevanta::WalletTransaction;

constexpr int transactionCount = 50'000;

// The benchmark library owns main; the Qt objects need an application object all the same, and
// only one may exist however many benchmark files ask for it.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "brevanta_bench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        static QCoreApplication application(argc, argv);
    }
}

// Written as text so that making the body does not raise the peak that the memory run reports.
QByteArray pendingRechargesBody()
{
    QByteArray body = R"({"pending_recharges":[)";
    body.reserve(transactionCount * 330);
    for (int i = 1; i <= transactionCount; ++i) {
        if (i > 1)
            body += ',';
        body += QStringLiteral(R"({"id":%1,"student_id":%2,"amount":%3,"type":"credit","status":"pending",)"
                               R"("utr_number":"4%4","screenshot":"recharges/%1.jpg",)"
                               R"("created_at":"2024-05-%5T09:%6:00.000000Z","student_name":"Student %2",)"
                               R"("mobile":"9%7","reference_type":"%8","confirmed_by":null})")
                    .arg(i)
                    .arg(i % 10'000 + 1)
                    .arg((i % 40 + 1) * 50)
                    .arg(i, 11, 10, QLatin1Char('0'))
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 10'000 + 1, 9, 10, QLatin1Char('0'))
                    .arg(i % 3 ? "wallet_recharge" : "fee_payment")
                    .toUtf8();
    }
    body += "]}";
    return body;
}

const QByteArray &pendingRecharges()
{
    static const QByteArray body = pendingRechargesBody();
    return body;
}

QList<WalletTransaction> parsePending(const QByteArray &body)
{
    return ApiService::_listShape<WalletTransaction>({200, body}, {QStringLiteral("pending_recharges")},
                                                     QStringLiteral("Failed to load pending recharges."));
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

// Lets the peak start again from the present resident size (Linux 4.0 and later), so the figure does
// not depend on which benchmark ran before.
void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

void BM_RechargesStoreMemory(benchmark::State &state)
{
    ensureApplication();
    const QByteArray &body = pendingRecharges();
    for (auto _ : state) {
        malloc_trim(0);
        resetPeak();
        const MemoryStatus before = readMemory();
        const size_t heapBefore = mallinfo2().uordblks;
        auto store = std::make_unique<LibraryStore>();
        brevanta::seed(store).money().pendingRecharges = parsePending(body);
        seed(store).notify();
        const MemoryStatus after = readMemory();
        // The parse's temporaries are gone by now; hand their pages back so that the resident size
        // shows what the store keeps.
        malloc_trim(0);
        const MemoryStatus trimmed = readMemory();
        const size_t heapAfter = mallinfo2().uordblks;
        if (store->money().pendingRecharges.size() != transactionCount)
            state.SkipWithError("the store does not hold every transaction");
        state.counters["body_KiB"] = double(body.size()) / 1024;
        state.counters["peak_VmHWM_KiB"] = double(after.peakKiB);
        state.counters["peak_over_start_KiB"] = double(after.peakKiB - before.residentKiB);
        state.counters["store_rss_KiB"] = double(trimmed.residentKiB - before.residentKiB);
        state.counters["store_heap_KiB"] = double(heapAfter - heapBefore) / 1024;
        state.counters["heap_B_per_txn"] = double(heapAfter - heapBefore) / transactionCount;
    }
}
BENCHMARK(BM_RechargesStoreMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RechargesBareParse(benchmark::State &state)
{
    const QByteArray &body = pendingRecharges();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
    state.SetBytesProcessed(state.iterations() * body.size());
    state.SetItemsProcessed(state.iterations() * transactionCount);
}
BENCHMARK(BM_RechargesBareParse)->Unit(benchmark::kMillisecond);

// What loadPendingRecharges does with the first reply once it has arrived.
void BM_RechargesParseAndStore(benchmark::State &state)
{
    ensureApplication();
    const QByteArray &body = pendingRecharges();
    LibraryStore store;
    for (auto _ : state) {
        brevanta::store_support::putLoaded(store, brevanta::seed(store).money().pendingRecharges,
                                           parsePending(body));
        seed(store).notify();
        // The hand-off of the replaced list, which the event loop runs after the notification.
        QCoreApplication::sendPostedEvents();
    }
    state.SetBytesProcessed(state.iterations() * body.size());
    state.SetItemsProcessed(state.iterations() * transactionCount);
}
BENCHMARK(BM_RechargesParseAndStore)->Unit(benchmark::kMillisecond);

// Records + store against the bare parse, both readers, as ratios of one run.
void BM_ListRatiosRecharges(benchmark::State &state)
{
    ensureApplication();
    brevanta::bench::listRatios<WalletTransaction>(
        state, pendingRecharges(), {QStringLiteral("pending_recharges")},
        [](brevanta::StoreSeed s) -> QList<WalletTransaction> & { return s.money().pendingRecharges; });
}
BENCHMARK(BM_ListRatiosRecharges)->Iterations(9)->Unit(benchmark::kMillisecond);

#ifdef BREVANTA_BENCH_HAS_FAKE
// The loader itself against the fake service on loopback: both requests, the parse and the update.
// The history answers with an empty list, so the figure is that of the 50,000 pending ones.
void BM_RechargesLoaderOverLoopback(benchmark::State &state)
{
    ensureApplication();
    using brevanta::testing::FakeReply;
    brevanta::testing::FakeService fake;
    fake.script("GET", "/admin/pending-recharges",
                FakeReply::raw(200, pendingRecharges(), "application/json"));
    fake.script("GET", "/admin/wallet-transactions",
                FakeReply::raw(200, R"({"transactions":[]})", "application/json"));
    brevanta::setBaseUrlSetting(fake.baseUrl());
    LibraryStore store;
    for (auto _ : state) {
        QCoro::waitFor(store.loadPendingRecharges());
        fake.clearRequests();
    }
    if (store.money().pendingRecharges.size() != transactionCount || store.errorMessage())
        state.SkipWithError("the loader did not fill the store");
    state.SetItemsProcessed(state.iterations() * transactionCount);
}
BENCHMARK(BM_RechargesLoaderOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
} // namespace
