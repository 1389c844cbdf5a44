#pragma once

#include "services/socketio/engineio_codec.h"

#include <QList>
#include <QObject>
#include <QUrl>

namespace brevanta::socketio {

// One way of carrying Engine.IO packets to the server and back. The client owns the transport while
// it is in use and hands it to release() when it is done with it.
class EngineTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the connection to the Engine.IO endpoint; the server's open packet arrives as the first
    // packet received.
    virtual void open() = 0;
    virtual void send(const QList<EnginePacket> &packets) = 0;
    virtual QString name() const = 0;
    // The largest message (WebSocket) or body (polling) taken from the server; a larger one fails the
    // transport. defaultMaxPayload until the server's open packet names its own.
    virtual void setIncomingLimit(qint64 bytes) = 0;

    // Detaches the transport from everything listening to it, closes it politely so the server learns
    // at once, and deletes it when that is done or after a short grace period.
    void release();

signals:
    void packetsReceived(const QList<EnginePacket> &packets);
    // The connection failed or closed; nothing more arrives.
    void failed();

protected:
    // Begins the polite close; finishClose() must be called (once or more) when it is complete.
    virtual void beginClose() = 0;
    void finishClose();

private:
    bool m_releasing = false;
};

} // namespace brevanta::socketio
