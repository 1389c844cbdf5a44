#pragma once

#include "views/widgets/dialog_frame.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;

namespace brevanta {

class LabelledField;
class LibraryStore;
class PaymentQrView;

// Pays a booking's fee: online through the checkout, or by a UPI transfer outside the program whose
// transaction reference (UTR) is then submitted for an administrator to verify. The QR code, UPI link
// and amount are those of the moment it opened. A click outside closes it; a submission still running
// then has its outcome dropped.
class DirectQrPaymentDialog : public DialogFrame
{
    Q_OBJECT
public:
    DirectQrPaymentDialog(QWidget *anyWidgetInWindow, LibraryStore *store, double amount,
                          std::optional<QString> qrCode, std::optional<QString> upiLink,
                          std::function<void()> onPayOnline);

    double amount() const { return m_amount; }
    bool isSubmitting() const { return m_isSubmitting; }

    QCoro::Task<> _handleSubmit();

private:
    LibraryStore *m_store;
    double m_amount;
    std::function<void()> m_onPayOnline;
    LabelledField *m_utr;
    PaymentQrView *m_qr;
    BusyButton *m_submit;
    bool m_isSubmitting = false;
};

} // namespace brevanta
