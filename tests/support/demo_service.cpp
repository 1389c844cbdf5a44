#include "support/demo_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace brevanta::testing {

namespace {
const QString demoDir = QStringLiteral(BREVANTA_TESTS_DIR "/../tools/demo-service");
} // namespace

DemoService::~DemoService()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the service stops at the end of its input
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

QString DemoService::start()
{
    if (!QDir(demoDir + QStringLiteral("/node_modules/socket.io")).exists())
        return QStringLiteral(
            "tools/demo-service/node_modules is missing: run `npm ci` in tools/demo-service "
            "(scripts/test.sh does)");
    QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    if (node.isEmpty())
        return QStringLiteral("Node.js is not installed");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BREVANTA_DEMO_OTP"), QStringLiteral("583901"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setWorkingDirectory(demoDir);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    m_process.start(node,
                    {QStringLiteral("server.js"), QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--json")});
    if (!m_process.waitForStarted(5000))
        return QStringLiteral("could not start node: ") + m_process.errorString();
    QElapsedTimer timer;
    timer.start();
    while (m_port == 0 && timer.elapsed() < 20000 && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(200);
    return m_port ? QString() : QStringLiteral("the demo service did not report its port");
}

QList<QJsonObject> DemoService::events(const QString &type)
{
    readLines();
    QList<QJsonObject> result;
    for (const QJsonObject &event : std::as_const(m_events))
        if (event.value(QStringLiteral("type")).toString() == type)
            result.append(event);
    return result;
}

void DemoService::readLines()
{
    while (m_process.canReadLine()) {
        const QJsonObject event = QJsonDocument::fromJson(m_process.readLine()).object();
        if (event.value(QStringLiteral("type")).toString() == QLatin1String("listening")) {
            m_port = quint16(event.value(QStringLiteral("port")).toInt());
            m_otp = event.value(QStringLiteral("otp")).toString();
            m_startupMs = event.value(QStringLiteral("startup_ms")).toInt();
        } else {
            m_events.append(event);
        }
    }
}

} // namespace brevanta::testing
