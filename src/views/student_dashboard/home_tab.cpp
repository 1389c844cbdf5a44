/*
 * Shows the student's home tab: a greeting, the punch card, notices, shortcuts, the booking and
 * fee cards and the library branch. The constructor calls the build functions once, in the order
 * the parts appear, and they create the widgets mostly without data. rebuild() then reads the
 * store and fills in texts, colours and visibility, without creating or deleting widgets itself.
 * Buttons hold no logic of their own: they go through jump() to another tab or ask the dashboard
 * to open a dialog or sheet. Parts that do not apply are hidden and stay in the layout, so a later
 * rebuild can bring them back.
 */
#include "views/student_dashboard/home_tab.h"

#include "models/formatting.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/attendance_punch_card.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/student_dashboard/student_parts.h"
#include "views/student_dashboard/student_texts.h"
#include "views/widgets/avatar.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/decor.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/icon_label.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/selectable_tile.h"
#include "views/widgets/status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

using namespace student_parts;
using namespace student_texts;

// A member of StudentDashboard defined beside the tab it creates. The dashboard is passed as the
// tab's source of data and actions, not as its parent widget.
DashboardTab *StudentDashboard::_buildDashboardHomeTab()
{
    return new HomeTab(this);
}

namespace {

// An icon beside a column of texts, the layout every banner of the tab uses.
QVBoxLayout *besideIcon(TintBox *box, IconLabel *icon)
{
    // The icon may come without a parent: adding the row to the box's layout gives it one. The
    // returned column belongs to that row, so callers add texts to it and do not delete it.
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::spaceM);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(AppTheme::spaceXs);
    row->addLayout(column, 1);
    box->contentLayout()->addLayout(row);
    return column;
}

} // namespace

// The base class is set up from dashboard->store(), so the dashboard must not be null here,
// although later calls do allow for it being gone.
HomeTab::HomeTab(StudentDashboard *dashboard, QWidget *parent)
    : DashboardTab(dashboard->store(), parent)
    , m_dashboard(dashboard)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceXl);
    layout->setSpacing(AppTheme::spaceL);
    layout->addWidget(buildWelcomeHeader());
    // Has to exist before rebuild() runs, since that refreshes the card as well. It receives the
    // same store reader as the tab.
    m_punchCard = new AttendancePunchCard(dashboard, read(), this);
    layout->addWidget(m_punchCard);
    layout->addWidget(buildPendingBanner());
    layout->addWidget(buildQuickActionGrid());
    layout->addWidget(buildFeeNotice());
    layout->addWidget(buildLatestNotice());
    // Created before the two cards it holds, because buildBookingCard() and buildFeeCard() use
    // m_cards as the parent. Calling them earlier would use the pointer before it is set.
    m_cards = new ResponsiveBox(cardsRowWidth, ResponsiveBox::Measure::Self, this);
    m_cards->setObjectName(QStringLiteral("homeCards"));
    m_cards->setSpacings(AppTheme::spaceL, AppTheme::spaceL);
    // Equal stretch factors, so that neither card is favoured when the two share a row.
    m_cards->addWidget(buildBookingCard(), 1);
    m_cards->addWidget(buildFeeCard(), 1);
    layout->addWidget(m_cards);
    layout->addWidget(buildRecentNotices());
    layout->addWidget(buildBranchCard());
    // Takes up spare height at the bottom, so that the parts above are not pulled apart in a tall
    // window.
    layout->addStretch(1);
    // Fills in the data at once; until this call the labels are empty and the parts that depend on
    // data have not been hidden.
    rebuild();
}

// The one way from this tab to another. The numbers are the dashboard's tab positions: here 1 is
// used for bookings, 2 for the seat, 3 for receipts, 4 for attendance and 6 for notices.
// Reordering the dashboard's tabs means changing them in this file too.
void HomeTab::jump(int index)
{
    if (m_dashboard)
        m_dashboard->jumpToTab(index);
}

