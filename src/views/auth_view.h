#pragma once

#include "views/widgets/labelled_field.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brevanta {

class BusyButton;
class Card;
class ElidedLabel;
class LibraryStore;
class StoreReader;
struct LabelLook;
class NetworkImage;
class Pager;
class RovingFocus;

// One half of the sign-in screen's role switch: an icon and a label, filled with the primary colour
// while selected. A label that does not fit one line wraps onto a second, and the tab grows.
class RoleTab : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int iconSize = 18;
    static constexpr int sidePadding = 8;
    static constexpr int verticalPadding = 10;
    static constexpr int radius = 9;

    RoleTab(const QString &label, const QString &icon, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The label's lines as drawn at the tab's width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textRoom(int width) const;

    QString m_label;
    QString m_icon;
    bool m_selected = false;
};

// The sign-in screen, shown while the REST client holds no token: the student portal (login and
// registration) and the staff and administrator console (e-mail one-time password), in a card with a
// two-way role switch above them. Sign-in goes through the store; the screen shows its busy flag and
// message text and runs onLoginSuccess once a sign-in succeeded.
class AuthView : public QWidget
{
    Q_OBJECT
public:
    enum Page { LoginPage = 0, RegisterPage = 1, AdminPage = 2 };

    static constexpr int wideBreakpoint = 800;
    static constexpr int compactHeightBelow = 650;
    static constexpr int cardMaxWidth = 450;
    static constexpr int pagerHeight = 460;
    static constexpr int compactPagerHeight = 430;
    static constexpr int buttonHeight = 46;

    AuthView(LibraryStore *store, std::function<void()> onLoginSuccess, QWidget *parent = nullptr);

    // The screen's dark gradient, which the window shows also while the saved session is read.
    static void paintBackdrop(QPainter &painter, const QRect &rect);

    void rebuild();

    int currentPage() const { return m_currentPage; }
    bool isWideLayout() const { return m_wideLayout; }
    bool isCompactCard() const { return m_compactCard; }

    QCoro::Task<> _handleStudentLogin();
    QCoro::Task<> _handleStudentRegister();
    QCoro::Task<> _handleAdminSendOtp();
    QCoro::Task<> _handleAdminLogin();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each part is made inside its parent, never moved into it when finished: a finished subtree that
    // moves is polished by the style sheet anew, which made up most of the screen's first frame.
    QWidget *_buildBanner();
    QWidget *_buildFormCard(QWidget *parent);
    QWidget *_buildRoleTabs(QWidget *parent);
    QWidget *_buildStudentLoginPanel(QWidget *parent);
    QWidget *_buildStudentRegisterPanel(QWidget *parent);
    QWidget *_buildAdminLoginPanel(QWidget *parent);
    // The registration and the staff and admin pages are built once the login page has been painted, or
    // before when a move to them (or past them) starts or the banner shows: hidden at first, they would only
    // delay the first frame of the login page.
    void ensurePage(Page page);

    // Shared pieces of the pages.
    // A vertically scrolling page in its parent; its content widget, widget(), is in place already.
    static QScrollArea *scrollingPage(QWidget *parent, const QString &name);
    // The looks of a page's title and of the line under it (plainLabel's look).
    static LabelLook titleLook();
    static LabelLook subtitleLook();
    // A box for a message of the service: red with an error icon, or green with a check for a success.
    QFrame *makeErrorBox(const QString &name, QWidget *parent, ElidedLabel **textLabel, bool success = false);
    BusyButton *makeMainButton(const QString &text, const QString &name, QWidget *parent);
    // An eye button at the end of a password field; it calls `toggled` on each click.
    QAction *addEyeButton(LabelledField *field, std::function<void()> toggled);
    void updateEyeButton(QAction *eye, bool obscured);
    void updateErrorBox(QFrame *box, ElidedLabel *text);
    void holdFieldHeights(QWidget *root);
    void updateMainButton(BusyButton *button, const QString &text, const QString &icon);

