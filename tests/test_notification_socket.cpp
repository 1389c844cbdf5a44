#include "models/service_config.h"
#include "services/notification_socket_service.h"
#include "support/node_script.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace brevanta;

namespace {

const QString serverDir = QStringLiteral(BREVANTA_TESTS_DIR "/socket_io");

// The Socket.IO server of tests/socket_io/server.js in a child process: it reports what it sees as JSON
// lines and takes commands on its standard input.
class SocketServer
{
public:
    ~SocketServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel(); // the server exits at the end of its input
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

    // Empty on success, else why the server did not start.
    QString start(const QStringList &options)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        return testing::startNodeScript(m_process, serverDir,
                                        QStringList { QStringLiteral("server.js") } + options,
                                        [this] { return m_port != 0; });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_port); }

    void command(const QJsonObject &command)
    {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    }
    void emitEvent(const QString &event, const QJsonArray &args)
    {
        command({ { "cmd", "emit" }, { "event", event }, { "args", args } });
    }
    // Waits for the server to confirm a command without running the event loop, so nothing the server
    // sent meanwhile is read by the client yet.
    bool waitForDoneBlocking(const QString &cmd)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            for (const QJsonObject &event : eventsOf(QStringLiteral("done")))
                if (event.value("cmd").toString() == cmd)
                    return true;
            m_process.waitForReadyRead(100);
        }
        return false;
    }

    QList<QJsonObject> eventsOf(const QString &type) const
    {
        QList<QJsonObject> result;
        for (const QJsonObject &event : m_events)
            if (event.value("type").toString() == type)
                result.append(event);
        return result;
    }
    // The counts of the last report: sockets in the default namespace and open Engine.IO sessions.
    int count() const { return m_events.isEmpty() ? 0 : m_events.last().value("count").toInt(); }
    int engineCount() const { return m_events.isEmpty() ? 0 : m_events.last().value("engineCount").toInt(); }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QJsonObject event = QJsonDocument::fromJson(m_process.readLine()).object();
            if (event.value("type").toString() == QLatin1String("listening"))
                m_port = quint16(event.value("port").toInt());
            else
                m_events.append(event);
        }
    }

    QProcess m_process;
    quint16 m_port = 0;
    QList<QJsonObject> m_events;
};

// A started server with the service pointed at it, recording what the service delivers.
struct Fixture
{
    SocketServer server;
    NotificationSocketService service;
    QSignalSpy changed { &service, &NotificationSocketService::connectedChanged };
    QList<QJsonObject> notifications;

    QString start(const QStringList &options)
    {
        const QString error = server.start(options);
        if (!error.isEmpty())
            return error;
        setBaseUrlSetting(server.baseUrl());
        service.onNotification = [this](const QJsonObject &payload) { notifications.append(payload); };
        return {};
    }
};

#define START(fixture, options)                                                                              \
    do {                                                                                                     \
        const QString error = (fixture).start(options);                                                      \
        if (!error.isEmpty())                                                                                \
            QFAIL(qPrintable(error));                                                                        \
    } while (false)

const QStringList bothTransports { "--transports", "polling,websocket" };
const QStringList pollingOnly { "--transports", "polling" };

} // namespace

class NotificationSocketTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_savedBaseUrl = baseUrlSetting(); }
    void cleanup() { setBaseUrlSetting(m_savedBaseUrl); }

    void derivesTheSocketOrigin_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("origin");
        QTest::newRow("https origin with /api") << "https://api.brevanta.in/api"
                                                << "https://api.brevanta.in";
        QTest::newRow("development port 8000") << "http://192.168.1.5:8000/api"
                                               << "http://192.168.1.5:3000";
        QTest::newRow("/api followed by /") << "https://api.brevanta.in/api/"
                                            << "https://api.brevanta.in/api";
        QTest::newRow("no /api") << "https://brevanta.in"
                                 << "https://brevanta.in";
        QTest::newRow("trailing / only") << "http://localhost:8000/"
                                         << "http://localhost:3000";
    }
    void derivesTheSocketOrigin()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QString, origin);
        QCOMPARE(NotificationSocketService::socketOriginFor(baseUrl), origin);
    }

    void deliversNotificationsAndDisconnects_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("transport");
        QTest::newRow("websocket") << bothTransports << "websocket";
        // The WebSocket is refused, so the client falls back to long-polling.
        QTest::newRow("polling fallback") << pollingOnly << "polling";
    }
    void deliversNotificationsAndDisconnects()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, transport);
        Fixture f;
        START(f, options);

        QCOMPARE(f.service.state(), NotificationSocketService::State::Idle);
        f.service.connect("token-123");
        QTRY_VERIFY(f.service.isConnected());
        QCOMPARE(f.changed.count(), 1);

        const QList<QJsonObject> auths = f.server.eventsOf("auth");
        QCOMPARE(auths.size(), 1);
        const QJsonObject auth = auths.first();
        QCOMPARE(auth.value("token").toString(), QString("token-123"));
        QCOMPARE(auth.value("transport").toString(), transport);
        const QJsonObject query = auth.value("query").toObject();
        QCOMPARE(query.value("platform").toString(), QString("android"));
        QCOMPARE(query.value("EIO").toString(), QString("4"));
        QVERIFY(!auth.value("url").toString().contains("token-123"));
        QVERIFY(!query.contains("token"));

        const QJsonObject payload { { "title", "Seat confirmed" },
                                    { "id", 7 },
                                    { "extra", QJsonObject { { "a", true } } } };
        f.server.emitEvent("notification", { payload });
        QTRY_COMPARE(f.notifications.size(), 1);
        QCOMPARE(f.notifications.first(), payload);

        // Payloads that are not objects, and other events, are ignored; the marker shows they arrived.
        f.server.emitEvent("notification", { "text" });
        f.server.emitEvent("notification", { QJsonArray { 1, 2 } });
        f.server.emitEvent("notification", { 5 });
        f.server.emitEvent("notification", {});
        f.server.emitEvent("other", { QJsonObject { { "x", 1 } } });
        const QJsonObject marker { { "marker", 1 } };
        f.server.emitEvent("notification", { marker });
        QTRY_COMPARE(f.notifications.size(), 2);
        QCOMPARE(f.notifications.last(), marker);

        f.service.disconnect();
        QVERIFY(!f.service.isConnected());
        QCOMPARE(f.service.state(), NotificationSocketService::State::Idle);
        QCOMPARE(f.changed.count(), 2);
        QTRY_COMPARE(f.server.eventsOf("disconnect").size(), 1);
        QCOMPARE(f.server.eventsOf("disconnect").first().value("reason").toString(),
                 QString("client namespace disconnect"));
        QTRY_COMPARE(f.server.eventsOf("engineClose").size(), 1);
        QCOMPARE(f.server.engineCount(), 0);
        f.service.disconnect(); // nothing to close
        QCOMPARE(f.changed.count(), 2);
    }

    void aSecondConnectLeavesOneConnection()
    {
        Fixture f;
        START(f, bothTransports);

        f.service.connect("first");
        QTRY_VERIFY(f.service.isConnected());
        f.service.connect("second");
        QVERIFY(!f.service.isConnected());
        QTRY_VERIFY(f.service.isConnected());
        QTRY_COMPARE(f.server.eventsOf("engineClose").size(), 1);

        // Back to back, before the first attempt has reached the server.
        f.service.connect("third");
        f.service.connect("fourth");
        QTRY_VERIFY(f.service.isConnected());
        QTRY_COMPARE(f.server.eventsOf("disconnect").size(), 2);
        // Every session the server opened has closed but the current one, an aborted attempt's too.
        QTRY_COMPARE(f.server.eventsOf("engineOpen").size() - f.server.eventsOf("engineClose").size(), 1);
        // Both counts of one report: the server's lines for the new session's engine and for its socket
        // arrive one after the other.
        QTRY_VERIFY(f.server.engineCount() == 1 && f.server.count() == 1);

        QStringList tokens;
        for (const QJsonObject &auth : f.server.eventsOf("auth"))
            tokens.append(auth.value("token").toString());
        QCOMPARE(tokens.first(), QString("first"));
        QCOMPARE(tokens.last(), QString("fourth"));
        QVERIFY(!tokens.contains("third") || tokens.size() == 4);

        // Only the current connection delivers.
        f.server.emitEvent("notification", { QJsonObject { { "n", 1 } } });
        QTRY_COMPARE(f.notifications.size(), 1);
        QTest::qWait(100); // no second copy within this window
        QCOMPARE(f.notifications.size(), 1);
    }

    void heartbeatKeepsTheConnectionAndDetectsADeadOne_data()
    {
        QTest::addColumn<QStringList>("transports");
        QTest::newRow("websocket") << bothTransports;
        QTest::newRow("polling") << pollingOnly;
    }
    void heartbeatKeepsTheConnectionAndDetectsADeadOne()
    {
        QFETCH(QStringList, transports);
        Fixture f;
        // The timeout leaves a loaded machine time to answer each ping.
        const QStringList options
            = transports + QStringList { "--ping-interval", "300", "--ping-timeout", "1000" };
        START(f, options);

        f.service.connect("token");
        QTRY_VERIFY(f.service.isConnected());
        // Three pings answered, or the server would have dropped us.
        QTRY_VERIFY(f.server.eventsOf("pong").size() >= 3);
        QVERIFY(f.service.isConnected());
        QCOMPARE(f.server.eventsOf("disconnect").size(), 0);
        f.server.emitEvent("notification", { QJsonObject { { "alive", true } } });
        QTRY_COMPARE(f.notifications.size(), 1);

        // Without pings the client gives the connection up after pingInterval + pingTimeout.
        f.server.command({ { "cmd", "stall" } });
        QTRY_COMPARE_WITH_TIMEOUT(f.service.state(), NotificationSocketService::State::Closed, 10000);
        QCOMPARE(f.changed.count(), 2);
        QTRY_COMPARE(f.server.count(), 0);
        // No reconnection within a short window.
        QTest::qWait(300);
        QCOMPARE(f.server.eventsOf("auth").size(), 1);
    }

    // The client takes nothing larger than the server's own maxPayload: a larger message ends the
    // connection before it is read whole.
    void refusesAMessageAboveTheServersMaxPayload_data()
    {
        QTest::addColumn<QStringList>("transports");
        QTest::newRow("websocket") << bothTransports;
        QTest::newRow("polling") << pollingOnly;
    }
    void refusesAMessageAboveTheServersMaxPayload()
    {
        QFETCH(QStringList, transports);
        Fixture f;
        const QStringList options = transports + QStringList {"--max-payload", "20000"};
        START(f, options);
        f.service.connect("token");
        QTRY_VERIFY(f.service.isConnected());

        f.server.command({{"cmd", "emitLarge"}, {"size", 10000}});
        QTRY_COMPARE(f.notifications.size(), 1);
        QCOMPARE(f.notifications.first().value("blob").toString().size(), 10000);

        f.server.command({{"cmd", "emitLarge"}, {"size", 60000}});
        QTRY_COMPARE(f.service.state(), NotificationSocketService::State::Closed);
        QCOMPARE(f.notifications.size(), 1);
    }

    // An event the client cannot read is passed over and the connection stays for the next one.
    void ignoresAnEventItCannotRead_data()
    {
        QTest::addColumn<QStringList>("transports");
        QTest::newRow("websocket") << bothTransports;
        QTest::newRow("polling") << pollingOnly;
    }
    void ignoresAnEventItCannotRead()
    {
        QFETCH(QStringList, transports);
        Fixture f;
        START(f, transports);
        f.service.connect("token");
        QTRY_VERIFY(f.service.isConnected());

        const QByteArray deep = QByteArray(2000, '[') + QByteArray(2000, ']');
        const QList<QByteArray> unreadable {
            "2[\"notification\",{\"nested\":" + deep + "}]",
            "2[\"notification\",{\"amount\":1e400}]",
            "2[\"notification\",{\"amount\":-1e999}]",
            "2[\"notification\",{\"title\":\"cut",
            "2[\"connect\"]",
            "9",
        };
        for (const QByteArray &packet : unreadable)
            f.server.command({{"cmd", "emitRaw"}, {"packet", QString::fromLatin1(packet)}});
        const QJsonObject marker {{"marker", 1}};
        f.server.emitEvent("notification", {marker});
        QTRY_COMPARE(f.notifications.size(), 1);
        QCOMPARE(f.notifications.first(), marker);
        QVERIFY(f.service.isConnected());
        QCOMPARE(f.changed.count(), 1);
        QCOMPARE(f.server.eventsOf("disconnect").size(), 0);
    }

    void closesWhenTheServerRefusesOrDrops()
    {
        Fixture f;
        START(f, bothTransports);

        f.service.connect("rejected-token");
        QTRY_COMPARE(f.service.state(), NotificationSocketService::State::Closed);
        QCOMPARE(f.server.eventsOf("auth").size(), 1);
        QCOMPARE(f.server.eventsOf("connection").size(), 0);
        QCOMPARE(f.changed.count(), 0);
        QTRY_COMPARE(f.server.eventsOf("engineClose").size(), 1);

        f.service.connect("good-token");
        QTRY_VERIFY(f.service.isConnected());
        f.server.command({ { "cmd", "kick" } });
        QTRY_COMPARE(f.service.state(), NotificationSocketService::State::Closed);
        QCOMPARE(f.changed.count(), 2);
        QTest::qWait(300); // a window for a reconnection that must not come
        QCOMPARE(f.server.eventsOf("auth").size(), 2); // stays closed
    }

    void ignoresANotificationInTransitAtDisconnect()
    {
        Fixture f;
        START(f, bothTransports);
        f.service.connect("token");
        QTRY_VERIFY(f.service.isConnected());

        f.server.emitEvent("notification", { QJsonObject { { "late", true } } });
        QVERIFY(f.server.waitForDoneBlocking("emit"));
        f.service.disconnect();
        QTest::qWait(200); // a window in which the notification must not be delivered
        QCOMPARE(f.notifications.size(), 0);
    }

    // A service that goes while connected (the store's as the program ends) leaves no timer of its
    // goodbye behind: no event loop may run again to fire it and free it.
    void leavesNoTimerBehindWhenDestroyed()
    {
        Fixture f;
        START(f, bothTransports);
        auto service = std::make_unique<NotificationSocketService>();
        service->connect("token");
        QTRY_VERIFY(service->isConnected());
        const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        const qsizetype timers = dispatcher->children().size();
        service.reset();
        QCOMPARE(dispatcher->children().size(), timers);
    }

    void refusesAnOriginThatIsNotHttp()
    {
        setBaseUrlSetting("ftp://example.com/api");
        NotificationSocketService service;
        service.connect("token");
        QCOMPARE(service.state(), NotificationSocketService::State::Closed);
    }

private:
    QString m_savedBaseUrl;
};

QTEST_GUILESS_MAIN(NotificationSocketTest)
#include "test_notification_socket.moc"
