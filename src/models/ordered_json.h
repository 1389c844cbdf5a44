#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace brevanta {

// A JSON object that keeps its keys in insertion order. QJsonObject sorts its keys, but request
// bodies and saved records are written in a fixed order, so they are built with this instead.
class OrderedJson
{
public:
    OrderedJson() = default;
    OrderedJson(std::initializer_list<std::pair<QString, QJsonValue>> entries);

    // Inserting an existing key replaces its value in place.
    OrderedJson &insert(const QString &key, const QJsonValue &value);
    OrderedJson &insert(const QString &key, const OrderedJson &object);

    bool contains(const QString &key) const;
    QJsonValue value(const QString &key) const;
    QStringList keys() const;
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    QByteArray toJson() const;
    QJsonObject toObject() const;

private:
    struct Entry
    {
        QString key;
        QJsonValue value;
        std::shared_ptr<OrderedJson> nested;
    };
    Entry *find(const QString &key);
    const Entry *find(const QString &key) const;

    std::vector<Entry> m_entries;
};

// Compact JSON of one value, as QJsonDocument would write it inside an array.
QByteArray jsonValueText(const QJsonValue &value);

} // namespace brevanta
