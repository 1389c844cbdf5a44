#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace brevanta {

// The service's pushed notifications over Socket.IO. One instance, owned by the store.
class NotificationSocketService : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Connected, Closed };

    explicit NotificationSocketService(QObject *parent = nullptr);
    ~NotificationSocketService() override;

    // Opens the channel authenticated with the token; an open channel is closed first.
    void connect(const QString &token);
    // Closes the channel; safe to call when none is open.
    void disconnect();
    bool isConnected() const;
    // Idle before the first connect and after disconnect; Closed when the attempt failed or the
    // connection dropped, which is final until the next connect.
    State state() const;

    // Called with the payload of every "notification" event that is a JSON object.
    std::function<void(const QJsonObject &)> onNotification;

    // The socket's origin for a REST base URL (the base URL without "/api", port 8000 mapped to 3000).
    static QString socketOriginFor(const QString &baseUrl);

signals:
    // The connection opened or closed.
    void connectedChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace brevanta
