#pragma once

#include "models/json_read.h"
#include "models/list_reading.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fast reader of the value-access interface (json_read.h). A SIMD JSON parser's on-demand API walks
// the whole body once, checking every value, and the values a reader looks at are kept in a small tree
// of our own that points into the body. In a list reply the arrays at the top level stay in the body and
// their elements are read one at a time, so that beyond the body a read takes the parser's index of it
// (about a byte a byte) and the tree of its largest element, however long the list.
// It reads every value as Qt's parser would, and a body Qt's parser refuses it refuses too; a body it
// does not read, Qt's parser reads (and words the failure), so the two never differ.
namespace brevanta::json {

class FastDocument;
class FastObject;

namespace fast {

enum class Number : quint8 { Integer, Unsigned, Real };

// One value of a body, in document order: a container's members follow it, and `next` is the node
// after the value and all it holds.
struct Node
{
    // An array left in the body: how many elements it has and where it stands among the top level's.
    struct InPlace
    {
        quint32 elements;
        quint32 member;
    };

    // A text's characters in UTF-8 (decoded, when the body wrote it with escapes); an object's or
    // array's text in the body.
    const char *text = nullptr;
    quint32 size = 0;
    quint32 next = 0;
    // The decoded name of an object's member.
    const char *key = nullptr;
    quint32 keySize = 0;
    Kind kind = Kind::Null;
    Number number = Number::Integer;
    // A text: written with escapes. An array: its elements left in the body.
    bool flag = false;
    // An array left in the body: whether every element is an object.
    bool allObjects = false;
    union {
        qint64 integer = 0;
        quint64 unsignedInteger;
        double real;
        bool boolean;
        InPlace inPlace;
    };
};

// The nodes of one value, and the texts decoded for them.
struct Tree
{
    std::vector<Node> nodes;
    std::deque<std::string> decoded;
    // Reads the elements of an array left in the body.
    const FastDocument *document = nullptr;

    void clear()
    {
        nodes.clear();
        decoded.clear();
    }
};

} // namespace fast

class FastValue
{
public:
    FastValue() = default;
    FastValue(const fast::Tree *tree, quint32 index)
        : m_tree(tree)
        , m_index(index)
    { }
    Kind kind() const { return m_tree ? node().kind : Kind::Undefined; }
    bool toBool() const { return node().boolean; }
    double toDouble() const;
    qint64 toInteger() const;
    QString toString() const;
    inline FastObject toObject() const;
    QJsonValue toQt() const;
    std::optional<qsizetype> objectCount() const;
    // Calls `each` with every element of an array, in order. An element of an array left in the body
    // (FastDocument::parseList) and what is read from it live until `each` returns; such an array is
    // checked as its elements are read, and throws FastDocument::Unreadable at an element that Qt's
    // parser would refuse.
    template<typename Each> void forEachElement(Each each) const
    {
        const fast::Node &array = node();
        if (array.flag) {
            forEachInPlace(
                [](void *each, const FastValue &element) { (*static_cast<Each *>(each))(element); }, &each);
            return;
        }
        for (quint32 i = m_index + 1; i < array.next; i = m_tree->nodes[i].next)
            each(FastValue(m_tree, i));
    }

private:
    const fast::Node &node() const { return m_tree->nodes[m_index]; }
    void forEachInPlace(void (*call)(void *, const FastValue &), void *each) const;

    const fast::Tree *m_tree = nullptr;
    quint32 m_index = 0;
};

class FastObject
{
public:
    FastObject(const fast::Tree *tree, quint32 index)
        : m_tree(tree)
        , m_index(index)
        , m_text(tree->nodes[index].text, tree->nodes[index].size)
    { }
    // The last value of the key, as Qt's parser keeps it when a key repeats.
    FastValue value(QLatin1StringView key) const
    {
        const std::string_view wanted(key.data(), size_t(key.size()));
        FastValue found;
        const quint32 end = m_tree->nodes[m_index].next;
        for (quint32 i = m_index + 1; i < end; i = m_tree->nodes[i].next) {
            const fast::Node &member = m_tree->nodes[i];
            if (std::string_view(member.key, member.keySize) == wanted)
                found = FastValue(m_tree, i);
        }
        return found;
    }
    QJsonObject toQt() const;
    // Objects the body spells alike: equal records. Only the text in the body is compared, so an object
    // kept from an element read before still compares while the body lives.
    bool operator==(const FastObject &other) const { return m_text == other.m_text; }

private:
    const fast::Tree *m_tree;
    quint32 m_index;
    std::string_view m_text;
};

inline FastObject FastValue::toObject() const
{
    return FastObject(m_tree, m_index);
}

// A body read by the fast reader, with its thread's parser. The parser's buffers are kept for the next
// body only while they are small or a LongRead (list_reading.h) is held: a fresh parser's buffers cost
// the first touch of every page, a kept one holds its largest body's pages resident. The body must
// outlive the document.
class FastDocument
{
public:
    FastDocument();
    ~FastDocument();
    FastDocument(const FastDocument &) = delete;
    FastDocument &operator=(const FastDocument &) = delete;

    // False when Qt's parser must read the body: the fast reader refused it, Qt's parser would refuse
    // it (a number that underflows a double), or it starts with a byte-order mark (which the two
    // parsers treat apart). Once a document.
    bool parse(const QByteArray &body);
    // As parse(), for a body whose top level is an object (false for any other), with the arrays at
    // its top level left in the body: only their elements' kinds are read now, and each array is
    // checked as its elements are read one at a time (FastValue::forEachElement) or by checkRest().
    // Nothing read is the body's until checkRest() says so.
    bool parseList(const QByteArray &body);
    // Checks the arrays left in the body that no read went through to their end; false when one holds
    // what Qt's parser would refuse.
    bool checkRest() const;
    // What reading an array left in the body throws at an element Qt's parser would refuse.
    struct Unreadable
    {
    };
    // Whether the body's top level is an object; only after a parse succeeded.
    bool holdsObject() const;
    FastObject object() const { return FastObject(&m_root, 0); }
    FastValue root() const { return FastValue(&m_root, 0); }

private:
    friend class FastValue;
    struct Parser;
    bool parseBody(const QByteArray &body, bool listsInPlace);
    // Walks the elements of the top-level array that is member `member`, checking them, and calls
    // `call` with each when given.
    bool walkInPlace(quint32 member, void (*call)(void *, const FastValue &), void *each) const;
    void forEachInPlace(const fast::Node &array, void (*call)(void *, const FastValue &), void *each) const;

    std::unique_ptr<Parser> m_parser;
    fast::Tree m_root;
    mutable fast::Tree m_element;
    // The top-level arrays checked to their end, by their place among the members.
    mutable std::vector<quint32> m_checked;
    bool m_parsed = false;
};

} // namespace brevanta::json

// Instantiates a record's reading rules for both readers, in the record's own file:
//     BREVANTA_JSON_READERS(Seat)
#define BREVANTA_JSON_READERS(T)                                                                             \
    template T T::read(const brevanta::json::QtObject &);                                                    \
    template T T::read(const brevanta::json::FastObject &);
