#include "models/fast_json.h"

#include <QJsonArray>

#include <atomic>
#include <cstring>

namespace brevanta::json {

static_assert(fastReadPadding >= qsizetype(simdjson::SIMDJSON_PADDING));

namespace {

using simdjson::dom::element_type;

// Deeper than any reply the service sends, and shallower than Qt's own limit: a body nested deeper is
// left to Qt's parser, which words its failure.
constexpr size_t maxDepth = 512;

QString utf8Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool sameElement(simdjson::dom::element a, simdjson::dom::element b);

bool sameObject(simdjson::dom::object left, simdjson::dom::object right)
{
    auto l = left.begin();
    auto r = right.begin();
    for (; l != left.end() && r != right.end(); ++l, ++r) {
        if (l.key() != r.key() || !sameElement(l.value(), r.value()))
            return false;
    }
    return l == left.end() && r == right.end();
}

bool sameElement(simdjson::dom::element a, simdjson::dom::element b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case element_type::ARRAY: {
        const simdjson::dom::array left = a.get_array().value_unsafe();
        const simdjson::dom::array right = b.get_array().value_unsafe();
        auto l = left.begin();
        auto r = right.begin();
        for (; l != left.end() && r != right.end(); ++l, ++r) {
            if (!sameElement(*l, *r))
                return false;
        }
        return l == left.end() && r == right.end();
    }
    case element_type::OBJECT:
        return sameObject(a.get_object().value_unsafe(), b.get_object().value_unsafe());
    case element_type::INT64:
        return a.get_int64().value_unsafe() == b.get_int64().value_unsafe();
    case element_type::UINT64:
        return a.get_uint64().value_unsafe() == b.get_uint64().value_unsafe();
    case element_type::DOUBLE: {
        // Bit for bit: 0.0 and -0.0 read apart.
        const double x = a.get_double().value_unsafe();
        const double y = b.get_double().value_unsafe();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case element_type::STRING:
        return a.get_string().value_unsafe() == b.get_string().value_unsafe();
    case element_type::BOOL:
        return a.get_bool().value_unsafe() == b.get_bool().value_unsafe();
    case element_type::NULL_VALUE:
        return true;
    }
    return false;
}

QJsonValue qtValue(simdjson::dom::element element)
{
    switch (element.type()) {
    case element_type::ARRAY: {
        QJsonArray array;
        const simdjson::dom::array children = element.get_array().value_unsafe();
        for (simdjson::dom::element child : children)
            array.append(qtValue(child));
        return array;
    }
    case element_type::OBJECT:
        return FastObject(element.get_object().value_unsafe()).toQt();
    case element_type::INT64:
        return QJsonValue(qint64(element.get_int64().value_unsafe()));
    case element_type::UINT64:
        // Beyond 64-bit integers Qt's parser keeps a number as a double.
        return QJsonValue(double(element.get_uint64().value_unsafe()));
    case element_type::DOUBLE:
        return QJsonValue(element.get_double().value_unsafe());
    case element_type::STRING:
        return QJsonValue(utf8Text(element.get_string().value_unsafe()));
    case element_type::BOOL:
        return QJsonValue(element.get_bool().value_unsafe());
    case element_type::NULL_VALUE:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

} // namespace

Kind FastValue::kind() const
{
    if (!m_present)
        return Kind::Undefined;
    switch (m_element.type()) {
    case element_type::ARRAY:
        return Kind::Array;
    case element_type::OBJECT:
        return Kind::Object;
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return Kind::Number;
    case element_type::STRING:
        return Kind::String;
    case element_type::BOOL:
        return Kind::Bool;
    case element_type::NULL_VALUE:
        break;
    }
    return Kind::Null;
}

double FastValue::toDouble() const
{
    switch (m_element.type()) {
    case element_type::INT64:
        return double(m_element.get_int64().value_unsafe());
    case element_type::UINT64:
        return double(m_element.get_uint64().value_unsafe());
    case element_type::DOUBLE:
        return m_element.get_double().value_unsafe();
    default:
        return 0.0;
    }
}

qint64 FastValue::toInteger() const
{
    switch (m_element.type()) {
    case element_type::INT64:
        return m_element.get_int64().value_unsafe();
    case element_type::UINT64:
    case element_type::DOUBLE: {
        // As QJsonValue::toInteger() reads a double: its value when integral and in range, else 0.
        const double number = toDouble();
        return holdsInteger(number) ? qint64(number) : 0;
    }
    default:
        return 0;
    }
}

QJsonValue FastValue::toQt() const
{
    return m_present ? qtValue(m_element) : QJsonValue(QJsonValue::Undefined);
}

bool FastValue::operator==(const FastValue &other) const
{
    if (m_present != other.m_present)
        return false;
    return !m_present || sameElement(m_element, other.m_element);
}

QJsonObject FastObject::toQt() const
{
    QJsonObject object;
    // A key that repeats keeps its last value, as with Qt's parser.
    for (const simdjson::dom::key_value_pair field : m_object)
        object.insert(utf8Text(field.key), qtValue(field.value));
    return object;
}

bool FastObject::operator==(const FastObject &other) const
{
    return sameObject(m_object, other.m_object);
}

namespace {

// Buffers for bodies up to this size stay with their thread: they are small, and most replies are.
constexpr size_t keptCapacity = 256 * 1024;

std::atomic<int> longReads {0};

struct ThreadParser
{
    std::unique_ptr<simdjson::dom::parser> parser;
    bool inUse = false;
};

ThreadParser &threadParser()
{
    thread_local ThreadParser kept;
    return kept;
}

// Frees this thread's parser when its buffers are large and no long read asks to keep them.
void releaseLargeParser()
{
    ThreadParser &kept = threadParser();
    if (!kept.inUse && kept.parser && kept.parser->capacity() > keptCapacity && longReads.load() == 0)
        kept.parser.reset();
}

} // namespace

LongRead::LongRead()
{
    longReads.fetch_add(1);
}

LongRead::~LongRead()
{
    longReads.fetch_sub(1);
    releaseLargeParser();
}

FastDocument::~FastDocument()
{
    if (m_own || !m_parser)
        return;
    threadParser().inUse = false;
    releaseLargeParser();
}

bool FastDocument::parse(const QByteArray &body)
{
    if (m_parser || body.startsWith("\xEF\xBB\xBF"))
        return false;
    ThreadParser &kept = threadParser();
    // A document still read on this thread keeps the thread's parser; this one has a parser of its own.
    if (kept.inUse) {
        m_own = std::make_unique<simdjson::dom::parser>();
        m_parser = m_own.get();
    } else {
        if (!kept.parser)
            kept.parser = std::make_unique<simdjson::dom::parser>();
        kept.inUse = true;
        m_parser = kept.parser.get();
    }
    if (m_parser->capacity() < size_t(body.size()) || m_parser->max_depth() != maxDepth) {
        if (m_parser->allocate(size_t(body.size()), maxDepth) != simdjson::SUCCESS)
            return false;
    }
    // A body with room for the parser's padding after it is read in place; any other is copied first.
    const bool padded = body.capacity() - body.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    m_parsed = m_parser->parse(body.constData(), size_t(body.size()), !padded).get(m_root) == simdjson::SUCCESS;
    return m_parsed;
}

bool FastDocument::holdsObject() const
{
    return m_parsed && m_root.type() == element_type::OBJECT;
}

FastObject FastDocument::object() const
{
    return FastObject(m_root.get_object().value_unsafe());
}

} // namespace brevanta::json
