/*
 * Checks three dashboard tabs, the ledger, the reports and the notice board, together with the
 * dialogs they open. TabEnv ties the pieces together: it scripts the fake service, loads the store
 * from it and shows one tab, which rebuilds itself whenever the store reports a change. A test
 * then acts on the tab, waits for the dialog or message that follows and compares the request the
 * fake received. An answer has to be scripted before the action that asks for it. Small helpers
 * find rows, figures and fields by key or object name, and pictures are saved along the way.
 */
#include "support/admin_dashboard_host.h"
#include "support/screen_host.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "models/formatting.h"
#include "views/admin_dashboard/expense_entry_dialog.h"
#include "views/admin_dashboard/finance_tab.h"
#include "views/admin_dashboard/notice_board_tab.h"
#include "views/admin_dashboard/panels/send_notification_form.h"
#include "views/admin_dashboard/reports_tab.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/date_field.h"
#include "views/widgets/date_picker.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/figure_card.h"
#include "views/widgets/fit_label.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/time_picker.h"

#include "theme/app_theme.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// The index that makes AdminDashboardHost open on the reports tab. It follows the order of the
// dashboard's tabs and has to change with it.
constexpr int kReportsTab = 14;

// A null type leaves the key out, which is how a ledger entry without a type is made. Extras are
// inserted last, so a key given there replaces a basic value of the same name.
QJsonObject entry(int id, const QString &title, const QJsonValue &type, double amount, QJsonObject extra = {})
{
    QJsonObject object {{"id", id}, {"title", title}, {"amount", amount}};
    if (!type.isNull())
        object.insert("type", type);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// One entry for each way of reading a type: "income", none at all, and an unknown one. The totals
// do not follow from the entries or from each other (2500.5 less 120.4 would be 2380.1, not -0.5),
// so a tab that calculated them itself instead of showing what was sent would fail.
QJsonObject ledger()
{
    return {{"expenses",
             QJsonArray {entry(1, "Fees outside the app", "income", 1500,
                               {{"category", "Fees"},
                                {"date", "2025-03-01"},
                                {"payment_mode", "UPI"},
                                {"reference_no", "R-77"},
                                {"notes", "March batch"}}),
                         entry(2, "Tea", QJsonValue::Null, 120.5),
                         entry(3, "Refund", "refund", 40, {{"payment_mode", ""}})}},
            {"total_income", 2500.5},
            {"total_expense", 120.4},
            {"net_balance", -0.5}};
}

// The first notice has readable times and no end. The second has blanks around its message and an
// unreadable creation and start time, but a valid end, so one notice covers trimming and the
// handling of bad times.
QJsonObject notices()
{
    return {{"notices",
             QJsonArray {QJsonObject {{"id", 1},
                                      {"message", "Library closed on Friday"},
                                      {"is_active", true},
                                      {"created_at", "2025-03-05T14:07:00.000000Z"},
                                      {"start_at", "2025-03-06 09:30"}},
                         QJsonObject {{"id", 2},
                                      {"message", "  Wifi maintenance  "},
                                      {"is_active", false},
                                      {"created_at", "yesterday"},
                                      {"start_at", "soon"},
                                      {"end_at", "2025-03-09T18:00:00Z"}}}}};
}

QJsonObject student(int id, const QString &name, const QString &mobile, const QString &code)
{
    return {{"id", id}, {"name", name}, {"mobile", mobile}, {"student_code", code}};
}

// An administrator's store on the fake service, and a window that shows one tab.
struct TabEnv : AdminStoreFixture
{
    // As a member it is destroyed before the base with its store, so the window and the tab inside
    // it go while the store still exists.
    ScreenHost host;

    // Clears the message history, which outlives a test; a test that expects no message, or waits
    // for the first one, relies on this.
    explicit TabEnv(QSize size = QSize(900, 700))
        : host(size)
    {
        SnackBar::clearHistory();
    }

    // The dashboard the notice board belongs to, for the requests its rows share; not shown.
    AdminDashboard *dashboard()
    {
        // Built on first use and then kept, so tests of the ledger and the reports do without it.
        // Each tab gets the same noLoad loader, which keeps requests of the dashboard's own out of
        // the ones the tests count.
        if (!m_dashboard) {
            QList<DashboardFrame::Loader> loaders;
            for (int i = 0; i < AdminDashboard::tabTotal; ++i)
                loaders.append(&noLoad);
            m_dashboard = std::make_unique<AdminDashboard>(
                store.get(), 0, [](int) {}, loaders);
        }
        return m_dashboard.get();
    }

    // The layout takes the tab over as a child of the host's screen, which then owns it. A widget
    // holds one layout, so call this once for each environment.
    template<typename Tab> Tab *show(Tab *tab)
    {
        auto *layout = new QVBoxLayout(host.screen);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tab);
        return connectShown(tab);
    }

    // As the dashboard holds it: a tab that does not fill the window scrolls, and a window shorter than
    // the tab does not squeeze it.
    template<typename Tab> Tab *showAsHeld(Tab *tab)
    {
        host.hold(tab);
        return connectShown(tab);
    }

    // Stands in for the link between store and tab: with it a later load appears in a tab that is
    // already open. The tab is the receiver, so the connection ends when the tab is destroyed.
    template<typename Tab> Tab *connectShown(Tab *tab)
    {
        tab->show();
        QObject::connect(store.get(), &LibraryStore::changed, tab, &Tab::rebuild);
        return tab;
    }

    // The answer is scripted first, and run() has to see the load through before it returns: the
    // tests read the figures and rows straight afterwards, without waiting.
    void loadLedger(const QJsonObject &body = ledger())
    {
        fake.script("GET", "/admin/expenses", FakeReply::json(200, body));
        run(store->loadExpenses());
    }

    // The request made here stays in the fake's list and counts in later checks on GET
    // /admin/notices until clearRequests() is called.
    void loadNotices(const QJsonObject &body = notices())
    {
        fake.script("GET", "/admin/notices", FakeReply::json(200, body));
        run(store->loadAdminNotices());
    }

private:
    // Declared after the host, so it is destroyed first, ahead of the store whose pointer it was
    // given.
    std::unique_ptr<AdminDashboard> m_dashboard;
};

