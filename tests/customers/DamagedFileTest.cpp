// A year file with one damaged page: the operations that rewrite rows across the whole file refuse
// to run on it and name the file, a damaged page met by any read is reported as damage, and nothing
// more is written to the file after that.
#include "core/FileCheck.h"
#include "customers/BalanceCheck.h"
#include "customers/CustomerStore.h"
#include "customers/FrmReAddr.h"

#include "customers/CustomerFixture.h"

namespace damaged_file_test {

namespace {

class DamagedFileTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // Enough rows that each table spans many pages; every stored balance is right.
        QStringList statements;
        for (int code = 1; code <= 300; ++code) {
            statements << QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Post, Addr1, BaseNoPay, "
                                         "TotNoPay) VALUES (%1, 0, '고객%1', '135080', '서울 강남구 역삼동 %1', 0, %2)")
                              .arg(code)
                              .arg(code * 3000);
            statements << QStringLiteral("INSERT INTO Trade (Section, CuCode, SaleAll, Collect, DC, Reserve) VALUES "
                                         "(1, %1, 1000, 0, 0, 0), (1, %1, 2000, 0, 0, 0), (1, %1, %2, 0, 0, 0)")
                              .arg(code)
                              .arg(code * 3000 - 3000);
        }
        exec(statements);
        exec({ QStringLiteral("INSERT INTO PostCode VALUES ('135080', '서울 강남구', '역삼동', '02')") });
        // Opened once as every start does before the damage, which gives the file its code marks.
        ActiveDB.reset();
        ASSERT_TRUE(OpenYearDB(yearPath));
        ActiveDB.reset();
    }

    // The leaf pages of a table, by page number.
    QList<int> leafPages(const QString& table)
    {
        QList<int> pages;
        for (const QString& row : rowsOf(yearPath,
                 QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = 'leaf' ORDER BY pageno")
                     .arg(table)))
            pages << row.toInt();
        return pages;
    }

    // Page `target` of the file overwritten: with another page's bytes, or with garbage when source is 0.
    void overwritePage(int target, int source = 0)
    {
        QByteArray bytes = fileBytes(yearPath);
        const int pageSize = rowsOf(yearPath, QStringLiteral("PRAGMA page_size")).value(0).toInt();
        ASSERT_GT(pageSize, 0);
        const QByteArray replacement
            = source > 0 ? bytes.mid(qsizetype(source - 1) * pageSize, pageSize) : QByteArray(pageSize, char(0x5a));
        bytes.replace(qsizetype(target - 1) * pageSize, pageSize, replacement);
        writeFile(yearPath, bytes);
    }

    const QString damage() const { return dao::Database::damageDescription(yearPath); }
};

// A ledger page overwritten with another ledger page reads without an error: the balance check
// would "correct" balances from the wrong rows, the address clean-up rewrite addresses over it.
TEST_F(DamagedFileTest, WholeFileRewritesRefuseADamagedFileAndWriteNothing)
{
    const QList<int> ledger = leafPages(QStringLiteral("Trade"));
    ASSERT_GE(ledger.size(), 4);
    overwritePage(ledger[1], ledger[2]);
    const QByteArray damaged = fileBytes(yearPath);

    const struct
    {
        const char* what;
        std::function<void()> run;
    } operations[] = {
        { "balance check",
            [this] {
                ScriptedResponder answers;
                answers.expect(damage(), QStringLiteral("ERROR"));
                EXPECT_FALSE(CheckBalances(ActiveDB).ok);
            } },
        { "address clean-up",
            [this] {
                const AddressCleanup result = CleanUpAddresses(ActiveDB);
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(result.error, damage());
            } },
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.what);
        ASSERT_TRUE(OpenYearDB(yearPath));
        op.run();
        ActiveDB.reset();
        EXPECT_EQ(fileBytes(yearPath), damaged) << "nothing written";
    }
    EXPECT_TRUE(damage().contains(yearPath));
    EXPECT_TRUE(damage().contains(QStringLiteral("백업에서 복구하십시오")));
}

TEST_F(DamagedFileTest, ASoundFilePassesTheCheck)
{
    ASSERT_TRUE(OpenYearDB(yearPath));
    EXPECT_EQ(CheckFileBeforeRewrite(ActiveDB), QString());
    const BalanceCheckResult result = CheckBalances(ActiveDB);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.corrections.isEmpty());
}

// A page that cannot be read at all, met by an ordinary read: said as damage (not as a missing
// file or an engine error), and from then on no connection writes to the file.
TEST_F(DamagedFileTest, ADamagedPageMetByAReadIsSaidAndStopsEveryWrite)
{
    const QList<int> customers = leafPages(QStringLiteral("Customer"));
    ASSERT_GE(customers.size(), 2);
    overwritePage(customers[1]);
    const QByteArray damaged = fileBytes(yearPath);
    ASSERT_TRUE(OpenYearDB(yearPath));
    {
        TerminateCatcher ending;
        ScriptedResponder answers;
        answers.expect(damage(), QStringLiteral("Orvane"));
        EXPECT_EQ(OpenDB(QStringLiteral("SELECT * FROM Customer"), true), nullptr);
        EXPECT_TRUE(ending.codes().isEmpty());
    }

    const DbPtr other = dao::Database::open(yearPath);
    ASSERT_TRUE(other);
    CustomerStore store(other);
    CustomerInput in;
    in.cName = QStringLiteral("손상후저장");
    const StoreResult saved = store.Save(in);
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.error.contains(damage())) << saved.error.toStdString();
    EXPECT_EQ(other->execute(QStringLiteral("UPDATE Oil SET Stock = 0")), -1);
    EXPECT_EQ(other->lastError().number, dao::ErrDamaged);
    EXPECT_TRUE(other->openSnapshot(QStringLiteral("SELECT * FROM Oil"))) << "what is sound still reads";
    other->close();
    ActiveDB.reset();
    EXPECT_EQ(fileBytes(yearPath), damaged);
}

} // namespace

} // namespace damaged_file_test
