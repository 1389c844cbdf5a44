// Switching the working branch while its answer is slow, as users do: leaving a form's tab and coming
// back, opening forms meanwhile, saving. No save may carry the old branch's data or go out for it.
#include "support/admin_dashboard_host.h"
#include "support/branch_world.h"

#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/booking_dialogs.h"
#include "views/admin_dashboard/panels/branch_settings_panel.h"
#include "views/admin_dashboard/plan_dialogs.h"
#include "views/admin_dashboard/seat_dialogs.h"
#include "views/admin_dashboard/shift_dialogs.h"
#include "views/admin_dashboard/student_form_dialog.h"
#include "views/widgets/action_sheet.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/labelled_field.h"

#include <QComboBox>
#include <QLineEdit>

using namespace brevanta;
using namespace brevanta::testing;
using namespace brevanta::testing::branch_world;

namespace {

constexpr int kSettingsTab = 1;

// The administrators' dashboard on a tab, working in branch A, every screen loading from the fake.
struct World
{
    AdminDashboardHost h;

    explicit World(int tab)
        : h(
            tab, QSize(1280, 900), AdminDashboardHost::Loading::Store,
            [](FakeService &fake) { serve(fake, Which::A); },
            // Signed in with branch A as the working branch, as after the settings' first load.
            [](LibraryStore &store) { run(store.loadBranchProfile()); })
    {
        settle();
        // The switch answers when the test lets it (waitForTheSwitch).
        h.f.fake.rescript("POST", QStringLiteral("/admin/branch/switch/%1").arg(branchId(Which::B)),
                          FakeReply::held(200, QJsonObject {{"branch", branchJson(Which::B)}}));
    }

    FakeService &fake() { return h.f.fake; }
    LibraryStore *store() { return h.store(); }
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!h.dashboard->isTabLoading() && !store()->busy().isLoading, 10000);
        h.settle();
    }
    // Chooses a tab in the navigation, as the home layout passes it on.
    void show(int tab)
    {
        h.dashboard->setSelectedIndex(tab);
        QTRY_VERIFY(h.dashboard->currentTab() && !h.dashboard->isTabLoading());
    }
    QList<RecordedRequest> sent(const QString &method, const QString &path) const
    {
        return h.f.fake.requestsTo(method, path);
    }
    int switchRequests() const
    {
        return sent("POST", QStringLiteral("/admin/branch/switch/%1").arg(branchId(Which::B))).size();
    }
    // The service answers for branch B once it has switched; until then it still serves branch A.
    void waitForTheSwitch()
    {
        serve(h.f.fake, Which::B);
        h.f.fake.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!store()->busy().isLoading && store()->branch().activeBranch
                                     && store()->branch().activeBranch->id == branchId(Which::B),
                                 10000);
        settle();
    }
    template<typename T = QWidget> T *find(const QString &name) const
    {
        return testing::findChild<T>(&h.window, name);
    }
    LabelledField *field(QWidget *root, const QString &name) const
    {
        return testing::findChild<LabelledField>(root, name + QStringLiteral("Field"));
    }
};

// A form that saves branch data: how it is opened (on its tab, once shown) and filled so that it can be
// saved, its save button, the request a save sends, and whether it fills itself again from the new
// branch when the switch ends (its save may go out then, with the new branch's values only).
struct FormCase
{
    int tab;
    std::function<QWidget *(World &)> open;
    QString saveButton;
    QString method;
    QString path;
    bool refills;
};

FormDialog *openedDialog(World &w)
{
    FormDialog *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = topOverlay<FormDialog>(&w.h.window)) != nullptr; }))
        qWarning("no form dialog opened");
    return dialog;
}

void setText(QWidget *root, const QString &fieldName, const QString &text)
{
    if (auto *field = testing::findChild<LabelledField>(root, fieldName + QStringLiteral("Field")))
        field->setText(text);
    else
        qWarning("no field %s", qPrintable(fieldName));
}

void choose(QWidget *root, const QString &fieldName, const QVariant &value)
{
    if (auto *field = testing::findChild<DropDownField>(root, fieldName + QStringLiteral("Field")))
        field->setValue(value);
    else
        qWarning("no drop-down %s", qPrintable(fieldName));
}

// Where the form says why it did not save: the dialog's banner, the settings' error line.
QString refusalShown(QWidget *form)
{
    if (auto *dialog = qobject_cast<DialogFrame *>(form))
        return dialog->errorText();
    auto *line = form->findChild<QLabel *>(QStringLiteral("branchSaveError"));
    return line && line->isVisible() ? line->text() : QString();
}

// A record of the store's list as the tab shows it (branch A's, while the switch runs).
template<typename List> auto firstOf(const List &list) -> std::optional<std::decay_t<decltype(list.first())>>
{
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

QStringList itemLabels(DropDownField *field)
{
    QStringList labels;
    for (const DropDownField::Item &item : field->items())
        labels << item.label;
    return labels;
}

} // namespace

