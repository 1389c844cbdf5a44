// The staff management panel with its permissions dialog, the student ratings panel and the photo
// gallery panel.
#include "services/library_store.h"
#include "support/fake_platform.h"
#include "support/screen_catalogue.h"
#include "support/screen_host.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/panels/photo_gallery_panel.h"
#include "views/admin_dashboard/panels/staff_management_panel.h"
#include "views/admin_dashboard/panels/student_ratings_panel.h"
#include "views/widgets/action_sheet.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/record_list.h"
#include "views/widgets/record_list_view.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// One panel in a window, rebuilt on every store notification as the home layout does.
template<typename Panel> struct Harness
{
    // Members are destroyed in reverse order, so the window goes before the fake platform and the
    // store. The panel works on the store through a raw pointer, which therefore stays valid for
    // as long as the window lives. Keep this order when adding a member.
    AdminStoreFixture f;
    FakePlatform platform;
    std::unique_ptr<ScreenHost> host;
    // A QPointer turns null by itself when the panel is destroyed, so the harness never holds a
    // dangling pointer to a widget that was handed to the host.
    QPointer<Panel> panel;

    // The theme is applied before the window is built. The snack history is static and so outlives
    // one harness; without clearing it, a wait on lastSnackText() could pass at once on a message
    // left by an earlier test function.
    explicit Harness(QSize size = QSize(1280, 900))
    {
        applyTheme();
        SnackBar::clearHistory();
        host = std::make_unique<ScreenHost>(size);
    }
    // Opening is separate from construction because the panel starts its load without a further
    // call. A test scripts its replies and seeds the store first, then calls this, and then waits
    // for the rows to arrive.
    void open()
    {
        panel = new Panel(f.store.get());
        host->hold(panel);
        // The panel is the receiver, so Qt drops this connection when the panel is destroyed and a
        // later store notification cannot reach a dead widget.
        QObject::connect(f.store.get(), &LibraryStore::changed, panel, &Panel::rebuild);
        panel->show();
    }
    // Without a type argument this finds a plain QWidget, which is enough to test that a tile
    // exists, to click an area or to search further inside it.
    template<typename T = QWidget> T *child(const QString &name) const
    {
        return testing::findChild<T>(panel, name);
    }
    // Pending layout requests are delivered first, for every receiver, so that the picture shows
    // the final geometry and not that of the moment before the last change.
    void shot(const QString &name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(&host->window, name);
    }
    // Counts the requests recorded up to now, whatever their reply was. A zero therefore proves
    // that nothing was sent so far, and a request still expected needs a QTRY macro around the
    // call.
    int sentTo(const QString &method, const QString &path) const
    {
        return f.fake.requestsTo(method, path).size();
    }
    // Answers the open confirmation: true presses the confirming button, false the neutral one. It
    // returns after the dialog has gone, so the caller can trigger the same action again without
    // finding the old dialog. A dialog that is already open when this is called is answered as
    // well.
    void confirm(bool yes)
    {
        QTRY_VERIFY(host->template open<ConfirmDialog>());
        auto *dialog = host->template open<ConfirmDialog>();
        (yes ? dialog->confirmButton() : dialog->neutralButton())->click();
        QTRY_VERIFY(!host->template open<ConfirmDialog>());
    }
};

// The index counts the rows of the model itself, not those of the proxy that the view shows. The
// reference points into the model, so read it within one statement and don't keep it across a
// change of the list.
const RecordRow &rowAt(RecordList *list, int index)
{
    return list->model()->row(index);
}

// A complete record. Of its three permissions, "custom_key" has no box in the permissions dialog,
// which lets the tests check that a key unknown to the dialog is counted and survives a save.
QJsonObject alice()
{
    return QJsonObject {{"id", 1},
                        {"name", "Alice"},
                        {"email", "alice@lib.example"},
                        {"mobile", "9876543210"},
                        {"status", "active"},
                        {"permissions", QJsonArray {"view_students", "custom_key", "view_reports"}}};
}

// Holds an id and an email and nothing else, so that each missing field has to show its fallback
// text in the row.
QJsonObject bob()
{
    return QJsonObject {{"id", 2}, {"email", "bob@lib.example"}};
}

} // namespace

// Qt Test runs each private slot as a test function, except those ending in "_data", which supply
// rows to the slot of the same name. The tests build their own harness or screen, so none depends
// on the order in which they run.
class StaffMediaPanelsTest : public QObject
{
    Q_OBJECT
private slots:
    // --- staff ---

