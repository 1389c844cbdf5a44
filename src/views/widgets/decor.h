#pragma once

#include "theme/app_theme.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace brevanta {

// A rounded box filled with a colour and bordered in another: banners, notice boxes, coloured-border
// cards. setTint() gives the usual look of a meaning colour (a faint fill, a stronger border). Usage:
//   auto *banner = new TintBox(this);
//   banner->setTint(AppTheme::amber());
//   banner->contentLayout()->addWidget(text);
//   card->setColors(AppTheme::surface(), AppTheme::successColor(), 1.5);   // a card with a green border
// Its labels draw on it: give them colours with AppTheme::setTextColor or tones.
class TintBox : public QFrame
{
    Q_OBJECT
public:
    explicit TintBox(QWidget *parent = nullptr, int padding = AppTheme::spaceM, int radius = 12);

    // The fill at `fillAlpha` of the colour, the border at `borderAlpha`.
    void setTint(const QColor &color, qreal fillAlpha = 0.1, qreal borderAlpha = 0.35, qreal borderWidth = 1);
    void setColors(const QColor &fill, const QColor &border, qreal borderWidth = 1);
    void setRadius(int radius);

    QColor fillColor() const { return m_fill; }
    QColor borderColor() const { return m_border; }
    qreal borderWidth() const { return m_borderWidth; }

    // A vertical layout with the padding given at construction.
    QVBoxLayout *contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QColor m_fill;
    QColor m_border;
    qreal m_borderWidth = 1;
    int m_radius;
};

// A hairline rule between sections, horizontal (1 pixel high) or vertical (1 pixel wide); Divider draws
// a softer line that can carry a caption.
class HairlineRule : public QWidget
{
    Q_OBJECT
public:
    explicit HairlineRule(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
};

} // namespace brevanta
