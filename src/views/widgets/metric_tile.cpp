/*
 * Combines a painted card with three child widgets laid out on it. The setters for title and value
 * write to the children and rebuild the accessible name; those for icon and gradient lead to a
 * redraw. applyCompact() applies the sizes that depend on the tile's width and runs at
 * construction, on a new icon and on resizes. paintEvent() draws the card and the icon's tinted
 * box, and the children then draw glyph and texts on top.
 */
#include "views/widgets/metric_tile.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/fit_label.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace brevanta {

namespace {
constexpr int kRadius = AppTheme::cardRadius;
} // namespace

MetricTile::MetricTile(QWidget *parent)
    : QAbstractButton(parent)
    , m_iconColor(AppTheme::primary())
    , m_from(AppTheme::fieldFill())
    , m_to(AppTheme::surface())
{
    setObjectName(QStringLiteral("metricTile"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAttribute(Qt::WA_Hover);
    // The application's keyboard focus ring follows the card's corners.
    setProperty("focusRadius", kRadius);

    auto *layout = new QVBoxLayout(this);
    m_iconBox = new QLabel(this);
    m_iconBox->setObjectName(QStringLiteral("metricIcon"));
    m_iconBox->setAlignment(Qt::AlignCenter);
    m_value = new FitLabel(this);
    m_value->setObjectName(QStringLiteral("metricValue"));
    m_title = new ElidedLabel(this);
    m_title->setObjectName(QStringLiteral("metricTitle"));
    AppTheme::setStyleProperty(m_title, "tone", QStringLiteral("muted"));
    // Mouse events pass through the children, so a press on the value or the icon reaches the
    // button.
    for (QWidget *child : {static_cast<QWidget *>(m_iconBox), static_cast<QWidget *>(m_value),
                           static_cast<QWidget *>(m_title)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_iconBox, 0, Qt::AlignLeft);
    layout->addStretch(1);
    layout->addWidget(m_value);
    layout->addWidget(m_title);
    applyCompact();
}

void MetricTile::setTitle(const QString &title)
{
    m_title->setFullText(title);
    updateAccessibleName();
}

QString MetricTile::title() const
{
    return m_title->fullText();
}

void MetricTile::setValue(const QString &value)
{
    m_value->setText(value);
    updateAccessibleName();
}

QString MetricTile::value() const
{
    return m_value->text();
}

void MetricTile::setIcon(const QString &iconName, const QColor &color)
{
    m_iconName = iconName;
    m_iconColor = color;
    // The compact state need not have changed here; clearing the flag gets applyCompact() past its
    // early return, so the new glyph and colour reach the label.
    m_compactApplied = false;
    applyCompact();
}

void MetricTile::setGradient(const QColor &from, const QColor &to)
{
    m_from = from;
    m_to = to;
    update();
}

void MetricTile::updateAccessibleName()
{
    // Both setters end up here, so the name is current whichever runs last, as in "Total Students:
    // 42".
    setAccessibleName(m_title->fullText() + QStringLiteral(": ") + m_value->text());
}

void MetricTile::applyCompact()
{
    const bool compact = width() < compactBelow;
    // A width of 159 is compact, 160 is not. Resizes that stay on one side of that limit stop here
    // and leave fonts and margins alone; the flag lets the first call through even when the state
    // already matches.
    if (compact == m_compact && m_compactApplied)
        return;
    m_compact = compact;
    m_compactApplied = true;
    const int box = compact ? 32 : 44;
    const int glyph = compact ? 18 : 24;
    m_iconBox->setFixedSize(box, box);
    m_iconBox->setFont(Icons::font(glyph));
    m_iconBox->setText(Icons::glyph(m_iconName));
    // The box is painted by the tile (a tint of the icon's colour); the label draws the glyph only.
    AppTheme::setTextColor(m_iconBox, m_iconColor);
    m_value->setFont(AppTheme::customFont(compact ? 20 : 28, QFont::Bold));
    m_title->setFont(AppTheme::customFont(compact ? 12 : 13));
    const int pad = compact ? AppTheme::spaceM : AppTheme::spaceL;
    layout()->setContentsMargins(pad, pad, pad, pad);
    layout()->setSpacing(compact ? 4 : AppTheme::spaceS);
    update();
}

QSize MetricTile::sizeHint() const
{
    return {180, 140};
}

QSize MetricTile::minimumSizeHint() const
{
    // QWidget would otherwise report the layout's minimum; zero lets a parent layout shrink the
    // tile below its content.
    return {0, 0};
}

void MetricTile::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    applyCompact();
}

void MetricTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path; the half-pixel inset keeps the outline inside the
    // widget and on whole pixels.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    QPainterPath path;
    path.addRoundedRect(card, kRadius, kRadius);
    p.fillPath(path, gradient);
    if (underMouse() || isDown())
        p.fillPath(path, AppTheme::withAlpha(Qt::white, isDown() ? 0.08 : 0.04));
    p.setPen(QPen(AppTheme::hairline(), 1));
    p.drawPath(path);

    // The box follows the label's geometry, so it takes the size applyCompact() gave the label.
    const QRectF box = QRectF(m_iconBox->geometry());
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(m_iconColor, 0.18));
    p.drawRoundedRect(box, 10, 10);
}

} // namespace brevanta