    // The staff list stands in the page, which scrolls as a whole, as the other panels' pages do: the
    // list itself never scrolls and is as tall as its rows.
    void staffListStandsInThePage()
    {
        // This test takes the whole screen from the catalogue instead of a bare harness, because
        // it measures how the list sits inside the scrolling page around it.
        const std::unique_ptr<BuiltScreen> built
            = buildScreen(QStringLiteral("admin_staff_management"), QSize(360, 640));
        QVERIFY(built);
        QWidget *window = built->window();
        // The rectangles below are compared to the pixel, so measuring must wait until layout has
        // stopped moving.
        waitUntilStill(window);
        auto *panel = testing::findChild<StaffManagementPanel>(window, QStringLiteral("adminTab4"));
        QVERIFY(panel);
        QVERIFY(!panel->fillsViewport());
        RecordListView *view = panel->list()->view();
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Hiding the bar alone would still let the list scroll by wheel or by code. A maximum of 0
        // shows that there is no hidden content to scroll to.
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        const QAbstractItemModel *rows = view->model();
        QCOMPARE(rows->rowCount(), 2);
        // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1. With two rows
        // of 100 pixels starting at 0, the last one ends at 199, and 199 + 1 equals a viewport of
        // 200. A taller viewport would leave a gap, a shorter one would cut the row.
        QCOMPARE(view->visualRect(rows->index(rows->rowCount() - 1, 0)).bottom() + 1,
                 view->viewport()->height());
    }

