#pragma once

#include "models/models.h"
#include "views/dashboard_frame.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

namespace brevanta {

class BusyButton;
class LibraryStore;
class RecordList;
struct RecordRow;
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
// active notices. The inbox can grow long: it is a list of painted rows that fills the tab.
class NotificationsTab : public DashboardTab
{
    Q_OBJECT
public:
    static constexpr const char *markReadAction = "read";

    explicit NotificationsTab(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild() override;
    bool fillsViewport() const override { return true; }

    RecordList *list() const { return m_list; }
    // The rows: the notifications in their order ("n<id>", or "n-<position>" without an id), then the
    // notices ("notice<position>").
    static QList<RecordRow> rows(const QList<QJsonObject> &notifications, const QList<Notice> &notices);

    QCoro::Task<> _markRead(int notificationId);
    QCoro::Task<> _markAllRead();

private:
    void onAction(const QString &key, const QString &actionId);
    QCoro::Task<> markDetached(QString key, int notificationId);

    LibraryStore *m_store;
    BusyButton *m_markAll;
    StatusBadge *m_unread;
    RecordList *m_list;
    QList<QJsonObject> m_shownNotifications;
    QList<Notice> m_shownNotices;
    bool m_built = false;
};

} // namespace brevanta
