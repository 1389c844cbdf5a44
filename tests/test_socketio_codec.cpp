/*
 * Checks the text forms of the two protocol layers and the endpoint address without opening a
 * connection. An Engine.IO packet is the outer wrapper, and the data of its message packets is the
 * text that the Socket.IO codec reads. Table rows hold a wire text and the packet expected from
 * it, with an empty optional where decoding has to refuse. Most accepted texts are also encoded
 * again and compared byte for byte, so decoder and encoder are held to the same form. The
 * handshake rows cover the timing and size limits derived from the open packet.
 */
#include "services/socketio/engineio_codec.h"
#include "services/socketio/socketio_client.h"
#include "services/socketio/socketio_codec.h"

#include <QtTest>

using namespace brevanta::socketio;

// QTest stores row values by meta type, so these declarations must come before the first addColumn
// or QFETCH that names the types. They stand outside the unnamed namespace because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(EnginePacket)
Q_DECLARE_METATYPE(SocketPacket)
Q_DECLARE_METATYPE(std::optional<EnginePacket>)
Q_DECLARE_METATYPE(std::optional<SocketPacket>)

namespace {

EnginePacket engine(EngineType type, const QByteArray &data = {}, bool binary = false)
{
    return EnginePacket { type, data, binary };
}

// The defaults describe the plainest packet: root namespace, no id, no attachments. Undefined
// stands for "no data at all", which differs from a JSON null, so a row with a payload has to pass
// one explicitly.
SocketPacket socket(SocketType type, const QJsonValue &data = QJsonValue::Undefined,
                    const QString &nsp = QStringLiteral("/"), std::optional<qint64> id = std::nullopt,
                    int attachments = 0)
{
    SocketPacket packet;
    packet.type = type;
    packet.data = data;
    packet.nsp = nsp;
    packet.id = id;
    packet.attachments = attachments;
    return packet;
}

// Wraps the text in a list because a JSON document is traditionally an object or an array, while
// some rows need a bare string: "nope" is parsed as ["nope"] and its first element taken.
// Malformed text would come back as Undefined, the same as no data, so a typo in a row does not
// show up here.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

} // namespace

