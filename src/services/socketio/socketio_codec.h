#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <optional>

// Socket.IO protocol 5: the packets carried in Engine.IO messages.
namespace brevanta::socketio {

enum class SocketType {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6,
};

struct SocketPacket
{
    SocketType type = SocketType::Event;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> id; // acknowledgement id
    QJsonValue data = QJsonValue::Undefined; // absent when Undefined
    int attachments = 0; // binary packets only: the binary messages that follow

    friend bool operator==(const SocketPacket &, const SocketPacket &) = default;
};

// The text form: type digit, attachments and "-" for binary packets, the namespace and "," unless it is
// "/", the id, then the data as JSON.
QByteArray encodeSocketPacket(const SocketPacket &packet);
// None for anything that is not a well-formed packet whose data suits its type (a CONNECT with an
// object or nothing, an EVENT with a non-empty list naming the event, ...).
std::optional<SocketPacket> decodeSocketPacket(QByteArrayView text);

} // namespace brevanta::socketio
