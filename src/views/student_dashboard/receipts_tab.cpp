/*
 * Shows a student's fee records: three summary cards, one receipt card for each booking and the
 * history of wallet transactions. rebuild() reads the store and fills the cards, and
 * rebuildBookings() and rebuildTransactions() then replace their lists just when these differ from
 * the copies last shown. ensureLists() asks the store for the bookings and the wallet, and both
 * storeChanged() and the listLoaded signal lead back to rebuild(). Receipt pages and payment slips
 * open outside the program through _openPrintPdfUrl(). The slip of a row is found by the key from
 * transactionKey(), so the rows and the address table have to be built from the same list.
 */
#include "views/student_dashboard/receipts_tab.h"

#include "models/formatting.h"
#include "platform/service_pages.h"
#include "platform/url_launcher.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/decorated_box.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/icon_label.h"
#include "views/widgets/keyed_widget_list.h"
#include "views/widgets/record_list.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/section_heading.h"
#include "views/widgets/stat_card.h"
#include "views/widgets/status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace brevanta {

namespace {

// Decided by the reference type and not by credit or debit. The chip and the colour of the amount
// both ask here, so a row cannot show the one as a refund and the other as a payment.
bool isRefund(const WalletTransaction &t)
{
    return t.referenceType == QLatin1String("refund")
        || t.referenceType == QLatin1String("plan_downgrade_refund");
}

// Two words stand for the same outcome. The chip and totalDeposited() share this test, so a
// payment labelled as approved is judged the same way when the total is added up. The comparison
// is case-sensitive.
bool isApproved(const QString &status)
{
    return status == QLatin1String("confirmed") || status == QLatin1String("approved");
}

// The text and colour of a status badge, so that the functions choosing them need no widget and
// serve both the booking cards and the transaction rows.
struct ReceiptChip
{
    QString text;
    QColor color;
};

ReceiptChip bookingChip(const QString &status)
{
    if (status == QLatin1String("active"))
        return {QStringLiteral("Paid & Approved"), AppTheme::successColor()};
    if (status == QLatin1String("pending_approval"))
        return {QStringLiteral("Pending Admin Approval"), AppTheme::warning()};
    // A status without its own wording is still shown, in capitals and muted: "cancelled" reads
    // "CANCELLED".
    return {status.toUpper(), AppTheme::mutedText()};
}

// The order of the tests matters. A refund is recognised before its status is looked at, so a
// refund with the status "pending" reads "REFUND CREDITED". A status that matches none of the
// tests ends at "REJECTED".
ReceiptChip transactionChip(const WalletTransaction &t)
{
    if (isRefund(t))
        return {QStringLiteral("REFUND CREDITED"), AppTheme::secondary()};
    if (isApproved(t.status))
        return {QStringLiteral("APPROVED & EXTENDED"), AppTheme::successColor()};
    if (t.status == QLatin1String("pending"))
        return {QStringLiteral("AWAITING ADMIN APPROVAL"), AppTheme::amber()};
    return {QStringLiteral("REJECTED"), AppTheme::errorColor()};
}

// An empty ReceiptChip is allowed, and the booking card uses it to create badges that get their
// text and colour later through setBadge().
StatusBadge *chip(const ReceiptChip &c, QWidget *parent, const QString &name)
{
    auto *badge = new StatusBadge(c.text, c.color, parent);
    badge->setObjectName(name);
    badge->setLook(StatusBadge::Look::Outlined);
    return badge;
}

// The common frame of the empty boxes: surface colour, hairline and rounded corners. It has no
// layout, so the caller has to add one.
DecoratedBox *rowCard(QWidget *parent, const QString &name)
{
    auto *card = new DecoratedBox(parent);
    card->setObjectName(name);
    card->setColor(AppTheme::surface());
    card->setBorder(AppTheme::hairline(), 1);
    card->setRadius(AppTheme::cardRadius);
    return card;
}

// The box in place of an empty list: an information icon and a line.
QWidget *emptyBox(QWidget *parent, const QString &name, const QString &text)
{
    DecoratedBox *box = rowCard(parent, name);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL);
    row->setSpacing(AppTheme::spaceM);
    row->addWidget(new IconLabel(QStringLiteral("info"), 22, AppTheme::mutedText(), box));
    // The label takes its object name from the box, so "receiptsNoBookings" contains
    // "receiptsNoBookingsText".
    row->addWidget(plainLabel(text, box, name + QStringLiteral("Text"), true,
                              {.style = AppTheme::TextStyle::BodyMedium}),
                   1);
    return box;
}

