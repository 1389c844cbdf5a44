/*
 * Builds a two-button question dialog and turns the way it closes into one of three answers. Each
 * button ends the dialog with its own result code, exec() hands a code to the awaiting ask(), and
 * answerFor() translates it. The tone reaches the confirming button as a style property and the
 * title icon as a colour.
 */
#include "views/widgets/confirm_dialog.h"

#include "theme/app_theme.h"

#include <QLabel>

namespace brevanta {

namespace {

QString toneName(Confirmation::Tone tone)
{
    switch (tone) {
    case Confirmation::Tone::Success:
        return QStringLiteral("success");
    case Confirmation::Tone::Warning:
        return QStringLiteral("warning");
    case Confirmation::Tone::Danger:
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enum.
        break;
    }
    return QStringLiteral("error");
}

QColor toneColor(Confirmation::Tone tone)
{
    switch (tone) {
    case Confirmation::Tone::Success:
        return AppTheme::successColor();
    case Confirmation::Tone::Warning:
        return AppTheme::warning();
    case Confirmation::Tone::Danger:
        break;
    }
    return AppTheme::errorColor();
}

} // namespace

ConfirmDialog::ConfirmDialog(QWidget *context, const Confirmation &confirmation)
    : DialogFrame(context, confirmation.title, DialogPreset::Basic)
{
    setObjectName(QStringLiteral("confirmDialog"));
    if (!confirmation.titleIcon.isEmpty())
        setTitleIcon(confirmation.titleIcon, toneColor(confirmation.tone));
    m_message = addMessage(confirmation.text, QStringLiteral("confirmMessage"));
    m_neutral = addButton(confirmation.neutralText, ButtonRole::Text, QStringLiteral("neutralButton"));
    m_confirm
        = addButton(confirmation.confirmText, confirmation.filled ? ButtonRole::Primary : ButtonRole::Text,
                    QStringLiteral("confirmButton"));
    AppTheme::setStyleProperty(m_confirm, "tone", toneName(confirmation.tone));
    connect(m_neutral, &QPushButton::clicked, this, [this] { done(NoResult); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { done(Accepted); });
    // The safe answer is the one Enter gives at first.
    setInitialFocus(m_neutral);
}

ConfirmAnswer ConfirmDialog::answerFor(int result)
{
    if (result == Accepted)
        return ConfirmAnswer::Yes;
    if (result == NoResult)
        return ConfirmAnswer::No;
    // Any other code counts as Dismissed, so an unexpected one does not pass for a Yes.
    return ConfirmAnswer::Dismissed;
}

QCoro::Task<ConfirmAnswer> ConfirmDialog::ask()
{
    // Nothing of the dialog is touched after the wait: it may be gone by then.
    const int result = co_await exec();
    co_return answerFor(result);
}

// The confirmation is taken by value, so the coroutine keeps its own copy even when the caller
// passes a temporary.
QCoro::Task<ConfirmAnswer> ConfirmDialog::ask(QWidget *context, Confirmation confirmation)
{
    auto *dialog = new ConfirmDialog(context, confirmation);
    co_return co_await dialog->ask();
}

} // namespace brevanta
