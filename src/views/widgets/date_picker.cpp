/*
 * Shows one month as a grid of days and lets the user choose one inside an optional range.
 * CalendarGrid holds the selection, and the month on view is derived from it, so changing month
 * means moving the selected day. Mouse and keyboard both end in setSelectedDate(), which clamps,
 * repaints and emits selectedDateChanged; DatePicker listens to refresh its labels and arrows.
 * Enter, Space or a double click emits activated, which accepts the dialog, and pick() hands the
 * selected day to the awaiting caller.
 */
#include "views/widgets/date_picker.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/keyboard_focus.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brevanta {

namespace {

constexpr int kHeaderHeight = 28;
constexpr int kMaxCell = 40;
constexpr int kMinCell = 30;
// Six rows hold the longest layout: a 31-day month that starts on a Saturday has its last day at
// index 6 + 30 = 36, which is row 5 counted from 0.
constexpr int kRows = 6;

// Dates read the same on every computer: the application speaks English.
const QLocale &english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

int columnOf(QDate date)
{
    // Qt numbers Monday 1 to Sunday 7, so the remainder puts Sunday in column 0, Monday in 1 and
    // Saturday in 6.
    return date.dayOfWeek() % 7; // Sunday first
}

// An invalid date becomes today, and an invalid bound leaves that side of the range open. The
// result is therefore a valid day, which monthStart() and the painting rely on.
QDate clampDate(QDate date, QDate first, QDate last)
{
    if (!date.isValid())
        date = QDate::currentDate();
    if (first.isValid() && date < first)
        return first;
    if (last.isValid() && date > last)
        return last;
    return date;
}

QDate addMonthsKeepingDay(QDate date, int months)
{
    // Counting from the first of the month keeps the step apart from the day, which is then cut to
    // the new month's length: 31 January 2023 plus one month gives 1 February, then 28 February.
    const QDate start = QDate(date.year(), date.month(), 1).addMonths(months);
    return QDate(start.year(), start.month(), std::min(date.day(), start.daysInMonth()));
}

} // namespace

QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *context, QDate initial, QDate first, QDate last)
{
    co_return co_await DatePicker::pick(context, initial, first, last);
}

