/*
 * Turns bytes arriving in arbitrary pieces into one HTTP request, and formats the response to send
 * back. Each feed() adds to a buffer and scans for the blank line; the head is then parsed in one
 * go, request line first, and what remains counts towards the body. The helpers record an error
 * through fail() and return false, so callers only have to stop. Complete and Failed are final,
 * which means a parser serves one request and is not reused.
 */
#include "platform/http_request_parser.h"

namespace brevanta {

namespace {

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Visible ASCII, space, tab and bytes above 0x7F; no control characters.
bool isFieldValue(QByteArrayView text)
{
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and wrongly count as below
        // 0x20.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F)
            return false;
    }
    return true;
}

// Strips only space and tab. QByteArray::trimmed() would also remove other control characters,
// hiding them from isFieldValue.
QByteArray trimmedOws(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin) == ' ' || text.at(begin) == '\t'))
        ++begin;
    while (end > begin && (text.at(end - 1) == ' ' || text.at(end - 1) == '\t'))
        --end;
    return text.mid(begin, end - begin);
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

} // namespace

std::optional<QByteArray> HttpRequest::singleHeader(const QByteArray &lowerCaseName) const
{
    std::optional<QByteArray> found;
    for (const auto &[name, value] : headers) {
        if (name != lowerCaseName)
            continue;
        // A repeated header gives nothing even if the values agree, so no caller has to choose
        // between two. The name must be passed in lower case, as the comparison is exact.
        if (found)
            return std::nullopt;
        found = value;
    }
    return found;
}

HttpRequestParser::HttpRequestParser()
    : HttpRequestParser(Limits {})
{ }

HttpRequestParser::HttpRequestParser(Limits limits)
    : m_limits(limits)
{ }

// Every failure goes through here. The state it sets makes later feed() calls return at once, so
// the first error status stands.
HttpRequestParser::State HttpRequestParser::fail(int status)
{
    m_state = State::Failed;
    m_errorStatus = status;
    m_buffer.clear();
    return m_state;
}

HttpRequestParser::State HttpRequestParser::feed(const QByteArray &bytes)
{
    if (m_state != State::NeedMore)
        return m_state;
    m_buffer += bytes;

    if (!m_headParsed) {
        // Scan up to the blank line that ends the head. A lone CR or LF fails at once rather than
        // leaving the client waiting for a head that never ends.
        qsizetype end = -1;
        // m_scanned survives between calls, so a head that arrives in pieces is not scanned again
        // from the start.
        for (; m_scanned < m_buffer.size(); ++m_scanned) {
            const char c = m_buffer.at(m_scanned);
            if (c == '\n') {
                if (m_scanned == 0 || m_buffer.at(m_scanned - 1) != '\r')
                    return fail(400);
                // Each LF has been checked for a CR before it, so an LF two bytes back means a
                // blank line. In "GET / HTTP/1.1\r\nHost: a\r\n\r\n" the last LF is at 26 and end
                // is 23, leaving the head without its final CRLF; the body starts at end + 4 = 27.
                if (m_scanned >= 3 && m_buffer.at(m_scanned - 2) == '\n') {
                    end = m_scanned - 3;
                    break;
                }
            } else if (c == '\r' && m_scanned + 1 < m_buffer.size() && m_buffer.at(m_scanned + 1) != '\n') {
                return fail(400);
            }
            // Body bytes that arrive with the head do not count, because the loop has already been
            // left at the blank line.
            if (m_scanned >= m_limits.maxHeaderBytes)
                return fail(431);
        }
        if (end < 0)
            return m_state;
        if (!parseHead(m_buffer.left(end)))
            return m_state;
        m_headParsed = true;
        m_buffer.remove(0, end + 4);
    }

    // Without a Content-Length the length is 0, so the request completes with its head.
    if (m_buffer.size() >= m_bodyLength) {
        m_request.body = m_buffer.left(m_bodyLength);
        m_buffer.clear();
        m_state = State::Complete;
    }
    return m_state;
}

