#pragma once

#include "views/widgets/dialog_frame.h"

#include <QCoro/QCoroTask>
#include <QTime>

#include <optional>

class QSpinBox;

namespace brevanta {

// Picks an hour (00 to 23) and a minute in a small dialog over the window:
//
//     const std::optional<QTime> time = co_await showTimePicker(this, QTime::currentTime());
//
// Keyboard: type the digits or use Up / Down in the hour and minute boxes, Tab between them, Enter
// picks, Escape cancels. The result's seconds are 0.
QCoro::Task<std::optional<QTime>> showTimePicker(QWidget *context, QTime initial);

class TimePicker : public DialogFrame
{
    Q_OBJECT
public:
    TimePicker(QWidget *context, QTime initial);

    QSpinBox *hourBox() const { return m_hour; }
    QSpinBox *minuteBox() const { return m_minute; }
    QTime selectedTime() const;

    // Opens the picker and waits: the chosen time, or none when it was cancelled or its screen went.
    static QCoro::Task<std::optional<QTime>> pick(QWidget *context, QTime initial);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSpinBox *m_hour;
    QSpinBox *m_minute;
};

} // namespace brevanta
