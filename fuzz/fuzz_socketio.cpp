// Arbitrary bytes through the Engine.IO and Socket.IO decoders, as a long-polling body and as one
// WebSocket frame. Nothing may crash or trip a sanitizer; what decodes must encode and decode again
// to the same packets; an open packet that is accepted must give a heartbeat and a size limit in range.

#include "services/socketio/engineio_codec.h"
#include "services/socketio/socketio_codec.h"

#include <cstdint>
#include <cstdlib>

using namespace brevanta::socketio;

namespace {

void checkOpen(const QByteArray &data)
{
    const auto info = OpenInfo::parse(data);
    if (!info)
        return;
    if (info->heartbeatMs() <= 0 || info->maxPayload < 0)
        std::abort();
    const qint64 limit = info->incomingLimit();
    if (limit <= 0 || limit > maxPayloadCeiling)
        std::abort();
}

void checkSocketPacket(QByteArrayView text)
{
    const auto packet = decodeSocketPacket(text);
    if (!packet)
        return;
    const auto again = decodeSocketPacket(encodeSocketPacket(*packet));
    if (!again || !(*again == *packet))
        std::abort();
}

void checkEnginePacket(const EnginePacket &packet)
{
    const auto again = decodeEnginePacket(encodeEnginePacket(packet));
    if (!again || !(*again == packet))
        std::abort();
    if (packet.type == EngineType::Open)
        checkOpen(packet.data);
    if (packet.type == EngineType::Message && !packet.binary)
        checkSocketPacket(packet.data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto packets = decodePollingPayload(input)) {
        for (const EnginePacket &packet : *packets)
            checkEnginePacket(packet);
        const auto again = decodePollingPayload(encodePollingPayload(*packets));
        if (!again || !(*again == *packets))
            std::abort();
    }
    if (const auto frame = decodeEnginePacket(input))
        checkEnginePacket(*frame);
    checkSocketPacket(input);
    checkOpen(input.toByteArray());
    return 0;
}