// Creates the greeting card with empty labels. Name, seat line, avatar letter and plan badge are
// set in rebuild(), and the badge is hidden there when there is no booking.
QWidget *HomeTab::buildWelcomeHeader()
{
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("welcomeCard"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(AppTheme::spaceM);
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::spaceM);
    m_avatar = new Avatar(52, card);
    m_avatar->setObjectName(QStringLiteral("welcomeAvatar"));
    m_avatar->setColors(AppTheme::primary(), Qt::white);
    row->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(AppTheme::spaceXs);
    m_welcome
        = serviceTextLabel(card, QStringLiteral("welcomeTitle"), 2,
                           {.font = AppTheme::customFont(20, QFont::Bold), .color = AppTheme::textColor()});
    texts->addWidget(m_welcome);
    m_seatLine = serviceTextLabel(card, QStringLiteral("welcomeSeatLine"), 2,
                                  {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
    texts->addWidget(m_seatLine);
    row->addLayout(texts, 1);
    layout->addLayout(row);
    // Under the avatar's row, across the card: beside the avatar a usual plan name did not fit at the
    // narrowest window.
    m_planBadge = new StatusBadge(card);
    m_planBadge->setObjectName(QStringLiteral("activePlanBadge"));
    m_planBadge->setIcon(QStringLiteral("check_circle"));
    layout->addWidget(m_planBadge, 0, Qt::AlignLeft);
    BusyButton *log = button(QStringLiteral("Attendance Log"), QStringLiteral("history"), Look::Outlined,
                             QStringLiteral("attendanceLogButton"), {}, card);
    // Leads to the same tab as the "Attendance" shortcut further down, so the two numbers have to
    // change together.
    connect(log, &QPushButton::clicked, this, [this] { jump(4); });
    layout->addWidget(log);
    return card;
}

// Built with its final title and colours, as only the description varies. rebuild() shows the
// banner while firstPendingRequest() finds a request.
QWidget *HomeTab::buildPendingBanner()
{
    m_pendingBanner = new TintBox(this, AppTheme::spaceL);
    m_pendingBanner->setObjectName(QStringLiteral("pendingChangeBanner"));
    m_pendingBanner->setTint(AppTheme::amber(), 0.1, 0.4);
    QVBoxLayout *column
        = besideIcon(m_pendingBanner, new IconLabel(QStringLiteral("swap_horiz"), 24, AppTheme::amber()));
    QLabel *title = plainLabel(QStringLiteral("Seat / Shift Change Request Pending"), m_pendingBanner,
                               QStringLiteral("pendingChangeTitle"), true,
                               {.font = AppTheme::customFont(14, QFont::Bold), .color = AppTheme::amber()});
    column->addWidget(title);
    m_pendingText = serviceTextLabel(m_pendingBanner, QStringLiteral("pendingChangeText"), 4,
                                     {.font = AppTheme::customFont(13), .color = AppTheme::textColor()});
    column->addWidget(m_pendingText);
    return m_pendingBanner;
}

// Builds a row of four shortcuts from a table. Nothing here depends on the store, so rebuild()
// does not touch it and no pointers are kept.
QWidget *HomeTab::buildQuickActionGrid()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("quickShortcuts"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceM);
    layout->addWidget(plainLabel(QStringLiteral("Quick Shortcuts"), box,
                                 QStringLiteral("quickShortcutsHeading"), true,
                                 student_parts::headingLook()));
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::spaceS);
    // A local table and not a constexpr one, since the colours come from function calls to the
    // theme.
    const struct
    {
        const char *name;
        const char *label;
        const char *icon;
        QColor color;
        int tab;
    } tiles[] = {
        {"shortcutBookings", "My Bookings", "bookmark", AppTheme::primary(), 1},
        {"shortcutReceipts", "Fee Receipts", "receipt_long", AppTheme::purple(), 3},
        {"shortcutSeat", "My Seat", "chair", AppTheme::teal(), 2},
        {"shortcutAttendance", "Attendance", "history", AppTheme::warning(), 4},
    };
    for (const auto &t : tiles) {
        auto *tile
            = new SelectableTile(SelectableTile::Orientation::Stacked, SelectableTile::Look::Tinted, box);
        tile->setObjectName(QLatin1String(t.name));
        // These tiles act as plain buttons; without this a click would leave a shortcut marked as
        // chosen.
        tile->setCheckable(false);
        tile->setIcon(QLatin1String(t.icon));
        tile->setTitle(QLatin1String(t.label));
        tile->setTitleFitted(true);
        tile->setMinimumHeight(64);
        tile->setAccent(t.color);
        tile->setTitleColor(t.color);
        // The four share the row's width equally, however long their labels.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Together with the ignored size hint this lets a tile become narrower than its label
        // would ask for, so a long label cannot widen the row.
        tile->setMinimumWidth(0);
        // A copy for the handler, which runs long after the loop and its table are gone.
        const int index = t.tab;
        connect(tile, &SelectableTile::clicked, this, [this, index] { jump(index); });
        row->addWidget(tile, 1);
    }
    layout->addLayout(row);
    return box;
}

