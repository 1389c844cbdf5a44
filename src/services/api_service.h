#pragma once

#include "models/api_error.h"
#include "models/list_reading.h"
#include "models/models.h"
#include "models/ordered_json.h"
#include "models/requests.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkRequest;

namespace brevanta {

class ReplyReader;

// The outcome of a student sign-in: the service refuses a sign-in with a result, not a failure.
struct StudentLoginResult
{
    bool success = false;
    QString token;
    std::optional<StudentModel> student;
    QJsonValue status; // passed through as the service sent it
    std::optional<QString> message;
    QJsonValue branchId;
    QJsonValue mobile;
};

// One file part of a multipart form.
struct MultipartFile
{
    QString fieldName;
    QString fileName;
    QByteArray bytes;
    QByteArray contentType = "application/octet-stream";
};

// What an endpoint does with a reply's body. A list reply goes whole to _listShapeOffThread, which reads
// it and builds its records in one job; any other large body is parsed on the worker first.
enum class ApiBodyUse { Document, List };
// Options of one exchange. An upload may take as long as the connection needs.
struct ApiExchangeOptions
{
    ApiBodyUse use = ApiBodyUse::Document;
    bool deadline = true;
    // One of the sign-in page's own requests, which go out without a session; every other request
    // needs the token and fails with ApiError::noSession(), unsent, without one.
    bool signedOut = false;
};

// The client of the service's REST interface: one coroutine per endpoint. Endpoint families live in
// api_service_*.cpp files; this file's implementation holds the transport and the response shapes.
class ApiService : public QObject
{
    Q_OBJECT
public:
    explicit ApiService(const QString &baseUrl, std::optional<QString> token = std::nullopt,
                        std::function<void()> onAccountDeactivated = {}, QObject *parent = nullptr);
    ~ApiService() override;

    QString baseUrl;
    std::optional<QString> token;
    std::function<void()> onAccountDeactivated;

    // A body that was parsed as JSON before it reached its response shape (large replies are parsed
    // on the worker thread).
    struct ParsedBody
    {
        QJsonDocument document;
        QJsonParseError error {};
    };
    struct Response
    {
        int status = 0;
        QByteArray body;
        std::shared_ptr<const ParsedBody> parsed {}; // none: parsed where it is read
        // A list reply's: the fast reader keeps its buffers while any is held.
        std::shared_ptr<json::LongRead> longRead {};
    };

    // What the HTTP layer reported for one finished reply, before it counts as a response.
    struct RawReply
    {
        enum class Stop { None, Cancelled, TooLarge, TooSlow };
        int networkError = 0; // QNetworkReply::NetworkError
        QString errorString;
        std::optional<int> status;
        QByteArray body;
        Stop stop = Stop::None;
    };

    // No real reply comes near this; a larger one is refused instead of filling the memory.
    static constexpr qint64 defaultMaxReplyBytes = 64 * 1024 * 1024;
    static constexpr std::chrono::milliseconds defaultTransferTimeout = std::chrono::seconds(60);
    static constexpr qsizetype defaultOffThreadBytes = 256 * 1024;
    static constexpr std::chrono::milliseconds defaultRequestDeadline = std::chrono::seconds(120);
    // An HTML error page gives no more than its title: past this much of it without one, no more is read.
    static constexpr qsizetype htmlErrorBodyBytes = 64 * 1024;

    // A request whose transfer stalls this long without data fails as a time-out.
    std::chrono::milliseconds transferTimeout = defaultTransferTimeout;
    // A request that is not an upload fails as a time-out when its reply has not ended this long after
    // it was sent, however steadily data trickles in.
    std::chrono::milliseconds requestDeadline = defaultRequestDeadline;
    qint64 maxReplyBytes = defaultMaxReplyBytes;
    // Successful replies at least this large are parsed, and their list records built, on the worker
    // thread, so that the window keeps painting while they are read.
    qsizetype offThreadBytes = defaultOffThreadBytes;

