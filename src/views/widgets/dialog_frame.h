#pragma once

#include "views/widgets/busy_button.h"
#include "views/widgets/overlay.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;
class QToolButton;

namespace brevanta {

class ElidedLabel;

// How wide a dialog is. The form presets are compact below a window width of 600 (insets 12 beside the
// dialog, 16 inside it) and wide otherwise (40 beside, 24 inside); their content takes the width below.
enum class DialogPreset {
    // Confirmations, the payment slip viewer, small text-entry dialogs and the pickers: a plain dialog of
    // its own width (400 unless set), 40 from the window's sides, never compact.
    Basic,
    // Content: window − 24 compact, 480 wide. Add and edit student, fee refund, new booking, seats, fee
    // collection, branch, staff, permissions, shifts.
    Standard,
    // Content: window − 24 compact, 580 wide. The student profile.
    Profile,
    // Content: window − 24 compact, 550 wide. The daily attendance sheet.
    Attendance,
    // Content: window − 56 compact, 480 wide. Edit booking, income and expense entries, notices,
    // notifications, plans.
    Entry,
    // Content: window − 48 compact, 440 wide; insets 16 (compact) or 40 beside the dialog and 24 above
    // and below it. Ledger entry details.
    Details,
    // Content: at most 460 in both forms. The manual fee payment.
    Payment,
};

// An in-window modal dialog on the dark dialog surface: a title (with an optional icon), a scrollable
// body whose first item is the red error banner, and a row of buttons. A screen fills the body, adds
// its buttons and opens it; form dialogs use FormDialog, questions ConfirmDialog.
//
//     auto *dialog = new DialogFrame(this, QStringLiteral("Payment Slip"));
//     dialog->bodyLayout()->addWidget(image);
//     dialog->addButton(QStringLiteral("Close"), DialogFrame::ButtonRole::Text, "closeButton");
//     dialog->open();   // deletes itself once closed
//
// It switches between its compact and wide form whenever the window's width crosses 600, also while
// open (compactChanged). While saving, every button is disabled and the primary one shows a spinner.
// Enter that the focused control leaves alone (a field, a switch, a drop-down) runs the shown Primary
// button; a field whose submitted() is connected, or a focused button, takes its Enter itself.
class DialogFrame : public Overlay
{
    Q_OBJECT
public:
    enum class ButtonRole { Primary, Secondary, Text };

    static constexpr int compactBreakpoint = 600;

    // Where the dialog stands in a window of the given width.
    struct Metrics
    {
        bool compact = false;
        int sideInset = 40; // between the dialog and the window's sides
        int verticalInset = 24; // between the dialog and the window's top and bottom
        int titleInset = 24; // title, left and right (top titleTop, bottom 0)
        int titleTop = 24;
        int contentInset = 24; // content, left and right (top and bottom 16)
        int panelWidth = 0;
    };
    static Metrics metricsFor(DialogPreset preset, int windowWidth, int basicWidth = defaultBasicWidth);
    static constexpr int defaultBasicWidth = 400;

    explicit DialogFrame(QWidget *anyWidgetInWindow, const QString &title = {},
                         DialogPreset preset = DialogPreset::Basic);

    void setPreset(DialogPreset preset);
    DialogPreset preset() const { return m_preset; }
    // The panel's width for the Basic preset (still limited by the window).
    void setBasicWidth(int width);
    bool isCompact() const { return m_metrics.compact; }
    Metrics metrics() const { return m_metrics; }

    void setTitle(const QString &title);
    QString title() const;
    // A Material icon before the title, in a colour; an empty name removes it.
    void setTitleIcon(const QString &iconName, const QColor &color);
    // One line cut with an ellipsis instead of wrapping (the full title in its tool tip).
    void setTitleElided(bool elided);
    QLabel *titleLabel() const;
    // An icon button at the title's right end that closes the dialog as Escape does; it stays enabled
    // while saving. Named "dialogCloseButton".
    QToolButton *addTitleCloseButton(const QString &accessibleName = QStringLiteral("Close"));

