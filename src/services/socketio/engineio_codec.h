#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Engine.IO protocol 4: the packets below Socket.IO, and the framing of several packets in one
// HTTP long-polling body.
namespace brevanta::socketio {

enum class EngineType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

struct EnginePacket
{
    EngineType type = EngineType::Message;
    QByteArray data; // UTF-8 text, or the raw bytes of a binary message
    bool binary = false; // only messages are binary

    static EnginePacket message(const QByteArray &text) { return { EngineType::Message, text, false }; }
    static EnginePacket pong() { return { EngineType::Pong, {}, false }; }
    static EnginePacket close() { return { EngineType::Close, {}, false }; }

    friend bool operator==(const EnginePacket &, const EnginePacket &) = default;
};

// The text form of one packet, as a WebSocket text frame carries it: the type digit and the data.
// A binary message is written as "b" and its base64, the form long-polling uses.
QByteArray encodeEnginePacket(const EnginePacket &packet);
// Reads one packet in text form; none when the type is unknown or a "b" packet is not base64.
std::optional<EnginePacket> decodeEnginePacket(QByteArrayView text);

// A long-polling body: the packets' text forms separated by the record separator 0x1e.
QByteArray encodePollingPayload(const QList<EnginePacket> &packets);
// None when any packet of the body is malformed: a half-understood body is not used.
std::optional<QList<EnginePacket>> decodePollingPayload(QByteArrayView body);

// What the client accepts in one WebSocket message or one polling body before the server has said
// otherwise, and when it names no limit: Engine.IO's own default.
constexpr qint64 defaultMaxPayload = 1'000'000;
// The most the client accepts whatever the server names: it only ever reads small notifications.
constexpr qint64 maxPayloadCeiling = 16 * 1024 * 1024;

// The data of the server's open packet.
struct OpenInfo
{
    QString sid;
    QStringList upgrades;
    int pingInterval = 0; // ms
    int pingTimeout = 0; // ms
    qint64 maxPayload = 0; // bytes; 0 when the server sets no limit

    // None when the data is not an object with a session id and positive ping timings, or names a
    // maxPayload that is not a finite number from 0 to 2^53.
    static std::optional<OpenInfo> parse(const QByteArray &data);

    // How long the client waits for the next ping before it presumes the server gone:
    // pingInterval + pingTimeout, added without overflow and kept within a timer's range.
    int heartbeatMs() const;
    // The size of the largest message or polling body the client takes from this server.
    qint64 incomingLimit() const;
};

} // namespace brevanta::socketio
