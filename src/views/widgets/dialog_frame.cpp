#include "views/widgets/dialog_frame.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/keyboard_focus.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/snack_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace brevanta {

namespace {

constexpr int kContentTop = 16;
constexpr int kContentBottom = 16;
constexpr int kBodySpacing = 12;
constexpr int kBasicMinWidth = 280;

struct PresetWidth
{
    int compactMargin; // compact content: the window's width less this
    int wide; // wide content
    bool atMost; // the same limit in both forms
};

PresetWidth presetWidth(DialogPreset preset)
{
    switch (preset) {
    case DialogPreset::Standard:
        return {24, 480, false};
    case DialogPreset::Profile:
        return {24, 580, false};
    case DialogPreset::Attendance:
        return {24, 550, false};
    case DialogPreset::Entry:
        return {56, 480, false};
    case DialogPreset::Details:
        return {48, 440, false};
    case DialogPreset::Payment:
        return {0, 460, true};
    case DialogPreset::Basic:
        break;
    }
    return {0, 0, false};
}

} // namespace

DialogFrame::Metrics DialogFrame::metricsFor(DialogPreset preset, int windowWidth, int basicWidth)
{
    Metrics m;
    if (preset == DialogPreset::Basic) {
        const int room = windowWidth - 2 * m.sideInset;
        const int floor = std::min(kBasicMinWidth, windowWidth - 24);
        m.panelWidth = std::max(0, std::max(std::min(basicWidth, room), floor));
        return m;
    }
    m.compact = windowWidth < compactBreakpoint;
    // The ledger entry's details stand further off the window's edges than the forms.
    const bool details = preset == DialogPreset::Details;
    m.sideInset = m.compact ? (details ? 16 : 12) : 40;
    m.verticalInset = details ? 24 : 16;
    m.titleInset = m.compact ? 16 : 24;
    m.titleTop = 20;
    m.contentInset = m.compact ? 16 : 24;
    const PresetWidth w = presetWidth(preset);
    const int content = w.atMost ? w.wide : (m.compact ? windowWidth - w.compactMargin : w.wide);
    // The content asks for its width; the dialog never comes closer to the window's sides than its
    // inset, so a content wider than that room is narrowed.
    m.panelWidth = std::max(0, std::min(content + 2 * m.contentInset, windowWidth - 2 * m.sideInset));
    return m;
}

