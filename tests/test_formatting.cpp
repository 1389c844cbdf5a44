/*
 * Checks the text helpers for seat names, amounts and payment times against tables of inputs and
 * expected strings. Qt Test pairs a slot with the one of the same name ending in _data: the data
 * slot fills the table, then the test slot runs once per row. QFETCH reads a cell by column name
 * and type, so both must match the addColumn call. Rows share no state, so they can be added or
 * reordered freely.
 */
#include "models/formatting.h"

#include <QtTest>

#include <limits>

using namespace brevanta;

class FormattingTest : public QObject
{
    Q_OBJECT
private slots:
    void formatSeatName_data()
    {
        // The column is a QVariant so that a row can also hold no label at all, which a QString
        // column could not tell apart from empty text.
        QTest::addColumn<QVariant>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare number") << QVariant("12") << "12";
        QTest::newRow("Seat 12") << QVariant("Seat 12") << "12";
        QTest::newRow("seat #12") << QVariant("seat #12") << "12";
        QTest::newRow("SEAT#12") << QVariant("SEAT#12") << "12";
        QTest::newRow("Seat # 12") << QVariant("Seat # 12") << "12";
        QTest::newRow("#12") << QVariant("#12") << "12";
        QTest::newRow("padded") << QVariant("  Seat 12  ") << "12";
        QTest::newRow("repeated prefix") << QVariant("Seat Seat 7") << "7";
        QTest::newRow("keeps case of the rest") << QVariant("seat A-3b") << "A-3b";
        // "seat #" is removed as a whole, then the single "#" step takes the next one.
        QTest::newRow("Seat ##4") << QVariant("Seat ##4") << "4";
        // With two blanks the first hash is not taken along with the word, so the single hash step
        // removes one of the two and "#4" remains.
        QTest::newRow("Seat  ##4") << QVariant("Seat  ##4") << "#4";
        QTest::newRow("Seat alone") << QVariant("Seat") << "N/A";
        QTest::newRow("seat then blanks") << QVariant("SEAT   ") << "N/A";
        QTest::newRow("hash alone") << QVariant("#") << "N/A";
        QTest::newRow("blank") << QVariant("   ") << "N/A";
        QTest::newRow("empty") << QVariant("") << "N/A";
        // Lower-case "null" counts as no name, while "Null" in the last row is kept: this
        // comparison respects case, unlike the one for the seat prefix.
        QTest::newRow("null text") << QVariant("null") << "N/A";
        QTest::newRow("N/A") << QVariant(" N/A ") << "N/A";
        QTest::newRow("none") << QVariant() << "N/A";
        // The prefix goes only before a blank, a hash or the end of the text, so "Seat-12" and
        // "Seats 3" stay whole.
        QTest::newRow("Seat-12") << QVariant("Seat-12") << "Seat-12";
        QTest::newRow("Seats 3") << QVariant("Seats 3") << "Seats 3";
        QTest::newRow("A-3") << QVariant("A-3") << "A-3";
        QTest::newRow("Null is a name") << QVariant("Null") << "Null";
    }
    void formatSeatName()
    {
        QFETCH(QVariant, label);
        QFETCH(QString, expected);
        // An invalid QVariant becomes nullopt. Calling toString() on it would give an empty string
        // and merely repeat the "empty" row.
        const std::optional<QString> input
            = label.isValid() ? std::optional<QString>(label.toString()) : std::nullopt;
        QCOMPARE(brevanta::formatSeatName(input), expected);
    }

    void toSmartString_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 250.0 << "250";
        QTest::newRow("half") << 250.5 << "250.50";
        // The choice of decimals depends on the value, not on the rounded text: 99.999 is not
        // whole, so it becomes "100.00" and not "100".
        QTest::newRow("rounds up") << 99.999 << "100.00";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("negative") << -20.0 << "-20";
        QTest::newRow("negative fraction") << -2.5 << "-2.50";
        QTest::newRow("tenth") << 0.1 << "0.10";
        // 1.005 is stored just below 1.005, so it rounds down.
        QTest::newRow("exact value rounding") << 1.005 << "1.00";
        QTest::newRow("no separators") << 1234567.0 << "1234567";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NaN";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "Infinity";
        // Fifteen digits are still exact in a double, so the figure is written out in full; 1e300
        // in the next row switches to the exponent form.
        QTest::newRow("largest written out") << 999999999999999.0 << "999999999999999";
        QTest::newRow("beyond any figure") << 1e300 << "1.00e+300";
    }

    // Amounts with fixed decimals and in whole rupees: beyond any real figure, a bounded form.
    void boundedAmounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("twoDecimals");
        QTest::addColumn<QString>("whole");
        // Halves round away from zero: 1500.5 gives 1501 and -2.5 gives -3.
        QTest::newRow("usual") << 1500.5 << "1500.50"
                               << "1501";
        QTest::newRow("negative half") << -2.5 << "-2.50"
                                       << "-3";
        // Rounding -0.4 to a whole amount gives zero, which must appear without a minus sign.
        QTest::newRow("small negative") << -0.4 << "-0.40"
                                        << "0";
        QTest::newRow("largest written out") << 999999999999999.0 << "999999999999999.00"
                                             << "999999999999999";
        QTest::newRow("beyond any figure") << 1e300 << "1.00e+300"
                                           << "1.00e+300";
        QTest::newRow("far below") << -1e300 << "-1.00e+300"
                                   << "-1.00e+300";
        // Infinity reads "inf" here but "Infinity" from toSmartString.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "inf"
                                  << "inf";
    }
    void boundedAmounts()
    {
        QFETCH(double, value);
        QFETCH(QString, twoDecimals);
        QFETCH(QString, whole);
        QCOMPARE(NumFormatting::fixedAmount(value, 2), twoDecimals);
        QCOMPARE(NumFormatting::wholeAmount(value), whole);
    }
    void toSmartString()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumFormatting::toSmartString(value), expected);
    }

    void paymentTimes_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("twelve");
        QTest::addColumn<QString>("twentyFour");
        QTest::newRow("afternoon") << "2025-03-05T15:07:00"
                                   << "05 Mar 2025, 3:07 PM"
                                   << "05 Mar 2025, 15:07";
        QTest::newRow("midnight") << "2025-12-01 00:05:09"
                                  << "01 Dec 2025, 12:05 AM"
                                  << "01 Dec 2025, 00:05";
        QTest::newRow("noon") << "2025-01-31T12:00:00"
                              << "31 Jan 2025, 12:00 PM"
                              << "31 Jan 2025, 12:00";
        QTest::newRow("UTC kept") << "2025-03-05T23:30:00.000000Z"
                                  << "05 Mar 2025, 11:30 PM"
                                  << "05 Mar 2025, 23:30";
        // 01:00 at +05:30 is 19:30 UTC on the day before, so the date changes too.
        QTest::newRow("offset to UTC") << "2025-03-06T01:00:00+05:30"
                                       << "05 Mar 2025, 7:30 PM"
                                       << "05 Mar 2025, 19:30";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // Text that cannot be read as a time comes back unchanged.
        QTest::newRow("malformed") << "2025-13-40 99:99"
                                   << "2025-13-40 99:99"
                                   << "2025-13-40 99:99";
    }
    void paymentTimes()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, twelve);
        QFETCH(QString, twentyFour);
        QCOMPARE(paymentTime12(createdAt), twelve);
        QCOMPARE(paymentTime24(createdAt), twentyFour);
    }
};

QTEST_GUILESS_MAIN(FormattingTest)
#include "test_formatting.moc"
