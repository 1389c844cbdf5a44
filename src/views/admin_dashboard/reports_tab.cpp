/*
 * Lays out the branch report page, fills its four figures from the store and leads on to two other
 * tabs. The constructor creates the widgets once and then calls rebuild(), which only writes new
 * values into the existing cards. Figures taken from the overview's statistics pass through
 * reportFigureText(), while the fee total comes from the store's money data. arrangeCards() places
 * the cards in the grid and runs after a rebuild and on a resize. The links reach their tabs
 * through the dashboard handed to the constructor.
 */
#include "views/admin_dashboard/reports_tab.h"

#include "models/formatting.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/finance_tab.h"
#include "views/widgets/card.h"
#include "views/widgets/figure_card.h"
#include "views/widgets/link_tile.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace brevanta {

namespace {
// The tabs the report links lead to: the day's payments and approvals, and the seats.
constexpr int kPaymentsTab = 12;
constexpr int kSeatsTab = 8;
} // namespace

// The type of the JSON value picks the form: 42.0 gives "42", 37.5 gives "37.5", and a text such
// as "n/a" passes through as it is.
QString reportFigureText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The bound keeps the cast inside qint64 and below 2^53, up to which a double holds whole
        // numbers exactly. Larger whole numbers take the general format below.
        if (number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        // The shortest digits that read back as the same double, so 66.7 does not turn into
        // 66.700000000000003.
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, arrays, objects and the undefined value of a missing key end here.
    return QStringLiteral("0");
}

DashboardTab *AdminDashboard::_buildReportsTab()
{
    // The dashboard goes in as the target of the links, not as the parent, so the tab has no
    // parent until it is placed somewhere.
    return new ReportsTab(store(), this);
}

