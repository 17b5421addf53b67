// The database layer against real SQLite files: opening, statements and their error numbers,
// snapshots, updatable sets, column definitions, linked tables and transactions.
#include "platform/dao/Database.h"
#include "platform/dao/JetFunctions.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace database_test {

using namespace dao;

namespace {

// Each test gets its own temporary folder, removed with the fixture, so files made by one test
// never meet another.
class DaoTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Creates the file and runs each statement in turn. A negative result from execute() fails the
    // test without stopping it, so the returned database may then lack a table.
    std::shared_ptr<Database> makeDb(const QString& name, const QStringList& statements = {})
    {
        auto db = Database::create(path(name));
        EXPECT_TRUE(db);
        for (const QString& s : statements) EXPECT_GE(db->execute(s), 0) << s.toStdString() << ": "
                                                                         << db->lastError().description.toStdString();
        return db;
    }

    // A small ledger-like table made the way the program makes its columns.
    std::shared_ptr<Database> makeLedger()
    {
        auto db = makeDb(QStringLiteral("ledger.mdb"));
        // Going by the column test, the first flag is reported back as allowZeroLength and the
        // second as autoIncrement. Code, with the second flag set, is the column that takes the
        // next number when a new row gives none.
        FieldDef code { QStringLiteral("Code"), TypeLong, 0, true, true, {} };
        // CuName and Memo each hold 10 characters; only Memo refuses empty text, which the refusal
        // list checks.
        EXPECT_TRUE(db->createTable(QStringLiteral("Trade"),
                                    { code, FieldDef { QStringLiteral("CuName"), TypeText, 10, true, false, {} },
                                      FieldDef { QStringLiteral("Memo"), TypeText, 10, false, false, {} },
                                      FieldDef { QStringLiteral("SaleAll"), TypeLong, 0, true, false, {} },
                                      FieldDef { QStringLiteral("Section"), TypeInteger, 0, true, false, {} },
                                      FieldDef { QStringLiteral("Reserve"), TypeBoolean, 0, true, false, {} },
                                      FieldDef { QStringLiteral("Quantity"), TypeDouble, 0, true, false, {} } }));
        return db;
    }
};

