#include "models/fast_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace brevanta::json {

static_assert(fastReadPadding >= qsizetype(simdjson::SIMDJSON_PADDING));

namespace {

namespace od = simdjson::ondemand;

// Deeper than any reply the service sends, and shallower than Qt's own limit: a body nested deeper is
// left to Qt's parser, which words its failure.
constexpr int maxDepth = 512;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Qt's parser refuses a number that reads as zero though a digit before its exponent is not 0: one
// below the least double, which the SIMD parser rounds to zero.
bool underflows(std::string_view token)
{
    for (const char c : token) {
        if (c >= '1' && c <= '9')
            return true;
        if (c == 'e' || c == 'E')
            break;
    }
    return false;
}

bool hasBackslash(const char *text, size_t size)
{
    return std::memchr(text, '\\', size) != nullptr;
}

// How much of a body the walk keeps in its tree.
enum class Keep {
    Nothing, // checked only
    All,
    ListsInPlace, // the top-level object, with its arrays left in the body and checked when read
};

// Walks values with the on-demand API, checking all of each as the DOM parser would and keeping its
// nodes in a tree. Every value is taken, never skipped: the parser checks what follows a value it took,
// and its skipping is no check (it takes a text followed by a colon for a key, for one).
class Walker
{
public:
    Walker(fast::Tree &tree, od::document &document, const char *bodyEnd)
        : m_tree(tree)
        , m_document(document)
        , m_bodyEnd(bodyEnd)
    { }

    // Walks `value` and all it holds; `end` becomes the place just past its text (and any space after
    // a scalar). False when the fast reader must leave the body to Qt's parser.
    bool walk(od::value &value, int depth, Keep keep, std::string_view name, const char *&end)
    {
        od::json_type type;
        if (value.type().get(type) != simdjson::SUCCESS)
            return false;
        const std::string_view token = value.raw_json_token();
        const bool kept = keep != Keep::Nothing;
        const quint32 index = kept ? append(name) : 0;
        switch (type) {
        case od::json_type::object:
            return walkObject(value, depth, keep, index, token.data(), end);
        case od::json_type::array:
            return walkArray(value, depth, keep, index, token.data(), end);
        case od::json_type::number: {
            od::number number;
            if (value.get_number().get(number) != simdjson::SUCCESS)
                return false;
            fast::Node &node = kept ? m_tree.nodes[index] : m_scratch;
            node.kind = Kind::Number;
            switch (number.get_number_type()) {
            case od::number_type::signed_integer:
                node.integer = number.get_int64();
                break;
            case od::number_type::unsigned_integer:
                node.number = fast::Number::Unsigned;
                node.unsignedInteger = number.get_uint64();
                break;
            case od::number_type::floating_point_number:
                node.number = fast::Number::Real;
                node.real = number.get_double();
                if (node.real == 0.0) {
                    if (underflows(token))
                        return false;
                    // Qt's parser keeps an integral number as an integer, so "-0.0" reads as +0.
                    node.real = 0.0;
                }
                break;
            }
            break;
        }
        case od::json_type::string: {
            // The token is the text in quotes and any space up to the next one.
            const char *open = token.data();
            const char *close = open + token.size() - 1;
            while (close > open && isSpace(*close))
                --close;
            if (close == open || *close != '"')
                return false;
            std::string_view text(open + 1, size_t(close - open - 1));
            const bool escaped = hasBackslash(text.data(), text.size());
            if (escaped) {
                std::string_view decoded;
                if (value.get_string().get(decoded) != simdjson::SUCCESS)
                    return false;
                text = kept ? keepText(decoded) : decoded;
            } else {
                od::raw_json_string raw;
                if (value.get_raw_json_string().get(raw) != simdjson::SUCCESS)
                    return false;
            }
            fast::Node &node = kept ? m_tree.nodes[index] : m_scratch;
            node.kind = Kind::String;
            node.flag = escaped;
            node.text = text.data();
            node.size = quint32(text.size());
            break;
        }
        case od::json_type::boolean: {
            fast::Node &node = kept ? m_tree.nodes[index] : m_scratch;
            node.kind = Kind::Bool;
            if (value.get_bool().get(node.boolean) != simdjson::SUCCESS)
                return false;
            break;
        }
        case od::json_type::null: {
            bool isNull = false;
            if (value.is_null().get(isNull) != simdjson::SUCCESS || !isNull)
                return false;
            break;
        }
        }
        end = token.data() + token.size();
        return true;
    }

private:
    // A node for a value, its kind to come (null until then); a scalar's node is the last of its own.
    quint32 append(std::string_view name)
    {
        const quint32 index = quint32(m_tree.nodes.size());
        fast::Node &node = m_tree.nodes.emplace_back();
        node.key = name.data();
        node.keySize = quint32(name.size());
        node.next = index + 1;
        return index;
    }

