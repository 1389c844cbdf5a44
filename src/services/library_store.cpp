#include "services/library_store.h"

#include "models/service_config.h"
#include "platform/credential_store.h"
#include "platform/session_store.h"
#include "services/notification_socket_service.h"

#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

namespace brevanta {

namespace {
const QString productName = QStringLiteral("Brevanta");
const QString tokenKey = QStringLiteral("auth_token");
const QString roleKey = QStringLiteral("active_role");
const QString userKey = QStringLiteral("current_user");
const QString studentKey = QStringLiteral("current_student");
const QString branchKey = QStringLiteral("active_branch");

// The JSON object saved under a key, or nothing when it is absent or not an object.
std::optional<QJsonObject> savedObject(const KeyValueStore &store, const QString &key)
{
    const auto text = store.value(key);
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// Writes the token, or removes it when there is none; false when the storage refused.
QCoro::Task<bool> saveToken(std::shared_ptr<CredentialStore> credentials, std::optional<QString> token)
{
    if (token)
        co_return co_await credentials->write(tokenKey, *token);
    co_return co_await credentials->remove(tokenKey);
}

bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}
} // namespace

LibraryStore::LibraryStore(QObject *parent)
    : QObject(parent)
    , appName(productName)
    , tagline(ApiService::defaultAppConfig().value(QStringLiteral("tagline")).toString())
{
    api = new ApiService(baseUrlSetting(), std::nullopt, {}, this);
    socketService = new NotificationSocketService(this);
    api->onAccountDeactivated = [this]() { _onAccountDeactivated(); };
    socketService->onNotification = [this](const QJsonObject &) {
        // Pushed notifications refresh what a student sees; other roles have no student dashboard.
        if (activeRole == QStringLiteral("student"))
            loadStudentDashboard();
    };
}

LibraryStore::~LibraryStore()
{
    // Operations still waiting on the service end now, while the store is whole; each sees a new
    // session generation and leaves the fields alone.
    m_shuttingDown = true;
    ++m_sessionGeneration;
    api->shutDown();
}

void LibraryStore::_onAccountDeactivated()
{
    logout();
    setErrorMessage(QStringLiteral("Your account has been deactivated. Please contact administration."));
    notifyListeners();
}

void LibraryStore::notifyListeners()
{
    if (m_shuttingDown)
        return;
    const StoreAreas areas = std::exchange(m_pendingAreas, {});
    // The home layout's error bar takes the message first: a screen that reloads on its area must not
    // clear a message nobody has shown.
    emit changed();
    if (!areas)
        return;
    emit areasChanged(areas);
}

void LibraryStore::_setLoading(bool value)
{
    if (isLoading != value)
        markChanged(StoreArea::Busy);
    isLoading = value;
    notifyListeners();
}

void LibraryStore::_beginSession()
{
    ++m_sessionGeneration;
    ++m_dataGeneration;
    m_lists = {};
    m_branchSwitches = 0;
    m_studentBookingState.reset();
}

LibraryStore::ListLoadTicket LibraryStore::_beginListLoad(StoreList list)
{
    ListState &state = listState(list);
    ++state.runs;
    return ListLoadTicket {m_sessionGeneration, state.epoch};
}

void LibraryStore::_endListLoad(StoreList list, ListLoadTicket ticket)
{
    // A new session started every list afresh.
    if (ticket.session != m_sessionGeneration || m_shuttingDown)
        return;
    ListState &state = listState(list);
    if (ticket.epoch == state.epoch) {
        state.runs = std::max(0, state.runs - 1);
        state.loaded = true;
        emit listLoaded(list);
        return;
    }
    state.staleRuns = std::max(0, state.staleRuns - 1);
    if (state.staleRuns > 0 || !std::exchange(state.reloadAfter, false))
        return;
    // Once the old load has let go of the list, so that its answer never lands after the new one's.
    QMetaObject::invokeMethod(
        this, [this, list] { ensureLoaded(list); }, Qt::QueuedConnection);
}

void LibraryStore::_invalidateLists(std::initializer_list<StoreList> lists)
{
    for (const StoreList list : lists) {
        ListState &state = listState(list);
        ++state.epoch;
        state.loaded = false;
        state.staleRuns += std::exchange(state.runs, 0);
        if (state.staleRuns > 0)
            state.reloadAfter = true;
    }
}

void LibraryStore::ensureLoaded(StoreList list)
{
    if (hasLoaded(list) || isLoadingList(list))
        return;
    switch (list) {
    case StoreList::AdminStudents:
        loadAdminStudents();
        break;
    case StoreList::AdminCatalogue:
        loadAdminAssets();
        break;
    case StoreList::AdminBookings:
        loadAdminBookings();
        break;
    case StoreList::RegistrationRequests:
        loadRegistrationRequests();
        break;
    case StoreList::StudentBookings:
        fetchBookings();
        break;
    case StoreList::StudentWallet:
        loadStudentWallet();
        break;
    }
}

BranchScope LibraryStore::branchScope() const
{
    BranchScope scope;
    // The profile loader and a switch name the working branch; before either, the account's own.
    if (activeBranch)
        scope.branchId = activeBranch->id;
    else if (currentUser)
        scope.branchId = currentUser->branchId;
    scope.switching = m_branchSwitches > 0;
    scope.generation = m_branchGeneration;
    return scope;
}

std::optional<QString> LibraryStore::branchSaveRefusal(BranchStamp filledFrom) const
{
    const BranchScope scope = branchScope();
    if (scope.switching)
        return QStringLiteral("Switching branch\u2026 Save again when the switch has finished.");
    if (filledFrom != scope.stamp())
        return QStringLiteral(
            "The active branch changed while this form was open. Check the details and save "
            "again.");
    return std::nullopt;
}

void LibraryStore::_enterBranch(std::optional<Branch> switched, const Branch &requested)
{
    ++m_branchGeneration;
    ++m_dataGeneration;
    _resetBranchData();
    _invalidateLists({StoreList::AdminStudents, StoreList::AdminCatalogue, StoreList::AdminBookings,
                      StoreList::RegistrationRequests});
    // In memory only: the saved session keeps the branch of the sign-in. Without the service's record the
    // branch is known by its entry in the list until its profile has been loaded.
    activeBranch = switched ? *switched : requested;
    if (switched)
        branchProfile = switched;
    else
        branchProfile.reset();
    branchUpiId = activeBranch->upiId;
    branchPayeeName = activeBranch->payeeName;
    markChanged(StoreArea::Branch);
}

void LibraryStore::_followStudentBookingState()
{
    const QString state
        = (activeBooking ? QString::number(activeBooking->id) + QLatin1Char(':') + activeBooking->status
                         : QString())
        + QLatin1Char('/') + QString::number(pendingFeesTotal, 'f', 2);
    const bool changed = m_studentBookingState && *m_studentBookingState != state;
    m_studentBookingState = state;
    // A cancellation, a payment or an approval shows in the dashboard first; the bookings and receipts
    // held from before describe the booking as it was.
    if (changed) {
        _invalidateLists({StoreList::StudentBookings, StoreList::StudentWallet});
        markChanged(StoreArea::StudentData);
    }
}

void LibraryStore::setErrorMessage(const std::optional<QString> &value)
{
    if (!value) {
        m_errorMessage.reset();
        return;
    }
    if (isSilentRefresh)
        return;
    m_errorMessage = _friendlyError(*value);
}

QString LibraryStore::_friendlyError(const QString &errorText)
{
    QString text = errorText;
    if (text.startsWith(QStringLiteral("Exception: ")))
        text = text.mid(11);
    else if (text.startsWith(QStringLiteral("ClientException: ")))
        text = text.mid(17);
    text = text.trimmed();

    if (text == QStringLiteral("Server Error") || text == QStringLiteral("Internal Server Error"))
        return QStringLiteral("Server error occurred. Please try again or contact support.");
    if (containsAny(text, {"SocketException", "host lookup", "No address associated", "Connection refused",
                           "Network is unreachable", "Connection reset", "reset by peer", "errno = 104",
                           "connection abort"}))
        return QStringLiteral("Unable to connect to server. Please check your internet connection and try again.");
    if (containsAny(text, {"TimeoutException", "timed out"}))
        return QStringLiteral("Server is taking too long to respond. Please try again.");
    if (containsAny(text, {"HandshakeException", "CERTIFICATE_VERIFY_FAILED"}))
        return QStringLiteral("Secure connection failed. Please check your network settings.");
    if (text.isEmpty())
        return QStringLiteral("An unexpected error occurred. Please try again.");
    return text;
}

// --- persisted session ---

QCoro::Task<void> LibraryStore::persistSession()
{
    const QPointer<LibraryStore> self(this);
    auto credentials = credentialStore();
    auto values = keyValueStore();
    const auto generation = sessionGeneration();
    try {
        std::optional<QString> saved = api->token;
        bool written = co_await saveToken(credentials, saved);
        if (!self)
            co_return;
        // A logout (or another sign-in) while the token was written may have had its own keychain job
        // finish first: bring the saved token in line with the session as it is now, so a signed-out
        // user's token is never left behind.
        while (api->token != saved) {
            saved = api->token;
            written = co_await saveToken(credentials, saved);
            if (!self)
                co_return;
        }
        if (saved && !written)
            co_return;
        // A logout while the token was written has cleared the session; writing the rest now would
        // leave the signed-out user's records on disk.
        if (sessionGeneration() != generation)
            co_return;
        values->setValue(roleKey, activeRole);
        if (currentUser)
            values->setValue(userKey, QString::fromUtf8(currentUser->toJson().toJson()));
        else
            values->remove(userKey);
        if (currentStudent)
            values->setValue(studentKey, QString::fromUtf8(currentStudent->toJson().toJson()));
        else
            values->remove(studentKey);
        if (activeBranch)
            values->setValue(branchKey, QString::fromUtf8(activeBranch->toJson().toJson()));
        else
            values->remove(branchKey);
    } catch (...) {
        // Persisting is best effort: the session then lasts for this run only.
    }
}

bool LibraryStore::hasSavedSessionRecords() const
{
    return keyValueStore()->value(roleKey).has_value();
}

QCoro::Task<void> LibraryStore::initPersistence()
{
    const QPointer<LibraryStore> self(this);
    const auto generation = sessionGeneration();
    try {
        const auto token = co_await credentialStore()->read(tokenKey);
        if (!self || !token || token->isEmpty())
            co_return;
        // The window is open while the keychain answers: a session begun there in the meantime is the
        // user's choice, and the saved one must not replace it.
        if (api->token || sessionGeneration() != generation)
            co_return;
        auto values = keyValueStore();
        api->token = *token;
        activeRole = values->value(roleKey).value_or(QStringLiteral("student"));
        // A record that cannot be read is skipped; the rest of the session still counts.
        if (const auto object = savedObject(*values, userKey)) {
            try {
                currentUser = User::fromJson(*object);
            } catch (const ApiError &) {
            }
        }
        if (const auto object = savedObject(*values, studentKey)) {
            try {
                currentStudent = StudentModel::fromJson(*object);
            } catch (const ApiError &) {
            }
        }
        if (const auto object = savedObject(*values, branchKey)) {
            try {
                activeBranch = Branch::fromJson(*object);
            } catch (const ApiError &) {
            }
        }
        socketService->connect(*token);
        markChanged(StoreArea::Session);
        notifyListeners();
    } catch (...) {
    }
}

QCoro::Task<void> LibraryStore::loadAppConfig()
{
    try {
        const QJsonObject config = co_await api->fetchAppConfig();
        const QJsonValue name = config.value(QStringLiteral("app_name"));
        const QString nameText = (name.isNull() || name.isUndefined()) ? QString() : ApiService::_textForm(name);
        // The service's placeholder name is never shown as the title.
        appName = (nameText.isEmpty() || nameText.contains(QStringLiteral("Divuror Uraviva"))) ? productName
                                                                                                : nameText;
        const QJsonValue tag = config.value(QStringLiteral("tagline"));
        if (!tag.isNull() && !tag.isUndefined())
            tagline = ApiService::_textForm(tag);
        const QJsonValue banner = config.value(QStringLiteral("login_banner_url"));
        const QString bannerText =
            (banner.isNull() || banner.isUndefined()) ? QString() : ApiService::_textForm(banner);
        if (bannerText.isEmpty() || bannerText == QStringLiteral("null"))
            loginBannerUrl.reset();
        else
            loginBannerUrl = bannerText;
        markChanged(StoreArea::Session);
        notifyListeners();
    } catch (...) {
    }
}

// --- sign-in ---

// The sign-in actions check no session generation: they run signed out, and a deactivated account's
// logout during the request must not keep the service's own message out of the channel.
QCoro::Task<ActionOutcome> LibraryStore::sendAdminOtp(QString email)
{
    _setLoading(true);
    _clearError();
    try {
        co_await api->sendAdminOtp(email);
    } catch (const ApiError &error) {
        setErrorMessage(_friendlyError(error));
        _setLoading(false);
        co_return ActionOutcome {false, _friendlyError(error)};
    }
    otpEmail = email;
    isOtpSent = true;
    markChanged(StoreArea::Session);
    _setLoading(false);
    notifyListeners();
    co_return ActionOutcome {true, std::nullopt};
}

void LibraryStore::resetOtpState()
{
    isOtpSent = false;
    otpEmail.reset();
    m_errorMessage.reset();
    markChanged(StoreArea::Session);
    notifyListeners();
}

QCoro::Task<ActionOutcome> LibraryStore::loginAsAdmin(QString email, QString otp)
{
    _setLoading(true);
    _clearError();
    User user;
    try {
        user = co_await api->loginAdmin(email, otp);
    } catch (const ApiError &error) {
        setErrorMessage(_friendlyError(error));
        _setLoading(false);
        co_return ActionOutcome {false, _friendlyError(error)};
    }
    _beginSession();
    markChanged(StoreArea::Session);
    currentUser = user;
    currentStudent.reset();
    activeRole = user.role == QStringLiteral("staff") ? QStringLiteral("staff") : QStringLiteral("admin");
    isOtpSent = false;
    otpEmail.reset();
    if (api->token)
        socketService->connect(*api->token);
    const QPointer<LibraryStore> self(this);
    co_await persistSession();
    if (!self)
        co_return ActionOutcome {true, std::nullopt};
    _setLoading(false);
    notifyListeners();
    co_return ActionOutcome {true, std::nullopt};
}

QCoro::Task<StudentLoginResult> LibraryStore::loginAsStudent(QString mobile, QString password,
                                                            std::optional<QString> code)
{
    _setLoading(true);
    _clearError();
    StudentLoginResult result;
    try {
        result = co_await api->loginStudent(mobile, password, code);
    } catch (const ApiError &error) {
        setErrorMessage(_friendlyError(error));
        _setLoading(false);
        StudentLoginResult failure;
        failure.message = m_errorMessage;
        co_return failure;
    }
    // The outcome is applied before the busy flag drops, so no notification shows the previous role.
    if (result.success) {
        _beginSession();
        markChanged(StoreArea::Session);
        currentStudent = result.student;
        currentUser.reset();
        activeRole = QStringLiteral("student");
        if (api->token)
            socketService->connect(*api->token);
        const QPointer<LibraryStore> self(this);
        co_await persistSession();
        if (!self)
            co_return result;
    } else {
        setErrorMessage(result.message);
    }
    _setLoading(false);
    notifyListeners();
    co_return result;
}

QCoro::Task<ActionOutcome> LibraryStore::registerAsStudent(std::optional<QString> address, int branchId,
                                                           std::optional<QString> email, QString mobile,
                                                           QString name, std::optional<QString> password)
{
    _setLoading(true);
    _clearError();
    QString message;
    try {
        message = co_await api->registerStudent(address, branchId, email, mobile, name, password);
    } catch (const ApiError &error) {
        setErrorMessage(_friendlyError(error));
        _setLoading(false);
        co_return ActionOutcome {false, _friendlyError(error)};
    }
    if (api->token) {
        // A reply with a token already signs the student in: show the student's home, not the last role's.
        activeRole = QStringLiteral("student");
        currentUser.reset();
        markChanged(StoreArea::Session);
    }
    setErrorMessage(message);
    _setLoading(false);
    co_return ActionOutcome {true, std::nullopt};
}

void LibraryStore::logout()
{
    socketService->disconnect();
    _beginSession();
    api->token.reset();
    // Neither removal is awaited; both complete later.
    credentialStore()->remove(tokenKey);
    keyValueStore()->clear();

    currentUser.reset();
    currentStudent.reset();
    activeBranch.reset();
    m_errorMessage.reset();
    otpEmail.reset();
    // The sign-in screen shows no banner until the configuration is loaded again.
    loginBannerUrl.reset();
    isOtpSent = false;
    _resetUserState();
    // Requests of the session still running, or still waiting for a connection, carry its token:
    // none of them may reach the service now. Their operations end at once and find the session gone;
    // the busy flag they held is down before this returns.
    isLoading = false;
    api->abortRequests();
    // Every list may have gone: every screen still shown brings itself up to date.
    markChanged(StoreAreas::fromInt(0xffff));
    notifyListeners();
}

void LibraryStore::_resetUserState()
{
    // Student group.
    clientIp.reset();
    branchIp.reset();
    ratingsSummary.reset();
    averageRating = 5.0;
    totalRatings = 0;
    myRating.reset();
    reviews.clear();
    seats.clear();
    plans.clear();
    bookings.clear();
    walletTransactions.clear();
    activeNotices.clear();
    activeBooking.reset();
    pendingFeesTotal = 0.0;
    unreadNotificationCount = 0;
    paymentQrCode.reset();
    paymentUpiLink.reset();
    paymentUpiId.reset();
    paymentPayeeName.reset();
    pendingRechargeTransaction.reset();
    todayAttendance.reset();
    attendanceHistory.clear();
    feeExpiryWarning.reset();
    isWifiConnected = false;
    studentNotifications.clear();

    // Administrator group (the gallery order is a display preference and stays).
    _resetBranchData();
    branches.clear();
    branchUpiId.reset();
    branchPayeeName.reset();
    branchProfile.reset();
}

void LibraryStore::_resetBranchData()
{
    adminStudents.clear();
    adminShifts.clear();
    adminSeats.clear();
    adminPlans.clear();
    adminBookings.clear();
    pendingShiftRequests.clear();
    pendingRecharges.clear();
    allWalletTransactions.clear();
    dashboardStats = QJsonObject();
    adminNotices.clear();
    registrationRequests.clear();
    expenses.clear();
    totalIncome = 0.0;
    totalExpense = 0.0;
    netBalance = 0.0;
    announcements.clear();
    studentsWithPendingFees.clear();
    expiringStudents.clear();
    attendanceRecords.clear();
    recycleBinStudents.clear();
    galleryPhotos.clear();
    adminRatingsData.reset();
    adminRatings.clear();
    staffList.clear();
    staffUsers.clear();
    shiftList.clear();
    libraryPlanList.clear();
    markChanged(StoreArea::Students | StoreArea::Bookings | StoreArea::Catalogue | StoreArea::Money
                | StoreArea::Overview | StoreArea::StaffMedia | StoreArea::Notifications);
}

} // namespace brevanta