class BranchSwitchTest : public QObject
{
    Q_OBJECT

private slots:
    // The settings tab shown again while the switch runs builds its panel from the old branch, and the
    // switch ends after that: the panel fills itself from the new branch, and its save sends only that.
    void settingsShownAgainDuringASwitchSaveOnlyTheNewBranch()
    {
        World w(kSettingsTab);
        auto *name = w.find<LabelledField>(QStringLiteral("branchNameField"));
        QTRY_COMPARE(name->text(), QString("Alder Reading Room"));
        click(testing::findChild<QPushButton>(w.find(QStringLiteral("branchRow2001")),
                                              QStringLiteral("switchBranchButton")));
        QTRY_COMPARE(w.switchRequests(), 1);
        w.show(0);
        w.show(kSettingsTab);
        auto *panel = qobject_cast<BranchSettingsPanel *>(w.h.tab());
        QVERIFY(panel);
        QTRY_VERIFY(!panel->isLoadingProfile());
        QCOMPARE(w.find<LabelledField>(QStringLiteral("branchNameField"))->text(),
                 QString("Alder Reading Room"));
        w.waitForTheSwitch();
        name = w.find<LabelledField>(QStringLiteral("branchNameField"));
        QTRY_COMPARE(name->text(), QString("Birch Study Hall"));
        QCOMPARE(w.find<LabelledField>(QStringLiteral("wifiIpField"))->text(), QString("10.2.0.2"));
        w.h.shot(panel, QStringLiteral("branch_switch_settings_refilled"));

        w.fake().rescript("POST", "/admin/branch",
                          FakeReply::json(200, QJsonObject {{"branch", branchJson(Which::B)}}));
        click(w.find<QPushButton>(QStringLiteral("saveBranchButton")));
        QTRY_COMPARE(w.sent("POST", "/admin/branch").size(), 1);
        const RecordedRequest save = w.sent("POST", "/admin/branch").first();
        QVERIFY2(!carriesBranchA(save), save.body.constData());
        const QJsonObject body = save.json();
        QCOMPARE(body.value("name"), QJsonValue("Birch Study Hall"));
        QCOMPARE(body.value("description"), QJsonValue(""));
        QCOMPARE(body.value("banner_image"), QJsonValue(""));
        QCOMPARE(body.value("upi_id"), QJsonValue("birch@upi"));
    }

    // The service switched and said so without sending the branch's record: a switch all the same.
    void aSwitchAnsweredWithoutTheBranchIsASwitch()
    {
        World w(kSettingsTab);
        QTRY_COMPARE(w.find<LabelledField>(QStringLiteral("branchNameField"))->text(),
                     QString("Alder Reading Room"));
        serve(w.fake(), Which::B);
        w.fake().rescript(
            "POST", QStringLiteral("/admin/branch/switch/%1").arg(branchId(Which::B)),
            FakeReply::json(200, QJsonObject {{"success", true}, {"message", "Branch switched"}}));
        click(testing::findChild<QPushButton>(w.find(QStringLiteral("branchRow2001")),
                                              QStringLiteral("switchBranchButton")));
        QTRY_COMPARE(lastSnackText(), QString("Switched active branch to Birch Study Hall"));
        QCOMPARE(w.h.errorBar, QStringList {});
        QTRY_COMPARE(w.find<LabelledField>(QStringLiteral("branchNameField"))->text(),
                     QString("Birch Study Hall"));
        QCOMPARE(w.find<QLabel>(QStringLiteral("libraryCode"))->text(), QString("BIR02"));
        QVERIFY(w.store()->branch().activeBranch
                && w.store()->branch().activeBranch->id == branchId(Which::B));
    }

