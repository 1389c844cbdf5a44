#include "services/library_store.h"

#include "models/service_config.h"
#include "platform/credential_store.h"
#include "platform/session_store.h"
#include "services/notification_socket_service.h"
#include "services/store_support.h"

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

bool containsAny(QStringView text, std::initializer_list<const char *> words)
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
{
    std::get<AppState>(m_state)
        = {.appName = productName,
           .tagline = ApiService::AppConfig {ApiService::defaultAppConfig()}.tagline().value_or(QString())};
    m_api = new ApiService(baseUrlSetting(), std::nullopt, {}, this);
    m_socket = new NotificationSocketService(this);
    m_api->onAccountDeactivated = [this]() { _onAccountDeactivated(); };
    m_socket->onNotification = [this](const QJsonObject &) {
        // Pushed notifications refresh what a student sees; other roles have no student dashboard. The
        // service tells of what changed the student's account (an approval, a refusal): the lists
        // held of it are out of date.
        if (_state<SessionState>().activeRole == QStringLiteral("student")) {
            _invalidateLists({StoreList::StudentBookings, StoreList::StudentWallet});
            loadStudentDashboard();
        }
    };
}

bool LibraryStore::hasToken() const
{
    return m_api->token.has_value();
}

LibraryStore::~LibraryStore()
{
    // Operations still waiting on the service end now, while the store is whole; each sees a new
    // session generation and leaves the fields alone.
    m_shuttingDown = true;
    ++m_sessionGeneration;
    for (auto *job : findChildren<OffThreadJob *>(QString(), Qt::FindDirectChildrenOnly))
        job->finishNow();
    m_api->shutDown();
    // A switch still waiting for writes finds the session gone and ends without sending.
    _resumeWriteWaiters();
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
    _assign(&BusyState::isLoading, value);
    notifyListeners();
}

void LibraryStore::_beginSession()
{
    ++m_sessionGeneration;
    ++m_dataGeneration;
    m_lists = {};
    m_switchingTo.reset();
    m_switchAwaitsWrites = false;
    // The writes of the session before are aborted; their answers no longer count here.
    m_branchWrites = 0;
    if (!m_writeWaiters.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { _resumeWriteWaiters(); }, Qt::QueuedConnection);
    m_studentBookingState.reset();
}

void LibraryStore::_endBranchWrite(quint64 session)
{
    if (session != m_sessionGeneration || m_branchWrites == 0)
        return;
    if (--m_branchWrites == 0 && !m_writeWaiters.isEmpty())
        // Once the write's own runner has taken its answer, so that its edit applies to the old branch.
        QMetaObject::invokeMethod(
            this, [this] { _resumeWriteWaiters(); }, Qt::QueuedConnection);
}

