#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace brevanta {

// What a screen reader finds in a RecordListView, whose rows and buttons are painted: a list whose
// items are its rows (named by the texts they show, described by the buttons they hold) and, under each
// row, each of its buttons as a push button named by its caption (an icon-only one by its tool tip),
// unavailable while the row is busy or the button is off, pressed as a click would press it. The
// current row, or the button the focus ring is on, is the list's focus child.
//
// AccessibleRole::installInterfaces() installs it with the kit's other interfaces, and a RecordListView
// asks for that itself; a screen reader or a test then walks the list as any other:
//
//     QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
//     QAccessibleInterface *approve = list->child(0)->child(0);   // "Approve", a Button
//     approve->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
namespace RecordListAccessible {

QAccessibleInterface *factory(const QString &className, QObject *object);

} // namespace RecordListAccessible

} // namespace brevanta
