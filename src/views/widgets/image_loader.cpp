#include "views/widgets/image_loader.h"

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

// Image requests must never carry the service's session, so this jar neither keeps nor sends anything.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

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
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200)
        co_return QImage();
    QByteArray bytes = reply->readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    co_return reader.read();
}

} // namespace brevanta
