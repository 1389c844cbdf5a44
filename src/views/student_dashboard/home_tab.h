#pragma once

#include "views/dashboard_frame.h"

#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;

namespace brevanta {

class AttendancePunchCard;
class Avatar;
class BusyButton;
class Card;
class ElidedLabel;
class IconLabel;
class ResponsiveBox;
class StatusBadge;
class StudentDashboard;
class TintBox;

// The student's start page: the greeting, today's punch card, a pending seat change, shortcuts to the
// other tabs, the fee notice and latest notice, the booking and fee cards, recent notices and the
// student's branch. It shows the store's fields as they are and fetches nothing itself.
class HomeTab : public DashboardTab
{
    Q_OBJECT
public:
    // The booking and fee cards stand side by side from this width on.
    static constexpr int cardsRowWidth = 600;
    static constexpr int recentNoticeCount = 4;

    explicit HomeTab(StudentDashboard *dashboard, QWidget *parent = nullptr);

    void rebuild() override;

private:
    QWidget *buildWelcomeHeader();
    QWidget *buildPendingBanner();
    QWidget *buildQuickActionGrid();
    QWidget *buildFeeNotice();
    QWidget *buildLatestNotice();
    QWidget *buildBookingCard();
    QWidget *buildFeeCard();
    QWidget *buildRecentNotices();
    QWidget *buildBranchCard();

    void jump(int index);

    QPointer<StudentDashboard> m_dashboard;

    Avatar *m_avatar = nullptr;
    ElidedLabel *m_welcome = nullptr;
    ElidedLabel *m_seatLine = nullptr;
    StatusBadge *m_planBadge = nullptr;

    AttendancePunchCard *m_punchCard = nullptr;

    TintBox *m_pendingBanner = nullptr;
    ElidedLabel *m_pendingText = nullptr;

    TintBox *m_feeNotice = nullptr;
    IconLabel *m_feeNoticeIcon = nullptr;
    QLabel *m_feeNoticeTitle = nullptr;
    ElidedLabel *m_feeNoticeText = nullptr;
    BusyButton *m_feeNoticePay = nullptr;

    TintBox *m_latestNotice = nullptr;
    ElidedLabel *m_latestTitle = nullptr;
    ElidedLabel *m_latestContent = nullptr;

    ResponsiveBox *m_cards = nullptr;
    ElidedLabel *m_bookingSeat = nullptr;
    StatusBadge *m_bookingEnds = nullptr;
    BusyButton *m_changePlan = nullptr;
    BusyButton *m_seatShift = nullptr;
    ElidedLabel *m_dueDate = nullptr;
    ElidedLabel *m_cycle = nullptr;
    QLabel *m_dueAmount = nullptr;
    BusyButton *m_payFee = nullptr;

    QList<Card *> m_noticeCards;
    QList<ElidedLabel *> m_noticeTitles;
    QList<ElidedLabel *> m_noticeContents;
    Card *m_noNotices = nullptr;

    QWidget *m_branch = nullptr;
    ElidedLabel *m_branchName = nullptr;
    QWidget *m_branchAddressRow = nullptr;
    ElidedLabel *m_branchAddress = nullptr;
    ElidedLabel *m_branchCode = nullptr;
    QWidget *m_branchContactRow = nullptr;
    ElidedLabel *m_branchContact = nullptr;
};

} // namespace brevanta
