/*
 * Builds the bookings page of the admin dashboard and turns its row buttons into store calls. The
 * constructor creates the widgets once, and rebuild() fills both lists from what read() returns. A
 * row's key is its record's id as text, which the action handlers resolve back to a booking or a
 * request id. Booking actions wait for a confirmation and then run under the list's busy state.
 * Request decisions are registered with the dashboard's decisions(), which rebuild() reads to put
 * the busy state back on new rows. Both paths take a branch stamp before their first wait and pass
 * it with the write.
 */
#include "views/admin_dashboard/bookings_tab.h"

#include "models/formatting.h"
#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/booking_dialogs.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/page_heading.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_colors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brevanta {

namespace {

// The window width below which a card's buttons stand under its details.
constexpr int kCompactBelow = 850;

// The two empty values take the places that requestRow() fills with an icon name and a descriptive
// text, so these buttons carry their text alone.
RecordAction button(const QString &id, const QString &text, const QColor &color,
                    RecordAction::Style style = RecordAction::Style::Outlined)
{
    return {id, text, {}, {}, color, style};
}

// The buttons of a booking's row. Every row of a state shares one list: 20,000 rows would otherwise hold
// 20,000 copies of it. Made once on whichever thread maps rows first (long lists are mapped on the
// worker thread).
const QList<RecordAction> &bookingActions(bool active)
{
    // C++ initialises a function-local static once even when several threads arrive together, and
    // the reference returned stays valid while the program runs. The colours are read from
    // AppTheme at that first call and kept with the list.
    static const QList<RecordAction> activeActions {
        button(QStringLiteral("edit"), QStringLiteral("Edit"), AppTheme::warning()),
        button(QStringLiteral("cancel"), QStringLiteral("Cancel"), AppTheme::errorColor()),
        button(QStringLiteral("refund"), QStringLiteral("Refund"), AppTheme::errorColor(),
               RecordAction::Style::Filled),
    };
    // No cancel or refund here: a booking that is not active can only be edited or deleted.
    static const QList<RecordAction> otherActions {
        button(QStringLiteral("edit"), QStringLiteral("Edit"), AppTheme::warning()),
        button(QStringLiteral("delete"), QStringLiteral("Delete"), AppTheme::errorColor()),
    };
    return active ? activeActions : otherActions;
}

} // namespace

// Creates every widget the other methods use, then fills them. The header leaves the widget
// pointers without a default, so nothing may read them before they are assigned here.
BookingsTab::BookingsTab(AdminDashboard *dashboard, QWidget *parent)
    : DashboardTab(dashboard->store(), parent)
    , m_dashboard(dashboard)
    , m_store(dashboard->store())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(AppTheme::spaceL);

    auto *heading
        = new PageHeading(QStringLiteral("bookmark"), QStringLiteral("Student Seat Bookings"), this);
    QPushButton *add = heading->addButton(QStringLiteral("New Booking"), QStringLiteral("add"),
                                          QStringLiteral("newBookingButton"));
    connect(add, &QPushButton::clicked, this, &BookingsTab::_showNewBookingDialog);
    layout->addWidget(heading);

    m_requestBox = new QFrame(this);
    m_requestBox->setObjectName(QStringLiteral("shiftRequestBox"));
    AppTheme::setStyleProperty(m_requestBox, "notice", QStringLiteral("warning"));
    auto *boxLayout = new QVBoxLayout(m_requestBox);
    boxLayout->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceS);
    boxLayout->setSpacing(AppTheme::spaceS);
    auto *boxHeading = new QHBoxLayout;
    boxHeading->setSpacing(AppTheme::spaceS);
    auto *swap = new QLabel(Icons::glyph(QStringLiteral("swap_horiz")), m_requestBox);
    swap->setFont(Icons::font(22));
    AppTheme::setStyleProperty(swap, "tone", QStringLiteral("warning"));
    m_requestTitle = new QLabel(m_requestBox);
    m_requestTitle->setObjectName(QStringLiteral("shiftRequestTitle"));
    m_requestTitle->setTextFormat(Qt::PlainText);
    // Wraps in a narrow window rather than holding the page wider than it.
    m_requestTitle->setWordWrap(true);
    m_requestTitle->setFont(AppTheme::customFont(15, QFont::Bold));
    AppTheme::setStyleProperty(m_requestTitle, "tone", QStringLiteral("warning"));
    boxHeading->addWidget(swap);
    // The stretch of 1 gives the title all the width the icon leaves, which is the width its text
    // wraps to.
    boxHeading->addWidget(m_requestTitle, 1);
    boxLayout->addLayout(boxHeading);
    m_requests = new RecordList(m_requestBox);
    m_requests->setObjectName(QStringLiteral("shiftRequestList"));
    // The box's title, less the count it shows beside.
    m_requests->setListName(QStringLiteral("Pending Seat Shift Requests"));
    m_requests->setActionsAlignment(Qt::AlignRight);
    // Both lists stand in the page, which scrolls as a whole.
    m_requests->setFitsRows(true);
    connect(m_requests, &RecordList::actionTriggered, this, &BookingsTab::onRequestAction);
    boxLayout->addWidget(m_requests);
    // Hidden at first; rebuild() shows the box when at least one request is pending and hides it
    // again when none is left.
    m_requestBox->hide();
    layout->addWidget(m_requestBox);

    QLabel *allBookingsTitle
        = plainLabel(QStringLiteral("All Library Bookings"), this, QStringLiteral("allBookingsTitle"), false,
                     {.style = AppTheme::TextStyle::TitleLarge});
    layout->addWidget(allBookingsTitle);

    m_bookings = new RecordList(this);
    m_bookings->setObjectName(QStringLiteral("bookingList"));
    m_bookings->setListName(allBookingsTitle->text());
    // The limit is compared with the window's width, not the list's own. At 700 the buttons stand
    // under the details, at 1000 beside them.
    m_bookings->setCompactBelow(kCompactBelow, RecordListView::Measure::Window);
    m_bookings->setActionsAlignment(Qt::AlignRight);
    m_bookings->setFitsRows(true);
    m_bookings->setEmptyText({QStringLiteral("bookmark_border"), QStringLiteral("No bookings found.")}, {});
    connect(m_bookings, &RecordList::actionTriggered, this, &BookingsTab::onBookingAction);
    layout->addWidget(m_bookings);
    // Takes up spare height, so that short lists stay at the top of the page instead of spreading
    // out.
    layout->addStretch(1);

    // Must stay last: rebuild() writes to the title, the box and both lists made above.
    rebuild();
}

