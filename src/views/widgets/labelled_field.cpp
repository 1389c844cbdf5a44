#include "views/widgets/labelled_field.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevanta {

LabelledField::LabelledField(const QString &name, const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    setObjectName(name + QStringLiteral("Field"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(name + QStringLiteral("Label"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setProperty("fieldCaption", true);
    m_caption->setFont(AppTheme::baseFont());
    layout->addWidget(m_caption);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(name);
    m_edit->setAccessibleName(caption);
    m_caption->setBuddy(m_edit);
    layout->addWidget(m_edit);

    m_error = new QLabel(this);
    m_error->setObjectName(name + QStringLiteral("Error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(AppTheme::customFont(12));
    AppTheme::setStyleProperty(m_error, "tone", QStringLiteral("error"));
    m_error->hide();
    layout->addWidget(m_error);

    connect(m_edit, &QLineEdit::textChanged, this, &LabelledField::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &LabelledField::submitted);
}

void LabelledField::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    m_edit->setAccessibleName(caption);
}

void LabelledField::setPlaceholder(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

void LabelledField::setPrefixIcon(const QString &iconName)
{
    if (m_prefix) {
        m_edit->removeAction(m_prefix);
        delete m_prefix;
        m_prefix = nullptr;
    }
    if (iconName.isEmpty())
        return;
    m_prefix = new QAction(Icons::icon(iconName, AppTheme::mutedText(), 20), QString(), this);
    m_edit->addAction(m_prefix, QLineEdit::LeadingPosition);
}

void LabelledField::setPasswordMode(bool password)
{
    m_password = password;
    if (!password) {
        if (m_toggle) {
            m_edit->removeAction(m_toggle);
            delete m_toggle;
            m_toggle = nullptr;
        }
        m_edit->setEchoMode(QLineEdit::Normal);
        return;
    }
    m_edit->setEchoMode(QLineEdit::Password);
    if (!m_toggle) {
        m_toggle = new QAction(this);
        m_edit->addAction(m_toggle, QLineEdit::TrailingPosition);
        connect(m_toggle, &QAction::triggered, this, [this] { setPasswordVisible(!isPasswordVisible()); });
        // The line edit makes a tool button for the action; name it for tests and screen readers.
        for (QObject *object : m_toggle->associatedObjects()) {
            if (auto *button = qobject_cast<QToolButton *>(object))
                button->setObjectName(m_name + QStringLiteral("Toggle"));
        }
    }
    updateToggle();
}

bool LabelledField::isPasswordVisible() const
{
    return m_password && m_edit->echoMode() == QLineEdit::Normal;
}

void LabelledField::setPasswordVisible(bool visible)
{
    if (!m_password)
        return;
    m_edit->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    updateToggle();
}

void LabelledField::updateToggle()
{
    if (!m_toggle)
        return;
    const bool visible = isPasswordVisible();
    const QString label = visible ? tr("Hide password") : tr("Show password");
    m_toggle->setIcon(Icons::icon(visible ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                  AppTheme::mutedText(), 20));
    m_toggle->setText(label);
    m_toggle->setToolTip(label);
    for (QObject *object : m_toggle->associatedObjects()) {
        if (auto *button = qobject_cast<QToolButton *>(object))
            button->setAccessibleName(label);
    }
}

QString LabelledField::text() const
{
    return m_edit->text();
}

void LabelledField::setText(const QString &text)
{
    m_edit->setText(text);
}

QString LabelledField::trimmedText() const
{
    return m_edit->text().trimmed();
}

bool LabelledField::validate()
{
    const std::optional<QString> error = m_validator ? m_validator(m_edit->text()) : std::nullopt;
    setErrorText(error.value_or(QString()));
    return !error.has_value();
}

void LabelledField::setErrorText(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
    AppTheme::setStyleProperty(m_edit, "error", !text.isEmpty());
}

QString LabelledField::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

Form::Form(std::initializer_list<LabelledField *> fields)
{
    for (LabelledField *field : fields)
        add(field);
}

void Form::add(LabelledField *field)
{
    if (field)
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

QList<LabelledField *> Form::fields() const
{
    QList<LabelledField *> list;
    for (const auto &field : m_fields) {
        if (field)
            list.append(field);
    }
    return list;
}

} // namespace brevanta
