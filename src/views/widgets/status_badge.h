#pragma once

#include <QColor>
#include <QLabel>

namespace brevanta {

// A small pill that names a state in its colour: the text in the colour on a translucent tint of it.
// Usage:
//   auto *badge = new StatusBadge(status.toUpper(), AppTheme::successColor(), this);
//   badge->setBadge(QStringLiteral("PENDING"), AppTheme::warning());   // later, on rebuild
//   badge->setIcon(QStringLiteral("hourglass_empty"));                // optional leading icon
// Outlined adds a border in the colour; Filled draws white text on the full colour. The text is plain
// (never rich text) and is the badge's accessible name; it is cut with an ellipsis when room runs out.
class StatusBadge : public QLabel
{
    Q_OBJECT
public:
    enum class Look { Tinted, Outlined, Filled };

    explicit StatusBadge(QWidget *parent = nullptr);
    StatusBadge(const QString &text, const QColor &color, QWidget *parent = nullptr);

    void setBadge(const QString &text, const QColor &color);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setLook(Look look);
    Look look() const { return m_look; }
    // A Material icon name before the text; empty for none.
    void setIcon(const QString &iconName);
    // The text colour of a Filled badge (white unless set).
    void setTextColor(const QColor &color);
    // Corner radius; negative for fully rounded ends (the default).
    void setRadius(int radius);
    // Kept when the badge is later re-polished (moved under another parent).
    void setFontPixelSize(int pixelSize);
    // The room at either end of the text, 10 by default; less where the badge stands in a small tile
    // (a seat's "PREMIUM"), so its word still fits.
    void setHorizontalPadding(int pixels);
    // The icon alone on a tinted square `side` pixels across, at half that size (a count's or a summary's
    // symbol), rather than a small pill as tall as the font:
    //   auto *tile = new StatusBadge(card);
    //   tile->setColor(AppTheme::amber()); tile->setIcon(QStringLiteral("star")); tile->setRadius(8);
    //   tile->setSymbolTile(40);
    void setSymbolTile(int side);
    // Whether the text is cut with an ellipsis at the badge's present width.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Where the text starts, after the padding and the icon, centred in the room.
    int textLeft() const;

    QColor m_color;
    QColor m_textColor;
    Look m_look = Look::Tinted;
    QString m_icon;
    int m_radius = -1;
    int m_fontPixels = 11;
    // setFontPixelSize was called: that size outlasts a re-polish.
    bool m_sizeSet = false;
    int m_padH = 10;
};

} // namespace brevanta