// Ignores case, so "Pending" and "PENDING" both count, but does not trim: a status with a space
// around it is not pending.
bool BookingsTab::isPending(const SeatShiftRequest &request)
{
    return request.status.toLower() == QLatin1String("pending");
}

// Handed to setRecords() as the row mapper, so it may run on the worker thread. Keep it static and
// free of widgets and tab state; everything it needs comes from the booking and the theme.
RecordRow BookingsTab::bookingRow(const Booking &booking)
{
    RecordRow row;
    // onBookingAction() compares against exactly this text, so a change of the key's form has to
    // be made in both places.
    row.key = QString::number(booking.id);
    row.title = QStringLiteral("#") + QString::number(booking.id);
    // Texts that repeat from row to row are shared (internText), not held once per row.
    row.badges = {{internText(booking.status.toUpper()), statusColor(booking.status, StatusList::Bookings)}};
    // Missing values are replaced one by one: a booking with neither name nor mobile reads
    // "Student: Unknown (N/A)", one with only a name keeps it and shows "(N/A)".
    RecordLine student(QStringLiteral("Student: ") + booking.studentName.value_or(QStringLiteral("Unknown"))
                           + QStringLiteral(" (") + booking.studentMobile.value_or(QStringLiteral("N/A"))
                           + QLatin1Char(')'),
                       {}, AppTheme::textColor());
    student.bold = true;
    row.subtitles = {
        student,
        RecordLine(internText(QStringLiteral("Duration: ") + booking.startDate + QStringLiteral(" to ")
                              + booking.endDate)),
    };
    // Both badges are always present; a booking without a plan name shows "Plan: N/A" rather than
    // dropping the badge.
    row.tags = sharedBadges({
        {internText(QStringLiteral("Seat: ") + formatSeatName(booking.seatNumber)), AppTheme::primary()},
        {internText(QStringLiteral("Plan: ") + booking.planName.value_or(QStringLiteral("N/A"))),
         AppTheme::amber()},
    });
    // Only the exact lower-case text "active" brings the cancel and refund buttons. Every other
    // status, an empty one included, gets edit and delete.
    row.actions = bookingActions(booking.status == QLatin1String("active"));
    return row;
}

