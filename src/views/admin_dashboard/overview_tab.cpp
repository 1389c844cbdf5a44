/*
 * Builds the dashboard's landing page as one vertical column and refreshes it from the store. The
 * constructor creates the sections once, top to bottom; rebuild() then only swaps texts, values
 * and visibility and passes a fresh reader to each card, so no section is recreated. Between full
 * rebuilds, the store's listLoaded signal redraws just the seat map or the registrations when
 * their list arrives. Clicks go the other way: shortcuts and counters hand a tab number to the
 * dashboard, which is held weakly and checked before use.
 */
#include "views/admin_dashboard/overview_tab.h"

#include "models/formatting.h"
#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/overview_cards.h"
#include "views/admin_dashboard/pending_fees.h"
#include "views/admin_dashboard/student_form_dialog.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/metric_tile.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/tile_grid.h"
#include "views/widgets/title_row.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace brevanta {

namespace {

constexpr int kSectionGap = 24;

// QJsonObject::value() gives Undefined for a missing key, so stats without that key take the same
// path as a value isPresent() turns down, and the tile reads "0" rather than staying blank.
QString statText(const QJsonObject &stats, const QString &key)
{
    const QJsonValue value = stats.value(key);
    return isPresent(value) ? asText(value) : QStringLiteral("0");
}

// Goes through a double, unlike statText(), so that a number and the same number sent as text are
// formatted alike.
QString feesTotalText(const QJsonObject &stats)
{
    // A total the service sent as a text of a number reads as that number; anything else counts as 0.
    const double total = doubleOrNone(stats.value(QStringLiteral("pending_fees_total"))).value_or(0.0);
    return QStringLiteral("₹") + NumFormatting::fixedAmount(total, 2);
}

} // namespace

QString announcementsLine(const QList<QJsonValue> &announcements)
{
    QStringList messages;
    for (const QJsonValue &announcement : announcements) {
        // toObject() on an entry that is no JSON object gives an empty object, so a malformed
        // announcement ends up as an empty text and is skipped below instead of failing.
        const QJsonValue message = announcement.toObject().value(QStringLiteral("message"));
        const QString text = isPresent(message) ? asText(message) : QString();
        // An empty message in the list would put two separators next to each other in the joined
        // line.
        if (!text.isEmpty())
            messages << text;
    }
    // Without this return an empty list would still produce the outer asterisks, and rebuild(),
    // which hides the strip on an empty line, would show a strip with no message.
    if (messages.isEmpty())
        return {};
    // The messages "Closed Monday", "" and "New lamps" give "*** Closed Monday   ***   New lamps
    // ***".
    return QStringLiteral("*** ") + messages.join(QStringLiteral("   ***   ")) + QStringLiteral(" ***");
}

// Each bound belongs to the wider band: 599 gives two columns, 600 gives four. The aspect is width
// / height, so a smaller number means a taller card: 190 wide is 200 high at 0.95. Since the width
// excludes the page padding, a page 640 wide (592 inside) still has two columns, and one 648 wide
// has four.
CounterShape counterShapeFor(int width)
{
    if (width < 360)
        return {2, 1.1};
    if (width < 480)
        return {2, 0.95};
    if (width < 600)
        return {2, 1.05};
    if (width < 900)
        return {4, 1.15};
    return {4, 1.35};
}

// The tab is returned without a parent, so the caller has to place or own it.
DashboardTab *AdminDashboard::_buildStatsTab()
{
    return new OverviewTab(this);
}

// The dashboard must not be null here, as its store is read at once; only later clicks check the
// pointer. The build calls append to m_page, so m_page comes first and their order is the order on
// screen. rebuild() uses the widgets of every section and therefore has to follow the last of
// them.
OverviewTab::OverviewTab(AdminDashboard *dashboard)
    : DashboardTab(dashboard->store())
    , m_dashboard(dashboard)
    , m_store(dashboard->store())
{
    m_page = new QVBoxLayout(this);
    m_page->setSpacing(kSectionGap);
    buildAnnouncements();
    buildHeader();
    buildCounters();

    m_pendingFees = new PendingFeesCard(dashboard, this);
    m_page->addWidget(m_pendingFees);
    m_requests = new ShiftRequestsCard(dashboard, this);
    m_page->addWidget(m_requests);

    m_mapAndRegistrations = new ResponsiveBox(sideBySideFrom, ResponsiveBox::Measure::Self, this);
    m_mapAndRegistrations->setObjectName(QStringLiteral("mapAndRegistrations"));
    m_mapAndRegistrations->setSpacings(kSectionGap, kSectionGap);
    m_seatMap = new SeatMapCard(dashboard);
    m_registrations = new RegistrationsCard(dashboard);
    m_mapAndRegistrations->addWidget(m_seatMap, 3);
    m_mapAndRegistrations->addWidget(m_registrations, 2);
    m_page->addWidget(m_mapAndRegistrations);

    m_recentBookings = new RecentBookingsCard(dashboard, this);
    m_page->addWidget(m_recentBookings);
    // Takes the spare height on a tall page, so the sections keep to the top instead of spreading
    // out.
    m_page->addStretch(1);

    updatePadding();
    rebuild();
    // Each list redraws only the card that shows it, which spares the other sections a refresh.
    // The first rebuild() above has already filled both cards with what the store held, so this
    // serves the loads that finish later. With this tab as context, the connection ends when the
    // tab is destroyed.
    connect(m_store, &LibraryStore::listLoaded, this, [this](StoreList list) {
        if (list == StoreList::AdminCatalogue)
            m_seatMap->rebuild(read());
        else if (list == StoreList::RegistrationRequests)
            m_registrations->rebuild(read());
    });
}

