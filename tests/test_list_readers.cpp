// The two readers of a list reply, Qt's parser and the fast reader the loaders use: for the same bytes,
// the same records or the same failure.

#include "models/api_error.h"
#include "models/fast_json.h"
#include "models/list_reading.h"
#include "models/models.h"
#include "services/api_service.h"

#include <QtTest>

#include <algorithm>
#include <bit>

using namespace brevanta;

namespace {

// A list's records, or the text of the failure it gave.
template<typename T> struct Outcome
{
    QList<T> records;
    QString failure;
    bool operator==(const Outcome &) const = default;
};

template<typename T, typename Read> Outcome<T> outcomeOf(Read read)
{
    try {
        return {read(), {}};
    } catch (const ApiError &error) {
        return {{}, error.textForm()};
    }
}

const QStringList listKeys {QStringLiteral("items"), QStringLiteral("data")};

// Both readers of one body, through the client's list shapes: the fast reader with Qt's parser behind
// it where it leaves a body, and Qt's parser alone.
template<typename T> void compareReaders(const QByteArray &body, const QString &failure)
{
    const ApiService::Response response {200, body};
    const auto fast = outcomeOf<T>([&] { return ApiService::_listShape<T>(response, listKeys, "Failed."); });
    const auto qt = outcomeOf<T>([&] { return ApiService::_qtListShape<T>(response, listKeys, "Failed."); });
    QCOMPARE(qt.failure, failure);
    QCOMPARE(fast.failure, qt.failure);
    QCOMPARE(fast.records.size(), qt.records.size());
    for (qsizetype i = 0; i < qt.records.size(); ++i)
        QVERIFY2(fast.records.at(i) == qt.records.at(i), qPrintable(QStringLiteral("record %1").arg(i)));
}

// Whether the fast reader gives every number as Qt's parser does, bit for bit (== takes -0.0 for 0).
bool sameNumbers(const json::QtValue &qt, const json::FastValue &fast)
{
    switch (qt.kind()) {
    case json::Kind::Number:
        return fast.kind() == json::Kind::Number
            && std::bit_cast<quint64>(qt.toDouble()) == std::bit_cast<quint64>(fast.toDouble());
    case json::Kind::Array: {
        QList<json::FastValue> elements;
        fast.forEachElement([&elements](const json::FastValue &element) { elements.append(element); });
        const QJsonArray array = qt.toQt().toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!sameNumbers(json::QtValue(array.at(i)), elements.value(i)))
                return false;
        }
        return array.size() == elements.size();
    }
    case json::Kind::Object: {
        const QJsonObject object = qt.toQt().toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Keys past ASCII (a byte-order mark) are spelt apart by the two readers, and no record reads
            // them.
            const QByteArray key = it.key().toUtf8();
            if (std::any_of(key.begin(), key.end(), [](char c) { return uchar(c) >= 0x80; }))
                continue;
            const QLatin1StringView name(key);
            if (!sameNumbers(qt.toObject().value(name), fast.toObject().value(name)))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

QByteArray students(const QByteArray &fields)
{
    return R"({"data":[{"id":1,"name":"Asha"},{"id":2,)" + fields + "}]}";
}

} // namespace

class ListReadersTest : public QObject
{
    Q_OBJECT
private slots:
    void sameRecordsOrSameFailure_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Qt's failure, or none.
        QTest::addColumn<QString>("failure");
        // Whether the fast reader reads the body itself rather than leaving it to Qt's parser.
        QTest::addColumn<bool>("fastReads");

        const QString illegalNumber = QStringLiteral("FormatException: illegal number (at offset %1)");
        // Numbers below the least double: Qt's parser refuses them, wherever they stand.
        QTest::newRow("underflow") << students(R"("wallet_balance":1e-400)") << illegalNumber.arg(63)
                                   << false;
        QTest::newRow("underflow, below half the least subnormal")
            << students(R"("wallet_balance":2.4e-324)") << illegalNumber.arg(65) << false;
        QTest::newRow("underflow, negative")
            << students(R"("name":-1e-400)") << illegalNumber.arg(54) << false;
        QTest::newRow("underflow, without an exponent")
            << students(R"("wallet_balance":0.)" + QByteArray(400, '0') + "1") << illegalNumber.arg(460)
            << false;
        QTest::newRow("underflow, in a nested object")
            << students(R"("active_booking":{"seat_number":5e-500})") << illegalNumber.arg(78) << false;
        QTest::newRow("underflow, in a field no record reads")
            << QByteArray(R"({"data":[],"meta":{"total":1e-400}})") << illegalNumber.arg(33) << false;
        // Numbers that only look small are read.
        QTest::newRow("least subnormal") << students(R"("wallet_balance":4.9e-324)") << QString() << true;
        QTest::newRow("zero, any exponent")
            << students(R"("wallet_balance":0e-400,"name":-0.000e-999)") << QString() << true;
        // Qt's parser keeps an integral number as an integer: a negative zero reads as 0.
        QTest::newRow("negative zero") << students(R"("wallet_balance":-0.0)") << QString() << true;
        QTest::newRow("negative zero, exponent")
            << students(R"("wallet_balance":-0e0,"active_booking":{"seat_number":-0E+2})") << QString()
            << true;
        QTest::newRow("negative zero, exponent below the least double")
            << students(R"("wallet_balance":-0e-400)") << QString() << true;

