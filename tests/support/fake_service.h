#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace brevanta::testing {

// One request the fake received.
struct RecordedRequest
{
    QString method;     // "GET", "POST", ...
    QString path;       // path below the server root, e.g. "/api/student/bookings"
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // The body's top-level keys in the order they were sent.
    QStringList jsonKeys() const;
};

// A scripted reply.
struct FakeReply
{
    // How the reply goes out; all but Normal stand for a broken or hostile server.
    enum class Kind {
        Normal,
        CloseAfterRead, // reads the request, then closes the connection without a word
        Silent, // reads the request and never answers
        Dripping, // the headers, then the body one byte per dripIntervalMs
        CutBody, // headers announcing the whole body, half of it, then the connection closes
        Unsized, // headers without a length, the whole body, then the connection closes
    };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;
    Kind kind = Kind::Normal;
    QList<std::pair<QByteArray, QByteArray>> headers {}; // sent besides Content-Type
    int dripIntervalMs = 0;
    // Sent when the test calls FakeService::releaseHeld(): an answer as slow as the test needs.
    bool heldBack = false;

    static FakeReply json(int status, const QJsonObject &object, int delayMs = 0);
    static FakeReply json(int status, const QJsonArray &array, int delayMs = 0);
    static FakeReply raw(int status, const QByteArray &body, const QByteArray &contentType = "text/html",
                         int delayMs = 0);
    // A redirect to `location` with a small HTML body, as web servers send them.
    static FakeReply redirect(int status, const QByteArray &location);
    static FakeReply held(int status, const QJsonObject &object);
    static FakeReply closeAfterRead();
    static FakeReply silent();
    static FakeReply dripping(int status, const QByteArray &body, int intervalMs);
    static FakeReply cutBody(int status, const QByteArray &body);
    static FakeReply unsized(int status, const QByteArray &body);
};

// A scriptable stand-in for the REST service on a loopback port. Replies are scripted per method and
// path (the path below "/api" as the client names it, e.g. "/student/bookings"); a path may be scripted
// several times, and the replies are used in order with the last one repeating. Unscripted requests get
// 404 and are still recorded.
class FakeService : public QAbstractHttpServer
{
public:
    FakeService();

    quint16 port() const { return m_port; }
    QString rootUrl() const;          // http://127.0.0.1:port
    QString baseUrl() const;          // rootUrl + "/api"

    void script(const QString &method, const QString &apiPath, const FakeReply &reply);
    // A path outside the REST interface, from the server root (the notification socket's "/socket.io/").
    void scriptRoot(const QString &method, const QString &path, const FakeReply &reply);
    // Replaces what a path answers from now on with this one reply.
    void rescript(const QString &method, const QString &apiPath, const FakeReply &reply);
    void clearScripts();

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &method, const QString &apiPath) const;
    std::optional<RecordedRequest> lastRequest(const QString &method, const QString &apiPath) const;
    void clearRequests() { m_requests.clear(); }
    // Sends every held reply whose request is still open.
    void releaseHeld();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Script
    {
        QList<FakeReply> replies;
        int used = 0;
    };
    static QString key(const QString &method, const QString &fullPath);

    quint16 m_port = 0;
    QHash<QString, Script> m_scripts;
    QList<RecordedRequest> m_requests;
    QList<std::function<void()>> m_held;
};

// A loopback port with nothing listening on it, for a client that must find no service.
quint16 closedPort();

} // namespace brevanta::testing