// Only creates the strip; its text, height and visibility are set by rebuild(), so the label stays
// empty until then.
void OverviewTab::buildAnnouncements()
{
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("announcementsBanner"));
    AppTheme::setStyleProperty(strip, "tint", QStringLiteral("primary"));
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(AppTheme::spaceM, AppTheme::spaceS, AppTheme::spaceM, AppTheme::spaceS);
    layout->setSpacing(AppTheme::spaceS);
    auto *icon = new QLabel(strip);
    icon->setPixmap(Icons::icon(QStringLiteral("campaign"), AppTheme::primary(), 20).pixmap(20, 20));
    auto *caption = new QLabel(QStringLiteral("ANNOUNCEMENTS:"), strip);
    caption->setObjectName(QStringLiteral("announcementsCaption"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(AppTheme::customFont(12, QFont::Bold));
    AppTheme::setStyleProperty(caption, "tone", QStringLiteral("primary"));
    layout->addWidget(icon);
    layout->addWidget(caption);

    // One line that scrolls sideways when it is longer than the strip.
    m_announcementsScroll = new QScrollArea(strip);
    m_announcementsScroll->setObjectName(QStringLiteral("announcementsScroll"));
    m_announcementsScroll->setFrameShape(QFrame::NoFrame);
    m_announcementsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_announcementsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The label is stretched to the viewport but not below its minimum width. Without word wrap
    // that minimum is the full width of the text, which is what makes a long line scroll; turning
    // wrapping on would break this.
    m_announcementsScroll->setWidgetResizable(true);
    m_announcementsScroll->setFocusPolicy(Qt::NoFocus);
    m_announcementsText = new QLabel;
    m_announcementsText->setObjectName(QStringLiteral("announcementsText"));
    // Messages are data from the store, so any markup in them is shown as typed rather than
    // rendered.
    m_announcementsText->setTextFormat(Qt::PlainText);
    m_announcementsText->setFont(AppTheme::customFont(14, QFont::Bold));
    m_announcementsText->setProperty("scrollContent", true);
    m_announcementsScroll->setWidget(m_announcementsText);
    layout->addWidget(m_announcementsScroll, 1);
    m_announcements = strip;
    m_page->addWidget(strip);
}

void OverviewTab::buildHeader()
{
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("overviewHeader"));
    // The buttons at the end of the title's line while the title keeps that one line beside them;
    // otherwise below it, wrapping from the start.
    auto *box = new TitleRow(QStringLiteral("Library Admin Control Center"), card);
    box->titleLabel()->setObjectName(QStringLiteral("overviewTitle"));
    AppTheme::setTextStyle(box->titleLabel(), AppTheme::TextStyle::HeadlineMedium);

    auto *buttons = new QWidget(box);
    buttons->setObjectName(QStringLiteral("overviewShortcuts"));
    auto *flow = new FlowLayout(buttons, AppTheme::spaceS, AppTheme::spaceS);
    struct Shortcut
    {
        const char *text;
        const char *icon;
        const char *name;
        int tab; // -1: the add-student dialog
    };
    // The numbers are the dashboard's tab indexes and must follow any renumbering there. The
    // counters in buildCounters() use 8 and 12 as well, so both tables have to change together.
    static constexpr Shortcut shortcuts[] = {
        {"Add Student", "person_add", "addStudentShortcut", -1},
        {"Verify Payments", "verified", "verifyPaymentsShortcut", 12},
        {"Attendance Log", "fact_check", "attendanceShortcut", 7},
        {"Seat Layout", "event_seat", "seatLayoutShortcut", 8},
        {"Branch & Wi-Fi", "wifi", "branchShortcut", 1},
    };
    for (const Shortcut &shortcut : shortcuts) {
        // The negative tab also picks the look: the dialog shortcut is the one raised button, with
        // a white icon to stand out on its fill.
        const bool primary = shortcut.tab < 0;
        auto *button
            = new BusyButton(QString::fromUtf8(shortcut.text),
                             primary ? BusyButton::Variant::Raised : BusyButton::Variant::Outlined, buttons);
        button->setObjectName(QString::fromLatin1(shortcut.name));
        Icons::setLeadingIcon(button, QString::fromLatin1(shortcut.icon),
                              primary ? QColor(Qt::white) : AppTheme::primary(), 18);
        const int tab = shortcut.tab;
        connect(button, &QPushButton::clicked, this, [this, tab]() {
            // The QPointer is null once the dashboard is gone, in which case the click does
            // nothing.
            if (!m_dashboard)
                return;
            if (tab < 0)
                _showAddStudentDialog(m_dashboard);
            else
                m_dashboard->_navigateToTab(tab);
        });
        flow->addWidget(button);
    }
    box->addTrailing(buttons);
    card->contentLayout()->addWidget(box);
    m_page->addWidget(card);
}

