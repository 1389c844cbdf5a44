#include "views/widgets/dialog_frame.h"

#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace brevanta {

namespace {

constexpr int kPadding = 24;
constexpr int kSpacing = 16;
constexpr int kVerticalInset = 24;

} // namespace

int DialogFrame::widthFor(int windowWidth, int fixedWidth)
{
    if (windowWidth < compactBreakpoint)
        return std::max(0, windowWidth - compactInset);
    return std::min(fixedWidth, windowWidth - compactInset);
}

DialogFrame::DialogFrame(QWidget *anyWidgetInWindow, const QString &title, int fixedWidth)
    : Overlay(anyWidgetInWindow)
    , m_fixedWidth(fixedWidth)
{
    setObjectName(QStringLiteral("dialogFrame"));
    m_panel = new PanelSurface(this);
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setColor(AppTheme::surface());
    const int r = AppTheme::dialogRadius;
    m_panel->setRadii(r, r, r, r);

    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kSpacing);

    m_title = new QLabel(m_panel);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    AppTheme::setTextStyle(m_title, AppTheme::TextStyle::DialogTitle);
    layout->addWidget(m_title);

    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("dialogBody"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(12);
    m_scroll = createScrollArea(m_panel, m_body, QStringLiteral("dialogScroll"));
    m_scroll->setFixedHeight(0);
    m_scroll->hide();
    layout->addWidget(m_scroll);

    m_errorBanner = new QFrame(m_panel);
    m_errorBanner->setObjectName(QStringLiteral("dialogError"));
    auto *errorLayout = new QHBoxLayout(m_errorBanner);
    errorLayout->setContentsMargins(12, 10, 12, 10);
    m_errorLabel = new QLabel(m_errorBanner);
    m_errorLabel->setObjectName(QStringLiteral("dialogErrorText"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setFont(AppTheme::customFont(13));
    errorLayout->addWidget(m_errorLabel);
    m_errorBanner->hide();
    layout->addWidget(m_errorBanner);

    m_actions = new QWidget(m_panel);
    m_actions->setObjectName(QStringLiteral("dialogActions"));
    m_actionsLayout = new QHBoxLayout(m_actions);
    m_actionsLayout->setContentsMargins(0, 0, 0, 0);
    m_actionsLayout->setSpacing(8);
    m_actionsLayout->addStretch(1);
    m_actions->hide();
    layout->addWidget(m_actions);

    m_panel->installEventFilter(this);
    setTitle(title);
}

QWidget *DialogFrame::panel() const
{
    return m_panel;
}

void DialogFrame::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    scheduleLayout();
}

QString DialogFrame::title() const
{
    return m_title->text();
}

QLabel *DialogFrame::addMessage(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text, m_body);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    AppTheme::setTextStyle(label, AppTheme::TextStyle::DialogContent);
    m_bodyLayout->addWidget(label);
    return label;
}

BusyButton *DialogFrame::addButton(const QString &text, ButtonRole role, const QString &objectName)
{
    BusyButton::Variant variant = BusyButton::Variant::Raised;
    if (role == ButtonRole::Secondary)
        variant = BusyButton::Variant::Outlined;
    else if (role == ButtonRole::Text)
        variant = BusyButton::Variant::Text;
    auto *button = new BusyButton(text, variant, m_actions);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    m_actionsLayout->addWidget(button);
    m_buttons.append(button);
    m_actions->show();
    if (role == ButtonRole::Primary && !m_primary) {
        m_primary = button;
        // An action run on the primary button is the dialog's save.
        connect(button, &BusyButton::busyChanged, this, [this](bool busy) { setSaving(busy); });
    }
    scheduleLayout();
    return button;
}

void DialogFrame::setErrorText(const QString &text)
{
    m_errorLabel->setText(text);
    m_errorBanner->setVisible(!text.isEmpty());
    scheduleLayout();
}

QString DialogFrame::errorText() const
{
    return m_errorBanner->isHidden() ? QString() : m_errorLabel->text();
}

bool DialogFrame::isErrorShown() const
{
    return !m_errorBanner->isHidden();
}

void DialogFrame::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    for (BusyButton *button : std::as_const(m_buttons))
        button->setBusy(saving, button == m_primary);
}

void DialogFrame::setFixedDialogWidth(int width)
{
    m_fixedWidth = width;
    scheduleLayout();
}

void DialogFrame::layoutPanel(qreal)
{
    const QRect area = rect();
    const int width = widthFor(area.width(), m_fixedWidth);
    const int available = std::max(0, area.height() - 2 * kVerticalInset);
    const int innerWidth = std::max(1, width - 2 * kPadding);
    auto panelHeight = [&] {
        return m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width) : m_panel->sizeHint().height();
    };

    // Every size is set only when it changes: a change posts a layout request, which lays the panel out
    // again, and the second pass must find nothing left to do.
    const bool hasBody = m_bodyLayout->count() > 0;
    m_scroll->setVisible(hasBody);
    int height = panelHeight();
    if (hasBody) {
        const int bodyHeight
            = m_body->hasHeightForWidth() ? m_body->heightForWidth(innerWidth) : m_body->sizeHint().height();
        const int chrome = height - m_scroll->minimumHeight();
        // Too tall for the window: the body scrolls.
        const int scrollHeight = std::max(std::min(bodyHeight, 48), std::min(bodyHeight, available - chrome));
        m_scroll->setFixedHeight(scrollHeight);
        height = chrome + scrollHeight;
    }
    height = std::min(height, available);
    m_panel->setGeometry(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2,
                         width, height);
}

} // namespace brevanta
