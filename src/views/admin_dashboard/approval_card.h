#pragma once

#include "models/ledger.h"
#include "views/widgets/card.h"
#include "views/widgets/dialog_frame.h"

#include <QPointer>

class QLabel;
class QPushButton;

namespace brevanta {

class ElidedLabel;

class AdminDashboard;
class BusyButton;
class LabelledField;
class NetworkImage;
class StatusBadge;

// Whether a slip address can be shown: http or https after trimming.
bool isSlipAddress(const QString &address);

// One pending fee payment or recharge: who paid how much, the UTR they gave, the slip, a field for the
// UTR to approve with, "Approve Fee" and "Deny". What is typed into the field is kept on the dashboard
// (AdminDecisions::utrDrafts), so it survives every rebuild of the tab.
class ApprovalCard : public Card
{
    Q_OBJECT
public:
    ApprovalCard(AdminDashboard *dashboard, QWidget *parent = nullptr);

    // Shows the request at its position in the list (counted from 1).
    void show(const WalletTransaction &request, int position);
    LabelledField *utrField() const { return m_utrField; }

private:
    void approve();
    void deny();
    void openSlip();

    QPointer<AdminDashboard> m_dashboard;
    WalletTransaction m_request;
    StatusBadge *m_position;
    ElidedLabel *m_name;
    ElidedLabel *m_mobile;
    QLabel *m_amount;
    ElidedLabel *m_utr;
    ElidedLabel *m_time;
    QPushButton *m_viewSlip;
    QLabel *m_noSlip;
    LabelledField *m_utrField;
    BusyButton *m_approve;
    BusyButton *m_deny;
};

// "Payment Slip": the slip's image fitted into the dialog, a spinner while it loads, a failure box when
// it cannot be had, and "Close".
class SlipViewer : public DialogFrame
{
    Q_OBJECT
public:
    SlipViewer(QWidget *context, const QString &address);
    NetworkImage *image() const { return m_image; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitImage();

    // Null until made: the frame's event filter sees the image's own parenting events.
    NetworkImage *m_image = nullptr;
    QWidget *m_failure = nullptr;
};

} // namespace brevanta
