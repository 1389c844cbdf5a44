/*
 * Works out where the student stands today from the attendance record, the Wi-Fi flag and the
 * current time, and shows it as a card. punchCardState() makes that decision without touching a
 * widget; rebuild() feeds it from the store and carries the result into the icons, badges, texts
 * and colours that the constructor created. Punch times are parsed here just to put them in order,
 * while their display goes through StudentDashboard::_formatAttendanceTime. The card keeps the
 * address of the store reader it is given, so that reader must outlive it.
 */
#include "views/student_dashboard/attendance_punch_card.h"

#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/student_dashboard/student_parts.h"
#include "views/student_dashboard/student_texts.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/icon_label.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>

namespace brevanta {

namespace {

using student_texts::textOfEither;

// A punch value counts when it holds something other than blanks or the dash placeholder.
std::optional<QString> countingPunch(const QJsonObject &record, const QString &key,
                                     const QString &fallbackKey)
{
    std::optional<QString> text = textOfEither(record, key, fallbackKey);
    // The text is handed on with its surrounding blanks; the pattern in readPunchMoment allows for
    // them.
    if (!text || text->trimmed().isEmpty() || *text == QStringLiteral("—"))
        return std::nullopt;
    return text;
}

// A punch time as the service writes it: a time of day, optionally after a date and before an offset.
struct PunchMoment
{
    // Empty for a bare time of day such as "09:05".
    std::optional<QDate> date;
    QTime time;
    // Empty when the text names no offset, which is not the same as 0, the value for "Z".
    std::optional<int> offsetSeconds;

    // Needs a date: it is dereferenced without a test, so callers check it first, as
    // punchOutPrecedesIn does. Without an offset the moment is taken in the computer's local time.
    QDateTime dateTime() const
    {
        if (offsetSeconds)
            return QDateTime(*date, time, Qt::OffsetFromUTC, *offsetSeconds);
        return QDateTime(*date, time);
    }
};

// Gives nothing unless the whole text is a valid time, so "Present" or a time followed by other
// words is refused.
std::optional<PunchMoment> readPunchMoment(const QString &text)
{
    // Groups 1 to 3 hold the date, 4 to 6 the time, 7 the fraction and 8 the offset; the code
    // below reads them by number, so a new capturing group would shift them. Being static, the
    // expression is built once.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(?:(\d{4})-(\d{2})-(\d{2})[T ])?(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.,](\d+))?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    PunchMoment moment;
    // The date group is optional and has length 0 when it took no part in the match.
    if (m.capturedLength(1) > 0) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // An impossible date such as 2024-02-30 refuses the whole text instead of falling back to
        // its time.
        if (!date.isValid())
            return std::nullopt;
        moment.date = date;
    }
    // The fraction is brought to exactly three digits: "5" becomes "500", so 500 ms, and "123456"
    // becomes 123. Without the padding ".5" would count as 5 ms.
    const int ms
        = m.capturedLength(7) > 0 ? m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt() : 0;
    // Missing seconds are an empty capture, which converts to 0. The pattern accepts any two
    // digits, so hours like 25 or minutes like 60 are turned away by the validity test that
    // follows.
    moment.time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!moment.time.isValid())
        return std::nullopt;
    const QString offset = m.captured(8);
    if (offset == QLatin1String("Z")) {
        moment.offsetSeconds = 0;
    } else if (!offset.isEmpty()) {
        // With the colon removed, "+05:30" and "+0530" read alike: 5 * 3600 + 30 * 60 = 19800
        // seconds. "+05" has no minute digits, which count as 0, giving 18000; "-03:30" gives
        // -12600.
        const QString digits = QString(offset.mid(1)).remove(QLatin1Char(':'));
        const int seconds = digits.left(2).toInt() * 3600 + digits.mid(2, 2).toInt() * 60;
        moment.offsetSeconds = offset.startsWith(QLatin1Char('-')) ? -seconds : seconds;
    }
    return moment;
}

} // namespace

// The status alone is not enough: a day marked "punched_out" whose punch-out time is missing or
// was dropped by punchCardState does not count as punched out.
bool PunchCardState::punchedOut() const
{
    return !punchedIn && outTime && status == QStringLiteral("punched_out");
}

