#pragma once

#include "support/test_env.h"

#include <QJsonArray>

namespace brevanta::testing {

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
        store->api->token = QStringLiteral("adm-token");
        QObject::connect(store.get(), &LibraryStore::changed, [this]() {
            observed << Observed {store->isLoading, store->errorMessage()};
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
