/*
 * Builds a card with an icon, a title and a hint once, in the constructor, and refills the same
 * labels each time setText is called. The title and hint are read back from their labels, so no
 * second copy can get out of step.
 */
#include "views/widgets/empty_state.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

EmptyState::EmptyState(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("emptyState"));
    AppTheme::setStyleProperty(this, "card", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppTheme::spaceXl, AppTheme::spaceXl, AppTheme::spaceXl, AppTheme::spaceXl);
    layout->setSpacing(AppTheme::spaceS);
    // This stretch and the equal one after the hint share the spare height, which keeps the block
    // in the vertical middle.
    layout->addStretch(1);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("emptyIcon"));
    m_icon->setFont(Icons::font(48));
    m_icon->setAlignment(Qt::AlignCenter);
    AppTheme::setStyleProperty(m_icon, "tone", QStringLiteral("muted"));
    layout->addWidget(m_icon);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("emptyTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    AppTheme::setTextStyle(m_title, AppTheme::TextStyle::TitleLarge);
    layout->addWidget(m_title);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("emptyHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    AppTheme::setTextStyle(m_hint, AppTheme::TextStyle::BodyMedium);
    layout->addWidget(m_hint);
    layout->addStretch(1);
}

void EmptyState::setText(const Text &text)
{
    m_icon->setText(Icons::glyph(text.icon));
    // A hidden label takes neither height nor spacing in the layout, so without an icon or a hint
    // the remaining lines close up and stay centred.
    m_icon->setVisible(!m_icon->text().isEmpty());
    m_title->setText(text.title);
    m_hint->setText(text.hint);
    m_hint->setVisible(!text.hint.isEmpty());
    setAccessibleName(text.title);
    setAccessibleDescription(text.hint);
}

QString EmptyState::title() const
{
    return m_title->text();
}

QString EmptyState::hint() const
{
    return m_hint->text();
}

} // namespace brevanta