ReportsTab::ReportsTab(LibraryStore *store, AdminDashboard *dashboard, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(AppTheme::spaceXl);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(Icons::labelGap);
    auto *icon = new QLabel(this);
    const int size = AppTheme::scaled(26);
    icon->setPixmap(
        Icons::icon(QStringLiteral("bar_chart"), AppTheme::primary(), size).pixmap(QSize(size, size)));
    heading->addWidget(icon);
    auto *title = new QLabel(QStringLiteral("Analytics & Branch Reports"), this);
    title->setObjectName(QStringLiteral("reportsHeading"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    AppTheme::setTextStyle(title, AppTheme::TextStyle::HeadlineMedium);
    heading->addWidget(title, 1);
    layout->addLayout(heading);

    m_cardBox = new QWidget(this);
    m_cardBox->setObjectName(QStringLiteral("reportCards"));
    // As tall as the cards' wrapped captions need at the width they get.
    QSizePolicy boxPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    boxPolicy.setHeightForWidth(true);
    m_cardBox->setSizePolicy(boxPolicy);
    m_grid = new QGridLayout(m_cardBox);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(AppTheme::spaceL);
    // The order matters: rebuild() addresses the cards by index, 0 to 3 from top to bottom of this
    // table.
    const struct
    {
        const char *name;
        const char *icon;
        QColor color;
        const char *caption;
    } figures[] = {
        {"studentsFigure", "people", AppTheme::primary(), "Total Registered Students"},
        {"seatsFigure", "event_seat", AppTheme::secondary(), "Seats Occupied"},
        {"occupancyFigure", "pie_chart", AppTheme::warning(), "Occupancy Rate"},
        {"collectionsFigure", "currency_rupee", AppTheme::successColor(), "Total Fee Collections"},
    };
    for (const auto &figure : figures) {
        auto *card = new FigureCard(QLatin1String(figure.icon), figure.color, m_cardBox);
        card->setObjectName(QLatin1String(figure.name));
        card->setCaption(QString::fromUtf8(figure.caption));
        m_cards.append(card);
    }
    layout->addWidget(m_cardBox);

    auto *reports = new Card(this);
    reports->setObjectName(QStringLiteral("availableReports"));
    auto *reportsLayout = reports->contentLayout();
    reportsLayout->setSpacing(AppTheme::spaceS);
    auto *reportsTitle = new QLabel(QStringLiteral("Available Reports"), reports);
    reportsTitle->setTextFormat(Qt::PlainText);
    AppTheme::setTextStyle(reportsTitle, AppTheme::TextStyle::TitleLarge);
    reportsLayout->addWidget(reportsTitle);
    // The click handlers live as long as the tab, so they hold the dashboard through a pointer
    // that turns null when it is destroyed.
    QPointer<AdminDashboard> frame(dashboard);
    const struct
    {
        const char *name;
        const char *icon;
        const char *title;
        const char *subtitle;
        int tab;
    } links[] = {
        {"collectionsReport", "receipt_long", "Daily Collections Log",
         "Day-by-day student fee and wallet recharge totals.", kPaymentsTab},
        {"occupancyReport", "event_seat", "Live Occupancy Details",
         "Breakdown of active, available, and maintenance seats.", kSeatsTab},
    };
    bool first = true;
    for (const auto &link : links) {
        // A divider goes before a link, not after it, so none is left below the last one.
        if (!first) {
            auto *divider = new QFrame(reports);
            divider->setFixedHeight(1);
            AppTheme::setStyleProperty(divider, "divider", true);
            reportsLayout->addWidget(divider);
        }
        first = false;
        auto *tile = new LinkTile(QLatin1String(link.icon), QString::fromUtf8(link.title),
                                  QString::fromUtf8(link.subtitle), reports);
        tile->setObjectName(QLatin1String(link.name));
        // The handler keeps its own copy of the number, because the table of links ends with the
        // constructor.
        const int tab = link.tab;
        connect(tile, &QAbstractButton::clicked, this, [frame, tab] {
            if (frame)
                frame->_navigateToTab(tab);
        });
        reportsLayout->addWidget(tile);
    }
    layout->addWidget(reports);
    layout->addStretch(1);

    // Last, since it writes to the cards and arranges them in the grid made above.
    rebuild();
}

void ReportsTab::rebuild()
{
    const QJsonObject &stats = read().overview().dashboardStats;
    m_cards[0]->setValue(reportFigureText(stats.value(QStringLiteral("total_students"))));
    // With 18 active bookings and 40 seats the card reads "18 / 40".
    m_cards[1]->setValue(reportFigureText(stats.value(QStringLiteral("active_bookings")))
                         + QStringLiteral(" / ")
                         + reportFigureText(stats.value(QStringLiteral("total_seats"))));
    m_cards[2]->setValue(reportFigureText(stats.value(QStringLiteral("occupancy_rate")))
                         + QStringLiteral("%"));
    m_cards[3]->setValue(wholeRupeesText(read().money().totalIncome));
    arrangeCards();
}

void ReportsTab::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    arrangeCards();
}

void ReportsTab::arrangeCards()
{
    // The room is the width less the left and right margins of 24 each. A width of 748 leaves 700,
    // which still means two to a row; 749 gives one row.
    const int room = width() - 48;
    const bool oneRow = room > oneRowAbove;
    // Most resizes do not cross the limit and stop here. m_arranged lets the first call through,
    // as m_oneRow starts out false and would otherwise pass for an arrangement already made.
    if (m_arranged && oneRow == m_oneRow)
        return;
    m_arranged = true;
    m_oneRow = oneRow;
    const int perRow = oneRow ? 4 : 2;
    // Taking a card out of the grid neither deletes nor reparents it; it only frees its cell for
    // the new arrangement.
    for (FigureCard *card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    // With two to a row, card 3 lands in row 1, column 1; with four, in row 0, column 3.
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / perRow, i % perRow);
    // All four columns are set each time: after a change from four to two, columns 2 and 3 would
    // otherwise keep their stretch and take half the width while empty.
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, c < perRow ? 1 : 0);
}

} // namespace brevanta
