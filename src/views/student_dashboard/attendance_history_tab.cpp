/*
 * Turns the store's attendance records into the figures and day rows of the student's history
 * page. The constructor builds the widgets once and ends with rebuild(), which reads the store,
 * counts the days, classifies today's record and converts the JSON objects first into
 * AttendanceDay values and then into list rows. Later rebuilds change texts, colours and rows but
 * create no widgets. The refresh button starts a detached coroutine that works through guarded
 * pointers, so it may outlast the tab and the dashboard. The time formatting is shared with the
 * punch card and works on text alone.
 */
#include "views/student_dashboard/attendance_history_tab.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/student_dashboard/student_parts.h"
#include "views/student_dashboard/student_texts.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/card.h"
#include "views/widgets/decor.h"
#include "views/widgets/icon_label.h"
#include "views/widgets/record_list.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/status_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brevanta {

using namespace student_parts;
using student_texts::textOfEither;

// The argument is the dashboard the tab works with, not its parent widget: the tab starts without
// a parent, and whoever receives it has to place it.
DashboardTab *StudentDashboard::_buildAttendanceHistoryTab()
{
    return new AttendanceHistoryTab(this);
}

// Shows the clock time as written: an offset is cut off, not applied, so
// "2024-05-03T14:05:09.250+05:30" becomes "02:05:09 PM". Text that does not read as a time comes
// back unchanged, which lets the word "Present" from AttendanceDay::fromRecord pass through to the
// row.
QString StudentDashboard::_formatAttendanceTime(const std::optional<QString> &text)
{
    const QString dash = QStringLiteral("—");
    if (!text || text->isEmpty() || *text == dash)
        return dash;
    // Trimming comes first, or a leading blank would be taken for the one between date and time.
    QString rest = text->trimmed();
    if (rest.contains(QLatin1Char('T')))
        rest = rest.section(QLatin1Char('T'), 1, 1);
    else if (rest.contains(QLatin1Char(' ')))
        rest = rest.section(QLatin1Char(' '), 1, 1);
    // This has to follow the removal of the date, whose own dashes would otherwise cut the text
    // short. "14:05:09+05:30" shrinks to "14:05:09"; with the offset left in, its colon would add
    // a fourth part and the seconds would read "09+05".
    for (const QChar cut : {QLatin1Char('+'), QLatin1Char('Z'), QLatin1Char('-')}) {
        const qsizetype at = rest.indexOf(cut);
        if (at >= 0)
            rest.truncate(at);
    }
    // A date without a time ends here too: "2024-05-03" was cut to "2024", which has no colon, so
    // the original text is returned.
    const QStringList parts = rest.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return *text;
    // The hour is the one part needed as a number, for the twelve-hour clock; minutes and seconds
    // stay text and are merely padded.
    bool ok = false;
    const int hour = parts.at(0).toInt(&ok);
    if (!ok)
        return *text;
    const auto padded = [](const QString &part) { return part.rightJustified(2, QLatin1Char('0')); };
    const QString minutes = padded(parts.at(1));
    // Seconds lose their fraction, and a time without seconds gets "00": "9:05" ends as "09:05:00
    // AM".
    const QString seconds
        = parts.size() == 2 ? QStringLiteral("00") : padded(parts.at(2).section(QLatin1Char('.'), 0, 0));
    // Hours 0 and 12 both give 0 here and are shown as 12: 0:15 is "12:15:00 AM", 12:15 is
    // "12:15:00 PM" and 13:15 is "01:15:00 PM".
    const int twelve = ((hour % 12) + 12) % 12;
    const QString shownHour = padded(QString::number(twelve == 0 ? 12 : twelve));
    // One arg() call with four texts fills the places in a single pass, so a percent sign inside
    // minutes or seconds is not taken for a place marker.
    return QStringLiteral("%1:%2:%3 %4")
        .arg(shownHour, minutes, seconds, hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// If the load throws, the message is skipped and the exception reaches the awaiting refreshLog,
// which swallows it.
QCoro::Task<> StudentDashboard::_refreshAttendanceLog()
{
    // The dashboard can be destroyed while the load is suspended. The guard lives in the
    // coroutine's own frame, so it can still be asked afterwards, when touching a member might no
    // longer be possible.
    QPointer<StudentDashboard> self(this);
    co_await store()->loadStudentAttendance();
    if (!self)
        co_return;
    SnackBar::show(this, QStringLiteral("Attendance history refreshed."), SnackKind::Plain, 2000);
}

// --- the records ---

AttendanceDay AttendanceDay::fromRecord(const QJsonObject &record)
{
    AttendanceDay day;
    day.date = textOr(record.value(QStringLiteral("date")), QStringLiteral("—"));
    // A record without a status takes "present", which also makes isActive() true for it.
    day.status = textOr(record.value(QStringLiteral("status")), QStringLiteral("present"));
    day.inValue = textOfEither(record, QStringLiteral("in_time"), QStringLiteral("inTime"));
    // Blanks and the dash placeholder count as missing, just like an absent key.
    if (!day.inValue || day.inValue->trimmed().isEmpty() || *day.inValue == QStringLiteral("—")) {
        static const QStringList present
            = {QStringLiteral("present"), QStringLiteral("punched_out"), QStringLiteral("half_day")};
        // A "half_day" without a punch-in time gets "Present"; a status outside the list, such as
        // "absent", leaves the value empty and the row shows a dash.
        day.inValue
            = present.contains(day.status) ? std::optional<QString>(QStringLiteral("Present")) : std::nullopt;
    }
    day.outValue = textOfEither(record, QStringLiteral("out_time"), QStringLiteral("outTime"));
    day.source = textOr(record.value(QStringLiteral("marked_by")), QStringLiteral("wifi")).toUpper();
    const QJsonValue minutes = record.value(QStringLiteral("duration_minutes"));
    // Without a duration the minutes keep their initial 0, and the row reads "0m".
    if (isPresent(minutes)) {
        // Anything that does not read as a number counts as no time at all.
        const double whole = std::trunc(_parseDouble(minutes));
        // The limits are applied while the value is still a double, because converting one outside
        // the range of int is undefined. 125.9 was already cut to 125, and 3e10 ends at the
        // largest int.
        day.minutes = static_cast<int>(std::clamp(whole, double(std::numeric_limits<int>::min()),
                                                  double(std::numeric_limits<int>::max())));
    }
    return day;
}

// 125 minutes give 2 hours and a rest of 5, so "2h 5m"; 45 give no hour part, so "45m"; 120 give
// "2h 0m".
QString AttendanceDay::durationText() const
{
    const int hours = minutes / 60;
    // C++'s remainder takes the sign of the dividend; adding 60 and reducing again keeps the
    // result within 0..59.
    const int rest = ((minutes % 60) + 60) % 60;
    QString text = hours >= 1 ? QString::number(hours) + QStringLiteral("h ") : QString();
    text += QString::number(rest) + QStringLiteral("m");
    if (isActive())
        text += QStringLiteral(" (Active)");
    return text;
}

AttendanceSummary AttendanceSummary::of(const QList<QJsonValue> &history)
{
    AttendanceSummary summary;
    for (const QJsonValue &row : history) {
        // rebuild() applies the same test when it makes the rows, so the record count and the
        // number of rows agree. Change both together.
        if (!row.isObject())
            continue;
        ++summary.records;
        // The raw JSON values are compared, so a missing status or one of another type does not
        // match. "half_day" adds to the records but not to the present days.
        const QJsonValue status = row.toObject().value(QStringLiteral("status"));
        if (status == QJsonValue(QStringLiteral("present"))
            || status == QJsonValue(QStringLiteral("punched_out")))
            ++summary.presentDays;
    }
    // An empty history therefore reads "0 / 1 Days" while the record count beside the heading
    // still says 0.
    summary.totalForSummary = std::max(1, summary.records);
    return summary;
}

// The punch-in test goes first: a record with in_time and status "present" is punched in even if
// it also holds an out_time. With status "punched_out" the result rests on out_time alone, so
// without one the day reads as not punched in.
TodayPunch todayPunch(const std::optional<QJsonObject> &today)
{
    if (!today)
        return TodayPunch::NotPunchedIn;
    const auto has = [&today](const QString &key) {
        const std::optional<QString> text = textOrNone(today->value(key));
        return text && !text->trimmed().isEmpty();
    };
    if (has(QStringLiteral("in_time"))
        && today->value(QStringLiteral("status")) != QJsonValue(QStringLiteral("punched_out")))
        return TodayPunch::PunchedIn;
    return has(QStringLiteral("out_time")) ? TodayPunch::PunchedOut : TodayPunch::NotPunchedIn;
}

namespace {

} // namespace

// --- the tab ---

AttendanceHistoryTab::AttendanceHistoryTab(StudentDashboard *dashboard, QWidget *parent)
    : DashboardTab(dashboard->store(), parent)
    , m_dashboard(dashboard)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceXl);
    layout->setSpacing(AppTheme::spaceL);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(AppTheme::spaceM);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(AppTheme::spaceXs);
    QLabel *title
        = plainLabel(QStringLiteral("My Library Attendance History"), this, QStringLiteral("attendanceTitle"),
                     true, {.font = AppTheme::customFont(22, QFont::Bold), .color = AppTheme::textColor()});
    titles->addWidget(title);
    QLabel *subtitle = plainLabel(
        QStringLiteral(
            "View your daily attendance logs, automated Wi-Fi punches, and active session duration."),
        this, QStringLiteral("attendanceSubtitle"), true,
        {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
    titles->addWidget(subtitle);
    titleRow->addLayout(titles, 1);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("refreshLogButton"));
    m_refresh->setIcon(Icons::icon(QStringLiteral("refresh"), AppTheme::primary(), 24));
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setToolTip(QStringLiteral("Refresh Log"));
    m_refresh->setAccessibleName(QStringLiteral("Refresh Log"));
    m_refresh->setFocusPolicy(Qt::StrongFocus);
    m_refresh->setCursor(Qt::PointingHandCursor);
    // The button stays disabled until refreshLog ends, so a second click cannot start another load
    // meanwhile. The returned task is dropped on purpose: a QCoro task starts at once and runs on
    // without its handle.
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        if (!m_dashboard || !m_refresh->isEnabled())
            return;
        m_refresh->setEnabled(false);
        refreshLog(m_dashboard, m_refresh);
    });
    titleRow->addWidget(m_refresh, 0, Qt::AlignTop);
    layout->addLayout(titleRow);

    auto *summary = new ResponsiveBox(summaryRowWidth, ResponsiveBox::Measure::Self, this);
    summary->setObjectName(QStringLiteral("attendanceSummary"));
    summary->setSpacings(AppTheme::spaceM, AppTheme::spaceM);
    // The same stretch of 1 for the three cards gives them equal shares of the row.
    auto summaryCard = [summary](const QString &name) {
        auto *card = new Card(summary, false);
        card->setObjectName(name);
        card->contentLayout()->setSpacing(AppTheme::spaceXs);
        summary->addWidget(card, 1);
        return card;
    };
    Card *present = summaryCard(QStringLiteral("presentSummary"));
    // Each figure: a caption over its value.
    present->contentLayout()->addWidget(plainLabel(QStringLiteral("TOTAL DAYS PRESENT"), present,
                                                   QStringLiteral("presentFigureCaption"), true,
                                                   student_parts::captionLook()));
    // Left empty here and kept as a member because rebuild() writes its text; labels with fixed
    // wording stay local.
    m_presentFigure
        = plainLabel({}, present, QStringLiteral("presentFigure"), true,
                     {.font = AppTheme::customFont(20, QFont::Bold), .color = AppTheme::textColor()});
    present->contentLayout()->addWidget(m_presentFigure);
    Card *today = summaryCard(QStringLiteral("todaySummary"));
    today->contentLayout()->addWidget(plainLabel(QStringLiteral("TODAY STATUS"), today,
                                                 QStringLiteral("todayStatusCaption"), true,
                                                 student_parts::captionLook()));
    auto *todayRow = new QHBoxLayout;
    todayRow->setSpacing(AppTheme::spaceS);
    m_todayIcon = new IconLabel(QStringLiteral("wifi_off"), 20, AppTheme::amber(), today);
    m_todayIcon->setObjectName(QStringLiteral("todayStatusIcon"));
    todayRow->addWidget(m_todayIcon);
    m_todayText = plainLabel({}, today, QStringLiteral("todayStatus"), true,
                             {.font = AppTheme::customFont(15, QFont::Bold), .color = AppTheme::amber()});
    todayRow->addWidget(m_todayText, 1);
    today->contentLayout()->addLayout(todayRow);
    Card *wifi = summaryCard(QStringLiteral("wifiSummary"));
    wifi->contentLayout()->addWidget(plainLabel(QStringLiteral("WI-FI ATTENDANCE"), wifi,
                                                QStringLiteral("wifiFigureCaption"), true,
                                                student_parts::captionLook()));
    wifi->contentLayout()->addWidget(
        plainLabel(QStringLiteral("Automated Wi-Fi Ping"), wifi, QStringLiteral("wifiFigure"), true,
                   {.font = AppTheme::customFont(15, QFont::Bold), .color = AppTheme::textColor()}));
    // The stretch takes up spare height below the content, so captions stay aligned at the top
    // when one card is taller than its neighbours.
    for (Card *card : {present, today, wifi})
        card->contentLayout()->addStretch(1);
    layout->addWidget(summary);

    auto *recordsRow = new QHBoxLayout;
    QLabel *recordsHeading = plainLabel(QStringLiteral("Daily Attendance Records"), this,
                                        QStringLiteral("recordsHeading"), true, student_parts::headingLook());
    recordsRow->addWidget(recordsHeading, 1);
    m_recordCount
        = plainLabel({}, this, QStringLiteral("recordCount"), false,
                     {.font = AppTheme::customFont(13, QFont::DemiBold), .color = AppTheme::mutedText()});
    recordsRow->addWidget(m_recordCount, 0, Qt::AlignVCenter);
    layout->addLayout(recordsRow);

    m_days = new RecordList(this);
    m_days->setObjectName(QStringLiteral("attendanceDays"));
    m_days->setListName(recordsHeading->text());
    // The page scrolls the days with the cards above them.
    m_days->setFitsRows(true);
    m_days->setEmptyText(
        {QStringLiteral("event_busy"),
         QStringLiteral("No attendance records found yet. Connect to library Wi-Fi to start recording!")},
        {});
    layout->addWidget(m_days);
    layout->addStretch(1);
    // Has to come last, since it writes to the labels, the icon and the list created above.
    rebuild();
}

