#pragma once

#include "services/library_store.h"

#include <QJsonObject>
#include <QList>
#include <QMetaObject>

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

// Puts a loaded list in the store's field. The UI thread only swaps it in; the list it replaces is
// destroyed on the worker thread, after the notification that follows has let the screens drop their
// copies of it (so the worker's reference is the last one).
template<typename T> void putLoaded(LibraryStore &store, QList<T> &field, QList<T> &&loaded)
{
    QList<T> previous = std::exchange(field, std::move(loaded));
    if (previous.size() < ApiService::releaseOffThreadRecords)
        return;
    QMetaObject::invokeMethod(
        &store,
        [previous = std::move(previous)]() mutable { ApiService::_releaseOffThread(std::move(previous)); },
        Qt::QueuedConnection);
}

// Whether a loaded list still belongs to the session; one from before a logout is dropped, and
// destroyed on the worker thread, without touching the store.
template<typename T> bool isCurrent(const LibraryStore &store, quint64 generation, QList<T> &loaded)
{
    if (store.sessionGeneration() == generation)
        return true;
    ApiService::_releaseOffThread(std::move(loaded));
    return false;
}

// Removes, in place, every record whose id is `id`.
template<typename T> void removeById(QList<T> &list, int id)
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
