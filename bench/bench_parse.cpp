// Parsing a list reply into records against parsing the same bytes into a bare QJsonDocument.

#include "admin_lists.h"
#include "models/models.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <benchmark/benchmark.h>

using namespace brevanta;

namespace {

// Builds two list replies of 10,000 rows each, one of students and one of bookings, and times the
// steps from JSON text to records over them. Each body is made once and then shared by the
// benchmarks of its kind, so their times refer to the same bytes. The templates take the record
// type, and the BM functions bind it to the matching body. Both bodies keep their rows under the
// key "data", which the builders and the readers must agree on.
constexpr int kRows = 10000;

// A date-time on one of the days of a year, as the service writes them.
QString timestamp(int i)
{
    // Steps of 3137 seconds (52 min 17 s) spread the rows over the year: row 0 is at 08:00:00 on 1
    // January, row 1 at 08:52:17, and row 9999 lands on 29 December, so 10,000 rows stay within
    // 2024.
    const QDateTime at = QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC).addSecs(qint64(i) * 3137);
    // The six zeros and the Z are literal text in the format, so the Z is true only because the
    // value is built in UTC.
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z"));
}

QString day(int i)
{
    // The remainder wraps the date after 365 days: 364 gives 2024-12-30 and 365 gives 2024-01-01
    // again.
    return QDate(2024, 1, 1).addDays(i % 365).toString(Qt::ISODate);
}

// Rows look like the service's: some numbers as texts, nulls, nested objects.
QByteArray studentsBody()
{
    QJsonArray rows;
    for (int i = 0; i < kRows; ++i) {
        // The two kinds of empty differ: every seventh email is the text "null", while every third
        // photo_url is a real JSON null.
        QJsonObject row {
            {"id", i + 1},
            {"name", QStringLiteral("Student %1 Kumar").arg(i)},
            {"mobile", QString::number(9800000000LL + i)},
            {"email",
             i % 7 == 0 ? QJsonValue("null") : QJsonValue(QStringLiteral("student%1@mail.example").arg(i))},
            {"gender", i % 2 ? "male" : "female"},
            {"address", QStringLiteral("House %1, Sector %2, New Delhi").arg(i).arg(i % 60)},
            {"student_code", QStringLiteral("STU-%1").arg(i, 5, 10, QLatin1Char('0'))},
            {"photo_url", i % 3 ? QJsonValue(QStringLiteral("students/photo_%1.jpg").arg(i)) : QJsonValue()},
            {"branch_id", QString::number(1 + i % 4)},
            {"branch_name", "Main Reading Hall"},
            {"branch_address", "12 Library Road"},
            {"branch_code", "LIB001"},
            {"branch_contact", "+91 11 5555 0101"},
            {"status", i % 11 ? "active" : "inactive"},
            {"created_at", timestamp(i)},
            {"permissions", QJsonArray {"a", "b"}},
        };
        // Odd rows carry the balance as text and even rows as a number inside an object: row 1501
        // gets "501.50", row 1502 gets a wallet with balance 2.
        if (i % 2)
            row.insert("wallet_balance", QString::number(i % 1000) + ".50");
        else
            row.insert("wallet", QJsonObject {{"balance", double(i % 500)}, {"currency", "INR"}});
        if (i % 5 == 0)
            row.insert("active_booking",
                       QJsonObject {{"id", i}, {"seat_number", "A12"}, {"status", "active"}});
        rows.append(row);
    }
    // If this key and the one the readers look up differed, toArray would give an empty array and
    // the conversion loops would time nothing, without an error.
    return QJsonDocument(QJsonObject {{"success", true}, {"data", rows}}).toJson(QJsonDocument::Compact);
}

