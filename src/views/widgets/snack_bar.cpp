/*
 * Shows short messages one at a time as a rounded bar at the bottom of a top-level window. A
 * message goes from show() or showClearOf() through postMessage() into the history and on to the
 * window's host, where enqueue() shows it at once if the host is idle. A single-shot timer then
 * ends it, and hideCurrent() hands over to showNext() for the following one. m_current holds a
 * value only while a message is up, and placement, painting and the getters depend on it. The
 * history and the kept-clear list are shared by the hosts of all windows.
 */
#include "views/widgets/snack_bar.h"

#include "theme/app_theme.h"
#include "views/widgets/accessible_role.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/elided_label.h"

#include <QAccessible>
#include <QChildEvent>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace brevanta {

namespace {

// Also the gap left beside a kept-clear widget; kBottomMargin is likewise the gap above one.
constexpr int kSideMargin = 15;
constexpr int kBottomMargin = 10;
constexpr int kPadH = 16;
constexpr int kPadV = 14;
constexpr int kMaxLines = 8;

QList<SnackMessage> &historyList()
{
    static QList<SnackMessage> list;
    return list;
}

// Entries turn null when their widget is destroyed; relayout() skips those and keepClear() removes
// them.
QList<QPointer<QWidget>> &keptClear()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

} // namespace

// The window is the parent, so it owns the host and existing() can find it among its direct
// children.
SnackBarHost::SnackBarHost(QWidget *window)
    : QWidget(window)
    , m_window(window)
{
    AccessibleRole::markAlert(this);
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A message may be the service's text, of any length: a passing note shows a few lines of it.
    m_label = serviceTextLabel(this, QStringLiteral("snackBarText"), kMaxLines,
                               {.font = AppTheme::baseFont()}, LabelWidth::FillsRoom);
    AppTheme::setStyleProperty(m_label, "tone", QStringLiteral("text"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadH, kPadV, kPadH, kPadV);
    layout->addWidget(m_label);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarHost::hideCurrent);
    window->installEventFilter(this);
    // An explicit hide keeps the empty bar from appearing along with the window when that is first
    // shown.
    QWidget::hide();
}

SnackBarHost *SnackBarHost::existing(QWidget *anyWidgetInWindow)
{
    if (!anyWidgetInWindow)
        return nullptr;
    QWidget *window = anyWidgetInWindow->window();
    // Direct children only: a dialog parented to this window may have a host of its own, which a
    // recursive search could return instead.
    return window->findChild<SnackBarHost *>(QString(), Qt::FindDirectChildrenOnly);
}

SnackBarHost *SnackBarHost::forWindow(QWidget *anyWidgetInWindow)
{
    if (!anyWidgetInWindow)
        return nullptr;
    if (SnackBarHost *host = existing(anyWidgetInWindow))
        return host;
    return new SnackBarHost(anyWidgetInWindow->window());
}

QColor SnackBarHost::colorFor(SnackKind kind)
{
    switch (kind) {
    case SnackKind::Success:
        return AppTheme::successColor();
    case SnackKind::Failure:
        return AppTheme::errorColor();
    case SnackKind::Info:
        return AppTheme::primary();
    case SnackKind::Warning:
        return AppTheme::warning();
    case SnackKind::WarningAccent:
        return AppTheme::warningAccent();
    case SnackKind::StandardGreen:
        return AppTheme::standardGreen();
    case SnackKind::StandardRed:
        return AppTheme::standardRed();
    case SnackKind::Plain:
        return AppTheme::plainSnackBar();
    }
    // Reached only by a value outside the enum, since the switch handles each enumerator.
    return AppTheme::fieldFill();
}

