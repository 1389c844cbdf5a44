/*
 * Lists the online registration requests, narrows them by status and sends approvals and
 * rejections to the store. Rebuilding turns each request into a row and keeps the request under
 * the row's key, so that a click can be traced back to its data. A decision runs in a free
 * coroutine and is entered in the dashboard's shared decisions, from which rebuild also reads
 * which rows to mark busy. The status filter works on rows already in the list, and the count
 * badge follows what is shown.
 */
#include "views/admin_dashboard/panels/registration_requests_panel.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/widgets/avatar.h"
#include "views/widgets/card.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/status_colors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// These ids serve both as row actions and as the names under which decisions are begun. Rebuild
// hands the name read back from the decisions to setRowBusy, so the two uses must keep the same
// strings.
const QString kApprove = QStringLiteral("approve");
const QString kReject = QStringLiteral("reject");

QString dashOr(const QJsonValue &value)
{
    return textOr(value, QStringLiteral("—"));
}

// Works on the store alone and never touches the panel, so the panel may close during the load.
// Exceptions end here because the constructor does not await the task.
QCoro::Task<> loadRequests(LibraryStore *store)
{
    try {
        co_await store->loadRegistrationRequests();
    } catch (...) { }
}

// Approve or reject from the panel: a snack bar of its own on success while the panel is still shown;
// failures reach the user through the home layout's error bar.
QCoro::Task<> decide(QPointer<AdminDashboard> dashboard, QPointer<RegistrationRequestsPanel> panel, int id,
                     QString name, bool approve)
{
    try {
        // The pointers and the name are held by value, since the row, the panel or the dashboard
        // may disappear while the task is suspended.
        if (!dashboard)
            co_return;
        LibraryStore *store = dashboard->store();
        const QString key = registrationKey(id);
        // A refusal from begin stops the task before a request is sent, which keeps the same
        // registration from being decided twice at once through these shared decisions.
        if (!dashboard->decisions()->begin(key, approve ? kApprove : kReject))
            co_return;
        // A named task: GCC 12 destroys a conditional operator's temporary task too early.
        const BranchStamp readFrom = dashboard->read().branchStamp();
        QCoro::Task<ActionOutcome> decision = approve ? store->approveRegistrationRequest(readFrom, id)
                                                      : store->rejectRegistrationRequest(readFrom, id);
        const bool ok = co_await std::move(decision);
        // The entry is closed for a false result as well as for a success, and before the panel is
        // looked at: the decisions belong to the dashboard and must be released even if this panel
        // has closed meanwhile.
        if (dashboard)
            dashboard->decisions()->end(key);
        if (!ok || !panel)
            co_return;
        if (approve)
            SnackBar::show(panel,
                           QStringLiteral("Student ") + name + QStringLiteral(" approved and registered!"),
                           SnackKind::Success);
        else
            SnackBar::show(panel, QStringLiteral("Registration request rejected."), SnackKind::Plain);
    } catch (...) { }
}

} // namespace

RecordRow registrationRequestRow(const QJsonObject &request, const QString &key)
{
    RecordRow row;
    row.key = key;
    const QJsonValue name = request.value(QStringLiteral("name"));
    row.title = textOr(name, QStringLiteral("Student"));
    // The initial is taken from the real name, not from the "Student" title; without a name the
    // fallback "S" is passed.
    row.avatarText = Avatar::initialOf(isPresent(name) ? asText(name) : QString(), QStringLiteral("S"));
    const auto photo = textOrNone(request.value(QStringLiteral("photo_url")));
    if (photo && !photo->isEmpty())
        row.avatarImage = QUrl(resolveImageUrl(photo));
    const QJsonValue status = request.value(QStringLiteral("status"));
    const QString statusText = isPresent(status) ? asText(status) : QString();
    // Only the badge treats an absent status as pending. The text itself stays empty, and that
    // empty text goes into the colour choice, the button test and the filter key below.
    row.badges = {{isPresent(status) ? statusText.toUpper() : QStringLiteral("PENDING"),
                   statusColor(statusText, StatusList::Registrations)}};
    // The lines wrap onto a second where a narrow row cannot hold them: a usual e-mail address or the
    // time as received (to the microsecond) fills a line at the narrowest window.
    const auto wrapping = [](QString text) {
        RecordLine line(std::move(text));
        line.lines = 2;
        return line;
    };
    row.subtitles << wrapping(QStringLiteral("Mobile: ") + dashOr(request.value(QStringLiteral("mobile")))
                              + QStringLiteral(" • Email: ")
                              + dashOr(request.value(QStringLiteral("email"))));
    const auto address = textOrNone(request.value(QStringLiteral("address")));
    if (address && !address->isEmpty())
        row.subtitles << wrapping(QStringLiteral("Address: ") + *address);
    row.subtitles << wrapping(QStringLiteral("Requested On: ")
                              + textOr(request.value(QStringLiteral("created_at")), QString()));
    // Buttons need a status that is present and exactly "pending" in lower case; a decided
    // request, such as "approved", is shown without them.
    if (isPresent(status) && statusText == QLatin1String("pending")) {
        // Both actions carry whether the id can be read as an integer, the same test by which
        // onAction drops a click.
        const bool id = _parseNullableInt(request.value(QStringLiteral("id"))).has_value();
        RecordAction approve {kApprove, QStringLiteral("Approve"), QStringLiteral("check"),
                              {},       AppTheme::standardGreen(), RecordAction::Style::Filled,
                              id};
        RecordAction reject {kReject, QStringLiteral("Reject"), QStringLiteral("close"),
                             {},      AppTheme::errorColor(),   RecordAction::Style::Outlined,
                             id};
        row.actions = {approve, reject};
    }
    // The status as received, not the upper-case badge text, since it has to equal the filter's
    // values "pending", "approved" and "rejected".
    row.filterKey = statusText;
    row.searchText = row.title;
    return row;
}

