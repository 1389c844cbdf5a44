/*
 * Writes through SettingsKeyValueStore, then inspects the settings file on disk to confirm that
 * group and others hold no permission bits on it. The user scope is first redirected to a
 * temporary directory, and that has to happen before a store or path lookup is made.
 */
#include "platform/session_store.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace brevanta;

namespace {
constexpr QFile::Permissions othersAny = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

QString settingsFile()
{
    // A throwaway QSettings is asked for the path, so the result follows whatever setPath has set
    // by the time of the call.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brevanta"),
                     QStringLiteral("Brevanta"))
        .fileName();
}
} // namespace

// The settings file holds the student's name, mobile, e-mail and address.
class SettingsStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
    }

    void theFileIsReadableByItsUserOnly()
    {
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
        QSKIP("the settings are no file of their own here");
#endif
        SettingsKeyValueStore store;
        store.setValue("current_student", R"({"name":"Asha","mobile":"9000000001"})");
        QCOMPARE(store.value("current_student"),
                 std::optional<QString>(R"({"name":"Asha","mobile":"9000000001"})"));
        QVERIFY(QFileInfo::exists(settingsFile()));
        // The mask drops the owner's bits: a file at 0600 gives zero, one at 0644 does not.
        QCOMPARE(QFileInfo(settingsFile()).permissions() & othersAny, QFile::Permissions());

        // A file left readable by an earlier version is closed up at the next use, and stays so.
        QVERIFY(QFile::setPermissions(
            settingsFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        // The file is at 0644 here, and the bits are read again after both the write and the
        // removal.
        store.setValue("active_role", "student");
        store.remove("current_student");
        QCOMPARE(QFileInfo(settingsFile()).permissions() & othersAny, QFile::Permissions());
        store.clear();
        QCOMPARE(QFileInfo(settingsFile()).permissions() & othersAny, QFile::Permissions());
        QVERIFY(!store.value("active_role"));
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "test_settings_store.moc"
