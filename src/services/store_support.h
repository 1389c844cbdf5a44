#pragma once

#include "services/library_store.h"

#include <QJsonObject>
#include <QList>

// Small pieces the store's operation files share.
namespace brevanta::store_support {

// Ends an action whose call failed: the text goes to the error channel before the busy flag drops,
// so that notification carries it. A reply from before a logout leaves no text; the flag still drops,
// so a sign-in screen shown after the logout is not left disabled.
inline bool failAction(LibraryStore &store, quint64 generation, const QString &text)
{
    if (store.sessionGeneration() == generation)
        store.setErrorMessage(text);
    store._setLoading(false);
    return false;
}

inline bool failAction(LibraryStore &store, quint64 generation, const ApiError &error)
{
    return failAction(store, generation, LibraryStore::_friendlyError(error));
}

// Removes, in place, every record whose id is `id`.
template<typename T>
void removeById(QList<T> &list, int id)
{
    list.removeIf([id](const T &record) { return record.id == id; });
}

// Removes, in place, every raw row whose "id" is the number `id` (a text "5" is not the number 5).
inline void removeById(QList<QJsonObject> &rows, int id)
{
    rows.removeIf([id](const QJsonObject &row) {
        const QJsonValue value = row.value(QStringLiteral("id"));
        return value.isDouble() && value.toDouble() == double(id);
    });
}

} // namespace brevanta::store_support
