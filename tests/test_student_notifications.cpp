#include "support/tab_host.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/notifications_tab.h"
#include "views/student_dashboard/student_formats.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/decorated_box.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QLabel>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

QJsonObject note(const QJsonValue &id, const QJsonObject &fields)
{
    QJsonObject n = fields;
    if (!id.isUndefined())
        n["id"] = id;
    return n;
}

struct NotificationsScreen
{
    StoreFixture f;
    TabHost host;
    NotificationsTab *tab = nullptr;

    explicit NotificationsScreen(int width = 800)
        : host(width)
    {
        SnackBar::clearHistory();
    }
    NotificationsTab *open()
    {
        tab = host.show(new NotificationsTab(f.store.get()));
        QObject::connect(f.store.get(), &LibraryStore::changed, tab, &NotificationsTab::rebuild);
        return tab;
    }
    QWidget *child(const QString &name) const { return testing::findChild<QWidget>(host.window(), name); }
    QWidget *item(int index) const { return child(QStringLiteral("notification%1").arg(index)); }
};

} // namespace

class StudentNotificationsTest : public QObject
{
    Q_OBJECT
private slots:
    void notificationDates_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("iso with fraction")
            << QJsonValue("2024-03-05T14:07:09.000000Z") << "05 Mar 2024 14:07";
        QTest::newRow("space separated") << QJsonValue("2024-03-05 09:30:00") << "05 Mar 2024 09:30";
        QTest::newRow("month above 12") << QJsonValue("2024-13-05 10:00") << "05 Dec 2024 10:00";
        QTest::newRow("short pieces kept as written") << QJsonValue("2024-3-5 7:5") << "5 Mar 2024 7:5";
        QTest::newRow("month not a number") << QJsonValue("2024-ab-05 10:00") << "05 Jan 2024 10:00";
        QTest::newRow("date only") << QJsonValue("2024-03-05") << "2024-03-05";
        QTest::newRow("time without minutes") << QJsonValue("2024-03-05 10") << "2024-03-05 10";
        QTest::newRow("other text") << QJsonValue("yesterday at noon") << "yesterday at noon";
        QTest::newRow("empty") << QJsonValue("") << "Recently";
        QTest::newRow("none") << QJsonValue() << "Recently";
    }
    void notificationDates()
    {
        QFETCH(QJsonValue, input);
        QFETCH(QString, expected);
        QCOMPARE(_formatNotifDate(input.isString() ? std::optional(input.toString()) : std::nullopt),
                 expected);
    }

    void rowsFromTheStore()
    {
        NotificationsScreen s;
        s.f.store->studentNotifications = {
            note(1,
                 {{"status", "unread"},
                  {"type", "EMAIL"},
                  {"message", "Fee due on Friday"},
                  {"created_at", "2024-03-05T14:07:09.000000Z"}}),
            note(2, {{"is_read", false}, {"body", "Seat A12 is yours"}}),
            note(3,
                 {{"is_read", 0},
                  {"type", "sms"},
                  {"message", "<b>Read</b> one"},
                  {"created_at", "2024-03-04"}}),
            note(QJsonValue(), {{"status", "unread"}, {"message", "No id"}}),
        };
        s.f.store->activeNotices
            = {Notice::fromJson({{"id", 1}, {"title", "Holiday"}, {"content", "Closed on Monday"}}),
               Notice::fromJson({{"id", 2}, {"title", ""}, {"content", "Wi-Fi upgrade"}})};
        s.f.store->unreadNotificationCount = 3;
        s.open();

        const struct
        {
            bool unread;
            const char *type;
            bool cyan;
            const char *text;
            const char *date;
        } rows[] = {{true, "EMAIL", true, "Fee due on Friday", "05 Mar 2024 14:07"},
                    {true, "SYSTEM", false, "Seat A12 is yours", "Recently"},
                    {false, "SMS", false, "<b>Read</b> one", "2024-03-04"},
                    {true, "SYSTEM", false, "No id", "Recently"}};
        for (int i = 0; i < 4; ++i) {
            QWidget *item = s.item(i);
            QVERIFY(item);
            QCOMPARE(item->property("unread").toBool(), rows[i].unread);
            QCOMPARE(item->findChild<QWidget *>("notificationMarkRead") != nullptr, rows[i].unread);
            auto *type = item->findChild<StatusBadge *>("notificationType");
            QCOMPARE(type->text(), QString::fromLatin1(rows[i].type));
            QCOMPARE(type->color() == AppTheme::secondary(), rows[i].cyan);
            auto *text = item->findChild<QLabel *>("notificationText");
            QCOMPARE(text->text(), QString::fromLatin1(rows[i].text));
            QCOMPARE(text->textFormat(), Qt::PlainText);
            QCOMPARE(item->findChild<QLabel *>("notificationDate")->text(),
                     QString::fromLatin1(rows[i].date));
        }
        QWidget *holiday = s.child("notice0");
        QCOMPARE(holiday->findChild<StatusBadge *>("noticeChip")->text(), QString("ANNOUNCEMENT"));
        QCOMPARE(holiday->findChild<QLabel *>("noticeSource")->text(), QString("Library Notice"));
        QCOMPARE(holiday->findChild<QLabel *>("noticeTitle")->text(), QString("Holiday"));
        QCOMPARE(holiday->findChild<QLabel *>("noticeContent")->text(), QString("Closed on Monday"));
        QVERIFY(!s.child("notice1")->findChild<QLabel *>("noticeTitle"));
        QVERIFY(!s.child("notice0")->findChild<QWidget *>("notificationMarkRead"));
        QCOMPARE(testing::findChild<StatusBadge>(s.host.window(), "notificationsUnread")->text(),
                 QString("3 Unread"));
        QVERIFY(s.child("notificationsMarkAll")->isVisible());
        QVERIFY(!s.child("notificationsEmpty")->isVisible());
        s.host.shot("notifications_mixed");
    }

    void emptyAndNoticesOnly()
    {
        NotificationsScreen s(360);
        s.open();
        QVERIFY(s.child("notificationsEmpty")->isVisible());
        QCOMPARE(testing::findChild<QLabel>(s.host.window(), "notificationsEmptyText")->text(),
                 QString("No messages found."));
        QVERIFY(!s.child("notificationsMarkAll")->isVisible());
        QVERIFY(!s.child("notificationsUnread")->isVisible());
        s.host.shot("notifications_empty");

        s.f.store->activeNotices
            = {Notice::fromJson({{"id", 1}, {"title", "Holiday"}, {"content", "Closed"}}),
               Notice::fromJson({{"id", 2}, {"title", "Exam week"}, {"content", "Quiet"}})};
        s.f.store->notifyListeners();
        QVERIFY(!s.child("notificationsEmpty")->isVisible());
        QVERIFY(s.child("notice0") && s.child("notice1"));
    }

    void noUnreadCountHidesTheCountAndMarkAll()
    {
        NotificationsScreen s;
        s.f.store->studentNotifications = {note(1, {{"status", "unread"}, {"message", "Hello"}})};
        s.f.store->unreadNotificationCount = 0;
        s.open();
        QVERIFY(s.item(0)->property("unread").toBool());
        QVERIFY(!s.child("notificationsMarkAll")->isVisible());
        QVERIFY(!s.child("notificationsUnread")->isVisible());
    }

    void markingOne()
    {
        NotificationsScreen s;
        s.f.store->studentNotifications = {note(5, {{"is_read", false}, {"message", "Fee reminder"}}),
                                           note(QJsonValue(), {{"status", "unread"}, {"message", "No id"}})};
        s.f.store->unreadNotificationCount = 2;
        s.f.fake.script("PATCH", "/student/notifications/5/read",
                        FakeReply::json(200, QJsonObject {{"success", true}}));
        s.open();

        click(s.item(0)->findChild<QWidget *>("notificationMarkRead"));
        QTRY_COMPARE(s.f.store->unreadNotificationCount, 1);
        QCOMPARE(s.f.fake.requests().size(), 1);
        QCOMPARE(s.f.fake.requests().first().method, QString("PATCH"));
        QCOMPARE(s.f.fake.requests().first().path, QString("/api/student/notifications/5/read"));
        // The store marks the row read by both its keys, so it no longer shows as unread.
        QCOMPARE(s.f.store->studentNotifications.first().value("status").toString(), QString("read"));
        QTRY_COMPARE(testing::findChild<StatusBadge>(s.host.window(), "notificationsUnread")->text(),
                     QString("1 Unread"));
        QVERIFY(!s.item(0)->property("unread").toBool());
        QVERIFY(!s.item(0)->findChild<QWidget *>("notificationMarkRead"));
        QVERIFY(SnackBar::history().isEmpty());

        // Without an id the button sends nothing.
        auto *noId = qobject_cast<BusyButton *>(s.item(1)->findChild<QWidget *>("notificationMarkRead"));
        click(noId);
        QTRY_VERIFY(!noId->isBusy());
        QCOMPARE(s.f.fake.requests().size(), 1);
        QCOMPARE(s.f.store->unreadNotificationCount, 1);
    }

    void markingAll_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("marked");
        QTest::newRow("accepted") << 200 << true;
        QTest::newRow("refused") << 500 << false;
    }
    void markingAll()
    {
        QFETCH(int, status);
        QFETCH(bool, marked);
        NotificationsScreen s;
        s.f.store->studentNotifications = {note(1, {{"status", "unread"}, {"message", "A"}}),
                                           note(2, {{"status", "unread"}, {"message", "B"}})};
        s.f.store->unreadNotificationCount = 2;
        s.f.fake.script("PATCH", "/student/notifications/read-all",
                        FakeReply::json(status, QJsonObject {}, 100));
        s.open();

        auto *markAll = qobject_cast<BusyButton *>(s.child("notificationsMarkAll"));
        click(markAll);
        click(markAll);
        QVERIFY(markAll->isBusy());
        QTRY_VERIFY(!markAll->isBusy());
        QCOMPARE(s.f.fake.requestsTo("PATCH", "/student/notifications/read-all").size(), 1);
        QCOMPARE(s.f.store->unreadNotificationCount, marked ? 0 : 2);
        QCOMPARE(s.item(0)->property("unread").toBool(), !marked);
        QCOMPARE(s.child("notificationsMarkAll")->isVisible(), !marked);
        if (marked) {
            QCOMPARE(SnackBar::last()->text, QString("All notifications marked as read."));
            QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
        } else {
            QVERIFY(SnackBar::history().isEmpty());
        }
        s.host.shot(marked ? "notifications_all_read" : "notifications_mark_failed");
    }

    void leavingDuringMarkAllShowsNothing()
    {
        StoreFixture f;
        SnackBar::clearHistory();
        f.store->studentNotifications = {note(1, {{"status", "unread"}, {"message", "A"}})};
        f.store->unreadNotificationCount = 1;
        f.fake.script("PATCH", "/student/notifications/read-all", FakeReply::json(200, QJsonObject {}, 150));
        {
            TabHost host(800);
            auto *tab = host.show(new NotificationsTab(f.store.get()));
            click(tab->findChild<QWidget *>("notificationsMarkAll"));
        }
        QTRY_COMPARE(f.store->unreadNotificationCount, 0);
        QVERIFY(SnackBar::history().isEmpty());
    }
};

QTEST_MAIN(StudentNotificationsTest)
#include "test_student_notifications.moc"
