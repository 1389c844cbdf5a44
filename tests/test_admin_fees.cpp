/*
 * Checks the pending-fees card of the admin dashboard, its reminder links and the dialog that
 * records a fee, with a scripted service answering the requests. The value tests pass JSON through
 * PendingFeeEntry::fromJson() and compare the outcome without opening a window. The others write
 * entries into the host's store, call host.rebuild() so that the card takes them up, and click as
 * a user would. They then read the result from the widgets, the snack bar's history, the links
 * handed to the launcher and the requests that reached the fake service.
 */
#include "support/admin_dashboard_host.h"
#include "support/store_seed.h"

#include "platform/service_pages.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/collect_fee_dialog.h"
#include "views/admin_dashboard/pending_fees.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/overlay.h"
#include "views/widgets/status_badge.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Keeps the rows that are not hidden, in the order findChildren() gives, so a row that stays in
// the widget tree but is hidden is not counted. isVisibleTo(card) rather than isVisible() makes
// the answer depend on the row and what lies between it and the card, whatever the state of the
// card's own ancestors.
QList<QWidget *> visibleRows(QWidget *card)
{
    QList<QWidget *> rows;
    for (QWidget *row : card->findChildren<QWidget *>(QStringLiteral("pendingFeeRow"))) {
        if (row->isVisibleTo(card))
            rows << row;
    }
    return rows;
}

// A null root gives null, and so does a name that belongs to a widget of another type: T has to be
// the widget's class or a base of it. Where the type does not matter, as in a visibility check,
// the default QWidget will do.
template<typename T = QWidget> T *childOf(QWidget *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}

// A well-filled entry whose values come back in many expectations: "Seat 12" is shown as seat 12,
// 1200 as ₹1200.00 and -3 days as OVERDUE (3d). The student id 14 is part of the request path
// /admin/students/14/collect-fee, so changing it here means changing the scripted paths too.
QJsonObject asha()
{
    return {{"student_name", "Asha Verma"}, {"mobile", "98765 43210"}, {"student_code", "LIB-014"},
            {"seat_number", "Seat 12"},     {"plan_name", "Monthly"},  {"plan_price", 1200},
            {"end_date", "2025-03-04"},     {"days_left", -3},         {"student_id", 14}};
}

// Gives null once no fee dialog is on top of the window; the tests poll for that to see the dialog
// close.
CollectFeeDialog *openDialog(AdminDashboardHost &host)
{
    return topOverlay<CollectFeeDialog>(&host.window);
}

// Asha's row on the overview, with the collect-fee dialog opened from it.
CollectFeeDialog *openCollectFee(AdminDashboardHost &host, const QJsonObject &entry = asha())
{
    // The assignment replaces the whole list, so this entry's row is the one at index 0. That
    // holds while expiringStudents is empty, since entries there take the card over.
    seed(host.store()).overview().studentsWithPendingFees = {entry};
    host.rebuild();
    QWidget *row = visibleRows(childOf(host.tab(), "pendingFeesCard")).at(0);
    click(childOf<QPushButton>(row, "feeCollect"));
    // A dialog that did not open is returned as null for the caller's QVERIFY to report. One that
    // is still moving after the wait brings only a warning, because QVERIFY's bare return does not
    // fit a function that returns a pointer.
    CollectFeeDialog *dialog = openDialog(host);
    if (dialog && !waitUntilStill(dialog))
        qWarning("the fee dialog did not finish opening");
    return dialog;
}

// Picks the item of a value as the user would, through the combo box.
void choose(DropDownField *field, const QVariant &value)
{
    // Steps through the items and stops at the first whose value matches, so the items passed on
    // the way are selected for a moment as well. Without a match the last item stays selected and
    // QFAIL leaves this helper only; the calling test runs on, already marked as failed.
    for (int i = 0; i < field->comboBox()->count(); ++i) {
        field->comboBox()->setCurrentIndex(i);
        if (field->value() == value)
            return;
    }
    QFAIL("no such item");
}

} // namespace