QPushButton *button(const QString &text, const QString &icon, const QColor &iconColor, QWidget *parent,
                    const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    Icons::setLeadingIcon(b, icon, iconColor, 18);
    return b;
}

} // namespace

// One booking's receipt: its id, seat and status, the fee, the plan and period, and its printable page
// and PDF. Kept across reloads and brought up to date in place.
class ReceiptBookingCard : public DecoratedBox
{
public:
    // Creates the widgets and connections once, without data. The card stands for no booking until
    // show() has run, and show() may run again when the booking changes.
    explicit ReceiptBookingCard(QWidget *parent)
        : DecoratedBox(parent)
    {
        setColor(AppTheme::surface());
        setBorder(AppTheme::hairline(), 1);
        setRadius(AppTheme::cardRadius);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL);
        column->setSpacing(AppTheme::spaceS);

        // The id and the chips wrap under each other when narrow; the fee keeps the line's end.
        auto *first = new QHBoxLayout;
        first->setSpacing(AppTheme::spaceS);
        auto *tags = new QWidget(this);
        auto *flow = new FlowLayout(tags, AppTheme::spaceS, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        m_id = plainLabel({}, tags, QStringLiteral("receiptId"), false,
                          {.font = AppTheme::monospaceFont(13, QFont::Bold)});
        flow->addWidget(m_id);
        m_seat = chip({}, tags, QStringLiteral("receiptSeat"));
        flow->addWidget(m_seat);
        m_status = chip({}, tags, QStringLiteral("receiptStatus"));
        flow->addWidget(m_status);
        first->addWidget(tags, 1);
        m_fee
            = plainLabel({}, this, QStringLiteral("receiptFee"), false,
                         {.font = AppTheme::customFont(16, QFont::Bold), .color = AppTheme::successColor()});
        first->addWidget(m_fee, 0, Qt::AlignTop);
        column->addLayout(first);

        m_plan = serviceTextLabel(this, QStringLiteral("receiptPlan"), 2,
                                  {.font = AppTheme::customFont(15, QFont::Bold)});
        column->addWidget(m_plan);
        m_period = serviceTextLabel(this, QStringLiteral("receiptPeriod"), 3,
                                    {.style = AppTheme::TextStyle::BodyMedium});
        column->addWidget(m_period);

        // Side by side in equal widths, one above the other where their labels would not fit.
        auto *buttons
            = new ResponsiveBox(ReceiptsTab::buttonsSideBySideFrom, ResponsiveBox::Measure::Self, this);
        buttons->setSpacings(AppTheme::spaceM, AppTheme::spaceS);
        QPushButton *print = button(QStringLiteral("Print Receipt"), QStringLiteral("print"),
                                    AppTheme::textColor(), buttons, QStringLiteral("receiptPrint"));
        AppTheme::setStyleProperty(print, "variant", QStringLiteral("outlined"));
        QPushButton *pdf = button(QStringLiteral("Download PDF"), QStringLiteral("picture_as_pdf"), Qt::white,
                                  this, QStringLiteral("receiptPdf"));
        AppTheme::setButtonTone(pdf, QStringLiteral("success"));
        // The address is made at the moment of the click from the current m_bookingId. One
        // connection is therefore enough for the life of the card, even when show() gives it new
        // data.
        connect(print, &QPushButton::clicked, this,
                [this]() { _openPrintPdfUrl(receiptPageUrl(m_bookingId, ReceiptPage::Print).toString()); });
        connect(pdf, &QPushButton::clicked, this, [this]() {
            _openPrintPdfUrl(receiptPageUrl(m_bookingId, ReceiptPage::DownloadPdf).toString());
        });
        for (QPushButton *b : {print, pdf}) {
            // With the Ignored policy the length of the label does not count towards the width.
            // Together with the equal stretch of 1 both buttons come out equally wide, although
            // their captions differ. The height stays fixed.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            buttons->addWidget(b, 1);
        }
        column->addWidget(buttons);
    }

