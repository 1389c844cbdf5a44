#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class QWidget;

namespace brevanta {

class FormDialog;
class LibraryStore;

// A ready-made shift the create dialog fills its fields from.
struct ShiftPreset
{
    QString name;
    QString start;
    QString end;
};
const QList<ShiftPreset> &shiftPresets();

// "Create New Library Shift": name, start and end time, typed or filled from a preset.
FormDialog *showAddShiftDialog(QWidget *opener, LibraryStore *store);
// "Edit Shift Details": the name, times and status of a shift object of the service.
FormDialog *showEditShiftDialog(QWidget *opener, LibraryStore *store, const QJsonObject &shift);

} // namespace brevanta
