// Switching the working branch while its answer is slow, as users do: leaving a form's tab and coming
// back, opening forms meanwhile, saving. No save may carry the old branch's data or go out for it.
#include "support/admin_dashboard_host.h"
#include "support/branch_world.h"

#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/booking_dialogs.h"
#include "views/admin_dashboard/collect_fee_dialog.h"
#include "views/admin_dashboard/notice_board_tab.h"
#include "views/admin_dashboard/panels/branch_settings_panel.h"
#include "views/admin_dashboard/plan_dialogs.h"
#include "views/admin_dashboard/seat_dialogs.h"
#include "views/admin_dashboard/shift_dialogs.h"
#include "views/admin_dashboard/student_form_dialog.h"
#include "views/widgets/action_sheet.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/multi_line_field.h"
#include "views/widgets/record_list.h"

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

// An action on branch A's data, started from its tab while a slow switch to branch B runs: a form (its
// save pressed during the switch and up to three times after it), or a row's action with or without a
// question. An add's form fills itself again from branch B when the switch ends, and may save then:
// `sends` says that it does, to `method` `path`, with only branch B's values.
struct ActionCase
{
    enum Kind { Form, Action };
    Kind kind;
    int tab;
    // Opens the form and fills it, or starts the action; the form, or the tab itself for an action;
    // nullptr when its control is missing.
    std::function<QWidget *(World &)> start;
    bool sends = false;
    QString method = {};
    QString path = {};
    // The form's save button when it is not the dialog's primary one.
    QString saveButton = {};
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

RecordList *listNamed(World &w, const QString &name)
{
    // The tabs shown before stay alive, hidden: the list is the shown one.
    const auto shown = [&w, &name]() -> RecordList * {
        for (RecordList *list : w.h.window.findChildren<RecordList *>(name)) {
            if (list->isVisible() && list->model()->rowCount() > 0)
                return list;
        }
        return nullptr;
    };
    (void)QTest::qWaitFor([&] { return shown() != nullptr; });
    return shown();
}

// Clicks an action of the list's first row (branch A's one record), as the user would.
std::function<QWidget *(World &)> rowAction(const QString &list, const QString &action)
{
    return [list, action](World &w) -> QWidget * {
        RecordList *shown = listNamed(w, list);
        if (!shown || !clickRowAction(shown, shown->model()->row(0).key, action))
            return nullptr;
        return w.h.tab();
    };
}

// The same, for an action that opens a form.
std::function<QWidget *(World &)> rowForm(const QString &list, const QString &action)
{
    return [list, action](World &w) -> QWidget * {
        RecordList *shown = listNamed(w, list);
        if (!shown || !clickRowAction(shown, shown->model()->row(0).key, action))
            return nullptr;
        return openedDialog(w);
    };
}

// Clicks a button of the tab: an action, or one that opens a form.
std::function<QWidget *(World &)> tabAction(const QString &button)
{
    return [button](World &w) -> QWidget * {
        QPushButton *shown = nullptr;
        (void)QTest::qWaitFor([&] { return (shown = w.find<QPushButton>(button)) && shown->isVisible(); });
        if (!shown)
            return nullptr;
        click(shown);
        return w.h.tab();
    };
}

// The question an action asks, once it shows.
ConfirmDialog *questionAsked(World &w)
{
    ConfirmDialog *question = nullptr;
    (void)QTest::qWaitFor([&] { return (question = topOverlay<ConfirmDialog>(&w.h.window)) != nullptr; },
                          300);
    return question && question->isOpen() ? question : nullptr;
}

// The requests that change data, the switch itself aside.
QList<RecordedRequest> changes(const World &w)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : w.h.f.fake.requests()) {
        if (request.method != QLatin1String("GET")
            && !request.path.contains(QLatin1String("/branch/switch/")))
            found << request;
    }
    return found;
}

