/*
 * Shows one day's attendance in a dialog and lets each student's status be changed from a menu.
 * The sheet object holds the day, the search, the records and their keys; the dialog changes the
 * first two, asks it to load, and redraws when it signals recordsChanged. Rows, menu and status
 * change are tied together by the row key, which is looked up afresh at each step because the
 * records may have been replaced in between.
 */
#include "views/admin_dashboard/daily_attendance_dialog.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/attendance_sheet.h"
#include "views/admin_dashboard/attendance_status.h"
#include "views/admin_dashboard/day_range.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/date_picker.h"
#include "views/widgets/record_list.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// Shared by the row's button and setStatus(), so that the busy state lands on the button that was
// used.
const QString kStatusAction = QStringLiteral("status");

// Times are added only when present: a record with no mobile, an in time of 09:05 and no out time
// reads "Mobile: N/A | In: 09:05".
RecordRow dialogRow(const AdminAttendanceRecord &record, const QString &key)
{
    RecordRow row;
    row.key = key;
    row.title = record.studentName;
    QString line = QStringLiteral("Mobile: ") + record.mobile.value_or(QStringLiteral("N/A"));
    if (record.inTime)
        line += QStringLiteral(" | In: ") + *record.inTime;
    if (record.outTime)
        line += QStringLiteral(" | Out: ") + *record.outTime;
    row.subtitles = {RecordLine(line)};
    // Used without a null check, which relies on shownStatus() returning a known status or
    // "absent". The status table must therefore keep an "absent" entry.
    const AttendanceStatus *shown = attendanceStatus(DailyAttendanceDialog::shownStatus(record.status));
    row.actions = {{kStatusAction, shown->menuLabel, QStringLiteral("arrow_drop_down"),
                    QStringLiteral("Attendance status"), shown->color, RecordAction::Style::Outlined}};
    return row;
}

} // namespace

// The sheet is created in the initialiser list because the date button's text is already read from
// it below.
DailyAttendanceDialog::DailyAttendanceDialog(AdminDashboard *dashboard)
    : DialogFrame(dashboard, QStringLiteral("Daily Student Attendance"), DialogPreset::Attendance)
    , m_sheet(new AttendanceSheet(dashboard->store(), this))
{
    setObjectName(QStringLiteral("dailyAttendanceDialog"));
    setTitleIcon(QStringLiteral("checklist"), AppTheme::primary());

    // A fixed height: the rows scroll inside it, the search and the day stay in place.
    auto *content = new QWidget(body());
    content->setObjectName(QStringLiteral("attendanceContent"));
    content->setFixedHeight(contentHeight);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceM);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(AppTheme::spaceS);
    m_search
        = searchField(QStringLiteral("Search student..."), QStringLiteral("dialogAttendanceSearch"), content);
    m_dateButton = new QPushButton(m_sheet->date(), content);
    m_dateButton->setObjectName(QStringLiteral("dialogDateButton"));
    Icons::setLeadingIcon(m_dateButton, QStringLiteral("calendar_today"), AppTheme::primary(), 18);
    m_dateButton->setCursor(Qt::PointingHandCursor);
    AppTheme::setStyleProperty(m_dateButton, "variant", QStringLiteral("outlined"));
    AppTheme::setStyleProperty(m_dateButton, "accent", QStringLiteral("primary"));
    AppTheme::setStyleProperty(m_dateButton, "small", true);
    controls->addWidget(m_search, 1);
    controls->addWidget(m_dateButton);
    layout->addLayout(controls);

    m_list = new RecordList(content);
    m_list->setObjectName(QStringLiteral("dialogAttendanceList"));
    m_list->setListName(title());
    // The rows keep their drop-down beside the texts at every width.
    m_list->setCompactBelow(0);
    const EmptyState::Text empty {
        QStringLiteral("event_busy"), QStringLiteral("No attendance records found."), {}};
    m_list->setEmptyText(empty, empty);
    layout->addWidget(m_list, 1);
    bodyLayout()->addWidget(content);

    auto *close = addButton(QStringLiteral("Close"), ButtonRole::Text, QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &Overlay::reject);
    setInitialFocus(m_search);

    // textEdited fires for typing but not for setText(). The search is set before load(), so that
    // the load runs with the new text.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_sheet->setSearch(text);
        m_sheet->load();
    });
    connect(m_dateButton, &QPushButton::clicked, this, &DailyAttendanceDialog::pickDate);
    // The action id is ignored because each row has just one button.
    connect(m_list, &RecordList::actionTriggered, this,
            [this](const QString &key, const QString &) { openStatusMenu(key); });
    connect(m_sheet, &AttendanceSheet::recordsChanged, this, &DailyAttendanceDialog::showSheet);
    // Draws what the sheet already holds, since no change signal has reached the dialog yet.
    showSheet();
}

