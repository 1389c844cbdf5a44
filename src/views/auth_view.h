#pragma once

#include "views/widgets/labelled_field.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brevanta {

class BusyButton;
class Card;
class ElidedLabel;
class LibraryStore;
class NetworkImage;
class Pager;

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

private:
    QWidget *_buildBanner();
    QWidget *_buildFormCard();
    QWidget *_buildRoleTabs();
    QWidget *_buildStudentLoginPanel();
    QWidget *_buildStudentRegisterPanel();
    QWidget *_buildAdminLoginPanel();

    // Shared pieces of the pages.
    QLabel *makeTitle(const QString &text, const QString &name, QWidget *parent);
    QLabel *makeSubtitle(const QString &text, const QString &name, QWidget *parent);
    QFrame *makeErrorBox(const QString &name, QWidget *parent, QLabel **textLabel);
    BusyButton *makeMainButton(const QString &text, const QString &name, QWidget *parent);
    // An eye button at the end of a password field; it calls `toggled` on each click.
    QAction *addEyeButton(LabelledField *field, std::function<void()> toggled);
    void updateEyeButton(QAction *eye, bool obscured);
    void updateErrorBox(QFrame *box, QLabel *text);
    void holdFieldHeights();
    void updateMainButton(BusyButton *button, const QString &text, const QString &icon);

    void goToPage(Page page);
    void prefillPage(Page page);
    void onPageReported(int page);
    void updateLayoutMode();
    void updateAdminStep();
    bool isBusy() const;

    LibraryStore *m_store;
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

    // Frame.
    QScrollArea *m_formScroll = nullptr;
    QWidget *m_bannerPane = nullptr;
    NetworkImage *m_bannerImage = nullptr;
    QLabel *m_bannerTitle = nullptr;
    QLabel *m_bannerTagline = nullptr;
    Card *m_card = nullptr;
    Pager *m_pager = nullptr;
    QPushButton *m_studentTab = nullptr;
    QPushButton *m_adminTab = nullptr;

    // Student login.
    Form m_loginForm;
    LabelledField *m_loginMobile = nullptr;
    LabelledField *m_loginPasswordField = nullptr;
    QAction *m_loginEye = nullptr;
    QFrame *m_loginErrorBox = nullptr;
    QLabel *m_loginErrorText = nullptr;
    BusyButton *m_loginButton = nullptr;
    QPushButton *m_signUpLink = nullptr;

    // Registration.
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
    QLabel *m_adminSubtitle = nullptr;
    LabelledField *m_adminEmailField = nullptr;
    QWidget *m_otpStep = nullptr;
    ElidedLabel *m_otpAddress = nullptr;
    QPushButton *m_changeEmail = nullptr;
    LabelledField *m_otpField = nullptr;
    QPushButton *m_resendOtp = nullptr;
    QFrame *m_adminErrorBox = nullptr;
    QLabel *m_adminErrorText = nullptr;
    BusyButton *m_adminButton = nullptr;
};

} // namespace brevanta
