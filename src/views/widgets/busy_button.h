#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace brevanta {

class Spinner;

// A push button whose action is a task. While the action runs the button is disabled and shows a small
// spinner in place of its label; clicks in the meantime do nothing, also a second click delivered in
// the same event-loop turn. A button that had the keyboard focus keeps it through the busy state: the
// focus waits on its parent rather than moving on to the next control (where a second Enter or Space
// would run that one), and comes back when the action ends. With a busy text the label stays readable
// while busy: the spinner stands in front of that text, in place of the icon:
//   save->setBusyText(QStringLiteral("Submitting..."));
// A long caption on a button that spans a narrow window may wrap instead of widening the window:
//   pay->setCaptionWraps(true);   // "Pay Fee via Direct QR Code Now" on two lines at 360 wide
// A sheet or dialog that the action opens gives the focus back to the button when it closes.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;

    enum class Variant { Raised, Outlined, Text };

    explicit BusyButton(const QString &text = {}, QWidget *parent = nullptr);
    BusyButton(const QString &text, Variant variant, QWidget *parent = nullptr);

    void setVariant(Variant variant);
    // The action run on each click that finds the button idle.
    void setAction(Action action);
    // Runs an action under the busy state; returns at once when the button is already busy.
    // Exceptions that escape the action are caught here.
    QCoro::Task<> run(Action action);

    bool isBusy() const { return m_busy; }
    // Shows or ends the busy state by hand, for actions the button does not run itself. Without the
    // spinner the button is only held disabled (the other buttons of a saving dialog).
    void setBusy(bool busy, bool showSpinner = true);
    // Sets the label, shown as it stands ("&" included); while the busy text shows, the label is kept
    // and shown once the action ends. Calls of setText through a BusyButton pointer do the same.
    void setLabel(const QString &text);
    void setText(const QString &text) { setLabel(text); }
    // The label as shown when idle.
    QString caption() const;

    // A label to show while busy instead of the bare spinner, as it stands ("Saving..."; the button's
    // own text keeps the label and puts the spinner where its icon was). With the spinner off, only the
    // label changes.
    void setBusyText(const QString &text) { m_busyText = text; }
    QString busyText() const { return m_busyText; }

    // Calls through a BusyButton pointer remember the wanted state while busy and apply it afterwards.
    void setEnabled(bool enabled);

    // Where the button is narrower than its caption on one line, the caption breaks onto further lines
    // (at blanks) and the button grows in height; it then asks for no more than its widest word.
    void setCaptionWraps(bool wraps);

    // The busy button whose keyboard focus `widget` holds while the button's action runs, if any. An
    // overlay that the action opens gives the focus back to that button when it closes, not to the
    // parent that held it; heldFocusShowedRing() says whether the button's focus showed its ring.
    static BusyButton *heldFocusOwner(const QWidget *widget);
    bool heldFocusShowedRing() const { return m_focusRing; }
    // For an overlay that closes while the action that opened it still runs (the action awaits the
    // sheet): the focus waits on the button's parent again and comes back to the button when the action
    // ends, with its ring when `ring`.
    void holdFocusUntilIdle(bool ring);
    bool captionWraps() const { return m_captionWraps; }
    // The caption's lines as drawn at the button's width (one line unless it wraps).
    QStringList shownLines() const;

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void busyChanged(bool busy);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The size QPushButton would ask for with `text` as its text.
    QSize hintFor(const QString &text) const;
    QStringList linesAt(int width) const;

    void onClicked();
    QCoro::Task<> runDetached(Action action);
    void placeSpinner();

    Action m_action;
    Spinner *m_spinner = nullptr;
    void holdFocus();
    void holdFocusOn(bool ring);
    void restoreFocus();

    QString m_busyText;
    QString m_idleText;
    QIcon m_idleIcon;
    bool m_labelled = false; // busy with m_busyText on show
    bool m_busy = false;
    bool m_wantEnabled = true;
    bool m_applying = false;
    bool m_captionWraps = false;
    // The parent holding this button's focus while it is busy, and whether the focus showed its ring.
    QPointer<QWidget> m_focusHolder;
    bool m_focusRing = false;
};

} // namespace brevanta
