#include "services/socketio/websocket_transport.h"

namespace brevanta::socketio {

WebSocketTransport::WebSocketTransport(const QUrl &url, QObject *parent)
    : EngineTransport(parent)
    , m_url(url)
{
    setIncomingLimit(defaultMaxPayload);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &WebSocketTransport::onTextMessage);
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this, &WebSocketTransport::onBinaryMessage);
    connect(&m_socket, &QWebSocket::disconnected, this, &WebSocketTransport::onGone);
    // TLS errors are not ignored: they end the attempt like any other error.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(&m_socket, &QWebSocket::errorOccurred, this, &WebSocketTransport::onGone);
#else
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &WebSocketTransport::onGone);
#endif
}

void WebSocketTransport::setIncomingLimit(qint64 bytes)
{
    // A larger message closes the socket with "too much data" before it is buffered whole.
    m_socket.setMaxAllowedIncomingMessageSize(quint64(bytes));
    m_socket.setMaxAllowedIncomingFrameSize(quint64(bytes));
}

void WebSocketTransport::open()
{
    m_socket.open(m_url);
}

void WebSocketTransport::send(const QList<EnginePacket> &packets)
{
    for (const EnginePacket &packet : packets) {
        if (packet.binary)
            m_socket.sendBinaryMessage(packet.data);
        else
            m_socket.sendTextMessage(QString::fromUtf8(encodeEnginePacket(packet)));
    }
}

void WebSocketTransport::beginClose()
{
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        // Still connecting: there is no one to say goodbye to yet.
        m_socket.abort();
        finishClose();
        return;
    }
    // disconnected() follows once the close handshake is done; onGone() then finishes the close.
    m_socket.close();
}

void WebSocketTransport::onTextMessage(const QString &text)
{
    auto packet = decodeEnginePacket(text.toUtf8());
    if (!packet) {
        onGone();
        return;
    }
    emit packetsReceived({ *packet });
}

void WebSocketTransport::onBinaryMessage(const QByteArray &data)
{
    emit packetsReceived({ EnginePacket { EngineType::Message, data, true } });
}

void WebSocketTransport::onGone()
{
    finishClose();
    if (m_failed)
        return;
    m_failed = true;
    emit failed();
}

} // namespace brevanta::socketio
