#pragma once

#include "services/socketio/engine_transport.h"

#include <QNetworkAccessManager>
#include <QPointer>

class QNetworkReply;

namespace brevanta::socketio {

// Engine.IO over HTTP long-polling: one GET waits for the server's packets while POSTs carry ours,
// one POST at a time as the server requires.
class PollingTransport : public EngineTransport
{
    Q_OBJECT
public:
    // url: the Engine.IO endpoint with its query, scheme http or https.
    explicit PollingTransport(const QUrl &url, QObject *parent = nullptr);

    void open() override;
    void send(const QList<EnginePacket> &packets) override;
    QString name() const override { return QStringLiteral("polling"); }
    void setIncomingLimit(qint64 bytes) override { m_limit = bytes; }

protected:
    void beginClose() override;

private:
    QNetworkRequest request() const;
    // Fails the transport as soon as a reply announces or brings more than the limit.
    void limitReply(QNetworkReply *reply);
    void poll();
    void onPollFinished();
    void flush();
    void onPostFinished();
    void fail();

    QUrl m_url;
    QNetworkAccessManager m_network;
    QString m_sid;
    QList<EnginePacket> m_outbox;
    QPointer<QNetworkReply> m_pollReply;
    QPointer<QNetworkReply> m_postReply;
    quint64 m_requestCount = 0;
    qint64 m_limit = defaultMaxPayload;
    bool m_closing = false;
    bool m_failed = false;
};

} // namespace brevanta::socketio
