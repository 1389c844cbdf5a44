/*
 * Paints a round avatar from two layers: a NetworkImage child that holds the photo, and the
 * widget's own paintEvent, which draws the fallback disc and the border. The image setters just
 * pass their source to the child; its stateChanged signal then leads to refreshImage, which shows
 * or hides the child and repaints. showsImage reads the child's state each time, so no second flag
 * has to be kept in step with it. Whatever changes the size or the border width must also run
 * placeImage, because the child's geometry and corner radius derive from both.
 */
#include "views/widgets/avatar.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/network_image.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace brevanta {

Avatar::Avatar(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_image(new NetworkImage(this))
    , m_background(AppTheme::primary())
    , m_foreground(Qt::white)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_image->setObjectName(QStringLiteral("avatarImage"));
    m_image->setFit(NetworkImage::Fit::Cover);
    // Until a photo is loaded the fallback disc stands in its place, so the child gets no
    // placeholder colour or failure icon of its own.
    m_image->setPlaceholderColor(Qt::transparent);
    m_image->setFailureIcon({});
    // The child covers most of the avatar; this lets clicks on the photo reach the avatar itself.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_image->hide();
    connect(m_image, &NetworkImage::stateChanged, this, &Avatar::refreshImage);
    // The size comes before placeImage, which reads rect().
    setFixedSize(diameter, diameter);
    placeImage();
}

QString Avatar::initialOf(const QString &name, const QString &fallback)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return fallback;
    // A letter outside the basic plane is two UTF-16 units; keep it whole.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

void Avatar::setDiameter(int diameter)
{
    m_diameter = diameter;
    setFixedSize(diameter, diameter);
    placeImage();
    update();
}

void Avatar::setImageUrl(const QUrl &url)
{
    m_image->setUrl(url);
}

void Avatar::setImageSource(const QString &addressOrBase64)
{
    m_image->setSource(addressOrBase64);
}

void Avatar::setLocalFile(const QString &path)
{
    m_image->setLocalFile(path);
}

void Avatar::clearImage()
{
    m_image->clear();
}

bool Avatar::showsImage() const
{
    return m_image->state() == NetworkImage::State::Loaded;
}

void Avatar::setFallbackText(const QString &text)
{
    m_text = text;
    update();
}

void Avatar::setFallbackIcon(const QString &iconName)
{
    m_icon = iconName;
    update();
}

void Avatar::setColors(const QColor &background, const QColor &foreground)
{
    m_background = background;
    m_foreground = foreground;
    update();
}

void Avatar::setFallbackPixelSize(int pixelSize)
{
    m_fallbackPixels = pixelSize;
    update();
}

void Avatar::setBorder(const QColor &color, qreal width)
{
    m_borderColor = color;
    // A negative width counts as 0, so the inset in placeImage can't push the photo beyond the
    // widget.
    m_borderWidth = std::max<qreal>(0, width);
    placeImage();
    update();
}

void Avatar::refreshImage()
{
    m_image->setVisible(showsImage());
    update();
}

void Avatar::placeImage()
{
    // The child paints above its parent and would cover the border, so it is moved inside it.
    // Rounding up keeps a fractional border clear: at diameter 40 a width of 1.5 insets by 2,
    // leaving a photo 36 wide with a corner radius of 18, which is a circle.
    const int inset = static_cast<int>(std::ceil(m_borderWidth));
    const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
    m_image->setGeometry(inner);
    m_image->setCornerRadius(inner.width() / 2);
}

void Avatar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeImage();
}

void Avatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect());
    if (!showsImage()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_background);
        p.drawEllipse(circle);
        const int side = std::min(width(), height());
        if (!m_icon.isEmpty()) {
            // Without a set size the icon takes half the side: 20 pixels at diameter 40, drawn
            // from (10, 10). An icon wins over a text when both are set.
            const int iconSide = m_fallbackPixels > 0 ? m_fallbackPixels : side / 2;
            Icons::icon(m_icon, m_foreground, iconSide)
                .paint(&p, QRect((width() - iconSide) / 2, (height() - iconSide) / 2, iconSide, iconSide));
        } else if (!m_text.isEmpty()) {
            // The theme's font is scaled for the user; the letter is sized to its circle instead.
            QFont font = AppTheme::baseFont();
            // Diameter 40 gives a letter of 16 pixels; at 16 the formula gives 6, so the minimum
            // of 8 applies.
            font.setPixelSize(m_fallbackPixels > 0 ? m_fallbackPixels : std::max(8, side * 2 / 5));
            font.setWeight(QFont::ExtraBold);
            p.setFont(font);
            p.setPen(m_foreground);
            p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
        }
    }
    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        p.setPen(QPen(m_borderColor, m_borderWidth));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the ellipse shrinks by half the width to keep the whole
        // stroke inside the widget: a width of 2 puts the path 1 pixel in.
        const qreal half = m_borderWidth / 2;
        p.drawEllipse(circle.adjusted(half, half, -half, -half));
    }
}

} // namespace brevanta
