#pragma once

#include "models/booking.h"
#include "views/widgets/drop_down_field.h"

#include <QList>

class QWidget;

namespace brevanta {

class FormDialog;
class LibraryStore;
class StoreReader;

// The seat types a seat or a plan is offered as, in the order offered.
QList<DropDownField::Item> seatTypeItems();

// The branch a new seat goes to: the one the account works in (its session or the branch profile),
// else the account's only branch; none when no branch is known.
std::optional<int> activeBranchId(const StoreReader *store);

// "Create Library Seat": a seat of the active branch (or of a branch chosen when there are several).
FormDialog *showAddSeatDialog(QWidget *opener, LibraryStore *store);
// "Edit Seat: <number>": the seat's number, floor, section, type and allowed gender.
FormDialog *showEditSeatDialog(QWidget *opener, LibraryStore *store, const Seat &seat);

} // namespace brevanta
