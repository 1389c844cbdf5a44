#include "views/auth_view.h"

#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/accessible_role.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/network_image.h"
#include "views/widgets/pager.h"
#include "views/widgets/roving_focus.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace brevanta {

namespace {

// The banner's shade: transparent at the top to black at 40 % at the bottom, over the surface colour
// until the image has loaded.
class BannerShade : public QWidget
{
public:
    using QWidget::QWidget;
    void setBackdrop(bool backdrop)
    {
        m_backdrop = backdrop;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_backdrop)
            p.fillRect(rect(), AppTheme::surface());
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Qt::transparent);
        gradient.setColorAt(1, AppTheme::withAlpha(Qt::black, 0.4));
        p.fillRect(rect(), gradient);
    }

private:
    bool m_backdrop = true;
};

QScrollArea *enclosingScrollArea(QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            return scroll;
    }
    return nullptr;
}

} // namespace

// --- RoleTab ---

RoleTab::RoleTab(const QString &label, const QString &icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_icon(icon)
{
    // Before anything tells the accessibility layer about the button, which keeps the first interface.
    AccessibleRole::markTab(this);
    // No setText: its "&" would make a keyboard shortcut.
    setAccessibleName(label);
    // Checked while selected (the screen sets it on every rebuild); told as a tab, selected or not.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Repainted as the pointer comes and goes.
    setAttribute(Qt::WA_Hover);
    setProperty("focusRadius", radius);
    setFont(AppTheme::customFont(14, QFont::DemiBold));
    // Equal halves; the height follows the label's lines.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RoleTab::setSelected(bool selected)
{
    setChecked(selected);
    if (selected == m_selected)
        return;
    m_selected = selected;
    setProperty("selected", selected);
    update();
}

int RoleTab::textRoom(int width) const
{
    return width - 2 * sidePadding - iconSize - Icons::labelGap;
}

QStringList RoleTab::shownLines() const
{
    return ElidedLabel::wrapLines(m_label, font(), textRoom(width()), 2);
}

QSize RoleTab::sizeHint() const
{
    const int width = 2 * sidePadding + iconSize + Icons::labelGap + fontMetrics().horizontalAdvance(m_label);
    return {width, heightForWidth(width)};
}

QSize RoleTab::minimumSizeHint() const
{
    return {0, heightForWidth(sizeHint().width())};
}

bool RoleTab::hasHeightForWidth() const
{
    return true;
}

int RoleTab::heightForWidth(int width) const
{
    const auto lines = ElidedLabel::wrapLines(m_label, font(), textRoom(width), 2).size();
    const int text = static_cast<int>(lines) * fontMetrics().lineSpacing();
    return std::max(text, iconSize) + 2 * verticalPadding;
}

void RoleTab::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Qt::transparent;
    if (m_selected)
        fill = underMouse() ? AppTheme::primary().lighter(110) : AppTheme::primary();
    else if (underMouse())
        fill = AppTheme::withAlpha(AppTheme::textColor(), 0.06);
    if (fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    const QColor fg = m_selected ? QColor(Qt::white) : AppTheme::mutedText();
    // Icon and label stand centred together.
    const QStringList lines = shownLines();
    int textWidth = 0;
    for (const QString &line : lines)
        textWidth = std::max(textWidth, fontMetrics().horizontalAdvance(line));
    const int block = iconSize + Icons::labelGap + textWidth;
    const int left = std::max(sidePadding, (width() - block) / 2);
    Icons::icon(m_icon, fg, iconSize).paint(&p, QRect(left, (height() - iconSize) / 2, iconSize, iconSize));
    p.setPen(fg);
    p.setFont(font());
    const int textLeft = left + iconSize + Icons::labelGap;
    p.drawText(QRect(textLeft, 0, std::max(0, width() - sidePadding - textLeft), height()),
               Qt::AlignLeft | Qt::AlignVCenter, lines.join(QLatin1Char('\n')));
}

// --- AuthView ---

QScrollArea *AuthView::scrollingPage(QWidget *parent, const QString &name)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No tab stop of its own: Tab goes through the fields and buttons inside.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(scroll->viewport());
    content->setProperty("scrollContent", true);
    scroll->setWidget(content);
    return scroll;
}

AuthView::AuthView(LibraryStore *store, std::function<void()> onLoginSuccess, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_read(new StoreReader(store, this))
    , m_onLoginSuccess(std::move(onLoginSuccess))
{
    // Built before the window's first frame: each widget is matched by the style sheet once, when shown.
    const AppTheme::PolishLater polishLater;
    setObjectName(QStringLiteral("authView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The form pane: the card centred in a vertical scroll view.
    m_formScroll = scrollingPage(this, QStringLiteral("authFormScroll"));
    QWidget *formHost = m_formScroll->widget();
    auto *formLayout = new QVBoxLayout(formHost);
    formLayout->setContentsMargins(16, 12, 16, 12);
    formLayout->addStretch(1);
    // The card takes the width up to its maximum; the stretches either side then centre it.
    auto *cardRow = new QHBoxLayout;
    cardRow->addStretch(1);
    cardRow->addWidget(_buildFormCard(formHost), 100);
    cardRow->addStretch(1);
    formLayout->addLayout(cardRow);
    formLayout->addStretch(1);
    row->addWidget(m_formScroll, 4);

    m_bannerPane = _buildBanner();
    row->addWidget(m_bannerPane, 6);

    connect(store, &LibraryStore::changed, this, &AuthView::rebuild);
    for (QObject *watched : {static_cast<QObject *>(m_pager), static_cast<QObject *>(m_card),
                             static_cast<QObject *>(m_formScroll->viewport())})
        watched->installEventFilter(this);
    holdFieldHeights(this);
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
    auto *shade = new BannerShade(pane);
    grid->addWidget(shade, 0, 0);
    // The image's own loading spinner and broken-image sign would show through the translucent title
    // box in the middle: the image shows once it has loaded, the surface colour until then.
    const auto showLoaded = [this, shade](NetworkImage::State state) {
        m_bannerImage->setVisible(state == NetworkImage::State::Loaded);
        shade->setBackdrop(state != NetworkImage::State::Loaded);
    };
    connect(m_bannerImage, &NetworkImage::stateChanged, this, showLoaded);
    showLoaded(m_bannerImage->state());

    auto *box = new QFrame(pane);
    box->setObjectName(QStringLiteral("bannerBox"));
    AppTheme::setStyleProperty(box, "glass", true);
    box->setMaximumWidth(460);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(32, 28, 32, 28);
    boxLayout->setSpacing(10);
    auto *icon = new QLabel(Icons::glyph(QStringLiteral("local_library")), box);
    icon->setFont(Icons::font(64));
    icon->setAlignment(Qt::AlignCenter);
    AppTheme::setStyleProperty(icon, "tone", QStringLiteral("white"));
    boxLayout->addWidget(icon);
    m_bannerTitle = new QLabel(box);
    m_bannerTitle->setObjectName(QStringLiteral("bannerTitle"));
    m_bannerTitle->setTextFormat(Qt::PlainText);
    m_bannerTitle->setAlignment(Qt::AlignCenter);
    m_bannerTitle->setWordWrap(true);
    m_bannerTitle->setFont(AppTheme::customFont(28, QFont::Bold));
    AppTheme::setStyleProperty(m_bannerTitle, "tone", QStringLiteral("white"));
    boxLayout->addWidget(m_bannerTitle);
    m_bannerTagline = new QLabel(box);
    m_bannerTagline->setObjectName(QStringLiteral("bannerTagline"));
    m_bannerTagline->setTextFormat(Qt::PlainText);
    m_bannerTagline->setAlignment(Qt::AlignCenter);
    m_bannerTagline->setWordWrap(true);
    m_bannerTagline->setFont(AppTheme::customFont(15));
    AppTheme::setStyleProperty(m_bannerTagline, "tone", QStringLiteral("whiteMuted"));
    boxLayout->addWidget(m_bannerTagline);

    // The box takes the pane's width up to its maximum, so a long name wraps on the box's full width
    // rather than on a word-wrapped label's narrow guess; the stretches centre it.
    auto *centre = new QVBoxLayout;
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch(1);
    auto *boxRow = new QHBoxLayout;
    boxRow->addStretch(1);
    boxRow->addWidget(box, 100);
    boxRow->addStretch(1);
    centre->addLayout(boxRow);
    centre->addStretch(1);
    grid->addLayout(centre, 0, 0);
    return pane;
}

QWidget *AuthView::_buildFormCard(QWidget *parent)
{
    m_card = new Card(parent);
    m_card->setObjectName(QStringLiteral("authCard"));
    m_card->setMaximumWidth(cardMaxWidth);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QVBoxLayout *layout = m_card->contentLayout();
    layout->setSpacing(0);
    layout->addWidget(_buildRoleTabs(m_card));
    layout->addSpacing(4);

    m_pager = new Pager(m_card);
    m_pager->setObjectName(QStringLiteral("authPager"));
    m_pager->addPage(_buildStudentLoginPanel(m_pager));
    // Places for the pages built later.
    for (int page = RegisterPage; page <= AdminPage; ++page)
        m_pager->addPage(new QWidget(m_pager));
    connect(m_pager, &Pager::currentChanged, this, &AuthView::onPageReported);
    connect(m_pager, &Pager::animationFinished, this, &AuthView::onPagerSettled);
    layout->addWidget(m_pager);
    return m_card;
}

QWidget *AuthView::_buildRoleTabs(QWidget *parent)
{
    auto *bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("roleTabs"));
    AccessibleRole::markTabList(bar);
    AppTheme::setStyleProperty(bar, "segmented", true);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_studentTab = new RoleTab(QStringLiteral("Student Portal"), QStringLiteral("school"), bar);
    m_studentTab->setObjectName(QStringLiteral("studentPortalTab"));
    layout->addWidget(m_studentTab, 1);
    m_adminTab = new RoleTab(QStringLiteral("Staff & Admin"), QStringLiteral("admin_panel_settings"), bar);
    m_adminTab->setObjectName(QStringLiteral("staffAdminTab"));
    layout->addWidget(m_adminTab, 1);
    m_roleFocus = new RovingFocus(RovingFocus::Activation::FollowsFocus, this);
    m_roleFocus->setControls({m_studentTab, m_adminTab});
    // The tabs stay active while a sign-in runs.
    connect(m_studentTab, &QAbstractButton::clicked, this, [this]() {
        m_store->resetOtpState();
        goToPage(LoginPage);
    });
    connect(m_adminTab, &QAbstractButton::clicked, this, [this]() {
        m_store->resetOtpState();
        goToPage(AdminPage);
    });
    return bar;
}

QWidget *AuthView::_buildStudentLoginPanel(QWidget *parent)
{
    QScrollArea *page = scrollingPage(parent, QStringLiteral("loginPage"));
    QWidget *content = page->widget();
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 16, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(plainLabel(QStringLiteral("Student Login"), content, QStringLiteral("loginTitle"), true,
                                 titleLook()));
    layout->addSpacing(6);
    layout->addWidget(
        plainLabel(QStringLiteral("Enter your registered mobile number and password to log in."), content,
                   QStringLiteral("loginSubtitle"), true, subtitleLook()));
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
    m_loginNoticeBox = makeErrorBox(QStringLiteral("loginNoticeBox"), content, &m_loginNoticeText, true);
    layout->addWidget(m_loginNoticeBox);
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
    AppTheme::setStyleProperty(m_signUpLink, "flush", true);
    connect(m_signUpLink, &QPushButton::clicked, this, [this]() {
        m_store->resetOtpState();
        goToPage(RegisterPage);
    });
    layout->addWidget(m_signUpLink);
    layout->addStretch(1);
    return page;
}

void AuthView::ensurePage(Page page)
{
    QWidget *place = m_pager->page(page);
    if (page == LoginPage || !place || place->layout())
        return;
    const AppTheme::PolishLater polishLater;
    auto *layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page == RegisterPage ? _buildStudentRegisterPanel(place)
                                           : _buildAdminLoginPanel(place));
    holdFieldHeights(place);
    // The pager places its pages itself: the card's layout must hear that its hints have grown.
    m_pager->updateGeometry();
    rebuild();
}

// --- shared pieces ---

LabelLook AuthView::titleLook()
{
    return {.font = AppTheme::customFont(22, QFont::Bold), .tone = QStringLiteral("text")};
}

LabelLook AuthView::subtitleLook()
{
    return {.font = AppTheme::customFont(13), .tone = QStringLiteral("muted")};
}

QFrame *AuthView::makeErrorBox(const QString &name, QWidget *parent, ElidedLabel **textLabel, bool success)
{
    auto *box = new QFrame(parent);
    box->setObjectName(name);
    AppTheme::setStyleProperty(box, success ? "noticeBox" : "errorBox", true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(Icons::labelGap);
    auto *icon
        = new QLabel(Icons::glyph(success ? QStringLiteral("check_circle") : QStringLiteral("error")), box);
    icon->setFont(Icons::font(20));
    layout->addWidget(icon, 0, Qt::AlignTop);
    // The service's refusal as it stands, which may be of any length and hold unbroken runs (a link).
    ElidedLabel *text
        = serviceTextLabel(box, name + QStringLiteral("Text"), ElidedLabel::allLines,
                           {.font = AppTheme::customFont(13, QFont::Bold)}, LabelWidth::FillsRoom);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text, 1);
    box->hide();
    *textLabel = text;
    return box;
}

void AuthView::holdFieldHeights(QWidget *root)
{
    // Inside a scroll area a field would otherwise be squeezed to its minimum before the area scrolls.
    for (auto *edit : root->findChildren<QLineEdit *>()) {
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
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QAction *AuthView::addEyeButton(LabelledField *field, std::function<void()> toggled)
{
    auto *eye = new QAction(field);
    field->lineEdit()->addAction(eye, QLineEdit::TrailingPosition);
    connect(eye, &QAction::triggered, this, [toggled = std::move(toggled)]() { toggled(); });
    for (QObject *object : eye->associatedObjects()) {
        if (auto *button = qobject_cast<QToolButton *>(object)) {
            button->setObjectName(field->lineEdit()->objectName() + QStringLiteral("Toggle"));
            // A tab stop right after its field; a click leaves the focus in the field.
            button->setFocusPolicy(Qt::TabFocus);
        }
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

void AuthView::updateErrorBox(QFrame *box, ElidedLabel *text)
{
    const auto &message = m_store->errorMessage();
    text->setText(message.value_or(QString()));
    box->setVisible(message.has_value());
}

void AuthView::updateMainButton(BusyButton *button, const QString &text, const QString &icon)
{
    const bool busy = isBusy();
    button->setLabel(text);
    // The spinner replaces the label while busy: the name stays.
    button->setAccessibleName(text);
    // The spinner stands in place of the label, so the icon goes too.
    if (busy || icon.isEmpty())
        button->setIcon(QIcon());
    else
        Icons::setLeadingIcon(button, icon, Qt::white, 20);
    button->setBusy(busy);
}

bool AuthView::isBusy() const
{
    return m_read->busy().isLoading || m_actionRunning;
}

// --- frame ---

void AuthView::goToPage(Page page)
{
    // The pages the move slides past show on the way.
    for (int passed = std::min<int>(page, m_currentPage); passed <= std::max<int>(page, m_currentPage);
         ++passed)
        ensurePage(static_cast<Page>(passed));
    const bool moving = page != m_currentPage;
    if (moving)
        prefillPage(page);
    m_loginNotice.clear();
    m_currentPage = page;
    rebuild();
    m_pager->animateToPage(page);
    updatePagerHeight();
    if (moving)
        focusPageStart(page);
}

void AuthView::focusPageStart(Page page)
{
    // The focus goes with the page: to its first field, not to whatever follows the control left behind.
    QWidget *focus = QApplication::focusWidget();
    if (focus && !isAncestorOf(focus))
        return;
    QLineEdit *first = nullptr;
    switch (page) {
    case LoginPage:
        first
            = m_loginMobile->text().isEmpty() ? m_loginMobile->lineEdit() : m_loginPasswordField->lineEdit();
        break;
    case RegisterPage:
        first = m_regNameField->lineEdit();
        break;
    case AdminPage:
        first = m_read->session().isOtpSent ? m_otpField->lineEdit() : m_adminEmailField->lineEdit();
        break;
    }
    first->setFocus(Qt::OtherFocusReason);
}

void AuthView::prefillPage(Page page)
{
    // A page shows the values its fields were last saved with.
    if (page == LoginPage)
        m_loginMobile->setText(m_mobile);
    if (page == AdminPage && !m_read->session().isOtpSent)
        m_adminEmailField->setText(m_adminEmail);
}

void AuthView::clearPage(Page page)
{
    // A page left behind keeps nothing typed, a password least of all; coming back shows only the saved
    // mobile number or address.
    switch (page) {
    case LoginPage:
        m_loginMobile->setText(m_mobile);
        m_loginPasswordField->setText(QString());
        m_loginForm.clearErrors();
        break;
    case RegisterPage:
        for (LabelledField *field : m_registerForm.fields())
            field->setText(QString());
        m_registerForm.clearErrors();
        break;
    case AdminPage:
        if (!m_adminEmailField)
            break;
        m_adminEmailField->setText(m_adminEmail);
        m_adminEmailField->setErrorText(QString());
        m_otpField->setText(QString());
        m_otpField->setErrorText(QString());
        break;
    }
}

void AuthView::onPagerSettled()
{
    for (Page page : {LoginPage, RegisterPage, AdminPage}) {
        if (page != m_currentPage)
            clearPage(page);
    }
}

void AuthView::focusFirstInvalid(const Form &form)
{
    for (LabelledField *field : form.fields()) {
        if (field->errorText().isEmpty())
            continue;
        // The error lines just shown move the fields: lay them out before scrolling to one.
        if (QScrollArea *scroll = enclosingScrollArea(field)) {
            if (QLayout *layout = scroll->widget()->layout())
                layout->activate();
            scroll->ensureWidgetVisible(field, 0, 8);
        }
        field->lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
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
    m_studentTab->setSelected(studentSide);
    m_adminTab->setSelected(!studentSide);
    m_roleFocus->setCurrent(studentSide ? m_studentTab : m_adminTab);

    // Student login.
    m_loginPasswordField->lineEdit()->setEchoMode(m_obscureLoginPassword ? QLineEdit::Password
                                                                         : QLineEdit::Normal);
    updateEyeButton(m_loginEye, m_obscureLoginPassword);
    updateErrorBox(m_loginErrorBox, m_loginErrorText);
    // A failure the store reports since then takes the place.
    m_loginNoticeText->setText(m_loginNotice);
    m_loginNoticeBox->setVisible(!m_loginNotice.isEmpty() && !m_store->errorMessage());
    updateMainButton(m_loginButton, QStringLiteral("Student Login"), QStringLiteral("login"));

    // Registration, once built.
    if (m_registerButton) {
        for (LabelledField *field : {m_regPasswordField, m_regConfirmField})
            field->lineEdit()->setEchoMode(m_obscureRegisterPassword ? QLineEdit::Password
                                                                     : QLineEdit::Normal);
        updateEyeButton(m_registerEye, m_obscureRegisterPassword);
        updateMainButton(m_registerButton, QStringLiteral("Create Account & Sign In"), QString());
    }

    // Staff and admin, once built.
    if (m_adminButton) {
        updateAdminStep();
        updateErrorBox(m_adminErrorBox, m_adminErrorText);
    }

    // Banner.
    m_bannerTitle->setText(m_read->app().appName);
    m_bannerTagline->setText(m_read->app().tagline);
    updateLayoutMode();
}

void AuthView::updateLayoutMode()
{
    const QSize windowSize = window()->size();
    const bool hasBanner
        = m_read->session().loginBannerUrl.has_value() && !m_read->session().loginBannerUrl->isEmpty();
    const bool wide = windowSize.width() > wideBreakpoint && hasBanner;
    if (hasBanner) {
        const QUrl url(*m_read->session().loginBannerUrl);
        if (m_bannerImage->url() != url)
            m_bannerImage->setUrl(url);
    }
    m_wideLayout = wide;
    m_bannerPane->setVisible(wide);

    const bool compact = windowSize.height() < compactHeightBelow;
    m_compactCard = compact;
    const int inner = compact ? 16 : 22;
    m_card->contentLayout()->setContentsMargins(inner, inner, inner, inner);
    updatePagerHeight();
    // Beside the banner the card is narrow enough for every page's width to count, from the first frame.
    if (wide) {
        ensurePage(RegisterPage);
        ensurePage(AdminPage);
    }
}

int AuthView::registerPageHeight(int width) const
{
    // The page as its layout stacks it, with the fields at their whole height rather than the scroll
    // area's.
    QLayout *layout = m_registerPage->layout();
    const QMargins margins = layout->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    int height = margins.top() + margins.bottom();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == m_registerFields)
            height += m_registerFields->widget()->layout()->totalHeightForWidth(inner);
        else if (item->widget() && item->widget()->isHidden())
            continue;
        else
            height += item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
    }
    return height;
}

void AuthView::updatePagerHeight()
{
    const int base = m_compactCard ? compactPagerHeight : pagerHeight;
    int height = base;
    // The page the pager shows or is heading to: a page it only passes on the way leaves the card alone.
    if (m_pager->targetIndex() == RegisterPage && m_registerPage && m_pager->width() > 0) {
        // The room the form pane leaves the pager: its viewport less the pane's margins and the rest of
        // the card, which is laid out around the pager's fixed height.
        const QMargins pane = m_formScroll->widget()->layout()->contentsMargins();
        const int card = m_card->hasHeightForWidth() && m_card->width() > 0
            ? m_card->heightForWidth(m_card->width())
            : m_card->sizeHint().height();
        const int chrome = card - m_pager->minimumHeight();
        const int room = m_formScroll->viewport()->height() - pane.top() - pane.bottom() - chrome;
        height = std::max(base, std::min(registerPageHeight(m_pager->width()), room));
    }
    if (m_pager->height() != height || m_pager->minimumHeight() != height)
        m_pager->setFixedHeight(height);
}

bool AuthView::eventFilter(QObject *watched, QEvent *event)
{
    // The registration page's need follows the card's width, and its room the pane's height and the
    // rest of the card (the role tabs' lines).
    if ((event->type() == QEvent::Resize
         && (watched == m_pager || watched == m_card || watched == m_formScroll->viewport()))
        || (event->type() == QEvent::LayoutRequest && watched == m_card))
        updatePagerHeight();
    return QWidget::eventFilter(watched, event);
}

void AuthView::paintBackdrop(QPainter &painter, const QRect &rect)
{
    QLinearGradient gradient(0, rect.top(), 0, rect.bottom() + 1);
    QColor bottom = AppTheme::pageBackground();
    bottom.setAlpha(255);
    gradient.setColorAt(0, AppTheme::surface());
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
}

void AuthView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackdrop(p, rect());
    // Once the first frame is out, while the user reads it.
    if (!std::exchange(m_pagesScheduled, true)) {
        QTimer::singleShot(0, this, [this]() {
            ensurePage(RegisterPage);
            ensurePage(AdminPage);
        });
    }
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
    // The focus starts in the mobile number, so that a student types at once; the role switch is the
    // Tab stop before it.
    if (!m_focusPlaced) {
        m_focusPlaced = true;
        if (!isAncestorOf(window()->focusWidget()) && m_currentPage == LoginPage)
            m_loginMobile->lineEdit()->setFocus(Qt::ActiveWindowFocusReason);
    }
}

// --- student login ---

QCoro::Task<> AuthView::_handleStudentLogin()
{
    if (isBusy())
        co_return;
    if (!m_loginForm.validateAll()) {
        focusFirstInvalid(m_loginForm);
        co_return;
    }
    m_mobile = m_loginMobile->trimmedText();
    m_loginPassword = m_loginPasswordField->trimmedText();
    QPointer<AuthView> self(this);
    m_actionRunning = true;
    // The store clears the old text only after its first notification: the box goes as the attempt
    // starts, so a failure with the same text shows again rather than seeming to do nothing.
    m_store->clearSignInMessage();
    m_loginNotice.clear();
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
