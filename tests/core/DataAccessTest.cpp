// The data-access helpers on a real year file: OpenYearDB, OpenDB and OpenDBOn with their messages,
// DropTable, OpenDatabaseChecked, OpenRecordsetChecked and ShowError, the column helpers the start-up
// upgrades use, and TrimNull.
#include "core/CoreFixture.h"
#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/modDao.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace data_access_test {

namespace {

// Each OpenDB failure message begins with this text; the tests append the error number and
// description.
const QString kOpenDbFailure = QStringLiteral("오류 함수 : OpenDB     위치 : Global.base");
// The message expected right before the program ends because another connection holds the file
// exclusively.
const QString kHeldExclusively = QStringLiteral("현재 데이터파일이 단독 사용자 모드로 열려 있습니다. "
                                                "데이터파일을 닫아 주십시요.\n\r프로그램이 종료됩니다.");

// Each test gets a temporary application folder with the template. A year file copied from
// OILBasic.MDB is opened as the shared connection and given two Customer rows: codes 1 and 2,
// TotNoPay 1000 and 2000, and one Null BNote. Many assertions compare against those two rows.
class DataAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before AppTitle is set, because the reset clears it. AppTitle is the
        // title expected on messages that bring no title of their own.
        resetSharedState();
        AppTitle = QStringLiteral("Orvane");
        ASSERT_TRUE(app.copyTemplate());
        yearPath = copyOfTemplate(QStringLiteral("OIL2026.MDB"));
        ASSERT_TRUE(OpenYearDB(yearPath));
        execOn(yearPath,
            { QStringLiteral("INSERT INTO Customer (Code, C_Name, TotNoPay, BNote) VALUES "
                             "(1, '한빛상사', 1000, '월말 정산'), (2, '동해기름', 2000, NULL)") });
    }
    void TearDown() override { resetSharedState(); }

    QString dbPath(const QString& name) const { return QDir(app.dbFolder()).filePath(name); }

    // Copies the template under a new name in the data folder. The copy is made owner-readable and
    // owner-writable so it can be opened for updates whatever permissions it got from the copy.
    QString copyOfTemplate(const QString& name) const
    {
        const QString target = dbPath(name);
        EXPECT_TRUE(QFile::copy(dbPath(QStringLiteral("OILBasic.MDB")), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    QStringList customerColumns() const { return columnsOf(yearPath, QStringLiteral("Customer")); }

    TempAppFolder app;
    QString yearPath;
};

// ---- OpenYearDB, OpenDatabaseChecked

TEST_F(DataAccessTest, OpenYearDBFailsSilentlyAndKeepsTheSharedConnection)
{
    const DbPtr before = ActiveDB;
    // 3000 copies of one byte: a file that exists but is no database.
    const QByteArray garbage(3000, '\x5a');
    writeFile(dbPath(QStringLiteral("OIL2025.MDB")), garbage);

    // One path does not exist and the other is not a database. No ScriptedResponder is set up,
    // since neither failure may show a message.
    EXPECT_FALSE(OpenYearDB(dbPath(QStringLiteral("OIL2024.MDB"))));
    EXPECT_FALSE(OpenYearDB(dbPath(QStringLiteral("OIL2025.MDB"))));
    EXPECT_EQ(ActiveDB, before);
    EXPECT_FALSE(QFile::exists(dbPath(QStringLiteral("OIL2024.MDB")))) << "an open never creates a file";
    // The failed open left the file's bytes unchanged.
    EXPECT_EQ(fileBytes(dbPath(QStringLiteral("OIL2025.MDB"))), garbage);

    // Only a successful open replaces the shared connection.
    const QString other = copyOfTemplate(QStringLiteral("OIL2023.MDB"));
    ASSERT_TRUE(OpenYearDB(other));
    EXPECT_NE(ActiveDB, before);
    EXPECT_EQ(ActiveDB->path(), other);
}

TEST_F(DataAccessTest, OpenDatabaseCheckedReportsWhyAFileCannotBeOpened)
{
    DbPtr db;
    // The third argument is false for a shared open and true for an exclusive one, as with holder
    // below.
    ASSERT_TRUE(OpenDatabaseChecked(db, yearPath, false));
    ASSERT_TRUE(db);
    db.reset();

    const QString missing = dbPath(QStringLiteral("dbLedgerly.mdb"));
    ScriptedResponder answers;
    // A missing file gives one message titled "Error" that names the path, one beep, and no new
    // file.
    answers.expect(QStringLiteral("Could not find file '%1'.").arg(missing), QStringLiteral("Error"));
    const int beeps = ui::beepCount();
    EXPECT_FALSE(OpenDatabaseChecked(db, missing, false));
    EXPECT_FALSE(db);
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_FALSE(QFile::exists(missing));

    // Held exclusively by one connection, the file cannot be opened by another.
    DbPtr holder;
    const QString cash = copyOfTemplate(QStringLiteral("InOutCash.mdb"));
    // holder stays alive until the end of the test, so the exclusive hold lasts through the next
    // open.
    ASSERT_TRUE(OpenDatabaseChecked(holder, cash, true));
    answers.expect(QStringLiteral("The file is opened exclusively by another user."), QStringLiteral("Error"));
    EXPECT_FALSE(OpenDatabaseChecked(db, cash, false));
}

// ---- OpenDB and OpenDBOn

struct Opener
{
    const char* name;
    std::function<RsPtr(const QString&)> open;
};

TEST_F(DataAccessTest, OpenersReportAMissingTableAndAnEmptyQueryAndGiveNoResult)
{
    // OpenDBOn gets a connection to a separate copy, not the shared one.
    const DbPtr other = dao::Database::open(copyOfTemplate(QStringLiteral("OIL2025.MDB")));
    ASSERT_TRUE(other);
    const Opener openers[] = {
        { "OpenDB read-only", [](const QString& q) { return OpenDB(q, true); } },
        { "OpenDB updatable", [](const QString& q) { return OpenDB(q, false); } },
        { "OpenDBOn", [&other](const QString& q) { return OpenDBOn(q, other); } },
    };
    // For each opener, a missing table gives one message with error 3011. An empty query gives two
    // messages: first a fixed one, then the OpenDB failure, whose error number the test does not
    // fix, hence expectContains.
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.name);
        {
            ScriptedResponder answers;
            answers.expect(kOpenDbFailure
                    + QStringLiteral(
                        "\n\r오류 번호 : 3011\n\r오류 내용 : DAO.Database Could not find the object 'Nowhere'."),
                QStringLiteral("Orvane"));
            EXPECT_EQ(opener.open(QStringLiteral("SELECT * FROM Nowhere")), nullptr);
        }
        // Both a null QString and an empty literal are tried, so either one leads to the same two
        // messages.
        for (const QString& empty : { QString(), QStringLiteral("") }) {
            ScriptedResponder answers;
            answers.expect(QStringLiteral("실행할 Query 문이 없습니다.\r\n실행할 Query문을 입력하십시오."),
                QStringLiteral("Orvane"));
            answers.expectContains(kOpenDbFailure + QStringLiteral("\n\r오류 번호 : "));
            EXPECT_EQ(opener.open(empty), nullptr);
            ASSERT_EQ(answers.requests().size(), 2);
            EXPECT_EQ(answers.requests()[1].title, QStringLiteral("Orvane"));
        }
    }
}

