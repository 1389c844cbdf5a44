#pragma once

#include "models/models.h"
#include "views/dashboard_frame.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

class QVBoxLayout;

namespace brevanta {

class BusyButton;
class LibraryStore;
class StatusBadge;

// What a row of the student's inbox shows, read from the service's notification object.
struct InboxNotification
{
    int id = 0;
    bool unread = false;
    QString type;
    QString text;
    std::optional<QString> createdAt;

    static InboxNotification fromJson(const QJsonObject &json);
};

// The student's notifications, each marked read on its own or all at once, followed by the branch's
// active notices.
class NotificationsTab : public DashboardTab
{
    Q_OBJECT
public:
    explicit NotificationsTab(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild() override;

    QCoro::Task<> _markRead(int notificationId);
    QCoro::Task<> _markAllRead();

private:
    void rebuildItems();

    LibraryStore *m_store;
    BusyButton *m_markAll;
    StatusBadge *m_unread;
    QWidget *m_empty;
    QWidget *m_items;
    QVBoxLayout *m_itemLayout;
    QList<QJsonObject> m_shownNotifications;
    QList<Notice> m_shownNotices;
    bool m_built = false;
};

} // namespace brevanta
