/*
 * Shows one picture, scaled to the widget, or a filled box with a spinner or failure icon while
 * there is none. A picture comes at once from Base64 data, a file, a ready image or the loader's
 * cache, or later through the shared loader's signals, which reach every instance; the handlers
 * therefore keep only an answer for the address in m_url while the state is Loading. State changes
 * go through setState. m_image holds the picture at full size, and m_scaled is a copy for
 * painting, dropped whenever the picture, fit or size changes.
 */
#include "views/widgets/network_image.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/image_loader.h"
#include "views/widgets/spinner.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>

namespace brevanta {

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
    // An address already loading or loaded is left alone, so setting it again starts no second
    // request. After a failure the same address is tried again.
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
    // The hit is copied into m_image straight away, so the widget keeps no pointer into the
    // loader's cache.
    if (const QImage *hit = loader->cached(url)) {
        m_image = *hit;
        setState(State::Loaded);
        return;
    }
    // Loading must be set before the request: onLoaded and onFailed drop any answer that arrives
    // in another state.
    setState(State::Loading);
    loader->request(url);
}

void NetworkImage::setBase64(const QString &data)
{
    // With the address cleared, a late answer for an earlier setUrl no longer matches and cannot
    // replace this picture.
    m_url = QUrl();
    showImage(decodeBase64Image(data));
}

void NetworkImage::setLocalFile(const QString &path)
{
    m_url = QUrl();
    QImage image;
    // An empty path leaves the image null, as an unreadable file does, and showImage turns both
    // into Failed.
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

// A null image means that reading or decoding failed. The layout is told because sizeHint follows
// the picture.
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
    // Without the abort option Qt would skip invalid characters and decode the rest; here one bad
    // character gives a null image.
    const auto decoded
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QByteArray bytes = *decoded;
    // The buffer reads from bytes without copying, so bytes has to outlive the reader.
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

// The signal goes out last, so receivers find the spinner, the property and state() already up to
// date. It is also emitted when the state is set to the value it had.
void NetworkImage::setState(State state)
{
    m_state = state;
    m_spinner->setVisible(state == State::Loading);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    // Q_ENUM lets the variant convert to the enumerator's name, such as "Loading".
    setProperty("imageState", QVariant::fromValue(state).toString());
    update();
    emit stateChanged(state);
}

void NetworkImage::setFit(Fit fit)
{
    // The repaint test compares sizes only, so a new fit has to drop the scaled copy itself.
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
    // Device pixels become logical ones: 200x100 at ratio 2 asks for 100x50.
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
    // The clip rounds the placeholder as well as the picture.
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(clip);
    }
    if (m_state != State::Loaded || m_image.isNull()) {
        p.fillRect(rect(), m_placeholder);
        if (m_state == State::Failed && !m_failureIcon.isEmpty()) {
            // A third of the shorter side, within limits: a 90x60 box gives 20, a 300x300 box
            // gives 48.
            const int side
                = m_failureSize > 0 ? m_failureSize : std::clamp(std::min(width(), height()) / 3, 16, 48);
            const QColor color = m_failureColor.isValid() ? m_failureColor : AppTheme::mutedText();
            const QIcon icon = Icons::icon(m_failureIcon, color, side);
            icon.paint(&p, QRect((width() - side) / 2, (height() - side) / 2, side, side));
        }
        return;
    }
    // Scaling to device pixels keeps the picture sharp on dense screens. A changed ratio also
    // changes the target, which renews the copy.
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
            // The picture is enlarged or shrunk until it covers the box, then its middle is cut
            // out: 400x200 for a 100x100 target becomes 200x100, copied from x = 50.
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
    // Contain can leave the copy smaller than the box, so it is centred: 100x50 in 100x100 is
    // drawn at y = 25.
    const QSizeF logical = m_scaled.deviceIndependentSize();
    p.drawPixmap(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), m_scaled);
}

} // namespace brevanta