    // Ends every request still in flight or waiting for a connection: each fails at once with a
    // transport failure, and none of them reaches the wire afterwards.
    void abortRequests();
    // Ends every request as abortRequests() does and refuses new ones; used when the owner goes.
    void shutDown();
    // Requests sent whose replies have not been read yet.
    qsizetype requestsInFlight() const { return m_inFlight.size(); }

    // The decoding steps of _decode without its account-status check: no state, any thread.
    static QJsonObject _decodedBody(const Response &response);
    // The text of the first title element of an HTML page (untrimmed), when there is one.
    static std::optional<QString> _htmlTitle(const QString &text);
    static QString _parseErrorMsg(const Response &response, const QString &fallback);

    // The replies below are read as the store takes them: each reader decodes its value from the body
    // when called, and one of the wrong kind fails (ApiError::transport) then, so that what the store
    // took before it stays taken.

    // --- sign-in (api_service.cpp) ---
    struct AppConfig
    {
        QJsonObject body;
        // Empty when absent or null.
        QString appName() const;
        // None when absent or null.
        std::optional<QString> tagline() const;
        // None when absent, null, empty or the text "null".
        std::optional<QString> loginBannerUrl() const;
    };
    QCoro::Task<QJsonObject> fetchAppConfig();
    QCoro::Task<void> sendAdminOtp(QString email);
    QCoro::Task<User> loginAdmin(QString email, QString otp);
    QCoro::Task<StudentLoginResult> loginStudent(QString mobile, QString password,
                                                 std::optional<QString> code);
    QCoro::Task<QString> registerStudent(std::optional<QString> address, int branchId,
                                         std::optional<QString> email, QString mobile, QString name,
                                         std::optional<QString> password);
    QCoro::Task<Branch> checkLibraryCode(QString code);

    static QJsonObject defaultAppConfig();

    // --- student endpoints (api_service_student.cpp) ---
    // The student dashboard summary. Values kept "as sent" are undefined when the key is absent; the
    // readers take them as the store holds them.
    struct StudentDashboard
    {
        std::optional<QString> paymentQrCode() const;
        std::optional<QString> paymentUpiLink() const;
        std::optional<QString> paymentUpiId() const;
        std::optional<QString> paymentPayeeName() const;
        // None when absent or null; anything but an object fails.
        std::optional<QJsonObject> feeWarning() const;
        // The one pending request, when the dashboard sends one.
        QList<SeatShiftRequest> pendingShiftRequests() const;

        StudentModel student;
        double walletBalance = 0.0;
        double pendingFeesTotal = 0.0;
        QJsonValue qrCode = QJsonValue::Undefined;
        QJsonValue upiLink = QJsonValue::Undefined;
        QJsonValue upiId = QJsonValue::Undefined;
        QJsonValue payeeName = QJsonValue::Undefined;
        int unreadNotificationsCount = 0;
        QJsonValue recentNotifications; // an empty list when the body has none
        std::optional<Booking> activeBooking;
        QList<Notice> activeNotices;
        QJsonValue feeExpiryWarning = QJsonValue::Undefined;
        QJsonValue pendingShiftRequest = QJsonValue::Undefined;
    };
    struct StudentWallet
    {
        double walletBalance = 0.0;
        QList<WalletTransaction> transactions;
    };
    // A created booking and the UPI details of its payment, each as sent; a detail that is neither
    // text nor absent fails when read.
    struct BookingResult
    {
        std::optional<QString> paymentQrCode() const;
        std::optional<QString> paymentUpiLink() const;
        std::optional<QString> paymentUpiId() const;
        std::optional<QString> paymentPayeeName() const;

