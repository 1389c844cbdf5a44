// The library settings panel: profile form, branch list and switching, banner.
#include "services/library_store.h"
#include "support/fake_platform.h"
#include "support/screen_host.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "views/admin_dashboard/panels/branch_settings_panel.h"
#include "views/widgets/action_sheet.h"
#include "views/widgets/choice_chips_field.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/multi_line_field.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/switch_field.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// The fullest record, with a value for every field the form sends. "Rooftop" is not one of the
// default facilities, and `banner_image` is a relative path, so the tests can see how the panel
// handles both.
QJsonObject northJson()
{
    return QJsonObject {
        {"id", 1},
        {"name", "North"},
        {"library_code", "NOR01"},
        {"address", "1 Park Road"},
        {"description", "Quiet floors"},
        {"head_name", "Meera"},
        {"head_designation", "Librarian"},
        {"google_map_url", "https://maps.example/n"},
        {"contact", "9876543210"},
        {"wifi_ip", "10.0.0.1"},
        {"lat", 12},
        {"lng", 77.5},
        {"amenities", QJsonArray {"WiFi", "Rooftop"}},
        {"is_public", false},
        {"banner_image", "banners/north.png"},
        {"upi_id", "north@upi"},
        {"payee_name", "North Lib"},
    };
}

// Leaves out `head_designation`, `google_map_url`, `wifi_ip`, `lat`, `lng`, `banner_image` and
// `upi_id` that North has. After a switch from North to South those gaps must read as empty, so a
// value left over from North shows up at once. Filling them in here would blunt the switch tests.
QJsonObject southJson()
{
    return QJsonObject {{"id", 2},
                        {"name", "South"},
                        {"library_code", "SOU02"},
                        {"address", "Lane 9"},
                        {"description", "Busy"},
                        {"head_name", "Ravi"},
                        {"contact", "9123456780"},
                        {"amenities", QJsonArray {"CCTV"}},
                        {"is_public", true}};
}

// Whether a branch row shows its child of that name (rows keep both the tag and the button).
bool rowShows(QWidget *row, const QString &name)
{
    // The search starts at the row because every branch row uses the same child names.
    // `isVisibleTo(row)` asks whether the child would show if the row did, so the answer does not
    // depend on the window. A missing child counts as not shown.
    QWidget *child = testing::findChild<QWidget>(row, name);
    return child && child->isVisibleTo(row);
}

Branch branchFrom(const QJsonObject &json)
{
    return Branch::fromJson(json);
}

// A panel in a window, with the home layout's rebuild on every store notification.
struct PanelHarness
{
    // Declared first so that it is destroyed last: members go in reverse order, and the panel
    // works on a raw pointer to the store held here. The host window must therefore be gone before
    // the store is.
    AdminStoreFixture f;
    FakePlatform platform;
    std::unique_ptr<ScreenHost> host;
    // Does not own the panel; it turns null by itself once the panel is deleted.
    QPointer<BranchSettingsPanel> panel;

    explicit PanelHarness(QSize size = QSize(1280, 900))
    {
        applyTheme();
        // The bar history outlives a single harness, so it is emptied here; otherwise a message
        // from an earlier test could meet a check in this one.
        SnackBar::clearHistory();
        host = std::make_unique<ScreenHost>(size);
    }
    // Script the replies and seed the store before calling this, because the panel is created,
    // shown and loaded here. Pass false to look at the loading state itself. If the wait times
    // out, QtTest marks the test as failed but returns only from this method, so the calling test
    // still runs on.
    void open(bool waitForLoad = true)
    {
        panel = new BranchSettingsPanel(f.store.get());
        host->hold(panel);
        // The panel is the receiver, so Qt drops the connection when the panel is destroyed and a
        // later store notification cannot reach a dead object.
        QObject::connect(f.store.get(), &LibraryStore::changed, panel, &BranchSettingsPanel::rebuild);
        panel->show();
        if (waitForLoad)
            QTRY_VERIFY(!panel->isLoadingProfile());
    }
    template<typename T = QWidget> T *child(const QString &name) const
    {
        return testing::findChild<T>(panel, name);
    }
    // Appends "Field" to the name: `field("upiId")` finds the widget called "upiIdField". The
    // plain name is left for other children, such as the line edit inside.
    LabelledField *field(const QString &name) const { return child<LabelledField>(name + "Field"); }
    void shot(const QString &name)
    {
        // Layout changes are posted, not applied at once. Delivering them first, for all widgets,
        // gives the picture its settled geometry without running the whole event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(&host->window, name);
    }
    // Counts one address only: a POST to "/admin/branch/switch/2" or "/admin/branch/store" does
    // not add to the count for "/admin/branch". The tests rely on this to tell a profile save from
    // the other requests.
    int posts(const QString &path) const { return f.fake.requestsTo("POST", path).size(); }
};

} // namespace