DialogFrame::DialogFrame(QWidget *anyWidgetInWindow, const QString &title, DialogPreset preset)
    : Overlay(anyWidgetInWindow)
    , m_preset(preset)
{
    setObjectName(QStringLiteral("dialogFrame"));
    m_panel = new PanelSurface(this);
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setColor(AppTheme::surface());
    // The dark surface needs an edge to stand off the dimmed window behind it.
    m_panel->setBorderColor(AppTheme::hairline());

    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_titleRow = new QWidget(m_panel);
    m_titleRow->setObjectName(QStringLiteral("dialogTitleRow"));
    auto *titleLayout = new QHBoxLayout(m_titleRow);
    titleLayout->setSpacing(AppTheme::spaceS);
    m_titleIcon = new QLabel(m_titleRow);
    m_titleIcon->setObjectName(QStringLiteral("dialogTitleIcon"));
    m_titleIcon->hide();
    titleLayout->addWidget(m_titleIcon, 0, Qt::AlignTop);
    m_title = new QLabel(m_titleRow);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    AppTheme::setTextStyle(m_title, AppTheme::TextStyle::DialogTitle);
    titleLayout->addWidget(m_title, 1);
    layout->addWidget(m_titleRow);

    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("dialogBody"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setSpacing(kBodySpacing);
    m_scroll = createScrollArea(m_panel, m_body, QStringLiteral("dialogScroll"));
    m_scroll->setFixedHeight(0);
    m_scroll->hide();
    layout->addWidget(m_scroll);

    // The banner is the body's first item, above whatever the dialog adds.
    m_errorBanner = new QFrame(m_body);
    m_errorBanner->setObjectName(QStringLiteral("dialogError"));
    auto *errorLayout = new QHBoxLayout(m_errorBanner);
    errorLayout->setContentsMargins(12, 10, 12, 10);
    errorLayout->setSpacing(AppTheme::spaceS);
    auto *errorIcon = new QLabel(m_errorBanner);
    errorIcon->setObjectName(QStringLiteral("dialogErrorIcon"));
    errorIcon->setPixmap(Icons::icon(QStringLiteral("error_outline"), AppTheme::errorColor(), 20)
                             .pixmap(QSize(20, 20), devicePixelRatioF()));
    errorLayout->addWidget(errorIcon, 0, Qt::AlignTop);
    // Often the service's refusal as it stands: any length, unbroken runs (a link) included.
    m_errorLabel = serviceTextLabel(m_errorBanner, QStringLiteral("dialogErrorText"), ElidedLabel::allLines,
                                    {.font = AppTheme::customFont(13)}, LabelWidth::FillsRoom);
    errorLayout->addWidget(m_errorLabel, 1);
    m_errorBanner->hide();
    m_bodyLayout->addWidget(m_errorBanner);

    m_actions = new QWidget(m_panel);
    m_actions->setObjectName(QStringLiteral("dialogActions"));
    // A message about what a button did must not cover the buttons of a dialog as tall as the window.
    SnackBarHost::keepClear(m_actions);
    m_actionsLayout = new QHBoxLayout(m_actions);
    m_actionsLayout->setSpacing(AppTheme::spaceS);
    m_actionsLayout->addStretch(1);
    m_actions->hide();
    layout->addWidget(m_actions);

    m_panel->installEventFilter(this);
    setTitle(title);
    applyMetrics(hostWindow()->width());
}

QWidget *DialogFrame::panel() const
{
    return m_panel;
}

void DialogFrame::setPreset(DialogPreset preset)
{
    m_preset = preset;
    m_metricsApplied = false;
    applyMetrics(hostWindow()->width());
    scheduleLayout();
}

void DialogFrame::setBasicWidth(int width)
{
    m_basicWidth = width;
    m_metricsApplied = false;
    applyMetrics(hostWindow()->width());
    scheduleLayout();
}

void DialogFrame::applyMetrics(int windowWidth)
{
    const Metrics m = metricsFor(m_preset, windowWidth, m_basicWidth);
    const bool compactChange = m_metricsApplied && m.compact != m_metrics.compact;
    const bool insetsChange = !m_metricsApplied || m.contentInset != m_metrics.contentInset
        || m.titleInset != m_metrics.titleInset || m.titleTop != m_metrics.titleTop;
    m_metrics = m;
    m_metricsApplied = true;
    if (insetsChange) {
        m_titleRow->layout()->setContentsMargins(m.titleInset, m.titleTop, m.titleInset, 0);
        m_bodyLayout->setContentsMargins(m.contentInset, kContentTop, m.contentInset, kContentBottom);
        m_actionsLayout->setContentsMargins(m.contentInset, 0, m.contentInset, m.contentInset);
        const int r = m_preset == DialogPreset::Basic ? AppTheme::dialogRadius : AppTheme::formDialogRadius;
        m_panel->setRadii(r, r, r, r);
    }
    if (compactChange)
        emit compactChanged(m.compact);
}

void DialogFrame::setTitle(const QString &title)
{
    m_title->setText(title);
    if (m_elidedTitle)
        m_elidedTitle->setFullText(title);
    m_titleRow->setVisible(!title.isEmpty());
    scheduleLayout();
}

QString DialogFrame::title() const
{
    return m_title->text();
}

void DialogFrame::setTitleElided(bool elided)
{
    if (elided && !m_elidedTitle) {
        m_elidedTitle = new ElidedLabel(m_title->text(), m_titleRow);
        m_elidedTitle->setObjectName(QStringLiteral("dialogTitleElided"));
        AppTheme::setTextStyle(m_elidedTitle, AppTheme::TextStyle::DialogTitle);
        auto *titleLayout = static_cast<QHBoxLayout *>(m_titleRow->layout());
        titleLayout->insertWidget(titleLayout->indexOf(m_title) + 1, m_elidedTitle, 1);
    }
    if (m_elidedTitle)
        m_elidedTitle->setVisible(elided);
    m_title->setVisible(!elided);
    scheduleLayout();
}

QLabel *DialogFrame::titleLabel() const
{
    return m_elidedTitle && !m_elidedTitle->isHidden() ? m_elidedTitle : m_title;
}

void DialogFrame::setTitleIcon(const QString &iconName, const QColor &color)
{
    if (iconName.isEmpty()) {
        m_titleIcon->clear();
        m_titleIcon->hide();
        return;
    }
    const int size = AppTheme::scaled(22);
    m_titleIcon->setPixmap(Icons::icon(iconName, color, size).pixmap(QSize(size, size), devicePixelRatioF()));
    m_titleIcon->show();
    scheduleLayout();
}

QToolButton *DialogFrame::addTitleCloseButton(const QString &accessibleName)
{
    auto *button = new QToolButton(m_titleRow);
    button->setObjectName(QStringLiteral("dialogCloseButton"));
    button->setIcon(Icons::icon(QStringLiteral("close"), AppTheme::mutedText(), 22));
    button->setToolTip(accessibleName);
    button->setAccessibleName(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, this, &Overlay::reject);
    static_cast<QHBoxLayout *>(m_titleRow->layout())->addWidget(button, 0, Qt::AlignTop);
    scheduleLayout();
    return button;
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
    if (role == ButtonRole::Primary)
        m_primaries.append(button);
    if (role == ButtonRole::Primary && !m_primary) {
        m_primary = button;
        // An action run on the primary button is the dialog's save.
        connect(button, &BusyButton::busyChanged, this, [this](bool busy) { setSaving(busy); });
    }
    scheduleLayout();
    return button;
}

BusyButton *DialogFrame::enterButton() const
{
    for (BusyButton *button : m_primaries) {
        if (button->isVisibleTo(m_panel) && button->isEnabled() && !button->isBusy())
            return button;
    }
    return nullptr;
}

void DialogFrame::setErrorText(const QString &text)
{
    m_errorLabel->setText(text);
    m_errorBanner->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        m_scroll->show();
        m_scroll->verticalScrollBar()->setValue(0);
    }
    scheduleLayout();
}