    // Writes every field again, so nothing of an earlier state remains on a card that is reused.
    // As it has the name of QWidget::show(), it hides that method for callers holding this type,
    // and it does not make the card visible.
    void show(const Booking &booking)
    {
        // Both buttons build their address from this value, so it has to change together with the
        // texts.
        m_bookingId = booking.id;
        setObjectName(QStringLiteral("receipt%1").arg(booking.id));
        m_id->setText(QStringLiteral("#%1").arg(booking.id));
        // A booking without a seat number reads "Seat #N/A".
        m_seat->setBadge(QStringLiteral("Seat #") + booking.seatNumber.value_or(QStringLiteral("N/A")),
                         AppTheme::successColor());
        const auto status = bookingChip(booking.status);
        m_status->setBadge(status.text, status.color);
        // Uses the same fee as the fallback in totalDeposited(), so the cards and that total
        // agree.
        m_fee->setText(rupees(ReceiptsTab::bookingFee(booking)));
        m_plan->setText(booking.planName.value_or(QStringLiteral("Standard Plan")));
        m_period->setText(QStringLiteral("Shift: ") + booking.shiftName + QStringLiteral(" • ")
                          + booking.startDate + QStringLiteral(" to ") + booking.endDate);
    }

private:
    // 0 until the first show(); after that the id of the booking on display.
    qint64 m_bookingId = 0;
    QLabel *m_id;
    StatusBadge *m_seat;
    StatusBadge *m_status;
    QLabel *m_fee;
    ElidedLabel *m_plan;
    ElidedLabel *m_period;
};

// Shared by the receipt buttons and the payment slips. Its callers run inside Qt slots, and Qt
// does not support exceptions that leave a slot, so whatever openExternally() throws has to end
// here.
void _openPrintPdfUrl(const QString &url)
{
    // What the browser does with it is outside this program; a failure is not reported.
    try {
        openExternally(url);
    } catch (...) { }
}

// The dashboard is passed as the second argument, which is the object whose recharge dialog the
// pay button opens. It is not handed over as the Qt parent.
DashboardTab *StudentDashboard::_buildReceiptsTab()
{
    return new ReceiptsTab(store(), this);
}

// The price stored with the booking wins over the price of the plan. It counts even when it is 0:
// a stored 0 beside a plan of 500 gives 0, while no stored price beside the same plan gives 500.
// With neither the fee is 0.
double ReceiptsTab::bookingFee(const Booking &booking)
{
    if (booking.planPrice)
        return *booking.planPrice;
    if (booking.libraryPlan)
        return booking.libraryPlan->price;
    return 0;
}

// Adds up the approved credits. Debits and payments still waiting are left out: an approved credit
// of 300 and a pending one of 200 give 300, whatever the bookings say.
double ReceiptsTab::totalDeposited(const QList<WalletTransaction> &transactions,
                                   const QList<Booking> &bookings)
{
    double total = 0;
    for (const WalletTransaction &t : transactions)
        if (t.type == QLatin1String("credit") && isApproved(t.status))
            total += t.amount;
    // When the credits come to nothing, the fees of the bookings stand in for them, so fees of 500
    // and 400 give 900. The two sources are not added together, which would count a fee twice if
    // it was paid through the wallet and also booked.
    if (total == 0 && !bookings.isEmpty()) {
        for (const Booking &b : bookings)
            total += bookingFee(b);
    }
    return total;
}

// Both conditions have to hold: nothing is owed and no expiry warning is raised. A balance below
// zero counts as clear.
bool ReceiptsTab::feesClear(const StoreReader &store)
{
    // The warning counts just when the field is the JSON value true. A missing warning, a missing
    // field, the text "true" and the number 1 all leave expiring false.
    const bool expiring = store.studentData().feeExpiryWarning
        && store.studentData().feeExpiryWarning->value(QLatin1StringView("is_expiring_soon"))
            == QJsonValue(true);
    // A total that is not a number fails the comparison and so counts as due.
    return store.studentData().pendingFeesTotal <= 0 && !expiring;
}

