/*
 * Serves a checkout page to a browser on this computer and receives its outcome over a small HTTP
 * server. listen() must succeed before pageUrl() gives an address; setPage() supplies what a GET
 * returns. A connection's bytes go through its own parser to serve(), which answers the page or
 * lets answerOutcome() check a posted outcome. An accepted outcome reaches the callback after its
 * reply is written. Success or error sets m_finished, which ends service, while an external wallet
 * event leaves the listener open.
 */
#include "platform/checkout_listener.h"

#include "platform/http_request_parser.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

namespace brevanta {

namespace {

// Caps what Qt holds unread for one socket, so a fast sender cannot make that buffer grow without
// limit.
constexpr qint64 socketReadBufferBytes = 32 * 1024;

// Compares without stopping at the first difference, so the reply time tells nothing of the token.
bool sameSecret(QByteArrayView given, QByteArrayView expected)
{
    // This early return reveals only the length, which is the same for each token listen() makes:
    // 32 hex digits.
    if (given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}

// Drops parameters and case, so "Application/JSON; charset=utf-8" compares as "application/json".
QByteArray mediaType(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

} // namespace

QByteArray randomHex(int bytes)
{
    // Rounds up to whole 32-bit words and then uses just the bytes asked for: 5 bytes draw 2
    // words, and the result has 10 hex digits.
    std::vector<quint32> words((bytes + 3) / 4);
    QRandomGenerator::system()->generate(words.begin(), words.end());
    return QByteArray(reinterpret_cast<const char *>(words.data()), bytes).toHex();
}

CheckoutListener::CheckoutListener(OutcomeCallback onOutcome, QObject *parent)
    : QObject(parent)
    , m_onOutcome(std::move(onOutcome))
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &CheckoutListener::acceptConnections);
}

CheckoutListener::~CheckoutListener()
{
    // The sockets are the server's children; they go before the counter they update.
    delete m_server;
}

bool CheckoutListener::listen()
{
    // Port 0 lets the system pick a free port, so the host and origin that requests are checked
    // against can be built only after listening succeeds. The path and token are drawn anew here.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    const QByteArray port = QByteArray::number(m_server->serverPort());
    m_host = "127.0.0.1:" + port;
    m_origin = "http://" + m_host;
    m_path = '/' + randomHex(16);
    m_token = randomHex(16);
    return true;
}

void CheckoutListener::setPage(const QByteArray &html, const QByteArray &contentSecurityPolicy)
{
    m_html = html;
    m_contentSecurityPolicy = contentSecurityPolicy;
}

void CheckoutListener::shutdown()
{
    // Set before the sockets are aborted, because abort() can emit signals at once and handlers
    // must already see the listener as finished.
    m_finished = true;
    m_server->close();
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
        socket->abort();
}

bool CheckoutListener::isListening() const
{
    return !m_finished && m_server->isListening();
}

QUrl CheckoutListener::pageUrl() const
{
    if (m_origin.isEmpty())
        return {};
    return QUrl(QString::fromLatin1(m_origin + m_path));
}

void CheckoutListener::acceptConnections()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // A refused socket is dropped before it is counted, so its destruction must not, and does
        // not, lower m_connections.
        if (m_finished || m_connections >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        // Counts down on destruction rather than on disconnection, so a socket waiting for
        // deleteLater still takes up a place.
        connect(socket, &QObject::destroyed, this, [this]() { --m_connections; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->setReadBufferSize(socketReadBufferBytes);

        struct Connection
        {
            HttpRequestParser parser;
            bool received = false;
        };
        // Shared by the timeout and readyRead handlers; it is freed when the socket's destruction
        // drops both.
        auto connection = std::make_shared<Connection>();

        // A request that never completes gets 408; a connection that never sent anything (a
        // browser's spare one) is closed silently, so the browser simply opens another. Either way
        // nothing stays open for long.
        auto *deadline = new QTimer(socket);
        // The time runs from acceptance and is not restarted by arriving data, so a sender
        // trickling single bytes is cut off too. As a child of the socket, the timer goes with it.
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket, connection]() {
            if (socket->state() == QAbstractSocket::ConnectedState && connection->received
                && connection->parser.state() == HttpRequestParser::State::NeedMore) {
                reply(socket, httpResponse(408));
            } else {
                socket->abort();
                socket->deleteLater();
            }
        });
        deadline->start(requestTimeout);

        connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection]() {
            // Read even when the request is already settled, so that surplus bytes are drained and
            // dropped instead of filling the buffer.
            const QByteArray bytes = socket->readAll();
            HttpRequestParser &parser = connection->parser;
            if (parser.state() != HttpRequestParser::State::NeedMore)
                return;
            connection->received = true;
            switch (parser.feed(bytes)) {
            case HttpRequestParser::State::NeedMore:
                break;
            case HttpRequestParser::State::Failed:
                reply(socket, httpResponse(parser.errorStatus()));
                break;
            case HttpRequestParser::State::Complete:
                serve(socket, parser.request());
                break;
            }
        });
    }
}

