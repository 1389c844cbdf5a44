#include "services/notification_socket_service.h"

#include "models/service_config.h"
#include "services/socketio/socketio_client.h"

#include <QPointer>

namespace brevanta {

struct NotificationSocketService::Private
{
    QPointer<socketio::SocketIoClient> socket;
};

NotificationSocketService::NotificationSocketService(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{ }

NotificationSocketService::~NotificationSocketService()
{
    if (d->socket) {
        QObject::disconnect(d->socket, nullptr, this, nullptr);
        d->socket->close();
    }
}

QString NotificationSocketService::socketOriginFor(const QString &baseUrl)
{
    // "/api" is tested before the trailing "/", so ".../api/" keeps its "/api".
    QString origin = baseUrl;
    if (origin.endsWith(QLatin1String("/api")))
        origin.chop(4);
    if (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    origin.replace(QLatin1String(":8000"), QLatin1String(":3000"));
    return origin;
}

void NotificationSocketService::connect(const QString &token)
{
    disconnect();

    socketio::ClientOptions options;
    options.origin = QUrl(socketOriginFor(baseUrlSetting()));
    // The service expects this value from every platform.
    options.query = {{QStringLiteral("platform"), QStringLiteral("android")}};
    // In the CONNECT packet, never in the URL, so the token stays out of server and proxy logs.
    options.auth = QJsonObject {{QStringLiteral("token"), token}};

    auto *socket = new socketio::SocketIoClient(std::move(options), this);
    d->socket = socket;
    QObject::connect(socket, &socketio::SocketIoClient::connected, this,
                     &NotificationSocketService::connectedChanged);
    QObject::connect(socket, &socketio::SocketIoClient::disconnected, this,
                     &NotificationSocketService::connectedChanged);
    // Refused or failed attempts are not reported: the program goes on without notifications.
    QObject::connect(socket, &socketio::SocketIoClient::eventReceived, this,
                     [this](const QString &name, const QJsonArray &args) {
                         if (name != QLatin1String("notification") || args.isEmpty()
                             || !args.first().isObject())
                             return;
                         if (onNotification)
                             onNotification(args.first().toObject());
                     });
    socket->open();
}

void NotificationSocketService::disconnect()
{
    if (!d->socket)
        return;
    const QPointer<socketio::SocketIoClient> socket = d->socket;
    d->socket = nullptr;
    const bool wasConnected = socket->state() == socketio::SocketIoClient::State::Connected;
    // Handlers go first: a notification already in transit must have no effect.
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->close();
    socket->deleteLater();
    if (wasConnected)
        emit connectedChanged();
}

bool NotificationSocketService::isConnected() const
{
    return d->socket && d->socket->state() == socketio::SocketIoClient::State::Connected;
}

NotificationSocketService::State NotificationSocketService::state() const
{
    if (!d->socket)
        return State::Idle;
    switch (d->socket->state()) {
    case socketio::SocketIoClient::State::Idle:
    case socketio::SocketIoClient::State::Connecting:
        return State::Connecting;
    case socketio::SocketIoClient::State::Connected:
        return State::Connected;
    case socketio::SocketIoClient::State::Closed:
        return State::Closed;
    }
    return State::Closed;
}

} // namespace brevanta