// Builds the page, fills it from what the store already holds and only then asks for the lists.
// The page is complete before a load can report back to it.
ReceiptsTab::ReceiptsTab(LibraryStore *store, StudentDashboard *dashboard, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
    , m_dashboard(dashboard)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppTheme::spaceXl, AppTheme::spaceXl, AppTheme::spaceXl, 120);
    layout->setSpacing(AppTheme::spaceL);

    auto *heading
        = new SectionHeading(QStringLiteral("receipt_long"), QStringLiteral("My Fee Receipts & Payments"),
                             AppTheme::TextStyle::HeadlineMedium, this);
    heading->setObjectName(QStringLiteral("receiptsHeading"));
    heading->setSubtitle(QStringLiteral("Download Invoices & Fee Receipts for your seat reservations and fee "
                                        "submissions."));
    layout->addWidget(heading);

    auto *summary = new ResponsiveBox(cardsSideBySideFrom, ResponsiveBox::Measure::Self, this);
    summary->setObjectName(QStringLiteral("receiptsSummary"));
    summary->setSpacings(AppTheme::spaceL, AppTheme::spaceM);
    // The three cards are kept as members because rebuild() changes their values in place. Each
    // gets the same stretch, so they share the row equally.
    m_total = new StatCard(QStringLiteral("currency_rupee"), QStringLiteral("Total Fee Deposited"),
                           AppTheme::primary(), summary);
    m_total->setObjectName(QStringLiteral("receiptsTotal"));
    m_seat = new StatCard(QStringLiteral("event_seat"), QStringLiteral("Current Seat Reservation"),
                          AppTheme::successColor(), summary);
    m_seat->setObjectName(QStringLiteral("receiptsSeat"));
    m_validity = new StatCard(QStringLiteral("calendar_month"), QStringLiteral("Membership Validity"),
                              AppTheme::amber(), summary);
    m_validity->setObjectName(QStringLiteral("receiptsValidity"));
    for (StatCard *card : {m_total, m_seat, m_validity})
        summary->addWidget(card, 1);
    layout->addWidget(summary);
    layout->addSpacing(AppTheme::spaceS);

    auto *receipts
        = new SectionHeading(QStringLiteral("verified"), QStringLiteral("Official Seat Booking Receipts"),
                             AppTheme::TextStyle::TitleLarge, this);
    m_receiptCount = new StatusBadge(QString(), AppTheme::primary(), receipts);
    m_receiptCount->setObjectName(QStringLiteral("receiptsCount"));
    receipts->addTrailingWidget(m_receiptCount);
    layout->addWidget(receipts);
    m_noBookings = emptyBox(this, QStringLiteral("receiptsNoBookings"),
                            QStringLiteral("No seat booking receipts generated yet."));
    layout->addWidget(m_noBookings);
    // Two boxes stand for an empty list, this one while the bookings are not yet known and the
    // other once they are known to be none. rebuildBookings() shows one of them at most.
    m_bookingsLoading
        = emptyBox(this, QStringLiteral("receiptsLoading"), QStringLiteral("Loading receipts..."));
    m_bookingsLoading->hide();
    layout->addWidget(m_bookingsLoading);
    m_bookingList = new KeyedWidgetList(this, AppTheme::spaceM);
    m_bookingList->setObjectName(QStringLiteral("receiptsBookings"));
    layout->addWidget(m_bookingList);
    layout->addSpacing(AppTheme::spaceS);

    auto *history
        = new SectionHeading(QStringLiteral("history"), QStringLiteral("Fee Payment Approvals & History"),
                             AppTheme::TextStyle::TitleLarge, this);
    QPushButton *pay = button(QStringLiteral("Pay / UTR"), QStringLiteral("qr_code"),
                              AppTheme::successColor(), history, QStringLiteral("receiptsPay"));
    AppTheme::setStyleProperty(pay, "variant", QStringLiteral("outlined"));
    AppTheme::setButtonTone(pay, QStringLiteral("success"));
    // Paying is left to the dashboard's own dialog. Without a dashboard the click does nothing.
    connect(pay, &QPushButton::clicked, this, [this]() {
        if (m_dashboard)
            m_dashboard->_showRequestRechargeDialog();
    });
    history->addTrailingWidget(pay);
    layout->addWidget(history);
    m_transactions = new RecordList(this);
    m_transactions->setObjectName(QStringLiteral("receiptsTransactions"));
    // The list takes its name from the heading, so the two stay the same if the heading is
    // reworded.
    m_transactions->setListName(history->title());
    m_transactions->setEmptyText(
        {QStringLiteral("info"), QStringLiteral("No fee payment submission history available.")}, {});
    // Every row is on show; a count would say nothing the rows do not.
    m_transactions->setCompactBelow(520);
    m_transactions->setActionsAlignment(Qt::AlignRight);
    // The page scrolls the history with the receipts above it.
    m_transactions->setFitsRows(true);
    // Clicks inside the rows arrive as a row key and an action id, so no connection is tied to a
    // single row and the rows can be replaced freely.
    connect(m_transactions, &RecordList::actionTriggered, this, &ReceiptsTab::onTransactionAction);
    layout->addWidget(m_transactions);
    layout->addStretch(1);

    rebuild();
    // A load can end with the bookings as empty as before. What has changed then is the answer of
    // hasLoaded(), and this rebuild replaces "Loading receipts..." with the box for no bookings.
    connect(m_store, &LibraryStore::listLoaded, this, [this](StoreList list) {
        if (list == StoreList::StudentBookings)
            rebuild();
    });
    ensureLists();
}

