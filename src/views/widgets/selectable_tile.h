#pragma once

#include <QAbstractButton>
#include <QColor>

#include "views/widgets/elided_label.h"

class QLabel;
class QBoxLayout;

namespace brevanta {

class StatusBadge;
class TileGlyph;

// A card-like choice: an icon, a title, a subtitle and an optional badge, with selected, unselected and
// disabled looks. It is a checkable button: a click, Enter or Space selects it (a second click keeps it
// selected unless setDeselectable(true)); toggled(bool) reports the change, clicked() every activation.
// Usage:
//   auto *tile = new SelectableTile(this);
//   tile->setIcon(QStringLiteral("schedule")); tile->setTitle(shift.name); tile->setSubtitle(hours);
//   tile->setIndicator(SelectableTile::Indicator::Check);
//   tile->setChecked(shift.id == m_selectedShiftId);
//   connect(tile, &SelectableTile::clicked, this, [this, id] { m_selectedShiftId = id; rebuild(); });
// Seat grids use Orientation::Stacked with Look::Tinted and an accent colour per seat; shortcut tiles
// setCheckable(false), setTitleColor(accent) and setTitleFitted(true). setEnabled(false) is the
// not-selectable look. A screen reader hears a radio button (a check box once deselectable, a push button
// when not checkable), named by the title.
class SelectableTile : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Orientation { Row, Stacked };
    // Card: a field-coloured tile, tinted with a 2-pixel accent border when selected.
    // Tinted: tinted with the accent at all times, white-bordered when selected (seat tiles).
    enum class Look { Card, Tinted };
    enum class Indicator { None, Check, Radio };

    explicit SelectableTile(QWidget *parent = nullptr);
    SelectableTile(Orientation orientation, Look look, QWidget *parent = nullptr);

    void setIcon(const QString &iconName);
    // The icon while selected (a check mark on seat tiles); empty keeps the icon.
    void setSelectedIcon(const QString &iconName);
    void setIconSize(int size);
    void setTitle(const QString &title);
    QString title() const;
    void setSubtitle(const QString &subtitle);
    // An emphasised line under the title (a price), in its own colour.
    void setHighlight(const QString &text, const QColor &color);
    void setBadge(const QString &text, const QColor &color);
    void clearBadge();
    void setAccent(const QColor &accent);
    QColor accent() const { return m_accent; }
    // Overrides the title's colour (white or the theme's text colour by default).
    void setTitleColor(const QColor &color);
    // Keeps a short title to two lines (shortcut tiles): it wraps between words, is drawn smaller where
    // one word alone is wider than the tile (down to 8 pixels), and only beyond that is cut with an
    // ellipsis, the whole title then in the tile's tool tip; title() and the accessible name keep it.
    void setTitleFitted(bool fitted);
    void setIndicator(Indicator indicator);
    void setDeselectable(bool deselectable);
    void setRadius(int radius);

    // Wrapping labels: fullText() is the text set, text() the lines shown. The subtitle, the highlight and
    // the badge are made when first set or asked for: a seat grid's tiles have none of them.
    ElidedLabel *titleLabel() const { return m_title; }
    ElidedLabel *subtitleLabel() const;
    ElidedLabel *highlightLabel() const;
    StatusBadge *badge() const;

    Orientation orientation() const { return m_orientation; }
    Look look() const { return m_look; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override;

private:
    void refreshLook();
    void showTitle();
    // The optional parts, made on first use in their places under the title: the highlight, the subtitle,
    // then the badge.
    enum class Part { Highlight, Subtitle, Badge };
    ElidedLabel *makeText(Part part, const QString &objectName, int lines, const QFont &rowFont,
                          const QFont &stackedFont) const;
    void placeUnderTitle(QWidget *widget, Part part) const;
    TileGlyph *mark();
    void refreshAccessibleText();
    qreal borderWidth() const;
    QColor borderColor() const;
    QColor fillColor() const;

    Orientation m_orientation;
    Look m_look;
    Indicator m_indicator = Indicator::None;
    QColor m_accent;
    QColor m_titleColor;
    QColor m_highlightColor;
    QString m_iconName;
    QString m_selectedIconName;
    bool m_deselectable = false;
    int m_radius = 12;
    TileGlyph *m_icon;
    TileGlyph *m_mark = nullptr;
    ElidedLabel *m_title;
    QString m_titleText;
    bool m_fitTitle = false;
    // The title's font before fitting: the largest it is drawn at.
    QFont m_titleFont;
    QBoxLayout *m_texts = nullptr; // the title's layout, where the optional texts go
    mutable ElidedLabel *m_subtitle = nullptr;
    mutable ElidedLabel *m_highlight = nullptr;
    mutable StatusBadge *m_badge = nullptr;
};

} // namespace brevanta
