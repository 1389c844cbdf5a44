/*
 * Turns date texts, ids and file paths into what the student's screens display. Both date
 * formatters work on a copy of the text, cut it by its separators without any calendar check, and
 * take the month's name from _monthAbbr(). A text they cannot take apart is handed back as it
 * came.
 */
#include "views/student_dashboard/student_formats.h"

#include "views/widgets/network_image.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace brevanta {

namespace {

// A whole number as the text writes it, or `fallback`; huge values saturate rather than fail.
int wholeNumberOr(const QString &text, int fallback)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return fallback;
    // Clamped before the cast because a qlonglong may not fit an int; the bounds also keep month -
    // 1 in _monthAbbr() from overflowing.
    return static_cast<int>(std::clamp<qlonglong>(value, -1000000, 1000000));
}

bool isUsableDate(const std::optional<QString> &text)
{
    return text && !text->isEmpty() && *text != QLatin1String("null") && *text != QLatin1String("N/A");
}

} // namespace

QString _monthAbbr(int month)
{
    // The clamped index stays inside the table: 3 reads names[2], "Mar", while 0 would read
    // names[-1] and is moved to names[0].
    static const char *const names[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QString::fromLatin1(names[std::clamp(month - 1, 0, 11)]);
}

QString _formatNotifDate(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QStringLiteral("Recently");
    QString cleaned = *text;
    cleaned.replace(QLatin1Char('T'), QLatin1Char(' '));
    // "2024-03-05T14:07:33.120" is by now "2024-03-05 14:07:33", which the splits below turn into
    // "05 Mar 2024 14:07".
    cleaned = cleaned.section(QLatin1Char('.'), 0, 0);
    const QStringList parts = cleaned.split(QLatin1Char(' '));
    if (parts.size() >= 2) {
        const QStringList date = parts.at(0).split(QLatin1Char('-'));
        const QStringList time = parts.at(1).split(QLatin1Char(':'));
        if (date.size() == 3 && time.size() >= 2) {
            return date.at(2) + QLatin1Char(' ') + _monthAbbr(wholeNumberOr(date.at(1), 1)) + QLatin1Char(' ')
                + date.at(0) + QLatin1Char(' ') + time.at(0) + QLatin1Char(':') + time.at(1);
        }
    }
    return *text;
}

QString _formatJoinedDate(const std::optional<QString> &createdAt, const std::optional<QString> &startDate)
{
    QString chosen;
    if (isUsableDate(createdAt))
        chosen = *createdAt;
    else if (isUsableDate(startDate))
        chosen = *startDate;
    else
        chosen = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);

    QString day = chosen;
    day.replace(QLatin1Char('T'), QLatin1Char(' '));
    // Dropping the time as well leaves "2024-03-05"; the current time chosen above takes the same
    // path.
    day = day.section(QLatin1Char('.'), 0, 0).section(QLatin1Char(' '), 0, 0);
    const QStringList pieces = day.split(QLatin1Char('-'));
    if (pieces.size() != 3)
        return chosen;
    // Only here is the day padded, so "2024-3-5" gives "05 Mar 2024".
    return pieces.at(2).rightJustified(2, QLatin1Char('0')) + QLatin1Char(' ')
        + _monthAbbr(wholeNumberOr(pieces.at(1), 1)) + QLatin1Char(' ') + pieces.at(0);
}

QString studentCardNumber(int studentId)
{
    // rightJustified() pads but does not cut: 42 gives "STU-00042", 123456 gives "STU-123456".
    return QStringLiteral("STU-") + QString::number(studentId).rightJustified(5, QLatin1Char('0'));
}

NetworkImage *_localFileImageWidget(const QString &path, QWidget *parent)
{
    auto *image = new NetworkImage(parent);
    image->setObjectName(QStringLiteral("localFileImage"));
    image->setFit(NetworkImage::Fit::Cover);
    image->setPlaceholderColor(Qt::transparent);
    image->setFailureIcon({});
    image->setLocalFile(path);
    return image;
}

} // namespace brevanta
