#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QObject>

#include <QtGlobal>

#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>

namespace brevanta {

// One piece of work off the UI thread, awaited on the UI thread. Ordered jobs all run on the same single
// worker, one at a time in the order started, so results come back in that order too; independent jobs
// (decoding an image) run beside them, so a long list never holds a picture up, nor a picture a list.
class OffThreadJob : public QObject
{
    Q_OBJECT
public:
    enum class Lane { Ordered, Independent };
    explicit OffThreadJob(QObject *parent = nullptr, Lane lane = Lane::Ordered);

    void start(std::function<void()> work);

    // co_await job->finished(): resumes on the UI thread once the work is done, from the event loop
    // (never inside a signal of the job, which its awaiting coroutine may delete).
    struct Awaiter
    {
        OffThreadJob *job;
        bool await_ready() const noexcept { return job->m_resumed; }
        void await_suspend(std::coroutine_handle<> waiting) { job->m_waiting = waiting; }
        void await_resume() const noexcept { }
    };
    Awaiter finished() { return Awaiter {this}; }

    // Waits for the work to end and resumes the awaiting coroutine at once: the owner is going away,
    // and what waits on it must end before it does.
    void finishNow();

    // Runs `work` on the worker, then `then` on the thread of `context` unless `context` is gone by then.
    static void run(QObject *context, std::function<void()> work, std::function<void()> then);

    // Tells long work that nobody will take its result: whoever started it cancels it when the result
    // is no longer wanted (the owner goes, or newer work replaces it), and the work checks it between
    // its steps and stops. Copies share one flag; every flag made before cancelAll() reads as set.
    //     const OffThreadJob::Cancel cancel;
    //     run(this, [cancel, rows] { for (const Row &row : rows) { if (cancel) return; ... } }, ...);
    //     cancel.cancel();  // in the destructor, or when new rows come
    class Cancel
    {
    public:
        Cancel();
        void cancel() const { m_flag->store(true, std::memory_order_relaxed); }
        bool isCancelled() const;
        explicit operator bool() const { return isCancelled(); }

    private:
        std::shared_ptr<std::atomic<bool>> m_flag;
        quint64 m_epoch;
    };
    // The program's end, before the application object goes: every job started so far is cancelled,
    // then waitForWorkers() lets what runs or waits on the workers end (the fonts, the style and the
    // store that the work reads must outlive it).
    static void cancelAll();
    static void waitForWorkers();
    // Jobs started and not ended yet, released values included.
    static int unfinishedCount();

    // Runs `release` on the worker after the jobs started before it, with nobody waiting for it: for
    // freeing what the UI thread no longer needs. Pure data only, never a QObject.
    static void release(std::function<void()> release);
    // Destroys `value` on the worker: freeing a long list of records costs the UI thread as much as
    // building it. Small values are not worth the trip.
    template<typename T> static void releaseList(QList<T> &&value)
    {
        if (value.size() < releaseListRecords) {
            value = {};
            return;
        }
        release([list = std::move(value)]() mutable { list = {}; });
    }
    static constexpr qsizetype releaseListRecords = 256;
    // How many released values the worker has freed so far.
    static quint64 releasedCount();

private:
    void resume();

    QFutureWatcher<void> m_watcher;
    Lane m_lane;
    std::function<void()> m_then;
    std::coroutine_handle<> m_waiting;
    bool m_resumed = false;
};

} // namespace brevanta
