/*
 * Shows the attendance of one day as a list of students with a chip per status, a counter per
 * status above it, a search field and a date button. The AttendanceSheet holds the date, the
 * search text and the records; the panel changes one of these and then calls _loadData(). Results
 * come back by signal: recordsChanged redraws rows and counters through showSheet(), and
 * loadingChanged swaps the progress page and the list. A chip's click runs through onAction() and
 * _updateStatus() to the sheet, using the row's key to find the record.
 */
#include "views/admin_dashboard/panels/attendance_panel.h"

#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/attendance_sheet.h"
#include "views/admin_dashboard/attendance_status.h"
#include "views/admin_dashboard/day_range.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/date_picker.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/record_list.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/spinner.h"
#include "views/widgets/status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// The window width below which rows show their status badge and stack their chips under a divider.
constexpr int kCompactBelow = 700;

// The status is lower-cased once and then used for the colour, the selected chip and the counting
// in showSheet(), so "Present" and "present" count as the same. A status outside
// attendanceStatuses() still gets a row, but with no filled chip and, in compact form, a neutral
// badge.
RecordRow sheetRow(const AdminAttendanceRecord &record, const QString &key, bool compact)
{
    RecordRow row;
    row.key = key;
    row.title = record.studentName;
    const QString status = record.status.toLower();
    const AttendanceStatus *known = attendanceStatus(status);
    if (compact)
        row.badges = {{attendanceBadgeText(record.status), known ? known->color : AppTheme::neutral()}};
    if (record.mobile && !record.mobile->isEmpty())
        row.subtitles = {RecordLine(QStringLiteral("Mobile: ") + *record.mobile)};
    // The chip's id is the status value itself; it returns as actionId in onAction() and is what
    // gets stored, so the two must stay the same.
    for (const AttendanceStatus &choice : attendanceStatuses()) {
        const bool selected = choice.value == status;
        row.actions.append({choice.value,
                            choice.chipLabel,
                            {},
                            {},
                            choice.color,
                            selected ? RecordAction::Style::Filled : RecordAction::Style::Tinted});
    }
    // showSheet() reads this back to count the row.
    row.filterKey = status;
    return row;
}

} // namespace

// The order matters towards the end: showSheet() writes to the counters and the list, so both
// exist before it is first called, and the sheet's signals are connected before the first load
// starts.
AttendancePanel::AttendancePanel(LibraryStore *store, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
    , m_sheet(new AttendanceSheet(store, this))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(AppTheme::spaceL);

    auto *header = new ResponsiveBox(kCompactBelow, ResponsiveBox::Measure::Window, this);
    header->setObjectName(QStringLiteral("attendanceHeader"));
    header->setSpacings(AppTheme::spaceM, AppTheme::spaceS);
    header->setAlignments(Qt::AlignVCenter, Qt::AlignLeft);
    auto *title = new QLabel(QStringLiteral("Daily Student Attendance (WiFi)"), header);
    title->setObjectName(QStringLiteral("attendanceTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    AppTheme::setTextStyle(title, AppTheme::TextStyle::HeadlineMedium);
    m_dateButton = new QPushButton(header);
    m_dateButton->setObjectName(QStringLiteral("attendanceDateButton"));
    Icons::setLeadingIcon(m_dateButton, QStringLiteral("calendar_today"), AppTheme::primary(), 18);
    m_dateButton->setCursor(Qt::PointingHandCursor);
    AppTheme::setStyleProperty(m_dateButton, "variant", QStringLiteral("outlined"));
    AppTheme::setStyleProperty(m_dateButton, "accent", QStringLiteral("primary"));
    AppTheme::setStyleProperty(m_dateButton, "small", true);
    header->addWidget(title, 1);
    header->addWidget(m_dateButton);
    m_layout->addWidget(header);
    connect(m_dateButton, &QPushButton::clicked, this, &AttendancePanel::pickDate);

    auto *counters = new QWidget(this);
    counters->setObjectName(QStringLiteral("attendanceCounters"));
    auto *counterFlow = new FlowLayout(counters, AppTheme::spaceS, AppTheme::spaceS);
    counterFlow->setContentsMargins(0, 0, 0, 0);
    // The badges are appended in the order of attendanceStatuses(), because showSheet() pairs
    // counters and statuses by index. They have no text until it runs.
    for (const AttendanceStatus &status : attendanceStatuses()) {
        auto *badge = new StatusBadge(QString(), status.color, counters);
        badge->setObjectName(QStringLiteral("counter_") + status.value);
        badge->setIcon(status.icon);
        badge->setLook(StatusBadge::Look::Outlined);
        badge->setFontPixelSize(13);
        counterFlow->addWidget(badge);
        m_counters.append(badge);
    }
    m_layout->addWidget(counters);

    auto *searchCard = new QFrame(this);
    searchCard->setObjectName(QStringLiteral("attendanceSearchCard"));
    AppTheme::setStyleProperty(searchCard, "card", true);
    auto *searchLayout = new QHBoxLayout(searchCard);
    searchLayout->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM);
    m_search = searchField(QStringLiteral("Search student by name or mobile..."),
                           QStringLiteral("attendanceSearch"), searchCard);
    auto *refresh = new QToolButton(searchCard);
    refresh->setObjectName(QStringLiteral("attendanceRefresh"));
    refresh->setIcon(Icons::icon(QStringLiteral("refresh"), AppTheme::primary(), 22));
    refresh->setToolTip(QStringLiteral("Refresh Log"));
    refresh->setAccessibleName(QStringLiteral("Refresh Log"));
    refresh->setCursor(Qt::PointingHandCursor);
    searchLayout->addWidget(m_search, 1);
    searchLayout->addWidget(refresh);
    m_layout->addWidget(searchCard);
    // textEdited fires for the user's typing but not for setText() from code. Every edit starts a
    // load, and the search text is set first so that the load uses it.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_sheet->setSearch(text);
        _loadData();
    });
    connect(refresh, &QToolButton::clicked, this, [this] { _loadData(); });

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("attendanceBody"));
    QWidget *progress = progressPage(QStringLiteral("attendanceProgress"), m_body);
    m_list = new RecordList(m_body);
    m_list->setObjectName(QStringLiteral("attendanceList"));
    m_list->setListName(title->text());
    m_list->setCompactBelow(kCompactBelow, RecordListView::Measure::Window);
    m_list->setUniformRowHeights(false);
    const EmptyState::Text empty {QStringLiteral("event_busy"),
                                  QStringLiteral("No student attendance records found."),
                                  QStringLiteral("Select a different date or clear your search query.")};
    m_list->setEmptyText(empty, empty);
    // The order sets the page numbers: progress is 0 and the list is 1, as the loadingChanged
    // handler and isShowingProgress() expect. A stacked widget starts on the first page added, so
    // progress shows until loading is reported as finished.
    m_body->addWidget(progress);
    m_body->addWidget(m_list);
    m_layout->addWidget(m_body, 1);
    connect(m_list, &RecordList::actionTriggered, this, &AttendancePanel::onAction);

    connect(m_sheet, &AttendanceSheet::recordsChanged, this, &AttendancePanel::showSheet);
    connect(m_sheet, &AttendanceSheet::loadingChanged, this,
            [this](bool loading) { m_body->setCurrentIndex(loading ? 0 : 1); });

    updateCompact();
    // updateCompact() redraws only if the mode changed, so this call makes sure that the counters
    // have their labels before any data arrives.
    showSheet();
    // Its own load of today's sheet, besides the frame's load of the tab.
    _loadData();
}