void LibraryStore::_resumeWriteWaiters()
{
    // A waiter leaves the list only when resumed: the destructor resumes whatever a queued call left.
    for (const std::coroutine_handle<> waiting : std::exchange(m_writeWaiters, {}))
        waiting.resume();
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

namespace {
// The area whose data each list is, so that a screen showing it hears when it goes out of date.
StoreArea areaOf(StoreList list)
{
    switch (list) {
    case StoreList::AdminStudents:
    case StoreList::RegistrationRequests:
        return StudentsState::area;
    case StoreList::AdminCatalogue:
        return CatalogueState::area;
    case StoreList::AdminBookings:
        return BookingsState::area;
    case StoreList::StudentBookings:
    case StoreList::StudentWallet:
        return StudentDataState::area;
    case StoreList::AdminOverview:
        return OverviewState::area;
    }
    Q_UNREACHABLE();
    return StudentDataState::area;
}
} // namespace

void LibraryStore::_invalidateLists(std::initializer_list<StoreList> lists)
{
    for (const StoreList list : lists) {
        m_pendingAreas |= areaOf(list);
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
    // A screen that hears the logout's reset on its way out asks for nothing.
    if (!hasToken() || hasLoaded(list) || isLoadingList(list))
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
    case StoreList::AdminOverview:
        loadAdminDashboard();
        break;
    }
}

BranchScope LibraryStore::_branchScope() const
{
    BranchScope scope;
    // The profile loader and a switch name the working branch; before either, the account's own.
    if (const auto &active = _state<BranchState>().activeBranch)
        scope.branchId = active->id;
    else if (const auto &user = _state<SessionState>().currentUser)
        scope.branchId = user->branchId;
    scope.switching = m_switchingTo.has_value();
    scope.switchingTo = m_switchingTo;
    scope.awaitingWrites = m_switchAwaitsWrites;
    scope.generation = m_branchGeneration;
    return scope;
}

std::optional<QString> LibraryStore::branchSaveRefusal(BranchStamp readFrom, BranchWrite write) const
{
    const BranchScope scope = _branchScope();
    if (scope.switching)
        return write == BranchWrite::New
            ? QStringLiteral("Switching branch\u2026 Save again when the switch has finished.")
            : QStringLiteral("Switching branch\u2026 Try again when the switch has finished.");
    if (readFrom == scope.stamp())
        return std::nullopt;
    if (write == BranchWrite::New)
        return QStringLiteral(
            "The active branch changed while this form was open. Check the details and save again.");
    return QStringLiteral(
        "This belongs to the branch that was active before the switch. Switch back to that branch to "
        "change it.");
}

std::optional<ActionOutcome> LibraryStore::_refusedOutsideBranch(BranchStamp readFrom, BranchWrite write)
{
    const std::optional<QString> refusal = branchSaveRefusal(readFrom, write);
    if (!refusal)
        return std::nullopt;
    // A row's action has no banner of its own: the home layout's red bar says why.
    setErrorMessage(*refusal);
    notifyListeners();
    return ActionOutcome {false, refusal, true};
}

void LibraryStore::_enterBranch(std::optional<Branch> switched, const Branch &requested)
{
    ++m_branchGeneration;
    ++m_dataGeneration;
    _resetBranchData();
    _invalidateLists({StoreList::AdminStudents, StoreList::AdminCatalogue, StoreList::AdminBookings,
                      StoreList::RegistrationRequests, StoreList::AdminOverview});
    // In memory only: the saved session keeps the branch of the sign-in. Without the service's record the
    // branch is known by its entry in the list until its profile has been loaded.
    BranchState &branch = _write<BranchState>();
    branch.activeBranch = switched ? *switched : requested;
    branch.branchProfile = switched;
    branch.branchUpiId = branch.activeBranch->upiId;
    branch.branchPayeeName = branch.activeBranch->payeeName;
}

void LibraryStore::_followStudentBookingState()
{
    const StudentDataState &data = _state<StudentDataState>();
    StudentBookingState state {.student = data.currentStudent,
                               .booking = data.activeBooking,
                               .pendingFeesTotal = data.pendingFeesTotal,
                               .shiftRequests = _state<BookingsState>().pendingShiftRequests,
                               .unread = _state<NotificationsState>().unreadNotificationCount};
    const std::optional<StudentBookingState> before = std::exchange(m_studentBookingState, state);
    if (!before)
        return;
    // An approval or a refusal, a payment, a seat change or a cancellation shows in the dashboard
    // first (the student's wallet, the booking, the fees, the pending request, a new notice of it): the
    // bookings and receipts held from before describe the student's account as it was.
    state.unread = std::max(state.unread, before->unread);
    if (state != *before)
        _invalidateLists({StoreList::StudentBookings, StoreList::StudentWallet});
}

void LibraryStore::reportSignInProblem(const QString &text)
{
    setErrorMessage(text);
    notifyListeners();
}

void LibraryStore::clearSignInMessage()
{
    m_errorMessage.reset();
    notifyListeners();
}

void LibraryStore::setErrorMessage(const std::optional<QString> &value)
{
    if (!value) {
        m_errorMessage.reset();
        return;
    }
    if (m_silentRefresh)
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
    // The transport's own texts are short; a service's message of megabytes is searched at its head
    // only, so that showing it stalls nothing.
    const QStringView head = QStringView(text).left(4000);

    if (text == QStringLiteral("Server Error") || text == QStringLiteral("Internal Server Error"))
        return QStringLiteral("Server error occurred. Please try again or contact support.");
    if (containsAny(head,
                    {"SocketException", "host lookup", "No address associated", "Connection refused",
                     "Network is unreachable", "Connection reset", "reset by peer", "errno = 104",
                     "connection abort"}))
        return QStringLiteral(
            "Unable to connect to server. Please check your internet connection and try again.");
    if (containsAny(head, {"TimeoutException", "timed out"}))
        return QStringLiteral("Server is taking too long to respond. Please try again.");
    if (containsAny(head, {"HandshakeException", "CERTIFICATE_VERIFY_FAILED"}))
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
        std::optional<QString> saved = m_api->token;
        bool written = co_await saveToken(credentials, saved);
        if (!self)
            co_return;
        // A logout (or another sign-in) while the token was written may have had its own keychain job
        // finish first: bring the saved token in line with the session as it is now, so a signed-out
        // user's token is never left behind.
        while (m_api->token != saved) {
            saved = m_api->token;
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
        values->setValue(roleKey, _state<SessionState>().activeRole);
        if (const auto &user = _state<SessionState>().currentUser)
            values->setValue(userKey, QString::fromUtf8(user->toJson().toJson()));
        else
            values->remove(userKey);
        if (const auto &student = _state<StudentDataState>().currentStudent)
            values->setValue(studentKey, QString::fromUtf8(student->toJson().toJson()));
        else
            values->remove(studentKey);
        if (const auto &active = _state<BranchState>().activeBranch)
            values->setValue(branchKey, QString::fromUtf8(active->toJson().toJson()));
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
        if (m_api->token || sessionGeneration() != generation)
            co_return;
        auto values = keyValueStore();
        m_api->token = *token;
        SessionState &session = _write<SessionState>();
        session.activeRole = values->value(roleKey).value_or(QStringLiteral("student"));
        // A record that cannot be read is skipped; the rest of the session still counts.
        if (const auto object = savedObject(*values, userKey)) {
            try {
                session.currentUser = User::fromJson(*object);
            } catch (const ApiError &) { }
        }
        if (const auto object = savedObject(*values, studentKey)) {
            try {
                _assign(&StudentDataState::currentStudent, StudentModel::fromJson(*object));
            } catch (const ApiError &) { }
        }
        if (const auto object = savedObject(*values, branchKey)) {
            try {
                _assign(&BranchState::activeBranch, Branch::fromJson(*object));
            } catch (const ApiError &) { }
        }
        m_socket->connect(*token);
        notifyListeners();
    } catch (...) { }
}

QCoro::Task<void> LibraryStore::loadAppConfig()
{
    try {
        // The answer awaited on its own: GCC 12 frees a co_await's result that initialises an aggregate
        // while the aggregate still holds it.
        auto fetching = m_api->fetchAppConfig();
        QJsonObject body = co_await fetching;
        const ApiService::AppConfig config {std::move(body)};
        const QString name = config.appName();
        AppState &app = _write<AppState>();
        // The service's placeholder name is never shown as the title.
        app.appName
            = (name.isEmpty() || name.contains(QStringLiteral("Divuror Uraviva"))) ? productName : name;
        if (const std::optional<QString> tagline = config.tagline())
            app.tagline = *tagline;
        _write<SessionState>().loginBannerUrl = config.loginBannerUrl();
        notifyListeners();
    } catch (...) { }
}

// --- sign-in ---

// The sign-in actions check no session generation: they run signed out, and a deactivated account's
// logout during the request must not keep the service's own message out of the channel.
QCoro::Task<ActionOutcome> LibraryStore::sendAdminOtp(QString email)
{
    _setLoading(true);
    _clearError();
    try {
        co_await m_api->sendAdminOtp(email);
    } catch (const ApiError &error) {
        setErrorMessage(_friendlyError(error));
        _setLoading(false);
        co_return ActionOutcome {false, _friendlyError(error)};
    }
    SessionState &session = _write<SessionState>();
    session.otpEmail = email;
    session.isOtpSent = true;
    _setLoading(false);
    notifyListeners();
    co_return ActionOutcome {true, std::nullopt};
}

void LibraryStore::resetOtpState()
{
    SessionState &session = _write<SessionState>();
    session.isOtpSent = false;
    session.otpEmail.reset();
    m_errorMessage.reset();
    notifyListeners();
}

QCoro::Task<ActionOutcome> LibraryStore::loginAsAdmin(QString email, QString otp)
{
    _setLoading(true);
    _clearError();
    User user;
    try {
        user = co_await m_api->loginAdmin(email, otp);
    } catch (const ApiError &error) {
        setErrorMessage(_friendlyError(error));
        _setLoading(false);
        co_return ActionOutcome {false, _friendlyError(error)};
    }
    _beginSession();
    SessionState &session = _write<SessionState>();
    session.currentUser = user;
    session.activeRole
        = user.role == QStringLiteral("staff") ? QStringLiteral("staff") : QStringLiteral("admin");
    session.isOtpSent = false;
    session.otpEmail.reset();
    _assign(&StudentDataState::currentStudent, std::nullopt);
    if (m_api->token)
        m_socket->connect(*m_api->token);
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
        result = co_await m_api->loginStudent(mobile, password, code);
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
        SessionState &session = _write<SessionState>();
        session.currentUser.reset();
        session.activeRole = QStringLiteral("student");
        _write<StudentDataState>().currentStudent = result.student;
        if (m_api->token)
            m_socket->connect(*m_api->token);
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
        message = co_await m_api->registerStudent(address, branchId, email, mobile, name, password);
    } catch (const ApiError &error) {
        setErrorMessage(_friendlyError(error));
        _setLoading(false);
        co_return ActionOutcome {false, _friendlyError(error)};
    }
    if (m_api->token) {
        // A reply with a token already signs the student in: show the student's home, not the last role's.
        SessionState &session = _write<SessionState>();
        session.activeRole = QStringLiteral("student");
        session.currentUser.reset();
    }
    setErrorMessage(message);
    _setLoading(false);
    co_return ActionOutcome {true, std::nullopt};
}

