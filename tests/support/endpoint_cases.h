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
    QJsonObject body; // the body's values expected (every key's, or those the test can know)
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
        const QJsonObject sent = request.json();
        for (auto it = c.body.begin(); it != c.body.end(); ++it)
            QCOMPARE(sent.value(it.key()), it.value());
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
            auto outcome = callWith(c, status, c.successReply);
            QVERIFY2(outcome.error, qPrintable(QString::number(status)));
            // A 204 reply carries no body, which a message-reading row cannot parse.
            if (status == 204 && c.readsMessage)
                continue;
            QVERIFY(outcome.error->isServiceFailure());
            QCOMPARE(outcome.error->message(), c.fixedText);
            if (status == 204)
                continue;
            // Refused with a 2xx status, the service's message is shown where the row reads it.
            outcome = callWith(c, status, QJsonObject {{"message", "Refused here"}});
            QVERIFY2(outcome.error, qPrintable(QString::number(status)));
            QVERIFY(outcome.error->isServiceFailure());
            QCOMPARE(outcome.error->message(), c.readsMessage ? QStringLiteral("Refused here") : c.fixedText);
        }
    }

    // A refusal with a "message" shows it where the row reads it, an empty one as sent (the store's table
    // words it); one without, or with a null one, shows the fixed text.
    void checkFailures(int index) const
    {
        const auto &c = row(index);
        const QString fixed = c.fixedText;
        const struct
        {
            int status;
            QJsonObject reply;
            QString shown;
        } refusals[] = {
            {422, {{"message", "Refused by the branch"}}, c.readsMessage ? "Refused by the branch" : fixed},
            {404, {{"message", "Not found"}}, c.readsMessage ? "Not found" : fixed},
            {500, {{"message", "Not today"}}, c.readsMessage ? "Not today" : fixed},
            {409, {{"message", ""}}, c.readsMessage ? "" : fixed},
            {422, {{"message", ""}}, c.readsMessage ? "" : fixed},
            {422, {{"message", QJsonValue::Null}}, fixed},
            {500, {{"message", QJsonValue::Null}}, fixed},
            {500, {{"error", "x"}}, fixed},
            {500, {}, fixed},
            {404, {}, fixed},
            {422, {}, fixed},
        };
        for (const auto &refusal : refusals) {
            const auto outcome = callWith(c, refusal.status, refusal.reply);
            QVERIFY2(outcome.error, qPrintable(QString::number(refusal.status)));
            QVERIFY(outcome.error->isServiceFailure());
            QCOMPARE(outcome.error->message(), refusal.shown);
        }

        // A message-reading row must parse the failure body: a page that is not JSON fails with the
        // reader's own text; a row that does not read it shows the fixed text.
        for (int status : {500, 502}) {
            const auto outcome = callWithRaw(c, status, "<html><title>Oops</title></html>");
            QVERIFY(outcome.error);
            QCOMPARE(outcome.error->isServiceFailure(), !c.readsMessage);
            if (c.readsMessage)
                QVERIFY2(outcome.error->message().startsWith("FormatException"),
                         qPrintable(outcome.errorText()));
            else
                QCOMPARE(outcome.error->message(), fixed);
        }
    }

private:
    FakeService &m_fake;
    QList<EndpointCase> m_cases;
};

// A REST suite's table tests: the request each row sends, the statuses that count as success and the
// failure texts. A suite derives from it with its rows and adds its own tests:
//   class ApiStudentTest : public EndpointTableTest
//   {
//       Q_OBJECT
//   public:
//       ApiStudentTest() : EndpointTableTest(studentCases()) { }
//   private slots:
//       void dashboardResult() { ... m_fake.script(...) ... }
//   };
class EndpointTableTest : public QObject
{
    Q_OBJECT
protected:
    explicit EndpointTableTest(QList<EndpointCase> cases)
        : m_table(m_fake, std::move(cases))
    { }

    FakeService m_fake;
    EndpointTable m_table;

private slots:
    void request_data() { m_table.addRows(); }
    void request()
    {
        QFETCH(int, row);
        m_table.checkRequest(row);
    }

    void successStatuses_data() { m_table.addRows(); }
    void successStatuses()
    {
        QFETCH(int, row);
        m_table.checkStatuses(row);
    }

    void failureTexts_data() { m_table.addRows(); }
    void failureTexts()
    {
        QFETCH(int, row);
        m_table.checkFailures(row);
    }
};

} // namespace brevanta::testing
