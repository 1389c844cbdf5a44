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

using Loader = QCoro::Task<void> (LibraryStore::*)();

// The usual administrator action: the busy flag up, one request, then the reloads of the lists it
// changed (none once a logout has ended the session), the flag down. A failed request ends the action
// with its text and runs no reload.
template<typename Method, typename... Args>
QCoro::Task<bool> runAction(LibraryStore &store, QList<Loader> reloads, Method method, Args... args)
{
    const auto generation = store.sessionGeneration();
    store._setLoading(true);
    try {
        co_await (store.api->*method)(std::move(args)...);
    } catch (const ApiError &error) {
        co_return failAction(store, generation, error);
    }
    for (const Loader reload : reloads) {
        if (store.sessionGeneration() == generation)
            co_await (store.*reload)();
    }
    store._setLoading(false);
    co_return true;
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