        Booking booking;
        QJsonValue qrCode = QJsonValue::Undefined;
        QJsonValue upiLink = QJsonValue::Undefined;
        QJsonValue upiId = QJsonValue::Undefined;
        QJsonValue payeeName = QJsonValue::Undefined;
        QJsonValue message = QJsonValue::Undefined;
    };
    struct RechargeResult
    {
        QString message;
        WalletTransaction transaction;
        std::optional<QString> qrCode;
        std::optional<QString> upiLink;
        std::optional<QString> upiId;
        std::optional<QString> payeeName;
    };
    struct ProofResult
    {
        QString message;
        WalletTransaction transaction;
    };
    struct StudentNotifications
    {
        QJsonObject body;
        QList<QJsonObject> notifications() const;
        int unreadCount() const;
    };
    // The summary is the body itself.
    struct StudentRatings
    {
        QJsonObject body;
        double averageRating() const;
        int totalRatings() const;
        std::optional<QJsonObject> myRating() const;
        QList<QJsonObject> reviews() const;
    };
    struct AttendanceHistory
    {
        QJsonObject body;
        // None unless an object.
        std::optional<QJsonObject> today() const;
        QList<QJsonValue> history() const;
    };
    // What the service saw of the device's network. An address is none when the reply names none.
    struct AttendancePing
    {
        QJsonObject body;
        std::optional<QString> clientIp() const;
        std::optional<QString> branchIp() const;
        // None unless an object.
        std::optional<QJsonObject> todayAttendance() const;
        // Only the JSON value true.
        bool isWifiConnected() const;
    };

    QCoro::Task<StudentDashboard> fetchStudentDashboard();
    QCoro::Task<StudentWallet> fetchStudentWallet();
    QCoro::Task<QList<LibraryPlan>> fetchPlans();
    QCoro::Task<QList<Seat>> fetchSeats();
    QCoro::Task<QList<Booking>> fetchBookings();
    QCoro::Task<StudentNotifications> fetchStudentNotifications();
    QCoro::Task<bool> markStudentNotificationRead(int notificationId);
    QCoro::Task<bool> markAllStudentNotificationsRead();
    QCoro::Task<StudentRatings> fetchStudentRatings();
    QCoro::Task<bool> submitStudentRating(int rating, std::optional<QString> review);
    QCoro::Task<AttendanceHistory> fetchAttendanceHistory();
    QCoro::Task<QJsonObject> pingAttendance();
    QCoro::Task<BookingResult> bookSeat(int seatId, int planId, std::optional<QString> gender);
    QCoro::Task<void> requestShift(int newSeatId);
    QCoro::Task<void> cancelBooking(int bookingId);
    QCoro::Task<QJsonObject> changePlan(int bookingId, int planId);
    QCoro::Task<RechargeResult> requestRecharge(double amount);
    QCoro::Task<QJsonObject> submitQrPayment(QString utrNumber, double amount);
    QCoro::Task<ProofResult> submitProof(int transactionId, QString utrNumber);
    QCoro::Task<QJsonObject> createRazorpayOrder(std::optional<int> bookingId, double amount);
    QCoro::Task<QJsonObject> verifyRazorpayPayment(QString orderId, QString paymentId, QString signature,
                                                   int transactionId);
    QCoro::Task<StudentModel> updateStudentProfile(std::optional<QString> address,
                                                   std::optional<QString> email, QString gender,
                                                   std::optional<QByteArray> photoBytes,
                                                   std::optional<QString> photoFileName);

    // The body-to-result steps of the dashboard and the wallet, apart from the transport.
    static StudentDashboard _studentDashboardFrom(const QJsonObject &body);
    static StudentWallet _studentWalletFrom(const QJsonObject &body);
    // The ping's "device_time" for an instant: local ISO-8601 without a zone, with microseconds only
    // when they are not zero.
    static QString _deviceTimeText(qint64 microsecondsSinceEpoch);

    // --- student endpoints end ---

    // --- administrator: students, registrations, staff, attendance, recycle bin, ratings
    //     (api_service_admin_people.cpp) ---
    QCoro::Task<QList<StudentModel>> adminListStudents();
    QCoro::Task<StudentModel> adminAddStudent(StudentDetails student);
    QCoro::Task<StudentModel> adminUpdateStudent(int studentId, StudentDetails student);
    QCoro::Task<StudentModel> adminUpdateStudentStatus(int studentId, QString status);
    QCoro::Task<void> deleteStudent(int studentId);
    QCoro::Task<QJsonObject> fetchStudentProfile(int studentId);

