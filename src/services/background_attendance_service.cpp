#include "services/background_attendance_service.h"

#include "models/service_config.h"
#include "platform/credential_store.h"
#include "services/api_service.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace brevanta {

namespace {
QPointer<BackgroundAttendanceService> &installedInstance()
{
    static QPointer<BackgroundAttendanceService> instance;
    return instance;
}
} // namespace

BackgroundAttendanceService::BackgroundAttendanceService(std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(interval);
    // A tick does not wait for the previous ping: a slow service may see two in flight.
    connect(m_timer, &QTimer::timeout, this, [this]() { performPing(); });
}

BackgroundAttendanceService::~BackgroundAttendanceService() = default;

BackgroundAttendanceService &BackgroundAttendanceService::instance()
{
    auto &instance = installedInstance();
    if (!instance)
        instance = new BackgroundAttendanceService(defaultInterval, QCoreApplication::instance());
    return *instance;
}

void BackgroundAttendanceService::_resetInstance()
{
    delete installedInstance().data();
}

std::chrono::milliseconds BackgroundAttendanceService::interval() const
{
    return m_timer->intervalAsDuration();
}

void BackgroundAttendanceService::setInterval(std::chrono::milliseconds interval)
{
    m_timer->setInterval(interval);
}

void BackgroundAttendanceService::startAutoPingService()
{
    if (m_isRunning)
        return;
    m_isRunning = true;
    performPing();
    m_timer->start();
}

QCoro::Task<std::optional<QJsonObject>> BackgroundAttendanceService::performPing()
{
    // Touches no member: a ping in flight outlives a reset of the instance.
    try {
        const auto credentials = credentialStore();
        const auto token = co_await credentials->read(QStringLiteral("auth_token"));
        if (!token || token->isEmpty())
            co_return std::nullopt;
        ApiService api(baseUrlSetting(), *token);
        try {
            co_return co_await api.pingAttendance();
        } catch (const ApiError &) { }
        // A logout while the ping ran removed the token: nothing more goes out with it.
        if (co_await credentials->read(QStringLiteral("auth_token")) != token)
            co_return std::nullopt;
        // The history request follows a failed ping; its reply and failure are of no use here.
        try {
            co_await api.fetchAttendanceHistory();
        } catch (const ApiError &) { }
    } catch (...) { }
    co_return std::nullopt;
}

} // namespace brevanta
