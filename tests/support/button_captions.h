#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

// What the buttons of a built screen show and announce, for sweeps over every screen. Usage:
//   const QStringList faults = captionFaults(window);   // empty when every caption shows as written
//   QVERIFY(shownCaptions(window).contains(QStringLiteral("Confirm & Change Plan")));
namespace brevanta::testing {

// The caption a button's text draws: "&&" as one "&", and a lone "&" (a shortcut mark) dropped, as Qt
// draws it.
QString drawnCaption(const QString &buttonText);

struct ShownButton
{
    QAbstractButton *button = nullptr;
    // The drawn caption; for a button that paints its own label and has no text, its accessible name.
    QString caption;
    // What a screen reader announces as its name.
    QString accessibleName;
};

// Every button shown in the window, its overlays included, in the order of the widget tree.
QList<ShownButton> shownButtons(QWidget *window);
QStringList shownCaptions(QWidget *window);

// One line per fault: a shown button or a caption label whose text marks a keyboard mnemonic (unless its
// object name is in `mnemonicsOnPurpose`), and a button whose announced name lost an ampersand that its
// caption shows.
QStringList captionFaults(QWidget *window, const QStringList &mnemonicsOnPurpose = {});

} // namespace brevanta::testing
