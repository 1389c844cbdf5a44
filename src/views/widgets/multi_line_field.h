#pragma once

#include "views/widgets/form_field.h"

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace brevanta {

// A caption over a text box of a few lines ("Notes", "Address", a notification's message), with an
// error line under it. Enter starts a new line; Tab leaves the box.
//
//     auto *notes = new MultiLineField(QStringLiteral("notes"), QStringLiteral("Notes"), 2);
//     notes->setPlaceholder(QStringLiteral("Enter student address..."));
//     notes->setValidator([](const QString &v) -> std::optional<QString> { ... });
//     const QString text = notes->trimmedText();
class MultiLineField : public FormField
{
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString &)>;

    MultiLineField(const QString &name, const QString &caption, int lines = 3, QWidget *parent = nullptr);

    QPlainTextEdit *textEdit() const { return m_edit; }
    // The box is this many lines high; longer texts scroll inside it.
    void setLines(int lines);
    void setPlaceholder(const QString &text);
    void setValidator(Validator validator) { m_validator = std::move(validator); }
    void setReadOnly(bool readOnly);

    QString text() const;
    void setText(const QString &text);
    QString trimmedText() const;

    bool validate() override;

signals:
    void textChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    QPlainTextEdit *m_edit;
    Validator m_validator;
    int m_lines;
};

} // namespace brevanta
