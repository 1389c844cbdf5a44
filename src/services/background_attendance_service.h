#pragma once

#include <QJsonObject>
#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QTimer;

namespace brevanta {

// Reports the student's presence to the service every two minutes for the rest of the run, once the
// student dashboard has been opened. It works beside the store: the token is read from the
// credential store at every tick, each ping uses a client of its own, and nothing is shown.
class BackgroundAttendanceService : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultInterval = std::chrono::seconds(120);

    explicit BackgroundAttendanceService(std::chrono::milliseconds interval = defaultInterval,
                                         QObject *parent = nullptr);
    ~BackgroundAttendanceService() override;

    // The one instance of the program, created on first access and owned by the application.
    static BackgroundAttendanceService &instance();
    // Destroys the instance (its timer with it), so that the next instance() starts afresh. For tests.
    static void _resetInstance();

    bool isRunning() const { return m_isRunning; }
    std::chrono::milliseconds interval() const;
    void setInterval(std::chrono::milliseconds interval);

    // Starts the periodic ping once per run: a ping at once, then one per interval. Later calls do
    // nothing.
    void startAutoPingService();
    // One ping with the persisted token; none when there is no token or the ping failed. Never throws.
    QCoro::Task<std::optional<QJsonObject>> performPing();

private:
    bool m_isRunning = false;
    QTimer *m_timer = nullptr;
};

} // namespace brevanta