// QtTest runs the private slots in order of declaration, and a slot ending in `_data` supplies the
// rows for the test of the same name. Each test builds its own harness, so store contents and
// scripted replies do not pass from one to the next.
class BranchSettingsPanelTest : public QObject
{
    Q_OBJECT
private slots:
    void loadsEditsAndSavesTheFifteenValues()
    {
        PanelHarness h;
        h.f.fake.script("GET", "/admin/branch",
                        FakeReply::json(200,
                                        QJsonObject {{"branch", northJson()},
                                                     {"branches", QJsonArray {northJson(), southJson()}}},
                                        150));
        // Returns without waiting, since the next checks need the load to be still under way.
        h.open(false);
        QVERIFY(h.panel->isLoadingProfile());
        BREVANTA_FIND(loading, QLabel, h.panel, "branchLoadingText");
        QCOMPARE(loading->text(), QString("Loading Branch Profile from Server..."));
        h.shot("branch_settings_loading_1280");
        QTRY_VERIFY(!h.panel->isLoadingProfile());

        QCOMPARE(h.field("branchName")->text(), QString("North"));
        QCOMPARE(h.child<QLabel>("libraryCode")->text(), QString("NOR01"));
        QCOMPARE(h.field("upiId")->text(), QString("north@upi"));
        QCOMPARE(h.child<QLabel>("upiChip")->text(), QString("north@upi"));
        QVERIFY(!h.child<SwitchField>("isPublicField")->isChecked());
        // The branch's own amenity follows the eleven defaults, ticked.
        QCOMPARE(h.panel->facilityOptions().size(), 12);
        // "WiFi" is already a default, so of North's two amenities only "Rooftop" adds an entry:
        // 11 + 1 = 12.
        QCOMPARE(h.panel->facilityOptions().last(), QString("Rooftop"));
        QCOMPARE(h.panel->selectedAmenities(), (QStringList {"WiFi", "Rooftop"}));
        QVERIFY(h.child<QPushButton>("saveBranchButton")->isEnabled());
        h.shot("branch_settings_loaded_1280");

        // Validation stops the save and keeps what was typed.
        typeInto(h.field("branchContact")->lineEdit(), "98765 43210");
        // The number typed has ten digits, but the space inside makes it eleven characters long,
        // and the form refuses it.
        h.child<QPushButton>("saveBranchButton")->click();
        QCOMPARE(h.field("branchContact")->errorText(), QString("Enter valid 10-digit mobile number"));
        QCOMPARE(h.posts("/admin/branch"), 0);

        // Spaces around the value are a different case from the space inside it: " 9000000001 "
        // passes the check and is sent as "9000000001".
        typeInto(h.field("branchContact")->lineEdit(), " 9000000001 ");
        typeInto(h.field("branchName")->lineEdit(), "  North Hall ");
        // Ticking adds to the end of the selection. The chip is third in the row and "Rooftop" is
        // last, yet the list sent is WiFi, Rooftop, CCTV: the order of ticking, not of the chips.
        h.child<ChoiceChipsField>("amenitiesField")->chipButtons().at(2)->click(); // CCTV
        h.f.fake.script("POST", "/admin/branch",
                        FakeReply::json(200, QJsonObject {{"branch", northJson()}}, 100));
        auto *save = h.child<BusyButton>("saveBranchButton");
        save->click();
        // Follows the first click with no event loop turn between, so no reply can have arrived
        // yet. The two clicks together are expected to give one request.
        save->click();
        QVERIFY(save->isBusy());
        QTRY_COMPARE(h.posts("/admin/branch"), 1);
        // The button stays busy until the reply has been handled; only then can the success
        // message be expected.
        QTRY_VERIFY(!save->isBusy());
        const auto request = h.f.fake.lastRequest("POST", "/admin/branch");
        // Two string lists are compared, so the order of the keys counts as well as their names.
        // Neither `id` nor `library_code` is among them: the form shows the code but does not send
        // it.
        QCOMPARE(request->jsonKeys(),
                 (QStringList {"name", "address", "contact", "description", "head_name", "head_designation",
                               "google_map_url", "wifi_ip", "lat", "lng", "amenities", "is_public", "upi_id",
                               "payee_name", "banner_image"}));
        const QJsonObject sent = request->json();
        QCOMPARE(sent.value("name"), QJsonValue("North Hall"));
        QCOMPARE(sent.value("contact"), QJsonValue("9000000001"));
        // The test did not touch this value or the designation, position and visibility below.
        // They come back as loaded because a save sends the whole form, not just the edited
        // fields.
        QCOMPARE(sent.value("description"), QJsonValue("Quiet floors"));
        QCOMPARE(sent.value("head_designation"), QJsonValue("Librarian"));
        QCOMPARE(sent.value("lat"), QJsonValue(12.0));
        QCOMPARE(sent.value("lng"), QJsonValue(77.5));
        QCOMPARE(sent.value("amenities"), QJsonValue(QJsonArray {"WiFi", "Rooftop", "CCTV"}));
        QCOMPARE(sent.value("is_public"), QJsonValue(false));
        // The stored banner goes back as the branch holds it (already under the storage root).
        QVERIFY(sent.value("banner_image").toString().endsWith("/storage/banners/north.png"));
        QCOMPARE(lastSnackText(), QString("Branch profile & payment settings updated successfully!"));
        // The form keeps its texts after the save.
        QCOMPARE(h.field("branchName")->text(), QString("  North Hall "));
    }

