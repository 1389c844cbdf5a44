/*
 * Runs one Socket.IO session: it tries the configured transports in turn, answers the Engine.IO
 * handshake and pings, joins the namespace and passes events on as signals. Packets rise from the
 * transport through onPackets(), handlePacket() and handleSocketPacket(); a false result on the
 * way drops the rest of the batch. The connect timer limits the time until the namespace accepts,
 * and the heartbeat timer watches the link from the handshake on. Failures, timeouts, server
 * closes and close() all meet in shutDown(), which reports the end once.
 */
#include "services/socketio/socketio_client.h"

#include "services/socketio/engineio_codec.h"
#include "services/socketio/polling_transport.h"
#include "services/socketio/socketio_codec.h"
#include "services/socketio/websocket_transport.h"

namespace brevanta::socketio {

namespace {
const QLatin1String websocketName("websocket");

QByteArray encodeQueryValue(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}
} // namespace

SocketIoClient::SocketIoClient(ClientOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    m_heartbeat.setSingleShot(true);
    m_connectTimer.setSingleShot(true);
    // Without a ping for pingInterval + pingTimeout the server or the link is presumed gone.
    connect(&m_heartbeat, &QTimer::timeout, this, [this] { shutDown(); });
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { shutDown(); });
}

SocketIoClient::~SocketIoClient()
{
    // The transport is a child of this object and would be destroyed with it, before its close
    // could reach the server. Moving it to the client's parent lets it outlive the client until
    // release() has it deleted. No signal is emitted on this path.
    if (m_transport) {
        m_transport->setParent(parent());
        m_transport->release();
    }
}

