#include "views/widgets/section_heading.h"

#include "views/widgets/elided_label.h"
#include "views/widgets/icon_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace brevanta {

SectionHeading::SectionHeading(const QString &iconName, const QString &title, AppTheme::TextStyle style,
                               QWidget *parent, TitleMode mode)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppTheme::spaceXs);
    m_row = new QHBoxLayout;
    m_row->setSpacing(AppTheme::spaceS + 2);
    column->addLayout(m_row);

    const QFont titleFont = AppTheme::font(style);
    const int iconSize = std::max(18, QFontMetrics(titleFont).height());
    m_icon = new IconLabel(iconName, iconSize, AppTheme::primary(), this);
    m_row->addWidget(m_icon, 0, Qt::AlignTop);

    if (mode == TitleMode::Elide) {
        m_title = new ElidedLabel(title, this);
    } else {
        m_title = new QLabel(title, this);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setWordWrap(true);
        m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    m_title->setObjectName(QStringLiteral("headingTitle"));
    AppTheme::setTextStyle(m_title, style);
    m_row->addWidget(m_title, 1);

    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("headingSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    AppTheme::setTextStyle(m_subtitle, AppTheme::TextStyle::BodyMedium);
    m_subtitle->hide();
    column->addWidget(m_subtitle);
}

void SectionHeading::setTitle(const QString &title)
{
    if (auto *elided = qobject_cast<ElidedLabel *>(m_title))
        elided->setFullText(title);
    else
        m_title->setText(title);
}

QString SectionHeading::title() const
{
    if (auto *elided = qobject_cast<ElidedLabel *>(m_title))
        return elided->fullText();
    return m_title->text();
}

void SectionHeading::setSubtitle(const QString &text)
{
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

void SectionHeading::setIconColor(const QColor &color)
{
    m_icon->setIconColor(color);
}

void SectionHeading::addTrailingWidget(QWidget *widget)
{
    widget->setParent(this);
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

} // namespace brevanta
