/*
 * Drives the seat, booking, plan and shift tabs of the admin dashboard with real clicks and
 * typing, against a fake service, and checks what the rows show, what is sent and what the snack
 * bar says. A test that needs the dashboard makes its own Screen, queues the service's replies,
 * calls open() for one tab, finds widgets by object name and then reads back the recorded
 * requests. Replies queued before open() feed the first load; those queued later feed the reload
 * that an action causes. The snack bar history is shared by the whole process, so the Screen
 * constructor empties it.
 */
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/booking_dialogs.h"
#include "views/admin_dashboard/bookings_tab.h"
#include "views/admin_dashboard/panels/library_plans_panel.h"
#include "views/admin_dashboard/panels/shift_management_panel.h"
#include "views/admin_dashboard/seat_management_tab.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/overlay.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QtTest>

#include <memory>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// These indexes go to the AdminDashboard constructor and to _navigateToTab, so they must agree
// with the dashboard's own tab numbering. With a wrong one another tab opens, and the lookups by
// object name find nothing or the wrong list.
constexpr int kSeatsTab = 8;
constexpr int kShiftsTab = 9;
constexpr int kPlansTab = 10;
constexpr int kBookingsTab = 11;

// Floor is fixed to "Ground" and section to null, and the expected texts build on that: "Floor:
// Ground    Section: —" on the card and "Seat P1 (PREMIUM - Ground)" in the booking dialog.
// Changing a default here changes those strings too. A null occupant stands for a free seat.
QJsonObject seatJson(int id, const QString &number, const QString &type, const QString &status,
                     const QJsonValue &occupant = QJsonValue::Null,
                     const QString &gender = QStringLiteral("all"))
{
    return {
        {"id", id},     {"seat_number", number}, {"floor", "Ground"},        {"section", QJsonValue::Null},
        {"type", type}, {"status", status},      {"allowed_gender", gender}, {"current_occupant", occupant}};
}

// Duration 30 and price 1000 are what the expected labels such as "Any seat (₹1000 - 30d) [ALL]"
// are made of. A test about a missing name, status or seat type writes its object out by hand
// instead, because this helper fills them all in.
QJsonObject planJson(int id, const QString &name, const QString &seatType, double price = 1000)
{
    return {{"id", id},       {"name", name},       {"seat_type", seatType},       {"price", price},
            {"duration", 30}, {"status", "active"}, {"shift_id", QJsonValue::Null}};
}

// Passing QJsonValue::Null for the status gives a shift that has no status key at all, not one
// whose status is null. The timing and duration texts are fixed, so a row built from this reads
// "6:00 AM - 12:00 PM (6 hours)".
QJsonObject shiftJson(int id, const QString &name, const QJsonValue &status = QStringLiteral("active"))
{
    QJsonObject shift {{"id", id},
                       {"name", name},
                       {"start_time", "06:00"},
                       {"end_time", "12:00"},
                       {"formatted_timing", "6:00 AM - 12:00 PM"},
                       {"duration", "6 hours"}};
    // The key is left out here so that the shift test can tell how a list row and the edit dialog
    // each treat a shift without a status.
    if (!status.isNull())
        shift.insert("status", status);
    return shift;
}

// One admin dashboard on a tab, against the fake service, rebuilt on every store notification as the
// home layout does.
struct Screen
{
    // Members are destroyed in reverse order, so the fixture has to stay above the frame: the
    // dashboard holds a plain pointer to the store and must go first.
    AdminStoreFixture f;
    std::unique_ptr<AdminDashboard> frame;
    // Paths a test has given a list for. open() reads this to decide which lists still need an
    // empty reply.
    QSet<QString> scripted;

    Screen()
    {
        applyTheme();
        // The history outlives a Screen. Without this, SnackBar::last() or a check that the
        // history is no longer empty could be met by a message left over from the test before.
        SnackBar::clearHistory();
        seed(f.store).session().activeRole = QStringLiteral("admin");
        // Each list's first scripted reply is what the tab loads first.
        f.fake.clearScripts();
    }
    ~Screen()
    {
        // A check that fails leaves its test at once, perhaps with a dialog still up. The
        // destructor body runs before the members are destroyed, so the dialogs are closed here
        // while the frame and the store still exist.
        for (Overlay *overlay : Overlay::openOverlays(frame.get()))
            overlay->reject();
    }

    // The list the service sends from now on (after the replies scripted before).
    void setList(const QString &path, const QString &key, const QJsonArray &rows)
    {
        // Wraps the rows under the list's key, for example {"seats": [...]}, and notes the path.
        // Without the note, open() would queue an empty list behind these rows, and a later reload
        // could empty the tab.
        f.fake.script("GET", path, FakeReply::json(200, QJsonObject {{key, rows}}));
        scripted.insert(path);
    }
    void setSeats(const QJsonArray &seats) { setList("/admin/seats", "seats", seats); }
    void setPlans(const QJsonArray &plans) { setList("/admin/library-plans", "plans", plans); }
    void setShifts(const QJsonArray &shifts) { setList("/admin/shifts", "shifts", shifts); }
    void setBookings(const QJsonArray &bookings) { setList("/admin/bookings", "bookings", bookings); }
    void setRequests(const QJsonArray &requests)
    {
        setList("/admin/shift-requests", "shift_requests", requests);
    }
    void setStudents(const QJsonArray &students) { setList("/admin/students", "students", students); }

    // Call this after the replies for the first load are queued and any branches are seeded. A
    // QVERIFY that fails in here normally returns from open() alone and the calling test runs on,
    // so when several failures are reported the first is the one to read.
    void open(int tab, QSize size = QSize(1100, 760))
    {
        const QList<std::pair<QString, QString>> lists {{"/admin/seats", "seats"},
                                                        {"/admin/library-plans", "plans"},
                                                        {"/admin/shifts", "shifts"},
                                                        {"/admin/bookings", "bookings"},
                                                        {"/admin/shift-requests", "shift_requests"},
                                                        {"/admin/students", "students"}};
        // The loop covers the six lists the admin tabs read, so a test has to script just the ones
        // it cares about. The dashboard summary is not among them, which is why the test that
        // opens tab 0 scripts "/admin/dashboard" itself.
        for (const auto &[path, key] : lists) {
            if (!scripted.contains(path))
                setList(path, key, {});
        }
        // The frame gets a callback that ignores its argument, since no test here looks at what
        // the dashboard reports through it.
        frame = std::make_unique<AdminDashboard>(f.store.get(), tab, [](int) {});
        // The frame is the connection's context object, so the connection ends when the frame is
        // destroyed and the lambda cannot run on a dead dashboard. The lambda reads the frame
        // through this Screen, so the Screen must stay where it was built.
        QObject::connect(f.store.get(), &LibraryStore::changed, frame.get(), [this]() { frame->rebuild(); });
        showWindow(frame.get(), size);
        // Typed text and focus go to the active window, so the test waits until the window system
        // has really activated this one.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        // The waits go from the outside in: first the tab itself must exist, then the requests its
        // panels start must finish. Waiting for requests first could succeed before the panels had
        // sent any.
        QTRY_VERIFY(!frame->isTabLoading() && frame->currentTab());
        // The panels' own loads follow the frame's.
        QTRY_VERIFY(seed(f.store).api()->requestsInFlight() == 0);
        // Once the store is idle too, a test can count requests or click a row without catching
        // the tail of the first load.
        QTRY_VERIFY(!f.store->busy().isLoading);
    }
    // Gives null when the current tab has no list of that name. A tab that has just been navigated
    // to may need a QTRY_VERIFY around this call.
    RecordList *list(const QString &name) const { return frame->findChild<RecordList *>(name); }
    template<typename T = Overlay> T *overlay() const { return topOverlay<T>(frame.get()); }
    void shot(const QString &name) const
    {
        // A resize or a new row posts layout requests that wait for the event loop. Delivering
        // them first makes the picture show the finished layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(frame.get(), name);
    }
};

// Gives null for an unknown key; tests that dereference the result at once first wait for the
// expected row count. The pointer leads into the model, so look the row up again after a reload
// instead of keeping it.
const RecordRow *rowOf(RecordList *list, const QString &key)
{
    const QModelIndex index = list->model()->indexOfKey(key);
    return index.isValid() ? &list->model()->row(index.row()) : nullptr;
}

// The ids come in the order the row holds its actions. That order is compared in the booking test
// and is also the position clickAction() passes to the view, so it must not be sorted. The row
// must not be null.
QStringList actionIds(const RecordRow *row)
{
    QStringList ids;
    for (const RecordAction &action : row->actions)
        ids << action.id;
    return ids;
}