bool HttpRequestParser::parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        // Every line but the last ends in CR before the LF that split it; the last one had its CRLF
        // taken with the blank line.
        if (i + 1 < lines.size()) {
            if (!line.endsWith('\r')) {
                fail(400);
                return false;
            }
            line.chop(1);
        }
        // Catches a stray CR that was the last byte of one piece: the scan in feed() could not yet
        // see what followed it.
        if (line.contains('\r')) {
            fail(400);
            return false;
        }
        const bool ok = (i == 0) ? parseRequestLine(line) : parseHeaderLine(line);
        if (!ok)
            return false;
    }

    if (!m_request.singleHeader("host")) {
        fail(400);
        return false;
    }
    // Checked before the length, so a request with both headers gets 501 and its body is never
    // measured by Content-Length.
    for (const auto &header : std::as_const(m_request.headers)) {
        if (header.first == "transfer-encoding") {
            fail(501);
            return false;
        }
    }
    bool hasLength = false;
    for (const auto &header : std::as_const(m_request.headers))
        hasLength = hasLength || header.first == "content-length";
    if (hasLength) {
        const std::optional<QByteArray> length = m_request.singleHeader("content-length");
        // At most nine digits keeps the number far from overflowing, so ten digits give 413 even
        // with leading zeros. A repeated or empty length gives 400.
        if (!length || length->isEmpty() || length->size() > 9) {
            fail(length && length->size() > 9 ? 413 : 400);
            return false;
        }
        for (const char c : *length) {
            if (c < '0' || c > '9') {
                fail(400);
                return false;
            }
        }
        m_bodyLength = length->toLongLong();
        if (m_bodyLength > m_limits.maxBodyBytes) {
            fail(413);
            return false;
        }
    }
    return true;
}

bool HttpRequestParser::parseRequestLine(const QByteArray &line)
{
    // Exactly one space may separate the parts: "GET  / HTTP/1.1" with two spaces splits into four
    // and fails.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !isToken(parts.at(0))) {
        fail(400);
        return false;
    }
    const QByteArray &target = parts.at(1);
    if (!target.startsWith('/') || target.contains('#')) {
        fail(400);
        return false;
    }
    for (const char c : target) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) {
            fail(400);
            return false;
        }
    }
    const QByteArray &version = parts.at(2);
    const bool wellFormed = version.size() == 8 && version.startsWith("HTTP/") && version.at(6) == '.'
        && version.at(5) >= '0' && version.at(5) <= '9' && version.at(7) >= '0' && version.at(7) <= '9';
    if (!wellFormed) {
        fail(400);
        return false;
    }
    // A well-formed but different version such as HTTP/1.0 gets 505, while a malformed one such as
    // HTTP/1 has already failed with 400.
    if (version != "HTTP/1.1") {
        fail(505);
        return false;
    }
    m_request.method = parts.at(0);
    m_request.target = target;
    return true;
}

bool HttpRequestParser::parseHeaderLine(const QByteArray &line)
{
    // An empty line or one starting with white space (the obsolete line folding) is not a field.
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(QByteArrayView(line).first(colon))) {
        fail(400);
        return false;
    }
    const QByteArray value = trimmedOws(line.mid(colon + 1));
    if (!isFieldValue(value)) {
        fail(400);
        return false;
    }
    // With the default limit the 48th header is kept and the 49th fails.
    if (m_request.headers.size() >= m_limits.maxHeaders) {
        fail(431);
        return false;
    }
    m_request.headers.append({line.left(colon).toLower(), value});
    return true;
}

// Content-Length and Connection are added here, so passing them in headers would send them twice.
// Names and values are written as given and must contain no line breaks.
QByteArray httpResponse(int status, const QList<std::pair<QByteArray, QByteArray>> &headers,
                        const QByteArray &body)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

} // namespace brevanta
