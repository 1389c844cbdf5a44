/*
 * Feeds HTTP/1.1 requests to the parser in pieces of various sizes and checks the state it
 * reports: NeedMore while bytes are missing, Complete once the head and the announced body are in,
 * Failed with a status code for a refusal. Each case starts with a fresh parser under the same
 * small limits, so that a few hundred bytes are enough to exceed them. The last test needs no
 * parser and compares whole responses byte for byte.
 */
#include "platform/http_request_parser.h"

#include <QtTest>

using namespace brevanta;

using State = HttpRequestParser::State;

class HttpRequestParserTest : public QObject
{
    Q_OBJECT

    static HttpRequestParser::Limits smallLimits()
    {
        HttpRequestParser::Limits limits;
        // The refusal rows are sized to these numbers: a fifth header, a declared body of 33 bytes
        // and a head with a 300-byte value must each go over. Change a limit and those rows have
        // to change with it.
        limits.maxHeaderBytes = 256;
        limits.maxHeaders = 4;
        limits.maxBodyBytes = 32;
        return limits;
    }

private slots:
    void readsARequestWhateverItsPieces()
    {
        // The declared length of 11 covers the JSON with its raw line feed, which must not be
        // taken for the end of a line. The nine bytes after it belong to no body and must not show
        // up in the request.
        const QByteArray bytes
            = "POST /a1?x HTTP/1.1\r\nHost: 127.0.0.1:5\r\nCONTENT-type:  application/json \r\n"
              "Content-Length: 11\r\n\r\n{\"a\":\"b\nc\"}PIPELINED";
        // Whole, byte by byte, and split inside the blank line and the body.
        for (const qsizetype step : {bytes.size(), qsizetype(1), qsizetype(7)}) {
            HttpRequestParser parser(smallLimits());
            State state = State::NeedMore;
            // Feeding stops at the first state other than NeedMore. With pieces of one byte the
            // trailing text is therefore not fed at all, while the whole-request run hands it over
            // together with the body.
            for (qsizetype at = 0; at < bytes.size() && state == State::NeedMore; at += step)
                state = parser.feed(bytes.mid(at, step));
            QCOMPARE(state, State::Complete);
            const HttpRequest &request = parser.request();
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.target, QByteArray("/a1?x"));
            QCOMPARE(request.singleHeader("host"), QByteArray("127.0.0.1:5"));
            // The header was sent in mixed case with two spaces before the value and one after it,
            // so this checks both the case-blind lookup and the trimming.
            QCOMPARE(request.singleHeader("content-type"), QByteArray("application/json"));
            QCOMPARE(request.body, QByteArray("{\"a\":\"b\nc\"}"));
        }
    }

    void waitsForTheWholeBody()
    {
        HttpRequestParser parser(smallLimits());
        // Two of the four announced body bytes are there, so a finished head alone must not
        // complete the request.
        QCOMPARE(parser.feed("POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\n\r\nab"), State::NeedMore);
        QCOMPARE(parser.feed("cd"), State::Complete);
        QCOMPARE(parser.request().body, QByteArray("abcd"));

        HttpRequestParser noBody(smallLimits());
        QCOMPARE(noBody.feed("GET / HTTP/1.1\r\nHost: h\r\n"), State::NeedMore);
        QCOMPARE(noBody.feed("\r\n"), State::Complete);
        QVERIFY(noBody.request().body.isEmpty());
    }

    void refusesWhatItDoesNotSpeak_data()
    {
        // A bare string literal would be stored as a QString and not fit this column, hence the
        // QByteArray wrappers on rows that join nothing.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        const QByteArray host = "Host: h\r\n";
        QTest::newRow("empty head") << QByteArray("\r\n\r\n") << 400;
        QTest::newRow("leading blank line") << "\r\nGET / HTTP/1.1\r\n" + host + "\r\n" << 400;
        QTest::newRow("bare LF") << QByteArray("GET / HTTP/1.1\nHost: h\n\n") << 400;
        QTest::newRow("lone CR") << QByteArray("GET / HTTP/1.1\rHost: h\r\n\r\n") << 400;
        QTest::newRow("two spaces") << "GET  / HTTP/1.1\r\n" + host + "\r\n" << 400;
        QTest::newRow("absolute target") << "GET http://h/ HTTP/1.1\r\n" + host + "\r\n" << 400;
        QTest::newRow("asterisk target") << "OPTIONS * HTTP/1.1\r\n" + host + "\r\n" << 400;
        QTest::newRow("fragment") << "GET /#x HTTP/1.1\r\n" + host + "\r\n" << 400;
        QTest::newRow("control in target") << "GET /\x01 HTTP/1.1\r\n" + host + "\r\n" << 400;
        QTest::newRow("bad method") << "G(T / HTTP/1.1\r\n" + host + "\r\n" << 400;
        QTest::newRow("bad version") << "GET / HTTQ/1.1\r\n" + host + "\r\n" << 400;
        QTest::newRow("HTTP/1.0") << "GET / HTTP/1.0\r\n" + host + "\r\n" << 505;
        QTest::newRow("HTTP/2.0") << "GET / HTTP/2.0\r\n" + host + "\r\n" << 505;
        QTest::newRow("no host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 400;
        QTest::newRow("two hosts") << "GET / HTTP/1.1\r\n" + host + host + "\r\n" << 400;
        QTest::newRow("space before colon") << "GET / HTTP/1.1\r\n" + host + "X-A : 1\r\n\r\n" << 400;
        QTest::newRow("folded header") << "GET / HTTP/1.1\r\n" + host + "X-A: 1\r\n 2\r\n\r\n" << 400;
        QTest::newRow("no colon") << "GET / HTTP/1.1\r\n" + host + "X-A\r\n\r\n" << 400;
        // The length is given because the constructor would otherwise stop at the NUL: six bytes
        // before it, the NUL, one letter and two line ends make 12.
        QTest::newRow("NUL in value")
            << "GET / HTTP/1.1\r\n" + host + QByteArray("X-A: a\0b\r\n\r\n", 12) << 400;
        QTest::newRow("length not a number") << "POST / HTTP/1.1\r\n" + host + "Content-Length: 1x\r\n\r\n"
                                             << 400;
        QTest::newRow("negative length") << "POST / HTTP/1.1\r\n" + host + "Content-Length: -1\r\n\r\n"
                                         << 400;
        QTest::newRow("two lengths") << "POST / HTTP/1.1\r\n" + host
                + "Content-Length: 1\r\nContent-Length: 1\r\n\r\nx"
                                     << 400;
        QTest::newRow("body over the limit") << "POST / HTTP/1.1\r\n" + host + "Content-Length: 33\r\n\r\n"
                                             << 413;
        // This number does not fit in 64 bits, yet it is made of digits, so it counts as too large
        // (413) and not as malformed (400).
        QTest::newRow("huge length") << "POST / HTTP/1.1\r\n" + host
                + "Content-Length: 99999999999999999999\r\n\r\n"
                                     << 413;
        QTest::newRow("chunked") << "POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n"
                                 << 501;
        QTest::newRow("too many headers")
            << "GET / HTTP/1.1\r\n" + host + "A: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\n\r\n"
            << 431;
        // No blank line ever arrives here. The parser has to give up at the limit instead of
        // asking for more bytes forever.
        QTest::newRow("head without end over the limit")
            << "GET / HTTP/1.1\r\nX: " + QByteArray(300, 'a') << 431;
        QTest::newRow("head over the limit") << "GET / HTTP/1.1\r\n" + host + "X: " + QByteArray(300, 'a')
                + "\r\n\r\n" << 431;
    }

    void refusesWhatItDoesNotSpeak()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        HttpRequestParser parser(smallLimits());
        QCOMPARE(parser.feed(bytes), State::Failed);
        QCOMPARE(parser.errorStatus(), status);
        // A failed parser stays failed.
        QCOMPARE(parser.feed("GET / HTTP/1.1\r\nHost: h\r\n\r\n"), State::Failed);
    }

    void writesAClosingResponse()
    {
        // Without headers or a body the length is still written, as 0.
        QCOMPARE(httpResponse(403),
                 QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
        QCOMPARE(httpResponse(200, {{"Content-Type", "text/html"}}, "hi"),
                 QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\nConnection: "
                            "close\r\n\r\nhi"));
    }
};

QTEST_GUILESS_MAIN(HttpRequestParserTest)
#include "test_http_request_parser.moc"
