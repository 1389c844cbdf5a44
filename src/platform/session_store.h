#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace brevanta {

// The persistent key-value store of the signed-in session (everything but the token).
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<QString> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual void clear() = 0;
};

// QSettings in the program's own scope.
class SettingsKeyValueStore : public KeyValueStore
{
public:
    std::optional<QString> value(const QString &key) const override;
    void setValue(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    void clear() override;
};

// The instance the program uses; tests install an in-memory one before building a store.
std::shared_ptr<KeyValueStore> keyValueStore();
void setKeyValueStore(std::shared_ptr<KeyValueStore> store);

} // namespace brevanta