    QCoro::Task<QList<QJsonObject>> fetchRegistrationRequests();
    QCoro::Task<void> approveRegistration(int requestId);
    QCoro::Task<void> rejectRegistration(int requestId);

    QCoro::Task<QList<QJsonObject>> fetchStaffList();
    QCoro::Task<bool> createStaffMember(StaffDetails staff);
    QCoro::Task<bool> updateStaffMember(int staffId, StaffDetails staff, QString status);
    QCoro::Task<bool> deleteStaffMember(int staffId);
    QCoro::Task<User> updateStaffPermissions(int staffId, QStringList permissions);

    // Fails with "Failed to load attendance." on a refusal, so that the store can tell a failed
    // request from a day without records.
    QCoro::Task<QList<AdminAttendanceRecord>> getAdminAttendance(QString date, std::optional<QString> search);
    QCoro::Task<void> updateAttendance(int studentId, QString date, QString status);

    QCoro::Task<QList<StudentModel>> fetchRecycleBin();
    QCoro::Task<void> restoreStudentFromRecycleBin(int studentId);
    QCoro::Task<void> forceDeleteStudentFromRecycleBin(int studentId);

    // The summary is the body itself.
    struct AdminRatings
    {
        QJsonObject body;
        QList<QJsonObject> ratings() const;
    };
    QCoro::Task<AdminRatings> fetchAdminRatings();
    QCoro::Task<bool> deleteStudentRating(int ratingId);

    // --- administrator people end ---

    // --- administrator: bookings, shift requests, seats, shifts, plans (api_service_admin_bookings.cpp) ---
    QCoro::Task<QList<Booking>> adminGetBookings();
    QCoro::Task<Booking> adminAddBooking(NewBooking booking);
    QCoro::Task<void> adminUpdateBooking(int bookingId, BookingChange change);
    QCoro::Task<void> adminCancelBooking(int bookingId, bool refund);
    QCoro::Task<void> adminDeleteBooking(int bookingId);
    QCoro::Task<QList<SeatShiftRequest>> adminGetShiftRequests();
    QCoro::Task<void> adminApproveShift(int requestId);
    QCoro::Task<void> adminRejectShift(int requestId);

    QCoro::Task<QList<Seat>> adminGetSeats();
    QCoro::Task<Seat> adminAddSeat(int branchId, SeatDetails seat);
    QCoro::Task<Seat> adminUpdateSeat(int seatId, SeatDetails seat, std::optional<QString> status);
    QCoro::Task<Seat> adminUpdateSeatStatus(int seatId, QString status);
    QCoro::Task<void> adminDeleteSeat(int seatId);

    QCoro::Task<QList<Shift>> adminGetShifts();
    QCoro::Task<QList<QJsonObject>> fetchShifts();
    QCoro::Task<bool> createShift(ShiftDetails shift);
    QCoro::Task<Shift> adminUpdateShift(int shiftId, ShiftDetails shift, QString status);
    QCoro::Task<void> deleteShift(int shiftId);

    QCoro::Task<QList<LibraryPlan>> adminGetPlans();
    QCoro::Task<QList<QJsonObject>> fetchLibraryPlansList();
    QCoro::Task<bool> createLibraryPlan(PlanDetails plan);
    QCoro::Task<bool> updateLibraryPlan(int planId, PlanDetails plan, QString status);
    QCoro::Task<bool> deleteLibraryPlan(int planId);

    // --- administrator bookings end ---

