#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

namespace brevanta::testing {

// The demo service of tools/demo-service in a child process, on a free loopback port. It reports
// what it does as JSON lines (sockets connecting and leaving, notifications sent), which tests read
// through events(). The process ends with this object.
class DemoService
{
public:
    ~DemoService();

    // Empty on success, else why the service did not start.
    QString start();

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_port); }
    QString oneTimeCode() const { return m_otp; }
    // Milliseconds from the process start to listening, as the service measured it.
    int startupMs() const { return m_startupMs; }

    // The reported events of a type ("socket", "notify", "error"), reading what has arrived.
    QList<QJsonObject> events(const QString &type);

private:
    void readLines();

    QProcess m_process;
    quint16 m_port = 0;
    QString m_otp;
    int m_startupMs = 0;
    QList<QJsonObject> m_events;
};

} // namespace brevanta::testing