        // Byte-order marks at the start of a text: Qt's parser keeps one written as an escape and drops
        // a raw one from a text that has no escape.
        QTest::newRow("escaped mark starting a text")
            << students(R"("name":"\ufeffRavi")") << QString() << true;
        QTest::newRow("escaped mark alone") << students(R"("name":"\uFEFF")") << QString() << true;
        QTest::newRow("two escaped marks") << students(R"("name":"\ufeff\ufeffRavi")") << QString() << true;
        QTest::newRow("raw mark, then an escaped one")
            << students("\"name\":\"\xEF\xBB\xBF\\ufeffRavi\"") << QString() << true;
        QTest::newRow("raw mark starting a text")
            << students("\"name\":\"\xEF\xBB\xBFRavi\"") << QString() << true;
        QTest::newRow("raw mark inside a text")
            << students("\"name\":\"Ra\xEF\xBB\xBFvi\"") << QString() << true;
        QTest::newRow("escaped mark in an active booking")
            << students(R"("active_booking":{"seat_number":"\ufeffA-1","plan_name":"\ufeff"})") << QString()
            << true;
        // Byte-order marks at the start of a key: no record's name matches, and an object shown as text
        // keeps both keys where a raw mark stands apart from the key without it.
        QTest::newRow("raw mark starting a key of a nested object")
            << students("\"active_booking\":{\"\xEF\xBB\xBFseat_number\":\"A-1\"}") << QString() << true;
        QTest::newRow("raw mark starting a key beside the key without it")
            << students("\"name\":{\"\xEF\xBB\xBF"
                        "a\":1,\"a\":2}")
            << QString() << true;
        QTest::newRow("escaped mark starting a key")
            << students(R"("\ufeffname":"Ravi","status":{"\ufeffa":1,"a":2})") << QString() << true;
        QTest::newRow("raw mark starting a key of the body") << QByteArray("{\"\xEF\xBB\xBF"
                                                                           "data\":[{\"id\":1}]}")
                                                             << QString() << true;

