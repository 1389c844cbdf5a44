/*
 * Implements a checkable tile that paints its own fill, border and focus ring and leaves icon,
 * texts and mark to child widgets that let the mouse through. Toggling, enabling and the colour,
 * icon and indicator setters run refreshLook(), which hands colours and glyphs to the children and
 * asks for a repaint; paintEvent() then derives fill and border from the same state. Subtitle,
 * highlight, badge and mark are created on first need, so code that touches them has to allow for
 * null. The setters of texts also rebuild the accessible description, and a fitted title is sized
 * again by showTitle() whenever its label changes width or font.
 */
#include "views/widgets/selectable_tile.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/accessible_role.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/status_badge.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace brevanta {

// An icon of the font in one colour, at a fixed size.
class TileGlyph : public QWidget
{
public:
    explicit TileGlyph(QWidget *parent)
        : QWidget(parent)
    {
        // A press on the icon has to reach the tile beneath it, which is the button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setSide(24);
    }

    void setGlyph(const QString &name, const QColor &color)
    {
        // refreshLook() calls this on every state change, so an unchanged glyph is not repainted.
        if (name == m_name && color == m_color)
            return;
        m_name = name;
        m_color = color;
        update();
    }
    void setSide(int side)
    {
        m_side = side;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_name.isEmpty())
            return;
        QPainter p(this);
        Icons::icon(m_name, m_color, m_side).paint(&p, rect());
    }

private:
    QString m_name;
    QColor m_color;
    int m_side = 24;
};

namespace {

// Texts from the service wrap, inside a word too when one alone is too wide, up to `lines` lines.
void makePassive(ElidedLabel *label, int lines)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setMaximumLines(lines);
    // A label's height depends on how its text wraps, so the policy has the layout ask for the
    // height at the width it gives.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
}

constexpr int kTitleLines = 3;
constexpr int kFittedTitleLines = 2;
// The floor for the shrinking in showTitle(); a word still too wide at this size is left to the
// label.
constexpr int kMinFittedPixels = 8;

// The dark grey of a seat that cannot be chosen, at 40 %.
QColor unavailableFill()
{
    return AppTheme::withAlpha(QColor::fromRgb(0x42, 0x42, 0x42), 0.4);
}

} // namespace

SelectableTile::SelectableTile(QWidget *parent)
    : SelectableTile(Orientation::Row, Look::Card, parent)
{ }

