#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QLabel;
class QVBoxLayout;

namespace brevanta {

class LabelledField;

// The base of every form field: a caption over a control, an error line under it. A screen builds its
// fields (LabelledField, NumberField, MultiLineField, DropDownField, DateField, ChoiceChipsField,
// SwitchField), puts them in one Form and calls Form::validateAll() before it reads their values:
//
//     Form form {nameField, genderField, notesField};
//     if (!form.validateAll()) { form.focusFirstInvalid(); return; }
//
// Object names derive from the field's name: "<name>" for the control, "<name>Label", "<name>Error",
// and "<name>Field" for the field itself. The caption is the control's buddy.
class FormField : public QWidget
{
    Q_OBJECT
public:
    explicit FormField(const QString &name, const QString &caption = {}, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QLabel *captionLabel() const { return m_caption; }
    QLabel *errorLabel() const { return m_error; }
    // The widget that takes the keyboard focus and carries "<name>".
    QWidget *control() const { return m_control; }

    void setCaption(const QString &caption);
    QString caption() const;
    // A muted line under the control ("<name>Help"), up to two lines; empty hides it.
    void setHelpText(const QString &text);
    QLabel *helpLabel() const { return m_help; }

    // Runs the field's own checks on its current value, shows or clears the error; returns whether it
    // passed. Nothing here changes the value.
    virtual bool validate() = 0;
    void setErrorText(const QString &text);
    QString errorText() const;

signals:
    // Enter in a one-line text field: a form runs its primary action.
    void submitted();

protected:
    // Places the control (or the container that holds it) between caption and error line, names it
    // "<name>" and makes it the caption's buddy. Call once from the subclass's constructor.
    void setControl(QWidget *control, QWidget *container = nullptr);
    QVBoxLayout *fieldLayout() const { return m_layout; }
    virtual void errorChanged(bool hasError);

private:
    QString m_name;
    QVBoxLayout *m_layout;
    QLabel *m_caption;
    QLabel *m_error;
    QLabel *m_help = nullptr;
    QWidget *m_control = nullptr;
};

// The fields of one form: validates all of them at once (every error shows, not only the first) before
// the form's values are read. Nothing here clears a field, so a failed action keeps what was typed.
class Form
{
public:
    Form() = default;
    Form(std::initializer_list<FormField *> fields);

    void add(FormField *field);
    bool validateAll();
    void clearErrors();
    // The first field (in the order added) that shows an error, or none.
    FormField *firstInvalid() const;
    // Scrolls the first field with an error into sight and gives it the keyboard focus.
    void focusFirstInvalid() const;

    // The fields of one kind, in the order added (all of them with FormField).
    template<typename T = LabelledField> QList<T *> fields() const
    {
        QList<T *> list;
        for (const auto &field : m_fields) {
            if (auto *typed = qobject_cast<T *>(field.data()))
                list.append(typed);
        }
        return list;
    }

private:
    QList<QPointer<FormField>> m_fields;
};

} // namespace brevanta
