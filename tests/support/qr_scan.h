/*
 * Decodes a QR picture for a test by saving it to a file and running the zbarimg program over it.
 */
#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>

namespace brevanta::testing {

// What zbarimg reads from a picture; none when it is not installed.
inline std::optional<QString> scanQr(const QImage &image, const QString &folder, QString *failure)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        return std::nullopt;
    const QString path = folder + QStringLiteral("/qr.png");
    image.save(path);
    QProcess process;
    process.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
    if (!process.waitForFinished(20000)) {
        *failure = QStringLiteral("zbarimg did not finish");
        // Empty rather than none: none is kept for a missing program, so that a test can tell the
        // two apart.
        return QString();
    }
    QByteArray out = process.readAllStandardOutput();
    // One newline goes, the one zbarimg puts after a symbol; content that itself ends in a newline
    // keeps its own.
    if (out.endsWith('\n'))
        out.chop(1);
    if (process.exitCode() != 0)
        *failure = QStringLiteral("zbarimg exit %1: %2")
                       .arg(process.exitCode())
                       .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(out);
}

} // namespace brevanta::testing