// Equal times do not count as preceding, so a punch-out at the very moment of the punch-in is
// kept.
bool punchOutPrecedesIn(const QString &inTime, const QString &outTime)
{
    const auto in = readPunchMoment(inTime);
    const auto out = readPunchMoment(outTime);
    // If either text cannot be read as a time, plain text order decides.
    if (!in || !out)
        return outTime < inTime;
    // Full moments respect the offsets: a punch-in at 10:00+05:30 is 04:30 UTC, so a punch-out at
    // 05:00Z on the same date comes after it although its clock reading is lower.
    if (in->date && out->date)
        return out->dateTime() < in->dateTime();
    // With a date missing on either side, the times of day are compared and offsets are ignored:
    // in at 22:00 and out at 01:00 counts as out before in.
    return out->time < in->time;
}

// The current time comes in as an argument, so the result depends on nothing but what is passed.
PunchCardState punchCardState(const std::optional<QJsonObject> &today, bool wifiConnected,
                              const QDateTime &now)
{
    // No record for today is treated as an empty one, so the steps below need no separate case for
    // it.
    const QJsonObject record = today.value_or(QJsonObject());
    PunchCardState state;
    state.inTime = countingPunch(record, QStringLiteral("in_time"), QStringLiteral("inTime"));
    // While on the library's Wi-Fi, a missing punch-in is filled with the current time, so the
    // card reads as punched in unless the status says "punched_out". The added zeros give six
    // fraction digits, as in "2024-05-03 14:05:09.250000", which readPunchMoment can read like a
    // recorded time.
    if (!state.inTime && wifiConnected)
        state.inTime = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("000");
    state.outTime = countingPunch(record, QStringLiteral("out_time"), QStringLiteral("outTime"));
    if (state.outTime && (!state.inTime || punchOutPrecedesIn(*state.inTime, *state.outTime)))
        state.outTime.reset();
    state.status = textOrNone(record.value(QStringLiteral("status")));
    // A missing status differs from "punched_out", so a punch-in time without any status counts as
    // punched in. A punch-out time may remain beside it.
    state.punchedIn = state.inTime && state.status != QStringLiteral("punched_out");
    return state;
}

