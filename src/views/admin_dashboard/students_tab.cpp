#include "views/admin_dashboard/students_tab.h"

#include "models/formatting.h"
#include "models/value_parsers.h"
#include "platform/service_pages.h"
#include "platform/url_launcher.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/daily_attendance_dialog.h"
#include "views/admin_dashboard/fee_dialogs.h"
#include "views/admin_dashboard/student_form_dialog.h"
#include "views/admin_dashboard/student_profile_dialog.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/keyed_widget_list.h"
#include "views/widgets/record_list.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/snack_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// The window width below which a card's actions stand under its details.
constexpr int kCardsCompactBelow = 700;
// The window width below which the heading's buttons stand under its title, and the status filter under
// the search.
constexpr int kHeadingCompactBelow = 600;
// The registration box lists this many requests at most.
constexpr int kRequestRows = 5;

bool isInactive(const StudentModel &student)
{
    return student.status == QLatin1String("inactive");
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

RecordAction iconAction(const QString &id, const QString &icon, const QString &toolTip, const QColor &color)
{
    return {id, {}, icon, toolTip, color, RecordAction::Style::Icon};
}

// The buttons of a student's card. Every card of a state shares one list: 10,000 cards would otherwise
// hold 10,000 copies of it.
const QList<RecordAction> &studentCardActions(bool inactive)
{
    const auto make = [](bool forInactive) {
        return QList<RecordAction> {
            iconAction(QStringLiteral("payment"), QStringLiteral("payments"),
                       QStringLiteral("Manual Fee Payment"), AppTheme::secondary()),
            iconAction(QStringLiteral("refund"), QStringLiteral("currency_rupee"),
                       QStringLiteral("Process Fee Refund"), AppTheme::violet()),
            iconAction(QStringLiteral("profile"), QStringLiteral("visibility"),
                       QStringLiteral("View Profile"), AppTheme::info()),
            iconAction(QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Edit Student Details"),
                       AppTheme::warning()),
            forInactive ? iconAction(QStringLiteral("toggle"), QStringLiteral("check_circle"),
                                     QStringLiteral("Activate Student"), AppTheme::successColor())
                        : iconAction(QStringLiteral("toggle"), QStringLiteral("block"),
                                     QStringLiteral("Deactivate Student"), AppTheme::errorColor()),
            iconAction(QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Delete Student"),
                       AppTheme::errorColor()),
        };
    };
    // Made once on whichever thread maps cards first (long lists are mapped on the worker thread).
    static const QList<RecordAction> active = make(false);
    static const QList<RecordAction> inactiveActions = make(true);
    return inactive ? inactiveActions : active;
}

// A small button of the heading: outlined or filled, in an accent colour of the theme.
QPushButton *headerButton(const QString &text, const QString &icon, const QString &accent,
                          const QColor &color, bool filled, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    Icons::setLeadingIcon(button, icon, filled ? AppTheme::onSurface() : color, 18);
    button->setCursor(Qt::PointingHandCursor);
    AppTheme::setStyleProperty(button, "small", true);
    AppTheme::setStyleProperty(button, "accent", accent);
    if (filled)
        AppTheme::setStyleProperty(button, "filled", true);
    else
        AppTheme::setStyleProperty(button, "variant", QStringLiteral("outlined"));
    return button;
}

} // namespace

// A registration request in the students tab's box: its name and mobile, and approve and reject. Kept
// across reloads, so a focused button keeps its focus.
class StudentsRequestRow : public QWidget
{
public:
    StudentsRequestRow(StudentsTab *tab, QWidget *parent)
        : QWidget(parent)
    {
        auto *rowLayout = new QHBoxLayout(this);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(AppTheme::spaceXs);
        m_label = new ElidedLabel(this);
        m_label->setObjectName(QStringLiteral("registrationText"));
        AppTheme::setTextStyle(m_label, AppTheme::TextStyle::BodyMedium);
        rowLayout->addWidget(m_label, 1);
        for (const bool approve : {true, false}) {
            auto *button = new BusyButton(QString(), BusyButton::Variant::Text, this);
            button->setObjectName(approve ? QStringLiteral("approveRequest")
                                          : QStringLiteral("rejectRequest"));
            button->setIcon(approve
                                ? Icons::icon(QStringLiteral("check_circle"), AppTheme::successColor(), 22)
                                : Icons::icon(QStringLiteral("cancel"), AppTheme::errorColor(), 22));
            const QString what = approve ? QStringLiteral("Approve") : QStringLiteral("Reject");
            button->setAccessibleName(what + QStringLiteral(" request"));
            button->setToolTip(what);
            button->setCursor(Qt::PointingHandCursor);
            // The shared decision guard, not the button's own action, keeps it busy: a decision started
            // on another tab disables this row too.
            QPointer<StudentsTab> owner(tab);
            connect(button, &QPushButton::clicked, this,
                    [this, owner, approve] { StudentsTab::decideRequestOf(owner, m_id, approve); });
            rowLayout->addWidget(button);
            (approve ? m_approve : m_reject) = button;
        }
    }

