/*
 * Draws a circular arc that either turns on a timer or stands still at a given fraction. Showing,
 * hiding and setProgress() all go through updateTimer(), which runs the timer only while the
 * widget is visible and has no fraction; each tick advances m_angle and repaints.
 */
#include "views/widgets/spinner.h"

#include "theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace brevanta {

Spinner::Spinner(QWidget *parent, int diameter, qreal strokeWidth)
    : QWidget(parent)
    , m_color(AppTheme::primary())
    , m_diameter(diameter)
    , m_strokeWidth(strokeWidth)
{
    setObjectName(QStringLiteral("spinner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Loading"));
    m_timer.setInterval(16);
    // Six degrees every 16 ms makes 60 steps, about one second, for a full turn.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void Spinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Spinner::setDiameter(int diameter)
{
    m_diameter = std::max(4, diameter);
    updateGeometry();
    update();
}

void Spinner::setStrokeWidth(qreal width)
{
    m_strokeWidth = width;
    update();
}

void Spinner::setProgress(std::optional<qreal> fraction)
{
    // Out-of-range values are clamped, so 1.2 draws a full circle; an empty value stays empty and
    // spins.
    if (fraction)
        fraction = std::clamp(*fraction, 0.0, 1.0);
    m_progress = fraction;
    updateTimer();
    update();
}

void Spinner::updateTimer()
{
    if (isVisible() && !m_progress)
        m_timer.start();
    else
        m_timer.stop();
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min<qreal>(std::min(width(), height()), m_diameter);
    // Half the pen's width plus half a pixel keeps the stroke inside the square: diameter 20 with
    // stroke 2.5 gives an inset of 1.75 and a box of 16.5.
    const qreal inset = m_strokeWidth / 2 + 0.5;
    const QRectF box((width() - side) / 2 + inset, (height() - side) / 2 + inset, side - 2 * inset,
                     side - 2 * inset);
    QPen pen(m_color, m_strokeWidth, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Angles are in 1/16 degree, counter-clockwise from three o'clock.
    if (m_progress) {
        // Starts at twelve o'clock, and the negative span runs clockwise: 0.25 gives -1440, ending
        // at three o'clock.
        p.drawArc(box, 90 * 16, -static_cast<int>(*m_progress * 360 * 16));
        return;
    }
    // Negating the growing angle turns the three-quarter arc clockwise.
    p.drawArc(box, -m_angle * 16, 270 * 16);
}

QWidget *progressPage(const QString &objectName, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    auto *spinner = new Spinner(page, 36, 3);
    spinner->setColor(AppTheme::primary());
    layout->addWidget(spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    return page;
}

} // namespace brevanta
