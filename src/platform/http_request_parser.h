#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

namespace brevanta {

// One parsed request. Header names are kept in lower case.
struct HttpRequest
{
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of a header that occurs once; nothing when it is missing or repeated.
    std::optional<QByteArray> singleHeader(const QByteArray &lowerCaseName) const;
};

// An incremental, deliberately strict parser of one HTTP/1.1 request for the program's own loopback
// listeners. It accepts only what a browser or Qt sends: CRLF line ends, origin-form targets, one
// Host, a Content-Length body (no chunked or other transfer codings) and nothing larger than its
// limits. Anything else fails with the status to answer, and the connection is to be closed.
class HttpRequestParser
{
public:
    struct Limits
    {
        qsizetype maxHeaderBytes = 8 * 1024; // request line and headers together
        int maxHeaders = 48;
        qsizetype maxBodyBytes = 16 * 1024;
    };
    enum class State { NeedMore, Complete, Failed };

    HttpRequestParser();
    explicit HttpRequestParser(Limits limits);

    // Appends bytes that arrived and parses as far as they go. Bytes after a complete request are
    // ignored: the listeners answer one request per connection.
    State feed(const QByteArray &bytes);

    State state() const { return m_state; }
    const HttpRequest &request() const { return m_request; }
    // When failed: 400, 413, 431, 501 or 505.
    int errorStatus() const { return m_errorStatus; }

private:
    State fail(int status);
    bool parseHead(const QByteArray &head);
    bool parseRequestLine(const QByteArray &line);
    bool parseHeaderLine(const QByteArray &line);

    Limits m_limits;
    State m_state = State::NeedMore;
    int m_errorStatus = 0;
    bool m_headParsed = false;
    qsizetype m_bodyLength = 0;
    qsizetype m_scanned = 0; // head bytes checked for line ends so far
    QByteArray m_buffer;
    HttpRequest m_request;
};

// A complete response that closes the connection.
QByteArray httpResponse(int status, const QList<std::pair<QByteArray, QByteArray>> &headers = {},
                        const QByteArray &body = {});

} // namespace brevanta