    void customFacilityIsAddedOnceTrimmedAndTicked()
    {
        PanelHarness h(QSize(360, 640));
        h.f.fake.script("GET", "/admin/branch", FakeReply::json(200, QJsonObject {{"branch", southJson()}}));
        h.open();
        // The same name goes in twice. The first round adds and ticks it; the second must neither
        // add a duplicate nor take the tick away.
        for (int round = 0; round < 2; ++round) {
            h.child<QPushButton>("addFacilityButton")->click();
            auto *dialog = h.host->open<DialogFrame>();
            QVERIFY(dialog);
            typeInto(testing::findChild<QLineEdit>(dialog, "facilityName"), "  Quiet Zone ");
            if (round == 0)
                h.shot("branch_settings_custom_facility_360");
            testing::findChild<QPushButton>(dialog, "addFacilityConfirm")->click();
            // The old dialog has to be gone before the next round, or the lookup there could find
            // this one instead of the new one.
            QTRY_VERIFY(!h.host->open<DialogFrame>());
        }
        QCOMPARE(h.panel->facilityOptions().count("Quiet Zone"), 1);
        // The loaded "CCTV" stays first and the new facility follows it, still ticked after the
        // second round.
        QCOMPARE(h.panel->selectedAmenities(), (QStringList {"CCTV", "Quiet Zone"}));
        h.shot("branch_settings_compact_360");
    }

    // The form fills only from the working branch: never from another branch's entry, never blank
    // values saved over it.
    void unknownBranchCannotBeSaved_data()
    {
        // The test runs once per row, and `QFETCH` reads this column by its name, so the two names
        // must match.
        QTest::addColumn<bool>("workingBranchListed");
        QTest::newRow("no working branch known") << false;
        QTest::newRow("working branch in the list") << true;
    }
    void unknownBranchCannotBeSaved()
    {
        QFETCH(bool, workingBranchListed);
        PanelHarness h;
        // With the profile load failing, the seeded store is the only source the form can fill
        // from.
        h.f.fake.script("GET", "/admin/branch", FakeReply::json(500, QJsonObject {{"message", "Down"}}));
        seed(h.f.store).branch().branches = {branchFrom(northJson()), branchFrom(southJson())};
        // South's id 2 matches the second entry of the list, while id 9 matches none. North stands
        // first on purpose to the check: a form that fell back to the first entry would show
        // "North" in both rows.
        seed(h.f.store).branch().activeBranch
            = branchFrom(workingBranchListed ? southJson() : QJsonObject {{"id", 9}});
        // A failed load also ends the loading state, so this wait finishes in both rows.
        h.open();
        auto *save = h.child<QPushButton>("saveBranchButton");
        auto *line = h.child<QLabel>("branchUnknownLine");
        if (workingBranchListed) {
            QCOMPARE(h.field("branchName")->text(), QString("South"));
            QCOMPARE(h.child<QLabel>("libraryCode")->text(), QString("SOU02"));
            QVERIFY(save->isEnabled());
            QVERIFY(line->isHidden());
        } else {
            QCOMPARE(h.field("branchName")->text(), QString());
            QCOMPARE(h.child<QLabel>("libraryCode")->text(), QString());
            QVERIFY(!save->isEnabled());
            QVERIFY(line->isVisible());
            h.shot("branch_settings_unknown_branch_1280");
            // Not even the banner dialog's save goes out.
            h.child<QPushButton>("changeBannerButton")->click();
            auto *sheet = h.host->open<ActionSheet>();
            QVERIFY(sheet);
            sheet->choice("url")->click();
            QTRY_VERIFY(h.host->open<DialogFrame>());
            // The banner dialog is a second way to send the profile, and the form's disabled save
            // button does not cover it. It needs its own check.
            testing::findChild<QPushButton>(h.host->open<DialogFrame>(), "saveBannerButton")->click();
            // Absence cannot be polled for: `QTRY_COMPARE` with 0 would pass at once, before a
            // late request had time to leave.
            QTest::qWait(50); // nothing may go out within this window
            QCOMPARE(h.posts("/admin/branch"), 0);
        }
    }

