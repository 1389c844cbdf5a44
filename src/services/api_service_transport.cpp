#include "core/off_thread_job.h"
#include "services/api_service.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <coroutine>
#include <cstring>
#include <limits>

namespace brevanta {

namespace {

const QString cancelledText
    = QStringLiteral("SocketException: connection aborted (the request was cancelled)");

// A request body the HTTP layer can read only once. Qt sends a request again, unasked, when the
// connection closes after the request went out and before any reply; it can do so only when it can
// read the body a second time. This body cannot be rewound, so such a resend ends the request with
// ContentReSendError instead, and every request reaches the wire at most once. Requests without a
// body get an empty one for the same reason, which makes them carry "Content-Length: 0".
class OneShotBody final : public QIODevice
{
public:
    explicit OneShotBody(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read; }
    bool atEnd() const override { return m_read >= m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_bytes.size()) - m_read);
        if (count <= 0)
            return 0;
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

// The errors Qt derives from an HTTP status of 400 or more; any other error after the headers is the
// transport's own.
bool isStatusError(int error, int status)
{
    if (status < 400)
        return false;
    switch (QNetworkReply::NetworkError(error)) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return status == 407;
    default:
        return false;
    }
}

// Whether the first byte after blanks opens a tag: an HTML page rather than JSON.
bool startsLikeHtml(const QByteArray &body)
{
    for (const char c : body) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
            return c == '<';
    }
    return false;
}

// A quoted value of a Content-Disposition header: quotes, backslashes and line breaks in a file name
// must not end the header or start a new one.
QByteArray quotedHeaderValue(const QString &value)
{
    QByteArray out = "\"";
    for (const QChar c : value) {
        if (c == QLatin1Char('"'))
            out += "%22";
        else if (c == QLatin1Char('\\'))
            out += "%5C";
        else if (c == QLatin1Char('\r'))
            out += "%0D";
        else if (c == QLatin1Char('\n'))
            out += "%0A";
        else
            out += QString(c).toUtf8();
    }
    out += '"';
    return out;
}

} // namespace

// Reads one reply as it arrives into one buffer, a slice at a time, watches its size and its time,
// records why the transport stopped it early if it did, and resumes the coroutine waiting for it.
class ReplyReader final : public QObject
{
public:
    ReplyReader(QNetworkReply *reply, qint64 limit, std::chrono::milliseconds deadline)
        : QObject(reply)
        , m_reply(reply)
        , m_limit(limit)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyReader::readHeaders);
        // Each chunk is copied once, into a buffer sized from Content-Length where given: the UI
        // thread never copies the whole body in one go, and the reply's own buffer stays small.
        connect(reply, &QIODevice::readyRead, this, &ReplyReader::readAvailable);
        // From the event loop, not inside the reply's own signal: the resumed coroutine may end the
        // client that owns the reply.
        connect(reply, &QNetworkReply::finished, this, &ReplyReader::resume, Qt::QueuedConnection);
        if (deadline.count() > 0) {
            auto *timer = new QTimer(this);
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, this, [this] { stop(ApiService::RawReply::Stop::TooSlow); });
            timer->start(int(std::clamp<qint64>(deadline.count(), 1, std::numeric_limits<int>::max())));
        }
    }

    // co_await reader->finished()
    struct Awaiter
    {
        ReplyReader *reader;
        bool await_ready() const noexcept { return reader->m_resumed; }
        void await_suspend(std::coroutine_handle<> waiting) { reader->m_waiting = waiting; }
        void await_resume() const noexcept { }
    };
    Awaiter finished() { return Awaiter {this}; }

    void stop(ApiService::RawReply::Stop why)
    {
        if (m_resumed)
            return;
        const bool cancelled = why == ApiService::RawReply::Stop::Cancelled;
        if (stopped != ApiService::RawReply::Stop::None) {
            // Stopped already by the reader itself (too large, too slow), its resumption queued: the
            // client may be gone before that runs, so a cancellation resumes it now, with its reason.
            if (cancelled)
                resume();
            return;
        }
        // A reply that has ended keeps its outcome, unless it is cancelled before its queued resumption
        // runs: the client may be gone by then, and its coroutine would never resume.
        const bool ended = m_enough || m_reply->isFinished();
        if (ended && !cancelled)
            return;
        stopped = why;
        if (!ended)
            m_reply->abort();
        // A cancelled request ends its coroutine before the cancelling call returns.
        if (cancelled)
            resume();
    }

    QNetworkReply *reply() const { return m_reply; }
    QByteArray takeBody() { return std::exchange(m_body, {}); }
    // The status from the headers; kept here since a reply read only in part is aborted.
    std::optional<int> status() const { return m_status; }
    // Whether the reply was ended on purpose once the part that matters was read.
    bool readEnough() const { return m_enough; }

    ApiService::RawReply::Stop stopped = ApiService::RawReply::Stop::None;

