#include "services/background_attendance_service.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

#include <algorithm>

using namespace brevanta;
using namespace brevanta::testing;
using namespace std::chrono_literals;

namespace {
const QString pingPath = QStringLiteral("/student/attendance/ping");
const QString historyPath = QStringLiteral("/student/attendance");
} // namespace

Q_DECLARE_METATYPE(brevanta::testing::FakeReply)

class AttendancePingTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        BackgroundAttendanceService::_resetInstance();
        m_stores = std::make_unique<MemoryStores>();
        m_fake = std::make_unique<FakeService>();
        setBaseUrlSetting(m_fake->baseUrl());
        m_fake->script("POST", pingPath, FakeReply::json(200, QJsonObject{{"client_ip", "10.0.0.4"}}));
        m_fake->script("GET", historyPath, FakeReply::json(200, QJsonObject{}));
    }
    void cleanup() { BackgroundAttendanceService::_resetInstance(); }

    void oneInstanceStartedOncePerRun()
    {
        auto &service = BackgroundAttendanceService::instance();
        QCOMPARE(&service, &BackgroundAttendanceService::instance());
        QCOMPARE(service.interval(), std::chrono::milliseconds(120s));
        QVERIFY(!service.isRunning());

        m_stores->credentials->values.insert("auth_token", "tok-a");
        service.setInterval(200ms);
        QElapsedTimer clock;
        clock.start();
        service.startAutoPingService();
        service.startAutoPingService(); // a second dashboard of the run
        QVERIFY(service.isRunning());
        // One timer sends its third ping two intervals after the start (one at once, then one every
        // 200 ms, less the timer's 5 % slack); two would have sent three by the first interval.
        QTRY_VERIFY(m_fake->requestsTo("POST", pingPath).size() >= 3);
        QVERIFY2(clock.elapsed() >= 380, qPrintable(QString::number(clock.elapsed())));
        const auto ping = m_fake->lastRequest("POST", pingPath);
        QCOMPARE(ping->header("authorization"), QByteArray("Bearer tok-a"));
        QCOMPARE(ping->jsonKeys(), QStringList{"device_time"});
    }

    void firstPingAtOnceThenOnePerInterval()
    {
        m_stores->credentials->values.insert("auth_token", "tok-a");
        auto &service = BackgroundAttendanceService::instance();
        // At the two minutes' interval only the ping at once can come within the test.
        service.startAutoPingService();
        QTRY_COMPARE(m_fake->requestsTo("POST", pingPath).size(), 1);
        // A new interval starts the timer again; the next ping follows one interval later.
        QElapsedTimer clock;
        clock.start();
        service.setInterval(400ms);
        QTRY_COMPARE(m_fake->requestsTo("POST", pingPath).size(), 2);
        QVERIFY2(clock.elapsed() >= 380, qPrintable(QString::number(clock.elapsed())));
        // A successful ping asks for no history.
        QVERIFY(m_fake->requestsTo("GET", historyPath).isEmpty());
    }

    void noTokenNoRequest()
    {
        auto &service = BackgroundAttendanceService::instance();
        service.setInterval(40ms);
        service.startAutoPingService();
        // A tick that finds no token returns before it would send anything.
        QTRY_VERIFY(m_stores->credentials->reads >= 3);
        QVERIFY(m_fake->requests().isEmpty());

        m_stores->credentials->values.insert("auth_token", "");
        const int reads = m_stores->credentials->reads;
        QTRY_VERIFY(m_stores->credentials->reads >= reads + 2);
        QCoreApplication::processEvents();
        QVERIFY(m_fake->requests().isEmpty());
    }

    void failedPingIsFollowedByOneHistoryRequest_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("refused") << FakeReply::json(403, QJsonObject{{"message", "Outside the library"}});
        QTest::newRow("not json") << FakeReply::raw(502, "<html><title>Bad Gateway</title></html>");
    }
    void failedPingIsFollowedByOneHistoryRequest()
    {
        QFETCH(FakeReply, reply);
        m_stores->credentials->values.insert("auth_token", "tok-h");
        m_fake->clearScripts();
        m_fake->script("POST", pingPath, reply);
        m_fake->script("GET", historyPath, FakeReply::json(500, QJsonObject{}));
        const auto outcome = run(BackgroundAttendanceService::instance().performPing());
        QVERIFY(!outcome.error);
        QVERIFY(outcome.value && !*outcome.value);
        QCOMPARE(m_fake->requestsTo("POST", pingPath).size(), 1);
        const auto history = m_fake->requestsTo("GET", historyPath);
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.first().header("authorization"), QByteArray("Bearer tok-h"));
    }

    void successfulPingReturnsItsReply()
    {
        m_stores->credentials->values.insert("auth_token", "tok");
        const auto outcome = run(BackgroundAttendanceService::instance().performPing());
        QCOMPARE(outcome.value->value().value("client_ip"), QJsonValue("10.0.0.4"));
    }

    void unreachableServiceIsSwallowed()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        setBaseUrlSetting(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
        m_stores->credentials->values.insert("auth_token", "tok");
        const auto outcome = run(BackgroundAttendanceService::instance().performPing());
        QVERIFY(!outcome.error);
        QVERIFY(!*outcome.value);
    }

    void eachTickReadsTheTokenAfresh()
    {
        m_stores->credentials->values.insert("auth_token", "first");
        auto &service = BackgroundAttendanceService::instance();
        service.setInterval(120ms);
        service.startAutoPingService();
        QTRY_VERIFY(!m_fake->requestsTo("POST", pingPath).isEmpty());
        QCOMPARE(m_fake->requestsTo("POST", pingPath).first().header("authorization"),
                 QByteArray("Bearer first"));

        // On a slow machine more ticks may have read the old token by now: exactly those send it.
        const int readFirst = m_stores->credentials->readsFound;
        m_stores->credentials->values.insert("auth_token", "second");
        const auto pingsWith = [this](const QByteArray &token) {
            const auto pings = m_fake->requestsTo("POST", pingPath);
            return int(std::count_if(pings.begin(), pings.end(), [&](const RecordedRequest &ping) {
                return ping.header("authorization") == "Bearer " + token;
            }));
        };
        QTRY_VERIFY(pingsWith("second") >= 1);
        QTRY_COMPARE(pingsWith("first"), readFirst);

        // After a logout the ticks send nothing. Each tick that found a token sent one ping (all succeed),
        // so once those have arrived and two more ticks found none, nothing is left to come.
        m_stores->credentials->values.remove("auth_token");
        const int sent = m_stores->credentials->readsFound;
        const int reads = m_stores->credentials->reads;
        QTRY_COMPARE(m_fake->requestsTo("POST", pingPath).size(), sent);
        QTRY_VERIFY(m_stores->credentials->reads >= reads + 2);
        QCoreApplication::processEvents();
        QCOMPARE(m_fake->requests().size(), sent);
    }

private:
    // A fresh service per test: pings still in flight from an earlier test cannot reach it.
    std::unique_ptr<FakeService> m_fake;
    std::unique_ptr<MemoryStores> m_stores;
};

QTEST_GUILESS_MAIN(AttendancePingTest)
#include "test_attendance_ping.moc"