QString SnackBarHost::kindName(SnackKind kind)
{
    switch (kind) {
    case SnackKind::Success:
        return QStringLiteral("success");
    case SnackKind::Failure:
        return QStringLiteral("failure");
    case SnackKind::Info:
        return QStringLiteral("info");
    case SnackKind::Warning:
        return QStringLiteral("warning");
    case SnackKind::WarningAccent:
        return QStringLiteral("warningAccent");
    case SnackKind::StandardGreen:
        return QStringLiteral("standardGreen");
    case SnackKind::StandardRed:
        return QStringLiteral("standardRed");
    case SnackKind::Plain:
        return QStringLiteral("plain");
    }
    return {};
}

// While a message is up the new one just waits; hideCurrent() fetches it later.
void SnackBarHost::enqueue(const SnackMessage &message)
{
    m_queue.append(message);
    if (!m_current)
        showNext();
}

void SnackBarHost::showNext()
{
    if (m_queue.isEmpty()) {
        m_current.reset();
        m_label->setText(QString());
        QWidget::hide();
        return;
    }
    // The message and the label's text must be in place before relayout(), which reads clearOf
    // from the one and the height from the other.
    m_current = m_queue.takeFirst();
    m_label->setText(m_current->text);
    setAccessibleName(m_label->accessibleName());
    setProperty("kind", kindName(m_current->kind));
    relayout();
    keepOnTop();
    QWidget::show();
    update();
    // Sent after the accessible name is set and the bar is shown, so a screen reader that asks for
    // the name gets this message.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    // A negative duration counts as 0, which ends the message as soon as the event loop runs
    // again.
    m_timer.start(std::max(0, m_current->durationMs));
    emit messageShown(m_current->text, m_current->kind);
}

void SnackBarHost::hideCurrent()
{
    if (!m_current)
        return;
    m_timer.stop();
    m_current.reset();
    emit messageHidden();
    showNext();
}

void SnackBarHost::clearAll()
{
    // The queue is emptied first, so that the showNext() inside hideCurrent() finds nothing and
    // hides the bar.
    m_queue.clear();
    hideCurrent();
}

QString SnackBarHost::currentText() const
{
    return m_current ? m_current->text : QString();
}

std::optional<SnackKind> SnackBarHost::currentKind() const
{
    if (!m_current)
        return std::nullopt;
    return m_current->kind;
}

// An invalid colour when no message is up.
QColor SnackBarHost::currentColor() const
{
    return m_current ? colorFor(m_current->kind) : QColor();
}

// Null only prunes destroyed entries, and a duplicate is ignored. A bar already on screen takes
// the widget into account at its next relayout().
void SnackBarHost::keepClear(QWidget *widget)
{
    QList<QPointer<QWidget>> &list = keptClear();
    list.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
    if (widget && !list.contains(widget))
        list.append(widget);
}

void SnackBarHost::updatePlacement()
{
    if (m_current)
        relayout();
}

