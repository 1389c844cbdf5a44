/*
 * Builds the dashboard's payments page: a header with a pending badge, a two-segment switch, and a
 * stack holding the approval cards and the wallet transaction table. The constructor creates the
 * widgets once; rebuild() then reads the store and refreshes the badge, the segment texts, the
 * chosen page and both lists. Choosing a segment writes its index to the dashboard and runs
 * rebuild(), so the dashboard's _paymentsSubTab, not the switch, decides which page shows. Cards
 * and table rows carry keys made from the transaction id, which tie them to their data from one
 * rebuild to the next.
 */
#include "views/admin_dashboard/payments_tab.h"

#include "models/formatting.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/approval_card.h"
#include "views/widgets/card.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/keyed_widget_list.h"
#include "views/widgets/pull_to_refresh_area.h"
#include "views/widgets/record_table.h"
#include "views/widgets/segmented_bar.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/status_colors.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brevanta {

namespace {

constexpr int kMargin = 24;

// An absent text and an empty one both give the dash; a text of spaces is kept as it is.
QString dashOr(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("—");
}

// Raises the first character and leaves the rest as stored, so "wallet recharge" becomes "Wallet
// recharge".
QString capitalised(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// A scroll area whose content is the page itself: transparent, no tab stop of its own, and pulled
// down at its top it refreshes the tab as the dashboard's area does.
class PageScroll : public QScrollArea
{
public:
    explicit PageScroll(QWidget *parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Attaches on show rather than in the constructor: the tab hands its base class no parent
    // while it is being built, so an enclosing refresh area may not be above it yet. This runs
    // again each time the page is shown, a switch of sub-tab included.
    void showEvent(QShowEvent *event) override
    {
        QScrollArea::showEvent(event);
        PullToRefreshArea::attachToEnclosing(this);
    }
};

} // namespace

// The dashboard goes in as the tab's back pointer, not as its Qt parent; the tab passes its base
// class the store alone.
DashboardTab *AdminDashboard::_buildPendingPaymentsTab()
{
    return new PaymentsTab(this);
}

// Lays out the widgets with no store data in them and leaves the counts, the lists and the page
// choice to the rebuild() at the end. A widget that rebuild() touches has to be created before
// that call.
PaymentsTab::PaymentsTab(AdminDashboard *dashboard)
    : DashboardTab(dashboard->store())
    , m_dashboard(dashboard)
    , m_store(dashboard->store())
{
    auto *layout = new QVBoxLayout(this);
    // The bottom margin is left to the two pages, which each add kMargin below their own content.
    // On the approvals page it therefore scrolls along with the cards.
    layout->setContentsMargins(kMargin, kMargin, kMargin, 0);
    layout->setSpacing(AppTheme::spaceL);

    // The title and the count, which wraps below the title when the tab is narrow.
    auto *header = new QWidget(this);
    auto *headerFlow = new FlowLayout(header, AppTheme::spaceL, AppTheme::spaceS);
    auto *title = new QLabel(QStringLiteral("Payments & Approvals"), header);
    title->setObjectName(QStringLiteral("paymentsTitle"));
    title->setTextFormat(Qt::PlainText);
    AppTheme::setTextStyle(title, AppTheme::TextStyle::HeadlineMedium);
    m_pendingBadge = new StatusBadge(QString(), AppTheme::amber(), header);
    m_pendingBadge->setObjectName(QStringLiteral("pendingApprovalsBadge"));
    m_pendingBadge->setIcon(QStringLiteral("schedule"));
    m_pendingBadge->setFontPixelSize(12);
    headerFlow->addWidget(title);
    headerFlow->addWidget(m_pendingBadge);
    layout->addWidget(header);

    m_switch = new SegmentedBar(this);
    m_switch->setObjectName(QStringLiteral("paymentsSwitch"));
    // Two empty texts fix the number of segments; rebuild() fills them in by index, 0 for
    // approvals and 1 for transactions.
    m_switch->setSegments({QString(), QString()});
    connect(m_switch, &SegmentedBar::segmentChosen, this, &PaymentsTab::chooseSubTab);
    layout->addWidget(m_switch);

    // The order in which pages are added must match the segments, because rebuild() uses one
    // number for both: approvals first as 0, transactions second as 1.
    m_views = new QStackedWidget(this);
    layout->addWidget(m_views, 1);

    // Approvals: the cards in the tab's own scrolling.
    m_approvalsScroll = new PageScroll(m_views);
    m_approvalsScroll->setObjectName(QStringLiteral("approvalsScroll"));
    // Made without a parent because setWidget() below takes ownership. Its layout is in place
    // before that call, as QScrollArea requires for the content to show.
    auto *approvals = new QWidget;
    approvals->setProperty("scrollContent", true);
    auto *approvalsLayout = new QVBoxLayout(approvals);
    approvalsLayout->setContentsMargins(0, 0, 0, kMargin);
    approvalsLayout->setSpacing(AppTheme::spaceM);
    m_approvalsEmpty = new QWidget(approvals);
    m_approvalsEmpty->setObjectName(QStringLiteral("approvalsEmpty"));
    auto *emptyLayout = new QVBoxLayout(m_approvalsEmpty);
    emptyLayout->setContentsMargins(0, 48, 0, 48);
    emptyLayout->setSpacing(AppTheme::spaceM);
    auto *check = new QLabel(m_approvalsEmpty);
    check->setPixmap(
        Icons::icon(QStringLiteral("check_circle"), AppTheme::successColor(), 56).pixmap(56, 56));
    check->setAlignment(Qt::AlignCenter);
    auto *emptyText
        = new QLabel(QStringLiteral("No pending student fee payment approval requests."), m_approvalsEmpty);
    emptyText->setObjectName(QStringLiteral("approvalsEmptyText"));
    emptyText->setTextFormat(Qt::PlainText);
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    AppTheme::setStyleProperty(emptyText, "tone", QStringLiteral("muted"));
    emptyLayout->addWidget(check);
    emptyLayout->addWidget(emptyText);
    approvalsLayout->addWidget(m_approvalsEmpty);
    m_cards = new KeyedWidgetList(approvals, AppTheme::spaceL);
    m_cards->setObjectName(QStringLiteral("approvalCards"));
    approvalsLayout->addWidget(m_cards);
    // Takes up the spare height, so a few cards stay at the top instead of spreading over the
    // page.
    approvalsLayout->addStretch(1);
    m_approvalsScroll->setWidget(approvals);
    m_views->addWidget(m_approvalsScroll);

    // Transactions: every wallet transaction in a table on a card.
    auto *tableCard = new Card(m_views, false);
    tableCard->setObjectName(QStringLiteral("transactionsCard"));
    tableCard->contentLayout()->setContentsMargins(AppTheme::spaceS, AppTheme::spaceS, AppTheme::spaceS,
                                                   AppTheme::spaceS);
    m_table = new RecordTable(tableCard);
    m_table->setObjectName(QStringLiteral("transactionsTable"));
    // The switch's segment that shows it, less its count.
    m_table->setTableName(QStringLiteral("Transactions"));
    m_table->setColumns({QStringLiteral("#"), QStringLiteral("Student Name"), QStringLiteral("Mobile"),
                         QStringLiteral("Type"), QStringLiteral("Amount"), QStringLiteral("Reference"),
                         QStringLiteral("Status"), QStringLiteral("UTR / Note"), QStringLiteral("Timestamp"),
                         QStringLiteral("Confirmed By")});
    m_table->setEmptyText(
        {QStringLiteral("history"), QStringLiteral("No transaction history registered yet.")});
    tableCard->contentLayout()->addWidget(m_table);
    auto *tablePage = new QWidget(m_views);
    auto *tablePageLayout = new QVBoxLayout(tablePage);
    tablePageLayout->setContentsMargins(0, 0, 0, kMargin);
    tablePageLayout->addWidget(tableCard);
    m_views->addWidget(tablePage);

    // The call is virtual, but inside this constructor it runs PaymentsTab's own version, and by
    // now the widgets it needs exist.
    rebuild();
}

// The index is kept on the dashboard and not in the tab, so another PaymentsTab built for the same
// dashboard opens on the same page. Without a dashboard the choice is dropped.
void PaymentsTab::chooseSubTab(int index)
{
    if (!m_dashboard)
        return;
    m_dashboard->_paymentsSubTab = index;
    rebuild();
}

// Refreshes the whole tab from the store and can be called at any time after construction. The
// badge reads "1 Pending Approval" for one request and "0 Pending Approvals" or "2 Pending
// Approvals" otherwise.
void PaymentsTab::rebuild()
{
    const int pending = static_cast<int>(read().money().pendingRecharges.size());
    m_pendingBadge->setBadge(QString::number(pending) + QStringLiteral(" Pending Approval")
                                 + (pending == 1 ? QString() : QStringLiteral("s")),
                             AppTheme::amber());
    m_switch->setSegmentText(0,
                             QStringLiteral("Fee Approvals (") + QString::number(pending) + QLatin1Char(')'));
    m_switch->setSegmentText(1,
                             QStringLiteral("Transactions (")
                                 + QString::number(read().money().allWalletTransactions.size())
                                 + QLatin1Char(')'));
    // Just the value 1 selects the transactions; another stored number, or a dashboard that is
    // gone, falls back to the approvals, so the index stays within the stack's two pages.
    const int subTab = m_dashboard && m_dashboard->_paymentsSubTab == 1 ? 1 : 0;
    m_switch->setCurrent(subTab);
    m_views->setCurrentIndex(subTab);
    // Both are kept up to date, so that switching shows the current lists at once.
    rebuildApprovals();
    rebuildTransactions();
}

// Drops outdated UTR drafts, then matches the cards to the pending requests by transaction id. The
// empty notice and the cards share one layout, and the notice shows just when the list is empty.
void PaymentsTab::rebuildApprovals()
{
    const QList<WalletTransaction> &requests = read().money().pendingRecharges;
    if (m_dashboard) {
        // The typed UTR of a request that is no longer pending is let go.
        QSet<int> pendingIds;
        for (const WalletTransaction &request : requests)
            pendingIds.insert(request.id);
        // The loop has no step of its own: erase() already returns the entry after the removed
        // one, and advancing again would skip it.
        for (auto it = m_dashboard->decisions()->utrDrafts.begin();
             it != m_dashboard->decisions()->utrDrafts.end();) {
            if (pendingIds.contains(it.key()))
                ++it;
            else
                it = m_dashboard->decisions()->utrDrafts.erase(it);
        }
    }
    m_approvalsEmpty->setVisible(requests.isEmpty());
    QStringList keys;
    for (const WalletTransaction &request : requests)
        keys << QString::number(request.id);
    // A plain pointer is copied out so that the factory below captures the dashboard and not this
    // tab.
    AdminDashboard *dashboard = m_dashboard;
    // Keys and requests have the same order, so index i names the same request in both. The card
    // also gets its position counted from one: the first request is shown as 1.
    m_cards->sync<ApprovalCard>(
        keys, [dashboard](const QString &) { return new ApprovalCard(dashboard); },
        [&requests](ApprovalCard *card, int i) { card->show(requests.at(i), i + 1); });
}

// Fills the table with one row per transaction, in the store's order, unless the list is still the
// one shown last.
void PaymentsTab::rebuildTransactions()
{
    const QList<WalletTransaction> &transactions = read().money().allWalletTransactions;
    // Rebuilds come with every store notification; the table only changes when the list is reloaded.
    if (m_shownTransactions && m_shownTransactions->isSharedWith(transactions))
        return;
    // Keeping this copy holds a reference to the list's shared data, so a later change to the
    // store's list detaches to new storage and the check above notices it. Before the first fill
    // the optional is unset, so even an empty list reaches setRows() once.
    m_shownTransactions = transactions;
    QList<TableRow> rows;
    rows.reserve(transactions.size());
    QHash<int, int> seen;
    for (const WalletTransaction &t : transactions) {
        // The match is exact: a type other than "credit" gets the minus sign and the error colour.
        const bool credit = t.type == QLatin1String("credit");
        const QColor money = credit ? AppTheme::successColor() : AppTheme::errorColor();
        TableRow row;
        // The id, told apart by its occurrence should the service repeat one.
        const int occurrence = seen[t.id]++;
        // Keeps keys unique within the table: a first id 7 gives "7", a second one "7#1", a third
        // "7#2".
        row.key = QString::number(t.id) + (occurrence ? QStringLiteral("#%1").arg(occurrence) : QString());
        TableCell utr {dashOr(t.utrNumber)};
        utr.monospace = true;
        // The cells follow the order of the headings given to setColumns(), ten of each. The row
        // number is taken before the row is appended, hence the plus one.
        row.cells = {
            {QStringLiteral("#") + QString::number(rows.size() + 1), AppTheme::mutedText(), true},
            {t.studentName.value_or(QStringLiteral("Student")), {}, true},
            {t.mobile.value_or(QStringLiteral("—"))},
            {t.type.toUpper(), money, false, true},
            {(credit ? QStringLiteral("+") : QStringLiteral("-")) + rupeesTwoDecimals(t.amount), money, true},
            {t.referenceType && !t.referenceType->isEmpty() ? capitalised(*t.referenceType)
                                                            : QStringLiteral("—")},
            {t.status.toUpper(), statusColor(t.status, StatusList::Transactions), false, true},
            utr,
            {paymentTime24(t.createdAt)},
            {t.confirmedBy.value_or(QStringLiteral("—"))},
        };
        rows << row;
    }
    m_table->setRows(std::move(rows));
}

} // namespace brevanta
