#pragma once

#include "views/admin_dashboard/panels/catalogue_panel.h"

#include <QCoroTask>

namespace brevanta {

// "Library Plans": the branch's membership plans as the service sends them, with their create, edit
// and delete. Made anew each time its tab is shown; it loads the plans and the shifts it offers.
class LibraryPlansManagementWidget : public CataloguePanel
{
    Q_OBJECT
public:
    explicit LibraryPlansManagementWidget(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild() override;
    static RecordRow planRow(const QJsonObject &plan);

    void _showAddPlanDialog();
    void _showEditPlanDialog(const QJsonObject &plan);

private:
    void onAction(const QString &key, const QString &actionId);
    QCoro::Task<> deletePlan(QJsonObject plan);
};

} // namespace brevanta
