// One pass over a table read in parts side by side: the same rows as one pass, part after part in
// rowid order, and one view of the file even while another copy of the program writes to it.
#include "platform/dao/Database.h"
#include "platform/shell/SideBySide.h"
#include "support/DbPeer.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace pass_in_parts_test {

using namespace dao;

namespace {

class PassInPartsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("parts.mdb")); }

    std::shared_ptr<Database> makeTable(const std::vector<qint64>& rowids)
    {
        auto db = Database::create(file());
        EXPECT_TRUE(db);
        EXPECT_GE(db->execute(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, V INTEGER, Name TEXT)")), 0);
        Transaction t(*db);
        for (const qint64 id : rowids)
            EXPECT_EQ(db->execute(QStringLiteral("INSERT INTO T VALUES (?, 100, ?)"), { id, QStringLiteral("n%1").arg(id) }), 1);
        EXPECT_TRUE(t.commit());
        return db;
    }

    // The rows of every part in the order the parts come, each part's in the order it read them.
    static std::vector<qint64> readInParts(Database& db, int parts, const QString& condition = QStringLiteral("1"),
        const QVariantList& params = {})
    {
        std::vector<std::vector<qint64>> seen(size_t(std::max(parts, 1)));
        const bool ok = db.forEachRowInParts(QStringLiteral("T"),
            QStringLiteral("SELECT Id FROM T WHERE (%1) AND rowid >= ? AND rowid <= ?").arg(condition), params, parts,
            [&](int part, const RowView& row) { seen[size_t(part)].push_back(row.integer(0)); });
        EXPECT_TRUE(ok) << db.lastError().description.toStdString();
        std::vector<qint64> all;
        for (const auto& part : seen)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_F(PassInPartsTest, EveryRowOnceInRowidOrderWhateverTheKeysAndTheParts)
{
    const struct
    {
        const char* label;
        std::vector<qint64> rowids;
    } cases[] = {
        { "empty", {} },
        { "one row", { 7 } },
        { "fewer rows than parts", { 1, 2, 3 } },
        { "dense", [] { std::vector<qint64> ids; for (qint64 i = 1; i <= 5000; ++i) ids.push_back(i); return ids; }() },
        { "sparse, negative and huge keys",
            { std::numeric_limits<qint64>::min(), -5, 0, 1, 2, 1000, 1001, qint64(1) << 40,
                std::numeric_limits<qint64>::max() - 1, std::numeric_limits<qint64>::max() } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(file());
        auto db = makeTable(c.rowids);
        std::vector<qint64> expected = c.rowids;
        std::sort(expected.begin(), expected.end());
        for (const int parts : { 1, 2, 3, 8 }) {
            SCOPED_TRACE(parts);
            EXPECT_EQ(readInParts(*db, parts), expected);
        }
        db->close();
    }
}

TEST_F(PassInPartsTest, ValuesAreBoundInEveryPartAndFailuresAreReported)
{
    std::vector<qint64> ids;
    for (qint64 i = 1; i <= 1000; ++i)
        ids.push_back(i);
    auto db = makeTable(ids);
    const std::vector<qint64> some = readInParts(*db, 4, QStringLiteral("Id % ? = 0 AND Name <> ?"), { 100, QStringLiteral("n500") });
    EXPECT_EQ(some, (std::vector<qint64> { 100, 200, 300, 400, 600, 700, 800, 900, 1000 }));

    EXPECT_FALSE(db->forEachRowInParts(QStringLiteral("T"), QStringLiteral("SELECT Nothing FROM T WHERE rowid >= ? AND rowid <= ?"),
        {}, 4, [](int, const RowView&) { }));
    EXPECT_NE(db->lastError().number, 0);
    EXPECT_FALSE(db->forEachRowInParts(QStringLiteral("Missing"), QStringLiteral("SELECT 1 FROM T WHERE rowid >= ? AND rowid <= ?"),
        {}, 4, [](int, const RowView&) { }));
}

// The connection's own uncommitted rows, and a file it holds alone, are read on the connection
// itself: other connections could not see them or open the file.
TEST_F(PassInPartsTest, AConnectionsOwnTransactionAndAFileHeldAloneAreReadOnTheConnection)
{
    std::vector<qint64> ids { 1, 2, 3, 400, 500 };
    makeTable(ids)->close();
    {
        auto db = Database::open(file());
        ASSERT_TRUE(db);
        Transaction t(*db);
        ASSERT_EQ(db->execute(QStringLiteral("INSERT INTO T VALUES (450, 1, 'new')")), 1);
        EXPECT_EQ(readInParts(*db, 4), (std::vector<qint64> { 1, 2, 3, 400, 450, 500 }));
    }
    auto alone = Database::open(file(), true);
    ASSERT_TRUE(alone);
    EXPECT_EQ(readInParts(*alone, 4), (std::vector<qint64> { 1, 2, 3, 400, 500 }));
}

// Another desk put a new file in this one's place (a carry-over done again): the pass reads the file
// this connection holds, never parts of the new one.
TEST_F(PassInPartsTest, AFileReplacedUnderTheConnectionIsReadAsTheConnectionHoldsIt)
{
    auto db = makeTable({ 1, 2, 3, 400, 500 });
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    {
        auto replacement = Database::create(other);
        ASSERT_TRUE(replacement);
        ASSERT_GE(replacement->execute(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, V INTEGER, Name TEXT)")), 0);
        ASSERT_EQ(replacement->execute(QStringLiteral("INSERT INTO T VALUES (9, 1, 'x')")), 1);
    }
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file()).constData()), 0);
    EXPECT_EQ(readInParts(*db, 4), (std::vector<qint64> { 1, 2, 3, 400, 500 }));
}

// Another copy of the program moves amounts from the first rows to the last ones while passes run: every pass must
// see the total whole, never a move landed between two of its parts.
TEST_F(PassInPartsTest, AnotherCopysWritesNeverLandBetweenTwoParts)
{
    std::vector<qint64> ids;
    for (qint64 i = 1; i <= 20000; ++i)
        ids.push_back(i);
    auto db = makeTable(ids);
    const qint64 total = 100 * qint64(ids.size());

    DbPeer other({ QStringLiteral("moves"), file() });
    ASSERT_TRUE(other.waitReady());
    int passes = 0;
    for (; passes < 40; ++passes) {
        std::vector<qint64> sums(8, 0);
        const bool ok = db->forEachRowInParts(QStringLiteral("T"), QStringLiteral("SELECT V FROM T WHERE rowid >= ? AND rowid <= ?"), {},
            8, [&](int part, const RowView& row) { sums[size_t(part)] += row.integer(0); });
        if (!ok) {
            // Waiting for the other copy's commit may run out of time, as any read may; it must say so.
            EXPECT_NE(db->lastError().number, 0);
            continue;
        }
        qint64 sum = 0;
        for (const qint64 s : sums)
            sum += s;
        ASSERT_EQ(sum, total) << "pass " << passes;
    }
    other.release();
    const QString moved = other.finish();
    ASSERT_TRUE(moved.contains(QLatin1String("moved "))) << moved.toStdString();
    EXPECT_NE(moved.section(QLatin1String("moved "), 1).trimmed().toInt(), 0);
}

// A visit that throws on a part's thread (memory run out) reaches the caller once every part has
// ended, and leaves the file free for another copy's write; a part whose thread cannot start is
// still read.
TEST_F(PassInPartsTest, AVisitThatThrowsReachesTheCallerAndAThreadThatCannotStartIsRead)
{
    std::vector<qint64> ids;
    for (qint64 i = 1; i <= 4000; ++i)
        ids.push_back(i);
    auto db = makeTable(ids);
    const QString sql = QStringLiteral("SELECT Id FROM T WHERE rowid >= ? AND rowid <= ?");
    for (const int failing : { 0, 3 }) {
        SCOPED_TRACE(failing);
        bool threw = false;
        try {
            db->forEachRowInParts(QStringLiteral("T"), sql, {}, 4, [&](int part, const RowView&) {
                if (part == failing) throw std::bad_alloc();
            });
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        EXPECT_TRUE(threw);
        DbPeer writer({ QStringLiteral("commit"), file(), QStringLiteral("0"), QStringLiteral("UPDATE T SET V = 1 WHERE Id = 1") });
        EXPECT_EQ(writer.finish().trimmed().toStdString(), "committed");
    }
    shell::SetThreadStartFaultForTests([](int part) { return part == 2; });
    EXPECT_EQ(readInParts(*db, 4), ids);
    shell::SetThreadStartFaultForTests({});
}

} // namespace

} // namespace pass_in_parts_test
