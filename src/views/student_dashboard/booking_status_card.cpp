/*
 * Builds the status card of the active booking once and refills it from the store on each rebuild.
 * The constructor creates the widgets with empty texts and icons, then calls the rebuild, which
 * derives two separate facts: whether the booking awaits approval, and whether the fees are clear.
 * The first picks the wording, icons and main colour, the second colours the validity date, and
 * the two together decide whether the fee prompt shows. Paying goes through a dashboard dialog,
 * whose callback starts the online checkout with values captured at the click.
 */
#include "views/student_dashboard/book_seat_tab.h"

#include "models/formatting.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/divider.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/fact_row.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/tinted_panel.h"
#include "views/widgets/title_row.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

// The match is exact and case-sensitive, so a booking with any other status text is presented by
// the card as an active seat.
bool BookingStatusCard::isPending(const Booking &booking)
{
    return booking.status == QLatin1String("pending_approval");
}

bool BookingStatusCard::feesClear(const StoreReader &store)
{
    // A total that is no number counts as owed.
    if (!(store.studentData().pendingFeesTotal <= 0))
        return false;
    // Only a JSON true counts as expiring. A missing warning, a missing key, the number 1 or the
    // text "true" all leave the fees clear. With a total of 0 and the flag true, the result is not
    // clear.
    const bool expiring = store.studentData().feeExpiryWarning
        && store.studentData().feeExpiryWarning->value(QStringLiteral("is_expiring_soon"))
            == QJsonValue(true);
    return !expiring;
}

// The booking's own price comes before its plan's: 450 on the booking and 500 on the plan give
// 450. With neither known the result is 0, so the card has a number to print. Unlike the price
// lookup for a new booking, the store's plan list is not consulted.
double BookingStatusCard::bookingFee(const Booking &booking)
{
    if (booking.planPrice)
        return *booking.planPrice;
    if (booking.libraryPlan)
        return booking.libraryPlan->price;
    return 0;
}

// The first request with the status "pending" settles the answer and ends the search. If that one
// has id 0, the result is empty even when a later pending request has id 7; requests with another
// status are passed over.
std::optional<SeatShiftRequest> BookingStatusCard::pendingRequest(const StoreReader &store)
{
    for (const SeatShiftRequest &request : store.bookings().pendingShiftRequests) {
        if (request.status == QLatin1String("pending"))
            return request.id != 0 ? std::optional<SeatShiftRequest>(request) : std::nullopt;
    }
    return std::nullopt;
}

