#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

namespace brevanta {

// A caption over a single-line field, with an error line under it. The caption is the field's buddy, so
// screen readers announce it. A validator returns the error text for a value, or none when it is valid;
// the error shows until the next validation. Password fields have a show/hide button.
//
// Object names derive from the field's name: "<name>" for the line edit, "<name>Label", "<name>Error",
// "<name>Toggle".
class LabelledField : public QWidget
{
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString &)>;

    LabelledField(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QLabel *captionLabel() const { return m_caption; }
    QLabel *errorLabel() const { return m_error; }

    void setCaption(const QString &caption);
    void setPlaceholder(const QString &text);
    void setPrefixIcon(const QString &iconName);
    void setPasswordMode(bool password);
    bool isPasswordVisible() const;
    void setPasswordVisible(bool visible);
    void setValidator(Validator validator) { m_validator = std::move(validator); }

    QString text() const;
    void setText(const QString &text);
    QString trimmedText() const;

    // Runs the validator on the current text and shows or clears the error; returns whether it passed.
    bool validate();
    void setErrorText(const QString &text);
    QString errorText() const;

signals:
    void textChanged(const QString &text);
    void submitted();

private:
    void updateToggle();

    QLabel *m_caption;
    QLineEdit *m_edit;
    QLabel *m_error;
    QAction *m_prefix = nullptr;
    QAction *m_toggle = nullptr;
    QString m_name;
    Validator m_validator;
    bool m_password = false;
};

// The fields of one form: validates all of them at once (every error shows, not only the first) before
// the form's values are read. Nothing here clears a field, so a failed action keeps what was typed.
class Form
{
public:
    Form() = default;
    Form(std::initializer_list<LabelledField *> fields);

    void add(LabelledField *field);
    bool validateAll();
    void clearErrors();
    QList<LabelledField *> fields() const;

private:
    QList<QPointer<LabelledField>> m_fields;
};

} // namespace brevanta
