/*
 * Builds the caption, control, help and error lines that form fields share, and validates fields
 * as a group. The constructor creates caption and error, and a subclass then inserts its control
 * between them through setControl. A shown error line is itself the record of a failed check:
 * errorText reads it back, and Form finds the first invalid field through it, so validateAll has
 * to run before focusFirstInvalid. Form keeps guarded pointers and skips fields that have been
 * destroyed.
 */
#include "views/widgets/form_field.h"

#include "theme/app_theme.h"
#include "views/widgets/build_helpers.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brevanta {

FormField::FormField(const QString &name, const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    setObjectName(name + QStringLiteral("Field"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);

    m_caption = new QLabel(this);
    m_caption->setObjectName(name + QStringLiteral("Label"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_caption->setProperty("fieldCaption", true);
    m_caption->setFont(AppTheme::baseFont());
    setCaptionText(caption);
    m_layout->addWidget(m_caption);

    m_error = plainLabel({}, this, name + QStringLiteral("Error"), true,
                         {.font = AppTheme::customFont(12), .tone = QStringLiteral("error")});
    m_error->hide();
    m_layout->addWidget(m_error);
}

void FormField::setControl(QWidget *control, QWidget *container)
{
    m_control = control;
    control->setObjectName(m_name);
    // A name the subclass has already set is kept.
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(caption());
    m_caption->setBuddy(control);
    // Under the caption, above any help lines and the error.
    m_layout->insertWidget(m_layout->indexOf(m_caption) + 1, container ? container : control);
    // Focus given to the field as a whole goes on to its control.
    setFocusProxy(control);
}

void FormField::setCaptionText(const QString &caption)
{
    // The caption is its control's buddy, which would turn an "&" into a shortcut mark.
    m_caption->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_caption->setVisible(!caption.isEmpty());
}

void FormField::setCaption(const QString &caption)
{
    setCaptionText(caption);
    if (m_control)
        m_control->setAccessibleName(caption);
}

QString FormField::caption() const
{
    // Undoes the doubling from setCaptionText, so "Q&A" is stored as "Q&&A" and read back as
    // "Q&A". text() returns a copy, so the label is not changed.
    return m_caption->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void FormField::setHelpText(const QString &text)
{
    if (!m_help) {
        m_help = plainLabel({}, this, m_name + QStringLiteral("Help"), true,
                            {.font = AppTheme::customFont(12), .tone = QStringLiteral("muted")});
        // Created on first use and inserted at the error line's index, which pushes the error
        // below it.
        m_layout->insertWidget(m_layout->indexOf(m_error), m_help);
    }
    m_help->setText(text);
    m_help->setVisible(!text.isEmpty());
}

void FormField::setErrorText(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
    // Lets a screen reader announce the error with the control; an empty text clears it.
    if (m_control)
        m_control->setAccessibleDescription(text);
    errorChanged(!text.isEmpty());
}

QString FormField::errorText() const
{
    // isHidden reports the label's own state, so an error still counts while the whole form is off
    // screen, where isVisible would be false.
    return m_error->isHidden() ? QString() : m_error->text();
}

void FormField::errorChanged(bool hasError)
{
    AppTheme::setStyleProperty(m_control, "error", hasError);
}

Form::Form(std::initializer_list<FormField *> fields)
{
    for (FormField *field : fields)
        add(field);
}

void Form::add(FormField *field)
{
    // Null and repeated fields are ignored, so a field is validated once per pass.
    if (field && !m_fields.contains(field))
        m_fields.append(field);
}

bool Form::validateAll()
{
    bool valid = true;
    for (const auto &field : std::as_const(m_fields)) {
        // No early exit on a failure, so every invalid field shows its error at once.
        if (field && !field->validate())
            valid = false;
    }
    return valid;
}

void Form::clearErrors()
{
    for (const auto &field : std::as_const(m_fields)) {
        if (field)
            field->setErrorText(QString());
    }
}

FormField *Form::firstInvalid() const
{
    for (const auto &field : m_fields) {
        if (field && !field->errorText().isEmpty())
            return field;
    }
    return nullptr;
}

void Form::focusFirstInvalid() const
{
    FormField *field = firstInvalid();
    if (!field)
        return;
    // Stops at the nearest enclosing scroll area and keeps 16 pixels above and below the field;
    // without one, only the focus moves.
    for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(field, 0, 16);
            break;
        }
    }
    if (QWidget *control = field->control(); control && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace brevanta