    void show(const QJsonObject &request, int position)
    {
        setObjectName(QStringLiteral("registrationRow%1").arg(position));
        m_id = request.value("id").toInt();
        const QJsonValue name = request.value("name");
        const QJsonValue mobile = request.value("mobile");
        m_label->setFullText((name.isString() ? name.toString() : QStringLiteral("Unknown"))
                             + QStringLiteral(" • ") + (mobile.isString() ? mobile.toString() : QString()));
    }

    // Busy while this row's request is being decided, wherever it was started; the spinner on the
    // button of the action that runs.
    void showDecision(const AdminDecisions &decisions)
    {
        const QString key = registrationKey(m_id);
        const bool deciding = decisions.isDeciding(key);
        const QString action = decisions.action(key);
        m_approve->setBusy(deciding, action == QLatin1String("approve"));
        m_reject->setBusy(deciding, action == QLatin1String("reject"));
    }

private:
    ElidedLabel *m_label;
    BusyButton *m_approve = nullptr;
    BusyButton *m_reject = nullptr;
    int m_id = 0;
};

// What the search compares, carried in the row's search text (which the tab's search reads in place of
// the list's own): the name in lower case, then the mobile as stored, the name's length in the first two
// code units. A keystroke then compares each row where it stands, with no lookup by its key, and a row
// that changes brings its own.
QString searchNeedles(const StudentModel &student)
{
    const QString lowerName = student.name.toLower();
    const auto length = quint32(lowerName.size());
    QString needles;
    needles.reserve(2 + lowerName.size() + student.mobile.size());
    needles += QChar(char16_t(length >> 16));
    needles += QChar(char16_t(length & 0xFFFF));
    needles += lowerName;
    needles += student.mobile;
    return needles;
}

// A name matches ignoring case; a mobile number only as typed.
bool needlesMatch(QStringView needles, const QString &lowerQuery, const QString &query)
{
    if (needles.size() < 2)
        return false;
    const qsizetype length = qsizetype(needles.at(0).unicode()) << 16 | needles.at(1).unicode();
    const QStringView both = needles.sliced(2);
    return both.first(length).contains(lowerQuery) || both.sliced(length).contains(query);
}

RecordRow studentCardRow(const StudentModel &student)
{
    RecordRow row;
    row.key = QString::number(student.id);
    row.title = student.name;
    // The whole name, wrapping when narrow rather than cut by the fee balance.
    row.titleLines = RecordRow::allLines;
    const bool inactive = isInactive(student);
    const QColor statusColor = inactive ? AppTheme::errorColor() : AppTheme::successColor();
    if (student.studentCode && !student.studentCode->isEmpty())
        row.badges.append(
            {QLatin1Char('(') + *student.studentCode + QLatin1Char(')'), AppTheme::mutedText()});
    // Texts that repeat from card to card are shared (internText), not held once per card.
    row.badges.append({internText(student.status.toUpper()), statusColor});

    if (student.email && !student.email->isEmpty())
        row.subtitles.append(RecordLine(*student.email, QStringLiteral("mail")));
    QString mobileLine = QStringLiteral("Mobile: ") + student.mobile;
    if (student.branchName && !student.branchName->isEmpty())
        mobileLine += QStringLiteral(" • ") + *student.branchName;
    row.subtitles.append(RecordLine(mobileLine, QStringLiteral("phone")));

    const ActiveBookingSummary booking = student.activeBooking.value_or(ActiveBookingSummary());
    if (const std::optional<QString> &end = booking.endDate ? booking.endDate : booking.endDateRaw) {
        row.tags.append({internText(QStringLiteral("Valid till ") + *end), AppTheme::successColor(),
                         QStringLiteral("calendar_today")});
    } else {
        row.tags.append({QStringLiteral("No Active Membership"), AppTheme::neutral()});
    }
    if (booking.seatNumber) {
        QString seat = QStringLiteral("Seat: ") + *booking.seatNumber;
        if (booking.planName)
            seat += QStringLiteral(" (") + *booking.planName + QLatin1Char(')');
        row.tags.append({internText(seat), AppTheme::primary(), QStringLiteral("event_seat")});
    } else {
        row.tags.append({QStringLiteral("No active booking"), AppTheme::neutral()});
    }
    row.tags = sharedBadges(std::move(row.tags));

    row.trailingText
        = internText(QStringLiteral("Fee Balance: ₹") + NumFormatting::fixedAmount(student.walletBalance, 2));
    row.trailingColor = AppTheme::successColor();

    row.actions = studentCardActions(inactive);
    row.searchText = searchNeedles(student);
    row.filterKey = student.status;
    return row;
}

