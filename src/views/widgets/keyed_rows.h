#pragma once

#include "core/off_thread_job.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace brevanta::detail {

// How a model turns its current rows into a new list of rows, each identified by a key. Rows whose key
// stays keep their model index (and with it a view's current row, selection and scroll position); only
// rows that came or went are announced as inserted or removed, and changed rows as changed. A reload of
// the same rows emits nothing at all.
struct KeyedRowSignals
{
    std::function<void()> beginReset;
    std::function<void()> endReset;
    std::function<void(int first, int last)> beginRemove;
    std::function<void()> endRemove;
    std::function<void(int first, int last)> beginInsert;
    std::function<void()> endInsert;
    std::function<void(int first, int last)> changed;
};

// Past this many separate runs of insertions and removals one reset is cheaper for the views and proxies
// than the runs one by one.
constexpr int kMaxKeyedRuns = 64;

// Replaces `rows` by `next`. `keyOf(row)` gives a row's key; `same(a, b)` whether two rows with the same key
// show the same; `prepare(row)` runs once on every row that enters or changes (derived data such as search
// keys). Duplicate keys, a new order of the rows that stay, or too many scattered changes fall back to a
// reset. With `discarded`, the rows that leave (and the new rows not taken) are moved there instead of
// being destroyed, for the caller to free elsewhere.
template<typename Row, typename KeyOf, typename Same, typename Prepare>
void applyKeyedRows(QList<Row> &rows, QList<Row> next, KeyOf keyOf, Same same, Prepare prepare,
                    const KeyedRowSignals &signal, QList<Row> *discarded = nullptr)
{
    auto reset = [&] {
        signal.beginReset();
        if (discarded)
            discarded->swap(rows);
        rows = std::move(next);
        for (Row &row : rows)
            prepare(row);
        signal.endReset();
    };

    // All rows go (a logout, a branch switch): one removal, with no keys hashed and no row moved.
    if (next.isEmpty()) {
        if (rows.isEmpty())
            return;
        signal.beginRemove(0, int(rows.size() - 1));
        QList<Row> gone = std::exchange(rows, {});
        signal.endRemove();
        if (discarded && discarded->isEmpty())
            discarded->swap(gone);
        else if (discarded)
            std::move(gone.begin(), gone.end(), std::back_inserter(*discarded));
        return;
    }
    QSet<QString> nextKeys;
    nextKeys.reserve(next.size());
    for (const Row &row : next) {
        const QString &key = keyOf(row);
        if (nextKeys.contains(key)) {
            reset();
            return;
        }
        nextKeys.insert(key);
    }
    QSet<QString> oldKeys;
    oldKeys.reserve(rows.size());
    for (const Row &row : rows) {
        if (oldKeys.contains(keyOf(row))) {
            reset();
            return;
        }
        oldKeys.insert(keyOf(row));
    }

    // The rows that stay must keep their order; count the runs to decide between steps and a reset.
    int runs = 0;
    {
        qsizetype j = 0;
        bool inRemoval = false;
        for (const Row &row : rows) {
            const bool stays = nextKeys.contains(keyOf(row));
            if (!stays) {
                runs += inRemoval ? 0 : 1;
                inRemoval = true;
                continue;
            }
            inRemoval = false;
            bool inInsertion = false;
            while (j < next.size() && !oldKeys.contains(keyOf(next.at(j)))) {
                runs += inInsertion ? 0 : 1;
                inInsertion = true;
                ++j;
            }
            if (j >= next.size() || keyOf(next.at(j)) != keyOf(row)) {
                reset();
                return;
            }
            ++j;
        }
        if (j < next.size())
            ++runs;
    }
    if (runs > kMaxKeyedRuns) {
        reset();
        return;
    }

    // Removals from the back, so that earlier positions stay valid.
    for (qsizetype last = rows.size() - 1; last >= 0;) {
        if (nextKeys.contains(keyOf(rows.at(last)))) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !nextKeys.contains(keyOf(rows.at(first - 1))))
            --first;
        signal.beginRemove(int(first), int(last));
        if (discarded) {
            for (qsizetype k = first; k <= last; ++k)
                discarded->append(std::move(rows[k]));
        }
        rows.remove(first, last - first + 1);
        signal.endRemove();
        last = first - 1;
    }

    // Insertions and changes from the front: rows[0..i) already equal next[0..i).
    qsizetype changedFirst = -1;
    auto flushChanged = [&](qsizetype end) {
        if (changedFirst >= 0)
            signal.changed(int(changedFirst), int(end - 1));
        changedFirst = -1;
    };
    for (qsizetype i = 0; i < next.size();) {
        if (i < rows.size() && keyOf(rows.at(i)) == keyOf(next.at(i))) {
            if (!same(rows.at(i), next.at(i))) {
                if (discarded)
                    discarded->append(std::move(rows[i]));
                rows[i] = std::move(next[i]);
                prepare(rows[i]);
                if (changedFirst < 0)
                    changedFirst = i;
            } else {
                flushChanged(i);
            }
            ++i;
            continue;
        }
        flushChanged(i);
        qsizetype end = i;
        while (end < next.size() && !oldKeys.contains(keyOf(next.at(end))))
            ++end;
        signal.beginInsert(int(i), int(end - 1));
        if (i == rows.size()) {
            rows.reserve(rows.size() + (end - i));
            for (qsizetype k = i; k < end; ++k) {
                rows.append(std::move(next[k]));
                prepare(rows.last());
            }
        } else {
            QList<Row> merged;
            merged.reserve(rows.size() + (end - i));
            for (qsizetype k = 0; k < i; ++k)
                merged.append(std::move(rows[k]));
            for (qsizetype k = i; k < end; ++k) {
                merged.append(std::move(next[k]));
                prepare(merged.last());
            }
            for (qsizetype k = i; k < rows.size(); ++k)
                merged.append(std::move(rows[k]));
            rows = std::move(merged);
        }
        signal.endInsert();
        i = end;
    }
    flushChanged(rows.size());
    if (discarded) {
        if (discarded->isEmpty())
            *discarded = std::move(next);
        else
            discarded->append(std::move(next));
    }
}

