#include "views/widgets/figure_card.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/fit_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

namespace {
constexpr int kIconSize = 24;
}

FigureCard::FigureCard(const QString &iconName, const QColor &color, QWidget *parent)
    : Card(parent)
    , m_iconName(iconName)
    , m_color(color)
{
    auto *layout = contentLayout();
    layout->setSpacing(AppTheme::spaceS);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("figureIcon"));
    layout->addWidget(m_icon);

    m_value = new FitLabel(this);
    m_value->setObjectName(QStringLiteral("figureValue"));
    m_value->setFont(AppTheme::customFont(22, QFont::Bold));
    layout->addWidget(m_value);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("figureCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    AppTheme::setStyleProperty(m_caption, "tone", QStringLiteral("muted"));
    m_caption->setFont(AppTheme::customFont(12));
    layout->addWidget(m_caption);
    // Cards share a row by their stretch, never by their texts' widths (the value shrinks to fit, the
    // caption wraps), so a row of them never holds the window wider than it is; each is as tall as its
    // wrapped caption needs at the width it gets.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    setColor(color);
}

void FigureCard::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    updateAccessibleName();
}

QString FigureCard::caption() const
{
    return m_caption->text();
}

void FigureCard::setValue(const QString &value)
{
    m_value->setText(value);
    updateAccessibleName();
}

QString FigureCard::value() const
{
    return m_value->text();
}

void FigureCard::setColor(const QColor &color)
{
    m_color = color;
    m_value->setTextColor(color);
    updateIcon();
}

void FigureCard::setIconName(const QString &iconName)
{
    m_iconName = iconName;
    updateIcon();
}

void FigureCard::updateIcon()
{
    const int size = AppTheme::scaled(kIconSize);
    m_icon->setPixmap(Icons::icon(m_iconName, m_color, size).pixmap(QSize(size, size), devicePixelRatioF()));
}

void FigureCard::updateAccessibleName()
{
    setAccessibleName(m_caption->text() + QStringLiteral(": ") + m_value->text());
}

} // namespace brevanta