void LibraryStore::logout()
{
    m_socket->disconnect();
    _beginSession();
    m_api->token.reset();
    // Neither removal is awaited; both complete later.
    credentialStore()->remove(tokenKey);
    keyValueStore()->clear();
    m_errorMessage.reset();

    // Every area starts again from its defaults; every screen still shown brings itself up to date. The
    // role's labels stay until the next sign-in names a role.
    SessionState session;
    session.activeRole = _state<SessionState>().activeRole;
    _reset<SessionState>(std::move(session));
    _reset<BusyState>();
    _reset<StudentDataState>();
    _reset<BranchState>();
    _resetBranchData();
    // Requests of the session still running, or still waiting for a connection, carry its token:
    // none of them may reach the service now. Their operations end at once and find the session gone;
    // the busy flag they held is down before this returns.
    m_api->abortRequests();
    notifyListeners();
}

void LibraryStore::switchToStaffRole()
{
    _write<SessionState>().activeRole = QStringLiteral("staff");
    notifyListeners();
}

QCoro::Task<std::optional<Branch>> LibraryStore::lookUpLibraryCode(QString code)
{
    const QPointer<LibraryStore> self(this);
    try {
        const Branch found = co_await m_api->checkLibraryCode(code);
        if (!self)
            co_return std::nullopt;
        _assign(&BranchState::activeBranch, found);
        co_return found;
    } catch (const ApiError &) {
        co_return std::nullopt;
    }
}

void LibraryStore::_resetBranchData()
{
    _reset<StudentsState>();
    _reset<BookingsState>();
    _reset<CatalogueState>();
    _reset<MoneyState>();
    _reset<OverviewState>();
    _reset<NotificationsState>();
    StaffMediaState staffMedia;
    staffMedia.galleryOrder = _state<StaffMediaState>().galleryOrder;
    _reset<StaffMediaState>(std::move(staffMedia));
}

} // namespace brevanta
