#pragma once

#include "services/socketio/engine_transport.h"

#include <QWebSocket>

namespace brevanta::socketio {

// Engine.IO over one WebSocket: each frame carries one packet, binary frames are binary messages.
class WebSocketTransport : public EngineTransport
{
    Q_OBJECT
public:
    // url: the Engine.IO endpoint with its query, scheme ws or wss.
    explicit WebSocketTransport(const QUrl &url, QObject *parent = nullptr);

    void open() override;
    void send(const QList<EnginePacket> &packets) override;
    QString name() const override { return QStringLiteral("websocket"); }
    void setIncomingLimit(qint64 bytes) override;

protected:
    void beginClose() override;

private:
    void onTextMessage(const QString &text);
    void onBinaryMessage(const QByteArray &data);
    void onGone();

    QUrl m_url;
    QWebSocket m_socket;
    bool m_failed = false;
};

} // namespace brevanta::socketio