TEST_F(DaoTest, OpenNeverCreatesAndRefusesFilesThatAreNotDatabases)
{
    // Error is filled through the pointer when open() returns nothing, which lets the test read
    // why it failed.
    Error e;
    // The false second argument is the non-exclusive open; the missing file must not come into
    // being as a side effect, which the next two checks confirm.
    EXPECT_FALSE(Database::open(path("missing.mdb"), false, &e));
    EXPECT_EQ(e.number, ErrFileNotFound);
    EXPECT_FALSE(QFile::exists(path("missing.mdb")));

    // A header that is not SQLite's, followed by filler. The explicit length 20 is needed because
    // the literal holds NUL bytes that would otherwise end it early.
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, 'x');
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = { { "empty.mdb", {} }, { "garbage.mdb", QByteArray(4096, '\x7f') }, { "jet.mdb", jet } };
    // Empty, garbage and foreign-header files must all be refused with ErrNotADatabase rather than
    // opened.
    for (const auto& c : cases) {
        QFile f(path(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        EXPECT_FALSE(Database::open(path(c.name), false, &e)) << c.name;
        EXPECT_EQ(e.number, ErrNotADatabase) << c.name;
        QFile back(path(c.name));
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        // Reading the bytes back shows a refused open neither writes a header nor truncates the
        // file.
        EXPECT_EQ(back.readAll(), c.bytes) << c.name << " must be left untouched";
    }
}

TEST_F(DaoTest, FileNamesAreFoundWithoutRegardToCase)
{
    // The file is made under an upper-case name and closed, then opened by a lower-case path.
    makeDb(QStringLiteral("OIL2026.MDB"), { QStringLiteral("CREATE TABLE t (a)") })->close();
    auto db = Database::open(path("oil2026.mdb"));
    ASSERT_TRUE(db);
    // path() reports the name as it is on disk, not as it was asked for.
    EXPECT_EQ(QFileInfo(db->path()).fileName(), QStringLiteral("OIL2026.MDB"));
    EXPECT_EQ(resolvePathNoCase(path("OiL2026.mDb")), path("OIL2026.MDB"));
}

// The counts set the rule for execute(): on success it returns the rows changed. It returns 0 when
// a column's limits or the key refuse the row, and -1 when the statement cannot run at all.
TEST_F(DaoTest, ExecuteCountsRowsAndMapsRefusalsToTheOldNumbers)
{
    auto db = makeLedger();
    EXPECT_EQ(db->execute(QStringLiteral("INSERT INTO Trade (Code, CuName, SaleAll) VALUES (?, ?, ?)"),
                          { 1, QStringLiteral("가나다"), 5000 }),
              1);
    EXPECT_EQ(db->execute(QStringLiteral("INSERT INTO Trade (Code) VALUES (2), (3)")), 2);
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE Trade SET SaleAll = 1 WHERE Code > 1")), 2);
    EXPECT_EQ(db->execute(QStringLiteral("ALTER TABLE Trade ADD COLUMN X")), 0) << "DDL changes no rows";

    const struct {
        const char* sql;
        QVariantList params;
        int rows;
        int number;
    } refusals[] = {
        { "INSERT INTO Trade (Code, CuName) VALUES (10, ?)", { QStringLiteral("열한글자가넘는이름입니다") }, 0, ErrFieldTooSmall },
        { "INSERT INTO Trade (Code, Memo) VALUES (11, '')", {}, 0, ErrZeroLength },
        { "INSERT INTO Trade (Code, SaleAll) VALUES (12, ?)", { QStringLiteral("abc") }, 0, ErrNumericOverflow },
        { "INSERT INTO Trade (Code, SaleAll) VALUES (13, 2147483648)", {}, 0, ErrNumericOverflow },
        { "INSERT INTO Trade (Code, Section) VALUES (14, 40000)", {}, 0, ErrNumericOverflow },
        { "INSERT INTO Trade (Code) VALUES (1)", {}, 0, ErrDuplicateKey },
        { "INSERT INTO Trade (Code, Reserve) VALUES (15, NULL)", {}, 0, ErrFieldRequired },
        { "SELECT * FROM Nowhere", {}, -1, ErrObjectNotFound },
        { "SELECT Nobody FROM Trade", {}, -1, ErrTooFewParameters },
        { "SELEKT 1", {}, -1, ErrSyntax },
        { "", {}, -1, ErrSyntax },
        { "SELECT ?", {}, -1, ErrTooFewParameters },
        { "DELETE FROM Trade; DROP TABLE Trade", {}, -1, ErrCharactersAfterEnd },
    };
    // Worked refusals: the CuName text has 12 characters against the column's 10. 2147483648 is
    // one past the largest 32-bit value a Long takes, and 40000 is refused by the Integer column.
    // Code 1 already exists, and Reserve must not be NULL.
    for (const auto& r : refusals) {
        // Each refusal also leaves lastError() holding its number, which is read before the next
        // statement can overwrite it.
        EXPECT_EQ(db->execute(QString::fromUtf8(r.sql), r.params), r.rows) << r.sql;
        EXPECT_EQ(db->lastError().number, r.number) << r.sql << ": " << db->lastError().description.toStdString();
    }
    // Three rows remain because the two-statement text was refused whole, so its DELETE never ran.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toInt(), 3) << "refused rows are not there";
    // Ten Korean characters are 30 bytes in UTF-8, so this update succeeding shows the size is
    // counted in characters.
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE Trade SET CuName = ? WHERE Code = 1"), { QStringLiteral("가나다라마바사아자차") }), 1)
        << "ten Korean characters fit ten";
}

// A statement's count is its own rows: rows the file's triggers change beside them are not counted,
// neither by execute() nor by a prepared statement, and a statement that changes nothing counts 0.
TEST_F(DaoTest, RowsChangedByTriggersAreNotCountedAsTheStatements)
{
    // The trigger writes two Log rows for every Trade row deleted.
    auto db = makeLedger();
    ASSERT_GE(db->execute(QStringLiteral("CREATE TABLE Log (Seen INTEGER)")), 0);
    ASSERT_GE(db->execute(QStringLiteral("CREATE TRIGGER Trade_Log AFTER DELETE ON Trade BEGIN "
                                         "INSERT INTO Log VALUES (OLD.Code); INSERT INTO Log VALUES (OLD.Code); END")),
        0);
    ASSERT_EQ(db->execute(QStringLiteral("INSERT INTO Trade (Code) VALUES (1), (2), (3)")), 3);
    // Worked counts: this deletes Code 1 (1 row, 2 Log rows), and the prepared delete then takes
    // Codes 2 and 3 (2 rows, 4 Log rows). The last two deletes find nothing, so Log ends with 6
    // rows while the reported counts add up to 3.
    EXPECT_EQ(db->execute(QStringLiteral("DELETE FROM Trade WHERE Code = ?"), { 1 }), 1);
    const auto remove = db->prepareStatement(QStringLiteral("DELETE FROM Trade WHERE Code >= ?"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->execute({ 2 }), 2);
    // The same prepared statement runs again and counts 0, not the 2 of its previous run.
    EXPECT_EQ(remove->execute({ 2 }), 0) << "nothing left to delete";
    EXPECT_EQ(db->execute(QStringLiteral("DELETE FROM Trade")), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Log")).toInt(), 6);
}

// One prepared insert re-bound per row behaves as execute() does row by row: counts, refusals with
// their numbers, and a wrong count of values refused without running.
TEST_F(DaoTest, APreparedStatementRunsAgainWithNewValuesAndReportsAsExecuteDoes)
{
    auto db = makeLedger();
    // 8000000000 is beyond 32 bits, so only a 64-bit column takes it, and fields() reports that
    // column back as TypeBigInt.
    EXPECT_TRUE(db->createTable(QStringLiteral("Sums"), { FieldDef { QStringLiteral("Total"), TypeBigInt, 0, true, false, {} } }));
    const auto sums = db->prepareStatement(QStringLiteral("INSERT INTO Sums (Total) VALUES (?)"));
    ASSERT_TRUE(sums);
    EXPECT_EQ(sums->execute({ 8000000000LL }), 1) << "a 64-bit column takes what a Long refuses";
    EXPECT_EQ(db->fields(QStringLiteral("Sums"))->first().type, TypeBigInt);

    const auto insert = db->prepareStatement(QStringLiteral("INSERT INTO Trade (Code, CuName) VALUES (?, ?)"));
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->execute({ 1, QStringLiteral("가") }), 1);
    EXPECT_EQ(insert->execute({ 2, QStringLiteral("나") }), 1);
    // 12 characters against 10: refused with 0 rows.
    EXPECT_EQ(insert->execute({ 3, QStringLiteral("열한글자가넘는이름입니다") }), 0);
    EXPECT_EQ(db->lastError().number, ErrFieldTooSmall);
    // Code 1 already holds a row, so the key refuses this one.
    EXPECT_EQ(insert->execute({ 1, QStringLiteral("다") }), 0);
    EXPECT_EQ(db->lastError().number, ErrDuplicateKey);
    // One value for two placeholders returns -1 before the statement runs, unlike the refusals
    // above, which return 0.
    EXPECT_EQ(insert->execute({ 4 }), -1);
    EXPECT_EQ(db->lastError().number, ErrTooFewParameters);
    EXPECT_EQ(insert->execute({ 4, QStringLiteral("라") }), 1) << "usable again after a refusal";
    // Concatenated in Code order, the names show that only rows 1, 2 and 4 were kept: 가, 나, 라.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT group_concat(CuName, '') FROM (SELECT CuName FROM Trade ORDER BY Code)")).toString(),
        QStringLiteral("가나라"));
    EXPECT_FALSE(db->prepareStatement(QStringLiteral("INSERT INTO Nowhere VALUES (?)")));
}

// Text goes in as the operator sees it, counted in whole characters: what cannot be seen is dropped
// (a NUL once cut the size check short), and text that is not valid Unicode is refused.
TEST_F(DaoTest, BoundTextIsCleanedCountedInCharactersAndRefusedWhenNotUnicode)
{
    auto db = makeLedger(); // CuName holds 10 characters
    // One character outside the basic plane, which QString holds as two UTF-16 units.
    const QString fire = QString::fromUcs4(U"\U0001F525");
    const auto cc = [](char16_t c) { return QString(QChar(c)); };
    const struct {
        const char* what;
        QString text;
        QString saved; // empty: refused
        int number;
    } cases[] = {
        { "tab, CR and LF stay", QStringLiteral("ab\tc\r\nd"), QStringLiteral("ab\tc\r\nd"), ErrNone },
        { "other control characters go", QStringLiteral("a") + cc(1) + u'b' + cc(0x1b) + u'c' + cc(0x7f) + u'd' + cc(0x85) + u'e',
          QStringLiteral("abcde"), ErrNone },
        { "a NUL goes", QStringLiteral("가") + cc(0) + QStringLiteral("나"), QStringLiteral("가나"), ErrNone },
        { "a NUL does not hide the rest from the size check",
          QStringLiteral("x") + cc(0) + QString(20, u'y'), {}, ErrFieldTooSmall },
        { "ten characters outside the basic plane fit ten", fire.repeated(10), fire.repeated(10), ErrNone },
        { "eleven do not", fire.repeated(11), {}, ErrFieldTooSmall },
        { "a lone high surrogate before a letter", QStringLiteral("A") + cc(0xD83D) + u'B', {}, ErrUnstorableText },
        { "a lone low surrogate", QStringLiteral("A") + cc(0xDC00), {}, ErrUnstorableText },
        { "a high surrogate at the end", QStringLiteral("A") + cc(0xD83D), {}, ErrUnstorableText },
    };
    // Codes start at 101 and rise by one per case, so a row kept by an earlier case never makes a
    // later case fail on the key.
    int code = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++code;
        // Worked sizes: "x", a NUL and twenty y's clean to 21 characters, still more than 10. Ten
        // fire characters are 20 UTF-16 units yet fit the 10, so the size counts characters, not
        // units.
        const int rows = db->execute(QStringLiteral("INSERT INTO Trade (Code, CuName) VALUES (?, ?)"), { code, c.text });
        EXPECT_EQ(db->lastError().number, c.number) << db->lastError().description.toStdString();
        // A refusal may report 0 or -1 rows, so the test only requires that no row with that Code
        // was stored.
        if (c.saved.isEmpty()) {
            EXPECT_LE(rows, 0);
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Trade WHERE Code = ?"), { code }).toInt(), 0);
        } else {
            EXPECT_EQ(rows, 1);
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT CuName FROM Trade WHERE Code = ?"), { code }).toString(), c.saved);
        }
    }
}

