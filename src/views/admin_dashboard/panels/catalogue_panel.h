#pragma once

#include "views/dashboard_frame.h"
#include "views/widgets/empty_state.h"
#include "views/widgets/record_list_model.h"

#include <QJsonObject>
#include <QList>

class QPushButton;

namespace brevanta {

class RecordList;
class StatusBadge;

// The page the plans and shifts panels share: a heading with its add button, a line of explanation,
// then the list's title with a count badge over the rows (model/view). It pads by the window's width and
// the subclass fills the rows in rebuild().
class CataloguePanel : public DashboardTab
{
    Q_OBJECT
public:
    struct Texts
    {
        QString title;
        QString addText;
        QString addName; // object name of the add button
        QString description;
        QString listTitle;
        QString countSuffix; // after the number in the badge: " Plan(s)"
        EmptyState::Text empty;
    };

    CataloguePanel(LibraryStore *store, const Texts &texts, QWidget *parent = nullptr);

    RecordList *list() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    StatusBadge *countBadge() const { return m_count; }

    // The object of the list whose "id" is the row's key.
    static const QJsonObject *objectOf(const QList<QJsonObject> &objects, const QString &key);

protected:
    void setRows(const QList<QJsonObject> &objects, RecordRow (*toRow)(const QJsonObject &));
    void resizeEvent(QResizeEvent *event) override;

    LibraryStore *m_store;

private:
    void updatePadding();

    QString m_countSuffix;
    QPushButton *m_add;
    StatusBadge *m_count;
    RecordList *m_list;
};

} // namespace brevanta
