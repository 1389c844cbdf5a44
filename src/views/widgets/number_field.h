#pragma once

#include "views/widgets/labelled_field.h"

#include <optional>

namespace brevanta {

// A one-line field for a whole or decimal number, with the messages its checks show: empty (when a
// value is required), not a number, below the minimum, above the maximum. Blanks around the number are
// ignored; what is typed is never changed.
//
//     auto *price = new NumberField(QStringLiteral("price"), QStringLiteral("Price (₹) *"));
//     price->setPrefixText(QStringLiteral("₹ "));
//     price->setRequiredMessage(QStringLiteral("Price required"));
//     price->setInvalidMessage(QStringLiteral("Invalid price"));
//     price->setMinimum(0, QStringLiteral("Invalid price"));
//     const double value = price->value().value_or(0);
class NumberField : public LabelledField
{
    Q_OBJECT
public:
    enum class Kind { Integer, Decimal };

    NumberField(const QString &name, const QString &caption, Kind kind = Kind::Decimal,
                QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    // Without a required message an empty field passes and has no value.
    void setRequiredMessage(const QString &message) { m_requiredMessage = message; }
    void setInvalidMessage(const QString &message) { m_invalidMessage = message; }
    // Bounds; an exclusive one rejects the bound itself ("greater than 0").
    void setMinimum(double minimum, const QString &message, bool exclusive = false);
    void setMaximum(double maximum, const QString &message, bool exclusive = false);

    // The text read as a number of the field's kind, or none.
    std::optional<double> value() const;
    std::optional<qint64> intValue() const;
    // Writes a number: whole numbers without decimals, others as they are.
    void setValue(double value);

    // A text as a number: an optional sign, digits with an optional decimal point and fraction and,
    // for decimals, an optional exponent; blanks around it allowed.
    static std::optional<double> parse(const QString &text, Kind kind);

protected:
    std::optional<QString> ownCheck(const QString &text) const override;

private:
    struct Bound
    {
        double value = 0;
        QString message;
        bool exclusive = false;
    };

    Kind m_kind;
    QString m_requiredMessage;
    QString m_invalidMessage;
    std::optional<Bound> m_minimum;
    std::optional<Bound> m_maximum;
};

} // namespace brevanta
