#pragma once

#include <QJsonObject>
#include <optional>

class QWidget;

namespace brevanta {

class FormDialog;
class LibraryStore;

// "Create Library Membership Plan": name, shift (or the whole day), seat type, price, duration and grace
// period of a new plan.
FormDialog *showAddPlanDialog(QWidget *opener, LibraryStore *store);
// "Edit Library Plan Details": the same values and the status of a plan object of the service.
FormDialog *showEditPlanDialog(QWidget *opener, LibraryStore *store, const QJsonObject &plan);

// A grace period as typed: a whole number of days, 0 when it is not one.
int gracePeriodOf(const QString &text);

} // namespace brevanta