TEST_F(DaoTest, SnapshotsFindFieldsWithoutRegardToCaseAndKeepNulls)
{
    auto db = makeLedger();
    db->execute(QStringLiteral("INSERT INTO Trade (Code, CuName, SaleAll, Quantity) VALUES (1, 'a', 10, 1.5), (2, NULL, 20, 0)"));
    auto rs = db->openSnapshot(QStringLiteral("SELECT * FROM Trade ORDER BY Code"));
    ASSERT_TRUE(rs);
    // All seven Trade columns come back from SELECT *.
    EXPECT_EQ(rs->fieldCount(), 7);
    EXPECT_EQ(rs->fieldName(0), QStringLiteral("Code"));
    EXPECT_EQ(rs->recordCount(), 2);
    // Field names are looked up without regard to case, here in lower and upper case.
    EXPECT_EQ(rs->value(QStringLiteral("cuname")).toString(), QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("QUANTITY")).toDouble(), 1.5);
    rs->moveNext();
    EXPECT_TRUE(rs->value(QStringLiteral("CuName")).isNull());
    // An unknown field name gives Null rather than a failure.
    EXPECT_TRUE(rs->value(QStringLiteral("NoSuchField")).isNull());
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    // moveLast() returns from past the end to the last row, Code 2.
    rs->moveLast();
    EXPECT_EQ(rs->value(0).toInt(), 2);

    auto empty = db->openSnapshot(QStringLiteral("SELECT * FROM Trade WHERE Code < 0"));
    ASSERT_TRUE(empty);
    // An empty result sets both eof and bof, yet it still reports its seven columns.
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(empty->fieldCount(), 7);
}