TEST_F(DataAccessTest, OpenersEndTheProgramWhenTheFileIsHeldExclusively)
{
    // other is opened on the year file before holder takes it exclusively.
    const DbPtr other = dao::Database::open(yearPath);
    ASSERT_TRUE(other);
    const DbPtr holder = dao::Database::open(yearPath, true);
    ASSERT_TRUE(holder) << "another program holds the year file alone";

    const Opener openers[] = {
        { "OpenDB read-only", [](const QString& q) { return OpenDB(q, true); } },
        { "OpenDB updatable", [](const QString& q) { return OpenDB(q, false); } },
        { "OpenDBOn", [&other](const QString& q) { return OpenDBOn(q, other); } },
    };
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.name);
        // TerminateCatcher turns the program's ending into a ui::ProgramTerminated exception and
        // records the exit code. Each opener must end the program once, with code 0.
        TerminateCatcher ending;
        ScriptedResponder answers;
        answers.expect(kHeldExclusively, QStringLiteral("Orvane"));
        EXPECT_THROW(opener.open(QStringLiteral("SELECT * FROM Customer")), ui::ProgramTerminated);
        EXPECT_EQ(ending.codes(), QList<int> { 0 });
    }
}

TEST_F(DataAccessTest, OnlyOpenDBWithoutReadOnlyGivesAnUpdatableSet)
{
    const DbPtr other = dao::Database::open(yearPath);
    RsPtr snapshot = OpenDB(QStringLiteral("SELECT * FROM Customer ORDER BY Code"), true);
    RsPtr onOther = OpenDBOn(QStringLiteral("SELECT * FROM Customer ORDER BY Code"), other);
    ASSERT_TRUE(snapshot && onOther);
    EXPECT_FALSE(snapshot->isUpdatable());
    EXPECT_FALSE(onOther->isUpdatable());
    // The two rows inserted by SetUp.
    EXPECT_EQ(snapshot->recordCount(), 2);

    // The value 2 binds to the ? placeholder, so the set holds only the row with Code 2.
    RsPtr rs = OpenDB(QStringLiteral("SELECT * FROM Customer WHERE Code = ?"), false, { 2 });
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->isUpdatable());
    rs->edit();
    // The lowercase name still reaches BNote.
    rs->setValue(QStringLiteral("bnote"), QStringLiteral("배달 전 전화"));
    ASSERT_TRUE(rs->update()) << rs->lastError().description.toStdString();
    // The same updatable set also adds a row. Only Code and C_Name are set, so its BNote reads
    // back as <null>.
    rs->addNew();
    rs->setValue(QStringLiteral("Code"), 3);
    rs->setValue(QStringLiteral("C_Name"), QStringLiteral("새 거래처"));
    ASSERT_TRUE(rs->update()) << rs->lastError().description.toStdString();

    // Row 1 is unchanged, row 2 has the edited memo, and row 3 is the added one.
    EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT Code, C_Name, BNote FROM Customer ORDER BY Code")),
        QStringList({ QStringLiteral("1|한빛상사|월말 정산"), QStringLiteral("2|동해기름|배달 전 전화"),
            QStringLiteral("3|새 거래처|<null>") }));
}

