/*
 * Makes the large student and booking JSON bodies the benchmarks share, and gives them an
 * application object and this process's memory figures. Each body is built as text on first
 * request and then kept in a function-local static, so later calls return a reference to the same
 * bytes. plainRows goes the other way: it walks such a body with simdjson and flattens each list
 * element into texts and numbers. The caches have no lock around their lookups and insertions, so
 * they are meant for one thread.
 */
#include "admin_lists.h"

#include "theme/app_theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <map>
#include <utility>

namespace brevanta::bench {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Qt keeps references to argc and argv for the application's whole life, so they are static
    // rather than locals.
    static int argc = 1;
    static char name[] = "brevanta_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

bool widgetApplication(benchmark::State &state, const char *filter)
{
    if (!QCoreApplication::instance()) {
        // Must come before the constructor, which picks the platform plugin; a value already set
        // by the user wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "brevanta_bench";
        static char *argv[] = {name, nullptr};
        // Never destroyed: at exit Qt's font cache is gone before a static application would go.
        auto *app = new QApplication(argc, argv);
        AppTheme::apply(*app);
    }
    // An application made by ensureApplication is a plain QCoreApplication, so the cast gives null
    // and the benchmark is skipped.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    state.SkipWithError(
        (QByteArrayLiteral("needs a widget application: run with --benchmark_filter='") + filter + "'")
            .constData());
    return false;
}

MemoryStatus readMemory()
{
    // Both figures stay 0 if the file cannot be opened or lacks the line.
    MemoryStatus status;
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return status;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Both labels are six characters long, so mid(6) drops either one: "VmRSS:   2048 kB"
        // leaves "2048 kB", whose first part gives 2048.
        const auto value = [&line]() { return line.mid(6).trimmed().split(' ').value(0).toLongLong(); };
        if (line.startsWith("VmHWM:"))
            status.peakKiB = value();
        else if (line.startsWith("VmRSS:"))
            status.residentKiB = value();
    }
    return status;
}

void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

namespace {

namespace od = simdjson::ondemand;

// Walks the value depth first and appends each scalar to the row; object keys are dropped. On
// false the row may be partly filled, so the caller must discard it.
bool readPlain(od::value value, PlainRow &row)
{
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS)
        return false;
    switch (type) {
    case od::json_type::object: {
        od::object object;
        if (value.get_object().get(object) != simdjson::SUCCESS)
            return false;
        // On-demand parsing moves forward through the text, so each member is read completely
        // before the loop advances.
        for (auto field : object) {
            od::value member;
            if (field.value().get(member) != simdjson::SUCCESS || !readPlain(member, row))
                return false;
        }
        return true;
    }
    case od::json_type::array: {
        od::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS)
            return false;
        for (auto element : array) {
            od::value item;
            if (std::move(element).get(item) != simdjson::SUCCESS || !readPlain(item, row))
                return false;
        }
        return true;
    }
    case od::json_type::string: {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return false;
        // The view points into the parser's buffers, so the text is copied into a QString of its
        // own.
        row.texts.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
        return true;
    }
    case od::json_type::number: {
        double number = 0;
        if (value.get_double().get(number) != simdjson::SUCCESS)
            return false;
        row.numbers.append(number);
        return true;
    }
    case od::json_type::boolean: {
        bool flag = false;
        if (value.get_bool().get(flag) != simdjson::SUCCESS)
            return false;
        // Booleans join the numbers as 1 or 0, in the place where they stand.
        row.numbers.append(flag ? 1 : 0);
        return true;
    }
    case od::json_type::null:
        // A null adds nothing to the row, so elements with the same keys can give rows of
        // different lengths.
        return value.is_null().value_unsafe();
    }
    return false;
}

} // namespace

QList<PlainRow> plainRows(const QByteArray &body, const QStringList &keys)
{
    QList<PlainRow> rows;
    od::parser parser;
    // simdjson reads a little past the end of its input, so the body is copied into a padded
    // buffer; that copy counts in the floor's time. Text and parser must outlive the document.
    const simdjson::padded_string text(body.constData(), size_t(body.size()));
    od::document document;
    if (parser.iterate(text).get(document) != simdjson::SUCCESS)
        return rows;
    for (const QString &key : keys) {
        // The search for the key before has moved the cursor, so each key starts from the
        // beginning again.
        document.rewind();
        od::array list;
        // A key that is missing or does not hold an array passes the turn to the next one.
        if (document.find_field_unordered(key.toStdString()).get_array().get(list) != simdjson::SUCCESS)
            continue;
        for (auto element : list) {
            od::value item;
            // The row is added before it is read, so a failure drops the whole list rather than
            // return a half-read element.
            if (std::move(element).get(item) != simdjson::SUCCESS || !readPlain(item, rows.emplace_back()))
                return {};
        }
        // The first key with an array settles it, even when that array is empty.
        break;
    }
    return rows;
}

