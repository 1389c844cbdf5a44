/*
 * Checks that OrderedJson writes its keys in insertion order, that Qt's parser gets the same texts
 * back from its output, and that the service root is derived from the base URL setting. The tests
 * need no widgets, so they run under a plain core application.
 */
#include "models/ordered_json.h"
#include "models/service_config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace brevanta;

class OrderedJsonTest : public QObject
{
    Q_OBJECT
private slots:
    void keepsInsertionOrderAndEscapes()
    {
        OrderedJson body {{"zeta", 1}, {"alpha", "a\"b"}, {"mid", QJsonValue::Null}};
        body.insert("list", QJsonArray {1, "x"});
        body.insert("nested", OrderedJson {{"b", true}, {"a", 2.5}});
        body.insert("zeta", 3); // replaced in place
        QCOMPARE(body.keys(), (QStringList {"zeta", "alpha", "mid", "list", "nested"}));
        // QJsonObject would sort these keys, so the comparison is made on the raw bytes, where
        // order and escaping both show.
        const QByteArray expected = "{\"zeta\":3,\"alpha\":\"a\\\"b\",\"mid\":null,\"list\":[1,\"x\"],"
                                    "\"nested\":{\"b\":true,\"a\":2.5}}";
        QCOMPARE(body.toJson(), expected);
        QCOMPARE(body.toObject().value("nested").toObject().value("a").toDouble(), 2.5);
    }

    // What the session store writes, Qt's parser reads back: a text starting with a byte-order mark
    // keeps it, in keys, values and nested objects.
    void textsStartingWithAByteOrderMarkReadBackWhole()
    {
        // Two marks stand in front, so losing even one of them makes the comparison fail.
        const QString marked = QStringLiteral("\uFEFF\uFEFFRavi \uFEFF");
        const OrderedJson body {{marked, marked}, {"list", QJsonArray {marked}}};
        OrderedJson outer {{"inner", QJsonValue::Null}};
        outer.insert("inner", body);
        const QJsonObject read = QJsonDocument::fromJson(outer.toJson()).object().value("inner").toObject();
        QCOMPARE(read.value(marked).toString(), marked);
        QCOMPARE(read.value("list").toArray().at(0).toString(), marked);
    }

    void serviceRootDropsOnlyTheTrailingApi()
    {
        // The host also contains "api", which must survive. The setting outlives this test, so its
        // earlier value is kept to be put back.
        const QString saved = baseUrlSetting();
        setBaseUrlSetting("https://api.example.com/api");
        QCOMPARE(serviceRootUrl(), QString("https://api.example.com"));
        setBaseUrlSetting(saved);
    }
};

QTEST_GUILESS_MAIN(OrderedJsonTest)
#include "test_ordered_json.moc"
