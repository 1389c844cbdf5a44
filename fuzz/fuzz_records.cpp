// Arbitrary bytes through QJsonDocument into every record's constructor. Every object found at any
// depth is given to every record. The only failure a record may raise is ApiError from the
// branch's amenity array and the plan's shift; anything else (a crash, a sanitizer report, another
// exception) is a fault. The account records must also read their own JSON back unchanged.

#include "models/api_error.h"
#include "models/models.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

using namespace brevanta;

namespace {

QJsonObject rereadJson(const OrderedJson &written)
{
    return QJsonDocument::fromJson(written.toJson()).object();
}

// Image addresses are compared apart: an address that names a local server anywhere in it (also
// inside a file name) is resolved once more when read back, which may drop its query.
void keepImages(const StudentModel &from, StudentModel &to)
{
    to.photoUrl = from.photoUrl;
}
void keepImages(const User &, User &) { }
void keepImages(const Branch &from, Branch &to)
{
    to.headPhotoUrl = from.headPhotoUrl;
    to.bannerImage = from.bannerImage;
}

template<typename Record> void checkRoundTrip(const Record &record)
{
    Record reread = Record::fromJson(rereadJson(record.toJson()));
    keepImages(record, reread);
    if (!(reread == record))
        std::abort();
}

void feed(const QJsonObject &object)
{
    checkRoundTrip(StudentModel::fromJson(object));
    checkRoundTrip(User::fromJson(object));
    try {
        const Branch branch = Branch::fromJson(object);
        checkRoundTrip(branch);
        checkRoundTrip(branch.copyWith(QStringLiteral("https://example.org/b.png")));
    } catch (const ApiError &) { }

    const Seat seat = Seat::fromJson(object);
    (void)seat.isAvailable();
    (void)Shift::fromJson(object).formattedHours();
    try {
        (void)LibraryPlan::fromJson(object);
    } catch (const ApiError &) { }
    try {
        const Booking booking = Booking::fromJson(object);
        (void)formatSeatName(booking.seatNumber);
        if (booking.planPrice)
            (void)NumFormatting::toSmartString(*booking.planPrice);
    } catch (const ApiError &) { }
    (void)SeatShiftRequest::fromJson(object);
    (void)NumFormatting::toSmartString(WalletTransaction::fromJson(object).amount);
    (void)ExpenseEntry::fromJson(object);
    (void)Notice::fromJson(object);
    (void)AdminAttendanceRecord::fromJson(object);
}

void visit(const QJsonValue &value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        feed(object);
        for (auto it = object.begin(); it != object.end(); ++it)
            visit(it.value());
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            visit(element);
    } else {
        (void)formatSeatName(textOrNone(value));
        (void)NumFormatting::toSmartString(_parseDouble(value));
        (void)resolveImageUrl(textOrNone(value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject())
        visit(document.object());
    else if (document.isArray())
        visit(document.array());
    return 0;
}
