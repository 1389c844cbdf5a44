/*
 * Fills a library store with notifications and notices, shows a NotificationsTab over it and
 * checks its rows, unread badge, mark-all button and the requests it sends to a scripted fake
 * service. NotificationsScreen joins these parts: its constructor signs in, and open() builds the
 * tab and ties it to the store's changed signal. Tests seed the store and script replies before
 * open(), because the tab reads the store when it is built; data seeded later reaches the rows
 * only after a notify(). The refresh test goes through a whole student screen instead, and the
 * leaving test builds its own host so that it can drop the tab early.
 */
#include "support/screen_host.h"
#include "support/store_seed.h"
#include "support/student_screens.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/notifications_tab.h"
#include "views/student_dashboard/student_formats.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/empty_state.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QLabel>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Leaves the id key out only for an undefined value. A default QJsonValue() is null, not
// undefined, so the rows below that pass it carry "id": null.
QJsonObject note(const QJsonValue &id, const QJsonObject &fields)
{
    QJsonObject n = fields;
    if (!id.isUndefined())
        n["id"] = id;
    return n;
}

// The fixture is declared before the host, so the host and the tab in it are destroyed first,
// while the store the tab points to still exists. Keep this member order.
struct NotificationsScreen
{
    StoreFixture f;
    TabHost host;
    // Null until open() has run; rowCount(), row(), unread() and clickAction() all go through it.
    NotificationsTab *tab = nullptr;

    explicit NotificationsScreen(int width = 800)
        : host(width)
    {
        f.signIn();
        // The snack history is shared by the whole process, so bars from an earlier test would
        // otherwise show up in this one's checks.
        SnackBar::clearHistory();
    }
    // The tab is connected to the store by hand here. Without this connection a mark-as-read
    // answer would change the store while the rows and badge stayed as they were.
    NotificationsTab *open()
    {
        tab = host.show(new NotificationsTab(f.store.get()));
        QObject::connect(f.store.get(), &LibraryStore::changed, tab, &NotificationsTab::rebuild);
        return tab;
    }
    QWidget *child(const QString &name) const { return testing::findChild<QWidget>(host.window(), name); }
    int rowCount() const { return tab->list()->model()->rowCount(); }
    const RecordRow &row(int index) const { return tab->list()->model()->row(index); }
    // Unread is read from the row's actions: a row has its "Mark as read" button only while it is
    // unread.
    bool unread(int index) const { return !row(index).actions.isEmpty(); }
    // Clicks the row's first button where it is painted.
    void clickAction(int index)
    {
        // The layout has to settle and the row has to be scrolled into view before actionRect() is
        // asked for, since the click goes to a position in the viewport. The index is used on the
        // proxy here but on the source model in row(), so both mean the same row only while the
        // proxy keeps the model's order.
        host.settle();
        RecordListView *view = tab->list()->view();
        const QModelIndex at = tab->list()->proxy()->index(index, 0);
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->actionRect(at, 0).center());
    }
};

} // namespace

