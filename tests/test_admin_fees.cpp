#include "support/admin_dashboard_host.h"

#include "platform/service_pages.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/pending_fees.h"
#include "views/widgets/card.h"
#include "views/widgets/status_badge.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

QList<QWidget *> visibleRows(QWidget *card)
{
    QList<QWidget *> rows;
    for (QWidget *row : card->findChildren<QWidget *>(QStringLiteral("pendingFeeRow"))) {
        if (row->isVisibleTo(card))
            rows << row;
    }
    return rows;
}

template<typename T = QWidget> T *childOf(QWidget *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}

QJsonObject asha()
{
    return {{"student_name", "Asha Verma"}, {"mobile", "98765 43210"}, {"student_code", "LIB-014"},
            {"seat_number", "Seat 12"},     {"plan_name", "Monthly"},  {"plan_price", 1200},
            {"end_date", "2025-03-04"},     {"days_left", -3},         {"student_id", 14}};
}

} // namespace

class AdminFeesTest : public QObject
{
    Q_OBJECT
private slots:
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
        QTest::newRow("complete") << asha() << "Asha Verma" << "12" << "Monthly" << 1200.0 << "2025-03-04" << 14;
        QTest::newRow("nothing") << QJsonObject {} << "Student" << "N/A" << "Standard Plan" << 0.0 << "N/A" << 0;
        QTest::newRow("name and pending amount")
            << QJsonObject {{"name", "Kabir"}, {"pending_amount", 800.5}, {"id", "31"}} << "Kabir" << "N/A"
            << "Standard Plan" << 800.5 << "N/A" << 31;
        QTest::newRow("student id as text, plan price first")
            << QJsonObject {{"student_id", "9"}, {"id", 4}, {"plan_price", 500}, {"pending_amount", 900}}
            << "Student" << "N/A" << "Standard Plan" << 500.0 << "N/A" << 9;
        QTest::newRow("student id not a number")
            << QJsonObject {{"student_id", "x9"}, {"id", 4}} << "Student" << "N/A" << "Standard Plan" << 0.0 << "N/A"
            << 0;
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

    void statusChip_data()
    {
        QTest::addColumn<QJsonValue>("daysLeft");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("missing") << QJsonValue() << "Payment Pending" << AppTheme::warning();
        QTest::newRow("overdue") << QJsonValue(-3) << "OVERDUE (3d)" << AppTheme::standardBlack87();
        QTest::newRow("overdue as text") << QJsonValue("-12") << "OVERDUE (12d)" << AppTheme::standardBlack87();
        QTest::newRow("today") << QJsonValue(0) << "DUE TODAY" << AppTheme::standardRed();
        QTest::newRow("soon") << QJsonValue(5) << "Due in 5 day(s)" << AppTheme::warning();
        QTest::newRow("text of a whole number") << QJsonValue("2") << "Due in 2 day(s)" << AppTheme::warning();
        QTest::newRow("text not whole") << QJsonValue("2.5") << "Payment Pending" << AppTheme::warning();
        QTest::newRow("fraction") << QJsonValue(1.5) << "Payment Pending" << AppTheme::warning();
        QTest::newRow("words") << QJsonValue("soon") << "Payment Pending" << AppTheme::warning();
    }
    void statusChip()
    {
        QFETCH(QJsonValue, daysLeft);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const FeeStatus status = feeStatusFor(PendingFeeEntry::fromJson(QJsonObject {{"days_left", daysLeft}}).daysLeft);
        QCOMPARE(status.text, text);
        QCOMPARE(status.color, color);
    }

    void cardListsExpiringStudentsFirst()
    {
        AdminDashboardHost host(0);
        auto *card = childOf(host.tab(), "pendingFeesCard");
        QVERIFY(!card->isVisibleTo(host.tab()));
        for (int i = 0; i < 40; ++i)
            host.store()->studentsWithPendingFees << QJsonObject {{"student_id", 100 + i}};
        host.rebuild();
        QVERIFY(card->isVisibleTo(host.tab()));
        QCOMPARE(visibleRows(card).size(), 40);
        host.store()->expiringStudents = {asha(), QJsonObject {{"name", "Kabir"}, {"student_id", 15}}};
        host.rebuild();
        QCOMPARE(visibleRows(card).size(), 2);
        QCOMPARE(childOf<QLabel>(card, "pendingFeesTitle")->text(), QString("2 Student(s) Require Payment"));
        QCOMPARE(childOf<StatusBadge>(card, "pendingFeesCount")->text(), QString("2 Require Payment"));
        host.shot(card, "admin_fees_card_1280");
    }

