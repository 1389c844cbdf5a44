#pragma once

#include "models/account.h"
#include "views/dashboard_frame.h"

class QStackedWidget;
class QVBoxLayout;

namespace brevanta {

class RecordList;

// The "Recycle Bin" panel: the soft-deleted students, filtered locally by name, mobile, e-mail or code,
// each with "Restore" and "Purge" (a permanent delete after a question).
class RecycleBinPanel : public DashboardTab
{
    Q_OBJECT
public:
    explicit RecycleBinPanel(LibraryStore *store, QWidget *parent = nullptr);

    bool fillsViewport() const override { return true; }
    void rebuild() override;

    RecordList *list() const { return m_list; }
    bool isLoading() const { return m_isLoading; }

    QCoro::Task<> _fetch();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onAction(const QString &key, const QString &actionId);
    std::optional<StudentModel> studentOfKey(const QString &key) const;
    QCoro::Task<> restore(StudentModel student);
    QCoro::Task<> purge(StudentModel student);

    LibraryStore *m_store;
    QVBoxLayout *m_layout;
    QStackedWidget *m_body;
    RecordList *m_list;
    bool m_isLoading = false;
};

} // namespace brevanta
