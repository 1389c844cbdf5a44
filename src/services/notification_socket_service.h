#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

namespace brevanta {

// The service's pushed notifications over Socket.IO. One instance, owned by the store.
class NotificationSocketService : public QObject
{
    Q_OBJECT
public:
    explicit NotificationSocketService(QObject *parent = nullptr);
    ~NotificationSocketService() override;

    // Opens the channel authenticated with the token; an open channel is closed first.
    void connect(const QString &token);
    // Closes the channel; safe to call when none is open.
    void disconnect();
    bool isConnected() const;

    // Called with the payload of every "notification" event that is a JSON object.
    std::function<void(const QJsonObject &)> onNotification;

    // The socket's origin for a REST base URL (the base URL without "/api", port 8000 mapped to 3000).
    static QString socketOriginFor(const QString &baseUrl);

private:
    struct Private;
    Private *d = nullptr;
};

} // namespace brevanta
