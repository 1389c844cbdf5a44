/*
 * Builds the cards of the admin overview: pending seat changes, the seat map, registration
 * requests and recent bookings. A card lays out its widgets in the constructor and gets its data
 * through rebuild(), which reads the store. Approve and Reject lead from a row to a coroutine that
 * begins a decision under the request's key, calls the store and then ends the decision. Rows keep
 * no busy state of their own but read it from the dashboard's decisions when they are filled, so a
 * running decision stays visible across rebuilds.
 */
#include "views/admin_dashboard/overview_cards.h"

#include "models/formatting.h"
#include "models/value_parsers.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/keyed_widget_list.h"
#include "views/widgets/record_table.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/status_colors.h"
#include "views/widgets/title_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// The object name is built from the label, so "Occupied" gives "legendOccupied". The item has no
// parent until the caller's layout takes it.
QWidget *legendItem(const QString &label, const QColor &color)
{
    auto *item = new QWidget;
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *swatch = new QLabel(item);
    swatch->setPixmap(Icons::icon(QStringLiteral("circle"), color, 12).pixmap(12, 12));
    auto *text = plainLabel({}, item, QStringLiteral("legend") + label, false);
    text->setText(label);
    AppTheme::setStyleProperty(text, "tone", QStringLiteral("muted"));
    layout->addWidget(swatch);
    layout->addWidget(text);
    return item;
}

// The buttons of one decision row: Approve and Reject show the state of the row's running decision.
void showDecision(AdminDashboard *dashboard, const QString &key, BusyButton *approve, BusyButton *reject)
{
    const bool deciding = dashboard && dashboard->decisions()->isDeciding(key);
    const QString action = deciding ? dashboard->decisions()->action(key) : QString();
    // Both buttons go busy together, and the second argument tells each whether it is the one
    // whose action runs. With "approve" running the calls are setBusy(true, true) and
    // setBusy(true, false); with no decision, or no dashboard, both arguments are false.
    approve->setBusy(deciding, action == QLatin1String("approve"));
    reject->setBusy(deciding, action == QLatin1String("reject"));
}

// Approve or reject of a change request; its outcome shows while the dashboard is still shown.
QCoro::Task<> decideShiftRequest(QPointer<AdminDashboard> dashboard, int id, bool approve)
{
    try {
        if (!dashboard)
            co_return;
        LibraryStore *store = dashboard->store();
        const QString key = shiftRequestKey(id);
        // The key is claimed before anything is sent. When begin() refuses it, this click ends
        // here without a call to the store. The action text must be one that showDecision()
        // compares with.
        if (!dashboard->decisions()->begin(key,
                                           approve ? QStringLiteral("approve") : QStringLiteral("reject")))
            co_return;
        // A named task: GCC 12 destroys a conditional operator's temporary task too early.
        const BranchStamp readFrom = dashboard->read().branchStamp();
        QCoro::Task<ActionOutcome> decision
            = approve ? store->approveShiftRequest(readFrom, id) : store->rejectShiftRequest(readFrom, id);
        const ActionOutcome outcome = co_await std::move(decision);
        // The dashboard can be destroyed during the wait, so the guard is tested again before its
        // decisions are reached or a message is shown on it.
        if (!dashboard)
            co_return;
        // Ended for success and failure alike, so a request that failed can be decided again.
        dashboard->decisions()->end(key);
        if (outcome) {
            // A rejection that went through is shown in the warning kind; the failure kind is kept
            // for a decision that was not carried out.
            SnackBar::show(dashboard,
                           approve ? QStringLiteral("Seat shift request approved!")
                                   : QStringLiteral("Seat shift request rejected."),
                           approve ? SnackKind::Success : SnackKind::Warning);
        } else {
            SnackBar::show(dashboard,
                           failureTextOr(store->errorMessage(),
                                         approve ? QStringLiteral("Approval failed.")
                                                 : QStringLiteral("Rejection failed.")),
                           SnackKind::Failure);
        }
    } catch (...) { }
}

