#include "views/widgets/card.h"

#include "theme/app_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

namespace brevanta {

Card::Card(QWidget *parent, bool shadow)
    : QFrame(parent)
{
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground, true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(12);
    if (shadow) {
        // Elevation 8: a shadow of black at 30 %.
        auto *effect = new QGraphicsDropShadowEffect(this);
        effect->setColor(AppTheme::cardShadow());
        effect->setBlurRadius(2.0 * AppTheme::cardElevation);
        effect->setOffset(0, AppTheme::cardElevation / 2.0);
        setGraphicsEffect(effect);
    }
}

Chip::Chip(const QString &text, QWidget *parent, bool selectable)
    : QPushButton(text, parent)
{
    setProperty("chip", true);
    setCheckable(selectable);
    if (!selectable) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

} // namespace brevanta