// ---- DropTable

TEST_F(DataAccessTest, DropTableDropsOnlyATableOfExactlyThatName)
{
    execOn(yearPath, { QStringLiteral("CREATE TABLE OilJeago (OCode INTEGER, Stock DOUBLE)") });
    const auto present = [] { return ActiveDB->findTable(QStringLiteral("OilJeago"), true).has_value(); };

    // No message may show: a work table that is not there, or named otherwise, is no failure.
    DropTable(QStringLiteral("oiljeago"));
    // Names that differ only in case leave the table in place, so DropTable matches the exact
    // name. A name that is not a table at all shows no message either.
    DropTable(QStringLiteral("OILJEAGO"));
    DropTable(QStringLiteral("VCharge"));
    EXPECT_TRUE(present());

    DropTable(QStringLiteral("OilJeago"));
    EXPECT_FALSE(present());
    // A second drop of the table that is now gone is silent.
    DropTable(QStringLiteral("OilJeago"));

    // Without a shared connection, DropTable shows no message.
    ActiveDB.reset();
    DropTable(QStringLiteral("Village"));
}

// ---- OpenRecordsetChecked and ShowError

TEST_F(DataAccessTest, OpenRecordsetCheckedReportsEachFailureByNumberWithABeep)
{
    // The copy is opened normally first, and then held exclusively by a second connection on the
    // same file.
    const DbPtr locked = dao::Database::open(copyOfTemplate(QStringLiteral("OIL2025.MDB")));
    ASSERT_TRUE(locked);
    const DbPtr holder = dao::Database::open(dbPath(QStringLiteral("OIL2025.MDB")), true);
    ASSERT_TRUE(holder);

    // Each case gives the connection and query to pass, and the message and title expected. The
    // message is a fixed text, then "\r", then the query. The title depends on the kind of
    // failure.
    const struct
    {
        const char* what;
        DbPtr db;
        QString query;
        QString text;
        QString title;
    } cases[] = {
        { "no connection", nullptr, QStringLiteral("SELECT code, TotNoPay FROM Customer"),
            QStringLiteral("Data Base MDB가 선언되지 않았습니다.\rSELECT code, TotNoPay FROM Customer"),
            QStringLiteral("MDB 오류") },
        { "missing table", ActiveDB, QStringLiteral("SELECT * FROM Nowhere"),
            QStringLiteral("Jet Data Base Engine의 식을 확인하세요.\rSELECT * FROM Nowhere"),
            QStringLiteral("Query") },
        { "held exclusively", locked, QStringLiteral("SELECT * FROM Customer"),
            QStringLiteral("The file is opened exclusively by another user.\rSELECT * FROM Customer"), QStringLiteral("MDB 오류") },
        { "missing column", ActiveDB, QStringLiteral("SELECT Nobody FROM Customer"),
            QStringLiteral("Unknown field name: 'Nobody'.\rSELECT Nobody FROM Customer"), QStringLiteral("ERROR") },
    };
    // If anything tried to end the program, the code would be recorded here; the check after the
    // loop requires there to be none.
    TerminateCatcher ending;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedResponder answers;
        answers.expect(c.text, c.title);
        // rs starts out holding a set, so the check below shows that a failure clears it.
        RsPtr rs = OpenDB(QStringLiteral("SELECT * FROM Oil"), true); // a set left from an earlier call
        const int beeps = ui::beepCount();
        EXPECT_FALSE(OpenRecordsetChecked(c.db, rs, c.query));
        EXPECT_FALSE(rs);
        EXPECT_EQ(ui::beepCount(), beeps + 1);
    }
    EXPECT_TRUE(ending.codes().isEmpty()) << "only OpenDB ends the program on a locked file";

    RsPtr rs;
    // On success the set is read-only, and ORDER BY puts code 1, with TotNoPay 1000, on the
    // current row.
    ASSERT_TRUE(OpenRecordsetChecked(
        ActiveDB, rs, QStringLiteral("SELECT code, TotNoPay FROM Customer ORDER BY code")));
    ASSERT_TRUE(rs);
    EXPECT_FALSE(rs->isUpdatable());
    EXPECT_EQ(rs->value(QStringLiteral("TotNoPay")).toInt(), 1000);
}