// Static, with guarded pointers passed by value: the coroutine's frame holds its own copies and
// does not touch the tab, which may be gone when the load returns.
QCoro::Task<> AttendanceHistoryTab::refreshLog(QPointer<StudentDashboard> dashboard,
                                               QPointer<QToolButton> button)
{
    try {
        if (dashboard)
            co_await dashboard->_refreshAttendanceLog();
    } catch (...) {
        // A detached task: nothing may escape it.
    }
    // Reached after a failed load as well, so the student can try again.
    if (button)
        button->setEnabled(true);
}

// One flag, active, decides the punch-out text, its colour and the accent, so these three cannot
// contradict each other.
RecordRow AttendanceHistoryTab::dayRow(int position, const AttendanceDay &day)
{
    const bool active = day.isActive();
    RecordRow row;
    // Day records carry no id: their place in the list is their key.
    row.key = QString::number(position);
    row.avatarIcon = QStringLiteral("calendar_today");
    row.avatarColor = AppTheme::primary();
    // Positions count from 0 but are shown from 1. The date goes in last, so a place marker inside
    // it would not be filled.
    row.title = QStringLiteral("#%1  %2").arg(position + 1).arg(day.date);
    // The badge shows "punched_out" as "PUNCHED OUT". The replacement works on a copy because
    // replace() changes its string in place, and the colour is looked up by the untouched status.
    row.badges = {{day.source, AppTheme::cyan()},
                  {QString(day.status).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper(),
                   statusColor(day.status, StatusList::Attendance)}};
    // An active day shows "Active" as its punch-out time even if the record carries one.
    row.subtitles = {
        RecordLine(QStringLiteral("Punch IN Time: ") + StudentDashboard::_formatAttendanceTime(day.inValue),
                   QStringLiteral("login"), AppTheme::successColor()),
        RecordLine(
            QStringLiteral("Punch OUT Time: ")
                + (active ? QStringLiteral("Active") : StudentDashboard::_formatAttendanceTime(day.outValue)),
            QStringLiteral("logout"), active ? AppTheme::successColor() : AppTheme::errorColor()),
    };
    row.tags = {{day.durationText(), AppTheme::mutedText(), QStringLiteral("timer")}};
    if (active)
        row.accent = AppTheme::successColor();
    return row;
}

