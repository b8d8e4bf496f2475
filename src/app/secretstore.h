#pragma once

#include <QString>

#include <optional>

// Where the remembered password goes when the system has a secret store (the desktop's
// keyring). Only where none answers does the login fall back to the settings file.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    virtual bool write(const QString &key, const QString &secret) = 0;
    virtual std::optional<QString> read(const QString &key) = 0;
    virtual void remove(const QString &key) = 0;
};

// The system's store through QtKeychain; tried only when a session bus exists, so a machine
// without a desktop does not wait on it.
class KeychainStore : public SecretStore
{
public:
    bool write(const QString &key, const QString &secret) override;
    std::optional<QString> read(const QString &key) override;
    void remove(const QString &key) override;
};

SecretStore &secretStore();
// Tests put a store of their own in place; nullptr restores the system's.
void setSecretStore(SecretStore *store);
