#include "core/Password.h"

#include <QByteArray>
#include <QStringList>
#include <sodium.h>

namespace {

// sodium_init() is safe to repeat, but once is enough; a failure means the library cannot give
// random salts, and no digest or verification is attempted then.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A digest states its own memory, passes and lanes. Verifying one costs what it states, so a stored
// value asking more than the program ever writes (a tampered or foreign one) is never tried: it
// could stall every log-in for minutes and gigabytes.
bool costWithinOurs(const QString& digest)
{
    // "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>"
    const QStringList parts = digest.split(QLatin1Char('$'));
    if (parts.size() != 6) return false;
    const QStringList params = parts[3].split(QLatin1Char(','));
    if (params.size() != 3) return false;
    const auto number = [&params](int i, QLatin1String name) -> qulonglong {
        if (!params[i].startsWith(name)) return ~0ULL;
        bool ok = false;
        const qulonglong value = params[i].mid(name.size()).toULongLong(&ok);
        return ok ? value : ~0ULL;
    };
    const qulonglong memoryKiB = number(0, QLatin1String("m="));
    const qulonglong passes = number(1, QLatin1String("t="));
    const qulonglong lanes = number(2, QLatin1String("p="));
    return memoryKiB <= crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 && passes <= crypto_pwhash_OPSLIMIT_INTERACTIVE
        && lanes <= 1;
}

} // namespace

QString PasswordDigest(const QString& plain)
{
    if (plain.isEmpty() || !sodiumReady()) return {};
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    const QString digest = QString::fromLatin1(out);
    sodium_memzero(out, sizeof out);
    return digest;
}

bool IsPasswordDigest(const QString& stored)
{
    // The prefix alone could be typed as a password; a digest must also parse as one.
    if (!stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX))) return false;
    if (!sodiumReady()) return false;
    const QByteArray digest = stored.toLatin1();
    return crypto_pwhash_argon2id_str_needs_rehash(
               digest.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != -1;
}

bool PasswordMatches(const QString& typed, const QString& stored)
{
    if (stored.isEmpty()) return typed.isEmpty();
    if (!IsPasswordDigest(stored)) return typed == stored;
    if (!sodiumReady() || !costWithinOurs(stored)) return false;
    const QByteArray digest = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(
               digest.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size()))
        == 0;
}