    // After a switch the lists of the old branch are never offered: the booking dialog shows that its
    // choices load, then the new branch's students, seats and plans.
    void afterASwitchTheBookingChoicesAreTheNewBranchs()
    {
        World w(11);
        auto *dialog = showNewBookingDialog(w.h.tab(), w.store());
        auto *student = testing::findChild<DropDownField>(dialog, QStringLiteral("studentField"));
        QTRY_VERIFY(itemLabels(student).join(' ').contains("Alder Student"));
        dialog->reject();
        QTRY_VERIFY(!topOverlay<NewBookingDialog>(&w.h.window));

        serve(w.fake(), Which::B);
        w.fake().rescript(
            "GET", "/admin/students",
            FakeReply::json(200, QJsonObject {{"students", QJsonArray {studentJson(Which::B)}}}, 300));
        w.fake().rescript("POST", QStringLiteral("/admin/branch/switch/%1").arg(branchId(Which::B)),
                          FakeReply::json(200, QJsonObject {{"branch", branchJson(Which::B)}}));
        QVERIFY(run(w.store()->switchAdminBranch(Branch::fromJson(branchJson(Which::B)))).value.value());
        dialog = showNewBookingDialog(w.h.tab(), w.store());
        student = testing::findChild<DropDownField>(dialog, QStringLiteral("studentField"));
        auto *seat = testing::findChild<DropDownField>(dialog, QStringLiteral("seatField"));
        auto *plan = testing::findChild<DropDownField>(dialog, QStringLiteral("planField"));
        const auto offered = [&] { return itemLabels(student) + itemLabels(seat) + itemLabels(plan); };
        QVERIFY2(!offered().join(' ').contains("Alder"), qPrintable(offered().join(", ")));
        auto *loading = dialog->findChild<QLabel *>(QStringLiteral("bookingChoicesLoading"));
        QVERIFY(loading && loading->isVisible());
        w.h.shot(&w.h.window, QStringLiteral("branch_switch_booking_choices_loading_1280"));
        QTRY_VERIFY(itemLabels(student).join(' ').contains("Birch Student"));
        QVERIFY2(!offered().join(' ').contains("Alder"), qPrintable(offered().join(", ")));
        QTRY_VERIFY(!loading->isVisible());
        QVERIFY(itemLabels(seat).join(' ').contains("BIR-7"));
        QVERIFY(itemLabels(plan).join(' ').contains("Birch Monthly"));
    }

    // Every form over a branch's data, opened on its tab after leaving and coming back while a slow
    // switch runs: a save during the switch sends nothing and says why; after it, only a form that
    // filled itself from the new branch saves, and never with the old branch's values.
    void branchFormsNeverSaveTheOldBranch_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < formCases().size(); ++i)
            QTest::newRow(qPrintable(formNames().at(i))) << i;
    }
    void branchFormsNeverSaveTheOldBranch()
    {
        QFETCH(int, row);
        const FormCase c = formCases().at(row);
        World w(c.tab);
        auto switching = w.store()->switchAdminBranch(Branch::fromJson(branchJson(Which::B)));
        QTRY_COMPARE(w.switchRequests(), 1);
        w.show(0);
        w.show(c.tab);
        const QPointer<QWidget> form = c.open(w);
        QVERIFY(form);
        QVERIFY(!w.store()->branch().activeBranch
                || w.store()->branch().activeBranch->id == branchId(Which::A));
        const QPointer<QPushButton> save = testing::findChild<QPushButton>(form, c.saveButton);
        QVERIFY(save);
        click(save);
        const auto said = [&form] { return form ? refusalShown(form) : QString(); };
        QTRY_VERIFY(!said().isEmpty() || !w.sent(c.method, c.path).isEmpty());
        QCOMPARE(w.sent(c.method, c.path).size(), 0);
        QVERIFY2(!said().isEmpty(), "the form says nothing of the running switch");

        w.waitForTheSwitch();
        QVERIFY(form && save);
        click(save);
        if (c.refills) {
            QTRY_COMPARE(w.sent(c.method, c.path).size(), 1);
            const RecordedRequest request = w.sent(c.method, c.path).first();
            QVERIFY2(!carriesBranchA(request), request.body.constData());
            QVERIFY2(request.body.contains("Birch"), request.body.constData());
        } else {
            QTest::qWait(100); // a save would go out within this window
            for (const RecordedRequest &request : w.sent(c.method, c.path))
                QVERIFY2(false, qPrintable(c.method + ' ' + request.path + ' ' + request.body));
        }
        (void)switching;
    }