    // One harness runs through the whole life of a staff record, so the steps build on each other:
    // the request counts add up, and the later steps address Alice and Bob by the ids from the
    // first load.
    void staffAreListedFilteredCreatedEditedAndDeleted()
    {
        Harness<StaffManagementPanel> h;
        h.f.fake.script("GET", "/admin/staff",
                        FakeReply::json(200, QJsonObject {{"staff", QJsonArray {alice(), bob()}}}));
        h.open();
        RecordList *list = h.panel->list();
        // The load is asynchronous, so the first check has to wait. Once the rows are there, the
        // checks after it can compare directly.
        QTRY_COMPARE(list->totalCount(), 2);
        QCOMPARE(h.child<StatusBadge>("staffCountBadge")->text(), QString("2 Member(s)"));
        QCOMPARE(rowAt(list, 0).title, QString("Alice"));
        QCOMPARE(rowAt(list, 0).badges.first().text, QString("Active"));
        QCOMPARE(rowAt(list, 0).subtitles.first().text, QString("alice@lib.example • 9876543210"));
        // The tag is the permission key with its underscore turned into a space: "view_students"
        // reads "view students".
        QCOMPARE(rowAt(list, 0).tags.first().text, QString("view students"));
        // The count covers the key that the dialog has no box for: view_students, custom_key and
        // view_reports make 3.
        QCOMPARE(rowAt(list, 0).actions.first().text, QString("3 Perms"));
        // Without a name, status, mobile or permissions.
        QCOMPARE(rowAt(list, 1).title, QString("Staff"));
        // The avatar letter follows the title shown, so the fallback title "Staff" gives "S".
        QCOMPARE(rowAt(list, 1).avatarText, QString("S"));
        QCOMPARE(rowAt(list, 1).badges.first().text, QString("Suspended"));
        QCOMPARE(rowAt(list, 1).subtitles.first().text, QString("bob@lib.example • No Mobile"));
        QCOMPARE(rowAt(list, 1).body, QString("No active permissions granted yet."));
        QVERIFY(rowAt(list, 1).bodyItalic);
        QCOMPARE(rowAt(list, 1).actions.first().text, QString("0 Perms"));
        h.shot("staff_list_1280");

        // Filtering is local and exact: a missing status is not "suspended".
        auto *filter = h.child<DropDownField>("staffStatusFilterField");
        filter->setValue(QStringLiteral("suspended"));
        QCOMPARE(h.panel->statusFilter(), QString("suspended"));
        // Alice is "active" and Bob has no status. His badge reads "Suspended", but the filter
        // compares the stored value, so neither row matches and the count is 0.
        QCOMPARE(list->totalCount(), 0);
        QCOMPARE(h.child<StatusBadge>("staffCountBadge")->text(), QString("0 Member(s)"));
        QVERIFY(list->isShowingEmptyState());
        h.shot("staff_empty_filter_1280");
        filter->setValue(QStringLiteral("all"));
        // Two filter changes later there is still a single GET, the one from opening. This also
        // shows that the rebuilds did not start another load.
        QCOMPARE(h.sentTo("GET", "/admin/staff"), 1);

        // Add: the validators, then a blank mobile sends no "mobile".
        h.child<QPushButton>("addStaffButton")->click();
        // The dialog opens within the click, so it can be fetched without waiting.
        auto *add = h.host->open<FormDialog>();
        QVERIFY(add);
        const auto type = [](FormDialog *d, const QString &name, const QString &text) {
            typeInto(testing::findChild<QLineEdit>(d, name), text);
        };
        // Each input sits in a FormField whose object name is the input's name with "Field" added:
        // the error of "staffEmail" is read from "staffEmailField". Renaming one without the other
        // breaks this lookup.
        const auto error = [](FormDialog *d, const QString &name) {
            return testing::findChild<FormField>(d, name + "Field")->errorText();
        };
        // The spaces around the name are there to be trimmed; the request is checked for "Chitra"
        // further down.
        type(add, "staffName", "  Chitra ");
        type(add, "staffEmail", "chitra@lib");
        // Ten digits that start with 5, so the length is right and the first digit alone is at
        // fault. The next value, "98765", turns this round: a good first digit but five digits.
        type(add, "staffMobile", "5876543210");
        add->primaryButton()->click();
        QCOMPARE(error(add, "staffEmail"), QString("Enter a valid email address"));
        QCOMPARE(error(add, "staffMobile"), QString("Must start with 6-9"));
        type(add, "staffMobile", "98765");
        add->primaryButton()->click();
        QCOMPARE(error(add, "staffMobile"), QString("Mobile number must be 10 digits"));
        h.shot("staff_add_errors_1280");
        // A form with errors is stopped before it reaches the store, so neither of the two presses
        // sent a request.
        QCOMPARE(h.sentTo("POST", "/admin/staff"), 0);
        type(add, "staffEmail", " chitra@lib.example ");
        // Spaces count as no mobile at all: the field passes its validator and the key is left out
        // of the request.
        type(add, "staffMobile", "  ");
        h.f.fake.script("POST", "/admin/staff",
                        FakeReply::json(201, QJsonObject {{"staff", QJsonObject {{"id", 3}}}}));
        add->primaryButton()->click();
        // The message appears after the reply was handled, so from here on the request is certain
        // to be recorded and can be read without waiting.
        QTRY_COMPARE(lastSnackText(), QString("Staff member created successfully!"));
        const auto created = h.f.fake.lastRequest("POST", "/admin/staff");
        // The exact list of keys is compared, including its order. Looking up single values would
        // not notice an extra key such as "mobile".
        QCOMPARE(created->jsonKeys(), (QStringList {"name", "email"}));
        QCOMPARE(created->json().value("name"), QJsonValue("Chitra"));
        QCOMPARE(created->json().value("email"), QJsonValue("chitra@lib.example"));

        // Edit: any mobile is accepted; a failure keeps the dialog with its fallback text.
        emit list->actionTriggered("1", "edit");
        auto *edit = h.host->open<FormDialog>();
        QVERIFY(edit);
        QCOMPARE(testing::findChild<QLineEdit>(edit, "staffName")->text(), QString("Alice"));
        // The add form would refuse this number for its first digit and its length. Here it passes
        // and is trimmed, so "123" is what the request carries.
        type(edit, "staffMobile", " 123 ");
        testing::findChild<DropDownField>(edit, "staffStatusField")->setValue(QStringLiteral("suspended"));
        // The error reply has no message in its body, which forces the dialog to use its own text.
        h.f.fake.script("PUT", "/admin/staff/1", FakeReply::json(500, QJsonObject {}));
        edit->primaryButton()->click();
        QTRY_VERIFY(edit->isErrorShown());
        h.shot("staff_edit_failed_1280");
        h.f.fake.script("PUT", "/admin/staff/1", FakeReply::json(200, QJsonObject {}));
        // The same dialog is pressed again without retyping anything. The values checked below
        // therefore also prove that the failed attempt did not lose the input.
        edit->primaryButton()->click();
        QTRY_COMPARE(lastSnackText(), QString("Staff details updated successfully!"));
        const auto updated = h.f.fake.lastRequest("PUT", "/admin/staff/1");
        // An edit sends the four fields together, including the name and email that were not
        // touched, and adds the status, which creating a member does not send.
        QCOMPARE(updated->jsonKeys(), (QStringList {"name", "email", "mobile", "status"}));
        QCOMPARE(updated->json().value("mobile"), QJsonValue("123"));
        QCOMPARE(updated->json().value("status"), QJsonValue("suspended"));

        // Delete: dismissing asks nothing of the service; "Delete" removes the row.
        emit list->actionTriggered("2", "delete");
        // confirm() returns after the dialog has closed, so the zero that follows is read after
        // the dismissal was handled.
        h.confirm(false);
        QCOMPARE(h.sentTo("DELETE", "/admin/staff/2"), 0);
        h.f.fake.script("DELETE", "/admin/staff/2", FakeReply::json(200, QJsonObject {}));
        emit list->actionTriggered("2", "delete");
        // The dialog is awaited here because its text is read before it is answered. The
        // h.confirm(true) below then finds this same dialog and presses its button.
        QTRY_VERIFY(h.host->template open<ConfirmDialog>());
        // Bob has no name. The question quotes the name as stored, so the quotation marks are
        // empty, whereas the row's title shows the fallback "Staff".
        QCOMPARE(h.host->template open<ConfirmDialog>()->messageLabel()->text(),
                 QString("Are you sure you want to remove staff member \"\"?"));
        h.confirm(true);
        QTRY_COMPARE(lastSnackText(), QString("Staff member deleted successfully."));
        // The kind is compared as an optional, so a missing snack would fail the check too.
        // Deleting reports with the plain kind.
        QCOMPARE(lastSnackKind(), std::optional<SnackKind>(SnackKind::Plain));
    }

