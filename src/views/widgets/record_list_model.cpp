/*
 * Keeps a list of keyed rows and works out what a new list changes in it, so that views hear of
 * changes rather than resets where possible. Rows either go in at once through setRows, or are
 * mapped, measured and compared on the worker by prepareOffThread and put in place by
 * finishPreparation and applyPrepared. Each change of rows raises m_preparation, and a worker
 * result carrying an older number is dropped. The filter proxy on top tests rows by filter key,
 * case-folded search text and predicate.
 */
#include "views/widgets/record_list_model.h"

#include "core/off_thread_job.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/keyed_rows.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>

namespace brevanta {

namespace {

// A row's texts from the service as the kit's labels lay them out: a message of megabytes is measured
// and painted as its head (ended with an ellipsis); the search still matches the whole of it.
void capTexts(RecordRow &row)
{
    row.title = ElidedLabel::laidOutText(row.title);
    row.body = ElidedLabel::laidOutText(row.body);
    for (QList<RecordLine> *lines : {&row.subtitles, &row.footer}) {
        for (RecordLine &line : *lines)
            line.text = ElidedLabel::laidOutText(line.text);
    }
}

// What a screen reader says for a row: every text it shows, in reading order.
QString accessibleText(const RecordRow &row)
{
    QStringList parts;
    parts << row.title;
    for (const RecordBadge &badge : row.badges)
        parts << badge.text;
    if (!row.trailingText.isEmpty())
        parts << row.trailingText;
    for (const RecordLine &line : row.subtitles)
        parts << line.text;
    for (const RecordBadge &tag : row.tags)
        parts << tag.text;
    if (!row.body.isEmpty())
        parts << row.body;
    // Empty texts would leave stray separators: a title "#12", a badge "PAID" and an empty line
    // read "#12, PAID".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString accessibleActions(const RecordRow &row)
{
    QStringList names;
    for (const RecordAction &action : row.actions)
        names << action.accessibleName();
    names.removeAll(QString());
    // A row without named actions gets no description at all, so the key hints are not read out
    // where there is nothing to reach.
    if (names.isEmpty())
        return {};
    return QStringLiteral("Actions: %1. Right arrow or Tab reaches them; Shift+F10 lists them.")
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace

// Each thread has a table of 1024 recent lists, and the hash picks one slot. An equal list there
// is returned, and since QList shares its data, both rows then hold one copy.
QList<RecordBadge> sharedBadges(QList<RecordBadge> badges)
{
    if (badges.isEmpty())
        return badges;
    size_t hash = 0;
    for (const RecordBadge &badge : std::as_const(badges))
        hash = qHashMulti(hash, badge.text, badge.icon, badge.color.rgba());
    thread_local std::array<QList<RecordBadge>, 1024> recent;
    QList<RecordBadge> &slot = recent[hash % recent.size()];
    // The hash only picks the slot; equality decides. Two different lists that fall on one slot
    // merely replace each other, which costs sharing but never gives a row the wrong badges.
    if (slot == badges)
        return slot;
    slot = badges;
    return badges;
}

RecordListModel::RecordListModel(QObject *parent)
    : KeyedRowsModel(parent)
{ }

RecordListModel::~RecordListModel()
{
    cancelPreparation();
    // A dashboard that goes (a logout, a branch switch) would otherwise free every row of its lists here.
    if (m_entries.size() >= OffThreadJob::releaseListRecords)
        OffThreadJob::release(
            [entries = std::exchange(m_entries, {}), records = std::exchange(m_lastRecords, {})]() mutable {
                entries = {};
                records.reset();
            });
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const RecordRow &r = m_entries.at(index.row()).row;
    switch (role) {
    case Qt::DisplayRole:
        return r.title;
    case Qt::AccessibleTextRole:
        return accessibleText(r);
    case Qt::AccessibleDescriptionRole:
        return accessibleActions(r);
    case KeyRole:
        return r.key;
    case FilterKeyRole:
        return r.filterKey;
    case BusyRole:
        // Read from the busy map by key, not from the entry, so replacing a row leaves its busy
        // state alone.
        return m_busy.contains(r.key);
    default:
        return {};
    }
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void RecordListModel::setRows(QList<RecordRow> rows)
{
    // Forgets the last mapped list, or setRecords could later take that list for the one still
    // shown and skip it. setRecords stores its own list only after this call.
    m_lastRecords.reset();
    QList<Entry> next;
    next.reserve(rows.size());
    for (RecordRow &row : rows) {
        // The rows already held were capped too. Comparing them with uncut texts would make an
        // unchanged row with a long text look changed.
        capTexts(row);
        next.append(Entry {std::move(row), {}, false, {}});
    }
    // Raising the number is what makes a running preparation's result void; cancelling only stops
    // the worker sooner.
    ++m_preparation;
    m_preparing = false;
    cancelPreparation();
    applyEntries(std::move(next));
}

RecordListModel::Entry RecordListModel::preparedEntry(RecordRow row, const RowMeasurer &measurer)
{
    capTexts(row);
    // The `true` marks the entry as prepared, which keeps applyEntries from folding the text again
    // and clearing the heights measured here.
    Entry entry {std::move(row), {}, true, {}};
    entry.search = foldCase(entry.row.searchText);
    if (measurer)
        measurer.measure(entry.row, entry.heights);
    return entry;
}

// Runs on the worker and picks the cheapest way to apply the rows: Fill for an empty list,
// SameKeys when keys and order match, otherwise General, which is the default.
void RecordListModel::comparePrepared(Prepared &prepared, const QList<Entry> &before)
{
    QList<Entry> &entries = prepared.entries;
    if (before.isEmpty()) {
        prepared.rowOfKey.reserve(entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            prepared.rowOfKey.insert(entries.at(i).row.key, int(i));
        // Duplicate keys take the keyed update, which resets the list.
        if (prepared.rowOfKey.size() == entries.size())
            prepared.shape = Prepared::Shape::Fill;
        else
            prepared.rowOfKey.clear();
        return;
    }
    bool sameKeys = before.size() == entries.size();
    for (qsizetype i = 0; sameKeys && i < entries.size(); ++i)
        sameKeys = entries.at(i).row.key == before.at(i).row.key;
    if (sameKeys) {
        for (qsizetype i = 0; i < entries.size(); ++i)
            entries[i].sameAsBefore = entries.at(i).row == before.at(i).row;
        prepared.shape = Prepared::Shape::SameKeys;
        return;
    }
    QHash<QString, qsizetype> rowOf;
    rowOf.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        rowOf.insert(before.at(i).row.key, i);
    // For a General update the rows are matched by key, wherever they stood before. A key that is
    // new is never the same as before.
    for (Entry &entry : entries) {
        const auto found = rowOf.constFind(entry.row.key);
        entry.sameAsBefore = found != rowOf.cend() && before.at(*found).row == entry.row;
    }
}

void RecordListModel::cancelPreparation()
{
    m_cancel.cancel();
    // The worker keeps the cancelled token; without a new one the next preparation would start out
    // cancelled.
    m_cancel = {};
}

void RecordListModel::prepareOffThread(std::function<QList<Entry>(const OffThreadJob::Cancel &)> prepare,
                                       std::array<int, 4> layout)
{
    const quint64 preparation = ++m_preparation;
    m_preparing = true;
    cancelPreparation();
    // Copied only after cancelPreparation has put the new token in place; a copy taken earlier
    // would be the cancelled one.
    const OffThreadJob::Cancel cancel = m_cancel;
    auto result = std::make_shared<Prepared>();
    // The rows of now, compared there with the new ones: a reload of 10,000 unchanged rows then costs
    // this thread no comparing. A shallow copy, dropped on the worker once read.
    std::function<void()> work
        = [prepare = std::move(prepare), result, before = m_entries, cancel]() mutable {
              QElapsedTimer clock;
              clock.start();
              result->entries = prepare(cancel);
              result->costNs = clock.nsecsElapsed();
              // A cancelled preparation may have stopped halfway, so its rows are not worth
              // comparing; its number is out of date as well.
              if (!cancel)
                  comparePrepared(*result, before);
              before = {};
          };
    OffThreadJob::run(this, std::move(work), [this, preparation, result, layout, cancel]() {
        // Superseded while the worker ran. The rows are released on the worker, as freeing a long
        // list here would hold up the UI.
        if (preparation != m_preparation) {
            OffThreadJob::release([result]() mutable { result.reset(); });
            return;
        }
        // Asked again because the widths or fonts may have changed since the preparation began.
        // Without a measurer, the rows go in as they are.
        const RowMeasurer now = m_rowMeasurer ? m_rowMeasurer() : RowMeasurer();
        if (!now || now.layout == layout) {
            finishPreparation(preparation, result);
            return;
        }
        // Laid out as they are, the rows would be measured here, thousands in a frame.
        OffThreadJob::run(
            this,
            [result, now, cancel]() {
                for (Entry &entry : result->entries) {
                    // Leaving early is harmless: a cancel comes with a newer number or the model's
                    // end, so the half-measured rows are not put in place.
                    if (cancel)
                        return;
                    now.measure(entry.row, entry.heights);
                }
            },
            [this, preparation, result]() { finishPreparation(preparation, result); });
    });
}

void RecordListModel::finishPreparation(quint64 preparation, std::shared_ptr<Prepared> result)
{
    // Tested again because measuring a second time gave the rows another chance to change.
    if (preparation != m_preparation) {
        OffThreadJob::release([result]() mutable { result.reset(); });
        return;
    }
    m_preparing = false;
    // The average steers preparesOffThread next time: 2,000,000 ns for 100 rows gives 20,000 per
    // row, so 64 rows would then go to the worker. At the minimum of 10,000 it takes 101. The test
    // also avoids dividing by zero.
    if (!result->entries.isEmpty())
        m_rowCostNs = std::max(minRowCostNs, result->costNs / result->entries.size());
    // No other change of rows came in between (it would have started another preparation), so the
    // rows are still those the worker compared with.
    applyPrepared(std::move(*result));
    emit prepared();
}

void RecordListModel::applyPrepared(Prepared prepared)
{
    QList<Entry> &next = prepared.entries;
    switch (prepared.shape) {
    case Prepared::Shape::General:
        applyEntries(std::move(next), true);
        return;
    case Prepared::Shape::Fill:
        // An empty list replacing an empty one also counts as Fill, and inserting rows 0 to -1
        // would be an invalid range.
        if (!next.isEmpty()) {
            beginInsertRows({}, 0, int(next.size() - 1));
            m_entries = std::move(next);
            // Set before the insertion is announced, so that a slot looking a key up already finds
            // the new rows.
            setKeyIndex(std::move(prepared.rowOfKey));
            endInsertRows();
        }
        return;
    case Prepared::Shape::SameKeys:
        break;
    }
    // Only the rows that changed are touched and announced; the rest stay as they are, and what is left
    // over is freed on the worker.
    QList<std::pair<int, int>> runs;
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (next.at(i).sameAsBefore)
            continue;
        // The old row lands in `next`, to be freed with it. All rows are swapped before the first
        // signal, so a listener sees the finished list.
        std::swap(m_entries[i], next[i]);
        // Neighbouring changes are joined: rows 3, 4, 5 and 9 give the runs 3 to 5 and 9 to 9.
        if (!runs.isEmpty() && runs.last().second == i - 1)
            runs.last().second = int(i);
        else
            runs.append({int(i), int(i)});
    }
    // With too many runs, one signal from the first changed row to the last replaces them. It
    // covers unchanged rows too, but spares the view a flood of signals.
    if (runs.size() > detail::kMaxKeyedRuns)
        runs = {{runs.first().first, runs.last().second}};
    const auto changed = keyedSignals().changed;
    for (const auto &[first, last] : std::as_const(runs))
        changed(first, last);
    if (next.size() >= OffThreadJob::releaseListRecords)
        OffThreadJob::release([next = std::move(next)]() mutable { next = {}; });
}

void RecordListModel::applyEntries(QList<Entry> next, bool samenessKnown)
{
    // The rows that go or are replaced are freed on the worker: for a long list that costs the UI
    // thread as much as making them.
    const bool isLong = next.size() >= OffThreadJob::releaseListRecords
        || m_entries.size() >= OffThreadJob::releaseListRecords;
    QList<Entry> replaced;
    detail::applyKeyedRows(
        m_entries, std::move(next), [](const Entry &e) -> const QString & { return e.row.key; },
        [samenessKnown](const Entry &a, const Entry &b) {
            // The worker's finding is stored on the new entry, `b`; asking for it spares comparing
            // whole rows here.
            return samenessKnown ? b.sameAsBefore : a.row == b.row;
        },
        [](Entry &e) {
            // Entries from the worker already have their search key and heights. The others get
            // the key here and empty caches, to be measured later.
            if (e.prepared)
                return;
            e.search = foldCase(e.row.searchText);
            e.heights[0] = e.heights[1] = HeightCache {};
        },
        keyedSignals(), isLong ? &replaced : nullptr);
    if (!replaced.isEmpty())
        OffThreadJob::release([replaced = std::move(replaced)]() mutable { replaced = {}; });
}

QModelIndex RecordListModel::indexOfKey(const QString &key) const
{
    const int r = rowOfKey(key);
    return r < 0 ? QModelIndex() : index(r);
}

void RecordListModel::setRowBusy(const QString &key, bool busy, const QString &actionId)
{
    if (busy) {
        auto it = m_busy.constFind(key);
        // Naming the same action again is silent, while another action on a busy row replaces the
        // first and is announced.
        if (it != m_busy.constEnd() && *it == actionId)
            return;
        m_busy.insert(key, actionId);
    } else if (!m_busy.remove(key)) {
        return;
    }
    // The key needs no row at present: the state is kept without a signal and shows once such a
    // row arrives.
    const QModelIndex i = indexOfKey(key);
    if (i.isValid())
        emit dataChanged(i, i, {BusyRole});
}

bool RecordListModel::isActionAvailable(int row, int action) const
{
    // Out-of-range rows and actions simply answer no, so a caller may pass the -1 of an index that
    // is not valid.
    if (row < 0 || row >= m_entries.size())
        return false;
    const RecordRow &r = m_entries.at(row).row;
    return action >= 0 && action < r.actions.size() && r.actions.at(action).enabled
        && !m_busy.contains(r.key);
}

RecordFilterProxy::RecordFilterProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

void RecordFilterProxy::setSourceModel(QAbstractItemModel *model)
{
    // Set before the base class attaches the model, because filterAcceptsRow turns down every row
    // while m_model is null.
    m_model = qobject_cast<RecordListModel *>(model);
    Q_ASSERT_X(m_model || !model, "RecordFilterProxy", "the source must be a RecordListModel");
    QSortFilterProxyModel::setSourceModel(model);
}

void RecordFilterProxy::setSearchText(const QString &text)
{
    m_searchText = text;
    // The text is kept as typed, but only the folded query decides whether to filter again: going
    // from "Ann" to "ann " changes nothing while trimming is on.
    const QString query = RecordListModel::foldCase(m_trimmed ? text.trimmed() : text);
    if (query == m_query)
        return;
    m_query = query;
    refilter();
}

void RecordFilterProxy::setSearchTrimmed(bool trimmed)
{
    if (m_trimmed == trimmed)
        return;
    m_trimmed = trimmed;
    // Starts from the text as typed, so blanks that trimming had dropped come back when it is
    // turned off.
    setSearchText(m_searchText);
}

void RecordFilterProxy::setFilterKey(std::optional<QString> key)
{
    // No key and an empty key differ: the first lets every row through, the second only rows whose
    // own filter key is empty.
    if (key == m_filterKey)
        return;
    m_filterKey = std::move(key);
    refilter();
}

void RecordFilterProxy::setRowPredicate(std::function<bool(const RecordRow &)> predicate)
{
    // Functions can't be compared, so this filters again even when given the same predicate.
    m_predicate = std::move(predicate);
    refilter();
}

void RecordFilterProxy::setFilter(std::optional<QString> key,
                                  std::function<bool(const RecordRow &)> predicate)
{
    // Skipping is only possible when there is no predicate before or after; otherwise the outcome
    // may differ though the key is the same.
    if (key == m_filterKey && !predicate && !m_predicate)
        return;
    m_filterKey = std::move(key);
    m_predicate = std::move(predicate);
    refilter();
}

void RecordFilterProxy::refilter()
{
    // Rebuilds the whole mapping under one layout change, where invalidateFilter() would announce
    // the rows that come and go run by run.
    invalidate();
}

int RecordFilterProxy::sourceRow(int proxyRow) const
{
    // A proxy row out of range gives -1, as its index is not valid.
    return mapToSource(index(proxyRow, 0)).row();
}

bool RecordFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid() || !m_model)
        return false;
    // All conditions must hold, and the cheaper ones come first: comparing keys, then searching
    // the text, then the caller's predicate.
    if (m_filterKey && m_model->row(sourceRow).filterKey != *m_filterKey)
        return false;
    // Both sides went through foldCase, the row's once when it was set, so a plain search ignores
    // case.
    if (!m_query.isEmpty() && !m_model->searchKey(sourceRow).contains(m_query))
        return false;
    return !m_predicate || m_predicate(m_model->row(sourceRow));
}

} // namespace brevanta
