/*
 * Stores the remembered password in the system keyring through QtKeychain, under one fixed service
 * name with the caller's key. Each call runs its job to completion before returning. Without a
 * session bus every call fails at once, reading as no secret. `secretStore()` hands out the store
 * set by `setSecretStore`, or a static KeychainStore when none is set.
 */
#include "secretstore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("Orvek Pagrimo");
SecretStore *g_override = nullptr;

bool sessionBusPresent()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// The job lives on the caller's stack and is read after it ends, so auto-delete must be off. The
// local loop blocks until `finished` arrives, which makes each call synchronous.
void run(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

bool KeychainStore::write(const QString &key, const QString &secret)
{
    if (!sessionBusPresent())
        return false;
    QKeychain::WritePasswordJob job(Service);
    job.setKey(key);
    job.setTextData(secret);
    run(job);
    // Any keychain error, a refused unlock included, reads as a failed write.
    return job.error() == QKeychain::NoError;
}

std::optional<QString> KeychainStore::read(const QString &key)
{
    if (!sessionBusPresent())
        return std::nullopt;
    QKeychain::ReadPasswordJob job(Service);
    job.setKey(key);
    run(job);
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

void KeychainStore::remove(const QString &key)
{
    if (!sessionBusPresent())
        return;
    QKeychain::DeletePasswordJob job(Service);
    job.setKey(key);
    run(job);
}

SecretStore &secretStore()
{
    static KeychainStore system;
    return g_override ? *g_override : system;
}

void setSecretStore(SecretStore *store)
{
    g_override = store;
}
