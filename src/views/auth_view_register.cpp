/*
 * Builds the registration page and runs the registration: validate the form, settle the branch,
 * create the account, then sign in at once with the same mobile number and password. One busy span
 * covers all these requests, and after each await the handler leaves if the view is gone. A
 * refused registration keeps the user on this page; an account whose sign-in is refused counts as
 * a success and leads to the login page with a notice. The password is also tracked while it is
 * typed, because the confirmation is checked against it.
 */
#include "views/auth_view.h"

#include "brevanta_config.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/pager.h"
#include "views/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// Used when no branch is active: first to look a branch up, and later as the library code of the
// automatic sign-in.
const QString defaultLibraryCode = QStringLiteral(BREVANTA_DEFAULT_LIBRARY_CODE);
constexpr int fallbackBranchId = BREVANTA_FALLBACK_BRANCH_ID;

// Lets the store tell a value left blank from one that was given: an empty address becomes
// nullopt, "12 Main Road" passes through unchanged.
std::optional<QString> unlessEmpty(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

// The page has three parts from top to bottom: the header texts, the scrolling fields and the
// button. The form object is filled once all fields exist, and the submit connections are made
// from it.
QWidget *AuthView::_buildStudentRegisterPanel(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("registerPage"));
    m_registerPage = page;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 10, 0, 4);
    layout->setSpacing(0);

    // The header and the button stay in place; only the fields scroll.
    auto *header = new QHBoxLayout;
    auto *badge = new QLabel(QStringLiteral("Registration"), page);
    badge->setObjectName(QStringLiteral("registerBadge"));
    badge->setTextFormat(Qt::PlainText);
    badge->setFont(AppTheme::customFont(12, QFont::Bold));
    AppTheme::setStyleProperty(badge, "tone", QStringLiteral("error"));
    header->addWidget(badge);
    header->addStretch(1);
    m_cancelRegister = new QPushButton(QStringLiteral("Cancel"), page);
    m_cancelRegister->setObjectName(QStringLiteral("cancelRegisterButton"));
    Icons::setLeadingIcon(m_cancelRegister, QStringLiteral("arrow_back"), AppTheme::primary(), 18);
    m_cancelRegister->setProperty("variant", QStringLiteral("text"));
    m_cancelRegister->setCursor(Qt::PointingHandCursor);
    // Back to the login page; the OTP state and the store's message stay as they are.
    connect(m_cancelRegister, &QPushButton::clicked, this, [this]() { goToPage(LoginPage); });
    header->addWidget(m_cancelRegister);
    layout->addLayout(header);
    layout->addSpacing(4);
    layout->addWidget(plainLabel(QStringLiteral("Create Student Account"), page,
                                 QStringLiteral("registerTitle"), true, titleLook()));
    layout->addSpacing(6);
    layout->addWidget(plainLabel(
        QStringLiteral("Fill in your details below to create your student account and access study seats."),
        page, QStringLiteral("registerSubtitle"), true, subtitleLook()));
    layout->addSpacing(12);

    QScrollArea *fieldsPage = scrollingPage(page, QStringLiteral("registerFields"));
    m_registerFields = fieldsPage;
    QWidget *fields = fieldsPage->widget();
    auto *fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 6, 0);
    fieldsLayout->setSpacing(12);

    m_regNameField = new LabelledField(QStringLiteral("regName"), QStringLiteral("Full Name *"), fields);
    // Tested trimmed because the name is saved trimmed: three spaces count as missing.
    m_regNameField->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Name is required");
        return std::nullopt;
    });
    fieldsLayout->addWidget(m_regNameField);

    m_regMobileField
        = new LabelledField(QStringLiteral("regMobile"), QStringLiteral("Mobile Number *"), fields);
    m_regMobileField->setPlaceholder(QStringLiteral("10-digit mobile number"));
    m_regMobileField->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Ten is a lower bound on the trimmed length: nine characters are refused, while a longer
    // number with a country prefix passes.
    m_regMobileField->setValidator([](const QString &text) -> std::optional<QString> {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return QStringLiteral("Mobile number is required");
        if (trimmed.length() < 10)
            return QStringLiteral("Enter valid 10-digit mobile number");
        return std::nullopt;
    });
    fieldsLayout->addWidget(m_regMobileField);

    m_regEmailField
        = new LabelledField(QStringLiteral("regEmail"), QStringLiteral("Email Address (Optional)"), fields);
    m_regEmailField->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // Blank is valid since the field is optional; only a non-blank text without "@" is refused.
    m_regEmailField->setValidator([](const QString &text) -> std::optional<QString> {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty() && !trimmed.contains(QLatin1Char('@')))
            return QStringLiteral("Enter a valid email address");
        return std::nullopt;
    });
    fieldsLayout->addWidget(m_regEmailField);

    m_regPasswordField
        = new LabelledField(QStringLiteral("regPassword"), QStringLiteral("Password *"), fields);
    m_regPasswordField->setValidator([](const QString &text) -> std::optional<QString> {
        // The password is saved trimmed, so one of spaces alone would register an account without one.
        if (text.trimmed().isEmpty())
            return QStringLiteral("Password is required");
        if (text.length() < 4)
            return QStringLiteral("Password must be at least 4 characters");
        return std::nullopt;
    });
    // Keeps m_regPassword current with each edit. The confirmation's validator reads it during
    // validateAll, which runs before the handler saves the fields; without this connection it
    // would compare against an outdated password.
    connect(m_regPasswordField, &LabelledField::textChanged, this,
            [this](const QString &text) { m_regPassword = text.trimmed(); });
    m_registerEye = addEyeButton(m_regPasswordField, [this]() {
        m_obscureRegisterPassword = !m_obscureRegisterPassword;
        rebuild();
    });
    fieldsLayout->addWidget(m_regPasswordField);

    m_regConfirmField
        = new LabelledField(QStringLiteral("regConfirm"), QStringLiteral("Confirm Password *"), fields);
    // The typed text is trimmed because m_regPassword is: "secret " confirms "secret". Spaces
    // alone are not empty, so they get past the first test and fail as a mismatch.
    m_regConfirmField->setValidator([this](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("Confirm your password");
        if (text.trimmed() != m_regPassword)
            return QStringLiteral("Passwords do not match");
        return std::nullopt;
    });
    fieldsLayout->addWidget(m_regConfirmField);

    m_regAddressField
        = new LabelledField(QStringLiteral("regAddress"), QStringLiteral("Address (Optional)"), fields);
    fieldsLayout->addWidget(m_regAddressField);
    fieldsLayout->addStretch(1);

    // Validation, the jump to the first invalid field and the submit connections below all work
    // from this list, so a field added to the page has to be added here too.
    m_registerForm = Form {m_regNameField,     m_regMobileField,  m_regEmailField,
                           m_regPasswordField, m_regConfirmField, m_regAddressField};

    // The fields alone stretch: they take the height that the header and the button leave, and in
    // a low window it is they that shrink and scroll.
    layout->addWidget(fieldsPage, 1);
    layout->addSpacing(12);

    m_registerButton
        = makeMainButton(QStringLiteral("Create Account & Sign In"), QStringLiteral("registerButton"), page);
    connect(m_registerButton, &QPushButton::clicked, this, [this]() { _handleStudentRegister(); });
    // Submitting from any field acts as a click, so a disabled button also blocks submission by
    // keyboard.
    for (LabelledField *field : m_registerForm.fields())
        connect(field, &LabelledField::submitted, m_registerButton, &QPushButton::click);
    layout->addWidget(m_registerButton);
    return page;
}