QByteArray bookingsBody()
{
    QJsonArray rows;
    for (int i = 0; i < kRows; ++i) {
        const QJsonObject shift {{"id", 1 + i % 3},
                                 {"name", i % 3 == 0 ? "Morning" : "Evening"},
                                 {"start_time", "06:00"},
                                 {"end_time", "12:00"}};
        // Id and price follow the same remainder, so one plan id has one price: row 7 gives id 3
        // and the text "1500". Seat type and shift follow other remainders and vary within a plan
        // id.
        const QJsonObject plan {{"id", 1 + i % 5},
                                {"name", "Monthly Premium"},
                                {"price", QString::number(1000 + i % 5 * 250)},
                                {"duration", 30},
                                {"seat_type", i % 4 ? "general" : "premium"},
                                {"shift", shift}};
        const QJsonObject seat {{"id", 1 + i % 120},
                                {"seat_number", QStringLiteral("Seat %1").arg(1 + i % 120)},
                                {"floor", "1"},
                                {"section", "A"},
                                {"type", i % 4 ? "general" : "premium"},
                                {"allowed_gender", "all"},
                                {"status", "active"},
                                {"current_occupant", QStringLiteral("Student %1").arg(i)}};
        const QJsonObject student {{"id", i + 1},
                                   {"name", QStringLiteral("Student %1 Kumar").arg(i)},
                                   {"mobile", QString::number(9800000000LL + i)}};
        QJsonObject row {{"id", i + 1},
                         {"student_id", i + 1},
                         {"student", student},
                         {"seat", seat},
                         {"library_plan", plan},
                         {"start_date", day(i) + QStringLiteral("T00:00:00.000000Z")},
                         {"end_date", day(i + 30) + QStringLiteral("T00:00:00.000000Z")},
                         {"status", i % 9 ? "active" : "pending"},
                         {"created_at", timestamp(i)}};
        // Odd rows also have a fractional price of their own, which can differ from the nested
        // plan's: row 7 has 1250.5 beside "1500". Even rows lack the key.
        if (i % 2)
            row.insert("plan_price", 1250.0 + 0.5);
        rows.append(row);
    }
    return QJsonDocument(QJsonObject {{"success", true}, {"data", rows}}).toJson(QJsonDocument::Compact);
}

const QByteArray &students()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and repeated runs of a benchmark don't build the rows again.
    static const QByteArray body = studentsBody();
    return body;
}

const QByteArray &bookings()
{
    static const QByteArray body = bookingsBody();
    return body;
}

void bareParse(benchmark::State &state, const QByteArray &body)
{
    // The document is local to the iteration, so freeing it is timed along with the parse.
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

template<typename Record> void recordsParse(benchmark::State &state, const QByteArray &body)
{
    for (auto _ : state) {
        // Kept const so that the loop over the rows iterates without detaching the shared array.
        const QJsonArray rows
            = QJsonDocument::fromJson(body).object().value(QLatin1StringView("data")).toArray();
        QList<Record> records;
        records.reserve(rows.size());
        for (const QJsonValue &row : rows)
            records.append(Record::fromJson(row.toObject()));
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

void BM_BareParseStudents(benchmark::State &state)
{
    bareParse(state, students());
}
void BM_StudentRecords(benchmark::State &state)
{
    recordsParse<StudentModel>(state, students());
}
void BM_BareParseBookings(benchmark::State &state)
{
    bareParse(state, bookings());
}
void BM_BookingRecords(benchmark::State &state)
{
    recordsParse<Booking>(state, bookings());
}

} // namespace

BENCHMARK(BM_BareParseStudents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudentRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParseBookings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookingRecords)->Unit(benchmark::kMillisecond);

namespace {
template<typename Record> void convertOnly(benchmark::State &state, const QByteArray &body)
{
    // Parsed before the loop, so the time covers only making the records and freeing them.
    const QJsonArray rows = QJsonDocument::fromJson(body).object().value(QLatin1StringView("data")).toArray();
    for (auto _ : state) {
        QList<Record> records;
        records.reserve(rows.size());
        for (const QJsonValue &row : rows)
            records.append(Record::fromJson(row.toObject()));
        benchmark::DoNotOptimize(records);
    }
}
void BM_StudentConvertOnly(benchmark::State &state)
{
    convertOnly<StudentModel>(state, students());
}
void BM_BookingConvertOnly(benchmark::State &state)
{
    convertOnly<Booking>(state, bookings());
}
} // namespace
BENCHMARK(BM_StudentConvertOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookingConvertOnly)->Unit(benchmark::kMillisecond);

namespace {
// Records + store against the bare parse, both readers, as ratios of one run.
void BM_ListRatiosStudents(benchmark::State &state)
{
    // The explicit reference return type matters: without it the lambda would return a copy of the
    // list instead of the store's own.
    bench::listRatios<StudentModel>(
        state, students(), {QStringLiteral("data")},
        [](StoreSeed s) -> QList<StudentModel> & { return s.students().adminStudents; });
}
void BM_ListRatiosBookings(benchmark::State &state)
{
    bench::listRatios<Booking>(state, bookings(), {QStringLiteral("data")},
                               [](StoreSeed s) -> QList<Booking> & { return s.bookings().adminBookings; });
}
} // namespace
BENCHMARK(BM_ListRatiosStudents)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRatiosBookings)->Iterations(15)->Unit(benchmark::kMillisecond);
