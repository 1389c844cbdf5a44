/*
 * Shows the ledger: two add buttons, cards with the income, expense and net totals, and a list of
 * entries that can be viewed, edited or deleted. The constructor builds the widgets once, and
 * rebuild() then fills them from the store's current money data, so the tab keeps no copy of its
 * own. Every row carries its entry's id as a key; button clicks and row activations both end in
 * onAction, which finds the entry again by that id and opens the matching dialog. Income or
 * expense is decided in one place, isIncomeEntry, and sign, colour and arrow all follow from it.
 */
#include "views/admin_dashboard/finance_tab.h"

#include "models/formatting.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/expense_entry_dialog.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/button_row.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/figure_card.h"
#include "views/widgets/fit_label.h"
#include "views/widgets/record_list.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/tinted_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace brevanta {

namespace {

// Colour and arrow each have two outcomes, so an entry with an unfamiliar type is drawn as an
// expense.
QColor entryColor(const ExpenseEntry &entry)
{
    return isIncomeEntry(entry) ? AppTheme::successColor() : AppTheme::errorColor();
}

// Down stands for money coming in and up for money going out, the same as on the total cards.
QString entryArrow(const ExpenseEntry &entry)
{
    return isIncomeEntry(entry) ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward");
}

// Only a non-empty text counts as given.
bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

// "General" is only a display text for a missing or empty category. It is not written back, and
// the edit form shows such a category as an empty field.
QString categoryText(const ExpenseEntry &entry)
{
    return hasText(entry.category) ? *entry.category : QStringLiteral("General");
}

// A small grey icon and label over the value: one fact of the details dialog.
QWidget *_buildExpenseDetailRow(const QString &icon, const QString &label, const QString &value,
                                const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    // The container gets the name with "Row" added, because the bare name goes to the label that
    // holds the value.
    row->setObjectName(name + QStringLiteral("Row"));
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceXs);
    auto *head = new QHBoxLayout;
    head->setSpacing(AppTheme::spaceS - 2);
    auto *iconLabel = new QLabel(row);
    // The icon is drawn and then fetched at the same scaled size, so it is not stretched when the
    // interface scale differs from 1.
    const int size = AppTheme::scaled(16);
    iconLabel->setPixmap(Icons::icon(icon, AppTheme::mutedText(), size).pixmap(QSize(size, size)));
    head->addWidget(iconLabel);
    auto *caption = plainLabel(label, row, {}, false, {.tone = QStringLiteral("muted")});
    caption->setFont(AppTheme::customFont(12, QFont::Bold));
    head->addWidget(caption, 1);
    layout->addLayout(head);
    auto *text = plainLabel(value, row, name);
    // Lets the user select and copy a value such as a reference number.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AppTheme::setStyleProperty(text, "tone", QStringLiteral("white"));
    text->setFont(AppTheme::customFont(15));
    layout->addWidget(text);
    return row;
}

} // namespace

// An exact, case-sensitive comparison. The row's sign, colour and arrow and the details dialog's
// headings depend on it, so a change here shows in all of them.
bool isIncomeEntry(const ExpenseEntry &entry)
{
    return entry.type == QLatin1String("income");
}

// The sign comes from the type, not from the number: a stored expense of 500 is a positive amount
// that gets "-₹" put in front.
QString signedEntryAmount(const ExpenseEntry &entry)
{
    return (isIncomeEntry(entry) ? QStringLiteral("+₹") : QStringLiteral("-₹"))
        + NumFormatting::toSmartString(entry.amount);
}

// No parent is passed here, so placing the tab in the dashboard is left to the caller.
DashboardTab *AdminDashboard::_buildExpensesTab()
{
    return new FinanceTab(store());
}

