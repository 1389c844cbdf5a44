#include "views/widgets/network_image.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/spinner.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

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

// Fetches and decodes images once per address for every NetworkImage that shows it.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    static ImageLoader *instance()
    {
        static QPointer<ImageLoader> loader;
        if (!loader)
            loader = new ImageLoader(QCoreApplication::instance());
        return loader;
    }

    QNetworkAccessManager *manager() const { return m_manager; }

    const QImage *cached(const QUrl &url) const { return m_cache.object(url.toString()); }
    void clearCache() { m_cache.clear(); }

    void request(const QUrl &url)
    {
        if (m_inFlight.contains(url))
            return;
        m_inFlight.insert(url);
        fetch(url);
    }

signals:
    void loaded(const QUrl &url, const QImage &image);
    void failed(const QUrl &url);

private:
    explicit ImageLoader(QObject *parent)
        : QObject(parent)
        , m_manager(new QNetworkAccessManager(this))
    {
        m_manager->setCookieJar(new NoCookieJar(m_manager));
        m_cache.setMaxCost(kCacheKilobytes);
    }

    QCoro::Task<> fetch(QUrl url)
    {
        QImage image;
        try {
            image = co_await download(url);
        } catch (...) { }
        m_inFlight.remove(url);
        if (image.isNull()) {
            emit failed(url);
            co_return;
        }
        m_cache.insert(url.toString(), new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
        emit loaded(url, image);
    }

    QCoro::Task<QImage> download(const QUrl &url)
    {
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            co_return QImage();
        // A fresh request with no headers of ours: nothing of the signed-in session goes with it.
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
            m_manager->get(request), [](QNetworkReply *r) { r->deleteLater(); });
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

    QNetworkAccessManager *m_manager;
    QCache<QString, QImage> m_cache;
    QSet<QUrl> m_inFlight;
};

NetworkImage::NetworkImage(QWidget *parent)
    : QWidget(parent)
    , m_placeholder(AppTheme::fieldFill())
{
    setObjectName(QStringLiteral("networkImage"));
    m_spinner = new Spinner(this, 22, 2.5);
    m_spinner->setObjectName(QStringLiteral("networkImageSpinner"));
    m_spinner->hide();
    ImageLoader *loader = ImageLoader::instance();
    connect(loader, &ImageLoader::loaded, this, &NetworkImage::onLoaded);
    connect(loader, &ImageLoader::failed, this, &NetworkImage::onFailed);
}

QNetworkAccessManager *NetworkImage::networkManager()
{
    return ImageLoader::instance()->manager();
}

void NetworkImage::clearCache()
{
    ImageLoader::instance()->clearCache();
}

void NetworkImage::setUrl(const QUrl &url)
{
    if (url == m_url && m_state != State::Failed && m_state != State::Empty)
        return;
    m_url = url;
    m_image = QImage();
    m_scaled = QPixmap();
    if (url.isEmpty()) {
        setState(State::Empty);
        return;
    }
    ImageLoader *loader = ImageLoader::instance();
    if (const QImage *hit = loader->cached(url)) {
        m_image = *hit;
        setState(State::Loaded);
        return;
    }
    setState(State::Loading);
    loader->request(url);
}

void NetworkImage::setBase64(const QString &data)
{
    m_url = QUrl();
    showImage(decodeBase64Image(data));
}

void NetworkImage::setLocalFile(const QString &path)
{
    m_url = QUrl();
    QImage image;
    if (!path.isEmpty()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        image = reader.read();
    }
    showImage(image);
}

void NetworkImage::setImage(const QImage &image)
{
    m_url = QUrl();
    showImage(image);
}

void NetworkImage::setSource(const QString &addressOrBase64)
{
    const QString text = addressOrBase64.trimmed();
    if (text.isEmpty()) {
        clear();
        return;
    }
    if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        setUrl(QUrl(text));
        return;
    }
    setBase64(text);
}

void NetworkImage::clear()
{
    m_url = QUrl();
    m_image = QImage();
    m_scaled = QPixmap();
    setState(State::Empty);
}

void NetworkImage::showImage(const QImage &image)
{
    m_image = image;
    m_scaled = QPixmap();
    setState(image.isNull() ? State::Failed : State::Loaded);
    updateGeometry();
}

QImage NetworkImage::decodeBase64Image(const QString &data)
{
    QString text = data;
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    if (comma >= 0)
        text = text.mid(comma + 1);
    // Line breaks and blanks are common in pasted or wrapped Base64; nothing else may stand in it.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    if (text.isEmpty())
        return {};
    const auto decoded
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QByteArray bytes = *decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

void NetworkImage::setFailureIcon(const QString &iconName, const QColor &color, int size)
{
    m_failureIcon = iconName;
    m_failureColor = color;
    m_failureSize = size;
    update();
}

void NetworkImage::onLoaded(const QUrl &url, const QImage &image)
{
    if (url != m_url || m_state != State::Loading)
        return;
    m_image = image;
    m_scaled = QPixmap();
    setState(State::Loaded);
    updateGeometry();
}

void NetworkImage::onFailed(const QUrl &url)
{
    if (url != m_url || m_state != State::Loading)
        return;
    setState(State::Failed);
}

void NetworkImage::setState(State state)
{
    m_state = state;
    m_spinner->setVisible(state == State::Loading);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    setProperty("imageState", QVariant::fromValue(state).toString());
    update();
    emit stateChanged(state);
}

void NetworkImage::setFit(Fit fit)
{
    m_fit = fit;
    m_scaled = QPixmap();
    update();
}

void NetworkImage::setCornerRadius(int radius)
{
    m_radius = radius;
    update();
}

void NetworkImage::setPlaceholderColor(const QColor &color)
{
    m_placeholder = color;
    update();
}

QSize NetworkImage::sizeHint() const
{
    if (!m_image.isNull())
        return m_image.size() / std::max<qreal>(1.0, m_image.devicePixelRatio());
    return {48, 48};
}

void NetworkImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scaled = QPixmap();
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(clip);
    }
    if (m_state != State::Loaded || m_image.isNull()) {
        p.fillRect(rect(), m_placeholder);
        if (m_state == State::Failed && !m_failureIcon.isEmpty()) {
            const int side
                = m_failureSize > 0 ? m_failureSize : std::clamp(std::min(width(), height()) / 3, 16, 48);
            const QColor color = m_failureColor.isValid() ? m_failureColor : AppTheme::mutedText();
            const QIcon icon = Icons::icon(m_failureIcon, color, side);
            icon.paint(&p, QRect((width() - side) / 2, (height() - side) / 2, side, side));
        }
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize target = size() * ratio;
    if (m_scaled.isNull() || m_scaledFor != target) {
        m_scaledFor = target;
        QImage scaled;
        switch (m_fit) {
        case Fit::Contain:
            scaled = m_image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            break;
        case Fit::Cover: {
            const QImage big
                = m_image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            scaled = big.copy((big.width() - target.width()) / 2, (big.height() - target.height()) / 2,
                              target.width(), target.height());
            break;
        }
        case Fit::Fill:
            scaled = m_image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            break;
        }
        m_scaled = QPixmap::fromImage(scaled);
        m_scaled.setDevicePixelRatio(ratio);
    }
    const QSizeF logical = m_scaled.deviceIndependentSize();
    p.drawPixmap(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), m_scaled);
}

} // namespace brevanta

#include "network_image.moc"
