#pragma once

#include "services/api_service.h"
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

// One endpoint as a row of a table: what it must send, which statuses count as success and how
// it reports a refusal. The table tests below run every row against the fake service.
struct EndpointCase
{
    QString name;
    QString method;
    QString path; // below /api, without the query
    QString query; // the query exactly as sent (percent-encoded), empty for none
    QStringList keys; // body keys in order; empty for a request without a body
    QJsonObject body; // the whole body expected
    QList<int> successStatuses;
    QJsonObject successReply; // a reply body the operation accepts
    QString fixedText;
    bool readsMessage = true; // "message or" failure; false: the fixed text only
    std::function<QCoro::Task<void>(ApiService &)> call;
};

template<typename T> QCoro::Task<void> discardResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Runs the rows of one endpoint table. Each check takes the row's index from the data table.
class EndpointTable
{
public:
    EndpointTable(FakeService &fake, QList<EndpointCase> cases)
        : m_fake(fake)
        , m_cases(std::move(cases))
    { }

    void addRows() const
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < m_cases.size(); ++i)
            QTest::newRow(qPrintable(m_cases.at(i).name)) << i;
    }

    const EndpointCase &row(int index) const { return m_cases.at(index); }
    int indexOf(const QString &name) const
    {
        for (int i = 0; i < m_cases.size(); ++i) {
            if (m_cases.at(i).name == name)
                return i;
        }
        qFatal("no endpoint row named %s", qPrintable(name));
    }

    Outcome<void> callWith(const EndpointCase &c, int status, const QJsonObject &reply) const
    {
        m_fake.clearScripts();
        m_fake.clearRequests();
        m_fake.script(c.method, c.path, FakeReply::json(status, reply));
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        return run(c.call(api));
    }

    Outcome<void> callWithRaw(const EndpointCase &c, int status, const QByteArray &body) const
    {
        m_fake.clearScripts();
        m_fake.clearRequests();
        m_fake.script(c.method, c.path, FakeReply::raw(status, body));
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        return run(c.call(api));
    }

    // The request: method, path, query, headers and the body with its key order.
    void checkRequest(int index) const
    {
        const auto &c = row(index);
        const auto outcome = callWith(c, c.successStatuses.first(), c.successReply);
        QVERIFY2(!outcome.error, qPrintable(outcome.errorText()));
        QCOMPARE(m_fake.requests().size(), 1);
        const auto &request = m_fake.requests().first();
        QCOMPARE(request.method, c.method);
        QCOMPARE(request.path, QStringLiteral("/api") + c.path);
        QCOMPARE(request.query.query(QUrl::FullyEncoded), c.query);
        QCOMPARE(request.header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(request.header("accept"), QByteArray("application/json"));
        QVERIFY(request.header("content-type").startsWith("application/json"));
        QCOMPARE(request.jsonKeys(), c.keys);
        if (c.keys.isEmpty())
            QVERIFY(request.body.isEmpty());
        else
            QCOMPARE(request.json(), c.body);
    }

    // Only the row's statuses count as success; a neighbouring 2xx is a failure.
    void checkStatuses(int index) const
    {
        const auto &c = row(index);
        for (int status : c.successStatuses) {
            const auto outcome = callWith(c, status, c.successReply);
            QVERIFY2(!outcome.error, qPrintable(QString::number(status) + ": " + outcome.errorText()));
        }
        for (int status : {200, 201, 202, 204}) {
            if (c.successStatuses.contains(status))
                continue;
            const auto outcome = callWith(c, status, c.successReply);
            QVERIFY2(outcome.error, qPrintable(QString::number(status)));
            // A 204 reply carries no body, which a message-reading row cannot parse.
            if (status != 204 || !c.readsMessage)
                QCOMPARE(outcome.error->message(), c.fixedText);
        }
    }

    // A refusal with a "message" shows it where the row reads it; one without shows the fixed text.
    void checkFailures(int index) const
    {
        const auto &c = row(index);
        auto outcome = callWith(c, 422, QJsonObject {{"message", "Refused by the branch"}});
        QVERIFY(outcome.error);
        QVERIFY(outcome.error->isServiceFailure());
        QCOMPARE(outcome.error->message(),
                 c.readsMessage ? QStringLiteral("Refused by the branch") : c.fixedText);

        outcome = callWith(c, 500, QJsonObject {{"error", "x"}});
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->message(), c.fixedText);

        outcome = callWith(c, 422, QJsonObject {{"message", QJsonValue::Null}});
        QCOMPARE(outcome.error->message(), c.fixedText);

        // An empty message is passed on as sent; the store's table words it.
        outcome = callWith(c, 409, QJsonObject {{"message", ""}});
        QCOMPARE(outcome.error->message(), c.readsMessage ? QString() : c.fixedText);

        // A message-reading row must parse the failure body: an HTML page fails with the reader's text.
        outcome = callWithRaw(c, 500, "<html><title>Oops</title></html>");
        QVERIFY(outcome.error);
        if (c.readsMessage) {
            QVERIFY(!outcome.error->isServiceFailure());
            QVERIFY2(outcome.error->message().startsWith("FormatException"), qPrintable(outcome.errorText()));
        } else {
            QCOMPARE(outcome.error->message(), c.fixedText);
        }
    }

private:
    FakeService &m_fake;
    QList<EndpointCase> m_cases;
};

} // namespace brevanta::testing
