#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>
#include <optional>

class QWidget;

namespace brevanta {

// A date, then a time of day, both starting from now: the date from yesterday (now less 24 hours) to
// the day 365 days ahead, starting today; then the time, starting at the current time. None when either
// step is cancelled, or when the screen that asked is no longer shown after the date (the time picker
// then does not open). The result is local time with seconds 0. `clock` stands in for the computer's
// clock in tests.
//
//     const std::optional<QDateTime> when = co_await showDateTimePicker(this);
//     if (self && when) startField->setText(when->toString(QStringLiteral("yyyy-MM-dd HH:mm")));
QCoro::Task<std::optional<QDateTime>> showDateTimePicker(QWidget *context,
                                                         std::function<QDateTime()> clock = {});

} // namespace brevanta