    void permissionsAreCoupledAndUnknownKeysKept()
    {
        Harness<StaffManagementPanel> h(QSize(360, 640));
        h.f.fake.script("GET", "/admin/staff",
                        FakeReply::json(200, QJsonObject {{"staff", QJsonArray {alice()}}}));
        h.open();
        QTRY_COMPARE(h.panel->list()->totalCount(), 1);
        h.shot("staff_list_360");
        emit h.panel->list()->actionTriggered("1", "permissions");
        auto *dialog = h.host->open<FormDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QString("Permissions: Alice"));
        // The boxes carry the permission key as their object name, so a key is enough to find one.
        const auto box = [dialog](const char *key) { return testing::findChild<QCheckBox>(dialog, key); };
        QVERIFY(box("view_students")->isChecked());
        QVERIFY(box("view_reports")->isChecked());
        QVERIFY(!box("manage_students")->isChecked());
        // Managing ticks seeing; unticking seeing unticks managing; the other way round changes nothing.
        box("manage_bookings")->click();
        // One click on manage_bookings has ticked view_seats as well. The next click is on
        // view_seats itself and clears both.
        QVERIFY(box("view_seats")->isChecked());
        box("view_seats")->click();
        QVERIFY(!box("manage_bookings")->isChecked());
        box("manage_students")->click();
        QVERIFY(box("view_students")->isChecked());
        box("manage_students")->click();
        // Unticking manage_students leaves view_students alone. Alice held view_students from the
        // start, so this pair ends as it began.
        QVERIFY(box("view_students")->isChecked());
        // Managing bookings is ticked once more and brings view_seats back. The boxes now ticked
        // are view_students, view_seats, manage_bookings and view_reports, which is the list
        // expected in the request at the end.
        box("manage_bookings")->click();
        h.shot("staff_permissions_360");

        // A failure keeps the dialog and its ticks; it shows no banner of its own.
        h.f.fake.script("POST", "/admin/staff/1/permissions", FakeReply::json(500, QJsonObject {}));
        dialog->primaryButton()->click();
        // Two waits in a row: the first for the request to be recorded, the second for its reply
        // to be handled. Checking the dialog between them would test the saving state and not the
        // state after the failure.
        QTRY_COMPARE(h.sentTo("POST", "/admin/staff/1/permissions"), 1);
        QTRY_VERIFY(!dialog->isSaving());
        QVERIFY(dialog->isOpen());
        QVERIFY(!dialog->isErrorShown());
        QVERIFY(box("manage_bookings")->isChecked());

