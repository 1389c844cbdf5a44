#pragma once

#include <QColor>
#include <QFrame>

class QVBoxLayout;

namespace brevanta {

// A rounded box tinted with a colour that carries a meaning: a note, a warning, a prompt. The fill is
// the accent at a low opacity and the border the accent at a higher one. Usage:
//   auto *note = new TintedPanel(AppTheme::amberDark(), this);
//   note->contentLayout()->addWidget(text);
//   note->setAccent(AppTheme::successColor());                    // later, on rebuild
//   auto *qrPanel = new TintedPanel(Qt::white, this);
//   qrPanel->setSolidFill(Qt::white);                             // an opaque white panel (QR codes)
// Children draw on the panel; labels keep their own text colour.
class TintedPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TintedPanel(const QColor &accent, QWidget *parent = nullptr);

    QVBoxLayout *contentLayout() const { return m_layout; }

    void setAccent(const QColor &accent);
    QColor accent() const { return m_accent; }
    // Opacities of the fill and the border (defaults 0.1 and 0.4); a border width of 0 draws none.
    void setTint(qreal fillAlpha, qreal borderAlpha);
    void setBorderWidth(qreal width);
    // An opaque fill in place of the tint.
    void setSolidFill(const QColor &fill);
    void setRadius(int radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QColor m_accent;
    QColor m_solidFill;
    qreal m_fillAlpha = 0.1;
    qreal m_borderAlpha = 0.4;
    qreal m_borderWidth = 1.0;
    int m_radius = 12;
};

} // namespace brevanta