namespace {

// Bodies are written as text, not through QJsonArray, so that making them does not raise the peak
// memory that the memory run reports.
QByteArray studentsBody(int count)
{
    QByteArray body = R"({"students":[)";
    // An estimate per row that spares repeated regrowth while appending.
    body.reserve(qsizetype(count) * 420);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            body += ',';
        // For i = 7 this gives mobile 9000000007, gender female, code STU-00007, balance 73.5 and
        // seat A-7.
        body
            += QStringLiteral(
                   R"({"id":%1,"name":"Student %1","mobile":"9%2","email":"student%1@example.in","gender":"%3",)"
                   R"("address":"House %1, Ring Road, Pune","student_code":"STU-%4","photo_url":"students/%1.jpg",)"
                   R"("branch_id":1,"branch_name":"Central","wallet_balance":%5,"status":"active",)"
                   R"("created_at":"2024-04-01T10:00:00Z","active_booking":{"seat_number":"A-%6","plan_name":"Monthly",)"
                   R"("end_date":"2024-06-30","end_date_raw":"2024-06-30"}})")
                   .arg(i)
                   .arg(i, 9, 10, QLatin1Char('0'))
                   .arg(i % 2 ? "female" : "male")
                   .arg(i, 5, 10, QLatin1Char('0'))
                   .arg((i % 50) * 10.5)
                   .arg(i % 300)
                   .toUtf8();
    }
    body += "]}";
    // No slack beyond the text, so that its capacity is the size the memory benchmark reports.
    body.squeeze();
    return body;
}

QByteArray bookingsBody(int count, int students)
{
    QByteArray body = R"({"bookings":[)";
    body.reserve(qsizetype(count) * 600);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            body += ',';
        // With 10,000 students, i = 7 gives Student 8, mobile 9000000008 as in the students body,
        // seat A-8, plan 4 and active; every fifth booking is expired. The remainder keeps student
        // numbers within 1 to students, which must not be zero.
        body
            += QStringLiteral(
                   R"({"id":%1,"student_name":"Student %2","student_mobile":"9%3","seat_number":"A-%4",)"
                   R"("seat":{"id":%4,"seat_number":"A-%4","type":"general","allowed_gender":"all","status":"active"},)"
                   R"("plan_name":"Monthly","plan_price":1200,"shift_name":"Morning",)"
                   R"("library_plan":{"id":%5,"name":"Monthly","price":1200,"duration":30,"seat_type":"general",)"
                   R"("shift":{"id":1,"name":"Morning","start_time":"06:00","end_time":"12:00"}},)"
                   R"("start_date":"2024-05-01","end_date":"2024-05-31","status":"%6"})")
                   .arg(i)
                   .arg(i % students + 1)
                   .arg(i % students + 1, 9, 10, QLatin1Char('0'))
                   .arg(i % 300 + 1)
                   .arg(i % 4 + 1)
                   .arg(i % 5 ? "active" : "expired")
                   .toUtf8();
    }
    body += "]}";
    body.squeeze();
    return body;
}

} // namespace

const QByteArray &students()
{
    // The first call pays for building the body, so benchmarks fetch it before their timed loop.
    static const QByteArray body = studentsBody(studentCount);
    return body;
}

const QByteArray &bookings()
{
    static const QByteArray body = bookingsBody(bookingCount, studentCount);
    return body;
}

const QByteArray &students(int count)
{
    // The usual size shares the body above, so it is not held in memory twice.
    if (count == studentCount)
        return students();
    // A map's nodes do not move when others are inserted, so references returned earlier stay
    // valid.
    static std::map<int, QByteArray> bodies;
    auto found = bodies.find(count);
    if (found == bodies.end())
        found = bodies.emplace(count, studentsBody(count)).first;
    return found->second;
}

const QByteArray &bookings(int count, int students)
{
    if (count == bookingCount && students == studentCount)
        return bookings();
    // Both numbers shape the text, so both make up the key.
    static std::map<std::pair<int, int>, QByteArray> bodies;
    auto found = bodies.find({count, students});
    if (found == bodies.end())
        found = bodies.emplace(std::pair {count, students}, bookingsBody(count, students)).first;
    return found->second;
}

} // namespace brevanta::bench