// Builds a row whose two buttons show icons alone; the text place of each action is left empty.
RecordRow BookingsTab::requestRow(const SeatShiftRequest &request)
{
    RecordRow row;
    row.key = QString::number(request.id);
    row.title = request.studentName.value_or(QStringLiteral("Student Request"));
    // These are seat ids, not the seat numbers that booking rows show: a move from id 12 to id 15
    // reads "Seat transfer: #12 → #15".
    row.subtitles = {RecordLine(QStringLiteral("Seat transfer: #") + QString::number(request.oldSeatId)
                                + QStringLiteral(" → #") + QString::number(request.newSeatId))};
    // onRequestAction() tests for "approve" and takes any other id as a rejection, so a third
    // button here would need its own branch there.
    row.actions = {
        {QStringLiteral("approve"),
         {},
         QStringLiteral("check_circle"),
         QStringLiteral("Approve Transfer"),
         AppTheme::successColor(),
         RecordAction::Style::Icon},
        {QStringLiteral("reject"),
         {},
         QStringLiteral("cancel"),
         QStringLiteral("Reject Transfer"),
         AppTheme::errorColor(),
         RecordAction::Style::Icon},
    };
    return row;
}

// Replaces the contents of both lists from the current data, so it can run again whenever that
// data changes.
void BookingsTab::rebuild()
{
    QList<RecordRow> requests;
    for (const SeatShiftRequest &request : read().bookings().pendingShiftRequests) {
        if (isPending(request))
            requests.append(requestRow(request));
    }
    // The count is read before the rows are moved into the list below, and it covers pending
    // requests only. With three requests of which one is decided, the title ends in "(2)".
    m_requestTitle->setText(QStringLiteral("Pending Seat Shift Requests (%1)").arg(requests.size()));
    m_requestBox->setVisible(!requests.isEmpty());
    m_requests->setRows(std::move(requests));
    // A decision started here or on the overview keeps the row's buttons disabled until its answer.
    for (const SeatShiftRequest &request : read().bookings().pendingShiftRequests) {
        // Two keys are in play: the list knows the row by its plain id, while the dashboard's
        // decisions know it by the text from shiftRequestKey(). The busy state is set after
        // setRows(), once the rows it refers to are in place.
        const QString key = shiftRequestKey(request.id);
        m_requests->setRowBusy(QString::number(request.id), m_dashboard->decisions()->isDeciding(key),
                               m_dashboard->decisions()->action(key));
    }
    // Unlike the requests, the bookings go over as records together with their mapper, which
    // leaves the making of rows to the list.
    m_bookings->setRecords(read().bookings().adminBookings, &BookingsTab::bookingRow,
                           RecordListModel::Remap::WhenListChanged);
}

// Looks the booking up again in the current list, because the row holds only its key. If the
// booking has gone since the row was drawn, nothing happens.
void BookingsTab::onBookingAction(const QString &key, const QString &actionId)
{
    for (const Booking &booking : read().bookings().adminBookings) {
        if (QString::number(booking.id) != key)
            continue;
        // Everything but "edit" goes on to confirmAndRun(), which takes its own copy of the
        // booking, as the list element may be replaced while the question is open.
        if (actionId == QLatin1String("edit"))
            _showEditBookingDialog(booking);
        else
            confirmAndRun(booking, actionId);
        return;
    }
}

// The texts are taken by value because a coroutine keeps its parameters across a wait, while a
// reference could outlive the caller's string.
QCoro::Task<std::optional<bool>> BookingsTab::_showConfirmDialog(QString title, QString message)
{
    const ConfirmAnswer answer
        = co_await ConfirmDialog::ask(this,
                                      Confirmation(std::move(title), std::move(message), QStringLiteral("No"),
                                                   QStringLiteral("Yes, Proceed")));
    // Dismissing the question is kept apart from "No": it returns an empty optional, where "No"
    // returns false.
    if (answer == ConfirmAnswer::Dismissed)
        co_return std::nullopt;
    co_return answer == ConfirmAnswer::Yes;
}