// Builds the warning with the look of an expired fee. rebuild() recolours it for a fee that is
// merely due soon, which is why icon, title and pay button are kept in members.
QWidget *HomeTab::buildFeeNotice()
{
    m_feeNotice = new TintBox(this, AppTheme::spaceL);
    m_feeNotice->setObjectName(QStringLiteral("feeNotice"));
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(AppTheme::spaceS);
    // Kept in a member because its colour changes with the state; the icons of the other banners
    // are fixed and are not kept.
    m_feeNoticeIcon = new IconLabel(QStringLiteral("warning"), 22, AppTheme::errorColor(), m_feeNotice);
    titleRow->addWidget(m_feeNoticeIcon);
    m_feeNoticeTitle
        = plainLabel({}, m_feeNotice, QStringLiteral("feeNoticeTitle"), true,
                     {.font = AppTheme::customFont(15, QFont::Bold), .color = AppTheme::errorColor()});
    titleRow->addWidget(m_feeNoticeTitle, 1);
    m_feeNotice->contentLayout()->addLayout(titleRow);
    m_feeNoticeText = serviceTextLabel(m_feeNotice, QStringLiteral("feeNoticeText"), 6,
                                       {.font = AppTheme::customFont(13), .color = AppTheme::textColor()});
    m_feeNotice->contentLayout()->addWidget(m_feeNoticeText);
    m_feeNoticePay
        = button(QStringLiteral("Pay Fee via Direct QR Code Now"), QStringLiteral("qr_code"), Look::Raised,
                 QStringLiteral("feeNoticePayButton"), QStringLiteral("error"), m_feeNotice);
    m_feeNoticePay->setCaptionWraps(true);
    // Opens the same dialog as the pay button on the fee card. The amount is not passed from here.
    connect(m_feeNoticePay, &QPushButton::clicked, this, [this] {
        if (m_dashboard)
            m_dashboard->_showRequestRechargeDialog();
    });
    m_feeNotice->contentLayout()->addSpacing(AppTheme::spaceXs);
    m_feeNotice->contentLayout()->addWidget(m_feeNoticePay);
    return m_feeNotice;
}

// Highlights the first stored notice. The same notice is also the first card under the recent
// ones, where up to six lines of its text fit and not just two.
QWidget *HomeTab::buildLatestNotice()
{
    m_latestNotice = new TintBox(this, AppTheme::spaceL);
    m_latestNotice->setObjectName(QStringLiteral("latestNotice"));
    m_latestNotice->setTint(AppTheme::amber(), 0.1, 0.4);
    QVBoxLayout *column
        = besideIcon(m_latestNotice, new IconLabel(QStringLiteral("campaign"), 24, AppTheme::amber()));
    QLabel *caption = plainLabel(QStringLiteral("IMPORTANT ANNOUNCEMENT"), m_latestNotice,
                                 QStringLiteral("latestNoticeCaption"), true,
                                 {.font = AppTheme::customFont(11, QFont::Bold), .color = AppTheme::amber()});
    column->addWidget(caption);
    m_latestTitle
        = serviceTextLabel(m_latestNotice, QStringLiteral("latestNoticeTitle"), 2,
                           {.font = AppTheme::customFont(15, QFont::Bold), .color = AppTheme::textColor()});
    column->addWidget(m_latestTitle);
    // Made directly and not with serviceTextLabel(), so name, line limit, font and colour are set
    // one by one. Its text is later given with setFullText().
    m_latestContent = new ElidedLabel(m_latestNotice);
    m_latestContent->setObjectName(QStringLiteral("latestNoticeContent"));
    m_latestContent->setMaximumLines(2);
    m_latestContent->setFont(AppTheme::customFont(13));
    AppTheme::setTextColor(m_latestContent, AppTheme::mutedText());
    column->addWidget(m_latestContent);
    return m_latestNotice;
}