    // While a switch runs, the store names the new working branch before its reloads end and the form
    // still holds the old branch's values: neither save sends them, and each says why, keeping what was
    // typed. Once the switch has ended, both forms hold the new branch's own values.
    void aRunningSwitchHoldsBothSaves()
    {
        PanelHarness h;
        h.f.fake.script("GET", "/admin/branch",
                        FakeReply::json(200,
                                        QJsonObject {{"branch", northJson()},
                                                     {"branches", QJsonArray {northJson(), southJson()}}}));
        h.open();
        // The service answers the switch when the test lets it.
        h.f.fake.script("POST", "/admin/branch/switch/2",
                        FakeReply::held(200, QJsonObject {{"branch", southJson()}}));
        h.f.fake.script(
            "GET", "/admin/dashboard",
            FakeReply::json(200, QJsonObject {{"branches", QJsonArray {northJson(), southJson()}}}));
        h.f.fake.script("POST", "/admin/branch", FakeReply::json(200, QJsonObject {{"branch", southJson()}}));
        // The form's error line, while it shows.
        const auto saveError = [&h] {
            // Gives an empty string when the line is missing or hidden, so the same lambda can
            // prove that the message appears and, later, that it has gone.
            auto *line = h.child<QLabel>("branchSaveError");
            return line && line->isVisible() ? line->text() : QString();
        };
        testing::findChild<QPushButton>(h.child("branchRow2"), "switchBranchButton")->click();
        // Makes sure the switch has reached the service, where its reply is held, before a save is
        // tried. Without this wait the save might run before the switch had begun.
        QTRY_COMPARE(h.f.fake.requestsTo("POST", "/admin/branch/switch/2").size(), 1);
        typeInto(h.field("wifiIp")->lineEdit(), "10.9.9.9");
        h.child<QPushButton>("saveBranchButton")->click();
        QTRY_COMPARE(saveError(), QString("Switching branch\u2026 Save again when the switch has finished."));
        QCOMPARE(h.field("wifiIp")->text(), QString("10.9.9.9"));
        saveScreenshot(h.panel, "branch_settings_save_refused_1280");
        h.child<QPushButton>("changeBannerButton")->click();
        auto *sheet = h.host->open<ActionSheet>();
        QVERIFY(sheet);
        sheet->choice("url")->click();
        QTRY_VERIFY(h.host->open<DialogFrame>());
        auto *urlDialog = h.host->open<DialogFrame>();
        // Kept and read again after the switch: the dialog stays open all the while, and its field
        // is refilled in place.
        auto *url = testing::findChild<QLineEdit>(urlDialog, "bannerUrl");
        QVERIFY(url->text().endsWith("/storage/banners/north.png"));
        auto *saveBanner = testing::findChild<QPushButton>(urlDialog, "saveBannerButton");
        QTest::mouseClick(saveBanner, Qt::LeftButton);
        QCOMPARE(urlDialog->errorText(),
                 QString("Switching branch\u2026 Save again when the switch has finished."));
        QVERIFY(urlDialog->isOpen());
        // Covers both refused attempts, the form's and the dialog's.
        QCOMPARE(h.posts("/admin/branch"), 0);

        h.f.fake.releaseHeld();
        // Only this check waits. Those after it read the form directly, so South's values must
        // already be in place when the message appears.
        QTRY_COMPARE(lastSnackText(), QString("Switched active branch to South"));
        QCOMPARE(h.field("branchName")->text(), QString("South"));
        QCOMPARE(h.field("wifiIp")->text(), QString());
        QCOMPARE(saveError(), QString());
        // The address dialog opened on the old branch now holds the new branch's banner.
        QCOMPARE(url->text(), QString());
        QVERIFY(urlDialog->errorText().isEmpty());
        // The same dialog that was refused can now save. It sends the whole form, hence South's
        // name along with an empty banner.
        QTest::mouseClick(saveBanner, Qt::LeftButton);
        QTRY_COMPARE(h.posts("/admin/branch"), 1);
        const QJsonObject saved = h.f.fake.lastRequest("POST", "/admin/branch")->json();
        QCOMPARE(saved.value("name"), QJsonValue("South"));
        QCOMPARE(saved.value("banner_image"), QJsonValue(""));
    }

