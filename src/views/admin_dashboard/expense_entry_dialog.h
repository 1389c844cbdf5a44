#pragma once

#include "models/ledger.h"

#include <QString>

#include <optional>

class QWidget;

namespace brevanta {

class FormDialog;
class LibraryStore;

// The ledger's add form (no entry; `type` "income" or "expense") and edit form (the entry to change).
// Both send the same eight values; they differ in title, starting values, primary button and texts.
FormDialog *openExpenseEntryDialog(QWidget *opener, LibraryStore *store, std::optional<ExpenseEntry> entry,
                                   const QString &type);

// The edit form's amount text: a decimal number with at least one digit after the point ("9000.0").
QString entryAmountText(double amount);

} // namespace brevanta