SelectableTile::SelectableTile(Orientation orientation, Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_orientation(orientation)
    , m_look(look)
    , m_accent(AppTheme::primary())
    , m_icon(new TileGlyph(this))
    , m_title(new ElidedLabel(this))
{
    setCheckable(true);
    // One of several, of which one is chosen: a radio button to a screen reader, not a check box.
    AccessibleRole::markChoice(this);
    setFocusPolicy(Qt::StrongFocus);
    // A button's own policy fixes the height to the hint, which is wrong for wrapped texts and tiles.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    // Has the tile repainted when the pointer enters or leaves, which the hover tint in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    m_title->setObjectName(QStringLiteral("tileTitle"));
    makePassive(m_title, kTitleLines);
    m_icon->hide();

    if (orientation == Orientation::Row) {
        m_title->setFont(AppTheme::customFont(14, QFont::Bold));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(AppTheme::spaceL, AppTheme::spaceM, AppTheme::spaceL, AppTheme::spaceM);
        row->setSpacing(AppTheme::spaceM);
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
        m_texts = new QVBoxLayout;
        m_texts->setSpacing(2);
        m_texts->addWidget(m_title);
        row->addLayout(m_texts, 1);
        // Its room at the row's end is kept also while it is hidden, so every row lines its texts up alike.
        mark();
    } else {
        m_icon->setSide(20);
        m_title->setFont(AppTheme::customFont(11, QFont::Bold));
        m_title->setAlignment(Qt::AlignHCenter);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(AppTheme::spaceXs, AppTheme::spaceS, AppTheme::spaceXs, AppTheme::spaceS);
        column->setSpacing(2);
        // This stretch and the equal one after the title centre the content vertically.
        column->addStretch(1);
        column->addWidget(m_icon, 0, Qt::AlignHCenter);
        column->addWidget(m_title);
        column->addStretch(1);
        // The tile's own column doubles as m_texts, so texts added later land between the title
        // and the closing stretch.
        m_texts = column;
    }
    // toggled() covers clicks, setChecked() and being unchecked by an exclusive group, so the look
    // follows all three.
    connect(this, &QAbstractButton::toggled, this, &SelectableTile::refreshLook);
    refreshLook();
}

ElidedLabel *SelectableTile::makeText(Part part, const QString &objectName, int lines, const QFont &rowFont,
                                      const QFont &stackedFont) const
{
    // Labels are made lazily from const getters, and a parent has to be non-const, hence the cast.
    // The label starts hidden, and its setter shows it once there is text.
    auto *label = new ElidedLabel(const_cast<SelectableTile *>(this));
    label->setObjectName(objectName);
    makePassive(label, lines);
    label->hide();
    if (m_orientation == Orientation::Row) {
        label->setFont(rowFont);
    } else {
        label->setFont(stackedFont);
        label->setAlignment(Qt::AlignHCenter);
    }
    placeUnderTitle(label, part);
    return label;
}

void SelectableTile::placeUnderTitle(QWidget *widget, Part part) const
{
    // Keeps the order title, highlight, subtitle, badge whatever order the parts are created in,
    // relying on the order of the Part values. In a row tile with a highlight at 1, a badge goes
    // to 2; a subtitle made later also gets 2 and pushes the badge to 3.
    int at = m_texts->indexOf(m_title) + 1;
    if (part > Part::Highlight && m_highlight)
        ++at;
    if (part > Part::Subtitle && m_subtitle)
        ++at;
    if (part == Part::Badge)
        m_texts->insertWidget(at, widget, 0,
                              m_orientation == Orientation::Row ? Qt::AlignLeft : Qt::AlignHCenter);
    else
        m_texts->insertWidget(at, widget);
}

ElidedLabel *SelectableTile::subtitleLabel() const
{
    if (!m_subtitle) {
        m_subtitle = makeText(Part::Subtitle, QStringLiteral("tileSubtitle"), 4, AppTheme::customFont(12),
                              AppTheme::customFont(8, QFont::Bold));
        // Needed because refreshLook() colours only labels that exist, and it has to come after
        // m_subtitle is set for the same reason.
        const_cast<SelectableTile *>(this)->refreshLook();
    }
    return m_subtitle;
}

ElidedLabel *SelectableTile::highlightLabel() const
{
    if (!m_highlight) {
        m_highlight = makeText(Part::Highlight, QStringLiteral("tileHighlight"), 2,
                               AppTheme::customFont(18, QFont::Bold), AppTheme::customFont(12, QFont::Bold));
        const_cast<SelectableTile *>(this)->refreshLook();
    }
    return m_highlight;
}

StatusBadge *SelectableTile::badge() const
{
    // No refreshLook() follows here, unlike for the labels: the badge gets its colour from
    // setBadge().
    if (!m_badge) {
        m_badge = new StatusBadge(const_cast<SelectableTile *>(this));
        m_badge->setObjectName(QStringLiteral("tileBadge"));
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_badge->hide();
        placeUnderTitle(m_badge, Part::Badge);
    }
    return m_badge;
}

TileGlyph *SelectableTile::mark()
{
    if (m_mark)
        return m_mark;
    m_mark = new TileGlyph(this);
    // Drawn under the texts, as it always was.
    m_mark->stackUnder(m_title);
    QSizePolicy keep = m_mark->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_mark->setSizePolicy(keep);
    m_mark->hide();
    // In a row the mark is the last layout item. In a stacked tile it stays out of the layout and
    // is placed by hand in the top right corner, by refreshLook() and paintEvent().
    if (m_orientation == Orientation::Row)
        static_cast<QBoxLayout *>(layout())->addWidget(m_mark, 0, Qt::AlignVCenter);
    else
        m_mark->setSide(16);
    return m_mark;
}

void SelectableTile::setIcon(const QString &iconName)
{
    m_iconName = iconName;
    m_icon->setVisible(!iconName.isEmpty());
    refreshLook();
}

void SelectableTile::setSelectedIcon(const QString &iconName)
{
    // Whether the icon shows at all is decided by setIcon(), so this name is seen only on a tile
    // that has a normal icon too.
    m_selectedIconName = iconName;
    refreshLook();
}

void SelectableTile::setIconSize(int size)
{
    m_icon->setSide(size);
}

void SelectableTile::setTitle(const QString &title)
{
    m_titleText = title;
    showTitle();
    // The button's own text names it to screen readers; the title label draws it.
    setText(literalCaption(title));
    refreshAccessibleText();
}

QString SelectableTile::title() const
{
    // Read from the stored string, because the button's text has been through literalCaption() and
    // the label's font and lines may be fitted.
    return m_titleText;
}

void SelectableTile::setTitleFitted(bool fitted)
{
    if (m_fitTitle == fitted)
        return;
    m_fitTitle = fitted;
    // The font before fitting is saved as the starting point for showTitle() and restored on
    // leaving. The early return above matters here: a repeated call would save an already shrunk
    // font as the base.
    if (fitted)
        m_titleFont = m_title->font();
    else
        m_title->setFont(m_titleFont);
    m_title->setMaximumLines(fitted ? kFittedTitleLines : kTitleLines);
    // Fitted to its width, the title must not ask for the width of its whole text.
    QSizePolicy policy(fitted ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_title->setSizePolicy(policy);
    if (fitted)
        m_title->installEventFilter(this);
    else
        m_title->removeEventFilter(this);
    showTitle();
}

void SelectableTile::showTitle()
{
    // Before the first layout the label may have no width to fit to; the resize that gives it one
    // comes back here through eventFilter().
    if (m_fitTitle && m_title->width() > 0) {
        // The widest word decides the size: wrapping takes care of the rest.
        const int room = m_title->contentsRect().width();
        const QStringList words = m_titleText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto widestWord = [&words](const QFont &font) {
            qreal widest = 0;
            for (const QString &word : words)
                widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(word));
            return widest;
        };
        // Starts from the saved font every time, so a tile that widens gets larger text again. If
        // the widest word takes 60 at 12 pixels, 55 at 11 and 50 at 10, a room of 52 ends the loop
        // at 10.
        QFont font = m_titleFont;
        while (font.pixelSize() > kMinFittedPixels && widestWord(font) > room)
            font.setPixelSize(font.pixelSize() - 1);
        // setFont() sends a FontChange, which eventFilter() turns into a nested showTitle(). That
        // pass arrives at the same font and stops at this check.
        if (m_title->font() != font)
            m_title->setFont(font);
    }
    m_title->setFullText(m_titleText);
    if (!m_fitTitle)
        return;
    // The label takes no pointer, so the tile carries the whole title as its tool tip.
    setToolTip(m_title->isElided() ? AppTheme::plainToolTip(m_titleText) : QString());
}

bool SelectableTile::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed only while the title is fitted. The event is passed on, so the label
    // still handles it.
    if (watched == m_title && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        showTitle();
    return QAbstractButton::eventFilter(watched, event);
}

void SelectableTile::setSubtitle(const QString &subtitle)
{
    // Clearing a subtitle that was never set creates no label.
    if (subtitle.isEmpty() && !m_subtitle)
        return;
    subtitleLabel()->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    refreshAccessibleText();
}

void SelectableTile::setHighlight(const QString &text, const QColor &color)
{
    m_highlightColor = color;
    // The label is made only for a real text, but the colour is stored either way and
    // refreshLook() below applies it to an existing label.
    if (!text.isEmpty() || m_highlight) {
        highlightLabel()->setText(text);
        m_highlight->setVisible(!text.isEmpty());
    }
    refreshLook();
    refreshAccessibleText();
}

void SelectableTile::setBadge(const QString &text, const QColor &color)
{
    if (text.isEmpty() && !m_badge)
        return;
    badge()->setBadge(text, color);
    m_badge->setVisible(!text.isEmpty());
    refreshAccessibleText();
}

void SelectableTile::clearBadge()
{
    if (!m_badge)
        return;
    // The text is emptied as well as hidden, because refreshAccessibleText() reads the badge's
    // text without looking at its visibility. The colour is passed back unchanged.
    m_badge->setBadge({}, m_badge->color());
    m_badge->hide();
    refreshAccessibleText();
}

void SelectableTile::setAccent(const QColor &accent)
{
    m_accent = accent;
    refreshLook();
}

void SelectableTile::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    refreshLook();
}

