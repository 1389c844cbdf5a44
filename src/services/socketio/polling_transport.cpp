#include "services/socketio/polling_transport.h"

#include <QDateTime>
#include <QNetworkReply>

namespace brevanta::socketio {

PollingTransport::PollingTransport(const QUrl &url, QObject *parent)
    : EngineTransport(parent)
    , m_url(url)
{
    // The session's first POST carries the token in its CONNECT packet; a redirect would hand it on.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QNetworkRequest PollingTransport::request() const
{
    QString query = m_url.query(QUrl::FullyEncoded);
    if (!m_sid.isEmpty())
        query += QStringLiteral("&sid=") + QString::fromLatin1(QUrl::toPercentEncoding(m_sid));
    // A fresh value per request keeps caches along the way from answering a poll.
    query += QStringLiteral("&t=") + QString::number(QDateTime::currentMSecsSinceEpoch(), 36)
        + QLatin1Char('.') + QString::number(m_requestCount, 36);
    QUrl url = m_url;
    url.setQuery(query, QUrl::StrictMode);

    QNetworkRequest request(url);
    // The session lives in the query; no cookie is sent or kept.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

void PollingTransport::limitReply(QNetworkReply *reply)
{
    const auto tooLarge = [this, reply] {
        bool ok = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        return (ok && announced > m_limit) || reply->bytesAvailable() > m_limit;
    };
    const auto check = [this, tooLarge] {
        if (!m_closing && !m_failed && tooLarge())
            fail();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, check);
    connect(reply, &QIODevice::readyRead, this, check);
}

void PollingTransport::open()
{
    poll();
}

void PollingTransport::poll()
{
    if (m_closing || m_failed || m_pollReply)
        return;
    ++m_requestCount;
    m_pollReply = m_network.get(request());
    limitReply(m_pollReply);
    connect(m_pollReply, &QNetworkReply::finished, this, &PollingTransport::onPollFinished);
}

void PollingTransport::onPollFinished()
{
    QNetworkReply *reply = m_pollReply;
    m_pollReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    if (m_closing || m_failed)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        fail();
        return;
    }
    auto packets = decodePollingPayload(reply->readAll());
    if (!packets) {
        fail();
        return;
    }
    if (m_sid.isEmpty()) {
        // The handshake's answer starts with the open packet, which names the session.
        std::optional<OpenInfo> info;
        if (packets->first().type == EngineType::Open)
            info = OpenInfo::parse(packets->first().data);
        if (!info) {
            fail();
            return;
        }
        m_sid = info->sid;
    }
    bool serverClosed = false;
    for (const EnginePacket &packet : *packets)
        serverClosed = serverClosed || packet.type == EngineType::Close;
    // A session the server closed takes no more requests, not even our own close.
    if (serverClosed)
        m_failed = true;
    emit packetsReceived(*packets);
    if (serverClosed)
        return;
    flush();
    poll();
}

void PollingTransport::send(const QList<EnginePacket> &packets)
{
    if (m_closing || m_failed)
        return;
    m_outbox.append(packets);
    flush();
}

void PollingTransport::flush()
{
    if (m_postReply || m_outbox.isEmpty() || m_sid.isEmpty() || m_failed)
        return;
    ++m_requestCount;
    QNetworkRequest post = request();
    post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
    m_postReply = m_network.post(post, encodePollingPayload(m_outbox));
    m_outbox.clear();
    limitReply(m_postReply);
    connect(m_postReply, &QNetworkReply::finished, this, &PollingTransport::onPostFinished);
}

void PollingTransport::onPostFinished()
{
    QNetworkReply *reply = m_postReply;
    m_postReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        if (m_closing)
            finishClose();
        else
            fail();
        return;
    }
    flush();
    if (m_closing && !m_postReply)
        finishClose();
}

void PollingTransport::beginClose()
{
    m_closing = true;
    if (m_sid.isEmpty() || m_failed) {
        finishClose();
        return;
    }
    // Tell the server, so it drops the session now instead of at its ping timeout. The pending poll is
    // left to the server to end: cut off first, it would read as a transport error.
    m_outbox.append(EnginePacket::close());
    flush();
}

void PollingTransport::fail()
{
    if (m_failed)
        return;
    m_failed = true;
    if (m_pollReply)
        m_pollReply->abort();
    if (m_postReply)
        m_postReply->abort();
    emit failed();
}

} // namespace brevanta::socketio
