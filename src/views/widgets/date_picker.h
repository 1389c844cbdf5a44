#pragma once

#include "views/widgets/dialog_frame.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <optional>

class QToolButton;

namespace brevanta {

// Picks one day between two dates, in a small dialog over the window. Screens await it:
//
//     const std::optional<QDate> day = co_await showDatePicker(this, current, QDate(2020, 1, 1),
//                                                              QDate(2030, 1, 1));
//     if (!self || !day) co_return;   // cancelled, or the screen went
//
// Keyboard: the arrows move the day (a week up and down), Page Up / Page Down the month (with Shift
// the year), Home / End the month's first and last day, Enter or Space picks, Escape cancels.
QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *context, QDate initial, QDate first, QDate last);

// A month of days, Sunday first, that only lets days of its range be chosen. It is the picker's
// keyboard target; the selected day carries the focus ring.
class CalendarGrid : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarGrid(QWidget *parent = nullptr);

    void setRange(QDate first, QDate last);
    QDate firstDate() const { return m_first; }
    QDate lastDate() const { return m_last; }
    bool isSelectable(QDate date) const;

    // Selects the day, moved into the range; the month shown follows it.
    void setSelectedDate(QDate date);
    QDate selectedDate() const { return m_selected; }
    // Moves the selection by months (the same day, or the month's last when shorter).
    void moveMonths(int months);
    bool canMoveMonths(int months) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectedDateChanged(QDate date);
    // Enter, Space or a double click on a day.
    void activated(QDate date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int cellSize() const;
    QRect cellRect(QDate date) const;
    QDate dateAt(QPoint pos) const;
    QDate monthStart() const { return QDate(m_selected.year(), m_selected.month(), 1); }

    QDate m_first;
    QDate m_last;
    QDate m_selected;
    QDate m_hovered;
    bool m_keyUsed = false;
};

// The picker dialog itself: the chosen day in large, the month with its arrows, the grid, Cancel and OK.
class DatePicker : public DialogFrame
{
    Q_OBJECT
public:
    DatePicker(QWidget *context, QDate initial, QDate first, QDate last);

    CalendarGrid *calendar() const { return m_grid; }
    QDate selectedDate() const { return m_grid->selectedDate(); }

    // Opens the picker and waits: the chosen day, or none when it was cancelled or its screen went.
    static QCoro::Task<std::optional<QDate>> pick(QWidget *context, QDate initial, QDate first, QDate last);

private:
    void updateHeader();

    CalendarGrid *m_grid;
    QLabel *m_chosen;
    QLabel *m_month;
    QToolButton *m_previous;
    QToolButton *m_next;
};

} // namespace brevanta
