#include "platform/session_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace brevanta {

namespace {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions othersAny = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// The file holds the student's name, mobile, e-mail and address: it is made readable by its user
// alone before anything is written to it. QSettings replaces the file on every save and keeps the
// permissions of the file it replaces.
void keepPrivate(const QString &path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.exists()) {
        if (file.permissions() & othersAny)
            file.setPermissions(ownerOnly);
        return;
    }
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        file.close();
}
#endif

QSettings settings()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // An ini file; elsewhere the platform keeps the settings in the user's own registry or defaults.
    keepPrivate(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brevanta"),
                          QStringLiteral("Brevanta"))
                    .fileName());
#endif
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