TEST_F(DataAccessTest, ShowErrorBeepsAndFallsBackToTheApplicationTitle)
{
    ScriptedResponder answers;
    // An empty title falls back to AppTitle; a given title is used as it is.
    answers.expect(QStringLiteral("첫째"), QStringLiteral("Orvane"))
        .expect(QStringLiteral("둘째"), QStringLiteral("MDB 오류"));
    const int beeps = ui::beepCount();
    ShowError(QStringLiteral("첫째"), QString());
    ShowError(QStringLiteral("둘째"), QStringLiteral("MDB 오류"));
    // Each call beeps once and offers only an OK button.
    EXPECT_EQ(ui::beepCount(), beeps + 2);
    for (const ui::MessageRequest& r : answers.requests())
        EXPECT_EQ(r.buttons, ui::Buttons::Ok);
}

// ---- DAO_AddField, DAO_DelField

TEST_F(DataAccessTest, AddFieldLeavesAColumnThatExistsUnderAnotherCaseAlone)
{
    const QStringList before = customerColumns();
    // BaseNoPay already exists in the template's Customer, so the lowercase names find it. The
    // call returns false, and the statement must not run, which the unchanged 1000 and 2000 show.
    EXPECT_FALSE(DAO_AddField(ActiveDB, QStringLiteral("customer"), QStringLiteral("basenopay"),
        dao::TypeLong, 0, false, QStringLiteral("UPDATE Customer SET TotNoPay = 99")));
    EXPECT_EQ(customerColumns(), before);
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT TotNoPay FROM Customer ORDER BY Code")),
        QStringList({ QStringLiteral("1000"), QStringLiteral("2000") }))
        << "the statement must not run";
}

