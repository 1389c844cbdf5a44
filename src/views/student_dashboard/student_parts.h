#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace brevanta {

class BusyButton;
class ElidedLabel;

// Small widget builders the student's tabs share.
namespace student_parts {

// A plain-text label (never rich text) in a font and a colour; it wraps unless told otherwise.
QLabel *label(const QString &objectName, const QFont &font, const QColor &color, QWidget *parent = nullptr,
              bool wrap = true);
// A label for a text from the service, whatever its length: it wraps, inside a word too when one word
// alone is wider than the room, up to `maxLines` lines, the last one cut with an ellipsis.
ElidedLabel *serviceLabel(const QString &objectName, const QFont &font, const QColor &color, int maxLines,
                          QWidget *parent = nullptr);
// A section heading over a card or list.
QLabel *heading(const QString &text, const QString &objectName, QWidget *parent = nullptr);

enum class Look { Raised, Outlined, Text, Danger };
// A button with a Material icon before its text; a raised one in an accent ("success", "error",
// "warning") or the primary colour when the accent is empty.
BusyButton *button(const QString &text, const QString &iconName, Look look, const QString &objectName,
                   const QString &accent = {}, QWidget *parent = nullptr);

} // namespace student_parts

} // namespace brevanta
