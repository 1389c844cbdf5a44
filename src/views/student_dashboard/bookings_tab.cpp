/*
 * Shows a student the active seat reservation, lets them ask to move or cancel it, and lists their
 * past bookings. The constructor creates the widgets once, with the reservation details in both a
 * wide and a compact form; later calls only show, hide and refill them. rebuild() copies the
 * store's state into these widgets after a store change, while applyWidth() switches the form when
 * the width crosses wideAbove. Cancelling runs as a coroutine of the dashboard: it asks in a
 * dialog that follows the store, sends the request, then reports the outcome and rebuilds on
 * success.
 */
#include "views/student_dashboard/bookings_tab.h"

#include "models/formatting.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/student_dashboard/student_parts.h"
#include "views/student_dashboard/student_texts.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/decor.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/fact_row.h"
#include "views/widgets/icon_label.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/status_colors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

using namespace student_parts;
using namespace student_texts;

// The tab gets the dashboard as its source of data but no parent widget, so the caller has to give
// it a place in a widget tree.
DashboardTab *StudentDashboard::_buildBookingsListTab()
{
    return new StudentBookingsTab(this);
}

namespace {

// Entry i here, entry i of kDetailNames and value i in rebuild() describe the same detail. A new
// detail has to be added to all three at the same position, because the lists are read by index
// with at().
const QStringList kDetailCaptions = {QStringLiteral("Reserved Seat"), QStringLiteral("Plan / Package"),
                                     QStringLiteral("Start Date"), QStringLiteral("Valid Until")};
// Each name is used twice with a suffix, such as reservedSeatWide and reservedSeatCompact, so the
// two forms of one detail keep distinct object names.
const QStringList kDetailNames = {QStringLiteral("reservedSeat"), QStringLiteral("reservedPlan"),
                                  QStringLiteral("reservedStart"), QStringLiteral("reservedUntil")};

// Gives three lines in a fixed order whatever the booking holds. cancelDialog() makes one label
// per line and later refills the labels by index, so the count must not depend on the booking; a
// missing plan name therefore becomes "N/A" instead of dropping its line.
QStringList cancelFacts(const Booking &booking)
{
    return {
        QStringLiteral("• Seat Number: Seat ") + seatNumberOr(booking),
        QStringLiteral("• Current Plan: ") + booking.planName.value_or(QStringLiteral("N/A")),
        QStringLiteral("• End Date: ") + booking.endDate,
    };
}

// The confirmation with the booking's details, as the store holds the booking while it is open; it
// deletes itself once closed.
ConfirmDialog *cancelDialog(StudentDashboard *dashboard, const Booking &booking)
{
    Confirmation question(QStringLiteral("Cancel Active Booking"),
                          QStringLiteral("Are you sure you want to cancel your active seat booking?"),
                          QStringLiteral("Keep Booking"), QStringLiteral("Yes, Cancel Seat"),
                          Confirmation::Tone::Danger, true);
    question.titleIcon = QStringLiteral("warning");
    auto *dialog = new ConfirmDialog(dashboard, question);
    dialog->setObjectName(QStringLiteral("cancelBookingDialog"));
    dialog->setBasicWidth(440);
    dialog->messageLabel()->setObjectName(QStringLiteral("cancelBookingQuestion"));
    dialog->neutralButton()->setObjectName(QStringLiteral("keepBookingButton"));
    dialog->confirmButton()->setObjectName(QStringLiteral("confirmCancelButton"));
    auto *facts = new TintBox(dialog->body(), AppTheme::spaceM, 10);
    facts->setObjectName(QStringLiteral("cancelBookingFacts"));
    facts->setTint(AppTheme::errorColor(), 0.08, 0.3);
    const QStringList lines = cancelFacts(booking);
    // Keeps the labels in the order of the lines, so that a later refill can write line i into
    // label i without looking labels up.
    QList<ElidedLabel *> shown;
    for (int i = 0; i < lines.size(); ++i) {
        // The index ends the object name, so the three lines are cancelBookingFact0 to
        // cancelBookingFact2.
        ElidedLabel *line = serviceTextLabel(
            facts, QStringLiteral("cancelBookingFact%1").arg(i), 3,
            {.font = AppTheme::customFont(13, QFont::DemiBold), .color = AppTheme::textColor()});
        line->setText(lines.at(i));
        facts->contentLayout()->addWidget(line);
        shown << line;
    }
    dialog->bodyLayout()->addWidget(facts);
    // The facts follow the booking as the store holds it while the dialog is open.
    auto *reader = new StoreReader(dashboard->store(), dialog);
    // The handler outlives this call, so it keeps the id by value instead of the booking reference
    // and reads the current fields from the store each time.
    const int bookingId = booking.id;
    const auto follow = [reader, bookingId, shown] {
        const std::optional<Booking> &active = reader->studentData().activeBooking;
        // When the booking is gone or another one has taken its place, the labels keep their last
        // texts. The dialog then still describes the booking whose id the caller will cancel, not
        // a different one.
        if (!active || active->id != bookingId)
            return;
        const QStringList now = cancelFacts(*active);
        for (int i = 0; i < shown.size(); ++i)
            shown.at(i)->setText(now.at(i));
    };
    reader->setHandler([follow](StoreAreas) { follow(); });
    // Run once by hand, since the booking passed in is a copy: the labels start from what the
    // store holds now instead of waiting for the next change.
    follow();
    QLabel *note = plainLabel(
        QStringLiteral(
            "Upon cancellation, your seat will be released back to the library available inventory."),
        dialog->body(), QStringLiteral("cancelBookingNote"), true,
        {.font = AppTheme::customFont(12), .color = AppTheme::grey()});
    dialog->bodyLayout()->addWidget(note);
    return dialog;
}

} // namespace

