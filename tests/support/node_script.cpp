/*
 * Launches a Node.js script for a test and blocks until the caller's ready() holds, turning each
 * failed step into a readable message. The checks for the npm packages and for node itself come
 * first, so a missing setup is reported before any process starts.
 */
#include "support/node_script.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

namespace brevanta::testing {

QString startNodeScript(QProcess &process, const QString &folder, const QStringList &arguments,
                        const std::function<bool()> &ready)
{
    const QString name = QDir(QStringLiteral(BREVANTA_TESTS_DIR "/..")).relativeFilePath(folder);
    if (!QDir(folder + QStringLiteral("/node_modules/socket.io")).exists())
        return QStringLiteral("%1/node_modules is missing: run `npm ci` in %1 (scripts/test.sh does)")
            .arg(name);
    QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    if (node.isEmpty())
        return QStringLiteral("Node.js is not installed");

    // Error output goes straight to the test's own stderr, while standard output stays readable
    // for the caller.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setWorkingDirectory(folder);
    process.start(node, arguments);
    if (!process.waitForStarted(5000))
        return QStringLiteral("could not start node: ") + process.errorString();
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of up to 200 ms so that ready() is asked again even when nothing is printed.
    // It gives up after 20 seconds or once the process has ended, and does not stop a process that
    // is still running.
    while (!ready() && timer.elapsed() < 20000 && process.state() == QProcess::Running)
        process.waitForReadyRead(200);
    return ready() ? QString() : QStringLiteral("%1 did not report that it is ready").arg(name);
}

} // namespace brevanta::testing
