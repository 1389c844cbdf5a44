/*
 * Drives the registration-requests tab of the admin dashboard against a scripted fake service and
 * checks what the list shows, what is sent and how a decision runs its course. Tests that need the
 * window build an AdminDashboardHost and fill the store either through the fake's answer or by
 * seeding it and calling rebuild(). The helpers in the class then read the list through its filter
 * proxy, so a row number is a place among the shown rows, not among the stored requests. Requests
 * finish asynchronously, so the tests wait with the QTRY_ macros before they rely on an answer.
 */
#include "support/admin_dashboard_host.h"
#include "support/store_seed.h"
#include "views/admin_dashboard/admin_decisions.h"

#include "models/models.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/panels/registration_requests_panel.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/image_loader.h"
#include "views/widgets/record_list.h"
#include "views/widgets/record_list_view.h"
#include "views/widgets/status_badge.h"

#include <QAccessible>
#include <QComboBox>
#include <QJsonArray>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Handed to the host as the tab to open. It has to follow the dashboard's tab order: with another
// tab open, panel()'s cast gives null and the list is not found.
constexpr int kRegistrationsTab = 6;

// A null name leaves its key out, while an empty one is kept: registration(5, "", "rejected") has
// a "name" that is "". The row tests depend on this difference.
QJsonObject registration(int id, const QString &name, const QJsonValue &status)
{
    QJsonObject json {
        {"id", id}, {"mobile", "9000000001"}, {"email", "a@example.in"}, {"created_at", "2025-03-01"}};
    if (!name.isNull())
        json.insert("name", name);
    // A JSON null is not undefined and would be stored as a null status; passing
    // QJsonValue::Undefined is what drops the key.
    if (!status.isUndefined())
        json.insert("status", status);
    return json;
}

// Two pending, one approved, one rejected and one without a status key. The positions count as
// well as the ids: decisions() changes element 4, which is id 5, and the filter tests expect the
// keys in this order.
QList<QJsonObject> mixedRequests()
{
    return {registration(1, "Asha", "pending"), registration(2, "Kabir", "approved"),
            registration(3, "Dev", "rejected"), registration(4, "Meera", QJsonValue::Undefined),
            registration(5, "Ira", "pending")};
}

// Passed to the host's constructor and not called afterwards, because the panel asks for its
// requests as it is created and the answer has to be in place by then.
void answerMixedRequests(FakeService &fake)
{
    fake.script("GET", "/admin/registration-requests",
                FakeReply::json(200, QJsonObject {{"registration_requests", toArray(mixedRequests())}}));
}

} // namespace

class AdminRegistrationsTest : public QObject
{
    Q_OBJECT

    static RegistrationRequestsPanel *panel(AdminDashboardHost &host)
    {
        return qobject_cast<RegistrationRequestsPanel *>(host.tab());
    }
    static RecordList *list(AdminDashboardHost &host)
    {
        return host.tab()->findChild<RecordList *>("registrationsList");
    }
    // Walks the proxy in row order, so comparing the result checks both which requests pass the
    // filter and the order they are listed in. The keys are the request ids as text.
    static QStringList shownKeys(AdminDashboardHost &host)
    {
        QStringList keys;
        RecordFilterProxy *proxy = list(host)->proxy();
        for (int row = 0; row < proxy->rowCount(); ++row)
            keys << proxy->index(row, 0).data(RecordListModel::KeyRole).toString();
        return keys;
    }
    // Finds the row by its key, maps it from the model to the filtered proxy and clicks the middle
    // of the button's rectangle. Action 0 is Approve and 1 is Reject. The row must pass the
    // current filter, since a hidden one has no proxy index to click on.
    static void clickAction(AdminDashboardHost &host, const QString &key, int action)
    {
        RecordList *l = list(host);
        const QModelIndex index = l->proxy()->mapFromSource(l->model()->indexOfKey(key));
        // Scrolling comes before actionRect() is asked, because the rectangle is a place in the
        // viewport and moves with the scroll position.
        l->view()->scrollTo(index);
        QTest::mouseClick(l->view()->viewport(), Qt::LeftButton, {},
                          l->view()->actionRect(index, action).center());
    }
    // Steps through the entries from the first until the field has the wanted value, so the
    // entries before it are applied as filters on the way. If the value is already set nothing
    // changes, and if no entry has it the walk ends on the last one and the caller's check of
    // statusFilter() fails.
    static void chooseFilter(AdminDashboardHost &host, const QString &value)
    {
        auto *field = host.tab()->findChild<DropDownField *>();
        for (int i = 0; i < field->comboBox()->count() && field->value() != value; ++i)
            field->comboBox()->setCurrentIndex(i);
    }

private slots:
    // The snack bar history is shared by all hosts in the process, and decisions() expects it to
    // be empty or to hold exactly one entry.
    void init() { SnackBar::clearHistory(); }

