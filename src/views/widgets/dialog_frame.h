#pragma once

#include "views/widgets/busy_button.h"
#include "views/widgets/overlay.h"

#include <QList>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace brevanta {

// An in-window modal dialog: a title, a body the caller fills, an error banner and a row of action
// buttons on the theme's dialog surface. Below a window width of 600 it takes the window's width less 24,
// otherwise its own fixed width. While saving, every action button is disabled and the primary one
// shows a spinner.
class DialogFrame : public Overlay
{
    Q_OBJECT
public:
    enum class ButtonRole { Primary, Secondary, Text };

    static constexpr int compactBreakpoint = 600;
    static constexpr int compactInset = 24;
    // The panel's width in a window of the given width.
    static int widthFor(int windowWidth, int fixedWidth);

    explicit DialogFrame(QWidget *anyWidgetInWindow, const QString &title = {}, int fixedWidth = 400);

    void setTitle(const QString &title);
    QString title() const;
    // A plain-text paragraph in the dialog's content style, added to the body.
    QLabel *addMessage(const QString &text, const QString &objectName = QStringLiteral("dialogMessage"));
    // The body's layout: add the dialog's content here.
    QVBoxLayout *bodyLayout() const { return m_bodyLayout; }
    QWidget *body() const { return m_body; }

    // Adds an action button, right-aligned in the order added. The first Primary button is the one that
    // shows the spinner while saving; running an action on it also puts the dialog in the saving state.
    BusyButton *addButton(const QString &text, ButtonRole role, const QString &objectName = {});
    BusyButton *primaryButton() const { return m_primary; }
    QList<BusyButton *> buttons() const { return m_buttons; }

    // The red banner above the buttons; an empty text hides it.
    void setErrorText(const QString &text);
    QString errorText() const;
    bool isErrorShown() const;

    void setSaving(bool saving);
    bool isSaving() const { return m_saving; }

    void setFixedDialogWidth(int width);
    int fixedDialogWidth() const { return m_fixedWidth; }

    QWidget *panel() const override;

protected:
    void layoutPanel(qreal progress) override;
    int enterDurationMs() const override { return 150; }
    int exitDurationMs() const override { return 100; }

private:
    PanelSurface *m_panel;
    QLabel *m_title;
    QScrollArea *m_scroll;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QFrame *m_errorBanner;
    QLabel *m_errorLabel;
    QWidget *m_actions;
    QHBoxLayout *m_actionsLayout;
    QList<BusyButton *> m_buttons;
    BusyButton *m_primary = nullptr;
    bool m_saving = false;
    int m_fixedWidth;
};

} // namespace brevanta