void clickAction(RecordList *list, const QString &key, const QString &actionId)
{
    // The view shows the proxy, while keys are looked up in the source model, so the index is
    // mapped before the view sees it. Using the source index directly would hit the wrong row as
    // soon as the proxy sorts or filters.
    const QModelIndex index = list->proxy()->mapFromSource(list->model()->indexOfKey(key));
    // The view knows an action by its position, not its id. For a row with edit, cancel and
    // refund, "cancel" gives 1. An id the row does not have gives -1, so pass one that the row
    // offers in its present state.
    const int action
        = int(actionIds(&list->model()->row(list->model()->indexOfKey(key).row())).indexOf(actionId));
    // A row outside the visible part has its rectangle outside the viewport, where a click would
    // miss it, so it is scrolled in before the rectangle is taken.
    list->view()->scrollTo(index);
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {},
                      list->view()->actionRect(index, action).center());
}

// Picks by the value that will be sent, not by the visible label, so a reworded label does not
// break callers. The position in items() is used as the combo box index, which requires both to be
// in the same order. A value that is not offered fails the test.
void choose(DropDownField *field, const QVariant &value)
{
    const QList<DropDownField::Item> items = field->items();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).value == value) {
            // Going through the combo box emits its usual change signal, so dependent fields
            // react: choosing a seat, for instance, filters the plans.
            field->comboBox()->setCurrentIndex(i);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no item ") + value.toString()));
}

// Gives every label in display order. Comparing the whole list checks filtering, order and wording
// in one step.
QStringList labels(DropDownField *field)
{
    QStringList result;
    for (const DropDownField::Item &item : field->items())
        result << item.label;
    return result;
}

void answer(Screen &s, ConfirmAnswer reply)
{
    // QTRY_VERIFY evaluates its expression again on each try, so the assignment inside it picks up
    // the dialog once it appears. The tests use the same pattern for form dialogs.
    ConfirmDialog *confirm = nullptr;
    QTRY_VERIFY((confirm = s.overlay<ConfirmDialog>()) != nullptr);
    // Yes and No press the real buttons; Dismissed calls reject() with no button involved. The
    // function returns without waiting for the result, so callers wait for the dialog to vanish or
    // for the request to arrive.
    if (reply == ConfirmAnswer::Yes)
        click(confirm->confirmButton());
    else if (reply == ConfirmAnswer::No)
        click(confirm->neutralButton());
    else
        confirm->reject();
}

// The data row's tag as a file name part: "one branch" -> "one_branch".
QString tag()
{
    // Commas go first, then blanks become underscores: "several, starts on the active one" gives
    // "several_starts_on_the_active_one". It needs a current data row, so call it from data-driven
    // tests.
    return QString::fromUtf8(QTest::currentDataTag())
        .remove(QLatin1Char(','))
        .replace(QLatin1Char(' '), QLatin1Char('_'));
}

// Relies on the dialogs in these tests giving their submit button the same object name, which lets
// one helper serve seat, plan, shift and booking forms.
BusyButton *submitOf(QWidget *dialog)
{
    return dialog->findChild<BusyButton *>(QStringLiteral("submitButton"));
}

QString errorText(QWidget *root, const QString &field)
{
    // A field's error label is named after the field, so "price" looks for "priceError". A missing
    // label and a hidden one both give an empty string, so a stale text in a hidden label does not
    // count as an error. The dialog must be on screen, as isVisible() also depends on the parents.
    auto *label = root->findChild<QLabel *>(field + QStringLiteral("Error"));
    return label && label->isVisible() ? label->text() : QString();
}

} // namespace

// addColumn and QFETCH carry values through Qt's meta-type system, which has to know these enums.
// The macro must stand at global scope, outside the namespaces, and before the first use of the
// type in a test table.
Q_DECLARE_METATYPE(brevanta::ConfirmAnswer)
Q_DECLARE_METATYPE(brevanta::SnackKind)

class AdminBookingsTest : public QObject
{
    Q_OBJECT
private slots:
    // --- seats ---

    void seatCardsFollowTheirStatus()
    {
        // The tab opens on an empty list and is filled by a second load, so one test covers the
        // empty state and the switch from it to rows.
        Screen s;
        s.open(kSeatsTab, QSize(1100, 700));
        RecordList *seats = s.list(QStringLiteral("seatList"));
        QVERIFY(seats);
        QTRY_VERIFY(seats->isShowingEmptyState());
        s.shot(QStringLiteral("admin_seats_empty_1100"));

        // Each seat brings one special case: a number without the "Seat" prefix and one that
        // already has it, a capitalised status, and an occupant made of two blanks.
        s.setSeats({seatJson(1, "A01", "premium", "active", "Asha Rao"),
                    seatJson(2, "Seat B2", "general", "maintenance"), seatJson(3, "C3", "general", "Active"),
                    seatJson(4, "D4", "general", "occupied", "  ")});
        s.f.store->loadAdminAssets();
        // The load was started without waiting for it, so the row count is polled before any row
        // is dereferenced.
        QTRY_COMPARE(seats->totalCount(), 4);

        const RecordRow *premium = rowOf(seats, "1");
        QCOMPARE(premium->title, QStringLiteral("Seat A01"));
        QCOMPARE(premium->badges.at(0).text, QStringLiteral("PREMIUM"));
        QCOMPARE(premium->badges.at(0).color, AppTheme::warning());
        QCOMPARE(premium->badges.at(1).color, AppTheme::successColor());
        QCOMPARE(premium->subtitles.at(0).text, QStringLiteral("Floor: Ground    Section: —"));
        QCOMPARE(premium->subtitles.at(1).text, QStringLiteral("Current Occupant: Asha Rao"));
        QCOMPARE(premium->actions.at(1).toolTip, QStringLiteral("Put on Maintenance"));
        // The prefix is added just where it is lacking: "A01" became "Seat A01" above, while "Seat
        // B2" stays as it is and does not turn into "Seat Seat B2".
        QCOMPARE(rowOf(seats, "2")->title, QStringLiteral("Seat B2"));
        QCOMPARE(rowOf(seats, "2")->badges.at(1).color, AppTheme::warning());
        // Seat 2 is in maintenance but has no occupant. The second line follows the occupant and
        // not the status, so it still reads as available; the badge colour carries the status.
        QCOMPARE(rowOf(seats, "2")->subtitles.at(1).text, QStringLiteral("Status: Available for booking"));
        QCOMPARE(rowOf(seats, "2")->actions.at(1).toolTip, QStringLiteral("Mark as Active"));
        // Exact comparisons: "Active" and "occupied" are neither in service nor in maintenance.
        for (const char *key : {"3", "4"}) {
            QCOMPARE(rowOf(seats, key)->badges.at(1).color, AppTheme::errorColor());
            QCOMPARE(rowOf(seats, key)->actions.at(1).toolTip, QStringLiteral("Mark as Active"));
        }
        // Two blanks are not null, so they count as an occupant and are shown untrimmed: one blank
        // after the colon plus the two sent makes three.
        QCOMPARE(rowOf(seats, "4")->subtitles.at(1).text, QStringLiteral("Current Occupant:   "));
        s.shot(QStringLiteral("admin_seats_list_1100"));
        // At 360 wide the list changes to its compact form. The change follows from resize events,
        // so it is waited for before the picture is taken.
        s.frame->resize(360, 640);
        QTRY_VERIFY(seats->view()->isCompact());
        s.shot(QStringLiteral("admin_seats_list_360"));
    }

