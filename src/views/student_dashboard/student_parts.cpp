#include "views/student_dashboard/student_parts.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/elided_label.h"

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

ElidedLabel *serviceLabel(const QString &objectName, const QFont &font, const QColor &color, int maxLines,
                          QWidget *parent)
{
    ElidedLabel *l = serviceTextLabel(parent, objectName, maxLines);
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
        : look == Look::Text                                 ? BusyButton::Variant::Text
                                                             : BusyButton::Variant::Outlined;
    auto *b = new BusyButton(text, variant, parent);
    b->setObjectName(objectName);
    if (look == Look::Danger)
        AppTheme::setStyleProperty(b, "variant", QStringLiteral("danger"));
    if (look == Look::Raised && !accent.isEmpty())
        AppTheme::setStyleProperty(b, "tone", accent);
    if (!iconName.isEmpty()) {
        const QColor ink = look == Look::Raised ? QColor(Qt::white)
            : look == Look::Danger              ? AppTheme::errorColor()
            : look == Look::Outlined            ? AppTheme::textColor()
                                                : AppTheme::primary();
        Icons::setLeadingIcon(b, iconName, ink, 18);
    }
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace brevanta::student_parts