QString DialogFrame::errorText() const
{
    return m_errorBanner->isHidden() ? QString() : m_errorLabel->fullText();
}

bool DialogFrame::isErrorShown() const
{
    return !m_errorBanner->isHidden();
}

void DialogFrame::keepEnabledWhileSaving(QWidget *button)
{
    if (button)
        m_keepEnabled.append(button);
}

void DialogFrame::disableWhileSaving(QWidget *widget)
{
    if (widget)
        m_locked.append({widget, true});
}

void DialogFrame::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    for (BusyButton *button : std::as_const(m_buttons)) {
        if (m_keepEnabled.contains(button))
            continue;
        button->setBusy(saving, button == m_primary && m_primarySpinner);
    }
    if (saving)
        holdFocusOfLocked();
    for (Locked &locked : m_locked) {
        if (!locked.widget)
            continue;
        if (saving) {
            locked.wasEnabled = !locked.widget->testAttribute(Qt::WA_ForceDisabled);
            locked.widget->setEnabled(false);
        } else {
            locked.widget->setEnabled(locked.wasEnabled);
        }
    }
    if (!saving)
        restoreFocusOfLocked();
    emit savingChanged(saving);
}

void DialogFrame::holdFocusOfLocked()
{
    QWidget *focus = QApplication::focusWidget();
    const bool inLocked = focus && std::any_of(m_locked.cbegin(), m_locked.cend(), [focus](const Locked &l) {
                              return l.widget && (l.widget == focus || l.widget->isAncestorOf(focus));
                          });
    if (!inLocked)
        return;
    // A disabled field hands its focus on, and with the whole form locked it lands outside the dialog,
    // on the page below (the log-out): the dialog holds it instead, so keys still reach the dialog.
    m_savingFocus = focus;
    m_savingFocusShown = KeyboardFocus::showsRing(focus);
    setFocus(Qt::OtherFocusReason);
}

