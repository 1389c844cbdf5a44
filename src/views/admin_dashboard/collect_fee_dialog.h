#pragma once

#include "views/widgets/form_dialog.h"

namespace brevanta {

class AdminDashboard;
class DropDownField;
class LabelledField;

// "Collect Student Fee Deposit": records a fee payment for a student and extends the booking by a number
// of months. It stays open in its saving state until the service answers; a failure keeps every value
// and shows in its banner.
class CollectFeeDialog : public FormDialog
{
    Q_OBJECT
public:
    CollectFeeDialog(AdminDashboard *dashboard, const QString &dueDate, const QString &name,
                     const QString &seat, int studentId, double amount);

    LabelledField *amountField() const { return m_amount; }
    DropDownField *methodField() const { return m_method; }
    DropDownField *monthsField() const { return m_months; }
    LabelledField *noteField() const { return m_note; }

    // The amount as entered, trimmed, when it is a number above 0.
    static std::optional<double> validAmount(const QString &text);

private:
    LabelledField *m_amount;
    DropDownField *m_method;
    DropDownField *m_months;
    LabelledField *m_note;
};

// Opens the collect-fee dialog for one student whose fee is due and returns at once.
void _showCollectFeeDialog(AdminDashboard *dashboard, const QString &dueDate, const QString &name,
                           const QString &seat, int studentId, double amount);

} // namespace brevanta