        // Where the list stands: the first key present, the last of a repeated key, and every element
        // an object, checked before any is read.
        QTest::newRow("list under the second key, after other arrays")
            << QByteArray(R"({"errors":[1],"data":[{"id":1}],"meta":{"pages":[2]}})") << QString() << true;
        QTest::newRow("first key present wins")
            << QByteArray(R"({"data":[{"id":1}],"items":[{"id":2},{"id":3}]})") << QString() << true;
        QTest::newRow("first key null")
            << QByteArray(R"({"items":null,"data":[{"id":4}]})") << QString() << true;
        QTest::newRow("repeated key, the last one")
            << QByteArray(R"({"data":[{"id":1}],"data":[{"id":2},{"id":3}]})") << QString() << true;
        QTest::newRow("stray element")
            << QByteArray(R"({"data":[{"id":1,"wallet":{"balance":"x"}},7]})")
            << QStringLiteral("FormatException: a list element is not an object") << true;
        QTest::newRow("not a list") << QByteArray(R"({"data":{"id":1}})")
                                    << QStringLiteral("FormatException: \"items\" is not a list") << true;
        QTest::newRow("no list") << QByteArray(R"({"success":true})") << QString() << true;
        QTest::newRow("empty list, spaces") << QByteArray(" {\n\"data\" : [ ] }\r\n") << QString() << true;
        QTest::newRow("bookings with nested records")
            << QByteArray(R"({"data":[{"id":1,"seat":{"id":2,"seat_number":"B4"},"library_plan":{"id":3,)"
                          R"("name":"Monthly","shift":{"id":1,"name":"Morning"}}},{"id":2,"seat":{"id":2,)"
                          R"("seat_number":"B4"},"library_plan":{"id":3,"name":"Monthly","shift":{"id":1,)"
                          R"("name":"Evening"}}}]})")
            << QString() << true;
        // Bodies the fast reader leaves to Qt's parser.
        QTest::newRow("truncated") << QByteArray(R"({"data":[{"id":1},{"id":)")
                                   << QStringLiteral("FormatException: unterminated object (at offset 24)")
                                   << false;
        QTest::newRow("trailing text")
            << QByteArray(R"({"data":[]} x)")
            << QStringLiteral("FormatException: garbage at the end of the document (at offset 12)") << false;
        QTest::newRow("member in a list")
            << QByteArray(R"({"data":[{"id":1},"name":"Asha"]})")
            << QStringLiteral("FormatException: missing value separator (at offset 25)") << false;
        // The fast reader checks a list as it reads it: what Qt's parser refuses fails as Qt fails, even
        // after a failure of the list's or a record's own, or in a list not read.
        QTest::newRow("a record's failure, then a bad value")
            << QByteArray(R"({"data":[{"id":1,"library_plan":{"shift":[1]}},{"id":tru}]})")
            << QStringLiteral("FormatException: illegal value (at offset 57)") << false;
        QTest::newRow("stray element, then an underflow")
            << QByteArray(R"({"data":[7,{"id":1e-400}]})") << illegalNumber.arg(23) << false;
        QTest::newRow("underflow in a list not read")
            << QByteArray(R"({"data":[{"id":1}],"errors":[{"x":1e-400}]})") << illegalNumber.arg(40) << false;
        QTest::newRow("underflow in the list a repeated key replaces")
            << QByteArray(R"({"data":[1e-400],"data":[{"id":1}]})") << illegalNumber.arg(15) << false;
        QTest::newRow("member in a list before the list")
            << QByteArray(R"({"errors":[1,"a":2],"data":[{"id":1}]})")
            << QStringLiteral("FormatException: missing value separator (at offset 17)") << false;
        QTest::newRow("nested deeper than the fast reader goes")
            << R"({"data":[{"id":1}],"x":)" + QByteArray(600, '[') + QByteArray(600, ']') + "}" << QString()
            << false;
        QTest::newRow("nested as deep as the fast reader goes")
            << R"({"data":[{"id":1}],"x":)" + QByteArray(510, '[') + QByteArray(510, ']') + "}" << QString()
            << true;
        // An escape the SIMD parser refuses and Qt's parser takes as the character escaped.
        QTest::newRow("unknown escape")
            << QByteArray(R"({"data":[{"id":1,"name":"\x41"}]})") << QString() << false;
    }
    void sameRecordsOrSameFailure()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(bool, fastReads);
        // Room after the body, as the client leaves it, so that the fast reader reads it in place.
        QByteArray padded = body;
        padded.reserve(body.size() + json::fastReadPadding);
        for (const QByteArray &bytes : {body, padded}) {
            compareReaders<StudentModel>(bytes, failure);
            compareReaders<Booking>(bytes, failure);
            // A failure of the list's own rules counts as read: the fast reader gave it.
            bool read = true;
            try {
                read = json::readListFast<StudentModel>(bytes, listKeys, false).has_value();
            } catch (const ApiError &) { }
            QCOMPARE(read, fastReads);
            json::FastDocument fast;
            if (fast.parse(bytes))
                QVERIFY(sameNumbers(json::QtValue(QJsonDocument::fromJson(bytes).object()), fast.root()));
        }
    }

    // The fast reader reads a list's elements one at a time, and rows whose nested object the body
    // spells alike still share one record; one spelled otherwise, under the same id or not, is its own.
    void rowsShareNestedRecordsSpelledAlike()
    {
        const QByteArray seat = R"("seat":{"id":2,"seat_number":"B4","type":"premium"})";
        const QByteArray plan
            = R"("library_plan":{"id":3,"name":"Monthly","shift":{"id":1,"name":"Morning"}})";
        const QByteArray body = R"({"data":[{"id":1,)" + seat + "," + plan + R"(},{"id":2,)" + seat + ","
            + plan
            + R"(},{"id":3,"seat":{"id":2,"seat_number":"B5","type":"premium"},"library_plan":{"id":3,)"
              R"("name":"Monthly","shift":{"id":1,"name":"Evening"}}},{"id":4,)"
            + seat + "," + plan + "}]}";
        const auto bookings = json::readListFast<Booking>(body, listKeys, false);
        QVERIFY(bookings);
        QCOMPARE(bookings->size(), 4);
        QVERIFY(bookings->at(0).seat.isSharedWith(bookings->at(1).seat));
        QVERIFY(bookings->at(0).libraryPlan.isSharedWith(bookings->at(1).libraryPlan));
        QVERIFY(!bookings->at(0).seat.isSharedWith(bookings->at(2).seat));
        QCOMPARE(bookings->at(2).seatNumber, std::optional<QString>("B5"));
        QCOMPARE(bookings->at(2).shiftName, QString("Evening"));
        QCOMPARE(bookings->at(3).shiftName, QString("Morning"));
        QCOMPARE(bookings->at(3).seatNumber, std::optional<QString>("B4"));
    }
};

QTEST_GUILESS_MAIN(ListReadersTest)
#include "test_list_readers.moc"