// The booking is taken by value because the coroutine is suspended while the dialog is open and
// while the store works. The caller passes the store's own active booking, which may be replaced
// in that time, so a reference could dangle. The button comes as a QPointer because its tab may be
// destroyed during the same waits.
QCoro::Task<> StudentDashboard::_handleCancelBooking(Booking booking, QPointer<BusyButton> button)
{
    // Nobody awaits this task: nothing may escape it.
    try {
        // Taken before the first wait, as the dashboard may be destroyed during either one; self
        // is then null and no member may be touched.
        QPointer<StudentDashboard> self(this);
        // Closing the dialog any other way than by its buttons gives no answer.
        const ConfirmAnswer answer = co_await cancelDialog(this, booking)->ask();
        // Checks self first, then lets only an explicit Yes go on. Every other answer, including
        // none, ends here before the store is asked for anything.
        if (!self || answer != ConfirmAnswer::Yes)
            co_return;
        // Set only after the Yes, so a refused question leaves the button as it was. The click
        // handler tests isBusy(), which keeps a second click from starting another cancellation
        // during the request.
        if (button)
            button->setBusy(true);
        const bool cancelled = co_await store()->cancelStudentBooking(booking.id);
        // Cleared before the outcome is looked at, so that a failed request leaves the button
        // usable for another try. The button has its own check because it can be gone while the
        // dashboard lives, or the other way round.
        if (button)
            button->setBusy(false);
        if (!self)
            co_return;
        if (cancelled) {
            SnackBar::show(this, QStringLiteral("Booking cancelled successfully."), SnackKind::Success);
            rebuild();
        } else {
            // The store's message is optional; without one the general text is shown. A failure
            // does not rebuild, as the booking was not cancelled.
            SnackBar::show(this, store()->errorMessage().value_or(QStringLiteral("Failed to cancel booking")),
                           SnackKind::Failure);
        }
    } catch (...) { }
}

// The changed areas are ignored: a change in any of them refills the whole tab, since the card and
// the history draw on several parts of the store's data.
void StudentBookingsTab::storeChanged(StoreAreas)
{
    // What the store holds already is shown first, so the page does not wait for the bookings to
    // load again.
    rebuild();
    // A cancellation, a payment or an approval shows in the dashboard's data first; the store then
    // counts the bookings as out of date, and they load again while the tab is shown.
    if (m_dashboard)
        m_dashboard->store()->ensureLoaded(StoreList::StudentBookings);
}

