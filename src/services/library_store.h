#pragma once

#include "core/off_thread_job.h"
#include "models/models.h"
#include "services/api_service.h"
#include "services/store_areas.h"
#include "services/store_state.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <array>
#include <coroutine>
#include <functional>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>

namespace brevanta {

class NotificationSocketService;
class StoreSeed;
namespace store_support {
template<typename State, typename T> class Into;
struct Controls;
} // namespace store_support

// What an action ended with: success, or the failure text it put into the error channel (after the
// friendly mapping; set also when a silent refresh kept it out of the channel). It reads as the success
// it reports, so `if (co_await store->deleteSeat(id))` asks whether the action succeeded.
struct ActionOutcome
{
    bool succeeded = false;
    std::optional<QString> failureText;
    // Nothing was sent: the store refused the action itself (a branch-scoped save that does not belong
    // to the active branch); the failure text says why, and the error channel says it too.
    bool refused = false;

    operator bool() const { return succeeded; }
};

// An action that hands back what the service answered: the answer on success (it reads as an optional),
// none and the failure text otherwise.
template<typename T> struct ActionResult : std::optional<T>
{
    std::optional<QString> failureText;
};

// The one observable store of application state. Its fields are declared once each, grouped by area
// (store_state.h), and read through const accessors; only its operations write them, through one writer
// that marks the area written. Screens call its operations and never talk to the service themselves.
// Every notification emits changed(), then, when data was assigned a new value since the last one,
// areasChanged() with the areas it belongs to: a screen reads through its StoreReader, hears the areas
// it read and updates in place. changed() alone is for what has no area (the error channel). Operations live
// in library_store_*.cpp, one file per family, and go through the runners of store_support.h.
class LibraryStore : public QObject
{
    Q_OBJECT
public:
    explicit LibraryStore(QObject *parent = nullptr);
    ~LibraryStore() override;

    // The state, one struct per area. Screens read it through a StoreReader (store_reader.h) instead,
    // which makes them hear what they read.
    const AppState &app() const { return _read<AppState>(); }
    const SessionState &session() const { return _read<SessionState>(); }
    const BusyState &busy() const { return _read<BusyState>(); }
    const StudentDataState &studentData() const { return _read<StudentDataState>(); }
    const NotificationsState &notifications() const { return _read<NotificationsState>(); }
    const StudentsState &students() const { return _read<StudentsState>(); }
    const BookingsState &bookings() const { return _read<BookingsState>(); }
    const CatalogueState &catalogue() const { return _read<CatalogueState>(); }
    const MoneyState &money() const { return _read<MoneyState>(); }
    const OverviewState &overview() const { return _read<OverviewState>(); }
    const BranchState &branch() const { return _read<BranchState>(); }
    const StaffMediaState &staffMedia() const { return _read<StaffMediaState>(); }
    // The areas read through the accessors above, or branchScope(), since the last call: the screen
    // sweep checks with it that no screen reads the store around its reader.
    StoreAreas takeReadsOutsideReaders() const { return std::exchange(m_readsOutsideReaders, {}); }

    // Whether a load of the list ended (well or not) since it last went out of date (a new session, a
    // branch switch, a change of the student's booking), and whether one runs now.
    bool hasLoaded(StoreList list) const { return listState(list).loaded; }
    bool isLoadingList(StoreList list) const
    {
        return listState(list).runs > 0 || listState(list).staleRuns > 0;
    }
    // Starts the list's loader unless it is loaded or loading now; listLoaded tells when it ends. A
    // screen that shows the list calls it whenever it hears the list's area: a list that went out of
    // date is then loaded again while the screen is shown. A load that was running when its list went
    // out of date is followed by a new one.
    void ensureLoaded(StoreList list);
    // Kept by a loader of a list for as long as it runs (store_support.h's ListLoad).
    struct ListLoadTicket
    {
        quint64 session = 0;
        quint32 epoch = 0;
    };

