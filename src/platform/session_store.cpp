#include "platform/session_store.h"

#include <QSettings>

namespace brevanta {

namespace {
QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brevanta"),
                     QStringLiteral("Brevanta"));
}

std::shared_ptr<KeyValueStore> &installedStore()
{
    static std::shared_ptr<KeyValueStore> store;
    return store;
}
} // namespace

std::optional<QString> SettingsKeyValueStore::value(const QString &key) const
{
    const QSettings s = settings();
    if (!s.contains(key))
        return std::nullopt;
    return s.value(key).toString();
}

void SettingsKeyValueStore::setValue(const QString &key, const QString &value)
{
    settings().setValue(key, value);
}

void SettingsKeyValueStore::remove(const QString &key)
{
    settings().remove(key);
}

void SettingsKeyValueStore::clear()
{
    settings().clear();
}

std::shared_ptr<KeyValueStore> keyValueStore()
{
    auto &store = installedStore();
    if (!store)
        store = std::make_shared<SettingsKeyValueStore>();
    return store;
}

void setKeyValueStore(std::shared_ptr<KeyValueStore> store)
{
    installedStore() = std::move(store);
}

} // namespace brevanta
