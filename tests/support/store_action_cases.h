#pragma once

#include "services/library_store.h"
#include "support/fake_service.h"
#include "support/test_env.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <utility>

namespace brevanta::testing {

// One store action as a row: the request it makes with its arguments, the reply that satisfies it
// and the reloads that must follow, in order ("GET /admin/students").
struct ActionCase
{
    QString name;
    QString method;
    QString path;
    QJsonObject body; // the whole body expected; empty for a request without one
    int successStatus = 200;
    QJsonObject successReply;
    QStringList reloads;
    QString fixedFailure; // set where a refusal's message is not read
    std::function<QCoro::Task<ActionOutcome>(LibraryStore &)> call;
};

class ActionTable
{
public:
    explicit ActionTable(QList<ActionCase> cases)
        : m_cases(std::move(cases))
    { }

    void addRows() const
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < m_cases.size(); ++i)
            QTest::newRow(qPrintable(m_cases.at(i).name)) << i;
    }

    static QString requestName(const RecordedRequest &request)
    {
        return request.method + QLatin1Char(' ') + request.path.mid(4); // below "/api"
    }

    // The request with the action's arguments, then exactly the named reloads, the flag lowered and true.
    void checkSuccess(int index) const
    {
        const auto &c = m_cases.at(index);
        StoreFixture f;
        f.signIn();
        f.fake.script(c.method, c.path, FakeReply::json(c.successStatus, c.successReply));
        for (const auto &reload : c.reloads) {
            const auto parts = reload.split(QLatin1Char(' '));
            f.fake.script(parts.at(0), parts.at(1), FakeReply::json(200, QJsonObject {}));
        }
        bool sawBusy = false;
        QObject::connect(f.store.get(), &LibraryStore::changed,
                         [&]() { sawBusy = sawBusy || f.store->busy().isLoading; });

        const auto outcome = run(c.call(*f.store));
        QCOMPARE(outcome.value, std::optional<bool>(true));
        QVERIFY(sawBusy);
        QVERIFY(!f.store->busy().isLoading);
        QVERIFY2(!f.store->errorMessage(), qPrintable(f.store->errorMessage().value_or(QString())));

        const auto &requests = f.fake.requests();
        QVERIFY(!requests.isEmpty());
        QCOMPARE(requestName(requests.first()), c.method + QLatin1Char(' ') + c.path);
        if (c.body.isEmpty())
            QVERIFY(requests.first().body.isEmpty());
        else
            QCOMPARE(requests.first().json(), c.body);
        QStringList reloads;
        for (qsizetype i = 1; i < requests.size(); ++i)
            reloads << requestName(requests.at(i));
        QCOMPARE(reloads, c.reloads);
    }

    // A refusal: the service's message in the error text, no reload, the flag lowered and false.
    void checkFailure(int index) const
    {
        const auto &c = m_cases.at(index);
        StoreFixture f;
        f.signIn();
        f.fake.script(c.method, c.path,
                      FakeReply::json(422, QJsonObject {{"message", "  Not allowed here  "}}));
        const auto outcome = run(c.call(*f.store));
        QCOMPARE(outcome.value, std::optional<bool>(false));
        const QString shown = c.fixedFailure.isEmpty() ? QStringLiteral("Not allowed here") : c.fixedFailure;
        QCOMPARE(f.store->errorMessage(), std::optional<QString>(shown));
        QVERIFY(!f.store->busy().isLoading);
        QCOMPARE(f.fake.requests().size(), 1);
        QVERIFY(f.notifications >= 2);
    }

private:
    QList<ActionCase> m_cases;
};

} // namespace brevanta::testing
