/*
 * Turns raw replies into JSON objects, records or ApiError, and runs the sign-in requests. A
 * sign-in coroutine posts an ordered body, decodes the reply and, where the reply brings a usable
 * token, stores it in `token`, from which _headers() builds the bearer header. Replies are read in
 * two styles: the shape helpers test the status before they parse, while _decodedBody parses
 * whatever came, with its own wording for empty and HTML bodies, and leaves the status to its
 * caller. Decoding may move to the worker thread, but `token` and the deactivation callback are
 * touched outside that job.
 */
#include "services/api_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

namespace brevanta {

namespace {
const QString defaultTagline = QStringLiteral("Your seat, your focus, your success");
} // namespace

// The parameters share their names with the members, so inside the constructor body `token` and
// `onAccountDeactivated` mean the parameters, which have already been moved from. The network
// manager is a child of this object and is deleted with it, after the destructor body has run.
ApiService::ApiService(const QString &baseUrl, std::optional<QString> token,
                       std::function<void()> onAccountDeactivated, QObject *parent)
    : QObject(parent)
    , baseUrl(baseUrl)
    , token(std::move(token))
    , onAccountDeactivated(std::move(onAccountDeactivated))
    , m_network(new QNetworkAccessManager(this))
{
    // Sessions are carried by the bearer token alone.
    m_network->setCookieJar(nullptr);
    // A redirect would carry the bearer header (and a POST's body) to wherever it points, and turn a
    // refused action into a GET of some landing page. A 3xx is a status like any other.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiService::~ApiService()
{
    // Coroutines waiting on a reply must end before the client does, or they never resume.
    shutDown();
}

QList<std::pair<QByteArray, QByteArray>> ApiService::_headers() const
{
    QList<std::pair<QByteArray, QByteArray>> headers {{"Content-Type", "application/json"},
                                                      {"Accept", "application/json"}};
    if (token)
        headers.append({"Authorization", "Bearer " + token->toUtf8()});
    return headers;
}

// --- response shapes ---

bool ApiService::_isSuccess(const Response &response, std::initializer_list<int> statuses)
{
    // The match is exact, not by class of status: with the default {200} a 201 or 204 is a
    // failure, and registerStudent, which passes {201}, treats a 200 as one.
    for (int status : statuses) {
        if (response.status == status)
            return true;
    }
    return false;
}

QJsonObject ApiService::_bodyObject(const Response &response)
{
    QJsonParseError error;
    QJsonDocument document;
    // A body parsed ahead brings its parse error along, so malformed JSON fails here with the same
    // text whichever thread parsed it.
    if (response.parsed) {
        error = response.parsed->error;
        document = response.parsed->document;
    } else {
        document = QJsonDocument::fromJson(response.body, &error);
    }
    if (error.error != QJsonParseError::NoError)
        throw ApiError::transport(
            QStringLiteral("FormatException: %1 (at offset %2)").arg(error.errorString()).arg(error.offset));
    // A top-level array is valid JSON and passes the check above, so it needs a refusal of its
    // own.
    if (!document.isObject())
        throw ApiError::transport(QStringLiteral("FormatException: expected a JSON object in the reply"));
    return document.object();
}

QJsonObject ApiService::_unusedObject(const Response &response, const QString &key)
{
    const QJsonValue value = _bodyObject(response).value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        throw ApiError::transport(QStringLiteral("FormatException: \"%1\" is not an object").arg(key));
    return value.toObject();
}

QJsonObject ApiService::_requiredObject(const QJsonObject &body, const QString &key)
{
    // A missing key gives an undefined value, which is no object either, so absent, null and
    // wrongly typed values all fail alike.
    const QJsonValue value = body.value(key);
    if (!value.isObject())
        throw ApiError::transport(QStringLiteral("FormatException: \"%1\" is not an object").arg(key));
    return value.toObject();
}

QList<QJsonObject> ApiService::_objectList(const QJsonObject &body, const QStringList &keys, bool required)
{
    QList<QJsonObject> result;
    json::forEachListObject(
        json::QtObject(body), keys, required, [&result](qsizetype count) { result.reserve(count); },
        [&result](const json::QtObject &object) { result.append(object.toQt()); });
    return result;
}

QList<QJsonObject> ApiService::_mapListShape(const Response &response, const QStringList &keys,
                                             const QString &fixedText)
{
    // A refusal gives the fixed text without looking at the body, so a "message" sent with it is
    // not shown.
    if (!_isSuccess(response))
        throw ApiError::service(fixedText);
    return _objectList(_bodyObject(response), keys);
}

QJsonObject ApiService::_mapShape(const Response &response, const QString &fixedText)
{
    if (!_isSuccess(response))
        throw ApiError::service(fixedText);
    return _bodyObject(response);
}

void ApiService::_actionShape(const Response &response, const QString &fixedText,
                              std::initializer_list<int> statuses)
{
    if (_isSuccess(response, statuses))
        return;
    // A refusal whose body is not a JSON object, such as an HTML page, fails inside _bodyObject as
    // a transport error, and fixedText is not reached. _fixedTextActionShape does not read the
    // body and so gives its text for such a reply too.
    const QJsonObject body = _bodyObject(response);
    const QJsonValue message = body.value(QStringLiteral("message"));
    if (!message.isNull() && !message.isUndefined())
        throw ApiError::service(_textForm(message));
    throw ApiError::service(fixedText);
}

void ApiService::_fixedTextActionShape(const Response &response, const QString &fixedText,
                                       std::initializer_list<int> statuses)
{
    if (!_isSuccess(response, statuses))
        throw ApiError::service(fixedText);
}

QString ApiService::_textForm(const QJsonValue &value)
{
    return asText(value);
}

// --- decoding of the sign-in replies ---

std::optional<QString> ApiService::_htmlTitle(const QString &text)
{
    // The lazy group stops at the first closing tag. The dot does not match a newline, so a title
    // broken over several lines counts as none and _decodedBody leaves the title part out of its
    // message.
    static const QRegularExpression titlePattern(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const auto match = titlePattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QJsonObject ApiService::_decodedBody(const Response &response)
{
    const QString text = QString::fromUtf8(response.body).trimmed();
    const QString status = QString::number(response.status);
    if (text.isEmpty())
        throw ApiError::service(
            QStringLiteral("Empty response from server (HTTP %1). Please try again.").arg(status));
    // Tested before JSON so that an error page gives a readable text: a 502 page titled "Bad
    // Gateway" becomes "Server returned HTTP 502 (Bad Gateway). Please try again or contact
    // support."
    if (text.startsWith(QLatin1Char('<'))) {
        QString titlePart;
        const QString title = _htmlTitle(text).value_or(QString()).trimmed();
        if (!title.isEmpty())
            titlePart = QStringLiteral(" (%1)").arg(title);
        // Both values go into one arg() call, which substitutes them in a single pass; a "%1"
        // inside the page's title therefore stays as it is.
        throw ApiError::service(
            QStringLiteral("Server returned HTTP %1%2. Please try again or contact support.")
                .arg(status, titlePart));
    }
    // No parse error is collected: malformed JSON gives a null document, which fails the object
    // test below just as an array does.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        throw ApiError::service(QStringLiteral("Unexpected server response (HTTP %1).").arg(status));
    return document.object();
}

void ApiService::_noteAccountStatus(int status, const QJsonObject &object) const
{
    if (status != 401 && status != 403)
        return;
    const QJsonValue accountStatus = object.value(QStringLiteral("account_status"));
    const bool present = !accountStatus.isNull() && !accountStatus.isUndefined();
    // Anything present other than the exact string "active" counts as not active, including
    // "Active" or a number; an absent or null value says nothing and does not run the callback.
    // The callback runs here, before the caller turns the refusal into its own error or result.
    if (present && !(accountStatus.isString() && accountStatus.toString() == QStringLiteral("active"))
        && onAccountDeactivated)
        onAccountDeactivated();
}

QJsonObject ApiService::_decode(const Response &response) const
{
    // An empty, HTML or malformed body throws here, so the account status is looked at only for a
    // reply that decoded to an object.
    const QJsonObject object = _decodedBody(response);
    _noteAccountStatus(response.status, object);
    return object;
}

QCoro::Task<QJsonObject> ApiService::_decodeOffThread(Response response)
{
    // With the default limit of 256 * 1024, a body of 262144 bytes goes to the worker and one of
    // 262143 is decoded in place.
    if (response.body.size() >= offThreadBytes) {
        // Copied out first, because the response moves into the job and the account check after it
        // still needs the status.
        const int status = response.status;
        std::function<QJsonObject()> work = [response = std::move(response)]() mutable {
            // Taking the response out of the closure lets the job drop its hold on the body when
            // it returns, on the worker, rather than when the closure is destroyed.
            const Response reply = std::exchange(response, Response {});
            return _decodedBody(reply);
        };
        auto decoding = _offThread<QJsonObject>(std::move(work));
        const QJsonObject object = co_await std::move(decoding);
        _noteAccountStatus(status, object);
        co_return object;
    }
    co_return _decode(response);
}

// Looks for a text fit to show and does not throw ApiError itself: an empty body, one not starting
// with "{", broken JSON, and a missing or blank "message" all end in the fallback.
QString ApiService::_parseErrorMsg(const Response &response, const QString &fallback)
{
    const QString text = QString::fromUtf8(response.body).trimmed();
    if (text.isEmpty() || !text.startsWith(QLatin1Char('{')))
        return fallback;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return fallback;
    const QJsonValue message = document.object().value(QStringLiteral("message"));
    if (message.isNull() || message.isUndefined())
        return fallback;
    const QString trimmed = asText(message).trimmed();
    if (trimmed.isEmpty())
        return fallback;
    // These two generic texts tell the user nothing, so they are replaced. The comparison is
    // case-sensitive and covers the whole text; "Server Error: disk full" is passed on unchanged.
    if (trimmed == QStringLiteral("Server Error") || trimmed == QStringLiteral("Internal Server Error"))
        return QStringLiteral("Server error occurred. Please try again or contact support.");
    return trimmed;
}

// --- sign-in endpoints ---

QJsonObject ApiService::defaultAppConfig()
{
    // The null banner is read by AppConfig::loginBannerUrl() as no banner.
    return QJsonObject {{QStringLiteral("app_name"), QStringLiteral("Brevanta")},
                        {QStringLiteral("tagline"), defaultTagline},
                        {QStringLiteral("login_banner_url"), QJsonValue::Null}};
}

QString ApiService::AppConfig::appName() const
{
    const QJsonValue name = body.value(QStringLiteral("app_name"));
    return (name.isNull() || name.isUndefined()) ? QString() : _textForm(name);
}

std::optional<QString> ApiService::AppConfig::tagline() const
{
    const QJsonValue tag = body.value(QStringLiteral("tagline"));
    if (tag.isNull() || tag.isUndefined())
        return std::nullopt;
    return _textForm(tag);
}

std::optional<QString> ApiService::AppConfig::loginBannerUrl() const
{
    const QJsonValue banner = body.value(QStringLiteral("login_banner_url"));
    const QString text = (banner.isNull() || banner.isUndefined()) ? QString() : _textForm(banner);
    if (text.isEmpty() || text == QStringLiteral("null"))
        return std::nullopt;
    return text;
}

QCoro::Task<QJsonObject> ApiService::fetchAppConfig()
{
    // An ApiError from the request is swallowed, and any status but 200 or any body that is not an
    // object falls through to the defaults. A usable reply is returned whole and is not merged
    // with them, so a key it lacks stays absent.
    try {
        const Response response = co_await _getSignedOut(QStringLiteral("/app-config"));
        if (response.status == 200
            && QString::fromUtf8(response.body).trimmed().startsWith(QLatin1Char('{'))) {
            const QJsonDocument document = QJsonDocument::fromJson(response.body);
            if (document.isObject())
                co_return document.object();
        }
    } catch (const ApiError &) { }
    co_return defaultAppConfig();
}

namespace {
// The "message" of a decoded failure body, or the fixed text.
ApiError decodedFailure(const QJsonObject &object, const QString &fixedText)
{
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (!message.isNull() && !message.isUndefined())
        return ApiError::service(ApiService::_textForm(message));
    return ApiError::service(fixedText);
}

// A sign-in reply without a usable token must not be taken as a signed-in session.
std::optional<QString> tokenOf(const QJsonObject &object)
{
    const QJsonValue value = object.value(QStringLiteral("token"));
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    const QString text = ApiService::_textForm(value);
    // Trimming serves the blank test alone; a token with outer blanks is returned as sent.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}
} // namespace

// Arguments are taken by value because the coroutine outlives the call that starts it, and
// references could dangle once it suspends.
QCoro::Task<void> ApiService::sendAdminOtp(QString email)
{
    const QString fixedText = QStringLiteral("Failed to send OTP. Check your email address.");
    const OrderedJson body {{"email", email}};
    const Response response = co_await _postSignedOut(QStringLiteral("/auth/admin/send-otp"), body);
    auto decoding = _decodeOffThread(response);
    const QJsonObject object = co_await std::move(decoding);
    const QJsonValue success = object.value(QStringLiteral("success"));
    // A 200 still fails when "success" is the JSON value false. A reply without that key, or with
    // another type under it, such as the text "false", counts as sent.
    if (response.status != 200 || (success.isBool() && !success.toBool()))
        throw decodedFailure(object, fixedText);
}

QCoro::Task<User> ApiService::loginAdmin(QString email, QString otp)
{
    const QString fixedText = QStringLiteral("Invalid OTP. Please try again.");
    const OrderedJson body {{"email", email}, {"otp_code", otp}};
    const Response response = co_await _postSignedOut(QStringLiteral("/auth/admin/login"), body);
    auto decoding = _decodeOffThread(response);
    const QJsonObject object = co_await std::move(decoding);
    if (response.status != 200)
        throw decodedFailure(object, fixedText);
    // The record is read before `token` is assigned, so a reply with a malformed "admin" fails and
    // leaves the previous token in place.
    User user = User::fromJson(_requiredObject(object, QStringLiteral("admin")));
    const auto newToken = tokenOf(object);
    if (!newToken)
        throw ApiError::service(fixedText);
    token = newToken;
    co_return user;
}

QCoro::Task<StudentLoginResult> ApiService::loginStudent(QString mobile, QString password,
                                                         std::optional<QString> code)
{
    OrderedJson body;
    // An empty code is left out of the body like an absent one, rather than sent as an empty
    // string.
    if (code && !code->isEmpty())
        body.insert(QStringLiteral("library_code"), *code);
    body.insert(QStringLiteral("mobile"), mobile);
    body.insert(QStringLiteral("password"), password);
    const Response response = co_await _postSignedOut(QStringLiteral("/auth/student/login"), body);
    auto decoding = _decodeOffThread(response);
    const QJsonObject object = co_await std::move(decoding);
    StudentLoginResult result;
    if (response.status == 200) {
        // A refused sign-in is returned as a result, but a 200 without a "student" object throws,
        // as do the empty and HTML bodies that decoding rejects. This happens before `token`
        // changes.
        StudentModel student = StudentModel::fromJson(_requiredObject(object, QStringLiteral("student")));
        const auto newToken = tokenOf(object);
        if (newToken) {
            token = newToken;
            result.success = true;
            result.token = *newToken;
            result.student = std::move(student);
            co_return result;
        }
        // A 200 without a usable token is reported as a failed sign-in; the student just read is
        // dropped and the status, branch and mobile fields keep their defaults.
        result.message = QStringLiteral("Login failed");
        co_return result;
    }
    // This is the body's "status" value, not the HTTP status; like the branch and mobile below, it
    // is undefined when the key is absent.
    result.status = object.value(QStringLiteral("status"));
    const QJsonValue message = object.value(QStringLiteral("message"));
    result.message
        = (message.isNull() || message.isUndefined()) ? QStringLiteral("Login failed") : _textForm(message);
    result.branchId = object.value(QStringLiteral("branch_id"));
    result.mobile = object.value(QStringLiteral("mobile"));
    co_return result;
}

QCoro::Task<QString> ApiService::registerStudent(std::optional<QString> address, int branchId,
                                                 std::optional<QString> email, QString mobile, QString name,
                                                 std::optional<QString> password)
{
    OrderedJson body {{"branch_id", branchId}, {"name", name}, {"mobile", mobile}};
    // Absent details leave their keys out instead of sending null, while one that is present but
    // empty is sent as an empty string.
    if (email)
        body.insert(QStringLiteral("email"), *email);
    if (password)
        body.insert(QStringLiteral("password"), *password);
    if (address)
        body.insert(QStringLiteral("address"), *address);
    const Response response = co_await _postSignedOut(QStringLiteral("/auth/student/register"), body);
    _actionShape(response, QStringLiteral("Registration failed"), {201});
    const QJsonObject object = _bodyObject(response);
    // A token is optional here, unlike in the sign-ins: without one the registration still
    // succeeds and `token` keeps its earlier value.
    if (const auto newToken = tokenOf(object))
        token = newToken;
    const QJsonValue message = object.value(QStringLiteral("message"));
    co_return (message.isNull() || message.isUndefined()) ? QStringLiteral("Registration successful!")
                                                          : _textForm(message);
}

QCoro::Task<Branch> ApiService::checkLibraryCode(QString code)
{
    const OrderedJson body {{"library_code", code}};
    const Response response = co_await _postSignedOut(QStringLiteral("/auth/student/check-code"), body);
    auto decoding = _decodeOffThread(response);
    const QJsonObject object = co_await std::move(decoding);
    // The status is tested before "branch" is required, so a refusal shows the service's message
    // instead of a complaint about the missing object. No token is read, so the check leaves the
    // session as it was.
    if (response.status != 200)
        throw decodedFailure(object, QStringLiteral("Invalid library code"));
    co_return Branch::fromJson(_requiredObject(object, QStringLiteral("branch")));
}

} // namespace brevanta
