#pragma once

#include "views/widgets/dialog_frame.h"

#include <QCoro/QCoroTask>

namespace brevanta {

// The three answers to a question: the confirming button, the neutral one, or neither (a click outside
// or Escape). Only Yes proceeds.
enum class ConfirmAnswer { Yes, No, Dismissed };

// What a confirmation asks. The confirming button is coloured by its tone: red text unless told
// otherwise, or filled with that colour.
struct Confirmation
{
    enum class Tone { Danger, Success, Warning };

    Confirmation(QString title, QString text, QString neutralText = QStringLiteral("No"),
                 QString confirmText = QStringLiteral("Yes"), Tone tone = Tone::Danger, bool filled = false)
        : title(std::move(title))
        , text(std::move(text))
        , neutralText(std::move(neutralText))
        , confirmText(std::move(confirmText))
        , tone(tone)
        , filled(filled)
    { }

    QString title;
    QString text;
    QString neutralText = QStringLiteral("No");
    QString confirmText = QStringLiteral("Yes");
    Tone tone = Tone::Danger;
    bool filled = false;
    // A Material icon before the title, in the tone's colour; none when empty.
    QString titleIcon;
};

// A plain question on the dark dialog surface: title, one line of text, a neutral and a confirming
// button. A screen awaits the answer:
//
//     const auto answer = co_await ConfirmDialog::ask(this, {QStringLiteral("Delete Seat"),
//         QStringLiteral("Are you sure you want to delete seat \"7\"? This action cannot be undone."),
//         QStringLiteral("No"), QStringLiteral("Yes, Delete")});
//     if (!self || answer != ConfirmAnswer::Yes) co_return;
//
// For extra content (a box of details), build one, add to bodyLayout() and co_await dialog->ask().
class ConfirmDialog : public DialogFrame
{
    Q_OBJECT
public:
    ConfirmDialog(QWidget *context, const Confirmation &confirmation);

    BusyButton *neutralButton() const { return m_neutral; }
    BusyButton *confirmButton() const { return m_confirm; }
    QLabel *messageLabel() const { return m_message; }

    // Opens the dialog and waits for the answer; Dismissed when its screen goes first.
    QCoro::Task<ConfirmAnswer> ask();
    static QCoro::Task<ConfirmAnswer> ask(QWidget *context, Confirmation confirmation);

    static ConfirmAnswer answerFor(int result);
    static constexpr int NoResult = 2;

private:
    BusyButton *m_neutral;
    BusyButton *m_confirm;
    QLabel *m_message;
};

} // namespace brevanta