// Runs cancel, refund or delete in three steps: remember the branch, ask, then write. Booking and
// action id are copies, so they stay valid through both waits.
QCoro::Task<> BookingsTab::confirmAndRun(Booking booking, QString actionId)
{
    // The tab can be deleted while the question is open; this pointer then becomes null and is
    // tested before any member is used.
    QPointer self(this);
    // The booking is the branch's shown when the question was asked.
    const BranchStamp readFrom = read().branchStamp();
    // Stays empty for an action id that none of the branches below knows, so such an id ends at
    // the check after them without a write.
    std::optional<bool> confirmed;
    if (actionId == QLatin1String("cancel")) {
        confirmed = co_await _showConfirmDialog(
            QStringLiteral("Cancel Booking"),
            QStringLiteral("Are you sure you want to cancel this booking WITHOUT a refund?"));
    } else if (actionId == QLatin1String("refund")) {
        confirmed
            = co_await _showConfirmDialog(QStringLiteral("Refund & Cancel Booking"),
                                          QStringLiteral("Are you sure you want to cancel this booking and "
                                                         "REFUND the amount to the student's fee account?"));
    } else if (actionId == QLatin1String("delete")) {
        confirmed = co_await _showConfirmDialog(QStringLiteral("Delete Booking"),
                                                QStringLiteral("Permanently delete booking #")
                                                    + QString::number(booking.id) + QStringLiteral(" for ")
                                                    + booking.studentName.value_or(QStringLiteral("student"))
                                                    + QLatin1Char('?'));
    }
    // An empty optional and false both differ from true, so a dismissed question, a "No" and an
    // unknown action all stop here. The test of self comes first.
    if (!self || confirmed != true)
        co_return;
    // The row's buttons stay disabled until the answer; the list shows the outcome, the home layout a
    // failure.
    const QString key = QString::number(booking.id);
    // Cancel and refund share one store call, told apart by its last argument: true for "refund",
    // false for "cancel". Nothing follows the wait in either branch, so self is not tested again.
    if (actionId == QLatin1String("delete"))
        co_await m_bookings->whileBusy(key, actionId, m_store->adminDeleteBooking(readFrom, booking.id));
    else
        co_await m_bookings->whileBusy(
            key, actionId,
            m_store->adminCancelBooking(readFrom, booking.id, actionId == QLatin1String("refund")));
}

// Reverses the QString::number() of requestRow(): key "7" becomes request 7.
void BookingsTab::onRequestAction(const QString &key, const QString &actionId)
{
    decide(key.toInt(), actionId == QLatin1String("approve"));
}

// After the wait this method uses only its locals and parameters, never a member, because the tab
// may be gone by then.
QCoro::Task<> BookingsTab::decide(int requestId, bool approve)
{
    // The snack bar follows the dashboard, which outlives this tab when another tab is chosen.
    QPointer<AdminDashboard> dashboard(m_dashboard);
    // Copied from the member so that the error message can be read after the wait without going
    // through the tab.
    LibraryStore *store = m_store;
    const QString key = shiftRequestKey(requestId);
    // When begin() returns false, nothing is sent and end() is not called. Once it returns true,
    // the key stays registered until end() below.
    if (!dashboard->decisions()->begin(key, approve ? QStringLiteral("approve") : QStringLiteral("reject")))
        co_return;
    // No conditional between two tasks: GCC 12 mishandles temporaries of a ?: inside a coroutine.
    const BranchStamp readFrom = read().branchStamp();
    QCoro::Task<ActionOutcome> request = approve ? store->approveShiftRequest(readFrom, requestId)
                                                 : store->rejectShiftRequest(readFrom, requestId);
    const ActionOutcome outcome = co_await std::move(request);
    // With the dashboard gone, its decisions can no longer be reached and there is no window for a
    // message.
    if (!dashboard)
        co_return;
    // Comes before the visibility check, so that the decision is released even when the dashboard
    // is hidden and no message is shown.
    dashboard->decisions()->end(key);
    if (!dashboard->isVisible())
        co_return;
    if (outcome) {
        // A rejection that went through is still a success of the call; it only uses the warning
        // look to set it apart from an approval.
        SnackBar::show(dashboard,
                       approve ? QStringLiteral("Seat transfer approved successfully.")
                               : QStringLiteral("Seat transfer request rejected."),
                       approve ? SnackKind::Success : SnackKind::Warning);
    } else {
        // Passed along with the store's own message, this text names which of the two decisions
        // failed.
        const QString fallback
            = approve ? QStringLiteral("Approval failed.") : QStringLiteral("Rejection failed.");
        SnackBar::show(dashboard, failureTextOr(store->errorMessage(), fallback), SnackKind::Failure);
    }
}

void BookingsTab::_showNewBookingDialog()
{
    showNewBookingDialog(this, m_store);
}

void BookingsTab::_showEditBookingDialog(const Booking &booking)
{
    showEditBookingDialog(this, m_store, booking);
}

// Passes the dashboard but no parent, so the new tab has no owner until the caller places it.
DashboardTab *AdminDashboard::_buildBookingsTab()
{
    return new BookingsTab(this);
}

} // namespace brevanta