// Approve or reject of a registration from the overview: no message of its own, failures reach the
// user through the home layout's error bar.
QCoro::Task<> decideRegistration(QPointer<AdminDashboard> dashboard, int id, bool approve)
{
    try {
        if (!dashboard)
            co_return;
        LibraryStore *store = dashboard->store();
        const QString key = registrationKey(id);
        if (!dashboard->decisions()->begin(key,
                                           approve ? QStringLiteral("approve") : QStringLiteral("reject")))
            co_return;
        // Nothing between the test of the guard and this line can suspend, so the dashboard is
        // still there to be read.
        const BranchStamp readFrom = dashboard->read().branchStamp();
        QCoro::Task<ActionOutcome> decision = approve ? store->approveRegistrationRequest(readFrom, id)
                                                      : store->rejectRegistrationRequest(readFrom, id);
        // The outcome is awaited but not looked at: a failure that comes back as an outcome ends
        // the decision just as a success does.
        co_await std::move(decision);
        if (dashboard)
            dashboard->decisions()->end(key);
    } catch (...) { }
}

// One pending change request: the student, the transfer line, Approve and Reject.
class ShiftRequestRow : public QFrame
{
public:
    ShiftRequestRow(AdminDashboard *dashboard, QWidget *parent = nullptr)
        : QFrame(parent)
        , m_dashboard(dashboard)
    {
        setObjectName(QStringLiteral("shiftRequestRow"));
        AppTheme::setStyleProperty(this, "tint", QStringLiteral("muted"));
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM);
        // The breakpoint of 460 is measured on the box itself, not on the window, so the row
        // adapts to the room its card gives it.
        auto *box = new ResponsiveBox(460, ResponsiveBox::Measure::Self, this);
        box->setSpacings(AppTheme::spaceM, AppTheme::spaceS);
        outer->addWidget(box);

        auto *texts = new QWidget(box);
        auto *textLayout = new QVBoxLayout(texts);
        textLayout->setContentsMargins(0, 0, 0, 0);
        textLayout->setSpacing(2);
        m_name = serviceTextLabel(texts, QStringLiteral("requestStudent"), ElidedLabel::nameLines, {},
                                  LabelWidth::FillsRoom);
        styleAsName(m_name);
        // The transfer line may take as many lines as it needs, while the name is held to
        // nameLines: the seats and the shift are what the decision is about.
        m_transfer = serviceTextLabel(texts, QStringLiteral("requestTransfer"), ElidedLabel::allLines,
                                      {.tone = QStringLiteral("muted")}, LabelWidth::FillsRoom);
        textLayout->addWidget(m_name);
        textLayout->addWidget(m_transfer);
        box->addWidget(texts, 1);

        auto *buttons = new QWidget(box);
        auto *buttonLayout = new QHBoxLayout(buttons);
        buttonLayout->setContentsMargins(0, 0, 0, 0);
        buttonLayout->setSpacing(AppTheme::spaceS);
        m_approve = new BusyButton(QStringLiteral("Approve"), buttons);
        m_approve->setObjectName(QStringLiteral("approveRequest"));
        AppTheme::setStyleProperty(m_approve, "tone", QStringLiteral("success"));
        m_reject = new BusyButton(QStringLiteral("Reject"), BusyButton::Variant::Outlined, buttons);
        m_reject->setObjectName(QStringLiteral("rejectRequest"));
        AppTheme::setStyleProperty(m_reject, "tone", QStringLiteral("error"));
        buttonLayout->addWidget(m_approve);
        buttonLayout->addWidget(m_reject);
        box->addWidget(buttons, 0, Qt::AlignVCenter);

        // The id is read at the click and not when connecting, so a row that is filled again
        // decides the request it shows now.
        QObject::connect(m_approve, &QPushButton::clicked, this, [this]() { decide(true); });
        QObject::connect(m_reject, &QPushButton::clicked, this, [this]() { decide(false); });
    }

    // Fills the row anew and may be called repeatedly. m_id is set first because the decision's
    // key is made from it. The name hides QWidget::show(), so a call without arguments on this
    // type does not compile.
    void show(const SeatShiftRequest &request)
    {
        m_id = request.id;
        m_name->setFullText(request.studentName
                                ? *request.studentName
                                : QStringLiteral("Student #") + QString::number(request.studentId));
        m_transfer->setFullText(transferLine(request));
        // Picks up a decision that is still running for this request, and clears the busy look
        // when there is none.
        showDecision(m_dashboard, shiftRequestKey(m_id), m_approve, m_reject);
    }