TEST_F(DaoTest, UpdatableSetAddsEditsAndDeletesRows)
{
    auto db = makeLedger();
    db->execute(QStringLiteral("INSERT INTO Trade (Code, CuName) VALUES (0, 'zero'), (7, 'seven')"));
    auto rs = db->openDynaset(QStringLiteral("SELECT * FROM Trade ORDER BY Code"));
    ASSERT_TRUE(rs);

    rs->addNew(); // no Code: the database gives the next one
    rs->setValue(QStringLiteral("CuName"), QStringLiteral("new"));
    ASSERT_TRUE(rs->update()) << rs->lastError().description.toStdString();
    // Rows 0 and 7 exist, so the new row is given Code 8.
    EXPECT_EQ(rs->lastInsertedRowId(), 8);
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Reserve FROM Trade WHERE Code = 8")).toInt(), 0) << "defaults apply";

    rs->moveFirst();
    rs->edit();
    // An edit may name the field in lower case too.
    rs->setValue(QStringLiteral("cuname"), QStringLiteral("nil"));
    ASSERT_TRUE(rs->update());
    // The set's current row shows the edit, not only the table.
    EXPECT_EQ(rs->value(QStringLiteral("CuName")).toString(), QStringLiteral("nil"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT CuName FROM Trade WHERE Code = 0")).toString(), QStringLiteral("nil"));

    rs->edit();
    rs->setValue(QStringLiteral("CuName"), QStringLiteral("far too long for ten"));
    EXPECT_FALSE(rs->update());
    EXPECT_EQ(rs->lastError().number, ErrFieldTooSmall);
    // cancelUpdate() drops the refused too-long value, so the next step starts without a pending
    // edit.
    rs->cancelUpdate();

    // move() goes to a zero-based position in the set: position 1 is Code 7, between Codes 0 and
    // 8.
    rs->move(1);
    ASSERT_TRUE(rs->deleteCurrent());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toInt(), 2);
    EXPECT_EQ(rs->value(QStringLiteral("Code")).toInt(), 8) << "the next row becomes current";

    // A table without a key: the row is found again by its values, and only that row changes.
    db->execute(QStringLiteral("CREATE TABLE Env (Slip BIT NOT NULL DEFAULT 0, SPost TEXT(3))"));
    // The two rows are identical, so finding the row by its values must still change only one of
    // them.
    db->execute(QStringLiteral("INSERT INTO Env VALUES (0, '000'), (0, '000')"));
    auto env = db->openDynaset(QStringLiteral("SELECT * FROM Env"));
    ASSERT_TRUE(env);
    env->edit();
    env->setValue(QStringLiteral("SPost"), QStringLiteral("100"));
    ASSERT_TRUE(env->update());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Env WHERE SPost = '100'")).toInt(), 1);

    // Passes when the join either opens or is refused with ErrNotUpdatable; any other failure
    // fails the test.
    EXPECT_FALSE(db->openDynaset(QStringLiteral("SELECT a.Code FROM Trade a JOIN Env")) == nullptr
                 && db->lastError().number != ErrNotUpdatable);
    // A count has no table row behind it, so it cannot be opened for updating.
    EXPECT_FALSE(db->openDynaset(QStringLiteral("SELECT count(*) FROM Trade")));
    EXPECT_EQ(db->lastError().number, ErrNotUpdatable);
}

// Many rows and values of every size, so the set's storage fills many blocks: every value reads back
// as stored (Null and empty text apart, a text longer than a block whole), also after a row in the
// middle is deleted and another edited.
TEST_F(DaoTest, BigSetsReadBackEveryValueAcrossTheirStorage)
{
    // Worked values: for i = 9, 9 % 7 = 2, so Name is ten 가 followed by "9". Rows 7, 14 and so on
    // are Null, and rows 1, 8, 15 and so on hold empty text. Every fifth row holds a zero blob of
    // i % 50 bytes, which is empty at 50, and Amount is i / 4.0. Row 6000, whose 6000 % 7 = 1
    // would give empty text, is overwritten with 200000 'z'.
    auto db = makeDb(QStringLiteral("big.mdb"),
                     { QStringLiteral("CREATE TABLE Big (Code INTEGER PRIMARY KEY, Name TEXT, Data BLOB, Amount DOUBLE)"),
                       QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                                      "INSERT INTO Big SELECT i, CASE i % 7 WHEN 0 THEN NULL WHEN 1 THEN '' "
                                      "ELSE printf('%.*c', i % 300 + 1, '가') || i END, "
                                      "CASE WHEN i % 5 = 0 THEN zeroblob(i % 50) END, i / 4.0 FROM n"),
                       QStringLiteral("UPDATE Big SET Name = printf('%.*c', 200000, 'z') WHERE Code = 6000") });
    // Repeats the generating SQL in C++ so each row's expected Name follows from its Code.
    const auto expectedName = [](int i) -> QVariant {
        if (i == 6000) return QString(200000, u'z');
        if (i % 7 == 0) return QVariant();
        if (i % 7 == 1) return QString(QLatin1String(""));
        return QString(i % 300 + 1, u'가') + QString::number(i);
    };
    // Returns false at the first mismatch so that a broken read reports one row, not thousands.
    const auto check = [&](Recordset& rs, int i) {
        const QVariant name = rs.value(1);
        const QVariant expected = expectedName(i);
        if (name.isNull() != expected.isNull() || name.toString() != expected.toString()) {
            ADD_FAILURE() << "Name of row " << i;
            return false;
        }
        const QVariant data = rs.value(2);
        // Every fifth row must read a non-Null blob of exactly i % 50 zero bytes, even where that
        // length is 0; every other row's blob must be Null.
        if (rs.value(0).toInt() != i || (i % 5 == 0) == data.isNull() || (i % 5 == 0 && data.toByteArray() != QByteArray(i % 50, '\0'))
            || rs.value(3).toDouble() != i / 4.0) {
            ADD_FAILURE() << "row " << i;
            return false;
        }
        return true;
    };

    auto snapshot = db->openSnapshot(QStringLiteral("SELECT * FROM Big ORDER BY Code"));
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->recordCount(), 12000);
    // i follows Code because the rows are ordered by Code starting at 1.
    for (int i = 1; !snapshot->eof(); snapshot->moveNext(), ++i)
        if (!check(*snapshot, i)) break;

    snapshot.reset(); // its memory goes to the next set
    auto set = db->openDynaset(QStringLiteral("SELECT * FROM Big ORDER BY Code"));
    ASSERT_TRUE(set);
    // Position 5000 holds Code 5001, which is the row deleted.
    set->move(5000);
    ASSERT_TRUE(set->deleteCurrent());
    EXPECT_EQ(set->recordCount(), 11999);
    set->move(5999); // Code 6001, after the long text
    set->edit();
    set->setValue(QStringLiteral("Name"), QStringLiteral("바뀐 이름"));
    ASSERT_TRUE(set->update());
    // The set shows the edit at once.
    EXPECT_EQ(set->value(1).toString(), QStringLiteral("바뀐 이름"));
    set->moveFirst();
    for (int i = 1; !set->eof(); set->moveNext(), ++i) {
        // Past the deleted row, Codes run one ahead of positions, so Code 5001 is jumped over
        // once.
        if (i == 5001) ++i; // deleted
        // continue still runs moveNext() and ++i, so the edited row is passed over instead of
        // being checked against its generated name.
        if (i == 6001) continue; // edited
        if (!check(*set, i)) break;
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Big")).toInt(), 11999);

    // A set taken while another lives leaves the other's values alone.
    auto other = db->openSnapshot(QStringLiteral("SELECT * FROM Big WHERE Code > 6000 ORDER BY Code"));
    ASSERT_TRUE(other);
    // The new snapshot starts at Code 6001 and sees the edit already made through the other set.
    EXPECT_EQ(other->value(1).toString(), QStringLiteral("바뀐 이름"));
    set->move(6000);
    // Position 6000 is Code 6002, which the live set must still read correctly after another set
    // was taken.
    check(*set, 6002);
}