QString described(const QList<RecordedRequest> &requests)
{
    QStringList lines;
    for (const RecordedRequest &request : requests)
        lines << request.method + ' ' + request.path + ' ' + QString::fromUtf8(request.body);
    return lines.join('\n');
}

// A third branch of the administrator: its ids lie outside both branches' ranges.
QJsonObject cedarJson()
{
    return {{"id", 3001},
            {"name", "Cedar Corner"},
            {"library_code", "CED03"},
            {"address", "Cedar Way 3"},
            {"contact", "9000000033"}};
}

QString switchPath(int branch)
{
    return QStringLiteral("/admin/branch/switch/%1").arg(branch);
}

// The branch the service works in: the one its last switch request named.
std::optional<int> serviceBranch(const World &w)
{
    std::optional<int> branch;
    for (const RecordedRequest &request : w.h.f.fake.requests()) {
        if (request.path.contains(QLatin1String("/branch/switch/")))
            branch = request.path.section(QLatin1Char('/'), -1).toInt();
    }
    return branch;
}

QList<RecordedRequest> switchesSent(const World &w)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : w.h.f.fake.requests()) {
        if (request.path.contains(QLatin1String("/branch/switch/")))
            found << request;
    }
    return found;
}

QPushButton *switchButtonOf(World &w, int branch)
{
    return testing::findChild<QPushButton>(w.find(QStringLiteral("branchRow%1").arg(branch)),
                                           QStringLiteral("switchBranchButton"));
}

