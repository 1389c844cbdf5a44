#pragma once

#include "models/json_read.h"
#include "models/list_reading.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <simdjson.h>

#include <memory>
#include <string_view>

// The fast reader of the value-access interface (json_read.h): a SIMD JSON parser's document, read in
// place, so that a long list reply becomes its records without a whole parsed QJsonDocument between them.
// It reads every value as Qt's parser would; a body it cannot parse, Qt's parser reads (and words the
// failure), so it never refuses what Qt's parser takes.
namespace brevanta::json {

class FastObject;

class FastValue
{
public:
    FastValue() = default;
    explicit FastValue(simdjson::dom::element element)
        : m_element(element)
        , m_present(true)
    { }
    Kind kind() const;
    bool toBool() const { return m_element.get_bool().value_unsafe(); }
    double toDouble() const;
    qint64 toInteger() const;
    QString toString() const
    {
        const std::string_view text = m_element.get_string().value_unsafe();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    inline FastObject toObject() const;
    QJsonValue toQt() const;
    // Calls `each` with every element of an array, in order.
    template<typename Each> void forEachElement(Each each) const
    {
        const simdjson::dom::array array = m_element.get_array().value_unsafe();
        for (simdjson::dom::element element : array)
            each(FastValue(element));
    }

    bool operator==(const FastValue &other) const;

private:
    simdjson::dom::element m_element;
    bool m_present = false;
};

class FastObject
{
public:
    explicit FastObject(simdjson::dom::object object)
        : m_object(object)
    { }
    // The last value of the key, as Qt's parser keeps it when a key repeats.
    FastValue value(QLatin1StringView key) const
    {
        const std::string_view wanted(key.data(), size_t(key.size()));
        FastValue found;
        for (const simdjson::dom::key_value_pair field : m_object) {
            if (field.key == wanted)
                found = FastValue(field.value);
        }
        return found;
    }
    QJsonObject toQt() const;
    // The same fields in the same order with equal values: equal records, without comparing as Qt does.
    bool operator==(const FastObject &other) const;

private:
    friend class FastValue;
    simdjson::dom::object m_object;
};

inline FastObject FastValue::toObject() const
{
    return FastObject(m_element.get_object().value_unsafe());
}

// A body parsed by the fast reader, with its thread's parser. The parser's buffers are kept for the next
// body only while they are small or a LongRead (list_reading.h) is held: a fresh parser's buffers cost
// the first touch of every page, a kept one holds its largest body's pages resident.
class FastDocument
{
public:
    FastDocument() = default;
    ~FastDocument();
    FastDocument(const FastDocument &) = delete;
    FastDocument &operator=(const FastDocument &) = delete;

    // False when Qt's parser must read the body: the fast reader refused it, or it starts with a
    // byte-order mark (which the two parsers treat apart). Once a document.
    bool parse(const QByteArray &body);
    // Whether the body's top level is an object; only after parse() succeeded.
    bool holdsObject() const;
    FastObject object() const;
    FastValue root() const { return FastValue(m_root); }

private:
    simdjson::dom::parser *m_parser = nullptr;
    std::unique_ptr<simdjson::dom::parser> m_own;
    simdjson::dom::element m_root;
    bool m_parsed = false;
};

} // namespace brevanta::json

// Instantiates a record's reading rules for both readers, in the record's own file:
//     BREVANTA_JSON_READERS(Seat)
#define BREVANTA_JSON_READERS(T)                                                                             \
    template T T::read(const brevanta::json::QtObject &);                                                    \
    template T T::read(const brevanta::json::FastObject &);
