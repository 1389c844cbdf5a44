#pragma once

#include "models/api_error.h"
#include "models/json_read.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace brevanta::json {

// A list reply's rule, over either reader: the first of `keys` whose value is present holds the list,
// and every element of it is an object. None present is an empty list, or a failure when the list is
// required. `reserve` hears the length before `each` is called with every object in order.
template<typename O, typename Reserve, typename Each>
void forEachListObject(const O &body, const QStringList &keys, bool required, Reserve reserve, Each each)
{
    decltype(body.value(QLatin1StringView())) value;
    for (const QString &key : keys) {
        const QByteArray name = key.toLatin1();
        value = body.value(QLatin1StringView(name));
        if (isPresent(value))
            break;
    }
    if (!isPresent(value)) {
        if (required)
            throw ApiError::transport(
                QStringLiteral("FormatException: the reply has no \"%1\"").arg(keys.value(0)));
        return;
    }
    if (value.kind() != Kind::Array)
        throw ApiError::transport(QStringLiteral("FormatException: \"%1\" is not a list").arg(keys.value(0)));
    // Every element is checked before the first is read: a list with a stray element fails the same
    // way wherever it stands, and before any record's own failure.
    const std::optional<qsizetype> count = value.objectCount();
    if (!count)
        throw ApiError::transport(QStringLiteral("FormatException: a list element is not an object"));
    reserve(*count);
    value.forEachElement([&each](const auto &element) { each(element.toObject()); });
}

// Room a body keeps after its end so that the fast reader reads it in place rather than copying it.
constexpr qsizetype fastReadPadding = 64;

// While one is alive anywhere, the fast reader keeps its buffers after a long read. A list request holds
// one from the moment it is sent until its records are made, so that the replies of a refresh, read one
// after another, reuse the pages the first one touched; the last one let go frees them on the thread
// that lets it go.
class LongRead
{
public:
    LongRead();
    ~LongRead();
    LongRead(const LongRead &) = delete;
    LongRead &operator=(const LongRead &) = delete;
};

// The records of a list reply read by the fast reader (fast_json.h), each by T::read; none when Qt's
// parser must read the body instead. Fails as the list's rule and the records' rules do.
template<typename T>
std::optional<QList<T>> readListFast(const QByteArray &body, const QStringList &keys, bool required);

} // namespace brevanta::json