// The store's working branch, the row tagged "Active", the settings form and the service name one branch.
void expectOneBranchEverywhere(World &w, const QString &name)
{
    const std::optional<int> service = serviceBranch(w);
    QVERIFY(service);
    QVERIFY(w.store()->branch().activeBranch);
    QCOMPARE(w.store()->branch().activeBranch->id, *service);
    for (const int branch : {branchId(Which::A), branchId(Which::B), 3001}) {
        auto *row = w.find(QStringLiteral("branchRow%1").arg(branch));
        if (!row)
            continue;
        auto *tag = testing::findChild<QWidget>(row, QStringLiteral("activeBranchTag"));
        QVERIFY(tag);
        QCOMPARE(tag->isVisibleTo(row), branch == *service);
    }
    QTRY_COMPARE(w.find<LabelledField>(QStringLiteral("branchNameField"))->text(), name);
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

    // Two switches pressed 150 ms apart, on the settings' buttons or by asking the store: the second is
    // held or refused while the first runs, in whichever order the service would have answered them, and
    // the store, the panel and the service end on the first one's branch.
    void oneBranchSwitchAtATime_data()
    {
        QTest::addColumn<bool>("secondAnsweredFirst");
        QTest::addColumn<bool>("askedOfTheStore");
        QTest::newRow("second answered first, pressed") << true << false;
        QTest::newRow("first answered first, pressed") << false << false;
        QTest::newRow("second answered first, asked of the store") << true << true;
        QTest::newRow("first answered first, asked of the store") << false << true;
    }
    void oneBranchSwitchAtATime()
    {
        QFETCH(bool, secondAnsweredFirst);
        QFETCH(bool, askedOfTheStore);
        World w(kSettingsTab);
        const QJsonArray branches {branchJson(Which::A), branchJson(Which::B), cedarJson()};
        w.fake().rescript(
            "GET", "/admin/branch",
            FakeReply::json(200, QJsonObject {{"branch", branchJson(Which::A)}, {"branches", branches}}));
        w.fake().rescript(
            "GET", "/admin/dashboard",
            FakeReply::json(200, QJsonObject {{"branches", branches}, {"stats", QJsonObject {}}}));
        run(w.store()->loadBranchProfile());
        QTRY_VERIFY(switchButtonOf(w, 3001));
        // The first switch answers when the test lets it; the second, were it sent, at once or after it.
        w.fake().rescript("POST", switchPath(branchId(Which::B)),
                          FakeReply::held(200, QJsonObject {{"branch", branchJson(Which::B)}}));
        w.fake().rescript("POST", switchPath(3001),
                          secondAnsweredFirst ? FakeReply::json(200, QJsonObject {{"branch", cedarJson()}})
                                              : FakeReply::held(200, QJsonObject {{"branch", cedarJson()}}));

        QPointer<QPushButton> toB = switchButtonOf(w, branchId(Which::B));
        QPointer<QPushButton> toC = switchButtonOf(w, 3001);
        click(toB);
        QTRY_COMPARE(switchesSent(w).size(), 1);
        // Busy on the pressed row, held on the others, and a screen reader is told why.
        QVERIFY(qobject_cast<BusyButton *>(toB.data())->isBusy());
        QVERIFY(!toC->isEnabled());
        QVERIFY(!toC->accessibleDescription().isEmpty());
        w.h.shot(toB->parentWidget()->parentWidget(), QStringLiteral("branch_switch_one_at_a_time"));
        QTest::qWait(150);
        std::optional<QCoro::Task<ActionOutcome>> second;
        if (askedOfTheStore)
            second.emplace(w.store()->switchAdminBranch(Branch::fromJson(cedarJson())));
        else
            click(toC);
        // Long enough for a second switch's own answer to land first.
        QTest::qWait(150);
        w.fake().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!w.store()->branchScope().switching, 10000);
        w.settle();
        if (second) {
            const ActionOutcome refused = run(std::move(*second)).value.value();
            QVERIFY(refused.refused);
            QVERIFY(refused.failureText.value_or(QString()).startsWith(QStringLiteral("Switching branch")));
        }
        QCOMPARE(switchesSent(w).size(), 1);
        expectOneBranchEverywhere(w, QStringLiteral("Birch Study Hall"));
        QVERIFY(toC && toC->isEnabled() && toC->accessibleDescription().isEmpty());
    }

    // A switch asked for while a save of branch A is on the wire goes out once the save is answered, so
    // the service answers the save on branch A; the settings' button shows the switch waiting, and a
    // save pressed meanwhile is refused as during the switch.
    void aSwitchWaitsForTheSaveOnTheWire_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("add student") << 5 << "POST"
                                     << "/admin/students";
        QTest::newRow("edit seat") << 8 << "PUT"
                                   << "/admin/seats/1103";
    }
    void aSwitchWaitsForTheSaveOnTheWire()
    {
        QFETCH(int, tab);
        QFETCH(QString, method);
        QFETCH(QString, path);
        World w(tab);
        w.fake().rescript(method, path, FakeReply::held(200, QJsonObject {{"success", true}}));
        w.fake().rescript("POST", switchPath(branchId(Which::B)),
                          FakeReply::json(200, QJsonObject {{"branch", branchJson(Which::B)}}));
        FormDialog *form = nullptr;
        if (tab == 5) {
            _showAddStudentDialog(w.h.dashboard);
            form = openedDialog(w);
            setText(form, QStringLiteral("studentName"), QStringLiteral("Zed Kumar"));
            setText(form, QStringLiteral("studentMobile"), QStringLiteral("9876500044"));
        } else {
            form = qobject_cast<FormDialog *>(rowForm("seatList", "edit")(w));
        }
        QVERIFY(form);
        click(form->primaryButton());
        QTRY_COMPARE(w.sent(method, path).size(), 1);

        auto switching = w.store()->switchAdminBranch(Branch::fromJson(branchJson(Which::B)));
        QVERIFY(w.store()->branchScope().switching && w.store()->branchScope().awaitingWrites);
        w.show(kSettingsTab);
        BusyButton *toB = nullptr;
        QTRY_VERIFY((toB = qobject_cast<BusyButton *>(switchButtonOf(w, branchId(Which::B)))));
        QVERIFY(toB->isBusy());
        QVERIFY(!toB->accessibleDescription().isEmpty());
        const ActionOutcome meanwhile
            = run(w.store()->deleteSeat(w.store()->branchStamp(), 1103)).value.value();
        QVERIFY(meanwhile.refused);
        QVERIFY(meanwhile.failureText.value_or(QString()).startsWith(QStringLiteral("Switching branch")));
        QTest::qWait(150);
        QCOMPARE(w.switchRequests(), 0);

        serve(w.fake(), Which::B);
        w.fake().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!w.store()->branchScope().switching, 10000);
        w.settle();
        QCOMPARE(w.switchRequests(), 1);
        QVERIFY(!toB->isBusy());
        // Branch A's data went out only in the save sent before the switch.
        const QList<RecordedRequest> sent = changes(w);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().path, "/api" + path);
        expectOneBranchEverywhere(w, QStringLiteral("Birch Study Hall"));
        (void)switching;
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

    // Every form and action over a branch's data, started on its tab after leaving it and coming back
    // while a slow switch runs: nothing is sent during the switch, and the form or the red bar says why;
    // after it, no request names a record of the old branch, and only an add that filled itself again
    // from the new branch saves.
    void branchActionsNeverReachTheOldBranch_data()
    {
        QTest::addColumn<int>("row");
        const QList<std::pair<QString, ActionCase>> cases = actionCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(qPrintable(cases.at(i).first)) << i;
    }
    void branchActionsNeverReachTheOldBranch()
    {
        QFETCH(int, row);
        const ActionCase c = actionCases().at(row).second;
        World w(c.tab);
        auto switching = w.store()->switchAdminBranch(Branch::fromJson(branchJson(Which::B)));
        QTRY_COMPARE(w.switchRequests(), 1);
        w.show(0);
        w.show(c.tab);
        QVERIFY(!w.store()->branch().activeBranch
                || w.store()->branch().activeBranch->id == branchId(Which::A));
        if (c.kind == ActionCase::Form)
            pressFormAcrossTheSwitch(w, c);
        else
            runActionAcrossTheSwitch(w, c);
        if (QTest::currentTestFailed())
            return;
        const QList<RecordedRequest> sent = changes(w);
        for (const RecordedRequest &request : sent)
            QVERIFY2(!carriesBranchA(request), qPrintable(described({request})));
        if (c.sends) {
            QCOMPARE(w.sent(c.method, c.path).size(), 1);
            QCOMPARE(sent.size(), 1);
        } else {
            QVERIFY2(sent.isEmpty(), qPrintable(described(sent)));
        }
        (void)switching;
    }