StudentsTab::StudentsTab(AdminDashboard *dashboard, QWidget *parent)
    : DashboardTab(dashboard->store(), parent)
    , m_dashboard(dashboard)
    , m_store(dashboard->store())
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(AppTheme::spaceL);

    // The heading: the title beside the buttons, or above them when narrow so that it is never cut
    // to nothing; the title takes what the buttons leave and the buttons wrap.
    auto *heading = new ResponsiveBox(kHeadingCompactBelow, ResponsiveBox::Measure::Window, this);
    heading->setObjectName(QStringLiteral("studentsHeading"));
    heading->setSpacings(AppTheme::spaceS, AppTheme::spaceS);
    // Stacked, the title row spans the width: aligned, it would shrink to an elided nothing.
    heading->setAlignments(Qt::AlignVCenter, {});
    auto *titleRow = new QWidget(heading);
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(AppTheme::spaceS);
    auto *icon = new QLabel(Icons::glyph(QStringLiteral("school")), titleRow);
    icon->setFont(Icons::font(28));
    AppTheme::setStyleProperty(icon, "tone", QStringLiteral("primary"));
    auto *title = new ElidedLabel(QStringLiteral("Library Students"), titleRow);
    title->setObjectName(QStringLiteral("studentsTitle"));
    AppTheme::setTextStyle(title, AppTheme::TextStyle::HeadlineMedium);
    titleLayout->addWidget(icon);
    titleLayout->addWidget(title, 1);
    heading->addWidget(titleRow, 1);
    m_layout->addWidget(heading);

    auto *buttons = new QWidget(heading);
    buttons->setObjectName(QStringLiteral("studentsActions"));
    auto *buttonFlow = new FlowLayout(buttons, AppTheme::spaceS, AppTheme::spaceS);
    buttonFlow->setContentsMargins(0, 0, 0, 0);
    auto *exportButton = headerButton(QStringLiteral("Export CSV"), QStringLiteral("file_download"),
                                      QStringLiteral("success"), AppTheme::successColor(), false,
                                      QStringLiteral("exportCsvButton"), buttons);
    auto *attendanceButton
        = headerButton(QStringLiteral("Attendance"), QStringLiteral("fact_check"), QStringLiteral("primary"),
                       AppTheme::primary(), false, QStringLiteral("attendanceButton"), buttons);
    auto *addButton
        = headerButton(QStringLiteral("Add Student"), QStringLiteral("person_add"), QStringLiteral("primary"),
                       AppTheme::primary(), true, QStringLiteral("addStudentButton"), buttons);
    buttonFlow->addWidget(exportButton);
    buttonFlow->addWidget(attendanceButton);
    buttonFlow->addWidget(addButton);
    heading->addWidget(buttons);
    connect(exportButton, &QPushButton::clicked, this, [] {
        // The page asks the service for the file itself; the launch's outcome is not looked at.
        urlLauncher()->launch(studentsExportUrl());
    });
    connect(attendanceButton, &QPushButton::clicked, this,
            [this] { _showAdminAttendanceDialog(m_dashboard); });
    connect(addButton, &QPushButton::clicked, this, [this] { _showAddStudentDialog(m_dashboard); });

    // The filter card: search, status and, while either filters, a button that clears both.
    auto *filterCard = new QFrame(this);
    filterCard->setObjectName(QStringLiteral("studentsFilterCard"));
    AppTheme::setStyleProperty(filterCard, "card", true);
    auto *filterLayout = new QVBoxLayout(filterCard);
    filterLayout->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM);
    // In a narrow window the search takes a line of its own, so its hint shows whole.
    auto *filters = new ResponsiveBox(kHeadingCompactBelow, ResponsiveBox::Measure::Window, filterCard);
    filters->setSpacings(AppTheme::spaceS, AppTheme::spaceS);
    filterLayout->addWidget(filters);
    m_search = searchField(QStringLiteral("Search by name or mobile..."), QStringLiteral("studentSearch"),
                           filterCard);
    // The text the dashboard remembers, so that the field says what the list is filtered by.
    m_search->setText(m_dashboard->_searchQuery);
    m_statusFilter = new ElidingComboBox(filterCard);
    m_statusFilter->setObjectName(QStringLiteral("statusFilter"));
    m_statusFilter->setAccessibleName(QStringLiteral("Status"));
    m_statusFilter->addItem(QStringLiteral("All Status"), QStringLiteral("all"));
    m_statusFilter->addItem(QStringLiteral("Active"), QStringLiteral("active"));
    m_statusFilter->addItem(QStringLiteral("Inactive"), QStringLiteral("inactive"));
    m_statusFilter->setCurrentIndex(std::max(0, m_statusFilter->findData(m_dashboard->_statusFilter)));
    m_clearFilters = new QToolButton(filterCard);
    m_clearFilters->setObjectName(QStringLiteral("clearFiltersButton"));
    m_clearFilters->setIcon(Icons::icon(QStringLiteral("filter_alt_off"), AppTheme::mutedText(), 22));
    m_clearFilters->setToolTip(QStringLiteral("Clear filters"));
    m_clearFilters->setAccessibleName(QStringLiteral("Clear filters"));
    m_clearFilters->setCursor(Qt::PointingHandCursor);
    m_clearFilters->setAutoRaise(true);
    filters->addWidget(m_search, 1);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(AppTheme::spaceS);
    statusRow->addWidget(m_statusFilter, 1);
    statusRow->addWidget(m_clearFilters);
    filters->addLayout(statusRow);
    m_layout->addWidget(filterCard);
    connect(m_search, &QLineEdit::textEdited, this, &StudentsTab::onSearchEdited);
    connect(m_statusFilter, &QComboBox::activated, this, &StudentsTab::onStatusChosen);
    connect(m_clearFilters, &QToolButton::clicked, this, &StudentsTab::clearFilters);

    // The registration requests awaiting a decision (what the store holds from their own tab).
    m_requestBox = new QFrame(this);
    m_requestBox->setObjectName(QStringLiteral("registrationBox"));
    AppTheme::setStyleProperty(m_requestBox, "notice", QStringLiteral("warning"));
    auto *requestLayout = new QVBoxLayout(m_requestBox);
    requestLayout->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceS);
    requestLayout->setSpacing(AppTheme::spaceXs);
    m_requestTitle = new QLabel(m_requestBox);
    m_requestTitle->setObjectName(QStringLiteral("registrationTitle"));
    m_requestTitle->setTextFormat(Qt::PlainText);
    AppTheme::setStyleProperty(m_requestTitle, "tone", QStringLiteral("warning"));
    m_requestTitle->setFont(AppTheme::customFont(14, QFont::Bold));
    requestLayout->addWidget(m_requestTitle);
    m_requestRows = new KeyedWidgetList(m_requestBox, 0);
    m_requestRows->setObjectName(QStringLiteral("registrationRows"));
    requestLayout->addWidget(m_requestRows);
    m_requestBox->hide();
    m_layout->addWidget(m_requestBox);

    m_list = new RecordList(this);
    m_list->setObjectName(QStringLiteral("studentList"));
    m_list->setListName(title->fullText());
    m_list->setCompactBelow(kCardsCompactBelow, RecordListView::Measure::Window);
    m_list->setActionsAlignment(Qt::AlignLeft);
    // The cards stand in the page, which scrolls as a whole: a short window keeps room for them.
    m_list->setFitsRows(true);
    const EmptyState::Text empty {QStringLiteral("person_search"),
                                  QStringLiteral("No matching students found."),
                                  QStringLiteral("Try adjusting your search criteria or filter options.")};
    m_list->setEmptyText(empty, empty);
    m_layout->addWidget(m_list);
    m_layout->addStretch(1);
    connect(m_list, &RecordList::actionTriggered, this, &StudentsTab::onAction);

    updatePadding();
    // The search and status the dashboard remembers from an earlier visit.
    applyFilter();
    rebuild();
}

