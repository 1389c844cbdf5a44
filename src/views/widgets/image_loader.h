#pragma once

#include <QCache>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

class QNetworkAccessManager;

namespace brevanta {

// Fetches and decodes images once per address, for every widget or painted row that shows one, and keeps
// the decoded images in a shared cache. NetworkImage uses it; a delegate that paints pictures in list rows
// asks it directly and repaints on loaded():
//
//     ImageLoader *loader = ImageLoader::instance();
//     if (const QImage *image = loader->cached(url)) paintPicture(*image);
//     else { paintLetters(); if (!loader->hasFailed(url)) loader->request(url); }
//     connect(loader, &ImageLoader::loaded, view->viewport(), qOverload<>(&QWidget::update));
//
// Requests carry no credentials: a manager of their own that never sets an Authorization header and keeps
// no cookies, and only http and https addresses are fetched.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    static ImageLoader *instance();
    ~ImageLoader() override;

    QNetworkAccessManager *manager() const { return m_manager; }

    const QImage *cached(const QUrl &url) const { return m_cache.object(url.toString()); }
    // Whether the last fetch of the address failed (until it is requested again or the cache is cleared).
    bool hasFailed(const QUrl &url) const { return m_failed.contains(url); }
    void clearCache();

    // Starts a fetch unless one of the address is running.
    void request(const QUrl &url);

signals:
    void loaded(const QUrl &url, const QImage &image);
    void failed(const QUrl &url);

private:
    explicit ImageLoader(QObject *parent);
    QCoro::Task<> fetch(QUrl url);
    QCoro::Task<QImage> download(const QUrl &url);

    QNetworkAccessManager *m_manager;
    QCache<QString, QImage> m_cache;
    QSet<QUrl> m_inFlight;
    QSet<QUrl> m_failed;
    bool m_closing = false;
};

} // namespace brevanta
