#pragma once

#include "models/account.h"
#include "views/widgets/form_dialog.h"

namespace brevanta {

class AdminDashboard;
class LabelledField;
class ModeTabs;
class NumberField;

// "Process Fee Refund": an amount and an optional reason. It shows no banner of its own (a failure
// reaches the shell's red snack bar) and its "Cancel" stays enabled while the refund runs.
class RefundFeeDialog : public FormDialog
{
    Q_OBJECT
public:
    RefundFeeDialog(AdminDashboard *dashboard, const StudentModel &student);

private:
    QCoro::Task<ActionOutcome> save();

    LibraryStore *m_store;
    StudentModel m_student;
    NumberField *m_amount;
    LabelledField *m_reason;
    double m_savedAmount = 0;
};

// "Fee Payment & Adjustment": a fee payment received by hand (a credit) or an adjustment or refund of
// the fee account (a debit), with a note.
class ManualFeeDialog : public FormDialog
{
    Q_OBJECT
public:
    ManualFeeDialog(AdminDashboard *dashboard, const StudentModel &student);

    bool isPayment() const;

private:
    void applyMode();
    QCoro::Task<ActionOutcome> save();

    LibraryStore *m_store;
    StudentModel m_student;
    ModeTabs *m_mode;
    NumberField *m_amount;
    LabelledField *m_note;
    BusyButton *m_submit;
    bool m_savedPayment = true;
};

// The students tab's fee dialogs over the dashboard; each returns at once.
void _showRefundFeeDialog(AdminDashboard *dashboard, const StudentModel &student);
void _showManualRechargeDialog(AdminDashboard *dashboard, const StudentModel &student);

} // namespace brevanta
