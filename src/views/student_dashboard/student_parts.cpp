/*
 * Supplies the label looks and the button factory from the theme, so a button's shape, colour and
 * icon ink all follow from one Look value.
 */
#include "views/student_dashboard/student_parts.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"

namespace brevanta::student_parts {

LabelLook headingLook()
{
    return {.font = AppTheme::customFont(17, QFont::Bold), .color = AppTheme::textColor()};
}

LabelLook captionLook()
{
    return {.font = AppTheme::customFont(11, QFont::DemiBold), .color = AppTheme::mutedText()};
}

BusyButton *button(const QString &text, const QString &iconName, Look look, const QString &objectName,
                   const QString &accent, QWidget *parent)
{
    // Danger has no branch of its own here: it starts as Outlined and gets its colours from the
    // style property set below.
    const BusyButton::Variant variant = look == Look::Raised ? BusyButton::Variant::Raised
        : look == Look::Text                                 ? BusyButton::Variant::Text
                                                             : BusyButton::Variant::Outlined;
    auto *b = new BusyButton(text, variant, parent);
    b->setObjectName(objectName);
    if (look == Look::Danger)
        AppTheme::setStyleProperty(b, "variant", QStringLiteral("danger"));
    // The accent counts for raised buttons only; with any other look it is ignored.
    if (look == Look::Raised && !accent.isEmpty())
        AppTheme::setStyleProperty(b, "tone", accent);
    // An empty icon name gives a button with text alone. Otherwise the ink follows the look: white
    // on Raised, the primary colour for Text.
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
