#include "models/fast_json.h"
#include "models/list_reading.h"
#include "models/models.h"

namespace brevanta::json {

template<typename T>
std::optional<QList<T>> readListFast(const QByteArray &body, const QStringList &keys, bool required)
{
    // The records are made while the document lives: a nested record shared between rows compares
    // the rows' objects by their text in the body.
    FastDocument document;
    if (!document.parseList(body))
        return std::nullopt;
    QList<T> records;
    // The list is checked as it is read, and what it gave counts once all the body is checked: a body
    // Qt's parser refuses fails with Qt's failure, not with a record's.
    try {
        const NestedRecordScope sharedNestedRecords;
        forEachListObject(
            document.object(), keys, required, [&records](qsizetype count) { records.reserve(count); },
            [&records](const FastObject &object) { records.append(T::read(object)); });
    } catch (const FastDocument::Unreadable &) {
        return std::nullopt;
    } catch (const ApiError &) {
        if (!document.checkRest())
            return std::nullopt;
        throw;
    }
    if (!document.checkRest())
        return std::nullopt;
    return records;
}

#define BREVANTA_LIST_READER(T)                                                                              \
    template std::optional<QList<T>> readListFast<T>(const QByteArray &, const QStringList &, bool);
BREVANTA_LIST_READER(StudentModel)
BREVANTA_LIST_READER(User)
BREVANTA_LIST_READER(Branch)
BREVANTA_LIST_READER(Seat)
BREVANTA_LIST_READER(Shift)
BREVANTA_LIST_READER(LibraryPlan)
BREVANTA_LIST_READER(Booking)
BREVANTA_LIST_READER(SeatShiftRequest)
BREVANTA_LIST_READER(WalletTransaction)
BREVANTA_LIST_READER(ExpenseEntry)
BREVANTA_LIST_READER(Notice)
BREVANTA_LIST_READER(AdminAttendanceRecord)
#undef BREVANTA_LIST_READER

} // namespace brevanta::json
