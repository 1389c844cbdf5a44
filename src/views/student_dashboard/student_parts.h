#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

namespace brevanta {

class BusyButton;
struct LabelLook;

// Small widget builders the student's tabs share.
namespace student_parts {

// How a section heading over a card or list looks, and a small caption over a figure (plainLabel's looks).
LabelLook headingLook();
LabelLook captionLook();

enum class Look { Raised, Outlined, Text, Danger };
// A button with a Material icon before its text; a raised one in an accent ("success", "error",
// "warning") or the primary colour when the accent is empty.
BusyButton *button(const QString &text, const QString &iconName, Look look, const QString &objectName,
                   const QString &accent = {}, QWidget *parent = nullptr);

} // namespace student_parts

} // namespace brevanta