    // A plain-text paragraph in the dialog's content style, added to the body.
    QLabel *addMessage(const QString &text, const QString &objectName = QStringLiteral("dialogMessage"));
    // The body's layout: add the dialog's content here (the error banner stays first).
    QVBoxLayout *bodyLayout() const { return m_bodyLayout; }
    QWidget *body() const { return m_body; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Adds an action button, right-aligned in the order added; buttons that do not fit side by side
    // stand in a column across the dialog, the shown primary on top and the others under it from the
    // last added to the first (Cancel, added first, at the foot). The first Primary button is
    // the one that shows the spinner while saving; running an action on it also puts the dialog in the saving
    // state.
    BusyButton *addButton(const QString &text, ButtonRole role, const QString &objectName = {});
    BusyButton *primaryButton() const override { return m_primary; }
    // The button Enter runs now: the first Primary button that is shown, enabled and not busy, if any.
    BusyButton *enterButton() const override;
    QList<BusyButton *> buttons() const { return m_buttons; }

    // The red banner at the top of the body; an empty text hides it.
    void setErrorText(const QString &text);
    QString errorText() const;
    bool isErrorShown() const;
    QFrame *errorBanner() const { return m_errorBanner; }

    void setSaving(bool saving);
    bool isSaving() const { return m_saving; }
    // Whether the primary button shows its spinner while saving (default true).
    void setPrimarySpinner(bool spinner) { m_primarySpinner = spinner; }
    // A button that stays enabled while saving (a Cancel that may close a running save).
    void keepEnabledWhileSaving(QWidget *button);
    // Further widgets held disabled while saving (drop-downs a dialog locks); each gets its own enabled
    // state back afterwards.
    void disableWhileSaving(QWidget *widget);

    QWidget *panel() const override;

signals:
    void compactChanged(bool compact);
    // The saving state began or ended; a button the dialog placed in its body (a full-width primary
    // button) follows it:
    //     connect(dialog, &DialogFrame::savingChanged, button, [button](bool on) { button->setBusy(on); });
    void savingChanged(bool saving);

protected:
    void layoutPanel(qreal progress) override;
    int enterDurationMs() const override { return 150; }
    int exitDurationMs() const override { return 100; }

private:
    void applyMetrics(int windowWidth);
    void arrangeButtons(bool stacked);
    void holdFocusOfLocked();
    void restoreFocusOfLocked();

    PanelSurface *m_panel;
    QWidget *m_titleRow;
    QLabel *m_titleIcon;
    QLabel *m_title;
    ElidedLabel *m_elidedTitle = nullptr;
    QScrollArea *m_scroll;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QFrame *m_errorBanner;
    ElidedLabel *m_errorLabel;
    QWidget *m_actions;
    QHBoxLayout *m_actionsLayout;
    QList<BusyButton *> m_buttons;
    BusyButton *m_primary = nullptr;
    QList<BusyButton *> m_primaries; // every Primary button, for the steps of a dialog that has several
    QList<QPointer<QWidget>> m_keepEnabled;
    struct Locked
    {
        QPointer<QWidget> widget;
        bool wasEnabled = true;
    };
    QList<Locked> m_locked;
    // The locked field that had the keyboard focus when saving began, and whether its ring showed: the
    // dialog holds the focus meanwhile and gives it back after a failed save.
    QPointer<QWidget> m_savingFocus;
    bool m_savingFocusShown = false;
    DialogPreset m_preset;
    Metrics m_metrics;
    int m_basicWidth = defaultBasicWidth;
    bool m_saving = false;
    bool m_primarySpinner = true;
    bool m_metricsApplied = false;
};

// Opens a picker-like dialog and waits for it: what `take` reads from it when it closed accepted, or none
// when it was cancelled or its screen went. `take` runs as the dialog closes, while it still exists.
template<typename T, typename Dialog, typename Take>
QCoro::Task<std::optional<T>> awaitAccepted(Dialog *dialog, Take take)
{
    auto chosen = std::make_shared<std::optional<T>>();
    QObject::connect(dialog, &Overlay::finished, dialog, [dialog, chosen, take](int result) {
        if (result == Overlay::Accepted)
            *chosen = take(dialog);
    });
    co_await dialog->exec();
    co_return *chosen;
}

} // namespace brevanta
