#pragma once

#include "models/models.h"
#include "services/store_areas.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <tuple>

// The store's state, one struct per area: each field is declared once, in the struct of the area it
// belongs to, and the store's writer marks that area whenever it hands a struct out to be changed. A
// logout puts every struct back to its default, apart from AppState.
namespace brevanta {

// What the service's configuration names the program; it outlives the sessions.
struct AppState
{
    static constexpr StoreArea area = StoreArea::Session;
    QString appName;
    QString tagline;

    bool operator==(const AppState &) const = default;
};

struct SessionState
{
    static constexpr StoreArea area = StoreArea::Session;
    // The sign-in screen shows no banner until the configuration is loaded again.
    std::optional<QString> loginBannerUrl;
    std::optional<User> currentUser;
    QString activeRole = QStringLiteral("student");
    bool isOtpSent = false;
    std::optional<QString> otpEmail;

    bool operator==(const SessionState &) const = default;
};

struct BusyState
{
    static constexpr StoreArea area = StoreArea::Busy;
    bool isLoading = false;

    bool operator==(const BusyState &) const = default;
};

// The signed-in student's own data, apart from the inbox.
struct StudentDataState
{
    static constexpr StoreArea area = StoreArea::StudentData;
    std::optional<StudentModel> currentStudent;
    std::optional<QString> clientIp;
    std::optional<QString> branchIp;
    std::optional<QJsonObject> ratingsSummary;
    double averageRating = 5.0;
    int totalRatings = 0;
    std::optional<QJsonObject> myRating;
    QList<QJsonObject> reviews;
    QList<Seat> seats;
    QList<LibraryPlan> plans;
    QList<Booking> bookings;
    QList<WalletTransaction> walletTransactions;
    std::optional<Booking> activeBooking;
    double pendingFeesTotal = 0.0;
    std::optional<QString> paymentQrCode;
    std::optional<QString> paymentUpiLink;
    std::optional<QString> paymentUpiId;
    std::optional<QString> paymentPayeeName;
    std::optional<WalletTransaction> pendingRechargeTransaction;
    std::optional<QJsonObject> todayAttendance;
    QList<QJsonValue> attendanceHistory;
    std::optional<QJsonObject> feeExpiryWarning;
    bool isWifiConnected = false;

    bool operator==(const StudentDataState &) const = default;
};

// The student's inbox and the branch's notices, of both roles.
struct NotificationsState
{
    static constexpr StoreArea area = StoreArea::Notifications;
    QList<QJsonObject> studentNotifications;
    int unreadNotificationCount = 0;
    QList<Notice> activeNotices;
    QList<Notice> adminNotices;

    bool operator==(const NotificationsState &) const = default;
};

struct StudentsState
{
    static constexpr StoreArea area = StoreArea::Students;
    QList<StudentModel> adminStudents;
    QList<QJsonObject> registrationRequests;
    QList<AdminAttendanceRecord> attendanceRecords;
    QList<StudentModel> recycleBinStudents;

    bool operator==(const StudentsState &) const = default;
};

struct BookingsState
{
    static constexpr StoreArea area = StoreArea::Bookings;
    QList<Booking> adminBookings;
    // The branch's requests for an administrator; the student's own pending one for a student.
    QList<SeatShiftRequest> pendingShiftRequests;

    bool operator==(const BookingsState &) const = default;
};

struct CatalogueState
{
    static constexpr StoreArea area = StoreArea::Catalogue;
    QList<Shift> adminShifts;
    QList<Seat> adminSeats;
    QList<LibraryPlan> adminPlans;
    QList<QJsonObject> shiftList;
    QList<QJsonObject> libraryPlanList;

    bool operator==(const CatalogueState &) const = default;
};

struct MoneyState
{
    static constexpr StoreArea area = StoreArea::Money;
    QList<WalletTransaction> pendingRecharges;
    QList<WalletTransaction> allWalletTransactions;
    QList<ExpenseEntry> expenses;
    double totalIncome = 0.0;
    double totalExpense = 0.0;
    double netBalance = 0.0;

    bool operator==(const MoneyState &) const = default;
};

struct OverviewState
{
    static constexpr StoreArea area = StoreArea::Overview;
    QJsonObject dashboardStats;
    QList<QJsonValue> announcements;
    QList<QJsonValue> studentsWithPendingFees;
    QList<QJsonValue> expiringStudents;

    bool operator==(const OverviewState &) const = default;
};

// The branches and the active one's profile and UPI settings; a branch switch keeps them.
struct BranchState
{
    static constexpr StoreArea area = StoreArea::Branch;
    std::optional<Branch> activeBranch;
    QList<Branch> branches;
    std::optional<Branch> branchProfile;
    std::optional<QString> branchUpiId;
    std::optional<QString> branchPayeeName;

    bool operator==(const BranchState &) const = default;
};

struct StaffMediaState
{
    static constexpr StoreArea area = StoreArea::StaffMedia;
    // A display preference: a logout and a branch switch keep it.
    QString galleryOrder = QStringLiteral("desc");
    QList<QJsonObject> staffList;
    // The staff accounts of `staffList` as records; loadStaff writes both, deleteStaffMember only the list.
    QList<User> staffUsers;
    QList<QJsonObject> galleryPhotos;
    std::optional<QJsonObject> adminRatingsData;
    QList<QJsonObject> adminRatings;

    bool operator==(const StaffMediaState &) const = default;
};

// Every area's struct, as the store holds them.
using StoreState
    = std::tuple<AppState, SessionState, BusyState, StudentDataState, NotificationsState, StudentsState,
                 BookingsState, CatalogueState, MoneyState, OverviewState, BranchState, StaffMediaState>;

} // namespace brevanta
