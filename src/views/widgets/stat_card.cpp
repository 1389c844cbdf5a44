/*
 * Builds a bordered card with a coloured left edge, an icon, and a column of caption, value and
 * detail beside it. The constructor creates the child widgets once and fixes the icon and caption;
 * later changes go through setValue and setDetail, which replace text and colour together.
 */
#include "views/widgets/stat_card.h"

#include "theme/app_theme.h"
#include "views/widgets/avatar.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

namespace {
constexpr int kBar = 4;
constexpr int kIcon = 44;
} // namespace

StatCard::StatCard(const QString &iconName, const QString &caption, const QColor &accent, QWidget *parent)
    : DecoratedBox(parent)
{
    setColor(AppTheme::surface());
    setRadius(AppTheme::cardRadius);
    setBorder(AppTheme::hairline(), 1);
    setEdgeLine(Qt::LeftEdge, accent, kBar);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    // The left margin grows by the bar's width, so the contents stand as far from the bar as from
    // the card's other edges.
    row->setContentsMargins(AppTheme::spaceL + kBar, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL);
    row->setSpacing(AppTheme::spaceM + 2);

    m_icon = new Avatar(kIcon, this);
    m_icon->setObjectName(QStringLiteral("statIcon"));
    m_icon->setFallbackIcon(iconName);
    m_icon->setFallbackPixelSize(22);
    m_icon->setColors(AppTheme::withAlpha(accent, 0.15), accent);
    // Beside cards whose value takes more lines, the icon and the texts stay at the top.
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_caption = plainLabel({}, this, QStringLiteral("statCaption"));
    m_caption->setText(caption);
    m_caption->setFont(AppTheme::customFont(12, QFont::DemiBold));
    AppTheme::setTextColor(m_caption, AppTheme::mutedText());
    m_value = serviceTextLabel(this, QStringLiteral("statValue"), 2,
                               {.font = AppTheme::customFont(20, QFont::Bold)});
    m_detail = serviceTextLabel(this, QStringLiteral("statDetail"), 2,
                                {.font = AppTheme::customFont(12, QFont::DemiBold)});
    // A hidden widget takes no room in the layout, so the card has no blank line until setDetail
    // receives a text.
    m_detail->hide();
    column->addWidget(m_caption);
    column->addWidget(m_value);
    column->addWidget(m_detail);
    // Takes up spare height, keeping the three texts together at the top of a tall card.
    column->addStretch(1);
    row->addLayout(column, 1);
    // Gives the still empty label the theme's text colour; it can run only after m_value has been
    // created.
    setValue(QString());
}

void StatCard::setValue(const QString &text, const QColor &color)
{
    m_value->setText(text);
    // An omitted colour arrives as an invalid QColor. The colour is applied on every call, so one
    // given earlier does not carry over to the next value.
    AppTheme::setTextColor(m_value, color.isValid() ? color : AppTheme::textColor());
}

void StatCard::setDetail(const QString &text, const QColor &color)
{
    m_detail->setText(text);
    AppTheme::setTextColor(m_detail, color.isValid() ? color : AppTheme::mutedText());
    m_detail->setVisible(!text.isEmpty());
}

} // namespace brevanta
