/*
 * Builds a four-step seat reservation form and keeps it in step with the choices held on the
 * dashboard: seat, shift, plan, payment mode, UTR text and gender. The constructor creates the
 * fixed widgets once, and rebuild() then reads the dashboard and the store and refreshes captions,
 * tiles and enabled steps. A click writes the choice to the dashboard first and asks for a rebuild
 * afterwards, so the tiles are a view of that state and not its home. The lists last shown are
 * kept beside their tiles, so that tiles are remade or updated when the data changed and otherwise
 * only have their checked state set. Picking a seat or shift clears the choices after it, which
 * keeps the steps in order.
 */
#include "views/student_dashboard/book_seat_tab.h"

#include "models/formatting.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/student_dashboard/student_texts.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/legend_dot.h"
#include "views/widgets/selectable_tile.h"
#include "views/widgets/spinner.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/step_card.h"
#include "views/widgets/tinted_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// The members are plain string pointers so that the table below can be constexpr; they point at
// literals, which live as long as the program.
struct PaymentMode
{
    // Stored in the dashboard's _paymentMode on a click and compared with it in rebuildPayment();
    // it also ends the tile's object name, as in paymentMode_cash.
    const char *value;
    const char *title;
    const char *subtitle;
    // Read as Latin-1 when the tile is made, while title and subtitle are read as UTF-8.
    const char *icon;
};

// The order counts: the constructor appends one tile per entry to m_modeTiles, and
// rebuildPayment() pairs tile i with entry i. Tile 2, for example, is checked when _paymentMode is
// "cash". The value "razorpay" is also tested by name in rebuildPayment(), so changing it here
// means changing it there.
constexpr PaymentMode kModes[] = {
    {"razorpay", "Pay Online via Razorpay Gateway (Instant & Default)",
     "UPI (GPay/PhonePe), Debit/Credit Cards, NetBanking", "bolt"},
    {"upi_qr", "Pay via UPI QR Code", "Scan QR code using GPay, PhonePe, Paytm or BHIM", "qr_code_2"},
    {"cash", "Cash Request to Admin", "Pay cash directly at library front desk", "payments"},
    {"upi_id", "Direct UPI ID / Transfer", "Transfer directly to admin UPI ID", "account_balance"},
};

// A chosen item looked up by id; the list's first entry stands in for one no longer listed, and an
// empty list gives none.
template<typename T> std::optional<T> lookUp(const QList<T> &list, const std::optional<int> &id)
{
    // Nothing chosen is kept apart from chosen but no longer listed: the first gives no item, the
    // second falls through to the first entry.
    if (!id || list.isEmpty())
        return std::nullopt;
    for (const T &item : list)
        if (item.id == *id)
            return item;
    // With ids 4 and 7 listed, a chosen 7 gives item 7 and a chosen 9 gives item 4. The caller
    // gets a copy, so it stays valid if the list changes later.
    return list.constFirst();
}

// The tile's accent. Availability is tested before type, so an occupied premium seat takes the
// error colour and not the amber one, in line with the legend of step 1.
QColor seatColor(const Seat &seat)
{
    if (!GuidedBookingForm::isSelectableSeat(seat))
        return AppTheme::errorColor();
    return GuidedBookingForm::isPremiumSeat(seat) ? AppTheme::amberDark() : AppTheme::successColor();
}

} // namespace

// A seat can be picked unless its status is exactly one of these two words. The comparison is
// case-sensitive, and any other status, an empty one included, counts as available.
bool GuidedBookingForm::isSelectableSeat(const Seat &seat)
{
    return seat.status != QLatin1String("occupied") && seat.status != QLatin1String("maintenance");
}

// Unlike the status test, this ignores case: "Premium" and "PREMIUM" both match.
bool GuidedBookingForm::isPremiumSeat(const Seat &seat)
{
    return seat.type.toLower() == QLatin1String("premium");
}

// Raises a plan's length to at least 30 days for display: 7 and 0 become 30, while 90 stays 90.
// The plan itself is not changed.
int GuidedBookingForm::shownDuration(const LibraryPlan &plan)
{
    return plan.duration >= 30 ? plan.duration : 30;
}