// Builds the fixed parts from top to bottom: heading, add buttons, totals, list. None of them
// holds data until the closing call to rebuild().
FinanceTab::FinanceTab(LibraryStore *store, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
    , m_list(new RecordList(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(AppTheme::spaceL);

    auto *heading = plainLabel(QStringLiteral("Finance & Reports"), this, QStringLiteral("financeHeading"),
                               true, {.style = AppTheme::TextStyle::HeadlineMedium});
    layout->addWidget(heading);

    // Side by side in equal halves, one under the other where a caption would not fit its half.
    auto *buttons = new ButtonRow(this);
    buttons->setSpacing(AppTheme::spaceM);
    auto *addIncome = new QPushButton(QStringLiteral("Add Income"), this);
    addIncome->setObjectName(QStringLiteral("addIncomeButton"));
    AppTheme::setStyleProperty(addIncome, "tone", QStringLiteral("success"));
    Icons::setLeadingIcon(addIncome, QStringLiteral("add"), Qt::white);
    auto *addExpense = new QPushButton(QStringLiteral("Add Expense"), this);
    addExpense->setObjectName(QStringLiteral("addExpenseButton"));
    AppTheme::setStyleProperty(addExpense, "tone", QStringLiteral("error"));
    Icons::setLeadingIcon(addExpense, QStringLiteral("remove"), Qt::white);
    for (auto *button : {addIncome, addExpense}) {
        button->setCursor(Qt::PointingHandCursor);
        // The equal stretch of 1 is what gives the two buttons the same width when they share a
        // line.
        buttons->addButton(button, 1);
    }
    // The button only sets the type the form starts with; the form's own drop-down can still
    // change it before saving.
    connect(addIncome, &QPushButton::clicked, this,
            [this] { _showAddExpenseDialog(QStringLiteral("income")); });
    connect(addExpense, &QPushButton::clicked, this,
            [this] { _showAddExpenseDialog(QStringLiteral("expense")); });
    layout->addWidget(buttons);

    layout->addWidget(_buildExpenseSummaryCard());

    m_list->setObjectName(QStringLiteral("ledgerList"));
    m_list->setListName(heading->text());
    m_list->setCountFormatter(&RecordList::recordCount);
    m_list->setEmptyText(
        {QStringLiteral("account_balance_wallet"), QStringLiteral("No financial entries recorded.")},
        {QStringLiteral("account_balance_wallet"), QStringLiteral("No financial entries recorded.")});
    m_list->setMinimumHeight(200);
    // Two ways in, one handler: a row's icon buttons send their own action id, and activating the
    // row itself counts as "view".
    connect(m_list, &RecordList::actionTriggered, this, &FinanceTab::onAction);
    connect(m_list, &RecordList::rowActivated, this,
            [this](const QString &key) { onAction(key, QStringLiteral("view")); });
    layout->addWidget(m_list, 1);

    // Must stay last, since it writes to the three total cards and the list, which all have to
    // exist by then.
    rebuild();
}

// Creates m_income, m_expense and m_net as well as the box around them, so it has to run before
// the first rebuild(). Income and expenses share a row in equal halves, with the net balance
// across the full width below.
QWidget *FinanceTab::_buildExpenseSummaryCard()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("ledgerTotals"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppTheme::spaceM);
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::spaceM);
    m_income = new FigureCard(QStringLiteral("arrow_downward"), AppTheme::successColor(), box);
    m_income->setObjectName(QStringLiteral("totalIncomeCard"));
    m_income->setCaption(QStringLiteral("Total Income"));
    m_expense = new FigureCard(QStringLiteral("arrow_upward"), AppTheme::errorColor(), box);
    m_expense->setObjectName(QStringLiteral("totalExpenseCard"));
    m_expense->setCaption(QStringLiteral("Total Expenses"));
    row->addWidget(m_income, 1);
    row->addWidget(m_expense, 1);
    column->addLayout(row);
    // The success colour is only a start value, as rebuild() sets the colour again from the
    // balance.
    m_net = new FigureCard(QStringLiteral("account_balance_wallet"), AppTheme::successColor(), box);
    m_net->setObjectName(QStringLiteral("netBalanceCard"));
    m_net->setCaption(QStringLiteral("Net Balance"));
    column->addWidget(m_net);
    return box;
}

// Reads every figure afresh from the store's money data, so it can be called again at any time
// after construction to bring the tab up to date.
void FinanceTab::rebuild()
{
    m_income->setValue(wholeRupeesText(read().money().totalIncome));
    m_expense->setValue(wholeRupeesText(read().money().totalExpense));
    m_net->setValue(wholeRupeesText(read().money().netBalance));
    // A balance of exactly 0 still counts as good and stays in the success colour; from the first
    // rupee below it the card turns to the warning colour, not to the error colour that marks
    // expenses.
    m_net->setColor(read().money().netBalance >= 0 ? AppTheme::successColor() : AppTheme::warning());
    // A row is made from its entry and theme values alone, so the mapping is tied to changes of
    // the list and not to changes of the totals.
    m_list->setRecords(read().money().expenses, &FinanceTab::entryRow,
                       RecordListModel::Remap::WhenListChanged);
}