private:
    void readHeaders()
    {
        if (ApiService::_announcesMoreThan(m_reply->rawHeader("Content-Length"), m_limit)) {
            stop(ApiService::RawReply::Stop::TooLarge);
            return;
        }
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            m_status = status.toInt();
        bool ok = false;
        const qint64 length = m_reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (ok && length + json::fastReadPadding > m_body.capacity())
            m_body.reserve(qsizetype(length) + json::fastReadPadding);
    }

    // At most this much is copied in one turn of the event loop. The network thread hands over chunks of
    // some tens of kilobytes, and those that arrive while the UI thread is busy pile up behind one
    // readyRead: megabytes of them are copied over several turns, so that the window keeps painting.
    static constexpr qint64 readSlice = 1024 * 1024;

    bool isReading() const { return !m_enough && stopped == ApiService::RawReply::Stop::None; }

    void readAvailable()
    {
        m_readQueued = false;
        readSome();
        if (isReading() && !m_readQueued && m_reply->bytesAvailable() > 0) {
            m_readQueued = true;
            QMetaObject::invokeMethod(this, &ReplyReader::readAvailable, Qt::QueuedConnection);
        }
    }

    void readSome()
    {
        if (!isReading())
            return;
        const qint64 available = m_reply->bytesAvailable();
        if (available <= 0)
            return;
        const qsizetype had = m_body.size();
        if (had + available > m_limit) {
            stop(ApiService::RawReply::Stop::TooLarge);
            return;
        }
        const qint64 slice = std::min(available, readSlice);
        if (m_body.capacity() < had + slice)
            m_body.reserve(std::max<qsizetype>(had + slice, 2 * m_body.capacity()));
        m_body.resize(had + slice);
        const qint64 read = m_reply->read(m_body.data() + had, slice);
        m_body.resize(had + std::max<qint64>(read, 0));
        if (isHtmlErrorPage() && (m_body.size() >= ApiService::htmlErrorBodyBytes || titleRead())) {
            // The rest of the page changes nothing the user is told.
            m_enough = true;
            m_reply->abort();
        }
    }

    bool isHtmlErrorPage() const
    {
        if (!m_status || (*m_status >= 200 && *m_status < 300))
            return false;
        return startsLikeHtml(m_body);
    }

    // The first title element matched in what has arrived is the one the whole page gives.
    bool titleRead() const { return ApiService::_htmlTitle(QString::fromUtf8(m_body)).has_value(); }

    void resume()
    {
        if (m_resumed)
            return;
        readSome();
        // What is still buffered is read first, a slice a turn.
        if (isReading() && m_reply->bytesAvailable() > 0) {
            QMetaObject::invokeMethod(this, &ReplyReader::resume, Qt::QueuedConnection);
            return;
        }
        m_resumed = true;
        if (auto waiting = std::exchange(m_waiting, {}))
            waiting.resume();
    }

    QNetworkReply *m_reply;
    qint64 m_limit;
    QByteArray m_body;
    std::optional<int> m_status;
    std::coroutine_handle<> m_waiting;
    bool m_resumed = false;
    bool m_enough = false;
    bool m_readQueued = false;
};

QString transportFailureText(int networkError, const QString &detail)
{
    switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("SocketException: Connection refused (%1)").arg(detail);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("SocketException: Failed host lookup (%1)").arg(detail);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("SocketException: Connection reset by peer (%1)").arg(detail);
    case QNetworkReply::ContentReSendError:
        // The connection closed before the reply; the request is not sent again.
        return QStringLiteral("SocketException: Connection reset by peer before the reply");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("TimeoutException: the connection timed out (%1)").arg(detail);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("HandshakeException: %1").arg(detail);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("SocketException: Network is unreachable (%1)").arg(detail);
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("SocketException: connection aborted (%1)").arg(detail);
    default:
        return QStringLiteral("ClientException: %1").arg(detail);
    }
}

bool ApiService::_announcesMoreThan(const QByteArray &contentLength, qint64 limit)
{
    bool ok = false;
    const qulonglong length = contentLength.trimmed().toULongLong(&ok);
    return ok && length > qulonglong(qMax<qint64>(limit, 0));
}

