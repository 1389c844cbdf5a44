#pragma once

#include "platform/credential_store.h"
#include "platform/session_store.h"

#include <QHash>
#include <QObject>

#include <QCoroSignal>
#include <QCoroTimer>

#include <chrono>

namespace brevanta::testing {

// Opens from the event loop. Its signal has no private tag argument: a queued private signal such as
// QTimer::timeout reaches QCoro's signal awaiter as a null tag reference, which UBSan stops on.
class ReadGate : public QObject
{
    Q_OBJECT
public:
    void open() { QMetaObject::invokeMethod(this, &ReadGate::opened, Qt::QueuedConnection); }

signals:
    void opened();
};

class MemoryKeyValueStore : public KeyValueStore
{
public:
    std::optional<QString> value(const QString &key) const override
    {
        if (!values.contains(key))
            return std::nullopt;
        return values.value(key);
    }
    void setValue(const QString &key, const QString &value) override { values.insert(key, value); }
    void remove(const QString &key) override { values.remove(key); }
    void clear() override { values.clear(); }

    QHash<QString, QString> values;
};

class MemoryCredentialStore : public CredentialStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++reads;
        // A held read answers with what was stored when it was asked.
        std::optional<QString> answer;
        if (available && values.contains(key)) {
            answer = values.value(key);
            ++readsFound;
        }
        if (readsHeld)
            co_await qCoro(&m_readGate, &ReadGate::opened);
        co_return answer;
    }
    QCoro::Task<bool> write(QString key, QString value) override
    {
        if (writeDelay.count() > 0)
            co_await QCoro::sleepFor(writeDelay);
        if (!available)
            co_return false;
        values.insert(key, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override
    {
        values.remove(key);
        co_return available;
    }

    // Reads wait until releaseReads(), like a keychain that waits on a bus or on the user.
    void holdReads() { readsHeld = true; }
    void releaseReads()
    {
        readsHeld = false;
        m_readGate.open();
    }

    QHash<QString, QString> values;
    bool available = true;
    // Reads so far, and those that found a value: a test tells from them that a timer reading the
    // store has ticked, and how many of its ticks had something to send.
    int reads = 0;
    int readsFound = 0;
    bool readsHeld = false;
    // Makes writes complete later, like a real keychain.
    std::chrono::milliseconds writeDelay{0};

private:
    ReadGate m_readGate;
};

// Installs fresh in-memory stores for the program's session and returns them.
struct MemoryStores
{
    std::shared_ptr<MemoryKeyValueStore> keyValues = std::make_shared<MemoryKeyValueStore>();
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
    MemoryStores()
    {
        setKeyValueStore(keyValues);
        setCredentialStore(credentials);
    }
};

} // namespace brevanta::testing