// Called at the end of the constructor and after each storeChanged(). It keeps no record of what
// was asked for before and leaves it to ensureLoaded() to decide whether a load is due.
void ReceiptsTab::ensureLists()
{
    // The receipts are the bookings of the student's own list, which this tab does not load, and the
    // wallet's transactions. A payment verified or approved shows in the dashboard's data first (the
    // status card turns active); the store then counts both as out of date, and they load again while
    // the tab is shown, so no receipt stays "awaiting approval" beside it.
    m_store->ensureLoaded(StoreList::StudentBookings);
    m_store->ensureLoaded(StoreList::StudentWallet);
}

// Refreshes the summary cards each time and then the two lists, which check for themselves whether
// they have to change.
void ReceiptsTab::rebuild()
{
    const StoreReader &store = read();
    m_total->setValue(
        rupees(totalDeposited(store.studentData().walletTransactions, store.studentData().bookings)));

    const std::optional<Booking> &active = store.studentData().activeBooking;
    if (!active) {
        m_seat->setValue(QStringLiteral("No Reserved Seat"), AppTheme::mutedText());
        // The card is kept between refreshes, so the shift of a booking that is no longer active
        // has to be cleared here.
        m_seat->setDetail(QString());
    } else {
        m_seat->setValue(QStringLiteral("Seat #") + active->seatNumber.value_or(QStringLiteral("N/A")),
                         AppTheme::successColor());
        m_seat->setDetail(active->shiftName, AppTheme::mutedText());
    }
    m_validity->setValue(active ? active->endDate : QStringLiteral("N/A"));
    // This line depends on the fees and the expiry warning alone, and not on whether a seat is
    // reserved. The date above it comes from the active booking.
    if (feesClear(store))
        m_validity->setDetail(QStringLiteral("Active Membership"), AppTheme::successColor());
    else
        m_validity->setDetail(QStringLiteral("Fee Due / Expired"), AppTheme::errorColor());

    // The count stays hidden until the number means something; otherwise "0 Receipt(s)" would
    // stand beside the loading box. Bookings that are already there are counted even before a load
    // has finished.
    const bool known = !store.studentData().bookings.isEmpty() || store.hasLoaded(StoreList::StudentBookings);
    m_receiptCount->setVisible(known);
    m_receiptCount->setText(QString::number(store.studentData().bookings.size())
                            + QStringLiteral(" Receipt(s)"));
    rebuildBookings();
    rebuildTransactions();
}

// Shows one of three states. No bookings and no finished load give the loading box, no bookings
// after a load give the empty box, and any booking gives the list.
void ReceiptsTab::rebuildBookings()
{
    const QList<Booking> &bookings = read().studentData().bookings;
    // Until the bookings were loaded once in this session, none means "not known yet".
    const bool loading = bookings.isEmpty() && !read().hasLoaded(StoreList::StudentBookings);
    m_bookingsLoading->setVisible(loading);
    m_noBookings->setVisible(bookings.isEmpty() && !loading);
    m_bookingList->setVisible(!bookings.isEmpty());
    // Visibility is already set at this point, and it has to be: hasLoaded() can change while the
    // list stays equal, and returning earlier would leave the loading box in place.
    if (bookings == m_shownBookings)
        return;
    m_shownBookings = bookings;
    QStringList keys;
    // Keyed by booking id, so a card belongs to its booking and not to a position. If booking 42
    // is put in front of 41, the key "41" stays the same and just its index changes from 0 to 1.
    for (const Booking &booking : bookings)
        keys << QString::number(booking.id);
    m_bookingList->sync<ReceiptBookingCard>(
        keys, [this](const QString &) { return new ReceiptBookingCard(m_bookingList); },
        [&bookings](ReceiptBookingCard *card, int i) { card->show(bookings.at(i)); });
}