    void goToPage(Page page);
    void prefillPage(Page page);
    void clearPage(Page page);
    void onPageReported(int page);
    void onPagerSettled();
    void focusPageStart(Page page);
    // Scrolls the first field with an error into view and puts the focus in it.
    void focusFirstInvalid(const Form &form);
    void updateLayoutMode();
    // The pager's height: the card's fixed one, or for the registration page as much more as its fields
    // need to show whole, within the room the window leaves the card.
    void updatePagerHeight();
    int registerPageHeight(int width) const;
    void updateAdminStep();
    bool isBusy() const;

    LibraryStore *m_store;
    StoreReader *m_read;
    std::function<void()> m_onLoginSuccess;

    // Values saved by the forms.
    int m_currentPage = LoginPage;
    QString m_mobile;
    QString m_loginPassword;
    bool m_obscureLoginPassword = true;
    QString m_regName;
    QString m_regEmail;
    QString m_regPassword;
    QString m_regAddress;
    bool m_obscureRegisterPassword = true;
    QString m_adminEmail;
    QString m_otp;
    // An action of this screen is running (from the click until its last await has returned).
    bool m_actionRunning = false;
    bool m_shownOtpStep = false;
    bool m_wideLayout = false;
    bool m_compactCard = false;
    bool m_focusPlaced = false;
    bool m_pagesScheduled = false;

    // Frame.
    QScrollArea *m_formScroll = nullptr;
    QWidget *m_bannerPane = nullptr;
    NetworkImage *m_bannerImage = nullptr;
    QLabel *m_bannerTitle = nullptr;
    QLabel *m_bannerTagline = nullptr;
    Card *m_card = nullptr;
    Pager *m_pager = nullptr;
    RoleTab *m_studentTab = nullptr;
    RoleTab *m_adminTab = nullptr;
    // The role switch is one Tab stop, the screen's first; the arrow keys switch the role.
    RovingFocus *m_roleFocus = nullptr;

    // Student login.
    Form m_loginForm;
    LabelledField *m_loginMobile = nullptr;
    LabelledField *m_loginPasswordField = nullptr;
    QAction *m_loginEye = nullptr;
    QFrame *m_loginErrorBox = nullptr;
    ElidedLabel *m_loginErrorText = nullptr;
    // What a registration whose automatic sign-in was refused left to say ("awaiting approval"): a
    // success, shown in green in place of the error box until the next attempt or page move.
    QString m_loginNotice;
    QFrame *m_loginNoticeBox = nullptr;
    ElidedLabel *m_loginNoticeText = nullptr;
    BusyButton *m_loginButton = nullptr;
    QPushButton *m_signUpLink = nullptr;

    // Registration.
    QWidget *m_registerPage = nullptr;
    QScrollArea *m_registerFields = nullptr;
    Form m_registerForm;
    LabelledField *m_regNameField = nullptr;
    LabelledField *m_regMobileField = nullptr;
    LabelledField *m_regEmailField = nullptr;
    LabelledField *m_regPasswordField = nullptr;
    LabelledField *m_regConfirmField = nullptr;
    LabelledField *m_regAddressField = nullptr;
    QAction *m_registerEye = nullptr;
    BusyButton *m_registerButton = nullptr;
    QPushButton *m_cancelRegister = nullptr;

    // Staff and admin.
    QLabel *m_adminTitle = nullptr;
    ElidedLabel *m_adminSubtitle = nullptr;
    LabelledField *m_adminEmailField = nullptr;
    QWidget *m_otpStep = nullptr;
    ElidedLabel *m_otpAddress = nullptr;
    QPushButton *m_changeEmail = nullptr;
    LabelledField *m_otpField = nullptr;
    QPushButton *m_resendOtp = nullptr;
    QFrame *m_adminErrorBox = nullptr;
    ElidedLabel *m_adminErrorText = nullptr;
    BusyButton *m_adminButton = nullptr;
};

} // namespace brevanta
