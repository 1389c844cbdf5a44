#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace brevanta::socketio {

class EngineTransport;
struct EnginePacket;
struct SocketPacket;

struct ClientOptions
{
    QUrl origin; // http or https; its path is not used
    QString path = QStringLiteral("/socket.io/"); // the Engine.IO endpoint
    QList<QPair<QString, QString>> query; // added to every request of the connection
    QJsonObject auth; // sent in the namespace CONNECT packet only
    QStringList transports { QStringLiteral("websocket"), QStringLiteral("polling") }; // tried in order
    int connectTimeoutMs = 20000; // from open() until the namespace accepts
};

// A Socket.IO protocol 5 client of the default namespace over Engine.IO protocol 4. It listens only:
// no emits, no acknowledgements, and no reconnection; once closed it stays closed.
class SocketIoClient : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Connected, Closed };

    explicit SocketIoClient(ClientOptions options, QObject *parent = nullptr);
    ~SocketIoClient() override;

    void open();
    // Leaves the namespace and closes the connection; disconnected() is emitted when it was connected.
    void close();

    State state() const { return m_state; }
    // The transport in use, empty when none.
    QString transportName() const;

    // The Engine.IO endpoint for one transport, with the options' query, "EIO" and "transport".
    static QUrl endpointUrl(const ClientOptions &options, const QString &transport);

signals:
    void connected();
    // The connection that had been accepted is gone, whoever closed it.
    void disconnected();
    // The server refused the namespace CONNECT (its error data) or the attempt failed (Undefined).
    void connectError(const QJsonValue &data);
    // A server EVENT packet: its name and arguments.
    void eventReceived(const QString &name, const QJsonArray &args);

private:
    void startTransport();
    void onPackets(const QList<EnginePacket> &packets);
    // False when the connection ended while handling the packet.
    bool handlePacket(const EnginePacket &packet);
    bool handleSocketPacket(const SocketPacket &packet);
    void onTransportFailed();
    void sendMessage(const QByteArray &text);
    void shutDown(const QJsonValue &connectErrorData = QJsonValue::Undefined);

    ClientOptions m_options;
    State m_state = State::Idle;
    QPointer<EngineTransport> m_transport;
    qsizetype m_transportIndex = 0;
    bool m_engineOpen = false;
    QTimer m_heartbeat;
    QTimer m_connectTimer;
};

} // namespace brevanta::socketio
