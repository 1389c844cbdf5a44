#pragma once

#include "services/library_store.h"

#include <QJsonObject>
#include <QList>

namespace brevanta::admin_store {

// An administrator action whose call failed: the text goes to the error channel before the busy flag
// drops, so that notification carries it. A reply from before a logout leaves no text.
inline bool failAction(LibraryStore &store, quint64 generation, const ApiError &error)
{
    if (store.sessionGeneration() == generation)
        store.setErrorMessage(LibraryStore::_friendlyError(error));
    store._setLoading(false);
    return false;
}

// Removes, in place, every record whose id is `id`.
template<typename T> void removeById(QList<T> &list, int id)
{
    list.removeIf([id](const T &record) { return record.id == id; });
}

// Removes, in place, every raw row whose "id" is the number `id`.
inline void removeById(QList<QJsonObject> &rows, int id)
{
    rows.removeIf([id](const QJsonObject &row) {
        const QJsonValue value = row.value(QStringLiteral("id"));
        return value.isDouble() && value.toDouble() == double(id);
    });
}

} // namespace brevanta::admin_store
