/*
 * Builds a title row with an optional icon in front and restyles the title label that the base
 * class supplies. Buttons added later go through the base's trailing slot, so this code decides
 * their look and leaves their placement to TitleRow.
 */
#include "views/widgets/page_heading.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"

#include <QLabel>
#include <QPushButton>

namespace brevanta {

PageHeading::PageHeading(const QString &iconName, const QString &title, QWidget *parent)
    : TitleRow(title, parent)
{
    setObjectName(QStringLiteral("pageHeading"));
    if (!iconName.isEmpty()) {
        auto *icon = new QLabel(Icons::glyph(iconName));
        icon->setObjectName(QStringLiteral("pageIcon"));
        icon->setFont(Icons::font(28));
        AppTheme::setStyleProperty(icon, "tone", QStringLiteral("primary"));
        setLeading(icon);
    }
    titleLabel()->setObjectName(QStringLiteral("pageTitle"));
    AppTheme::setTextStyle(titleLabel(), AppTheme::TextStyle::HeadlineMedium);
}

QPushButton *PageHeading::addButton(const QString &text, const QString &iconName, const QString &objectName)
{
    auto *button = new QPushButton(literalCaption(text));
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    if (!iconName.isEmpty())
        Icons::setLeadingIcon(button, iconName, AppTheme::onSurface(), 20);
    // With both directions fixed the button stays at its size hint, so a layout with spare room
    // does not stretch it.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    addTrailing(button);
    return button;
}

} // namespace brevanta
