#pragma once

#include "views/dashboard_frame.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QStringList>

class QLabel;
class QVBoxLayout;

namespace brevanta {

class DropDownField;
class RecordList;
class StatusBadge;

// The "Staff Management" tab: the branch's staff accounts filtered by status, with their permissions,
// the add and edit dialogs, the permissions dialog (staff_permissions_dialog.cpp) and "Login as Staff".
class StaffManagementPanel : public DashboardTab
{
    Q_OBJECT
public:
    // The six permission keys the permissions dialog offers, in their order, with their labels.
    struct Permission
    {
        QString key;
        QString label;
    };
    static const QList<Permission> &permissions();
    // The list the permissions dialog saves: the ticked keys of the six in their order, then the keys
    // the staff member held that the dialog does not show, unchanged and in their order.
    static QStringList permissionsToSave(const QList<bool> &ticks, const QStringList &held);

    explicit StaffManagementPanel(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild() override;

    QString statusFilter() const { return m_statusFilter; }
    RecordList *list() const { return m_list; }

    void _showAddStaffDialog();
    void _showEditStaffDialog(const QJsonObject &staff);
    void _showConfigurePermissionsDialog(const QJsonObject &staff);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QJsonObject> visibleStaff() const;
    std::optional<QJsonObject> staffFor(const QString &key) const;
    void onAction(const QString &key, const QString &actionId);
    void loginAsStaff(const QJsonObject &staff);
    QCoro::Task<> deleteStaff(QJsonObject staff);

    LibraryStore *m_store;
    QString m_statusFilter = QStringLiteral("all");
    QVBoxLayout *m_layout = nullptr;
    DropDownField *m_filter = nullptr;
    StatusBadge *m_countBadge = nullptr;
    RecordList *m_list = nullptr;
};

} // namespace brevanta
