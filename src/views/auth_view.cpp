#include "views/auth_view.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/network_image.h"
#include "views/widgets/pager.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brevanta {

namespace {

QString rgba(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The banner's shade: transparent at the top to black at 40 % at the bottom.
class BannerShade : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Qt::transparent);
        gradient.setColorAt(1, QColor::fromRgba(0x66000000));
        p.fillRect(rect(), gradient);
    }
};

// A role segment. On a narrow card its label is cut with an ellipsis rather than clipped at both ends.
class RoleTab : public QPushButton
{
public:
    static constexpr int sidePadding = 8;
    static constexpr int iconGap = 4;

    RoleTab(const QString &text, QWidget *parent)
        : QPushButton(parent)
        , m_fullText(text)
    {
        setAccessibleName(text);
        fitText();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPushButton::resizeEvent(event);
        fitText();
    }

private:
    void fitText()
    {
        const int room = width() - 2 * sidePadding - (icon().isNull() ? 0 : iconSize().width() + iconGap);
        const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, std::max(0, room));
        // "&" would mark a shortcut.
        setText(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
    }

    QString m_fullText;
};

QScrollArea *scrollingPage(QWidget *content, const QString &name)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setProperty("scrollContent", true);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

AuthView::AuthView(LibraryStore *store, std::function<void()> onLoginSuccess, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_onLoginSuccess(std::move(onLoginSuccess))
{
    setObjectName(QStringLiteral("authView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The form pane: the card centred in a vertical scroll view.
    auto *formHost = new QWidget;
    auto *formLayout = new QVBoxLayout(formHost);
    formLayout->setContentsMargins(16, 12, 16, 12);
    formLayout->addStretch(1);
    // The card takes the width up to its maximum; the stretches either side then centre it.
    auto *cardRow = new QHBoxLayout;
    cardRow->addStretch(1);
    cardRow->addWidget(_buildFormCard(), 100);
    cardRow->addStretch(1);
    formLayout->addLayout(cardRow);
    formLayout->addStretch(1);
    m_formScroll = scrollingPage(formHost, QStringLiteral("authFormScroll"));
    row->addWidget(m_formScroll, 4);

    m_bannerPane = _buildBanner();
    row->addWidget(m_bannerPane, 6);

    connect(store, &LibraryStore::changed, this, &AuthView::rebuild);
    holdFieldHeights();
    updateLayoutMode();
    rebuild();
}

QWidget *AuthView::_buildBanner()
{
    auto *pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("bannerPane"));
    auto *grid = new QGridLayout(pane);
    grid->setContentsMargins(0, 0, 0, 0);
    m_bannerImage = new NetworkImage(pane);
    m_bannerImage->setObjectName(QStringLiteral("bannerImage"));
    m_bannerImage->setFit(NetworkImage::Fit::Cover);
    m_bannerImage->setPlaceholderColor(AppTheme::surface());
    m_bannerImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(m_bannerImage, 0, 0);
    grid->addWidget(new BannerShade(pane), 0, 0);

    auto *box = new QFrame(pane);
    box->setObjectName(QStringLiteral("bannerBox"));
    box->setStyleSheet(QStringLiteral("QFrame#bannerBox { background-color: %1; border: 1px solid %2;"
                                      " border-radius: 20px; }")
                           .arg(rgba(Qt::black, 0.35), rgba(Qt::white, 0.15)));
    box->setMaximumWidth(460);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(32, 28, 32, 28);
    boxLayout->setSpacing(10);
    auto *icon = new QLabel(Icons::glyph(QStringLiteral("local_library")), box);
    icon->setFont(Icons::font(64));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
    boxLayout->addWidget(icon);
    m_bannerTitle = new QLabel(box);
    m_bannerTitle->setObjectName(QStringLiteral("bannerTitle"));
    m_bannerTitle->setTextFormat(Qt::PlainText);
    m_bannerTitle->setAlignment(Qt::AlignCenter);
    m_bannerTitle->setWordWrap(true);
    m_bannerTitle->setFont(AppTheme::customFont(28, QFont::Bold));
    m_bannerTitle->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
    boxLayout->addWidget(m_bannerTitle);
    m_bannerTagline = new QLabel(box);
    m_bannerTagline->setObjectName(QStringLiteral("bannerTagline"));
    m_bannerTagline->setTextFormat(Qt::PlainText);
    m_bannerTagline->setAlignment(Qt::AlignCenter);
    m_bannerTagline->setWordWrap(true);
    m_bannerTagline->setFont(AppTheme::customFont(15));
    m_bannerTagline->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(rgba(Qt::white, 0.75)));
    boxLayout->addWidget(m_bannerTagline);
    grid->addWidget(box, 0, 0, Qt::AlignCenter);
    return pane;
}

QWidget *AuthView::_buildFormCard()
{
    m_card = new Card(nullptr);
    m_card->setObjectName(QStringLiteral("authCard"));
    m_card->setMaximumWidth(cardMaxWidth);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QVBoxLayout *layout = m_card->contentLayout();
    layout->setSpacing(0);
    layout->addWidget(_buildRoleTabs());
    layout->addSpacing(4);

    m_pager = new Pager(m_card);
    m_pager->setObjectName(QStringLiteral("authPager"));
    m_pager->addPage(_buildStudentLoginPanel());
    m_pager->addPage(_buildStudentRegisterPanel());
    m_pager->addPage(_buildAdminLoginPanel());
    connect(m_pager, &Pager::currentChanged, this, &AuthView::onPageReported);
    layout->addWidget(m_pager);
    return m_card;
}

QWidget *AuthView::_buildRoleTabs()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("roleTabs"));
    bar->setStyleSheet(QStringLiteral("QFrame#roleTabs { background-color: %1; border-radius: 12px; }")
                           .arg(AppTheme::fieldFill().name()));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto makeTab = [bar, layout](const QString &text, const QString &name) {
        auto *tab = new RoleTab(text, bar);
        tab->setObjectName(name);
        tab->setCursor(Qt::PointingHandCursor);
        // Equal halves that may squeeze their text on a narrow pane.
        tab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        tab->setIconSize(QSize(18, 18));
        layout->addWidget(tab, 1);
        return tab;
    };
    m_studentTab = makeTab(QStringLiteral("Student Portal"), QStringLiteral("studentPortalTab"));
    m_adminTab = makeTab(QStringLiteral("Staff & Admin"), QStringLiteral("staffAdminTab"));
    // The tabs stay active while a sign-in runs.
    connect(m_studentTab, &QPushButton::clicked, this, [this]() {
        m_store->resetOtpState();
        goToPage(LoginPage);
    });
    connect(m_adminTab, &QPushButton::clicked, this, [this]() {
        m_store->resetOtpState();
        goToPage(AdminPage);
    });
    return bar;
}

