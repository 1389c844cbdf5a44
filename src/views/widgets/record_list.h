#pragma once

#include "views/widgets/empty_state.h"
#include "views/widgets/record_list_model.h"
#include "views/widgets/record_list_view.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace brevanta {

// A long list of records as one widget: an optional search field and filter chips over a list of card rows
// (model/view, no widget per row), an empty state in place of the rows when none are shown, and a count.
// It scrolls by itself, so a dashboard tab that holds one says fillsViewport(); pulling it down at its top
// (wheel, drag, F5) refreshes the enclosing PullToRefreshArea.
//
//     m_list = new RecordList(this);
//     m_list->setSearchPlaceholder(QStringLiteral("Search by name or mobile..."));
//     m_list->setFilterChips({{"all", "All"}, {"active", "Active", QStringLiteral("active")},
//                             {"inactive", "Inactive", QStringLiteral("inactive")}});
//     m_list->setEmptyText({"group", "No students yet."}, {"person_search", "No matching students."});
//     connect(m_list, &RecordList::actionTriggered, this, &StudentsTab::onAction);
//     // in rebuild(); the mapper reads only its record, so an unchanged list is not mapped again:
//     m_list->setRecords(m_store->adminStudents, &studentRow, RecordListModel::Remap::WhenListChanged);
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
    // A filter chip: its rows are those whose filterKey equals `filterKey` (every row when none) and that
    // `predicate` accepts (when set).
    struct FilterChip
    {
        QString id = {};
        QString label = {};
        std::optional<QString> filterKey = std::nullopt;
        std::function<bool(const RecordRow &)> predicate = {};
    };
    using CountFormatter = std::function<QString(int shown, int total)>;

    explicit RecordList(QWidget *parent = nullptr);

    RecordListModel *model() const { return m_model; }
    RecordFilterProxy *proxy() const { return m_proxy; }
    RecordListView *view() const { return m_view; }
    QLineEdit *searchField() const { return m_search; }
    EmptyState *emptyState() const { return m_empty; }

    void setRows(QList<RecordRow> rows);
    template<typename Record, typename Mapper>
    void setRecords(const QList<Record> &records, Mapper toRow,
                    RecordListModel::Remap remap = RecordListModel::Remap::Always)
    {
        m_model->setRecords(records, std::move(toRow), remap);
    }

    // Shows the search field with this hint; an empty hint hides it again.
    void setSearchPlaceholder(const QString &placeholder);
    void setSearchText(const QString &text);
    QString searchText() const;
    // Whether blanks around the search text are ignored (the default).
    void setSearchTrimmed(bool trimmed);

    // Replaces the chips; the chip `currentId` (else the first) is chosen. No chips hide the group.
    void setFilterChips(QList<FilterChip> chips, const QString &currentId = {});
    void setCurrentChip(const QString &id);
    QString currentChip() const { return m_currentChip; }

    // The empty state without any record, and when records exist but none passes the search and filter.
    void setEmptyText(EmptyState::Text noRecords, EmptyState::Text noMatch);
    bool isShowingEmptyState() const;

    // The text of the count beside the chips; an empty formatter hides it.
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
    void searchTextChanged(const QString &text);
    void currentChipChanged(const QString &id);
    void countChanged(int shown, int total);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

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

    void applyChip();
    void updateShown();
    void updateToolbar();
    void rememberPosition();
    void restorePosition();

    RecordListModel *m_model;
    RecordFilterProxy *m_proxy;
    RecordListView *m_view;
    QWidget *m_toolbar;
    QGridLayout *m_toolbarLayout;
    QLineEdit *m_search;
    QWidget *m_chipBox;
    QButtonGroup *m_chipGroup;
    QLabel *m_count;
    QStackedWidget *m_stack;
    EmptyState *m_empty;

    QList<FilterChip> m_chips;
    QString m_currentChip;
    EmptyState::Text m_noRecords;
    EmptyState::Text m_noMatch;
    CountFormatter m_countFormatter;
    int m_lastShown = -1;
    int m_lastTotal = -1;
    bool m_toolbarCompact = false;
    QString m_savedKey;
    int m_savedScroll = 0;
};

} // namespace brevanta