    // A text decoded from escapes, kept with the tree: the parser's own copy is gone at the next walk.
    std::string_view keepText(std::string_view text)
    {
        const std::string &kept = m_tree.decoded.emplace_back(text);
        return kept;
    }

    // Where a container that opened at `open` ends: at the bracket after its last member.
    bool close(quint32 index, bool kept, Kind kind, const char *open, const char *last, char bracket,
               const char *&end)
    {
        while (last < m_bodyEnd && isSpace(*last))
            ++last;
        if (last == m_bodyEnd || *last != bracket)
            return false;
        end = last + 1;
        if (kept) {
            fast::Node &node = m_tree.nodes[index];
            node.kind = kind;
            node.text = open;
            node.size = quint32(end - open);
            node.next = quint32(m_tree.nodes.size());
        }
        return true;
    }

    bool walkObject(od::value &value, int depth, Keep keep, quint32 index, const char *open, const char *&end)
    {
        od::object object;
        if (depth >= maxDepth || value.get_object().get(object) != simdjson::SUCCESS)
            return false;
        const Keep members = keep == Keep::ListsInPlace ? Keep::All : keep;
        const char *last = open + 1;
        quint32 ordinal = 0;
        for (auto result : object) {
            od::field field;
            if (std::move(result).get(field) != simdjson::SUCCESS)
                return false;
            od::value &member = field.value();
            std::string_view name;
            if (!fieldName(field, member, keep != Keep::Nothing, name))
                return false;
            od::json_type type;
            if (keep == Keep::ListsInPlace && member.type().get(type) == simdjson::SUCCESS
                && type == od::json_type::array) {
                if (!leaveInPlace(member, name, ordinal, last))
                    return false;
            } else if (!walk(member, depth + 1, members, name, last)) {
                return false;
            }
            ++ordinal;
        }
        return close(index, keep != Keep::Nothing, Kind::Object, open, last, '}', end);
    }

    bool walkArray(od::value &value, int depth, Keep keep, quint32 index, const char *open, const char *&end)
    {
        od::array array;
        if (depth >= maxDepth || value.get_array().get(array) != simdjson::SUCCESS)
            return false;
        const char *last = open + 1;
        for (auto result : array) {
            od::value element;
            if (std::move(result).get(element) != simdjson::SUCCESS
                || !walk(element, depth + 1, keep, {}, last))
                return false;
        }
        return close(index, keep != Keep::Nothing, Kind::Array, open, last, ']', end);
    }

    // A top-level array left in the body: only its elements' kinds are read now, the rest is checked
    // when the elements are read, or by FastDocument::checkRest.
    bool leaveInPlace(od::value &value, std::string_view name, quint32 ordinal, const char *&end)
    {
        const quint32 index = append(name);
        const char *open = value.raw_json_token().data();
        od::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS)
            return false;
        quint32 elements = 0;
        bool allObjects = true;
        for (auto result : array) {
            od::value element;
            od::json_type type;
            if (std::move(result).get(element) != simdjson::SUCCESS
                || element.type().get(type) != simdjson::SUCCESS)
                return false;
            allObjects = allObjects && type == od::json_type::object;
            ++elements;
        }
        // The parser stands at what follows the array's closing bracket.
        const char *next = nullptr;
        if (m_document.current_location().get(next) != simdjson::SUCCESS)
            return false;
        const char *bracket = next - 1;
        while (bracket > open && isSpace(*bracket))
            --bracket;
        if (bracket == open || *bracket != ']')
            return false;
        end = bracket + 1;
        fast::Node &node = m_tree.nodes[index];
        node.kind = Kind::Array;
        node.text = open;
        node.size = quint32(end - open);
        node.flag = true;
        node.allObjects = allObjects;
        node.inPlace = {elements, ordinal};
        return true;
    }

    // A member's name as the readers look it up: its characters, decoded when written with escapes.
    bool fieldName(od::field &field, od::value &member, bool kept, std::string_view &name)
    {
        // The name's closing quote stands before the colon before the member's value.
        const char *raw = field.key().raw();
        const char *quote = member.raw_json_token().data() - 1;
        while (quote > raw && isSpace(*quote))
            --quote;
        if (quote == raw || *quote != ':')
            return false;
        --quote;
        while (quote > raw && isSpace(*quote))
            --quote;
        if (quote < raw || *quote != '"')
            return false;
        const size_t size = size_t(quote - raw);
        if (!hasBackslash(raw, size)) {
            name = std::string_view(raw, size);
            return true;
        }
        std::string_view decoded;
        if (field.unescaped_key().get(decoded) != simdjson::SUCCESS)
            return false;
        name = kept ? keepText(decoded) : decoded;
        return true;
    }