ApiService::Response ApiService::_responseFrom(const RawReply &reply)
{
    switch (reply.stop) {
    case RawReply::Stop::Cancelled:
        throw ApiError::transport(cancelledText);
    case RawReply::Stop::TooLarge:
        throw ApiError::transport(
            QStringLiteral("ClientException: The server's reply is too large to be read."));
    case RawReply::Stop::TooSlow:
        throw ApiError::transport(
            QStringLiteral("TimeoutException: the server did not finish its reply within the time limit"));
    case RawReply::Stop::None:
        break;
    }
    // Only the transfer time-out cancels a request that the client did not stop itself.
    if (reply.networkError == QNetworkReply::OperationCanceledError)
        throw ApiError::transport(
            QStringLiteral("TimeoutException: the server sent nothing within the time limit"));
    if (!reply.status)
        throw ApiError::transport(transportFailureText(reply.networkError, reply.errorString));
    // For a 307 or 308 the HTTP layer prepares to send the body again even when it follows no
    // redirect; the body refuses, and the reply is its status like any other redirect.
    const bool redirect = *reply.status >= 300 && *reply.status < 400;
    if (redirect && reply.networkError == QNetworkReply::ContentReSendError)
        return Response {*reply.status, reply.body, {}};
    if (reply.networkError != QNetworkReply::NoError && !isStatusError(reply.networkError, *reply.status))
        throw ApiError::transport(transportFailureText(reply.networkError, reply.errorString));
    return Response {*reply.status, reply.body, {}};
}

void ApiService::abortRequests()
{
    // Aborting resumes the reply's coroutine at once, which takes the reply off the list and may
    // start other requests; only those in flight now are stopped. Newest first: aborting a request on
    // the wire frees its connection, and the network thread would start a queued one on it before that
    // one's own abort arrives.
    const QList<QPointer<ReplyReader>> readers(m_inFlight.begin(), m_inFlight.end());
    for (auto it = readers.crbegin(); it != readers.crend(); ++it) {
        if (*it)
            (*it)->stop(RawReply::Stop::Cancelled);
    }
}

void ApiService::shutDown()
{
    m_closed = true;
    abortRequests();
    for (auto *job : findChildren<OffThreadJob *>(QString(), Qt::FindDirectChildrenOnly))
        job->finishNow();
}