private:
    static void pressFormAcrossTheSwitch(World &w, const ActionCase &c)
    {
        const QPointer<QWidget> form = c.start(w);
        QVERIFY2(form, "the form did not open");
        auto *dialog = qobject_cast<DialogFrame *>(form.data());
        const QPointer<QPushButton> save = c.saveButton.isEmpty()
            ? static_cast<QPushButton *>(dialog ? dialog->primaryButton() : nullptr)
            : testing::findChild<QPushButton>(form, c.saveButton);
        QVERIFY2(save, "the form has no save button");
        const auto said = [&form, &c] {
            if (!form)
                return QString();
            if (c.saveButton == QLatin1String("sendAlertButton")) {
                auto *line = form->findChild<QLabel *>(QStringLiteral("sendError"));
                return line && line->isVisible() ? line->text() : QString();
            }
            return refusalShown(form);
        };
        click(save);
        QTRY_VERIFY2(!said().isEmpty() || !changes(w).isEmpty(),
                     "the form says nothing of the running switch");
        QVERIFY2(changes(w).isEmpty(), qPrintable(described(changes(w))));
        QVERIFY(said().startsWith(QStringLiteral("Switching branch")));

        w.waitForTheSwitch();
        QVERIFY(form && save);
        // What the running switch said is gone with it.
        QVERIFY2(!said().startsWith(QStringLiteral("Switching branch")), qPrintable(said()));
        for (int press = 0; press < 3 && form && save && changes(w).isEmpty(); ++press) {
            if (save->isEnabled() && save->isVisible())
                click(save);
            // A save would go out within this window.
            (void)QTest::qWaitFor([&w] { return !changes(w).isEmpty(); }, c.sends ? 3000 : 150);
        }
        // What an edit, an add and a message of the old branch say once the switch has ended.
        const QByteArray tag = QTest::currentDataTag();
        if (form && (tag == "edit booking" || tag == "add plan" || tag == "notification to a student"))
            w.h.shot(&w.h.window,
                     QStringLiteral("branch_switch_after_") + QString::fromLatin1(tag).replace(' ', '_'));
        if (c.sends)
            return;
        QVERIFY2(changes(w).isEmpty(), qPrintable(described(changes(w))));
        if (form && form->isVisible())
            QVERIFY2(!said().isEmpty(), "the form does not say why it did not save");
    }

    static void runActionAcrossTheSwitch(World &w, const ActionCase &c)
    {
        QVERIFY2(c.start(w), "the action's control is missing");
        ConfirmDialog *question = questionAsked(w);
        if (question)
            click(question->confirmButton());
        QTRY_VERIFY2(!w.h.errorBar.isEmpty() || !changes(w).isEmpty(), "nothing says why nothing was sent");
        QVERIFY2(changes(w).isEmpty(), qPrintable(described(changes(w))));
        QVERIFY(w.h.errorBar.last().startsWith(QStringLiteral("Switching branch")));
        if (!question) {
            w.waitForTheSwitch();
            return;
        }
        // Asked again while the switch runs, and answered after it.
        QVERIFY(c.start(w));
        const QPointer<ConfirmDialog> again = questionAsked(w);
        QVERIFY(again);
        w.waitForTheSwitch();
        if (again && again->isOpen()) {
            w.h.errorBar.clear();
            click(again->confirmButton());
            QTRY_VERIFY(!w.h.errorBar.isEmpty() || !changes(w).isEmpty());
            QCOMPARE(w.h.errorBar.last(),
                     QStringLiteral("This belongs to the branch that was active before the switch. Switch "
                                    "back to that branch to change it."));
        }
    }

    static QList<std::pair<QString, ActionCase>> actionCases()
    {
        using K = ActionCase;
        const auto shownTab = [](World &w) -> QWidget * {
            auto *panel = qobject_cast<BranchSettingsPanel *>(w.h.tab());
            if (panel)
                (void)QTest::qWaitFor([panel] { return !panel->isLoadingProfile(); });
            return panel;
        };
        const auto dialogOf = [](const QString &button) {
            return
                [button](World &w) -> QWidget * { return tabAction(button)(w) ? openedDialog(w) : nullptr; };
        };
        // The dialog a tab's button opens, with its fields typed in.
        const auto filledDialog
            = [dialogOf](const QString &button, QList<std::pair<QString, QString>> fields) {
                  return [open = dialogOf(button), fields](World &w) -> QWidget * {
                      QWidget *dialog = open(w);
                      for (const auto &[field, text] : fields)
                          setText(dialog, field, text);
                      return dialog;
                  };
              };
        return {
            {"library settings",
             {K::Form, kSettingsTab, shownTab, true, "POST", "/admin/branch", "saveBranchButton"}},
            {"banner address",
             {K::Form, kSettingsTab,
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
              true, "POST", "/admin/branch", "saveBannerButton"}},
            {"add seat",
             {K::Form, 8,
              [](World &w) -> QWidget * {
                  showAddSeatDialog(w.h.tab(), w.store());
                  FormDialog *dialog = openedDialog(w);
                  setText(dialog, QStringLiteral("seatNumber"), QStringLiteral("Z-1"));
                  return dialog;
              },
              true, "POST", "/admin/seats"}},
            {"edit seat", {K::Form, 8, rowForm("seatList", "edit")}},
            {"seat status", {K::Action, 8, rowAction("seatList", "toggle")}},
            {"delete seat", {K::Action, 8, rowAction("seatList", "delete")}},
            {"add shift",
             {K::Form, 9,
              [](World &w) -> QWidget * {
                  showAddShiftDialog(w.h.tab(), w.store());
                  FormDialog *dialog = openedDialog(w);
                  setText(dialog, QStringLiteral("shiftName"), QStringLiteral("Evening"));
                  setText(dialog, QStringLiteral("startTime"), QStringLiteral("13:00"));
                  setText(dialog, QStringLiteral("endTime"), QStringLiteral("18:00"));
                  return dialog;
              },
              true, "POST", "/admin/shifts"}},
            {"edit shift", {K::Form, 9, rowForm("shiftList", "edit")}},
            {"delete shift", {K::Action, 9, rowAction("shiftList", "delete")}},
            // The plan's shift was branch A's: the refill drops it, so the plan saves without one.
            {"add plan",
             {K::Form, 10,
              [](World &w) -> QWidget * {
                  showAddPlanDialog(w.h.tab(), w.store());
                  FormDialog *dialog = openedDialog(w);
                  setText(dialog, QStringLiteral("planName"), QStringLiteral("Quarterly"));
                  setText(dialog, QStringLiteral("price"), QStringLiteral("900"));
                  choose(dialog, QStringLiteral("shift"), 1104);
                  return dialog;
              },
              true, "POST", "/admin/library-plans"}},
            {"edit plan", {K::Form, 10, rowForm("planList", "edit")}},
            {"delete plan", {K::Action, 10, rowAction("planList", "delete")}},
            // The student, seat and plan chosen were branch A's: the refill empties them.
            {"new booking",
             {K::Form, 11,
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
              }}},
            {"edit booking",
             {K::Form, 11,
              [](World &w) -> QWidget * {
                  QWidget *dialog = rowForm("bookingList", "edit")(w);
                  if (!dialog)
                      return nullptr;
                  // The booking's own seat and plan, once the catalogue it chooses from has come.
                  auto *seat = testing::findChild<DropDownField>(dialog, QStringLiteral("seatField"));
                  auto *plan = testing::findChild<DropDownField>(dialog, QStringLiteral("planField"));
                  (void)QTest::qWaitFor([&] { return seat->hasValue() && plan->hasValue(); });
                  return dialog;
              }}},
            {"cancel booking", {K::Action, 11, rowAction("bookingList", "cancel")}},
            {"cancel booking with refund", {K::Action, 11, rowAction("bookingList", "refund")}},
            {"approve seat change", {K::Action, 11, rowAction("shiftRequestList", "approve")}},
            {"reject seat change", {K::Action, 11, rowAction("shiftRequestList", "reject")}},
            {"add student",
             {K::Form, 5,
              [](World &w) -> QWidget * {
                  _showAddStudentDialog(w.h.dashboard);
                  FormDialog *dialog = openedDialog(w);
                  setText(dialog, QStringLiteral("studentName"), QStringLiteral("Zed Kumar"));
                  setText(dialog, QStringLiteral("studentMobile"), QStringLiteral("9876500044"));
                  return dialog;
              },
              true, "POST", "/admin/students"}},
            {"edit student", {K::Form, 5, rowForm("studentList", "edit")}},
            {"refund fee",
             {K::Form, 5,
              [](World &w) -> QWidget * {
                  QWidget *dialog = rowForm("studentList", "refund")(w);
                  setText(dialog, QStringLiteral("refundAmount"), QStringLiteral("200"));
                  return dialog;
              }}},
            {"fee payment",
             {K::Form,
              5,
              [](World &w) -> QWidget * {
                  QWidget *dialog = rowForm("studentList", "payment")(w);
                  setText(dialog, QStringLiteral("feeAmount"), QStringLiteral("200"));
                  return dialog;
              },
              false,
              {},
              {},
              "submitButton"}},
            {"collect fee",
             {K::Form, 5,
              [](World &w) -> QWidget * {
                  _showCollectFeeDialog(w.h.dashboard, QStringLiteral("2025-03-31"),
                                        QStringLiteral("Alder Student"), QStringLiteral("ALD-7"), 1101, 500);
                  return openedDialog(w);
              }}},
            {"student status", {K::Action, 5, rowAction("studentList", "toggle")}},
            {"delete student", {K::Action, 5, rowAction("studentList", "delete")}},
            {"approve registration", {K::Action, 6, rowAction("registrationsList", "approve")}},
            {"reject registration", {K::Action, 6, rowAction("registrationsList", "reject")}},
            {"mark attendance", {K::Action, 7, rowAction("attendanceList", "absent")}},
            {"add staff",
             {K::Form, 4,
              filledDialog(QStringLiteral("addStaffButton"),
                           {{QStringLiteral("staffName"), QStringLiteral("Zed Clerk")},
                            {QStringLiteral("staffEmail"), QStringLiteral("zed@staff.example")}}),
              true, "POST", "/admin/staff"}},
            {"edit staff", {K::Form, 4, rowForm("staffList", "edit")}},
            {"staff permissions", {K::Form, 4, rowForm("staffList", "permissions")}},
            {"delete staff", {K::Action, 4, rowAction("staffList", "delete")}},
            {"edit photo", {K::Form, 2, dialogOf(QStringLiteral("editPhotoButton"))}},
            {"delete photo", {K::Action, 2, tabAction(QStringLiteral("deletePhotoButton"))}},
            {"delete rating", {K::Action, 3, rowAction("ratingsList", "delete")}},
            {"approve fee payment", {K::Action, 12, tabAction(QStringLiteral("approveFee"))}},
            {"deny fee payment", {K::Action, 12, tabAction(QStringLiteral("denyFee"))}},
            {"add ledger entry",
             {K::Form, 13,
              filledDialog(QStringLiteral("addExpenseButton"),
                           {{QStringLiteral("title"), QStringLiteral("Chairs")},
                            {QStringLiteral("amount"), QStringLiteral("300")}}),
              true, "POST", "/admin/expenses"}},
            {"edit ledger entry", {K::Form, 13, rowForm("ledgerList", "edit")}},
            {"delete ledger entry", {K::Action, 13, rowAction("ledgerList", "delete")}},
            {"edit notice", {K::Form, 15, rowForm("noticeList", "edit")}},
            {"notice status", {K::Action, 15, rowAction("noticeList", "toggle")}},
            {"delete notice", {K::Action, 15, rowAction("noticeList", "delete")}},
            // The student chosen was branch A's: dropped, and the form waits for a new choice.
            {"notification to a student",
             {K::Form,
              15,
              [](World &w) -> QWidget * {
                  auto *tab = qobject_cast<NoticeBoardTab *>(w.h.tab());
                  if (!tab)
                      return nullptr;
                  DialogFrame *dialog = tab->_showSendNotificationDialog();
                  auto *student = testing::findChild<DropDownField>(dialog, QStringLiteral("studentField"));
                  (void)QTest::qWaitFor([&] { return student && student->items().size() > 1; });
                  choose(dialog, QStringLiteral("student"), 1101);
                  if (auto *message
                      = testing::findChild<MultiLineField>(dialog, QStringLiteral("messageField")))
                      message->setText(QStringLiteral("Your seat is ready"));
                  return dialog;
              },
              false,
              {},
              {},
              "sendAlertButton"}},
            {"restore student", {K::Action, 16, rowAction("recycleBinList", "restore")}},
            {"purge student", {K::Action, 16, rowAction("recycleBinList", "purge")}},
        };
    }
};

QTEST_MAIN(BranchSwitchTest)
#include "test_branch_switch.moc"
