// Arbitrary bytes as a REST reply: a status, a header block and a body, as the HTTP layer hands them
// over, through the transport's reply check and every response shape. The only failure any of them may
// raise is ApiError; anything else (a crash, a sanitizer report, another exception) is a fault. A body
// parsed ahead (as large replies are, on the worker thread) must give the same outcome as one parsed
// where it is read.
//
// Input: two bytes of status (big-endian, taken modulo 600), one byte of network error, then header
// lines up to an empty line, then the body.

#include "services/api_service.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QList>

#include <cstdint>
#include <cstdlib>
#include <functional>

using namespace brevanta;

namespace brevanta {
// The transport's private steps that a reply goes through before its response shape.
struct ApiServiceFuzzPeer
{
    static QJsonObject decode(const ApiService &api, const ApiService::Response &response)
    {
        return api._decode(response);
    }
    static ApiService::Response responseFrom(const ApiService::RawReply &reply)
    {
        return ApiService::_responseFrom(reply);
    }
    static bool announcesMoreThan(const QByteArray &contentLength, qint64 limit)
    {
        return ApiService::_announcesMoreThan(contentLength, limit);
    }
};
} // namespace brevanta

namespace {

using Response = ApiService::Response;

// The text of the failure a step raised, or its result as text; never anything but ApiError escapes.
template<typename Step> QString outcomeOf(Step step)
{
    try {
        return QStringLiteral("ok: ") + step();
    } catch (const ApiError &error) {
        return QStringLiteral("failed: ") + error.textForm();
    }
}

template<typename T> QString listOutcome(const Response &response)
{
    return outcomeOf([&] {
        return QString::number(ApiService::_listShape<T>(response,
                                                         {QStringLiteral("items"), QStringLiteral("data")},
                                                         QStringLiteral("Failed."))
                                   .size());
    });
}

// Every shape of one response, as one text to compare.
QString shapesOf(const ApiService &api, const Response &response)
{
    QStringList outcomes;
    outcomes << listOutcome<StudentModel>(response) << listOutcome<User>(response)
             << listOutcome<Booking>(response) << listOutcome<Seat>(response) << listOutcome<Shift>(response)
             << listOutcome<LibraryPlan>(response) << listOutcome<SeatShiftRequest>(response)
             << listOutcome<WalletTransaction>(response) << listOutcome<ExpenseEntry>(response)
             << listOutcome<Notice>(response) << listOutcome<AdminAttendanceRecord>(response);
    try {
        (void)ApiService::_listShape<Branch>(response, {QStringLiteral("branches")},
                                             QStringLiteral("Failed."));
    } catch (const ApiError &) { }
    outcomes << outcomeOf([&] {
        return QString::number(
            ApiService::_mapListShape(response, {QStringLiteral("items")}, QStringLiteral("Failed.")).size());
    });
    outcomes << outcomeOf(
        [&] { return QString::number(ApiService::_mapShape(response, QStringLiteral("Failed.")).size()); });
    outcomes << outcomeOf([&] {
        ApiService::_actionShape(response, QStringLiteral("Failed."), {200, 201});
        return QString();
    });
    outcomes << outcomeOf([&] {
        ApiService::_fixedTextActionShape(response, QStringLiteral("Failed."));
        return QString();
    });
    outcomes << outcomeOf([&] { return QString::number(ApiServiceFuzzPeer::decode(api, response).size()); });
    outcomes << ApiService::_parseErrorMsg(response, QStringLiteral("Fallback."));
    outcomes << outcomeOf([&] {
        const auto dashboard = ApiService::_adminDashboardFrom(ApiService::_bodyObject(response));
        return QString::number(dashboard.branches.size() + dashboard.liveSeats.size());
    });
    outcomes << outcomeOf([&] {
        return QString::number(
            ApiService::_branchProfileFrom(ApiService::_bodyObject(response)).branches.size());
    });
    outcomes << outcomeOf(
        [&] { return ApiService::_studentDashboardFrom(ApiService::_bodyObject(response)).student.name; });
    outcomes << outcomeOf([&] {
        return QString::number(
            ApiService::_studentWalletFrom(ApiService::_bodyObject(response)).transactions.size());
    });
    return outcomes.join(QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The client owns a network manager, which wants an application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    ApiService::RawReply raw;
    const int statusBytes = (uint8_t(input[0]) << 8) | uint8_t(input[1]);
    if (statusBytes != 0xFFFF)
        raw.status = statusBytes % 600;
    raw.networkError = uint8_t(input[2]) % 2 ? 0 : int(uint8_t(input[2]));
    const qsizetype headerEnd = input.indexOf("\r\n\r\n", 3);
    const QByteArray headers = headerEnd < 0 ? QByteArray() : input.mid(3, headerEnd - 3);
    raw.body = headerEnd < 0 ? input.mid(3) : input.mid(headerEnd + 4);

    // The size check reads the announced length as a number; a plain one must read as itself.
    for (const QByteArray &line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray value = line.mid(colon + 1).trimmed();
        bool plain = !value.isEmpty() && value.size() <= 18;
        for (const char c : value)
            plain = plain && c >= '0' && c <= '9';
        if (plain && ApiServiceFuzzPeer::announcesMoreThan(value, 64) != (value.toLongLong() > 64))
            std::abort();
    }

    static ApiService api(QStringLiteral("https://fuzz.example/api"), std::nullopt, [] {});
    Response response;
    try {
        response = ApiServiceFuzzPeer::responseFrom(raw);
    } catch (const ApiError &) {
        response = Response {raw.status.value_or(0), raw.body, {}};
    }

    const QString inline_ = shapesOf(api, response);
    Response ahead = response;
    auto parsed = std::make_shared<ApiService::ParsedBody>();
    parsed->document = QJsonDocument::fromJson(response.body, &parsed->error);
    ahead.parsed = parsed;
    if (shapesOf(api, ahead) != inline_)
        std::abort();
    return 0;
}
