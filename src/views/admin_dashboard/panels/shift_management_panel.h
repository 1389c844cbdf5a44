#pragma once

#include "views/admin_dashboard/panels/catalogue_panel.h"

#include <QCoroTask>

namespace brevanta {

// "Manage Shifts": the branch's operating shifts as the service sends them, with their create (from a
// preset or by hand), edit and delete. Made anew each time its tab is shown; it loads the shifts.
class ShiftManagementWidget : public CataloguePanel
{
    Q_OBJECT
public:
    explicit ShiftManagementWidget(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild() override;
    static RecordRow shiftRow(const QJsonObject &shift);

    void _showAddShiftDialog();
    void _showEditShiftDialog(const QJsonObject &shift);

private:
    void onAction(const QString &key, const QString &actionId);
    QCoro::Task<> deleteShift(QJsonObject shift);
};

} // namespace brevanta
