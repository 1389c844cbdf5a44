#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace brevanta {

class ElidedLabel;

// Success green, Failure red, Info the primary colour; Warning the orange of a successful rejection or
// denial, WarningAccent the orange accent of a debit, StandardGreen and StandardRed the toolkit's own
// green and red some results use, Plain the toolkit's default dark grey.
enum class SnackKind { Success, Failure, Info, Warning, WarningAccent, StandardGreen, StandardRed, Plain };

// One snack bar as it was asked for.
struct SnackMessage
{
    QString text;
    SnackKind kind = SnackKind::Success;
    int durationMs = 4000;
    // A widget the bar stays clear of while it shows (the button whose outcome it tells), or none.
    QPointer<QWidget> clearOf = {};
};

// The application-wide messenger of a top-level window: it floats above everything the window shows and
// belongs to the window itself, so a message stays up while the window's content is replaced (for
// example when the home layout gives way to the sign-in screen). Messages are shown one at a time, in
// the order they were asked for. A bar floats above the bottom edge, at most maxWidth wide and centred,
// and stays clear of the widgets marked with keepClear (a sidebar, the log-out of a drawer): it centres
// in the room beside such a widget when there is enough, and rises above it otherwise. Screen readers get its
// text as its name, announced as an alert.
class SnackBarHost : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxWidth = 640;
    // A bar moves beside a kept-clear widget only when it can be at least this wide there.
    static constexpr int minWidthBeside = 300;

    // Keeps every snack bar of the widget's window off it while it is visible.
    static void keepClear(QWidget *widget);

    // The host of the window that holds the widget, created on first use.
    static SnackBarHost *forWindow(QWidget *anyWidgetInWindow);
    // The host of that window if it has one.
    static SnackBarHost *existing(QWidget *anyWidgetInWindow);

    void enqueue(const SnackMessage &message);
    // Hides the message on screen now; the next queued one follows.
    void hideCurrent();
    // Drops the message on screen and everything queued.
    void clearAll();
    // Places the bar again, after the widgets it keeps clear of moved.
    void updatePlacement();

    bool isShowing() const { return m_current.has_value(); }
    QString currentText() const;
    std::optional<SnackKind> currentKind() const;
    QColor currentColor() const;
    int queuedCount() const { return static_cast<int>(m_queue.size()); }

    static QColor colorFor(SnackKind kind);
    static QString kindName(SnackKind kind);

signals:
    void messageShown(const QString &text, brevanta::SnackKind kind);
    void messageHidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit SnackBarHost(QWidget *window);
    void showNext();
    void relayout();
    void keepOnTop();

    QWidget *m_window;
    ElidedLabel *m_label;
    QList<SnackMessage> m_queue;
    std::optional<SnackMessage> m_current;
    QTimer m_timer;
};

namespace SnackBar {

// Shows a snack bar in the window of the given widget: green for success, red for failure, the primary
// colour for information.
void show(QWidget *anyWidgetInWindow, const QString &text, SnackKind kind = SnackKind::Success,
          int durationMs = 4000);
// As show(), with the bar kept off `widget` while it shows, so it does not cover the button that raised
// it: it stands beside the button where there is room, above it otherwise.
void showClearOf(QWidget *widget, const QString &text, SnackKind kind = SnackKind::Success,
                 int durationMs = 4000);

// Every message asked for since the last clearHistory(), oldest first; for tests.
const QList<SnackMessage> &history();
std::optional<SnackMessage> last();
void clearHistory();

} // namespace SnackBar

} // namespace brevanta