    void branchesAreSwitchedAndAdded()
    {
        PanelHarness h;
        h.f.fake.script("GET", "/admin/branch",
                        FakeReply::json(200,
                                        QJsonObject {{"branch", northJson()},
                                                     {"branches", QJsonArray {northJson(), southJson()}}}));
        h.open();
        // Each count's symbol stands on a tinted square, not a small pill.
        for (const char *name : {"seatCountIcon", "activeBookingCountIcon", "studentCountIcon"}) {
            // Equal sides rule out a wide pill, and the lower bound of 32 rules out a tiny square.
            // The name is passed on so that a failure says which icon it was.
            const QSize tile = h.child(name)->size();
            QVERIFY2(tile.width() == tile.height() && tile.height() >= 32, name);
        }
        // Tag and button exclude each other: the working branch shows the tag, and another branch
        // shows the button to switch to it.
        QVERIFY(rowShows(h.child("branchRow1"), "activeBranchTag"));
        QVERIFY(!rowShows(h.child("branchRow1"), "switchBranchButton"));
        QVERIFY(rowShows(h.child("branchRow2"), "switchBranchButton"));

        h.f.fake.script("POST", "/admin/branch/switch/2",
                        FakeReply::json(200, QJsonObject {{"branch", southJson()}}));
        h.f.fake.script(
            "GET", "/admin/dashboard",
            FakeReply::json(200, QJsonObject {{"branches", QJsonArray {northJson(), southJson()}}}));
        testing::findChild<QPushButton>(h.child("branchRow2"), "switchBranchButton")->click();
        QTRY_COMPARE(lastSnackText(), QString("Switched active branch to South"));
        QCOMPARE(h.field("branchName")->text(), QString("South"));
        // South has no map link, banner or "WiFi", so this and the next two checks fail if the
        // refill merely writes over the fields for which the new branch has a value.
        QCOMPARE(h.field("googleMapUrl")->text(), QString());
        QCOMPARE(h.panel->bannerImageText(), QString());
        QCOMPARE(h.panel->selectedAmenities(), (QStringList {"CCTV"}));
        QTRY_VERIFY(rowShows(h.child("branchRow2"), "activeBranchTag"));
        // A save right after sends only the new branch's own values.
        h.f.fake.script("POST", "/admin/branch", FakeReply::json(200, QJsonObject {{"branch", southJson()}}));
        h.child<QPushButton>("saveBranchButton")->click();
        QTRY_COMPARE(h.posts("/admin/branch"), 1);
        const QJsonObject saved = h.f.fake.lastRequest("POST", "/admin/branch")->json();
        QCOMPARE(saved.value("description"), QJsonValue("Busy"));
        QCOMPARE(saved.value("head_designation"), QJsonValue(""));
        // Missing values are not all treated alike: a missing text goes out as an empty string,
        // but a missing latitude is left out of the body, so no false coordinate such as 0 is
        // sent.
        QVERIFY(!saved.contains("lat"));
        QCOMPARE(saved.value("banner_image"), QJsonValue(""));

        // Adding: the validators, then a failure that keeps every typed value, then the success.
        h.child<QPushButton>("addBranchButton")->click();
        auto *dialog = h.host->open<FormDialog>();
        QVERIFY(dialog);
        // Submits the untouched dialog: both required fields report at once, not just the first,
        // and nothing is sent.
        dialog->primaryButton()->click();
        QCOMPARE(testing::findChild<LabelledField>(dialog, "newBranchNameField")->errorText(),
                 QString("Please enter branch name"));
        QCOMPARE(testing::findChild<LabelledField>(dialog, "newBranchContactField")->errorText(),
                 QString("Enter valid 10-digit mobile number"));
        QCOMPARE(h.posts("/admin/branch/store"), 0);
        typeInto(testing::findChild<QLineEdit>(dialog, "newBranchName"), " East ");
        typeInto(testing::findChild<QLineEdit>(dialog, "newBranchContact"), "abcdefghij");
        testing::findChild<QPlainTextEdit>(dialog, "newBranchAddress")->setPlainText("Ring Road");
        h.shot("branch_settings_add_branch_1280");
        h.f.fake.script("POST", "/admin/branch/store",
                        FakeReply::json(422, QJsonObject {{"message", "Code taken"}}));
        dialog->primaryButton()->click();
        QTRY_COMPARE(h.posts("/admin/branch/store"), 1);
        // The request being counted does not mean its reply has been handled. Whether the dialog
        // stayed open says something only once saving has ended.
        QTRY_VERIFY(!dialog->isSaving());
        QVERIFY(dialog->isOpen());
        QCOMPARE(testing::findChild<QLineEdit>(dialog, "newBranchName")->text(), QString(" East "));
        QCOMPARE(testing::findChild<QPlainTextEdit>(dialog, "newBranchAddress")->toPlainText(),
                 QString("Ring Road"));
        h.shot("branch_settings_add_branch_failed_1280");

        // Takes away the 422 reply, so that the next POST to the same address gets the 201
        // scripted below.
        h.f.fake.clearScripts();
        h.f.fake.script(
            "POST", "/admin/branch/store",
            FakeReply::json(201, QJsonObject {{"branch", QJsonObject {{"id", 3}, {"name", "East"}}}}));
        // Nothing is typed again: this second attempt sends what the failed one left in the
        // dialog, so " East " goes out as "East".
        dialog->primaryButton()->click();
        QTRY_COMPARE(lastSnackText(), QString("Branch 'East' added successfully!"));
        QTRY_VERIFY(!h.host->open<FormDialog>());
        const QJsonObject body = h.f.fake.lastRequest("POST", "/admin/branch/store")->json();
        QCOMPARE(body.value("name"), QJsonValue("East"));
        QCOMPARE(body.value("contact"), QJsonValue("abcdefghij"));
        QVERIFY(!body.contains("library_code"));
        // The new branch is listed but not switched to. Its row offers the switch button, though
        // the reply held no more than an id and a name.
        QTRY_VERIFY(rowShows(h.child("branchRow3"), "switchBranchButton"));
        h.shot("branch_settings_branches_1280");
    }