    void seatCreateGoesToTheActiveBranch_data()
    {
        // In this table 0 means "none": no active branch, no choice made in the dialog, or, for
        // sentBranch, no request expected at all.
        QTest::addColumn<QList<int>>("branchIds");
        QTest::addColumn<int>("activeBranch");
        QTest::addColumn<int>("pickBranch");
        QTest::addColumn<int>("sentBranch");
        // A single known branch is used even when no branch is active.
        QTest::newRow("one branch") << QList<int> {5} << 0 << 0 << 5;
        // With no branches loaded, the active branch of the session is enough.
        QTest::newRow("session branch") << QList<int> {} << 7 << 0 << 7;
        QTest::newRow("several, starts on the active one") << QList<int> {3, 4} << 4 << 0 << 4;
        QTest::newRow("several, another chosen") << QList<int> {3, 4} << 4 << 3 << 3;
        QTest::newRow("none known") << QList<int> {} << 0 << 0 << 0;
    }
    void seatCreateGoesToTheActiveBranch()
    {
        QFETCH(QList<int>, branchIds);
        QFETCH(int, activeBranch);
        QFETCH(int, pickBranch);
        QFETCH(int, sentBranch);
        Screen s;
        // Branches are seeded before open(), so they are in the store by the time the dialog is
        // built and decides whether to show a branch field.
        for (int id : branchIds)
            seed(s.f.store).branch().branches.append(
                Branch::fromJson({{"id", id}, {"name", QStringLiteral("Branch %1").arg(id)}}));
        if (activeBranch)
            seed(s.f.store).branch().activeBranch
                = Branch::fromJson({{"id", activeBranch}, {"name", "Active"}});
        s.f.fake.script("POST", "/admin/seats",
                        FakeReply::json(200, QJsonObject {{"seat", QJsonObject {{"id", 9}}}}));
        s.open(kSeatsTab);
        click(s.frame->findChild<QPushButton *>(QStringLiteral("addSeatButton")));
        FormDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.overlay<FormDialog>()) != nullptr);
        auto *branch = dialog->findChild<DropDownField *>(QStringLiteral("branchField"));
        // The branch field exists just when there is a choice, so with 0 or 1 known branches the
        // pointer is null. A row with a pickBranch must therefore list at least two branches.
        QCOMPARE(branch != nullptr, branchIds.size() > 1);
        if (pickBranch)
            choose(branch, pickBranch);

        // Submitting the untouched form must stop at the missing number. The no-branch row also
        // gets this message first, so field errors come before the branch check.
        click(submitOf(dialog));
        QCOMPARE(errorText(dialog, "seatNumber"), QStringLiteral("Required"));
        // The padding is there to show that text is trimmed before it is sent: "  A-12 " must
        // arrive as "A-12" and " Quiet " as "Quiet".
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("seatNumber")), QStringLiteral("  A-12 "));
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("section")), QStringLiteral(" Quiet "));
        choose(dialog->findChild<DropDownField *>(QStringLiteral("seatTypeField")),
               QStringLiteral("premium"));
        choose(dialog->findChild<DropDownField *>(QStringLiteral("allowedGenderField")),
               QStringLiteral("female"));
        s.shot(QStringLiteral("admin_seats_add_") + tag());
        click(submitOf(dialog));
        // Without a branch the form is refused in the dialog itself: the banner explains it, and
        // the request log must still be empty once the banner is up.
        if (!sentBranch) {
            auto *banner = dialog->findChild<QLabel *>(QStringLiteral("dialogErrorText"));
            QTRY_VERIFY(banner && banner->isVisible());
            QCOMPARE(banner->text(), QStringLiteral("No branch selected."));
            QVERIFY(s.f.fake.requestsTo("POST", "/admin/seats").isEmpty());
            s.shot(QStringLiteral("admin_seats_add_no_branch"));
            return;
        }
        QTRY_VERIFY(s.f.fake.lastRequest("POST", "/admin/seats"));
        const RecordedRequest sent = *s.f.fake.lastRequest("POST", "/admin/seats");
        // The comparison covers the order of the keys as well as their presence. It is the order
        // in which the body was written, not the alphabetical one that QJsonObject::keys() gives.
        QCOMPARE(sent.jsonKeys(),
                 (QStringList {"seat_number", "branch_id", "floor", "section", "type", "allowed_gender",
                               "status"}));
        QCOMPARE(sent.json().value("seat_number").toString(), QStringLiteral("A-12"));
        QCOMPARE(sent.json().value("branch_id").toInt(), sentBranch);
        // The floor was left empty and must go out as an explicit null. A missing key would fail
        // here as well, because an undefined QJsonValue is not null.
        QVERIFY(sent.json().value("floor").isNull());
        QCOMPARE(sent.json().value("section").toString(), QStringLiteral("Quiet"));
        QCOMPARE(sent.json().value("type").toString(), QStringLiteral("premium"));
        QCOMPARE(sent.json().value("allowed_gender").toString(), QStringLiteral("female"));
        QCOMPARE(sent.json().value("status").toString(), QStringLiteral("active"));
        QTRY_VERIFY(!s.overlay<FormDialog>());
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Seat created successfully!"));
    }

    void seatEditKeepsWhatItDoesNotOffer()
    {
        Screen s;
        // The type "vip" and the gender "any" are values the form does not normally offer. The
        // type must survive an edit unchanged, while "any" is shown and sent back as "all".
        s.setSeats({seatJson(1, "A01", "vip", "maintenance", "Asha Rao", "any"),
                    seatJson(2, "B02", "general", "active")});
        // Two replies are queued for the same request: the first submit gets the refusal, the
        // second the success.
        s.f.fake.script("PUT", "/admin/seats/1",
                        FakeReply::json(422, QJsonObject {{"message", "Seat number taken"}}));
        s.f.fake.script("PUT", "/admin/seats/1",
                        FakeReply::json(200, QJsonObject {{"seat", QJsonObject {{"id", 1}}}}));
        s.open(kSeatsTab);
        RecordList *seats = s.list(QStringLiteral("seatList"));
        QTRY_COMPARE(seats->totalCount(), 2);
        clickAction(seats, "1", "edit");
        FormDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.overlay<FormDialog>()) != nullptr);
        auto *gender = dialog->findChild<DropDownField *>(QStringLiteral("allowedGenderField"));
        QCOMPARE(gender->value().toString(), QStringLiteral("all"));
        // The gender of this occupied seat is locked, and a visible note says so. The locked value
        // is still part of what is sent, as the key list further down shows.
        QVERIFY(!gender->comboBox()->isEnabled());
        auto *locked = dialog->findChild<QWidget *>(QStringLiteral("genderLocked"));
        QVERIFY(locked && locked->isVisible());
        QCOMPARE(dialog->findChild<DropDownField *>(QStringLiteral("seatTypeField"))->value().toString(),
                 QStringLiteral("vip"));
        // Blanks alone count as no floor: the field keeps the three blanks after the refusal, but
        // the request carries null.
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("floor")), QStringLiteral("   "));
        s.shot(QStringLiteral("admin_seats_edit_locked_1100"));

        // A refusal shows the store's text and keeps what was typed.
        click(submitOf(dialog));
        auto *banner = dialog->findChild<QLabel *>(QStringLiteral("dialogErrorText"));
        QTRY_VERIFY(banner && banner->isVisible());
        QCOMPARE(banner->text(), QStringLiteral("Seat number taken"));
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("floor"))->text(), QStringLiteral("   "));
        s.shot(QStringLiteral("admin_seats_edit_failed_1100"));

        click(submitOf(dialog));
        QTRY_VERIFY(!s.overlay<FormDialog>());
        const RecordedRequest sent = *s.f.fake.lastRequest("PUT", "/admin/seats/1");
        // Unlike a new seat, an edit sends no branch_id, so a seat cannot change branch through
        // this form. The status goes along unchanged although the form was not used to alter it.
        QCOMPARE(sent.jsonKeys(),
                 (QStringList {"seat_number", "floor", "section", "type", "allowed_gender", "status"}));
        QVERIFY(sent.json().value("floor").isNull());
        QCOMPARE(sent.json().value("type").toString(), QStringLiteral("vip"));
        QCOMPARE(sent.json().value("allowed_gender").toString(), QStringLiteral("all"));
        QCOMPARE(sent.json().value("status").toString(), QStringLiteral("maintenance"));
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Seat details updated successfully!"));
    }

    void seatStatusSwitchAndDelete_data()
    {
        // The first column is the seat's present status, the second the title of the confirm
        // dialog, the third the status that must be sent.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sent");
        QTest::newRow("active") << "active"
                                << "Put on Maintenance"
                                << "maintenance";
        QTest::newRow("maintenance") << "maintenance"
                                     << "Mark as Active"
                                     << "active";
        // The comparison is exact, so just "active" leads to maintenance. Any other spelling or
        // value in this table, "Active" and "occupied" included, is switched to "active".
        QTest::newRow("capitalised") << "Active"
                                     << "Mark as Active"
                                     << "active";
        QTest::newRow("occupied") << "occupied"
                                  << "Mark as Active"
                                  << "active";
    }
    void seatStatusSwitchAndDelete()
    {
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(QString, sent);
        Screen s;
        s.setSeats({seatJson(1, "A01", "general", status)});
        s.f.fake.script("PATCH", "/admin/seats/1/status", FakeReply::json(200, QJsonObject {}));
        s.f.fake.script("DELETE", "/admin/seats/1", FakeReply::json(200, QJsonObject {}));
        s.open(kSeatsTab);
        RecordList *seats = s.list(QStringLiteral("seatList"));
        QTRY_COMPARE(seats->totalCount(), 1);

        clickAction(seats, "1", "toggle");
        // The dialog is looked up afresh for each check instead of being kept in a pointer, since
        // it goes away once it is answered.
        QTRY_VERIFY(s.overlay<ConfirmDialog>());
        QCOMPARE(s.overlay<ConfirmDialog>()->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
                 title);
        QVERIFY(
            s.overlay<ConfirmDialog>()->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text()
            == QStringLiteral("Are you sure you want to change status of seat \"A01\" to \"%1\"?").arg(sent));
        answer(s, ConfirmAnswer::Yes);
        QTRY_VERIFY(s.f.fake.lastRequest("PATCH", "/admin/seats/1/status"));
        QCOMPARE(s.f.fake.lastRequest("PATCH", "/admin/seats/1/status")->json(),
                 (QJsonObject {{"status", sent}}));

        // Dismissed or declined, the delete sends nothing.
        QTRY_VERIFY(!s.f.store->busy().isLoading);
        clickAction(seats, "1", "delete");
        answer(s, ConfirmAnswer::Dismissed);
        // The old dialog must be gone before the next click. Otherwise the next answer() could
        // find it again and reply to the wrong one.
        QTRY_VERIFY(!s.overlay<ConfirmDialog>());
        clickAction(seats, "1", "delete");
        answer(s, ConfirmAnswer::No);
        QTRY_VERIFY(!s.overlay<ConfirmDialog>());
        QVERIFY(s.f.fake.requestsTo("DELETE", "/admin/seats/1").isEmpty());
        clickAction(seats, "1", "delete");
        answer(s, ConfirmAnswer::Yes);
        // Three clicks on delete but one confirmation, so exactly one request may be in the log.
        QTRY_COMPARE(s.f.fake.requestsTo("DELETE", "/admin/seats/1").size(), 1);
    }

    // --- bookings ---

    void bookingCardsAndRequests()
    {
        Screen s;
        // The three bookings differ in how the seat is written ("seat 4", "N/A", "#7") and in
        // status. Booking 12 also lacks a student and a plan, to bring out the fallback texts.
        s.setBookings({
            QJsonObject {{"id", 11},
                         {"student_name", "Asha Rao"},
                         {"student_mobile", "9876500011"},
                         {"seat_number", "seat 4"},
                         {"plan_name", "Monthly"},
                         {"start_date", "2025-01-01"},
                         {"end_date", "2025-01-31"},
                         {"status", "active"}},
            QJsonObject {{"id", 12},
                         {"seat_number", "N/A"},
                         {"start_date", "2025-02-01"},
                         {"end_date", "2025-02-28"},
                         {"status", "Active"}},
            QJsonObject {
                {"id", 13}, {"student_name", "Ravi"}, {"seat_number", "#7"}, {"status", "cancelled"}},
        });
        // Pending requests are picked without regard to case: "Pending" and "PENDING" are kept,
        // "approved" is dropped, which leaves the 2 in the box's title.
        s.setRequests(
            {QJsonObject {{"id", 1},
                          {"student_name", "Asha Rao"},
                          {"old_seat_id", 4},
                          {"new_seat_id", 9},
                          {"status", "Pending"}},
             QJsonObject {{"id", 2}, {"old_seat_id", 5}, {"new_seat_id", 6}, {"status", "PENDING"}},
             QJsonObject {{"id", 3}, {"old_seat_id", 5}, {"new_seat_id", 6}, {"status", "approved"}}});
        s.open(kBookingsTab);
        RecordList *bookings = s.list(QStringLiteral("bookingList"));
        QTRY_COMPARE(bookings->totalCount(), 3);
        const RecordRow *active = rowOf(bookings, "11");
        QCOMPARE(active->badges.at(0).text, QStringLiteral("ACTIVE"));
        QCOMPARE(active->badges.at(0).color, AppTheme::successColor());
        QCOMPARE(active->subtitles.at(0).text, QStringLiteral("Student: Asha Rao (9876500011)"));
        QCOMPARE(active->subtitles.at(1).text, QStringLiteral("Duration: 2025-01-01 to 2025-01-31"));
        // The card writes its own "Seat: " label, so a leading "seat " or "#" in the data is taken
        // off: "seat 4" shows as 4 and "#7" as 7, while "N/A" passes through.
        QCOMPARE(active->tags.at(0).text, QStringLiteral("Seat: 4"));
        // Cancel and refund are offered for the exact status "active". Booking 12 with "Active" is
        // treated as not running: a muted badge, and delete in place of the other two.
        QCOMPARE(actionIds(active), (QStringList {"edit", "cancel", "refund"}));
        const RecordRow *capitalised = rowOf(bookings, "12");
        QCOMPARE(capitalised->badges.at(0).color, AppTheme::mutedText());
        QCOMPARE(capitalised->subtitles.at(0).text, QStringLiteral("Student: Unknown (N/A)"));
        QCOMPARE(capitalised->tags.at(0).text, QStringLiteral("Seat: N/A"));
        QCOMPARE(capitalised->tags.at(1).text, QStringLiteral("Plan: N/A"));
        QCOMPARE(actionIds(capitalised), (QStringList {"edit", "delete"}));
        QCOMPARE(rowOf(bookings, "13")->badges.at(0).color, AppTheme::errorColor());
        QCOMPARE(rowOf(bookings, "13")->tags.at(0).text, QStringLiteral("Seat: 7"));

        RecordList *requests = s.list(QStringLiteral("shiftRequestList"));
        QTRY_COMPARE(requests->totalCount(), 2);
        QVERIFY(s.frame->findChild<QWidget *>(QStringLiteral("shiftRequestBox"))->isVisible());
        QCOMPARE(s.frame->findChild<QLabel *>(QStringLiteral("shiftRequestTitle"))->text(),
                 QStringLiteral("Pending Seat Shift Requests (2)"));
        QCOMPARE(rowOf(requests, "1")->subtitles.at(0).text, QStringLiteral("Seat transfer: #4 → #9"));
        // Request 2 has no student name, so its title falls back to a general one.
        QCOMPARE(rowOf(requests, "2")->title, QStringLiteral("Student Request"));
        s.shot(QStringLiteral("admin_bookings_list_1100"));
        s.frame->resize(360, 640);
        QTRY_VERIFY(bookings->view()->isCompact());
        s.shot(QStringLiteral("admin_bookings_list_360"));
    }

    // The request box is as tall as its rows, in a wide window and in a narrow one where each row
    // stands its buttons under the text.
    void requestBoxFitsItsRows_data()
    {
        // The narrow width matters because a row grows taller there; two rows at that width show
        // whether the box adds up the taller heights.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::newRow("one row at 1100") << 1100 << 1;
        QTest::newRow("one row at 360") << 360 << 1;
        QTest::newRow("two rows at 360") << 360 << 2;
    }

    void requestBoxFitsItsRows()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        Screen s;
        QJsonArray requests;
        for (int id = 1; id <= count; ++id)
            requests.append(QJsonObject {{"id", id},
                                         {"student_name", QStringLiteral("Student %1").arg(id)},
                                         {"old_seat_id", 4},
                                         {"new_seat_id", 9},
                                         {"status", "pending"}});
        s.setRequests(requests);
        s.open(kBookingsTab, QSize(width, 760));
        RecordList *list = s.list(QStringLiteral("shiftRequestList"));
        QTRY_COMPARE(list->totalCount(), count);
        // The row heights depend on the final width, so measuring starts after the window has
        // stopped changing.
        waitUntilStill(s.frame.get());
        RecordListView *view = list->view();
        // If the last row fits, so do those above it. QRect::bottom() is the last pixel inside the
        // rectangle, so in a viewport 100 high it may be 99 at most, hence the strict comparison
        // that follows.
        const QModelIndex last = view->model()->index(count - 1, 0);
        // Every row shows whole, and nothing stands below the last one.
        QTRY_VERIFY(view->visualRect(last).bottom() < view->viewport()->height());
        // Equal heights mean that the list has no room left over for a header or a gap around its
        // view.
        QTRY_COMPARE(list->height(), view->height());
    }

    void bookingsEmpty()
    {
        Screen s;
        // No list is scripted, so open() supplies empty ones. The request box is still created but
        // stays hidden, which is why it is looked up and then asked for its visibility.
        s.open(kBookingsTab);
        RecordList *bookings = s.list(QStringLiteral("bookingList"));
        QTRY_VERIFY(bookings->isShowingEmptyState());
        QVERIFY(!s.frame->findChild<QWidget *>(QStringLiteral("shiftRequestBox"))->isVisible());
        s.shot(QStringLiteral("admin_bookings_empty_1100"));
    }

    void bookingRowActions_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        // Cancel and refund use the same address and differ just in the refund flag, so the body
        // is what tells them apart.
        QTest::newRow("cancel") << "active"
                                << "cancel"
                                << "Cancel Booking"
                                << "POST"
                                << "/admin/bookings/11/cancel" << QJsonObject {{"refund", false}};
        QTest::newRow("refund") << "active"
                                << "refund"
                                << "Refund & Cancel Booking"
                                << "POST"
                                << "/admin/bookings/11/cancel" << QJsonObject {{"refund", true}};
        // Delete needs a booking that is no longer active, since an active row does not offer it.
        // Its request has no body, which compares equal to an empty object.
        QTest::newRow("delete") << "expired"
                                << "delete"
                                << "Delete Booking"
                                << "DELETE"
                                << "/admin/bookings/11" << QJsonObject {};
    }
    void bookingRowActions()
    {
        QFETCH(QString, status);
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        Screen s;
        s.setBookings({QJsonObject {{"id", 11}, {"student_name", "Asha"}, {"status", status}}});
        // The reply is held back for a moment. With an immediate answer the row could be free
        // again before the test had seen it busy.
        s.f.fake.script(method, path, FakeReply::json(200, QJsonObject {}, 150));
        s.open(kBookingsTab);
        RecordList *bookings = s.list(QStringLiteral("bookingList"));
        QTRY_COMPARE(bookings->totalCount(), 1);

        clickAction(bookings, "11", action);
        answer(s, ConfirmAnswer::Dismissed);
        QTRY_VERIFY(!s.overlay<ConfirmDialog>());
        // A dismissed dialog must send nothing. This also makes the later count of one request
        // belong to the confirmed click alone.
        QVERIFY(s.f.fake.requestsTo(method, path).isEmpty());

        clickAction(bookings, "11", action);
        QTRY_VERIFY(s.overlay<ConfirmDialog>());
        QCOMPARE(s.overlay<ConfirmDialog>()->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
                 title);
        if (action == QLatin1String("delete")) {
            QCOMPARE(
                s.overlay<ConfirmDialog>()->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                QStringLiteral("Permanently delete booking #11 for Asha?"));
        }
        s.shot(QStringLiteral("admin_bookings_confirm_") + action);
        answer(s, ConfirmAnswer::Yes);
        // The row is busy until the answer: a second click sends nothing more.
        QTRY_VERIFY(bookings->isRowBusy("11"));
        // The second click comes while the first request is still running, and must not even open
        // a dialog.
        clickAction(bookings, "11", action);
        QVERIFY(!s.overlay<ConfirmDialog>());
        QTRY_VERIFY(!bookings->isRowBusy("11"));
        // Requests are counted after the row is free again, so one sent by the second click would
        // be in the log by now.
        const QList<RecordedRequest> sent = s.f.fake.requestsTo(method, path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json(), body);
    }

    void shiftRequestDecisions_data()
    {
        // With shellClears set, a listener empties the store's error on every change, as a
        // surrounding layout may do after showing it. The message from the service is then lost,
        // and the tab must fall back to its own text.
        QTest::addColumn<bool>("approve");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shellClears");
        QTest::addColumn<QString>("text");
        QTest::addColumn<SnackKind>("kind");
        // On success the text is fixed and the service's message is not used, though the fake
        // reply carries "Already decided" in all five cases.
        QTest::newRow("approved") << true << 200 << false << "Seat transfer approved successfully."
                                  << SnackKind::Success;
        QTest::newRow("rejected") << false << 200 << false << "Seat transfer request rejected."
                                  << SnackKind::Warning;
        // The same refusal gives two texts: "Already decided" while the error can still be read,
        // and "Approval failed." in the next row, where it has been cleared.
        QTest::newRow("approve refused") << true << 422 << false << "Already decided" << SnackKind::Failure;
        QTest::newRow("approve failed, text shown")
            << true << 422 << true << "Approval failed." << SnackKind::Failure;
        QTest::newRow("reject failed, text shown")
            << false << 422 << true << "Rejection failed." << SnackKind::Failure;
    }
    void shiftRequestDecisions()
    {
        QFETCH(bool, approve);
        QFETCH(int, status);
        QFETCH(bool, shellClears);
        QFETCH(QString, text);
        QFETCH(SnackKind, kind);
        Screen s;
        s.setRequests({QJsonObject {{"id", 8},
                                    {"student_name", "Asha"},
                                    {"old_seat_id", 4},
                                    {"new_seat_id", 9},
                                    {"status", "pending"}}});
        const QString path = QStringLiteral("/admin/shift-requests/8/") + (approve ? "approve" : "reject");
        s.f.fake.script("POST", path, FakeReply::json(status, QJsonObject {{"message", "Already decided"}}));
        s.open(kBookingsTab);
        RecordList *requests = s.list(QStringLiteral("shiftRequestList"));
        QTRY_COMPARE(requests->totalCount(), 1);
        // Queued after open(), so the first load still shows the request and the reload after the
        // decision finds none.
        s.setRequests({});
        if (shellClears)
            QObject::connect(s.f.store.get(), &LibraryStore::changed, s.f.store.get(),
                             [&s]() { seed(s.f.store).clearError(); });
        clickAction(requests, "8", approve ? "approve" : "reject");
        // The constructor emptied the history, so the first entry is the one this decision made.
        QTRY_VERIFY(!SnackBar::history().isEmpty());
        QCOMPARE(SnackBar::last()->text, text);
        QCOMPARE(SnackBar::last()->kind, kind);
        // Just the accepted decisions are followed by a look at the box, which disappears because
        // the reloaded list is empty.
        if (status == 200)
            QTRY_VERIFY(!s.frame->findChild<QWidget *>(QStringLiteral("shiftRequestBox"))->isVisible());
    }

    // One guard per request, whichever tab shows it: a transfer being approved from the overview cannot be
    // approved again from the Bookings tab until its answer is in.
    void aRunningDecisionHoldsTheRowOnEveryTab()
    {
        Screen s;
        s.setRequests({QJsonObject {{"id", 8},
                                    {"student_name", "Asha"},
                                    {"old_seat_id", 4},
                                    {"new_seat_id", 9},
                                    {"status", "pending"}}});
        // The overview needs a reply that open() does not supply.
        s.f.fake.script("GET", "/admin/dashboard", FakeReply::json(200, QJsonObject {}));
        // The delay has to outlast the change to the Bookings tab, so that the second click falls
        // within the running decision.
        s.f.fake.script("POST", "/admin/shift-requests/8/approve", FakeReply::json(200, QJsonObject {}, 400));
        s.open(0);
        QWidget *overviewRow = nullptr;
        QTRY_VERIFY((overviewRow = s.frame->findChild<QWidget *>(QStringLiteral("shiftRequestRow")))
                    != nullptr);
        auto *approve = overviewRow->findChild<QPushButton *>(QStringLiteral("approveRequest"));
        QTRY_VERIFY(approve->isVisible());
        click(approve);
        // The tab is changed after the request has gone out, so the guard is known to be set by
        // then.
        QTRY_COMPARE(s.f.fake.requestsTo("POST", "/admin/shift-requests/8/approve").size(), 1);

        s.frame->_navigateToTab(kBookingsTab);
        RecordList *requests = nullptr;
        QTRY_VERIFY((requests = s.list(QStringLiteral("shiftRequestList"))) != nullptr);
        QTRY_COMPARE(requests->totalCount(), 1);
        // The row was never clicked on this tab, yet it must be busy at once. The state is kept
        // with the dashboard's decisions under shiftRequestKey(8), not in the row or its panel.
        QVERIFY(requests->isRowBusy(QStringLiteral("8")));
        clickAction(requests, "8", "approve");
        // The count is taken when the guard has been released. Two requests would mean that the
        // second click got through.
        QTRY_VERIFY(!s.frame->decisions()->isDeciding(shiftRequestKey(8)));
        QCOMPARE(s.f.fake.requestsTo("POST", "/admin/shift-requests/8/approve").size(), 1);
    }

    // --- new booking ---

    void planFitsSeat_data()
    {
        // A plan fits any seat when its type is "all", "both", "any" or empty, and any plan fits
        // while no seat is chosen. Otherwise the two types must match, so "general" for a
        // "premium" seat is the one refusal in the table.
        QTest::addColumn<QString>("planType");
        QTest::addColumn<QString>("seatType");
        QTest::addColumn<bool>("fits");
        QTest::newRow("all") << "all"
                             << "premium" << true;
        QTest::newRow("both") << "both"
                              << "premium" << true;
        QTest::newRow("any") << "any"
                             << "general" << true;
        QTest::newRow("empty") << ""
                               << "premium" << true;
        QTest::newRow("same") << "premium"
                              << "premium" << true;
        QTest::newRow("other") << "general"
                               << "premium" << false;
        QTest::newRow("no seat chosen") << "general"
                                        << "" << true;
    }
    void planFitsSeat()
    {
        QFETCH(QString, planType);
        QFETCH(QString, seatType);
        QFETCH(bool, fits);
        // planFits() is called directly, so this rule is checked without a dashboard or a dialog.
        QCOMPARE(NewBookingDialog::planFits(planType, seatType), fits);
    }

    void newBookingFindsChoosesAndSends()
    {
        Screen s;
        // Seat P1 has the type "Premium", to be matched with the plan type "premium". Seat G1 has
        // neither floor nor status: it must still be offered, with "G" standing in for the floor.
        s.setSeats({seatJson(3, "P1", "Premium", "active"),
                    QJsonObject {{"id", 4}, {"seat_number", "G1"}, {"type", "general"}}});
        // Plans 23 and 24 are open to any seat, one through "ALL" in capitals and one through an
        // empty type.
        s.setPlans({planJson(21, "Monthly", "general", 1200),
                    planJson(22, "Premium Month", "premium", 1999.5), planJson(23, "Any seat", "ALL"),
                    planJson(24, "Open", "")});
        s.setStudents((QJsonArray {
            QJsonObject {{"id", 7}, {"name", "Asha Rao"}, {"mobile", "9876500011"}, {"wallet_balance", 150}},
            QJsonObject {{"id", 8},
                         {"name", "Ravi Kumar"},
                         {"mobile", "9123400022"},
                         {"student_code", "LIB-77"},
                         {"wallet_balance", 20.5}},
        }));
        // The first attempt is refused and the second accepted, which lets the test check that the
        // choices survive a refusal.
        s.f.fake.script("POST", "/admin/bookings",
                        FakeReply::json(422, QJsonObject {{"message", "Seat taken"}}));
        s.f.fake.script("POST", "/admin/bookings",
                        FakeReply::json(200, QJsonObject {{"booking", QJsonObject {{"id", 30}}}}));
        s.open(kBookingsTab);
        // Both loads are finished before the dialog opens, so its fields can be compared right
        // away.
        run(s.f.store->loadAdminStudents());
        run(s.f.store->loadAdminAssets());
        click(s.frame->findChild<QPushButton *>(QStringLiteral("newBookingButton")));
        NewBookingDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.overlay<NewBookingDialog>()) != nullptr);
        auto *student = dialog->findChild<DropDownField *>(QStringLiteral("studentField"));
        auto *seat = dialog->findChild<DropDownField *>(QStringLiteral("seatField"));
        auto *plan = dialog->findChild<DropDownField *>(QStringLiteral("planField"));

        click(submitOf(dialog));
        for (const char *field : {"student", "seat", "plan"})
            QCOMPARE(errorText(dialog, field), QStringLiteral("Required"));
        // Whole balances show no decimals and others show two: 150 gives "₹150", 20.5 gives
        // "₹20.50".
        QCOMPARE(
            labels(student),
            (QStringList {"Asha Rao (9876500011 - Bal: ₹150)", "Ravi Kumar (9123400022 - Bal: ₹20.50)"}));
        QCOMPARE(labels(seat), (QStringList {"Seat P1 (PREMIUM - Ground)", "Seat G1 (GENERAL - G)"}));
        // No seat is chosen yet, so all four plans are offered.
        QCOMPARE(plan->items().size(), 4);
        s.shot(QStringLiteral("admin_new_booking_required_1100"));

        auto *search = dialog->findChild<QLineEdit *>(QStringLiteral("studentSearch"));
        // The search trims its text and also looks at the student code: "LIB-7" is part of
        // "LIB-77", and the code does not appear in the label.
        typeInto(search, QStringLiteral(" LIB-7 "));
        QCOMPARE(labels(student), (QStringList {"Ravi Kumar (9123400022 - Bal: ₹20.50)"}));
        // "00" occurs in both mobile numbers, so both students come back.
        typeInto(search, QStringLiteral("00"));
        QCOMPARE(student->items().size(), 2);
        choose(student, 7);
        // The search now matches Ravi alone, but Asha has already been chosen. Filtering must not
        // drop or replace that choice, or the booking would go to the wrong student.
        typeInto(search, QStringLiteral("ravi"));
        QCOMPARE(student->value().toInt(), 7);

        // Plan 21 is for general seats. Choosing the premium seat 3 afterwards must clear it,
        // since it is no longer on offer; plans 22, 23 and 24 remain.
        choose(plan, 21);
        choose(seat, 3);
        QVERIFY(!plan->hasValue());
        QCOMPARE(labels(plan),
                 (QStringList {"Premium Month (₹1999.50 - 30d) [PREMIUM]", "Any seat (₹1000 - 30d) [ALL]",
                               "Open (₹1000 - 30d) []"}));
        // Plan 23 fits both seats, so changing from seat 3 to seat 4 must leave it chosen.
        choose(plan, 23);
        choose(seat, 4);
        QCOMPARE(plan->value().toInt(), 23);

        // A refusal keeps the choices and shows the store's text, although the error channel was emptied.
        QObject::connect(s.f.store.get(), &LibraryStore::changed, s.f.store.get(),
                         [&s]() { seed(s.f.store).clearError(); });
        click(submitOf(dialog));
        auto *banner = dialog->findChild<QLabel *>(QStringLiteral("dialogErrorText"));
        QTRY_VERIFY(banner && banner->isVisible());
        QCOMPARE(banner->text(), QStringLiteral("Seat taken"));
        QCOMPARE(plan->value().toInt(), 23);
        s.shot(QStringLiteral("admin_new_booking_failed_1100"));
        click(submitOf(dialog));
        QTRY_VERIFY(!s.overlay<NewBookingDialog>());
        // The body carries the three ids and nothing else; price and dates are not sent. They are
        // the choices made before the refusal, so the second submit needed no new input.
        QCOMPARE(s.f.fake.lastRequest("POST", "/admin/bookings")->json(),
                 (QJsonObject {{"student_id", 7}, {"seat_id", 4}, {"plan_id", 23}}));
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Seat booked successfully."));
    }

    void newBookingCompact()
    {
        Screen s;
        // Nothing is scripted here, so the dialog also has to open with no students, seats or
        // plans to offer.
        s.open(kBookingsTab, QSize(360, 640));
        click(s.frame->findChild<QPushButton *>(QStringLiteral("newBookingButton")));
        QTRY_VERIFY(s.overlay<NewBookingDialog>());
        // The title's close button closes it.
        s.shot(QStringLiteral("admin_new_booking_360"));
        click(s.overlay<NewBookingDialog>()->findChild<QWidget *>(QStringLiteral("dialogCloseButton")));
        QTRY_VERIFY(!s.overlay<NewBookingDialog>());
    }

    // --- edit booking ---

    void editBookingStartsFromTheBooking_data()
    {
        // The seat column is the id the dialog should start from; 0 means that no seat can be
        // matched.
        QTest::addColumn<QJsonObject>("booking");
        QTest::addColumn<int>("seat");
        QTest::addColumn<QString>("status");
        // This booking carries no ids: the seat is found by its number, "G1" giving 4, and the
        // plan by its name, "Monthly" giving 21. The status is brought to lower case to match an
        // item.
        QTest::newRow("seat by number, capitalised status") << QJsonObject {{"id", 11},
                                                                            {"seat_number", "G1"},
                                                                            {"plan_name", "Monthly"},
                                                                            {"start_date", "2025-01-01"},
                                                                            {"end_date", "2025-01-31"},
                                                                            {"status", "Active"}}
                                                            << 4 << "active";
        // Here the ids come from nested objects. "suspended" is kept as the chosen status, so that
        // saving does not silently change it.
        QTest::newRow("seat object, status not offered")
            << QJsonObject {{"id", 11},
                            {"seat", QJsonObject {{"id", 3}, {"seat_number", "P1"}}},
                            {"library_plan", QJsonObject {{"id", 21}}},
                            {"start_date", "2025-01-01"},
                            {"end_date", "2025-01-31"},
                            {"status", "suspended"}}
            << 3 << "suspended";
        // No seat is called "Z9", so the field stays empty. The missing status starts as "active".
        QTest::newRow("no matching seat") << QJsonObject {{"id", 11},
                                                          {"seat_number", "Z9"},
                                                          {"plan_name", "Monthly"},
                                                          {"start_date", "2025-01-01"},
                                                          {"end_date", "2025-01-31"}}
                                          << 0 << "active";
    }
    void editBookingStartsFromTheBooking()
    {
        QFETCH(QJsonObject, booking);
        QFETCH(int, seat);
        QFETCH(QString, status);
        Screen s;
        s.setSeats({seatJson(3, "P1", "premium", "active"), seatJson(4, "G1", "general", "active")});
        s.setPlans({planJson(21, "Monthly", "general"), planJson(22, "Premium Month", "premium")});
        s.setBookings({booking});
        s.f.fake.script("PUT", "/admin/bookings/11", FakeReply::json(200, QJsonObject {}));
        s.open(kBookingsTab);
        run(s.f.store->loadAdminAssets());
        RecordList *bookings = s.list(QStringLiteral("bookingList"));
        QTRY_COMPARE(bookings->totalCount(), 1);
        clickAction(bookings, "11", "edit");
        EditBookingDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.overlay<EditBookingDialog>()) != nullptr);
        auto *seatField = dialog->findChild<DropDownField *>(QStringLiteral("seatField"));
        QCOMPARE(seatField->hasValue(), seat != 0);
        // Plans are not filtered by seat type here, as they are for a new booking: "Premium Month"
        // is listed for the general seat G1 too. The labels leave out the type in brackets.
        QCOMPARE(labels(dialog->findChild<DropDownField *>(QStringLiteral("planField"))),
                 (QStringList {"Monthly (₹1000 - 30d)", "Premium Month (₹1000 - 30d)"}));
        QCOMPARE(dialog->findChild<DropDownField *>(QStringLiteral("statusField"))->value().toString(),
                 status);
        s.shot(QStringLiteral("admin_edit_booking_") + tag());
        // An unmatched seat must be chosen before saving. The local value is changed along with
        // the field, so the checks below hold for all three rows.
        if (!seat) {
            click(submitOf(dialog));
            QCOMPARE(errorText(dialog, "seat"), QStringLiteral("Required"));
            QVERIFY(s.f.fake.requestsTo("PUT", "/admin/bookings/11").isEmpty());
            choose(seatField, 3);
            seat = 3;
        }
        // Dates go as typed.
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("endDate")), QStringLiteral(" 31/01/2025"));
        click(submitOf(dialog));
        QTRY_VERIFY(!s.overlay<EditBookingDialog>());
        const RecordedRequest sent = *s.f.fake.lastRequest("PUT", "/admin/bookings/11");
        // An edit names the plan library_plan_id, while a new booking sends plan_id.
        QCOMPARE(sent.jsonKeys(),
                 (QStringList {"seat_id", "library_plan_id", "start_date", "end_date", "status"}));
        QCOMPARE(sent.json().value("seat_id").toInt(), seat);
        QCOMPARE(sent.json().value("library_plan_id").toInt(), 21);
        // The leading blank and the unusual form both arrive unchanged, unlike seat, plan and
        // shift names, which are trimmed.
        QCOMPARE(sent.json().value("end_date").toString(), QStringLiteral(" 31/01/2025"));
        QCOMPARE(sent.json().value("status").toString(), status);
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Booking updated successfully!"));
    }

    // --- plans ---

    void plansListCreateEditDelete()
    {
        Screen s;
        // One loaded shift gives the plan form something to offer besides the full day.
        s.setShifts({shiftJson(2, "Morning Shift")});
        s.f.fake.script("POST", "/admin/library-plans", FakeReply::json(200, QJsonObject {}));
        s.open(kPlansTab);
        RecordList *plans = s.list(QStringLiteral("planList"));
        QTRY_VERIFY(plans && plans->isShowingEmptyState());
        QCOMPARE(s.frame->findChild<StatusBadge *>(QStringLiteral("countBadge"))->text(),
                 QStringLiteral("0 Plan(s)"));
        s.shot(QStringLiteral("admin_plans_empty_1100"));

        click(s.frame->findChild<QPushButton *>(QStringLiteral("addPlanButton")));
        FormDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.overlay<FormDialog>()) != nullptr);
        auto *shift = dialog->findChild<DropDownField *>(QStringLiteral("shiftField"));
        QCOMPARE(
            labels(shift),
            (QStringList {"Full Day / All Shifts (24 Hours Access)", "Morning Shift (6:00 AM - 12:00 PM)"}));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("planName"));
        auto *price = dialog->findChild<QLineEdit *>(QStringLiteral("price"));
        auto *duration = dialog->findChild<QLineEdit *>(QStringLiteral("duration"));
        typeInto(name, QStringLiteral("  Monthly  "));
        // Each pair breaks both fields in a different way: below the allowed range with -5 and 0,
        // then not a number with "abc" and not a whole number with "2.5".
        const QList<std::pair<QString, QString>> refused {{"-5", "0"}, {"abc", "2.5"}};
        for (const auto &[badPrice, badDuration] : refused) {
            typeInto(price, badPrice);
            typeInto(duration, badDuration);
            click(submitOf(dialog));
            QCOMPARE(errorText(dialog, "price"), QStringLiteral("Invalid price"));
            QCOMPARE(errorText(dialog, "duration"), QStringLiteral("Min 1 day"));
        }
        s.shot(QStringLiteral("admin_plans_add_invalid_1100"));
        QVERIFY(s.f.fake.requestsTo("POST", "/admin/library-plans").isEmpty());
        typeInto(price, QStringLiteral("99.5"));
        typeInto(duration, QStringLiteral("30"));
        // A grace period that is not a number is not refused: it is sent as 0, as the body below
        // shows.
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("gracePeriod")), QStringLiteral("abc"));
        // Queued before the submit, because the reload after creating reads it. The rows are
        // chosen for display, one complete and one with most keys missing, and need not match the
        // plan that was typed.
        s.setPlans({QJsonObject {{"id", 5},
                                 {"name", "Monthly"},
                                 {"shift_id", 2},
                                 {"shift_name", "Morning Shift"},
                                 {"seat_type", "premium"},
                                 {"price", 99.5},
                                 {"duration", 30},
                                 {"grace_period", 3},
                                 {"status", "active"}},
                    QJsonObject {{"id", 6}, {"shift_id", 9}, {"price", 500}, {"duration", 15}}});
        click(submitOf(dialog));
        QTRY_VERIFY(!s.overlay<FormDialog>());
        const RecordedRequest created = *s.f.fake.lastRequest("POST", "/admin/library-plans");
        QCOMPARE(created.jsonKeys(),
                 (QStringList {"name", "shift_id", "seat_type", "price", "duration", "grace_period"}));
        // The untouched shift field means the full day and is sent as null; the untouched seat
        // type is sent as "general".
        QCOMPARE(created.json(),
                 (QJsonObject {{"name", "Monthly"},
                               {"shift_id", QJsonValue::Null},
                               {"seat_type", "general"},
                               {"price", 99.5},
                               {"duration", 30},
                               {"grace_period", 0}}));
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Library plan created successfully!"));

        QTRY_COMPARE(plans->totalCount(), 2);
        QCOMPARE(s.frame->findChild<StatusBadge *>(QStringLiteral("countBadge"))->text(),
                 QStringLiteral("2 Plan(s)"));
        const RecordRow *premium = rowOf(plans, "5");
        QCOMPARE(premium->subtitles.at(0).text, QStringLiteral("Shift: Morning Shift"));
        // The list writes 99.5 as it is, without filling up to two decimals as the booking dialog
        // does with "₹1999.50".
        QCOMPARE(premium->trailingText, QStringLiteral("₹99.5 / 30d"));
        QCOMPARE(premium->tags.at(0).text, QStringLiteral("★ Premium (AC / Cabin)"));
        QCOMPARE(premium->tags.at(1).text, QStringLiteral("Grace: 3d"));
        // Plan 6 shows the fallbacks for a missing name, status, seat type and grace period. It
        // has shift_id 9 but no shift name, and is listed as "Full Day".
        const RecordRow *bare = rowOf(plans, "6");
        QCOMPARE(bare->title, QStringLiteral("Plan"));
        QCOMPARE(bare->badges.at(0).text, QStringLiteral("INACTIVE"));
        QCOMPARE(bare->subtitles.at(0).text, QStringLiteral("Shift: Full Day"));
        QCOMPARE(bare->tags.at(0).text, QStringLiteral("Standard (General)"));
        QCOMPARE(bare->tags.at(1).text, QStringLiteral("Grace: 0d"));
        s.shot(QStringLiteral("admin_plans_list_1100"));

        // Edit a plan whose shift is not loaded: its shift id goes back unless another is chosen.
        s.f.fake.script("PUT", "/admin/library-plans/6", FakeReply::json(200, QJsonObject {}));
        clickAction(plans, "6", "edit");
        QTRY_VERIFY((dialog = s.overlay<FormDialog>()) != nullptr);
        // The edit form words this entry differently from the create form, which says "24 Hours
        // Access".
        QCOMPARE(labels(dialog->findChild<DropDownField *>(QStringLiteral("shiftField"))).first(),
                 QStringLiteral("Full Day / All Shifts (24 Hours)"));
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("price"))->text(), QStringLiteral("500"));
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("planName")), QStringLiteral(" Fortnight "));
        choose(dialog->findChild<DropDownField *>(QStringLiteral("planStatusField")),
               QStringLiteral("inactive"));
        s.shot(QStringLiteral("admin_plans_edit_1100"));
        click(submitOf(dialog));
        QTRY_VERIFY(!s.overlay<FormDialog>());
        const RecordedRequest updated = *s.f.fake.lastRequest("PUT", "/admin/library-plans/6");
        QCOMPARE(
            updated.jsonKeys(),
            (QStringList {"name", "shift_id", "seat_type", "price", "duration", "grace_period", "status"}));
        QCOMPARE(updated.json().value("name").toString(), QStringLiteral("Fortnight"));
        // Shift 9 is not among the loaded shifts, so the field cannot show it. Sending it back
        // keeps the plan's shift; null here would turn the plan into a full-day one by accident.
        QCOMPARE(updated.json().value("shift_id").toInt(), 9);
        QCOMPARE(updated.json().value("status").toString(), QStringLiteral("inactive"));
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Library plan updated successfully!"));

        s.f.fake.script("DELETE", "/admin/library-plans/6", FakeReply::json(200, QJsonObject {}));
        // The shorter list is queued before the confirmed delete, so the reload that follows shows
        // one plan.
        s.setPlans({QJsonObject {{"id", 5}, {"name", "Monthly"}, {"price", 99.5}, {"duration", 30}}});
        clickAction(plans, "6", "delete");
        answer(s, ConfirmAnswer::Dismissed);
        QTRY_VERIFY(!s.overlay<ConfirmDialog>());
        QVERIFY(s.f.fake.requestsTo("DELETE", "/admin/library-plans/6").isEmpty());
        clickAction(plans, "6", "delete");
        QTRY_VERIFY(s.overlay<ConfirmDialog>());
        // The scripted list still holds plan 6 without a name after the edit, so the message uses
        // the fallback title and not "Fortnight".
        QCOMPARE(s.overlay<ConfirmDialog>()->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("Are you sure you want to delete plan \"Plan\"?"));
        answer(s, ConfirmAnswer::Yes);
        QTRY_COMPARE(plans->totalCount(), 1);
        // The previous message is still the last one when the list shrinks, so the new text is
        // polled for.
        QTRY_COMPARE(SnackBar::last()->text, QStringLiteral("Library plan deleted successfully."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Plain);
        s.frame->resize(360, 640);
        QTRY_VERIFY(plans->view()->isCompact());
        s.shot(QStringLiteral("admin_plans_list_360"));
    }

    // --- shifts ---

    void shiftsFromPresetsByHandEditedAndDeleted()
    {
        Screen s;
        // This one reply serves both creates below.
        s.f.fake.script("POST", "/admin/shifts", FakeReply::json(200, QJsonObject {}));
        s.open(kShiftsTab);
        RecordList *shifts = s.list(QStringLiteral("shiftList"));
        QTRY_VERIFY(shifts && shifts->isShowingEmptyState());
        QCOMPARE(s.frame->findChild<StatusBadge *>(QStringLiteral("countBadge"))->text(),
                 QStringLiteral("0 Shift(s)"));
        s.shot(QStringLiteral("admin_shifts_empty_1100"));

        click(s.frame->findChild<QPushButton *>(QStringLiteral("addShiftButton")));
        FormDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.overlay<FormDialog>()) != nullptr);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("shiftName"));
        auto *start = dialog->findChild<QLineEdit *>(QStringLiteral("startTime"));
        auto *end = dialog->findChild<QLineEdit *>(QStringLiteral("endTime"));
        QCOMPARE(start->text(), QStringLiteral("06:00"));
        QCOMPARE(end->text(), QStringLiteral("12:00"));
        // The typed name is there to be overwritten: a preset fills in the name as well as both
        // times.
        typeInto(name, QStringLiteral("typed"));
        // The third preset ends at 23:59. Going back to the first must then restore the end time
        // too, which the check would miss if the form still held its starting values.
        click(dialog->findChild<QPushButton *>(QStringLiteral("preset2")));
        QCOMPARE(end->text(), QStringLiteral("23:59"));
        click(dialog->findChild<QPushButton *>(QStringLiteral("preset0")));
        QCOMPARE(name->text(), QStringLiteral("Morning Shift"));
        QCOMPARE(start->text(), QStringLiteral("06:00"));
        QCOMPARE(end->text(), QStringLiteral("12:00"));
        s.shot(QStringLiteral("admin_shifts_add_1100"));
        click(submitOf(dialog));
        QTRY_VERIFY(!s.overlay<FormDialog>());
        QCOMPARE(s.f.fake.lastRequest("POST", "/admin/shifts")->json(),
                 (QJsonObject {{"name", "Morning Shift"}, {"start_time", "06:00"}, {"end_time", "12:00"}}));
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Shift created successfully!"));

        // By hand: blanks are refused, surrounding ones dropped, other forms sent as typed.
        s.setShifts({shiftJson(2, "Morning Shift"), shiftJson(3, "Late", QJsonValue::Null)});
        click(s.frame->findChild<QPushButton *>(QStringLiteral("addShiftButton")));
        QTRY_VERIFY((dialog = s.overlay<FormDialog>()) != nullptr);
        // Name and start time are both wrong, one empty and one made of blanks, and both must be
        // reported by the same submit.
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("startTime")), QStringLiteral("   "));
        click(submitOf(dialog));
        QCOMPARE(errorText(dialog, "shiftName"), QStringLiteral("Shift name is required"));
        QCOMPARE(errorText(dialog, "startTime"), QStringLiteral("Start time required"));
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("shiftName")), QStringLiteral(" Late "));
        // The time is trimmed but not parsed, so "7.30" goes out as it stands. The end time was
        // not touched and keeps the form's starting value 12:00.
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("startTime")), QStringLiteral(" 7.30 "));
        click(submitOf(dialog));
        QTRY_VERIFY(!s.overlay<FormDialog>());
        QCOMPARE(s.f.fake.lastRequest("POST", "/admin/shifts")->json(),
                 (QJsonObject {{"name", "Late"}, {"start_time", "7.30"}, {"end_time", "12:00"}}));
        // Submitting reloads the list, which was replaced before the dialog was opened; the row
        // count shows that the reload has arrived.
        QTRY_COMPARE(shifts->totalCount(), 2);
        QCOMPARE(rowOf(shifts, "2")->subtitles.at(0).text, QStringLiteral("6:00 AM - 12:00 PM (6 hours)"));
        QCOMPARE(rowOf(shifts, "3")->badges.at(0).text, QStringLiteral("Inactive"));
        s.shot(QStringLiteral("admin_shifts_list_1100"));

        // A shift without a status lists as inactive but opens as active.
        s.f.fake.script("PUT", "/admin/shifts/3",
                        FakeReply::json(200, QJsonObject {{"shift", shiftJson(3, "Late Evening")}}));
        // This is the list for the reload after the edit. Here shift 3 has its new name and,
        // through the helper's default, a status.
        s.setShifts({shiftJson(2, "Morning Shift"), shiftJson(3, "Late Evening")});
        clickAction(shifts, "3", "edit");
        QTRY_VERIFY((dialog = s.overlay<FormDialog>()) != nullptr);
        QCOMPARE(dialog->findChild<DropDownField *>(QStringLiteral("shiftStatusField"))->value().toString(),
                 QStringLiteral("active"));
        // The trailing blank checks trimming in the edit form.
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("shiftName")),
                 QStringLiteral("Late Evening "));
        s.shot(QStringLiteral("admin_shifts_edit_1100"));
        click(submitOf(dialog));
        QTRY_VERIFY(!s.overlay<FormDialog>());
        const RecordedRequest updated = *s.f.fake.lastRequest("PUT", "/admin/shifts/3");
        QCOMPARE(updated.jsonKeys(), (QStringList {"name", "start_time", "end_time", "status"}));
        QCOMPARE(updated.json().value("name").toString(), QStringLiteral("Late Evening"));
        QCOMPARE(updated.json().value("status").toString(), QStringLiteral("active"));
        QCOMPARE(SnackBar::last()->text, QStringLiteral("Shift updated successfully!"));
        // The row is looked up again on every try, so the comparison sees the reloaded row and not
        // one read before the reload.
        QTRY_COMPARE(rowOf(shifts, "3")->title, QStringLiteral("Late Evening"));

        s.f.fake.script("DELETE", "/admin/shifts/3", FakeReply::json(200, QJsonObject {}));
        s.setShifts({shiftJson(2, "Morning Shift")});
        clickAction(shifts, "3", "delete");
        // The neutral button must leave the shift alone, just as dismissing the dialog does for a
        // plan.
        answer(s, ConfirmAnswer::No);
        QTRY_VERIFY(!s.overlay<ConfirmDialog>());
        QVERIFY(s.f.fake.requestsTo("DELETE", "/admin/shifts/3").isEmpty());
        clickAction(shifts, "3", "delete");
        answer(s, ConfirmAnswer::Yes);
        // The list queued before the delete has one shift left; reaching that count shows that the
        // delete was followed by a reload.
        QTRY_COMPARE(shifts->totalCount(), 1);
        QTRY_COMPARE(SnackBar::last()->text, QStringLiteral("Shift deleted successfully."));
        s.frame->resize(360, 640);
        QTRY_VERIFY(shifts->view()->isCompact());
        s.shot(QStringLiteral("admin_shifts_list_360"));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The class with Q_OBJECT is
// defined in this source file, so moc's output has to be included below it.
QTEST_MAIN(AdminBookingsTest)
#include "test_admin_bookings.moc"