void StudentsTab::rebuild()
{
    // The requests are not this tab's own load: they come when no screen has loaded them for the branch.
    m_store->ensureLoaded(StoreList::RegistrationRequests);
    // The filter stays across a reload: a student whose name or mobile changed has a changed row, which
    // the list filters again as it comes in, so the other rows are not filtered again.
    m_list->setRecords(read().students().adminStudents, &studentCardRow,
                       RecordListModel::Remap::WhenListChanged);
    rebuildRequests();
    updateFilterControls();
}

void StudentsTab::onSearchEdited(const QString &text)
{
    m_dashboard->_searchQuery = text.trimmed();
    applyFilter();
    updateFilterControls();
}

void StudentsTab::onStatusChosen(int index)
{
    const QString value = m_statusFilter->itemData(index).toString();
    m_dashboard->_statusFilter = value.isEmpty() ? QStringLiteral("all") : value;
    applyFilter();
    updateFilterControls();
}

void StudentsTab::clearFilters()
{
    m_dashboard->_searchQuery.clear();
    m_dashboard->_statusFilter = QStringLiteral("all");
    // The field follows: a text left in it would claim a filter the list no longer applies.
    m_search->clear();
    m_statusFilter->setCurrentIndex(0);
    applyFilter();
    updateFilterControls();
    m_search->setFocus(Qt::OtherFocusReason);
}

