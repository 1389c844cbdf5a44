/*
 * Opens the sign-in screen as its own window on a store that talks to a fake service, then types,
 * clicks and presses keys as a user would. AuthHarness owns the store, the view and a count of
 * successful sign-ins, and the tests reach controls by object name. A typical test scripts
 * replies, acts, polls until the screen settles, and then checks both what is shown and which
 * requests went out. Replies with a delay hold a request open long enough to look at the busy
 * state. Switching pages starts an animation, so goTo() waits for it before positions or
 * visibility are read.
 */
#include "brevanta_config.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/auth_view.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/network_image.h"
#include "views/widgets/pager.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/spinner.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// The smallest student record these tests use in a successful login reply. Its mobile equals the
// number typed in most tests.
QJsonObject studentJson()
{
    return QJsonObject {{"id", 7}, {"name", "Asha"}, {"mobile", "9000000001"}};
}

// The id and code are parameters because they travel to different requests: the id goes out with a
// registration as branch_id, the code with the login that follows as library_code.
QJsonObject branchJson(int id, const QString &code)
{
    return QJsonObject {{"id", id}, {"name", "Central"}, {"library_code", code}};
}

const QString connectionText
    = QStringLiteral("Unable to connect to server. Please check your internet connection and try again.");

// The sign-in screen as its own window, on a store built on the fake service.
struct AuthHarness
{
    // Declared before the view, so it is destroyed after it: the view holds a plain pointer to the
    // store in this fixture.
    StoreFixture f;
    std::unique_ptr<AuthView> view;
    // Raised by the callback given to the view. That callback captures this harness by address, so
    // a harness has to stay where it was built.
    int successes = 0;

    // The theme is applied before the view is built, and the snack bar history is emptied because
    // it is shared by all tests in the run. Without that, SnackBar::last() could return the
    // message of an earlier test.
    explicit AuthHarness(QSize size = QSize(1000, 800))
    {
        applyTheme();
        SnackBar::clearHistory();
        view = std::make_unique<AuthView>(f.store.get(), [this]() { ++successes; });
        showWindow(view.get(), size);
    }

    template<typename T = QWidget> T *find(const QString &name) const
    {
        return findChild<T>(view.get(), name);
    }
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }
    // Returns an empty text both when the label is hidden and when there is none. It asks
    // isHidden(), which looks at the label's own flag, so an error still counts when a parent of
    // the label is not on screen.
    QString errorOf(const QString &fieldName) const
    {
        auto *label = find<QLabel>(fieldName + QStringLiteral("Error"));
        return label && !label->isHidden() ? label->text() : QString();
    }
    // Here isVisible() is used, so a box on a page that is not shown does not count. The text is
    // compared through fullText(), because an elided label may paint a shortened form of it.
    bool errorBoxShows(const QString &box, const QString &text) const
    {
        auto *frame = find<QFrame>(box);
        auto *label = find<ElidedLabel>(box + QStringLiteral("Text"));
        return frame && label && frame->isVisible() && label->fullText() == text;
    }
    // A banner at an address nothing answers, so it never loads.
    void showBanner(const QString &appName)
    {
        // The seed writes fields directly, which tells no listener, so notify() at the end is what
        // makes the view pick up all three values at once. The address lies on the fake service,
        // so no outside network is touched.
        seed(f.store).session().loginBannerUrl = f.fake.rootUrl() + QStringLiteral("/storage/banner.png");
        seed(f.store).app().appName = appName;
        seed(f.store).app().tagline = QStringLiteral("Your seat, your focus, your success");
        seed(f.store).notify();
    }
    void goTo(const QString &tabOrLink)
    {
        // Clicks a tab or link and waits until the pager stands still, since positions read during
        // the slide would be wrong. A timeout in the macro leaves just this helper, so the test
        // goes on with the failure already recorded.
        click(find(tabOrLink));
        QTRY_VERIFY(!view->findChild<Pager *>()->isAnimating());
    }
    void shot(const QString &name)
    {
        // Lay out what the last action changed before the picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(view.get(),
                       QStringLiteral("auth_") + QString(name).replace(QLatin1Char(' '), QLatin1Char('_')));
    }
};

} // namespace

class AuthViewTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the reply and what must follow from it: a sign-in, or the text in the error
    // box. In the row "unreachable" the status 0 and the empty body are placeholders, because the
    // request goes to another address.
    void studentLogin_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("shown");
        QTest::newRow("success") << 200 << QJsonObject {{"token", "stu"}, {"student", studentJson()}} << false
                                 << true << QString();
        QTest::newRow("refused") << 401 << QJsonObject {{"message", "Wrong password"}} << false << false
                                 << "Wrong password";
        QTest::newRow("deactivated") << 403
                                     << QJsonObject {{"account_status", "inactive"},
                                                     {"message", "Account blocked"}}
                                     << false << false << "Account blocked";
        QTest::newRow("unreachable") << 0 << QJsonObject {} << true << false << connectionText;
    }
    void studentLogin()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, reply);
        QFETCH(bool, unreachable);
        QFETCH(bool, signedIn);
        QFETCH(QString, shown);
        AuthHarness h;
        // The 300 ms delay gives the test time to see the button busy and to click it again before
        // the reply comes.
        h.f.fake.script("POST", "/auth/student/login", FakeReply::json(status, reply, 300));
        if (unreachable)
            seed(h.f.store).api()->baseUrl = QStringLiteral("http://127.0.0.1:1/api");
        h.shot(QStringLiteral("login_empty"));

        // The blanks around both values are deliberate. The request must carry them trimmed, while
        // the fields must still hold them after a failure.
        typeInto(h.edit("student_mobile_field"), "  9000000001 ");
        typeInto(h.edit("student_password_field"), " secret ");
        BREVANTA_FIND(button, BusyButton, h.view.get(), "studentLoginButton");
        click(button);
        QVERIFY(button->isBusy());
        QVERIFY(!button->isEnabled());
        h.shot(QStringLiteral("login_busy"));
        // With the count of one request further down, this shows that a busy button starts no
        // second login.
        click(button); // a second click while busy does nothing

        QTRY_VERIFY(!button->isBusy());
        QCOMPARE(h.successes, signedIn ? 1 : 0);
        // The token is set by a successful login and must stay unset after each kind of failure,
        // including the one where no reply came.
        QCOMPARE(seed(h.f.store).api()->token.has_value(), signedIn);
        // An unreachable service means the fake saw nothing, so there is no request to look at in
        // that row.
        if (!unreachable) {
            const auto requests = h.f.fake.requestsTo("POST", "/auth/student/login");
            QCOMPARE(requests.size(), 1);
            QCOMPARE(requests.first().jsonKeys(), (QStringList {"mobile", "password"}));
            QCOMPARE(requests.first().json().value("mobile").toString(), QString("9000000001"));
            QCOMPARE(requests.first().json().value("password").toString(), QString("secret"));
        }
        if (!signedIn) {
            QVERIFY2(h.errorBoxShows("loginErrorBox", shown),
                     qPrintable(h.find<ElidedLabel>("loginErrorBoxText")->fullText()));
            // The typed values stay for another attempt.
            QCOMPARE(h.edit("student_mobile_field")->text(), QString("  9000000001 "));
            QCOMPARE(h.edit("student_password_field")->text(), QString(" secret "));
            h.shot(QStringLiteral("login_failed_") + QTest::currentDataTag());
        }
    }

    // A refusal of any length shows as the service sent it, on both sign-in pages, inside the window and
    // at once: a long link breaks inside itself, and a huge text is laid out only as far as it can show.
    void refusalTextsStayInTheWindow_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("message");
        // The 87 equal letters at the end offer no place to break, so a label that wraps at words
        // alone would push the page wider than a 360-pixel window.
        const QString link
            = QStringLiteral("https://library.example.com/help/") + QString(87, QLatin1Char('x'));
        const QString withLink = QStringLiteral("Your account is on hold. See ") + link
            + QStringLiteral(" for what to do next.");
        const QString oneWord(1024, QLatin1Char('W'));
        // "Refused " has 8 characters, so 10 * 1024 * 1024 / 8 repeats make 10,485,760 characters.
        // The last blank is then cut, because the shown text is compared with the message exactly
        // and the store trims it.
        QString huge = QStringLiteral("Refused ").repeated(10 * 1024 * 1024 / 8);
        huge.chop(1); // the store trims a message
        // Two pages, two sizes and three messages give twelve rows. The page and the width go into
        // the row name so that a failure says where it happened.
        for (const QString &page : {QStringLiteral("student"), QStringLiteral("staff")}) {
            for (const QSize size : {QSize(360, 640), QSize(1280, 800)}) {
                const QString at = QStringLiteral("%1 at %2 ").arg(page).arg(size.width());
                QTest::newRow(qPrintable(at + QStringLiteral("with a long link")))
                    << page << size << withLink;
                QTest::newRow(qPrintable(at + QStringLiteral("one word of 1 KiB")))
                    << page << size << oneWord;
                QTest::newRow(qPrintable(at + QStringLiteral("10 MiB"))) << page << size << huge;
            }
        }
    }
    void refusalTextsStayInTheWindow()
    {
        QFETCH(QString, page);
        QFETCH(QSize, size);
        QFETCH(QString, message);
        AuthHarness h(size);
        if (page == QLatin1String("staff"))
            h.goTo("staffAdminTab");
        const QString box = page == QLatin1String("staff") ? QStringLiteral("adminErrorBox")
                                                           : QStringLiteral("loginErrorBox");
        // The clock covers setting the message, telling the view, laying it out and painting it.
        // The forced layout and the grab() make this work happen now and not later in the event
        // loop, where the clock would miss it.
        QElapsedTimer shown;
        shown.start();
        seed(h.f.store).setErrorMessage(message);
        seed(h.f.store).notify();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        (void)h.view->grab();
        // Well within a frame without the sanitizers; they slow text layout down some tenfold.
        QVERIFY2(shown.elapsed() < 1500,
                 qPrintable(QString::number(shown.elapsed()) + QStringLiteral(" ms")));
        QVERIFY(h.errorBoxShows(box, message));
        h.shot(QStringLiteral("refusal_%1_%2_%3").arg(page).arg(size.width()).arg(message.size()));

        // The window itself must not have grown to make room for the text. A layout with a large
        // minimum width could do that, and the checks below would then pass in a wider window.
        QCOMPARE(h.view->size(), size);
        // Content wider than its viewport would need sideways scrolling. Areas on hidden pages are
        // skipped, as their sizes say nothing about what is shown.
        for (const QScrollArea *area : h.view->findChildren<QScrollArea *>()) {
            if (area->isVisible() && area->widget())
                QVERIFY2(area->widget()->width() <= area->viewport()->width(),
                         qPrintable(QStringLiteral("%1 > %2")
                                        .arg(area->widget()->width())
                                        .arg(area->viewport()->width())));
        }
        const QString buttonName = page == QLatin1String("staff") ? QStringLiteral("adminSubmitButton")
                                                                  : QStringLiteral("studentLoginButton");
        // Just the left and right edges are compared. Up and down, the page may scroll, so a
        // control below the window's edge is no failure here.
        for (const QString &name : {box + QStringLiteral("Text"), buttonName}) {
            auto *widget = h.find<QWidget>(name);
            QVERIFY(widget);
            const QPoint at = widget->mapTo(h.view.get(), QPoint());
            QVERIFY2(at.x() >= 0 && at.x() + widget->width() <= size.width(), qPrintable(name));
        }
        // The accessible name carries what is shown, not megabytes.
        QVERIFY(h.find<QWidget>(box + QStringLiteral("Text"))->accessibleName().size() <= 4001);
    }

    void loginValidators_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("mobileError");
        QTest::addColumn<QString>("passwordError");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Enter valid mobile number."
                                    << "Password is required.";
        // Nine digits with two blanks are eleven characters and still refused, so the number is
        // trimmed before its length is tested. The next row shows that length is the whole test:
        // ten letters pass.
        QTest::newRow("nine plus spaces") << " 123456789 "
                                          << "x"
                                          << "Enter valid mobile number."
                                          << "";
        QTest::newRow("any ten characters") << "abcdefghij"
                                            << "x"
                                            << ""
                                            << "";
        // Three blanks count as a password here, because the field is tested for being empty
        // before trimming. The request then carries an empty text, which the test checks below.
        QTest::newRow("spaces as password") << "9000000001"
                                            << "   "
                                            << ""
                                            << "";
    }
    void loginValidators()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, password);
        QFETCH(QString, mobileError);
        QFETCH(QString, passwordError);
        AuthHarness h;
        // The valid rows do send a login, so a reply is scripted for them. A refusal is enough, as
        // the test looks at the request and not at the outcome.
        h.f.fake.script("POST", "/auth/student/login", FakeReply::json(401, QJsonObject {{"message", "No"}}));
        typeInto(h.edit("student_mobile_field"), mobile);
        typeInto(h.edit("student_password_field"), password);
        click(h.find("studentLoginButton"));
        QCOMPARE(h.errorOf("student_mobile_field"), mobileError);
        QCOMPARE(h.errorOf("student_password_field"), passwordError);
        if (mobileError.isEmpty() && passwordError.isEmpty()) {
            QTRY_COMPARE(h.f.fake.requestsTo("POST", "/auth/student/login").size(), 1);
            // Sent trimmed: a password of spaces goes as an empty text.
            QCOMPARE(h.f.fake.requests().last().json().value("password").toString(), password.trimmed());
        } else {
            h.shot(QStringLiteral("login_invalid"));
            QTest::qWait(50); // nothing may go out within this window
            QVERIFY(h.f.fake.requests().isEmpty());
        }
    }

    void passwordEye()
    {
        AuthHarness h;
        QLineEdit *password = h.edit("student_password_field");
        BREVANTA_FIND(eye, QToolButton, h.view.get(), "student_password_fieldToggle");
        // An icon does not tell which glyph it was made from, so the wanted one is drawn with the
        // same colour and size and the two images are compared. A change of tint or size in the
        // view has to be repeated here.
        const auto showsGlyph = [eye](const char *name) {
            const QImage wanted
                = Icons::icon(QString::fromLatin1(name), AppTheme::mutedText(), 20).pixmap(20, 20).toImage();
            return eye->icon().pixmap(20, 20).toImage() == wanted;
        };
        // The closed eye while the text is hidden, the open one while it shows.
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(showsGlyph("visibility_off"));
        QCOMPARE(eye->accessibleName(), QString("Show password"));

        // Reachable from the keyboard: Tab from the field, then Space.
        password->setFocus(Qt::TabFocusReason);
        // The eye has to be the very next stop after the field. Focus is polled because it may
        // move after the key event returns.
        QTest::keyClick(password, Qt::Key_Tab);
        QTRY_VERIFY(eye->hasFocus());
        QTest::keyClick(eye, Qt::Key_Space);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QVERIFY(showsGlyph("visibility"));
        QCOMPARE(eye->accessibleName(), QString("Hide password"));
        h.shot(QStringLiteral("login_eye_focused"));
        // Return closes the eye again, so both keys work as a toggle. A button that answered Space
        // alone would leave the password readable at this point.
        QTest::keyClick(eye, Qt::Key_Return);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    // The role switch is the screen's first Tab stop, and the focus starts there: one stop, whose arrow
    // keys switch the portal and keep the focus on the switch; Tab goes on to the page's first field.
    void roleSwitchComesFirstInTheTabOrder()
    {
        AuthHarness h(QSize(1280, 800));
        auto *student = h.find<RoleTab>("studentPortalTab");
        auto *staff = h.find<RoleTab>("staffAdminTab");
        // A student types the mobile number at once; the switch is the stop before it.
        QTRY_COMPARE(QApplication::focusWidget(), h.edit("student_mobile_field"));
        // Keys go to whatever has the focus at that moment, not to a fixed widget. A wrong focus
        // change in one step therefore makes the next comparisons fail too.
        const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), student);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), h.edit("student_mobile_field"));
        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), student);
        press(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), staff);
        QCOMPARE(h.view->currentPage(), int(AuthView::AdminPage));
        QVERIFY(staff->isSelected());
        // Focus is compared before and after the slide, because the page that arrives could take
        // it for its first field when the animation ends. With arrow keys it has to stay on the
        // switch.
        QTRY_VERIFY(!h.view->findChild<Pager *>()->isAnimating());
        QCOMPARE(QApplication::focusWidget(), staff);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), h.edit("admin_email_field"));
        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), staff);
        // Home goes to the first tab, which from here is the same move as Left. It must switch the
        // page and the selection along with the focus.
        press(Qt::Key_Home);
        QCOMPARE(QApplication::focusWidget(), student);
        QTRY_COMPARE(h.view->currentPage(), int(AuthView::LoginPage));
        QVERIFY(student->isSelected());
        QCOMPARE(QApplication::focusWidget(), student);
    }

    void tabWalksTheVisibleControlsInOrder_data()
    {
        // An empty page name means the login page the screen opens on; the other names are the tab
        // or link to click. Each list holds one role tab, the selected one, since the switch is a
        // single stop. Registration belongs to the student side, so its list starts with the
        // student tab.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("login") << QString()
                               << QStringList {"studentPortalTab",       "student_mobile_field",
                                               "student_password_field", "student_password_fieldToggle",
                                               "studentLoginButton",     "signUpLink"};
        QTest::newRow("staff and admin")
            << "staffAdminTab" << QStringList {"staffAdminTab", "admin_email_field", "adminSubmitButton"};
        QTest::newRow("registration")
            << "signUpLink"
            << QStringList {"studentPortalTab", "cancelRegisterButton", "regName",           "regMobile",
                            "regEmail",         "regPassword",          "regPasswordToggle", "regConfirm",
                            "regAddress",       "registerButton"};
    }
    void tabWalksTheVisibleControlsInOrder()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, order);
        AuthHarness h(QSize(1024, 600));
        if (!page.isEmpty())
            h.goTo(page);
        BREVANTA_FIND(first, QWidget, h.view.get(), order.first());
        first->setFocus(Qt::TabFocusReason);
        QStringList visited;
        // The loop makes one visit more than there are stops, so that it ends where it began. For
        // the login page with six stops it records seven names, the last being "studentPortalTab"
        // again.
        for (int i = 0; i <= order.size(); ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            // Every stop is a control that shows its focus: no scroll area, no hidden page.
            QVERIFY2(qobject_cast<QAbstractButton *>(focus) || qobject_cast<QLineEdit *>(focus),
                     focus->metaObject()->className());
            QVERIFY2(focus->isVisible(), qPrintable(focus->objectName()));
            visited << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // Round the page and back to the start.
        QCOMPARE(visited, order + QStringList {order.first()});
    }

    void roleTabsClearTheErrorBox()
    {
        AuthHarness h;
        h.f.fake.script("POST", "/auth/student/login",
                        FakeReply::json(401, QJsonObject {{"message", "Wrong password"}}));
        typeInto(h.edit("student_mobile_field"), "9000000001");
        typeInto(h.edit("student_password_field"), "pw");
        click(h.find("studentLoginButton"));
        QTRY_VERIFY(h.errorBoxShows("loginErrorBox", "Wrong password"));
        // Switching must clear the message in the store and not just hide the box. Both pages show
        // the same store message, so a leftover would turn up in the staff page's box.
        h.goTo("staffAdminTab");
        QCOMPARE(h.view->currentPage(), int(AuthView::AdminPage));
        QVERIFY(!h.f.store->errorMessage());
        h.shot(QStringLiteral("admin_email_step"));
        h.goTo("studentPortalTab");
        QCOMPARE(h.view->currentPage(), int(AuthView::LoginPage));
        QVERIFY(!h.find("loginErrorBox")->isVisible());
        // The number survives the trip to the other page because the failed login had saved it.
        QCOMPARE(h.edit("student_mobile_field")->text(), QString("9000000001"));
    }

    // A screen reader hears the role switch as two page tabs, the shown one selected, and meets no
    // control without a name on any page (the fields' icons are pictures, not buttons).
    void screenReaderHearsTheRoleTabsAndNamedControls()
    {
        AuthHarness h;
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(h.find("roleTabs"));
        QCOMPARE(bar->role(), QAccessible::PageTabList);
        // Builds one line for each tab from its role, name and state, so that a whole switch
        // compares as a short list. "checked" is added to catch a tab that is told twice, as
        // selected and as checked; the expected lists contain no such entry.
        const auto tabs = [bar] {
            QStringList told;
            for (int i = 0; i < bar->childCount(); ++i) {
                QAccessibleInterface *tab = bar->child(i);
                QString line = tab->role() == QAccessible::PageTab ? QStringLiteral("tab ") : QString();
                line += tab->text(QAccessible::Name);
                if (tab->state().selected)
                    line += QStringLiteral(", selected");
                if (tab->state().checked)
                    line += QStringLiteral(", checked");
                told << line;
            }
            return told;
        };
        QCOMPARE(tabs(), QStringList({"tab Student Portal, selected", "tab Staff & Admin"}));
        QCOMPARE(namelessControls(h.view.get()), QStringList());
        // A field's inner icon, if it were a button, would appear as a child of the field and be
        // read out without a name.
        QCOMPARE(QAccessible::queryAccessibleInterface(h.edit("student_mobile_field"))->childCount(), 0);

        h.goTo("staffAdminTab");
        QCOMPARE(tabs(), QStringList({"tab Student Portal", "tab Staff & Admin, selected"}));
        QCOMPARE(namelessControls(h.view.get()), QStringList());
        h.goTo("studentPortalTab");
        h.goTo("signUpLink");
        QCOMPARE(namelessControls(h.view.get()), QStringList());
    }

    void tabsStayActiveWhileALoginRuns()
    {
        AuthHarness h;
        // A full second keeps the login open while the page slides over to the staff side and the
        // checks there run.
        h.f.fake.script(
            "POST", "/auth/student/login",
            FakeReply::json(200, QJsonObject {{"token", "stu"}, {"student", studentJson()}}, 1000));
        typeInto(h.edit("student_mobile_field"), "9000000001");
        typeInto(h.edit("student_password_field"), "pw");
        click(h.find("studentLoginButton"));
        h.goTo("staffAdminTab");
        QCOMPARE(h.view->currentPage(), int(AuthView::AdminPage));
        // The staff button is disabled by a login started on the other page, so the two cannot run
        // at once. The tabs stay usable, and the login still completes and reports one success
        // although its page is no longer shown.
        QVERIFY(!h.find("adminSubmitButton")->isEnabled());
        QTRY_VERIFY(seed(h.f.store).api()->token.has_value());
        QCOMPARE(h.successes, 1);
    }

    void layouts_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("pagerHeight");
        // Two rules meet in these rows. The wide layout needs a banner and more than 800 pixels of
        // width: 800 is not wide, 801 is, and 1400 without a banner is not. The pager height
        // depends on the window's height alone: 460 from 650 pixels upward, 430 below.
        QTest::newRow("800 wide with banner") << QSize(800, 700) << true << false << 460;
        QTest::newRow("801 wide with banner") << QSize(801, 700) << true << true << 460;
        QTest::newRow("wide without banner") << QSize(1400, 700) << false << false << 460;
        QTest::newRow("650 high") << QSize(700, 650) << false << false << 460;
        QTest::newRow("649 high") << QSize(700, 649) << false << false << 430;
        QTest::newRow("narrowest") << QSize(360, 640) << false << false << 430;
        QTest::newRow("smallest window") << QSize(360, 550) << false << false << 430;
        QTest::newRow("1024x600") << QSize(1024, 600) << true << true << 430;
        QTest::newRow("1280x800") << QSize(1280, 800) << true << true << 460;
    }
    void layouts()
    {
        QFETCH(QSize, size);
        QFETCH(bool, banner);
        QFETCH(bool, wide);
        QFETCH(int, pagerHeight);
        AuthHarness h(size);
        if (banner) {
            // The layout does not depend on the image.
            h.showBanner(QStringLiteral("City Library"));
        }
        // isWideLayout() and the visible banner pane must agree, so that the flag cannot say wide
        // while the pane is missing.
        QCOMPARE(h.view->isWideLayout(), wide);
        QCOMPARE(h.find("bannerPane")->isVisible(), wide);
        QCOMPARE(h.view->findChild<Pager *>()->height(), pagerHeight);
        QVERIFY(h.find("authCard")->width() <= AuthView::cardMaxWidth);
        if (wide)
            QCOMPARE(h.find<QLabel>("bannerTitle")->text(), QString("City Library"));
        // Nothing is cut or clipped: the link fits whole and inside the window, the role tabs show their
        // whole labels (on two lines where one is too short).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *link = h.find<QPushButton>("signUpLink");
        // A button narrower than its size hint would cut its text. The rectangle below then checks
        // that the link also lies inside the window, which matters most in the 550-pixel-high row.
        QVERIFY2(link->sizeHint().width() <= link->width(), qPrintable(QString::number(link->width())));
        const QRect linkInView(link->mapTo(h.view.get(), QPoint(0, 0)), link->size());
        QVERIFY2(h.view->rect().contains(linkInView), qPrintable(QString::number(linkInView.bottom())));
        for (const char *name : {"studentPortalTab", "staffAdminTab"}) {
            auto *tab = h.find<RoleTab>(name);
            QVERIFY(tab);
            // Joining the shown lines with blanks must give back the label, so wrapping has lost
            // no word and shortened none.
            QCOMPARE(tab->shownLines().join(QLatin1Char(' ')), tab->label());
            for (const QString &line : tab->shownLines()) {
                // The room for text is the tab's width less the padding on both sides, the icon
                // and the gap after it. If the tab paints anything more beside its label, this sum
                // has to follow.
                const int room
                    = tab->width() - 2 * RoleTab::sidePadding - RoleTab::iconSize - Icons::labelGap;
                QVERIFY2(tab->fontMetrics().horizontalAdvance(line) <= room, qPrintable(line));
            }
        }
        h.shot(QStringLiteral("layout_%1x%2%3")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(banner ? "_banner" : ""));
    }

    void retryClearsTheOldErrorAsItStarts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("student login") << "student login";
        QTest::newRow("send otp") << "send otp";
        QTest::newRow("verify otp") << "verify otp";
    }
    void retryClearsTheOldErrorAsItStarts()
    {
        QFETCH(QString, action);
        AuthHarness h;
        // These three values describe the student login and are replaced for the staff cases, so
        // that the second half of the test is the same for all three actions.
        QString path = QStringLiteral("/auth/student/login");
        QString box = QStringLiteral("loginErrorBox");
        QString button = QStringLiteral("studentLoginButton");
        if (action == QLatin1String("student login")) {
            typeInto(h.edit("student_mobile_field"), "9000000001");
            typeInto(h.edit("student_password_field"), "pw");
        } else {
            box = QStringLiteral("adminErrorBox");
            button = QStringLiteral("adminSubmitButton");
            path = QStringLiteral("/auth/admin/send-otp");
            h.goTo("staffAdminTab");
            typeInto(h.edit("admin_email_field"), "ravi@library.in");
            if (action == QLatin1String("verify otp")) {
                // Verifying needs the code step, so a successful send comes first. The test waits
                // for the button to be enabled as well as for the step, since a click on a
                // disabled button would be lost. After that, path points to the login the code is
                // sent to.
                h.f.fake.script("POST", path, FakeReply::json(200, QJsonObject {}));
                click(h.find(button));
                QTRY_VERIFY(h.find("otpStep")->isVisible());
                QTRY_VERIFY(h.find(button)->isEnabled());
                typeInto(h.edit("otp_field"), "123456");
                path = QStringLiteral("/auth/admin/login");
            }
        }
        // Both attempts fail with the same text; the second one takes a while.
        h.f.fake.script("POST", path, FakeReply::json(401, QJsonObject {{"message", "Refused"}}));
        click(h.find(button));
        QTRY_VERIFY(h.errorBoxShows(box, "Refused"));
        QTRY_VERIFY(h.find(button)->isEnabled());
        // Drops the immediate refusal so that the delayed one below answers the second attempt.
        h.f.fake.clearScripts();
        h.f.fake.script("POST", path, FakeReply::json(401, QJsonObject {{"message", "Refused"}}, 300));
        click(h.find(button));
        // Both attempts end with the same text, so the final state cannot show whether the box was
        // ever cleared. This check between click and reply is the one that does; the 300 ms delay
        // makes room for it.
        QVERIFY(!h.find(box)->isVisible());
        QVERIFY(!h.find(button)->isEnabled());
        QTRY_VERIFY(h.errorBoxShows(box, "Refused"));
    }

    void aPageLeftBehindKeepsNothingTyped()
    {
        AuthHarness h;
        // The refusal leaves the first number saved in the store. Everything typed after it is
        // unsent input, which the test expects to vanish when its page is left.
        h.f.fake.script("POST", "/auth/student/login",
                        FakeReply::json(401, QJsonObject {{"message", "Wrong password"}}));
        h.f.fake.script("POST", "/auth/admin/send-otp", FakeReply::json(200, QJsonObject {}));
        // A failed login saves the mobile number; the password typed after it is never saved.
        typeInto(h.edit("student_mobile_field"), "9000000001");
        typeInto(h.edit("student_password_field"), "first");
        click(h.find("studentLoginButton"));
        QTRY_VERIFY(h.find("studentLoginButton")->isEnabled());
        // This second number is never sent. On the way back the field shows 9000000001, the number
        // of the failed login, and not this one.
        typeInto(h.edit("student_mobile_field"), "9111111111");
        typeInto(h.edit("student_password_field"), "second");
        h.goTo("staffAdminTab");
        // Nothing stays in the page now hidden.
        QCOMPARE(h.edit("student_password_field")->text(), QString());

        typeInto(h.edit("admin_email_field"), "ravi@library.in");
        click(h.find("adminSubmitButton"));
        QTRY_VERIFY(h.find("otpStep")->isVisible());
        typeInto(h.edit("otp_field"), "123");
        // The code field is read while its page is hidden, to show that it was emptied on leaving
        // and not on the next visit.
        h.goTo("studentPortalTab");
        QCOMPARE(h.edit("otp_field")->text(), QString());
        QCOMPARE(h.edit("student_mobile_field")->text(), QString("9000000001"));
        QCOMPARE(h.edit("student_password_field")->text(), QString());

        h.goTo("signUpLink");
        typeInto(h.edit("regName"), "Asha");
        typeInto(h.edit("regPassword"), "pass1");
        typeInto(h.edit("regConfirm"), "pass1");
        click(h.find("registerButton")); // invalid: the mobile is missing
        QVERIFY(!h.errorOf("regMobile").isEmpty());
        h.goTo("cancelRegisterButton");
        for (const char *name : {"regName", "regPassword", "regConfirm"})
            QCOMPARE(h.edit(name)->text(), QString());
        // Opening the form again must show it without the old error as well as without the old
        // values, so the mobile error raised above has to be gone.
        h.goTo("signUpLink");
        QCOMPARE(h.errorOf("regMobile"), QString());

        // The staff page comes back on the e-mail step with the address that was sent to.
        h.goTo("staffAdminTab");
        QVERIFY(h.find("admin_email_field")->isVisible());
        QCOMPARE(h.edit("admin_email_field")->text(), QString("ravi@library.in"));
    }

    void anInvalidFieldOutOfSightIsScrolledToAndFocused_data()
    {
        QTest::addColumn<QStringList>("values"); // name, mobile, e-mail, password, confirmation
        QTest::addColumn<bool>("startAtBottom");
        QTest::addColumn<QString>("focused");
        // Each row has one invalid field and starts with the form scrolled to the opposite end. A
        // form that always scrolled to the top, or always to the bottom, would pass one row and
        // fail the other.
        QTest::newRow("confirmation below")
            << QStringList {"Asha", "9000000001", "", "pass1", "pass2"} << false << "regConfirm";
        QTest::newRow("name above") << QStringList {"", "9000000001", "", "pass1", "pass1"} << true
                                    << "regName";
    }
    void anInvalidFieldOutOfSightIsScrolledToAndFocused()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, startAtBottom);
        QFETCH(QString, focused);
        AuthHarness h(QSize(360, 550));
        h.goTo("signUpLink");
        const QStringList fields {"regName", "regMobile", "regEmail", "regPassword", "regConfirm"};
        for (int i = 0; i < fields.size(); ++i)
            typeInto(h.edit(fields.at(i)), values.at(i));
        BREVANTA_FIND(scroll, QScrollArea, h.view.get(), "registerFields");
        QScrollBar *bar = scroll->verticalScrollBar();
        // Guards the premise of the test. If the form fitted at 360x550, no field could be out of
        // sight and the rest would prove nothing.
        QVERIFY2(bar->maximum() > 0, "the fields fit without scrolling at this size");
        bar->setValue(startAtBottom ? bar->maximum() : 0);
        BREVANTA_FIND(field, QWidget, h.view.get(), focused + QStringLiteral("Field"));
        // Maps the field into the viewport's coordinates, which move with the scroll position, and
        // asks for the whole rectangle. A field half cut off at the edge does not count as in
        // sight.
        const auto inSight = [&]() {
            const QRect shown(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
            return scroll->viewport()->rect().contains(shown);
        };
        // The field has to start out of sight, otherwise the same check after the click would pass
        // without any scrolling.
        QVERIFY(!inSight());

        click(h.find("registerButton"));
        QVERIFY(!h.errorOf(focused).isEmpty());
        // The focus is polled and the position is checked after it, so the scrolling must be
        // complete by the time the field has the focus.
        QTRY_VERIFY(h.edit(focused)->hasFocus());
        QVERIFY(inSight());
        h.shot(QStringLiteral("register_scrolled_to_") + QTest::currentDataTag());
    }

    void bannerShowsNoSpinnerAndKeepsALongNameOnTwoLines_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void bannerShowsNoSpinnerAndKeepsALongNameOnTwoLines()
    {
        QFETCH(QSize, size);
        AuthHarness h(size);
        // Neither the spinner while it loads nor the broken-image sign after shows through the
        // translucent title box.
        h.showBanner(QStringLiteral("Saraswati Study Library and Reading Room"));
        QVERIFY(h.view->isWideLayout());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        BREVANTA_FIND(image, NetworkImage, h.view.get(), "bannerImage");
        // Reads the state before the event loop has had time to deliver the reply, which is when a
        // spinner would show.
        QCOMPARE(image->state(), NetworkImage::State::Loading);
        for (auto *spinner : h.find("bannerPane")->findChildren<Spinner *>())
            QVERIFY(!spinner->isVisible());
        // The fake service has no picture at that address, so the load ends in failure. The image
        // must then be hidden, which keeps its failure sign from showing.
        QTRY_COMPARE(image->state(), NetworkImage::State::Failed);
        QVERIFY(!image->isVisible());
        BREVANTA_FIND(title, QLabel, h.view.get(), "bannerTitle");
        const int lineHeight = title->fontMetrics().lineSpacing();
        // Less than three line heights means at most two lines, with some slack for margins. The
        // limit follows the font, so it holds at both sizes.
        QVERIFY2(title->height() < 3 * lineHeight, qPrintable(QString::number(title->height())));
        h.shot(QStringLiteral("banner_long_name_") + QTest::currentDataTag());
    }

    // The card grows to show the whole registration form where the window has room, and scrolls its
    // fields only where the window is too low; the other pages keep the card's fixed height.
    void registrationShowsWholeWhereThereIsRoom_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<bool>("whole");
        QTest::newRow("1280x800 beside the banner") << QSize(1280, 800) << true << true;
        QTest::newRow("1280x800 centred") << QSize(1280, 800) << false << true;
        QTest::newRow("1366x768 beside the banner") << QSize(1366, 768) << true << true;
        QTest::newRow("360x640") << QSize(360, 640) << false << false;
    }
    void registrationShowsWholeWhereThereIsRoom()
    {
        QFETCH(QSize, size);
        QFETCH(bool, banner);
        QFETCH(bool, whole);
        AuthHarness h(size);
        if (banner)
            h.showBanner(QStringLiteral("City Library"));
        // The card's height is either the compact or the normal constant, chosen by the window. It
        // is read before the form opens, to compare with the height after the form has been closed
        // again.
        const int base = h.view->isCompactCard() ? AuthView::compactPagerHeight : AuthView::pagerHeight;
        h.goTo("signUpLink");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        BREVANTA_FIND(fields, QScrollArea, h.view.get(), "registerFields");
        BREVANTA_FIND(card, QWidget, h.view.get(), "authCard");
        // The card stays in the window, its button too.
        const QRect cardRect(card->mapTo(h.view.get(), QPoint(0, 0)), card->size());
        QVERIFY2(h.view->rect().contains(cardRect),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(cardRect.x())
                                .arg(cardRect.y())
                                .arg(cardRect.width())
                                .arg(cardRect.height())));
        // A scroll bar whose maximum is 0 has nothing to scroll, so the form shows whole. The
        // comparison works both ways: in the 360x640 row the form must scroll and not overflow the
        // window.
        QCOMPARE(fields->verticalScrollBar()->maximum() == 0, whole);
        if (whole) {
            // Every field is in sight, and a click on the last ones reaches them.
            for (const char *name : {"regConfirm", "regAddress"}) {
                QLineEdit *edit = h.edit(name);
                // The form has not been scrolled at this point, so being inside the viewport means
                // being visible from the start. The click then shows that nothing lies over the
                // field.
                const QRect inView(edit->mapTo(fields->viewport(), QPoint(0, 0)), edit->size());
                QVERIFY2(fields->viewport()->rect().contains(inView), name);
                click(edit);
                QVERIFY2(edit->hasFocus(), name);
            }
        }
        h.shot(QStringLiteral("register_room_") + QTest::currentDataTag());
        h.goTo("cancelRegisterButton");
        // The card grew for the form and must shrink back to its base height on the login page.
        // Without this check a later page could keep the taller card.
        QCOMPARE(h.find<Pager>("authPager")->height(), base);
    }

    void everyPageFitsTheCommonWindowSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("360x550") << QSize(360, 550);
        QTest::newRow("1024x600") << QSize(1024, 600);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void everyPageFitsTheCommonWindowSizes()
    {
        QFETCH(QSize, size);
        AuthHarness h(size);
        h.showBanner(QStringLiteral("City Library"));
        h.f.fake.script("POST", "/auth/admin/send-otp", FakeReply::json(200, QJsonObject {}));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The page's last control can be brought into the window, by scrolling the page where it must.
        const auto reachable = [&h](const QString &name) {
            QWidget *widget = h.find(name);
            for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
                if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
                    scroll->ensureWidgetVisible(widget, 0, 0);
                    break;
                }
            }
            const QRect rect(widget->mapTo(h.view.get(), QPoint(0, 0)), widget->size());
            return widget->isVisible() && h.view->rect().contains(rect);
        };
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The card is measured before any control is looked for, because scrolling inside it would
        // not help a card that is itself larger than the window.
        QVERIFY(h.view->rect().contains(
            QRect(h.find("authCard")->mapTo(h.view.get(), QPoint(0, 0)), h.find("authCard")->size())));
        QVERIFY(reachable("signUpLink"));
        h.shot(QStringLiteral("login_") + tag);
        h.goTo("signUpLink");
        QVERIFY(reachable("registerButton"));
        QVERIFY(reachable("regAddress"));
        h.shot(QStringLiteral("register_") + tag);
        h.goTo("staffAdminTab");
        QVERIFY(reachable("adminSubmitButton"));
        h.shot(QStringLiteral("admin_") + tag);
        typeInto(h.edit("admin_email_field"), "ravi@library.in");
        click(h.find("adminSubmitButton"));
        QTRY_VERIFY(h.find("otpStep")->isVisible());
        // The code step can appear while the send is still finishing. Waiting for the button, and
        // then forcing the layout, lets the positions below be read from the final state.
        QTRY_VERIFY(h.find("adminSubmitButton")->isEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(reachable("resendOtpButton"));
        QVERIFY(reachable("adminSubmitButton"));
        h.shot(QStringLiteral("otp_") + tag);
    }

    // --- registration ---

    void registrationValidators_data()
    {
        QTest::addColumn<QStringList>("values"); // name, mobile, e-mail, password, confirmation
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("all empty") << QStringList {"", "", "", "", ""}
                                   << QStringList {"Name is required", "Mobile number is required", "",
                                                   "Password is required", "Confirm your password"};
        // Each value fails its own rule: a name of blanks, nine digits once trimmed, an address
        // without an at sign, three characters where four are needed, and a confirmation that
        // differs in its last letter. All errors show together, so one click reports the whole
        // form.
        QTest::newRow("short values")
            << QStringList {"  ", " 123456789 ", "asha.example", "abc", "abd"}
            << QStringList {"Name is required", "Enter valid 10-digit mobile number",
                            "Enter a valid email address", "Password must be at least 4 characters",
                            "Passwords do not match"};
        // Four blanks are long enough for the length rule, yet they count as no password because
        // the value is trimmed first. The confirmation is equally blank and so matches. A blank
        // e-mail passes, because that field is optional.
        QTest::newRow("spaces only password") << QStringList {"Asha", "9000000001", "   ", "    ", "    "}
                                              << QStringList {"", "", "", "Password is required", ""};
        // "pass1" matches " pass1 ", so both sides are trimmed before they are compared.
        QTest::newRow("confirmation with spaces")
            << QStringList {"Asha", "9000000001", "a@b.in", "pass1", " pass1 "}
            << QStringList {"", "", "", "", ""};
    }
    void registrationValidators()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, errors);
        AuthHarness h;
        // With a branch already set, registering needs no code lookup, so the script has no reply
        // for one.
        seed(h.f.store).branch().activeBranch = Branch::fromJson(branchJson(5, "CODE5"));
        h.f.fake.script("POST", "/auth/student/register",
                        FakeReply::json(422, QJsonObject {{"message", "No"}}));
        h.goTo("signUpLink");
        const QStringList fields {"regName", "regMobile", "regEmail", "regPassword", "regConfirm"};
        for (int i = 0; i < fields.size(); ++i)
            typeInto(h.edit(fields.at(i)), values.at(i));
        click(h.find("registerButton"));
        // All five fields are compared, the ones without an error too, so a message under the
        // wrong field is caught.
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(h.errorOf(fields.at(i)), errors.at(i));
        // A row whose expected errors are all empty is a valid form, and it must lead to exactly
        // one request.
        const bool valid = errors.join(QString()).isEmpty();
        if (valid)
            QTRY_COMPARE(h.f.fake.requestsTo("POST", "/auth/student/register").size(), 1);
        else
            h.shot(QStringLiteral("register_invalid_") + QTest::currentDataTag());
    }

    void registrationLooksUpTheDefaultCodeAndSignsIn()
    {
        AuthHarness h;
        // One click sets off three requests in a row: the code lookup gives the branch id, the
        // registration uses it, and the login uses the branch's code. The count of successes rises
        // after the last one, so waiting for it covers the whole chain.
        h.f.fake.script("POST", "/auth/student/check-code",
                        FakeReply::json(200, QJsonObject {{"branch", branchJson(42, "BR42")}}));
        h.f.fake.script("POST", "/auth/student/register",
                        FakeReply::json(201, QJsonObject {{"message", "Registered"}}, 200));
        h.f.fake.script("POST", "/auth/student/login",
                        FakeReply::json(200, QJsonObject {{"token", "stu"}, {"student", studentJson()}}));
        h.goTo("signUpLink");
        h.shot(QStringLiteral("register_empty"));
        typeInto(h.edit("regName"), " Asha ");
        typeInto(h.edit("regMobile"), "9000000001");
        // Blanks in an optional field count as nothing entered. The keys checked below contain no
        // "email", and no "address" either, which was left untouched.
        typeInto(h.edit("regEmail"), "   ");
        typeInto(h.edit("regPassword"), " pass1 ");
        typeInto(h.edit("regConfirm"), "pass1");
        BREVANTA_FIND(button, BusyButton, h.view.get(), "registerButton");
        click(button);
        QVERIFY(button->isBusy());
        h.shot(QStringLiteral("register_busy"));
        // The second click falls in the busy time. The counts of one lookup and one registration
        // below show that it started nothing.
        click(button);
        QTRY_COMPARE(h.successes, 1);

        const auto lookups = h.f.fake.requestsTo("POST", "/auth/student/check-code");
        QCOMPARE(lookups.size(), 1);
        QCOMPARE(lookups.first().json().value("library_code").toString(),
                 QString(BREVANTA_DEFAULT_LIBRARY_CODE));
        const auto registrations = h.f.fake.requestsTo("POST", "/auth/student/register");
        QCOMPARE(registrations.size(), 1);
        // Empty optional values are left out, not sent as empty texts.
        QCOMPARE(registrations.first().jsonKeys(), (QStringList {"branch_id", "name", "mobile", "password"}));
        // 42 comes from the lookup's reply, so the id was taken over and the fallback id was not
        // used.
        QCOMPARE(registrations.first().json().value("branch_id").toInt(), 42);
        QCOMPARE(registrations.first().json().value("name").toString(), QString("Asha"));
        QCOMPARE(registrations.first().json().value("password").toString(), QString("pass1"));
        const auto login = h.f.fake.lastRequest("POST", "/auth/student/login");
        QVERIFY(login);
        QCOMPARE(login->json().value("library_code").toString(), QString("BR42"));
        QCOMPARE(login->json().value("mobile").toString(), QString("9000000001"));
        QCOMPARE(login->json().value("password").toString(), QString("pass1"));
        // A successful lookup leaves its branch in the store, which is what later registrations
        // rely on to skip it.
        QVERIFY(h.f.store->branch().activeBranch);
        QCOMPARE(h.f.store->branch().activeBranch->id, 42);
        const auto snack = SnackBar::last();
        QVERIFY(snack);
        QCOMPARE(snack->text, QString("Account created! Welcome to Brevanta."));
        QCOMPARE(snack->kind, SnackKind::Success);
        QCOMPARE(snack->durationMs, 3000);
    }

    void registrationFailureKeepsTheFormAndRetriesTheLookup()
    {
        AuthHarness h;
        // A failed lookup does not stop the registration. It goes out with the fallback branch id
        // instead, and the service's refusal of that registration is what the user sees.
        h.f.fake.script("POST", "/auth/student/check-code",
                        FakeReply::json(404, QJsonObject {{"message", "Unknown code"}}));
        h.f.fake.script("POST", "/auth/student/register",
                        FakeReply::json(422, QJsonObject {{"message", "Mobile already registered"}}));
        h.goTo("signUpLink");
        typeInto(h.edit("regName"), "Asha");
        typeInto(h.edit("regMobile"), "9000000001");
        typeInto(h.edit("regEmail"), "asha@example.in");
        typeInto(h.edit("regPassword"), "pass1");
        typeInto(h.edit("regConfirm"), "pass1");
        typeInto(h.edit("regAddress"), " Main Road ");
        click(h.find("registerButton"));
        QTRY_COMPARE(h.f.fake.requestsTo("POST", "/auth/student/register").size(), 1);
        QTRY_VERIFY(h.find("registerButton")->isEnabled());

        const auto body = h.f.fake.lastRequest("POST", "/auth/student/register")->json();
        QCOMPARE(body.value("branch_id").toInt(), BREVANTA_FALLBACK_BRANCH_ID);
        QCOMPARE(body.value("email").toString(), QString("asha@example.in"));
        QCOMPARE(body.value("address").toString(), QString("Main Road"));
        // The fallback id is used for the request but not stored as the active branch. That is why
        // the next attempt looks the code up again, as the count of two further down shows.
        QVERIFY(!h.f.store->branch().activeBranch);
        const auto snack = SnackBar::last();
        QVERIFY(snack);
        QCOMPARE(snack->text, QString("Mobile already registered"));
        QCOMPARE(snack->kind, SnackKind::Failure);
        QCOMPARE(h.view->currentPage(), int(AuthView::RegisterPage));
        // The field keeps the blanks as typed, although the request carried "Main Road" without
        // them.
        QCOMPARE(h.edit("regAddress")->text(), QString(" Main Road "));
        h.shot(QStringLiteral("register_failed"));

        // After a failed lookup the next attempt looks the code up again.
        click(h.find("registerButton"));
        QTRY_COMPARE(h.f.fake.requestsTo("POST", "/auth/student/register").size(), 2);
        QCOMPARE(h.f.fake.requestsTo("POST", "/auth/student/check-code").size(), 2);

        // "Cancel" leaves the failure text in the login page's error box.
        QTRY_VERIFY(h.find("cancelRegisterButton")->isEnabled());
        h.goTo("cancelRegisterButton");
        QCOMPARE(h.view->currentPage(), int(AuthView::LoginPage));
        QVERIFY(h.errorBoxShows("loginErrorBox", "Mobile already registered"));
        // The number from the registration form is carried over to the login page, so it need not
        // be typed again.
        QCOMPARE(h.edit("student_mobile_field")->text(), QString("9000000001"));
        h.shot(QStringLiteral("login_after_cancel"));
    }

    // The red bar of a refused registration stands clear of "Register", also where the page is scrolled
    // so that the button is at the window's bottom edge, where a bar stands.
    void refusedRegistrationKeepsItsBarOffTheButton_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("360x640") << QSize(360, 640);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void refusedRegistrationKeepsItsBarOffTheButton()
    {
        QFETCH(QSize, size);
        AuthHarness h(size);
        h.f.fake.script("POST", "/auth/student/check-code",
                        FakeReply::json(200, QJsonObject {{"branch", branchJson(42, "BR42")}}));
        h.f.fake.script("POST", "/auth/student/register",
                        FakeReply::json(422, QJsonObject {{"message", "Mobile already registered"}}));
        h.goTo("signUpLink");
        typeInto(h.edit("regName"), "Asha");
        typeInto(h.edit("regMobile"), "9000000001");
        typeInto(h.edit("regPassword"), "pass1");
        typeInto(h.edit("regConfirm"), "pass1");
        auto *button = h.find<QPushButton>("registerButton");
        // The button's position is about to be measured and used for scrolling, so the slide to
        // the form has to be over first.
        QVERIFY(waitUntilStill(h.view.get()));
        QScrollArea *page = nullptr;
        // The loop ends at the first scroll area above the button, the innermost one. Without one
        // there would be nothing to scroll, hence the check after it.
        for (QWidget *w = button->parentWidget(); w && !page; w = w->parentWidget())
            page = qobject_cast<QScrollArea *>(w);
        QVERIFY(page);
        const int bottom = button->mapTo(page->widget(), QPoint(0, button->height())).y();
        // Places the button's lower edge at the viewport's lower edge. With the button ending at
        // 900 in the page and a viewport 600 high, the bar goes to 300. A page that is short
        // enough gives a negative difference, which becomes 0.
        page->verticalScrollBar()->setValue(std::max(0, bottom - page->viewport()->height()));
        // Taken before the click, so the bar is compared with the place where the user last saw
        // the button.
        const QRect at(button->mapTo(h.view.get(), QPoint()), button->size());
        QVERIFY(h.view->rect().contains(at));

        click(button);
        QTRY_COMPARE(h.f.fake.requestsTo("POST", "/auth/student/register").size(), 1);
        SnackBarHost *bar = SnackBarHost::existing(h.view.get());
        QTRY_VERIFY(bar && bar->isShowing());
        QCOMPARE(bar->currentText(), QString("Mobile already registered"));
        QCOMPARE(bar->currentKind(), SnackKind::Failure);
        // Compares two rectangles in the view's coordinates, for which the bar has to be a direct
        // child of the view. The check after it keeps the bar from clearing the button by leaving
        // the window.
        QVERIFY2(!bar->geometry().intersects(at),
                 qPrintable(QStringLiteral("the bar %1,%2 %3x%4 covers the button at y %5")
                                .arg(bar->geometry().x())
                                .arg(bar->geometry().y())
                                .arg(bar->width())
                                .arg(bar->height())
                                .arg(at.top())));
        QVERIFY(h.view->rect().contains(bar->geometry()));
        h.shot(QStringLiteral("register_refused_bar_%1").arg(size.width()));
    }

    void knownBranchNeedsNoLookup()
    {
        AuthHarness h;
        h.f.fake.script("POST", "/auth/student/check-code",
                        FakeReply::json(200, QJsonObject {{"branch", branchJson(42, "BR42")}}));
        // The registration fails both times, so the form stays open for a second attempt. What the
        // first lookup found must outlive that failure: two registrations, one lookup, and 42 in
        // the last request.
        h.f.fake.script("POST", "/auth/student/register",
                        FakeReply::json(500, QJsonObject {{"message", "Busy"}}));
        h.goTo("signUpLink");
        typeInto(h.edit("regName"), "Asha");
        typeInto(h.edit("regMobile"), "9000000001");
        typeInto(h.edit("regPassword"), "pass1");
        typeInto(h.edit("regConfirm"), "pass1");
        for (int attempt = 1; attempt <= 2; ++attempt) {
            click(h.find("registerButton"));
            QTRY_COMPARE(h.f.fake.requestsTo("POST", "/auth/student/register").size(), attempt);
            // The next click counts once the button is enabled again; before that it would be
            // ignored and the loop would wait in vain.
            QTRY_VERIFY(h.find("registerButton")->isEnabled());
        }
        QCOMPARE(h.f.fake.requestsTo("POST", "/auth/student/check-code").size(), 1);
        QCOMPARE(h.f.fake.lastRequest("POST", "/auth/student/register")->json().value("branch_id").toInt(),
                 42);
    }

    void registeredButAutomaticLoginFails()
    {
        AuthHarness h;
        // The seeded branch skips the lookup and supplies the code for the login, so "CODE5" below
        // shows where the login takes it from.
        seed(h.f.store).branch().activeBranch = Branch::fromJson(branchJson(5, "CODE5"));
        h.f.fake.script("POST", "/auth/student/register",
                        FakeReply::json(201, QJsonObject {{"message", "Registered"}}));
        h.f.fake.script(
            "POST", "/auth/student/login",
            FakeReply::json(403, QJsonObject {{"status", "pending"}, {"message", "Awaiting approval"}}));
        h.goTo("signUpLink");
        typeInto(h.edit("regName"), "Asha");
        typeInto(h.edit("regMobile"), "9000000002");
        typeInto(h.edit("regPassword"), "pass1");
        typeInto(h.edit("regConfirm"), "pass1");
        click(h.find("registerButton"));
        // No success is reported, so the view moves to the login page by itself, with no click
        // from the test. The page number can change before the slide ends, which is why the
        // animation is waited for separately.
        QTRY_COMPARE(h.view->currentPage(), int(AuthView::LoginPage));
        QTRY_VERIFY(!h.view->findChild<Pager *>()->isAnimating());
        QCOMPARE(h.successes, 0);
        QCOMPARE(h.f.fake.lastRequest("POST", "/auth/student/login")->json().value("library_code").toString(),
                 QString("CODE5"));
        // The registration went through: its outcome shows as the success it is, in green, and not in
        // the red error box.
        QVERIFY(h.errorBoxShows("loginNoticeBox", "Awaiting approval"));
        QVERIFY(!h.find("loginErrorBox")->isVisible());
        QCOMPARE(h.edit("student_mobile_field")->text(), QString("9000000002"));
        const auto snack = SnackBar::last();
        QVERIFY(snack);
        QCOMPARE(snack->text, QString("Awaiting approval"));
        QCOMPARE(snack->kind, SnackKind::Success);
        h.shot(QStringLiteral("register_then_login_failed"));

        // The next attempt's own refusal is a failure again.
        typeInto(h.edit("student_password_field"), "pass1");
        // The service answers with the same refusal and the same text as before. What differs is
        // the cause, a login the user asked for, so the text now belongs in the error box and the
        // notice has to go.
        click(h.find("studentLoginButton"));
        QTRY_VERIFY(h.errorBoxShows("loginErrorBox", "Awaiting approval"));
        QVERIFY(!h.find("loginNoticeBox")->isVisible());
    }

    // --- staff and admin ---

    void adminSignInByEmailOtp()
    {
        AuthHarness h;
        // Both replies are delayed so that each step's busy state can be seen. The address goes
        // out with the first request and again, together with the code, in the second.
        h.f.fake.script("POST", "/auth/admin/send-otp",
                        FakeReply::json(200, QJsonObject {{"success", true}}, 200));
        h.f.fake.script(
            "POST", "/auth/admin/login",
            FakeReply::json(
                200,
                QJsonObject {{"token", "adm"},
                             {"admin", QJsonObject {{"id", 2}, {"name", "Ravi"}, {"role", "staff"}}}},
                200));
        h.goTo("staffAdminTab");
        typeInto(h.edit("admin_email_field"), "  ravi@library.in ");
        BREVANTA_FIND(button, BusyButton, h.view.get(), "adminSubmitButton");
        // One button serves both steps. Its name changes with the step, so a screen reader says
        // what a press will do.
        QCOMPARE(button->accessibleName(), QString("Send OTP to Email"));
        click(button);
        QVERIFY(button->isBusy());
        // Pressed again while the send is running. The count of one send below shows that no
        // second code was asked for.
        click(button);
        QTRY_VERIFY(h.find("otpStep")->isVisible());
        QCOMPARE(h.f.fake.requestsTo("POST", "/auth/admin/send-otp").size(), 1);
        QCOMPARE(h.f.fake.requests().first().json().value("email").toString(), QString("ravi@library.in"));
        QCOMPARE(h.find<QLabel>("adminTitle")->text(), QString("Enter Your OTP"));
        // The address appears trimmed in the text, so the view shows the value it sent and not the
        // one typed.
        QCOMPARE(
            h.find<ElidedLabel>("adminSubtitle")->fullText(),
            QString(
                "A 6-digit OTP was sent to ravi@library.in. Please check your inbox and enter it below."));
        QCOMPARE(h.find<ElidedLabel>("otpAddress")->fullText(), QString("ravi@library.in"));
        QCOMPARE(button->accessibleName(), QString("Verify & Login"));
        // The code is the next thing to type.
        QTRY_VERIFY(h.edit("otp_field")->hasFocus());
        h.shot(QStringLiteral("admin_otp_step"));

        // The field takes no seventh character and the check wants six.
        QCOMPARE(h.edit("otp_field")->maxLength(), 6);
        // Five digits stay on the near side of the six-digit rule. The error stands under the
        // field, and the view remains on the code step, ready for the right code.
        typeInto(h.edit("otp_field"), "12345");
        click(button);
        QCOMPARE(h.errorOf("otp_field"), QString("Enter the 6-digit OTP from your email."));
        h.shot(QStringLiteral("admin_otp_invalid"));
        QTest::qWait(50); // nothing may go out within this window
        QVERIFY(h.f.fake.requestsTo("POST", "/auth/admin/login").isEmpty());

        typeInto(h.edit("otp_field"), "123456");
        click(button);
        QVERIFY(button->isBusy());
        QTRY_COMPARE(h.successes, 1);
        const auto login = h.f.fake.lastRequest("POST", "/auth/admin/login");
        QCOMPARE(login->jsonKeys(), (QStringList {"email", "otp_code"}));
        QCOMPARE(login->json().value("email").toString(), QString("ravi@library.in"));
        QCOMPARE(login->json().value("otp_code").toString(), QString("123456"));
        // The role is the one in the reply's admin record, "staff", and not a fixed "admin" for
        // this page.
        QCOMPARE(h.f.store->session().activeRole, QString("staff"));
    }

    void adminAddressIsChecked_data()
    {
        QTest::addColumn<QString>("email");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
        QTest::newRow("no at sign") << "ravi.library.in";
    }
    // This check runs before any request, and its message goes into the page's error box, not
    // under the field. An at sign is the one thing the last row lacks.
    void adminAddressIsChecked()
    {
        QFETCH(QString, email);
        AuthHarness h;
        h.goTo("staffAdminTab");
        typeInto(h.edit("admin_email_field"), email);
        click(h.find("adminSubmitButton"));
        QVERIFY(h.errorBoxShows("adminErrorBox", "Please enter a valid email address."));
        h.shot(QStringLiteral("admin_invalid_address"));
        QTest::qWait(50); // nothing may go out within this window
        QVERIFY(h.f.fake.requests().isEmpty());
    }

    void adminFailuresKeepTheStep()
    {
        AuthHarness h;
        // The test counts the sends as it goes: this refused one is the first, the successful
        // retry the second, "Resend OTP" the third, and the one after "Change" the fourth.
        // Clearing the scripts does not clear the recorded requests, so the count runs through.
        h.f.fake.script("POST", "/auth/admin/send-otp",
                        FakeReply::json(404, QJsonObject {{"message", "No such account"}}));
        h.goTo("staffAdminTab");
        typeInto(h.edit("admin_email_field"), "ravi@library.in");
        click(h.find("adminSubmitButton"));
        QTRY_VERIFY(h.errorBoxShows("adminErrorBox", "No such account"));
        QVERIFY(h.find("admin_email_field")->isVisible());
        h.shot(QStringLiteral("admin_send_failed"));

        h.f.fake.clearScripts();
        h.f.fake.script("POST", "/auth/admin/send-otp", FakeReply::json(200, QJsonObject {}));
        h.f.fake.script("POST", "/auth/admin/login",
                        FakeReply::json(401, QJsonObject {{"message", "Invalid OTP"}}));
        click(h.find("adminSubmitButton"));
        QTRY_VERIFY(h.find("otpStep")->isVisible());
        // The old refusal must be gone once the retry succeeds, or the code step would open with
        // an error that no longer applies.
        QVERIFY(!h.find("adminErrorBox")->isVisible());
        typeInto(h.edit("otp_field"), "654321");
        click(h.find("adminSubmitButton"));
        QTRY_VERIFY(h.errorBoxShows("adminErrorBox", "Invalid OTP"));
        // A wrong code keeps the user on the code step, so another try needs no new message to the
        // inbox.
        QVERIFY(h.find("otpStep")->isVisible());
        QCOMPARE(h.successes, 0);
        h.shot(QStringLiteral("admin_login_failed"));

        // "Resend OTP" goes to the same address and leaves the code as it was.
        QTRY_VERIFY(h.find("resendOtpButton")->isEnabled());
        click(h.find("resendOtpButton"));
        QTRY_COMPARE(h.f.fake.requestsTo("POST", "/auth/admin/send-otp").size(), 3);
        QCOMPARE(h.f.fake.requests().last().json().value("email").toString(), QString("ravi@library.in"));
        QTRY_VERIFY(h.find("resendOtpButton")->isEnabled());
        QVERIFY(h.find("otpStep")->isVisible());
        QCOMPARE(h.edit("otp_field")->text(), QString("654321"));

        // "Change" brings the e-mail step back with the address; sending again uses it.
        click(h.find("changeEmailButton"));
        QVERIFY(h.find("admin_email_field")->isVisible());
        QCOMPARE(h.edit("admin_email_field")->text(), QString("ravi@library.in"));
        // Sent without typing anything, which shows that the address put back in the field is a
        // usable value and not just a picture of the old one.
        click(h.find("adminSubmitButton"));
        QTRY_COMPARE(h.f.fake.requestsTo("POST", "/auth/admin/send-otp").size(), 4);
        QTRY_VERIFY(h.find("otpStep")->isVisible());
        QCOMPARE(h.edit("otp_field")->text(), QString()); // a new code starts empty

        // Leaving for the student portal and back shows the e-mail step with the last address.
        h.goTo("studentPortalTab");
        h.goTo("staffAdminTab");
        QVERIFY(h.find("admin_email_field")->isVisible());
        QCOMPARE(h.edit("admin_email_field")->text(), QString("ravi@library.in"));
    }

    void changeAndResendWaitWhileBusy()
    {
        AuthHarness h;
        h.f.fake.script("POST", "/auth/admin/send-otp", FakeReply::json(200, QJsonObject {}));
        // The delay holds the code check open while the two other buttons are tested. Both would
        // change the address or the code that is being checked.
        h.f.fake.script("POST", "/auth/admin/login",
                        FakeReply::json(401, QJsonObject {{"message", "x"}}, 300));
        h.goTo("staffAdminTab");
        typeInto(h.edit("admin_email_field"), "ravi@library.in");
        click(h.find("adminSubmitButton"));
        QTRY_VERIFY(h.find("otpStep")->isVisible());
        QTRY_VERIFY(h.find("resendOtpButton")->isEnabled());
        typeInto(h.edit("otp_field"), "123456");
        click(h.find("adminSubmitButton"));
        QVERIFY(!h.find("resendOtpButton")->isEnabled());
        QVERIFY(!h.find("changeEmailButton")->isEnabled());
        h.shot(QStringLiteral("admin_login_busy"));
        // The buttons must come back after a refusal too, otherwise a user with a wrong code could
        // neither ask for a new one nor correct the address.
        QTRY_VERIFY(h.find("resendOtpButton")->isEnabled());
    }
};

// Creates the QApplication that widgets need before any test runs. The include after it brings in
// the generated code for the Q_OBJECT class, which is needed because that class is defined in this
// source file and not in a header.
QTEST_MAIN(AuthViewTest)
#include "test_auth_view.moc"