QCoro::Task<void> ApiService::_runOffThread(std::function<void()> work)
{
    if (m_closed)
        throw ApiError::transport(cancelledText);
    auto failure = std::make_shared<std::optional<QString>>();
    auto *job = new OffThreadJob(this);
    std::function<void()> guarded = [work = std::move(work), failure]() {
        try {
            work();
        } catch (const std::exception &error) {
            *failure = QStringLiteral("ClientException: %1").arg(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            *failure = QStringLiteral("ClientException: the reply could not be read");
        }
    };
    job->start(std::move(guarded));
    co_await job->finished();
    job->deleteLater();
    if (m_closed)
        throw ApiError::transport(cancelledText);
    if (*failure)
        throw ApiError::transport(**failure);
}

QCoro::Task<ApiService::Response> ApiService::_exchange(QByteArray verb, QNetworkRequest request,
                                                        QByteArray payload, ExchangeOptions options)
{
    if (m_closed)
        throw ApiError::transport(cancelledText);
    if (!token && !options.signedOut)
        throw ApiError::noSession();
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
    request.setTransferTimeout(
        int(std::clamp<qint64>(transferTimeout.count(), 1, std::numeric_limits<int>::max())));

    auto *body = new OneShotBody(std::move(payload));
    QNetworkReply *reply = m_network->sendCustomRequest(request, verb, body);
    body->setParent(reply);
    const std::chrono::milliseconds deadline
        = options.deadline ? requestDeadline : std::chrono::milliseconds(0);
    auto *reader = new ReplyReader(reply, maxReplyBytes, deadline);
    m_inFlight.append(reader);
    co_await reader->finished();
    m_inFlight.removeOne(reader);
    reply->deleteLater();

    RawReply raw;
    raw.stop = reader->stopped;
    raw.status = reader->status();
    if (reader->readEnough()) {
        raw.networkError = QNetworkReply::NoError;
    } else {
        raw.networkError = reply->error();
        raw.errorString = reply->errorString();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            raw.status = status.toInt();
    }
    if (raw.stop == RawReply::Stop::None)
        raw.body = reader->takeBody();
    Response response = _responseFrom(raw);
    raw.body = {};

    // An HTML page parses as no JSON at its first byte: nothing to take to the worker.
    const bool html = startsLikeHtml(response.body);
    if (options.use == BodyUse::Document && response.body.size() >= offThreadBytes && !html) {
        auto parsed = std::make_shared<ParsedBody>();
        std::function<void()> parse = [parsed, bytes = response.body]() {
            parsed->document = QJsonDocument::fromJson(bytes, &parsed->error);
        };
        auto parsing = _runOffThread(std::move(parse));
        co_await std::move(parsing);
        response.parsed = std::move(parsed);
    }
    co_return response;
}

QCoro::Task<ApiService::Response> ApiService::_send(QByteArray verb, QString path,
                                                    std::optional<OrderedJson> body, ExchangeOptions options)
{
    QNetworkRequest request(QUrl(baseUrl + path));
    for (const auto &[name, value] : _headers())
        request.setRawHeader(name, value);
    QByteArray payload;
    if (body) {
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
        payload = body->toJson();
    }
    co_return co_await _exchange(std::move(verb), std::move(request), std::move(payload), options);
}

QCoro::Task<ApiService::Response> ApiService::_get(QString path)
{
    co_return co_await _send("GET", std::move(path), std::nullopt);
}

QCoro::Task<ApiService::Response> ApiService::_getList(QString path)
{
    ExchangeOptions options;
    options.use = BodyUse::List;
    // From the request on: the lists of a refresh arrive one after another, and each is read with the
    // buffers the one before it touched.
    auto reading = std::make_shared<json::LongRead>();
    Response response = co_await _send("GET", std::move(path), std::nullopt, options);
    response.longRead = std::move(reading);
    co_return response;
}

QCoro::Task<ApiService::Response> ApiService::_getSignedOut(QString path)
{
    ExchangeOptions options;
    options.signedOut = true;
    co_return co_await _send("GET", std::move(path), std::nullopt, options);
}

QCoro::Task<ApiService::Response> ApiService::_postSignedOut(QString path, OrderedJson body)
{
    ExchangeOptions options;
    options.signedOut = true;
    co_return co_await _send("POST", std::move(path), std::move(body), options);
}

QCoro::Task<ApiService::Response> ApiService::_delete(QString path, std::optional<OrderedJson> body)
{
    co_return co_await _send("DELETE", std::move(path), std::move(body));
}

QCoro::Task<ApiService::Response> ApiService::_post(QString path, std::optional<OrderedJson> body)
{
    co_return co_await _send("POST", std::move(path), std::move(body));
}

QCoro::Task<ApiService::Response> ApiService::_put(QString path, OrderedJson body)
{
    co_return co_await _send("PUT", std::move(path), std::move(body));
}

QCoro::Task<ApiService::Response> ApiService::_patch(QString path, OrderedJson body)
{
    co_return co_await _send("PATCH", std::move(path), std::move(body));
}

std::pair<QByteArray, QByteArray> ApiService::_multipartBody(const QList<std::pair<QString, QString>> &fields,
                                                             const QList<MultipartFile> &files)
{
    // 48 random characters: a boundary that occurs in a file's bytes by chance is out of the question.
    static constexpr char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray boundary = "brevanta-";
    for (int i = 0; i < 48; ++i)
        boundary += alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))];

    QByteArray body;
    const auto startPart = [&](const QByteArray &disposition) {
        body += "--" + boundary + "\r\nContent-Disposition: " + disposition + "\r\n";
    };
    for (const auto &[name, value] : fields) {
        startPart("form-data; name=" + quotedHeaderValue(name));
        body += "\r\n" + value.toUtf8() + "\r\n";
    }
    for (const auto &file : files) {
        startPart("form-data; name=" + quotedHeaderValue(file.fieldName)
                  + "; filename=" + quotedHeaderValue(file.fileName));
        if (!file.contentType.isNull())
            body += "Content-Type: " + file.contentType + "\r\n";
        body += "\r\n" + file.bytes + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return {body, "multipart/form-data; boundary=" + boundary};
}

QCoro::Task<ApiService::Response> ApiService::_postMultipart(QString path,
                                                             QList<std::pair<QString, QString>> fields,
                                                             QList<MultipartFile> files)
{
    auto [body, contentType] = _multipartBody(fields, files);
    QNetworkRequest request(QUrl(baseUrl + path));
    request.setRawHeader("Accept", "application/json");
    if (token)
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    request.setRawHeader("Content-Type", contentType);
    ExchangeOptions options;
    options.deadline = false;
    co_return co_await _exchange("POST", std::move(request), std::move(body), options);
}

} // namespace brevanta
