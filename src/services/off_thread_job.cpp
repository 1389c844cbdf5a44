#include "services/off_thread_job.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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
} // namespace

OffThreadJob::OffThreadJob(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<void>::finished, this,
            [this] { QMetaObject::invokeMethod(this, &OffThreadJob::resume, Qt::QueuedConnection); });
}

void OffThreadJob::start(std::function<void()> work)
{
    m_watcher.setFuture(QtConcurrent::run(&workerPool(), std::move(work)));
}

void OffThreadJob::finishNow()
{
    m_watcher.waitForFinished();
    resume();
}

void OffThreadJob::resume()
{
    if (m_resumed)
        return;
    m_resumed = true;
    if (auto waiting = std::exchange(m_waiting, {}))
        waiting.resume();
}

} // namespace brevanta
