// The shipped data files as the program finds them: the template year file's tables, keys, defaults
// and constraints, the postal source, and mkdata leaving no broken file behind.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "TestPaths.h"

namespace template_test {

namespace {

// Both files are build outputs under ORVANE_TEST_BINARY_DIR; the tests assert that they exist
// rather than create them.
const char* const kTemplate = ORVANE_TEST_BINARY_DIR "/app/RDB/OILBasic.MDB";
const char* const kPostSource = ORVANE_TEST_BINARY_DIR "/app/RDB/dbPost.mdb";

// Returns an empty string when times is zero or negative.
std::string repeat(const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// A thin owner of one SQLite connection. Errors are reported to the running test with ADD_FAILURE
// instead of being thrown, so the test goes on and its checks show what followed.
class Db
{
public:
    Db(const std::string& path, int flags)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 usually hands back a handle even when it fails, so the message is
            // read from it before it is closed.
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(m_db);
            sqlite3_close(m_db);
            // A null handle makes the destructor's close a no-op, which SQLite allows.
            m_db = nullptr;
        }
    }
    ~Db() { sqlite3_close(m_db); }
    // A copy would close the same handle twice, so copying is refused.
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // True when the statement ran; the engine's message is kept for failure output.
    bool tryExec(const std::string& sql)
    {
        char* error = nullptr;
        // SQLite allocates the message, so it is copied into m_lastError before sqlite3_free
        // releases it. A success leaves the error text empty, so no stale message is shown.
        const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
        m_lastError = error ? error : "";
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }
    // ASSERT_TRUE inside this helper returns only from exec, not from the calling test; the
    // statement and the engine's message go into the failure output.
    void exec(const std::string& sql) { ASSERT_TRUE(tryExec(sql)) << sql << "\n" << m_lastError; }
    const std::string& lastError() const { return m_lastError; }

    // The first column of every row, as text ("<null>" for Null).
    std::vector<std::string> column(const std::string& sql)
    {
        std::vector<std::string> values;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << "\n" << sqlite3_errmsg(m_db);
            return values;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // sqlite3_column_text renders integers in decimal, so a stored 0 reads "0" and a true
            // comparison reads "1".
            const auto* text = sqlite3_column_text(stmt, 0);
            values.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        sqlite3_finalize(stmt);
        return values;
    }
    std::string value(const std::string& sql)
    {
        const auto values = column(sql);
        // "<no row>" keeps an empty result apart from a Null value, which reads "<null>".
        return values.empty() ? "<no row>" : values.front();
    }

    // The column names of `SELECT *`, in order.
    std::vector<std::string> columnsOf(const std::string& table)
    {
        std::vector<std::string> names;
        sqlite3_stmt* stmt = nullptr;
        // The statement is prepared but never stepped: the column names are known after preparing,
        // so this also works on an empty table. The quotes allow names such as "User".
        const std::string sql = "SELECT * FROM \"" + table + "\"";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << "\n" << sqlite3_errmsg(m_db);
            return names;
        }
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            names.emplace_back(sqlite3_column_name(stmt, i));
        sqlite3_finalize(stmt);
        return names;
    }

private:
    sqlite3* m_db = nullptr;
    std::string m_lastError;
};

// Each test writes into its own copy: the built template is shared by every test.
class TemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kTemplate)) << kTemplate;
        ASSERT_TRUE(m_dir.isValid());
        // The copy takes a year-file name, OIL2024.MDB, inside the test's own directory.
        m_path = m_dir.filePath(QStringLiteral("OIL2024.MDB")).toStdString();
        ASSERT_TRUE(QFile::copy(kTemplate, QString::fromStdString(m_path)));
        // Owner read and write are set, so the copy can be opened read-write whatever permissions
        // the built template carries.
        QFile::setPermissions(QString::fromStdString(m_path), QFile::ReadOwner | QFile::WriteOwner);
        m_db = std::make_unique<Db>(m_path, SQLITE_OPEN_READWRITE);
    }

    Db& db() { return *m_db; }

private:
    QTemporaryDir m_dir;
    std::string m_path;
    // Declared after m_dir, so it is destroyed first and the connection closes before the
    // temporary directory is removed.
    std::unique_ptr<Db> m_db;
};