void DialogFrame::restoreFocusOfLocked()
{
    QPointer<QWidget> field = std::exchange(m_savingFocus, nullptr);
    // Only when nothing else took the focus in the meantime.
    if (!field || !hasFocus() || !field->isEnabled() || !field->isVisible())
        return;
    field->setFocus(m_savingFocusShown ? Qt::OtherFocusReason : Qt::MouseFocusReason);
}

void DialogFrame::arrangeButtons(bool stacked)
{
    // A row reads in the order the buttons were added, at the right end. A column puts the shown primary
    // on top and the others under it from the last added to the first, so that the one added first (the
    // dismissing one) stands at the foot, whatever place the primary has in the row.
    QList<BusyButton *> order = m_buttons;
    if (stacked) {
        std::reverse(order.begin(), order.end());
        const auto primary = std::find_if(order.begin(), order.end(), [this](BusyButton *button) {
            return !button->isHidden() && m_primaries.contains(button);
        });
        if (primary != order.end())
            std::rotate(order.begin(), primary, primary + 1);
    }
    const auto direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    bool arranged = m_actionsLayout->direction() == direction;
    // After the stretch that keeps a row at the right end.
    for (qsizetype i = 0; arranged && i < order.size(); ++i)
        arranged = m_actionsLayout->indexOf(order.at(i)) == i + 1;
    if (arranged)
        return;
    m_actionsLayout->setDirection(direction);
    for (qsizetype i = 0; i < order.size(); ++i) {
        m_actionsLayout->removeWidget(order.at(i));
        m_actionsLayout->insertWidget(int(i) + 1, order.at(i));
    }
    // Tab goes through them in the order shown.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void DialogFrame::layoutPanel(qreal)
{
    const QRect area = rect();
    // The compact measure follows the window, also while the dialog is open.
    applyMetrics(hostWindow()->width());
    const int width = m_metrics.panelWidth;
    const int available = std::max(0, area.height() - 2 * m_metrics.verticalInset);
    auto panelHeight = [&] {
        return m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width) : m_panel->sizeHint().height();
    };

    // Every size is set only when it changes: a change posts a layout request, which lays the panel out
    // again, and the second pass must find nothing left to do.
    bool hasBody = m_errorBanner->isVisibleTo(m_body);
    for (int i = 0; i < m_bodyLayout->count() && !hasBody; ++i) {
        QLayoutItem *item = m_bodyLayout->itemAt(i);
        if (item->widget() != m_errorBanner)
            hasBody = !item->widget() || !item->widget()->isHidden();
    }
    if (m_scroll->isHidden() == hasBody)
        m_scroll->setVisible(hasBody);
    // Buttons that do not fit side by side stand in a column.
    int needed = 2 * m_metrics.contentInset;
    int shown = 0;
    for (const BusyButton *button : std::as_const(m_buttons)) {
        if (button->isHidden())
            continue;
        needed += button->sizeHint().width() + (shown++ ? m_actionsLayout->spacing() : 0);
    }
    arrangeButtons(needed > width);
    int height = panelHeight();
    if (hasBody) {
        const int bodyHeight
            = m_body->hasHeightForWidth() ? m_body->heightForWidth(width) : m_body->sizeHint().height();
        const int chrome = height - m_scroll->minimumHeight();
        // Too tall for the window: the body scrolls.
        const int scrollHeight = std::max(std::min(bodyHeight, 48), std::min(bodyHeight, available - chrome));
        if (m_scroll->minimumHeight() != scrollHeight || m_scroll->maximumHeight() != scrollHeight)
            m_scroll->setFixedHeight(scrollHeight);
        height = chrome + scrollHeight;
    }
    height = std::min(height, available);
    const QRect geometry(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2,
                         width, height);
    if (m_panel->geometry() != geometry)
        m_panel->setGeometry(geometry);
}

} // namespace brevanta
