/*
 * Keeps JSON members in a vector in insertion order and writes them out in that order. An entry
 * holds either a plain value or a nested ordered object; when nested is set, the readers and
 * writers use it and ignore value. Both insert overloads go through find, so a key occurs once.
 */
#include "models/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace brevanta {

OrderedJson::OrderedJson(std::initializer_list<std::pair<QString, QJsonValue>> entries)
{
    for (const auto &[key, value] : entries)
        insert(key, value);
}

// Linear search. The pointer leads into the vector, so a later push_back may invalidate it.
OrderedJson::Entry *OrderedJson::find(const QString &key)
{
    for (auto &entry : m_entries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

const OrderedJson::Entry *OrderedJson::find(const QString &key) const
{
    return const_cast<OrderedJson *>(this)->find(key);
}

OrderedJson &OrderedJson::insert(const QString &key, const QJsonValue &value)
{
    if (Entry *entry = find(key)) {
        entry->value = value;
        // Without the reset, value() and toJson() would go on using the old nested object.
        entry->nested.reset();
    } else {
        m_entries.push_back({key, value, nullptr});
    }
    return *this;
}

OrderedJson &OrderedJson::insert(const QString &key, const OrderedJson &object)
{
    // Stores a copy, so later inserts into the caller's object do not show up here.
    auto nested = std::make_shared<OrderedJson>(object);
    if (Entry *entry = find(key)) {
        entry->value = QJsonValue();
        entry->nested = nested;
    } else {
        m_entries.push_back({key, QJsonValue(), nested});
    }
    return *this;
}

bool OrderedJson::contains(const QString &key) const
{
    return find(key) != nullptr;
}

QJsonValue OrderedJson::value(const QString &key) const
{
    const Entry *entry = find(key);
    if (!entry)
        return QJsonValue(QJsonValue::Undefined);
    // The conversion to QJsonObject loses the nested insertion order; toJson() keeps it.
    return entry->nested ? QJsonValue(entry->nested->toObject()) : entry->value;
}

QStringList OrderedJson::keys() const
{
    QStringList result;
    result.reserve(int(m_entries.size()));
    for (const auto &entry : m_entries)
        result << entry.key;
    return result;
}

QByteArray jsonValueText(const QJsonValue &value)
{
    // QJsonDocument takes an array or object at the top, so the value is wrapped and the brackets
    // cut off: 5 becomes [5], then 5.
    const QByteArray wrapped = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

namespace {

// Qt's writer leaves a byte-order mark in a text as it is, and Qt's parser drops one that starts a text
// written without escapes: written as an escape, every text reads back whole.
QByteArray markEscaped(QByteArray text)
{
    return text.replace("\xEF\xBB\xBF", "\\ufeff");
}

} // namespace

QByteArray OrderedJson::toJson() const
{
    QByteArray out = "{";
    bool first = true;
    for (const auto &entry : m_entries) {
        if (!first)
            out += ',';
        first = false;
        out += markEscaped(jsonValueText(entry.key));
        out += ':';
        out += entry.nested ? entry.nested->toJson() : markEscaped(jsonValueText(entry.value));
    }
    out += '}';
    return out;
}

QJsonObject OrderedJson::toObject() const
{
    QJsonObject object;
    for (const auto &entry : m_entries)
        object.insert(entry.key, entry.nested ? QJsonValue(entry.nested->toObject()) : entry.value);
    return object;
}

} // namespace brevanta
