/*
 * Builds the staff and administrator page of the sign-in screen and runs its two steps: ask for a
 * code by e-mail, then sign in with it. The step is not chosen here: the session's isOtpSent
 * decides it, and updateAdminStep turns that flag into visible widgets and texts. Both handlers
 * take the same course: leave when busy, save and check the input, raise m_actionRunning, clear
 * the old message, rebuild, await the store, and touch no member afterwards until the view is
 * known to still exist.
 */
#include "views/auth_view.h"

#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/elided_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brevanta {

namespace {
// A plausibility check only, made on text the caller has trimmed: "admin" and an empty address
// fail, "a@b" passes, and whether the address is registered is left to the store.
bool isValidAddress(const QString &email)
{
    return !email.isEmpty() && email.contains(QLatin1Char('@'));
}
} // namespace

// Title, subtitle, address and button text are left empty and both steps are in the layout
// together, so updateAdminStep has to run on the finished page before it is presentable.
QWidget *AuthView::_buildAdminLoginPanel(QWidget *parent)
{
    QScrollArea *page = scrollingPage(parent, QStringLiteral("adminPage"));
    QWidget *content = page->widget();
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 16, 0, 8);
    layout->setSpacing(0);

    auto *console = new QLabel(QStringLiteral("ADMIN CONSOLE"), content);
    console->setObjectName(QStringLiteral("adminConsoleLabel"));
    console->setTextFormat(Qt::PlainText);
    console->setFont(AppTheme::customFont(11, QFont::Bold));
    AppTheme::setStyleProperty(console, "tone", QStringLiteral("primary"));
    layout->addWidget(console);
    layout->addSpacing(6);
    m_adminTitle = plainLabel(QString(), content, QStringLiteral("adminTitle"), true, titleLook());
    layout->addWidget(m_adminTitle);
    layout->addSpacing(6);
    // It names the address the code went to, which may be longer than any line.
    m_adminSubtitle = serviceTextLabel(content, QStringLiteral("adminSubtitle"), ElidedLabel::allLines,
                                       subtitleLook(), LabelWidth::FillsRoom);
    layout->addWidget(m_adminSubtitle);
    layout->addSpacing(18);

    // The e-mail step. The address is checked by the send action, not by the field.
    m_adminEmailField
        = new LabelledField(QStringLiteral("admin_email_field"), QStringLiteral("Email Address"), content);
    m_adminEmailField->setPlaceholder(QStringLiteral("e.g. admin@yourlibrary.com"));
    m_adminEmailField->setPrefixIcon(QStringLiteral("email"));
    m_adminEmailField->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    layout->addWidget(m_adminEmailField);

    // The OTP step.
    m_otpStep = new QWidget(content);
    m_otpStep->setObjectName(QStringLiteral("otpStep"));
    auto *otpLayout = new QVBoxLayout(m_otpStep);
    otpLayout->setContentsMargins(0, 0, 0, 0);
    otpLayout->setSpacing(10);
    auto *addressBar = new QFrame(m_otpStep);
    addressBar->setObjectName(QStringLiteral("otpAddressBar"));
    AppTheme::setStyleProperty(addressBar, "panel", QStringLiteral("field"));
    auto *barLayout = new QHBoxLayout(addressBar);
    barLayout->setContentsMargins(12, 4, 4, 4);
    barLayout->setSpacing(8);
    auto *mailIcon = new QLabel(Icons::glyph(QStringLiteral("email")), addressBar);
    mailIcon->setFont(Icons::font(18));
    AppTheme::setStyleProperty(mailIcon, "tone", QStringLiteral("muted"));
    barLayout->addWidget(mailIcon);
    m_otpAddress = new ElidedLabel(addressBar);
    m_otpAddress->setObjectName(QStringLiteral("otpAddress"));
    AppTheme::setStyleProperty(m_otpAddress, "tone", QStringLiteral("text"));
    // Only the address stretches, so it takes the spare width and "Change" stays at the right end
    // of the bar.
    barLayout->addWidget(m_otpAddress, 1);
    m_changeEmail = new QPushButton(QStringLiteral("Change"), addressBar);
    m_changeEmail->setObjectName(QStringLiteral("changeEmailButton"));
    m_changeEmail->setProperty("variant", QStringLiteral("text"));
    m_changeEmail->setCursor(Qt::PointingHandCursor);
    // Going back while a code is being sent or verified would switch the step under the handler
    // that is still waiting for its answer, so the click does nothing then.
    connect(m_changeEmail, &QPushButton::clicked, this, [this]() {
        if (isBusy())
            return;
        m_store->resetOtpState();
        // "Change" itself goes with the OTP step; the address it brings back takes the focus.
        m_adminEmailField->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
    barLayout->addWidget(m_changeEmail);
    otpLayout->addWidget(addressBar);

    m_otpField
        = new LabelledField(QStringLiteral("otp_field"), QStringLiteral("One-Time Password"), m_otpStep);
    m_otpField->setPlaceholder(QStringLiteral("6-digit OTP"));
    m_otpField->setPrefixIcon(QStringLiteral("lock"));
    // The limit stops typing at six characters, which leaves the validator to catch shorter codes.
    // The input hint merely steers on-screen keyboards.
    m_otpField->lineEdit()->setMaxLength(6);
    m_otpField->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Length is the whole test: "12345" is refused here without a request, "123456" goes on to the
    // store, which decides whether it is the right code.
    m_otpField->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.length() != 6)
            return QStringLiteral("Enter the 6-digit OTP from your email.");
        return std::nullopt;
    });
    otpLayout->addWidget(m_otpField);
    m_resendOtp = new QPushButton(QStringLiteral("Resend OTP"), m_otpStep);
    m_resendOtp->setObjectName(QStringLiteral("resendOtpButton"));
    m_resendOtp->setProperty("variant", QStringLiteral("text"));
    m_resendOtp->setCursor(Qt::PointingHandCursor);
    // Resending is the same action as the first send; the handler sees the OTP step and uses the
    // saved address. The returned task can be dropped because a QCoro task starts at once and runs
    // on without its handle.
    connect(m_resendOtp, &QPushButton::clicked, this, [this]() { _handleAdminSendOtp(); });
    otpLayout->addWidget(m_resendOtp, 0, Qt::AlignRight);
    layout->addWidget(m_otpStep);
    layout->addSpacing(14);

    m_adminErrorBox = makeErrorBox(QStringLiteral("adminErrorBox"), content, &m_adminErrorText);
    layout->addWidget(m_adminErrorBox);
    layout->addSpacing(14);

    m_adminButton = makeMainButton(QString(), QStringLiteral("adminSubmitButton"), content);
    // The step is read at the moment of the click, so this one connection serves both steps and
    // never needs to be changed when the step does.
    connect(m_adminButton, &QPushButton::clicked, this, [this]() {
        if (m_read->session().isOtpSent)
            _handleAdminLogin();
        else
            _handleAdminSendOtp();
    });
    // Submitting a field goes through click(), which does nothing on a disabled button, so the
    // keyboard obeys the same state as the mouse.
    for (LabelledField *field : {m_adminEmailField, m_otpField})
        connect(field, &LabelledField::submitted, m_adminButton, &QPushButton::click);
    layout->addWidget(m_adminButton);
    layout->addStretch(1);
    return page;
}

