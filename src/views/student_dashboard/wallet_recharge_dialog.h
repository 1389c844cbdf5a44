#pragma once

#include "views/widgets/dialog_frame.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace brevanta {

class LabelledField;
class LibraryStore;
class StoreReader;
struct ActionOutcome;
class PaymentQrView;
class Spinner;

// The fee payment and wallet recharge dialog, in three steps: choose an amount (what is due, or one to
// twelve months of the plan) and pay it online or ask for a manual UPI payment; scan and pay the QR
// code the service sent; submit the payment's UTR as proof. While a request runs it shows only a
// progress indicator. A click outside does not close it; Escape does, except while a request runs.
class RechargeDialog : public DialogFrame
{
    Q_OBJECT
public:
    static constexpr double fallbackAmount = 500;

    RechargeDialog(QWidget *anyWidgetInWindow, LibraryStore *store, std::function<void(double)> onPayOnline);

    // The amounts the dialog derives from the store.
    static double defaultAmount(const StoreReader &store);
    static double monthPrice(const StoreReader &store);
    // The amount field's reading: a decimal number (blanks around it allowed), or none.
    static std::optional<double> parseAmount(const QString &text);

    int step() const { return _step; }
    double amount() const { return _amount; }
    bool isBusy() const { return _isBusy; }

    QCoro::Task<> _submitAmountStep();
    QCoro::Task<> _submitProofStep();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void setAmount(double amount, bool intoField);
    bool validateAndSaveAmount();
    void payOnline();
    // The action's failure text, else the fallback.
    void showError(const ActionOutcome &outcome, const QString &fallback);

    LibraryStore *m_store;
    StoreReader *m_read;
    std::function<void(double)> m_onPayOnline;

    int _step = 1;
    double _amount = 0;
    QString _utrNumber;
    bool _isBusy = false;
    std::optional<QString> _errorMessage;

    QWidget *m_busyView;
    QLabel *m_errorLine;
    QWidget *m_amountStep;
    QLabel *m_defaultAmount;
    QList<QPushButton *> m_chips;
    LabelledField *m_amountField;
    QLabel *m_amountHelp;
    QWidget *m_scanStep;
    PaymentQrView *m_qr;
    QLabel *m_scanRequest;
    QWidget *m_upiBox;
    QLabel *m_upiId;
    QLabel *m_payee;
    QLabel *m_upiAmount;
    QWidget *m_proofStep;
    LabelledField *m_utrField;
    BusyButton *m_cancel;
    BusyButton *m_payOnline;
    BusyButton *m_manual;
    BusyButton *m_next;
    BusyButton *m_back;
    BusyButton *m_submit;
};

} // namespace brevanta
