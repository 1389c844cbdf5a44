#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace brevanta::testing {

// Starts Node.js on a script of `folder` (a folder of this checkout whose npm packages must be
// installed) and waits, reading its output through the process's signals, until `ready()` holds.
// Empty on success, else why it did not start. Usage:
//     connect(&process, &QProcess::readyReadStandardOutput, ...);   // fills what ready() looks at
//     const QString error = startNodeScript(process, dir, {"server.js"}, [&] { return port != 0; });
QString startNodeScript(QProcess &process, const QString &folder, const QStringList &arguments,
                        const std::function<bool()> &ready);

} // namespace brevanta::testing
