// Customer and staff codes once handed out are never handed out again in their file: not after the
// newest record is deleted at another desk, not after the ledger lines naming a deleted customer are
// batch-deleted, not when two copies of the program register at once, and not in a file that lost
// its marks (one put back from before them).
#include "core/TradeCodes.h"

#include "core/SchemaUpgrade.h"
#include "customers/CustomerFixture.h"
#include "customers/CustomerStore.h"
#include "ledger/frmTermDel.h"
#include "stock/ChargeStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace trade_codes_test {

namespace {

// The record as a window on that connection shows it now.
RowStamp shown(const DbPtr& db, const RowShape& shape, qint32 code)
{
    return RowStamp { code, shape.read(*db, code) };
}

class TradeCodesTest : public CustomerFixture
{
protected:
    static qint32 saveCustomer(const DbPtr& on, const QString& name)
    {
        CustomerInput input;
        input.cName = name;
        const StoreResult saved = CustomerStore(on).Save(input);
        EXPECT_TRUE(saved.ok) << saved.error.toStdString();
        return saved.code;
    }
    static qint32 saveStaff(const DbPtr& on, const QString& name)
    {
        ChargeRow row;
        row.name = name;
        const StoreResult saved = ChargeStore(on).Insert(row);
        EXPECT_TRUE(saved.ok) << saved.error.toStdString();
        return saved.code;
    }
};

// Desk B deletes Charlie, the newest customer; desk A, open all along, registers Delta.
TEST_F(TradeCodesTest, ADeletedCustomersCodeIsNotGivenToTheNextOne)
{
    struct Case
    {
        const char* what;
        bool hadLines;  // Charlie has a goods line, which stays in the ledger
        bool batchDeleted; // B then batch-deletes Charlie's lines
    };
    const Case cases[] = {
        { "a customer without lines", false, false },
        { "a customer whose lines are batch-deleted afterwards", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        yearPath = app.copyYearFile(QStringLiteral("OIL2026_%1.MDB").arg(int(&c - cases)));
        ASSERT_TRUE(OpenYearDB(yearPath));
        const DbPtr other = dao::Database::open(yearPath);
        ASSERT_TRUE(other);
        ASSERT_EQ(saveCustomer(ActiveDB, QStringLiteral("알파")), 1);
        ASSERT_EQ(saveCustomer(ActiveDB, QStringLiteral("브라보")), 2);
        ASSERT_EQ(saveCustomer(other, QStringLiteral("찰리")), 3);
        if (c.hadLines)
            exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, SaleAll, DealDate) "
                                  "VALUES (100, 1, 0, 3, '찰리', 200000, '2026-03-02')") });
        ASSERT_TRUE(CustomerStore(other).Delete(shown(other, CustomerStore::shape(), 3)).ok);
        if (c.batchDeleted) {
            const TermDelQuery q = BuildTermDelQuery({ SectionSale }, std::nullopt, 3);
            ASSERT_EQ(other->execute(q.sql, q.params), 1);
        }
        EXPECT_EQ(saveCustomer(ActiveDB, QStringLiteral("델타")), 4);
    }
}

// Desk B deletes Lee (2) and registers Park; desk A still shows Lee. Park gets a code of its own, so
// A's save and delete aimed at Lee reach no one else.
TEST_F(TradeCodesTest, ADeletedStaffMembersCodeIsNotGivenToTheNextOne)
{
    const DbPtr other = dao::Database::open(yearPath);
    ASSERT_TRUE(other);
    ASSERT_EQ(saveStaff(ActiveDB, QStringLiteral("김기사")), 1);
    ASSERT_EQ(saveStaff(ActiveDB, QStringLiteral("이기사")), 2);
    const RowStamp leeShownAtA = shown(ActiveDB, ChargeStore::shape(), 2);
    ASSERT_TRUE(ChargeStore(other).Delete(shown(other, ChargeStore::shape(), 2)).ok);
    EXPECT_EQ(saveStaff(other, QStringLiteral("박기사")), 3);

    ChargeRow stale;
    stale.name = QStringLiteral("이기사");
    stale.hPhone = QStringLiteral("010-2222-3333");
    EXPECT_FALSE(ChargeStore(ActiveDB).Update(leeShownAtA, stale).ok);
    EXPECT_FALSE(ChargeStore(ActiveDB).Delete(leeShownAtA).ok) << "nothing deleted";
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, ifnull(HPhone, '') FROM Charge ORDER BY Code")),
        (QStringList { "1|김기사|", "3|박기사|" }));
}