TEST_F(DataAccessTest, AddFieldOnAMissingTableReportsEachFailedStepAndRunsNothing)
{
    // The suffix shared by both messages: the procedure, the table and the field.
    const QString tail = QStringLiteral(
        " in procedure DAO_AddField of Module mdlCommonHV\r\n[TABLE]: Nowhere,    [FIELD]: BaseNoPay");
    ScriptedResponder answers;
    // Two messages in this order, and the UPDATE on Customer never runs.
    answers.expect(QStringLiteral("Error 3265 (Item not found in this collection.)") + tail)
        .expect(QStringLiteral("Error 91 (Object variable or With block variable not set)") + tail);
    EXPECT_FALSE(DAO_AddField(ActiveDB, QStringLiteral("Nowhere"), QStringLiteral("BaseNoPay"), dao::TypeLong,
        0, false, QStringLiteral("UPDATE Customer SET TotNoPay = 99")));
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT TotNoPay FROM Customer ORDER BY Code")),
        QStringList({ QStringLiteral("1000"), QStringLiteral("2000") }));
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("Nowhere")));
}

TEST_F(DataAccessTest, AddFieldKeepsTypeSizeAndZeroLengthAndRunsItsStatement)
{
    // effectiveSize shows the stored width: a text size of 0 becomes 50 (Remark), and Long and
    // Single both become 4. allowZeroLength is expected to follow the flag for text only; every
    // other type reports true.
    const struct
    {
        const char* column;
        int type;
        int size;
        bool allowZeroLength;
        const char* statement;
        int expectedSize;
        const char* valuesAfter;
    } cases[] = {
        { "Fax", dao::TypeText, 14, true, "", 14, "<null>,<null>" },
        { "BizNo", dao::TypeText, 20, false, "UPDATE Customer SET BizNo = '123-45-67890'", 20,
            "123-45-67890,123-45-67890" },
        { "Remark", dao::TypeText, 0, true, "", 50, "<null>,<null>" },
        { "Deposit", dao::TypeLong, 0, false, "UPDATE Customer SET Deposit = 0", 4, "0,0" },
        { "Rate", dao::TypeSingle, 0, false, "UPDATE Customer SET Rate = 0", 4, "0,0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QString::fromLatin1(c.column);
        ASSERT_TRUE(DAO_AddField(ActiveDB, QStringLiteral("Customer"), column, c.type, c.size,
            c.allowZeroLength, QString::fromUtf8(c.statement)));
        // A new column is always appended after the existing ones.
        EXPECT_EQ(customerColumns().last(), column);
        const dao::FieldDef f = fieldOf(yearPath, QStringLiteral("Customer"), column);
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.effectiveSize(), c.expectedSize);
        EXPECT_EQ(f.allowZeroLength, c.type != dao::TypeText || c.allowZeroLength);
        // The values of both rows joined by commas. With no statement the new column stays Null,
        // giving "<null>,<null>".
        EXPECT_EQ(
            rowsOf(ActiveDB, QStringLiteral("SELECT %1 FROM Customer ORDER BY Code").arg(column)).join(u','),
            QString::fromUtf8(c.valuesAfter));
    }

    // The definitions hold for what is written afterwards.
    const struct
    {
        const char* sql;
        int rows;
        int error;
    } writes[] = {
        { "UPDATE Customer SET Fax = '' WHERE Code = 1", 1, dao::ErrNone },
        { "UPDATE Customer SET Fax = '010-1234-567890' WHERE Code = 1", 0, dao::ErrFieldTooSmall },
        { "UPDATE Customer SET BizNo = '' WHERE Code = 1", 0, dao::ErrZeroLength },
        { "UPDATE Customer SET Deposit = 2147483648 WHERE Code = 1", 0, dao::ErrNumericOverflow },
    };
    for (const auto& w : writes) {
        // A rejected write affects 0 rows and leaves its error number set.
        EXPECT_EQ(ActiveDB->execute(QString::fromUtf8(w.sql)), w.rows) << w.sql;
        EXPECT_EQ(ActiveDB->lastError().number, w.error) << w.sql;
    }
}

