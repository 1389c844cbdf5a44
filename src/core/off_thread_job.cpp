/*
 * Runs work on two static thread pools and brings control back to the thread of the job object.
 * start() queues the work, the watcher's finished signal posts resume(), and resume() runs either
 * the callback stored by run() or the waiting coroutine, at most once per job. The counters and
 * the cancel epoch are shared by all jobs and atomic, because workers and callers both touch them.
 */
#include "core/off_thread_job.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace brevanta {

namespace {
struct SizedPool : QThreadPool
{
    explicit SizedPool(int threads) { setMaxThreadCount(threads); }
};

QThreadPool &workerPool()
{
    // A second thread here would let a release overtake the job started before it.
    static SizedPool pool(1);
    return pool;
}

// Work that depends on no other job's order: two threads at most, so it never takes the whole machine.
QThreadPool &independentPool()
{
    static SizedPool pool(2);
    return pool;
}

std::atomic<quint64> releasedValues {0};
// Bumped by cancelAll(): a flag made before reads as set.
std::atomic<quint64> cancelEpoch {0};
std::atomic<int> unfinishedJobs {0};

// `work`, counted among the unfinished jobs until it ends.
std::function<void()> counted(std::function<void()> work)
{
    // Counted on the starting thread, so a job still waiting in the queue is included.
    unfinishedJobs.fetch_add(1);
    return [work = std::move(work)]() mutable {
        work();
        // Destroys what the work captured before the count drops, so zero means those values are
        // gone too.
        work = nullptr;
        unfinishedJobs.fetch_sub(1);
    };
}
} // namespace

OffThreadJob::Cancel::Cancel()
    : m_flag(std::make_shared<std::atomic<bool>>(false))
    , m_epoch(cancelEpoch.load(std::memory_order_relaxed))
{ }

bool OffThreadJob::Cancel::isCancelled() const
{
    return m_flag->load(std::memory_order_relaxed) || cancelEpoch.load(std::memory_order_relaxed) != m_epoch;
}

void OffThreadJob::cancelAll()
{
    cancelEpoch.fetch_add(1);
}

void OffThreadJob::waitForWorkers()
{
    workerPool().waitForDone();
    independentPool().waitForDone();
}

OffThreadJob::OffThreadJob(QObject *parent, Lane lane)
    : QObject(parent)
    , m_lane(lane)
{
    connect(&m_watcher, &QFutureWatcher<void>::finished, this,
            [this] { QMetaObject::invokeMethod(this, &OffThreadJob::resume, Qt::QueuedConnection); });
}

void OffThreadJob::start(std::function<void()> work)
{
    QThreadPool *pool = m_lane == Lane::Ordered ? &workerPool() : &independentPool();
    m_watcher.setFuture(QtConcurrent::run(pool, counted(std::move(work))));
}

void OffThreadJob::finishNow()
{
    m_watcher.waitForFinished();
    // The resume() queued by the finished signal may still arrive afterwards; m_resumed makes it
    // do nothing.
    resume();
}

void OffThreadJob::run(QObject *context, std::function<void()> work, std::function<void()> then)
{
    // As a child of context the job is destroyed with it, and the callback goes too.
    auto *job = new OffThreadJob(context);
    job->m_then = std::move(then);
    job->start(std::move(work));
}

void OffThreadJob::release(std::function<void()> release)
{
    workerPool().start(counted([release = std::move(release)]() mutable {
        release();
        release = nullptr;
        releasedValues.fetch_add(1);
    }));
}

quint64 OffThreadJob::releasedCount()
{
    return releasedValues.load();
}

int OffThreadJob::unfinishedCount()
{
    return unfinishedJobs.load();
}

void OffThreadJob::resume()
{
    if (m_resumed)
        return;
    m_resumed = true;
    if (m_then) {
        const auto then = std::exchange(m_then, {});
        deleteLater();
        then();
        return;
    }
    if (auto waiting = std::exchange(m_waiting, {}))
        waiting.resume();
}

} // namespace brevanta