void StudentsTab::applyFilter()
{
    const QString status = m_dashboard->_statusFilter;
    std::optional<QString> key;
    if (status != QLatin1String("all"))
        key = status;
    std::function<bool(const RecordRow &)> predicate;
    const QString query = m_dashboard->_searchQuery;
    if (!query.isEmpty()) {
        predicate = [lower = query.toLower(), query](const RecordRow &row) {
            return needlesMatch(row.searchText, lower, query);
        };
    }
    m_list->proxy()->setFilter(key, std::move(predicate));
}

void StudentsTab::updateFilterControls()
{
    const bool filtering
        = !m_dashboard->_searchQuery.isEmpty() || m_dashboard->_statusFilter != QLatin1String("all");
    m_clearFilters->setVisible(filtering);
    const int index = std::max(0, m_statusFilter->findData(m_dashboard->_statusFilter));
    if (m_statusFilter->currentIndex() != index)
        m_statusFilter->setCurrentIndex(index);
}

void StudentsTab::updatePadding()
{
    m_layout->setContentsMargins(m_dashboard->_responsiveScreenPadding());
}

void StudentsTab::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    updatePadding();
}

void StudentsTab::rebuildRequests()
{
    const QList<QJsonObject> &requests = read().students().registrationRequests;
    if (m_requestsShown && requests == m_requests) {
        showRunningDecisions();
        return;
    }
    m_requests = requests;
    m_requestsShown = true;
    m_requestBox->setVisible(!requests.isEmpty());
    m_requestTitle->setText(QStringLiteral("Pending Registration Requests (%1)").arg(requests.size()));
    const QList<QJsonObject> shown = requests.mid(0, kRequestRows);
    QStringList keys;
    for (const QJsonObject &request : shown)
        keys << asText(request.value(QStringLiteral("id")));
    m_requestRows->sync<StudentsRequestRow>(
        keys, [this](const QString &) { return new StudentsRequestRow(this, m_requestRows); },
        [&shown](StudentsRequestRow *row, int i) { row->show(shown.at(i), i); });
    showRunningDecisions();
}

void StudentsTab::showRunningDecisions()
{
    // A decision started here, on the overview or in the registrations panel disables the row here.
    const AdminDecisions &decisions = *m_dashboard->decisions();
    for (QWidget *row : m_requestRows->rows())
        static_cast<StudentsRequestRow *>(row)->showDecision(decisions);
}