// Turns one entry into what the list displays. An entry with no category and the date 2024-05-01
// gets the second line "General • 2024-05-01"; a missing date adds nothing after the dot.
RecordRow FinanceTab::entryRow(const ExpenseEntry &entry)
{
    RecordRow row;
    // onAction turns this text back into a number to find the entry, so the key must remain the
    // plain decimal id.
    row.key = QString::number(entry.id);
    row.title = entry.title;
    row.avatarIcon = entryArrow(entry);
    row.avatarColor = entryColor(entry);
    row.subtitles
        = {RecordLine(categoryText(entry) + QStringLiteral(" • ") + entry.date.value_or(QString()))};
    row.trailingText = signedEntryAmount(entry);
    row.trailingColor = entryColor(entry);
    using Style = RecordAction::Style;
    // The first text of each action is the id that onAction compares against. Renaming one here
    // without changing it there would leave its button without any effect.
    row.actions = {
        {QStringLiteral("view"),
         {},
         QStringLiteral("visibility"),
         QStringLiteral("View"),
         AppTheme::mutedText(),
         Style::Icon},
        {QStringLiteral("edit"),
         {},
         QStringLiteral("edit"),
         QStringLiteral("Edit"),
         AppTheme::primary(),
         Style::Icon},
        {QStringLiteral("delete"),
         {},
         QStringLiteral("delete"),
         QStringLiteral("Delete"),
         AppTheme::errorColor(),
         Style::Icon},
    };
    // The search text holds the title alone, without the category, date or amount.
    row.searchText = entry.title;
    return row;
}

// Looks the entry up by id in the current list rather than trusting a row position, so a list that
// has changed since the row was drawn cannot lead to the wrong entry. If the id is no longer
// there, or the action is unknown, nothing happens.
void FinanceTab::onAction(const QString &key, const QString &actionId)
{
    const int id = key.toInt();
    // The const view keeps the loop on const iterators, which for a shared Qt container avoids a
    // needless copy.
    for (const ExpenseEntry &entry : std::as_const(read().money().expenses)) {
        if (entry.id != id)
            continue;
        if (actionId == QLatin1String("view"))
            _showViewExpenseDialog(entry);
        else if (actionId == QLatin1String("edit"))
            _showEditExpenseDialog(entry);
        else if (actionId == QLatin1String("delete"))
            _deleteEntry(entry);
        // Leaves the loop at the first match, so it does not go on over a list that the action
        // just started may change.
        return;
    }
}

void FinanceTab::_showAddExpenseDialog(const QString &type)
{
    // The missing entry is what makes the shared form an add form.
    openExpenseEntryDialog(this, m_store, std::nullopt, type);
}

void FinanceTab::_showEditExpenseDialog(const ExpenseEntry &entry)
{
    // The type is passed next to the entry because the form takes its starting type from that
    // argument and not from the entry. The entry itself is copied into the form's by-value
    // parameter.
    openExpenseEntryDialog(this, m_store, entry, entry.type);
}