QUrl SocketIoClient::endpointUrl(const ClientOptions &options, const QString &transport)
{
    QUrl url;
    const QString scheme = options.origin.scheme();
    if (transport == websocketName)
        url.setScheme(scheme == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    else
        url.setScheme(scheme);
    url.setHost(options.origin.host());
    // port() is -1 when the origin names none, and setPort(-1) leaves it out, so the scheme's
    // default applies.
    url.setPort(options.origin.port());
    url.setPath(options.path);

    QByteArray query;
    // Keys and values are encoded one by one, so an "&" or "=" inside them cannot split the query:
    // "a&b" becomes "a%26b". The result is plain ASCII, which the fromLatin1() below relies on.
    for (const auto &[key, value] : options.query)
        query += encodeQueryValue(key) + '=' + encodeQueryValue(value) + '&';
    query += "EIO=4&transport=" + encodeQueryValue(transport);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QString SocketIoClient::transportName() const
{
    return m_transport ? m_transport->name() : QString();
}

void SocketIoClient::open()
{
    if (m_state != State::Idle)
        return;
    const QString scheme = m_options.origin.scheme();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || m_options.origin.host().isEmpty() || m_options.transports.isEmpty()) {
        m_state = State::Closed;
        // This is emitted before open() returns, so listeners have to be connected beforehand.
        emit connectError(QJsonValue::Undefined);
        return;
    }
    m_state = State::Connecting;
    m_transportIndex = 0;
    // One timer covers all transports together and is not restarted between them: with 20000 ms, a
    // first transport that fails after 15 s leaves 5 s for the next.
    m_connectTimer.start(m_options.connectTimeoutMs);
    startTransport();
}

void SocketIoClient::startTransport()
{
    const QString name = m_options.transports.at(m_transportIndex);
    const QUrl url = endpointUrl(m_options, name);
    if (name == websocketName)
        m_transport = new WebSocketTransport(url, this);
    else
        m_transport = new PollingTransport(url, this);
    // Connected before open(), so nothing the transport reports from within that call is missed.
    connect(m_transport, &EngineTransport::packetsReceived, this, &SocketIoClient::onPackets);
    connect(m_transport, &EngineTransport::failed, this, &SocketIoClient::onTransportFailed);
    m_transport->open();
}

// With two transports, a failure at index 0 passes the test (0 + 1 < 2) and moves on to index 1;
// there 1 + 1 < 2 is false and the attempt ends.
void SocketIoClient::onTransportFailed()
{
    // A transport that never opened gives way to the next one; a connection that was open just ends.
    if (m_state == State::Connecting && !m_engineOpen && m_transportIndex + 1 < m_options.transports.size()) {
        // release() also cuts the old transport's signals, so a late failure of it cannot be taken
        // for one of its successor.
        m_transport->release();
        m_transport = nullptr;
        ++m_transportIndex;
        startTransport();
        return;
    }
    shutDown();
}

void SocketIoClient::onPackets(const QList<EnginePacket> &packets)
{
    // Handling a packet can end the connection, and what is left of the batch must then be
    // dropped. If a listener deletes this client, handlePacket() returns false and the loop leaves
    // without touching a member.
    const QPointer<EngineTransport> source = m_transport;
    for (const EnginePacket &packet : packets) {
        if (!source || m_transport != source || !handlePacket(packet))
            return;
    }
}

bool SocketIoClient::handlePacket(const EnginePacket &packet)
{
    if (!m_engineOpen) {
        // The first packet has to be a readable open packet. Anything else ends the whole attempt;
        // the next transport is not tried.
        const auto info = packet.type == EngineType::Open ? OpenInfo::parse(packet.data) : std::nullopt;
        if (!info) {
            shutDown();
            return false;
        }
        // From here on a transport failure ends the session instead of falling back to the next
        // transport.
        m_engineOpen = true;
        m_heartbeat.start(info->heartbeatMs());
        m_transport->setIncomingLimit(info->incomingLimit());
        SocketPacket join;
        join.type = SocketType::Connect;
        // An empty auth is still an object, so the packet reads "0{}", and "40{}" once the
        // Engine.IO type digit is in front.
        join.data = m_options.auth;
        sendMessage(encodeSocketPacket(join));
        return true;
    }

    switch (packet.type) {
    case EngineType::Ping:
        // start() without an argument restarts the timer with the interval set at the handshake.
        m_heartbeat.start();
        m_transport->send({ EnginePacket::pong() });
        return true;
    case EngineType::Close:
        shutDown();
        return false;
    case EngineType::Message: {
        // Binary messages only carry attachments of binary events, which this client does not take.
        if (packet.binary)
            return true;
        // A packet this client cannot read (JSON nested past the parser's limit, a number out of range,
        // an unknown shape) is passed over: one odd event must not cost the channel, which nothing
        // would reopen. Without the namespace's answer the connect timer still ends the attempt.
        const auto socketPacket = decodeSocketPacket(packet.data);
        if (!socketPacket)
            return true;
        return handleSocketPacket(*socketPacket);
    }
    case EngineType::Open:
    case EngineType::Pong:
    case EngineType::Upgrade:
    case EngineType::Noop:
        return true;
    }
    return true;
}

bool SocketIoClient::handleSocketPacket(const SocketPacket &packet)
{
    if (packet.nsp != QLatin1String("/"))
        return true;
    // A slot connected to the signals below may close or delete this client. The pointer is tested
    // before m_state is read, and either case returns false.
    const QPointer<SocketIoClient> self(this);
    switch (packet.type) {
    case SocketType::Connect:
        // A repeated CONNECT is passed over, so connected() is emitted at most once.
        if (m_state != State::Connecting)
            return true;
        m_state = State::Connected;
        m_connectTimer.stop();
        emit connected();
        return self && m_state == State::Connected;
    case SocketType::ConnectError:
        shutDown(packet.data);
        return false;
    case SocketType::Disconnect:
        shutDown();
        return false;
    case SocketType::Event: {
        if (m_state != State::Connected)
            return true;
        QJsonArray args = packet.data.toArray();
        // The decoder lets an event through only with a non-empty list, so there is an element to
        // take. ["news",5] gives the name "news" and the arguments [5].
        const QJsonValue name = args.takeAt(0);
        emit eventReceived(name.toString(), args);
        return self && m_state == State::Connected;
    }
    case SocketType::Ack:
    case SocketType::BinaryEvent:
    case SocketType::BinaryAck:
        return true;
    }
    return true;
}

void SocketIoClient::sendMessage(const QByteArray &text)
{
    if (m_transport)
        m_transport->send({ EnginePacket::message(text) });
}

void SocketIoClient::close()
{
    // The leave packet has to go out before shutDown(), which gives the transport away.
    if (m_state == State::Connected) {
        SocketPacket leave;
        leave.type = SocketType::Disconnect;
        sendMessage(encodeSocketPacket(leave));
    }
    shutDown();
}

void SocketIoClient::shutDown(const QJsonValue &connectErrorData)
{
    if (m_state == State::Closed)
        return;
    const State previous = m_state;
    // The state changes first, so a nested call returns at the check above and listeners already
    // see Closed.
    m_state = State::Closed;
    m_heartbeat.stop();
    m_connectTimer.stop();
    if (m_transport) {
        // The transport may still be finishing its goodbye when this client is deleted.
        m_transport->setParent(parent());
        m_transport->release();
        m_transport = nullptr;
    }
    // The signals come last because a listener may delete this client; no member is used after
    // them. Closing from Idle emits neither.
    if (previous == State::Connected)
        emit disconnected();
    else if (previous == State::Connecting)
        emit connectError(connectErrorData);
}

} // namespace brevanta::socketio