void CheckoutListener::reply(QTcpSocket *socket, const QByteArray &response)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(response);
    // Hand the reply to the system now: closing the launch right after must not lose it.
    socket->flush();
    // Closes after pending data has been written. As reply() ends the connection, a connection
    // carries one request.
    socket->disconnectFromHost();
}

void CheckoutListener::serve(QTcpSocket *socket, const HttpRequest &request)
{
    // The Host check comes first: a page of another site whose name was pointed at this computer
    // learns nothing, not even which paths exist.
    if (m_finished || request.singleHeader("host") != m_host) {
        reply(socket, httpResponse(403));
        return;
    }
    // The whole target is compared, so the right path with a query added also gets 404.
    if (request.target != m_path) {
        reply(socket, httpResponse(404));
        return;
    }
    if (request.method == "GET") {
        reply(socket,
              httpResponse(200,
                           {{"Content-Type", "text/html; charset=utf-8"},
                            {"Content-Security-Policy", m_contentSecurityPolicy},
                            {"Cache-Control", "no-store"},
                            {"X-Content-Type-Options", "nosniff"}},
                           m_html));
        // The exchange makes the callback run for the first fetch alone; a reload gets the page
        // again without a second call.
        if (!std::exchange(m_pageFetched, true) && m_onFetched)
            m_onFetched();
        return;
    }
    if (request.method != "POST") {
        reply(socket, httpResponse(405, {{"Allow", "GET, POST"}}));
        return;
    }

    Event event = Event::Error;
    QJsonObject payload;
    bool accepted = false;
    // The reply goes out before the other sockets are dropped and before the callback runs, so the
    // page has its answer whatever the callback does to the launch. event and payload count only
    // when accepted is true.
    reply(socket, answerOutcome(request, event, payload, accepted));
    if (!accepted)
        return;
    if (event != Event::ExternalWallet) {
        // One success or error per launch: stop taking connections and drop the open ones, but
        // let this reply go out.
        m_finished = true;
        // Closing the server stops new connections but leaves accepted sockets open, hence the
        // loop.
        m_server->close();
        for (QTcpSocket *other : m_server->findChildren<QTcpSocket *>()) {
            if (other != socket)
                other->abort();
        }
    }
    // Runs last, so after a success or error the callback already finds isListening() false.
    m_onOutcome(event, payload);
}

QByteArray CheckoutListener::answerOutcome(const HttpRequest &request, Event &event, QJsonObject &payload,
                                           bool &accepted)
{
    // The checks run in order and the first failure decides the status: origin 403, media type
    // 415, malformed body 400, token 403, then unknown event or payload 400. accepted stays false
    // on each of these paths.
    if (request.singleHeader("origin") != m_origin)
        return httpResponse(403);
    const std::optional<QByteArray> contentType = request.singleHeader("content-type");
    if (!contentType || mediaType(*contentType) != "application/json")
        return httpResponse(415);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return httpResponse(400);
    const QJsonObject body = document.object();
    const QJsonValue token = body.value(QStringLiteral("token"));
    if (!token.isString() || !sameSecret(token.toString().toUtf8(), m_token))
        return httpResponse(403);

    const QString name = body.value(QStringLiteral("event")).toString();
    if (name == QLatin1String("payment.success"))
        event = Event::Success;
    else if (name == QLatin1String("payment.error"))
        event = Event::Error;
    else if (name == QLatin1String("payment.external_wallet"))
        event = Event::ExternalWallet;
    else
        return httpResponse(400);
    const QJsonValue given = body.value(QStringLiteral("payload"));
    if (!given.isObject())
        return httpResponse(400);

    // Filled in only once everything has passed. event may already be set when the payload is
    // refused, so the caller must go by accepted.
    payload = given.toObject();
    accepted = true;
    return httpResponse(204, {{"Cache-Control", "no-store"}});
}

} // namespace brevanta
