/*
 * Chains the date dialog and the time dialog into one awaitable result, giving up as soon as
 * either step yields nothing.
 */
#include "views/widgets/date_time_picker.h"

#include "views/widgets/date_picker.h"
#include "views/widgets/time_picker.h"

#include <QPointer>
#include <QWidget>

namespace brevanta {

QCoro::Task<std::optional<QDateTime>> showDateTimePicker(QWidget *context, std::function<QDateTime()> clock)
{
    if (!clock)
        clock = [] { return QDateTime::currentDateTime(); };
    // The caller's widget may go away during the first await, so it is tracked and tested before
    // the second dialog uses it as context.
    QPointer<QWidget> screen(context);
    const QDateTime now = clock();
    // Hours, not calendar days: the range's ends are the days on which those instants fall.
    const QDate first = now.addSecs(-24 * 3600).date();
    const QDate last = now.addSecs(qint64(365) * 24 * 3600).date();
    const std::optional<QDate> date = co_await showDatePicker(context, now.date(), first, last);
    if (!date || !screen || !screen->isVisible())
        co_return std::nullopt;
    // The clock is read again, so time spent on the date step does not leave the starting time
    // stale.
    const std::optional<QTime> time = co_await showTimePicker(screen, clock().time());
    if (!time)
        co_return std::nullopt;
    co_return QDateTime(*date, QTime(time->hour(), time->minute(), 0));
}

} // namespace brevanta