// Goes from the record's key to the model's index and through the proxy to the index the view
// knows, then clicks the middle of the action's area. On the ledger, action 1 edits and 2 deletes;
// on the notice board 0 switches, 1 edits and 2 deletes. An unknown key fails the test but leaves
// only this helper, so the caller's next lines still run.
void clickAction(RecordList *list, const QString &key, int action)
{
    const QModelIndex index = list->proxy()->mapFromSource(list->model()->indexOfKey(key));
    QVERIFY(index.isValid());
    // The click lands at a position inside the viewport, so a row further down the list has to be
    // scrolled into it first.
    list->view()->scrollTo(index);
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {},
                      list->view()->actionRect(index, action).center());
}

// Reads the model directly, so neither the proxy's filter nor scrolling matters. The result refers
// into the model; the tests read it before anything loads the list again.
const RecordRow &rowOf(RecordList *list, const QString &key)
{
    return list->model()->row(list->model()->indexOfKey(key).row());
}

// For a card that is not there it returns a text with the card's name, so the failed comparison
// says which one is missing instead of ending in a null pointer.
QString figure(QWidget *root, const QString &name)
{
    auto *card = root->findChild<FigureCard *>(name);
    return card ? card->value() : QStringLiteral("<missing %1>").arg(name);
}

// Lets a dialog lay itself out again after its error lines appeared, before its picture is taken.
void settle()
{
    // The second pass deals with events that were queued while the first one ran.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Both the type and the name have to match, otherwise the result is null. One test uses exactly
// that to show that a line was never made.
template<typename T> T *field(QWidget *dialog, const QString &name)
{
    return dialog->findChild<T *>(name);
}

} // namespace

