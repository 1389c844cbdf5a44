/*
 * Turns Engine.IO packets into their text form and back, joins and splits long-polling bodies, and
 * reads the settings in the server's open packet. The polling functions pass each record through
 * the single-packet ones, so both framings follow the same rules. Decoders answer bad input with
 * an empty optional, and nothing is kept between calls. OpenInfo::parse stores the server's own
 * figures; heartbeatMs() and incomingLimit() bring them into the range the client works with.
 */
#include "services/socketio/engineio_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brevanta::socketio {

namespace {
constexpr char recordSeparator = '\x1e';
} // namespace

QByteArray encodeEnginePacket(const EnginePacket &packet)
{
    // The type is not written for binary data; decoding gives it back as a Message.
    if (packet.binary)
        return QByteArray("b") + packet.data.toBase64();
    QByteArray text;
    text.reserve(packet.data.size() + 1);
    text.append(char('0' + int(packet.type)));
    text.append(packet.data);
    return text;
}

std::optional<EnginePacket> decodeEnginePacket(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const char first = text.front();
    if (first == 'b') {
        // Without the abort option Qt skips invalid characters, and damaged data would pass as a
        // different message.
        auto decoded = QByteArray::fromBase64Encoding(text.sliced(1).toByteArray(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return EnginePacket { EngineType::Message, *decoded, true };
    }
    if (first < '0' || first > '6')
        return std::nullopt;
    return EnginePacket { EngineType(first - '0'), text.sliced(1).toByteArray(), false };
}

QByteArray encodePollingPayload(const QList<EnginePacket> &packets)
{
    QByteArray body;
    for (qsizetype i = 0; i < packets.size(); ++i) {
        if (i > 0)
            body.append(recordSeparator);
        body.append(encodeEnginePacket(packets[i]));
    }
    return body;
}

std::optional<QList<EnginePacket>> decodePollingPayload(QByteArrayView body)
{
    QList<EnginePacket> packets;
    qsizetype start = 0;
    // The test is <= so that a trailing separator, or an empty body, yields one last empty record
    // and is rejected; a returned list therefore has at least one packet. For "4a", 0x1e, "2" (4
    // bytes) the records start at 0 and 3, then start is 5 and the loop ends.
    while (start <= body.size()) {
        qsizetype end = body.indexOf(recordSeparator, start);
        if (end < 0)
            end = body.size();
        auto packet = decodeEnginePacket(body.sliced(start, end - start));
        if (!packet)
            return std::nullopt;
        packets.append(*packet);
        start = end + 1;
    }
    return packets;
}

std::optional<OpenInfo> OpenInfo::parse(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    OpenInfo info;
    info.sid = object.value(QLatin1String("sid")).toString();
    for (const QJsonValue &upgrade : object.value(QLatin1String("upgrades")).toArray())
        info.upgrades.append(upgrade.toString());
    // toInt() gives 0 for a missing or non-integer value, which the check below rejects.
    info.pingInterval = object.value(QLatin1String("pingInterval")).toInt();
    info.pingTimeout = object.value(QLatin1String("pingTimeout")).toInt();
    const QJsonValue maxPayload = object.value(QLatin1String("maxPayload"));
    if (maxPayload.isDouble()) {
        // Converting a double beyond qint64 is undefined; such a limit is no limit a server means.
        const double bytes = maxPayload.toDouble();
        constexpr double largestExact = 9007199254740992.0; // 2^53
        if (!std::isfinite(bytes) || bytes < 0 || bytes > largestExact)
            return std::nullopt;
        info.maxPayload = qint64(bytes);
    }
    if (info.sid.isEmpty() || info.pingInterval <= 0 || info.pingTimeout <= 0)
        return std::nullopt;
    return info;
}

int OpenInfo::heartbeatMs() const
{
    // Two large int values could overflow if added as int. Ordinary ones just add up: 25000 and
    // 20000 give 45000.
    const qint64 sum = qint64(pingInterval) + qint64(pingTimeout);
    return int(std::clamp<qint64>(sum, 1, std::numeric_limits<int>::max()));
}

qint64 OpenInfo::incomingLimit() const
{
    // Zero stands both for a missing maxPayload and for one the server set to 0.
    if (maxPayload <= 0)
        return defaultMaxPayload;
    return qMin(maxPayload, maxPayloadCeiling);
}

} // namespace brevanta::socketio