// The areas are ignored and everything is refreshed. That stays cheap because both lists compare
// with their last copy before they touch a row.
void ReceiptsTab::storeChanged(StoreAreas)
{
    rebuild();
    ensureLists();
}

// Id 17 gives "17", and a row without an id at position 2 gives "-2". The minus sign keeps the
// second kind apart from real ids, since those are used just when they are above 0.
QString ReceiptsTab::transactionKey(const WalletTransaction &transaction, int position)
{
    // Ids are unique in the service's list; the position keeps keys apart when one is missing.
    return transaction.id > 0 ? QString::number(transaction.id) : QStringLiteral("-%1").arg(position);
}

QList<RecordRow> ReceiptsTab::transactionRows(const QList<WalletTransaction> &transactions)
{
    QList<RecordRow> rows;
    rows.reserve(transactions.size());
    int position = 0;
    for (const WalletTransaction &t : transactions) {
        RecordRow row;
        // The position counts from 0 over all transactions. rebuildTransactions() counts the same
        // way for the slip addresses, and the two have to agree or a row without an id would open
        // no slip or the wrong one.
        row.key = transactionKey(t, position);
        ++position;
        row.title = QStringLiteral("#%1").arg(t.id);
        const ReceiptChip status = transactionChip(t);
        row.badges = {{status.text, status.color}};
        RecordLine amount(QStringLiteral("Fee Amount: ") + rupees(t.amount));
        amount.color = isRefund(t) ? AppTheme::secondary() : QColor(Qt::white);
        row.subtitles.append(amount);
        // A reference that is missing and one that is empty are treated alike: the line is left
        // out, so no label stands without a value.
        if (t.utrNumber && !t.utrNumber->isEmpty()) {
            RecordLine utr(QStringLiteral("UTR / Reference: ") + *t.utrNumber);
            utr.monospace = true;
            row.subtitles.append(utr);
        }
        row.subtitles.append(RecordLine(QStringLiteral("Date: ") + t.createdAt));
        // Just rows with a picture get the button. The same test decides which addresses are
        // stored in rebuildTransactions(), so each button has an address to open.
        if (!t.screenshotUrl.isEmpty()) {
            RecordAction slip;
            slip.id = QString::fromLatin1(slipAction);
            slip.text = QStringLiteral("View Slip Proof");
            slip.icon = QStringLiteral("image");
            slip.color = AppTheme::secondary();
            slip.style = RecordAction::Style::Outlined;
            row.actions = {slip};
        }
        row.filterKey = t.status;
        rows.append(row);
    }
    return rows;
}

void ReceiptsTab::rebuildTransactions()
{
    const QList<WalletTransaction> &transactions = read().studentData().walletTransactions;
    // The flag is needed for the first run. An empty history equals the empty m_shownTransactions,
    // and without the flag setRows() would not be called at all in that case.
    if (!m_transactionsBuilt || transactions != m_shownTransactions) {
        m_transactionsBuilt = true;
        m_shownTransactions = transactions;
        // Cleared before it is filled, so a transaction that has gone or has lost its picture
        // leaves no address behind under its key.
        m_slipAddresses.clear();
        for (int position = 0; position < transactions.size(); ++position) {
            const WalletTransaction &t = transactions.at(position);
            if (!t.screenshotUrl.isEmpty())
                m_slipAddresses.insert(transactionKey(t, position), t.screenshotUrl);
        }
        m_transactions->setRows(transactionRows(transactions));
    }
}

// Opens the payment slip of a row. The key is looked up again at the click, so an action from a
// row that has since been replaced does nothing when its key is no longer in the table.
void ReceiptsTab::onTransactionAction(const QString &key, const QString &actionId)
{
    if (actionId == QLatin1String(slipAction) && m_slipAddresses.contains(key))
        _openPrintPdfUrl(m_slipAddresses.value(key));
}

} // namespace brevanta