TEST_F(DataAccessTest, AddFieldReportsAFailedStatementAndStillAddsTheColumn)
{
    ScriptedResponder answers;
    // The failing statement is reported with error 3061, yet the call returns true and the column
    // stays.
    answers.expect(
        QStringLiteral("Error 3061 (Unknown field name: 'Nobody'.) in procedure DAO_AddField of Module mdlCommonHV"
                       "\r\n[TABLE]: Customer,    [FIELD]: Extra"));
    EXPECT_TRUE(DAO_AddField(ActiveDB, QStringLiteral("Customer"), QStringLiteral("Extra"), dao::TypeLong, 0,
        false, QStringLiteral("UPDATE Customer SET Nobody = 0")));
    EXPECT_EQ(customerColumns().last(), QStringLiteral("Extra"));
}

TEST_F(DataAccessTest, DelFieldDropsAColumnAndReportsOneThatIsNotThere)
{
    // The table and column names match without regard to case.
    EXPECT_TRUE(DAO_DelField(ActiveDB, QStringLiteral("customer"), QStringLiteral("mapfile")));
    EXPECT_FALSE(customerColumns().contains(QStringLiteral("MapFile")));

    ScriptedResponder answers;
    answers.expect(
        QStringLiteral("Error 3265 (Item not found in this collection.) in procedure DAO_DelField of Module "
                       "mdlCommonHV\r\n[TABLE]: Customer,    [FIELD]: MapFile"));
    // A column that is already gone gives error 3265 and false.
    EXPECT_FALSE(DAO_DelField(ActiveDB, QStringLiteral("Customer"), QStringLiteral("MapFile")));
}

// ---- DAO_EditField

class EditFieldTest : public DataAccessTest
{
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        // The shared connection is released before the tables are rebuilt, and then opened again.
        ActiveDB.reset();
        // An older Customer table, whose memo column is 100 wide and not last.
        makeOldYearLayout(yearPath);
        ASSERT_TRUE(OpenYearDB(yearPath));
        // Three more rows: an empty memo, a memo of exactly 100 characters (the old width), and a
        // shorter one. With the two SetUp rows that makes five, kept in memos for later
        // comparison.
        execOn(yearPath,
            { QStringLiteral("INSERT INTO Customer (Code, C_Name, BNote) VALUES "
                             "(3, '빈 메모', ''), (4, '긴 메모', '%1'), (5, '한글 메모', '%2')")
                    .arg(QString(100, u'가'), QStringLiteral("기름통 뒤 창고, 월요일 오전 배달")) });
        memos = rowsOf(ActiveDB, QStringLiteral("SELECT Code, BNote FROM Customer ORDER BY Code"));
        ASSERT_EQ(memos.size(), 5);
    }

    // Column order with BNote removed, so the tests can check that the other columns did not move.
    QStringList withoutMemo(QStringList columns) const
    {
        columns.removeAll(QStringLiteral("BNote"));
        return columns;
    }

    QStringList memos;
};

TEST_F(EditFieldTest, WideningBNoteKeepsEveryMemoAndMovesItLast)
{
    const QStringList before = customerColumns();
    ASSERT_NE(before.last(), QStringLiteral("BNote"));

    EXPECT_TRUE(
        DAO_EditField(ActiveDB, QStringLiteral("customer"), QStringLiteral("bnote"), 200, true, false, -1));

    const QStringList after = customerColumns();
    EXPECT_EQ(after.last(), QStringLiteral("BNote"));
    EXPECT_EQ(withoutMemo(after), withoutMemo(before));
    const dao::FieldDef memo = fieldOf(yearPath, QStringLiteral("Customer"), QStringLiteral("BNote"));
    EXPECT_EQ(memo.type, dao::TypeText);
    EXPECT_EQ(memo.size, 200);
    EXPECT_TRUE(memo.allowZeroLength);
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT Code, BNote FROM Customer ORDER BY Code")), memos);

    // The new width of 200 is enforced: 200 characters update one row, and 201 update none.
    EXPECT_EQ(ActiveDB->execute(
                  QStringLiteral("UPDATE Customer SET BNote = ? WHERE Code = 1"), { QString(200, u'나') }),
        1);
    EXPECT_EQ(ActiveDB->execute(
                  QStringLiteral("UPDATE Customer SET BNote = ? WHERE Code = 1"), { QString(201, u'나') }),
        0);
}

