/*
 * Creates labels and search fields with their settings applied in one call, converts captions to
 * and from button text, and empties layouts. Both text label builders pass their look through
 * applyLook, so a LabelLook means the same for each. literalCaption and shownCaption are a pair:
 * text measured or drawn as a caption has to be converted back first, as spaceBesideCaption does.
 */
#include "views/widgets/build_helpers.h"

#include "theme/icons.h"
#include "views/widgets/line_edit_icon.h"
#include "views/widgets/wrapped_hint.h"
#include "views/widgets/wrapped_label.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace brevanta {

namespace {

// Touches just what the look sets: an invalid colour, an empty tone or a zero alignment leaves the
// label as it was. A font given with a style replaces the style's own font in the same call.
void applyLook(QLabel *label, const LabelLook &look)
{
    if (look.style)
        AppTheme::setTextStyle(label, *look.style, look.font.value_or(AppTheme::font(*look.style)));
    else if (look.font)
        label->setFont(*look.font);
    if (look.color.isValid())
        AppTheme::setTextColor(label, look.color);
    if (!look.tone.isEmpty())
        AppTheme::setStyleProperty(label, "tone", look.tone);
    if (look.alignment)
        label->setAlignment(look.alignment);
    if (look.fieldCaption)
        label->setProperty("fieldCaption", true);
}

} // namespace

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &objectName, bool wrap,
                   const LabelLook &look)
{
    auto *label = new WrappedLabel(text, parent);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    // Without this QLabel guesses the format, and a text such as "<b>A</b>" would lose its tags
    // and turn bold.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    applyLook(label, look);
    return label;
}

ElidedLabel *serviceTextLabel(QWidget *parent, const QString &objectName, int maxLines, const LabelLook &look,
                              LabelWidth width)
{
    auto *label = new ElidedLabel(parent);
    label->setObjectName(objectName);
    label->setMaximumLines(maxLines);
    if (width == LabelWidth::OfText) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The height depends on the width only where the text may wrap; a single line is equally
        // high at each width.
        policy.setHeightForWidth(maxLines > 1);
        label->setSizePolicy(policy);
    }
    applyLook(label, look);
    return label;
}

QLabel *iconPictureLabel(const QString &name, const QColor &color, int size, QWidget *parent, bool fixedSize)
{
    auto *label = new QLabel(parent);
    if (!name.isEmpty())
        setIconPicture(label, name, color, size);
    if (fixedSize)
        label->setFixedSize(size, size);
    return label;
}

void setIconPicture(QLabel *label, const QString &name, const QColor &color, int size)
{
    label->setPixmap(Icons::icon(name, color, size).pixmap(size, size));
}

QLineEdit *searchField(const QString &hint, const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    QString name = hint;
    // "Search student..." becomes "Search student". A hint of nothing but dots ends as an empty
    // name, where the loop stops.
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    field->setAccessibleName(name);
    LineEditIcon::add(field, QStringLiteral("search"));
    WrappedHint::add(field);
    return field;
}

QString literalCaption(const QString &caption)
{
    // replace changes the string in place, so it works on a copy. Applying this twice would double
    // the marks again, so pass a caption that isn't converted yet.
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString shownCaption(const QString &buttonText)
{
    return QString(buttonText).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

int spaceBesideCaption(const QPushButton *button)
{
    // The text is measured as shown, since a doubled "&" would count as two characters. A hint 120
    // wide with a text of 90 leaves 30; the result is never below 0.
    return std::max(0,
                    button->sizeHint().width()
                        - button->fontMetrics().horizontalAdvance(shownCaption(button->text())));
}

void clearLayout(QLayout *layout)
{
    // takeAt returns null once the layout is empty, which ends the loop. For a spacer widget() is
    // null, and deleting null does nothing. Widgets are destroyed at once rather than through
    // deleteLater, so don't call this from a signal handler of a widget in the layout.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace brevanta
