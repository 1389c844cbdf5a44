#pragma once

#include "models/api_error.h"
#include "models/service_config.h"
#include "services/library_store.h"
#include "support/fake_service.h"
#include "support/memory_stores.h"
#include "support/store_seed.h"

#include <QCoroTask>
#include <QJsonArray>

#include <memory>
#include <optional>

namespace brevanta::testing {

// What a task produced: its value, or the ApiError it raised.
template<typename T> struct Outcome
{
    std::optional<T> value;
    std::optional<ApiError> error;
    QString errorText() const { return error ? error->textForm() : QString(); }
};
template<> struct Outcome<void>
{
    bool done = false;
    std::optional<ApiError> error;
    QString errorText() const { return error ? error->textForm() : QString(); }
};

namespace detail {
template<typename T> QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.done = true;
        } else {
            outcome.value = co_await std::move(task);
        }
    } catch (const ApiError &error) {
        outcome.error = error;
    }
    co_return outcome;
}
} // namespace detail

// Runs a task on a nested event loop until it completes.
template<typename T> Outcome<T> run(QCoro::Task<T> task)
{
    return QCoro::waitFor(detail::capture(std::move(task)));
}

// Marks every list that a screen loads once when it has not been loaded in the session as loaded: for
// tests that fill the store by hand, so that no screen fetches them over what the test put there.
inline void markListsLoaded(LibraryStore &store)
{
    for (const StoreList list :
         {StoreList::AdminStudents, StoreList::AdminCatalogue, StoreList::AdminBookings,
          StoreList::RegistrationRequests, StoreList::StudentBookings, StoreList::StudentWallet,
          StoreList::AdminOverview}) {
        seed(store).markLoaded(list);
    }
}

// A fake service, in-memory session stores and a store built on the fake's address.
struct StoreFixture
{
    FakeService fake;
    MemoryStores stores;
    std::unique_ptr<LibraryStore> store;
    int notifications = 0;

    StoreFixture()
    {
        setBaseUrlSetting(fake.baseUrl());
        store = std::make_unique<LibraryStore>();
        QObject::connect(store.get(), &LibraryStore::changed, [this]() { ++notifications; });
    }

    // Holds a session's token, as after a sign-in: without one the store sends nothing of a session's
    // data.
    void signIn(const QString &token = QStringLiteral("token")) const { seed(store).api()->token = token; }

    // Lets every reply the store still waits on finish, so that none resumes its coroutine inside the
    // store's destructor. The screens on the store go first.
    void finishReplies(int timeoutMs = 20000) const;
};

// What the listeners saw at each notification of the store.
struct Observed
{
    bool loading = false;
    std::optional<QString> error;
};

// A store fixture that records the busy flag and the error text at every notification.
struct AdminStoreFixture : StoreFixture
{
    QList<Observed> observed;

    AdminStoreFixture()
    {
        signIn(QStringLiteral("adm-token"));
        QObject::connect(store.get(), &LibraryStore::changed, [this]() {
            observed << Observed {seed(store).peek<BusyState>().isLoading, store->errorMessage()};
        });
        scriptNeighbours();
    }

    // The endpoints of the other administrator loaders that these operations reload through, so
    // that those reloads succeed quietly.
    void scriptNeighbours()
    {
        fake.script("GET", "/admin/bookings",
                    FakeReply::json(200, QJsonObject {{"bookings", QJsonArray {}}}));
        fake.script("GET", "/admin/shift-requests",
                    FakeReply::json(200, QJsonObject {{"shift_requests", QJsonArray {}}}));
        fake.script("GET", "/admin/students",
                    FakeReply::json(200, QJsonObject {{"students", QJsonArray {}}}));
    }

    // The requests made, as "METHOD /path below /api", in order.
    QStringList sent() const
    {
        QStringList result;
        for (const auto &request : fake.requests())
            result << request.method + QLatin1Char(' ') + request.path.mid(4);
        return result;
    }
};

} // namespace brevanta::testing