TEST_F(DaoTest, ColumnDefinitionsKeepTypeSizeAndZeroLength)
{
    auto db = makeLedger();
    // The table is found by a lower-case name.
    const auto fields = db->fields(QStringLiteral("trade"));
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->size(), 7);
    EXPECT_TRUE((*fields)[0].autoIncrement);
    EXPECT_EQ((*fields)[1].type, TypeText);
    EXPECT_EQ((*fields)[1].size, 10);
    EXPECT_TRUE((*fields)[1].allowZeroLength);
    EXPECT_FALSE((*fields)[2].allowZeroLength);
    EXPECT_EQ((*fields)[3].type, TypeLong);
    EXPECT_EQ((*fields)[4].type, TypeInteger);
    EXPECT_EQ((*fields)[5].type, TypeBoolean);
    EXPECT_EQ((*fields)[6].type, TypeDouble);

    db->execute(QStringLiteral("INSERT INTO Trade (Code) VALUES (1)"));
    // A row already exists, so the column is added to a table that has data.
    ASSERT_TRUE(db->addField(QStringLiteral("TRADE"), FieldDef { QStringLiteral("Tel"), TypeText, 14, true, false, {} }));
    // A name that differs only in case counts as the same column.
    EXPECT_FALSE(db->addField(QStringLiteral("Trade"), FieldDef { QStringLiteral("tel"), TypeText, 14, true, false, {} }));
    EXPECT_EQ(db->lastError().number, ErrFieldExists);
    EXPECT_EQ(db->fields(QStringLiteral("Trade"))->last().size, 14);
    // Fifteen characters exceed the new column's 14, so no row changes.
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE Trade SET Tel = '010-1234-567890'")), 0) << "15 > 14";

    ASSERT_TRUE(db->renameField(QStringLiteral("Trade"), QStringLiteral("Tel"), QStringLiteral("Phone")));
    // Phone still refuses 15 characters, so the size limit stays with the renamed column.
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE Trade SET Phone = '010-1234-567890'")), 0) << "size follows a rename";

    db->execute(QStringLiteral("CREATE INDEX ByPhone ON Trade (Phone)"));
    // A column used by an index cannot be dropped until the index is gone.
    EXPECT_FALSE(db->dropField(QStringLiteral("Trade"), QStringLiteral("Phone")));
    EXPECT_EQ(db->lastError().number, ErrIndexedField);
    const auto idx = db->indexes(QStringLiteral("Trade"));
    ASSERT_EQ(idx.size(), 1);
    EXPECT_EQ(idx[0].fields, QStringList { QStringLiteral("Phone") });
    ASSERT_TRUE(db->dropIndex(QStringLiteral("ByPhone")));
    EXPECT_TRUE(db->dropField(QStringLiteral("Trade"), QStringLiteral("phone")));
    // The column is already gone, so a second drop reports ErrItemNotFound.
    EXPECT_FALSE(db->dropField(QStringLiteral("Trade"), QStringLiteral("phone")));
    EXPECT_EQ(db->lastError().number, ErrItemNotFound);
}