CalendarGrid::CalendarGrid(QWidget *parent)
    : QWidget(parent)
    , m_selected(QDate::currentDate())
{
    setObjectName(QStringLiteral("calendarGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(tr("Calendar"));
    setAccessibleDescription(english().toString(m_selected, QStringLiteral("dddd, d MMMM yyyy")));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CalendarGrid::setRange(QDate first, QDate last)
{
    // A reversed range shrinks to the single day first, so the clamp has one clear answer.
    if (first.isValid() && last.isValid() && last < first)
        last = first;
    m_first = first;
    m_last = last;
    // Selecting the current day again moves it into the new range, and emits selectedDateChanged
    // if it had to move.
    setSelectedDate(m_selected);
    update();
}

bool CalendarGrid::isSelectable(QDate date) const
{
    return date.isValid() && (!m_first.isValid() || date >= m_first) && (!m_last.isValid() || date <= m_last);
}

void CalendarGrid::setSelectedDate(QDate date)
{
    // Clamping comes before the comparison, so a step beyond the range while already at its end
    // changes nothing and emits no signal.
    date = clampDate(date, m_first, m_last);
    if (date == m_selected)
        return;
    m_selected = date;
    setAccessibleDescription(english().toString(date, QStringLiteral("dddd, d MMMM yyyy")));
    update();
    emit selectedDateChanged(date);
}

void CalendarGrid::moveMonths(int months)
{
    setSelectedDate(addMonthsKeepingDay(m_selected, months));
}

bool CalendarGrid::canMoveMonths(int months) const
{
    // A month can be reached when at least one of its days lies in the range. With the range
    // starting on 15 March and 10 April selected, one month back is allowed because 31 March is
    // not before 15 March; moveMonths() then aims at 10 March and the clamp lands on 15 March.
    const QDate start = monthStart().addMonths(months);
    const QDate end = start.addDays(start.daysInMonth() - 1);
    return (!m_first.isValid() || end >= m_first) && (!m_last.isValid() || start <= m_last);
}

int CalendarGrid::cellSize() const
{
    // Cells stop growing at 40 pixels: a width of 300 gives 42, cut to 40, and the spare 20 pixels
    // are split between the two sides. The lower limit of 1 keeps dateAt() from dividing by zero
    // in a very narrow widget.
    return std::clamp(width() / 7, 1, kMaxCell);
}

int CalendarGrid::heightForWidth(int width) const
{
    // The height reserves all six rows whatever the month, so the dialog does not jump when the
    // month changes. A width of 280 gives 28 + 6 * 40 = 268.
    return kHeaderHeight + kRows * std::clamp(width / 7, kMinCell, kMaxCell);
}

QSize CalendarGrid::sizeHint() const
{
    return {7 * kMaxCell, heightForWidth(7 * kMaxCell)};
}

QSize CalendarGrid::minimumSizeHint() const
{
    return {7 * kMinCell, heightForWidth(7 * kMinCell)};
}

QRect CalendarGrid::cellRect(QDate date) const
{
    const int cell = cellSize();
    const int left = (width() - 7 * cell) / 2;
    // The index counts cells from the top left, including the blanks before day 1. If the month
    // starts on a Wednesday (column 3), the 15th has index 3 + 14 = 17, which is row 2, column 3.
    const int index = columnOf(monthStart()) + date.day() - 1;
    return {left + (index % 7) * cell, kHeaderHeight + (index / 7) * cell, cell, cell};
}

QDate CalendarGrid::dateAt(QPoint pos) const
{
    const int cell = cellSize();
    const int left = (width() - 7 * cell) / 2;
    // Points outside the columns must be refused first: integer division rounds towards zero, so a
    // point just left of the grid would otherwise count as column 0.
    if (pos.x() < left || pos.x() >= left + 7 * cell || pos.y() < kHeaderHeight)
        return {};
    // This reverses cellRect(): row 2, column 3 gives index 17, and with three leading blanks 17 -
    // 3 + 1 = 15. Blank cells before or after the month fall outside 1 to daysInMonth() and give
    // an invalid date.
    const int index = ((pos.y() - kHeaderHeight) / cell) * 7 + (pos.x() - left) / cell;
    const int day = index - columnOf(monthStart()) + 1;
    if (day < 1 || day > monthStart().daysInMonth())
        return {};
    return QDate(m_selected.year(), m_selected.month(), day);
}

void CalendarGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int cell = cellSize();
    const int left = (width() - 7 * cell) / 2;

    p.setFont(AppTheme::customFont(12, QFont::DemiBold));
    p.setPen(AppTheme::mutedText());
    static const char *const weekdays[] = {"S", "M", "T", "W", "T", "F", "S"};
    for (int column = 0; column < 7; ++column)
        p.drawText(QRect(left + column * cell, 0, cell, kHeaderHeight), Qt::AlignCenter,
                   QString::fromLatin1(weekdays[column]));

    const QDate today = QDate::currentDate();
    const QFont dayFont = AppTheme::customFont(14);
    QFont chosenFont = AppTheme::customFont(14, QFont::Bold);
    const QColor disabled = AppTheme::withAlpha(AppTheme::textColor(), 0.38);
    const QDate start = monthStart();
    for (int day = 1; day <= start.daysInMonth(); ++day) {
        const QDate date(start.year(), start.month(), day);
        const QRectF circle = QRectF(cellRect(date)).adjusted(3, 3, -3, -3);
        const bool selectable = isSelectable(date);
        const bool chosen = date == m_selected;
        p.setPen(Qt::NoPen);
        if (chosen) {
            p.setBrush(AppTheme::primary());
            p.drawEllipse(circle);
        } else if (date == m_hovered && selectable) {
            p.setBrush(AppTheme::withAlpha(Qt::white, 0.08));
            p.drawEllipse(circle);
        }
        // Today gets an outline unless it is the chosen day, whose filled circle already marks it.
        // The half-pixel inset keeps the 1-pixel line inside the circle.
        if (date == today && !chosen) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(AppTheme::primary(), 1));
            p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        p.setFont(chosen ? chosenFont : dayFont);
        p.setPen(chosen ? QColor(Qt::white) : (selectable ? AppTheme::textColor() : disabled));
        p.drawText(circle, Qt::AlignCenter, QString::number(day));
        // The ring needs focus plus a sign of keyboard use, so a plain click does not by itself
        // set it off through m_keyUsed. In a 40-pixel cell the circle is 34 wide and the ring 39,
        // with radius 19.5, so it still fits the cell.
        if (chosen && hasFocus() && (m_keyUsed || KeyboardFocus::showsRing(this)))
            AppTheme::paintFocusRing(p, circle.adjusted(-2.5, -2.5, 2.5, 2.5), circle.width() / 2 + 2.5);
    }
}

void CalendarGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press on a blank cell gives an invalid date, which isSelectable() refuses; the grid takes
    // the focus all the same.
    const QDate date = dateAt(event->position().toPoint());
    if (isSelectable(date))
        setSelectedDate(date);
    setFocus(Qt::MouseFocusReason);
}

void CalendarGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QDate date = dateAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && isSelectable(date)) {
        // The selection is set before the signal, because the dialog reads its result from the
        // grid and not from the signal's argument.
        setSelectedDate(date);
        emit activated(date);
    }
}

void CalendarGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QDate date = dateAt(event->position().toPoint());
    // Repainting only when the pointer reaches another day avoids redrawing the month on each
    // mouse move.
    if (date != m_hovered) {
        m_hovered = date;
        setCursor(isSelectable(date) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void CalendarGrid::leaveEvent(QEvent *)
{
    m_hovered = QDate();
    update();
}

void CalendarGrid::keyPressEvent(QKeyEvent *event)
{
    // Keys in use: the chosen day shows the focus ring from now on, also after a click gave the focus.
    m_keyUsed = true;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        setSelectedDate(m_selected.addDays(-1));
        break;
    case Qt::Key_Right:
        setSelectedDate(m_selected.addDays(1));
        break;
    case Qt::Key_Up:
        setSelectedDate(m_selected.addDays(-7));
        break;
    case Qt::Key_Down:
        setSelectedDate(m_selected.addDays(7));
        break;
    case Qt::Key_PageUp:
        moveMonths(shift ? -12 : -1);
        break;
    case Qt::Key_PageDown:
        moveMonths(shift ? 12 : 1);
        break;
    case Qt::Key_Home:
        // Home and End aim at the month's ends, but the clamp applies: in a range starting on the
        // 10th, Home in that first month selects the 10th.
        setSelectedDate(monthStart());
        break;
    case Qt::Key_End:
        setSelectedDate(monthStart().addDays(monthStart().daysInMonth() - 1));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit activated(m_selected);
        break;
    default:
        // The base class ignores keys it does not use, so Escape and the like travel on to the
        // dialog; accepting them here would stop that.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CalendarGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void CalendarGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Forgetting the key use means that a later click into the grid starts without the ring again.
    m_keyUsed = false;
    update();
}

DatePicker::DatePicker(QWidget *context, QDate initial, QDate first, QDate last)
    : DialogFrame(context, tr("Select date"), DialogPreset::Basic)
{
    setObjectName(QStringLiteral("datePicker"));
    // Seven cells at their largest, 280 pixels, plus the inset on both sides.
    setBasicWidth(7 * kMaxCell + 2 * metrics().contentInset);

    m_chosen = new QLabel(body());
    m_chosen->setObjectName(QStringLiteral("datePickerChosen"));
    m_chosen->setTextFormat(Qt::PlainText);
    AppTheme::setTextStyle(m_chosen, AppTheme::TextStyle::HeadlineMedium);
    bodyLayout()->addWidget(m_chosen);

    auto *monthRow = new QWidget(body());
    auto *monthLayout = new QHBoxLayout(monthRow);
    monthLayout->setContentsMargins(0, 0, 0, 0);
    m_month = new QLabel(monthRow);
    m_month->setObjectName(QStringLiteral("datePickerMonth"));
    m_month->setTextFormat(Qt::PlainText);
    m_month->setFont(AppTheme::customFont(15, QFont::DemiBold));
    monthLayout->addWidget(m_month, 1);
    auto navButton = [&](const QString &icon, const QString &name, const QString &label) {
        auto *button = new QToolButton(monthRow);
        button->setObjectName(name);
        button->setIcon(Icons::icon(icon, AppTheme::textColor(), 24));
        button->setIconSize(QSize(24, 24));
        button->setAccessibleName(label);
        button->setToolTip(label);
        // Page Up and Page Down do this from the grid, which keeps the focus.
        button->setFocusPolicy(Qt::NoFocus);
        monthLayout->addWidget(button);
        return button;
    };
    m_previous = navButton(QStringLiteral("chevron_left"), QStringLiteral("previousMonth"),
                           tr("Previous month (Page Up)"));
    m_next = navButton(QStringLiteral("chevron_right"), QStringLiteral("nextMonth"),
                       tr("Next month (Page Down)"));
    bodyLayout()->addWidget(monthRow);

    m_grid = new CalendarGrid(body());
    // Both calls run before selectedDateChanged is connected, so the header is filled by the
    // explicit updateHeader() at the end of the constructor.
    m_grid->setRange(first, last);
    m_grid->setSelectedDate(initial);
    bodyLayout()->addWidget(m_grid);

    // The arrows take no focus; the keyboard stays on the grid.
    connect(m_previous, &QToolButton::clicked, m_grid, [this] {
        m_grid->moveMonths(-1);
        m_grid->setFocus(Qt::OtherFocusReason);
    });
    connect(m_next, &QToolButton::clicked, m_grid, [this] {
        m_grid->moveMonths(1);
        m_grid->setFocus(Qt::OtherFocusReason);
    });
    connect(m_grid, &CalendarGrid::selectedDateChanged, this, &DatePicker::updateHeader);
    connect(m_grid, &CalendarGrid::activated, this, [this] { accept(); });

    auto *cancel = addButton(tr("Cancel"), ButtonRole::Text, QStringLiteral("cancelButton"));
    auto *ok = addButton(tr("OK"), ButtonRole::Text, QStringLiteral("okButton"));
    connect(cancel, &QPushButton::clicked, this, &Overlay::reject);
    connect(ok, &QPushButton::clicked, this, &Overlay::accept);
    setInitialFocus(m_grid);
    updateHeader();
}

void DatePicker::updateHeader()
{
    const QDate date = m_grid->selectedDate();
    m_chosen->setText(english().toString(date, QStringLiteral("ddd, d MMM yyyy")));
    m_month->setText(english().toString(date, QStringLiteral("MMMM yyyy")));
    // The arrows depend on the month shown, so they are worked out again after each change of
    // selection.
    m_previous->setEnabled(m_grid->canMoveMonths(-1));
    m_next->setEnabled(m_grid->canMoveMonths(1));
}

QCoro::Task<std::optional<QDate>> DatePicker::pick(QWidget *context, QDate initial, QDate first, QDate last)
{
    // The lambda reads the day from the dialog itself; QDate is a plain value, so the result does
    // not depend on the dialog living on.
    return awaitAccepted<QDate>(new DatePicker(context, initial, first, last),
                                [](DatePicker *picker) { return picker->selectedDate(); });
}

} // namespace brevanta
