#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace brevanta {

// The platform's protected per-user credential storage, which holds the bearer token.
// Every operation completes later and never throws: an unavailable storage reads as empty and
// reports false on writes, so the session is simply not kept.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

// QtKeychain, without its plain-text fallback.
class KeychainCredentialStore : public CredentialStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
};

// The instance the program uses; tests install an in-memory one.
std::shared_ptr<CredentialStore> credentialStore();
void setCredentialStore(std::shared_ptr<CredentialStore> store);

} // namespace brevanta
