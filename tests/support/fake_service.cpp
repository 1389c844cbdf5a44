/*
 * Answers HTTP requests on a loopback port with replies that a test scripts beforehand, and
 * records what arrived so the test can inspect it. The FakeReply factories describe a reply, the
 * script calls file it under a method-and-path key, and handleRequest records the request, looks
 * up that key and picks the reply on arrival, so a script must be in place before its request
 * comes in. Misbehaving kinds are written straight to the socket, while normal ones go through
 * Qt's responder: at once, after a timer, or when releaseHeld() runs the closures parked in
 * m_held.
 */
#include "support/fake_service.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace brevanta::testing {

QStringList RecordedRequest::jsonKeys() const
{
    // QJsonObject sorts keys, so read the order from the raw text with a tiny scanner of the top level.
    QStringList keys;
    // A string counts as a key only at depth 1 while expectKey is set. For {"b":{"x":1},"a":2} the
    // colon after "b" clears expectKey, "x" is passed over at depth 2, and the comma back at depth
    // 1 sets it again for "a", giving b, a.
    int depth = 0;
    bool inString = false;
    bool expectKey = false;
    QByteArray current;
    for (int i = 0; i < body.size(); ++i) {
        const char c = body.at(i);
        if (inString) {
            if (c == '\\') {
                // Takes the character after a backslash as it stands, so an escaped quote does not
                // end the string. Escapes are not decoded: \n in a key comes out as a plain n.
                current += body.at(++i);
                continue;
            }
            if (c == '"') {
                inString = false;
                if (depth == 1 && expectKey)
                    keys << QString::fromUtf8(current);
                continue;
            }
            current += c;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            current.clear();
            break;
        case '{':
        case '[':
            ++depth;
            // The depth is already raised here, so this holds only for the outermost object;
            // entering a nested object or array clears the flag.
            expectKey = (c == '{' && depth == 1);
            break;
        case '}':
        case ']':
            --depth;
            break;
        case ',':
            if (depth == 1)
                expectKey = true;
            break;
        case ':':
            if (depth == 1)
                expectKey = false;
            break;
        default:
            break;
        }
    }
    return keys;
}

FakeReply FakeReply::json(int status, const QJsonObject &object, int delayMs)
{
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json", delayMs};
}

FakeReply FakeReply::json(int status, const QJsonArray &array, int delayMs)
{
    return {status, QJsonDocument(array).toJson(QJsonDocument::Compact), "application/json", delayMs};
}

FakeReply FakeReply::raw(int status, const QByteArray &body, const QByteArray &contentType, int delayMs)
{
    return {status, body, contentType, delayMs};
}

FakeReply FakeReply::redirect(int status, const QByteArray &location)
{
    FakeReply reply {status, "<html><body>Moved</body></html>", "text/html", 0};
    // A non-empty header list also makes handleRequest write the reply header by header instead of
    // using the responder's one-call form.
    reply.headers = {{"Location", location}};
    return reply;
}

// Leaves the kind at Normal, because handleRequest looks at heldBack only after the special kinds
// have returned.
FakeReply FakeReply::held(int status, const QJsonObject &object)
{
    FakeReply reply = json(status, object);
    reply.heldBack = true;
    return reply;
}

void FakeService::releaseHeld()
{
    // Empties m_held before sending anything, so each closure runs once and a reply held while
    // this loop runs waits for the next call.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto &send : held)
        send();
}

FakeReply FakeReply::closeAfterRead()
{
    FakeReply reply;
    reply.kind = Kind::CloseAfterRead;
    return reply;
}

FakeReply FakeReply::silent()
{
    FakeReply reply;
    reply.kind = Kind::Silent;
    return reply;
}

FakeReply FakeReply::dripping(int status, const QByteArray &body, int intervalMs)
{
    FakeReply reply {status, body, "application/json", 0};
    reply.kind = Kind::Dripping;
    reply.dripIntervalMs = intervalMs;
    return reply;
}

FakeReply FakeReply::cutBody(int status, const QByteArray &body)
{
    FakeReply reply {status, body, "application/json", 0};
    reply.kind = Kind::CutBody;
    return reply;
}

FakeReply FakeReply::unsized(int status, const QByteArray &body)
{
    FakeReply reply {status, body, "application/json", 0};
    reply.kind = Kind::Unsized;
    return reply;
}