TEST_F(DaoTest, LinkedTablesReadTheSourceAndSurviveAMovedSource)
{
    auto src = makeDb(QStringLiteral("OILBasic.mdb"),
                      { QStringLiteral("CREATE TABLE PostCode (Code TEXT(60), City TEXT(60))"),
                        QStringLiteral("INSERT INTO PostCode VALUES ('135080', '서울 강남구')") });
    // The source is closed before it is linked.
    src->close();
    auto year = makeDb(QStringLiteral("OIL2026.MDB"), { QStringLiteral("CREATE TABLE Trade (Code INTEGER PRIMARY KEY)") });
    // The link takes the local table name, the source file and the table in that file.
    ASSERT_TRUE(year->createLink(QStringLiteral("PostCode"), path("OILBasic.mdb"), QStringLiteral("PostCode")));
    EXPECT_EQ(year->scalar(QStringLiteral("SELECT City FROM PostCode")).toString(), QStringLiteral("서울 강남구"));
    year->close();

    // Reopened by a lower-case path, the file's link still reads its source, and the linked table
    // is found by any case of its name.
    year = Database::open(path("oil2026.mdb"));
    ASSERT_TRUE(year);
    EXPECT_EQ(year->scalar(QStringLiteral("SELECT count(*) FROM postcode")).toInt(), 1);
    const auto t = year->findTable(QStringLiteral("PostCode"), true);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->linked);
    EXPECT_EQ(year->fields(QStringLiteral("PostCode"))->size(), 2);
    year->close();

    // The whole data folder moved: the source is found beside the linking file.
    QTemporaryDir moved;
    // Both files move together to a new folder, so the source is no longer at the path it was
    // linked from.
    for (const char* f : { "OILBasic.mdb", "OIL2026.MDB" }) ASSERT_TRUE(QFile::rename(path(f), moved.filePath(f)));
    year = Database::open(moved.filePath("OIL2026.MDB"));
    ASSERT_TRUE(year);
    EXPECT_EQ(year->scalar(QStringLiteral("SELECT count(*) FROM PostCode")).toInt(), 1);
    year->close();

    // Without its source the file still opens; the table alone is missing, and nothing is created.
    ASSERT_TRUE(QFile::remove(moved.filePath("OILBasic.mdb")));
    year = Database::open(moved.filePath("OIL2026.MDB"));
    ASSERT_TRUE(year);
    // The query gives an invalid value, not 0, and the error is ErrObjectNotFound.
    EXPECT_FALSE(year->scalar(QStringLiteral("SELECT count(*) FROM PostCode")).isValid());
    EXPECT_EQ(year->lastError().number, ErrObjectNotFound);
    EXPECT_FALSE(QFile::exists(moved.filePath("OILBasic.mdb")));
    // A link whose source is missing can still be dropped.
    ASSERT_TRUE(year->dropTable(QStringLiteral("PostCode")));
    EXPECT_FALSE(year->findTable(QStringLiteral("PostCode")));
}