    // --- administrator: expenses, recharges, wallet, fees (api_service_admin_money.cpp) ---
    // A total that is absent or null counts as zero.
    struct ExpenseLedger
    {
        QJsonObject body;
        QList<ExpenseEntry> entries() const;
        double totalIncome() const;
        double totalExpense() const;
        double netBalance() const;
    };
    QCoro::Task<QJsonObject> fetchExpenses();
    // Ledger entries travel as the caller builds them, keys in the caller's order.
    QCoro::Task<QJsonObject> storeExpense(OrderedJson entry);
    QCoro::Task<QJsonObject> updateExpense(int entryId, OrderedJson entry);
    QCoro::Task<void> deleteExpense(int entryId);
    QCoro::Task<QList<WalletTransaction>> adminGetPendingRecharges();
    QCoro::Task<QList<WalletTransaction>> adminGetWalletTransactions();
    QCoro::Task<void> adminConfirmRecharge(int transactionId, std::optional<QString> utrNumber);
    QCoro::Task<void> adminRejectRecharge(int transactionId);
    QCoro::Task<QJsonObject> adminCollectFee(FeeCollection fee);
    QCoro::Task<void> refundStudentFee(int studentId, std::optional<QString> reason, double amount);
    // The student's new balance, when the reply gives it as a number.
    QCoro::Task<std::optional<double>> manualRecharge(int studentId, QString type, QString remarks,
                                                      double amount);

    // --- administrator money end ---

    // --- administrator: dashboard, branch, gallery, notices, notifications (api_service_admin_branch.cpp)
    // --- The overview of the day. Lists kept "as sent" are empty when the body has none; `admin` is
    // undefined when absent.
    struct AdminDashboard
    {
        QJsonValue admin = QJsonValue::Undefined;
        QJsonObject stats;
        QList<Branch> branches;
        QList<QJsonValue> announcements;
        QList<QJsonValue> studentsWithPendingFees;
        QList<QJsonValue> expiringStudents;
        QList<QJsonValue> liveSeats;
        QList<QJsonValue> pendingRegistrations;
        QList<QJsonValue> recentBookings;
    };
    struct BranchProfile
    {
        std::optional<Branch> branch;
        QList<Branch> branches;
    };
    // A picked image, sent under the last segment of its path (split at both separators). Its bytes are
    // read from the path when the picker did not hold them already.
    struct ImageFile
    {
        QString path;
        std::optional<QByteArray> bytes;
    };

    QCoro::Task<AdminDashboard> fetchAdminDashboard();
    QCoro::Task<BranchProfile> fetchBranchProfile();
    QCoro::Task<Branch> updateBranchProfile(BranchProfileUpdate profile);
    QCoro::Task<Branch> addBranch(QString name, QString contact, QString address, QString libraryCode);
    // None when the service switched without sending the branch's record.
    QCoro::Task<std::optional<Branch>> switchBranch(int branchId);
    struct BranchUpi
    {
        QJsonObject body;
        std::optional<QString> upiId() const;
        std::optional<QString> payeeName() const;
    };
    QCoro::Task<QJsonObject> fetchBranchUpi();
    // The reply's "banner_image": the stored banner's path, empty when none.
    struct BannerUpload
    {
        QJsonObject body;
        QString bannerImage() const;
    };
    QCoro::Task<QJsonObject> uploadBannerImage(ImageFile image);
    QCoro::Task<QList<QJsonObject>> fetchGalleryPhotos(QString order);
    // False, with nothing sent, for an empty list of files.
    QCoro::Task<bool> uploadGalleryPhotos(QList<ImageFile> images, QString caption);
    QCoro::Task<bool> updateGalleryPhoto(int photoId, QString caption, int sortOrder);
    QCoro::Task<bool> deleteGalleryPhoto(int photoId);
    QCoro::Task<QList<Notice>> adminGetNotices();
    QCoro::Task<void> adminUpdateNotice(int noticeId, OrderedJson fields);
    QCoro::Task<void> adminToggleNotification(int noticeId);
    QCoro::Task<void> adminDeleteNotice(int noticeId);
    QCoro::Task<void> adminSendNotification(OutgoingNotification notification);

    // The body-to-result steps of the overview and the branch profile, apart from the transport.
    static AdminDashboard _adminDashboardFrom(const QJsonObject &body);
    static BranchProfile _branchProfileFrom(const QJsonObject &body);
    // The name a file is sent under: the last segment of its path.
    static QString _uploadFileName(const QString &path);