BookingStatusCard::BookingStatusCard(StudentDashboard *dashboard, const StoreReader &store, QWidget *parent)
    : QWidget(parent)
    , m_dashboard(dashboard)
    , m_read(&store)
{
    setObjectName(QStringLiteral("bookingStatus"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceM);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(AppTheme::spaceM);
    // The picture starts without a name or colour because both depend on the booking's state; the
    // rebuild at the end of the constructor supplies them. The other state icons are created the
    // same way.
    m_titleIcon = iconPictureLabel({}, {}, 28, this);
    titleRow->addWidget(m_titleIcon, 0, Qt::AlignTop);
    m_title = plainLabel(QString(), this, QStringLiteral("bookingStatusTitle"), true,
                         {.font = AppTheme::customFont(20, QFont::Bold)});
    titleRow->addWidget(m_title, 1);
    layout->addLayout(titleRow);
    auto *line = plainLabel(
        QStringLiteral("View your current seat assignment, subscription details, or request a seat "
                       "/ shift change."),
        this, QStringLiteral("bookingStatusLine"), true, {.tone = QStringLiteral("muted")});
    layout->addWidget(line);

    // The success colour is only the starting accent. Each rebuild replaces it on this panel and
    // on the note below, so a pending booking turns both amber.
    m_card = new TintedPanel(AppTheme::successColor(), this);
    m_card->setObjectName(QStringLiteral("bookingStatusCard"));
    m_card->setTint(0.06, 0.6);
    m_card->setBorderWidth(1.5);
    m_card->setRadius(AppTheme::cardRadius);
    QVBoxLayout *card = m_card->contentLayout();
    card->setContentsMargins(AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL);
    card->setSpacing(AppTheme::spaceM);

    // The header: icon and title, and the state's badge at the right (under them when narrow).
    auto *header = new TitleRow(QString(), m_card);
    header->setObjectName(QStringLiteral("bookingCardHeader"));
    m_cardTitle = header->titleLabel();
    m_cardTitle->setObjectName(QStringLiteral("bookingCardTitle"));
    // The invalid QVariant clears the text style property, so the label no longer carries the
    // header's style name when the card gives it its own font.
    AppTheme::setStyleProperty(m_cardTitle, "textStyle", QVariant());
    m_cardTitle->setFont(AppTheme::customFont(15, QFont::Bold));
    m_cardIcon = iconPictureLabel({}, {}, 22, header);
    header->setLeading(m_cardIcon);
    m_badge = new StatusBadge(header);
    m_badge->setObjectName(QStringLiteral("bookingStateBadge"));
    header->addTrailing(m_badge);
    card->addWidget(header);

    m_note = new TintedPanel(AppTheme::successColor(), m_card);
    m_note->setObjectName(QStringLiteral("bookingNote"));
    auto *noteRow = new QHBoxLayout;
    noteRow->setSpacing(AppTheme::spaceS);
    m_noteIcon = iconPictureLabel({}, {}, 20, m_note);
    noteRow->addWidget(m_noteIcon, 0, Qt::AlignTop);
    m_noteText = serviceTextLabel(m_note, QStringLiteral("bookingNoteText"), 8);
    noteRow->addWidget(m_noteText, 1);
    m_note->contentLayout()->addLayout(noteRow);
    card->addWidget(m_note);

    // The details panel.
    auto *details = new TintedPanel(Qt::white, m_card);
    details->setObjectName(QStringLiteral("bookingDetails"));
    details->setTint(0.04, 0.1);
    details->contentLayout()->setSpacing(AppTheme::spaceM);
    // The captions over the values, the right column's aligned to its right.
    const LabelLook captionLeft {.font = AppTheme::customFont(10, QFont::Bold),
                                 .tone = QStringLiteral("muted"),
                                 .alignment = Qt::AlignLeft};
    // A copy with only the alignment changed, so both caption columns keep the same font and tone.
    LabelLook captionRight = captionLeft;
    captionRight.alignment = Qt::AlignRight;
    auto *first = new FactRow(details, 6);
    QVBoxLayout *seatColumn = first->addCell(1, 4);
    seatColumn->addWidget(plainLabel(QStringLiteral("ASSIGNED SEAT"), details, {}, true, captionLeft));
    m_seat = serviceTextLabel(
        details, QStringLiteral("assignedSeat"), 2,
        {.font = AppTheme::customFont(22, QFont::Bold), .tone = QStringLiteral("success")});
    seatColumn->addWidget(m_seat);
    m_seatType = new StatusBadge(details);
    m_seatType->setObjectName(QStringLiteral("assignedSeatType"));
    seatColumn->addWidget(m_seatType, 0, Qt::AlignLeft);
    QVBoxLayout *planColumn = first->addCell(1, 4);
    planColumn->addWidget(
        plainLabel(QStringLiteral("CURRENT PLAN & SHIFT"), details, {}, true, captionRight));
    m_plan = serviceTextLabel(details, QStringLiteral("currentPlan"), 2,
                              {.font = AppTheme::customFont(14, QFont::Bold)});
    m_plan->setAlignment(Qt::AlignRight);
    planColumn->addWidget(m_plan);
    m_shift = new StatusBadge(details);
    m_shift->setObjectName(QStringLiteral("currentShift"));
    planColumn->addWidget(m_shift, 0, Qt::AlignRight);
    details->contentLayout()->addWidget(first);
    details->contentLayout()->addWidget(new Divider(details));
    auto *second = new FactRow(details, 6);
    QVBoxLayout *validColumn = second->addCell(1, 4);
    validColumn->addWidget(plainLabel(QStringLiteral("BOOKING VALID UNTIL"), details, {}, true, captionLeft));
    m_validUntil = serviceTextLabel(details, QStringLiteral("validUntil"), 1,
                                    {.font = AppTheme::customFont(14, QFont::Bold)});
    validColumn->addWidget(m_validUntil);
    QVBoxLayout *feeColumn = second->addCell(1, 4);
    feeColumn->addWidget(plainLabel(QStringLiteral("FEE AMOUNT"), details, {}, true, captionRight));
    m_fee = plainLabel(QString(), details, QStringLiteral("feeAmount"), true,
                       {.font = AppTheme::customFont(14, QFont::Bold)});
    m_fee->setAlignment(Qt::AlignRight);
    feeColumn->addWidget(m_fee);
    details->contentLayout()->addWidget(second);
    card->addWidget(details);

    // The fee prompt.
    auto *prompt = new TintedPanel(AppTheme::successColor(), m_card);
    // The member is a plain QWidget because later code only shows or hides the prompt. The local
    // pointer keeps the panel type, which is needed here to reach its content layout. The request
    // note below follows the same pattern.
    m_feePrompt = prompt;
    m_feePrompt->setObjectName(QStringLiteral("feePrompt"));
    auto *promptRow = new QHBoxLayout;
    promptRow->setSpacing(AppTheme::spaceS);
    auto *qrIcon = iconPictureLabel(QStringLiteral("qr_code_2"), AppTheme::successColor(), 22, prompt);
    promptRow->addWidget(qrIcon);
    auto *promptTitle = plainLabel(QStringLiteral("Fee Payment Required"), prompt, {}, true,
                                   {.font = AppTheme::customFont(14, QFont::Bold)});
    promptRow->addWidget(promptTitle, 1);
    prompt->contentLayout()->addLayout(promptRow);
    auto *promptText
        = plainLabel(QStringLiteral("Scan the UPI QR code to pay your library fee and submit the transaction "
                                    "ID for admin approval."),
                     prompt, {}, true, {.tone = QStringLiteral("muted")});
    prompt->contentLayout()->addWidget(promptText);
    auto *pay = new BusyButton(QStringLiteral("Pay Fee Online / QR Code"), prompt);
    pay->setObjectName(QStringLiteral("payFeeButton"));
    AppTheme::setStyleProperty(pay, "tone", QStringLiteral("success"));
    // With the card as receiver, Qt drops the connection when the card is destroyed. The fee is
    // not captured here: it is looked up at the click, so it matches the booking held at that
    // moment.
    connect(pay, &QPushButton::clicked, this, &BookingStatusCard::payFee);
    prompt->contentLayout()->addWidget(pay);
    card->addWidget(m_feePrompt);

    // The pending seat change request, or the button that starts one.
    auto *requestNote = new TintedPanel(AppTheme::amberDark(), m_card);
    m_requestNote = requestNote;
    m_requestNote->setObjectName(QStringLiteral("seatChangePending"));
    auto *requestRow = new QHBoxLayout;
    requestRow->setSpacing(AppTheme::spaceS);
    auto *hourglass
        = iconPictureLabel(QStringLiteral("hourglass_empty"), AppTheme::amberDark(), 20, requestNote);
    requestRow->addWidget(hourglass, 0, Qt::AlignTop);
    auto *requestTexts = new QVBoxLayout;
    auto *requestHeading = plainLabel(QStringLiteral("Seat / Shift Change Request Pending"), requestNote, {},
                                      true, {.font = AppTheme::customFont(14, QFont::Bold)});
    requestTexts->addWidget(requestHeading);
    m_requestText = serviceTextLabel(requestNote, QStringLiteral("seatChangePendingText"), 4,
                                     {.tone = QStringLiteral("muted")});
    requestTexts->addWidget(m_requestText);
    requestRow->addLayout(requestTexts, 1);
    requestNote->contentLayout()->addLayout(requestRow);
    card->addWidget(m_requestNote);
    m_requestButton = new BusyButton(QStringLiteral("Request Seat / Shift Change"), m_card);
    m_requestButton->setObjectName(QStringLiteral("requestSeatChangeButton"));
    AppTheme::setStyleProperty(m_requestButton, "tone", QStringLiteral("amber"));
    // The dashboard is handed the button to bind, and no click handler is connected here. The
    // rebuild decides only whether the button is visible.
    m_dashboard->_bindSeatShiftButton(m_requestButton);
    card->addWidget(m_requestButton);

    auto *all = new BusyButton(QStringLiteral("View All Bookings & Receipts"), BusyButton::Variant::Outlined,
                               m_card);
    all->setObjectName(QStringLiteral("viewAllBookingsButton"));
    // The card holds the dashboard through a guarded pointer, so the click does nothing once the
    // dashboard is gone.
    connect(all, &QPushButton::clicked, this, [this]() {
        if (m_dashboard)
            m_dashboard->jumpToTab(1);
    });
    card->addWidget(all);
    layout->addWidget(m_card);

    // Must stay last: the rebuild writes to nearly all the widgets created above, and would use
    // uninitialised pointers if it ran earlier.
    rebuild();
}

void BookingStatusCard::rebuild()
{
    // Without a booking the widgets keep their last contents. The tab hides the card in that case
    // and does not call this, so the check covers other callers and protects the dereference
    // below.
    if (!m_read->studentData().activeBooking)
        return;
    // A reference into the store's data, not a copy. It is used only within this call and must not
    // be kept for later, since the store may replace its booking.
    const Booking &booking = *m_read->studentData().activeBooking;
    const bool pending = isPending(booking);
    const bool clear = feesClear(*m_read);
    // One colour carries the approval state through the title icon, card, badge and note, so they
    // cannot disagree. Unpaid fees do not change it.
    const QColor state = pending ? AppTheme::amberDark() : AppTheme::successColor();
    const QString title = pending ? QStringLiteral("Seat Booking Pending Approval")
                                  : QStringLiteral("Your Reserved Seat Details");
    const QString seatNumber = booking.seatNumber.value_or(QStringLiteral("N/A"));
    const double fee = bookingFee(booking);

    // The label's own width is passed as the picture size, so the sizes chosen in the constructor
    // are not repeated here.
    setIconPicture(m_titleIcon, QStringLiteral("event_seat"), state, m_titleIcon->width());
    m_title->setText(title);
    m_card->setAccent(state);
    setIconPicture(m_cardIcon, QStringLiteral("event_seat"), state, m_cardIcon->width());
    m_cardTitle->setText(title);
    AppTheme::setTextColor(m_cardTitle, state);
    m_badge->setBadge(pending ? QStringLiteral("PENDING ADMIN CONFIRMATION") : QStringLiteral("ACTIVE SEAT"),
                      state);
    m_badge->setIcon(pending ? QStringLiteral("hourglass_empty") : QStringLiteral("check_circle"));

    m_note->setAccent(state);
    setIconPicture(m_noteIcon, pending ? QStringLiteral("warning_amber") : QStringLiteral("info"), state,
                   m_noteIcon->width());
    // Both values go into a single arg call, which fills the places in one pass. With chained
    // calls, a seat number that itself contained "%2" would be taken for a place to fill.
    m_noteText->setText(
        pending ? QStringLiteral("Payment & Booking Under Review: Your seat reservation for Seat #%1 and "
                                 "fee payment of ₹%2 has been submitted. Please await Library Admin "
                                 "confirmation to confirm your seat and download your fee receipt.")
                      .arg(seatNumber, NumFormatting::toSmartString(fee))
                : QStringLiteral("You have an active seat reservation. If you wish to change your seat "
                                 "or shift, please submit a request below for library admin approval."));

    m_seat->setText(QStringLiteral("Seat #") + seatNumber);
    // The type is upper-cased for display only: "premium" reads "PREMIUM SEAT", while the stored
    // value stays as it was.
    m_seatType->setBadge(booking.seatType.toUpper() + QStringLiteral(" SEAT"), AppTheme::successColor());
    m_plan->setText(booking.planName.value_or(QStringLiteral("Standard Plan")));
    m_shift->setBadge(booking.shiftName, AppTheme::primary());
    m_validUntil->setText(booking.endDate);
    // The date's colour follows the fees, not the approval: a pending booking with clear fees has
    // an amber card but a date in the success colour.
    AppTheme::setTextColor(m_validUntil, clear ? AppTheme::successColor() : AppTheme::errorColor());
    m_fee->setText(rupees(fee));

    // A pending booking shows the prompt even when nothing is owed, and an approved one shows it
    // again when fees are owed or expiring soon. It is hidden only for a booking that is not
    // pending and has clear fees.
    m_feePrompt->setVisible(pending || !clear);
    const std::optional<SeatShiftRequest> request = pendingRequest(*m_read);
    // The note and the button exclude each other, so the card offers no new request while one is
    // pending.
    m_requestNote->setVisible(request.has_value());
    m_requestButton->setVisible(!request);
    if (request) {
        // The request's own old seat comes first, since it names what was asked for. Without it
        // the booking's seat is used: no old seat and a booking for 12 give "Seat #12". With
        // neither, the text says "N/A".
        const QString from
            = request->oldSeatNumber.value_or(booking.seatNumber.value_or(QStringLiteral("N/A")));
        m_requestText->setText(
            QStringLiteral("You submitted a request to change from Seat #%1 to Seat #%2. Your request "
                           "is currently under review by the Library Administrator.")
                .arg(from, request->newSeatNumber.value_or(QStringLiteral("N/A"))));
    }
}

void BookingStatusCard::payFee()
{
    if (!m_dashboard || !m_read->studentData().activeBooking)
        return;
    // Fee and id are copied now because the callback runs later, when the store may hold another
    // booking or none. Checkout then uses the same amount and booking that the dialog was opened
    // for.
    const double fee = bookingFee(*m_read->studentData().activeBooking);
    const int bookingId = m_read->studentData().activeBooking->id;
    // The callback captures this guarded pointer instead of the card, so it does not depend on the
    // card still existing and does nothing if the dashboard is gone.
    QPointer<StudentDashboard> dashboard = m_dashboard;
    m_dashboard->_showDirectQrPaymentDialog(fee, m_read->studentData().paymentQrCode,
                                            m_read->studentData().paymentUpiLink,
                                            [dashboard, fee, bookingId]() {
                                                if (dashboard)
                                                    dashboard->_launchRazorpayCheckout(fee, bookingId);
                                            });
}

} // namespace brevanta