// The dashboard must not be null, because its store is read for the base class before the body
// runs. Afterwards it is held in a QPointer, which the handlers test since they can run later than
// the dashboard lives.
StudentBookingsTab::StudentBookingsTab(StudentDashboard *dashboard, QWidget *parent)
    : DashboardTab(dashboard->store(), parent)
    , m_dashboard(dashboard)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceXl);
    layout->setSpacing(AppTheme::spaceL);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(AppTheme::spaceS);
    titleRow->addWidget(new IconLabel(QStringLiteral("event_seat"), 28, AppTheme::primary(), this));
    QLabel *title
        = plainLabel(QStringLiteral("My Seat Bookings"), this, QStringLiteral("bookingsTitle"), true,
                     {.font = AppTheme::customFont(22, QFont::Bold), .color = AppTheme::textColor()});
    titleRow->addWidget(title, 1);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(AppTheme::spaceXs);
    titles->addLayout(titleRow);
    QLabel *subtitle = plainLabel(
        QStringLiteral(
            "Manage your current active seat reservation, request seat shifts, or view booking history."),
        this, QStringLiteral("bookingsSubtitle"), true,
        {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
    titles->addWidget(subtitle);
    layout->addLayout(titles);

    // Has to come before applyWidth() and rebuild() below: both use the widgets and layouts this
    // call stores in members, without checking them for null.
    layout->addWidget(buildReservationCard());

    auto *historyRow = new QHBoxLayout;
    QLabel *historyHeading = plainLabel(QStringLiteral("My Bookings History"), this,
                                        QStringLiteral("historyHeading"), true, student_parts::headingLook());
    historyRow->addWidget(historyHeading, 1);
    // Starts empty; rebuild() writes the count.
    m_total = new Chip(QString(), this);
    m_total->setObjectName(QStringLiteral("historyTotal"));
    historyRow->addWidget(m_total, 0, Qt::AlignVCenter);
    layout->addLayout(historyRow);

    m_history = new RecordList(this);
    m_history->setObjectName(QStringLiteral("bookingHistory"));
    m_history->setListName(historyHeading->text());
    // The page scrolls the history with the reservation above it.
    m_history->setFitsRows(true);
    m_history->setEmptyText({QStringLiteral("history"), QStringLiteral("No booking history recorded yet.")},
                            {});
    layout->addWidget(m_history);
    // Takes up the height that is left over, so a short history keeps the content at the top
    // instead of spreading it over the page.
    layout->addStretch(1);

    // Applied directly, not left to resizeEvent(), which acts only when the form changes. m_wide
    // starts as false, so a tab that is narrow from the start would see no change and would keep
    // both forms of the details visible.
    m_wide = availableWidth() > wideAbove;
    applyWidth();
    rebuild();
    // Bookings that went out of date while another tab was shown load again now.
    m_dashboard->store()->ensureLoaded(StoreList::StudentBookings);
}

// Builds the card with both of its states, one widget for no reservation and one for an active
// reservation, and leaves it to rebuild() to show one of them. The caller has to add the returned
// card to a layout.
QWidget *StudentBookingsTab::buildReservationCard()
{
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("reservationCard"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(AppTheme::spaceL);
    layout->addWidget(plainLabel(QStringLiteral("Active Reservation"), card,
                                 QStringLiteral("reservationHeading"), true, student_parts::headingLook()));

    // Without a reservation.
    m_noReservation = new QWidget(card);
    m_noReservation->setObjectName(QStringLiteral("noReservation"));
    auto *empty = new QVBoxLayout(m_noReservation);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(AppTheme::spaceM);
    auto *emptyRow = new QHBoxLayout;
    emptyRow->setSpacing(AppTheme::spaceS);
    emptyRow->addWidget(new IconLabel(QStringLiteral("warning"), 22, AppTheme::amber(), m_noReservation));
    QLabel *none = plainLabel(QStringLiteral("No active seat reservation right now."), m_noReservation,
                              QStringLiteral("noReservationText"), true,
                              {.font = AppTheme::customFont(14), .color = AppTheme::textColor()});
    emptyRow->addWidget(none, 1);
    empty->addLayout(emptyRow);
    BusyButton *book = button(QStringLiteral("Book a Seat Now"), QStringLiteral("event_seat"), Look::Raised,
                              QStringLiteral("bookSeatNowButton"), {}, m_noReservation);
    // The tab is chosen by a fixed number, so this call has to be kept in step with the numbering
    // that jumpToTab() uses.
    connect(book, &QPushButton::clicked, this, [this] {
        if (m_dashboard)
            m_dashboard->jumpToTab(2);
    });
    empty->addWidget(book, 0, Qt::AlignLeft);
    layout->addWidget(m_noReservation);

    // With a reservation.
    m_reservation = new QWidget(card);
    m_reservation->setObjectName(QStringLiteral("reservation"));
    auto *details = new QVBoxLayout(m_reservation);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(AppTheme::spaceL);

    // The typed pointer is needed here for the cells and dividers; the member is a plain QWidget
    // because later only its visibility changes.
    auto *wideRow = new FactRow(m_reservation);
    m_wideDetails = wideRow;
    m_wideDetails->setObjectName(QStringLiteral("reservationDetailsWide"));
    for (int i = 0; i < kDetailCaptions.size(); ++i) {
        // Dividers stand only between cells: four captions give three dividers and none at the
        // ends.
        if (i > 0)
            wideRow->addDivider();
        QVBoxLayout *column = wideRow->addCell();
        // A caption over a value.
        const QString name = kDetailNames.at(i) + QStringLiteral("Wide");
        column->addWidget(plainLabel(kDetailCaptions.at(i), m_wideDetails, name + QStringLiteral("Caption"),
                                     true, student_parts::captionLook()));
        // Appended in caption order, which makes the index in this list the index of the detail
        // that rebuild() writes.
        m_wideValues.append(serviceTextLabel(
            m_wideDetails, name, 3,
            {.font = AppTheme::customFont(14, QFont::Bold), .color = AppTheme::textColor()}));
        column->addWidget(m_wideValues.last());
    }
    details->addWidget(m_wideDetails);

    // Holds the same details as the wide row, one below the other. Both forms exist all the time
    // and are filled together, so changing the width needs no new texts.
    m_compactDetails = new QWidget(m_reservation);
    m_compactDetails->setObjectName(QStringLiteral("reservationDetailsCompact"));
    auto *lines = new QVBoxLayout(m_compactDetails);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(AppTheme::spaceS);
    for (int i = 0; i < kDetailCaptions.size(); ++i) {
        if (i > 0)
            lines->addWidget(new HairlineRule(Qt::Horizontal, m_compactDetails));
        auto *line = new QHBoxLayout;
        line->setSpacing(AppTheme::spaceM);
        QLabel *caption = plainLabel(kDetailCaptions.at(i) + QLatin1Char(':'), m_compactDetails,
                                     kDetailNames.at(i) + QStringLiteral("CompactCaption"), false,
                                     {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
        line->addWidget(caption, 0, Qt::AlignTop);
        ElidedLabel *value = serviceTextLabel(
            m_compactDetails, kDetailNames.at(i) + QStringLiteral("Compact"), 3,
            {.font = AppTheme::customFont(14, QFont::Bold), .color = AppTheme::textColor()});
        // The value takes the rest of the line and is aligned right, so captions form a left edge
        // and values a right one; aligning to the top keeps the caption level with the first line
        // of a long value.
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        line->addWidget(value, 1);
        lines->addLayout(line);
        // Same order as m_wideValues, so one loop in rebuild() serves both lists and last() is
        // "Valid Until" in each.
        m_compactValues.append(value);
    }
    details->addWidget(m_compactDetails);

    // Lies inside m_reservation, so a pending request is visible only together with an active
    // booking.
    m_pendingBanner = new TintBox(m_reservation, AppTheme::spaceM);
    m_pendingBanner->setObjectName(QStringLiteral("bookingsPendingBanner"));
    m_pendingBanner->setTint(AppTheme::amber(), 0.1, 0.4);
    auto *pendingTitleRow = new QHBoxLayout;
    pendingTitleRow->setSpacing(AppTheme::spaceS);
    pendingTitleRow->addWidget(
        new IconLabel(QStringLiteral("schedule"), 20, AppTheme::amber(), m_pendingBanner));
    QLabel *pendingTitle
        = plainLabel(QStringLiteral("Seat / Shift Change Request Pending"), m_pendingBanner,
                     QStringLiteral("bookingsPendingTitle"), true,
                     {.font = AppTheme::customFont(14, QFont::Bold), .color = AppTheme::amber()});
    pendingTitleRow->addWidget(pendingTitle, 1);
    m_pendingBanner->contentLayout()->addLayout(pendingTitleRow);
    m_pendingText = serviceTextLabel(m_pendingBanner, QStringLiteral("bookingsPendingText"), 4,
                                     {.font = AppTheme::customFont(13), .color = AppTheme::textColor()});
    m_pendingBanner->contentLayout()->addWidget(m_pendingText);
    details->addWidget(m_pendingBanner);

    auto *seatChange = new TintBox(m_reservation, AppTheme::spaceL);
    seatChange->setObjectName(QStringLiteral("seatChangeBox"));
    seatChange->setTint(AppTheme::primary(), 0.08, 0.3);
    // A QBoxLayout rather than a QHBoxLayout kept in a local, because applyWidth() turns its
    // direction to put the button beside or below the texts.
    m_seatChangeLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    m_seatChangeLayout->setSpacing(AppTheme::spaceM);
    auto *seatTexts = new QVBoxLayout;
    seatTexts->setSpacing(AppTheme::spaceXs);
    QLabel *seatTitle = plainLabel(
        QStringLiteral("Request Seat Change / Shift"), seatChange, QStringLiteral("seatChangeTitle"), true,
        {.font = AppTheme::customFont(15, QFont::Bold), .color = AppTheme::textColor()});
    seatTexts->addWidget(seatTitle);
    QLabel *seatText = plainLabel(QStringLiteral("Want to move to a different seat or shift? Select a "
                                                 "preferred seat from available library seats."),
                                  seatChange, QStringLiteral("seatChangeText"), true,
                                  {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
    seatTexts->addWidget(seatText);
    m_seatChangeLayout->addLayout(seatTexts, 1);
    // No click is connected here; the button is handed to the dashboard, which also explains the
    // null check before that call.
    m_seatChangeButton = button(QStringLiteral("Select New Seat / Shift"), QStringLiteral("swap_horiz"),
                                Look::Raised, QStringLiteral("selectNewSeatButton"), {}, seatChange);
    if (m_dashboard)
        m_dashboard->_bindSeatShiftButton(m_seatChangeButton);
    m_seatChangeLayout->addWidget(m_seatChangeButton);
    seatChange->contentLayout()->addLayout(m_seatChangeLayout);
    details->addWidget(seatChange);

    // Its direction stays the same in both forms; applyWidth() changes only the alignment and the
    // width limits of the button in it.
    m_cancelRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_cancelButton = button(QStringLiteral("Cancel Reservation"), QStringLiteral("cancel"), Look::Danger,
                            QStringLiteral("cancelReservationButton"), {}, m_reservation);
    // The booking is read from the store at the moment of the click, not remembered from the last
    // rebuild(). It is tested before it is dereferenced, since the store may have lost it in
    // between, and it is copied into the coroutine's parameter.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_dashboard && read().studentData().activeBooking && !m_cancelButton->isBusy())
            m_dashboard->_handleCancelBooking(*read().studentData().activeBooking, m_cancelButton);
    });
    m_cancelRow->addWidget(m_cancelButton);
    details->addLayout(m_cancelRow);
    layout->addWidget(m_reservation);
    return card;
}

// Subtracts the side margins from the widget's width; without a layout the margins count as zero.
// With margins of 20 on each side, for example, a tab 690 wide has 650 available, which is not
// above wideAbove, so it stays compact; at 691 it turns wide.
int StudentBookingsTab::availableWidth() const
{
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    return width() - m.left() - m.right();
}

void StudentBookingsTab::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    // Only crossing the limit matters. Shrinking the available width from 900 to 700 changes
    // nothing, and going on to 650 switches once, so dragging the window's edge does not lay the
    // card out anew at each step.
    const bool wide = availableWidth() > wideAbove;
    if (wide == m_wide)
        return;
    m_wide = wide;
    applyWidth();
}

// Works from m_wide alone, so that has to be set first. Each form must undo whatever the other one
// set, as the same widgets are switched back and forth.
void StudentBookingsTab::applyWidth()
{
    m_wideDetails->setVisible(m_wide);
    m_compactDetails->setVisible(!m_wide);
    m_seatChangeLayout->setDirection(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // An empty alignment lets the button fill the width of its cell, which suits the column; in
    // the row it is centred beside the texts at its own size.
    m_seatChangeLayout->setAlignment(m_seatChangeButton, m_wide ? Qt::AlignVCenter : Qt::Alignment());
    if (m_wide) {
        // setFixedWidth() sets the minimum and the maximum width alike, so the compact branch has
        // to reset both. Leaving the maximum at 220 would keep the button from filling the row.
        m_cancelButton->setFixedWidth(220);
        m_cancelRow->setAlignment(m_cancelButton, Qt::AlignRight);
    } else {
        m_cancelButton->setMinimumWidth(0);
        // QWIDGETSIZE_MAX is Qt's default maximum and stands for no limit.
        m_cancelButton->setMaximumWidth(QWIDGETSIZE_MAX);
        m_cancelRow->setAlignment(m_cancelButton, Qt::Alignment());
    }
}

// Static and dependent on the booking alone, so that rebuild() can hand it to the list as a plain
// function that turns one record into one row.
RecordRow StudentBookingsTab::historyRow(const Booking &booking)
{
    const QColor color = statusColor(booking.status, StatusList::StudentBookings);
    RecordRow row;
    row.key = QString::number(booking.id);
    row.avatarIcon = QStringLiteral("event_seat");
    row.avatarColor = color;
    row.title = QStringLiteral("Seat ") + seatNumberOr(booking);
    // Only the pending status gets wording of its own; the others are shown in capitals, so
    // "active" reads "ACTIVE". The badge shares its colour with the avatar, both taken from the
    // status.
    row.badges
        = {{booking.status == QLatin1String("pending_approval") ? QStringLiteral("Pending Admin Approval")
                                                                : booking.status.toUpper(),
            color}};
    // The seat type has to stay first: the loop below starts at index 1 and gives two text lines
    // to each of the four entries after it.
    row.subtitles = {
        RecordLine(booking.seatType.toUpper() + QStringLiteral(" SEAT")),
        RecordLine(QStringLiteral("PLAN NAME: ") + booking.planName.value_or(QStringLiteral("N/A")),
                   QStringLiteral("star")),
        RecordLine(QStringLiteral("PLAN PRICE: ") + rupees(bookingFee(booking)),
                   QStringLiteral("currency_rupee")),
        RecordLine(QStringLiteral("SHIFT / TIMING: ") + booking.shiftName, QStringLiteral("schedule")),
        RecordLine(QStringLiteral("VALID DURATION: ") + booking.startDate + QStringLiteral(" to ")
                       + booking.endDate,
                   QStringLiteral("date_range")),
    };
    // The plan, the shift and the dates wrap in a narrow row rather than losing their ends.
    for (qsizetype i = 1; i < row.subtitles.size(); ++i)
        row.subtitles[i].lines = 2;
    // Marks the row of an active booking; rows with another status keep the default accent.
    if (booking.status == QLatin1String("active"))
        row.accent = AppTheme::cyan();
    return row;
}

// Creates no widgets, so it can run after any store change without the page losing its layout. The
// constructor calls it once the members it fills exist.
void StudentBookingsTab::rebuild()
{
    if (!m_dashboard)
        return;
    const StoreReader &store = read();
    const std::optional<Booking> &booking = store.studentData().activeBooking;
    // The two conditions are opposites, so one of the two widgets is shown and the other hidden.
    m_noReservation->setVisible(!booking);
    m_reservation->setVisible(booking.has_value());
    // Without a booking the labels keep their old texts, which nobody sees because their container
    // is hidden.
    if (booking) {
        // Follows the order of kDetailCaptions. Seat number "12" becomes "#12", a missing one
        // "N/A", and a missing plan name "Standard Plan".
        const QStringList values = {
            booking->seatNumber ? QStringLiteral("#") + *booking->seatNumber : QStringLiteral("N/A"),
            booking->planName.value_or(QStringLiteral("Standard Plan")),
            booking->startDate,
            booking->endDate,
        };
        const QColor until = isFeeDue(store) ? AppTheme::errorColor() : AppTheme::successColor();
        // The loop runs over copies of the two lists, but these hold the same label pointers, so
        // both forms are updated whichever is visible. The colour goes to the last label, "Valid
        // Until", and turns to the error colour when a fee is due.
        for (const QList<ElidedLabel *> &form : {m_wideValues, m_compactValues}) {
            for (int i = 0; i < values.size(); ++i)
                form.at(i)->setText(values.at(i));
            AppTheme::setTextColor(form.last(), until);
        }
        const std::optional<SeatShiftRequest> pending
            = firstPendingRequest(store.bookings().pendingShiftRequests);
        // The text is written only when there is a request; otherwise the hidden banner keeps its
        // old one.
        m_pendingBanner->setVisible(pending.has_value());
        if (pending)
            m_pendingText->setText(pendingChangeText(*pending));
    }

    // Outside the branch above, as a student without an active booking may still have past ones.
    // Three bookings read "3 Total", and an empty history "0 Total".
    m_total->setText(QStringLiteral("%1 Total").arg(store.studentData().bookings.size()));
    m_history->setRecords(store.studentData().bookings, &StudentBookingsTab::historyRow,
                          RecordListModel::Remap::WhenListChanged);
}

} // namespace brevanta