AttendancePunchCard::AttendancePunchCard(StudentDashboard *dashboard, const StoreReader &store,
                                         QWidget *parent)
    : TintBox(parent, AppTheme::spaceL, AppTheme::cardRadius)
    , m_dashboard(dashboard)
    , m_read(&store)
{
    using namespace student_parts;
    setObjectName(QStringLiteral("punchCard"));
    QVBoxLayout *layout = contentLayout();
    layout->setSpacing(AppTheme::spaceM);

    // The badges stand at the end of their lines, or under their titles on a narrow card.
    auto *titleRow = new ResponsiveBox(360, ResponsiveBox::Measure::Self, this);
    titleRow->setSpacings(AppTheme::spaceS, AppTheme::spaceS);
    titleRow->setAlignments(Qt::AlignVCenter, Qt::Alignment());
    // Icon and title sit in a widget of their own, so the responsive row treats them as one item
    // beside or above the badge.
    auto *titleLine = new QWidget(titleRow);
    auto *titleLayout = new QHBoxLayout(titleLine);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(AppTheme::spaceS);
    m_titleIcon = new IconLabel(QStringLiteral("wifi"), 22, AppTheme::grey(), titleLine);
    titleLayout->addWidget(m_titleIcon);
    QLabel *title
        = plainLabel(QStringLiteral("Automated Wi-Fi Attendance"), titleLine, QStringLiteral("punchTitle"),
                     true, {.font = AppTheme::customFont(16, QFont::Bold), .color = AppTheme::textColor()});
    titleLayout->addWidget(title, 1);
    titleRow->addWidget(titleLine, 1);
    m_badge = new StatusBadge(titleRow);
    m_badge->setObjectName(QStringLiteral("punchBadge"));
    titleRow->addWidget(m_badge, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(titleRow);

    auto *times = new QHBoxLayout;
    times->setSpacing(AppTheme::spaceM);
    // Builds one captioned box, adds it to the row with an equal share of the width and returns
    // just the value label, the part that rebuild() changes.
    auto timeBox = [this, times](const QString &caption, const QString &name) {
        auto *box = new TintBox(this, AppTheme::spaceM, 10);
        box->setColors(AppTheme::fieldFill(), AppTheme::hairline());
        box->contentLayout()->setSpacing(AppTheme::spaceXs);
        QLabel *c = plainLabel(caption, box, name + QStringLiteral("Caption"), true,
                               {.font = AppTheme::customFont(12), .color = AppTheme::mutedText()});
        box->contentLayout()->addWidget(c);
        QLabel *value
            = plainLabel({}, box, name, true,
                         {.font = AppTheme::customFont(16, QFont::Bold), .color = AppTheme::textColor()});
        box->contentLayout()->addWidget(value);
        times->addWidget(box, 1);
        return value;
    };
    m_inValue = timeBox(QStringLiteral("Punch IN Time"), QStringLiteral("punchInValue"));
    m_outValue = timeBox(QStringLiteral("Punch OUT Time"), QStringLiteral("punchOutValue"));
    layout->addLayout(times);

    // Kept as a member because its tint follows the connection; the footer box below has fixed
    // colours and stays local.
    m_network = new TintBox(this, AppTheme::spaceM, 10);
    m_network->setObjectName(QStringLiteral("punchNetwork"));
    auto *networkRow = new ResponsiveBox(330, ResponsiveBox::Measure::Self, m_network);
    networkRow->setSpacings(AppTheme::spaceS, AppTheme::spaceXs);
    networkRow->setAlignments(Qt::AlignVCenter, Qt::Alignment());
    auto *networkLine = new QWidget(networkRow);
    auto *networkLayout = new QHBoxLayout(networkLine);
    networkLayout->setContentsMargins(0, 0, 0, 0);
    networkLayout->setSpacing(AppTheme::spaceS);
    m_networkIcon = new IconLabel(QStringLiteral("wifi_lock"), 20, AppTheme::successColor(), networkLine);
    networkLayout->addWidget(m_networkIcon);
    m_networkTitle
        = plainLabel({}, networkLine, QStringLiteral("punchNetworkTitle"), true,
                     {.font = AppTheme::customFont(14, QFont::DemiBold), .color = AppTheme::textColor()});
    networkLayout->addWidget(m_networkTitle, 1);
    networkRow->addWidget(networkLine, 1);
    m_networkBadge = new StatusBadge(networkRow);
    m_networkBadge->setObjectName(QStringLiteral("punchNetworkBadge"));
    m_networkBadge->setLook(StatusBadge::Look::Outlined);
    networkRow->addWidget(m_networkBadge, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_network->contentLayout()->addWidget(networkRow);
    // The two addresses share a line while they fit and stack when the box gets too narrow for both.
    auto *addresses = new ResponsiveBox(420, ResponsiveBox::Measure::Self, m_network);
    addresses->setSpacings(AppTheme::spaceM, AppTheme::spaceXs);
    m_clientIp = plainLabel({}, addresses, QStringLiteral("punchClientIp"), true,
                            {.font = AppTheme::customFont(12), .color = AppTheme::mutedText()});
    m_branchIp = plainLabel({}, addresses, QStringLiteral("punchBranchIp"), true,
                            {.font = AppTheme::customFont(12), .color = AppTheme::mutedText()});
    addresses->addWidget(m_clientIp, 1);
    addresses->addWidget(m_branchIp, 1);
    // Side by side, the library address sits at the right edge; stacked, it lines up on the left
    // under the client address.
    const auto alignLibrary = [this](bool compact) {
        m_branchIp->setAlignment((compact ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    };
    // Called once by hand, because the signal connected next reports changes and not the state the
    // box starts in.
    alignLibrary(addresses->isCompact());
    // Naming the label as the context ends the connection when the label is destroyed, so the
    // lambda cannot run on a dead one.
    connect(addresses, &ResponsiveBox::compactChanged, m_branchIp, alignLibrary);
    m_network->contentLayout()->addWidget(addresses);
    layout->addWidget(m_network);

    auto *footer = new TintBox(this, AppTheme::spaceM, 10);
    footer->setObjectName(QStringLiteral("punchFooter"));
    footer->setColors(AppTheme::withAlpha(Qt::white, 0.03), AppTheme::hairline());
    auto *footerRow = new ResponsiveBox(420, ResponsiveBox::Measure::Self, footer);
    footerRow->setSpacings(AppTheme::spaceS, AppTheme::spaceXs);
    footerRow->setAlignments(Qt::AlignVCenter, Qt::Alignment());
    auto *footerLine = new QWidget(footerRow);
    auto *footerLayout = new QHBoxLayout(footerLine);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(AppTheme::spaceS);
    m_footerIcon = new IconLabel(QStringLiteral("wifi_find"), 18, AppTheme::mutedText(), footerLine);
    footerLayout->addWidget(m_footerIcon, 0, Qt::AlignVCenter);
    m_footerText = plainLabel({}, footerLine, QStringLiteral("punchFooterText"), true,
                              {.font = AppTheme::customFont(12), .color = AppTheme::mutedText()});
    footerLayout->addWidget(m_footerText, 1);
    footerRow->addWidget(footerLine, 1);
    m_historyLink = button(QStringLiteral("View History →"), {}, Look::Text,
                           QStringLiteral("punchHistoryLink"), {}, footerRow);
    // The tab is named by its bare number, so this depends on the dashboard's tab order and must
    // change along with it.
    connect(m_historyLink, &QPushButton::clicked, this, [this] {
        if (m_dashboard)
            m_dashboard->jumpToTab(4);
    });
    footerRow->addWidget(m_historyLink, 0, Qt::AlignRight | Qt::AlignVCenter);
    footer->contentLayout()->addWidget(footerRow);
    layout->addWidget(footer);

    // Fills in the texts left empty above, so it must follow the creation of the last widget.
    rebuild();
}

void AttendancePunchCard::rebuild()
{
    if (!m_dashboard)
        return;
    const StoreReader &store = *m_read;
    // Taken once per rebuild, so border, badge, times and footer all describe the same moment.
    const PunchCardState state
        = punchCardState(store.studentData().todayAttendance, store.studentData().isWifiConnected,
                         QDateTime::currentDateTime());
    const QColor green = AppTheme::successColor();
    const QColor red = AppTheme::errorColor();

    setColors(AppTheme::surface(), state.punchedIn ? green : AppTheme::withAlpha(AppTheme::grey(), 0.45),
              1.5);
    m_titleIcon->setIcon(state.punchedIn ? QStringLiteral("wifi") : QStringLiteral("wifi_off"));
    m_titleIcon->setIconColor(state.punchedIn ? green : AppTheme::grey());
    // The last case covers a day without a punch-in as well as one marked "punched_out" that lacks
    // a usable punch-out time.
    if (state.punchedIn)
        m_badge->setBadge(QStringLiteral("PUNCHED IN (Active)"), green);
    else if (state.punchedOut())
        m_badge->setBadge(QStringLiteral("PUNCHED OUT"), red);
    else
        m_badge->setBadge(QStringLiteral("NOT PUNCHED IN"), AppTheme::amber());

    // The formatter drops the fraction, so a punch-in filled with the current time looks like a
    // recorded one.
    m_inValue->setText(StudentDashboard::_formatAttendanceTime(state.inTime));
    QString out;
    // While punched in, a recorded punch-out time takes precedence over the word "Active".
    // Otherwise the time appears just for a completed punch-out, and a dash stands for the rest.
    if (state.punchedIn)
        out = state.outTime ? StudentDashboard::_formatAttendanceTime(state.outTime)
                            : QStringLiteral("Active");
    else
        out = state.punchedOut() ? StudentDashboard::_formatAttendanceTime(state.outTime)
                                 : QStringLiteral("—");
    m_outValue->setText(out);
    AppTheme::setTextColor(m_outValue, state.punchedIn ? green : red);

    // The network box follows the connection flag and not the punch state: a student who has
    // punched out but is still on the Wi-Fi sees it in green.
    const bool connected = store.studentData().isWifiConnected;
    const QColor networkColor = connected ? green : AppTheme::amber();
    m_network->setTint(networkColor, 0.08, 0.35);
    m_networkIcon->setIcon(connected ? QStringLiteral("wifi_lock") : QStringLiteral("wifi_off"));
    m_networkIcon->setIconColor(networkColor);
    m_networkTitle->setText(connected ? QStringLiteral("Official Library Wi-Fi")
                                      : QStringLiteral("Not Library Wi-Fi"));
    m_networkBadge->setBadge(connected ? QStringLiteral("MATCHED") : QStringLiteral("IP MISMATCH"),
                             networkColor);
    // "Checking..." stands for an address not yet known; an address that is present but empty is
    // shown as it is.
    m_clientIp->setText(QStringLiteral("Connected IP: ")
                        + store.studentData().clientIp.value_or(QStringLiteral("Checking...")));
    // Here an empty address counts like a missing one, and both read "Any Wi-Fi".
    const QString library = store.studentData().branchIp && !store.studentData().branchIp->isEmpty()
        ? *store.studentData().branchIp
        : QStringLiteral("Any Wi-Fi");
    m_branchIp->setText(QStringLiteral("Library IP: ") + library);

    // The footer goes by the punch state, so it changes together with the card's border and title
    // icon.
    m_footerIcon->setIcon(state.punchedIn ? QStringLiteral("check_circle") : QStringLiteral("wifi_find"));
    m_footerIcon->setIconColor(state.punchedIn ? green : AppTheme::mutedText());
    m_footerText->setText(
        state.punchedIn
            ? QStringLiteral("Connected to Official Library Wi-Fi. Attendance actively recorded.")
            : QStringLiteral("Connect to Library Wi-Fi to Punch IN automatically in background."));
}

} // namespace brevanta
