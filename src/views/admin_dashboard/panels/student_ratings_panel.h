/*
 * Declares a dashboard tab that keeps pointers to its labels, badge and list, so that each rebuild
 * refreshes them in place from the store instead of recreating them.
 */
#pragma once

#include "views/dashboard_frame.h"

#include <QCoro/QCoroTask>

class QLabel;
class QVBoxLayout;

namespace brevanta {

class ElidedLabel;
class RecordList;
class StatusBadge;

// The "Student Ratings & Reviews" tab: the branch's rating summary and every rating, each removable.
class StudentRatingsPanel : public DashboardTab
{
    Q_OBJECT
public:
    explicit StudentRatingsPanel(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild() override;
    RecordList *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> deleteRating(QString key);

    LibraryStore *m_store;
    QVBoxLayout *m_layout = nullptr;
    ElidedLabel *m_subtitle = nullptr;
    // overviewBox fills this pointer and the next two during construction, and rebuild then uses
    // them unchecked.
    ElidedLabel *m_average = nullptr;
    ElidedLabel *m_total = nullptr;
    ElidedLabel *m_branch = nullptr;
    StatusBadge *m_countBadge = nullptr;
    RecordList *m_list = nullptr;
};

} // namespace brevanta