// The base of the kit's keyed models (a list or a table model as Base): the row of each key, and the
// signals applyKeyedRows emits through, with the key index brought up to date before each end signal so
// that slots can look rows up by key. A long list's index is freed on the worker, as its rows are: a
// logout or a branch switch would otherwise free a key per row on the UI thread.
template<typename Base> class KeyedRowsModel : public Base
{
public:
    using Base::Base;
    ~KeyedRowsModel() override { releaseKeyIndex(std::move(m_rowOfKey)); }

    // The row of a key, or -1.
    int rowOfKey(const QString &key) const { return m_rowOfKey.value(key, -1); }

protected:
    virtual QString keyOfRow(int row) const = 0;

    // The key index of the rows just put in place, made here or on the worker thread; the one it
    // replaces goes to the worker to be freed.
    void setKeyIndex(QHash<QString, int> rowOfKey)
    {
        releaseKeyIndex(std::exchange(m_rowOfKey, std::move(rowOfKey)));
    }

    void rebuildKeyIndex()
    {
        const int rows = this->rowCount();
        QHash<QString, int> rowOfKey;
        rowOfKey.reserve(rows);
        for (int i = 0; i < rows; ++i)
            rowOfKey.insert(keyOfRow(i), i);
        setKeyIndex(std::move(rowOfKey));
    }

    KeyedRowSignals keyedSignals()
    {
        KeyedRowSignals s;
        s.beginReset = [this] { this->beginResetModel(); };
        s.endReset = [this] {
            rebuildKeyIndex();
            this->endResetModel();
        };
        s.beginRemove = [this](int first, int last) { this->beginRemoveRows({}, first, last); };
        s.endRemove = [this] {
            rebuildKeyIndex();
            this->endRemoveRows();
        };
        s.beginInsert = [this](int first, int last) { this->beginInsertRows({}, first, last); };
        s.endInsert = [this] {
            rebuildKeyIndex();
            this->endInsertRows();
        };
        s.changed = [this](int first, int last) {
            // Through the base: a list model hides columnCount.
            const int columns = static_cast<const QAbstractItemModel *>(this)->columnCount();
            emit this->dataChanged(this->index(first, 0), this->index(last, std::max(0, columns - 1)));
        };
        return s;
    }

private:
    static void releaseKeyIndex(QHash<QString, int> &&rowOfKey)
    {
        if (rowOfKey.size() < OffThreadJob::releaseListRecords)
            rowOfKey = {};
        else
            OffThreadJob::release([index = std::move(rowOfKey)]() mutable { index = {}; });
    }

    QHash<QString, int> m_rowOfKey;
};

} // namespace brevanta::detail
