#include "services/off_thread_job.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brevanta {

namespace {
QThreadPool &workerPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    (void)configured;
    return pool;
}

std::atomic<quint64> releasedValues {0};

// How long the worker has had nothing to do before its free pages go back.
constexpr int kWorkerIdleBeforeTrimMs = 200;
// Counts the worker's finished tasks; a trim waits for it to stand still.
std::atomic<quint64> workerTasksEnded {0};

// Jobs parse long replies and make and free long lists on the worker, which leaves its heap with tens of
// megabytes of free pages among what stays; glibc keeps them resident until asked. They go back once
// the worker is idle: trimming while a load is being applied would hold the UI thread up on the
// allocator's locks and on faulting the pages in again. Called on the worker as each task ends.
void trimWhenWorkerIdle()
{
#if defined(__GLIBC__)
    const quint64 ended = ++workerTasksEnded;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [ended] {
            QTimer::singleShot(kWorkerIdleBeforeTrimMs, QCoreApplication::instance(), [ended] {
                if (workerTasksEnded.load() != ended)
                    return;
                workerPool().start([ended] {
                    if (workerTasksEnded.load() == ended)
                        malloc_trim(0);
                });
            });
        },
        Qt::QueuedConnection);
#endif
}
} // namespace

OffThreadJob::OffThreadJob(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<void>::finished, this,
            [this] { QMetaObject::invokeMethod(this, &OffThreadJob::resume, Qt::QueuedConnection); });
}

void OffThreadJob::start(std::function<void()> work)
{
    m_watcher.setFuture(QtConcurrent::run(&workerPool(), [work = std::move(work)]() mutable {
        work();
        work = nullptr; // what it captured (a reply's body, a list) is freed before a trim can run
        trimWhenWorkerIdle();
    }));
}

void OffThreadJob::finishNow()
{
    m_watcher.waitForFinished();
    resume();
}

void OffThreadJob::run(QObject *context, std::function<void()> work, std::function<void()> then)
{
    auto *job = new OffThreadJob(context);
    job->m_then = std::move(then);
    job->start(std::move(work));
}

void OffThreadJob::release(std::function<void()> release)
{
    QThreadPool &pool = workerPool();
    pool.start([release = std::move(release)]() mutable {
        release();
        release = nullptr;
        releasedValues.fetch_add(1);
        trimWhenWorkerIdle();
    });
}

quint64 OffThreadJob::releasedCount()
{
    return releasedValues.load();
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