TEST_F(EditFieldTest, AColumnThatAlreadyHasTheSizeAndTypeIsLeftInItsPlace)
{
    const QStringList before = customerColumns();
    const struct
    {
        int size;
        int type;
    } cases[] = { { 100, -1 }, { 0, -1 }, { 100, dao::TypeText }, { 0, dao::TypeText } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", type " << c.type);
        EXPECT_FALSE(DAO_EditField(
            ActiveDB, QStringLiteral("Customer"), QStringLiteral("BNote"), c.size, true, false, c.type));
        EXPECT_EQ(customerColumns(), before);
    }
}

TEST_F(EditFieldTest, NarrowingThatWouldCutAMemoLeavesColumnAndMemosAsTheyWere)
{
    const QStringList before = customerColumns();
    ScriptedResponder answers;
    // Width 50 cannot hold the 100-character memo of code 4. The failure is reported from
    // DAO_AddField on the temporary BNote_AlterTmp column, and the original column and its memos
    // stay as they were.
    answers.expect(
        QStringLiteral("Error 3163 (The field is too small to accept the amount of data you attempted to add.) in procedure "
                       "DAO_AddField of Module "
                       "mdlCommonHV\r\n[TABLE]: Customer,    [FIELD]: BNote_AlterTmp"));

    EXPECT_FALSE(
        DAO_EditField(ActiveDB, QStringLiteral("Customer"), QStringLiteral("BNote"), 50, true, false, -1));

    EXPECT_EQ(customerColumns(), before);
    EXPECT_EQ(fieldOf(yearPath, QStringLiteral("Customer"), QStringLiteral("BNote")).size, 100);
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT Code, BNote FROM Customer ORDER BY Code")), memos);
}

TEST_F(EditFieldTest, AMissingColumnIsAddedAndFilledOnlyWhenATypeIsGiven)
{
    const QStringList before = customerColumns();
    // With type -1, a missing column is not added and the call returns false.
    EXPECT_FALSE(
        DAO_EditField(ActiveDB, QStringLiteral("Customer"), QStringLiteral("Remark"), 30, true, false, -1));
    EXPECT_EQ(customerColumns(), before);

    const struct
    {
        const char* column;
        int type;
        int size;
        const char* value;
    } cases[] = { { "Remark", dao::TypeText, 30, "" }, { "Deposit", dao::TypeLong, 0, "0" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QString::fromLatin1(c.column);
        EXPECT_TRUE(DAO_EditField(ActiveDB, QStringLiteral("Customer"), column, c.size, true, false, c.type));
        EXPECT_EQ(customerColumns().last(), column);
        const dao::FieldDef f = fieldOf(yearPath, QStringLiteral("Customer"), column);
        EXPECT_EQ(f.type, c.type);
        if (c.type == dao::TypeText) {
            EXPECT_EQ(f.size, c.size);
        }
        // DISTINCT yields a single value, so every row got '' for text or 0 for Long.
        EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT DISTINCT %1 FROM Customer").arg(column)),
            QStringList { QString::fromLatin1(c.value) })
            << "every row filled";
    }
}

