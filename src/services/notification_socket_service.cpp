#include "services/notification_socket_service.h"

namespace brevanta {

// Placeholder until the Socket.IO client lands.
NotificationSocketService::NotificationSocketService(QObject *parent)
    : QObject(parent)
{
}

NotificationSocketService::~NotificationSocketService() = default;

void NotificationSocketService::connect(const QString &) {}
void NotificationSocketService::disconnect() {}
bool NotificationSocketService::isConnected() const
{
    return false;
}

QString NotificationSocketService::socketOriginFor(const QString &baseUrl)
{
    return baseUrl;
}

} // namespace brevanta
