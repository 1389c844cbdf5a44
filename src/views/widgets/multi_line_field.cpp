/*
 * Wraps a QPlainTextEdit as a form field with a fixed height counted in lines. setLines() turns
 * the count into pixels from the edit's current font, and changeEvent() repeats that when font or
 * style changes. validate() hands the validator's verdict to the field's error text.
 */
#include "views/widgets/multi_line_field.h"

#include <QEvent>
#include <QPlainTextEdit>

#include <algorithm>

namespace brevanta {

MultiLineField::MultiLineField(const QString &name, const QString &caption, int lines, QWidget *parent)
    : FormField(name, caption, parent)
    , m_lines(lines)
{
    m_edit = new QPlainTextEdit(this);
    m_edit->setTabChangesFocus(true);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setControl(m_edit);
    setLines(lines);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &MultiLineField::textChanged);
}

void MultiLineField::setLines(int lines)
{
    // Zero or a negative count still gives one line.
    m_lines = std::max(1, lines);
    const QFontMetrics metrics(m_edit->font());
    // The style sheet's border (1) and padding (6) and the document's own margin come on top of the
    // lines themselves.
    const int frame = 2 * (1 + 6) + 2 * int(m_edit->document()->documentMargin()) + 4;
    // Three lines of 16 with a document margin of 4 come to 48 + 26 = 74 pixels.
    m_edit->setFixedHeight(m_lines * metrics.lineSpacing() + frame);
}

void MultiLineField::changeEvent(QEvent *event)
{
    FormField::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        setLines(m_lines);
}

void MultiLineField::setPlaceholder(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

void MultiLineField::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

QString MultiLineField::text() const
{
    return m_edit->toPlainText();
}

void MultiLineField::setText(const QString &text)
{
    m_edit->setPlainText(text);
}

QString MultiLineField::trimmedText() const
{
    return m_edit->toPlainText().trimmed();
}

bool MultiLineField::validate()
{
    // With no validator set, the text passes and an earlier error is cleared.
    const std::optional<QString> error = m_validator ? m_validator(text()) : std::nullopt;
    setErrorText(error.value_or(QString()));
    return !error.has_value();
}

} // namespace brevanta