QCoro::Task<> StudentsTab::decideRequestOf(QPointer<StudentsTab> tab, int requestId, bool approve)
{
    // Run from the row's buttons; nobody awaits it. The store reports failures itself, and the reloaded
    // list reaches the box through the store's notification.
    if (!tab)
        co_return;
    QPointer<AdminDashboard> dashboard(tab->m_dashboard);
    LibraryStore *store = tab->m_store;
    const BranchStamp readFrom = tab->read().branchStamp();
    const QString key = registrationKey(requestId);
    if (!dashboard->decisions()->begin(key, approve ? QStringLiteral("approve") : QStringLiteral("reject")))
        co_return;
    try {
        if (approve)
            co_await store->approveRegistrationRequest(readFrom, requestId);
        else
            co_await store->rejectRegistrationRequest(readFrom, requestId);
    } catch (...) { }
    if (dashboard)
        dashboard->decisions()->end(key);
}

std::optional<StudentModel> StudentsTab::studentOfKey(const QString &key) const
{
    bool ok = false;
    const int id = key.toInt(&ok);
    if (!ok)
        return std::nullopt;
    for (const StudentModel &student : read().students().adminStudents) {
        if (student.id == id)
            return student;
    }
    return std::nullopt;
}

void StudentsTab::onAction(const QString &key, const QString &actionId)
{
    const auto student = studentOfKey(key);
    if (!student)
        return;
    if (actionId == QLatin1String("payment"))
        _showManualRechargeDialog(m_dashboard, *student);
    else if (actionId == QLatin1String("refund"))
        _showRefundFeeDialog(m_dashboard, *student);
    else if (actionId == QLatin1String("profile"))
        _showStudentProfileDialog(m_dashboard, *student);
    else if (actionId == QLatin1String("edit"))
        _showEditStudentDialog(m_dashboard, *student);
    else if (actionId == QLatin1String("toggle"))
        _handleToggleStudentStatus(*student);
    else if (actionId == QLatin1String("delete"))
        _confirmDeleteStudent(*student);
}

QCoro::Task<> StudentsTab::_handleToggleStudentStatus(StudentModel student)
{
    QPointer<StudentsTab> self(this);
    const bool activate = isInactive(student);
    const QString verb = activate ? QStringLiteral("Activate") : QStringLiteral("Deactivate");
    const BranchStamp readFrom = read().branchStamp();
    try {
        const ConfirmAnswer answer = co_await ConfirmDialog::ask(
            this,
            Confirmation(verb + QStringLiteral(" Student"),
                         QStringLiteral("Are you sure you want to ") + verb + QStringLiteral(" student ")
                             + quoted(student.name) + QLatin1Char('?'),
                         QStringLiteral("No"), QStringLiteral("Yes, ") + verb,
                         activate ? Confirmation::Tone::Success : Confirmation::Tone::Danger));
        if (!self || answer != ConfirmAnswer::Yes)
            co_return;
        // Success and failure show through the store: the reloaded card, or the shell's red snack bar.
        const QString status = activate ? QStringLiteral("active") : QStringLiteral("inactive");
        co_await m_list->whileBusy(QString::number(student.id), QStringLiteral("toggle"),
                                   m_store->adminUpdateStudentStatus(readFrom, student.id, status));
    } catch (...) {
        // Nobody awaits this task; the store has reported any failure itself.
    }
}

QCoro::Task<> StudentsTab::_confirmDeleteStudent(StudentModel student)
{
    QPointer<StudentsTab> self(this);
    QPointer<AdminDashboard> dashboard(m_dashboard);
    const BranchStamp readFrom = read().branchStamp();
    try {
        const ConfirmAnswer answer = co_await ConfirmDialog::ask(
            this,
            Confirmation(QStringLiteral("Delete Student: ") + student.name + QLatin1Char('?'),
                         QStringLiteral("Are you sure you want to delete student ") + quoted(student.name)
                             + QLatin1Char('?'),
                         QStringLiteral("Cancel"), QStringLiteral("Delete Student"),
                         Confirmation::Tone::Danger, true));
        if (!self || answer != ConfirmAnswer::Yes)
            co_return;
        const bool deleted = co_await m_list->whileBusy(QString::number(student.id), QStringLiteral("delete"),
                                                        m_store->deleteStudent(readFrom, student.id));
        if (deleted && dashboard) {
            SnackBar::show(dashboard,
                           QStringLiteral("Student ") + quoted(student.name)
                               + QStringLiteral(" deleted successfully."),
                           SnackKind::Plain);
        }
    } catch (...) {
        // Nobody awaits this task; the store has reported any failure itself.
    }
}

DashboardTab *AdminDashboard::_buildStudentsTab()
{
    return new StudentsTab(this);
}

} // namespace brevanta
