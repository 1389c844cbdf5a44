#pragma once

#include "views/widgets/form_field.h"

#include <QString>

#include <functional>
#include <optional>

class QAction;
class QLineEdit;

namespace brevanta {

// A caption over a one-line text field, with an error line under it. A validator returns the error
// text for a value, or none when it is valid; the error shows until the next validation. Enter in the
// field emits submitted(), which a FormDialog (or a screen) connects to its primary button.
//
//     auto *amount = new LabelledField(QStringLiteral("amount"), QStringLiteral("Amount (₹) *"));
//     amount->setPrefixText(QStringLiteral("₹ "));
//     amount->setValidator([](const QString &v) -> std::optional<QString> { ... });
//
// Password fields have a show/hide button ("<name>Toggle"); the line edit is "<name>".
class LabelledField : public FormField
{
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString &)>;

    LabelledField(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }

    void setPlaceholder(const QString &text);
    void setPrefixIcon(const QString &iconName);
    // Texts drawn inside the field before and after what is typed ("₹ ", "+91 ", " days"); they are
    // not part of text().
    void setPrefixText(const QString &text);
    void setSuffixText(const QString &text);
    QString prefixText() const;
    QString suffixText() const;
    void setPasswordMode(bool password);
    bool isPasswordVisible() const;
    void setPasswordVisible(bool visible);
    void setReadOnly(bool readOnly);
    void setValidator(Validator validator) { m_validator = std::move(validator); }

    QString text() const;
    // A text too long for the field shows from its start (QLineEdit alone shows its end), unless the
    // user is in the field.
    void setText(const QString &text);
    QString trimmedText() const;

    // Runs the validator on the current text and shows or clears the error; returns whether it passed.
    bool validate() override;

signals:
    void textChanged(const QString &text);

protected:
    // For subclasses that check the text themselves (NumberField); the validator runs after it.
    virtual std::optional<QString> ownCheck(const QString &) const { return std::nullopt; }

private:
    void updateToggle();

    QLineEdit *m_edit;
    QAction *m_toggle = nullptr;
    Validator m_validator;
    bool m_password = false;
};

} // namespace brevanta
