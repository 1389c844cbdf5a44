/*
 * Paints a text as a QR code centred in the widget. setText encodes the text once and keeps the
 * code, and paintEvent and toImage render that kept code with the same quiet zone. Painting counts
 * in device pixels and shows an icon instead when the kept code is not valid.
 */
#include "views/widgets/qr_code_view.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace brevanta {

QrCodeView::QrCodeView(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(tr("QR code"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void QrCodeView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_code = QrCode::encode(text);
    update();
}

void QrCodeView::setQuietZone(int modules)
{
    m_quietZone = std::max(0, modules);
    update();
}

QImage QrCodeView::toImage(int side) const
{
    return m_code.toImage(side, m_quietZone);
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int side = std::min(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    p.fillRect(square, Qt::white);
    if (!m_code.isValid()) {
        const int iconSide = std::max(16, side * 2 / 3);
        Icons::icon(QStringLiteral("qr_code_2"), QColor::fromRgb(0x42, 0x42, 0x42), iconSide)
            .paint(&p,
                   QRect(square.center().x() - iconSide / 2, square.center().y() - iconSide / 2, iconSide,
                         iconSide));
        return;
    }
    // Work in device pixels so every module is a whole number of them.
    const qreal ratio = devicePixelRatioF();
    const QImage modules = m_code.toModuleImage(m_quietZone);
    const int count = modules.width();
    const int devicePixels = static_cast<int>(std::floor(side * ratio));
    // Rounded down: a side of 150 at a ratio of 1.5 has 225 device pixels, so 33 modules get 6
    // each. They cover 198 of them, and the rest becomes an even margin.
    const int perModule = devicePixels / count;
    p.setRenderHint(QPainter::SmoothPixmapTransform, perModule < 1);
    // With fewer device pixels than modules no whole number fits, so the image is scaled down
    // smoothly over the full square.
    if (perModule < 1) {
        p.drawImage(square, modules);
        return;
    }
    const qreal drawn = count * perModule / ratio;
    const QRectF target(square.x() + (side - drawn) / 2, square.y() + (side - drawn) / 2, drawn, drawn);
    // Snap to the device grid.
    const QPointF topLeft(std::round(target.x() * ratio) / ratio, std::round(target.y() * ratio) / ratio);
    p.drawImage(QRectF(topLeft, target.size()), modules);
}

} // namespace brevanta
