/*
 * Drives the dialog widgets (plain frame, form and confirmation) in real windows with synthetic
 * clicks, key presses and resizes, and checks their geometry, focus, saving state and outcome. A
 * typical case makes a host window, builds a dialog over its screen, opens it and then polls with
 * the QTRY macros, because saves and closing finish on later turns of the event loop. Submits run
 * either a counted timer coroutine or the store's register action answered by scripted replies.
 * The snack bar history is shared between cases, so it is emptied before each one and can then be
 * counted.
 */
#include "support/screen_host.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/keyboard_focus.h"
#include "views/dashboard_frame.h"
#include "views/home_layout.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/multi_line_field.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/spinner.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <chrono>
#include <memory>

// Lets these enums travel in a QVariant, which QTest::addColumn and QFETCH need. The macro
// specialises a template, so it has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(brevanta::DialogPreset)
Q_DECLARE_METATYPE(brevanta::ConfirmAnswer)

using namespace brevanta;
using namespace brevanta::testing;
using namespace std::chrono_literals;

namespace {

// A window whose content is one screen, the widget that opens the dialogs.
using Host = ScreenHost;

// Stands in for a store action. A QCoro task runs eagerly up to its first suspension, so the
// counter has already risen when the submit callback returns, and a test can read it straight
// after the click. The pointer is not touched after the wait.
QCoro::Task<ActionOutcome> answerLater(int *calls, bool answer, std::chrono::milliseconds delay)
{
    ++*calls;
    co_await QCoro::sleepFor(delay);
    co_return ActionOutcome {answer, std::nullopt};
}

// Field validator: a text is an error to show, nullopt means valid. Blanks are trimmed first, so "
// " gives "Required" just as an empty field does.
std::optional<QString> required(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    return std::nullopt;
}

// An add-student dialog as a screen would build it, on the real store action.
struct StudentDialog
{
    // Plain pointers with no destructor here: the struct does not own the widgets. They dangle
    // once the dialog has deleted itself, so a test that looks past the closing holds its own
    // QPointer.
    FormDialog *dialog;
    LabelledField *name;
    LabelledField *mobile;

    // With withAction false no submit is set and the store is not used by the callback, so it may
    // be null; the test then installs its own action with setSubmit() or only looks at the layout.
    StudentDialog(QWidget *opener, LibraryStore *store, bool withAction = true)
    {
        dialog = new FormDialog(opener, store, QStringLiteral("Add Student Manually"));
        name = dialog->addField(new LabelledField(QStringLiteral("name"), QStringLiteral("Student Name *")));
        name->setValidator(required);
        mobile = dialog->addField(
            new LabelledField(QStringLiteral("mobile"), QStringLiteral("Mobile Number *")));
        mobile->setPrefixText(QStringLiteral("+91 "));
        mobile->setValidator(required);
        dialog->setButtons(QStringLiteral("Close"), QStringLiteral("Add Student"));
        if (withAction) {
            dialog->setBranchScoped(BranchWrite::New);
            // The callback copies the pointers by value instead of capturing this, so it does not
            // depend on where the struct lives or how long.
            dialog->setSubmit(QStringLiteral("Student registered successfully."),
                              QStringLiteral("Failed to register student."),
                              [store, dialog = dialog, name = name, mobile = mobile] {
                                  // The stamp and the field texts are read when the form is sent,
                                  // not when it is built, so whatever was typed last goes into the
                                  // request.
                                  return store->adminRegisterStudent(
                                      dialog->branchStamp(),
                                      {.name = name->trimmedText(),
                                       .email = std::nullopt,
                                       .mobile = mobile->trimmedText(),
                                       .address = std::nullopt,
                                       .gender = QStringLiteral("male"),
                                       .password = std::nullopt,
                                       .registrationDate = QStringLiteral("2025-01-08"),
                                       .status = QStringLiteral("active")});
                              });
        }
    }
    // Both values pass the validator. The number is given without the "+91 " prefix, and text() is
    // later expected to return it without the prefix too.
    void fill()
    {
        name->setText(QStringLiteral("Asha Rao"));
        mobile->setText(QStringLiteral("9876543210"));
    }
};

// Finds the button by its object name. findChild() gives null when there is no such child, and the
// callers use the result unchecked, so renaming the button breaks them at run time, not when
// compiling.
BusyButton *submitButton(DialogFrame *dialog)
{
    return dialog->findChild<BusyButton *>(QStringLiteral("submitButton"));
}

BusyButton *cancelButton(DialogFrame *dialog)
{
    return dialog->findChild<BusyButton *>(QStringLiteral("cancelButton"));
}

// Whether most of a grabbed region has roughly this colour.
int pixelsNear(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel must differ by less than 24: a pixel 23 off in all three counts, one 24
            // off in a single channel does not. The tolerance takes in smoothed letter edges. The
            // result is a number of pixels, which the caller sets against the image's area.
            if (std::abs(c.red() - color.red()) < 24 && std::abs(c.green() - color.green()) < 24
                && std::abs(c.blue() - color.blue()) < 24)
                ++count;
        }
    }
    return count;
}

} // namespace