// Lower-cases the stored text and shows any status missing from the table as "absent". Row and
// menu both use it, so the button and the ticked entry agree.
QString DailyAttendanceDialog::shownStatus(const QString &status)
{
    const QString lower = status.toLower();
    return attendanceStatus(lower) ? lower : QStringLiteral("absent");
}

void DailyAttendanceDialog::showSheet()
{
    m_dateButton->setText(m_sheet->date());
    const auto &records = m_sheet->records();
    QList<RecordRow> rows;
    rows.reserve(records.size());
    // Records and keys are parallel lists: the key at an index belongs to the record at the same
    // index.
    for (qsizetype i = 0; i < records.size(); ++i)
        rows.append(dialogRow(records.at(i), m_sheet->keys().at(i)));
    m_list->setRows(std::move(rows));
}

void DailyAttendanceDialog::openStatusMenu(const QString &key)
{
    const auto record = m_sheet->recordOfKey(key);
    if (!record)
        return;
    const QString current = shownStatus(record->status);
    // popup() returns at once, so the menu has to live on the heap; it deletes itself when closed.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("statusMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const AttendanceStatus &status : attendanceStatuses()) {
        QAction *action = menu->addAction(Icons::icon(status.icon, status.color, 18), status.menuLabel);
        action->setObjectName(QStringLiteral("status_") + status.value);
        action->setCheckable(true);
        action->setChecked(status.value == current);
        // Key and value are copied into the handler, because the loop variable and the caller's
        // key are gone by the time an entry is chosen.
        connect(action, &QAction::triggered, this,
                [this, key, value = status.value] { setStatus(key, value); });
    }
    // Under the row's drop-down, as a drop-down list opens.
    RecordListView *view = m_list->view();
    // The model finds the row by key, but the view shows it through a proxy that may place it
    // elsewhere, so the index is mapped before asking for the button's rectangle.
    const QModelIndex index = m_list->proxy()->mapFromSource(m_list->model()->indexOfKey(key));
    const QRect button = view->actionRect(index, 0);
    // Without a rectangle for the button the menu opens at the top left corner of the list's
    // visible area.
    menu->popup(view->viewport()->mapToGlobal(button.isNull() ? QPoint() : button.bottomLeft()));
}

// Takes copies because it waits. The record is looked up again, as the sheet may have changed
// while the menu was open; if it has gone, nothing is sent.
QCoro::Task<> DailyAttendanceDialog::setStatus(QString key, QString status)
{
    const auto record = m_sheet->recordOfKey(key);
    if (!record)
        co_return;
    co_await m_list->whileBusy(key, kStatusAction, m_sheet->setStatus(record->studentId, status));
}

QCoro::Task<> DailyAttendanceDialog::pickDate()
{
    QPointer<DailyAttendanceDialog> self(this);
    const QDate today = QDate::currentDate();
    const QDate shown = parseDay(m_sheet->date());
    // A sheet date that does not parse opens the picker on today instead.
    const QDate initial = shown.isValid() ? shown : today;
    const DayRange range = pickerDays(initial, today);
    const std::optional<QDate> day = co_await showDatePicker(this, initial, range.first, range.last);
    // Stops when the dialog was deleted while the picker was open, or when no day was chosen; the
    // sheet then keeps its date.
    if (!self || !day)
        co_return;
    m_sheet->setDate(dayText(*day));
    // The button shows the new day once its sheet has arrived.
    co_await m_sheet->load();
}

// The load is not waited for: the dialog opens at once and redraws through recordsChanged when the
// records arrive.
void _showAdminAttendanceDialog(AdminDashboard *dashboard)
{
    auto *dialog = new DailyAttendanceDialog(dashboard);
    // Today's load starts before the dialog shows; until it lands the dialog shows the store's sheet.
    dialog->sheet()->load();
    dialog->open();
}

} // namespace brevanta
