#pragma once

#include <QString>

class QLabel;
class QLayout;
class QWidget;

namespace brevanta {

// Small helpers for screens built in code. Usage:
//   QLabel *plan = plainLabel(booking.planName.value_or(fallback), card, QStringLiteral("receiptPlan"));
//   clearLayout(m_rowsLayout);     // before filling a short list of rows again

// A label that shows its text as typed (never as rich text), wrapping unless `wrap` is false.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &objectName = {}, bool wrap = true);

// Removes every item of the layout and deletes its widget.
void clearLayout(QLayout *layout);

} // namespace brevanta
