/*
 * Draws a named icon as text in the icon font, centred in a fixed square; the constructor goes
 * through the same setters that later changes use.
 */
#include "views/widgets/icon_label.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

namespace brevanta {

IconLabel::IconLabel(const QString &iconName, int pixelSize, const QColor &color, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString());
    setIconSize(pixelSize);
    setIconColor(color);
    setIcon(iconName);
}

void IconLabel::setIcon(const QString &iconName)
{
    m_name = iconName;
    setText(Icons::glyph(iconName));
}

void IconLabel::setIconColor(const QColor &color)
{
    m_color = color;
    AppTheme::setTextColor(this, color);
}

void IconLabel::setIconSize(int pixelSize)
{
    // Font and box share the number: 24 gives a 24 by 24 label.
    setFont(Icons::font(pixelSize));
    setFixedSize(pixelSize, pixelSize);
}

} // namespace brevanta