void SelectableTile::setIndicator(Indicator indicator)
{
    m_indicator = indicator;
    refreshLook();
}

void SelectableTile::setDeselectable(bool deselectable)
{
    m_deselectable = deselectable;
    // Tiles that each turn on and off are chosen independently: check boxes.
    AccessibleRole::markChoice(this, deselectable);
}

void SelectableTile::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void SelectableTile::nextCheckState()
{
    // A click on a chosen tile leaves it chosen unless the tile is deselectable. clicked() is
    // emitted in both cases, since only the state change is skipped.
    if (!isChecked() || m_deselectable)
        QAbstractButton::nextCheckState();
}

void SelectableTile::keyPressEvent(QKeyEvent *event)
{
    // Space is the button's own key; Enter activates a tile too, once per press.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        // Takes the same path as the mouse, through nextCheckState() to clicked().
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SelectableTile::changeEvent(QEvent *event)
{
    // toggled() is not emitted when a tile is enabled or disabled, so the colours that depend on
    // it are refreshed here.
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refreshLook();
}

void SelectableTile::refreshAccessibleText()
{
    // The parts are joined in the order they are shown and empty ones are skipped: a highlight
    // "12", no subtitle and a badge "New" give "12, New".
    QStringList parts;
    for (const QString &part :
         {m_highlight ? m_highlight->fullText() : QString(), m_subtitle ? m_subtitle->fullText() : QString(),
          m_badge ? m_badge->text() : QString()})
        if (!part.isEmpty())
            parts << part;
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
}

qreal SelectableTile::borderWidth() const
{
    // A disabled tile gets 1.0 in either look, even when checked, so it does not pass for the
    // current choice. paintEvent() also derives the insets of the outline and the focus ring from
    // this width.
    if (m_look == Look::Card)
        return isChecked() && isEnabled() ? 2.0 : 1.0;
    if (!isEnabled())
        return 1.0;
    return isChecked() ? 2.5 : 1.5;
}

QColor SelectableTile::borderColor() const
{
    if (m_look == Look::Card)
        return isChecked() && isEnabled() ? m_accent : AppTheme::hairline();
    // As with the width, a checked tile that is disabled falls back to its unselected border.
    return isChecked() && isEnabled() ? QColor(Qt::white) : m_accent;
}

QColor SelectableTile::fillColor() const
{
    if (m_look == Look::Card) {
        if (!isEnabled())
            return AppTheme::withAlpha(AppTheme::fieldFill(), 0.5);
        return isChecked() ? AppTheme::withAlpha(m_accent, 0.12) : AppTheme::fieldFill();
    }
    if (!isEnabled())
        return unavailableFill();
    // Selection deepens the same accent tint, from 0.12 to 0.35.
    return AppTheme::withAlpha(m_accent, isChecked() ? 0.35 : 0.12);
}

void SelectableTile::refreshLook()
{
    const bool enabled = isEnabled();
    const bool selected = isChecked() && enabled;
    const QColor muted = AppTheme::mutedText();
    QColor iconColor = m_accent;
    QColor titleColor = m_titleColor.isValid()
        ? m_titleColor
        : (m_look == Look::Tinted ? QColor(Qt::white) : AppTheme::textColor());
    // A card's icon is muted until the card is selected, unless a title colour was set: then the
    // icon keeps the accent throughout while enabled.
    if (m_look == Look::Card && !selected && !m_titleColor.isValid())
        iconColor = enabled ? AppTheme::mutedText() : AppTheme::withAlpha(muted, 0.5);
    if (m_look == Look::Tinted && selected && !m_selectedIconName.isEmpty())
        iconColor = Qt::white;
    // Comes after the other choices so that it overrides them, including a title colour set by the
    // caller. A tinted tile's icon is left in the accent.
    if (!enabled) {
        titleColor = m_look == Look::Tinted ? muted : AppTheme::withAlpha(muted, 0.7);
        if (m_look == Look::Card)
            iconColor = AppTheme::withAlpha(muted, 0.5);
    }
    const QString icon = selected && !m_selectedIconName.isEmpty() ? m_selectedIconName : m_iconName;
    m_icon->setGlyph(icon, iconColor);
    // Labels inside a button draw in the button's text role, not the window's: the theme's setter sets
    // every text role and keeps it across re-polishes.
    AppTheme::setTextColor(m_title, titleColor);
    // Tests the members instead of calling the getters, which would create the labels and call
    // back into this method.
    if (m_subtitle)
        AppTheme::setTextColor(m_subtitle, enabled ? muted : AppTheme::withAlpha(muted, 0.6));
    if (m_highlight)
        AppTheme::setTextColor(m_highlight, enabled ? m_highlightColor : AppTheme::withAlpha(muted, 0.7));

    switch (m_indicator) {
    case Indicator::None:
        // Hides an existing mark but does not create one; the other two cases create it through
        // mark() on first use.
        if (m_mark)
            m_mark->hide();
        break;
    case Indicator::Check:
        mark()->setGlyph(QStringLiteral("check_circle"), m_accent);
        // The mark keeps its size while hidden, so a row's texts do not shift when the selection
        // changes.
        m_mark->setVisible(selected);
        break;
    case Indicator::Radio:
        mark()->setGlyph(selected ? QStringLiteral("radio_button_checked")
                                  : QStringLiteral("radio_button_unchecked"),
                         selected ? m_accent : muted);
        m_mark->show();
        break;
    }
    // A tile 100 wide with a mark of 16 puts it at x = 80, 4 from the right edge.
    if (m_mark && m_orientation == Orientation::Stacked)
        m_mark->move(width() - m_mark->width() - 4, 4);
    update();
}

void SelectableTile::paintEvent(QPaintEvent *)
{
    // A resize repaints the tile without going through refreshLook(), so the corner is worked out
    // again from the current width.
    if (m_mark && m_orientation == Orientation::Stacked)
        m_mark->move(width() - m_mark->width() - 4, 4);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal border = borderWidth();
    // A pen is centred on its path, so half the border is taken off each side to keep it inside
    // the widget. With a border of 2 and a width of 100 the path runs from 1 to 99 and the stroke
    // covers 0 to 2 and 98 to 100.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    path.addRoundedRect(box, m_radius, m_radius);
    p.fillPath(path, fillColor());
    // The white tint for hover, doubled while pressed, lies over the fill and under the border.
    // Checked tiles go without it.
    if (isEnabled() && (underMouse() || isDown()) && !isChecked())
        p.fillPath(path, AppTheme::withAlpha(Qt::white, isDown() ? 0.08 : 0.04));
    p.setPen(QPen(borderColor(), border));
    p.drawPath(path);
    if (hasFocus()) {
        // Inside the border, so a selected tile's own border does not hide it.
        const qreal inset = border + 1;
        // The ring's radius shrinks with its inset so that its corners run parallel to the tile's:
        // a border of 2 gives an inset of 3, and a radius of 12 becomes 9. The floor of 2 keeps
        // the radius positive on nearly square tiles.
        AppTheme::paintFocusRing(p, QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                 std::max<qreal>(2, m_radius - inset));
    }
}

} // namespace brevanta