    fast::Tree &m_tree;
    od::document &m_document;
    const char *m_bodyEnd;
    // Where the values of a walk that keeps nothing go.
    fast::Node m_scratch;
};

// Texts the body wrote with escapes keep every character, a byte-order mark at their start included,
// as Qt's parser decodes them; a text without escapes reads as QString::fromUtf8 reads it, which drops
// a byte-order mark at its start, as Qt's parser gives such a text too.
QString escapedText(std::string_view text)
{
    static constexpr std::string_view mark("\xEF\xBB\xBF");
    qsizetype marks = 0;
    while (text.substr(0, mark.size()) == mark) {
        text.remove_prefix(mark.size());
        ++marks;
    }
    const QString rest = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return marks ? QString(marks, QChar(0xFEFF)) + rest : rest;
}

// A container's value as Qt's parser gives it: read by Qt's parser from its text, so that keys Qt keeps
// apart (a key starting with a raw byte-order mark and the one without) stay apart here too.
QJsonDocument qtDocument(const fast::Node &node)
{
    return QJsonDocument::fromJson(QByteArray::fromRawData(node.text, qsizetype(node.size)));
}

} // namespace

double FastValue::toDouble() const
{
    const fast::Node &number = node();
    switch (number.number) {
    case fast::Number::Integer:
        return double(number.integer);
    case fast::Number::Unsigned:
        return double(number.unsignedInteger);
    case fast::Number::Real:
        break;
    }
    return number.real;
}

qint64 FastValue::toInteger() const
{
    const fast::Node &number = node();
    if (number.number == fast::Number::Integer)
        return number.integer;
    // As QJsonValue::toInteger() reads a double: its value when integral and in range, else 0.
    const double value = toDouble();
    return holdsInteger(value) ? qint64(value) : 0;
}

QString FastValue::toString() const
{
    const fast::Node &text = node();
    return text.flag ? escapedText(std::string_view(text.text, text.size))
                     : QString::fromUtf8(text.text, qsizetype(text.size));
}

QJsonValue FastValue::toQt() const
{
    switch (kind()) {
    case Kind::Undefined:
        return QJsonValue(QJsonValue::Undefined);
    case Kind::Null:
        break;
    case Kind::Bool:
        return QJsonValue(toBool());
    case Kind::Number:
        // Beyond 64-bit integers Qt's parser keeps a number as a double.
        return node().number == fast::Number::Integer ? QJsonValue(node().integer) : QJsonValue(toDouble());
    case Kind::String:
        return QJsonValue(toString());
    case Kind::Object:
        return qtDocument(node()).object();
    case Kind::Array:
        return qtDocument(node()).array();
    }
    return QJsonValue(QJsonValue::Null);
}

std::optional<qsizetype> FastValue::objectCount() const
{
    const fast::Node &array = node();
    if (array.flag)
        return array.allObjects ? std::optional<qsizetype>(array.inPlace.elements) : std::nullopt;
    qsizetype count = 0;
    for (quint32 i = m_index + 1; i < array.next; i = m_tree->nodes[i].next) {
        if (m_tree->nodes[i].kind != Kind::Object)
            return std::nullopt;
        ++count;
    }
    return count;
}

void FastValue::forEachInPlace(void (*call)(void *, const FastValue &), void *each) const
{
    m_tree->document->forEachInPlace(node(), call, each);
}

QJsonObject FastObject::toQt() const
{
    return qtDocument(m_tree->nodes[m_index]).object();
}

