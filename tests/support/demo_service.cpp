/*
 * Runs the demo service as a child process and turns the JSON lines it prints into state that
 * tests can query. start() is done once readLines() has seen the "listening" line, which carries
 * the port, the one-time code and the startup time; the other lines are kept for events(). Until
 * then the port is 0 and baseUrl() is of no use.
 */
#include "support/demo_service.h"
#include "support/node_script.h"

#include <QJsonDocument>
#include <QProcessEnvironment>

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
    // Also collects the process after a kill, which does not wait by itself.
    m_process.waitForFinished(1000);
}

QString DemoService::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BREVANTA_DEMO_OTP"), QStringLiteral("583901"));
    m_process.setProcessEnvironment(environment);
    // Connected before the start, because the condition passed below turns true only through
    // readLines().
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    return startNodeScript(m_process, demoDir,
                           {QStringLiteral("server.js"), QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--json")},
                           [this] { return m_port != 0; });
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
    // A half-received line stays in the buffer until its end arrives, so no JSON is parsed in
    // pieces.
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