// The slots that need a window build their own AdminDashboardHost, so each starts with a fresh
// host. A slot with the suffix _data supplies the rows for the slot of the same name.
class AdminFeesTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. The history outlives a
    // single test, so without the clearing a check for exactly one message would also count those
    // of earlier tests.
    void init() { SnackBar::clearHistory(); }

    void entryValues_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("seat");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("due");
        QTest::addColumn<int>("studentId");
        QTest::newRow("complete") << asha() << "Asha Verma"
                                  << "12"
                                  << "Monthly" << 1200.0 << "2025-03-04" << 14;
        // An empty object still gives a usable entry: placeholder texts, an amount of 0 and
        // student id 0.
        QTest::newRow("nothing") << QJsonObject {} << "Student"
                                 << "N/A"
                                 << "Standard Plan" << 0.0 << "N/A" << 0;
        // Second-choice keys: "name" stands in for student_name, pending_amount for plan_price and
        // "id" for student_id. The id may arrive as text, "31" being read as 31.
        QTest::newRow("name and pending amount")
            << QJsonObject {{"name", "Kabir"}, {"pending_amount", 800.5}, {"id", "31"}} << "Kabir"
            << "N/A"
            << "Standard Plan" << 800.5 << "N/A" << 31;
        // With both keys present the first choice wins: student_id "9" over id 4, and plan_price
        // 500 over pending_amount 900.
        QTest::newRow("student id as text, plan price first")
            << QJsonObject {{"student_id", "9"}, {"id", 4}, {"plan_price", 500}, {"pending_amount", 900}}
            << "Student"
            << "N/A"
            << "Standard Plan" << 500.0 << "N/A" << 9;
        // The fallback depends on the key being there, not on its being readable: "x9" gives 0 and
        // the id 4 beside it is not used.
        QTest::newRow("student id not a number") << QJsonObject {{"student_id", "x9"}, {"id", 4}} << "Student"
                                                 << "N/A"
                                                 << "Standard Plan" << 0.0 << "N/A" << 0;
    }
    void entryValues()
    {
        QFETCH(QJsonObject, json);
        const PendingFeeEntry entry = PendingFeeEntry::fromJson(json);
        QTEST(entry.name, "name");
        QTEST(entry.seat, "seat");
        QTEST(entry.plan, "plan");
        QTEST(entry.amount, "amount");
        QTEST(entry.dueDate, "due");
        QTEST(entry.studentId, "studentId");
    }

    // The day count decides text and colour: below zero is overdue, zero is today, above zero is a
    // number of days to go. Anything that is not a whole number, given as a number or as text,
    // ends in "Payment Pending"; 1.5 is not rounded to 1 or 2.
    void statusChip_data()
    {
        QTest::addColumn<QJsonValue>("daysLeft");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // A default QJsonValue is null, so this row sends the key with a null value rather than
        // leaving the key out.
        QTest::newRow("missing") << QJsonValue() << "Payment Pending" << AppTheme::warning();
        // The minus sign is dropped in the text: -3 days left reads as 3 days overdue.
        QTest::newRow("overdue") << QJsonValue(-3) << "OVERDUE (3d)" << AppTheme::standardBlack87();
        QTest::newRow("overdue as text")
            << QJsonValue("-12") << "OVERDUE (12d)" << AppTheme::standardBlack87();
        QTest::newRow("today") << QJsonValue(0) << "DUE TODAY" << AppTheme::standardRed();
        QTest::newRow("soon") << QJsonValue(5) << "Due in 5 day(s)" << AppTheme::warning();
        QTest::newRow("text of a whole number")
            << QJsonValue("2") << "Due in 2 day(s)" << AppTheme::warning();
        QTest::newRow("text not whole") << QJsonValue("2.5") << "Payment Pending" << AppTheme::warning();
        QTest::newRow("fraction") << QJsonValue(1.5) << "Payment Pending" << AppTheme::warning();
        QTest::newRow("words") << QJsonValue("soon") << "Payment Pending" << AppTheme::warning();
    }
    void statusChip()
    {
        QFETCH(QJsonValue, daysLeft);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // The value goes through fromJson() first, so the reading of numbers and texts is tested
        // together with the choice of the status.
        const FeeStatus status
            = feeStatusFor(PendingFeeEntry::fromJson(QJsonObject {{"days_left", daysLeft}}).daysLeft);
        QCOMPARE(status.text, text);
        QCOMPARE(status.color, color);
    }

    void cardListsExpiringStudentsFirst()
    {
        AdminDashboardHost host(0);
        auto *card = childOf(host.tab(), "pendingFeesCard");
        // With nothing pending the card is hidden altogether rather than shown empty.
        QVERIFY(!card->isVisibleTo(host.tab()));
        for (int i = 0; i < 40; ++i)
            seed(host.store()).overview().studentsWithPendingFees << QJsonObject {{"student_id", 100 + i}};
        host.rebuild();
        QVERIFY(card->isVisibleTo(host.tab()));
        // All 40 entries get a row; the card sets no upper limit at this size.
        QCOMPARE(visibleRows(card).size(), 40);
        seed(host.store()).overview().expiringStudents
            = {asha(), QJsonObject {{"name", "Kabir"}, {"student_id", 15}}};
        host.rebuild();
        // The 40 pending entries are still in the store, yet the card shows 2 rows and not 42: as
        // soon as expiringStudents has entries, they are listed instead of the pending ones. Title
        // and badge count the same two.
        QCOMPARE(visibleRows(card).size(), 2);
        QCOMPARE(childOf<QLabel>(card, "pendingFeesTitle")->text(), QString("2 Student(s) Require Payment"));
        QCOMPARE(childOf<StatusBadge>(card, "pendingFeesCount")->text(), QString("2 Require Payment"));
        host.shot(card, "admin_fees_card_1280");
    }

    void rowShowsTheEntry()
    {
        AdminDashboardHost host(0);
        // Three degrees of contact data: Asha has a mobile and a code, Kabir has neither, and Dev
        // has a code alone.
        seed(host.store()).overview().studentsWithPendingFees
            = {asha(), QJsonObject {{"student_name", "Kabir"}, {"plan_price", 700}, {"student_id", 15}},
               QJsonObject {{"name", "Dev"}, {"student_code", "LIB-3"}, {"student_id", 16}}};
        host.rebuild();
        const auto rows = visibleRows(childOf(host.tab(), "pendingFeesCard"));
        QCOMPARE(rows.size(), 3);
        QWidget *first = rows.at(0);
        QCOMPARE(childOf<ElidedLabel>(first, "feeName")->fullText(), QString("Asha Verma"));
        QCOMPARE(childOf<ElidedLabel>(first, "feeContact")->fullText(), QString("98765 43210 • LIB-014"));
        QCOMPARE(childOf<QPushButton>(first, "feeSeat")->text(), QString("Seat #12"));
        QCOMPARE(childOf<ElidedLabel>(first, "feePlan")->fullText(), QString("Monthly (₹1200.00)"));
        QCOMPARE(childOf<ElidedLabel>(first, "feeDue")->fullText(), QString("Fee Due: 2025-03-04"));
        QCOMPARE(childOf<StatusBadge>(first, "feeStatus")->text(), QString("OVERDUE (3d)"));
        for (const char *button : {"feeCall", "feeWhatsApp", "feeCollect"})
            QVERIFY(childOf(first, button)->isVisibleTo(first));
        // Without a mobile: no contact line and only Collect Fee.
        QWidget *second = rows.at(1);
        QVERIFY(!childOf(second, "feeContact")->isVisibleTo(second));
        // The "#" is put before whatever the entry holds as its seat, the placeholder N/A
        // included.
        QCOMPARE(childOf<QPushButton>(second, "feeSeat")->text(), QString("Seat #N/A"));
        QVERIFY(!childOf(second, "feeCall")->isVisibleTo(second));
        QVERIFY(!childOf(second, "feeWhatsApp")->isVisibleTo(second));
        QVERIFY(childOf(second, "feeCollect")->isVisibleTo(second));
        // A code alone is enough to show the contact line. The part for the mobile stays blank and
        // the separator is kept, hence the leading space.
        QCOMPARE(childOf<ElidedLabel>(rows.at(2), "feeContact")->fullText(), QString(" • LIB-3"));
    }

    // The reminder links as the system's handler gets them: every value percent-encoded.
    void reminderLinksAreEncoded()
    {
        AdminDashboardHost host(0);
        setChatHostSetting(QStringLiteral("wa.me"));
        QJsonObject entry = asha();
        // "&" and "?" have a meaning inside a link. Left as they are, the "&" would end the text
        // parameter after "Asha " and the rest of the message would be lost.
        entry.insert("student_name", "Asha & Co?");
        seed(host.store()).overview().studentsWithPendingFees = {entry};
        host.rebuild();
        QWidget *row = visibleRows(childOf(host.tab(), "pendingFeesCard")).at(0);
        click(childOf<QPushButton>(row, "feeCall"));
        click(childOf<QPushButton>(row, "feeWhatsApp"));
        // The launcher keeps the links in the order of the clicks: the call first, then the chat.
        QCOMPARE(host.platform.launcher->launched.size(), 2);
        // FullyEncoded is needed for the comparison, because QUrl's default form turns some
        // escapes back into plain characters and would hide a value that was not encoded.
        QCOMPARE(host.platform.launcher->launched.at(0).toString(QUrl::FullyEncoded),
                 QString("tel:98765%2043210"));
        // 91 before the mobile exactly as stored, blank included.
        QCOMPARE(
            host.platform.launcher->launched.at(1).toString(QUrl::FullyEncoded),
            QString(
                "https://wa.me/9198765%2043210?text="
                "Hello%20Asha%20%26%20Co%3F%2C%0A%0AThis%20is%20a%20fee%20payment%20reminder%20from%"
                "20library."
                "%0AYour%20fee%20for%20Reserved%20Seat%20%2312%20is%20due%20(2025-03-04)%20for%20amount%20"
                "%E2%82%B91200.00.%0A%0APlease%20deposit%20your%20fee%20payment%20to%20keep%20your%20seat%20"
                "active.%20Thank%20you!"));
    }

    void reminderMessage()
    {
        // The same message before any encoding, with real line breaks and the plain rupee sign.
        // The link test above expects this text in its encoded form: a line break as %0A, "#" as
        // %23 and the sign as its three UTF-8 bytes.
        const PendingFeeEntry entry = PendingFeeEntry::fromJson(asha());
        QCOMPARE(
            feeReminderMessage(entry),
            QString(
                "Hello Asha Verma,\n\nThis is a fee payment reminder from library.\nYour fee for Reserved "
                "Seat #12 is due (2025-03-04) for amount ₹1200.00.\n\nPlease deposit your fee payment to "
                "keep your seat active. Thank you!"));
        // "?" and "#" become %3F and %23, so the whole text stays in the number's part of the link
        // instead of starting a query or a fragment. The leading "+" is kept as it is.
        QCOMPARE(feeCallUrl(PendingFeeEntry::fromJson(QJsonObject {{"mobile", "+91 90000?x=1#2"}}))
                     .toString(QUrl::FullyEncoded),
                 QString("tel:+91%2090000%3Fx%3D1%232"));
    }

    void collectFeeStartsFromTheEntry_data()
    {
        // One width on each side of 600, where the dialog changes to its compact form; everything
        // else has to be the same in both.
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 900);
        QTest::newRow("compact") << QSize(360, 640);
    }
    void collectFeeStartsFromTheEntry()
    {
        QFETCH(QSize, size);
        AdminDashboardHost host(0, size);
        CollectFeeDialog *dialog = openCollectFee(host);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QString("Collect Student Fee Deposit"));
        QCOMPARE(childOf<ElidedLabel>(dialog, "collectFeeName")->fullText(), QString("Asha Verma"));
        // The name stands out in bold, as shown, not only as asked for.
        QCOMPARE(childOf<ElidedLabel>(dialog, "collectFeeName")->font().weight(), QFont::Bold);
        QCOMPARE(childOf<QPushButton>(dialog, "collectFeeSeat")->text(), QString("Seat #12"));
        QCOMPARE(childOf<ElidedLabel>(dialog, "collectFeeDue")->fullText(),
                 QString("Current Due Date: 2025-03-04"));
        // The entry's 1200 is written with two decimals, ready to be edited.
        QCOMPARE(dialog->amountField()->text(), QString("1200.00"));
        // value() gives what is sent to the service, "cash", while the combo box shows "Cash"; the
        // loop below collects the shown texts.
        QCOMPARE(dialog->methodField()->value(), QVariant("cash"));
        QStringList methods;
        for (int i = 0; i < dialog->methodField()->comboBox()->count(); ++i)
            methods << dialog->methodField()->comboBox()->itemText(i);
        QCOMPARE(methods, QStringList({"Cash", "UPI / QR Code", "Bank Transfer", "Other"}));
        QCOMPARE(dialog->monthsField()->value(), QVariant(1));
        QCOMPARE(dialog->monthsField()->comboBox()->currentText(), QString("+ 1 Month"));
        QCOMPARE(dialog->noteField()->text(), QString());
        QCOMPARE(dialog->noteField()->lineEdit()->placeholderText(),
                 QString("e.g. Cash received at office / UTR #12345678"));
        // In a button's text Qt reads a single "&" as the mark of a shortcut key. The doubled one
        // is shown as one "&".
        QCOMPARE(dialog->primaryButton()->text(), QString("Record && Approve"));
        QCOMPARE(dialog->isCompact(), size.width() < 600);
        host.shot(&host.window, QStringLiteral("admin_fees_collect_dialog_%1").arg(size.width()));
        // Escape leaves without recording. The request list is read after the dialog has gone, so
        // a request sent while closing would be noticed too.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!openDialog(host));
        QVERIFY(host.f.fake.requestsTo("POST", "/admin/students/14/collect-fee").isEmpty());
    }

    void collectFeeRefusesBadAmounts_data()
    {
        // Three rows have no readable number, and "12abc" must not pass as 12. Zero and -5 are
        // readable but refused all the same: an amount has to be above zero.
        QTest::addColumn<QString>("amount");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("not a number") << "12abc";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
    }
    void collectFeeRefusesBadAmounts()
    {
        QFETCH(QString, amount);
        AdminDashboardHost host(0);
        CollectFeeDialog *dialog = openCollectFee(host);
        QVERIFY(dialog);
        typeInto(dialog->amountField()->lineEdit(), amount);
        // The note is typed so that the end of the test can show that a refusal clears neither
        // field.
        typeInto(dialog->noteField()->lineEdit(), "kept");
        click(dialog->primaryButton());
        QCOMPARE(SnackBar::history().size(), 1);
        QCOMPARE(SnackBar::last()->text, QString("Please enter a valid amount."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::StandardRed);
        // Lets pending work run before the checks that nothing happened; a dialog about to close
        // or a request about to leave would otherwise be missed.
        host.settle();
        QCOMPARE(openDialog(host), dialog);
        QVERIFY(!dialog->isSaving());
        // Compared with the text as typed: the row of three blanks has to stay three blanks, so
        // checking must not write a trimmed text back.
        QCOMPARE(dialog->amountField()->text(), amount);
        QCOMPARE(dialog->noteField()->text(), QString("kept"));
        QVERIFY(host.f.fake.requestsTo("POST", "/admin/students/14/collect-fee").isEmpty());
        if (amount == QLatin1String("0"))
            host.shot(&host.window, "admin_fees_collect_invalid_1280");
    }

    void collectFeeSends_data()
    {
        // A null string or 0 months means that the field is left as the dialog opened it. The keys
        // have a list of their own because QJsonObject does not keep the order in which they were
        // sent.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("as opened") << QString() << QString() << 0 << QString()
                                   << QStringList {"amount", "payment_method", "months"}
                                   << QJsonObject {
                                          {"amount", 1200}, {"payment_method", "cash"}, {"months", 1}};
        // The amount's blanks are dropped as well, so " 950.5 " goes out as the number 950.5.
        QTest::newRow("changed, note trimmed")
            << " 950.5 "
            << "upi" << 3 << "  UTR #555  " << QStringList {"amount", "payment_method", "months", "notes"}
            << QJsonObject {
                   {"amount", 950.5}, {"payment_method", "upi"}, {"months", 3}, {"notes", "UTR #555"}};
        // A note of blanks counts as no note: the key "notes" is left out, not sent as an empty
        // text.
        QTest::newRow("blank note") << "100"
                                    << "bank_transfer" << 12 << "   "
                                    << QStringList {"amount", "payment_method", "months"}
                                    << QJsonObject {{"amount", 100},
                                                    {"payment_method", "bank_transfer"},
                                                    {"months", 12}};
    }
    // The dialog stays open and busy until the answer; a double click sends once.
    void collectFeeSends()
    {
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(int, months);
        QFETCH(QString, note);
        QFETCH(QStringList, keys);
        QFETCH(QJsonObject, body);
        AdminDashboardHost host(0);
        const QString path = QStringLiteral("/admin/students/14/collect-fee");
        // Both answers are set before the dialog opens: the POST for the fee itself, the GET for
        // the reload of the overview that a success sets off.
        host.f.fake.script("POST", path, FakeReply::json(200, QJsonObject {{"success", true}}, 300));
        host.f.fake.script("GET", "/admin/dashboard",
                           FakeReply::json(200, QJsonObject {{"stats", QJsonObject {}}}));
        CollectFeeDialog *dialog = openCollectFee(host);
        QVERIFY(dialog);
        // isNull() and not isEmpty(): the blank note of the third row is typed in, while the null
        // one of the first row leaves the field untouched.
        if (!amount.isNull())
            typeInto(dialog->amountField()->lineEdit(), amount);
        if (!method.isNull())
            choose(dialog->methodField(), method);
        if (months)
            choose(dialog->monthsField(), months);
        if (!note.isNull())
            typeInto(dialog->noteField()->lineEdit(), note);
        QTest::mouseDClick(dialog->primaryButton(), Qt::LeftButton);
        click(dialog->primaryButton());
        // These states are read straight after the clicks, while the answer is still out; once the
        // event loop has delivered it the dialog closes.
        QVERIFY(dialog->isSaving());
        QVERIFY(dialog->primaryButton()->isBusy());
        QCOMPARE(openDialog(host), dialog);
        host.shot(&host.window, "admin_fees_collect_saving_1280");
        QTRY_VERIFY(!openDialog(host));
        QTRY_COMPARE(SnackBar::history().size(), 1);
        QCOMPARE(SnackBar::last()->text, QString("Fee recorded & booking extended successfully!"));
        QCOMPARE(SnackBar::last()->kind, SnackKind::StandardGreen);
        const auto posts = host.f.fake.requestsTo("POST", path);
        // The double click and the further click end in a single request, so a fee is not booked
        // twice.
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().jsonKeys(), keys);
        QCOMPARE(posts.first().json(), body);
        // The overview's data is loaded again.
        QTRY_VERIFY(!host.f.fake.requestsTo("GET", "/admin/dashboard").isEmpty());
    }

    void collectFeeFailureKeepsWhatWasTyped()
    {
        AdminDashboardHost host(0);
        const QString path = QStringLiteral("/admin/students/14/collect-fee");
        host.f.fake.script("POST", path, FakeReply::json(500, QJsonObject {{"message", "Ledger locked"}}));
        CollectFeeDialog *dialog = openCollectFee(host);
        QVERIFY(dialog);
        // Every field gets a value that differs from the one it opened with (1200.00, cash, 1
        // month, no note), so a reset after the failure could not pass for a kept value.
        typeInto(dialog->amountField()->lineEdit(), "800");
        choose(dialog->methodField(), "other");
        choose(dialog->monthsField(), 6);
        typeInto(dialog->noteField()->lineEdit(), "Cheque 42");
        // Enter in a one-line field submits.
        QTest::keyClick(dialog->noteField()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(!dialog->isSaving());
        QCOMPARE(openDialog(host), dialog);
        // The dialog shows the store's own text, although the home layout's bar took it from the
        // error channel first (and showed it once).
        QCOMPARE(host.errorBar, QStringList {"Ledger locked"});
        // The service's message, not a general text, reaches the banner even though the error bar
        // has shown it already.
        QCOMPARE(dialog->errorText(), QString("Ledger locked"));
        QVERIFY(dialog->errorBanner()->isVisibleTo(dialog));
        QCOMPARE(dialog->amountField()->text(), QString("800"));
        QCOMPARE(dialog->methodField()->value(), QVariant("other"));
        QCOMPARE(dialog->monthsField()->value(), QVariant(6));
        QCOMPARE(dialog->noteField()->text(), QString("Cheque 42"));
        // The button has to work again, since trying once more is the way on from here.
        QVERIFY(dialog->primaryButton()->isEnabled());
        QCOMPARE(host.f.fake.requestsTo("POST", path).size(), 1);
        host.shot(&host.window, "admin_fees_collect_failed_1280");
    }
};

// Makes a main() that sets up a QApplication, which widgets need. The .moc file below it is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AdminFeesTest)
#include "test_admin_fees.moc"