// Two copies of the program (two processes) register customers and staff at the same time, each
// deleting every other record it registered right away: no code is handed out twice.
TEST_F(TradeCodesTest, TwoCopiesRegisteringAndDeletingAtOnceNeverShareACode)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    constexpr int kRounds = 25;
    std::vector<pid_t> children;
    for (int desk = 0; desk < 2; ++desk) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const DbPtr mine = dao::Database::open(yearPath);
            QFile file(out.filePath(QString::number(desk)));
            if (!mine || !file.open(QIODevice::WriteOnly)) _exit(2);
            for (int i = 0; i < kRounds; ++i) {
                CustomerInput input;
                input.cName = QStringLiteral("고객%1-%2").arg(desk).arg(i);
                const StoreResult customer = CustomerStore(mine).Save(input);
                ChargeRow row;
                row.name = QStringLiteral("기사%1-%2").arg(desk).arg(i);
                const StoreResult staff = ChargeStore(mine).Insert(row);
                if (!customer.ok || !staff.ok) _exit(3);
                file.write(QStringLiteral("c%1\ns%2\n").arg(customer.code).arg(staff.code).toUtf8());
                if (i % 2 == 0
                    && (!CustomerStore(mine).Delete(shown(mine, CustomerStore::shape(), customer.code)).ok
                        || !ChargeStore(mine).Delete(shown(mine, ChargeStore::shape(), staff.code)).ok))
                    _exit(4);
            }
            file.close();
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    }
    std::set<QString> seen;
    int handed = 0;
    for (int desk = 0; desk < 2; ++desk) {
        QFile file(out.filePath(QString::number(desk)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            ++handed;
            EXPECT_TRUE(seen.insert(QString::fromUtf8(line)).second) << line.constData() << " handed out twice";
        }
    }
    EXPECT_EQ(handed, 2 * 2 * kRounds);
}

// A file without the marks (put back from before them): its open gives it the marks, above every
// customer code its rows and ledger name and every buyer the tax invoices name, and above every staff
// code its rows and ledger name.
TEST_F(TradeCodesTest, AFileWithoutMarksStartsAboveEveryCodeItsRowsAndInvoicesName)
{
    ActiveDB.reset();
    exec({ QStringLiteral("DROP TRIGGER Trade_CodeMark"), QStringLiteral("DROP TRIGGER Customer_CodeMark"),
        QStringLiteral("DROP TRIGGER Charge_CodeMark"), QStringLiteral("DROP TABLE TradeCodeMark"),
        QStringLiteral("DROP TABLE CustomerCodeMark"), QStringLiteral("DROP TABLE ChargeCodeMark"),
        QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (1, '알파'), (2, '브라보')"),
        QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '김기사')"),
        // Lines of a customer and a staff member deleted long ago.
        QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, CCode, DealDate) VALUES (1, 1, 5, 6, '2026-03-02')") });
    const QString taxPath = JoinPath(DBFolder, QStringLiteral("dbTax.mdb"));
    const DbPtr tax = dao::Database::create(taxPath);
    ASSERT_TRUE(tax && EnsureTaxLinkTable(tax));
    ASSERT_GE(tax->execute(QStringLiteral("CREATE TABLE 세금계산서 (SeqNum TEXT, CuCode INTEGER)")), 0);
    ASSERT_EQ(tax->execute(QStringLiteral("INSERT INTO 세금계산서 VALUES ('2511-001', 9)")), 1);
    tax->close();

    ASSERT_TRUE(OpenYearDB(yearPath));
    // The ledger's lines deleted now take nothing away.
    exec({ QStringLiteral("DELETE FROM Trade") });
    EXPECT_EQ(saveCustomer(ActiveDB, QStringLiteral("델타")), 10);
    EXPECT_EQ(saveStaff(ActiveDB, QStringLiteral("박기사")), 7);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Trade WHERE CuCode = 10")), QStringList { "2" });
    // What the open put in place is what a file made from the template has.
    const QString marks = QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name LIKE '%CodeMark' ORDER BY name");
    EXPECT_EQ(rows(marks), rowsOf(JoinPath(DBFolder, QStringLiteral("OILBasic.MDB")), marks));
}

} // namespace

} // namespace trade_codes_test
