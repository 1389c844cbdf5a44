/*
 * Drives the sign-in, registration, library-code and app-config calls of ApiService, and the
 * decoding of replies and errors behind them, against a scripted HTTP double. A test scripts a
 * reply for a method and path, runs the task to its end with run(), then checks the outcome,
 * api.token and the request that m_fake recorded. An outcome carries a value or an error, and
 * isServiceFailure() is expected to be false when the service could not be reached or its reply
 * could not be read. The tests share one m_fake, which init() empties, while the token belongs to
 * the ApiService that a test builds for itself.
 */
#include "services/api_service.h"
#include "support/test_env.h"

#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {
const QString signInPath = QStringLiteral("/auth/student/login");

// These three fields are enough for a student record to decode; studentLogin() expects the name
// "Asha" to come back out of it.
QJsonObject studentJson()
{
    return QJsonObject{{"id", 7}, {"name", "Asha"}, {"mobile", "9000000001"}};
}
} // namespace

class ApiCoreTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init() before each test function and again before each data row, so a reply
    // scripted for one row cannot answer the next, and lastRequest() cannot find a request from an
    // earlier row.
    void init() { setBaseUrlSetting(m_fake.baseUrl()); m_fake.clearScripts(); m_fake.clearRequests(); }

    // Without a token the header must be missing, not sent empty. Setting api.token on the same
    // object then changes the next request, so the header has to be worked out per request and not
    // fixed at construction.
    void headersCarryTheTokenOnlyWhenSet()
    {
        ApiService api(m_fake.baseUrl());
        m_fake.script("POST", "/auth/admin/send-otp", FakeReply::json(200, QJsonObject{{"success", true}}));
        QVERIFY(!run(api.sendAdminOtp("a@b.in")).error);
        auto request = m_fake.lastRequest("POST", "/auth/admin/send-otp");
        QVERIFY(request);
        QCOMPARE(request->header("accept"), QByteArray("application/json"));
        QCOMPARE(request->header("content-type"), QByteArray("application/json; charset=utf-8"));
        QVERIFY(!request->headers.contains("authorization"));
        QCOMPARE(request->jsonKeys(), QStringList{"email"});

        api.token = QStringLiteral("tok-1");
        // No second script() call is needed: the reply scripted above answers this request as
        // well.
        QVERIFY(!run(api.sendAdminOtp("a@b.in")).error);
        QCOMPARE(m_fake.lastRequest("POST", "/auth/admin/send-otp")->header("authorization"),
                 QByteArray("Bearer tok-1"));
    }

    // QtTest pairs a test with its _data twin by name and runs it once per row. QFETCH finds a
    // column by name and expects the declared type, so a change to a column must be made in both
    // functions.
    void decodeFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Blanks count as empty: two spaces give the empty-response text, not the one for a body
        // that is not JSON.
        QTest::newRow("empty") << 502 << QByteArray("  ")
                               << "Empty response from server (HTTP 502). Please try again.";
        // The title is found despite upper case, an attribute and the missing end of the page, and
        // it is trimmed before it goes between the brackets.
        QTest::newRow("html title") << 502 << QByteArray("<html><head><TITLE class=x> Bad Gateway </TITLE>")
                                    << "Server returned HTTP 502 (Bad Gateway). Please try again or contact support.";
        QTest::newRow("html blank title") << 502 << QByteArray("<html><title>  </title></html>")
                                          << "Server returned HTTP 502. Please try again or contact support.";
        // A title broken by a newline is not picked up, so the message is the one for a blank
        // title. Matching across lines would change this row.
        QTest::newRow("html title over two lines") << 500 << QByteArray("<html><title>Bad\nGateway</title>")
                                                   << "Server returned HTTP 500. Please try again or contact support.";
        // Valid JSON that is not an object is refused just like text that does not parse. The
        // status is 200, so the failure comes from the body alone.
        QTest::newRow("json array") << 200 << QByteArray("[1,2]") << "Unexpected server response (HTTP 200).";
        QTest::newRow("not json") << 200 << QByteArray("oops") << "Unexpected server response (HTTP 200).";
    }
    void decodeFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        ApiService api(m_fake.baseUrl());
        m_fake.script("POST", "/auth/student/check-code", FakeReply::raw(status, body));
        const auto outcome = run(api.checkLibraryCode("LIB1"));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->message(), message);
    }

    // Two conditions must hold together: the status is 401 or 403, and account_status is present,
    // not null and not "active". The 422 row breaks the first, the "active", absent and null rows
    // break the second.
    void deactivationCallbackRunsOnlyForInactiveAccounts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("accountStatus");
        QTest::addColumn<bool>("runs");
        QTest::newRow("403 inactive") << 403 << QJsonValue("inactive") << true;
        QTest::newRow("401 suspended") << 401 << QJsonValue("suspended") << true;
        QTest::newRow("403 active") << 403 << QJsonValue("active") << false;
        QTest::newRow("403 absent") << 403 << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("403 null") << 403 << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("422 inactive") << 422 << QJsonValue("inactive") << false;
    }
    void deactivationCallbackRunsOnlyForInactiveAccounts()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, accountStatus);
        QFETCH(bool, runs);
        // Declared before api, so the counter that the lambda holds by reference outlives the
        // object that was given the lambda.
        int calls = 0;
        ApiService api(m_fake.baseUrl(), std::nullopt, [&calls]() { ++calls; });
        QJsonObject body{{"message", "Account disabled"}, {"status", "x"}};
        // A QJsonObject cannot store Undefined, so that value stands for a reply without the key,
        // as opposed to the row where the key is there but null.
        if (!accountStatus.isUndefined())
            body.insert("account_status", accountStatus);
        m_fake.script("POST", signInPath, FakeReply::json(status, body));
        const auto outcome = run(api.loginStudent("9000000001", "pw", std::nullopt));
        // A refused login is a value with success false, not an error, whether or not the callback
        // ran.
        QVERIFY(outcome.value);
        QCOMPARE(calls, runs ? 1 : 0);
        QCOMPARE(outcome.value->success, false);
        QCOMPARE(outcome.value->message, QString("Account disabled"));
        QCOMPARE(outcome.value->status, QJsonValue("x"));
    }

    void studentLogin()
    {
        ApiService api(m_fake.baseUrl());
        m_fake.script("POST", signInPath,
                      FakeReply::json(200, QJsonObject{{"token", "t-9"}, {"student", studentJson()}}));
        auto outcome = run(api.loginStudent("9000000001", "secret", std::nullopt));
        QVERIFY(outcome.value && outcome.value->success);
        QCOMPARE(outcome.value->student->name, QString("Asha"));
        QCOMPARE(api.token, std::optional<QString>("t-9"));
        QCOMPARE(m_fake.lastRequest("POST", signInPath)->jsonKeys(), (QStringList{"mobile", "password"}));

        // The scripted success answers again. With a library code the body gains a third key, and
        // it comes first; comparing string lists takes the order into account.
        run(api.loginStudent("9000000001", "secret", QString("LIB7")));
        const auto request = m_fake.lastRequest("POST", signInPath);
        QCOMPARE(request->jsonKeys(), (QStringList{"library_code", "mobile", "password"}));
        QCOMPARE(request->json().value("library_code").toString(), QString("LIB7"));

        // A refusal without a message reads "Login failed".
        m_fake.clearScripts();
        m_fake.script("POST", signInPath, FakeReply::json(401, QJsonObject{{"branch_id", 3}}));
        outcome = run(api.loginStudent("9000000001", "bad", std::nullopt));
        QCOMPARE(outcome.value->message, QString("Login failed"));
        // Other fields of a refusal are kept too: branch_id is passed on as raw JSON beside the
        // fixed message.
        QCOMPARE(outcome.value->branchId, QJsonValue(3));
    }

    void signInWithoutTokenFailsAndKeepsTheOldToken_data()
    {
        QTest::addColumn<QJsonValue>("token");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("empty") << QJsonValue("");
    }
    // A 200 reply with a good record but no usable token is not a sign-in. loginStudent() reports
    // that as a value with success false, loginAdmin() as an error. Both calls use the same
    // ApiService, so the last check covers both: neither may overwrite "old".
    void signInWithoutTokenFailsAndKeepsTheOldToken()
    {
        QFETCH(QJsonValue, token);
        ApiService api(m_fake.baseUrl(), QString("old"));
        QJsonObject student{{"student", studentJson()}};
        QJsonObject admin{{"admin", QJsonObject{{"id", 1}, {"name", "A"}, {"email", "a@b.in"}, {"role", "admin"}}}};
        if (!token.isUndefined()) {
            student.insert("token", token);
            admin.insert("token", token);
        }
        m_fake.script("POST", signInPath, FakeReply::json(200, student));
        m_fake.script("POST", "/auth/admin/login", FakeReply::json(200, admin));
        const auto studentOutcome = run(api.loginStudent("9000000001", "pw", std::nullopt));
        QCOMPARE(studentOutcome.value->success, false);
        QCOMPARE(studentOutcome.value->message, QString("Login failed"));
        const auto adminOutcome = run(api.loginAdmin("a@b.in", "123456"));
        QVERIFY(adminOutcome.error);
        QCOMPARE(adminOutcome.error->message(), QString("Invalid OTP. Please try again."));
        QCOMPARE(api.token, std::optional<QString>("old"));
    }

    void adminSignIn()
    {
        ApiService api(m_fake.baseUrl());
        m_fake.script("POST", "/auth/admin/login",
                      FakeReply::json(200, QJsonObject{{"token", "adm"},
                                                       {"admin", QJsonObject{{"id", 4}, {"name", "Ravi"},
                                                                             {"email", "r@x.in"}, {"role", "staff"}}}}));
        const auto outcome = run(api.loginAdmin("r@x.in", "111222"));
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->role, QString("staff"));
        QCOMPARE(api.token, std::optional<QString>("adm"));
        QCOMPARE(m_fake.lastRequest("POST", "/auth/admin/login")->jsonKeys(), (QStringList{"email", "otp_code"}));

        // "admin" that is not an object fails and leaves the token.
        m_fake.clearScripts();
        m_fake.script("POST", "/auth/admin/login", FakeReply::json(200, QJsonObject{{"token", "new"}, {"admin", 5}}));
        // The reply does carry a token, yet "adm" must stay: the token may be replaced only once
        // the admin record has been read. Storing it earlier would leave "new" behind after a
        // failed sign-in.
        QVERIFY(run(api.loginAdmin("r@x.in", "111222")).error);
        QCOMPARE(api.token, std::optional<QString>("adm"));
    }

    // A 200 status is not enough, since success false also becomes an error. The fixed text
    // replaces a missing message, but a message that is present and empty is kept as it is, unlike
    // in _parseErrorMsg(), where blank text gives way to the fallback.
    void sendOtpFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("401 without message") << 401 << QJsonObject{} << "Failed to send OTP. Check your email address.";
        QTest::newRow("200 success false") << 200 << QJsonObject{{"success", false}, {"message", "Unknown e-mail"}}
                                           << "Unknown e-mail";
        QTest::newRow("422 empty message") << 422 << QJsonObject{{"message", ""}} << "";
    }
    void sendOtpFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, message);
        ApiService api(m_fake.baseUrl());
        m_fake.script("POST", "/auth/admin/send-otp", FakeReply::json(status, body));
        const auto outcome = run(api.sendAdminOtp("x@y.in"));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->message(), message);
        QCOMPARE(outcome.error->textForm(), "Exception: " + message);
    }

    void registration()
    {
        ApiService api(m_fake.baseUrl());
        m_fake.script("POST", "/auth/student/register", FakeReply::json(201, QJsonObject{{"token", "r1"}}));
        auto outcome = run(api.registerStudent(QString("Street 1"), 3, std::nullopt, "9000000002", "Meena",
                                               QString("pw1234")));
        // The 201 reply has a token but no message, so the success text is the fixed one.
        QCOMPARE(outcome.value, std::optional<QString>("Registration successful!"));
        QCOMPARE(api.token, std::optional<QString>("r1"));
        const auto request = m_fake.lastRequest("POST", "/auth/student/register");
        // The third argument is std::nullopt and its key is left out, not sent as null. The
        // expected order is not alphabetical, so this also pins the order of the keys.
        QCOMPARE(request->jsonKeys(), (QStringList{"branch_id", "name", "mobile", "password", "address"}));
        QCOMPARE(request->json().value("branch_id"), QJsonValue(3));

        // Only 201 counts.
        m_fake.clearScripts();
        m_fake.script("POST", "/auth/student/register", FakeReply::json(200, QJsonObject{{"message", "Taken"}}));
        outcome = run(api.registerStudent(std::nullopt, 3, std::nullopt, "9", "M", std::nullopt));
        QCOMPARE(outcome.error->message(), QString("Taken"));
        m_fake.clearScripts();
        m_fake.script("POST", "/auth/student/register", FakeReply::json(500, QJsonObject{}));
        outcome = run(api.registerStudent(std::nullopt, 3, std::nullopt, "9", "M", std::nullopt));
        QCOMPARE(outcome.error->message(), QString("Registration failed"));
        // A failure page that is not JSON fails with the reader's own text, not the fixed one.
        m_fake.clearScripts();
        m_fake.script("POST", "/auth/student/register", FakeReply::raw(500, "<html>"));
        outcome = run(api.registerStudent(std::nullopt, 3, std::nullopt, "9", "M", std::nullopt));
        QVERIFY(!outcome.error->isServiceFailure());
    }

    void libraryCode()
    {
        ApiService api(m_fake.baseUrl());
        m_fake.script("POST", "/auth/student/check-code",
                      FakeReply::json(200, QJsonObject{{"branch", QJsonObject{{"id", 9}, {"name", "North"}}}}));
        const auto outcome = run(api.checkLibraryCode("N1"));
        QCOMPARE(outcome.value->id, 9);
        m_fake.clearScripts();
        m_fake.script("POST", "/auth/student/check-code", FakeReply::json(404, QJsonObject{}));
        QCOMPARE(run(api.checkLibraryCode("N1")).error->message(), QString("Invalid library code"));
    }

    // In these rows the call gives a value, not an error, even when the reply is unusable. The 404
    // row has a well-formed body naming "X", which must be ignored because of its status.
    void appConfigFallsBackToDefaults_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("appName");
        QTest::newRow("object") << 200 << QByteArray(R"( {"app_name":"Reading Hub"})") << "Reading Hub";
        QTest::newRow("array") << 200 << QByteArray("[]") << "Brevanta";
        QTest::newRow("404") << 404 << QByteArray(R"({"app_name":"X"})") << "Brevanta";
    }
    void appConfigFallsBackToDefaults()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, appName);
        ApiService api(m_fake.baseUrl());
        m_fake.script("GET", "/app-config", FakeReply::raw(status, body, "application/json"));
        const auto outcome = run(api.fetchAppConfig());
        QCOMPARE(outcome.value->value("app_name").toString(), appName);
    }

    // Two calls meet the same refused connection: fetchAppConfig() answers with its defaults,
    // while checkLibraryCode() passes on an error that holds the text of the network layer.
    void transportFailures()
    {
        ApiService api(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
        const auto config = run(api.fetchAppConfig());
        QCOMPARE(config.value->value("app_name").toString(), QString("Brevanta"));
        const auto outcome = run(api.checkLibraryCode("N1"));
        QVERIFY(outcome.error);
        QVERIFY(!outcome.error->isServiceFailure());
        QVERIFY2(outcome.error->textForm().contains("Connection refused"), qPrintable(outcome.error->textForm()));
    }

    // The message is trimmed before use, so " Seat taken " loses its outer spaces and a blank one
    // counts as missing. Null, HTML and an array end in the caller's fallback too, while "Internal
    // Server Error" is swapped for a readable sentence.
    void parseErrorMsg_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("message") << QByteArray(R"({"message":" Seat taken "})") << "Seat taken";
        QTest::newRow("blank message") << QByteArray(R"({"message":"   "})") << "fallback";
        QTest::newRow("server error") << QByteArray(R"({"message":"Internal Server Error"})")
                                      << "Server error occurred. Please try again or contact support.";
        QTest::newRow("html") << QByteArray("<html>") << "fallback";
        QTest::newRow("array") << QByteArray("[1]") << "fallback";
        QTest::newRow("null") << QByteArray(R"({"message":null})") << "fallback";
    }
    void parseErrorMsg()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(ApiService::_parseErrorMsg({500, body}, "fallback"), expected);
    }

private:
    FakeService m_fake;
};

QTEST_GUILESS_MAIN(ApiCoreTest)
#include "test_api_core.moc"
