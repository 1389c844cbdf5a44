/*
 * Builds a heading as a column whose first item is a row of icon, title and trailing area, with
 * the subtitle below it. The title is either an ElidedLabel or a wrapping QLabel, chosen once in
 * the constructor, and setTitle() and title() tell them apart by a cast. The trailing area is one
 * widget that placeTrailing() moves between row and column after a resize, an added widget or a
 * new threshold. Its place is not stored: isTrailingBelow() reads it from the row layout.
 */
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
    m_column = column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppTheme::spaceXs);
    m_row = new QHBoxLayout;
    m_row->setSpacing(AppTheme::spaceS + 2);
    column->addLayout(m_row);

    const QFont titleFont = AppTheme::font(style);
    // The icon grows with the title's font but not below 18: a font height of 30 gives 30, one of
    // 14 gives 18.
    const int iconSize = std::max(18, QFontMetrics(titleFont).height());
    m_icon = new IconLabel(iconName, iconSize, AppTheme::primary(), this);
    m_row->addWidget(m_icon, 0, Qt::AlignVCenter);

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
    // The stretch of 1 hands the row's spare width to the title, which pushes the trailing area to
    // the right end.
    m_row->addWidget(m_title, 1);

    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("headingSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    AppTheme::setTextStyle(m_subtitle, AppTheme::TextStyle::BodyMedium);
    m_subtitle->hide();
    column->addWidget(m_subtitle);

    m_trailing = new QWidget(this);
    m_trailing->setObjectName(QStringLiteral("headingTrailing"));
    m_trailingLayout = new QHBoxLayout(m_trailing);
    m_trailingLayout->setContentsMargins(0, 0, 0, 0);
    m_trailingLayout->setSpacing(AppTheme::spaceS);
    // Hidden until addTrailingWidget() brings the first widget, so an empty area takes no room or
    // spacing in the row.
    m_trailing->hide();
    m_row->addWidget(m_trailing, 0, Qt::AlignVCenter);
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
    // The widget becomes a child of m_trailing, which then owns it and carries it along when the
    // area moves.
    widget->setParent(m_trailing);
    m_trailingLayout->addWidget(widget);
    m_trailing->show();
    placeTrailing();
}

void SectionHeading::setTrailingBelowWidth(int width)
{
    m_trailingBelow = width;
    placeTrailing();
}

bool SectionHeading::isTrailingBelow() const
{
    // indexOf() gives -1 for a widget that is not in the row. The constructor puts the area there,
    // so a heading starts with it beside the title.
    return m_row->indexOf(m_trailing) < 0;
}

void SectionHeading::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTrailing();
}

void SectionHeading::placeTrailing()
{
    const bool below = width() < m_trailingBelow;
    // Most resizes do not cross the threshold and end here, without touching the layouts. With the
    // default of 480, a width of 479 puts the area below and 480 keeps it in the row.
    if (below == isTrailingBelow())
        return;
    if (below) {
        // Item 0 of the column is the title row, so inserting at 1 pushes the subtitle to 2.
        m_row->removeWidget(m_trailing);
        // Under the title, before the subtitle.
        m_column->insertWidget(1, m_trailing, 0, Qt::AlignLeft);
    } else {
        m_column->removeWidget(m_trailing);
        m_row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    }
}

} // namespace brevanta