// In a window of 1000 by 700 the room spans x 15 to 984 and a full bar starts at 15 + (970 - 640)
// / 2 = 180. A full-height sidebar 240 wide leaves 984 - 239 - 15 = 730 to its right, so the room
// then starts at 255 and the bar at 300.
void SnackBarHost::relayout()
{
    // The room a bar may take: above the bottom edge, narrowed or lowered by the kept-clear widgets.
    QRect room(kSideMargin, 0, std::max(0, m_window->width() - 2 * kSideMargin),
               std::max(0, m_window->height() - kBottomMargin));
    const auto barIn = [this](const QRect &area) {
        const int width = std::min(area.width(), maxWidth);
        const int height = m_label->heightForWidth(std::max(1, width - 2 * kPadH)) + 2 * kPadV;
        return QRect(area.left() + (area.width() - width) / 2, std::max(0, area.bottom() + 1 - height), width,
                     height);
    };
    // A copy, so the message's own widget is avoided for this bar without joining the shared list.
    QList<QPointer<QWidget>> clear = keptClear();
    if (m_current && m_current->clearOf)
        clear.append(m_current->clearOf);
    QList<QRect> obstacles;
    for (const QPointer<QWidget> &widget : std::as_const(clear)) {
        // The window check comes before mapTo(), which needs m_window to be an ancestor of the
        // widget.
        if (widget && widget->window() == m_window && widget->isVisible())
            obstacles.append(QRect(widget->mapTo(m_window, QPoint(0, 0)), widget->size()));
    }
    // Each move can bring the bar onto another obstacle; a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        bool moved = false;
        for (const QRect &obstacle : std::as_const(obstacles)) {
            // Anything kept clear in the bar's row narrows its room, so the bar centres in what is left
            // (beside a sidebar, say) rather than only just missing it.
            const QRect bar = barIn(room);
            const bool inRow = obstacle.top() <= bar.bottom() && obstacle.bottom() >= bar.top();
            // An obstacle already outside the room's sides needs no move; this is what lets a
            // later round end the loop once the room has been narrowed.
            const bool beside = obstacle.right() < room.left() || obstacle.left() > room.right();
            if (!inRow || beside)
                continue;
            const int right = room.right() - obstacle.right() - kSideMargin;
            const int left = obstacle.left() - kSideMargin - room.left();
            if (std::max(left, right) >= minWidthBeside) {
                if (right >= left)
                    room.setLeft(obstacle.right() + 1 + kSideMargin);
                else
                    room.setRight(obstacle.left() - 1 - kSideMargin);
            } else {
                // Neither side is wide enough, so the bar rises: an obstacle with its top at 600
                // puts the room's last row at 589, ten pixels clear.
                room.setBottom(obstacle.top() - 1 - kBottomMargin);
            }
            moved = true;
        }
        if (!moved)
            break;
    }
    setGeometry(barIn(room));
}

void SnackBarHost::keepOnTop()
{
    raise();
}

bool SnackBarHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
            if (m_current)
                relayout();
            break;
        case QEvent::ChildAdded: {
            // New content of the window is stacked above older siblings; stay above it.
            auto *child = static_cast<QChildEvent *>(event)->child();
            // The child may still be under construction, so only its widget flag is read. The
            // queued second raise runs after the current code returns, and so also covers
            // restacking done in the meantime.
            if (child != this && child->isWidgetType()) {
                keepOnTop();
                QMetaObject::invokeMethod(this, &SnackBarHost::keepOnTop, Qt::QueuedConnection);
            }
            break;
        }
        default:
            break;
        }
    }
    // The window still receives the events handled above, as the filter does not consume them.
    return QWidget::eventFilter(watched, event);
}

void SnackBarHost::paintEvent(QPaintEvent *)
{
    if (!m_current)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), AppTheme::snackBarRadius, AppTheme::snackBarRadius);
    p.fillPath(path, colorFor(m_current->kind));
}

namespace SnackBar {

namespace {

// The message is recorded before a host is sought, so with a null widget it enters the history
// although no bar appears. At 200 entries the oldest makes way.
void postMessage(QWidget *anyWidgetInWindow, const SnackMessage &message)
{
    // Kept short: it is read by tests, and a long run must not grow it without end.
    if (historyList().size() >= 200)
        historyList().removeFirst();
    historyList().append(message);
    if (SnackBarHost *host = SnackBarHost::forWindow(anyWidgetInWindow))
        host->enqueue(message);
}

} // namespace

void show(QWidget *anyWidgetInWindow, const QString &text, SnackKind kind, int durationMs)
{
    postMessage(anyWidgetInWindow, SnackMessage {text, kind, durationMs});
}

void showClearOf(QWidget *widget, const QString &text, SnackKind kind, int durationMs)
{
    // The widget both picks the window and is the obstacle. If it is destroyed while the message
    // waits, the bar has one thing less to avoid.
    postMessage(widget, SnackMessage {text, kind, durationMs, widget});
}

// This refers to the live list, which later messages and clearHistory() change; copy it to keep a
// snapshot.
const QList<SnackMessage> &history()
{
    return historyList();
}

std::optional<SnackMessage> last()
{
    if (historyList().isEmpty())
        return std::nullopt;
    return historyList().constLast();
}

void clearHistory()
{
    historyList().clear();
}

} // namespace SnackBar

} // namespace brevanta