bool AttendancePanel::isShowingProgress() const
{
    return m_body->currentIndex() == 0;
}

// The one place that writes the date button's text, so whoever changes the sheet's date has to
// call this afterwards. The text is set before the wait and thus names the day being loaded.
QCoro::Task<> AttendancePanel::_loadData()
{
    // Nobody awaits the loads the panel starts; the store's loader reports nothing and throws nothing.
    m_dateButton->setText(QStringLiteral("Date: ") + m_sheet->date());
    co_await m_sheet->load();
}

// The strings are taken by value because the coroutine outlives the call: references to the
// signal's arguments could dangle after the first suspension.
QCoro::Task<> AttendancePanel::_updateStatus(QString key, QString status)
{
    const auto record = m_sheet->recordOfKey(key);
    // A reload may have replaced the records since the row was drawn; a key that no longer has one
    // ends the update without a change.
    if (!record)
        co_return;
    co_await m_list->whileBusy(key, status, m_sheet->setStatus(record->studentId, status));
}

// An ordinary slot that starts the coroutine and drops its task; the coroutine keeps running by
// itself.
void AttendancePanel::onAction(const QString &key, const QString &actionId)
{
    _updateStatus(key, actionId);
}

QCoro::Task<> AttendancePanel::pickDate()
{
    // The panel can be destroyed while the picker is open. This pointer lives in the coroutine's
    // frame, so it can still be tested after the wait, before any member is touched.
    QPointer<AttendancePanel> self(this);
    const QDate today = QDate::currentDate();
    const QDate selected = parseDay(m_sheet->date());
    // A sheet date that does not parse opens the picker on today.
    const QDate initial = selected.isValid() ? selected : today;
    const DayRange range = pickerDays(initial, today);
    const std::optional<QDate> day = co_await showDatePicker(this, initial, range.first, range.last);
    // Without a chosen day the sheet keeps its date and nothing is reloaded.
    if (!self || !day)
        co_return;
    m_sheet->setDate(dayText(*day));
    co_await _loadData();
}

// Records and keys are parallel lists: keys.at(i) belongs to records.at(i), so keys must not be
// shorter. Three rows with the first, first and second status give counts of 2, 1 and 0 for the
// rest. A row with an unknown status adds to no counter, so the counters may sum to less than the
// number of rows.
void AttendancePanel::showSheet()
{
    const auto &records = m_sheet->records();
    const auto &keys = m_sheet->keys();
    QList<int> counts(attendanceStatuses().size(), 0);
    QList<RecordRow> rows;
    rows.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        rows.append(sheetRow(records.at(i), keys.at(i), m_compact));
        for (qsizetype s = 0; s < counts.size(); ++s) {
            if (attendanceStatuses().at(s).value == rows.last().filterKey)
                ++counts[s];
        }
    }
    // The rows are moved into the list, so counting has to be finished by now.
    m_list->setRows(std::move(rows));
    for (qsizetype s = 0; s < counts.size(); ++s) {
        m_counters.at(s)->setBadge(attendanceStatuses().at(s).counterLabel + QStringLiteral(": ")
                                       + QString::number(counts.at(s)),
                                   attendanceStatuses().at(s).color);
    }
}

// A window 699 wide is compact with a margin of 12; at 700 it is not and has 24. While the panel
// has no parent, window() is the panel itself, so the result can change once it is placed and
// resized.
void AttendancePanel::updateCompact()
{
    const bool compact = window()->width() < kCompactBelow;
    const int margin = compact ? 12 : 24;
    m_layout->setContentsMargins(margin, margin, margin, margin);
    // Resizing calls this again and again; without the check each step would recreate the rows.
    if (compact == m_compact)
        return;
    // Set before the redraw, as showSheet() passes m_compact on to each row.
    m_compact = compact;
    showSheet();
}

void AttendancePanel::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    updateCompact();
}

DashboardTab *AdminDashboard::_buildAttendanceTab()
{
    return new AttendancePanel(store());
}

} // namespace brevanta
