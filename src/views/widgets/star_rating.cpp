/*
 * Draws rows of stars in which a fraction can fill part of a star, and turns mouse and key input
 * into a whole-number rating. Both widgets hand an origin and a value to the shared paintStars,
 * which reads the count, size, spacing and colours kept in the base class; the size hints come
 * from the same numbers through starsSize. In the input, pointer moves change only a hover
 * preview, while presses, keys and assistive tools go through setValue, which stores the value,
 * tells accessibility and then emits the signal. The first input constructed installs the
 * accessibility factory.
 */
#include "views/widgets/star_rating.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace brevanta {

namespace {

// Pixels left around the stars for the focus ring; starAt accepts points in this margin too.
constexpr int kRingPad = 4;

QColor defaultEmpty()
{
    return AppTheme::withAlpha(AppTheme::mutedText(), 0.6);
}

// Screen readers see the input as a slider from 1 to the star count.
class StarRatingAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit StarRatingAccessible(StarRatingInput *input)
        : QAccessibleWidget(input, QAccessible::Slider)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the value base must come before the conversion to void*: with two base
        // classes that part of the object has its own address, and a plain `this` would give the
        // caller the wrong pointer.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QStringLiteral("%1 of %2 stars").arg(input()->value()).arg(input()->starCount());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return input()->value(); }
    void setCurrentValue(const QVariant &value) override { input()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return input()->starCount(); }
    QVariant minimumValue() const override { return 1; }
    QVariant minimumStepSize() const override { return 1; }

private:
    StarRatingInput *input() const { return static_cast<StarRatingInput *>(widget()); }
};

// Qt asks the installed factories by meta-object class name, namespace included, so renaming the
// class or its namespace without changing the string would lose the slider interface. A null
// result lets Qt try other factories.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("brevanta::StarRatingInput") && object && object->isWidgetType())
        return new StarRatingAccessible(static_cast<StarRatingInput *>(object));
    return nullptr;
}

} // namespace

