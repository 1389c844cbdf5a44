#pragma once

#include "views/widgets/empty_state.h"
#include "views/widgets/record_list_model.h"
#include "views/widgets/record_list_view.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

namespace brevanta {

// A long list of records as one widget: a list of card rows (model/view, no widget per row), an empty state
// in place of the rows when none are shown, and a count line when asked for. It scrolls by itself, so a
// dashboard tab that holds one says fillsViewport(); pulling it down at its top (wheel, drag, F5) refreshes
// the enclosing PullToRefreshArea. A screen searches and filters it through proxy(), from a search field
// of its own (searchField in build_helpers.h) and its own filter controls:
//
//     m_list = new RecordList(this);
//     m_list->setListName(heading->text());       // what a screen reader announces when Tab reaches it
//     m_list->setEmptyText({"group", "No students yet."}, {"person_search", "No matching students."});
//     connect(m_search, &QLineEdit::textChanged, m_list->proxy(), &RecordFilterProxy::setSearchText);
//     connect(m_list, &RecordList::actionTriggered, this, &StudentsTab::onAction);
//     // in rebuild(); the mapper reads only its record, so an unchanged list is not mapped again:
//     m_list->setRecords(m_store->students().adminStudents, &studentRow,
//     RecordListModel::Remap::WhenListChanged);
//
//     QCoro::Task<> StudentsTab::approve(QString key)   // started from onAction
//     {
//         QPointer self(this);
//         const bool ok = co_await m_list->whileBusy(key, "approve", m_store->approve(key.toInt()));
//         if (self && ok) ...                             // only that row's buttons were disabled
//     }
class RecordList : public QWidget
{
    Q_OBJECT
public:
    using CountFormatter = std::function<QString(int shown, int total)>;
    // "12 records", or "3 of 12" while a search or filter hides some.
    static QString recordCount(int shown, int total);

    explicit RecordList(QWidget *parent = nullptr);

    RecordListModel *model() const { return m_model; }
    RecordFilterProxy *proxy() const { return m_proxy; }
    RecordListView *view() const { return m_view; }
    EmptyState *emptyState() const { return m_empty; }

    void setRows(QList<RecordRow> rows);
    template<typename Record, typename Mapper>
    void setRecords(const QList<Record> &records, Mapper toRow,
                    RecordListModel::Remap remap = RecordListModel::Remap::Always)
    {
        m_model->setRecords(records, std::move(toRow), remap);
    }

    // The list's accessible name: what it lists, as the screen titles it ("My Bookings History"). The
    // list is one Tab stop, so this is what a screen reader says on reaching it.
    void setListName(const QString &name);

    // The empty state without any record, and when records exist but none passes the search and filter.
    void setEmptyText(EmptyState::Text noRecords, EmptyState::Text noMatch);
    bool isShowingEmptyState() const;

    // The count line over the rows (right-aligned), none by default:
    //   m_list->setCountFormatter(&RecordList::recordCount);
    void setCountFormatter(CountFormatter formatter);
    QString countText() const;
    int shownCount() const;
    int totalCount() const;

    // Disables every button of one row (the one named shows a spinner) while its request runs.
    void setRowBusy(const QString &key, bool busy, const QString &actionId = {});
    bool isRowBusy(const QString &key) const { return m_model->isRowBusy(key); }
    // Awaits `task` with the row busy; the row is released however the task ends, also when the list
    // has gone meanwhile.
    template<typename T> QCoro::Task<T> whileBusy(QString key, QString actionId, QCoro::Task<T> task)
    {
        setRowBusy(key, true, actionId);
        const Release release {this, key};
        co_return co_await std::move(task);
    }

    QString currentKey() const { return m_view->currentKey(); }
    // Makes the row of a key current (and visible); false when it is not shown.
    bool setCurrentKey(const QString &key);

    // Compact rows (actions under a divider) below a width of the list or of the window.
    void setCompactBelow(int width, RecordListView::Measure measure = RecordListView::Measure::List);
    // Where compact rows put their buttons: Qt::AlignLeft or Qt::AlignRight.
    void setActionsAlignment(Qt::Alignment alignment);
    // Every row at its full height inside a scrolling page, which then scrolls and refreshes it
    // (RecordListView::setFitsRows); the tab does not fill the viewport then.
    void setFitsRows(bool fits);
    // For lists whose rows all have the same shape: the view measures one row only.
    void setUniformRowHeights(bool uniform);

signals:
    void rowActivated(const QString &key);
    void actionTriggered(const QString &key, const QString &actionId);
    void countChanged(int shown, int total);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Release
    {
        QPointer<RecordList> list;
        QString key = {};
        ~Release()
        {
            if (list)
                list->setRowBusy(key, false);
        }
    };

    void updateShown();
    void rememberPosition();
    void restorePosition();

    RecordListModel *m_model;
    RecordFilterProxy *m_proxy;
    RecordListView *m_view;
    QLabel *m_count;
    QStackedWidget *m_stack;
    EmptyState *m_empty;

    EmptyState::Text m_noRecords;
    EmptyState::Text m_noMatch;
    CountFormatter m_countFormatter;
    int m_lastShown = -1;
    int m_lastTotal = -1;
    QString m_savedKey;
    int m_savedScroll = 0;
};

} // namespace brevanta