// Qt Test finds the cases among the private slots: a slot ending in _data fills a table, and the
// slot without the ending then runs once for each row. The names must match for the rows to be
// used.
class FormDialogTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first case, so no widget is built without the theme.
    void initTestCase() { applyTheme(); }
    // Runs before every row of every case. Without it a message from one row would be counted in
    // the next.
    void init() { SnackBar::clearHistory(); }

    void presetWidthsAndCompactForm_data()
    {
        QTest::addColumn<DialogPreset>("preset");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("panelWidth");
        QTest::addColumn<int>("contentInset");
        // Compact: the window less 24 (12 each side) at most; wide: the content plus 24 each side, at
        // least 40 from the window's sides.
        QTest::newRow("standard 599") << DialogPreset::Standard << 599 << true << 575 << 16;
        // One pixel above the row before, the wide form begins: the sides take 2 x 40, so 600 - 80
        // = 520, narrower than the 575 of the compact form.
        QTest::newRow("standard 600") << DialogPreset::Standard << 600 << false << 520 << 24;
        // Here the window no longer limits the panel: 528 is 480 of content plus 2 x 24. The other
        // wide rows follow the same sum, such as 580 + 48 = 628 for the profile preset.
        QTest::newRow("standard 1000") << DialogPreset::Standard << 1000 << false << 528 << 24;
        QTest::newRow("profile 1000") << DialogPreset::Profile << 1000 << false << 628 << 24;
        QTest::newRow("attendance 1000") << DialogPreset::Attendance << 1000 << false << 598 << 24;
        QTest::newRow("entry 400") << DialogPreset::Entry << 400 << true << 376 << 16;
        QTest::newRow("entry 1000") << DialogPreset::Entry << 1000 << false << 528 << 24;
        QTest::newRow("details 1000") << DialogPreset::Details << 1000 << false << 488 << 24;
        // The content limit counts in the compact form too, with its smaller inset: 460 + 2 x 16 =
        // 492, below the 575 the window would allow. At 400 the window decides instead: 400 - 24 =
        // 376.
        QTest::newRow("payment 599") << DialogPreset::Payment << 599 << true << 492 << 16;
        QTest::newRow("payment 400") << DialogPreset::Payment << 400 << true << 376 << 16;
        QTest::newRow("payment 1000") << DialogPreset::Payment << 1000 << false << 508 << 24;
        // This preset stays in the wide form even in a narrow window, so the 40 at each side
        // apply: 360 - 80 = 280.
        QTest::newRow("basic 360") << DialogPreset::Basic << 360 << false << 280 << 24;
        QTest::newRow("basic 1000") << DialogPreset::Basic << 1000 << false << 400 << 24;
    }

    void presetWidthsAndCompactForm()
    {
        QFETCH(DialogPreset, preset);
        QFETCH(int, windowWidth);
        QFETCH(bool, compact);
        QFETCH(int, panelWidth);
        QFETCH(int, contentInset);
        Host host(QSize(windowWidth, 700));
        auto *dialog = new DialogFrame(host.screen, QStringLiteral("Title"), preset);
        // Measured when the dialog is built, before it opens.
        QCOMPARE(dialog->isCompact(), compact);
        dialog->addMessage(QStringLiteral("Body"));
        dialog->open();
        // Polls while the event loop runs. Once the width has settled, the margins below can be
        // compared directly.
        QTRY_COMPARE(dialog->panel()->width(), panelWidth);
        QCOMPARE(dialog->bodyLayout()->contentsMargins().left(), contentInset);
        QCOMPARE(dialog->bodyLayout()->contentsMargins().top(), 16);
        dialog->reject();
    }

    // Crosses the limit between 599 and 600 in both directions with the dialog open, so the form
    // has to change in place and not just when it is built.
    void openDialogSwitchesFormOnResize()
    {
        Host host(QSize(599, 700));
        StudentDialog d(host.screen, nullptr, false);
        // Attached after construction but before opening, so the counts below also show that
        // opening sends no change.
        QSignalSpy switched(d.dialog, &DialogFrame::compactChanged);
        d.dialog->open();
        QTRY_COMPARE(d.dialog->panel()->width(), 575);
        QVERIFY(d.dialog->isCompact());
        saveScreenshot(&host.window, QStringLiteral("form_dialog_compact"));

        // A window one pixel wider makes the panel narrower, from 575 to 520, because the wide
        // form keeps more room at its sides.
        host.window.resize(600, 700);
        QTRY_COMPARE(d.dialog->panel()->width(), 520);
        QVERIFY(!d.dialog->isCompact());
        QCOMPARE(switched.size(), 1);
        QCOMPARE(switched.at(0).at(0).toBool(), false);
        QCOMPARE(d.dialog->bodyLayout()->contentsMargins().left(), 24);
        BREVANTA_FIND(titleRow, QWidget, d.dialog, "dialogTitleRow");
        QCOMPARE(titleRow->layout()->contentsMargins(), QMargins(24, 20, 24, 0));
        QVERIFY(host.window.rect().contains(d.dialog->panel()->geometry()));

        host.window.resize(1000, 700);
        QTRY_COMPARE(d.dialog->panel()->width(), 528);
        saveScreenshot(&host.window, QStringLiteral("form_dialog_wide"));
        host.window.resize(599, 700);
        QTRY_VERIFY(d.dialog->isCompact());
        // One signal for each crossing: 599 to 600 and back below. The resize from 600 to 1000
        // stays within the wide form and must not add a third.
        QCOMPARE(switched.size(), 2);
        QCOMPARE(titleRow->layout()->contentsMargins(), QMargins(16, 20, 16, 0));
    }

    // Three actions do not fit beside each other at 360: they stand in a column, the primary on top and the
    // others from the last added to the first, Tab going down the column; they go back into a row in the
    // order added once the window is wide enough. The primary may be added last or between the others
    // (the recharge dialog's "Cancel", "Pay Online", "Manual UPI QR").
    void buttonsThatDoNotFitStandInAColumn_data()
    {
        // The primary's index in the order of adding. Index 0 is taken by "Cancel", which leaves 1
        // and 2.
        QTest::addColumn<int>("primaryAt");
        QTest::newRow("primary added last") << 2;
        QTest::newRow("primary added between") << 1;
    }
    void buttonsThatDoNotFitStandInAColumn()
    {
        QFETCH(int, primaryAt);
        Host host(QSize(360, 700));
        auto *dialog
            = new DialogFrame(host.screen, QStringLiteral("Add Fee Payment"), DialogPreset::Standard);
        dialog->addMessage(QStringLiteral("Body"));
        QList<BusyButton *> added {
            dialog->addButton(QStringLiteral("Cancel"), DialogFrame::ButtonRole::Text)};
        // Adds the two remaining buttons, with the primary at the index the row asks for and the
        // secondary at the other one.
        for (int i = 1; i < 3; ++i)
            added << (i == primaryAt
                          ? dialog->addButton(QStringLiteral("Pay Online"), DialogFrame::ButtonRole::Primary)
                          : dialog->addButton(QStringLiteral("Manual UPI"),
                                              DialogFrame::ButtonRole::Secondary));
        BusyButton *cancel = added.at(0);
        BusyButton *online = added.at(primaryAt);
        // The indices 1 and 2 add up to 3, so this is the other of the two: 3 - 2 = 1 when the
        // primary comes last, 3 - 1 = 2 when it stands between.
        BusyButton *manual = added.at(3 - primaryAt);
        dialog->open();
        // One button must end above the top of the next, which no two buttons sharing a row could
        // satisfy.
        QTRY_VERIFY(online->geometry().bottom() < manual->geometry().top());
        QVERIFY(manual->geometry().bottom() < cancel->geometry().top());
        // The next widget Tab stops at (a busy button's spinner takes no focus).
        const auto nextTabStop = [](QWidget *from) {
            QWidget *next = from->nextInFocusChain();
            // The focus chain is a ring, so the walk ends at the starting widget if nothing else
            // takes Tab, instead of going round for ever.
            while (next != from && !(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            return next;
        };
        QCOMPARE(nextTabStop(online), manual);
        QCOMPARE(nextTabStop(manual), cancel);
        const QRect panel = dialog->panel()->rect();
        for (const BusyButton *button : {cancel, manual, online}) {
            // A button's geometry() is relative to its own parent, so its corner is mapped into
            // the panel before asking whether the panel contains it.
            const QRect r(button->mapTo(dialog->panel(), QPoint()), button->size());
            QVERIFY2(panel.contains(r), qPrintable(button->text()));
        }
        saveScreenshot(&host.window, QStringLiteral("form_dialog_buttons_column_%1").arg(primaryAt));

        host.window.resize(1000, 700);
        // Centres are whole pixels, so buttons of different heights on one row can be a pixel
        // apart.
        QTRY_VERIFY(std::abs(online->geometry().center().y() - manual->geometry().center().y()) <= 1);
        // Compares neighbours in the order of adding, so the primary must leave the top of the
        // column and return to its own place, also when that is the middle. Tab order has to
        // change back with it.
        for (int i = 1; i < 3; ++i) {
            QVERIFY(added.at(i - 1)->geometry().right() < added.at(i)->geometry().left());
            QCOMPARE(nextTabStop(added.at(i - 1)), added.at(i));
        }
        dialog->reject();
    }

    // A failed action: the banner shows the action's own failure text, whether or not the home layout's
    // bar took it from the store's error channel (and showed it once) as the action lowered its flag.
    void failedActionShowsTheStoreText_data()
    {
        QTest::addColumn<bool>("underHomeLayout");
        QTest::newRow("under the home layout") << true;
        QTest::newRow("nobody takes the store's text") << false;
    }

    void failedActionShowsTheStoreText()
    {
        QFETCH(bool, underHomeLayout);
        const QString serviceText = QStringLiteral("The mobile has already been taken.");
        StoreFixture f;
        // Gives the store a token, an admin role and a matching user before any widget reads it.
        seed(f.store).api()->token = QStringLiteral("token");
        seed(f.store).session().activeRole = QStringLiteral("admin");
        seed(f.store).session().currentUser
            = User::fromJson(QJsonObject {{"id", 2}, {"name", "Ravi"}, {"role", "admin"}});
        // Declared after the store fixture and therefore destroyed before it, since the home
        // layout works on the fixture's store through a plain pointer.
        std::unique_ptr<HomeLayout> home;
        std::unique_ptr<Host> host;
        QWidget *opener = nullptr;
        if (underHomeLayout) {
            // The fake knows no lists: none of the overview's first loads may add a failure of its own.
            markListsLoaded(*f.store);
            home = std::make_unique<HomeLayout>(
                f.store.get(), [] {}, nullptr, 1h);
            showWindow(home.get(), QSize(1100, 750));
            // Lets the first tab finish loading and the layout come to rest, so that nothing from
            // start-up is mixed into what follows.
            QTRY_VERIFY(!home->dashboard()->isTabLoading());
            QVERIFY(waitUntilStill(home.get()));
            // Clears both the bar and the recorded history, so the failures counted at the end can
            // come only from the submit.
            SnackBarHost::forWindow(home.get())->clearAll();
            SnackBar::clearHistory();
            opener = home->dashboard();
        } else {
            host = std::make_unique<Host>(QSize(1100, 750));
            opener = host->screen;
        }
        f.fake.script("POST", "/admin/students",
                      FakeReply::json(422, QJsonObject {{"message", serviceText}}));

        StudentDialog d(opener, f.store.get());
        // The field only makes the form taller: the submit sends nullopt as the address whatever
        // stands here.
        d.dialog->addField(new MultiLineField(QStringLiteral("address"), QStringLiteral("Address"), 2))
            ->setText(QStringLiteral("12 MG Road"));
        d.dialog->open();
        d.fill();
        click(submitButton(d.dialog));
        // Checked without waiting: the click itself must put the dialog into its saving state,
        // before any reply can arrive.
        QVERIFY(d.dialog->isSaving());
        QTRY_VERIFY(!d.dialog->isSaving());

        QVERIFY(d.dialog->isOpen());
        // The service's message has to win over the general "Failed to register student." that was
        // passed to setSubmit().
        QCOMPARE(d.dialog->errorText(), serviceText);
        // The banner stands above the fields, with its icon.
        QCOMPARE(d.dialog->bodyLayout()->itemAt(0)->widget(),
                 static_cast<QWidget *>(d.dialog->errorBanner()));
        QVERIFY(d.dialog->errorBanner()->isVisible());
        BREVANTA_FIND(icon, QLabel, d.dialog->errorBanner(), "dialogErrorIcon");
        QVERIFY(!icon->pixmap().isNull());
        QVERIFY(d.dialog->errorBanner()->geometry().bottom() < d.name->geometry().top());
        // Every value stays and both buttons work again.
        QCOMPARE(d.name->text(), QStringLiteral("Asha Rao"));
        QCOMPARE(d.mobile->text(), QStringLiteral("9876543210"));
        QVERIFY(submitButton(d.dialog)->isEnabled() && cancelButton(d.dialog)->isEnabled());

        QList<SnackMessage> failures;
        for (const SnackMessage &m : SnackBar::history()) {
            if (m.kind == SnackKind::Failure)
                failures << m;
        }
        // Under the home layout the text appears once in the bar besides the banner. Without it
        // nothing else shows the failure, so the dialog itself must not write to the bar.
        QCOMPARE(failures.size(), underHomeLayout ? 1 : 0);
        if (underHomeLayout)
            QCOMPARE(failures.first().text, serviceText);
        // Showing the banner leaves layout requests queued. Delivering them now makes the picture
        // show the final arrangement.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(underHomeLayout ? static_cast<QWidget *>(home.get()) : &host->window,
                       underHomeLayout ? QStringLiteral("form_dialog_failed_home")
                                       : QStringLiteral("form_dialog_failed"));

        // It can be sent again; the next attempt clears the banner while it runs.
        f.fake.script("POST", "/admin/students",
                      FakeReply::json(422, QJsonObject {{"message", serviceText}}, 100));
        click(submitButton(d.dialog));
        // Not polled, because the banner has to go as soon as the second attempt starts. The next
        // line then waits for it to return with the second failure.
        QVERIFY(!d.dialog->isErrorShown());
        QTRY_VERIFY(d.dialog->isErrorShown());
        QCOMPARE(f.fake.requestsTo("POST", "/admin/students").size(), 2);
    }

    void enterSubmitsOnce_data()
    {
        // Words separated by blanks, each one a step to carry out in order.
        QTest::addColumn<QString>("sequence");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Enter, Enter") << "enter enter";
        QTest::newRow("Enter, then a click") << "enter click";
        QTest::newRow("a double click") << "click click";
    }

    // However the form is sent, a second step during the save must not start the action again. The
    // focus check is left out for "enter click", where the key and the mouse act on different
    // widgets.
    void enterSubmitsOnce()
    {
        QFETCH(QString, sequence);
        Host host;
        StudentDialog d(host.screen, nullptr, false);
        int calls = 0;
        d.dialog->setSubmit(QStringLiteral("Saved."), QStringLiteral("Failed to save."),
                            [&calls] { return answerLater(&calls, false, 80ms); });
        d.dialog->open();
        d.fill();
        d.name->lineEdit()->setFocus();
        // The steps follow each other without a wait, so the second one falls within the 80 ms
        // that the action takes.
        for (const QString &step : sequence.split(QLatin1Char(' '))) {
            if (step == QLatin1String("enter"))
                QTest::keyClick(d.name->lineEdit(), Qt::Key_Return);
            else
                QTest::mouseClick(submitButton(d.dialog), Qt::LeftButton);
        }
        QCOMPARE(calls, 1);
        // Saving: both buttons held, the white spinner on the primary.
        QVERIFY(!submitButton(d.dialog)->isEnabled() && !cancelButton(d.dialog)->isEnabled());
        auto *spinner = submitButton(d.dialog)->findChild<Spinner *>();
        QVERIFY(spinner->isVisible());
        QCOMPARE(spinner->color(), QColor(Qt::white));
        QTRY_VERIFY(!d.dialog->isSaving());
        // Counted again after the save: a second submit that had only been put off until the first
        // one ended would show here.
        QCOMPARE(calls, 1);
        // The action answers false with no text of its own, so the dialog falls back on the
        // failure text given to setSubmit().
        QCOMPARE(d.dialog->errorText(), QStringLiteral("Failed to save."));
        // The keyboard is where it was: in the field, or back on the button that was pressed.
        if (!sequence.contains(QLatin1String("enter click")))
            QCOMPARE(QApplication::focusWidget(),
                     sequence.startsWith(QLatin1String("click"))
                         ? static_cast<QWidget *>(submitButton(d.dialog))
                         : static_cast<QWidget *>(d.name->lineEdit()));
        // Enter in a field that fails its check shows the message there and sends nothing.
        d.mobile->setText(QStringLiteral("  "));
        // Key_Enter is the keypad's key, where the steps above used Key_Return. It is pressed in
        // the valid name field, yet the focus must land in the mobile field, the one that failed.
        QTest::keyClick(d.name->lineEdit(), Qt::Key_Enter);
        QCOMPARE(calls, 1);
        QCOMPARE(d.mobile->errorText(), QStringLiteral("Required"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.mobile->lineEdit()));
        d.dialog->reject();
    }

    // A form locked while it saves: the keyboard stays with the dialog, never on the page below it (the
    // log-out, where the next Space would sign out), and is back in its field after a failed save.
    void lockedFormKeepsTheFocusThroughAFailedSave()
    {
        Host host;
        auto *below = new QPushButton(QStringLiteral("Log out"), host.screen);
        below->show();
        StudentDialog d(host.screen, nullptr, false);
        // Disabling the widget that has the focus makes Qt pass it along the tab chain. With both
        // fields locked and the buttons held, that could lead out of the dialog to the button
        // below.
        d.dialog->disableWhileSaving(d.name);
        d.dialog->disableWhileSaving(d.mobile);
        int calls = 0;
        d.dialog->setSubmit(QStringLiteral("Saved."), QStringLiteral("Failed to save."),
                            [&calls] { return answerLater(&calls, false, 80ms); });
        d.dialog->open();
        d.fill();
        // Focused as if by Tab, so that the keyboard ring is due; after the failed save the ring
        // must be back along with the focus.
        d.mobile->lineEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d.mobile->lineEdit(), Qt::Key_Return);
        QVERIFY(d.dialog->isSaving());
        QVERIFY(!d.mobile->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.dialog));
        // The dialog itself holds the focus now, and Tab from there must not walk out to the page
        // either.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!below->hasFocus());
        QTRY_VERIFY(!d.dialog->isSaving());
        QCOMPARE(calls, 1);
        QCOMPARE(d.dialog->errorText(), QStringLiteral("Failed to save."));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.mobile->lineEdit()));
        QVERIFY(KeyboardFocus::showsRing(d.mobile->lineEdit()));
        // Typing goes on at the end: "9876543210" becomes "98765432109". Had the focus come back
        // with the text selected, the 9 would have replaced it.
        QTest::keyClicks(d.mobile->lineEdit(), QStringLiteral("9"));
        QCOMPARE(d.mobile->text(), QStringLiteral("98765432109"));
        d.dialog->reject();
    }

    void closedWhileSavingLetsTheActionFinish_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("click outside") << false;
        QTest::newRow("Escape") << true;
    }

    void closedWhileSavingLetsTheActionFinish()
    {
        QFETCH(bool, byEscape);
        StoreFixture f;
        seed(f.store).api()->token = QStringLiteral("token");
        f.fake.script("POST", "/admin/students",
                      FakeReply::json(201, QJsonObject {{"student", QJsonObject {{"id", 9}}}}, 150));
        // The store fetches the list again after a successful registration. Its one student is how
        // the test sees that the action ran to its end without the dialog.
        f.fake.script(
            "GET", "/admin/students",
            FakeReply::json(
                200, QJsonObject {{"students", QJsonArray {QJsonObject {{"id", 9}, {"name", "Asha Rao"}}}}}));
        Host host;
        StudentDialog d(host.screen, f.store.get());
        // The dialog deletes itself after closing, so d.dialog must not be used from then on; the
        // guard turns null instead.
        QPointer<FormDialog> guard(d.dialog);
        QSignalSpy finished(d.dialog, &FormDialog::submitFinished);
        d.dialog->open();
        d.fill();
        click(submitButton(d.dialog));
        QVERIFY(d.dialog->isSaving());
        if (byEscape)
            QTest::keyClick(d.name->lineEdit(), Qt::Key_Escape);
        else
            click(d.dialog, QPoint(4, 4));
        // Closing does not wait for the pending request, while the object itself goes a little
        // later, hence the polling on the next line.
        QVERIFY(!d.dialog->isOpen());
        QTRY_VERIFY(guard.isNull());
        // The store still gets its answer and reloads; the dialog's own handling is gone with it.
        QTRY_COMPARE(f.store->students().adminStudents.size(), 1);
        QTRY_VERIFY(!f.store->busy().isLoading);
        // The spy keeps its own list and outlives its sender. No submitFinished and no green bar:
        // the user has left the form, so its result is not announced.
        QCOMPARE(finished.size(), 0);
        QVERIFY(SnackBar::history().isEmpty());
    }

    void successClosesWithGreenBarWhileTheScreenIsShown_data()
    {
        QTest::addColumn<bool>("screenShown");
        QTest::newRow("screen shown") << true;
        QTest::newRow("screen hidden meanwhile") << false;
    }

    void successClosesWithGreenBarWhileTheScreenIsShown()
    {
        QFETCH(bool, screenShown);
        Host host;
        StudentDialog d(host.screen, nullptr, false);
        int calls = 0;
        d.dialog->setSubmit(QStringLiteral("Student registered successfully."), QStringLiteral("Failed."),
                            [&calls] { return answerLater(&calls, true, 40ms); });
        QPointer<FormDialog> guard(d.dialog);
        d.dialog->open();
        d.fill();
        click(submitButton(d.dialog));
        // Hides the screen that opened the dialog while the 40 ms action is still running, as when
        // the user moves to another page.
        if (!screenShown)
            host.screen->hide();
        // The dialog may be closed or already deleted when this is polled, so the null test has to
        // come first.
        QTRY_VERIFY(!guard || !guard->isOpen());
        if (screenShown) {
            QCOMPARE(SnackBar::history().size(), 1);
            // QCOMPARE leaves the function when it fails, so the count of 1 above guarantees that
            // there is a last message to read.
            QCOMPARE(SnackBar::last()->text, QStringLiteral("Student registered successfully."));
            QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
            QCOMPARE(SnackBarHost::colorFor(SnackKind::Success), QColor::fromRgba(0xFF10B981));
        } else {
            // The action succeeded and the dialog closed, but with its screen out of sight the
            // message would have no context, so none is expected.
            QVERIFY(SnackBar::history().isEmpty());
        }
    }

    // The saving states a dialog can ask for: a label beside the spinner or instead of it, a Cancel that
    // stays usable, further controls held; and a title cut to one line.
    void savingVariantsAndElidedTitle()
    {
        Host host(QSize(420, 700));
        StudentDialog d(host.screen, nullptr, false);
        d.dialog->setTitle(QStringLiteral("Fee Payment & Adjustment: Venkata Subramanian Ramachandran Iyer"));
        d.dialog->setTitleElided(true);
        auto *plan = d.dialog->addField(new DropDownField(QStringLiteral("plan"), QStringLiteral("Plan")));
        auto *locked = d.dialog->addField(new DropDownField(QStringLiteral("seat"), QStringLiteral("Seat")));
        // Disabled before it is registered, to show that the end of a save restores each control's
        // earlier state instead of enabling them all.
        locked->setEnabled(false);
        d.dialog->disableWhileSaving(plan);
        d.dialog->disableWhileSaving(locked);
        d.dialog->keepEnabledWhileSaving(cancelButton(d.dialog));
        BusyButton *submit = submitButton(d.dialog);
        submit->setIcon(Icons::icon(QStringLiteral("save"), Qt::white, 18));
        // With a busy text set, the button shows this label beside the spinner while saving; the
        // plain case has the spinner alone.
        submit->setBusyText(QStringLiteral("Saving..."));
        int calls = 0;
        d.dialog->setSubmit(QStringLiteral("Saved."), QStringLiteral("Failed."),
                            [&calls] { return answerLater(&calls, false, 60ms); });
        d.dialog->open();
        // Waits until the opening animation is complete, so the title is cut to its final width.
        QTRY_COMPARE(d.dialog->progress(), 1.0);
        // U+2026 is the ellipsis. Only the label's text is cut: title() must still return the
        // whole string.
        QVERIFY(d.dialog->titleLabel()->text().endsWith(QChar(0x2026)));
        QCOMPARE(d.dialog->title(),
                 QStringLiteral("Fee Payment & Adjustment: Venkata Subramanian Ramachandran Iyer"));
        QVERIFY(d.dialog->titleLabel()->width() <= d.dialog->panel()->width());

        d.fill();
        click(submit);
        QVERIFY(d.dialog->isSaving());
        QCOMPARE(submit->text(), QStringLiteral("Saving..."));
        QVERIFY(!submit->isEnabled());
        QVERIFY(submit->findChild<Spinner *>()->isVisible());
        // The label shows beside the spinner: the button is not drawn label-less.
        QVERIFY(!submit->property("busy").toBool());
        QVERIFY(cancelButton(d.dialog)->isEnabled());
        QVERIFY(!plan->isEnabled() && !locked->isEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(&host.window, QStringLiteral("form_dialog_saving_label"));
        QTRY_VERIFY(!d.dialog->isSaving());
        // The label and icon from before the save have to come back, or the next attempt would
        // start from "Saving...".
        QCOMPARE(submit->text(), QStringLiteral("Add Student"));
        QVERIFY(!submit->icon().isNull());
        QVERIFY(plan->isEnabled());
        // Disabled before the save, disabled after it.
        QVERIFY(!locked->isEnabled());

        // No spinner at all: only the label says it is saving.
        d.dialog->setPrimarySpinner(false);
        // The fields still hold their values after the failure, so this second submit passes the
        // validators and brings the count to 2.
        click(submit);
        QCOMPARE(submit->text(), QStringLiteral("Saving..."));
        QVERIFY(!submit->findChild<Spinner *>()->isVisible());
        QTRY_VERIFY(!d.dialog->isSaving());
        QCOMPARE(calls, 2);
    }

    void confirmationAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<ConfirmAnswer>("expected");
        QTest::newRow("confirming button") << "confirm" << ConfirmAnswer::Yes;
        QTest::newRow("neutral button") << "neutral" << ConfirmAnswer::No;
        // The first focus is on the neutral button, so an Enter pressed without reading does not
        // delete anything.
        QTest::newRow("Enter on the first focus") << "enter" << ConfirmAnswer::No;
        QTest::newRow("click outside") << "outside" << ConfirmAnswer::Dismissed;
        QTest::newRow("Escape") << "escape" << ConfirmAnswer::Dismissed;
        QTest::newRow("its screen goes") << "screen gone" << ConfirmAnswer::Dismissed;
    }

    void confirmationAnswers()
    {
        QFETCH(QString, how);
        QFETCH(ConfirmAnswer, expected);
        Host host(QSize(700, 600));
        // A child of the host's screen, so one row can delete it while the window stays. In the
        // other rows it goes with its parent.
        QPointer<QWidget> screen = new QWidget(host.screen);
        // The task runs at once up to its first wait, so the dialog is already open when ask()
        // returns. The task is kept because the answer is collected from it at the end.
        QCoro::Task<ConfirmAnswer> answer = ConfirmDialog::ask(
            screen,
            {QStringLiteral("Delete Seat"),
             QStringLiteral("Are you sure you want to delete seat \"7\"? This action cannot be undone."),
             QStringLiteral("No"), QStringLiteral("Yes, Delete")});
        // ask() returns only the answer, so the dialog has to be looked up among the overlays of
        // the window.
        auto overlays = Overlay::openOverlays(&host.window);
        QCOMPARE(overlays.size(), 1);
        auto *dialog = qobject_cast<ConfirmDialog *>(overlays.first());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->progress(), 1.0);
        QCOMPARE(dialog->title(), QStringLiteral("Delete Seat"));
        // Plain text keeps names that look like markup from being rendered as such in the
        // question.
        QCOMPARE(dialog->messageLabel()->textFormat(), Qt::PlainText);
        if (how == QLatin1String("confirm"))
            click(dialog->confirmButton());
        else if (how == QLatin1String("neutral"))
            click(dialog->neutralButton());
        else if (how == QLatin1String("enter"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (how == QLatin1String("outside"))
            click(dialog, QPoint(3, 3));
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            delete screen.data();
        // Runs the event loop until the task is finished, and returns directly if it already is.
        // Tasks cannot be copied, hence the move.
        QCOMPARE(QCoro::waitFor(std::move(answer)), expected);
    }

    void confirmingButtonIsRed_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::newRow("red text") << false;
        QTest::newRow("red filled") << true;
    }

    void confirmingButtonIsRed()
    {
        QFETCH(bool, filled);
        Host host(QSize(700, 600));
        Confirmation question {QStringLiteral("Delete Notice?"),
                               QStringLiteral("Are you sure you want to delete this notice?"),
                               QStringLiteral("Cancel"), QStringLiteral("Delete")};
        question.filled = filled;
        question.titleIcon = QStringLiteral("warning");
        // Built directly instead of through ask(), since this case looks at the colours and needs
        // no answer.
        auto *dialog = new ConfirmDialog(host.screen, question);
        dialog->open();
        QTRY_COMPARE(dialog->progress(), 1.0);
        const QImage image = dialog->confirmButton()->grab().toImage();
        const int red = pixelsNear(image, AppTheme::errorColor());
        // Taken from the grabbed image, so on a scaled display the area grows with the count. For
        // an image of 100 x 40 = 4000 pixels, filled needs more than 2000 red ones and text
        // between 11 and 999.
        const int area = image.width() * image.height();
        // Filled: the button is red; text: only its letters are, on the dialog's surface.
        if (filled)
            QVERIFY2(red > area / 2, qPrintable(QString::number(red)));
        else
            QVERIFY2(red > 10 && red < area / 4, qPrintable(QString::number(red)));
        // The neutral button must have no red at all in either style, so the two buttons cannot be
        // mistaken for each other.
        QCOMPARE(pixelsNear(dialog->neutralButton()->grab().toImage(), AppTheme::errorColor()), 0);
        saveScreenshot(&host.window,
                       filled ? QStringLiteral("confirm_dialog_filled")
                              : QStringLiteral("confirm_dialog_text"));
        dialog->reject();
    }
};

// Provides main() with a QApplication and runs the slots. The .moc file is included below because
// the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(FormDialogTest)
#include "test_form_dialog.moc"