// Creates the widgets that last as long as the form; seat, shift and plan tiles are left to the
// rebuild functions. The dashboard must not be null, since its UTR text is read here, and the
// store is held by address, so it has to outlive the form.
GuidedBookingForm::GuidedBookingForm(StudentDashboard *dashboard, const StoreReader &store, QWidget *parent)
    : QWidget(parent)
    , m_dashboard(dashboard)
    , m_read(&store)
{
    setObjectName(QStringLiteral("guidedBooking"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    // The header card.
    auto *header = new Card(this);
    header->setObjectName(QStringLiteral("bookingHeader"));
    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(AppTheme::spaceM);
    headerRow->addWidget(iconPictureLabel(QStringLiteral("event_seat"), AppTheme::primary(), 28, header));
    auto *headerTitle
        = plainLabel(QStringLiteral("New Seat Reservation"), header, QStringLiteral("bookingHeaderTitle"),
                     true, {.style = AppTheme::TextStyle::TitleLarge});
    headerRow->addWidget(headerTitle, 1);
    header->contentLayout()->addLayout(headerRow);
    // The badge is left-aligned so that it keeps its own width and does not stretch across the
    // card.
    auto *guided
        = new StatusBadge(QStringLiteral("Step-by-Step Guided Booking"), AppTheme::primary(), header);
    guided->setObjectName(QStringLiteral("bookingHeaderBadge"));
    header->contentLayout()->addWidget(guided, 0, Qt::AlignLeft);
    auto *steps
        = plainLabel(QStringLiteral("Follow the guided steps below: 1. Pick a Seat → 2. Pick Shift → 3. Pick "
                                    "Pricing Plan (Min. 1 Month) → 4. Payment Mode & Confirm."),
                     header, QStringLiteral("bookingHeaderSteps"), true, {.tone = QStringLiteral("muted")});
    header->contentLayout()->addWidget(steps);
    layout->addWidget(header);

    // The gender box.
    auto *genderBox = new TintedPanel(AppTheme::amberDark(), this);
    // The member is what rebuild() shows or hides; the local pointer keeps the panel's own type,
    // whose contentLayout() is needed for the lines that follow.
    m_genderBox = genderBox;
    m_genderBox->setObjectName(QStringLiteral("genderBox"));
    auto *genderHeading
        = plainLabel(QStringLiteral("Gender Profile Specification Required"), genderBox,
                     QStringLiteral("genderHeading"), true, {.font = AppTheme::customFont(14, QFont::Bold)});
    genderBox->contentLayout()->addWidget(genderHeading);
    auto *genderText
        = plainLabel(QStringLiteral("Your student profile gender is not specified yet. Please select your "
                                    "gender below so the system can verify seat reservations."),
                     genderBox, {}, true, {.tone = QStringLiteral("muted")});
    genderBox->contentLayout()->addWidget(genderText);
    auto *genderCaption
        = plainLabel(QStringLiteral("Select Your Gender *"), genderBox, {}, true, {.fieldCaption = true});
    genderBox->contentLayout()->addWidget(genderCaption);
    m_gender = new ElidingComboBox(genderBox);
    m_gender->setObjectName(QStringLiteral("bookingGender"));
    m_gender->setAccessibleName(genderCaption->text());
    genderCaption->setBuddy(m_gender);
    m_gender->addItem(QStringLiteral("Male ♂️"), QStringLiteral("male"));
    m_gender->addItem(QStringLiteral("Female ♀️"), QStringLiteral("female"));
    m_gender->addItem(QStringLiteral("Other"), QStringLiteral("other"));
    // A combo box selects its first item as soon as one is added, so the selection is cleared
    // after filling it. Otherwise "Male" would look chosen although nobody picked it.
    m_gender->setCurrentIndex(-1);
    // The activated signal comes from a user's choice and not from setCurrentIndex(), so rebuild()
    // can set the index without writing back to the dashboard. The item's data ("male", "female"
    // or "other") is stored, not its caption.
    connect(m_gender, &QComboBox::activated, this, [this](int index) {
        if (m_dashboard && index >= 0)
            m_dashboard->_selectedGender = m_gender->itemData(index).toString();
    });
    genderBox->contentLayout()->addWidget(m_gender);
    layout->addWidget(m_genderBox);

    const QString stepTitles[4]
        = {QStringLiteral("Select Your Preferred Seat"), QStringLiteral("Select Operating Shift"),
           QStringLiteral("Select Pricing Plan (Min. 1 Month)"),
           QStringLiteral("Select Payment Mode & Confirm")};
    // The array index is one behind the step number: m_steps[0] is step 1 and is named
    // bookingStep1. The rest of the form uses the array index.
    for (int i = 0; i < 4; ++i) {
        m_steps[i] = new StepCard(i + 1, stepTitles[i], this);
        m_steps[i]->setObjectName(QStringLiteral("bookingStep%1").arg(i + 1));
        layout->addWidget(m_steps[i]);
    }

    // Step 1: the legend and the seat grid.
    auto *legend = new QWidget(m_steps[0]->content());
    auto *legendFlow = new FlowLayout(legend, 16, 8);
    legendFlow->setContentsMargins(0, 0, 0, 0);
    legendFlow->addWidget(
        new LegendDot(AppTheme::successColor(), QStringLiteral("General Seat (Available)"), legend));
    legendFlow->addWidget(
        new LegendDot(AppTheme::amberDark(), QStringLiteral("Premium Seat (Available)"), legend));
    legendFlow->addWidget(new LegendDot(AppTheme::withAlpha(AppTheme::errorColor(), 0.6),
                                        QStringLiteral("Maintenance / Occupied"), legend));
    m_steps[0]->contentLayout()->addWidget(legend);
    // Spinner and grid sit one after the other in step 1; rebuildSeats() shows exactly one of
    // them, depending on whether there are seats.
    auto *spinner = new Spinner(m_steps[0]->content(), 28, 3);
    spinner->setColor(AppTheme::primary());
    m_seatSpinner = spinner;
    m_seatSpinner->setObjectName(QStringLiteral("seatGridProgress"));
    m_steps[0]->contentLayout()->addWidget(m_seatSpinner, 0, Qt::AlignHCenter);
    m_seatGrid = new QWidget(m_steps[0]->content());
    m_seatGrid->setObjectName(QStringLiteral("seatGrid"));
    // rebuildSeats() casts this widget's layout back to FlowLayout without a check, so another
    // kind of layout here would break it.
    auto *grid = new FlowLayout(m_seatGrid, 10, 10);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setMaxTileWidth(75);
    grid->setSquareTiles(true);
    m_steps[0]->contentLayout()->addWidget(m_seatGrid);

    // Step 2: the shifts.
    m_shiftList = m_steps[1]->contentLayout();
    m_shiftList->setSpacing(AppTheme::spaceS);

    // Step 3: the plans.
    m_noPlans = plainLabel(QStringLiteral("No active library plans available."), m_steps[2]->content(),
                           QStringLiteral("noPlans"), true, {.tone = QStringLiteral("muted")});
    m_steps[2]->contentLayout()->addWidget(m_noPlans);
    m_planList = new QVBoxLayout;
    m_planList->setSpacing(AppTheme::spaceS);
    m_steps[2]->contentLayout()->addLayout(m_planList);

    // Step 4: the summary, the payment modes, the information box and the confirm button.
    QWidget *payment = m_steps[3]->content();
    auto *summary = new TintedPanel(AppTheme::primary(), payment);
    m_summary = summary;
    m_summary->setObjectName(QStringLiteral("bookingSummary"));
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(AppTheme::spaceM);
    // Each column: a caption over its value.
    const struct
    {
        // Each row carries the address of a label member, so that the loop can both create the
        // label and store it in the right member.
        QString caption;
        QString name;
        ElidedLabel **value;
    } columns[] = {{QStringLiteral("SELECTED SEAT"), QStringLiteral("summarySeat"), &m_summarySeat},
                   {QStringLiteral("SELECTED SHIFT"), QStringLiteral("summaryShift"), &m_summaryShift},
                   {QStringLiteral("MIN 1-MONTH FEE"), QStringLiteral("summaryFee"), &m_summaryFee}};
    for (const auto &c : columns) {
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(
            plainLabel(c.caption, summary, {}, true,
                       {.font = AppTheme::customFont(10, QFont::Bold), .tone = QStringLiteral("muted")}));
        *c.value = serviceTextLabel(summary, c.name, 2, {.font = AppTheme::customFont(14, QFont::Bold)});
        column->addWidget(*c.value);
        summaryRow->addLayout(column, 1);
    }
    // This has to follow the loop, which is where m_summaryFee gets its label.
    AppTheme::setStyleProperty(m_summaryFee, "tone", QStringLiteral("success"));
    summary->contentLayout()->addLayout(summaryRow);
    m_steps[3]->contentLayout()->addWidget(m_summary);

    auto *modeHeading = plainLabel(QStringLiteral("Choose Fee Payment Option *"), payment, {}, true,
                                   {.font = AppTheme::customFont(14, QFont::Bold)});
    m_steps[3]->contentLayout()->addWidget(modeHeading);
    for (const PaymentMode &mode : kModes) {
        auto *tile = new SelectableTile(payment);
        // A QString of its own, captured by value in the click handler, so the handler does not
        // depend on the loop variable.
        const QString value = QLatin1String(mode.value);
        tile->setObjectName(QStringLiteral("paymentMode_") + value);
        tile->setIcon(QLatin1String(mode.icon));
        tile->setTitle(QString::fromUtf8(mode.title));
        tile->setSubtitle(QString::fromUtf8(mode.subtitle));
        tile->titleLabel()->setFont(AppTheme::customFont(13, QFont::Bold));
        tile->subtitleLabel()->setFont(AppTheme::customFont(10));
        tile->setTitleColor(AppTheme::textColor());
        tile->setIndicator(SelectableTile::Indicator::Radio);
        // The mode changes nothing outside step 4 as far as this form's tiles go, so the form
        // rebuilds itself and does not go through the dashboard as the seat, shift and plan clicks
        // do.
        connect(tile, &QAbstractButton::clicked, this, [this, value]() {
            if (!m_dashboard)
                return;
            m_dashboard->_paymentMode = value;
            rebuild();
        });
        m_steps[3]->contentLayout()->addWidget(tile);
        // Appended in table order, which rebuildPayment() relies on.
        m_modeTiles.append(tile);
    }

    // One box serves the online and the other modes; title, text, accent and the visible rows are
    // set in rebuildPayment().
    m_infoBox = new TintedPanel(AppTheme::primary(), payment);
    m_infoBox->setObjectName(QStringLiteral("paymentInfo"));
    m_infoTitle = plainLabel(QString(), m_infoBox, QStringLiteral("paymentInfoTitle"), true,
                             {.font = AppTheme::customFont(14, QFont::Bold)});
    m_infoText = plainLabel(QString(), m_infoBox, QStringLiteral("paymentInfoText"), true,
                            {.tone = QStringLiteral("muted")});
    // The caption and the id share a widget of their own so that both can be hidden in one call.
    m_upiRow = new QWidget(m_infoBox);
    auto *upiRow = new QHBoxLayout(m_upiRow);
    upiRow->setContentsMargins(0, 0, 0, 0);
    upiRow->setSpacing(0);
    upiRow->addWidget(plainLabel(QStringLiteral("Admin UPI ID: "), m_upiRow));
    m_upiId = serviceTextLabel(m_upiRow, QStringLiteral("adminUpiId"), 2,
                               {.font = AppTheme::customFont(14, QFont::Bold)});
    // Lets the student select the id with the mouse and copy it into a payment app.
    m_upiId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    upiRow->addWidget(m_upiId, 1);
    m_utr = new LabelledField(QStringLiteral("bookingUtr"),
                              QStringLiteral("UTR / Transaction Ref No. (Optional)"), m_infoBox);
    m_utr->setPlaceholder(QStringLiteral("e.g. UTR 123456789012"));
    // Text typed earlier is restored from the dashboard, so it survives the form being created
    // anew. It is set before the signal is connected, and so is not written back.
    m_utr->setText(dashboard->_utrText);
    connect(m_utr, &LabelledField::textChanged, this, [this](const QString &text) {
        if (m_dashboard)
            m_dashboard->_utrText = text;
    });
    // The casts give the braced list one common element type; without them the four different
    // pointer types would not form a list to loop over.
    for (QWidget *w : {static_cast<QWidget *>(m_infoTitle), static_cast<QWidget *>(m_infoText),
                       static_cast<QWidget *>(m_upiRow), static_cast<QWidget *>(m_utr)})
        m_infoBox->contentLayout()->addWidget(w);
    m_steps[3]->contentLayout()->addWidget(m_infoBox);

    m_confirm = new BusyButton(QString(), payment);
    m_confirm->setObjectName(QStringLiteral("confirmBooking"));
    AppTheme::setStyleProperty(m_confirm, "tone", QStringLiteral("success"));
    m_confirm->setMinimumHeight(48);
    m_confirm->setCaptionWraps(true);
    connect(m_confirm, &QPushButton::clicked, this, [this]() {
        if (m_dashboard)
            m_dashboard->_submitGuidedSeatBooking();
    });
    // Submitting from the UTR field goes through the button's click(), which does nothing while
    // the button is disabled. The field therefore cannot start a booking that the button would
    // refuse.
    connect(m_utr, &LabelledField::submitted, m_confirm, &QPushButton::click);
    m_steps[3]->contentLayout()->addWidget(m_confirm);

    // Last, because rebuild() uses nearly every widget pointer set above.
    rebuild();
}

// Brings the whole form up to date with the dashboard and the store. It can be called at any time
// and as often as needed: unchanged lists keep their tiles. The helpers it calls use m_dashboard
// without testing it, so the null check here covers them too.
void GuidedBookingForm::rebuild()
{
    if (!m_dashboard)
        return;
    const StudentDashboard &d = *m_dashboard;

    const auto &student = m_read->studentData().currentStudent;
    // The box shows when no student is loaded, when the gender is missing and when it is an empty
    // string.
    m_genderBox->setVisible(!student || student->gender.value_or(QString()).isEmpty());
    // findData() gives -1 for a value that is not in the box, which clears the selection just as
    // having no choice does.
    m_gender->setCurrentIndex(d._selectedGender ? m_gender->findData(*d._selectedGender) : -1);

    const std::optional<Seat> seat = lookUp(m_read->studentData().seats, d._selectedSeatId);
    // The full-day choice is not an entry the form takes from this list, so the lookup can yield
    // the first listed shift for it. The summary below therefore tests for the full-day id before
    // it uses this result.
    const std::optional<Shift> shift = lookUp(m_read->catalogue().adminShifts, d._selectedShiftId);
    const std::optional<LibraryPlan> plan = lookUp(m_read->studentData().plans, d._selectedPlanId);
    // The flags build on one another and follow the chosen ids, not the lookup results. A plan id
    // without a shift id leaves hasPlan false, so step 4 stays disabled.
    const bool hasSeat = d._selectedSeatId.has_value();
    const bool hasShift = hasSeat && d._selectedShiftId.has_value();
    const bool hasPlan = hasShift && d._selectedPlanId.has_value();

    // The seat can be missing here although an id is chosen, namely while the seat list is empty;
    // the number is then left blank.
    m_steps[0]->setSubtitle(hasSeat
                                ? QStringLiteral("Selected Seat #") + (seat ? seat->seatNumber : QString())
                                : QStringLiteral("Tap available seat to select"));
    m_steps[1]->setSubtitle(!hasSeat       ? QStringLiteral("Please select a seat first")
                                : hasShift ? QStringLiteral("Shift selected")
                                           : QStringLiteral("Choose shift timing"));
    m_steps[2]->setSubtitle(hasShift ? QStringLiteral("Select plan duration and price")
                                     : QStringLiteral("Please select seat and shift first"));
    m_steps[3]->setSubtitle(hasPlan ? QStringLiteral("Select payment option and submit")
                                    : QStringLiteral("Complete steps 1, 2 & 3 first"));
    // Steps 2 to 4 open one after the other; step 1 is not touched, as it depends on no earlier
    // choice. With a seat but no shift, step 2 is open while steps 3 and 4 are closed.
    m_steps[1]->setStepEnabled(hasSeat);
    m_steps[2]->setStepEnabled(hasShift);
    m_steps[3]->setStepEnabled(hasPlan);

    rebuildSeats();
    rebuildShifts();
    rebuildPlans();

    // Needs a seat and a plan. The shift is not part of the test, and its column falls back to a
    // dash when none is found.
    const bool summary = hasSeat && d._selectedPlanId.has_value();
    m_summary->setVisible(summary);
    if (summary) {
        const QString none = QStringLiteral("—");
        m_summarySeat->setText(seat ? QStringLiteral("#") + seat->seatNumber : none);
        // An empty choice compares unequal to the full-day id, so no separate test for a missing
        // shift is needed.
        m_summaryShift->setText(d._selectedShiftId == StudentDashboard::fullDayShiftId
                                    ? QStringLiteral("Full Day (24 Hrs)")
                                    : shift ? shift->name
                                            : none);
        m_summaryFee->setText(plan ? rupees(plan->price) : none);
    }
    rebuildPayment();
    // Set only after the first pass, since the seat and plan helpers read it to force that first
    // build even when the lists equal the initial empty ones.
    m_builtOnce = true;
}

// Updates the seat tiles in place and then marks the chosen one. With seats 1, 2, 3 shown and 2,
// 3, 4 now stored, tiles 2 and 3 are reused, 4 is created and 1 is removed.
void GuidedBookingForm::rebuildSeats()
{
    const QList<Seat> &seats = m_read->studentData().seats;
    // An empty list is shown as still loading: the form has no separate message for having no
    // seats.
    m_seatSpinner->setVisible(seats.isEmpty());
    m_seatGrid->setVisible(!seats.isEmpty());
    auto *grid = static_cast<FlowLayout *>(m_seatGrid->layout());
    if (seats != m_shownSeats || !m_builtOnce) {
        // Tiles are kept by seat: a reload brings each up to date in place (a focused tile keeps its
        // focus); only the tiles of seats that went are deleted.
        QHash<int, SelectableTile *> kept;
        // Tile i belongs to seat i of the list last shown, not of the new one, so the old list
        // supplies the ids.
        for (int i = 0; i < m_seatTiles.size() && i < m_shownSeats.size(); ++i)
            kept.insert(m_shownSeats.at(i).id, m_seatTiles.at(i));
        QList<SelectableTile *> tiles;
        for (const Seat &seat : seats) {
            // take() also removes the entry, so whatever is left in the map after the loop is a
            // tile whose seat has gone. It returns null for a seat that had no tile.
            SelectableTile *tile = kept.take(seat.id);
            if (!tile) {
                tile = new SelectableTile(SelectableTile::Orientation::Stacked, SelectableTile::Look::Tinted,
                                          m_seatGrid);
                tile->setObjectName(QStringLiteral("seatTile_%1").arg(seat.id));
                tile->setIcon(QStringLiteral("event_seat"));
                tile->setSelectedIcon(QStringLiteral("check"));
                // The handler keeps the id by value; a reference to the loop's seat would not
                // outlive this pass, while the tile does.
                const int id = seat.id;
                connect(tile, &QAbstractButton::clicked, this, [this, id]() { chooseSeat(id); });
            }
            // From here on new and reused tiles are treated alike, because a reload may have
            // changed a seat's number, status or type. That is also why the badge is cleared for a
            // seat that is not premium.
            tile->setTitle(seat.seatNumber);
            tile->setAccent(seatColor(seat));
            if (isPremiumSeat(seat)) {
                tile->setBadge(QStringLiteral("PREMIUM"), AppTheme::amberDark());
                tile->badge()->setFontPixelSize(8);
                tile->badge()->setHorizontalPadding(AppTheme::spaceXs);
            } else {
                tile->clearBadge();
            }
            tile->setEnabled(isSelectableSeat(seat));
            // Taking the tile out and adding it at the end makes the grid follow the order of the
            // new list, even when reused tiles stood elsewhere before.
            grid->removeWidget(tile);
            grid->addWidget(tile);
            // A child made after its parent became visible stays hidden until it is shown
            // explicitly.
            tile->show();
            tiles.append(tile);
        }
        // as_const keeps the loop from detaching, and so copying, the shared container.
        for (SelectableTile *gone : std::as_const(kept)) {
            grid->removeWidget(gone);
            // Out of sight and unnamed until it is deleted.
            gone->hide();
            gone->setObjectName(QString());
            gone->deleteLater();
        }
        // Both are replaced together to keep tile i and seat i paired; the loop below and the next
        // rebuild index one by the other.
        m_seatTiles = tiles;
        m_shownSeats = seats;
    }
    // Runs even when the list is unchanged, since a click alters the choice and not the seats.
    // With nothing chosen, each tile is unchecked.
    const std::optional<int> chosen = m_dashboard->_selectedSeatId;
    for (int i = 0; i < m_seatTiles.size(); ++i)
        m_seatTiles[i]->setChecked(chosen && m_shownSeats.at(i).id == *chosen);
}

// Remakes the shift tiles when the list changed, then marks the chosen one. The first tile is the
// fixed full-day choice, so there is one tile more than there are shifts.
void GuidedBookingForm::rebuildShifts()
{
    const QList<Shift> &shifts = m_read->catalogue().adminShifts;
    // Testing for no tiles, in place of m_builtOnce, gives the first build: the full-day tile has
    // to appear even when the store lists no shifts.
    if (shifts != m_shownShifts || m_shiftTiles.isEmpty()) {
        for (SelectableTile *tile : std::as_const(m_shiftTiles)) {
            // Out of sight and unnamed until it is deleted.
            tile->hide();
            tile->setObjectName(QString());
            // Deletion waits until control returns to the event loop, so a tile is not destroyed
            // while one of its own signals is still being handled.
            tile->deleteLater();
        }
        m_shiftTiles.clear();
        auto addTile = [this](int id, const QString &icon, const QString &title, const QString &subtitle) {
            auto *tile = new SelectableTile(m_steps[1]->content());
            tile->setObjectName(QStringLiteral("shiftTile_%1").arg(id));
            tile->setIcon(icon);
            tile->setTitle(title);
            tile->setSubtitle(subtitle);
            tile->setIndicator(SelectableTile::Indicator::Check);
            connect(tile, &QAbstractButton::clicked, this, [this, id]() { chooseShift(id); });
            m_shiftList->addWidget(tile);
            m_shiftTiles.append(tile);
        };
        // Must be added first, because the checking loop below takes tile 0 as the full-day one.
        addTile(StudentDashboard::fullDayShiftId, QStringLiteral("wb_sunny"),
                QStringLiteral("Full Day / All Shifts (24 Hours)"),
                QStringLiteral("Full 24-hour access to your reserved seat"));
        for (const Shift &shift : shifts)
            addTile(shift.id, QStringLiteral("schedule"), shift.name, shift.formattedHours());
        m_shownShifts = shifts;
    }
    const std::optional<int> chosen = m_dashboard->_selectedShiftId;
    for (int i = 0; i < m_shiftTiles.size(); ++i) {
        // The full-day tile shifts the numbering by one: tile 1 stands for shift 0 and tile 3 for
        // shift 2.
        const int id = i == 0 ? StudentDashboard::fullDayShiftId : m_shownShifts.at(i - 1).id;
        m_shiftTiles[i]->setChecked(chosen && *chosen == id);
    }
}

// Remakes the plan tiles when the list changed and marks the chosen one. Unlike seat tiles they
// are not reused, so any change to a plan replaces the whole set.
void GuidedBookingForm::rebuildPlans()
{
    const QList<LibraryPlan> &plans = m_read->studentData().plans;
    m_noPlans->setVisible(plans.isEmpty());
    // Until the first build is done this runs even for equal lists; later an unchanged list keeps
    // its tiles and just the checks are set.
    if (plans != m_shownPlans || !m_builtOnce) {
        for (SelectableTile *tile : std::as_const(m_planTiles)) {
            // Out of sight and unnamed until it is deleted.
            tile->hide();
            tile->setObjectName(QString());
            tile->deleteLater();
        }
        m_planTiles.clear();
        for (const LibraryPlan &plan : plans) {
            auto *tile = new SelectableTile(m_steps[2]->content());
            tile->setObjectName(QStringLiteral("planTile_%1").arg(plan.id));
            tile->setIcon(QStringLiteral("calendar_today"));
            tile->setTitle(plan.name);
            tile->titleLabel()->setFont(AppTheme::customFont(15, QFont::Bold));
            tile->setHighlight(rupees(plan.price), AppTheme::successColor());
            tile->setSubtitle(QStringLiteral("Duration: %1 days (1 Month)").arg(shownDuration(plan)));
            // The same case-blind test as for seats, made on the plan's seat type; it decides the
            // badge's colour, while the text shows whatever type the plan has.
            const bool premium = plan.seatType.toLower() == QLatin1String("premium");
            tile->setBadge(plan.seatType.toUpper() + QStringLiteral(" SEAT"),
                           premium ? AppTheme::amberDark() : AppTheme::mutedText());
            tile->setIndicator(SelectableTile::Indicator::Radio);
            const int id = plan.id;
            // The handler checks the step itself, so a click that arrives while step 3 is disabled
            // changes nothing. The dashboard is rebuilt after the id is stored, so that the
            // rebuild sees the new choice.
            connect(tile, &QAbstractButton::clicked, this, [this, id]() {
                if (!m_dashboard || !m_steps[2]->isStepEnabled())
                    return;
                m_dashboard->_selectedPlanId = id;
                m_dashboard->rebuild();
            });
            m_planList->addWidget(tile);
            m_planTiles.append(tile);
        }
        m_shownPlans = plans;
    }
    const std::optional<int> chosen = m_dashboard->_selectedPlanId;
    // Relies on tile i standing for plan i of m_shownPlans, which holds because both were filled
    // from the same list.
    for (int i = 0; i < m_planTiles.size(); ++i)
        m_planTiles[i]->setChecked(chosen && m_shownPlans.at(i).id == *chosen);
}

// Sets step 4 from the payment mode and the submission state. Called from rebuild(), which has
// already made sure that the dashboard is there.
void GuidedBookingForm::rebuildPayment()
{
    const StudentDashboard &d = *m_dashboard;
    // Only this one mode counts as online. The other three, cash included, share the second set of
    // texts and show the UTR field.
    const bool online = d._paymentMode == QLatin1String("razorpay");
    for (int i = 0; i < m_modeTiles.size(); ++i)
        m_modeTiles[i]->setChecked(d._paymentMode == QLatin1String(kModes[i].value));
    m_infoBox->setAccent(online ? AppTheme::primary() : AppTheme::successColor());
    m_infoTitle->setText(online ? QStringLiteral("Razorpay Online Payment (Default)")
                                : QStringLiteral("UPI QR & Fee Payment Details"));
    m_infoText->setText(
        online ? QStringLiteral("Instant booking confirmation via secure Razorpay Gateway. Supports UPI "
                                "apps (Google Pay, PhonePe, Paytm, BHIM), Cards, and NetBanking.")
               : QStringLiteral("Scan the QR code or transfer to UPI ID, then enter your UTR transaction "
                                "reference below."));
    const QString upiId = m_read->studentData().paymentUpiId.value_or(QString());
    // Shown for a mode that is not online, and then only if the store has an id, so the caption
    // does not stand beside an empty value.
    m_upiRow->setVisible(!online && !upiId.isEmpty());
    m_upiId->setText(upiId);
    m_utr->setVisible(!online);
    // Typing has already stored the same text on the dashboard, so the field is left alone then;
    // setting it again could move the cursor. It is written only when the dashboard's text was
    // changed from elsewhere.
    if (m_utr->text() != d._utrText)
        m_utr->setText(d._utrText);

    // Both optionals are tested for holding a value, not for being non-zero, so an id of 0 would
    // count as chosen.
    const bool ready = d._selectedSeatId && d._selectedPlanId;
    // While a submission runs, the button shows its progress and loses its icon. The first rebuild
    // after the flag is cleared restores caption, icon and enabled state.
    if (d._isSubmittingBooking) {
        m_confirm->setText(QStringLiteral("Submitting Booking..."));
        m_confirm->setIcon(QIcon());
        m_confirm->setBusy(true);
    } else {
        m_confirm->setBusy(false);
        m_confirm->setText(online ? QStringLiteral("Proceed to Razorpay Checkout")
                                  : QStringLiteral("Submit Booking Confirm"));
        Icons::setLeadingIcon(m_confirm, QStringLiteral("check_circle"), Qt::white, 20);
        m_confirm->setEnabled(ready);
    }
}

// Choosing a seat starts the order of steps again: shift and plan are dropped, even when the same
// seat is clicked once more. There is no step check, as step 1 is not disabled by rebuild().
void GuidedBookingForm::chooseSeat(int seatId)
{
    if (!m_dashboard)
        return;
    m_dashboard->_selectedSeatId = seatId;
    m_dashboard->_selectedShiftId.reset();
    m_dashboard->_selectedPlanId.reset();
    m_dashboard->rebuild();
}

// Keeps the seat but drops the plan, so a plan has to be picked again after each change of shift.
// Ignored while step 2 is disabled, that is, before a seat is chosen.
void GuidedBookingForm::chooseShift(int shiftId)
{
    if (!m_dashboard || !m_steps[1]->isStepEnabled())
        return;
    m_dashboard->_selectedShiftId = shiftId;
    m_dashboard->_selectedPlanId.reset();
    m_dashboard->rebuild();
}

} // namespace brevanta
