#pragma once

#include <QString>

class QLabel;
class QLayout;
class QWidget;

namespace brevanta {

class ElidedLabel;

// Small helpers for screens built in code. Usage:
//   QLabel *plan = plainLabel(booking.planName.value_or(fallback), card, QStringLiteral("receiptPlan"));
//   clearLayout(m_rowsLayout);     // before filling a short list of rows again

// A label that shows its text as typed (never as rich text), wrapping unless `wrap` is false.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &objectName = {}, bool wrap = true);

// A label for a text from the service, whatever its length: it wraps, inside a word too when one word
// alone is wider than the room, up to `maxLines` lines, the last one cut with an ellipsis; it is as wide as
// its text where there is room. setText through the pointer sets the whole text:
//   m_plan = serviceTextLabel(card, QStringLiteral("currentPlan"), 2);
//   m_plan->setText(booking.planName.value_or(QStringLiteral("Standard Plan")));
ElidedLabel *serviceTextLabel(QWidget *parent, const QString &objectName, int maxLines);

// A caption as a button's text, shown as it stands: Qt reads an "&" in a button's text as the mark of a
// keyboard shortcut (the "&" vanishes, the next letter is underlined and Alt with it clicks the button),
// so each "&" is doubled. The kit's buttons, tiles and chips do this themselves; screens pass a caption
// unchanged:
//   auto *confirm = new BusyButton(QStringLiteral("Confirm & Change Plan"), this);
QString literalCaption(const QString &caption);
// The caption a button's text shows: literalCaption undone.
QString shownCaption(const QString &buttonText);

// Removes every item of the layout and deletes its widget.
void clearLayout(QLayout *layout);

} // namespace brevanta