QWidget *AuthView::_buildStudentLoginPanel()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 16, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(makeTitle(QStringLiteral("Student Login"), QStringLiteral("loginTitle"), content));
    layout->addSpacing(6);
    layout->addWidget(
        makeSubtitle(QStringLiteral("Enter your registered mobile number and password to log in."),
                     QStringLiteral("loginSubtitle"), content));
    layout->addSpacing(18);

    m_loginMobile
        = new LabelledField(QStringLiteral("student_mobile_field"), QStringLiteral("Mobile Number"), content);
    m_loginMobile->setPlaceholder(QStringLiteral("10-digit Mobile Number"));
    m_loginMobile->setPrefixIcon(QStringLiteral("phone"));
    m_loginMobile->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_loginMobile->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().length() < 10)
            return QStringLiteral("Enter valid mobile number.");
        return std::nullopt;
    });
    layout->addWidget(m_loginMobile);
    layout->addSpacing(12);

    m_loginPasswordField
        = new LabelledField(QStringLiteral("student_password_field"), QStringLiteral("Password"), content);
    m_loginPasswordField->setPlaceholder(QStringLiteral("Enter Password"));
    m_loginPasswordField->setPrefixIcon(QStringLiteral("lock"));
    m_loginPasswordField->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("Password is required.");
        return std::nullopt;
    });
    m_loginEye = addEyeButton(m_loginPasswordField, [this]() {
        m_obscureLoginPassword = !m_obscureLoginPassword;
        rebuild();
    });
    layout->addWidget(m_loginPasswordField);
    m_loginForm = Form {m_loginMobile, m_loginPasswordField};
    layout->addSpacing(14);

    m_loginErrorBox = makeErrorBox(QStringLiteral("loginErrorBox"), content, &m_loginErrorText);
    layout->addWidget(m_loginErrorBox);
    layout->addSpacing(14);

    m_loginButton
        = makeMainButton(QStringLiteral("Student Login"), QStringLiteral("studentLoginButton"), content);
    connect(m_loginButton, &QPushButton::clicked, this, [this]() { _handleStudentLogin(); });
    layout->addWidget(m_loginButton);
    for (LabelledField *field : {m_loginMobile, m_loginPasswordField})
        connect(field, &LabelledField::submitted, m_loginButton, &QPushButton::click);
    layout->addSpacing(12);

    m_signUpLink = new QPushButton(QStringLiteral("New Student? Sign Up Here →"), content);
    m_signUpLink->setObjectName(QStringLiteral("signUpLink"));
    m_signUpLink->setProperty("variant", QStringLiteral("text"));
    m_signUpLink->setCursor(Qt::PointingHandCursor);
    m_signUpLink->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Without side padding the text fits the card of the narrowest form pane.
    m_signUpLink->setStyleSheet(QStringLiteral("QPushButton { padding-left: 0px; padding-right: 0px; }"));
    connect(m_signUpLink, &QPushButton::clicked, this, [this]() {
        m_store->resetOtpState();
        goToPage(RegisterPage);
    });
    layout->addWidget(m_signUpLink);
    layout->addStretch(1);
    return scrollingPage(content, QStringLiteral("loginPage"));
}

