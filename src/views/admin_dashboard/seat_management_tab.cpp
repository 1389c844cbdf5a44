/*
 * Shows the branch's seats as a list of cards and carries out the actions on them. rebuild() hands
 * the store's seats to the list, and seatRow() turns a seat into a card whose key is the seat's
 * id. A click comes back to onAction() with that key and an action id, and the seat is looked up
 * again in the store before a dialog or a coroutine starts. The status switch and the deletion
 * first ask for confirmation, then send the change with the branch stamp taken before the
 * question.
 */
#include "views/admin_dashboard/seat_management_tab.h"

#include "models/formatting.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/seat_dialogs.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/page_heading.h"
#include "views/widgets/record_list.h"
#include "views/widgets/status_colors.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// The window width below which a card's buttons stand under its details.
constexpr int kCompactBelow = 700;

// Puts plain double quotes around a name or status inside a message.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The id is what onAction() receives on a click; the tool tip carries the wording, as the button
// shows an icon.
RecordAction iconAction(const QString &id, const QString &icon, const QString &toolTip, const QColor &color)
{
    return {id, {}, icon, toolTip, color, RecordAction::Style::Icon};
}

// Finds the seat for a row key, the decimal id that seatRow() writes. The result is null when the
// seat has left the list, and otherwise points into the store's list, so it must not be kept
// across a reload.
const Seat *seatOf(const StoreReader &store, const QString &key)
{
    for (const Seat &seat : store.catalogue().adminSeats) {
        if (QString::number(seat.id) == key)
            return &seat;
    }
    return nullptr;
}

} // namespace

SeatManagementTab::SeatManagementTab(AdminDashboard *dashboard, QWidget *parent)
    : DashboardTab(dashboard->store(), parent)
    , m_dashboard(dashboard)
    , m_store(dashboard->store())
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(AppTheme::spaceL);

    auto *heading = new PageHeading(QStringLiteral("chair"), QStringLiteral("Branch Seat Directory"), this);
    QPushButton *add = heading->addButton(QStringLiteral("Add Seat"), QStringLiteral("add"),
                                          QStringLiteral("addSeatButton"));
    connect(add, &QPushButton::clicked, this, &SeatManagementTab::_showAddSeatDialog);
    layout->addWidget(heading);

    m_list = new RecordList(this);
    m_list->setObjectName(QStringLiteral("seatList"));
    // The list takes its name from the visible heading, so the two cannot drift apart.
    m_list->setListName(heading->titleLabel()->text());
    m_list->setCompactBelow(kCompactBelow, RecordListView::Measure::Window);
    m_list->setActionsAlignment(Qt::AlignRight);
    m_list->setEmptyText({QStringLiteral("chair"), QStringLiteral("No seats registered yet."),
                          QStringLiteral("Click ") + quoted(QStringLiteral("Add Seat"))
                              + QStringLiteral(" to configure seats, floors, and seat types.")},
                         {});
    connect(m_list, &RecordList::actionTriggered, this, &SeatManagementTab::onAction);
    layout->addWidget(m_list, 1);

    // Both calls need what was set up before: updatePadding() the layout and the dashboard,
    // rebuild() the list.
    updatePadding();
    rebuild();
}

// Static and fed by the seat alone, so a card can be worked out without a tab. A missing floor or
// section shows as a dash.
RecordRow SeatManagementTab::seatRow(const Seat &seat)
{
    RecordRow row;
    row.key = QString::number(seat.id);
    row.title = QStringLiteral("Seat ") + formatSeatName(seat.seatNumber);
    row.badges = {
        {seat.type.toUpper(),
         seat.type == QLatin1String("premium") ? AppTheme::warning() : AppTheme::mutedText()},
        {seat.status.toUpper(), statusColor(seat.status, StatusList::Seats)},
    };
    const QString none = QStringLiteral("—");
    row.subtitles.append(RecordLine(QStringLiteral("Floor: ") + seat.floor.value_or(none)
                                    + QStringLiteral("    Section: ") + seat.section.value_or(none)));
    if (!seat.currentOccupant) {
        row.subtitles.append(RecordLine(QStringLiteral("Status: Available for booking"),
                                        QStringLiteral("check_circle"), AppTheme::successColor()));
    } else {
        RecordLine occupant(QStringLiteral("Current Occupant: ") + *seat.currentOccupant,
                            QStringLiteral("person"), AppTheme::textColor());
        // The icon gets a colour of its own, apart from the text colour given to the line above.
        occupant.iconColor = AppTheme::primary();
        occupant.bold = true;
        row.subtitles.append(occupant);
    }
    // Asks the switch itself where it would lead, so the button's look and its effect cannot
    // disagree: "active" leads to "maintenance" and gets the maintenance button, while any other
    // status gets the one that marks the seat active.
    const bool inService = toggledStatus(seat.status) == QLatin1String("maintenance");
    // The three ids have to match the ones onAction() compares with; an unknown id does nothing
    // there.
    row.actions = {
        iconAction(QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Edit Seat"),
                   AppTheme::warning()),
        inService ? iconAction(QStringLiteral("toggle"), QStringLiteral("build"),
                               QStringLiteral("Put on Maintenance"), AppTheme::warning())
                  : iconAction(QStringLiteral("toggle"), QStringLiteral("check_circle"),
                               QStringLiteral("Mark as Active"), AppTheme::successColor()),
        iconAction(QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Delete Seat"),
                   AppTheme::errorColor()),
    };
    return row;
}