    // --- administrator branch end ---

    // --- response shapes ---
    static bool _isSuccess(const Response &response, std::initializer_list<int> statuses = {200});
    // The body as a JSON object, or a decoding failure with the JSON reader's own text.
    static QJsonObject _bodyObject(const Response &response);
    // The object under `key` of a success body that nothing reads further: {} when the key is absent or
    // null, since the change was made all the same; a body that is no JSON object, or a key holding
    // another type, is still a malformed reply.
    static QJsonObject _unusedObject(const Response &response, const QString &key);
    // The object under `key` of a success body that the caller reads; anything else there is a malformed
    // reply.
    static QJsonObject _requiredObject(const QJsonObject &body, const QString &key);
    // The first of `keys` whose value is not null, as a list of objects ({} when absent or null).
    static QList<QJsonObject> _objectList(const QJsonObject &body, const QStringList &keys,
                                          bool required = false);
    // A list reply's records. The body is read by the fast reader (models/fast_json.h) unless it was
    // parsed ahead or that reader leaves it to Qt's parser; both read every record alike.
    template<typename T>
    static QList<T> _listShape(const Response &response, const QStringList &keys, const QString &fixedText,
                               bool required = false)
    {
        if (!_isSuccess(response))
            throw ApiError::service(fixedText);
        if (!response.parsed) {
            if (auto records = json::readListFast<T>(response.body, keys, required))
                return std::move(*records);
        }
        return _qtListShape<T>(response, keys, fixedText, required);
    }
    // The list shape read by Qt's parser alone.
    template<typename T>
    static QList<T> _qtListShape(const Response &response, const QStringList &keys, const QString &fixedText,
                                 bool required = false)
    {
        if (!_isSuccess(response))
            throw ApiError::service(fixedText);
        QList<T> result;
        const NestedRecordScope sharedNestedRecords;
        json::forEachListObject(
            json::QtObject(_bodyObject(response)), keys, required,
            [&result](qsizetype count) { result.reserve(count); },
            [&result](const json::QtObject &object) { result.append(T::read(object)); });
        return result;
    }
    // The list shape with a large reply parsed, its records built, and the body and its parsed
    // document released, all in one job on the worker thread. Pass the response moved (from _getList),
    // so that no copy of the body is left to be freed here. Make the task in a statement of its own
    // and await it in the next: GCC 12 cannot carry the QStringLiteral temporaries of the arguments
    // across a co_await in the same expression.
    template<typename T>
    QCoro::Task<QList<T>> _listShapeOffThread(Response response, QStringList keys, QString fixedText,
                                              bool required = false)
    {
        if (!_isSuccess(response) || response.body.size() < offThreadBytes)
            co_return _listShape<T>(response, keys, fixedText, required);
        std::function<QList<T>()> work
            = [response = std::move(response), keys, fixedText, required]() mutable {
                  Response reply = std::exchange(response, Response {});
                  // Let go on this thread, where the buffers it kept are.
                  const auto released = qScopeGuard([&reply] { reply.longRead.reset(); });
                  return _listShape<T>(reply, keys, fixedText, required);
              };
        auto records = _offThread<QList<T>>(std::move(work));
        co_return co_await std::move(records);
    }
    // Runs `work` on the worker thread and resumes with its result (or its ApiError) on this thread.
    // Jobs run one at a time in the order they were started, so replies are applied in the order
    // they arrived. No closure may be a temporary of an awaited expression: GCC 12 destroys it twice.
    template<typename T> QCoro::Task<T> _offThread(std::function<T()> work)
    {
        auto outcome = std::make_shared<std::pair<std::optional<T>, std::optional<ApiError>>>();
        std::function<void()> job = [work = std::move(work), outcome]() {
            try {
                outcome->first.emplace(work());
            } catch (const ApiError &error) {
                outcome->second = error;
            }
        };
        auto running = _runOffThread(std::move(job));
        co_await std::move(running);
        if (outcome->second)
            throw *outcome->second;
        co_return std::move(*outcome->first);
    }
    // Runs `work` on the worker thread; fails with the cancellation text when the client shut down
    // meanwhile. Anything but ApiError that `work` throws becomes a transport failure.
    QCoro::Task<void> _runOffThread(std::function<void()> work);
    static QList<QJsonObject> _mapListShape(const Response &response, const QStringList &keys,
                                            const QString &fixedText);
    static QJsonObject _mapShape(const Response &response, const QString &fixedText);
    // Unless the status is one of `statuses`, fails with the service's "message" (when present and not
    // null) or the fixed text. A row that reads values from a success body reads `_bodyObject` next.
    static void _actionShape(const Response &response, const QString &fixedText,
                             std::initializer_list<int> statuses = {200});
    static void _fixedTextActionShape(const Response &response, const QString &fixedText,
                                      std::initializer_list<int> statuses = {200});
    // A body value's text form ("null" for a missing or null value).
    static QString _textForm(const QJsonValue &value);

private:
    // The reader of one reply in flight, in the transport's own file.
    friend class ReplyReader;
    // The fuzz target of the replies (fuzz/fuzz_rest.cpp) feeds the transport's reply check.
    friend struct ApiServiceFuzzPeer;

