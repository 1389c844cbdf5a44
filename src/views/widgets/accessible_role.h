#pragma once

class QAbstractButton;
class QWidget;

namespace brevanta {

// What a screen reader is told a painted control is, where Qt's own guess is wrong. A checkable button
// that picks one page of several (a navigation item, a sign-in role) is otherwise a check box
// ("check box, Receipts, checked"); marked, it is a page tab, selected while checked, in a page tab list.
// A floating message is an alert whose name is its text. A checkable button that is one choice of several
// of which one is chosen (a seat, a shift, a plan tile) is a radio button, checked while chosen, rather
// than a check box; made not checkable (a shortcut tile), it is a push button. Marking it again changes
// only whether its choices are independent.
//
//     AccessibleRole::markTabList(row);
//     AccessibleRole::markTab(button);       // its accessible name is the tab's label
//     AccessibleRole::markAlert(snackBar);   // then announce it: QAccessibleEvent(w, QAccessible::Alert)
//     AccessibleRole::markChoice(tile);      // named by its text, as any button
//
// Mark a widget in its constructor, best before anything tells the accessibility layer about it
// (setAccessibleName, setCheckable, show ...): Qt makes the interface then and keeps it, and marking
// afterwards has to drop it.
namespace AccessibleRole {

// The kit's own accessible interfaces: the marked roles, the record lists' painted rows and buttons
// (RecordListAccessible), and scroll areas whose children a screen reader may ask for by an index that
// has gone. Once, before the first window shows (main and the tests do it;
// marking a widget does it too); an interface Qt made before keeps its kind.
void installInterfaces();

void markTab(QAbstractButton *button);
void markTabList(QWidget *widget);
void markAlert(QWidget *widget);
// `manyChosen`: the choices are independent (any number chosen), told as check boxes.
void markChoice(QAbstractButton *button, bool manyChosen = false);

} // namespace AccessibleRole

} // namespace brevanta