// --- shared pieces ---

QLabel *AuthView::makeTitle(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppTheme::customFont(22, QFont::Bold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::textColor().name()));
    return label;
}

QLabel *AuthView::makeSubtitle(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(AppTheme::customFont(13));
    AppTheme::setStyleProperty(label, "tone", QStringLiteral("muted"));
    return label;
}

QFrame *AuthView::makeErrorBox(const QString &name, QWidget *parent, QLabel **textLabel)
{
    auto *box = new QFrame(parent);
    box->setObjectName(name);
    box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; border-radius: 10px; }")
            .arg(name, rgba(AppTheme::errorColor(), 0.10), rgba(AppTheme::errorColor(), 0.30)));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    auto *icon = new QLabel(Icons::glyph(QStringLiteral("error")), box);
    icon->setFont(Icons::font(20));
    icon->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                            .arg(AppTheme::errorColor().name()));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QLabel(box);
    text->setObjectName(name + QStringLiteral("Text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(AppTheme::customFont(13, QFont::Bold));
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                            .arg(AppTheme::errorColor().name()));
    layout->addWidget(text, 1);
    box->hide();
    *textLabel = text;
    return box;
}

void AuthView::holdFieldHeights()
{
    // Inside a scroll area a field would otherwise be squeezed to its minimum before the area scrolls.
    for (auto *edit : findChildren<QLineEdit *>()) {
        edit->ensurePolished();
        edit->setMinimumHeight(edit->sizeHint().height());
    }
}