namespace {

// Buffers for bodies up to this size stay with their thread: they are small, and most replies are.
constexpr size_t keptCapacity = 256 * 1024;

std::atomic<int> longReads {0};

struct ThreadParser
{
    std::unique_ptr<od::parser> parser;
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

struct FastDocument::Parser
{
    od::parser *parser = nullptr;
    std::unique_ptr<od::parser> own;
    // A body without room for the parser's padding after it, copied.
    simdjson::padded_string copy;
    od::document document;
    const char *end = nullptr;
};

FastDocument::FastDocument()
    : m_parser(std::make_unique<Parser>())
{
    m_root.document = this;
    m_element.document = this;
}

FastDocument::~FastDocument()
{
    // The document reads with the parser's buffers.
    m_parser->document = od::document();
    if (m_parser->own || !m_parser->parser)
        return;
    threadParser().inUse = false;
    releaseLargeParser();
}

bool FastDocument::parse(const QByteArray &body)
{
    return parseBody(body, false);
}

bool FastDocument::parseList(const QByteArray &body)
{
    return parseBody(body, true);
}

bool FastDocument::parseBody(const QByteArray &body, bool listsInPlace)
{
    Parser &p = *m_parser;
    if (p.parser || body.startsWith("\xEF\xBB\xBF"))
        return false;
    ThreadParser &kept = threadParser();
    // A document still read on this thread keeps the thread's parser; this one has a parser of its own.
    if (kept.inUse) {
        p.own = std::make_unique<od::parser>();
        p.parser = p.own.get();
    } else {
        if (!kept.parser)
            kept.parser = std::make_unique<od::parser>();
        kept.inUse = true;
        p.parser = kept.parser.get();
    }
    // The parser counts the top level as depth 1 and the walk as 0, and the walk stops first.
    constexpr size_t parserDepth = maxDepth + 2;
    if (p.parser->capacity() < size_t(body.size()) || p.parser->max_depth() != parserDepth) {
        if (p.parser->allocate(size_t(body.size()), parserDepth) != simdjson::SUCCESS)
            return false;
    }
    // A body with room for the parser's padding after it is read in place; any other is copied first.
    const char *text = body.constData();
    size_t room = size_t(body.capacity());
    if (body.capacity() - body.size() < qsizetype(simdjson::SIMDJSON_PADDING)) {
        p.copy = simdjson::padded_string(body.constData(), size_t(body.size()));
        text = p.copy.data();
        room = p.copy.size() + simdjson::SIMDJSON_PADDING;
    }
    p.end = text + body.size();
    if (p.parser->iterate(text, size_t(body.size()), room).get(p.document) != simdjson::SUCCESS)
        return false;
    od::value root;
    if (p.document.get_value().get(root) != simdjson::SUCCESS)
        return false;
    od::json_type type;
    if (listsInPlace && (root.type().get(type) != simdjson::SUCCESS || type != od::json_type::object))
        return false;
    Walker walker(m_root, p.document, p.end);
    const char *end = nullptr;
    if (!walker.walk(root, 0, listsInPlace ? Keep::ListsInPlace : Keep::All, {}, end))
        return false;
    // Nothing but space may follow the top-level value.
    while (end < p.end && isSpace(*end))
        ++end;
    m_parsed = end == p.end;
    return m_parsed;
}

bool FastDocument::holdsObject() const
{
    return m_parsed && m_root.nodes.front().kind == Kind::Object;
}

bool FastDocument::walkInPlace(quint32 member, void (*call)(void *, const FastValue &), void *each) const
{
    Parser &p = *m_parser;
    p.document.rewind();
    od::object object;
    if (p.document.get_object().get(object) != simdjson::SUCCESS)
        return false;
    quint32 ordinal = 0;
    for (auto result : object) {
        od::field field;
        if (std::move(result).get(field) != simdjson::SUCCESS)
            return false;
        // The members before it are skipped as the walk that took the body went past them (an array
        // left in the body unchecked, too: it is checked on its own).
        if (ordinal++ != member)
            continue;
        od::array elements;
        if (field.value().get_array().get(elements) != simdjson::SUCCESS)
            return false;
        Walker walker(m_element, p.document, p.end);
        for (auto result : elements) {
            od::value element;
            const char *end = nullptr;
            m_element.clear();
            if (std::move(result).get(element) != simdjson::SUCCESS
                || !walker.walk(element, 2, call ? Keep::All : Keep::Nothing, {}, end))
                return false;
            if (call)
                call(each, FastValue(&m_element, 0));
        }
        m_checked.push_back(member);
        return true;
    }
    return false;
}

void FastDocument::forEachInPlace(const fast::Node &array, void (*call)(void *, const FastValue &),
                                  void *each) const
{
    if (!walkInPlace(array.inPlace.member, call, each))
        throw Unreadable();
}

bool FastDocument::checkRest() const
{
    const fast::Node &root = m_root.nodes.front();
    for (quint32 i = 1; i < root.next; i = m_root.nodes[i].next) {
        const fast::Node &member = m_root.nodes[i];
        if (member.kind == Kind::Array && member.flag
            && std::find(m_checked.cbegin(), m_checked.cend(), member.inPlace.member) == m_checked.cend()
            && !walkInPlace(member.inPlace.member, nullptr, nullptr))
            return false;
    }
    return true;
}

} // namespace brevanta::json