TEST_F(TemplateTest, TablesHoldTheColumnsTheProgramNames)
{
    // The layout upgrades tell the current layout by these counts (16 and 11 are the old ones).
    struct Case
    {
        const char* table;
        // The full column count; named lists only columns that must be present, so Charge's 12 is
        // checked against 11 names.
        size_t count;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        { "Trade", 31,
            { "Code", "Section", "CuSection", "CuCode", "CuComp", "CuName", "Post", "CuAddr1", "CuAddr2",
                "DDD", "Tel_Home", "Tel_Home2", "Tel_Home3", "Tel_Home4", "MapFile", "DealDate", "DeciDate",
                "RDate", "Decision", "OCode", "OilName", "Quantity", "Cost", "SaleUnit", "DC", "SaleAll",
                "Collect", "CCode", "Charge", "Reserve", "Tax" } },
        { "Customer", 21,
            { "Code", "Section", "C_Name", "U_Name", "sa_number", "Post", "Addr1", "Addr2", "DDD", "Tel_Home",
                "Tel_Home2", "Tel_Home3", "Tel_Home4", "BirthDay", "Regist", "Lift", "Status", "BNote",
                "MapFile", "BaseNoPay", "TotNoPay" } },
        { "Oil", 7, { "Code", "Name", "Cost", "Sale", "Stock", "Used", "Disp" } },
        { "Charge", 12,
            { "Code", "Name", "Certificate", "Post", "Addr1", "DDD", "Tel_Home", "HPhone", "JoinD", "BNote",
                "Version" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::vector<std::string> columns = db().columnsOf(c.table);
        EXPECT_EQ(columns.size(), c.count);
        for (const std::string& name : c.named)
            EXPECT_NE(std::find(columns.begin(), columns.end(), name), columns.end()) << name;
    }
}

// Start-up, the settings windows and the postal rebuild insert into these tables without naming the
// columns, so each value must land in the column of its position.
TEST_F(TemplateTest, InsertWithoutColumnListFillsColumnsInOrder)
{
    struct Case
    {
        const char* table;
        const char* values;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // The shape of an argon2id digest: a 31-character prefix, 22 characters, a "$" and 43
    // characters, 97 in all. The Password check after the loop shows that none is cut off.
    const std::string digest = "$argon2id$v=19$m=65536,t=2,p=1$" + repeat("a", 22) + "$" + repeat("b", 43);
    const Case cases[] = {
        { "Environment", "1, 0, 1, '135', '138', 'DIGEST'",
            { { "Slip", "1" }, { "Pass", "0" }, { "Whole", "1" }, { "SPost", "135" }, { "EPost", "138" } } },
        { "User",
            "'한양석유', '김철수', '1234567890', '135080', '서울 강남구 역삼동', '123-4', '도소매', '석유류'",
            { { "Company", "한양석유" }, { "Name", "김철수" }, { "Regist", "1234567890" },
                { "Post", "135080" }, { "Addr1", "서울 강남구 역삼동" }, { "Addr2", "123-4" },
                { "Conditions", "도소매" }, { "Item", "석유류" } } },
        { "Oiler", "3, '1번 주유기', '실내등유', 0, 0, '24-01-05 13:45:10'",
            { { "Code", "3" }, { "Name", "1번 주유기" }, { "OilKind", "실내등유" }, { "Rest", "0" },
                { "Meter", "0" }, { "EditDate", "24-01-05 13:45:10" } } },
        { "PostCode", "'135080', '서울 강남구', '역삼동', ' '",
            { { "Code", "135080" }, { "City", "서울 강남구" }, { "Village", "역삼동" }, { "DDD", " " } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        std::string values = c.values;
        // The short placeholder stands in for the digest in the case table; 6 is the length of
        // "DIGEST".
        if (const auto at = values.find("DIGEST"); at != std::string::npos) values.replace(at, 6, digest);
        db().exec(std::string("INSERT INTO \"") + c.table + "\" VALUES (" + values + ")");
        for (const auto& [column, value] : c.expected)
            EXPECT_EQ(db().value("SELECT \"" + column + "\" FROM \"" + c.table + "\""), value) << column;
    }
    // The stored password digest fits whole.
    EXPECT_EQ(db().value("SELECT Password FROM Environment"), digest);
}

TEST_F(TemplateTest, TradeCodeKeepsExplicitValuesAndGeneratesTheNextOne)
{
    // With 0 stored, an omitted Code becomes 1; after an explicit 41, the next omitted one becomes
    // 42, one above the highest so far.
    db().exec("INSERT INTO Trade (Code, Section) VALUES (0, 1)");
    db().exec("INSERT INTO Trade (Section, Reserve) VALUES (1, 1)"); // a delivery reservation
    db().exec("INSERT INTO Trade (Code, Section) VALUES (41, 1)");
    db().exec("INSERT INTO Trade (Section, Reserve) VALUES (1, 1)");
    EXPECT_EQ(db().column("SELECT Code FROM Trade ORDER BY Code"),
        (std::vector<std::string> { "0", "1", "41", "42" }));
    // The sales entry's next line takes the highest Code plus one without a collision.
    db().exec("INSERT INTO Trade (Code, Section) VALUES ((SELECT max(Code) + 1 FROM Trade), 0)");
    EXPECT_EQ(db().value("SELECT max(Code) FROM Trade"), "43");
    // A Code already used is refused, even when every other column is left out.
    EXPECT_FALSE(db().tryExec("INSERT INTO Trade (Code) VALUES (41)"));
}

TEST_F(TemplateTest, UnwrittenColumnsReadAsTheLedgerExpects)
{
    // A line written without Tax is open for a tax invoice; amounts count as 0 in sums; texts are Null.
    db().exec("INSERT INTO Trade (Code, Section, CuCode) VALUES (1, 1, 7)");
    EXPECT_EQ(db().value("SELECT Tax FROM Trade"), "0");
    EXPECT_EQ(db().value("SELECT Reserve FROM Trade"), "0");
    // Each amount must default to 0, not Null; a Null in any term would make the whole difference
    // read "<null>".
    EXPECT_EQ(db().value("SELECT SaleAll - Collect - DC FROM Trade"), "0");
    EXPECT_EQ(db().value("SELECT CuSection + Decision + OCode + CCode FROM Trade"), "0");
    // SQLite gives a true comparison as 1, so this passes only when both columns default to zero.
    EXPECT_EQ(db().value("SELECT Quantity + Cost = 0 FROM Trade"), "1");
    EXPECT_EQ(db().value("SELECT DealDate FROM Trade"), "<null>");
    EXPECT_EQ(db().value("SELECT CuComp FROM Trade"), "<null>");

    db().exec("INSERT INTO Customer (Code) VALUES (7)");
    // Concatenation is Null when any part is Null, so "0000" shows that all four columns default
    // to 0.
    EXPECT_EQ(db().value("SELECT Lift || Status || BaseNoPay || TotNoPay FROM Customer"), "0000");
    db().exec("INSERT INTO Oil (Code) VALUES (1)");
    // "001" means Used and Disp default to 0 and Stock compares equal to 0.
    EXPECT_EQ(db().value("SELECT Used || Disp || (Stock = 0) FROM Oil"), "001");
}

TEST_F(TemplateTest, TextLongerThanItsWidthIsRefused)
{
    struct Case
    {
        const char* table;
        const char* column;
        int width;
    };
    // Widths the program itself sets when it upgrades a column, so an old and a new file agree.
    const Case cases[] = {
        { "Customer", "sa_number", 20 },
        { "Customer", "BirthDay", 20 },
        { "Customer", "Tel_Home2", 14 },
        { "Customer", "BNote", 200 },
        { "Trade", "Tel_Home4", 14 },
        { "Charge", "JoinD", 30 },
        { "Charge", "Version", 10 },
        { "PostCode", "DDD", 60 },
        { "PostCode", "Code", 60 },
    };
    // Customer and Charge need a unique Code, so each of their inserts takes the next number from
    // 101 upward; Trade and PostCode inserts omit it.
    int code = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const bool keyed = std::string(c.table) == "Customer" || std::string(c.table) == "Charge";
        const auto insert = [&](const std::string& text) {
            const std::string columns
                = keyed ? "\"Code\", \"" + std::string(c.column) + "\"" : "\"" + std::string(c.column) + "\"";
            const std::string values = keyed ? std::to_string(++code) + ", '" + text + "'" : "'" + text + "'";
            return db().tryExec(
                std::string("INSERT INTO \"") + c.table + "\" (" + columns + ") VALUES (" + values + ")");
        };
        // The width counts characters, not bytes: Hangul takes three bytes each in UTF-8.
        EXPECT_TRUE(insert(repeat("가", c.width))) << db().lastError();
        EXPECT_FALSE(insert(repeat("가", c.width + 1)));
        EXPECT_FALSE(insert(repeat("x", c.width + 1)));
        // The empty string must also be accepted; the message names the refusal if it is not.
        EXPECT_TRUE(insert("")) << "zero length refused: " << db().lastError();
    }
}

TEST_F(TemplateTest, NumberColumnsRefuseWhatTheyCannotHold)
{
    struct Case
    {
        const char* column;
        const char* literal;
        bool accepted;
    };
    // 2147483648 is one past the largest 32-bit value, and -2147483648 the smallest; 32768 is one
    // past the 16-bit range.
    const Case cases[] = {
        { "CuCode", "'abc'", false }, // a text that is no number
        { "CuCode", "'12'", true }, // a number typed as text is stored as the number
        { "CuCode", "2147483648", false }, // beyond 32 bits
        { "CuCode", "-2147483648", true }, //
        { "SaleAll", "'1,000'", false }, // money as displayed, with separators
        { "Section", "32768", false }, // beyond 16 bits
        { "Reserve", "2", false }, // Yes/No holds 0 or 1
        { "Reserve", "NULL", false }, // and never Null
        { "Tax", "1", true }, //
    };
    // The Code advances only after an accepted insert; a refused one stores no row, so its Code
    // can be reused.
    int code = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.literal);
        const bool ran = db().tryExec("INSERT INTO Trade (Code, \"" + std::string(c.column) + "\") VALUES ("
            + std::to_string(code) + ", " + c.literal + ")");
        EXPECT_EQ(ran, c.accepted) << db().lastError();
        if (ran) {
            // "integer" shows that an accepted text such as '12' was stored as a number and not as
            // text.
            EXPECT_EQ(db().value("SELECT typeof(\"" + std::string(c.column)
                          + "\") FROM Trade WHERE Code = " + std::to_string(code)),
                "integer");
            ++code;
        }
    }
}

TEST_F(TemplateTest, RegisterCodesAreUniqueAndNeverGenerated)
{
    // Each table is paired with a text column to fill, so every insert writes the same two
    // columns.
    const std::pair<const char*, const char*> registers[]
        = { { "Customer", "C_Name" }, { "Oil", "Name" }, { "Charge", "Name" }, { "Oiler", "Name" } };
    for (const auto& [table, nameColumn] : registers) {
        SCOPED_TRACE(table);
        const std::string insert
            = std::string("INSERT INTO \"") + table + "\" (\"Code\", \"" + nameColumn + "\") VALUES ";
        db().exec(insert + "(5, 'a')");
        EXPECT_FALSE(db().tryExec(insert + "(5, 'b')")) << "duplicate Code accepted";
        // Unlike Trade, the registers take their next Code from the writer, never from the database.
        EXPECT_FALSE(db().tryExec(insert + "(NULL, 'c')")) << "missing Code accepted";
        // One row proves that neither the duplicate nor the Null insert left anything behind.
        EXPECT_EQ(db().value(std::string("SELECT count(*) FROM \"") + table + "\""), "1");
    }
}

TEST_F(TemplateTest, TextComparesWithoutRegardToCase)
{
    db().exec("INSERT INTO Oil (Code, Name) VALUES (1, 'Diesel B')");
    // Stored as 'Diesel B', found by 'DIESEL b'.
    EXPECT_EQ(db().value("SELECT count(*) FROM Oil WHERE Name = 'DIESEL b'"), "1");
}

TEST_F(TemplateTest, ShipsEmptyWithThePostalTableDueForItsRebuild)
{
    for (const char* table :
        { "Trade", "Customer", "Oil", "Charge", "Oiler", "Environment", "User", "PostCode" })
        EXPECT_EQ(db().value(std::string("SELECT count(*) FROM \"") + table + "\""), "0") << table;
    // The first start rebuilds PostCode from dbPost.mdb only while its DDD is not 40 wide.
    EXPECT_EQ(db().value("SELECT type FROM pragma_table_info('PostCode') WHERE name = 'DDD'"), "TEXT(60)");
}

TEST(PostalSourceTest, HoldsOldSixDigitCodesWithTheirPlaces)
{
    ASSERT_TRUE(QFile::exists(kPostSource)) << kPostSource;
    // Opened read-only, so the shipped file cannot be changed by the test.
    Db db(kPostSource, SQLITE_OPEN_READONLY);
    EXPECT_EQ(
        db.columnsOf("post"), (std::vector<std::string> { "zipcode", "sido", "gugun", "dong", "bunji" }));
    EXPECT_GE(std::stoi(db.value("SELECT count(*) FROM post")), 300);
    // Each [0-9] matches one digit, so "135-080" passes the pattern and a shape such as "1350-80"
    // does not.
    EXPECT_EQ(db.value("SELECT count(*) FROM post WHERE zipcode NOT GLOB '[0-9][0-9][0-9]-[0-9][0-9][0-9]'"
                       " OR sido IS NULL OR gugun IS NULL OR dong IS NULL"),
        "0");
    // A missing parcel range is Null (the rebuild turns it into " "), never "".
    EXPECT_EQ(db.value("SELECT count(*) FROM post WHERE bunji = ''"), "0");
    // Both counts must be nonzero, so the source holds rows with and without a parcel range.
    EXPECT_NE(db.value("SELECT count(*) FROM post WHERE bunji IS NULL"), "0");
    EXPECT_NE(db.value("SELECT count(*) FROM post WHERE bunji IS NOT NULL"), "0");
    EXPECT_EQ(db.value("SELECT sido || ' ' || gugun || ' ' || dong FROM post WHERE zipcode = '135-080'"),
        "서울 강남구 역삼동");
}

// mkdata runs as a build step: a failed run must leave neither a half-made file nor a changed one.
TEST(MkdataTest, FailedBuildLeavesTheTargetAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // EXPECT rather than ASSERT, since the lambda returns a path. The QFile closes at the end of
    // each call, so the text is on disk before mkdata reads it.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return dir.filePath(name);
    };
    struct Case
    {
        const char* command;
        QByteArray source;
    };
    // Each source fails in its own way: a misspelt CREATE TABLE, a zipcode line not in NNN-NNN
    // form after a valid one, and a line with only three tab-separated fields.
    const Case cases[] = {
        { "schema", "CREATE TABLE \"A\" (\"X\" INTEGER);\nCREATE TABL \"B\" (\"Y\" INTEGER);\n" },
        { "post", "# sample\n135-080\t서울\t강남구\t역삼동\t\n1350-80\t서울\t강남구\t역삼동\t\n" },
        { "post", "135-080\t서울\t강남구\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ": " + c.source.toStdString());
        const QString source = write(QStringLiteral("source.txt"), c.source);
        // The target already holds "previous build", so any change made by the failed run shows in
        // the comparison below.
        const QString target = write(QStringLiteral("target.mdb"), "previous build");

        QProcess mkdata;
        mkdata.start(QStringLiteral(ORVANE_TEST_BINARY_DIR "/mkdata"), { c.command, source, target });
        // A run still going after 30 seconds, or one that never started, stops this case.
        ASSERT_TRUE(mkdata.waitForFinished(30000));
        EXPECT_NE(mkdata.exitCode(), 0);
        EXPECT_FALSE(mkdata.readAllStandardError().isEmpty());

        QFile previous(target);
        ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
        EXPECT_EQ(previous.readAll(), QByteArray("previous build"));
        // No ".part" file may be left next to the target after the failed run.
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    }
}

TEST(MkdataTest, PostListLinesBecomeRowsWithEmptyBunjiAsNull)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("post.txt"));
    const QString target = dir.filePath(QStringLiteral("dbPost.mdb"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The source mixes CRLF and LF endings, a "#" header line, a blank line, one line with an
        // empty last field and one with no fifth field at all.
        f.write("\xEF\xBB\xBF# "
                "header\r\n612-020\t부산\t해운대구\t우동\t1~600\r\n\r\n612-030\t부산\t해운대구\t좌동\t\r\n"
                "690-160\t제주\t제주시\t한림읍 한림리\n");
    }
    QProcess mkdata;
    mkdata.start(
        QStringLiteral(ORVANE_TEST_BINARY_DIR "/mkdata"), { QStringLiteral("post"), source, target });
    ASSERT_TRUE(mkdata.waitForFinished(30000));
    ASSERT_EQ(mkdata.exitCode(), 0) << mkdata.readAllStandardError().toStdString();

    Db db(target.toStdString(), SQLITE_OPEN_READONLY);
    // Three rows come out of the four lines. Both the empty and the missing parcel range read as
    // Null, and the place name with a space stays whole.
    EXPECT_EQ(
        db.column(
            "SELECT zipcode || '|' || dong || '|' || ifnull(bunji, '<null>') FROM post ORDER BY zipcode"),
        (std::vector<std::string> {
            "612-020|우동|1~600", "612-030|좌동|<null>", "690-160|한림읍 한림리|<null>" }));
}

} // namespace

} // namespace template_test
