// LIKE against the recursive matcher it replaced, which tried every split of every "*" and gave the
// right answers in exponential time: both must agree on random patterns and texts, called directly
// and through SQL, where the pattern is read once for the whole statement.
#include "platform/dao/Database.h"
#include "platform/dao/JetFunctions.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace jet_like_test {

using namespace dao;

namespace {

// The replaced matcher, kept word for word as the reference.
namespace reference {

bool sameChar(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

bool matchSet(const QString& pattern, qsizetype& p, QChar c, bool* matched)
{
    qsizetype i = p + 1;
    bool negate = false;
    if (i < pattern.size() && pattern[i] == QLatin1Char('!')) {
        negate = true;
        ++i;
    }
    const qsizetype start = i;
    bool hit = false;
    while (i < pattern.size() && (pattern[i] != QLatin1Char(']') || i == start)) {
        const QChar lo = pattern[i];
        if (i + 2 < pattern.size() && pattern[i + 1] == QLatin1Char('-') && pattern[i + 2] != QLatin1Char(']')) {
            const QChar hi = pattern[i + 2];
            const QChar f = c.toCaseFolded();
            if ((f >= lo.toCaseFolded() && f <= hi.toCaseFolded()) || (c >= lo && c <= hi)) hit = true;
            i += 3;
        } else {
            if (sameChar(lo, c)) hit = true;
            ++i;
        }
    }
    if (i >= pattern.size()) return false;
    p = i + 1;
    *matched = hit != negate;
    return true;
}

bool likeAt(const QString& pattern, qsizetype p, const QString& text, qsizetype t)
{
    while (p < pattern.size()) {
        const QChar pc = pattern[p];
        if (pc == QLatin1Char('*')) {
            while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
            if (p == pattern.size()) return true;
            for (qsizetype k = t; k <= text.size(); ++k)
                if (likeAt(pattern, p, text, k)) return true;
            return false;
        }
        if (t >= text.size()) return false;
        const QChar tc = text[t];
        if (pc == QLatin1Char('?')) {
            ++p;
        } else if (pc == QLatin1Char('#')) {
            if (!tc.isDigit()) return false;
            ++p;
        } else if (pc == QLatin1Char('[')) {
            qsizetype q = p;
            bool matched = false;
            if (matchSet(pattern, q, tc, &matched)) {
                if (!matched) return false;
                p = q;
            } else {
                if (!sameChar(pc, tc)) return false;
                ++p;
            }
        } else {
            if (!sameChar(pc, tc)) return false;
            ++p;
        }
        ++t;
    }
    return t == text.size();
}

bool like(const QString& pattern, const QString& text) { return likeAt(pattern, 0, text, 0); }

} // namespace reference

// Patterns and texts from a few characters each, so that matches are common: both cases of Latin
// and accented letters, Hangul, digits (one of them not ASCII), and the pattern characters
// themselves, which a text may hold too.
class Samples {
public:
    QString text()
    {
        static const QString letters = QStringLiteral("aAbBäÄ가나다1٣[]-!*?#%_");
        QString s;
        for (int n = pick(8); n > 0; --n) s += letters[pick(int(letters.size()))];
        return s;
    }

    // Half of the patterns are pieces drawn at random; the other half are made from the text they
    // are tried on, each character kept, turned to the other case, or put in a wildcard or set, so
    // that many of them match.
    QString pattern(const QString& text)
    {
        static const QStringList pieces = {
            QStringLiteral("*"),      QStringLiteral("*"),      QStringLiteral("?"),     QStringLiteral("#"),
            QStringLiteral("a"),      QStringLiteral("B"),      QStringLiteral("ä"),     QStringLiteral("가"),
            QStringLiteral("나"),     QStringLiteral("1"),      QStringLiteral("%"),     QStringLiteral("_"),
            QStringLiteral("-"),      QStringLiteral("!"),      QStringLiteral("]"),     QStringLiteral("[a-b]"),
            QStringLiteral("[A-b]"),  QStringLiteral("[!a-b]"), QStringLiteral("[가-나]"), QStringLiteral("[!다]"),
            QStringLiteral("[aÄ1]"),  QStringLiteral("[]a]"),   QStringLiteral("[!]]"),  QStringLiteral("[a-]"),
            QStringLiteral("[[]"),    QStringLiteral("[*?#]"),  QStringLiteral("[-a]"),  QStringLiteral("["),
            QStringLiteral("[!"),     QStringLiteral("[a-"),
        };
        QString s;
        if (pick(2) == 0) {
            for (int n = pick(8); n > 0; --n) s += pieces[pick(int(pieces.size()))];
            return s;
        }
        for (QChar c : text) {
            switch (pick(9)) {
            case 0: s += QLatin1Char('*'); break;
            case 1: s += QLatin1Char('?'); break;
            case 2: s += QLatin1Char('#'); break;
            case 3: s += c.isUpper() ? c.toLower() : c.toUpper(); break;
            case 4: s += QLatin1Char('[') + c + QLatin1Char(']'); break;
            case 5: s += pieces[pick(int(pieces.size()))]; break;
            default: s += c; break;
            }
            if (pick(4) == 0) s += QLatin1Char('*');
        }
        return s;
    }

private:
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }

    std::mt19937 m_random { 20260615 };
};

TEST(JetLike, AgreesWithTheReplacedMatcher)
{
    Samples samples;
    int matches = 0;
    int misses = 0;
    int disagreements = 0;
    for (int i = 0; i < 200000; ++i) {
        const QString text = samples.text();
        const QString pattern = samples.pattern(text);
        const bool expected = reference::like(pattern, text);
        (expected ? matches : misses)++;
        if (jetLike(pattern, text) != expected && ++disagreements <= 10)
            ADD_FAILURE() << pattern.toStdString() << " / " << text.toStdString() << ": expected " << expected;
    }
    EXPECT_EQ(disagreements, 0);
    // Both answers must be common, or the comparison proves little.
    EXPECT_GT(matches, 10000);
    EXPECT_GT(misses, 10000);
}

TEST(JetLike, AgreesWithTheReplacedMatcherThroughSql)
{
    QTemporaryDir dir;
    auto db = Database::create(dir.filePath(QStringLiteral("like.mdb")));
    ASSERT_TRUE(db);
    ASSERT_GE(db->execute(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Txt TEXT)")), 0);
    Samples samples;
    QStringList texts;
    for (int i = 0; i < 300; ++i) {
        texts << samples.text();
        ASSERT_EQ(db->execute(QStringLiteral("INSERT INTO T (Id, Txt) VALUES (?, ?)"), { i, texts.last() }), 1);
    }
    int disagreements = 0;
    for (int i = 0; i < 300; ++i) {
        const QString pattern = samples.pattern(texts[i]);
        QStringList expected;
        for (int k = 0; k < texts.size(); ++k)
            if (reference::like(pattern, texts[k])) expected << QString::number(k);
        const QString found = db->scalar(QStringLiteral("SELECT group_concat(Id, ',') FROM "
                                                        "(SELECT Id FROM T WHERE Txt LIKE ? ORDER BY Id)"),
                                         { pattern })
                                  .toString();
        if (found != expected.join(QLatin1Char(',')) && ++disagreements <= 10)
            ADD_FAILURE() << pattern.toStdString() << ": " << found.toStdString() << " instead of "
                          << expected.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(disagreements, 0);
}

// Memory that runs out (or any failure) inside a function the engine calls is the statement's failure:
// no exception crosses the engine, the statement ends, its transaction is rolled back whole, and a
// second connection writes at once, as no lock was left behind.
TEST(JetFunctions, AFailureInsideAFunctionIsTheStatementsErrorAndLeavesNoLock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fns.mdb"));
    auto db = Database::create(path);
    ASSERT_TRUE(db);
    ASSERT_GE(db->execute(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Txt TEXT, Num INTEGER)")), 0);
    ASSERT_EQ(db->execute(QStringLiteral("INSERT INTO T VALUES (1, 'abc', 1), (2, 'xbz', 2)")), 2);
    const struct
    {
        const char* name;
        const char* sql;
    } calls[] = {
        { "like", "UPDATE T SET Num = Num + 10 WHERE Txt LIKE '*b*'" },
        { "contains_any", "UPDATE T SET Num = Num + 10 WHERE contains_any('b', Txt, Txt)" },
        { "ends_any", "UPDATE T SET Num = Num + 10 WHERE ends_any('z', Txt)" },
        { "rowstamp", "UPDATE T SET Num = rowstamp(Txt, Num)" },
        { "first", "UPDATE T SET Num = (SELECT first(Id) FROM T)" },
        { "last", "UPDATE T SET Num = (SELECT last(Id) FROM T)" },
    };
    for (const auto& c : calls) {
        for (const bool outOfMemory : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (outOfMemory ? " out of memory" : " other failure"));
            int asked = 0;
            const std::string name = c.name;
            dao::SetFunctionFaultForTests([&](const char* called) {
                if (name != called) return;
                // The aggregates fail in their last call, after the steps have kept a value.
                if ((name == "first" || name == "last") && ++asked < 3) return;
                if (outOfMemory) throw std::bad_alloc();
                throw std::runtime_error("broken");
            });
            {
                Transaction tx(*db);
                ASSERT_EQ(db->execute(QStringLiteral("UPDATE T SET Txt = Txt || '!' WHERE Id = 1")), 1);
                EXPECT_LT(db->execute(QString::fromLatin1(c.sql)), 0);
                EXPECT_TRUE(db->lastError().isSet());
            }
            dao::SetFunctionFaultForTests({});
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT group_concat(Txt || Num, ',') FROM T")).toString(),
                QStringLiteral("abc1,xbz2"));
            auto other = Database::open(path);
            ASSERT_TRUE(other);
            EXPECT_EQ(other->execute(QStringLiteral("UPDATE T SET Num = Num WHERE Id = 2")), 1);
        }
    }
    EXPECT_EQ(db->execute(QString::fromLatin1(calls[0].sql)), 2);
}

} // namespace

} // namespace jet_like_test
