#include "views/widgets/image_loader.h"

#include "core/off_thread_job.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace brevanta {

namespace {

constexpr int kCacheKilobytes = 64 * 1024;
// No screen shows a picture larger than a big window: a camera's 12-megapixel photo is decoded at this
// size at most (JPEG decodes faster scaled, and the cache keeps a few of them, not one).
constexpr int kLargestSide = 2048;
// As for the service's replies: a body this large is no picture of the library.
constexpr qint64 kLargestDownload = 64 * 1024 * 1024;

// Image requests must never carry the service's session, so this jar neither keeps nor sends anything.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

QImage decodeImage(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > kLargestSide)
        reader.setScaledSize(size.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

ImageLoader *ImageLoader::instance()
{
    static QPointer<ImageLoader> loader;
    if (!loader)
        loader = new ImageLoader(QCoreApplication::instance());
    return loader;
}

ImageLoader::ImageLoader(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCookieJar(new NoCookieJar(m_manager));
    m_cache.setMaxCost(kCacheKilobytes);
}

ImageLoader::~ImageLoader()
{
    // A download still waiting when the program ends must finish now: deleting its reply with the
    // manager would leave its coroutine suspended for ever.
    m_closing = true;
    const auto replies = m_manager->findChildren<QNetworkReply *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QPointer<QNetworkReply> reply : replies) {
        if (reply && !reply->isFinished())
            reply->abort();
    }
    // Likewise a picture being decoded: its coroutine resumes now, while the loader still stands.
    for (auto *job : findChildren<OffThreadJob *>(QString(), Qt::FindDirectChildrenOnly))
        job->finishNow();
}

void ImageLoader::clearCache()
{
    m_cache.clear();
    m_failed.clear();
}

void ImageLoader::request(const QUrl &url)
{
    if (m_inFlight.contains(url))
        return;
    m_inFlight.insert(url);
    m_failed.remove(url);
    fetch(url);
}

QCoro::Task<> ImageLoader::fetch(QUrl url)
{
    QImage image;
    try {
        image = co_await download(url);
    } catch (...) { }
    m_inFlight.remove(url);
    if (m_closing)
        co_return;
    if (image.isNull()) {
        m_failed.insert(url);
        emit failed(url);
        co_return;
    }
    m_cache.insert(url.toString(), new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    emit loaded(url, image);
}

QCoro::Task<QImage> ImageLoader::download(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return QImage();
    // A fresh request with no headers of ours: nothing of the signed-in session goes with it.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_manager->get(request),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    QNetworkReply *raw = reply.get();
    connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
        if (received > kLargestDownload || total > kLargestDownload)
            raw->abort();
    });
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200 || m_closing)
        co_return QImage();
    // Decoding a photo takes tens of milliseconds: off the UI thread, beside the store's list work.
    auto decoded = std::make_shared<QImage>();
    auto *job = new OffThreadJob(this, OffThreadJob::Lane::Independent);
    job->start([decoded, bytes = reply->readAll()]() { *decoded = decodeImage(bytes); });
    reply.reset();
    co_await job->finished();
    job->deleteLater();
    co_return std::move(*decoded);
}

} // namespace brevanta