    // The panel loads the requests itself as it is created, besides the frame's loader.
    void creationLoadsAndShowsPending()
    {
        AdminDashboardHost host(kRegistrationsTab, QSize(1280, 900), AdminDashboardHost::Loading::None,
                                answerMixedRequests);
        // Nothing seeds the store in this test, so the five requests can only have come through
        // the scripted GET.
        QTRY_COMPARE(host.store()->students().registrationRequests.size(), 5);
        host.settle();
        QVERIFY(!host.f.fake.requestsTo("GET", "/admin/registration-requests").isEmpty());
        QCOMPARE(panel(host)->statusFilter(), QString("pending"));
        // Id 4 has no status and stays out of the pending filter, although its row would carry a
        // PENDING badge.
        QCOMPARE(shownKeys(host), QStringList({"1", "5"}));
        // The badge counts the rows that pass the filter, 2 here, and not the 5 requests in the
        // store.
        QCOMPARE(host.tab()->findChild<StatusBadge *>("registrationsCount")->text(), QString("2 Request(s)"));
        host.shot(&host.window, "admin_registrations_pending_1280");
        host.resize(QSize(360, 640));
        host.shot(&host.window, "admin_registrations_pending_360");
    }

    // Id 4 matches no single status for want of the key, so it turns up under "all" alone. The
    // other three filters share out the remaining four ids.
    void filterIsLocal_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("all, the one without a status too") << "all" << QStringList {"1", "2", "3", "4", "5"};
        QTest::newRow("approved") << "approved" << QStringList {"2"};
        QTest::newRow("rejected") << "rejected" << QStringList {"3"};
        QTest::newRow("pending") << "pending" << QStringList {"1", "5"};
    }
    void filterIsLocal()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, keys);
        AdminDashboardHost host(kRegistrationsTab);
        // This test scripts no answer for the panel's own load. The keys expected below therefore
        // also show that the reply to it leaves the seeded requests in place.
        seed(host.store()).students().registrationRequests = mixedRequests();
        host.rebuild();
        // The panel's one first load reaches the fake on its thread, maybe later, and is answered.
        QTRY_COMPARE(host.f.fake.requestsTo("GET", "/admin/registration-requests").size(), 1);
        // A request the fake has recorded may still be waiting for its reply. Both waits are
        // needed so that the load is over before the recording is cleared and the filter is
        // changed.
        QTRY_VERIFY(seed(host.store()).api()->requestsInFlight() == 0);
        host.settle();
        // From here on, a recorded request can only be the work of the filter.
        host.f.fake.clearRequests();
        chooseFilter(host, filter);
        host.settle();
        QCOMPARE(panel(host)->statusFilter(), filter);
        QCOMPARE(shownKeys(host), keys);
        QCOMPARE(host.tab()->findChild<StatusBadge *>("registrationsCount")->text(),
                 QString::number(keys.size()) + QStringLiteral(" Request(s)"));
        QStringList sent;
        // Gathered as method and path so that a failure names the requests that were sent.
        for (const auto &r : host.f.fake.requests())
            sent << r.method + QLatin1Char(' ') + r.path;
        QVERIFY2(sent.isEmpty(), qPrintable(sent.join(QStringLiteral(", "))));
        if (filter == QLatin1String("all"))
            host.shot(&host.window, "admin_registrations_all_1280");
    }

    // Two ways to an empty list: a store with no requests, and a store whose one request is
    // approved and so does not pass the pending filter.
    void emptyStates_data()
    {
        QTest::addColumn<QList<QJsonObject>>("requests");
        QTest::newRow("no requests") << QList<QJsonObject> {};
        QTest::newRow("none pending") << QList<QJsonObject> {registration(2, "Kabir", "approved")};
    }
    void emptyStates()
    {
        QFETCH(QList<QJsonObject>, requests);
        AdminDashboardHost host(kRegistrationsTab);
        seed(host.store()).students().registrationRequests = requests;
        host.rebuild();
        QVERIFY(list(host)->isShowingEmptyState());
        QCOMPARE(host.tab()->findChild<StatusBadge *>("registrationsCount")->text(), QString("0 Request(s)"));
        if (requests.isEmpty())
            host.shot(&host.window, "admin_registrations_empty_1280");
    }

    // The expected values spell out the fallbacks of a row, with a missing key and an empty string
    // treated differently.
    void rowShowsTheRequest_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("actions");
        // The lower-case name shows that the title keeps the spelling it was given while the
        // avatar's initial is put in upper case.
        QJsonObject full = registration(1, "asha", "pending");
        full.insert("address", "12 MG Road");
        QTest::newRow("pending, with address")
            << full << "asha"
            << "A"
            << "PENDING" << AppTheme::warningAccent()
            << QStringList {"Mobile: 9000000001 • Email: a@example.in", "Address: 12 MG Road",
                            "Requested On: 2025-03-01"}
            << 2;
        QTest::newRow("approved") << registration(2, "Kabir", "approved") << "Kabir"
                                  << "K"
                                  << "APPROVED" << AppTheme::standardGreen()
                                  << QStringList {"Mobile: 9000000001 • Email: a@example.in",
                                                  "Requested On: 2025-03-01"}
                                  << 0;
        // A missing status reads PENDING but takes the red accent and offers no buttons, so only
        // the caption falls back to pending. A missing name becomes "Student", missing contacts
        // become dashes and a missing date leaves just its label.
        QTest::newRow("no name, no status, no contact")
            << QJsonObject {{"id", 4}} << "Student"
            << "S"
            << "PENDING" << AppTheme::standardRedAccent()
            << QStringList {"Mobile: — • Email: —", "Requested On: "} << 0;
        // An empty name stays empty as the title, yet the initial is still the S of "Student". An
        // empty address drops its line just as a missing one does.
        QJsonObject emptyAddress = registration(5, "", "rejected");
        emptyAddress.insert("address", "");
        QTest::newRow("empty name and address")
            << emptyAddress << ""
            << "S"
            << "REJECTED" << AppTheme::standardRedAccent()
            << QStringList {"Mobile: 9000000001 • Email: a@example.in", "Requested On: 2025-03-01"} << 0;
    }
    // Calls registrationRequestRow() directly, without a host, so a failure here lies in turning
    // the JSON into a row and not in the list or the store.
    void rowShowsTheRequest()
    {
        QFETCH(QJsonObject, request);
        QFETCH(QString, title);
        QFETCH(QString, initial);
        QFETCH(QString, badge);
        QFETCH(QColor, color);
        QFETCH(QStringList, lines);
        QFETCH(int, actions);
        const RecordRow row = registrationRequestRow(request, QStringLiteral("k"));
        QCOMPARE(row.title, title);
        QCOMPARE(row.avatarText, initial);
        QCOMPARE(row.badges.size(), 1);
        QCOMPARE(row.badges.first().text, badge);
        QCOMPARE(row.badges.first().color, color);
        QStringList shown;
        for (const RecordLine &line : row.subtitles)
            shown << line.text;
        QCOMPARE(shown, lines);
        QCOMPARE(row.actions.size(), actions);
        // The order matters beyond the captions: clickAction() addresses these buttons by their
        // index.
        if (actions) {
            QCOMPARE(row.actions.at(0).text, QString("Approve"));
            QCOMPARE(row.actions.at(1).text, QString("Reject"));
        }
        QVERIFY(row.avatarImage.isEmpty());
    }

    // A photo resolves under the service's storage; one that cannot be had leaves the initial in place.
    void photoFallsBackToTheInitial()
    {
        AdminDashboardHost host(kRegistrationsTab);
        QJsonObject withPhoto = registration(1, "Asha", "pending");
        withPhoto.insert("photo_url", "students/missing.jpg");
        // Built here by hand to learn the URL that the list's own row will ask for, since the
        // loader is questioned by URL below. The initial is set whether or not the photo can be
        // had.
        const RecordRow row = registrationRequestRow(withPhoto, QStringLiteral("1"));
        QCOMPARE(row.avatarImage, QUrl(resolveImageUrl(QStringLiteral("students/missing.jpg"))));
        QCOMPARE(row.avatarText, QString("A"));
        seed(host.store()).students().registrationRequests = {withPhoto};
        host.rebuild();
        // Loading runs in the background, so the failure has to be awaited before the screenshot
        // can show the initial.
        QTRY_VERIFY(ImageLoader::instance()->hasFailed(row.avatarImage));
        host.shot(list(host), "admin_registrations_photo_failed_1280");
    }

    // The action is the button's index. An empty snack marks a decision that fails, which
    // decisions() branches on; the kind is then not looked at.
    void decisions_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("kind");
        QTest::newRow("approved") << 0 << 200 << "/admin/registration-requests/5/approve"
                                  << "Student Ira approved and registered!" << int(SnackKind::Success);
        QTest::newRow("rejected") << 1 << 200 << "/admin/registration-requests/5/reject"
                                  << "Registration request rejected." << int(SnackKind::Plain);
        QTest::newRow("approval failed")
            << 0 << 500 << "/admin/registration-requests/5/approve" << QString() << 0;
        QTest::newRow("rejection failed")
            << 1 << 422 << "/admin/registration-requests/5/reject" << QString() << 0;
    }
    // One decision per row however often it is pressed; the row's buttons wait, the others do not.
    void decisions()
    {
        QFETCH(int, action);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QString, snack);
        QFETCH(int, kind);
        AdminDashboardHost host(kRegistrationsTab, QSize(1280, 900), AdminDashboardHost::Loading::None,
                                answerMixedRequests);
        // The panel's own load as it was shown, once: the frame builds it once.
        QTRY_COMPARE(host.f.fake.requestsTo("GET", "/admin/registration-requests").size(), 1);
        // Recorded is not yet answered: the store must hold the five requests before the scripts
        // are replaced and a row is clicked.
        QTRY_COMPARE(host.store()->students().registrationRequests.size(), 5);
        // Removes the first list answer, so that a later GET is given the changed list scripted
        // below.
        host.f.fake.clearScripts();
        // This reply is delayed, so that the extra presses and the screenshot fall while the
        // decision is still running.
        host.f.fake.script("PATCH", path, FakeReply::json(status, QJsonObject {}, 300));
        QList<QJsonObject> after = mixedRequests();
        after[4].insert("status", action == 0 ? "approved" : "rejected");
        host.f.fake.script("GET", "/admin/registration-requests",
                           FakeReply::json(200, QJsonObject {{"registration_requests", toArray(after)}}));
        host.settle();
        clickAction(host, "5", action);
        // Checked straight after the click without waiting: the row has to be busy before a second
        // press can reach it.
        QVERIFY(list(host)->isRowBusy("5"));
        QVERIFY(!list(host)->isRowBusy("1"));
        clickAction(host, "5", action);
        // The opposite button is tried too, since a row under decision must not take a contrary
        // one either.
        clickAction(host, "5", 1 - action);
        host.shot(&host.window, "admin_registrations_deciding_1280");
        QTRY_VERIFY(!host.dashboard->decisions()->isDeciding("registration:5"));
        host.settle();
        QCOMPARE(host.f.fake.requestsTo("PATCH", path).size(), 1);
        const auto &sent = host.f.fake.requests();
        // Counts PATCH requests on every path. The check above looks at one path only and would
        // miss the opposite decision slipping through.
        QCOMPARE(std::count_if(sent.begin(), sent.end(),
                               [](const RecordedRequest &r) { return r.method == "PATCH"; }),
                 1);
        if (snack.isEmpty()) {
            // A failure goes to the error bar and not to the snack bar. The request stays pending
            // and its row is released, so the decision can be tried again.
            QVERIFY(SnackBar::history().isEmpty());
            QCOMPARE(host.errorBar.size(), 1);
            QCOMPARE(shownKeys(host), QStringList({"1", "5"}));
            QVERIFY(!list(host)->isRowBusy("5"));
        } else {
            QTRY_COMPARE(SnackBar::history().size(), 1);
            QCOMPARE(SnackBar::last()->text, snack);
            QCOMPARE(int(SnackBar::last()->kind), kind);
            // With id 5 decided, only id 1 still passes the pending filter.
            QCOMPARE(shownKeys(host), QStringList({"1"}));
        }
    }

    // A screen reader finds each row's buttons under the row, named by their captions, and presses one as
    // a click would; the one the focus ring is on is the list's focus child.
    void screenReaderFindsTheDecisionButtons()
    {
        AdminDashboardHost host(kRegistrationsTab, QSize(1280, 900), AdminDashboardHost::Loading::None,
                                answerMixedRequests);
        QTRY_COMPARE(host.store()->students().registrationRequests.size(), 5);
        host.settle();
        QList<QAccessibleInterface *> approve;
        QList<QAccessibleInterface *> reject;
        // A std::function, because the lambda has to call itself by name. Invisible branches are
        // skipped whole, so buttons on hidden pages are not counted.
        std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *face) {
            if (!face || face->state().invisible)
                return;
            if (face->role() == QAccessible::Button && face->text(QAccessible::Name) == "Approve")
                approve << face;
            if (face->role() == QAccessible::Button && face->text(QAccessible::Name) == "Reject")
                reject << face;
            for (int i = 0; i < face->childCount(); ++i)
                walk(face->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(&host.window));
        // One of each button for the two pending rows, ids 1 and 5; the rows hidden by the filter
        // add none.
        QCOMPARE(approve.size(), 2);
        QCOMPARE(reject.size(), 2);
        // The walk follows child order, so entry 1 belongs to the second shown row, which is
        // Ira's.
        QAccessibleInterface *ira = approve.at(1)->parent();
        QVERIFY(ira);
        QCOMPARE(ira->role(), QAccessible::ListItem);
        QVERIFY2(ira->text(QAccessible::Name).startsWith("Ira"), qPrintable(ira->text(QAccessible::Name)));
        QCOMPARE(ira->indexOfChild(approve.at(1)), 0);
        QCOMPARE(ira->parent()->indexOfChild(ira), 1);
        QVERIFY(ira->rect().contains(approve.at(1)->rect()));

        // The ring on Ira's Approve makes it the focus child.
        RecordListView *view = list(host)->view();
        view->setFocus();
        // The window system may grant focus later, and the focus checks below need it.
        QTRY_VERIFY(view->hasFocus());
        view->setCurrentIndex(list(host)->proxy()->index(1, 0));
        // With no button chosen yet the row itself is the focus child; the Right key then moves
        // the ring to the row's first button.
        QCOMPARE(ira->parent()->focusChild(), ira);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(ira->parent()->focusChild(), approve.at(1));
        QVERIFY(approve.at(1)->state().focused);

        // Delayed again, so that the row is still busy while its accessible state is read.
        host.f.fake.script("PATCH", "/admin/registration-requests/5/approve",
                           FakeReply::json(200, QJsonObject {}, 300));
        QAccessibleActionInterface *press = approve.at(1)->actionInterface();
        QVERIFY(press);
        QCOMPARE(press->actionNames(), QStringList {QAccessibleActionInterface::pressAction()});
        press->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(list(host)->isRowBusy("5"));
        // Busy, the row's buttons cannot be pressed again.
        QVERIFY(approve.at(1)->state().disabled);
        QVERIFY(press->actionNames().isEmpty());
        // Asha's Approve stays usable, since only the row being decided is locked.
        QVERIFY(!approve.at(0)->state().disabled);
        QTRY_COMPARE(host.f.fake.requestsTo("PATCH", "/admin/registration-requests/5/approve").size(), 1);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated .moc has to be included after it.
QTEST_MAIN(AdminRegistrationsTest)
#include "test_admin_registrations.moc"
