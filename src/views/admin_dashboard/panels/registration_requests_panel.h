#pragma once

#include "views/dashboard_frame.h"
#include "views/widgets/record_list_model.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace brevanta {

class AdminDashboard;
class DropDownField;
class LibraryStore;
class RecordList;
class StatusBadge;

// The row of one registration request: picture or initial, name and status, contact lines, and Approve
// and Reject while it is pending. `key` is the row's key in the list.
RecordRow registrationRequestRow(const QJsonObject &request, const QString &key);

// Tab 6: the branch's registration requests, filtered by status, with Approve and Reject for each
// pending one. Created anew each time its tab is shown, when it loads the requests again.
class RegistrationRequestsPanel : public DashboardTab
{
    Q_OBJECT
public:
    explicit RegistrationRequestsPanel(AdminDashboard *dashboard);

    void rebuild() override;
    bool fillsViewport() const override { return true; }

    QString statusFilter() const { return _statusFilter; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setStatusFilter(const QString &filter);
    void onAction(const QString &rowKey, const QString &actionId);
    void updatePadding();

    QPointer<AdminDashboard> m_dashboard;
    LibraryStore *m_store;
    QString _statusFilter = QStringLiteral("pending");
    // The request behind each row key, as last shown.
    QHash<QString, QJsonObject> m_requests;
    QVBoxLayout *m_page;
    DropDownField *m_filter;
    StatusBadge *m_count;
    RecordList *m_list;
};

} // namespace brevanta