    void rowShowsTheEntry()
    {
        AdminDashboardHost host(0);
        host.store()->studentsWithPendingFees
            = {asha(), QJsonObject {{"student_name", "Kabir"}, {"plan_price", 700}, {"student_id", 15}},
               QJsonObject {{"name", "Dev"}, {"student_code", "LIB-3"}, {"student_id", 16}}};
        host.rebuild();
        const auto rows = visibleRows(childOf(host.tab(), "pendingFeesCard"));
        QCOMPARE(rows.size(), 3);
        QWidget *first = rows.at(0);
        QCOMPARE(childOf<QLabel>(first, "feeName")->text(), QString("Asha Verma"));
        QCOMPARE(childOf<QLabel>(first, "feeContact")->text(), QString("98765 43210 • LIB-014"));
        QCOMPARE(childOf<QPushButton>(first, "feeSeat")->text(), QString("Seat #12"));
        QCOMPARE(childOf<QLabel>(first, "feePlan")->text(), QString("Monthly (₹1200.00)"));
        QCOMPARE(childOf<QLabel>(first, "feeDue")->text(), QString("Fee Due: 2025-03-04"));
        QCOMPARE(childOf<StatusBadge>(first, "feeStatus")->text(), QString("OVERDUE (3d)"));
        for (const char *button : {"feeCall", "feeWhatsApp", "feeCollect"})
            QVERIFY(childOf(first, button)->isVisibleTo(first));
        // Without a mobile: no contact line and only Collect Fee.
        QWidget *second = rows.at(1);
        QVERIFY(!childOf(second, "feeContact")->isVisibleTo(second));
        QCOMPARE(childOf<QPushButton>(second, "feeSeat")->text(), QString("Seat #N/A"));
        QVERIFY(!childOf(second, "feeCall")->isVisibleTo(second));
        QVERIFY(!childOf(second, "feeWhatsApp")->isVisibleTo(second));
        QVERIFY(childOf(second, "feeCollect")->isVisibleTo(second));
        QCOMPARE(childOf<QLabel>(rows.at(2), "feeContact")->text(), QString(" • LIB-3"));
    }

    // The reminder links as the system's handler gets them: every value percent-encoded.
    void reminderLinksAreEncoded()
    {
        AdminDashboardHost host(0);
        setChatHostSetting(QStringLiteral("wa.me"));
        QJsonObject entry = asha();
        entry.insert("student_name", "Asha & Co?");
        host.store()->studentsWithPendingFees = {entry};
        host.rebuild();
        QWidget *row = visibleRows(childOf(host.tab(), "pendingFeesCard")).at(0);
        click(childOf<QPushButton>(row, "feeCall"));
        click(childOf<QPushButton>(row, "feeWhatsApp"));
        QCOMPARE(host.platform.launcher->launched.size(), 2);
        QCOMPARE(host.platform.launcher->launched.at(0).toString(QUrl::FullyEncoded), QString("tel:98765%2043210"));
        // 91 before the mobile exactly as stored, blank included.
        QCOMPARE(host.platform.launcher->launched.at(1).toString(QUrl::FullyEncoded),
                 QString("https://wa.me/9198765%2043210?text="
                         "Hello%20Asha%20%26%20Co%3F%2C%0A%0AThis%20is%20a%20fee%20payment%20reminder%20from%20library."
                         "%0AYour%20fee%20for%20Reserved%20Seat%20%2312%20is%20due%20(2025-03-04)%20for%20amount%20"
                         "%E2%82%B91200.00.%0A%0APlease%20deposit%20your%20fee%20payment%20to%20keep%20your%20seat%20"
                         "active.%20Thank%20you!"));
    }

    void reminderMessage()
    {
        const PendingFeeEntry entry = PendingFeeEntry::fromJson(asha());
        QCOMPARE(feeReminderMessage(entry),
                 QString("Hello Asha Verma,\n\nThis is a fee payment reminder from library.\nYour fee for Reserved "
                         "Seat #12 is due (2025-03-04) for amount ₹1200.00.\n\nPlease deposit your fee payment to "
                         "keep your seat active. Thank you!"));
        QCOMPARE(feeCallUrl(PendingFeeEntry::fromJson(QJsonObject {{"mobile", "+91 90000?x=1#2"}}))
                     .toString(QUrl::FullyEncoded),
                 QString("tel:+91%2090000%3Fx%3D1%232"));
    }
};

QTEST_MAIN(AdminFeesTest)
#include "test_admin_fees.moc"