void AttendanceHistoryTab::rebuild()
{
    // The guarded pointer turns null once the dashboard is destroyed; a rebuild arriving after
    // that does nothing.
    if (!m_dashboard)
        return;
    const StoreReader &store = read();
    const AttendanceSummary summary = AttendanceSummary::of(store.studentData().attendanceHistory);
    m_presentFigure->setText(
        QStringLiteral("%1 / %2 Days").arg(summary.presentDays).arg(summary.totalForSummary));
    const TodayPunch today = todayPunch(store.studentData().todayAttendance);
    // Punched out and not punched in share the amber colour and the wifi_off icon; the text alone
    // tells them apart.
    const QColor todayColor = today == TodayPunch::PunchedIn ? AppTheme::successColor() : AppTheme::amber();
    m_todayIcon->setIcon(today == TodayPunch::PunchedIn ? QStringLiteral("wifi")
                                                        : QStringLiteral("wifi_off"));
    m_todayIcon->setIconColor(todayColor);
    m_todayText->setText(today == TodayPunch::PunchedIn        ? QStringLiteral("PUNCHED IN (Active)")
                             : today == TodayPunch::PunchedOut ? QStringLiteral("PUNCHED OUT")
                                                               : QStringLiteral("NOT PUNCHED IN"));
    AppTheme::setTextColor(m_todayText, todayColor);
    m_recordCount->setText(QStringLiteral("%1 Record(s)").arg(summary.records));

    QList<RecordRow> rows;
    rows.reserve(summary.records);
    for (const QJsonValue &record : store.studentData().attendanceHistory) {
        // The size before the append is the new row's position, so skipped entries leave no gap:
        // an object, a null and an object give keys "0" and "1", titled #1 and #2.
        if (record.isObject())
            rows.append(dayRow(static_cast<int>(rows.size()), AttendanceDay::fromRecord(record.toObject())));
    }
    m_days->setRows(std::move(rows));
}

} // namespace brevanta