private:
    static QStringList formNames()
    {
        return {"library settings", "banner address", "add seat",    "edit seat",
                "add shift",        "edit shift",     "add plan",    "edit plan",
                "new booking",      "edit booking",   "add student", "edit student"};
    }

    static QList<FormCase> formCases()
    {
        const auto shownTab = [](World &w) -> QWidget * {
            auto *panel = qobject_cast<BranchSettingsPanel *>(w.h.tab());
            if (panel)
                (void)QTest::qWaitFor([panel] { return !panel->isLoadingProfile(); });
            return panel;
        };
        return {
            {kSettingsTab, shownTab, "saveBranchButton", "POST", "/admin/branch", true},
            {kSettingsTab,
             [](World &w) -> QWidget * {
                 click(w.find<QPushButton>(QStringLiteral("changeBannerButton")));
                 auto *sheet = topOverlay<ActionSheet>(&w.h.window);
                 if (!sheet)
                     return nullptr;
                 click(sheet->choice(QStringLiteral("url")));
                 DialogFrame *dialog = nullptr;
                 (void)QTest::qWaitFor([&] {
                     dialog = topOverlay<DialogFrame>(&w.h.window);
                     return dialog && dialog->objectName() == QLatin1String("bannerUrlDialog");
                 });
                 return dialog;
             },
             "saveBannerButton", "POST", "/admin/branch", true},
            {8,
             [](World &w) -> QWidget * {
                 showAddSeatDialog(w.h.tab(), w.store());
                 FormDialog *dialog = openedDialog(w);
                 setText(dialog, QStringLiteral("seatNumber"), QStringLiteral("Z-1"));
                 return dialog;
             },
             "submitButton", "POST", "/admin/seats", false},
            {8,
             [](World &w) -> QWidget * {
                 const auto seat = firstOf(w.store()->catalogue().adminSeats);
                 return seat ? (showEditSeatDialog(w.h.tab(), w.store(), *seat), openedDialog(w)) : nullptr;
             },
             "submitButton", "PUT", "/admin/seats/1103", false},
            {9,
             [](World &w) -> QWidget * {
                 showAddShiftDialog(w.h.tab(), w.store());
                 FormDialog *dialog = openedDialog(w);
                 setText(dialog, QStringLiteral("shiftName"), QStringLiteral("Evening"));
                 setText(dialog, QStringLiteral("startTime"), QStringLiteral("13:00"));
                 setText(dialog, QStringLiteral("endTime"), QStringLiteral("18:00"));
                 return dialog;
             },
             "submitButton", "POST", "/admin/shifts", false},
            {9,
             [](World &w) -> QWidget * {
                 const auto shift = firstOf(w.store()->catalogue().shiftList);
                 return shift ? (showEditShiftDialog(w.h.tab(), w.store(), *shift), openedDialog(w))
                              : nullptr;
             },
             "submitButton", "PUT", "/admin/shifts/1104", false},
            {10,
             [](World &w) -> QWidget * {
                 showAddPlanDialog(w.h.tab(), w.store());
                 FormDialog *dialog = openedDialog(w);
                 setText(dialog, QStringLiteral("planName"), QStringLiteral("Quarterly"));
                 choose(dialog, QStringLiteral("shift"), 1104);
                 return dialog;
             },
             "submitButton", "POST", "/admin/library-plans", false},
            {10,
             [](World &w) -> QWidget * {
                 const auto plan = firstOf(w.store()->catalogue().libraryPlanList);
                 return plan ? (showEditPlanDialog(w.h.tab(), w.store(), *plan), openedDialog(w)) : nullptr;
             },
             "submitButton", "PUT", "/admin/library-plans/1105", false},
            {11,
             [](World &w) -> QWidget * {
                 auto *dialog = showNewBookingDialog(w.h.tab(), w.store());
                 auto *plan = testing::findChild<DropDownField>(dialog, QStringLiteral("planField"));
                 (void)QTest::qWaitFor([&] {
                     return !w.store()->students().adminStudents.isEmpty() && !plan->items().isEmpty();
                 });
                 choose(dialog, QStringLiteral("student"), 1101);
                 choose(dialog, QStringLiteral("seat"), 1103);
                 choose(dialog, QStringLiteral("plan"), 1105);
                 return dialog;
             },
             "submitButton", "POST", "/admin/bookings", false},
            {11,
             [](World &w) -> QWidget * {
                 const auto booking = firstOf(w.store()->bookings().adminBookings);
                 if (!booking)
                     return nullptr;
                 auto *dialog = showEditBookingDialog(w.h.tab(), w.store(), *booking);
                 // The booking's own seat and plan, once the catalogue it chooses from has come.
                 auto *seat = testing::findChild<DropDownField>(dialog, QStringLiteral("seatField"));
                 auto *plan = testing::findChild<DropDownField>(dialog, QStringLiteral("planField"));
                 (void)QTest::qWaitFor([&] { return seat->hasValue() && plan->hasValue(); });
                 return dialog;
             },
             "submitButton", "PUT", "/admin/bookings/1106", false},
            {5,
             [](World &w) -> QWidget * {
                 _showAddStudentDialog(w.h.dashboard);
                 FormDialog *dialog = openedDialog(w);
                 setText(dialog, QStringLiteral("studentName"), QStringLiteral("Zed Kumar"));
                 setText(dialog, QStringLiteral("studentMobile"), QStringLiteral("9876500044"));
                 return dialog;
             },
             "submitButton", "POST", "/admin/students", false},
            {5,
             [](World &w) -> QWidget * {
                 const auto student = firstOf(w.store()->students().adminStudents);
                 return student ? (_showEditStudentDialog(w.h.dashboard, *student), openedDialog(w))
                                : nullptr;
             },
             "submitButton", "PUT", "/admin/students/1101", false},
        };
    }
};

QTEST_MAIN(BranchSwitchTest)
#include "test_branch_switch.moc"