void OverviewTab::buildCounters()
{
    m_counters = new TileGrid(16, this);
    m_counters->setObjectName(QStringLiteral("overviewCounters"));
    m_counters->setRule([](int width) {
        const CounterShape shape = counterShapeFor(width);
        return TileGrid::Shape {shape.columns, shape.aspect};
    });
    // A row carries the address of the member that is to receive its tile, so the loop can fill
    // m_students, m_seats, m_bookings and m_fees, which rebuild() dereferences without a check. A
    // row removed from the table leaves its member null.
    struct Counter
    {
        MetricTile **tile;
        const char *title;
        const char *icon;
        const char *name;
        QColor color;
        int tab;
    };
    const Counter counters[] = {
        {&m_students, "Total Students", "groups", "totalStudentsCounter", AppTheme::primary(), 5},
        {&m_seats, "Available Seats", "event_seat", "availableSeatsCounter", AppTheme::successColor(), 8},
        {&m_bookings, "Active Bookings", "book_online", "activeBookingsCounter", AppTheme::secondary(), 11},
        {&m_fees, "Pending Fees", "currency_rupee", "pendingFeesCounter", AppTheme::warning(), 12},
    };
    for (const Counter &counter : counters) {
        auto *tile = new MetricTile(m_counters);
        tile->setObjectName(QString::fromLatin1(counter.name));
        tile->setTitle(QString::fromLatin1(counter.title));
        tile->setIcon(QString::fromLatin1(counter.icon), counter.color);
        tile->setGradient(AppTheme::withAlpha(counter.color, 0.22), AppTheme::surface());
        // Copied because the table is a local array that no longer exists when the click comes.
        const int tab = counter.tab;
        connect(tile, &QAbstractButton::clicked, this, [this, tab]() {
            if (m_dashboard)
                m_dashboard->_navigateToTab(tab);
        });
        m_counters->addTile(tile);
        *counter.tile = tile;
    }
    m_page->addWidget(m_counters);
}

// Asks for the lists first, then draws whatever the store holds at this moment. It can run any
// number of times, as it only overwrites what the widgets show.
void OverviewTab::rebuild()
{
    // The seat map and the registrations are not this tab's own loads: they come when no other screen
    // has loaded them for the branch (a first visit, a switch), rather than showing an empty branch.
    m_store->ensureLoaded(StoreList::AdminCatalogue);
    m_store->ensureLoaded(StoreList::RegistrationRequests);
    // Its own figures again once they went out of date (a student added or removed elsewhere).
    m_store->ensureLoaded(StoreList::AdminOverview);
    const QString line = announcementsLine(read().overview().announcements);
    m_announcements->setVisible(!line.isEmpty());
    m_announcementsText->setText(line);
    // The strip is one line high; the sideways scroll bar takes room of its own below the text.
    const int barRoom = m_announcementsScroll->horizontalScrollBar()->sizeHint().height();
    // Room for the bar is kept even while it is hidden, so its appearance does not cover the text:
    // a text 20 high with a bar of 14 gives a strip area of 34.
    m_announcementsScroll->setFixedHeight(m_announcementsText->sizeHint().height() + barRoom);

    const QJsonObject &stats = read().overview().dashboardStats;
    m_students->setValue(statText(stats, QStringLiteral("total_students")));
    // Free and total seats share one tile: 12 of 40 reads "12 / 40", and with neither figure
    // present it reads "0 / 0".
    m_seats->setValue(statText(stats, QStringLiteral("available_seats")) + QStringLiteral(" / ")
                      + statText(stats, QStringLiteral("total_seats")));
    m_bookings->setValue(statText(stats, QStringLiteral("active_bookings")));
    m_fees->setValue(feesTotalText(stats));

    m_pendingFees->rebuild(read());
    m_requests->rebuild(read());
    m_seatMap->rebuild(read());
    m_registrations->rebuild(read());
    m_recentBookings->rebuild(read());
}

// A page 499 wide gets a margin of 12 and one 500 wide gets 24, so the room inside drops from 475
// to 452 at the switch.
void OverviewTab::updatePadding()
{
    const int pad = width() < narrowPageBelow ? 12 : 24;
    m_page->setContentsMargins(pad, pad, pad, pad);
}

void OverviewTab::resizeEvent(QResizeEvent *event)
{
    // The widget already has its new size when this event arrives, so width() in updatePadding()
    // is the current one.
    DashboardTab::resizeEvent(event);
    updatePadding();
}

} // namespace brevanta