TEST_F(EditFieldTest, AnIndexedColumnChangesOnlyWhenItsIndexesMayBeDropped)
{
    // An index over BNote that the edit has to deal with.
    execOn(yearPath, { QStringLiteral("CREATE INDEX Customer_Memo ON Customer (C_Name, BNote)") });
    const QStringList before = customerColumns();
    {
        ScriptedResponder answers;
        answers.expectContains(QStringLiteral(
            "in procedure DAO_DelField of Module mdlCommonHV\r\n[TABLE]: Customer,    [FIELD]: BNote"));
        // When indexes may not be dropped, the change fails while dropping the column and is
        // reported from DAO_DelField. Columns and memos stay unchanged.
        EXPECT_FALSE(DAO_EditField(
            ActiveDB, QStringLiteral("Customer"), QStringLiteral("BNote"), 200, true, false, -1));
    }
    EXPECT_EQ(customerColumns(), before);
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT Code, BNote FROM Customer ORDER BY Code")), memos);

    // When indexes may be dropped, the column widens, the memos survive, and only Customer_Memo is
    // removed.
    EXPECT_TRUE(
        DAO_EditField(ActiveDB, QStringLiteral("Customer"), QStringLiteral("BNote"), 200, true, true, -1));
    EXPECT_EQ(fieldOf(yearPath, QStringLiteral("Customer"), QStringLiteral("BNote")).size, 200);
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT Code, BNote FROM Customer ORDER BY Code")), memos);
    QStringList names;
    for (const dao::IndexDef& idx : ActiveDB->indexes(QStringLiteral("Customer")))
        names << idx.name;
    names.sort();
    EXPECT_EQ(names, (QStringList { QStringLiteral("Customer_PrimaryKey"), QStringLiteral("Customer_Section") }))
        << "only the index that used the column is gone";
}

// ---- DAO_DelFieldIndex

TEST_F(DataAccessTest, DelFieldIndexDropsEveryIndexThatUsesTheColumn)
{
    const auto indexNames = [] {
        QStringList names;
        for (const dao::IndexDef& idx : ActiveDB->indexes(QStringLiteral("Trade")))
            names << idx.name;
        names.sort();
        return names;
    };
    // The template's Trade table holds these eight indexes.
    ASSERT_EQ(indexNames(),
        QStringList({ QStringLiteral("Trade_CCode"), QStringLiteral("Trade_CuCode"), QStringLiteral("Trade_List"),
            QStringLiteral("Trade_OCode"), QStringLiteral("Trade_PaymentSums"), QStringLiteral("Trade_Reserve"),
            QStringLiteral("Trade_SaleSums"), QStringLiteral("Trade_Section") }));

    EXPECT_TRUE(DAO_DelFieldIndex(ActiveDB, QStringLiteral("Trade"), QStringLiteral("Charge")));
    EXPECT_EQ(indexNames().size(), 8) << "no index uses the column";

    // The partial indexes hold Section only in their condition, not among their columns.
    EXPECT_TRUE(DAO_DelFieldIndex(ActiveDB, QStringLiteral("trade"), QStringLiteral("SECTION")));
    // The three that listed Section among their columns are gone: Trade_CuCode, Trade_List and
    // Trade_Section. The column name matched without regard to case.
    EXPECT_EQ(indexNames(),
        (QStringList { QStringLiteral("Trade_CCode"), QStringLiteral("Trade_OCode"), QStringLiteral("Trade_PaymentSums"),
            QStringLiteral("Trade_Reserve"), QStringLiteral("Trade_SaleSums") }));

    ScriptedResponder answers;
    answers.expect(QStringLiteral("오류번호 : 3265\r\n오류내용 : Item not found in this collection."));
    // A missing table gives error 3265 in this form and false.
    EXPECT_FALSE(DAO_DelFieldIndex(ActiveDB, QStringLiteral("Nowhere"), QStringLiteral("Code")));
}

// ---- TrimNull

TEST(TrimNull, CutsAtTheFirstNul)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        { QStringLiteral("OIL2026.MDB") + QChar(0) + QStringLiteral("XYZ") + QChar(0),
            QStringLiteral("OIL2026.MDB") },
        { QStringLiteral("OILBasic.MDB"), QStringLiteral("OILBasic.MDB") },
        { QString(1, QChar(0)) + QStringLiteral("oil.mdb"), QString() },
        { QStringLiteral("우편번호") + QString(200, QChar(0)), QStringLiteral("우편번호") },
        { QString(), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimNull(c.text), c.expected) << c.text.toStdString();
}

} // namespace

} // namespace data_access_test
