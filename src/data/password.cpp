/*
 * Stores passwords as libsodium Argon2id hash strings and checks typed passwords against stored
 * ones. Every call that uses libsodium first runs init; a stored value without the Argon2id prefix
 * is compared as plain text.
 */
#include "password.h"

#include "config/errors.h"

#include <sodium.h>

namespace password {
namespace {

void init()
{
    // Evaluated on the first call only, so sodium_init runs once; a failed start makes every later
    // call throw too.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw AppError(QStringLiteral("Şifreleme kitaplığı başlatılamadı."));
}

} // namespace

QString hash(const QString &plain)
{
    init();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw AppError(QStringLiteral("Şifre saklanmak üzere hazırlanamadı (bellek yetersiz)."));
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool matches(const QString &stored, const QString &typed)
{
    if (!isHash(stored))
        return stored == typed;
    init();
    const QByteArray h = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), t.constData(),
                                    static_cast<unsigned long long>(t.size())) == 0;
}

} // namespace password
