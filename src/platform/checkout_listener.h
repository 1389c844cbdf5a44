#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace brevanta {

struct HttpRequest;

// The loopback listener of one checkout launch. It serves the page at its unguessable path and takes
// outcomes posted to the same path, each checked for the page's own Host and Origin, a JSON body and
// the launch's token; everything else is refused without being reported. After a success or an
// error it stops listening and drops the other connections.
class CheckoutListener : public QObject
{
public:
    enum class Event { Success, Error, ExternalWallet };
    // Called once the reply to an accepted outcome has been queued.
    using OutcomeCallback = std::function<void(Event, const QJsonObject &payload)>;
    // Called once, when the page has first been served.
    using FetchedCallback = std::function<void()>;

    CheckoutListener(OutcomeCallback onOutcome, QObject *parent = nullptr);
    ~CheckoutListener() override;

    // Binds 127.0.0.1 on a free port and draws the path and the token. False when no port could be had.
    bool listen();
    // The page, given once listen() succeeded: its HTML and its security policy.
    void setPage(const QByteArray &html, const QByteArray &contentSecurityPolicy);
    void setFetchedCallback(FetchedCallback onFetched) { m_onFetched = std::move(onFetched); }
    // Stops listening and aborts every connection; nothing is accepted afterwards.
    void shutdown();

    bool isListening() const;
    // Whether a client has fetched the page (a browser opened it).
    bool isPageFetched() const { return m_pageFetched; }
    QUrl pageUrl() const;
    QByteArray path() const { return m_path; }
    QByteArray token() const { return m_token; }

    static constexpr int maxConnections = 16;
    static constexpr std::chrono::seconds requestTimeout {30};

private:
    void acceptConnections();
    void serve(QTcpSocket *socket, const HttpRequest &request);
    QByteArray answerOutcome(const HttpRequest &request, Event &event, QJsonObject &payload, bool &accepted);
    static void reply(QTcpSocket *socket, const QByteArray &response);

    OutcomeCallback m_onOutcome;
    FetchedCallback m_onFetched;
    QTcpServer *m_server = nullptr;
    QByteArray m_path;
    QByteArray m_token;
    QByteArray m_host; // "127.0.0.1:port", the Host header the page's requests carry
    QByteArray m_origin; // "http://127.0.0.1:port"
    QByteArray m_html;
    QByteArray m_contentSecurityPolicy;
    bool m_finished = false;
    bool m_pageFetched = false;
    int m_connections = 0;
};

// A fresh random value of the given number of bytes, as lower-case hex, from the system's
// cryptographic source.
QByteArray randomHex(int bytes);

} // namespace brevanta