DashboardTab *AdminDashboard::_buildRegistrationRequestsTab()
{
    return new RegistrationRequestsPanel(this);
}

// The order matters in places: the badge exists before the list whose count it shows, and the
// filter is applied before the first rebuild so that the rows arrive already narrowed.
RegistrationRequestsPanel::RegistrationRequestsPanel(AdminDashboard *dashboard)
    : DashboardTab(dashboard->store())
    , m_dashboard(dashboard)
    , m_store(dashboard->store())
{
    m_page = new QVBoxLayout(this);
    m_page->setSpacing(AppTheme::spaceL);

    auto *heading = new QLabel(QStringLiteral("Registration Requests"), this);
    heading->setObjectName(QStringLiteral("registrationsHeading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    AppTheme::setTextStyle(heading, AppTheme::TextStyle::HeadlineMedium);
    auto *subheading = new QLabel(
        QStringLiteral("Review and approve online registration requests submitted by prospective students."),
        this);
    subheading->setObjectName(QStringLiteral("registrationsSubheading"));
    subheading->setTextFormat(Qt::PlainText);
    subheading->setWordWrap(true);
    AppTheme::setStyleProperty(subheading, "tone", QStringLiteral("muted"));
    auto *headings = new QVBoxLayout;
    headings->setSpacing(4);
    headings->addWidget(heading);
    headings->addWidget(subheading);
    m_page->addLayout(headings);

    auto *filterCard = new Card(this);
    filterCard->setObjectName(QStringLiteral("registrationsFilterCard"));
    auto *filterRow = new QHBoxLayout;
    filterRow->setSpacing(AppTheme::spaceM);
    auto *filterIcon = new QLabel(filterCard);
    filterIcon->setPixmap(
        Icons::icon(QStringLiteral("filter_list"), AppTheme::mutedText(), 22).pixmap(22, 22));
    m_filter = new DropDownField(QStringLiteral("statusFilter"), QString(), filterCard);
    // Except for "all", which setStatusFilter turns into no filter, each value is compared with
    // the rows' filter key and must match the status text of the requests.
    m_filter->setItems({
        {QStringLiteral("pending"), QStringLiteral("Pending Requests"), AppTheme::warningAccent()},
        {QStringLiteral("all"), QStringLiteral("All Requests"), Qt::white},
        {QStringLiteral("approved"), QStringLiteral("Approved Only"), AppTheme::standardGreen()},
        {QStringLiteral("rejected"), QStringLiteral("Rejected Only"), AppTheme::standardRedAccent()},
    });
    // Set before valueChanged is connected: setStatusFilter uses the list and the badge, and
    // neither has been created yet.
    m_filter->setValue(_statusFilter);
    m_filter->comboBox()->setAccessibleName(QStringLiteral("Status filter"));
    filterRow->addWidget(filterIcon, 0, Qt::AlignVCenter);
    filterRow->addWidget(m_filter, 1);
    filterCard->contentLayout()->addLayout(filterRow);
    m_page->addWidget(filterCard);
    connect(m_filter, &DropDownField::valueChanged, this, [this](const QVariant &value) {
        if (value.isValid())
            setStatusFilter(value.toString());
    });

    auto *listCard = new Card(this);
    listCard->setObjectName(QStringLiteral("registrationsListCard"));
    listCard->contentLayout()->setSpacing(AppTheme::spaceM);
    auto *listHeader = new QHBoxLayout;
    auto *listTitle = new QLabel(QStringLiteral("Student Approvals List"), listCard);
    listTitle->setObjectName(QStringLiteral("registrationsListTitle"));
    listTitle->setTextFormat(Qt::PlainText);
    listTitle->setWordWrap(true);
    AppTheme::setTextStyle(listTitle, AppTheme::TextStyle::TitleLarge);
    m_count = new StatusBadge(QString(), AppTheme::primary(), listCard);
    m_count->setObjectName(QStringLiteral("registrationsCount"));
    listHeader->addWidget(listTitle, 1);
    listHeader->addWidget(m_count, 0, Qt::AlignVCenter);
    listCard->contentLayout()->addLayout(listHeader);
    m_list = new RecordList(listCard);
    m_list->setObjectName(QStringLiteral("registrationsList"));
    m_list->setListName(listTitle->text());
    m_list->setEmptyText(
        {QStringLiteral("how_to_reg"), QStringLiteral("No Registration Requests Found"),
         QStringLiteral("Pending signups submitted via directory website or app will appear here.")},
        {QStringLiteral("how_to_reg"), QStringLiteral("No Registration Requests Found"),
         QStringLiteral("Pending signups submitted via directory website or app will appear here.")});
    // The header's badge already counts the shown requests.
    m_list->setCompactBelow(560);
    m_list->setActionsAlignment(Qt::AlignRight);
    listCard->contentLayout()->addWidget(m_list, 1);
    m_page->addWidget(listCard, 1);
    connect(m_list, &RecordList::actionTriggered, this, &RegistrationRequestsPanel::onAction);
    connect(m_list, &RecordList::countChanged, this, [this](int shown, int) {
        m_count->setBadge(QString::number(shown) + QStringLiteral(" Request(s)"), AppTheme::primary());
    });

    // Gives the page its first margins without waiting for a resize event.
    updatePadding();
    setStatusFilter(_statusFilter);
    rebuild();
    // Its own load, besides the frame's load of the tab.
    loadRequests(m_store);
}

void RegistrationRequestsPanel::setStatusFilter(const QString &filter)
{
    _statusFilter = filter;
    // Filtering is local: nothing is loaded again.
    m_list->proxy()->setFilterKey(filter == QLatin1String("all") ? std::nullopt
                                                                 : std::optional<QString>(filter));
    // Written directly as well, so the badge is right after a filter change without relying on
    // countChanged.
    m_count->setBadge(QString::number(m_list->shownCount()) + QStringLiteral(" Request(s)"),
                      AppTheme::primary());
}

// Replaces rows and lookup table together from the store's data. The rows must be set before the
// busy marks, which are addressed by row key.
void RegistrationRequestsPanel::rebuild()
{
    QList<RecordRow> rows;
    QHash<QString, QJsonObject> requests;
    QHash<QString, int> seen;
    rows.reserve(read().students().registrationRequests.size());
    for (const QJsonObject &request : std::as_const(read().students().registrationRequests)) {
        const QString id = asText(request.value(QStringLiteral("id")));
        // Counts earlier requests with the same id to keep row keys unique: three requests with id
        // 7 get the keys "7", "7#1" and "7#2". Without the suffix, later ones would overwrite
        // earlier ones in the table.
        const int occurrence = seen[id]++;
        const QString key = occurrence ? id + QStringLiteral("#%1").arg(occurrence) : id;
        requests.insert(key, request);
        rows << registrationRequestRow(request, key);
    }
    m_requests = requests;
    m_list->setRows(std::move(rows));
    // The decisions running for these requests, also those started from the overview.
    for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it) {
        const auto id = _parseNullableInt(it.value().value(QStringLiteral("id")));
        // Decisions are looked up by the request's id, not by the row key, so rows "7" and "7#1"
        // are both marked busy by one decision. Without a readable id or a dashboard the text
        // stays empty and the row is marked as not busy.
        const QString decision
            = id && m_dashboard ? m_dashboard->decisions()->action(registrationKey(*id)) : QString();
        m_list->setRowBusy(it.key(), !decision.isEmpty(), decision);
    }
    m_count->setBadge(QString::number(m_list->shownCount()) + QStringLiteral(" Request(s)"),
                      AppTheme::primary());
}

// A key no longer in the table yields an empty object, which has no id, so clicks on vanished rows
// end at the same test as requests without a usable id.
void RegistrationRequestsPanel::onAction(const QString &rowKey, const QString &actionId)
{
    const QJsonObject request = m_requests.value(rowKey);
    const auto id = _parseNullableInt(request.value(QStringLiteral("id")));
    if (!id)
        return;
    // Read now, because the request may have left the table by the time the snack bar needs the
    // name.
    const QString name = textOr(request.value(QStringLiteral("name")), QStringLiteral("Student"));
    // Any action id other than kApprove counts as a rejection, so a further row action would need
    // its own branch before this call.
    decide(m_dashboard, this, *id, name, actionId == kApprove);
}

// Goes by the width of the whole window, not of the panel: 599 gives a padding of 12, 600 gives
// 24.
void RegistrationRequestsPanel::updatePadding()
{
    const int pad = window()->width() < 600 ? 12 : 24;
    m_page->setContentsMargins(pad, pad, pad, pad);
}

void RegistrationRequestsPanel::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    updatePadding();
}

} // namespace brevanta