// There is no init() here: the tests of ledger, reports and notices get their clean state from a
// TabEnv of their own, and the wrapping test from an AdminDashboardHost.
class AdminFinanceTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first test, so that the measured heights and the pictures come out
    // under the app's theme.
    void initTestCase() { applyTheme(); }

    // Totals are rounded to whole rupees, with halves going away from zero: 2500.5 becomes 2501
    // and -2.5 becomes -3. The text for editing keeps the amount as it is and has at least one
    // decimal, so 1500 reads "1500.0".
    void moneyForms_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("editText");
        QTest::newRow("whole") << 1500.0 << "₹1500"
                               << "1500.0";
        QTest::newRow("half up") << 2500.5 << "₹2501"
                                 << "2500.5";
        QTest::newRow("negative half") << -2.5 << "₹-3"
                                       << "-2.5";
        // -0.4 rounds to zero and must not keep its sign as "-0".
        QTest::newRow("small negative") << -0.4 << "₹0"
                                        << "-0.4";
        QTest::newRow("fraction") << 120.25 << "₹120"
                                  << "120.25";
    }
    void moneyForms()
    {
        QFETCH(double, amount);
        QFETCH(QString, total);
        QFETCH(QString, editText);
        QCOMPARE(wholeRupeesText(amount), total);
        QCOMPARE(entryAmountText(amount), editText);
    }

    void ledgerShowsTotalsAndEntriesAsSent()
    {
        TabEnv env;
        env.loadLedger();
        auto *tab = env.show(new FinanceTab(env.store.get()));
        // The sent totals after rounding: 2500.5 to 2501, 120.4 to 120 and -0.5 to -1.
        QCOMPARE(figure(tab, "totalIncomeCard"), QStringLiteral("₹2501"));
        QCOMPARE(figure(tab, "totalExpenseCard"), QStringLiteral("₹120"));
        QCOMPARE(figure(tab, "netBalanceCard"), QStringLiteral("₹-1"));
        // A balance below zero turns the card to the warning colour. The colour is decided by the
        // amount sent, -0.5, or by its rounded form, -1; both are negative here.
        QCOMPARE(tab->findChild<FigureCard *>("netBalanceCard")->color(), AppTheme::warning());

        RecordList *list = tab->entryList();
        QCOMPARE(list->totalCount(), 3);
        const RecordRow &income = rowOf(list, "1");
        // An entry with a whole amount is shown without decimals; "Tea" below, at 120.5, gets two
        // of them. The sign comes from the kind of entry, not from the amount.
        QCOMPARE(income.trailingText, QStringLiteral("+₹1500"));
        QCOMPARE(income.trailingColor, AppTheme::successColor());
        QCOMPARE(income.avatarIcon, QStringLiteral("arrow_downward"));
        QCOMPARE(income.subtitles.first().text, QStringLiteral("Fees • 2025-03-01"));
        // No type, and a type that is not "income", are expenses; no category is "General".
        for (const QString key : {"2", "3"}) {
            QCOMPARE(rowOf(list, key).trailingColor, AppTheme::errorColor());
            QCOMPARE(rowOf(list, key).avatarIcon, QStringLiteral("arrow_upward"));
        }
        QCOMPARE(rowOf(list, "2").trailingText, QStringLiteral("-₹120.50"));
        // Without a date the separator stays and nothing follows it.
        QCOMPARE(rowOf(list, "2").subtitles.first().text, QStringLiteral("General • "));
        saveScreenshot(&env.host.window, "finance_ledger_900");

        // A zero balance is green; an empty ledger keeps its totals and says so.
        env.loadLedger(QJsonObject {{"expenses", QJsonArray {}}, {"net_balance", 0}});
        // The tab was not rebuilt by hand: the new load reached it through the store's signal. The
        // answer has no total_income, and a missing total counts as 0.
        QCOMPARE(figure(tab, "totalIncomeCard"), QStringLiteral("₹0"));
        QCOMPARE(tab->findChild<FigureCard *>("netBalanceCard")->color(), AppTheme::successColor());
        QVERIFY(list->isShowingEmptyState());
        QCOMPARE(list->emptyState()->findChild<QLabel *>("emptyTitle")->text(),
                 QStringLiteral("No financial entries recorded."));
        saveScreenshot(&env.host.window, "finance_empty_900");
    }

    void ledgerAtCompactWidth()
    {
        TabEnv env(QSize(360, 640));
        env.loadLedger();
        auto *tab = env.show(new FinanceTab(env.store.get()));
        // Checks only that the list is still shown at 360 pixels; how it looks there is left to
        // the picture.
        QTRY_VERIFY(tab->entryList()->view()->isVisible());
        saveScreenshot(&env.host.window, "finance_ledger_360");
    }

    void addEntryValidatesFollowsTheTypeAndSendsTheEightValues()
    {
        TabEnv env;
        env.loadLedger();
        auto *tab = env.show(new FinanceTab(env.store.get()));
        click(tab->findChild<QPushButton *>("addIncomeButton"));
        FormDialog *dialog = nullptr;
        // The assignment is part of the polled condition: each try asks again for an open dialog,
        // and the pointer is set as soon as there is one.
        QTRY_VERIFY((dialog = env.host.open<FormDialog>()) != nullptr);
        QCOMPARE(dialog->title(), QStringLiteral("Add Income Entry"));
        // A new entry starts with today's date, which is why the test has to empty the field to
        // see its error.
        QCOMPARE(field<QLineEdit>(dialog, "date")->text(), QDate::currentDate().toString("yyyy-MM-dd"));

        // Empty title, then an amount that is no number: nothing is sent.
        field<QLineEdit>(dialog, "date")->clear();
        // All three errors appear after one attempt, so checking does not stop at the first empty
        // field.
        dialog->submit();
        QCOMPARE(dialog->findChild<QLabel *>("titleError")->text(), QStringLiteral("Required"));
        QCOMPARE(dialog->findChild<QLabel *>("amountError")->text(), QStringLiteral("Required"));
        QCOMPARE(dialog->findChild<QLabel *>("dateError")->text(), QStringLiteral("Required"));
        // A comma is not taken as a decimal point. The text is there but cannot be read, which
        // gives "Invalid amount" instead of "Required".
        typeInto(field<QLineEdit>(dialog, "amount"), "12,5");
        dialog->submit();
        QCOMPARE(dialog->findChild<QLabel *>("amountError")->text(), QStringLiteral("Invalid amount"));
        // The new error lines change the dialog's height; the picture waits for the layout to
        // catch up.
        settle();
        saveScreenshot(&env.host.window, "finance_add_invalid_900");
        QVERIFY(env.fake.requestsTo("POST", "/admin/expenses").isEmpty());

        // The type turns the title and the primary button at once.
        auto *type = dialog->findChild<DropDownField *>("typeField");
        QVERIFY(type);
        // The dialog was opened for an income and becomes one for an expense without being opened
        // again, so the type field and not the button clicked at first decides what is recorded.
        type->setValue(QStringLiteral("expense"));
        QCOMPARE(dialog->title(), QStringLiteral("Add Expense Entry"));
        QCOMPARE(dialog->primaryButton()->property("tone").toString(), QStringLiteral("error"));

        // Shows how little is asked of the texts: a title of two blanks and the date "someday"
        // pass, since they are not empty. The amount has to be a number, but it may be negative
        // and have blanks around it.
        typeInto(field<QLineEdit>(dialog, "title"), "  ");
        typeInto(field<QLineEdit>(dialog, "amount"), " -12.5 ");
        typeInto(field<QLineEdit>(dialog, "date"), "someday");
        typeInto(field<QLineEdit>(dialog, "paymentMode"), "Cash");
        env.fake.script("POST", "/admin/expenses", FakeReply::json(201, QJsonObject {}, 50));
        // The second call comes while the first is under way and must not send another request, or
        // the entry would be recorded twice.
        dialog->submit();
        dialog->submit();
        QTRY_VERIFY(!env.host.open<FormDialog>());
        const auto sent = env.fake.requestsTo("POST", "/admin/expenses");
        QCOMPARE(sent.size(), 1);
        // All eight keys are sent in this order, including those whose fields were left empty.
        QCOMPARE(sent.first().jsonKeys(),
                 QStringList({"type", "title", "category", "amount", "date", "payment_mode", "reference_no",
                              "notes"}));
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value("type").toString(), QStringLiteral("expense"));
        QCOMPARE(body.value("title").toString(), QStringLiteral("  "));
        // An empty field is sent as null. isNull() is false for a key that is missing, so this
        // also shows that the key is there.
        QVERIFY(body.value("category").isNull());
        QCOMPARE(body.value("amount").toDouble(), -12.5);
        QCOMPARE(body.value("date").toString(), QStringLiteral("someday"));
        QCOMPARE(body.value("payment_mode").toString(), QStringLiteral("Cash"));
        QVERIFY(body.value("notes").isNull());
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Expense entry added."));
        // The colour of the message goes with the kind of entry: adding an expense gives a warning
        // tone, although the saving succeeded.
        QCOMPARE(SnackBar::last()->kind, SnackKind::Warning);
    }

    void editEntryPrefillsSendsBackAndKeepsValuesOnFailure()
    {
        TabEnv env;
        env.loadLedger();
        auto *tab = env.show(new FinanceTab(env.store.get()));
        // Entry 3 has the type "refund", an empty payment mode and no date, so it shows what the
        // form does with values it cannot offer or does not have.
        clickAction(tab->entryList(), "3", 1);
        FormDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = env.host.open<FormDialog>()) != nullptr);
        // An unknown type shows no choice and an expense title, and is sent back unchanged.
        QCOMPARE(dialog->title(), QStringLiteral("Edit Expense Entry"));
        // -1 is a combo box's index for no selection. The form must not fall back to its first
        // item, or saving would change the type unnoticed.
        QCOMPARE(field<QComboBox>(dialog, "type")->currentIndex(), -1);
        QCOMPARE(field<QLineEdit>(dialog, "amount")->text(), QStringLiteral("40.0"));
        // The entry came without a date, so the form offers today's.
        QCOMPARE(field<QLineEdit>(dialog, "date")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(dialog->primaryButton()->text(), QStringLiteral("Update Entry"));

        env.fake.script("PUT", "/admin/expenses/3",
                        FakeReply::json(422, QJsonObject {{"message", "The date is not a date."}}));
        dialog->submit();
        QTRY_VERIFY(dialog->isErrorShown());
        // The service's own message is shown, where there is one.
        QCOMPARE(dialog->errorText(), QStringLiteral("The date is not a date."));
        QCOMPARE(field<QLineEdit>(dialog, "amount")->text(), QStringLiteral("40.0"));
        saveScreenshot(&env.host.window, "finance_edit_failed_900");

        // The same path gets a new answer for the second attempt, which is made in the dialog that
        // is still open.
        env.fake.script("PUT", "/admin/expenses/3", FakeReply::json(200, QJsonObject {}, 50));
        dialog->submit();
        // The earlier failure stays in sight while the next attempt runs.
        QVERIFY(dialog->isSaving());
        QVERIFY(dialog->isErrorShown());
        QTRY_VERIFY(!env.host.open<FormDialog>());
        // Two requests went to this path; the last one is the attempt that succeeded.
        const QJsonObject body = env.fake.lastRequest("PUT", "/admin/expenses/3")->json();
        QCOMPARE(body.value("type").toString(), QStringLiteral("refund"));
        QCOMPARE(body.value("amount").toDouble(), 40.0);
        // The payment mode came as an empty text and goes back as null.
        QVERIFY(body.value("payment_mode").isNull());
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Expense entry updated."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
    }

    void detailsShowTheGivenFactsAndLeadToTheEditForm()
    {
        TabEnv env(QSize(360, 640));
        env.loadLedger();
        auto *tab = env.show(new FinanceTab(env.store.get()));
        // Opens the details directly with the stored entry, so this test does not depend on a
        // click in the list. Index 0 is the income with all its facts.
        tab->_showViewExpenseDialog(env.store->money().expenses.at(0));
        DialogFrame *details = nullptr;
        QTRY_VERIFY((details = env.host.open<DialogFrame>()) != nullptr);
        QCOMPARE(details->title(), QStringLiteral("Income Entry Details"));
        QCOMPARE(field<QLabel>(details, "entryNumber")->text(), QStringLiteral("Entry #1"));
        QCOMPARE(field<QLabel>(details, "entryKind")->text(), QStringLiteral("TOTAL INCOME"));
        QCOMPARE(field<FitLabel>(details, "entryAmount")->text(), QStringLiteral("+₹1500"));
        QCOMPARE(field<QLabel>(details, "detailReferenceNo")->text(), QStringLiteral("R-77"));
        QCOMPARE(field<QLabel>(details, "detailNotes")->text(), QStringLiteral("March batch"));
        // 16 from the sides of a narrow window, at least 24 from its top and bottom.
        QTRY_VERIFY(details->progress() >= 1.0);
        // The panel's position is taken in the window's coordinates, since its own are relative to
        // its parent. It must not be measured before the opening movement has ended.
        const QRect panel(details->panel()->mapTo(&env.host.window, QPoint()), details->panel()->size());
        QCOMPARE(panel.left(), 16);
        // QRect::right() is left + width - 1, hence the 1 taken off. In a window 360 wide with 16
        // on the left, a panel of 328 has its right() at 343, and 360 - 1 - 343 is 16.
        QCOMPARE(env.host.window.width() - 1 - panel.right(), 16);
        QVERIFY2(panel.top() >= 24 && env.host.window.height() - 1 - panel.bottom() >= 24,
                 qPrintable(QStringLiteral("%1 to %2").arg(panel.top()).arg(panel.bottom())));
        saveScreenshot(&env.host.window, "finance_details_360");
        click(details->findChild<QPushButton *>("editEntryButton"));
        QTRY_VERIFY(env.host.open<FormDialog>() != nullptr);
        // Both dialogs may be open for a moment while one replaces the other; in the end the edit
        // form alone is left.
        QTRY_COMPARE(Overlay::openOverlays(&env.host.window).size(), 1);
        // The form has to be gone before the next details open, or the search for an open dialog
        // could still find it.
        env.host.open<FormDialog>()->reject();
        QTRY_VERIFY(Overlay::openOverlays(&env.host.window).isEmpty());

        // An unknown type: an expense, its own type on the badge; empty and missing facts are left out.
        tab->_showViewExpenseDialog(env.store->money().expenses.at(2));
        QTRY_VERIFY((details = env.host.open<DialogFrame>()) != nullptr);
        QCOMPARE(details->title(), QStringLiteral("Expense Entry Details"));
        QCOMPARE(field<QLabel>(details, "entryKind")->text(), QStringLiteral("TOTAL EXPENSE"));
        // The badge shows the stored type in capitals, while title and heading treat the entry as
        // an expense.
        QCOMPARE(field<QLabel>(details, "entryTypeBadge")->text(), QStringLiteral("REFUND"));
        QCOMPARE(field<QLabel>(details, "detailCategory")->text(), QStringLiteral("General"));
        QCOMPARE(field<QLabel>(details, "detailDate")->text(), QStringLiteral("N/A"));
        for (const char *name : {"detailPaymentMode", "detailReferenceNo", "detailNotes"})
            QVERIFY2(!field<QLabel>(details, name), name);
        saveScreenshot(&env.host.window, "finance_details_unknown_type_360");
    }

    void deleteAsksFirstAndOnlyYesDeletes()
    {
        TabEnv env;
        env.loadLedger();
        auto *tab = env.show(new FinanceTab(env.store.get()));
        clickAction(tab->entryList(), "2", 2);
        ConfirmDialog *question = nullptr;
        QTRY_VERIFY((question = env.host.open<ConfirmDialog>()) != nullptr);
        QCOMPARE(question->title(), QStringLiteral("Delete Entry?"));
        // The question names the entry and its amount, without the minus sign it carries in the
        // list.
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("Delete \"Tea\" (₹120.50)?"));
        saveScreenshot(&env.host.window, "finance_delete_confirm_900");
        // First round: the question is turned down. No answer for a DELETE has been scripted yet,
        // as none should be asked for.
        click(question->neutralButton());
        QTRY_VERIFY(!env.host.open<ConfirmDialog>());

        clickAction(tab->entryList(), "2", 2);
        QTRY_VERIFY((question = env.host.open<ConfirmDialog>()) != nullptr);
        env.fake.script("DELETE", "/admin/expenses/2", FakeReply::json(200, QJsonObject {}));
        // The list after deleting is empty but comes with a total of 7, a number that can only get
        // onto the card through a fresh load.
        env.fake.script("GET", "/admin/expenses",
                        FakeReply::json(200, QJsonObject {{"expenses", QJsonArray {}}, {"total_income", 7}}));
        click(question->confirmButton());
        QTRY_COMPARE(tab->entryList()->totalCount(), 0);
        // Counted over both rounds, so it also shows that turning the question down sent nothing.
        QCOMPARE(env.fake.requestsTo("DELETE", "/admin/expenses/2").size(), 1);
        QCOMPARE(figure(tab, "totalIncomeCard"), QStringLiteral("₹7"));
        // Deleting a ledger entry gives no message on success, unlike deleting a notice.
        QVERIFY(SnackBar::history().isEmpty());
    }

    void reportsShowFiguresAsSent()
    {
        TabEnv env(QSize(1000, 700));
        // Held as the dashboard holds it and not laid out to fill the window, because the end of
        // this test depends on the page being able to grow taller than the window.
        auto *tab = env.showAsHeld(new ReportsTab(env.store.get(), nullptr));
        // Nothing loaded yet.
        QCOMPARE(figure(tab, "studentsFigure"), QStringLiteral("0"));
        QCOMPARE(figure(tab, "seatsFigure"), QStringLiteral("0 / 0"));
        QCOMPARE(figure(tab, "occupancyFigure"), QStringLiteral("0%"));
        QCOMPARE(figure(tab, "collectionsFigure"), QStringLiteral("₹0"));

        // The number of seats is given as text on purpose; it has to read the same as a number.
        // The rate is shown with all its digits and is not rounded.
        seed(env.store).overview().dashboardStats = QJsonObject {{"total_students", 42},
                                                                 {"active_bookings", 17},
                                                                 {"total_seats", "40"},
                                                                 {"occupancy_rate", 42.857142857142854}};
        seed(env.store).money().totalIncome = -1234.5;
        // The values were written straight into the store's data, so the tab is rebuilt by hand.
        // The total of -1234.5 is rounded away from zero, to -1235.
        tab->rebuild();
        QCOMPARE(figure(tab, "studentsFigure"), QStringLiteral("42"));
        QCOMPARE(figure(tab, "seatsFigure"), QStringLiteral("17 / 40"));
        QCOMPARE(figure(tab, "occupancyFigure"), QStringLiteral("42.857142857142854%"));
        QCOMPARE(figure(tab, "collectionsFigure"), QStringLiteral("₹-1235"));
        QTRY_VERIFY(tab->isOneRow());
        saveScreenshot(&env.host.window, "reports_1000");

        // The cards' room is the width less 48: exactly 700 gives two to a row.
        env.host.window.resize(748, 700);
        // The tab gets its new width a little after the window does. Without waiting for it, the
        // next check would still see the layout of the 1000 pixel window.
        QTRY_COMPARE(tab->width(), 748);
        QVERIFY(!tab->isOneRow());
        // One pixel more leaves 749 - 48 = 701 for the cards, and that puts them in one row.
        env.host.window.resize(749, 700);
        QTRY_VERIFY(tab->isOneRow());
        env.host.window.resize(360, 640);
        QTRY_VERIFY(!tab->isOneRow());
        // Taller than the window, the page scrolls rather than squeezing its cards' captions.
        QVERIFY(waitUntilStill(&env.host.window));
        // The tab keeps at least the height its content needs at this width, even though the
        // window is only 640 high.
        QVERIFY(tab->height() >= tab->heightForWidth(tab->width()));
        saveScreenshot(&env.host.window, "reports_360");
    }

    // In the dashboard at its narrowest, the figures' two-line captions and the report tiles' subtitles wrap
    // and get the height they need (the page scrolls), rather than being cut and overlapping.
    void reportTextsWrapAtTheNarrowestWindow()
    {
        // Uses the whole dashboard instead of TabEnv, because what surrounds the tab takes part in
        // deciding how much width the texts get.
        AdminDashboardHost host(kReportsTab, QSize(360, 640));
        QTRY_VERIFY(host.tab() && host.tab()->isVisible());
        waitUntilStill(&host.window);
        saveScreenshot(&host.window, "reports_dashboard_360");
        int wrapped = 0;
        for (const QLabel *label : host.tab()->findChildren<QLabel *>()) {
            // Labels that are hidden or do not wrap are passed over, as heightForWidth() says
            // nothing useful about them.
            if (!label->isVisible() || !label->wordWrap())
                continue;
            ++wrapped;
            // heightForWidth() gives the height the wrapped text needs at the label's present
            // width; anything less would cut lines off. The message names the label with both
            // numbers.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1 \"%2\": %3 < %4")
                                    .arg(label->objectName(), label->text())
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))));
        }
        // Keeps the loop from passing without having checked anything, for instance if the labels
        // stopped wrapping or were not visible.
        QVERIFY(wrapped >= 6);
    }

    // Times are shown in UTC as day, short month and time, without the year. 10:00 at +05:30 is
    // therefore 04:30, and a time without a zone is shown as it stands.
    void noticeTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zulu") << "2025-03-05T14:07:00Z"
                              << "05 Mar 14:07";
        QTest::newRow("microseconds") << "2025-03-05T14:07:00.000000Z"
                                      << "05 Mar 14:07";
        QTest::newRow("no zone, blank") << "2025-12-31 23:59"
                                        << "31 Dec 23:59";
        QTest::newRow("offset is shown in UTC") << "2025-03-05T10:00:00+05:30"
                                                << "05 Mar 04:30";
        QTest::newRow("not a time") << "soon"
                                    << "";
    }
    void noticeTimes()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // A text that cannot be read gives no value at all; value_or() turns that into the empty
        // text used in the data.
        QCOMPARE(noticeTimeText(text).value_or(QString()), shown);
    }

    // A null string means that the notice has no such time. A missing start is shown as a dash and
    // a missing end as "Forever"; a time that cannot be read is treated as missing. With neither
    // there is no period line.
    void noticePeriods_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("period");
        QTest::newRow("neither") << QString() << QString() << QString();
        QTest::newRow("end only") << QString() << "2025-03-09T18:00:00Z"
                                  << "— → 09 Mar 18:00";
        QTest::newRow("start only") << "2025-03-06 09:30" << QString() << "06 Mar 09:30 → Forever";
        // An unreadable start no longer hides a valid end.
        QTest::newRow("unreadable start") << "soon"
                                          << "2025-03-09T18:00:00Z"
                                          << "— → 09 Mar 18:00";
        QTest::newRow("unreadable end") << "2025-03-06 09:30"
                                        << "later"
                                        << "06 Mar 09:30 → Forever";
    }
    void noticePeriods()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, period);
        // The fields are optional, so they are set only where the row has a text. Otherwise the
        // notice would carry an empty time instead of none.
        Notice notice;
        if (!start.isNull())
            notice.startAt = start;
        if (!end.isNull())
            notice.endAt = end;
        QCOMPARE(noticePeriodText(notice).value_or(QString()), period);
    }

    void noticeBoardRowsAndToggle()
    {
        TabEnv env;
        env.loadNotices();
        auto *tab = env.show(new NoticeBoardTab(env.dashboard()));
        RecordList *list = tab->noticeList();
        QCOMPARE(list->totalCount(), 2);
        const RecordRow &active = rowOf(list, "1");
        QCOMPARE(active.badges.first().text, QStringLiteral("Active"));
        QCOMPARE(active.subtitles.at(0).text, QStringLiteral("Created: 05 Mar 14:07"));
        QCOMPARE(active.subtitles.at(1).text, QStringLiteral("06 Mar 09:30 → Forever"));
        // The action offers the opposite of the state shown on the badge.
        QCOMPARE(active.actions.first().text, QStringLiteral("Deactivate"));
        const RecordRow &inactive = rowOf(list, "2");
        QCOMPARE(inactive.badges.first().text, QStringLiteral("Inactive"));
        QCOMPARE(inactive.actions.first().text, QStringLiteral("Activate"));
        // An unreadable creation time leaves its line out.
        QCOMPARE(inactive.subtitles.size(), 1);
        QCOMPARE(inactive.subtitles.first().text, QStringLiteral("— → 09 Mar 18:00"));
        saveScreenshot(&env.host.window, "notices_900");

        // A second click while the switch runs sends nothing: it would switch the notice back.
        env.fake.script("PATCH", "/admin/notifications/2/toggle-status",
                        FakeReply::json(200, QJsonObject {}, 150));
        clickAction(list, "2", 0);
        // The row is busy from the click until the answer is in.
        QTRY_VERIFY(list->isRowBusy("2"));
        // The block sits in the model and not just in the look of the row, so it holds for a click
        // as for anything else that asks whether the action is available.
        QVERIFY(!list->model()->isActionAvailable(list->model()->indexOfKey("2").row(), 0));
        clickAction(list, "2", 0);
        // The history is empty until now, so a message can only be the result of the switch. The
        // counts below are taken after it and would include a second request or message.
        QTRY_VERIFY(SnackBar::last().has_value());
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Notice status updated."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
        QCOMPARE(env.fake.requestsTo("PATCH", "/admin/notifications/2/toggle-status").size(), 1);
        QCOMPARE(SnackBar::history().size(), 1);
        QVERIFY(!list->isRowBusy("2"));

        // Without clearing, the wait below would be met at once by the message of the first
        // switch.
        SnackBar::clearHistory();
        env.fake.script("PATCH", "/admin/notifications/1/toggle-status",
                        FakeReply::json(500, QJsonObject {{"message", "Notice is locked."}}));
        clickAction(list, "1", 0);
        QTRY_VERIFY(SnackBar::last().has_value());
        // A refusal is shown with the service's own words and the failure tone.
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Notice is locked."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Failure);

        // The empty list reaches the open tab through the store's signal.
        env.loadNotices(QJsonObject {{"notices", QJsonArray {}}});
        QVERIFY(list->isShowingEmptyState());
        QCOMPARE(list->emptyState()->findChild<QLabel *>("emptyTitle")->text(),
                 QStringLiteral("No notices sent yet."));
    }

    // The message as sent: its line breaks kept and every line shown, not one line cut short.
    void aNoticeShowsItsWholeMessage()
    {
        TabEnv env(QSize(420, 700));
        const QString message
            = QStringLiteral("Library closed on Friday\nExams on Saturday\nFees due Monday");
        env.loadNotices(
            QJsonObject {{"notices",
                          QJsonArray {QJsonObject {{"id", 1}, {"message", "Short"}, {"is_active", true}},
                                      QJsonObject {{"id", 2}, {"message", message}, {"is_active", true}}}}});
        auto *tab = env.show(new NoticeBoardTab(env.dashboard()));
        RecordList *list = tab->noticeList();
        // The row's title has to keep the line breaks; replacing them with blanks would make it
        // one long line.
        QCOMPARE(rowOf(list, "2").title, message);
        QTRY_VERIFY(list->view()->isVisible());
        // Takes a row's height from the view, so it measures what the view really lays out.
        const auto height = [list](const QString &key) {
            return list->view()
                ->visualRect(list->proxy()->mapFromSource(list->model()->indexOfKey(key)))
                .height();
        };
        const int titleLine = QFontMetrics(AppTheme::customFont(15, QFont::DemiBold)).height();
        // The two notices differ only in their messages, one line against three. The second row
        // has to be taller by two title lines at least, whatever padding the rows have.
        QVERIFY2(height("2") >= height("1") + 2 * titleLine,
                 qPrintable(QStringLiteral("%1 / %2").arg(height("2")).arg(height("1"))));
        saveScreenshot(&env.host.window, "notices_lines_420");
    }

    void noticeBoardAtCompactWidth()
    {
        TabEnv env(QSize(360, 640));
        env.loadNotices();
        auto *tab = env.show(new NoticeBoardTab(env.dashboard()));
        // As for the ledger, only the list being shown is checked; the picture records the rest.
        QTRY_VERIFY(tab->noticeList()->view()->isVisible());
        saveScreenshot(&env.host.window, "notices_360");
    }

    void deleteNoticeAsksFirst()
    {
        TabEnv env;
        env.loadNotices();
        auto *tab = env.show(new NoticeBoardTab(env.dashboard()));
        clickAction(tab->noticeList(), "1", 2);
        ConfirmDialog *question = nullptr;
        QTRY_VERIFY((question = env.host.open<ConfirmDialog>()) != nullptr);
        QCOMPARE(question->title(), QStringLiteral("Delete Notice?"));
        QCOMPARE(question->messageLabel()->text(),
                 QStringLiteral("Are you sure you want to delete this notice?"));
        // Closing the question in any way but by its confirm button counts as no; here it is
        // rejected without a button.
        question->reject();
        QTRY_VERIFY(!env.host.open<ConfirmDialog>());
        QVERIFY(env.fake.requestsTo("DELETE", "/admin/notices/1").isEmpty());

        clickAction(tab->noticeList(), "1", 2);
        QTRY_VERIFY((question = env.host.open<ConfirmDialog>()) != nullptr);
        // Scripted only after the first question was turned down, just ahead of the click that
        // needs it.
        env.fake.script("DELETE", "/admin/notices/1", FakeReply::json(200, QJsonObject {}));
        click(question->confirmButton());
        QTRY_VERIFY(SnackBar::last().has_value());
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Notice deleted successfully."));
        // A deleted notice is reported in the plain tone, neither as a success nor as a warning.
        QCOMPARE(SnackBar::last()->kind, SnackKind::Plain);
        QCOMPARE(env.fake.requestsTo("DELETE", "/admin/notices/1").size(), 1);
    }

    void editNoticeSendsTrimmedMessageAndTimeTexts()
    {
        TabEnv env;
        env.loadNotices();
        auto *tab = env.show(new NoticeBoardTab(env.dashboard()));
        // The second notice has the start text "soon", which is no time, and a valid end, so the
        // test can show that one is replaced and the other sent back as it came.
        FormDialog *dialog = tab->_showEditNoticeDialog(env.store->notifications().adminNotices.at(1));
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->title(), QStringLiteral("Edit Notice Details"));
        auto *message = field<QPlainTextEdit>(dialog, "message");
        auto *start = dialog->findChild<DateField *>("startAtField");
        QVERIFY(start);
        // A text that is not a time is shown as it is, so opening the form does not lose it.
        QCOMPARE(start->text(), QStringLiteral("soon"));

        // A blank message stops the save.
        message->setPlainText(" \n ");
        // Blanks and line breaks alone count as empty here, unlike the title of a ledger entry.
        dialog->submit();
        QCOMPARE(dialog->findChild<QLabel *>("messageError")->text(),
                 QStringLiteral("Notice message required"));
        QVERIFY(env.fake.requestsTo("PUT", "/admin/notices/2").isEmpty());

        // A cancelled picker leaves the field; a picked day and time is written as the notice time text.
        QTest::keyClick(start->lineEdit(), Qt::Key_Space);
        DatePicker *datePicker = nullptr;
        QTRY_VERIFY((datePicker = env.host.open<DatePicker>()) != nullptr);
        datePicker->reject();
        QTRY_VERIFY(!env.host.open<DatePicker>());
        QCOMPARE(start->text(), QStringLiteral("soon"));
        // The field has to be done with the cancelled pick before the key is pressed again, or the
        // press would come while it still counts as picking.
        QTRY_VERIFY(!start->isPicking());
        QTest::keyClick(start->lineEdit(), Qt::Key_Space);
        QTRY_VERIFY((datePicker = env.host.open<DatePicker>()) != nullptr);
        // "soon" gives the calendar no day to start from, so it stands on today, and Return takes
        // that day. The picker for the time follows by itself.
        QTest::keyClick(datePicker->calendar(), Qt::Key_Return);
        TimePicker *timePicker = nullptr;
        QTRY_VERIFY((timePicker = env.host.open<TimePicker>()) != nullptr);
        timePicker->hourBox()->setValue(7);
        timePicker->minuteBox()->setValue(5);
        QTest::keyClick(timePicker->minuteBox(), Qt::Key_Return);
        // Hour and minute are padded to two digits: 7 and 5 become 07:05.
        const QString picked = QDate::currentDate().toString("yyyy-MM-dd") + QStringLiteral(" 07:05");
        QTRY_COMPARE(start->text(), picked);

        message->setPlainText("\n  New text \n");
        // The answer carries no message, so the dialog falls back on its own text.
        env.fake.script("PUT", "/admin/notices/2", FakeReply::json(500, QJsonObject {}));
        dialog->submit();
        QTRY_VERIFY(dialog->isErrorShown());
        QCOMPARE(dialog->errorText(), QStringLiteral("Failed to update notice."));
        saveScreenshot(&env.host.window, "notice_edit_failed_900");

        env.fake.script("PUT", "/admin/notices/2", FakeReply::json(200, QJsonObject {}));
        dialog->submit();
        QTRY_VERIFY(!env.host.open<FormDialog>());
        const auto request = env.fake.lastRequest("PUT", "/admin/notices/2");
        // Both times are sent because both fields hold a text. The message was trimmed at its
        // ends, the line break included.
        QCOMPARE(request->jsonKeys(), QStringList({"message", "start_at", "end_at"}));
        QCOMPARE(request->json().value("message").toString(), QStringLiteral("New text"));
        QCOMPARE(request->json().value("start_at").toString(), picked);
        // The end was not touched and goes back letter for letter, not rewritten in the form the
        // picker uses.
        QCOMPARE(request->json().value("end_at").toString(), QStringLiteral("2025-03-09T18:00:00Z"));
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Notice updated successfully!"));
    }

    void editNoticeWithoutTimesSendsOnlyTheMessage()
    {
        TabEnv env;
        // A notice with nothing but an id and a message: the missing times must not turn into keys
        // with empty values when it is saved.
        env.loadNotices(QJsonObject {{"notices", QJsonArray {QJsonObject {{"id", 4}, {"message", "Hi"}}}}});
        auto *tab = env.show(new NoticeBoardTab(env.dashboard()));
        clickAction(tab->noticeList(), "4", 1);
        FormDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = env.host.open<FormDialog>()) != nullptr);
        saveScreenshot(&env.host.window, "notice_edit_900");
        env.fake.script("PUT", "/admin/notices/4", FakeReply::json(200, QJsonObject {}));
        // The second click falls into the running save and must not send the notice again.
        click(dialog->primaryButton());
        click(dialog->primaryButton());
        QTRY_VERIFY(!env.host.open<FormDialog>());
        QCOMPARE(env.fake.requestsTo("PUT", "/admin/notices/4").size(), 1);
        QCOMPARE(env.fake.lastRequest("PUT", "/admin/notices/4")->jsonKeys(), QStringList({"message"}));
    }

    // The item is an index into the list after searching: 0 is the broadcast, 1 the first student
    // found. A start time belongs to a web broadcast only, so start_at appears in the first row
    // alone; the end is never filled in and its key is left out.
    void sendNotification_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("studentItem"); // 0: broadcast
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("reloadsNotices");
        QTest::newRow("all, web") << "" << 0 << "web" << QStringList {"type", "message", "start_at"} << true;
        QTest::newRow("all, email") << "" << 0 << "email" << QStringList {"type", "message"} << false;
        QTest::newRow("one by code, web")
            << "bx-02" << 1 << "web" << QStringList {"student_id", "type", "message"} << false;
        QTest::newRow("one, email") << "ASHA" << 1 << "email" << QStringList {"student_id", "type", "message"}
                                    << false;
    }
    void sendNotification()
    {
        QFETCH(QString, search);
        QFETCH(int, studentItem);
        QFETCH(QString, channel);
        QFETCH(QStringList, keys);
        QFETCH(bool, reloadsNotices);

        TabEnv env;
        // The students are in the store before the dialog opens, because it fills its choice from
        // there. One has to be findable by code and one by name, in either case of letters.
        seed(env.store).students().adminStudents
            = {StudentModel::fromJson(student(7, "Asha Rao", "9876500001", "BX-01")),
               StudentModel::fromJson(student(9, "Vikram", "9876500002", "BX-02"))};
        env.loadNotices();
        auto *tab = env.show(new NoticeBoardTab(env.dashboard()));
        click(tab->findChild<QPushButton *>("sendNewAlertButton"));
        DialogFrame *dialog = nullptr;
        QTRY_VERIFY((dialog = env.host.open<DialogFrame>()) != nullptr);
        auto *form = dialog->findChild<SendNotificationForm *>();
        QVERIFY(form);
        auto *students = field<QComboBox>(dialog, "student");
        // Two students and the broadcast item, which comes first and stays there while searching.
        // A search that finds one student therefore leaves 2 items.
        QCOMPARE(students->count(), 3);
        QCOMPARE(students->itemText(0), QStringLiteral("All Students (Broadcast)"));
        QCOMPARE(students->itemText(1), QStringLiteral("Asha Rao (9876500001)"));

        typeInto(field<QLineEdit>(dialog, "studentSearch"), search);
        if (!search.isEmpty())
            QCOMPARE(students->count(), 2);
        if (studentItem > 0) {
            // Choosing item 1 after the search gives Vikram for "bx-02" and Asha for "ASHA".
            students->setCurrentIndex(studentItem);
            QVERIFY(form->selectedStudentId().has_value());
        }
        auto *channels = dialog->findChild<DropDownField *>("channelField");
        channels->setValue(channel);
        // The period can be set for a web message to all students; choosing a student or another
        // channel hides the row.
        QCOMPARE(dialog->findChild<QWidget *>("periodRow")->isVisible(),
                 studentItem == 0 && channel == "web");
        if (dialog->findChild<QWidget *>("periodRow")->isVisible())
            dialog->findChild<DateField *>("startAtField")->setText(QStringLiteral("2025-03-05 09:30"));

        // A blank message is refused.
        click(dialog->findChild<QPushButton *>("sendAlertButton"));
        QCOMPARE(dialog->findChild<QLabel *>("messageError")->text(), QStringLiteral("Message is required"));
        // The row's name becomes part of the file name, with each run of commas and blanks turned
        // into one underscore: "all, web" gives send_form_all_web.
        saveScreenshot(&env.host.window,
                       "send_form_"
                           + QString(QTest::currentDataTag()).replace(QRegularExpression("[, ]+"), "_"));

        field<QPlainTextEdit>(dialog, "message")->setPlainText("  Seat booking expires soon  ");
        env.fake.script("POST", "/admin/notifications/send", FakeReply::json(500, QJsonObject {}));
        click(dialog->findChild<QPushButton *>("sendAlertButton"));
        QTRY_VERIFY(dialog->findChild<QLabel *>("sendError")->isVisible());
        QCOMPARE(dialog->findChild<QLabel *>("sendError")->text(),
                 QStringLiteral("Failed to send notification."));
        // The blanks at both ends are still there: trimming applies to what is sent, not to what
        // the field shows, so nothing typed is changed by a failure.
        QCOMPARE(field<QPlainTextEdit>(dialog, "message")->toPlainText(),
                 QStringLiteral("  Seat booking expires soon  "));

        // Drops the first load of the notices and the failed attempt, so the counts at the end
        // start from zero.
        env.fake.clearRequests();
        env.fake.script("POST", "/admin/notifications/send", FakeReply::json(200, QJsonObject {}));
        click(dialog->findChild<QPushButton *>("sendAlertButton"));
        QTRY_VERIFY(!env.host.open<DialogFrame>());
        const auto sent = env.fake.lastRequest("POST", "/admin/notifications/send");
        QCOMPARE(sent->jsonKeys(), keys);
        QCOMPARE(sent->json().value("type").toString(), channel);
        QCOMPARE(sent->json().value("message").toString(), QStringLiteral("Seat booking expires soon"));
        // The id sent has to be that of the student found by the search, not the position in the
        // list.
        if (studentItem > 0)
            QCOMPARE(sent->json().value("student_id").toInt(), search == "ASHA" ? 7 : 9);
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Notification sent successfully!"));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
        // The board reloads its notices; a web broadcast also has the store reload them.
        QTRY_COMPARE(env.fake.requestsTo("GET", "/admin/notices").size(), reloadsNotices ? 2 : 1);
    }
};

QTEST_MAIN(AdminFinanceTest)
#include "test_admin_finance.moc"
