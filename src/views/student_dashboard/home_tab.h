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
    QLabel *m_welcome = nullptr;
    QLabel *m_seatLine = nullptr;
    StatusBadge *m_planBadge = nullptr;

    AttendancePunchCard *m_punchCard = nullptr;

    TintBox *m_pendingBanner = nullptr;
    QLabel *m_pendingText = nullptr;

    TintBox *m_feeNotice = nullptr;
    IconLabel *m_feeNoticeIcon = nullptr;
    QLabel *m_feeNoticeTitle = nullptr;
    QLabel *m_feeNoticeText = nullptr;
    BusyButton *m_feeNoticePay = nullptr;

    TintBox *m_latestNotice = nullptr;
    QLabel *m_latestTitle = nullptr;
    ElidedLabel *m_latestContent = nullptr;

    ResponsiveBox *m_cards = nullptr;
    QLabel *m_bookingSeat = nullptr;
    StatusBadge *m_bookingEnds = nullptr;
    BusyButton *m_changePlan = nullptr;
    BusyButton *m_seatShift = nullptr;
    QLabel *m_dueDate = nullptr;
    QLabel *m_cycle = nullptr;
    QLabel *m_dueAmount = nullptr;
    BusyButton *m_payFee = nullptr;

    QList<Card *> m_noticeCards;
    QList<QLabel *> m_noticeTitles;
    QList<QLabel *> m_noticeContents;
    Card *m_noNotices = nullptr;

    QWidget *m_branch = nullptr;
    QLabel *m_branchName = nullptr;
    QWidget *m_branchAddressRow = nullptr;
    QLabel *m_branchAddress = nullptr;
    QLabel *m_branchCode = nullptr;
    QWidget *m_branchContactRow = nullptr;
    QLabel *m_branchContact = nullptr;
};

} // namespace brevanta