// Builds a read-only picture of the entry as it is now. The texts are set once, so a later change
// to the ledger does not show in a dialog that is already open.
void FinanceTab::_showViewExpenseDialog(const ExpenseEntry &entry)
{
    const bool income = isIncomeEntry(entry);
    const QColor color = entryColor(entry);
    auto *dialog = new DialogFrame(
        this, income ? QStringLiteral("Income Entry Details") : QStringLiteral("Expense Entry Details"),
        DialogPreset::Details);
    dialog->setObjectName(QStringLiteral("expenseDetailsDialog"));
    dialog->setTitleIcon(entryArrow(entry), color);
    auto *body = dialog->bodyLayout();

    auto *number = plainLabel(QStringLiteral("Entry #") + QString::number(entry.id), dialog->body(),
                              QStringLiteral("entryNumber"), false, {.tone = QStringLiteral("muted")});
    body->addWidget(number);

    auto *summary = new TintedBox(color, dialog->body());
    summary->setObjectName(QStringLiteral("entrySummary"));
    auto *summaryRow = new QHBoxLayout(summary);
    auto *figures = new QVBoxLayout;
    figures->setSpacing(AppTheme::spaceXs);
    auto *kind = plainLabel(income ? QStringLiteral("TOTAL INCOME") : QStringLiteral("TOTAL EXPENSE"),
                            summary, QStringLiteral("entryKind"), false, {.tone = QStringLiteral("muted")});
    QFont kindFont = AppTheme::customFont(11, QFont::Bold);
    kindFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    kind->setFont(kindFont);
    figures->addWidget(kind);
    auto *amount = new FitLabel(summary);
    amount->setObjectName(QStringLiteral("entryAmount"));
    amount->setFont(AppTheme::customFont(26, QFont::Bold));
    amount->setTextColor(color);
    amount->setText(signedEntryAmount(entry));
    figures->addWidget(amount);
    summaryRow->addLayout(figures, 1);
    // The badge shows the stored type itself in capitals, while the heading beside it knows just
    // two kinds: a type of "transfer" would read "TRANSFER" here and "TOTAL EXPENSE" there.
    auto *typeBadge = new StatusBadge(entry.type.toUpper(), color, summary);
    typeBadge->setObjectName(QStringLiteral("entryTypeBadge"));
    summaryRow->addWidget(typeBadge, 0, Qt::AlignVCenter);
    body->addWidget(summary);

    QWidget *rows = dialog->body();
    body->addWidget(_buildExpenseDetailRow(QStringLiteral("title"), QStringLiteral("Title / Description"),
                                           entry.title, QStringLiteral("detailTitle"), rows));
    body->addWidget(_buildExpenseDetailRow(QStringLiteral("category"), QStringLiteral("Category"),
                                           categoryText(entry), QStringLiteral("detailCategory"), rows));
    // Title, category and date always get a row, so a missing date needs a filler text here.
    body->addWidget(_buildExpenseDetailRow(QStringLiteral("event"), QStringLiteral("Transaction Date"),
                                           entry.date.value_or(QStringLiteral("N/A")),
                                           QStringLiteral("detailDate"), rows));
    // These last three facts are optional: a missing or empty value leaves out the whole row
    // instead of showing a caption with nothing under it.
    if (hasText(entry.paymentMode))
        body->addWidget(_buildExpenseDetailRow(QStringLiteral("payments"), QStringLiteral("Payment Mode"),
                                               *entry.paymentMode, QStringLiteral("detailPaymentMode"),
                                               rows));
    if (hasText(entry.referenceNo))
        body->addWidget(
            _buildExpenseDetailRow(QStringLiteral("receipt"), QStringLiteral("Reference No / Receipt Ref"),
                                   *entry.referenceNo, QStringLiteral("detailReferenceNo"), rows));
    if (hasText(entry.notes))
        body->addWidget(_buildExpenseDetailRow(QStringLiteral("notes"), QStringLiteral("Admin Notes"),
                                               *entry.notes, QStringLiteral("detailNotes"), rows));

    auto *close = dialog->addButton(QStringLiteral("Close"), DialogFrame::ButtonRole::Text,
                                    QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, dialog, &Overlay::reject);
    auto *edit = dialog->addButton(QStringLiteral("Edit Entry"), DialogFrame::ButtonRole::Primary,
                                   QStringLiteral("editEntryButton"));
    Icons::setLeadingIcon(edit, QStringLiteral("edit"), Qt::white, 18);
    QPointer<FinanceTab> self(this);
    // The closure owns a copy of the entry, because the reference passed in points into the
    // store's list and may not last until the click. The guarded pointer covers the tab being gone
    // by then.
    connect(edit, &QPushButton::clicked, dialog, [self, dialog, entry] {
        // One dialog at a time: the details go before the edit form opens.
        dialog->reject();
        if (self)
            self->_showEditExpenseDialog(entry);
    });
    // The keyboard starts on the button that changes nothing.
    dialog->setInitialFocus(close);
    dialog->open();
}

// The entry is taken by value so that it lives in the coroutine's frame. onAction passes an
// element of the store's list, and a reference to it could dangle once the task is suspended at
// the question.
QCoro::Task<> FinanceTab::_deleteEntry(ExpenseEntry entry)
{
    QPointer<FinanceTab> self(this);
    // Taken before the question is asked, so the deletion carries the branch state the user was
    // looking at, even if that changes while the dialog is open.
    const BranchStamp readFrom = read().branchStamp();
    // The amount is quoted without a sign, so an expense and an income entry of the same size are
    // asked about in the same words.
    Confirmation question(
        QStringLiteral("Delete Entry?"),
        QStringLiteral("Delete \"%1\" (₹%2)?").arg(entry.title, NumFormatting::toSmartString(entry.amount)),
        QStringLiteral("Cancel"), QStringLiteral("Delete"), Confirmation::Tone::Danger, true);
    // Nobody awaits this task, so nothing may escape it.
    try {
        const ConfirmAnswer answer = co_await ConfirmDialog::ask(this, question);
        // The tab may have been destroyed while the question was open, so this test has to come
        // before m_store is touched. Any answer other than Yes ends the task without a request.
        if (!self || answer != ConfirmAnswer::Yes)
            co_return;
        // Success shows as the entry leaving the list; a failure only in the home layout's red bar.
        co_await m_store->deleteExpenseEntry(readFrom, entry.id);
    } catch (const std::exception &e) {
        qWarning("Deleting a ledger entry failed: %s", e.what());
    }
}

} // namespace brevanta