TEST_F(DaoTest, TransactionsRollBackUnlessCommittedAndNest)
{
    auto db = makeLedger();
    {
        Transaction tx(*db);
        db->execute(QStringLiteral("INSERT INTO Trade (Code) VALUES (1)"));
        {
            // The inner transaction ends without commit(), so leaving its block rolls back only
            // its insert of Code 2.
            Transaction inner(*db);
            db->execute(QStringLiteral("INSERT INTO Trade (Code) VALUES (2)"));
        }
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toInt(), 1);
        // commit() keeps Code 1.
        EXPECT_TRUE(tx.commit());
    }
    {
        // Destroyed without commit(), this transaction undoes the DELETE, leaving the one row.
        Transaction tx(*db);
        db->execute(QStringLiteral("DELETE FROM Trade"));
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toInt(), 1);
    // Once every Transaction has ended, the database is no longer in a transaction.
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(DaoTest, ReadOnlyAndLockedFilesGiveTheirNumbers)
{
    makeLedger()->close();
    // Only the owner and group may read, and no one may write.
    QFile::setPermissions(path("ledger.mdb"), QFile::ReadOwner | QFile::ReadGroup);
    // A user who can still write the file cannot exercise the read-only refusal, so the test is
    // skipped.
    if (QFileInfo(path("ledger.mdb")).isWritable()) GTEST_SKIP() << "running as a user who can write any file";
    auto db = Database::open(path("ledger.mdb"));
    ASSERT_TRUE(db);
    // Reading a read-only file still works.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Trade")).toInt(), 0);
    EXPECT_EQ(db->execute(QStringLiteral("INSERT INTO Trade (Code) VALUES (1)")), -1);
    EXPECT_EQ(db->lastError().number, ErrFileReadOnly);
}

// A file another copy of the program replaced by a new one (a carry-over done again) is not
// read-only: the operator is told it was replaced and to open it again.
TEST_F(DaoTest, AWriteIntoAReplacedFileSaysItWasReplaced)
{
    auto db = makeLedger();
    ASSERT_EQ(db->execute(QStringLiteral("INSERT INTO Trade (Code) VALUES (1)")), 1);
    ASSERT_TRUE(QFile::copy(path("ledger.mdb"), path("ledger.mdb.new")));
    // rename() replaces the directory entry while db still has the old file open.
    ASSERT_EQ(::rename(QFile::encodeName(path("ledger.mdb.new")).constData(), QFile::encodeName(path("ledger.mdb")).constData()), 0);

    // The write fails, changing fewer than one row.
    EXPECT_LT(db->execute(QStringLiteral("INSERT INTO Trade (Code) VALUES (2)")), 1);
    EXPECT_EQ(db->lastError().description,
        QStringLiteral("다른 곳에서 이 파일을 새 파일로 바꾸었습니다. 파일을 다시 열어 주십시오."));
    // The read-only wording must not appear, since the replaced file is itself writable.
    EXPECT_FALSE(db->lastError().description.contains(QStringLiteral("읽기 전용")));
}

