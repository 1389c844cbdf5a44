/*
 * Keeps secrets in the system keychain by wrapping callback-style keychain jobs as coroutines that
 * report failure in their result. The rest of the program reaches them through one replaceable
 * shared store.
 */
#include "platform/credential_store.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

namespace brevanta {

namespace {
const QString serviceName = QStringLiteral("Brevanta");

std::shared_ptr<CredentialStore> &installedStore()
{
    static std::shared_ptr<CredentialStore> store;
    return store;
}

// Runs a prepared job to its end; the job is deleted afterwards.
QCoro::Task<bool> runJob(QKeychain::Job *job)
{
    // The job must outlive its finished signal, because error() is read after the coroutine
    // resumes; it is then released by hand.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const bool ok = job->error() == QKeychain::NoError;
    job->deleteLater();
    co_return ok;
}
} // namespace

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
    // Does not go through runJob, which returns only success: the text has to be taken before the
    // job is released.
    auto *job = new QKeychain::ReadPasswordJob(serviceName);
    job->setKey(key);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    std::optional<QString> result;
    if (job->error() == QKeychain::NoError)
        result = job->textData();
    job->deleteLater();
    co_return result;
}

QCoro::Task<bool> KeychainCredentialStore::write(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(serviceName);
    job->setKey(key);
    job->setTextData(value);
    co_return co_await runJob(job);
}

QCoro::Task<bool> KeychainCredentialStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(serviceName);
    job->setKey(key);
    co_return co_await runJob(job);
}

std::shared_ptr<CredentialStore> credentialStore()
{
    auto &store = installedStore();
    if (!store)
        store = std::make_shared<KeychainCredentialStore>();
    return store;
}

// Installing null makes the next credentialStore() call create a keychain store again. Callers
// holding the previous store keep it alive through their own pointer.
void setCredentialStore(std::shared_ptr<CredentialStore> store)
{
    installedStore() = std::move(store);
}

} // namespace brevanta
