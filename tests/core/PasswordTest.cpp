// The shop password's stored form: digests that verify, older plain-text values compared as text,
// and "" meaning no password at all.
#include "core/Password.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sodium.h>

namespace password_test {

TEST(PasswordTest, DigestIsSaltedAndVerifiesOnlyItsOwnText)
{
    const QString digest = PasswordDigest(QStringLiteral("oil2024!"));
    ASSERT_FALSE(digest.isEmpty());
    EXPECT_TRUE(IsPasswordDigest(digest));
    EXPECT_FALSE(digest.contains(QStringLiteral("oil2024!")));
    EXPECT_LE(digest.size(), 255) << "fits Environment.Password";
    EXPECT_NE(PasswordDigest(QStringLiteral("oil2024!")), digest) << "each digest has its own salt";

    EXPECT_TRUE(PasswordMatches(QStringLiteral("oil2024!"), digest));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("OIL2024!"), digest));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("oil2024"), digest));
    EXPECT_FALSE(PasswordMatches(QString(), digest));
    EXPECT_FALSE(PasswordMatches(digest, digest)) << "the stored form itself is no password";

    const QString hangul = PasswordDigest(QStringLiteral("기름집1"));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("기름집1"), hangul));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("기름집2"), hangul));
}

TEST(PasswordTest, EmptyAndPlainTextStoredValues)
{
    struct Case
    {
        const char* typed;
        const char* stored;
        bool matches;
    };
    const Case cases[] = {
        { "", "", true },
        { "엔터 치세요", "", false },
        { " ", "", false },
        { "secret", "secret", true },
        { "Secret", "secret", false }, // plain text compares exactly, whatever the column's collation
        { "secret ", "secret", false },
        { "", "secret", false },
        // Looks like a digest but is none: an older password that happens to start that way.
        { "$argon2id$v=19$abc", "$argon2id$v=19$abc", true },
        { "x", "$argon2id$v=19$abc", false },
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(PasswordMatches(typed, stored), c.matches) << c.typed << " against " << c.stored;
    }
    EXPECT_FALSE(IsPasswordDigest(QString()));
    EXPECT_FALSE(IsPasswordDigest(QStringLiteral("secret")));
    EXPECT_FALSE(IsPasswordDigest(QStringLiteral("$argon2id$v=19$abc")));
    EXPECT_TRUE(PasswordDigest(QString()).isEmpty()) << "an empty password is stored as no password";
}

// A stored digest is verified at the cost it states; one asking more than the program writes (a
// tampered value) would stall every log-in, so it counts as a wrong password without being tried.
TEST(PasswordTest, ADigestAskingMoreThanTheProgramWritesIsNotTried)
{
    const QString digest = PasswordDigest(QStringLiteral("oil2024!"));
    const QRegularExpression params(QStringLiteral("\\$m=\\d+,t=\\d+,p=\\d+\\$"));
    ASSERT_TRUE(digest.contains(params)) << digest.toStdString();
    const char* const forgedParams[] = {
        "$m=4194304,t=2,p=1$", // 4 GiB
        "$m=65536,t=400,p=1$",
        "$m=65536,t=2,p=64$",
        "$m=99999999999999999999,t=2,p=1$",
    };
    for (const char* forgedParam : forgedParams) {
        QString forged = digest;
        forged.replace(params, QString::fromLatin1(forgedParam));
        EXPECT_FALSE(PasswordMatches(QStringLiteral("oil2024!"), forged)) << forgedParam;
    }

    // Even a genuine digest of the right password is refused when it costs more than ours.
    char dear[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(dear, "oil2024!", 8, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1,
                  crypto_pwhash_MEMLIMIT_INTERACTIVE),
        0);
    EXPECT_FALSE(PasswordMatches(QStringLiteral("oil2024!"), QString::fromLatin1(dear)));

    // A digest made at a lower cost than ours is still a digest the shop may hold: it verifies.
    char cheap[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(cheap, "oil2024!", 8, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
    EXPECT_TRUE(PasswordMatches(QStringLiteral("oil2024!"), QString::fromLatin1(cheap)));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("oil2023!"), QString::fromLatin1(cheap)));
}

} // namespace password_test
