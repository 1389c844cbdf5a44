#pragma once

// The administrator's two largest lists as the service sends them, shared by the benchmarks.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

namespace benchmark {
class State;
}

namespace brevanta::bench {

constexpr int studentCount = 10'000;
constexpr int bookingCount = 20'000;

// A list element as the floor of ListRatios reads it: its texts and numbers, nested ones included, in
// the order they stand, with no reading rule and no record.
struct PlainRow
{
    QVarLengthArray<QString, 24> texts;
    QVarLengthArray<double, 8> numbers;
};
// The elements of the list under the first of `keys` in the body, read with the SIMD parser's on-demand
// API into plain rows: what no reader of the list's records can go below.
QList<PlainRow> plainRows(const QByteArray &body, const QStringList &keys);

// The benchmark library owns main; the Qt objects need an application object all the same.
void ensureApplication();
// A widget application (offscreen unless QT_QPA_PLATFORM says otherwise), themed. It cannot be had once
// another benchmark has made a plain one: such benchmarks are run on their own (each says its filter),
// and skip with that advice otherwise.
bool widgetApplication(benchmark::State &state, const char *filter);

// What the kernel says of this process's memory, in KiB.
struct MemoryStatus
{
    qint64 peakKiB = 0; // VmHWM
    qint64 residentKiB = 0; // VmRSS
};
MemoryStatus readMemory();
// Lets the peak start again from the present resident size (Linux 4.0 and later; ignored elsewhere).
void resetPeak();

// {"students":[...]} with studentCount rows and {"bookings":[...]} with bookingCount rows, made once.
const QByteArray &students();
const QByteArray &bookings();
// The same lists at another size (the bookings' students among the first `students`), made once each.
const QByteArray &students(int count);
const QByteArray &bookings(int count, int students);

} // namespace brevanta::bench

#include "core/off_thread_job.h"
#include "models/list_reading.h"
#include "services/api_service.h"
#include "services/library_store.h"
#include "services/store_support.h"
#include "support/store_seed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace brevanta::bench {

// Records + store against the bare QJsonDocument::fromJson of the same body, in one run, for both
// readers of a list reply: Qt's parser (_qtListShape) and the fast reader the loaders use (_listShape),
// the latter once with fresh buffers (a lone list read) and once with those of the read before kept
// (fast_warm, as the lists of a refresh are read). Each iteration times one round of each; the counters
// are the medians and their ratios to the bare parse (the goal: at most 1.5 with Qt's parser, at most 1
// with the fast one), beside the floor: the list read with the SIMD parser's on-demand API into plain
// rows of texts and numbers (plainRows), with no rules and no store. The store step is the loaders': the list
// it replaces goes to the worker to be freed, after the notification.
template<typename T, typename Field>
void listRatios(benchmark::State &state, const QByteArray &body, const QStringList &keys, Field field)
{
    ensureApplication();
    LibraryStore store;
    const auto timed = [](const auto &work) {
        QElapsedTimer clock;
        clock.start();
        work();
        return double(clock.nsecsElapsed()) / 1e6;
    };
    const auto storeList = [&](QList<T> records) {
        store_support::putLoaded(store, field(seed(store)), std::move(records));
        seed(store).notify();
        QCoreApplication::sendPostedEvents();
    };
    // Each step starts once the worker has freed what the one before handed it: no step pays for the
    // freeing of another's list.
    const auto drained = [](double ms) {
        const quint64 marker = OffThreadJob::releasedCount();
        OffThreadJob::release([] {});
        while (OffThreadJob::releasedCount() <= marker)
            QThread::yieldCurrentThread();
        return ms;
    };
    QList<double> bare, qt, fast, warm, floor;
    for (auto _ : state) {
        bare << drained(timed([&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(body)); }));
        QList<PlainRow> rows;
        floor << timed([&] { rows = plainRows(body, keys); });
        if (rows.isEmpty())
            state.SkipWithError("the floor found no list");
        rows = {};
        qt << drained(timed([&] {
            storeList(ApiService::_qtListShape<T>({200, body}, keys, QStringLiteral("Failed.")));
        }));
        fast << drained(timed([&] {
            storeList(ApiService::_listShape<T>({200, body}, keys, QStringLiteral("Failed.")));
        }));
        // As a refresh reads its lists: the fast reader's buffers kept from the read before.
        const json::LongRead refresh;
        const auto read = [&] {
            return ApiService::_listShape<T>({200, body}, keys, QStringLiteral("Failed."));
        };
        storeList(read());
        warm << drained(timed([&] { storeList(read()); }));
    }
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
    };
    const double bareMs = median(bare);
    state.counters["bare_parse_ms"] = bareMs;
    state.counters["qt_records_store_ms"] = median(qt);
    state.counters["fast_records_store_ms"] = median(fast);
    state.counters["qt_ratio"] = bareMs > 0 ? median(qt) / bareMs : 0;
    state.counters["fast_ratio"] = bareMs > 0 ? median(fast) / bareMs : 0;
    state.counters["fast_warm_records_store_ms"] = median(warm);
    state.counters["fast_warm_ratio"] = bareMs > 0 ? median(warm) / bareMs : 0;
    state.counters["floor_ms"] = median(floor);
    state.counters["floor_ratio"] = bareMs > 0 ? median(floor) / bareMs : 0;
}

} // namespace brevanta::bench