        // The second attempt reuses the ticks that were kept, with no click in between, so the
        // list that arrives is the one the failed attempt tried to save.
        h.f.fake.script("POST", "/admin/staff/1/permissions", FakeReply::json(200, QJsonObject {}));
        dialog->primaryButton()->click();
        QTRY_COMPARE(lastSnackText(), QString("Permissions updated successfully!"));
        // The six in their order, then the key this dialog does not show, unchanged.
        QCOMPARE(h.f.fake.lastRequest("POST", "/admin/staff/1/permissions")->json().value("permissions"),
                 QJsonValue(QJsonArray {"view_students", "view_seats", "manage_bookings", "view_reports",
                                        "custom_key"}));
    }

    // Space ticks the focused box; Enter then saves, as in any form, and leaves the tick alone.
    void enterInThePermissionsDialogSaves()
    {
        Harness<StaffManagementPanel> h;
        h.f.fake.script("GET", "/admin/staff",
                        FakeReply::json(200, QJsonObject {{"staff", QJsonArray {alice()}}}));
        h.open();
        QTRY_COMPARE(h.panel->list()->totalCount(), 1);
        emit h.panel->list()->actionTriggered("1", "permissions");
        auto *dialog = h.host->open<FormDialog>();
        QVERIFY(dialog);
        // Alice does not hold this permission, so the box starts unticked and one press of Space
        // ticks it.
        auto *confirm = testing::findChild<QCheckBox>(dialog, "confirm_payments");
        confirm->setFocus(Qt::TabFocusReason);
        // Focus arrives once the window is active, which can take some turns of the event loop.
        // The state is awaited so that the keys go to a box that has the focus.
        QTRY_VERIFY(confirm->hasFocus());
        QTest::keyClick(confirm, Qt::Key_Space);
        QVERIFY(confirm->isChecked());
        h.f.fake.script("POST", "/admin/staff/1/permissions", FakeReply::json(200, QJsonObject {}));
        // Had Return toggled the box as Space does, the tick would be gone and the request would
        // lack "confirm_payments". Finding the key in the saved list rules that out.
        QTest::keyClick(confirm, Qt::Key_Return);
        QTRY_COMPARE(h.sentTo("POST", "/admin/staff/1/permissions"), 1);
        QVERIFY(h.f.fake.lastRequest("POST", "/admin/staff/1/permissions")
                    ->json()
                    .value("permissions")
                    .toArray()
                    .contains(QJsonValue("confirm_payments")));
        QTRY_COMPARE(lastSnackText(), QString("Permissions updated successfully!"));
    }

    // "ticks" holds the six boxes by position: index 0 is view_students, 1 is manage_students and
    // 5 is view_reports. "held" is what the member had before and "saved" is the list expected to
    // be sent.
    void permissionListToSave_data()
    {
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("saved");
        QTest::newRow("nothing") << QList<bool>(6, false) << QStringList() << QStringList();
        QTest::newRow("table order") << QList<bool> {true, false, false, false, false, true} << QStringList()
                                     << QStringList {"view_students", "view_reports"};
        // The function does not add view_students to a lone manage_students: the coupling belongs
        // to clicking the boxes, not to building the list. The key is both ticked and held, yet
        // appears once in the result.
        QTest::newRow("manage alone") << QList<bool> {false, true, false, false, false, false}
                                      << QStringList {"manage_students"} << QStringList {"manage_students"};
        // view_seats has a box and the box is unticked, so it is dropped although it was held.
        // export_data and audit have no box; they can't have been unticked and are kept in the
        // order they were held.
        QTest::newRow("unshown kept, untick dropped")
            << QList<bool>(6, false) << QStringList {"view_seats", "export_data", "audit"}
            << QStringList {"export_data", "audit"};
    }
    void permissionListToSave()
    {
        QFETCH(QList<bool>, ticks);
        QFETCH(QStringList, held);
        QFETCH(QStringList, saved);
        // The function is static and works on its arguments alone, so this test needs no panel and
        // no store.
        QCOMPARE(StaffManagementPanel::permissionsToSave(ticks, held), saved);
    }

    void loginAsStaffSwitchesTheRoleLocally()
    {
        Harness<StaffManagementPanel> h;
        h.f.fake.script("GET", "/admin/staff",
                        FakeReply::json(200, QJsonObject {{"staff", QJsonArray {alice()}}}));
        // Written straight into the session before the panel opens, so that the switch to "staff"
        // is a visible change from a known role.
        seed(h.f.store).session().activeRole = QStringLiteral("admin");
        h.open();
        QTRY_COMPARE(h.panel->list()->totalCount(), 1);
        // Both counters are read after the list has loaded. Otherwise the load's own notification
        // and request would be counted as part of the switch.
        const int before = h.f.notifications;
        const int sent = h.f.fake.requests().size();
        emit h.panel->list()->actionTriggered("1", "login");
        // No wait is needed: the role changes within the emit, because no reply of the service is
        // involved.
        QCOMPARE(h.f.store->session().activeRole, QString("staff"));
        QCOMPARE(h.f.notifications, before + 1);
        QCOMPARE(lastSnackText(), QString("Switched active role to Staff (Alice)"));
        QCOMPARE(h.f.fake.requests().size(), sent);
        // The role changes in memory and is not written to the stored values, so it does not
        // become part of the stored session.
        QVERIFY(!h.f.stores.keyValues->values.contains("active_role"));
    }

    // --- ratings ---

    void ratingsAreListedAndRemoved()
    {
        Harness<StudentRatingsPanel> h(QSize(360, 640));
        // The first row has nearly everything but a review of two spaces; the second has an id and
        // a fractional rating. Between them they cover the trimming, rounding and fallback checks
        // below.
        const QJsonArray ratings {
            QJsonObject {{"id", 5},
                         {"rating", 4},
                         {"student_name", "asha"},
                         {"student_email", "a@x.example"},
                         {"review", "  "},
                         {"created_at", "2026-12-01"},
                         {"time_ago", "2 weeks ago"}},
            QJsonObject {{"id", 6}, {"rating", 4.5}},
        };
        // The reply is held back by its last argument, 150. That gives the checks after open()
        // time to see the panel as it looks before any data has arrived.
        h.f.fake.script("GET", "/admin/ratings",
                        FakeReply::json(200,
                                        QJsonObject {{"avg_rating", 4.25},
                                                     {"total_ratings", 2},
                                                     {"branch_name", "North"},
                                                     {"ratings", ratings}},
                                        150));
        h.open();
        // Before the load answers.
        QCOMPARE(h.child<ElidedLabel>("averageRating")->fullText(), QString("5.0 / 5"));
        // Before the load, the average shows a default of 5.0 although there are no reviews, so
        // the two figures are not derived from each other.
        QCOMPARE(h.child<ElidedLabel>("totalReviews")->fullText(), QString("0"));
        QCOMPARE(h.child<ElidedLabel>("ratingsBranch")->fullText(), QString("Branch"));
        QCOMPARE(h.child<StatusBadge>("ratingsCountBadge")->text(), QString("0 Review(s)"));
        QVERIFY(h.panel->list()->isShowingEmptyState());
        h.shot("ratings_empty_360");
        // The boxes' captions in small bold capitals, as the screen reader reads them too.
        for (const char *caption : {"AVERAGE RATING", "TOTAL REVIEWS", "BRANCH"}) {
            // The captions are searched by their text, so the label's text itself must be in
            // capitals. Capitals produced by the font's drawing style alone would not be found.
            const QList<QLabel *> labels = h.panel->findChildren<QLabel *>();
            const auto found = std::find_if(labels.cbegin(), labels.cend(),
                                            [caption](QLabel *l) { return l->text() == caption; });
            QVERIFY2(found != labels.cend(), caption);
            QVERIFY((*found)->font().bold());
        }
        // Each symbol stands on a tinted square.
        for (const char *name : {"averageRatingIcon", "totalReviewsIcon", "ratingsBranchIcon"}) {
            // A StatusBadge sizes itself around its content, so the square shape has to be
            // checked: equal sides and at least 32 pixels.
            const QSize tile = h.child<StatusBadge>(name)->size();
            QVERIFY2(tile.width() == tile.height() && tile.height() >= 32, name);
        }

        RecordList *list = h.panel->list();
        // This waits out the delayed reply. From here on the panel shows loaded data.
        QTRY_COMPARE(list->totalCount(), 2);
        QCOMPARE(h.child<ElidedLabel>("averageRating")->fullText(), QString("4.25 / 5"));
        QCOMPARE(h.child<ElidedLabel>("ratingsSubtitle")->fullText(),
                 QString("View and manage student feedback and rating reviews for North."));
        // The name is stored as "asha"; the avatar turns its first letter into a capital.
        QCOMPARE(rowAt(list, 0).avatarText, QString("A"));
        QCOMPARE(rowAt(list, 0).badges.first().text, QString("4 / 5"));
        // A review of two spaces is still a review: it is quoted as it stands, between curly
        // quotation marks. Only the second row, which has no review at all, gets the sentence
        // about a missing text.
        QCOMPARE(rowAt(list, 0).body, QString("\u201C  \u201D"));
        QCOMPARE(rowAt(list, 0).footer.last().text, QString("2026-12-01 (2 weeks ago)"));
        QCOMPARE(rowAt(list, 1).title, QString("Student"));
        // The badge shows a whole number, so 4.5 is rounded up to 5, while the 4 of the first row
        // stays. The average above keeps its decimals: 4.25 is not rounded.
        QCOMPARE(rowAt(list, 1).badges.first().text, QString("5 / 5"));
        QCOMPARE(rowAt(list, 1).body, QString("No text review provided."));
        // The date and the age are put into the pattern "date (age)" without a check for missing
        // values, so two empty parts leave a space and a pair of brackets.
        QCOMPARE(rowAt(list, 1).footer.last().text, QString(" ()"));
        h.shot("ratings_list_360");

        emit list->actionTriggered("5", "delete");
        h.confirm(false);
        QCOMPARE(h.sentTo("DELETE", "/admin/ratings/5"), 0);
        h.f.fake.script("DELETE", "/admin/ratings/5", FakeReply::json(200, QJsonObject {}));
        emit list->actionTriggered("5", "delete");
        h.confirm(true);
        QTRY_COMPARE(lastSnackText(), QString("Student review deleted successfully."));
        QCOMPARE(list->totalCount(), 1);
        QCOMPARE(h.child<ElidedLabel>("totalReviews")->fullText(), QString("1"));
        // The average is the figure the service sent and is not worked out again: the one rating
        // left is 4.5, yet 4.25 still stands. The total, in contrast, has gone down from 2 to 1.
        QCOMPARE(h.child<ElidedLabel>("averageRating")->fullText(), QString("4.25 / 5"));
        QCOMPARE(h.child<StatusBadge>("ratingsCountBadge")->text(), QString("1 Review(s)"));
    }

    // A review is shown whole, however long: its row grows to hold every line. A whole average keeps
    // its decimal form.
    void aLongReviewIsShownWhole()
    {
        Harness<StudentRatingsPanel> h(QSize(1280, 800));
        QString review;
        // The sentence has 48 characters with its last space. The loop stops at the first length
        // of 3000 or more, which is 63 repeats or 3,024 characters.
        while (review.size() < 3000)
            review += QStringLiteral("The quiet floor stays calm through the evening. ");
        h.f.fake.script(
            "GET", "/admin/ratings",
            FakeReply::json(
                200,
                QJsonObject {{"avg_rating", 4.0},
                             {"ratings", QJsonArray {QJsonObject {{"id", 5}, {"review", review}}}}}));
        h.open();
        RecordList *list = h.panel->list();
        QTRY_COMPARE(list->totalCount(), 1);
        // The average keeps one decimal where the badge of a single rating would show a bare 4.
        QCOMPARE(h.child<ElidedLabel>("averageRating")->fullText(), QString("4.0 / 5"));
        QCOMPARE(rowAt(list, 0).body, QStringLiteral("\u201C") + review + QStringLiteral("\u201D"));
        // Some 3,000 characters take more than 15 lines in this width; the row holds them all.
        QTRY_VERIFY(list->view()->isVisible());
        // The view shows the proxy and not the model behind it, so visualRect() needs an index
        // that belongs to the proxy.
        const QModelIndex index = list->proxy()->index(0, 0);
        const int lineHeight = QFontMetrics(AppTheme::customFont(13)).lineSpacing();
        // To fit 3,024 characters into 15 lines, each line would have to hold about 200. A row cut
        // to a few lines fails this check, and the message then prints the height that was
        // measured.
        QVERIFY2(list->view()->visualRect(index).height() > 15 * lineHeight,
                 qPrintable(QString::number(list->view()->visualRect(index).height())));
        h.shot("ratings_long_review_1280");
    }

    // --- gallery ---

    void galleryUploadsOneAndSeveralPhotos()
    {
        Harness<PhotoGalleryPanel> h(QSize(1000, 800));
        h.f.fake.script("GET", "/admin/gallery",
                        FakeReply::json(200, QJsonObject {{"gallery", QJsonArray {}}}));
        h.open();
        QTRY_COMPARE(h.sentTo("GET", "/admin/gallery"), 1);
        // The order travels as a query parameter and starts as "desc". The later test on
        // reordering switches it to "asc".
        QCOMPARE(h.f.fake.requestsTo("GET", "/admin/gallery").first().query.queryItemValue("order"),
                 QString("desc"));
        h.shot("gallery_empty_1000");

        auto *upload = h.child<BusyButton>("uploadPhotosButton");
        // Nothing is selected yet. The press is answered with a warning and stops there, so the
        // count of POST requests stays 0.
        upload->click();
        QTRY_COMPARE(lastSnackText(), QString("Please select at least one photo to upload."));
        QCOMPARE(lastSnackKind(), std::optional<SnackKind>(SnackKind::Warning));
        QCOMPARE(h.sentTo("POST", "/admin/gallery"), 0);

        // Goes the way of a user: a click on the selection area opens the sheet, then one of its
        // entries is pressed. The answer of the fake picker has to be set before this is called,
        // since the entry starts the picking.
        const auto choose = [&](const QString &id) {
            click(h.child("photoSelectionArea"));
            QTRY_VERIFY(h.host->open<ActionSheet>());
            h.host->open<ActionSheet>()->choice(id)->click();
        };
        // "a.png" is given twice on purpose. Both copies stay in the selection, so the count is 3
        // and not 2.
        h.platform.picker->replyWith({FakeImagePicker::picture("a.png"), FakeImagePicker::picture("b.png"),
                                      FakeImagePicker::picture("a.png")});
        choose("multiple");
        QTRY_COMPARE(h.panel->selectedImages().size(), 3);
        QCOMPARE(upload->text(), QString("Upload Selected 3 Photos"));
        QCOMPARE(h.child<QLabel>("selectedCount")->text(), QString("3 Photo(s) Selected"));
        typeInto(h.child<QLineEdit>("photoCaption"), "  AC Hall ");
        h.shot("gallery_selected_1000");

        // The delay keeps the upload unfinished for a moment. With an immediate answer the busy
        // button checked below might already be idle again.
        h.f.fake.script("POST", "/admin/gallery", FakeReply::json(200, QJsonObject {}, 100));
        // The panel loads the gallery again by itself after the upload, so this answer has to be
        // in place before the button is pressed.
        h.f.fake.script(
            "GET", "/admin/gallery",
            FakeReply::json(200, QJsonObject {{"gallery", QJsonArray {QJsonObject {{"id", 1}}}}}));
        upload->click();
        // The button turns busy within the click, before any reply, so this needs no wait.
        QVERIFY(upload->isBusy());
        QCOMPARE(upload->busyText(), QString("Uploading..."));
        QTRY_COMPARE(lastSnackText(), QString("3 photo(s) uploaded to gallery successfully!"));
        const QByteArray body = h.f.fake.lastRequest("POST", "/admin/gallery")->body;
        // The upload is a multipart form in which each photo is a part named "images[]", so
        // counting that name counts the photos sent.
        QCOMPARE(body.count("name=\"images[]\""), 3);
        // The line break that ends the part follows "AC Hall" directly, which shows that the space
        // behind it was trimmed. The next check does the same for the two spaces in front.
        QVERIFY(body.contains("AC Hall\r\n"));
        QVERIFY(!body.contains("  AC Hall"));
        QVERIFY(h.panel->selectedImages().isEmpty());
        QCOMPARE(h.child<QLineEdit>("photoCaption")->text(), QString());
        // The badge follows from the reload, which is answered after the success message has
        // appeared, so it is awaited.
        QTRY_COMPARE(h.child<StatusBadge>("galleryCountBadge")->text(), QString("1 Photo(s)"));

        // One photo, no caption: no "caption" part.
        h.platform.picker->replyWith({FakeImagePicker::picture("c.png")});
        choose("single");
        QTRY_COMPARE(h.panel->selectedImages().size(), 1);
        // One photo gets a label without a number; the plural label carries the count.
        QCOMPARE(upload->text(), QString("Upload Selected Photo"));
        upload->click();
        // This is the second POST of the test. Waiting for the count of 2 makes sure that
        // lastRequest() below returns this upload and not the one with the caption.
        QTRY_COMPARE(h.sentTo("POST", "/admin/gallery"), 2);
        QVERIFY(!h.f.fake.lastRequest("POST", "/admin/gallery")->body.contains("name=\"caption\""));

        // Failing pickers leave the selection alone.
        QTRY_VERIFY(!upload->isBusy());
        // From here the picker answers with an error. The text shown depends on the entry chosen:
        // "multiple" speaks of multiple images and "camera" of one image, each followed by the
        // picker's own message.
        h.platform.picker->replyError("not an image");
        choose("multiple");
        QTRY_COMPARE(lastSnackText(), QString("Failed to pick multiple images: not an image"));
        h.platform.picker->replyError("No camera");
        choose("camera");
        QTRY_COMPARE(lastSnackText(), QString("Failed to pick image: No camera"));
    }

    void galleryPhotosAreEditedDeletedAndReordered()
    {
        Harness<PhotoGalleryPanel> h(QSize(500, 800));
        // The second photo has an id and nothing else, so its tile has to fall back to a standard
        // caption and to order 0.
        const QJsonArray photos {
            QJsonObject {
                {"id", 1}, {"caption", "Reading Room"}, {"sort_order", 2}, {"created_at", "2026-12-01"}},
            QJsonObject {{"id", 2}},
        };
        h.f.fake.script("GET", "/admin/gallery", FakeReply::json(200, QJsonObject {{"gallery", photos}}));
        h.open();
        QTRY_VERIFY(h.child("photoTile1"));
        QCOMPARE(h.panel->galleryColumns(), 1);
        // Tiles are named by their position, counted from 0, and not by the photo's id: photoTile1
        // shows the photo with id 2, which is why its edit goes to "/admin/gallery/2".
        QCOMPARE(testing::findChild<ElidedLabel>(h.child("photoTile1"), "photoCaption")->fullText(),
                 QString("Library Photo"));
        QCOMPARE(testing::findChild<QLabel>(h.child("photoTile1"), "photoOrder")->text(),
                 QString("Order: #0"));
        h.shot("gallery_tiles_500");

        // Edit: the sort text read as a whole number; an empty caption is sent empty.
        testing::findChild<QPushButton>(h.child("photoTile1"), "editPhotoButton")->click();
        auto *dialog = h.host->open<DialogFrame>();
        QVERIFY(dialog);
        QCOMPARE(testing::findChild<QLineEdit>(dialog, "editSortOrder")->text(), QString("0"));
        // The spaces test the conversion: the text " 7 " has to arrive as the number 7.
        typeInto(testing::findChild<QLineEdit>(dialog, "editSortOrder"), " 7 ");
        h.shot("gallery_edit_500");
        // A failed save keeps the dialog open with what was typed.
        h.f.fake.script("PUT", "/admin/gallery/2",
                        FakeReply::json(500, QJsonObject {{"message", "Gallery is read-only."}}));
        testing::findChild<QPushButton>(dialog, "savePhotoButton")->click();
        QTRY_VERIFY(dialog->isErrorShown());
        // The same pointer as before means that the dialog stayed open and was not closed and
        // opened anew, which would have lost the input.
        QCOMPARE(h.host->open<DialogFrame>(), dialog);
        // The text is kept exactly as typed, spaces included. Trimming happens to the value that
        // is sent and not to the field.
        QCOMPARE(testing::findChild<QLineEdit>(dialog, "editSortOrder")->text(), QString(" 7 "));
        // An enabled button is what makes a second attempt possible; the press further down relies
        // on it.
        QVERIFY(testing::findChild<QPushButton>(dialog, "savePhotoButton")->isEnabled());
        h.shot("gallery_edit_failed_500");
        h.f.fake.script("PUT", "/admin/gallery/2", FakeReply::json(200, QJsonObject {}));
        testing::findChild<QPushButton>(dialog, "savePhotoButton")->click();
        QTRY_COMPARE(lastSnackText(), QString("Photo details updated successfully!"));
        // The message and the closing of the dialog need not fall in the same moment, so the
        // closing is awaited separately.
        QTRY_VERIFY(!h.host->open<DialogFrame>());
        const auto edit = h.f.fake.lastRequest("PUT", "/admin/gallery/2");
        QCOMPARE(edit->jsonKeys(), (QStringList {"caption", "sort_order"}));
        // The tile shows "Library Photo" for this record, but the edit sends the stored, empty
        // caption. The fallback text is never saved as if it were a caption.
        QCOMPARE(edit->json().value("caption"), QJsonValue(""));
        // The comparison includes the type: a text "7" would not equal the number 7.
        QCOMPARE(edit->json().value("sort_order"), QJsonValue(7));

        // Delete after a confirmation.
        h.f.fake.script("DELETE", "/admin/gallery/1", FakeReply::json(200, QJsonObject {}));
        // Saving the edit may still be replacing the tiles, so the tile is looked up afresh until
        // it exists. photoTile0 is the photo with id 1.
        QTRY_VERIFY(h.child("photoTile0"));
        testing::findChild<QPushButton>(h.child("photoTile0"), "deletePhotoButton")->click();
        h.confirm(true);
        QTRY_COMPARE(lastSnackText(), QString("Gallery photo deleted successfully."));
        QCOMPARE(h.sentTo("DELETE", "/admin/gallery/1"), 1);

        // Order: the store remembers it for later loads.
        h.child<QPushButton>("orderAscButton")->click();
        // The list of requests is read again on each try, so the check passes once the load with
        // the new order has been sent.
        QTRY_COMPARE(h.f.fake.requestsTo("GET", "/admin/gallery").last().query.queryItemValue("order"),
                     QString("asc"));
        QCOMPARE(h.f.store->staffMedia().galleryOrder, QString("asc"));
        // The button is looked up on each try and not kept in a variable, because a rebuild may
        // put a new one in its place.
        QTRY_VERIFY(h.child<QPushButton>("orderAscButton")->property("selected").toBool());
    }
};

// The tests create widgets, so this main function sets up a full QApplication. The .moc file is
// included because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(StaffMediaPanelsTest)
#include "test_staff_media_panels.moc"
