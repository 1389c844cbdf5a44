#include "views/student_dashboard/student_parts.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/busy_button.h"

#include <QLabel>

namespace brevanta::student_parts {

QLabel *label(const QString &objectName, const QFont &font, const QColor &color, QWidget *parent, bool wrap)
{
    auto *l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    l->setFont(font);
    AppTheme::setTextColor(l, color);
    return l;
}

QLabel *heading(const QString &text, const QString &objectName, QWidget *parent)
{
    QLabel *l = label(objectName, AppTheme::customFont(17, QFont::Bold), AppTheme::textColor(), parent);
    l->setText(text);
    return l;
}

BusyButton *button(const QString &text, const QString &iconName, Look look, const QString &objectName,
                   const QString &accent, QWidget *parent)
{
    const BusyButton::Variant variant = look == Look::Raised ? BusyButton::Variant::Raised
        : look == Look::Outlined                             ? BusyButton::Variant::Outlined
                                                             : BusyButton::Variant::Text;
    auto *b = new BusyButton(text, variant, parent);
    b->setObjectName(objectName);
    if (!accent.isEmpty())
        AppTheme::setStyleProperty(b, "accent", accent);
    if (!iconName.isEmpty()) {
        QColor ink = AppTheme::primary();
        if (look == Look::Raised)
            ink = Qt::white;
        else if (accent == QLatin1String("success"))
            ink = AppTheme::successColor();
        else if (accent == QLatin1String("error"))
            ink = AppTheme::errorColor();
        else if (accent == QLatin1String("warning"))
            ink = AppTheme::warning();
        else if (look == Look::Outlined)
            ink = AppTheme::textColor();
        b->setIcon(Icons::icon(iconName, ink, 18));
        b->setIconSize(QSize(18, 18));
    }
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace brevanta::student_parts