// Brings the page in line with the session and may be called as often as needed: labels and
// visibility are set on each call, field contents only when the step has changed.
void AuthView::updateAdminStep()
{
    const bool otpStep = m_read->session().isOtpSent;
    // Without this comparison each rebuild would wipe a half-typed code. m_shownOtpStep starts as
    // false, which stands for the e-mail step.
    if (otpStep != m_shownOtpStep) {
        m_shownOtpStep = otpStep;
        if (otpStep) {
            // A new code: the field starts empty.
            m_otpField->setText(QString());
            m_otpField->setErrorText(QString());
        } else if (!m_adminEmail.isEmpty()) {
            // Coming back from the OTP step restores the saved address for correction; with none
            // saved the field keeps what it holds.
            m_adminEmailField->setText(m_adminEmail);
        }
    }
    // The session's own address wins, since that is where the code went; the saved one fills in
    // while the session names none.
    const QString address = m_read->session().otpEmail.value_or(m_adminEmail);
    m_adminTitle->setText(otpStep ? QStringLiteral("Enter Your OTP") : QStringLiteral("Staff & Admin Login"));
    m_adminSubtitle->setFullText(
        otpStep ? QStringLiteral("A 6-digit OTP was sent to ") + address
                + QStringLiteral(". Please check your inbox and enter it below.")
                : QStringLiteral(
                    "Select your role and enter your registered email. An OTP will be sent to your inbox."));
    m_adminEmailField->setVisible(!otpStep);
    m_otpStep->setVisible(otpStep);
    m_otpAddress->setFullText(address);
    // Both links are disabled under the same condition that makes their handlers return early.
    m_changeEmail->setEnabled(!isBusy());
    m_resendOtp->setEnabled(!isBusy());
    if (otpStep)
        updateMainButton(m_adminButton, QStringLiteral("Verify & Login"), QStringLiteral("login"));
    else
        updateMainButton(m_adminButton, QStringLiteral("Send OTP to Email"), QStringLiteral("send"));
}