// QTest runs each slot once per row of the slot that has the same name plus _data.
class SocketIoCodecTest : public QObject
{
    Q_OBJECT
private slots:
    void decodesEnginePackets_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<EnginePacket>>("expected");
        QTest::newRow("open") << QByteArray(R"(0{"sid":"a"})")
                              << std::optional(engine(EngineType::Open, R"({"sid":"a"})"));
        QTest::newRow("close") << QByteArray("1") << std::optional(engine(EngineType::Close));
        QTest::newRow("ping") << QByteArray("2") << std::optional(engine(EngineType::Ping));
        QTest::newRow("pong probe") << QByteArray("3probe")
                                    << std::optional(engine(EngineType::Pong, "probe"));
        // Just the leading 4 belongs to this layer. The 2 after it is the Socket.IO type and has
        // to stay at the head of the data for the next decoder.
        QTest::newRow("message") << QByteArray("42[\"x\"]")
                                 << std::optional(engine(EngineType::Message, "2[\"x\"]"));
        QTest::newRow("utf-8 message") << QByteArray("4\xc3\xa9\xe2\x82\xac")
                                       << std::optional(engine(EngineType::Message, "\xc3\xa9\xe2\x82\xac"));
        QTest::newRow("empty message") << QByteArray("4") << std::optional(engine(EngineType::Message));
        QTest::newRow("upgrade") << QByteArray("5") << std::optional(engine(EngineType::Upgrade));
        QTest::newRow("noop") << QByteArray("6") << std::optional(engine(EngineType::Noop));
        // The b prefix takes the place of the type digit and implies a message. AQID is base64 for
        // the bytes 01 02 03, and the binary flag is what lets the encoder choose this form again.
        QTest::newRow("base64 binary")
            << QByteArray("bAQID") << std::optional(engine(EngineType::Message, "\x01\x02\x03", true));
        // From here on the rows must be refused: no type character, a digit past the last known
        // type 6, a letter that is no type, and a b followed by characters outside the base64
        // alphabet.
        QTest::newRow("empty") << QByteArray() << std::optional<EnginePacket>();
        QTest::newRow("type 7") << QByteArray("7") << std::optional<EnginePacket>();
        QTest::newRow("letter") << QByteArray("x1") << std::optional<EnginePacket>();
        QTest::newRow("bad base64") << QByteArray("b!!!") << std::optional<EnginePacket>();
    }
    void decodesEnginePackets()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<EnginePacket>, expected);
        const auto decoded = decodeEnginePacket(text);
        QCOMPARE(decoded.has_value(), expected.has_value());
        if (!expected)
            return;
        QCOMPARE(int(decoded->type), int(expected->type));
        QCOMPARE(decoded->data, expected->data);
        QCOMPARE(decoded->binary, expected->binary);
        // Every accepted row must survive the round trip, so a new row needs the exact text the
        // encoder would produce.
        QCOMPARE(encodeEnginePacket(*decoded), text);
    }

    void framesPollingPayloads_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<EnginePacket>>("packets");
        QTest::addColumn<bool>("valid");
        QTest::newRow("one") << QByteArray("2") << QList { engine(EngineType::Ping) } << true;
        // Packets are joined by the byte 1e. The literal is split right after it because a C++ hex
        // escape takes in all hex digits that follow: unsplit, \x1e40 would be read as one number
        // instead of the separator and the text 40.
        QTest::newRow("open and connect") << QByteArray("0{\"sid\":\"s\"}\x1e"
                                                        "40{\"sid\":\"t\"}")
                                          << QList { engine(EngineType::Open, "{\"sid\":\"s\"}"),
                                                     engine(EngineType::Message, "0{\"sid\":\"t\"}") }
                                          << true;
        QTest::newRow("text, binary, text")
            << QByteArray("4a\x1e"
                          "bAQID\x1e"
                          "4\xe2\x82\xac")
            << QList { engine(EngineType::Message, "a"), engine(EngineType::Message, "\x01\x02\x03", true),
                       engine(EngineType::Message, "\xe2\x82\xac") }
            << true;
        // Two separators in a row enclose an empty packet, which is invalid. One bad packet
        // refuses the whole body, so the good 4a and 4b are not handed back as a partial list.
        QTest::newRow("empty packet inside") << QByteArray("4a\x1e\x1e"
                                                           "4b")
                                             << QList<EnginePacket>() << false;
        QTest::newRow("trailing separator") << QByteArray("4a\x1e") << QList<EnginePacket>() << false;
        QTest::newRow("unknown type inside") << QByteArray("4a\x1e"
                                                           "9")
                                             << QList<EnginePacket>() << false;
        // An empty body is refused too; it does not count as a valid list of zero packets.
        QTest::newRow("empty body") << QByteArray() << QList<EnginePacket>() << false;
    }
    void framesPollingPayloads()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<EnginePacket>, packets);
        QFETCH(bool, valid);
        const auto decoded = decodePollingPayload(body);
        QCOMPARE(decoded.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(*decoded, packets);
        QCOMPARE(encodePollingPayload(packets), body);
    }

    void parsesTheOpenPacket_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");
        QTest::newRow("full") << QByteArray(R"({"sid":"abc","upgrades":["websocket"],"pingInterval":300,)"
                                            R"("pingTimeout":200,"maxPayload":1000000})")
                              << true;
        QTest::newRow("no sid") << QByteArray(R"({"pingInterval":300,"pingTimeout":200})") << false;
        // An interval of zero is refused although the sid and the timeout are present.
        QTest::newRow("no ping timing")
            << QByteArray(R"({"sid":"abc","pingInterval":0,"pingTimeout":200})") << false;
        QTest::newRow("not json") << QByteArray("sid=abc") << false;
        QTest::newRow("a list") << QByteArray(R"(["abc"])") << false;
    }
    // The expected fields are written out below instead of coming from the row, so any further row
    // marked valid must carry the same values as "full".
    void parsesTheOpenPacket()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        const auto info = OpenInfo::parse(data);
        QCOMPARE(info.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(info->sid, QString("abc"));
        QCOMPARE(info->upgrades, QStringList { "websocket" });
        QCOMPARE(info->pingInterval, 300);
        QCOMPARE(info->pingTimeout, 200);
        QCOMPARE(info->maxPayload, 1000000);
    }

    // The heartbeat is pingInterval + pingTimeout without overflow; a maxPayload that is not a
    // number of bytes refuses the connection, and a huge one is held to the client's ceiling.
    void openPacketTimingsAndLimits_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("heartbeat");
        QTest::addColumn<qint64>("limit");
        // An unfinished JSON object: each row appends its remaining members and the closing brace.
        const QByteArray sid = R"({"sid":"abc",)";
        QTest::newRow("engine defaults")
            << sid + R"("pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})" << true << 45000
            << qint64(1000000);
        // The sum would be 4294967293, past what an int holds, so the heartbeat has to stop at
        // INT_MAX instead of wrapping to a negative time.
        QTest::newRow("timings near INT_MAX")
            << sid + R"("pingInterval":2147483647,"pingTimeout":2147483646})" << true
            << std::numeric_limits<int>::max() << defaultMaxPayload;
        QTest::newRow("no maxPayload")
            << sid + R"("pingInterval":300,"pingTimeout":200})" << true << 500 << defaultMaxPayload;
        // Zero is treated like a missing maxPayload and gives the default, not a limit that would
        // block every packet.
        QTest::newRow("zero maxPayload") << sid + R"("pingInterval":300,"pingTimeout":200,"maxPayload":0})"
                                         << true << 500 << defaultMaxPayload;
        QTest::newRow("small maxPayload")
            << sid + R"("pingInterval":300,"pingTimeout":200,"maxPayload":4096})" << true << 500
            << qint64(4096);
        // 1e15 still fits a qint64, so it is accepted and lowered to the ceiling. 1e30 in the next
        // row does not fit, and there the whole open packet is refused.
        QTest::newRow("huge maxPayload") << sid + R"("pingInterval":300,"pingTimeout":200,"maxPayload":1e15})"
                                         << true << 500 << maxPayloadCeiling;
        QTest::newRow("maxPayload 1e30")
            << sid + R"("pingInterval":300,"pingTimeout":200,"maxPayload":1e30})" << false << 0 << qint64(0);
        QTest::newRow("negative maxPayload")
            << sid + R"("pingInterval":300,"pingTimeout":200,"maxPayload":-1})" << false << 0 << qint64(0);
        QTest::newRow("maxPayload beyond a double")
            << sid + R"("pingInterval":300,"pingTimeout":200,"maxPayload":1e999})" << false << 0 << qint64(0);
    }
    // The heartbeat and limit of a refused row are placeholders; the early return comes before
    // they are compared.
    void openPacketTimingsAndLimits()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        QFETCH(int, heartbeat);
        QFETCH(qint64, limit);
        const auto info = OpenInfo::parse(data);
        QCOMPARE(info.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(info->heartbeatMs(), heartbeat);
        QCOMPARE(info->incomingLimit(), limit);
    }

    // The text is read left to right: type digit, attachment count and dash for binary types,
    // namespace and comma when it is not the root, id digits, then the JSON data.
    void decodesSocketPackets_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<SocketPacket>>("expected");
        QTest::addColumn<bool>("reencodes"); // whether encoding gives the same text back

        QTest::newRow("connect") << QByteArray("0") << std::optional(socket(SocketType::Connect)) << true;
        QTest::newRow("connect accepted")
            << QByteArray(R"(0{"sid":"x1"})")
            << std::optional(socket(SocketType::Connect, json(R"({"sid":"x1"})"))) << true;
        QTest::newRow("connect to a namespace")
            << QByteArray(R"(0/admin,{"token":"t"})")
            << std::optional(socket(SocketType::Connect, json(R"({"token":"t"})"), "/admin")) << true;
        // The decoder accepts a spelled-out root namespace, but the encoder leaves it out and
        // would write 2["a"], hence no comparison with the original text.
        QTest::newRow("explicit default namespace")
            << QByteArray("2/,[\"a\"]") << std::optional(socket(SocketType::Event, json("[\"a\"]"))) << false;
        QTest::newRow("disconnect") << QByteArray("1") << std::optional(socket(SocketType::Disconnect))
                                    << true;
        QTest::newRow("event") << QByteArray(R"(2["notification",{"n":[1,2],"title":"Hi"}])")
                               << std::optional(socket(SocketType::Event,
                                                       json(R"(["notification",{"n":[1,2],"title":"Hi"}])")))
                               << true;
        // The first 2 is the event type and the digits up to the bracket are the id, here 12.
        QTest::newRow("event with id")
            << QByteArray(R"(212["a",1])")
            << std::optional(socket(SocketType::Event, json(R"(["a",1])"), "/", 12)) << true;
        QTest::newRow("event in namespace with id")
            << QByteArray(R"(2/chat,7["a"])")
            << std::optional(socket(SocketType::Event, json(R"(["a"])"), "/chat", 7)) << true;
        QTest::newRow("ack") << QByteArray("35[true]")
                             << std::optional(socket(SocketType::Ack, json("[true]"), "/", 5)) << true;
        QTest::newRow("connect error object")
            << QByteArray(R"(4{"message":"unauthorized"})")
            << std::optional(socket(SocketType::ConnectError, json(R"({"message":"unauthorized"})"))) << true;
        QTest::newRow("connect error text")
            << QByteArray(R"(4"nope")") << std::optional(socket(SocketType::ConnectError, json(R"("nope")")))
            << true;
        // 5 is the type and 1 the number of attachments. The placeholder object stays in the data
        // as it arrived, since decoding the text alone has no binary content to put there.
        QTest::newRow("binary event")
            << QByteArray(R"(51-["file",{"_placeholder":true,"num":0}])")
            << std::optional(socket(SocketType::BinaryEvent,
                                    json(R"(["file",{"_placeholder":true,"num":0}])"), "/", std::nullopt, 1))
            << true;
        // All optional parts at once: type 6, two attachments, namespace /x, id 3. The empty list
        // is fine for an ack, whereas an event needs at least its name.
        QTest::newRow("binary ack") << QByteArray("62-/x,3[]")
                                    << std::optional(socket(SocketType::BinaryAck, json("[]"), "/x", 3, 2))
                                    << true;

        // The shared expectation of all rows below. Their last column is never used, because the
        // check returns as soon as the refusal is confirmed.
        const std::optional<SocketPacket> invalid;
        QTest::newRow("empty") << QByteArray() << invalid << false;
        QTest::newRow("type 7") << QByteArray("7[\"a\"]") << invalid << false;
        QTest::newRow("event without data") << QByteArray("2") << invalid << false;
        QTest::newRow("event with empty list") << QByteArray("2[]") << invalid << false;
        // The name is well-formed JSON but reserved for the protocol itself, so it may not arrive
        // as an ordinary event.
        QTest::newRow("event named by a reserved name") << QByteArray("2[\"connect\"]") << invalid << false;
        QTest::newRow("event with an object") << QByteArray("2{\"a\":1}") << invalid << false;
        QTest::newRow("connect with a list") << QByteArray("0[1]") << invalid << false;
        QTest::newRow("disconnect with data") << QByteArray("1{}") << invalid << false;
        QTest::newRow("connect error without data") << QByteArray("4") << invalid << false;
        QTest::newRow("truncated json") << QByteArray("2[\"a\"") << invalid << false;
        // Exactly one JSON value must fill the rest of the text; this row and the next leave
        // something behind a complete list.
        QTest::newRow("trailing garbage") << QByteArray("2[\"a\"]x") << invalid << false;
        QTest::newRow("two values") << QByteArray("2[\"a\"],1") << invalid << false;
        QTest::newRow("binary without count") << QByteArray("5[\"a\"]") << invalid << false;
        // Without the dash the 1 cannot be taken as an attachment count, nor may it pass as an id
        // with the count missing.
        QTest::newRow("binary without dash") << QByteArray("51[\"a\"]") << invalid << false;
        // The digits after the type 3 exceed 9223372036854775807, the largest qint64, and must be
        // refused instead of wrapping to some other id.
        QTest::newRow("ack id too large") << QByteArray("399999999999999999999[]") << invalid << false;
    }
    void decodesSocketPackets()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<SocketPacket>, expected);
        QFETCH(bool, reencodes);
        const auto decoded = decodeSocketPacket(text);
        QCOMPARE(decoded.has_value(), expected.has_value());
        if (!expected)
            return;
        QCOMPARE(int(decoded->type), int(expected->type));
        QCOMPARE(decoded->nsp, expected->nsp);
        QCOMPARE(decoded->id, expected->id);
        QCOMPARE(decoded->attachments, expected->attachments);
        QCOMPARE(decoded->data, expected->data);
        if (reencodes)
            QCOMPARE(encodeSocketPacket(*decoded), text);
    }

    void encodesTheJoinWithItsAuthPayload()
    {
        const SocketPacket join = socket(SocketType::Connect, QJsonObject { { "token", "a\"b/c" } });
        QCOMPARE(encodeSocketPacket(join), QByteArray("0{\"token\":\"a\\\"b/c\"}"));
        // The two layers stack their type digits: the Socket.IO connect gives 0, the Engine.IO
        // message puts 4 in front, and the text starts with 40. Within the token the quote is
        // escaped and the slash is not.
        QCOMPARE(encodeEnginePacket(EnginePacket::message(encodeSocketPacket(join))),
                 QByteArray("40{\"token\":\"a\\\"b/c\"}"));
        QCOMPARE(encodeSocketPacket(socket(SocketType::Disconnect)), QByteArray("1"));
    }

    void buildsTheEndpointUrl_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("expected");
        QTest::newRow("http websocket")
            << "http://127.0.0.1:3000"
            << "websocket"
            << "ws://127.0.0.1:3000/socket.io/?platform=android&EIO=4&transport=websocket";
        QTest::newRow("https websocket")
            << "https://api.example.in"
            << "websocket"
            << "wss://api.example.in/socket.io/?platform=android&EIO=4&transport=websocket";
        QTest::newRow("https polling")
            << "https://api.example.in"
            << "polling"
            << "https://api.example.in/socket.io/?platform=android&EIO=4&transport=polling";
        // The path of the origin is replaced, not extended: /api does not appear in front of
        // /socket.io/.
        QTest::newRow("origin with a path")
            << "https://api.example.in/api"
            << "polling"
            << "https://api.example.in/socket.io/?platform=android&EIO=4&transport=polling";
    }
    void buildsTheEndpointUrl()
    {
        QFETCH(QString, origin);
        QFETCH(QString, transport);
        QFETCH(QString, expected);
        ClientOptions options;
        options.origin = QUrl(origin);
        options.query = { { "platform", "android" } };
        // The whole address is compared, so a token leaking into the query would fail every row.
        // It belongs in the data of the connect packet, as in the join above.
        options.auth = QJsonObject { { "token", "secret-token" } };
        const QUrl url = SocketIoClient::endpointUrl(options, transport);
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    }
};

QTEST_GUILESS_MAIN(SocketIoCodecTest)
#include "test_socketio_codec.moc"
