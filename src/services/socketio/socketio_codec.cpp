/*
 * Translates between SocketPacket and the Socket.IO text form. Encoding writes the fields in a
 * fixed order. Decoding moves one index through the text in the same order and tells by the next
 * character whether an optional field is there. What remains is read as JSON, and dataSuitsType()
 * decides last whether the type may carry it; any failure gives an empty optional.
 */
#include "services/socketio/socketio_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brevanta::socketio {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QByteArray encodeJson(const QJsonValue &value)
{
    // QJsonDocument writes only objects and arrays; a scalar is written inside a list and unwrapped.
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // Compact output has no padding or newline, so cutting one character off each end leaves the
    // scalar: ["a"] has 5 characters, and mid(1, 3) keeps "a" with its quotes.
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QJsonValue> decodeJson(QByteArrayView text)
{
    // Wrapping in a list lets QJsonDocument read scalars too, and rejects "1,2" as more than one value.
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(text).append(']');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    // The size test also turns away text of nothing but spaces, which parses as an empty list.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// These names belong to Socket.IO's own lifecycle events, so an event packet using one is
// rejected. The comparison is case-sensitive.
bool isReservedEventName(const QString &name)
{
    static const QStringList reserved { QStringLiteral("connect"),     QStringLiteral("connect_error"),
                                        QStringLiteral("disconnect"),  QStringLiteral("disconnecting"),
                                        QStringLiteral("newListener"), QStringLiteral("removeListener") };
    return reserved.contains(name);
}

bool dataSuitsType(const SocketPacket &packet)
{
    const QJsonValue &data = packet.data;
    switch (packet.type) {
    case SocketType::Connect:
        // Undefined means that no data was sent, which differs from a JSON null: "0" is accepted
        // and "0null" is not.
        return data.isUndefined() || data.isObject();
    case SocketType::Disconnect:
        return data.isUndefined();
    case SocketType::ConnectError:
        return data.isObject() || data.isString();
    case SocketType::Event:
    case SocketType::BinaryEvent: {
        if (!data.isArray() || data.toArray().isEmpty())
            return false;
        const QJsonValue name = data.toArray().first();
        return name.isDouble() || (name.isString() && !isReservedEventName(name.toString()));
    }
    case SocketType::Ack:
    case SocketType::BinaryAck:
        return data.isArray();
    }
    return false;
}

} // namespace

// A BinaryEvent with 1 attachment, namespace "/admin", id 7 and data ["a"] becomes
// 51-/admin,7["a"]. The type has to fit one digit.
QByteArray encodeSocketPacket(const SocketPacket &packet)
{
    QByteArray text;
    text.append(char('0' + int(packet.type)));
    if (packet.type == SocketType::BinaryEvent || packet.type == SocketType::BinaryAck)
        text.append(QByteArray::number(packet.attachments)).append('-');
    if (!packet.nsp.isEmpty() && packet.nsp != QLatin1String("/"))
        text.append(packet.nsp.toUtf8()).append(',');
    if (packet.id)
        text.append(QByteArray::number(*packet.id));
    if (!packet.data.isUndefined())
        text.append(encodeJson(packet.data));
    return text;
}

// For 51-/admin,7["a"] the index goes from 1 to 3 after the attachment count, to 10 after the
// namespace and to 11 after the id; the rest is the data.
std::optional<SocketPacket> decodeSocketPacket(QByteArrayView text)
{
    if (text.isEmpty() || text.front() < '0' || text.front() > '6')
        return std::nullopt;
    SocketPacket packet;
    packet.type = SocketType(text.front() - '0');
    qsizetype i = 1;

    if (packet.type == SocketType::BinaryEvent || packet.type == SocketType::BinaryAck) {
        const qsizetype start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        // A binary packet needs both the count and its "-"; the bounds test comes before the
        // character is read.
        if (i == start || i >= text.size() || text[i] != '-')
            return std::nullopt;
        bool ok = false;
        packet.attachments = text.sliced(start, i - start).toInt(&ok);
        // A count beyond the range of int, such as 3000000000, fails here.
        if (!ok)
            return std::nullopt;
        ++i;
    }

    if (i < text.size() && text[i] == '/') {
        // Without a comma the namespace runs to the end of the text, as in "1/admin", and neither
        // id nor data follows.
        const qsizetype comma = text.indexOf(',', i);
        const qsizetype end = comma < 0 ? text.size() : comma;
        packet.nsp = QString::fromUtf8(text.sliced(i, end - i));
        i = comma < 0 ? end : comma + 1;
    }

    // Digits here can only be an id, because the data dataSuitsType() accepts is a list, an object
    // or a quoted string, and none of these starts with a digit.
    if (i < text.size() && isDigit(text[i])) {
        const qsizetype start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        bool ok = false;
        packet.id = text.sliced(start, i - start).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }

    // With nothing left the data stays Undefined, which the final check allows for Connect and
    // Disconnect only; a bare "2" is rejected.
    if (i < text.size()) {
        auto data = decodeJson(text.sliced(i));
        if (!data)
            return std::nullopt;
        packet.data = *data;
    }

    if (!dataSuitsType(packet))
        return std::nullopt;
    return packet;
}

} // namespace brevanta::socketio