BusyButton *AuthView::makeMainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new BusyButton(text, parent);
    button->setObjectName(name);
    button->setFixedHeight(buttonHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QAction *AuthView::addEyeButton(LabelledField *field, std::function<void()> toggled)
{
    auto *eye = new QAction(field);
    field->lineEdit()->addAction(eye, QLineEdit::TrailingPosition);
    connect(eye, &QAction::triggered, this, [toggled = std::move(toggled)]() { toggled(); });
    for (QObject *object : eye->associatedObjects()) {
        if (auto *button = qobject_cast<QToolButton *>(object))
            button->setObjectName(field->lineEdit()->objectName() + QStringLiteral("Toggle"));
    }
    updateEyeButton(eye, true);
    return eye;
}

void AuthView::updateEyeButton(QAction *eye, bool obscured)
{
    // A crossed-out eye while the text is hidden, an open eye while it shows.
    const QString label = obscured ? QStringLiteral("Show password") : QStringLiteral("Hide password");
    eye->setIcon(Icons::icon(obscured ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                             AppTheme::mutedText(), 20));
    eye->setText(label);
    eye->setToolTip(label);
    for (QObject *object : eye->associatedObjects()) {
        if (auto *button = qobject_cast<QToolButton *>(object))
            button->setAccessibleName(label);
    }
}

void AuthView::updateErrorBox(QFrame *box, QLabel *text)
{
    const auto &message = m_store->errorMessage();
    text->setText(message.value_or(QString()));
    box->setVisible(message.has_value());
}

void AuthView::updateMainButton(BusyButton *button, const QString &text, const QString &icon)
{
    const bool busy = isBusy();
    // "&" would mark a shortcut.
    button->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setAccessibleName(text);
    // The spinner stands in place of the label, so the icon goes too.
    button->setIcon(busy ? QIcon() : Icons::icon(icon, Qt::white, 20));
    button->setBusy(busy);
}

bool AuthView::isBusy() const
{
    return m_store->isLoading || m_actionRunning;
}

// --- frame ---

void AuthView::goToPage(Page page)
{
    m_currentPage = page;
    prefillPage(page);
    rebuild();
    m_pager->animateToPage(page);
}

void AuthView::prefillPage(Page page)
{
    // A page shows the values its fields were last saved with.
    if (page == LoginPage && !m_mobile.isEmpty())
        m_loginMobile->setText(m_mobile);
    if (page == AdminPage && !m_store->isOtpSent && !m_adminEmail.isEmpty())
        m_adminEmailField->setText(m_adminEmail);
}

void AuthView::onPageReported(int page)
{
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    rebuild();
}

void AuthView::rebuild()
{
    const bool studentSide = m_currentPage == LoginPage || m_currentPage == RegisterPage;
    const auto styleTab = [](QPushButton *tab, bool selected, const QString &icon) {
        const QColor fg = selected ? QColor(Qt::white) : AppTheme::mutedText();
        tab->setIcon(Icons::icon(icon, fg, 18));
        tab->setProperty("selected", selected);
        tab->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                           " border-radius: 9px; padding: 10px %4px; font-weight: 600; }"
                           " QPushButton:hover { background-color: %3; }")
                .arg(selected ? AppTheme::primary().name() : QStringLiteral("transparent"), fg.name(),
                     selected ? AppTheme::primary().lighter(110).name() : rgba(AppTheme::textColor(), 0.06))
                .arg(RoleTab::sidePadding));
    };
    styleTab(m_studentTab, studentSide, QStringLiteral("school"));
    styleTab(m_adminTab, !studentSide, QStringLiteral("admin_panel_settings"));

    // Student login.
    m_loginPasswordField->lineEdit()->setEchoMode(m_obscureLoginPassword ? QLineEdit::Password
                                                                         : QLineEdit::Normal);
    updateEyeButton(m_loginEye, m_obscureLoginPassword);
    updateErrorBox(m_loginErrorBox, m_loginErrorText);
    updateMainButton(m_loginButton, QStringLiteral("Student Login"), QStringLiteral("login"));

    // Registration.
    for (LabelledField *field : {m_regPasswordField, m_regConfirmField})
        field->lineEdit()->setEchoMode(m_obscureRegisterPassword ? QLineEdit::Password : QLineEdit::Normal);
    updateEyeButton(m_registerEye, m_obscureRegisterPassword);
    updateMainButton(m_registerButton, QStringLiteral("Create Account & Sign In"), QString());

    // Staff and admin.
    updateAdminStep();
    updateErrorBox(m_adminErrorBox, m_adminErrorText);

    // Banner.
    m_bannerTitle->setText(m_store->appName);
    m_bannerTagline->setText(m_store->tagline);
    updateLayoutMode();
}

void AuthView::updateLayoutMode()
{
    const QSize windowSize = window()->size();
    const bool hasBanner = m_store->loginBannerUrl.has_value() && !m_store->loginBannerUrl->isEmpty();
    const bool wide = windowSize.width() > wideBreakpoint && hasBanner;
    if (hasBanner) {
        const QUrl url(*m_store->loginBannerUrl);
        if (m_bannerImage->url() != url)
            m_bannerImage->setUrl(url);
    }
    m_wideLayout = wide;
    m_bannerPane->setVisible(wide);

    const bool compact = windowSize.height() < compactHeightBelow;
    m_compactCard = compact;
    const int inner = compact ? 16 : 22;
    m_card->contentLayout()->setContentsMargins(inner, inner, inner, inner);
    m_pager->setFixedHeight(compact ? compactPagerHeight : pagerHeight);
}

void AuthView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    QColor bottom = AppTheme::pageBackground();
    bottom.setAlpha(255);
    gradient.setColorAt(0, AppTheme::surface());
    gradient.setColorAt(1, bottom);
    p.fillRect(rect(), gradient);
}

void AuthView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayoutMode();
}

void AuthView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateLayoutMode();
}

// --- student login ---

QCoro::Task<> AuthView::_handleStudentLogin()
{
    if (isBusy())
        co_return;
    if (!m_loginForm.validateAll())
        co_return;
    m_mobile = m_loginMobile->trimmedText();
    m_loginPassword = m_loginPasswordField->trimmedText();
    QPointer<AuthView> self(this);
    m_actionRunning = true;
    rebuild();
    const StudentLoginResult result = co_await m_store->loginAsStudent(m_mobile, m_loginPassword);
    if (!self)
        co_return;
    m_actionRunning = false;
    rebuild();
    // On failure the store holds the text and the error box shows it.
    if (result.success && m_onLoginSuccess)
        m_onLoginSuccess();
}

} // namespace brevanta