StarWidget::StarWidget(int starSize, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_size(starSize)
    , m_spacing(spacing)
    , m_filled(AppTheme::amber())
    , m_empty(defaultEmpty())
{ }

void StarWidget::setStarCount(int count)
{
    // At least one star keeps starsSize positive and gives the std::clamp calls that end at
    // m_count a valid range.
    m_count = std::max(1, count);
    // Comes after m_count is stored, because StarRow's override builds its accessible name from
    // the new count.
    starCountChanged();
    updateGeometry();
    update();
}

void StarWidget::setStarSize(int size)
{
    if (size == m_size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

void StarWidget::setSpacing(int spacing)
{
    m_spacing = spacing;
    updateGeometry();
    update();
}

void StarWidget::setColors(const QColor &filled, const QColor &empty)
{
    m_filled = filled;
    m_empty = empty;
    update();
}

QSize StarWidget::starsSize() const
{
    // Gaps lie only between stars: five stars of 36 with a spacing of 6 take 5 * 36 + 4 * 6 = 204
    // pixels.
    return {m_count * m_size + (m_count - 1) * m_spacing, m_size};
}

void StarWidget::paintStars(QPainter &p, QPoint origin, double value, bool dimmed) const
{
    const QIcon outline = Icons::icon(QStringLiteral("star_border"),
                                      dimmed ? AppTheme::withAlpha(m_empty, 0.38) : m_empty, m_size);
    const QIcon solid = Icons::icon(QStringLiteral("star"),
                                    dimmed ? AppTheme::withAlpha(m_filled, 0.38) : m_filled, m_size);
    for (int i = 0; i < m_count; ++i) {
        const QRect star(origin.x() + i * (m_size + m_spacing), origin.y(), m_size, m_size);
        // The filled share of star i: a value of 3.5 gives 1 for stars 0 to 2, 0.5 for star 3 and
        // 0 for star 4.
        const double part = std::clamp(value - i, 0.0, 1.0);
        if (part < 1.0)
            outline.paint(&p, star);
        if (part <= 0.0)
            continue;
        // The whole solid icon is painted through a clip, so half a star is its left half and not
        // a squeezed star, with the outline drawn before it showing in the rest. The restore lifts
        // the clip, which would otherwise cut off the next star.
        p.save();
        p.setClipRect(QRectF(star.x(), star.y(), m_size * part, m_size));
        solid.paint(&p, star);
        p.restore();
    }
}

StarRow::StarRow(int starSize, QWidget *parent)
    : StarWidget(starSize, 2, parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateAccessibleName();
}

void StarRow::setValue(double value)
{
    m_value = value;
    updateAccessibleName();
    update();
}

double StarRow::shownValue() const
{
    // Comparisons with NaN are false, so std::clamp would pass it through unchanged; it has to be
    // caught first.
    if (std::isnan(m_value))
        return 0;
    return std::clamp(m_value, 0.0, double(m_count));
}

QSize StarRow::sizeHint() const
{
    return starsSize();
}

void StarRow::updateAccessibleName()
{
    // Three significant digits without trailing zeros: 4.267 reads "4.27" and 4.0 reads "4".
    setAccessibleName(
        QStringLiteral("%1 of %2 stars").arg(QString::number(shownValue(), 'g', 3)).arg(m_count));
}

void StarRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QSize hint = sizeHint();
    paintStars(p, QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), shownValue());
}

StarRatingInput::StarRatingInput(QWidget *parent)
    : StarWidget(36, 6, parent)
{
    // A function-local static runs its initialiser once, so the factory is registered a single
    // time however many inputs are made.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and the preview would
    // not follow a free pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StarRatingInput::setValue(int value)
{
    // An unchanged value stops here, so a slot that passes the received value back to setValue
    // does not start a loop.
    if (value == m_value)
        return;
    // Stored before the announcements below, so that screen readers and slots that ask for the
    // value get the new one.
    m_value = value;
    update();
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
    emit valueChanged(value);
}

QSize StarRatingInput::sizeHint() const
{
    return starsSize() + QSize(2 * kRingPad, 2 * kRingPad);
}

QRect StarRatingInput::starsRect() const
{
    const QSize hint = starsSize();
    // Centres the stars in whatever room the widget has. Painting and hit testing both start from
    // this rectangle, which keeps them aligned.
    return QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint);
}

int StarRatingInput::starAt(const QPoint &pos) const
{
    const QRect stars = starsRect();
    if (pos.y() < stars.top() - kRingPad || pos.y() > stars.bottom() + kRingPad)
        return 0;
    for (int i = 0; i < m_count; ++i) {
        // Each star takes the gap after it, so there is no dead space between stars.
        const int left = stars.left() + i * (m_size + m_spacing) - (i == 0 ? kRingPad : 0);
        // At the default sizes and the hinted width the stars begin at x = 4, so the first takes 0
        // to 45 and the second 46 to 87; the -1 keeps neighbours from sharing a pixel.
        const int right
            = stars.left() + (i + 1) * (m_size + m_spacing) - 1 + (i == m_count - 1 ? kRingPad : 0);
        if (pos.x() >= left && pos.x() <= right)
            return i + 1;
    }
    return 0;
}

void StarRatingInput::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The hovered star replaces the value in the drawing only. setValue stores numbers outside the
    // range as they are, so the clamp belongs here.
    const int shown = m_hover > 0 ? m_hover : std::clamp(m_value, 0, m_count);
    paintStars(p, starsRect().topLeft(), shown, !isEnabled());
    if (hasFocus())
        AppTheme::paintFocusRing(p, QRectF(starsRect()).adjusted(-kRingPad, -kRingPad, kRingPad, kRingPad),
                                 AppTheme::chipRadius);
}

void StarRatingInput::keyPressEvent(QKeyEvent *event)
{
    // The keys choose what is drawn: a pointer resting on a star previews it again only when it moves.
    if (m_hover != 0) {
        m_hover = 0;
        update();
    }
    // Steps start from the clamped value: with 9 stored and five stars, Left gives 4; with 0
    // stored, Left and Right both give 1.
    const int current = std::clamp(m_value, 0, m_count);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        setValue(std::max(1, current - 1));
        return;
    case Qt::Key_Right:
    case Qt::Key_Up:
        setValue(std::clamp(current + 1, 1, m_count));
        return;
    case Qt::Key_Home:
        setValue(1);
        return;
    case Qt::Key_End:
        setValue(m_count);
        return;
    default:
        break;
    }
    const int digit = event->key() - Qt::Key_0;
    // Digits with another modifier, such as Ctrl+3, are left to the base class, as are digits
    // above the star count. The base class ignores keys it does not use, so they can reach the
    // parent.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (digit >= 1 && digit <= std::min(m_count, 9)) {
            setValue(digit);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void StarRatingInput::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A point on no star gives 0 and changes nothing, and pressing the current star leaves it set,
    // so a press cannot clear the rating.
    if (const int star = starAt(event->position().toPoint()))
        setValue(star);
}

void StarRatingInput::mouseMoveEvent(QMouseEvent *event)
{
    const int star = starAt(event->position().toPoint());
    if (star != m_hover) {
        m_hover = star;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void StarRatingInput::leaveEvent(QEvent *event)
{
    // No further move events come once the pointer has left, so without this the last preview
    // would stay drawn in place of the value.
    m_hover = 0;
    update();
    QWidget::leaveEvent(event);
}

void StarRatingInput::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring depends on hasFocus(), so both focus handlers repaint to add or remove it.
    update();
}

void StarRatingInput::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace brevanta