namespace {
// The status line and headers of a reply written straight to the socket.
QByteArray rawHead(const FakeReply &reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    // Without a length the client can tell the end of the body only by the connection closing. The
    // other kinds announce the full body size, even when CutBody then sends half of it.
    if (reply.kind == FakeReply::Kind::Unsized)
        head += "Connection: close\r\n";
    else
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

// Writes the body one byte per interval while the connection lasts.
void drip(QPointer<QTcpSocket> socket, QByteArray rest, int intervalMs, QObject *context)
{
    // The QPointer turns null once the socket is destroyed, which ends the chain; so does running
    // out of bytes. The connection is not closed here.
    if (!socket || rest.isEmpty())
        return;
    socket->write(rest.left(1));
    // Each step schedules the next with one byte less: "abc" at 50 ms sends a at once, b after 50
    // ms and c after 100 ms. The context object cancels a pending step when it is destroyed.
    QTimer::singleShot(intervalMs, context, [socket, rest = rest.mid(1), intervalMs, context]() {
        drip(socket, rest, intervalMs, context);
    });
}
} // namespace

FakeService::FakeService()
{
    // Port 0 lets the system choose a free port, so several services can run side by side; the
    // URLs are built from the number returned.
    m_port = listen(QHostAddress::LocalHost, 0);
}

QString FakeService::rootUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString FakeService::baseUrl() const
{
    return rootUrl() + QStringLiteral("/api");
}

// Scripting and lookup both build their keys here, so they match whatever the case of the method
// name given by the test. The path is compared exactly.
QString FakeService::key(const QString &method, const QString &fullPath)
{
    return method.toUpper() + QLatin1Char(' ') + fullPath;
}

void FakeService::script(const QString &method, const QString &apiPath, const FakeReply &reply)
{
    m_scripts[key(method, QStringLiteral("/api") + apiPath)].replies << reply;
}

void FakeService::scriptRoot(const QString &method, const QString &path, const FakeReply &reply)
{
    m_scripts[key(method, path)].replies << reply;
}

void FakeService::rescript(const QString &method, const QString &apiPath, const FakeReply &reply)
{
    // Replaces the whole entry, including its use count, so the new reply is served from the next
    // request on, however many were answered before.
    m_scripts[key(method, QStringLiteral("/api") + apiPath)] = Script {{reply}, 0};
}

void FakeService::clearScripts()
{
    m_scripts.clear();
}

QList<RecordedRequest> FakeService::requestsTo(const QString &method, const QString &apiPath) const
{
    QList<RecordedRequest> result;
    const QString full = QStringLiteral("/api") + apiPath;
    for (const auto &request : m_requests) {
        // Recorded paths carry no query string, so apiPath must be given without one; the query is
        // kept separately in the record.
        if (request.method == method.toUpper() && request.path == full)
            result << request;
    }
    return result;
}

std::optional<RecordedRequest> FakeService::lastRequest(const QString &method, const QString &apiPath) const
{
    const auto all = requestsTo(method, apiPath);
    if (all.isEmpty())
        return std::nullopt;
    return all.last();
}

static QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("OTHER");
    }
}

bool FakeService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    recorded.query = request.query();
    // Lower-case names are what RecordedRequest::header() looks up. A repeated header keeps only
    // the last value seen.
    for (const auto &[name, value] : request.headers())
        recorded.headers.insert(name.toLower(), value);
    recorded.body = request.body();
    // Recorded before a reply is chosen, so requests that are unscripted, dropped or never
    // answered still show up.
    m_requests << recorded;

    FakeReply reply{404, R"({"message":"Not scripted"})", "application/json", 0};
    auto found = m_scripts.find(key(recorded.method, recorded.path));
    if (found != m_scripts.end() && !found->replies.isEmpty()) {
        // With two replies scripted, successive requests get index 0, 1, 1 and so on: the count
        // keeps rising while the index stops at the last reply.
        const int index = qMin(found->used, int(found->replies.size()) - 1);
        reply = found->replies.at(index);
        ++found->used;
    }

    switch (reply.kind) {
    case FakeReply::Kind::Normal:
        break;
    case FakeReply::Kind::CloseAfterRead:
        socket->disconnectFromHost();
        return true;
    // Returning true claims the request as handled, so the server sends no answer of its own and
    // the client is left waiting.
    case FakeReply::Kind::Silent:
        return true;
    case FakeReply::Kind::Dripping:
        socket->write(rawHead(reply));
        drip(socket, reply.body, reply.dripIntervalMs, this);
        return true;
    case FakeReply::Kind::CutBody:
        // A 10-byte body is announced as 10 bytes but only 5 are sent. disconnectFromHost() lets
        // the pending bytes go out before it closes.
        socket->write(rawHead(reply) + reply.body.left(reply.body.size() / 2));
        socket->disconnectFromHost();
        return true;
    case FakeReply::Kind::Unsized:
        socket->write(rawHead(reply) + reply.body);
        socket->disconnectFromHost();
        return true;
    }

    // The responder can be moved but not copied, while std::function in m_held needs a copyable
    // closure; sharing it solves that and keeps it alive until a late reply is sent.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    auto send = [responder, reply]() {
        // The one-call write takes no extra headers, so a reply that has some is written piece by
        // piece: status line, headers, then body. Content-Length has to be added by hand on that
        // path.
        if (reply.headers.isEmpty()) {
            responder->write(reply.body, reply.contentType,
                             static_cast<QHttpServerResponder::StatusCode>(reply.status));
            return;
        }
        responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        responder->writeHeader("Content-Type", reply.contentType);
        responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        for (const auto &[name, value] : reply.headers)
            responder->writeHeader(name, value);
        responder->writeBody(reply.body);
    };
    // A held reply ignores delayMs. Both late paths guard the socket, since the client may have
    // gone before the reply is due; the reply is then dropped.
    if (reply.heldBack) {
        QPointer<QTcpSocket> guard(socket);
        m_held.append([guard, send]() {
            if (guard)
                send();
        });
    } else if (reply.delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, this, [guard, send]() {
            if (guard)
                send();
        });
    } else {
        send();
    }
    return true;
}

void FakeService::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // Every request is handled (and recorded) by handleRequest.
}

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Must be read before close(), as serverPort() gives 0 once the server stops listening.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace brevanta::testing
