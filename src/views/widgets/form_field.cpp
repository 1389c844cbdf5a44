#include "views/widgets/form_field.h"

#include "theme/app_theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// A small plain-text line under the control (help or error) in a tone of the theme.
QLabel *smallLine(QWidget *parent, const QString &objectName, const QString &tone)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppTheme::customFont(12));
    AppTheme::setStyleProperty(label, "tone", tone);
    return label;
}

} // namespace

FormField::FormField(const QString &name, const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    setObjectName(name + QStringLiteral("Field"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);

    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(name + QStringLiteral("Label"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_caption->setProperty("fieldCaption", true);
    m_caption->setFont(AppTheme::baseFont());
    m_caption->setVisible(!caption.isEmpty());
    m_layout->addWidget(m_caption);

    m_error = smallLine(this, name + QStringLiteral("Error"), QStringLiteral("error"));
    m_error->hide();
    m_layout->addWidget(m_error);
}

void FormField::setControl(QWidget *control, QWidget *container)
{
    m_control = control;
    control->setObjectName(m_name);
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(m_caption->text());
    m_caption->setBuddy(control);
    // Under the caption, above any help lines and the error.
    m_layout->insertWidget(m_layout->indexOf(m_caption) + 1, container ? container : control);
    setFocusProxy(control);
}

void FormField::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    if (m_control)
        m_control->setAccessibleName(caption);
}

QString FormField::caption() const
{
    return m_caption->text();
}

void FormField::setHelpText(const QString &text)
{
    if (!m_help) {
        m_help = smallLine(this, m_name + QStringLiteral("Help"), QStringLiteral("muted"));
        m_layout->insertWidget(m_layout->indexOf(m_error), m_help);
    }
    m_help->setText(text);
    m_help->setVisible(!text.isEmpty());
}

void FormField::setErrorText(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
    if (m_control)
        m_control->setAccessibleDescription(text);
    errorChanged(!text.isEmpty());
}

QString FormField::errorText() const
{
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
    if (field && !m_fields.contains(field))
        m_fields.append(field);
}

bool Form::validateAll()
{
    bool valid = true;
    for (const auto &field : std::as_const(m_fields)) {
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
