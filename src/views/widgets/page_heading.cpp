#include "views/widgets/page_heading.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace brevanta {

PageHeading::PageHeading(const QString &iconName, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageHeading"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(AppTheme::spaceM);
    if (!iconName.isEmpty()) {
        m_icon = new QLabel(Icons::glyph(iconName), this);
        m_icon->setObjectName(QStringLiteral("pageIcon"));
        m_icon->setFont(Icons::font(28));
        AppTheme::setStyleProperty(m_icon, "tone", QStringLiteral("primary"));
        m_layout->addWidget(m_icon);
    }
    m_title = new ElidedLabel(title, this);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    AppTheme::setTextStyle(m_title, AppTheme::TextStyle::HeadlineMedium);
    m_layout->addWidget(m_title, 1);
}

QPushButton *PageHeading::addButton(const QString &text, const QString &iconName, const QString &objectName)
{
    auto *button = new QPushButton(literalCaption(text), this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    if (!iconName.isEmpty())
        Icons::setLeadingIcon(button, iconName, AppTheme::onSurface(), 20);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->addWidget(button);
    return button;
}

void PageHeading::addTrailingWidget(QWidget *widget)
{
    widget->setParent(this);
    m_layout->addWidget(widget);
}

} // namespace brevanta