    void bannerIsSetByAddressAndByPickedFile()
    {
        PanelHarness h(QSize(800, 900));
        h.f.fake.script("GET", "/admin/branch", FakeReply::json(200, QJsonObject {{"branch", northJson()}}));
        h.open();
        // The stored banner cannot be loaded from the fake: the address shows instead.
        BREVANTA_FIND(failed, QWidget, h.panel, "bannerFailed");
        QTRY_VERIFY(failed->isVisible());
        // Reads the whole text, as the label may shorten what it paints to fit. Only the beginning
        // and end are compared, which leaves the service's host open: "banners/north.png" must
        // have become an http address ending in "/storage/banners/north.png".
        const QString shown = h.child<ElidedLabel>("bannerFailedAddress")->fullText();
        QVERIFY2(shown.startsWith("Banner URL set: http") && shown.endsWith("/storage/banners/north.png"),
                 qPrintable(shown));
        h.shot("branch_settings_banner_failed_800");

        // For "gallery" and "camera" the picker's answer must be prepared before the call, because
        // the choice asks it straight away. A failed check in here leaves only the lambda, not the
        // test.
        const auto choose = [&](const QString &id) {
            h.child<QPushButton>("changeBannerButton")->click();
            auto *sheet = h.host->open<ActionSheet>();
            QVERIFY(sheet);
            if (id == "url")
                h.shot("branch_settings_banner_sheet_800");
            sheet->choice(id)->click();
        };

        // By address: a relative path is sent as typed, with the whole form.
        choose("url");
        QTRY_VERIFY(h.host->open<DialogFrame>());
        auto *dialog = h.host->open<DialogFrame>();
        auto *url = testing::findChild<QLineEdit>(dialog, "bannerUrl");
        QVERIFY(url->text().endsWith("/storage/banners/north.png"));
        // Only the outer spaces are removed. The typed path is not put under the storage root,
        // unlike the loaded banner shown in the field until now.
        typeInto(url, "  banners/new.png ");
        h.shot("branch_settings_banner_url_800");
        h.f.fake.script("POST", "/admin/branch", FakeReply::json(200, QJsonObject {{"branch", northJson()}}));
        testing::findChild<QPushButton>(dialog, "saveBannerButton")->click();
        QTRY_COMPARE(h.posts("/admin/branch"), 1);
        QCOMPARE(h.f.fake.lastRequest("POST", "/admin/branch")->json().value("banner_image"),
                 QJsonValue("banners/new.png"));

        // By a picked file: uploaded at once; the next save sends the banner the service returned.
        h.platform.picker->replyWith({FakeImagePicker::picture("front.png")});
        h.f.fake.script("POST", "/admin/branch/upload-banner",
                        FakeReply::json(200, QJsonObject {{"banner_image", "banners/front.png"}}));
        choose("gallery");
        // No save button is pressed for this: the upload has its own address, and the count of
        // profile saves stays at 1 until the save below makes it 2.
        QTRY_COMPARE(lastSnackText(), QString("Banner updated successfully!"));
        QCOMPARE(h.platform.picker->requests.last().options.maxWidth, 1920);
        QCOMPARE(h.platform.picker->requests.last().options.maxHeight, 1080);
        QCOMPARE(h.platform.picker->requests.last().options.quality, 85);
        QVERIFY(h.f.fake.lastRequest("POST", "/admin/branch/upload-banner")->body.contains("front.png"));
        // Held just as the service returned it, without the storage root, and it goes out in the
        // same form with the next save.
        QCOMPARE(h.panel->bannerImageText(), QString("banners/front.png"));
        h.child<QPushButton>("saveBranchButton")->click();
        QTRY_COMPARE(h.posts("/admin/branch"), 2);
        QCOMPARE(h.f.fake.lastRequest("POST", "/admin/branch")->json().value("banner_image"),
                 QJsonValue("banners/front.png"));

        // A failed upload and a missing camera: red bars, the banner text unchanged.
        h.platform.picker->replyWith({FakeImagePicker::picture("side.png")});
        h.f.fake.script("POST", "/admin/branch/upload-banner", FakeReply::json(500, QJsonObject {}));
        choose("gallery");
        // Waits for the second upload first. The last bar before it told of a success, so the kind
        // is then polled until the failure replaces it.
        QTRY_COMPARE(h.f.fake.requestsTo("POST", "/admin/branch/upload-banner").size(), 2);
        QTRY_COMPARE(lastSnackKind(), std::optional<SnackKind>(SnackKind::Failure));
        QCOMPARE(h.panel->bannerImageText(), QString("banners/front.png"));
        h.platform.picker->replyError("No camera is available on this computer.");
        choose("camera");
        QTRY_COMPARE(lastSnackText(), QString("Error: No camera is available on this computer."));
        // A cancelled pick does nothing.
        const int uploads = h.f.fake.requestsTo("POST", "/admin/branch/upload-banner").size();
        // No answer was prepared for this pick, which stands for the user closing the picker. The
        // count is compared with the one taken just before, so the earlier uploads do not matter.
        choose("gallery");
        QTest::qWait(30); // no upload may follow within this window
        QCOMPARE(h.f.fake.requestsTo("POST", "/admin/branch/upload-banner").size(), uploads);
    }

    void emptyBannerShowsTheHint()
    {
        PanelHarness h(QSize(360, 640));
        h.f.fake.script("GET", "/admin/branch", FakeReply::json(200, QJsonObject {{"branch", southJson()}}));
        h.open();
        // South has neither a banner nor a UPI id, so one record covers both empty states: the
        // hint is shown in place of the picture, and the payment preview is hidden.
        QVERIFY(h.child("bannerEmpty")->isVisible());
        QVERIFY(h.child("upiPreview")->isHidden());
    }
};

// Supplies `main` with the application object that widgets need. The moc file is included after it
// because the `Q_OBJECT` class is declared in this source file, not in a header; without it the
// class would not link.
QTEST_MAIN(BranchSettingsPanelTest)
#include "test_branch_settings_panel.moc"
