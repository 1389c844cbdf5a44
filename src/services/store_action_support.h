#pragma once

#include "models/value_parsers.h"
#include "services/library_store.h"

#include <QJsonObject>
#include <QList>

namespace brevanta::detail {

// Ends an administrator action whose request failed. The failure is shown only while the session
// that started the action is still the current one; the busy flag drops either way, so that a
// sign-in screen shown after a logout is not left disabled.
inline bool failAdminAction(LibraryStore &store, quint64 generation, const ApiError &error)
{
    if (store.sessionGeneration() == generation)
        store.setErrorMessage(LibraryStore::_friendlyError(error));
    store._setLoading(false);
    return false;
}

// Removes, in place, every raw row whose "id" is `id`.
inline void removeRowsWithId(QList<QJsonObject> &rows, int id)
{
    rows.removeIf(
        [id](const QJsonObject &row) { return _parseNullableInt(row.value(QStringLiteral("id"))) == id; });
}

// Removes, in place, every record whose `id` is `id`.
template<typename T> void removeRecordsWithId(QList<T> &records, int id)
{
    records.removeIf([id](const T &record) { return record.id == id; });
}

} // namespace brevanta::detail