// Serves the first send and the resend. A refused address ends the action before the busy flag is
// raised, so that path has nothing to undo.
QCoro::Task<> AuthView::_handleAdminSendOtp()
{
    if (isBusy())
        co_return;
    // Saved without validation: in the OTP step only the code is saved, and the address of the e-mail
    // step stays.
    if (m_read->session().isOtpSent)
        m_otp = m_otpField->trimmedText();
    else
        m_adminEmail = m_adminEmailField->trimmedText();
    if (!isValidAddress(m_adminEmail)) {
        m_store->reportSignInProblem(QStringLiteral("Please enter a valid email address."));
        rebuild();
        co_return;
    }
    // The view can be destroyed while the request runs. The coroutine would then resume with a
    // dangling this, so the guarded pointer is tested before any member is used.
    QPointer<AuthView> self(this);
    // Raised before the first suspension, so a second click that arrives during the request meets
    // the busy check.
    m_actionRunning = true;
    // The old text goes as the new attempt starts (the store clears it only after notifying).
    m_store->clearSignInMessage();
    rebuild();
    const bool sent = co_await m_store->sendAdminOtp(m_adminEmail);
    if (!self)
        co_return;
    m_actionRunning = false;
    rebuild();
    // The next thing to type is the code.
    if (sent && m_read->session().isOtpSent && m_currentPage == AdminPage)
        m_otpField->lineEdit()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> AuthView::_handleAdminLogin()
{
    if (isBusy())
        co_return;
    // A code of the wrong length costs no request; the cursor goes back to the field that has to
    // be corrected.
    if (!m_otpField->validate()) {
        m_otpField->lineEdit()->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    m_otp = m_otpField->trimmedText();
    // A local copy taken before the await, so the request keeps its address even if the session
    // changes meanwhile.
    const QString email = m_read->session().otpEmail.value_or(m_adminEmail);
    QPointer<AuthView> self(this);
    m_actionRunning = true;
    m_store->clearSignInMessage();
    rebuild();
    const bool signedIn = co_await m_store->loginAsAdmin(email, m_otp);
    if (!self)
        co_return;
    m_actionRunning = false;
    // The screen is brought up to date before the callback, which may take it away; no member is
    // used once the callback has run.
    rebuild();
    // On failure the OTP step stays and the error box shows the store's text.
    if (signedIn && m_onLoginSuccess)
        m_onLoginSuccess();
}

} // namespace brevanta