private:
    // Starts the coroutine and returns without waiting. The guard and the id are passed by value,
    // so the coroutine does not depend on this row staying alive.
    void decide(bool approve) { decideShiftRequest(m_dashboard, m_id, approve); }

    QPointer<AdminDashboard> m_dashboard;
    ElidedLabel *m_name;
    ElidedLabel *m_transfer;
    BusyButton *m_approve;
    BusyButton *m_reject;
    // Holds 0 until show() has been called for the first time.
    int m_id = 0;
};

// One registration request of the overview's card: the name over the mobile, a tick and a cross.
class RegistrationRow : public QWidget
{
public:
    RegistrationRow(AdminDashboard *dashboard, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_dashboard(dashboard)
    {
        setObjectName(QStringLiteral("registrationRow"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(AppTheme::spaceS);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_name = new ElidedLabel(this);
        m_name->setObjectName(QStringLiteral("registrationName"));
        styleAsName(m_name);
        m_mobile = new ElidedLabel(this);
        m_mobile->setObjectName(QStringLiteral("registrationMobile"));
        AppTheme::setStyleProperty(m_mobile, "tone", QStringLiteral("muted"));
        texts->addWidget(m_name);
        texts->addWidget(m_mobile);
        layout->addLayout(texts, 1);
        m_approve = iconButton(QStringLiteral("check_circle"), AppTheme::successColor(),
                               QStringLiteral("Approve"), QStringLiteral("approveRegistration"));
        m_reject = iconButton(QStringLiteral("cancel"), AppTheme::errorColor(), QStringLiteral("Reject"),
                              QStringLiteral("rejectRegistration"));
        layout->addWidget(m_approve);
        layout->addWidget(m_reject);
        QObject::connect(m_approve, &QPushButton::clicked, this, [this]() { decide(true); });
        QObject::connect(m_reject, &QPushButton::clicked, this, [this]() { decide(false); });
    }

    // Reads the service's raw object, in which values may be absent: a missing name becomes
    // "Unknown", a missing mobile hides its label, and a missing id switches both buttons off.
    void show(const QJsonObject &request)
    {
        m_id = _parseNullableInt(request.value(QStringLiteral("id")));
        m_name->setFullText(textOr(request.value(QStringLiteral("name")), QStringLiteral("Unknown")));
        const auto mobile = textOrNone(request.value(QStringLiteral("mobile")));
        // The label is emptied as well as hidden, so a row that is filled again does not keep the
        // former number.
        m_mobile->setFullText(mobile.value_or(QString()));
        m_mobile->setVisible(mobile.has_value());
        if (m_id) {
            // Switched on explicitly, because the row may last have shown a request without an id.
            m_approve->setEnabled(true);
            m_reject->setEnabled(true);
            showDecision(m_dashboard, registrationKey(*m_id), m_approve, m_reject);
        } else {
            // Nothing to send for a request the service gave no id.
            m_approve->setEnabled(false);
            m_reject->setEnabled(false);
        }
    }

private:
    // These buttons carry an icon and no text, so the name is set twice: as the tooltip, and as
    // the accessible name that a screen reader can speak.
    BusyButton *iconButton(const QString &icon, const QColor &color, const QString &name,
                           const QString &objectName)
    {
        auto *button = new BusyButton(QString(), BusyButton::Variant::Text, this);
        button->setObjectName(objectName);
        button->setIcon(Icons::icon(icon, color, 24));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(name);
        button->setAccessibleName(name);
        return button;
    }

    void decide(bool approve)
    {
        if (m_id)
            decideRegistration(m_dashboard, *m_id, approve);
    }

    QPointer<AdminDashboard> m_dashboard;
    ElidedLabel *m_name;
    ElidedLabel *m_mobile;
    BusyButton *m_approve;
    BusyButton *m_reject;
    // Empty until show() runs, and for a request without an id. decide() tests it, so such a row
    // sends nothing.
    std::optional<int> m_id;
};

} // namespace

// For each seat the number wins, then the id with a "#", and an id below 1 falls back to a word.
// With old seat number "A5", no new number, new id 12 and no shift, the line is "Transfer: Seat A5
// ➔ Seat #12 (Selected Shift)". With neither an old number nor an old id above 0, the first part
// reads "Seat Current".
QString transferLine(const SeatShiftRequest &request)
{
    const QString from = request.oldSeatNumber ? *request.oldSeatNumber
        : request.oldSeatId < 1                ? QStringLiteral("Current")
                                               : QStringLiteral("#") + QString::number(request.oldSeatId);
    const QString to = request.newSeatNumber ? *request.newSeatNumber
        : request.newSeatId < 1              ? QStringLiteral("Requested")
                                             : QStringLiteral("#") + QString::number(request.newSeatId);
    const QString shift = request.requestedShift.value_or(QStringLiteral("Selected Shift"));
    return QStringLiteral("Transfer: Seat ") + from + QStringLiteral(" ➔ Seat ") + to + QStringLiteral(" (")
        + shift + QLatin1Char(')');
}

// Takes the base label type, so the elided labels of the rows can be passed as well as plain ones.
void styleAsName(QLabel *label)
{
    AppTheme::setTextStyle(label, AppTheme::TextStyle::BodyLarge, AppTheme::customFont(15, QFont::Bold));
}

// The trailing widget is optional. The row is returned without a parent, so the caller has to put
// it into a layout.
QWidget *cardTitleRow(const QString &title, const QString &objectName, QWidget *end)
{
    auto *row = new TitleRow(title);
    row->titleLabel()->setObjectName(objectName);
    if (end)
        row->addTrailing(end);
    return row;
}

ShiftRequestsCard::ShiftRequestsCard(AdminDashboard *dashboard, QWidget *parent)
    : Card(parent)
    , m_dashboard(dashboard)
{
    setObjectName(QStringLiteral("shiftRequestsCard"));
    m_count = new StatusBadge(QString(), AppTheme::warning(), this);
    m_count->setObjectName(QStringLiteral("shiftRequestsCount"));
    contentLayout()->setSpacing(AppTheme::spaceM);
    contentLayout()->addWidget(cardTitleRow(QStringLiteral("Pending Seat / Shift Change Requests"),
                                            QStringLiteral("shiftRequestsTitle"), m_count));
    m_rows = new KeyedWidgetList(this, AppTheme::spaceS);
    contentLayout()->addWidget(m_rows);
}

// The status is tested again here in lower case, so "Pending" counts and "approved" does not,
// whatever the store's list holds. pending and keys grow together, so index i means the same
// request in both.
void ShiftRequestsCard::rebuild(const StoreReader &store)
{
    QList<SeatShiftRequest> pending;
    QStringList keys;
    for (const SeatShiftRequest &request : std::as_const(store.bookings().pendingShiftRequests)) {
        if (request.status.toLower() == QLatin1String("pending")) {
            pending << request;
            keys << QString::number(request.id);
        }
    }
    // The whole card disappears when nothing is pending, which is why it has no label for the
    // empty case.
    setVisible(!pending.isEmpty());
    // Counts the requests that passed the test above: two pending ones out of three read "2
    // Pending".
    m_count->setBadge(QString::number(pending.size()) + QStringLiteral(" Pending"), AppTheme::warning());
    AdminDashboard *dashboard = m_dashboard;
    // New rows are made from a key and rows are filled by position. The fill callback refers to
    // the local list, so it can be used only during this call.
    m_rows->sync<ShiftRequestRow>(
        keys, [dashboard](const QString &) { return new ShiftRequestRow(dashboard); },
        [&pending](ShiftRequestRow *row, int i) { row->show(pending.at(i)); });
}

SeatMapCard::SeatMapCard(AdminDashboard *dashboard, QWidget *parent)
    : Card(parent)
    , m_dashboard(dashboard)
{
    setObjectName(QStringLiteral("seatMapCard"));
    contentLayout()->setSpacing(AppTheme::spaceM);
    auto *manage = new QPushButton(QStringLiteral("Manage Seats"), this);
    manage->setObjectName(QStringLiteral("manageSeatsButton"));
    AppTheme::setStyleProperty(manage, "variant", QStringLiteral("text"));
    connect(manage, &QPushButton::clicked, this, [this]() {
        // The target is a bare tab number, so renumbering the dashboard's tabs means changing it
        // here too.
        if (m_dashboard)
            m_dashboard->_navigateToTab(8);
    });
    contentLayout()->addWidget(
        cardTitleRow(QStringLiteral("Live Seat Map"), QStringLiteral("seatMapTitle"), manage));

    auto *legend = new QWidget(this);
    auto *legendFlow = new FlowLayout(legend, AppTheme::spaceL, AppTheme::spaceS);
    // The legend's colours are chosen here, while the chips take theirs from statusColor(). The
    // two have to agree, or the legend would explain colours that the map does not show.
    legendFlow->addWidget(legendItem(QStringLiteral("Available"), AppTheme::successColor()));
    legendFlow->addWidget(legendItem(QStringLiteral("Occupied"), AppTheme::errorColor()));
    legendFlow->addWidget(legendItem(QStringLiteral("Maintenance"), AppTheme::warning()));
    contentLayout()->addWidget(legend);

    m_empty = plainLabel({}, this, QStringLiteral("seatMapEmpty"), false);
    m_empty->setText(QStringLiteral("No seats configured."));
    AppTheme::setStyleProperty(m_empty, "tone", QStringLiteral("muted"));
    contentLayout()->addWidget(m_empty);
    // The chips have a widget of their own, so rebuild() can hide them together when there are no
    // seats.
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("seatMapChips"));
    m_flow = new FlowLayout(m_chips, AppTheme::spaceS, AppTheme::spaceS);
    contentLayout()->addWidget(m_chips);
    contentLayout()->addStretch(1);
}

void SeatMapCard::rebuild(const StoreReader &store)
{
    const QList<Seat> shown = store.catalogue().adminSeats.mid(0, shownSeats);
    // Until the seats were loaded once in this session an empty list says nothing about the branch.
    const bool loading = shown.isEmpty() && !store.hasLoaded(StoreList::AdminCatalogue);
    // Set before the early return below. When the first load brings no seats, the list is as empty
    // as before and equals m_shown, yet "Loading seats..." must still give way to "No seats
    // configured."
    m_empty->setText(loading ? QStringLiteral("Loading seats...") : QStringLiteral("No seats configured."));
    m_empty->setVisible(shown.isEmpty());
    m_chips->setVisible(!shown.isEmpty());
    // An unchanged list leaves the chips alone, which spares restyling them on each rebuild.
    if (shown == m_shown)
        return;
    m_shown = shown;
    // The chips there are take the new seats; only those beyond the new count go.
    for (int i = 0; i < shown.size(); ++i) {
        const Seat &seat = shown.at(i);
        // With 3 chips and 5 seats, the first three are relabelled and two are added; with 5 chips
        // and 3 seats, three are relabelled and the loop at the end deletes two.
        StatusBadge *chip = i < m_chipWidgets.size() ? m_chipWidgets.at(i) : nullptr;
        if (!chip) {
            chip = new StatusBadge(m_chips);
            chip->setObjectName(QStringLiteral("seatChip"));
            chip->setLook(StatusBadge::Look::Outlined);
            chip->setFontPixelSize(12);
            m_flow->addWidget(chip);
            m_chipWidgets.append(chip);
        }
        // A booked seat shows as occupied unless it is under maintenance.
        const bool occupied = seat.isBooked() && seat.status != QLatin1String("maintenance");
        // An occupied seat overrides its own status text. A booked seat under maintenance is not
        // counted as occupied, so its status goes through and it keeps the maintenance colour.
        chip->setBadge(QStringLiteral("Seat ") + formatSeatName(seat.seatNumber),
                       statusColor(occupied ? QStringLiteral("occupied") : seat.status, StatusList::SeatMap));
    }
    // takeLast() removes the pointer from the list before the chip is deleted, so the list does
    // not hold a deleted widget.
    while (m_chipWidgets.size() > shown.size())
        delete m_chipWidgets.takeLast();
}

RegistrationsCard::RegistrationsCard(AdminDashboard *dashboard, QWidget *parent)
    : Card(parent)
    , m_dashboard(dashboard)
{
    setObjectName(QStringLiteral("registrationsCard"));
    contentLayout()->setSpacing(AppTheme::spaceM);
    contentLayout()->addWidget(
        cardTitleRow(QStringLiteral("Registration Requests"), QStringLiteral("registrationsTitle")));
    m_empty = plainLabel({}, this, QStringLiteral("registrationsEmpty"), false);
    m_empty->setText(QStringLiteral("No pending requests"));
    AppTheme::setStyleProperty(m_empty, "tone", QStringLiteral("muted"));
    contentLayout()->addWidget(m_empty);
    m_rows = new KeyedWidgetList(this, AppTheme::spaceM);
    contentLayout()->addWidget(m_rows);
    contentLayout()->addStretch(1);
}

void RegistrationsCard::rebuild(const StoreReader &store)
{
    // Only the first shownRequests entries appear, or fewer when the list is shorter, and the card
    // does not say how many more there are.
    const QList<QJsonObject> shown = store.students().registrationRequests.mid(0, shownRequests);
    // As with the seats, an empty list counts as "nothing pending" only after the requests have
    // been loaded once.
    const bool loading = shown.isEmpty() && !store.hasLoaded(StoreList::RegistrationRequests);
    m_empty->setText(loading ? QStringLiteral("Loading requests...") : QStringLiteral("No pending requests"));
    m_empty->setVisible(shown.isEmpty());
    QStringList keys;
    for (const QJsonObject &request : shown)
        keys << asText(request.value(QStringLiteral("id")));
    AdminDashboard *dashboard = m_dashboard;
    // keys and shown have the same order and length, so position i of a row is also its request in
    // shown.
    m_rows->sync<RegistrationRow>(
        keys, [dashboard](const QString &) { return new RegistrationRow(dashboard); },
        [&shown](RegistrationRow *row, int i) { row->show(shown.at(i)); });
}

RecentBookingsCard::RecentBookingsCard(AdminDashboard *dashboard, QWidget *parent)
    : Card(parent)
    , m_dashboard(dashboard)
{
    setObjectName(QStringLiteral("recentBookingsCard"));
    contentLayout()->setSpacing(AppTheme::spaceM);
    auto *viewAll = new QPushButton(QStringLiteral("View All"), this);
    viewAll->setObjectName(QStringLiteral("viewAllBookings"));
    AppTheme::setStyleProperty(viewAll, "variant", QStringLiteral("text"));
    connect(viewAll, &QPushButton::clicked, this, [this]() {
        if (m_dashboard)
            m_dashboard->_navigateToTab(11);
    });
    const QString title = QStringLiteral("Recent Bookings");
    contentLayout()->addWidget(cardTitleRow(title, QStringLiteral("recentBookingsTitle"), viewAll));
    m_empty = plainLabel({}, this, QStringLiteral("recentBookingsEmpty"), false);
    m_empty->setText(QStringLiteral("No recent bookings found."));
    AppTheme::setStyleProperty(m_empty, "tone", QStringLiteral("muted"));
    contentLayout()->addWidget(m_empty);
    m_table = new RecordTable(this);
    m_table->setObjectName(QStringLiteral("recentBookingsTable"));
    m_table->setTableName(title);
    // rebuild() fills the cells in this same order, so a column added or moved here needs the same
    // change there.
    m_table->setColumns({QStringLiteral("STUDENT"), QStringLiteral("SEAT"), QStringLiteral("PLAN"),
                         QStringLiteral("START"), QStringLiteral("END"), QStringLiteral("STATUS")});
    m_table->setHeightFollowsRows(true);
    contentLayout()->addWidget(m_table);
}

void RecentBookingsCard::rebuild(const StoreReader &store)
{
    // Takes the front of the list in the order the store holds it; nothing is sorted here.
    const QList<Booking> shown = store.bookings().adminBookings.mid(0, shownBookings);
    // The label and the table take turns: exactly one of them is set visible, so an empty table
    // with bare headings is not shown.
    m_empty->setVisible(shown.isEmpty());
    m_table->setVisible(!shown.isEmpty());
    QList<TableRow> rows;
    rows.reserve(shown.size());
    for (const Booking &booking : shown) {
        // rows.size() is read before this row is appended, so the keys run "0", "1", "2" in the
        // shown order.
        TableRow row;
        // Positions, not ids: the service may repeat an id, and a key must be unique.
        row.key = QString::number(rows.size());
        // The dates are shown as the service wrote them. The status is put in capitals for display
        // only; its colour is looked up with the original text.
        row.cells = {
            {booking.studentName.value_or(QStringLiteral("Unknown")), {}, true},
            {booking.seatNumber.value_or(QStringLiteral("N/A")), AppTheme::mutedText(), false, true},
            {booking.planName.value_or(QStringLiteral("N/A"))},
            {booking.startDate},
            {booking.endDate},
            {booking.status.toUpper(), statusColor(booking.status, StatusList::RecentBookings), false, true},
        };
        rows << row;
    }
    m_table->setRows(std::move(rows));
}

} // namespace brevanta
