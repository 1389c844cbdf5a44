/*
 * Reads the field's text as a number and checks it for presence, form, minimum and maximum, in
 * that order, reporting the first message that applies. No number is stored: value() and ownCheck
 * both go through parse on the text, so they agree on what counts as a number.
 */
#include "views/widgets/number_field.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>

namespace brevanta {

NumberField::NumberField(const QString &name, const QString &caption, Kind kind, QWidget *parent)
    : LabelledField(name, caption, parent)
    , m_kind(kind)
    , m_invalidMessage(kind == Kind::Integer ? tr("Enter a whole number") : tr("Enter a valid number"))
{
    // The hints only guide on-screen keyboards; other characters can still be typed and are caught
    // by ownCheck.
    lineEdit()->setInputMethodHints(kind == Kind::Integer ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
}

void NumberField::setMinimum(double minimum, const QString &message, bool exclusive)
{
    m_minimum = Bound {minimum, message, exclusive};
}

void NumberField::setMaximum(double maximum, const QString &message, bool exclusive)
{
    m_maximum = Bound {maximum, message, exclusive};
}

std::optional<double> NumberField::parse(const QString &text, Kind kind)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!(kind == Kind::Integer ? integer : decimal).match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> NumberField::value() const
{
    return parse(text(), m_kind);
}

std::optional<qint64> NumberField::intValue() const
{
    const std::optional<double> number = value();
    // Up to this limit, just under 2^53, a double holds whole numbers exactly, and the conversion
    // to qint64 cannot overflow. Decimals round half away from zero: 2.5 gives 3.
    if (!number || std::abs(*number) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(std::llround(*number));
}

void NumberField::setValue(double value)
{
    if (m_kind == Kind::Integer || value == std::floor(value))
        setText(QString::number(static_cast<qint64>(std::llround(value))));
    else
        setText(QString::number(value, 'g', 15));
}

std::optional<QString> NumberField::ownCheck(const QString &text) const
{
    // Blank text is settled here, so the bounds never apply to an optional field left empty.
    if (text.trimmed().isEmpty()) {
        if (m_requiredMessage.isEmpty())
            return std::nullopt;
        return m_requiredMessage;
    }
    const std::optional<double> number = parse(text, m_kind);
    if (!number)
        return m_invalidMessage;
    // With a minimum of 0, the value 0 passes unless the bound is exclusive.
    if (m_minimum && (*number < m_minimum->value || (m_minimum->exclusive && *number == m_minimum->value)))
        return m_minimum->message;
    if (m_maximum && (*number > m_maximum->value || (m_maximum->exclusive && *number == m_maximum->value)))
        return m_maximum->message;
    return std::nullopt;
}

} // namespace brevanta