    // Which branch the branch-scoped data belongs to, whether a switch runs (and waits for writes on the
    // wire) and to which branch; part of the Branch area.
    BranchScope branchScope() const
    {
        m_readsOutsideReaders |= BranchState::area;
        return _branchScope();
    }
    BranchStamp branchStamp() const { return branchScope().stamp(); }
    // Why an action on branch data read under `readFrom` must not go out now (a switch runs, or another
    // branch is active); none when it may. Every branch-scoped action refuses with it, sending nothing
    // and putting the text in the error channel.
    std::optional<QString> branchSaveRefusal(BranchStamp readFrom,
                                             BranchWrite write = BranchWrite::New) const;
    // A generation of the data the store holds: it grows with every session and every branch switch.
    // A load reads it before it awaits and drops what arrives when it changed meanwhile.
    quint64 dataGeneration() const { return m_dataGeneration; }

    // --- session (library_store.cpp) ---
    // Whether a session's token is held: signed in, or restored from the keychain.
    bool hasToken() const;

    // While the home layout's silent refresh runs (and the user's own does not), failures stay out of
    // the error channel.
    bool isSilentRefresh() const { return m_silentRefresh; }
    void silenceRefreshFailures(bool silenced) { m_silentRefresh = silenced; }

    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The message, handed to the one screen that shows it and gone from the channel (the home layout's
    // red bar). Never notifies: it is called while a notification is being heard.
    std::optional<QString> takeErrorMessage() { return std::exchange(m_errorMessage, std::nullopt); }
    // A sign-in page's own word on what was typed ("Please enter a valid email address."), shown where
    // the service's answers show.
    void reportSignInProblem(const QString &text);
    // The text of the last attempt goes as a new attempt starts, so that a failure with the same text
    // shows again rather than seeming to do nothing.
    void clearSignInMessage();
    static QString _friendlyError(const QString &errorText);
    static QString _friendlyError(const ApiError &error) { return _friendlyError(error.textForm()); }

    QCoro::Task<void> persistSession();
    QCoro::Task<void> initPersistence();
    // Whether the key-value store holds a saved session's records (written only once its token was
    // saved, cleared at logout): without them there is no session for initPersistence to restore,
    // short of a token whose records were lost.
    bool hasSavedSessionRecords() const;
    QCoro::Task<void> loadAppConfig();
    QCoro::Task<ActionOutcome> sendAdminOtp(QString email);
    void resetOtpState();
    QCoro::Task<ActionOutcome> loginAsAdmin(QString email, QString otp);
    QCoro::Task<StudentLoginResult> loginAsStudent(QString mobile, QString password,
                                                   std::optional<QString> code = std::nullopt);
    QCoro::Task<ActionOutcome> registerAsStudent(std::optional<QString> address, int branchId,
                                                 std::optional<QString> email, QString mobile, QString name,
                                                 std::optional<QString> password);
    void logout();
    // Shows the dashboard under the staff role's labels; nothing is sent and the saved sign-in keeps its
    // role.
    void switchToStaffRole();
    // The branch of a library code, which becomes the active branch; none when the service does not
    // know the code or cannot be asked.
    QCoro::Task<std::optional<Branch>> lookUpLibraryCode(QString code);

    // A generation of the signed-in session: operations read it before they await and drop their
    // reply when a logout (or a new sign-in) happened meanwhile.
    quint64 sessionGeneration() const { return m_sessionGeneration; }

    // --- student operations (library_store_student.cpp) ---
    QCoro::Task<void> loadStudentDashboard();
    QCoro::Task<void> pingStudentAttendance();
    QCoro::Task<void> loadStudentWallet();
    QCoro::Task<void> loadSeatsAndPlans();
    QCoro::Task<QList<Booking>> fetchBookings();
    QCoro::Task<void> loadStudentNotifications();
    QCoro::Task<void> loadStudentRatings();
    QCoro::Task<void> loadStudentAttendance();
    QCoro::Task<ActionOutcome> markStudentNotificationRead(int notificationId);
    QCoro::Task<ActionOutcome> markAllStudentNotificationsRead();
    QCoro::Task<ActionResult<ApiService::BookingResult>> createStudentBooking(int seatId, int planId,
                                                                              std::optional<QString> gender);
    // Lets its failure through: the checkout shows it itself.
    QCoro::Task<QJsonObject> createRazorpayOrder(std::optional<int> bookingId, double amount);
    QCoro::Task<ActionOutcome> verifyRazorpayPayment(QString orderId, QString paymentId, QString signature,
                                                     int transactionId);
    QCoro::Task<ActionOutcome> submitQrPayment(QString utrNumber, double amount);
    QCoro::Task<ActionOutcome> requestSeatShift(int newSeatId);
    QCoro::Task<ActionOutcome> cancelStudentBooking(int bookingId);
    QCoro::Task<ActionOutcome> changeStudentPlan(int bookingId, int planId);
    QCoro::Task<ActionOutcome> updateStudentProfile(std::optional<QString> address,
                                                    std::optional<QString> email, QString gender,
                                                    std::optional<QByteArray> photoBytes,
                                                    std::optional<QString> photoFileName);
    QCoro::Task<ActionOutcome> submitRechargeRequest(double amount);
    QCoro::Task<ActionOutcome> submitPaymentProof(int transactionId, QString utrNumber);
    QCoro::Task<ActionOutcome> submitStudentRating(int rating, std::optional<QString> review);

    // --- student operations end ---

    // --- administrator operations on students, registrations, staff, attendance, recycle bin, ratings,
    //     bookings, shift requests, seats, shifts and plans (library_store_admin_people.cpp,
    //     library_store_admin_bookings.cpp) ---
    QCoro::Task<void> loadAdminStudents();
    QCoro::Task<void> loadRegistrationRequests();
    QCoro::Task<void> loadStaff();
    QCoro::Task<void> loadAdminAttendance(QString date, std::optional<QString> search = std::nullopt);
    QCoro::Task<void> loadRecycleBin();
    QCoro::Task<void> loadAdminRatings();
    QCoro::Task<std::optional<QJsonObject>> fetchStudentProfile(int studentId);
    QCoro::Task<void> loadAdminAssets();
    QCoro::Task<void> loadAdminBookings();
    QCoro::Task<void> loadShifts();
    QCoro::Task<void> loadLibraryPlans();

    // Every action on a branch's data takes the stamp of the branch its record or form was read from
    // (the screen's reader's branchStamp() when the row was shown or the form filled) and refuses,
    // sending nothing, when branchSaveRefusal names a reason.
    QCoro::Task<ActionOutcome> adminRegisterStudent(BranchStamp readFrom, StudentDetails student);
    QCoro::Task<ActionOutcome> adminUpdateStudent(BranchStamp readFrom, int studentId,
                                                  StudentDetails student);
    QCoro::Task<ActionOutcome> adminUpdateStudentStatus(BranchStamp readFrom, int studentId, QString status);
    QCoro::Task<ActionOutcome> deleteStudent(BranchStamp readFrom, int studentId);
    QCoro::Task<ActionOutcome> approveRegistrationRequest(BranchStamp readFrom, int requestId);
    QCoro::Task<ActionOutcome> rejectRegistrationRequest(BranchStamp readFrom, int requestId);
    QCoro::Task<ActionOutcome> createStaffMember(BranchStamp readFrom, StaffDetails staff);
    QCoro::Task<ActionOutcome> updateStaffMember(BranchStamp readFrom, int staffId, StaffDetails staff,
                                                 QString status);
    QCoro::Task<ActionOutcome> updateStaffPermissions(BranchStamp readFrom, int staffId,
                                                      QStringList permissions);
    QCoro::Task<ActionOutcome> deleteStaffMember(BranchStamp readFrom, int staffId);
    QCoro::Task<ActionOutcome> updateAttendance(BranchStamp readFrom, int studentId, QString date,
                                                QString status);
    QCoro::Task<ActionOutcome> restoreStudentFromRecycleBin(BranchStamp readFrom, int studentId);
    QCoro::Task<ActionOutcome> forceDeleteStudentFromRecycleBin(BranchStamp readFrom, int studentId);
    QCoro::Task<ActionOutcome> deleteStudentRating(BranchStamp readFrom, int ratingId);

    QCoro::Task<ActionOutcome> adminAddBooking(BranchStamp readFrom, NewBooking booking);
    QCoro::Task<ActionOutcome> adminUpdateBooking(BranchStamp readFrom, int bookingId, BookingChange change);
    QCoro::Task<ActionOutcome> adminCancelBooking(BranchStamp readFrom, int bookingId, bool refund);
    QCoro::Task<ActionOutcome> adminDeleteBooking(BranchStamp readFrom, int bookingId);
    QCoro::Task<ActionOutcome> approveShiftRequest(BranchStamp readFrom, int requestId);
    QCoro::Task<ActionOutcome> rejectShiftRequest(BranchStamp readFrom, int requestId);
    QCoro::Task<ActionOutcome> addSeat(BranchStamp readFrom, int branchId, SeatDetails seat);
    QCoro::Task<ActionOutcome> updateSeat(BranchStamp readFrom, int seatId, SeatDetails seat, QString status);
    QCoro::Task<ActionOutcome> updateSeatStatus(BranchStamp readFrom, int seatId, QString status);
    QCoro::Task<ActionOutcome> deleteSeat(BranchStamp readFrom, int seatId);
    QCoro::Task<ActionOutcome> createShift(BranchStamp readFrom, ShiftDetails shift);
    QCoro::Task<ActionOutcome> updateShift(BranchStamp readFrom, int shiftId, ShiftDetails shift,
                                           QString status);
    QCoro::Task<ActionOutcome> deleteShift(BranchStamp readFrom, int shiftId);
    QCoro::Task<ActionOutcome> createLibraryPlan(BranchStamp readFrom, PlanDetails plan);
    QCoro::Task<ActionOutcome> updateLibraryPlan(BranchStamp readFrom, int planId, PlanDetails plan,
                                                 QString status);
    QCoro::Task<ActionOutcome> deleteLibraryPlan(BranchStamp readFrom, int planId);

    // --- administrator people and bookings operations end ---

    // --- administrator operations on expenses, recharges, wallet, fees, dashboard, branch, gallery,
    //     notices and notifications (library_store_admin_money.cpp, library_store_admin_branch.cpp) ---
    QCoro::Task<void> loadAdminDashboard();
    QCoro::Task<void> loadPendingRecharges();
    QCoro::Task<void> loadAdminNotices();
    QCoro::Task<void> loadBranchUpi();
    QCoro::Task<void> loadExpenses();
    QCoro::Task<void> loadGalleryPhotos(std::optional<QString> order = std::nullopt);
    QCoro::Task<void> loadBranchProfile();

    // Finance and fees (library_store_admin_money.cpp).
    QCoro::Task<ActionOutcome> collectFee(BranchStamp readFrom, FeeCollection fee);
    QCoro::Task<ActionOutcome> refundStudentFee(BranchStamp readFrom, int studentId,
                                                std::optional<QString> reason, double amount);
    QCoro::Task<ActionOutcome> manualRechargeStudent(BranchStamp readFrom, int studentId, QString type,
                                                     QString remarks, double amount);
    // `fields` is the ledger entry as the finance dialog builds it, sent in its key order.
    QCoro::Task<ActionOutcome> addExpenseEntry(BranchStamp readFrom, OrderedJson fields);
    QCoro::Task<ActionOutcome> updateExpenseEntry(BranchStamp readFrom, int entryId, OrderedJson fields);
    QCoro::Task<ActionOutcome> deleteExpenseEntry(BranchStamp readFrom, int entryId);
    QCoro::Task<ActionOutcome> confirmRechargeRequest(BranchStamp readFrom, int transactionId,
                                                      std::optional<QString> utrNumber);
    QCoro::Task<ActionOutcome> rejectRechargeRequest(BranchStamp readFrom, int transactionId);

    // Branch, gallery, notices and notifications (library_store_admin_branch.cpp).
    QCoro::Task<ActionOutcome> updateBranchProfile(BranchStamp readFrom, BranchProfileUpdate profile);
    // An empty library code sends none.
    QCoro::Task<ActionOutcome> addAdminBranch(QString name, QString contact, QString address,
                                              QString libraryCode);
    // The service switched when it answers with success, with or without the branch's record; without
    // one the store loads the branch's profile itself. While it runs, branchScope().switching is set and
    // names the branch; a second switch meanwhile is refused unsent. A switch asked for while a write to
    // branch data is on the wire goes out once that write is answered (branchScope().awaitingWrites),
    // and writes asked for meanwhile are refused as during the switch.
    QCoro::Task<ActionOutcome> switchAdminBranch(Branch branch);
    QCoro::Task<ActionOutcome> uploadBannerImage(BranchStamp readFrom, ApiService::ImageFile imageFile);
    // False, with nothing sent, when no image is given.
    QCoro::Task<ActionOutcome> uploadGalleryPhotos(BranchStamp readFrom, QList<ApiService::ImageFile> images,
                                                   QString caption);
    QCoro::Task<ActionOutcome> updateGalleryPhoto(BranchStamp readFrom, int photoId, QString caption,
                                                  int sortOrder);
    QCoro::Task<ActionOutcome> deleteGalleryPhoto(BranchStamp readFrom, int photoId);
    QCoro::Task<ActionOutcome> updateNotice(BranchStamp readFrom, int noticeId, OrderedJson fields);
    QCoro::Task<ActionOutcome> deleteNotice(BranchStamp readFrom, int noticeId);
    // Raises no busy flag; a failure leaves its text for the caller without notifying.
    QCoro::Task<ActionOutcome> toggleNoticeStatus(BranchStamp readFrom, int noticeId);
    QCoro::Task<ActionOutcome> sendNotification(BranchStamp readFrom, OutgoingNotification notification);

    // --- administrator money and branch operations end ---

signals:
    void changed();
    void areasChanged(brevanta::StoreAreas areas);
    void listLoaded(brevanta::StoreList list);

private:
    friend class StoreReader;
    friend class StoreSeed;
    friend struct store_support::Controls;
    template<typename State, typename T> friend class store_support::Into;

    // Silent once the store is being destroyed: operations it ends then must not reach the screens.
    void notifyListeners();
    // Maps the text through the friendly-message table; dropped while a silent refresh runs
    // (none always clears). Never notifies.
    void setErrorMessage(const std::optional<QString> &value);
    void _setLoading(bool value);
    void _clearError() { m_errorMessage.reset(); }
    ListLoadTicket _beginListLoad(StoreList list);
    void _endListLoad(StoreList list, ListLoadTicket ticket);
    // A write to branch data went on the wire, or was answered (store_support::answeredOnTheWire); the
    // last answer lets a waiting switch go.
    void _beginBranchWrite() { ++m_branchWrites; }
    void _endBranchWrite(quint64 session);
    // Resumes, once every write on the wire has been answered, a switch that waits for them.
    struct WritesAnswered
    {
        LibraryStore *store;
        bool await_ready() const noexcept { return store->m_branchWrites == 0; }
        void await_suspend(std::coroutine_handle<> waiting) { store->m_writeWaiters.append(waiting); }
        void await_resume() const noexcept { }
    };
    void _resumeWriteWaiters();

    template<typename State> const State &_state() const { return std::get<State>(m_state); }
    template<typename State> const State &_read() const
    {
        m_readsOutsideReaders |= State::area;
        return _state<State>();
    }
    BranchScope _branchScope() const;

    // The one writer: hands out an area's struct to change and marks the area for the next
    // notification.
    template<typename State> State &_write()
    {
        _touch<State>();
        return std::get<State>(m_state);
    }
    // Puts an area back to `fresh`, marking it. What it held is destroyed on the worker thread once the
    // next notification has let the screens drop their copies: freeing 20,000 records costs the UI thread
    // as much as building them.
    template<typename State> void _reset(State fresh = {})
    {
        State previous = std::exchange(_write<State>(), std::move(fresh));
        if (previous == _state<State>())
            return;
        QMetaObject::invokeMethod(
            this,
            [previous = std::move(previous)]() mutable {
                OffThreadJob::release([previous = std::move(previous)]() mutable { previous = {}; });
            },
            Qt::QueuedConnection);
    }
    // Runs `work` on the worker and resumes with its result here; nothing once the store is going away
    // (its destructor ends these jobs, which are the store's and not the REST client's).
    template<typename T> QCoro::Task<std::optional<T>> _offThread(std::function<T()> work)
    {
        auto result = std::make_shared<std::optional<T>>();
        auto *job = new OffThreadJob(this);
        job->start([work = std::move(work), result]() { result->emplace(work()); });
        co_await job->finished();
        job->deleteLater();
        if (m_shuttingDown)
            co_return std::nullopt;
        co_return std::move(*result);
    }
    // Marks an area whose data went out of date without a field of it changing (a branch switch began,
    // the lists it holds must be loaded again).
    template<typename State> void _touch() { m_pendingAreas |= State::area; }
    // Assigns a field; an equal value changes nothing and marks nothing (store_support.h).
    template<typename State, typename T, typename U> void _assign(T State::*field, U &&value);
    // The usual assignment step of a load: assigns what arrived to the field (store_support.h).
    template<typename State, typename T> store_support::Into<State, T> _into(T State::*field);
    // Removes, in place, every record whose id is `id`; marks the area when one went (store_support.h).
    template<typename State, typename T> void _removeById(QList<T> State::*list, int id);

    // The field updates of the loaders, apart from the transport. Each writes in order and throws
    // ApiError at the first value of an unexpected kind, keeping what it wrote before.
    void _applyStudentDashboard(const ApiService::StudentDashboard &dashboard);
    void _applyAttendancePing(const ApiService::AttendancePing &ping);
    void _applyStudentAttendance(const ApiService::AttendanceHistory &attendance);
    void _applyStudentNotifications(const ApiService::StudentNotifications &inbox);
    void _applyStudentRatings(const ApiService::StudentRatings &ratings);
    // Marks the first inbox row with the id read and lowers a positive unread count, then notifies;
    // false, with nothing changed, at a row before it whose id is present but not a number.
    bool _markInboxRowRead(int notificationId);

    void _onAccountDeactivated();
    // Puts every area that belongs to one branch back to its default (not the branches, the profile or
    // its UPI settings), marking the areas.
    void _resetBranchData();
    // A new session: its lists start unloaded.
    void _beginSession();
    // The lists' data went out of date: they count as not loaded, and a load of one still running is
    // followed by a new one.
    void _invalidateLists(std::initializer_list<StoreList> lists);
    // The switch was accepted: the branch-scoped data starts again, empty, for `branch`.
    void _enterBranch(std::optional<Branch> switched, const Branch &requested);
    // The signed-in student's account as the dashboard tells it: a change (a rise of the unread count
    // counts, a fall does not) means the bookings and the receipts the store holds describe it before.
    void _followStudentBookingState();
    // A student joined or left the branch: the overview's figures count them.
    void _studentsCountChanged() { _invalidateLists({StoreList::AdminOverview}); }
    static constexpr int kListCount = 7;
    // One list's loads: those begun since it last went out of date, and those begun before.
    struct ListState
    {
        quint32 epoch = 0;
        int runs = 0;
        int staleRuns = 0;
        bool loaded = false;
        bool reloadAfter = false;
    };
    const ListState &listState(StoreList list) const { return m_lists.at(static_cast<int>(list)); }
    ListState &listState(StoreList list) { return m_lists[static_cast<int>(list)]; }

    // The outcome of a branch-scoped action that must not go out (branchSaveRefusal), its text put in
    // the error channel; none when it may go.
    std::optional<ActionOutcome> _refusedOutsideBranch(BranchStamp readFrom, BranchWrite write);

    ApiService *m_api = nullptr;
    NotificationSocketService *m_socket = nullptr;
    StoreState m_state;
    mutable StoreAreas m_readsOutsideReaders;
    bool m_silentRefresh = false;
    std::optional<QString> m_errorMessage;
    quint64 m_sessionGeneration = 0;
    quint64 m_dataGeneration = 0;
    quint64 m_branchGeneration = 0;
    // The branch a switch running now goes to, and whether it waits for writes on the wire.
    std::optional<int> m_switchingTo;
    bool m_switchAwaitsWrites = false;
    int m_branchWrites = 0;
    QList<std::coroutine_handle<>> m_writeWaiters;
    bool m_shuttingDown = false;
    StoreAreas m_pendingAreas;
    std::array<ListState, kListCount> m_lists {};
    // What of the signed-in student's account the dashboard last told: a change of it means the
    // bookings and receipts held describe the account before it.
    struct StudentBookingState
    {
        std::optional<StudentModel> student;
        std::optional<Booking> booking;
        double pendingFeesTotal = 0.0;
        QList<SeatShiftRequest> shiftRequests;
        int unread = 0;

        bool operator==(const StudentBookingState &) const = default;
    };
    std::optional<StudentBookingState> m_studentBookingState;
    quint64 m_attendanceRequests = 0;
};

} // namespace brevanta