class StudentNotificationsTest : public QObject
{
    Q_OBJECT
private slots:
    // Only a text with a full date and a time of hours and minutes is rewritten. The hour stays as
    // written even with a trailing Z, so nothing is shifted to local time, and seconds are
    // dropped.
    void notificationDates_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("iso with fraction")
            << QJsonValue("2024-03-05T14:07:09.000000Z") << "05 Mar 2024 14:07";
        QTest::newRow("space separated") << QJsonValue("2024-03-05 09:30:00") << "05 Mar 2024 09:30";
        // A month that cannot be looked up still gives a name: 13 is expected as Dec, and the
        // letters "ab" two rows below as Jan.
        QTest::newRow("month above 12") << QJsonValue("2024-13-05 10:00") << "05 Dec 2024 10:00";
        // Day, hour and minute are copied as text and not padded, so "5" stays "5" and "7:5" stays
        // "7:5".
        QTest::newRow("short pieces kept as written") << QJsonValue("2024-3-5 7:5") << "5 Mar 2024 7:5";
        QTest::newRow("month not a number") << QJsonValue("2024-ab-05 10:00") << "05 Jan 2024 10:00";
        // Without a time, or with an hour alone, the whole text comes back unchanged; "Recently"
        // stands only for an empty or absent date.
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
        // The column is a QJsonValue so that the table can hold an absent date: the null of the
        // last row becomes nullopt, which is different from the empty string above it.
        QCOMPARE(_formatNotifDate(input.isString() ? std::optional(input.toString()) : std::nullopt),
                 expected);
    }

    void rowsFromTheStore()
    {
        NotificationsScreen s;
        // The four notes mix the key styles a row can come with. "status": "unread" and "is_read":
        // false both count as unread, but the number 0 does not: the third row is expected as
        // read. The text comes from "message" or "body", and a missing type shows as SYSTEM.
        seed(s.f.store).notifications().studentNotifications = {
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
        seed(s.f.store).notifications().activeNotices
            = {Notice::fromJson({{"id", 1}, {"title", "Holiday"}, {"content", "Closed on Monday"}}),
               Notice::fromJson({{"id", 2}, {"title", ""}, {"content", "Wi-Fi upgrade"}})};
        // The badge takes this number from the store and does not count rows, so it has to be
        // seeded apart from the notes.
        seed(s.f.store).notifications().unreadNotificationCount = 3;
        s.open();

        // Expected values for rows 0 to 3, in the order seeded. The cyan flag says whether the
        // badge has the secondary colour, which only EMAIL gets; "sms" is expected in capitals,
        // and markup in a message stays plain text.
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
        // Four notifications followed by two notices, so the notices stand at rows 4 and 5.
        QCOMPARE(s.rowCount(), 6);
        for (int i = 0; i < 4; ++i) {
            const RecordRow &row = s.row(i);
            QCOMPARE(s.unread(i), rows[i].unread);
            if (rows[i].unread)
                QCOMPARE(row.actions.first().text, QString("Mark as read"));
            QCOMPARE(row.tint == AppTheme::primary(), rows[i].unread);
            QCOMPARE(row.badges.size(), 1);
            QCOMPARE(row.badges.first().text, QString::fromLatin1(rows[i].type));
            QCOMPARE(row.badges.first().color == AppTheme::secondary(), rows[i].cyan);
            QCOMPARE(row.body, QString::fromLatin1(rows[i].text));
            QCOMPARE(row.trailingText, QString::fromLatin1(rows[i].date));
        }
        const RecordRow &holiday = s.row(4);
        QCOMPARE(holiday.badges.first().text, QString("ANNOUNCEMENT"));
        QCOMPARE(holiday.badges.first().color, AppTheme::amber());
        QCOMPARE(holiday.trailingText, QString("Library Notice"));
        // The title under the top line, on as many lines as it takes.
        QCOMPARE(holiday.title, QString());
        QCOMPARE(holiday.subtitles.size(), 1);
        QCOMPARE(holiday.subtitles.first().text, QString("Holiday"));
        QCOMPARE(holiday.subtitles.first().lines, RecordRow::allLines);
        QCOMPARE(holiday.body, QString("Closed on Monday"));
        QVERIFY(holiday.actions.isEmpty());
        // An empty title adds no subtitle line, not a blank one.
        QVERIFY(s.row(5).subtitles.isEmpty());
        QCOMPARE(s.row(5).body, QString("Wi-Fi upgrade"));
        QCOMPARE(testing::findChild<StatusBadge>(s.host.window(), "notificationsUnread")->text(),
                 QString("3 Unread"));
        QVERIFY(s.child("notificationsMarkAll")->isVisible());
        QVERIFY(!s.tab->list()->isShowingEmptyState());
        s.host.shot("notifications_mixed");
    }

    // Notices alone are enough to end the empty state, but they are not unread messages.
    void emptyAndNoticesOnly()
    {
        NotificationsScreen s(360);
        s.open();
        QVERIFY(s.tab->list()->isShowingEmptyState());
        QCOMPARE(s.tab->list()->emptyState()->title(), QString("No messages found."));
        QVERIFY(!s.child("notificationsMarkAll")->isVisible());
        QVERIFY(!s.child("notificationsUnread")->isVisible());
        s.host.shot("notifications_empty");

        seed(s.f.store).notifications().activeNotices
            = {Notice::fromJson({{"id", 1}, {"title", "Holiday"}, {"content", "Closed"}}),
               Notice::fromJson({{"id", 2}, {"title", "Exam week"}, {"content", "Quiet"}})};
        // Changing the seeded data sends no signal. notify() raises changed, which makes the open
        // tab rebuild.
        seed(s.f.store).notify();
        QVERIFY(!s.tab->list()->isShowingEmptyState());
        QCOMPARE(s.rowCount(), 2);
        QCOMPARE(s.row(1).subtitles.first().text, QString("Exam week"));
    }

    // A refresh that changes the branch's notices and not the unread count: the open tab shows the new
    // notices and no longer the withdrawn one.
    void noticesFollowARefreshThatLeavesTheInboxAlone()
    {
        const auto notice = [](int id, const QString &title) {
            return QJsonObject {{"id", id}, {"title", title}, {"content", title + " (details)"}};
        };
        student::StudentData data;
        data.dashboard.insert("unread_notifications_count", 1);
        data.dashboard.insert("active_notices", QJsonArray {notice(1, "Library closed on Sunday")});
        data.notifications
            = {{"notifications", QJsonArray {note(5, {{"status", "unread"}, {"message", "Fee due"}})}},
               {"unread_count", 1}};
        // Index 6 has to be the notifications tab; for another tab the cast gives null and the
        // next check stops the test.
        student::Screen s(data, 6);
        auto *tab = qobject_cast<NotificationsTab *>(s.tab());
        QVERIFY(tab);
        // Reads the model anew at each call, so the same lambda serves before and after the
        // reload. Notices put their titles into subtitles, which is why these are collected.
        const auto titles = [tab] {
            QStringList shown;
            for (int i = 0; i < tab->list()->model()->rowCount(); ++i) {
                for (const RecordLine &line : tab->list()->model()->row(i).subtitles)
                    shown << line.text;
            }
            return shown;
        };
        QVERIFY(titles().contains("Library closed on Sunday"));
        // insert() replaces the notice list under the same key, while the unread count stays 1.
        // Only the notices differ between the two loads.
        data.dashboard.insert("active_notices", QJsonArray {notice(2, "Exam week hours")});
        s.reload(data);
        QTRY_VERIFY2(titles().contains("Exam week hours"), qPrintable(titles().join(", ")));
        QVERIFY(!titles().contains("Library closed on Sunday"));
    }

    // The store's count and its rows disagree on purpose: the header follows the count of 0, while
    // the row keeps its own unread state and button.
    void noUnreadCountHidesTheCountAndMarkAll()
    {
        NotificationsScreen s;
        seed(s.f.store).notifications().studentNotifications
            = {note(1, {{"status", "unread"}, {"message", "Hello"}})};
        seed(s.f.store).notifications().unreadNotificationCount = 0;
        s.open();
        QVERIFY(s.unread(0));
        QVERIFY(!s.child("notificationsMarkAll")->isVisible());
        QVERIFY(!s.child("notificationsUnread")->isVisible());
    }

    void markingOne()
    {
        NotificationsScreen s;
        seed(s.f.store).notifications().studentNotifications
            = {note(5, {{"is_read", false}, {"message", "Fee reminder"}}),
               note(QJsonValue(), {{"status", "unread"}, {"message", "No id"}})};
        seed(s.f.store).notifications().unreadNotificationCount = 2;
        // The script names the path without the "/api" prefix that the recorded request carries
        // further down.
        s.f.fake.script("PATCH", "/student/notifications/5/read",
                        FakeReply::json(200, QJsonObject {{"success", true}}));
        s.open();

        s.clickAction(0);
        QTRY_COMPARE(s.f.store->notifications().unreadNotificationCount, 1);
        QCOMPARE(s.f.fake.requests().size(), 1);
        QCOMPARE(s.f.fake.requests().first().method, QString("PATCH"));
        QCOMPARE(s.f.fake.requests().first().path, QString("/api/student/notifications/5/read"));
        // The store marks the row read by both its keys, so it no longer shows as unread.
        QCOMPARE(s.f.store->notifications().studentNotifications.first().value("status").toString(),
                 QString("read"));
        QTRY_COMPARE(testing::findChild<StatusBadge>(s.host.window(), "notificationsUnread")->text(),
                     QString("1 Unread"));
        QVERIFY(!s.unread(0));
        // Marking a single row is silent; only mark-all announces its success.
        QVERIFY(SnackBar::history().isEmpty());

        // Without an id the button sends nothing.
        QVERIFY(s.unread(1));
        s.clickAction(1);
        QTest::qWait(50); // nothing may go out within this window
        QCOMPARE(s.f.fake.requests().size(), 1);
        QCOMPARE(s.f.store->notifications().unreadNotificationCount, 1);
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
        seed(s.f.store).notifications().studentNotifications
            = {note(1, {{"status", "unread"}, {"message", "A"}}),
               note(2, {{"status", "unread"}, {"message", "B"}})};
        seed(s.f.store).notifications().unreadNotificationCount = 2;
        // The 100 ms delay keeps the button busy for the second click, which must not send a
        // second request.
        s.f.fake.script("PATCH", "/student/notifications/read-all",
                        FakeReply::json(status, QJsonObject {}, 100));
        s.open();

        auto *markAll = qobject_cast<BusyButton *>(s.child("notificationsMarkAll"));
        click(markAll);
        click(markAll);
        QVERIFY(markAll->isBusy());
        QTRY_VERIFY(!markAll->isBusy());
        QCOMPARE(s.f.fake.requestsTo("PATCH", "/student/notifications/read-all").size(), 1);
        // A refusal changes nothing: the count stays 2, the rows stay unread and the button
        // remains for another try. The tab adds no bar of its own for it.
        QCOMPARE(s.f.store->notifications().unreadNotificationCount, marked ? 0 : 2);
        QCOMPARE(s.unread(0), !marked);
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
        f.signIn();
        SnackBar::clearHistory();
        seed(f.store).notifications().studentNotifications
            = {note(1, {{"status", "unread"}, {"message", "A"}})};
        seed(f.store).notifications().unreadNotificationCount = 1;
        f.fake.script("PATCH", "/student/notifications/read-all", FakeReply::json(200, QJsonObject {}, 150));
        {
            // The inner block destroys the host and its tab while the answer is still 150 ms away.
            // The store outlives them, so its count still falls to 0, but nobody is left to show
            // the success bar.
            TabHost host(800);
            auto *tab = host.show(new NotificationsTab(f.store.get()));
            click(tab->findChild<QWidget *>("notificationsMarkAll"));
        }
        QTRY_COMPARE(f.store->notifications().unreadNotificationCount, 0);
        QVERIFY(SnackBar::history().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included below;
// without it the slots and the meta object are missing at link time.
QTEST_MAIN(StudentNotificationsTest)
#include "test_student_notifications.moc"