// Shows the active booking with its actions. The card stays visible without a booking: rebuild()
// then writes "No Active Seat" and hides the end date and the two buttons that need a booking.
QWidget *HomeTab::buildBookingCard()
{
    auto *card = new Card(m_cards);
    card->setObjectName(QStringLiteral("bookingCard"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(AppTheme::spaceS);
    QLabel *caption
        = plainLabel(QStringLiteral("Active Booking"), card, QStringLiteral("bookingCardCaption"), true,
                     {.font = AppTheme::customFont(12, QFont::DemiBold), .color = AppTheme::mutedText()});
    layout->addWidget(caption);
    auto *seatRow = new QHBoxLayout;
    seatRow->setSpacing(AppTheme::spaceS);
    m_bookingSeat
        = serviceTextLabel(card, QStringLiteral("bookingCardSeat"), 1,
                           {.font = AppTheme::customFont(22, QFont::Bold), .color = AppTheme::cyan()});
    seatRow->addWidget(m_bookingSeat, 1);
    m_bookingEnds = new StatusBadge(card);
    m_bookingEnds->setObjectName(QStringLiteral("bookingCardEnds"));
    m_bookingEnds->setLook(StatusBadge::Look::Outlined);
    seatRow->addWidget(m_bookingEnds, 0, Qt::AlignVCenter);
    layout->addLayout(seatRow);
    layout->addSpacing(AppTheme::spaceXs);

    // The buttons get a flow layout on a widget of their own, so that they can wrap onto further
    // lines when the card is narrow.
    auto *buttons = new QWidget(card);
    auto *flow = new FlowLayout(buttons, AppTheme::spaceS, AppTheme::spaceS);
    flow->setContentsMargins(0, 0, 0, 0);
    BusyButton *bookings = button(QStringLiteral("My Bookings"), QStringLiteral("bookmark"), Look::Outlined,
                                  QStringLiteral("bookingCardBookings"), {}, buttons);
    connect(bookings, &QPushButton::clicked, this, [this] { jump(1); });
    flow->addWidget(bookings);
    m_changePlan = button(QStringLiteral("Upgrade / Change Plan"), QStringLiteral("star"), Look::Outlined,
                          QStringLiteral("bookingCardChangePlan"), {}, buttons);
    // The booking is read from the store at the moment of the click, not kept from the time of
    // building. It is tested again because it may have ended since the button was last shown.
    connect(m_changePlan, &QPushButton::clicked, this, [this] {
        if (m_dashboard && read().studentData().activeBooking)
            m_dashboard->_showChangePlanSheet(*read().studentData().activeBooking);
    });
    flow->addWidget(m_changePlan);
    m_seatShift = button(QStringLiteral("Request Seat Shift"), QStringLiteral("swap_horiz"), Look::Outlined,
                         QStringLiteral("bookingCardSeatShift"), {}, buttons);
    // No click handler is connected here; the dashboard is handed the button and does its own
    // set-up. rebuild() below decides only whether the button is visible.
    if (m_dashboard)
        m_dashboard->_bindSeatShiftButton(m_seatShift);
    flow->addWidget(m_seatShift);
    layout->addWidget(buttons);
    layout->addStretch(1);
    return card;
}

// Shows the due date, the billing cycle and the amount to pay. The amount appears twice, in the
// label and in the pay button's caption, and rebuild() sets both from one value.
QWidget *HomeTab::buildFeeCard()
{
    auto *card = new Card(m_cards);
    card->setObjectName(QStringLiteral("feeCard"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(AppTheme::spaceM);
    layout->addWidget(plainLabel(QStringLiteral("Fee Due & Deposit"), card, QStringLiteral("feeCardHeading"),
                                 true, student_parts::headingLook()));

    // A box with colours of its own that sets the date apart; they are fixed, and only the date's
    // text colour changes in rebuild().
    auto *due = new TintBox(card, AppTheme::spaceM, 10);
    due->setColors(AppTheme::fieldFill(), AppTheme::hairline());
    due->contentLayout()->setSpacing(AppTheme::spaceXs);
    QLabel *caption
        = plainLabel(QStringLiteral("Fee Payment Due Date"), due, QStringLiteral("feeDueDateCaption"), true,
                     {.font = AppTheme::customFont(12), .color = AppTheme::mutedText()});
    due->contentLayout()->addWidget(caption);
    m_dueDate = serviceTextLabel(due, QStringLiteral("feeDueDate"), 1,
                                 {.font = AppTheme::customFont(17, QFont::Bold), .color = Qt::white});
    due->contentLayout()->addWidget(m_dueDate);
    layout->addWidget(due);

    auto *amounts = new QWidget(card);
    auto *amountFlow = new FlowLayout(amounts, AppTheme::spaceL, AppTheme::spaceXs);
    amountFlow->setContentsMargins(0, 0, 0, 0);
    m_cycle = serviceTextLabel(amounts, QStringLiteral("feeCycle"), 1,
                               {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
    amountFlow->addWidget(m_cycle);
    // Created empty, like the pay button's caption below, because the amount is not known until
    // the store is read.
    m_dueAmount
        = plainLabel({}, amounts, QStringLiteral("feeDueAmount"), false,
                     {.font = AppTheme::customFont(13, QFont::Bold), .color = AppTheme::successColor()});
    amountFlow->addWidget(m_dueAmount);
    layout->addWidget(amounts);

    // Side by side while both fit; the pay button takes the room the other leaves.
    auto *buttons = new ResponsiveBox(400, ResponsiveBox::Measure::Self, card);
    buttons->setSpacings(AppTheme::spaceS, AppTheme::spaceS);
    // The stretch given when it is added, against none for the receipts button, is what lets it
    // take the remaining width.
    m_payFee = button({}, QStringLiteral("qr_code"), Look::Raised, QStringLiteral("payFeeButton"),
                      QStringLiteral("success"), buttons);
    connect(m_payFee, &QPushButton::clicked, this, [this] {
        if (m_dashboard)
            m_dashboard->_showRequestRechargeDialog();
    });
    buttons->addWidget(m_payFee, 1);
    BusyButton *receipts = button(QStringLiteral("View Fee Receipts"), QStringLiteral("receipt"),
                                  Look::Outlined, QStringLiteral("viewFeeReceiptsButton"), {}, buttons);
    connect(receipts, &QPushButton::clicked, this, [this] { jump(3); });
    buttons->addWidget(receipts);
    layout->addWidget(buttons);
    layout->addStretch(1);
    return card;
}

// Builds a fixed set of notice cards once, along with a card for having none. rebuild() fills and
// shows as many as there are notices, so a reload needs no new widgets.
QWidget *HomeTab::buildRecentNotices()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("recentNotices"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceM);
    auto *header = new QHBoxLayout;
    header->addWidget(plainLabel(QStringLiteral("Recent Messages & Notifications"), box,
                                 QStringLiteral("recentNoticesHeading"), true, student_parts::headingLook()),
                      1);
    BusyButton *all
        = button(QStringLiteral("View All →"), {}, Look::Text, QStringLiteral("viewAllNotices"), {}, box);
    // The only way from this tab to notices beyond the fixed number of cards shown here.
    connect(all, &QPushButton::clicked, this, [this] { jump(6); });
    header->addWidget(all, 0, Qt::AlignVCenter);
    layout->addLayout(header);

    for (int i = 0; i < recentNoticeCount; ++i) {
        auto *card = new Card(box, false);
        // The card carries the number, while the labels inside have the same names on each card. A
        // lookup by name therefore has to start from the card.
        card->setObjectName(QStringLiteral("recentNotice%1").arg(i));
        auto *row = new QHBoxLayout;
        row->setSpacing(AppTheme::spaceM);
        row->addWidget(new IconLabel(QStringLiteral("campaign"), 22, AppTheme::amber(), card), 0,
                       Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(AppTheme::spaceXs);
        ElidedLabel *title = serviceTextLabel(
            card, QStringLiteral("recentNoticeTitle"), 2,
            {.font = AppTheme::customFont(14, QFont::Bold), .color = AppTheme::textColor()});
        texts->addWidget(title);
        ElidedLabel *content
            = serviceTextLabel(card, QStringLiteral("recentNoticeContent"), 6,
                               {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
        texts->addWidget(content);
        row->addLayout(texts, 1);
        card->contentLayout()->addLayout(row);
        layout->addWidget(card);
        // The three lists grow together, so one index gives the card, its title and its content;
        // rebuild() relies on that.
        m_noticeCards.append(card);
        m_noticeTitles.append(title);
        m_noticeContents.append(content);
    }
    // Shown in place of the cards when the list is empty, so the heading does not stand over a
    // blank space.
    m_noNotices = new Card(box, false);
    m_noNotices->setObjectName(QStringLiteral("noRecentNotices"));
    QLabel *none = plainLabel(QStringLiteral("No recent notifications."), m_noNotices,
                              QStringLiteral("noRecentNoticesText"), true,
                              {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
    m_noNotices->contentLayout()->addWidget(none);
    layout->addWidget(m_noNotices);
    return box;
}

// Builds the heading and the card inside one widget, m_branch, so that the whole section can be
// hidden when the student has no branch name.
QWidget *HomeTab::buildBranchCard()
{
    m_branch = new QWidget(this);
    m_branch->setObjectName(QStringLiteral("branchSection"));
    auto *layout = new QVBoxLayout(m_branch);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceM);
    layout->addWidget(plainLabel(QStringLiteral("My Library Branch"), m_branch,
                                 QStringLiteral("branchHeading"), true, student_parts::headingLook()));
    auto *card = new Card(m_branch);
    card->setObjectName(QStringLiteral("branchCard"));
    QVBoxLayout *cardLayout = card->contentLayout();
    cardLayout->setSpacing(AppTheme::spaceS);
    m_branchName
        = serviceTextLabel(card, QStringLiteral("branchName"), 2,
                           {.font = AppTheme::customFont(16, QFont::Bold), .color = AppTheme::textColor()});
    cardLayout->addWidget(m_branchName);

    // The address row is a widget with a layout, not a bare layout, because a layout cannot be
    // hidden in one call. The contact row below is made the same way.
    m_branchAddressRow = new QWidget(card);
    auto *addressRow = new QHBoxLayout(m_branchAddressRow);
    addressRow->setContentsMargins(0, 0, 0, 0);
    addressRow->setSpacing(AppTheme::spaceS);
    // Made without a parent; the row's widget adopts it, because the layout is already installed
    // there.
    addressRow->addWidget(new IconLabel(QStringLiteral("location_on"), 18, AppTheme::errorColor()), 0,
                          Qt::AlignTop);
    m_branchAddress = serviceTextLabel(m_branchAddressRow, QStringLiteral("branchAddress"), 3,
                                       {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
    addressRow->addWidget(m_branchAddress, 1);
    cardLayout->addWidget(m_branchAddressRow);
    cardLayout->addWidget(new HairlineRule(Qt::Horizontal, card));

    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(AppTheme::spaceS);
    QLabel *codeCaption
        = plainLabel(QStringLiteral("Library Code:"), card, QStringLiteral("branchCodeCaption"), false,
                     {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
    codeRow->addWidget(codeCaption);
    // The box is made with no padding and gets its narrow margins just below, which gives the code
    // the look of a small tag.
    auto *codeBox = new TintBox(card, 0, 6);
    codeBox->setTint(AppTheme::primary(), 0.15, 0.4);
    codeBox->contentLayout()->setContentsMargins(AppTheme::spaceS, 2, AppTheme::spaceS, 2);
    m_branchCode
        = serviceTextLabel(codeBox, QStringLiteral("branchCode"), 1,
                           {.font = AppTheme::customFont(13, QFont::Bold), .color = AppTheme::textColor()});
    codeBox->contentLayout()->addWidget(m_branchCode);
    codeRow->addWidget(codeBox);
    // Takes the rest of the row so that the tag stays next to its caption.
    codeRow->addStretch(1);
    cardLayout->addLayout(codeRow);

    // Hidden together with its caption when the student's record has no contact.
    m_branchContactRow = new QWidget(card);
    auto *contactRow = new QHBoxLayout(m_branchContactRow);
    contactRow->setContentsMargins(0, 0, 0, 0);
    contactRow->setSpacing(AppTheme::spaceS);
    QLabel *contactCaption = plainLabel(QStringLiteral("Contact Details:"), m_branchContactRow,
                                        QStringLiteral("branchContactCaption"), false,
                                        {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
    contactRow->addWidget(contactCaption, 0, Qt::AlignTop);
    m_branchContact = serviceTextLabel(
        m_branchContactRow, QStringLiteral("branchContact"), 2,
        {.font = AppTheme::customFont(13, QFont::DemiBold), .color = AppTheme::textColor()});
    contactRow->addWidget(m_branchContact, 1);
    cardLayout->addWidget(m_branchContactRow);
    layout->addWidget(card);
    return m_branch;
}

// Writes the store's current state into the widgets. It may be called repeatedly: each part sets
// its visibility anew, and a part that is hidden may keep its old text until it is shown again.
// Does nothing once the dashboard is gone.
void HomeTab::rebuild()
{
    if (!m_dashboard)
        return;
    const StoreReader &store = read();
    // A reference into the store, not a copy, so it is meant for this call only. It is tested
    // before each use, as a student without a booking is a normal case.
    const std::optional<Booking> &booking = store.studentData().activeBooking;

    // Welcome header.
    const QString name = store.studentData().currentStudent ? store.studentData().currentStudent->name
                                                            : QStringLiteral("Student");
    // The letter for the avatar comes from the same name as the greeting; "S" is handed over as
    // the fallback.
    m_avatar->setFallbackText(Avatar::initialOf(name, QStringLiteral("S")));
    m_welcome->setText(QStringLiteral("Welcome back, %1!").arg(name));
    const QString seat
        = booking ? QStringLiteral("Seat ") + seatNumberOr(*booking) : QStringLiteral("No Reserved Seat");
    // Three sources in order of preference: the store's active branch, then the branch name in the
    // student's record, then this fixed text. The branch section at the end uses the student's
    // record alone, so the two can show different names.
    QString branchName = QStringLiteral("Main Branch");
    if (store.branch().activeBranch)
        branchName = store.branch().activeBranch->name;
    else if (store.studentData().currentStudent && store.studentData().currentStudent->branchName)
        branchName = *store.studentData().currentStudent->branchName;
    m_seatLine->setText(seat + QStringLiteral(" • ") + branchName);
    m_planBadge->setVisible(booking.has_value());
    // The booking's plan name is optional; without one the badge reads "Active Plan: Reserved
    // Seat".
    if (booking)
        m_planBadge->setBadge(QStringLiteral("Active Plan: ")
                                  + booking->planName.value_or(QStringLiteral("Reserved Seat")),
                              AppTheme::successColor());

    // The punch card reads its own data, but it is refreshed from here so that it changes along
    // with the rest of the tab.
    m_punchCard->rebuild();

    // Pending seat or shift change.
    const std::optional<SeatShiftRequest> pending
        = firstPendingRequest(store.bookings().pendingShiftRequests);
    m_pendingBanner->setVisible(pending.has_value());
    // One request is described even if several are waiting: the one firstPendingRequest() picks.
    if (pending)
        m_pendingText->setText(pendingChangeText(*pending));

    // Fee notice.
    const bool expired = isJsonTrue(store.studentData().feeExpiryWarning, QStringLiteral("is_expired"));
    const bool expiring
        = isJsonTrue(store.studentData().feeExpiryWarning, QStringLiteral("is_expiring_soon"));
    // Either flag is enough to show the notice. If both are set, expired wins in each choice
    // below, so the colour, the title and the button agree.
    m_feeNotice->setVisible(expired || expiring);
    if (expired || expiring) {
        const QColor color = expired ? AppTheme::errorColor() : AppTheme::warning();
        // Tint, title, icon and button are all set on each pass, because the same widgets serve
        // both states and may still have the look of the other one.
        m_feeNotice->setTint(color, 0.14, 0.8, 1.5);
        m_feeNoticeTitle->setText(expired ? QStringLiteral("EXPIRED FEE NOTICE")
                                          : QStringLiteral("FEE PAYMENT DUE SOON"));
        AppTheme::setTextColor(m_feeNoticeTitle, color);
        m_feeNoticeIcon->setIconColor(color);
        AppTheme::setStyleProperty(m_feeNoticePay, "tone",
                                   expired ? QStringLiteral("error") : QStringLiteral("warning"));
        // The warning is dereferenced without a test of its own. This depends on being inside the
        // branch where isJsonTrue() found one of the flags set in it.
        const QJsonValue flash = store.studentData().feeExpiryWarning->value(QStringLiteral("flash_message"));
        // A message in the warning takes precedence; the fixed sentence is for a warning that has
        // none.
        m_feeNoticeText->setText(
            isPresent(flash) ? asText(flash)
                             : QStringLiteral("Please complete fee payment to avoid seat deactivation."));
    }

    // Latest notice.
    m_latestNotice->setVisible(!store.notifications().activeNotices.isEmpty());
    // The guard is needed as well as the hiding above, since first() must not be called on an
    // empty list.
    if (!store.notifications().activeNotices.isEmpty()) {
        m_latestTitle->setText(store.notifications().activeNotices.first().title);
        m_latestContent->setFullText(store.notifications().activeNotices.first().content);
    }

    // Booking card.
    m_bookingSeat->setText(booking ? QStringLiteral("Seat ") + seatNumberOr(*booking)
                                   : QStringLiteral("No Active Seat"));
    // Reset on both paths, so that the grey of "No Active Seat" does not remain when a booking
    // appears later.
    AppTheme::setTextColor(m_bookingSeat, booking ? AppTheme::cyan() : AppTheme::grey());
    m_bookingEnds->setVisible(booking.has_value());
    if (booking)
        m_bookingEnds->setBadge(QStringLiteral("Ends: ") + booking->endDate, AppTheme::cyan());
    // Changing plans makes sense only with a booking and more than one plan to choose from, so a
    // single plan keeps the button hidden.
    m_changePlan->setVisible(booking && store.studentData().plans.size() > 1);
    m_seatShift->setVisible(booking.has_value());

    // Fee card.
    const double feeDue = store.studentData().pendingFeesTotal > 0 ? store.studentData().pendingFeesTotal
        : booking                                                  ? bookingFee(*booking)
                                                                   : 0.0;
    // The due date is the day the booking ends; no separate date is read for it.
    m_dueDate->setText(booking ? booking->endDate : QStringLiteral("N/A"));
    // Decided by isFeeDue() and not by the amount worked out above, so the colour follows its own
    // rule.
    AppTheme::setTextColor(m_dueDate, isFeeDue(store) ? AppTheme::errorColor() : Qt::white);
    // Falls back to the words "Fee Amount" both without a booking and with a booking that has no
    // plan name.
    m_cycle->setText(QStringLiteral("Cycle: ")
                     + (booking && booking->planName ? *booking->planName : QStringLiteral("Fee Amount")));
    // Pending fees take precedence over the booking's own fee, and the two are not added. With 500
    // pending and a booking fee of 800 this shows 500; with nothing pending it shows 800; without
    // a booking as well it shows 0.
    m_dueAmount->setText(QStringLiteral("Due Amount: ") + rupees(feeDue));
    m_payFee->setText(QStringLiteral("Pay Fee (%1)").arg(rupees(feeDue)));

    // Recent notices, at most four in stored order.
    for (int i = 0; i < recentNoticeCount; ++i) {
        // With two notices, cards 0 and 1 are filled and shown and the others are hidden. Testing
        // the size first also keeps at(i) within the list.
        const bool shown = i < store.notifications().activeNotices.size();
        m_noticeCards.at(i)->setVisible(shown);
        if (shown) {
            m_noticeTitles.at(i)->setText(store.notifications().activeNotices.at(i).title);
            m_noticeContents.at(i)->setText(store.notifications().activeNotices.at(i).content);
        }
    }
    // The exact opposite of the test for the highlighted notice above, so either that banner or
    // this card is visible, never both.
    m_noNotices->setVisible(store.notifications().activeNotices.isEmpty());

    // Branch.
    const bool hasBranch
        = store.studentData().currentStudent && store.studentData().currentStudent->branchName;
    m_branch->setVisible(hasBranch);
    // The test covers both optionals that are dereferenced inside: the student and the student's
    // branch name.
    if (hasBranch) {
        const StudentModel &student = *store.studentData().currentStudent;
        m_branchName->setText(*student.branchName);
        // The row goes by whether an address is present, not by its text, so an empty but present
        // address still shows the row. A missing one also clears the label, leaving no old address
        // behind.
        m_branchAddressRow->setVisible(student.branchAddress.has_value());
        m_branchAddress->setText(student.branchAddress.value_or(QString()));
        // Unlike address and contact, the code row is not hidden when its value is missing; it
        // shows "N/A".
        m_branchCode->setText(student.branchCode.value_or(QStringLiteral("N/A")));
        m_branchContactRow->setVisible(student.branchContact.has_value());
        m_branchContact->setText(student.branchContact.value_or(QString()));
    }
}

} // namespace brevanta