QString SeatManagementTab::toggledStatus(const QString &status)
{
    // Exact: "Active" or "occupied" is not in service here, and the switch brings it back to "active".
    if (status == QLatin1String("active"))
        return QStringLiteral("maintenance");
    return QStringLiteral("active");
}

void SeatManagementTab::rebuild()
{
    // The rows take their data from the seats alone, so they need working out again only when the
    // list has changed.
    m_list->setRecords(read().catalogue().adminSeats, &SeatManagementTab::seatRow,
                       RecordListModel::Remap::WhenListChanged);
}

void SeatManagementTab::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    updatePadding();
}

// The padding comes from the dashboard and is asked for again on each resize. The margins are
// touched only when it differs, which leaves the layout alone during most of a drag.
void SeatManagementTab::updatePadding()
{
    const QMargins padding = m_dashboard->_responsiveScreenPadding();
    if (layout()->contentsMargins() != padding)
        layout()->setContentsMargins(padding);
}

void SeatManagementTab::onAction(const QString &key, const QString &actionId)
{
    // A card can still be clicked after its seat has gone from the store; the click then has no
    // effect.
    const Seat *seat = seatOf(read(), key);
    if (!seat)
        return;
    if (actionId == QLatin1String("edit"))
        _showEditSeatDialog(*seat);
    else if (actionId == QLatin1String("toggle"))
        _handleToggleSeatStatus(*seat);
    else if (actionId == QLatin1String("delete"))
        _handleDeleteSeat(*seat);
}

void SeatManagementTab::_showAddSeatDialog()
{
    showAddSeatDialog(this, m_store);
}

void SeatManagementTab::_showEditSeatDialog(const Seat &seat)
{
    showEditSeatDialog(this, m_store, seat);
}

QCoro::Task<> SeatManagementTab::_handleToggleSeatStatus(Seat seat)
{
    // The tab can be destroyed while the question is open. This pointer turns null then and is
    // tested before any member is used again.
    QPointer self(this);
    // Taken before the question, so the change is tied to the branch the seat was read from even
    // if another is chosen while the question is open.
    const BranchStamp readFrom = read().branchStamp();
    // Settled before asking as well: the status named in the question is the one sent.
    const QString next = toggledStatus(seat.status);
    const QString title = next == QLatin1String("maintenance") ? QStringLiteral("Put on Maintenance")
                                                               : QStringLiteral("Mark as Active");
    const ConfirmAnswer answer = co_await ConfirmDialog::ask(
        this,
        Confirmation(title,
                     QStringLiteral("Are you sure you want to change status of seat ")
                         + quoted(seat.seatNumber) + QStringLiteral(" to ") + quoted(next)
                         + QStringLiteral("?"),
                     QStringLiteral("No"), QStringLiteral("Yes, ") + title, Confirmation::Tone::Warning));
    if (!self || answer != ConfirmAnswer::Yes)
        co_return;
    // Success shows in the reloaded list, a failure in the home layout's red bar.
    co_await m_list->whileBusy(QString::number(seat.id), QStringLiteral("toggle"),
                               m_store->updateSeatStatus(readFrom, seat.id, next));
}

// Follows the same order as the status switch: stamp first, then the question, then the test that
// the tab still exists, and only then the call to the store.
QCoro::Task<> SeatManagementTab::_handleDeleteSeat(Seat seat)
{
    QPointer self(this);
    const BranchStamp readFrom = read().branchStamp();
    const ConfirmAnswer answer = co_await ConfirmDialog::ask(
        this,
        Confirmation(QStringLiteral("Delete Seat"),
                     QStringLiteral("Are you sure you want to delete seat ") + quoted(seat.seatNumber)
                         + QStringLiteral("? This action cannot be undone."),
                     QStringLiteral("No"), QStringLiteral("Yes, Delete")));
    if (!self || answer != ConfirmAnswer::Yes)
        co_return;
    co_await m_list->whileBusy(QString::number(seat.id), QStringLiteral("delete"),
                               m_store->deleteSeat(readFrom, seat.id));
}

DashboardTab *AdminDashboard::_buildSeatManagementTab()
{
    return new SeatManagementTab(this);
}

} // namespace brevanta