    // --- transport, for the endpoint files (members all) ---
    using BodyUse = ApiBodyUse;
    using ExchangeOptions = ApiExchangeOptions;
    QCoro::Task<Response> _get(QString path);
    QCoro::Task<Response> _getList(QString path);
    QCoro::Task<Response> _delete(QString path, std::optional<OrderedJson> body = std::nullopt);
    QCoro::Task<Response> _post(QString path, std::optional<OrderedJson> body = std::nullopt);
    // The sign-in page's own requests: they go out with or without a session.
    QCoro::Task<Response> _getSignedOut(QString path);
    QCoro::Task<Response> _postSignedOut(QString path, OrderedJson body);
    QCoro::Task<Response> _put(QString path, OrderedJson body);
    QCoro::Task<Response> _patch(QString path, OrderedJson body);
    // A multipart POST with "Accept" and the bearer header only: the form sets its own content type.
    QCoro::Task<Response> _postMultipart(QString path, QList<std::pair<QString, QString>> fields,
                                         QList<MultipartFile> files);
    QCoro::Task<Response> _send(QByteArray verb, QString path, std::optional<OrderedJson> body,
                                ExchangeOptions options = {});
    // Sends one request and reads its reply. The body is sent so that the HTTP layer cannot send the
    // request a second time; redirects are not followed.
    QCoro::Task<Response> _exchange(QByteArray verb, QNetworkRequest request, QByteArray payload,
                                    ExchangeOptions options = {});
    // The response a finished reply gives, or its transport failure: a reply that failed after its
    // headers (cut short, timed out, refused for its size) is a failure, not its status.
    static Response _responseFrom(const RawReply &reply);
    // Whether a Content-Length header announces more than `limit` bytes.
    static bool _announcesMoreThan(const QByteArray &contentLength, qint64 limit);
    // A multipart/form-data body and its content type.
    static std::pair<QByteArray, QByteArray> _multipartBody(const QList<std::pair<QString, QString>> &fields,
                                                            const QList<MultipartFile> &files);

    QList<std::pair<QByteArray, QByteArray>> _headers() const;
    QJsonObject _decode(const Response &response) const;
    // _decode with a large body read on the worker thread; the account-status check stays on this one.
    QCoro::Task<QJsonObject> _decodeOffThread(Response response);
    // Runs the account-deactivated callback when a refused sign-in says the account is not active.
    void _noteAccountStatus(int status, const QJsonObject &object) const;

    QNetworkAccessManager *m_network = nullptr;
    QList<ReplyReader *> m_inFlight;
    bool m_closed = false;
};

// The text a transport failure carries: worded so that the store's friendly-message table
// recognises connection, time-out and TLS failures.
QString transportFailureText(int networkError, const QString &detail);

} // namespace brevanta