// Runs up to three requests in a row: the library code lookup when no branch is active, the
// registration, and the sign-in. Each way out after the flag is raised either lowers it or leaves
// because the view no longer exists.
QCoro::Task<> AuthView::_handleStudentRegister()
{
    if (isBusy())
        co_return;
    // Nothing is saved and nothing is sent while a field is invalid.
    if (!m_registerForm.validateAll()) {
        focusFirstInvalid(m_registerForm);
        co_return;
    }
    // Saved trimmed, so the registration and the sign-in after it use the same form of the number
    // and the password.
    m_regName = m_regNameField->trimmedText();
    m_mobile = m_regMobileField->trimmedText();
    m_regEmail = m_regEmailField->trimmedText();
    m_regPassword = m_regPasswordField->trimmedText();
    m_regAddress = m_regAddressField->trimmedText();

    // Each co_await below may outlast the view, so this pointer is tested after every one of them
    // before a member is read.
    QPointer<AuthView> self(this);
    // Busy from here to the end, the branch lookup included, so that a second click cannot register twice.
    m_actionRunning = true;
    rebuild();

    // With an active branch of id 7 the result is 7 and no lookup is made. Without one, a lookup
    // that finds id 3 gives 3, and one that finds nothing leaves the fallback.
    int branchId = fallbackBranchId;
    if (m_read->branch().activeBranch) {
        branchId = m_read->branch().activeBranch->id;
    } else {
        // Without the code's branch the registration goes on with the fallback branch; the next attempt
        // looks the code up again.
        const std::optional<Branch> branch = co_await m_store->lookUpLibraryCode(defaultLibraryCode);
        if (!self)
            co_return;
        if (branch)
            branchId = branch->id;
    }

    // Address and e-mail are the optional inputs and go as nullopt when blank; mobile number and
    // name are passed as they are because validation has made sure they are filled.
    const bool registered
        = co_await m_store->registerAsStudent(unlessEmpty(m_regAddress), branchId, unlessEmpty(m_regEmail),
                                              m_mobile, m_regName, unlessEmpty(m_regPassword));
    if (!self)
        co_return;
    if (!registered) {
        // The flag falls before the rebuild so that the page is drawn idle again. The fields are
        // not cleared here, and the user can correct them and retry.
        m_actionRunning = false;
        rebuild();
        SnackBar::showClearOf(
            m_registerButton,
            m_store->errorMessage().value_or(QStringLiteral("Registration failed. Please check details.")),
            SnackKind::Failure);
        co_return;
    }

    // The active branch is read again instead of reusing the earlier answer, so one that became
    // active during the requests supplies its own code.
    const QString code
        = m_read->branch().activeBranch ? m_read->branch().activeBranch->libraryCode : defaultLibraryCode;
    // The busy flag is still up from the registration, which leaves no gap between the two
    // requests for another action to start.
    const StudentLoginResult result = co_await m_store->loginAsStudent(m_mobile, m_regPassword, code);
    if (!self)
        co_return;
    m_actionRunning = false;
    // This rebuild ends the busy state for both outcomes; on success the callback comes last,
    // since it may take the screen away.
    rebuild();
    if (result.success) {
        SnackBar::show(this, QStringLiteral("Account created! Welcome to Brevanta."), SnackKind::Success,
                       3000);
        if (m_onLoginSuccess)
            m_onLoginSuccess();
        co_return;
    }
    // The account exists: what the refused sign-in said ("awaiting approval") is the registration's
    // outcome, a success, so it leaves the store's error channel for the login page's green notice.
    const std::optional<QString> outcome = m_store->takeErrorMessage();
    // With an outcome such as "awaiting approval" the notice and the snack bar say the same.
    // Without one the notice is empty and only the snack bar speaks, with its stock text.
    m_loginNotice = outcome.value_or(QString());
    // The login page is filled before the pager starts to move, so it does not slide in with old
    // values.
    prefillPage(LoginPage);
    m_pager->animateToPage(LoginPage);
    // A second rebuild is needed because the one after the sign-in ran before m_loginNotice was
    // set.
    rebuild();
    focusPageStart(LoginPage);
    SnackBar::show(this, outcome.value_or(QStringLiteral("Account created! Tap Student Login to continue.")),
                   SnackKind::Success);
}

} // namespace brevanta