// Pasted text with a lone surrogate is refused in the operator's words, not the engine's.
TEST_F(DaoTest, BrokenPastedTextIsRefusedInKorean)
{
    auto db = makeLedger();
    const QString broken = QStringLiteral("가") + QChar(char16_t(0xD83D)) + QStringLiteral("나");
    // The lone high surrogate between two letters makes the text unstorable.
    EXPECT_LT(db->execute(QStringLiteral("INSERT INTO Trade (Code, CuName) VALUES (1, ?)"), { broken }), 1);
    EXPECT_EQ(db->lastError().description,
        QStringLiteral("저장할 수 없는 글자가 들어 있습니다. 붙여 넣은 글에 깨진 글자가 없는지 확인해 주십시오."));
}

TEST_F(DaoTest, AFileHeldExclusivelyIsReportedAsLocked)
{
    makeLedger()->close();
    // The true argument asks for an exclusive hold on the file.
    auto holder = Database::open(path("ledger.mdb"), true);
    ASSERT_TRUE(holder);
    Error e;
    auto other = Database::open(path("ledger.mdb"), false, &e);
    // The second open may fail at once, or it may succeed and then fail on its first read; both
    // paths must end in ErrExclusivelyLocked.
    if (other) {
        EXPECT_FALSE(other->openSnapshot(QStringLiteral("SELECT * FROM Trade")));
        e = other->lastError();
    }
    EXPECT_EQ(e.number, ErrExclusivelyLocked);
}

// In jetLike, * matches any run and ? exactly one character, so "김?수" fails on "김수". # matches one
// digit, [..] a set or range, [!..] its negation and [[] a literal bracket. % and _ are plain
// characters, and letters match without regard to case.
TEST(JetLike, WildcardsFollowTheOldRules)
{
    const struct {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        { "*", "", true },           { "김*", "김철수", true },      { "*수", "김철수", true },
        { "*철*", "김철수", true },   { "김?수", "김철수", true },    { "김?수", "김수", false },
        { "##-##", "12-34", true },   { "##-##", "1a-34", false },    { "[가-나]*", "나무", true },
        { "[!가-나]*", "나무", false }, { "[abc]x", "Bx", true },      { "abc", "ABC", true },
        { "10%", "10%", true },       { "10%", "100", false },         { "a_c", "abc", false },
        { "a_c", "a_c", true },       { "[[]x", "[x", true },          { "*1234", "02-555-1234", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(jetLike(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << c.pattern << " / " << c.text;
}

TEST_F(DaoTest, LikeFirstAndLastWorkInQueries)
{
    auto db = makeLedger();
    db->execute(QStringLiteral("INSERT INTO Trade (Code, CuName, SaleAll) VALUES (1, 'Kim', 1), (2, 'kang', 2), (3, 'Lee', 3)"));
    // "K*" matches Kim and kang, since case is ignored, but not Lee.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Trade WHERE CuName LIKE ?"), { QStringLiteral("K*") }).toInt(), 2);
    // In these queries '%' is a literal percent sign, so no name matches.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Trade WHERE CuName LIKE '%'")).toInt(), 0);
    // first() and last() take the first and last rows of the inner query's Code order, giving Kim
    // and 3.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT first(CuName) FROM (SELECT CuName FROM Trade ORDER BY Code)")).toString(),
              QStringLiteral("Kim"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT last(SaleAll) FROM (SELECT SaleAll FROM Trade ORDER BY Code)")).toInt(), 3);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Trade WHERE CuName = 'KIM'")).toInt(), 1)
        << "text compares without regard to case";

    const struct {
        const char* sql;
        QVariantList params;
        QVariant result;
    } searches[] = {
        { "SELECT contains_any(?, 'x', NULL, '서울 강남구')", { QStringLiteral("강남") }, 1 },
        { "SELECT contains_any(?, 'x', NULL)", { QStringLiteral("강남") }, 0 },
        { "SELECT ends_any(?, '02-555-1234', NULL)", { QStringLiteral("1234") }, 1 },
        { "SELECT ends_any(?, '02-555-1234')", { QStringLiteral("555") }, 0 },
        { "SELECT ends_any(?, '34')", { QStringLiteral("1234") }, 0 },
        { "SELECT contains_any(NULL, 'x')", {}, QVariant() },
    };
    // contains_any gives 1 when its first argument occurs in any later argument, skipping NULLs.
    // ends_any gives 1 when any later argument ends with its first, so "34" does not end with
    // "1234". A NULL first argument gives NULL.
    for (const auto& c : searches)
        EXPECT_EQ(db->scalar(QString::fromUtf8(c.sql), c.params), c.result) << c.sql;
}

} // namespace

} // namespace database_test
