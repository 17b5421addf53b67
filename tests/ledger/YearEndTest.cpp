// The year-end steps: the carry-over into the next year's file (its rows, a re-run, a replaced file
// kept, a failure at every step leaving the next year's file as it was and nothing half made), the
// carry-over window's ways out, the re-carry of last year's final balances, and a next year already
// begun, on a dealer's folder as the program made it.
#include "ledger/FrmTransfer.h"
#include "ledger/YearEnd.h"

#include "app/Startup.h"
#include "core/DataFolderLock.h"
#include "core/SchemaUpgrade.h"
#include "core/YearFiles.h"
#include "customers/BalanceCheck.h"
#include "customers/CustomerStore.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerInvariant.h"
#include "ledger/LedgerLineChanges.h"
#include "ledger/LedgerQueries.h"
#include "ledger/frmTrade.h"
#include "stock/ChargeStore.h"
#include "platform/grid/Grid.h"
#include "stock/frmOilStock.h"

#include "core/CoreFixture.h"
#include "core/FileBuild.h"
#include "core/PostCodeRebuild.h"
#include "ledger/LedgerFixture.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "support/AppFolderTest.h"
#include "support/DbPeer.h"
#include "support/DealerFolder.h"
#include "support/WindowDriver.h"
#include "support/TestHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace year_end_test {

namespace {

// A window the carry-over must close before it lets go of the shared connection.
class frmOpenBefore : public QWidget
{
public:
    static const char* windowName() { return "frmOpenBefore"; }
};

class YearEndTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // Started on the last day of the year; the carry-over is done after midnight: it still closes
        // the year the program started in.
        CurYear = QStringLiteral("2026");
        shell::setToday(QDate(2027, 1, 1));
        // A row that names no counterpart at all stays with the oils' opening stock.
        exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, DealDate) VALUES (12, 1, NULL, '2026-05-01')") });
        nextPath = JoinPath(DBFolder, QStringLiteral("OIL2027.MDB"));
    }
    void TearDown() override
    {
        SetFileBuildFaultForTests({});
        ui::Forms::destroyAll();
        LedgerFixture::TearDown();
    }

    QStringList folder() const
    {
        return QDir(DBFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Every table of a file, row by row, so two files can be told apart by what they hold.
    static QStringList contents(const QString& path)
    {
        QStringList all;
        for (const QString& table :
            rowsOf(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            all << table + QLatin1Char(':') + rowsOf(path, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table)).join(u';');
        return all;
    }
    // A next year's file of someone's earlier work.
    void makeOldNextYear()
    {
        ASSERT_FALSE(app.copyYearFile(QStringLiteral("OIL2027.MDB")).isEmpty());
        execOn(nextPath, { QStringLiteral("INSERT INTO Customer (Code, C_Name, BaseNoPay, TotNoPay) VALUES (1, '가나상회', 7, 7)") });
    }

    // A sale line made in the open file as the entry window makes it; its code.
    static QString addLine()
    {
        const std::optional<qint32> next = NextTradeCode(*ActiveDB);
        EXPECT_TRUE(next);
        TradeLine line = lineFor(SectionSale, QString::number(next.value_or(0)), false);
        line.cell(TradeLine::CellDate) = QStringLiteral("01-05");
        line.cell(TradeLine::CellCuCode) = QStringLiteral("1");
        line.cell(TradeLine::CellCustomer) = QStringLiteral("가나상회");
        EXPECT_TRUE(InsertTradeRow(*ActiveDB, line, {}).done());
        return line.cell(TradeLine::CellCode);
    }
    // A sale of 등유 to customer 1 for that amount on 12-20 of the open file's year, as the entry
    // window makes it: the line, its oil and price, then the amount typed.
    static void sell(const char* amount)
    {
        const QString year = QString::number(YearOfFileName(QFileInfo(ActiveDB->path()).fileName()).value_or(0));
        const std::optional<qint32> next = NextTradeCode(*ActiveDB);
        ASSERT_TRUE(next);
        const QString code = QString::number(*next);
        TradeLine added = lineFor(SectionSale, code, false);
        added.Year = year;
        added.cell(TradeLine::CellDate) = QStringLiteral("12-20");
        added.cell(TradeLine::CellCuCode) = QStringLiteral("1");
        added.cell(TradeLine::CellCustomer) = QStringLiteral("가나상회");
        ASSERT_TRUE(InsertTradeRow(*ActiveDB, added, {}).done());
        const auto edit = [&](std::initializer_list<std::pair<int, QString>> cells,
                              LedgerOutcome (*write)(dao::Database&, TradeLine&)) {
            TradeLine line = lineFor(SectionSale, code, false);
            line.Year = year;
            const std::optional<TradeRow> row = ReadTradeRow(*ActiveDB, code);
            if (!row) return QStringLiteral("line %1 unreadable").arg(code);
            FillLineFromRow(*row, line);
            for (const auto& [cell, text] : cells) line.cell(cell) = text;
            const LedgerOutcome out = write(*ActiveDB, line);
            return out.done() ? QString() : out.message();
        };
        ASSERT_EQ(edit({ { TradeLine::CellOil, QStringLiteral("등유") }, { TradeLine::CellOCode, QStringLiteral("1") },
                           { TradeLine::CellPrice, QStringLiteral("1000") } },
                      &UpdateRowOil)
                      .toStdString(),
            "");
        ASSERT_EQ(edit({ { TradeLine::CellAmount, QString::fromLatin1(amount) } }, &UpdateRowAmount).toStdString(), "");
    }
    static qint32 addCustomer(const char* name)
    {
        CustomerInput input;
        input.cName = QString::fromUtf8(name);
        const StoreResult saved = CustomerStore(ActiveDB).Save(input);
        EXPECT_TRUE(saved.ok) << saved.error.toStdString();
        return saved.code;
    }
    static qint32 addStaff(const char* name)
    {
        ChargeRow row;
        row.name = QString::fromUtf8(name);
        const StoreResult saved = ChargeStore(ActiveDB).Insert(row);
        EXPECT_TRUE(saved.ok) << saved.error.toStdString();
        return saved.code;
    }

    // The dealer opened 2026 with 5,000 / 3,000 / 2,000 L and holds 5,700 / 2,650 / 1,900 at its end.
    void seedYearOfStock()
    {
        exec({ QStringLiteral("DELETE FROM Trade WHERE Section IN (0, 1, 2)"), QStringLiteral("DELETE FROM Oil"),
            QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES (1, '등유', 900, 1000, 5700, 1, 1), "
                           "(2, '경유', 1200, 1300, 2650, 1, 1), (3, '보일러등유', 950, 1050, 1900, 1, 1)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, Quantity, DealDate) VALUES "
                           "(20, 2, 9, -1, 1, '등유', 5000, '2026-01-01'), (21, 2, 9, -1, 2, '경유', 3000, '2026-01-01'), "
                           "(22, 2, 9, -1, 3, '보일러등유', 2000, '2026-01-01'), (23, 0, 1, 3, 1, '등유', 2000, '2026-02-01'), "
                           "(24, 1, 0, 1, 1, '등유', 1300, '2026-03-01'), (25, 1, 0, 1, 2, '경유', 350, '2026-03-02'), "
                           "(26, 0, 1, 3, 3, '보일러등유', 400, '2026-04-01'), (27, 1, 0, 1, 3, '보일러등유', 500, '2026-05-01')") });
        ASSERT_EQ(LedgerInvariant::stockOffOpening(ActiveDB), QStringList {});
    }

    QString nextPath;
};

TEST_F(YearEndTest, CarriedFileHoldsOpeningStockAndBalancesOnly)
{
    const QStringList sourceBefore = contents(yearPath);
    ActiveDB->close();
    const FileBuildResult result = CarryOverYear(yearPath, YearFilePath(2027));
    ASSERT_TRUE(result.ok) << CarryOverFailureText(result).toStdString();
    EXPECT_TRUE(result.keptAs.isEmpty());
    EXPECT_EQ(contents(yearPath), sourceBefore);

    // The oils' opening stock, now the stock that passes, and the row without a counterpart as it was.
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT * FROM Trade ORDER BY Code")),
        rowsOf(yearPath, QStringLiteral("SELECT Code, Section, CuSection, CuCode, CuComp, CuName, Post, CuAddr1, CuAddr2, "
                                        "DDD, Tel_Home, Tel_Home2, Tel_Home3, Tel_Home4, MapFile, DealDate, DeciDate, RDate, "
                                        "Decision, OCode, OilName, iif(Code = 8, 5000, Quantity), Cost, SaleUnit, DC, "
                                        "SaleAll, Collect, CCode, Charge, Reserve, Tax FROM Trade WHERE Code IN (8, 12) ORDER BY Code")));
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, ifnull(BaseNoPay, '<null>'), ifnull(TotNoPay, '<null>') FROM Customer ORDER BY Code")),
        (QStringList { "1|60000|60000", "2|14950|14950", "3|500000|500000", "4|<null>|<null>" }));
    for (const char* table : { "Oil", "Charge", "Oiler", "Environment", "User" })
        EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromLatin1(table))),
            rowsOf(yearPath, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromLatin1(table))))
            << table;
    // No page of the dropped ledger is left in the new file.
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("PRAGMA freelist_count")), QStringList { "0" });
    EXPECT_EQ(folder(), (QStringList { "OIL2026.MDB", "OIL2027.MDB", "OILBasic.MDB", "dbPost.mdb" }));
}

// The carry-over redone after entries in the new year were taken out again: no ledger, customer or
// staff code the replaced file handed out, or an invoice names for it, is handed out again.
TEST_F(YearEndTest, ARedoneCarryOverNeverHandsOutACodeTheReplacedFileUsed)
{
    struct Case
    {
        const char* what;
        int invoiced; // the 2027 line an invoice names; 0: none
        bool deleted; // line 14 deleted before the redo
        int next;
    };
    const Case cases[] = {
        { "two lines entered, none invoiced", 0, false, 16 },
        { "the second line invoiced", 14, false, 16 },
        { "the invoiced line deleted before the redo", 14, true, 16 },
        { "an invoice names a line above every code of the file", 40, false, 41 },
    };
    const QString taxPath = JoinPath(DBFolder, QStringLiteral("dbTax.mdb"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActiveDB.reset();
        QFile::remove(nextPath);
        QFile::remove(taxPath);
        for (const QString& kept : folder().filter(QStringLiteral(".bak"))) QFile::remove(JoinPath(DBFolder, kept));
        ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);

        // The new year, before the redo.
        ASSERT_TRUE(OpenYearDB(nextPath));
        ASSERT_EQ(addLine(), QStringLiteral("13"));
        ASSERT_EQ(addLine(), QStringLiteral("14"));
        // With its opening-balance line 15. The old year's file keeps these codes used too, so each
        // case starts above the ones before it.
        const qint32 customer = addCustomer("새해고객");
        const qint32 staff = addStaff("새기사");
        if (&c == cases) {
            ASSERT_EQ(customer, 100);
            ASSERT_EQ(staff, 3);
        }
        const DbPtr tax = dao::Database::create(taxPath);
        ASSERT_TRUE(tax && EnsureTaxLinkTable(tax));
        if (c.invoiced) {
            ASSERT_EQ(tax->execute(QStringLiteral("INSERT INTO TaxLink (SeqNum, LedgerFile, Code) VALUES ('2701-001', 'OIL2027.MDB', ?)"),
                          { c.invoiced }),
                1);
        }
        if (c.deleted) {
            TradeLine line = lineFor(SectionSale, QStringLiteral("14"), false);
            FillLineFromRow(*ReadTradeRow(*ActiveDB, QStringLiteral("14")), line);
            ASSERT_TRUE(DeleteTradeLine(*ActiveDB, line).done());
        }
        // A year that holds entered lines or registrations is never carried over afresh: they are taken
        // out first.
        execOn(nextPath, { QStringLiteral("DELETE FROM Trade WHERE CuCode IS NOT NULL AND CuCode <> -1"),
                             QStringLiteral("DELETE FROM Customer WHERE Code = %1").arg(customer),
                             QStringLiteral("DELETE FROM Charge WHERE Code = %1").arg(staff) });
        ActiveDB.reset();

        const FileBuildResult redo = CarryOverYear(yearPath, YearFilePath(2027));
        ASSERT_TRUE(redo.ok) << CarryOverFailureText(redo).toStdString();
        ASSERT_TRUE(OpenYearDB(nextPath));
        EXPECT_EQ(addLine(), QString::number(c.next));
        EXPECT_EQ(addCustomer("다른고객"), customer + 1);
        EXPECT_EQ(addStaff("다른기사"), staff + 1);
    }
}

// A customer or staff member deleted in the old year: the new year's file, which no longer holds the
// old ledger naming them, still never gives their codes to someone else.
TEST_F(YearEndTest, CodesOfCustomersAndStaffDeletedInTheOldYearStayUsedInTheNewOne)
{
    // The newest customer and staff member are the ones deleted, their lines left in the ledger.
    exec({ QStringLiteral("UPDATE Trade SET CuCode = 4 WHERE CuCode = 99"),
        QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (5, '찰리')"),
        QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (3, '이기사')"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, CCode, Charge, SaleAll, DealDate) "
                       "VALUES (13, 1, 0, 5, '찰리', 3, '이기사', 200000, '2026-11-02')") });
    ASSERT_TRUE(CustomerStore(ActiveDB).Delete({ 5, CustomerStore::shape().read(*ActiveDB, 5) }).ok);
    ASSERT_TRUE(ChargeStore(ActiveDB).Delete({ 3, ChargeStore::shape().read(*ActiveDB, 3) }).ok);
    ActiveDB.reset();
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    ASSERT_TRUE(OpenYearDB(nextPath));
    EXPECT_EQ(addCustomer("델타"), 6);
    EXPECT_EQ(addStaff("박기사"), 4);
}

// The dealer opened 2026 with 5,000 / 3,000 / 2,000 L and holds 5,700 / 2,650 / 1,900 at its end: the
// 2027 file opens with those, and its stock is its opening stock plus purchases less sales.
TEST_F(YearEndTest, TheNewYearOpensWithTheStockThatPasses)
{
    seedYearOfStock();
    ActiveDB.reset();
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);

    ASSERT_TRUE(OpenYearDB(nextPath));
    EXPECT_EQ(LedgerInvariant::stockOffOpening(ActiveDB), QStringList {});
    frmOilStock* report = ui::Forms::get<frmOilStock>();
    report->InitForm();
    QStringList opening;
    for (int row = 1; row <= 3; ++row) opening << report->grdList->cellText(3, row);
    EXPECT_EQ(opening, (QStringList { "5700", "2650", "1900" }));
    EXPECT_EQ(report->txtSum[0]->text(), QStringLiteral("10,250"));
    EXPECT_EQ(report->txtSum[3]->text(), QStringLiteral("10,250"));
}

// After the carry-over 2027 buys 1,000 L of 등유 and sells 300 L of 경유, and a late 2026 sale of 50 L
// of 등유 is entered: the re-carry opens 2027 with 2026's final 5,650 L, as a redo would, and 2027's
// stock moves by as much, so stock = opening + purchases - sales holds in both files.
TEST_F(YearEndTest, TheReCarryPassesTheStockTheOldYearMovedSinceTheCarryOver)
{
    seedYearOfStock();
    ActiveDB.reset();
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    execOn(nextPath, { QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, Quantity, DealDate) "
                                      "VALUES (40, 0, 1, 3, 1, '등유', 1000, '2027-01-10'), (41, 1, 0, 1, 2, '경유', 300, '2027-01-11')"),
                           QStringLiteral("UPDATE Oil SET Stock = Stock + 1000 WHERE Code = 1"),
                           QStringLiteral("UPDATE Oil SET Stock = Stock - 300 WHERE Code = 2") });
    execOn(yearPath, { QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, Quantity, SaleAll, DealDate) "
                                      "VALUES (30, 1, 0, 1, 1, '등유', 50, 50000, '2026-12-31')"),
                           QStringLiteral("UPDATE Oil SET Stock = Stock - 50 WHERE Code = 1") });

    const RecarryResult result = RecarryBalances(yearPath, nextPath, {}, {});
    ASSERT_EQ(result.outcome, RecarryResult::Done);
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT OCode, Quantity FROM Trade WHERE Section = 2 ORDER BY OCode")),
        (QStringList { "1|5650", "2|2650", "3|1900" }));
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, Stock FROM Oil ORDER BY Code")),
        (QStringList { "1|6650", "2|2350", "3|1900" }));
    for (const QString& path : { yearPath, nextPath }) {
        const DbPtr db = dao::Database::open(path);
        ASSERT_TRUE(db);
        EXPECT_EQ(LedgerInvariant::stockOffOpening(db), QStringList {}) << path.toStdString();
    }
    // Done again with nothing new in the old year, it changes nothing more.
    ASSERT_EQ(RecarryBalances(yearPath, nextPath, {}, {}).outcome, RecarryResult::Done);
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, Stock FROM Oil ORDER BY Code")),
        (QStringList { "1|6650", "2|2350", "3|1900" }));
}

// A re-carry killed after its balances are written, before the stock and the commit: this year's file
// is as it was, balances and stock alike.
TEST_F(YearEndTest, AKilledReCarryLeavesThisYearAsItWas)
{
    seedYearOfStock();
    ActiveDB.reset();
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    execOn(yearPath, { QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 1000"),
                           QStringLiteral("UPDATE Oil SET Stock = Stock - 50 WHERE Code = 1") });
    const QStringList before = contents(nextPath);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecarryBalances(yearPath, nextPath, {}, [](int) { _exit(9); });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the re-carry did not reach its balances";
    EXPECT_EQ(contents(nextPath), before);
    ASSERT_EQ(RecarryBalances(yearPath, nextPath, {}, {}).outcome, RecarryResult::Done);
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Quantity FROM Trade WHERE Section = 2 AND OCode = 1")),
        QStringList { "5650" });
}

// A desk writing into last year's file is killed mid-write (a 2027 desk's registration raises 2026's
// marks too), leaving the engine's journal of its half-done write beside 2026. The re-carry, which
// reads last year only, still reads it as it was before that write and goes through.
TEST_F(YearEndTest, TheReCarryReadsLastYearAfterAWriterThereWasKilled)
{
    seedYearOfStock();
    ActiveDB.reset();
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    execOn(yearPath, { QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 1000") });
    const QStringList before = rowsOf(yearPath, QStringLiteral("SELECT Code, TotNoPay FROM Customer ORDER BY Code"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const DbPtr db = dao::Database::open(yearPath);
        if (!db) _exit(1);
        // A small page cache spills the write into the file before the commit, as a big write does.
        db->execute(QStringLiteral("PRAGMA cache_size = 1"));
        dao::Transaction tx(*db);
        db->execute(QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 5"));
        db->execute(QStringLiteral("CREATE TABLE Filler (x)"));
        db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                   "INSERT INTO Filler SELECT randomblob(3000) FROM n"));
        _exit(9);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    ASSERT_TRUE(QFileInfo(yearPath + QStringLiteral("-journal")).size() > 0) << "the killed write left no journal";

    const RecarryResult result = RecarryBalances(yearPath, nextPath, {}, {});
    ASSERT_EQ(result.outcome, RecarryResult::Done) << result.error.description.toStdString();
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code")), before);
}

// Desk B has the new year's file open, nothing entered in it yet; desk A redoes the carry-over. The
// redo is refused in the carry-over window's words and changes nothing. Once B has let go of the file,
// the redo is done.
TEST_F(YearEndTest, ARedoIsRefusedWhileAnotherCopyHasTheNewYearsFileOpen)
{
    ActiveDB.reset();
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    DbPeer deskB({ QStringLiteral("open"), nextPath }, app.settingsFolder());
    ASSERT_TRUE(deskB.waitReady()) << deskB.errors().toStdString();
    const QStringList entered = contents(nextPath);
    const QStringList files = folder();

    ASSERT_TRUE(OpenYearDB(yearPath));
    {
        ScriptedResponder messages;
        messages.expectContains(QStringLiteral("년도의 기초자료로 이월하시겠습니까?"), ui::Answer::Yes);
        messages.expect(QStringLiteral("이월작업을 하지 못했습니다. 다음 년도 파일은 바뀌지 않았습니다.\r\n단계 : 확인\r\n파일 : ")
                + QDir::toNativeSeparators(nextPath)
                + QStringLiteral("\r\n오류 내용 : 다른 곳에서 이 파일을 사용 중입니다. 그 곳에서 파일을 닫은 뒤 다시 하십시오."),
            QStringLiteral("Orvane"));
        ModalScript script([](QDialog* dialog) {
            auto* w = qobject_cast<FrmTransfer*>(dialog);
            ASSERT_NE(w, nullptr);
            w->btnStart->click();
            EXPECT_EQ(w->spnprogress->value(), 0);
            EXPECT_TRUE(w->btnStart->isEnabled());
            w->btnExit->click();
        });
        YearCarryOverCommand(nullptr);
        EXPECT_FALSE(messages.pending());
    }
    EXPECT_EQ(contents(nextPath), entered);
    EXPECT_EQ(folder(), files) << "nothing kept, nothing half made";

    deskB.release();
    EXPECT_TRUE(deskB.endedHoldingIt());
    ActiveDB.reset();
    const FileBuildResult redo = CarryOverYear(yearPath, YearFilePath(2027));
    ASSERT_TRUE(redo.ok) << CarryOverFailureText(redo).toStdString();
    EXPECT_TRUE(QFileInfo::exists(redo.keptAs));
}

// Two desks start the carry-over at once, with and without a next year's file already there: the one
// that comes second is told and changes nothing, not even the other's half-made file; the first one
// finishes and keeps the file it replaced.
TEST_F(YearEndTest, OneCarryOverRunsAtATime)
{
    ActiveDB.reset();
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    const QStringList alone = contents(nextPath);
    for (const bool nextYearThere : { false, true }) {
        SCOPED_TRACE(nextYearThere ? "a next year's file there" : "no next year's file yet");
        if (!nextYearThere) {
            ASSERT_TRUE(QFile::remove(nextPath));
        }
        const QStringList kept = folder().filter(QStringLiteral(".bak"));
        DbPeer deskB({ QStringLiteral("carryover"), yearPath, nextPath }, app.settingsFolder());
        ASSERT_TRUE(deskB.waitReady()) << deskB.errors().toStdString();
        const QStringList building = folder();
        ASSERT_TRUE(building.contains(QStringLiteral("OIL2027.MDB.new")));

        const FileBuildResult second = CarryOverYear(yearPath, YearFilePath(2027));
        EXPECT_FALSE(second.ok);
        EXPECT_EQ(second.failedStep, FileBuildStep::Check);
        EXPECT_EQ(second.engineText, QStringLiteral("다른 곳에서 이월작업이나 백업, 복구 작업을 하고 있습니다. 그 작업이 끝난 뒤 다시 하십시오."));
        EXPECT_EQ(folder(), building);

        deskB.release();
        const QString out = deskB.finish();
        EXPECT_TRUE(out.startsWith(QStringLiteral("ready\ndone "))) << out.toStdString();
        EXPECT_EQ(contents(nextPath), alone);
        EXPECT_EQ(folder().filter(QStringLiteral(".new")), QStringList {});
        EXPECT_EQ(folder().filter(QStringLiteral(".bak")).size(), kept.size() + (nextYearThere ? 1 : 0));
    }
}

TEST_F(YearEndTest, RerunGivesTheSameFileAndKeepsTheReplacedOne)
{
    ActiveDB->close();
    makeOldNextYear();
    const QByteArray oldBytes = fileBytes(nextPath);

    const FileBuildResult first = CarryOverYear(yearPath, YearFilePath(2027));
    ASSERT_TRUE(first.ok) << CarryOverFailureText(first).toStdString();
    EXPECT_TRUE(QFileInfo(first.keptAs).fileName().startsWith(QStringLiteral("OIL2027.MDB.20270101-")));
    EXPECT_TRUE(first.keptAs.endsWith(QStringLiteral(".bak")));
    EXPECT_EQ(fileBytes(first.keptAs), oldBytes);
    EXPECT_TRUE(CarryOverDoneText(2027, first).endsWith(
        QStringLiteral("\n\r기존 2027년도 파일은 %1 (으)로 보관했습니다.").arg(QDir::toNativeSeparators(first.keptAs))));
    const QStringList once = contents(nextPath);
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT BaseNoPay FROM Customer WHERE Code = 1")), QStringList { "60000" });

    const FileBuildResult second = CarryOverYear(yearPath, YearFilePath(2027));
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(contents(nextPath), once);
    EXPECT_NE(second.keptAs, first.keptAs);
    EXPECT_TRUE(QFileInfo::exists(first.keptAs));
    EXPECT_EQ(folder().size(), 6); // both kept files beside the year files, no temporary one
}

// A failure at any step: one message naming the step, the file and the engine's words; the next
// year's file byte for byte as it was; nothing else left in the folder.
TEST_F(YearEndTest, FailureAtEveryStepLeavesTheNextYearAsItWas)
{
    ActiveDB->close();
    makeOldNextYear();
    const QByteArray oldBytes = fileBytes(nextPath);
    const QStringList before = folder();
    for (FileBuildStep step : { FileBuildStep::Copy, FileBuildStep::Open, FileBuildStep::Statements, FileBuildStep::Compact,
             FileBuildStep::Flush, FileBuildStep::Keep, FileBuildStep::Rename }) {
        SCOPED_TRACE(FileBuildStepName(step).toStdString());
        SetFileBuildFaultForTests([step](FileBuildStep at) { return at == step; });
        const FileBuildResult result = CarryOverYear(yearPath, YearFilePath(2027));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failedStep, step);
        EXPECT_TRUE(result.keptAs.isEmpty());
        EXPECT_EQ(fileBytes(nextPath), oldBytes);
        EXPECT_EQ(folder(), before);
        const QString text = CarryOverFailureText(result);
        EXPECT_TRUE(text.contains(QStringLiteral("단계 : ") + FileBuildStepName(step)));
        EXPECT_TRUE(text.contains(QStringLiteral("파일 : ") + QDir::toNativeSeparators(result.file)));
        EXPECT_FALSE(result.engineText.isEmpty());
    }
}

// A carry-over killed at each of its steps (a child process that ends itself there, as a power cut
// would) leaves its half-made file and the engine's journal beside it; the next run removes them and
// makes the whole file.
TEST_F(YearEndTest, AKilledCarryOverLeavesNothingTheNextRunDoesNotRemove)
{
    ActiveDB->close();
    ActiveDB.reset();
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    const QStringList whole = contents(nextPath);
    const auto leftovers = [this] { return folder().filter(QStringLiteral(".new")); };
    for (FileBuildStep step : { FileBuildStep::Open, FileBuildStep::Statements, FileBuildStep::Compact,
             FileBuildStep::Flush, FileBuildStep::Keep, FileBuildStep::Rename }) {
        SCOPED_TRACE(FileBuildStepName(step).toStdString());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetFileBuildFaultForTests([step](FileBuildStep at) {
                if (at == step) _exit(9);
                return false;
            });
            CarryOverYear(yearPath, YearFilePath(2027));
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the run did not reach the step";
        EXPECT_TRUE(leftovers().contains(QStringLiteral("OIL2027.MDB.new")));
        if (step == FileBuildStep::Statements) {
            EXPECT_TRUE(leftovers().contains(QStringLiteral("OIL2027.MDB.new-journal"))) << "killed inside the transaction";
        }
        EXPECT_EQ(contents(nextPath), whole) << "the next year's file as it was";

        const FileBuildResult again = CarryOverYear(yearPath, YearFilePath(2027));
        ASSERT_TRUE(again.ok) << CarryOverFailureText(again).toStdString();
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
        EXPECT_EQ(contents(nextPath), whole);
    }
}

// The same with failures that are not injected: a statement the source's own rules refuse, a
// temporary name held by a folder, and a next year's "file" that is a folder.
TEST_F(YearEndTest, RealFailuresLeaveTheNextYearAsItWas)
{
    ActiveDB->close();
    makeOldNextYear();
    const QByteArray oldBytes = fileBytes(nextPath);

    execOn(yearPath, { QStringLiteral("CREATE TRIGGER NoCarry BEFORE UPDATE OF BaseNoPay ON Customer "
                                      "BEGIN SELECT RAISE(ABORT, 'no carry'); END") });
    const QStringList before = folder();
    FileBuildResult result = CarryOverYear(yearPath, YearFilePath(2027));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedStep, FileBuildStep::Statements);
    EXPECT_EQ(fileBytes(nextPath), oldBytes);
    EXPECT_EQ(folder(), before);
    execOn(yearPath, { QStringLiteral("DROP TRIGGER NoCarry") });

    ASSERT_TRUE(QDir(DBFolder).mkpath(QStringLiteral("OIL2027.MDB.new/held")));
    result = CarryOverYear(yearPath, YearFilePath(2027));
    EXPECT_EQ(result.failedStep, FileBuildStep::Copy);
    EXPECT_EQ(result.engineText, QStringLiteral("같은 이름의 파일이나 폴더가 이미 있습니다.")) << "not the system's English";
    EXPECT_EQ(fileBytes(nextPath), oldBytes);
    ASSERT_TRUE(QDir(JoinPath(DBFolder, QStringLiteral("OIL2027.MDB.new"))).removeRecursively());

    ASSERT_TRUE(QFile::remove(nextPath));
    ASSERT_TRUE(QDir(DBFolder).mkpath(QStringLiteral("OIL2027.MDB/held")));
    result = CarryOverYear(yearPath, YearFilePath(2027));
    EXPECT_EQ(result.failedStep, FileBuildStep::Check);
    EXPECT_EQ(result.engineText, QStringLiteral("파일이 있어야 할 자리에 폴더가 있습니다."));
    EXPECT_TRUE(QFileInfo(JoinPath(nextPath, QStringLiteral("held"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(nextPath + QStringLiteral(".new")));
}

// The menu's question names the year closed and the year opened, and "No" changes nothing.
TEST_F(YearEndTest, CommandAskedNoChangesNothing)
{
    ui::Forms::get<frmOpenBefore>();
    ScriptedResponder messages;
    messages.expect(QStringLiteral("2026년도의 자료를 마감해서 2027년도의 기초자료로 이월하시겠습니까?\n\r\n\r"
                                   "주  의 : 1. 마감작업후의 작업은 이월되지 않으므로 작업이 있을시 \r\n"
                                   "               년도마감을 다시 해 주십시요.\r\n\r\n"
                                   "           2. 2027년도의 자료는 모두 초기화합니다."),
        QStringLiteral("이월 작업"), ui::Answer::No);
    YearCarryOverCommand(nullptr);
    EXPECT_TRUE(ui::Forms::isLoaded<frmOpenBefore>());
    ASSERT_TRUE(ActiveDB && ActiveDB->isOpen());
    EXPECT_FALSE(QFileInfo::exists(nextPath));
    EXPECT_EQ(messages.requests().value(0).defaultAnswer, ui::Answer::No);
}

// Every way out of the carry-over window: the other windows stay closed, the start-up year's file
// is the shared connection again; while the window is up there is no shared connection.
TEST_F(YearEndTest, WindowWaysOut)
{
    struct Way
    {
        const char* label;
        bool start;
        std::function<void(FrmTransfer*)> leave;
    };
    const Way ways[] = {
        { "exit button, nothing started", false, [](FrmTransfer* w) { w->btnExit->click(); } },
        { "close box after the carry-over", true, [](FrmTransfer* w) { w->close(); } },
        { "Esc after the carry-over", true, [](FrmTransfer* w) { QTest::keyClick(w, Qt::Key_Escape); } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.label);
        QFile::remove(nextPath);
        ASSERT_TRUE(OpenYearDB(yearPath));
        ui::Forms::get<frmOpenBefore>();
        ScriptedResponder messages;
        messages.expectContains(QStringLiteral("년도의 기초자료로 이월하시겠습니까?"), ui::Answer::Yes);
        if (way.start)
            messages.expect(QStringLiteral("이월마감 작업이 완료되었습니다.\n\r한해 동안 수고하셨습니다."), QStringLiteral("Orvane"));
        bool seen = false;
        ModalScript script([&](QDialog* dialog) {
            auto* w = qobject_cast<FrmTransfer*>(dialog);
            ASSERT_NE(w, nullptr);
            seen = true;
            EXPECT_EQ(w->windowTitle(), QStringLiteral("이월작업"));
            EXPECT_FALSE(ui::Forms::isLoaded<frmOpenBefore>());
            EXPECT_FALSE(ActiveDB);
            if (way.start) {
                w->btnStart->click();
                EXPECT_EQ(w->spnprogress->value(), 100);
                EXPECT_FALSE(w->btnStart->isEnabled());
            }
            way.leave(w);
        });
        YearCarryOverCommand(nullptr);
        EXPECT_TRUE(seen);
        ASSERT_TRUE(ActiveDB && ActiveDB->isOpen());
        EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(yearPath));
        EXPECT_FALSE(ui::Forms::isLoaded<frmOpenBefore>());
        EXPECT_EQ(QFileInfo::exists(nextPath), way.start);
    }
}

// A failed start keeps the window ready to try again; a start-up year's file gone meanwhile ends
// the program when the window is left.
TEST_F(YearEndTest, WindowFailureThenUnopenableYearFile)
{
    ScriptedResponder messages;
    messages.expectContains(QStringLiteral("년도의 기초자료로 이월하시겠습니까?"), ui::Answer::Yes);
    messages.expectContains(QStringLiteral("단계 : 압축"));
    messages.expect(QStringLiteral("데이터베이스를 열수 없습니다. ") + QDir::toNativeSeparators(yearPath), QStringLiteral("Orvane"));
    SetFileBuildFaultForTests([](FileBuildStep at) { return at == FileBuildStep::Compact; });
    TerminateCatcher terminate;
    ModalScript script([&](QDialog* dialog) {
        auto* w = qobject_cast<FrmTransfer*>(dialog);
        ASSERT_NE(w, nullptr);
        w->btnStart->click();
        EXPECT_EQ(w->spnprogress->value(), 0);
        EXPECT_TRUE(w->btnStart->isEnabled());
        EXPECT_FALSE(QFileInfo::exists(nextPath));
        ASSERT_TRUE(QFile::rename(yearPath, yearPath + QStringLiteral(".away")));
        w->btnExit->click();
    });
    EXPECT_THROW(YearCarryOverCommand(nullptr), ui::ProgramTerminated);
    EXPECT_EQ(terminate.codes().size(), 1);
}

// The carry-over done again after later work, as its question invites: in the same session and in a
// new one, with the year files linked to the template's postal table as a first start leaves them
// (its postal upgrade links every year file, and the carried file inherits the link).
TEST_F(YearEndTest, CarryOverIsRedoneWithYearFilesLinkedAsAFirstStartLeavesThem)
{
    {
        ScriptedResponder postal;
        postal.expect(QStringLiteral("우편번호를 개정판으로 업그레이드 합니다.\r\n\r\n잠시만 기다려 주십시오."),
            QStringLiteral("우편번호 업그레이드"));
        CheckPostCodeUpgrade();
    }
    {
        DbPtr year = dao::Database::open(yearPath);
        ASSERT_TRUE(year);
        const auto table = year->findTable(QStringLiteral("PostCode"), true);
        ASSERT_TRUE(table && table->linked) << "the year file reads the template's postal table";
    }
    const QStringList postal = rowsOf(JoinPath(DBFolder, QStringLiteral("OILBasic.MDB")), QStringLiteral("SELECT * FROM PostCode"));
    ASSERT_FALSE(postal.isEmpty());

    const auto carryOver = [&](int customerCode) {
        // Later work in the old year, which the redo must carry.
        execOn(yearPath, { QStringLiteral("INSERT INTO Customer (Code, C_Name, BaseNoPay, TotNoPay) VALUES (%1, '늦은고객', 0, 321)")
                                 .arg(customerCode) });
        ScriptedResponder messages;
        messages.expectContains(QStringLiteral("년도의 기초자료로 이월하시겠습니까?"), ui::Answer::Yes);
        messages.expectContains(QStringLiteral("이월마감 작업이 완료되었습니다."));
        ModalScript script([](QDialog* dialog) {
            auto* w = qobject_cast<FrmTransfer*>(dialog);
            ASSERT_NE(w, nullptr);
            w->btnStart->click();
            EXPECT_EQ(w->spnprogress->value(), 100);
            w->btnExit->click();
        });
        YearCarryOverCommand(nullptr);
        EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT BaseNoPay FROM Customer WHERE Code = %1").arg(customerCode)),
            QStringList { QStringLiteral("321") });
        EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT * FROM PostCode")), postal) << "the carried file keeps its link";
    };
    carryOver(601);
    carryOver(602); // the same session
    ActiveDB->close();
    ActiveDB.reset();
    ASSERT_TRUE(OpenYearDB(yearPath)); // a new session
    carryOver(603);
    // The sales entry's year selector left on the next year's file when the carry-over is asked for.
    ASSERT_TRUE(OpenYearDB(nextPath));
    carryOver(604);
    const QStringList left = folder().filter(QStringLiteral(".new"));
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

class RecarryTest : public YearEndTest
{
protected:
    void SetUp() override
    {
        YearEndTest::SetUp();
        lastPath = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
        ASSERT_FALSE(lastPath.isEmpty());
        // Last year: customer 1 ended at 30000, 2 at -500; 77 is gone this year; 3 and 4 were not there.
        execOn(lastPath, { QStringLiteral("INSERT INTO Customer (Code, C_Name, BaseNoPay, TotNoPay) VALUES "
                                          "(1, '가나상회', 0, 30000), (2, '도매상', 0, -500), (77, '옛고객', 0, 900)") });
    }
    QString customers() { return rowsText(QStringLiteral("SELECT Code, ifnull(BaseNoPay, '<null>'), ifnull(TotNoPay, '<null>') FROM Customer ORDER BY Code")).c_str(); }

    QString lastPath;
};

TEST_F(RecarryTest, LastYearsFinalBalancesBecomeOpeningBalances)
{
    QList<int> started, advanced;
    const RecarryResult result = RecarryBalances(YearFilePath(2025), YearFilePath(2026),
        [&](int rows) { started << rows; }, [&](int done) { advanced << done; });
    ASSERT_EQ(result.outcome, RecarryResult::Done);
    EXPECT_EQ(customers(), QStringLiteral("1|30000|89000\n2|-500|14450\n3|0|500000\n4|<null>|<null>"));
    EXPECT_EQ(started, QList<int> { 3 });
    EXPECT_EQ(advanced.value(advanced.size() - 1), 3);

    ScriptedResponder messages;
    messages.expect(QStringLiteral("전년도(2025) 최종 잔액을 올해 기초로 다시 이월하시겠습니까?"), QStringLiteral("Orvane"), ui::Answer::Yes);
    messages.expect(RecarryDoneText(CurYear.toInt()), QStringLiteral("Orvane"));
    BalanceRecarryCommand(nullptr);
}

TEST_F(RecarryTest, MissingFilesAndEmptySource)
{
    const QString before = customers();
    {
        SCOPED_TRACE("no previous year");
        ASSERT_TRUE(QFile::rename(lastPath, lastPath + QStringLiteral(".away")));
        ScriptedResponder messages;
        messages.expectContains(QStringLiteral("다시 이월하시겠습니까?"), ui::Answer::Yes);
        messages.expect(QStringLiteral("전년도 DB파일을 찾을 수 없습니다.\r\n") + QDir::toNativeSeparators(YearFilePath(2025)), QStringLiteral("Orvane"));
        BalanceRecarryCommand(nullptr);
        EXPECT_EQ(customers(), before);
        ASSERT_TRUE(QFile::rename(lastPath + QStringLiteral(".away"), lastPath));
    }
    {
        SCOPED_TRACE("no year file for this year");
        CurYear = QStringLiteral("2027"); // last year's file is there, this year's is not
        ScriptedResponder messages;
        messages.expect(QStringLiteral("전년도(2026) 최종 잔액을 올해 기초로 다시 이월하시겠습니까?"), ui::Answer::Yes);
        messages.expect(QStringLiteral("올해 DB파일을 찾을 수 없습니다.\r\n") + QDir::toNativeSeparators(YearFilePath(2027)), QStringLiteral("Orvane"));
        BalanceRecarryCommand(nullptr);
        EXPECT_FALSE(QFileInfo::exists(YearFilePath(2027)));
        CurYear = QStringLiteral("2026");
    }
    {
        SCOPED_TRACE("no counterparts last year");
        execOn(lastPath, { QStringLiteral("DELETE FROM Customer") });
        bool progress = false;
        const RecarryResult result = RecarryBalances(YearFilePath(2025), YearFilePath(2026), [&](int) { progress = true; }, {});
        EXPECT_EQ(result.outcome, RecarryResult::Done);
        EXPECT_FALSE(progress);
        EXPECT_EQ(customers(), before);
        ScriptedResponder messages;
        messages.expectContains(QStringLiteral("다시 이월하시겠습니까?"), ui::Answer::Yes);
        messages.expect(RecarryDoneText(CurYear.toInt()));
        BalanceRecarryCommand(nullptr);
    }
}

// Another copy registers customers and staff, locking last year's file before this one's; the re-carry
// locks only this year's file and reads last year's: neither waits on the other until it gives up.
// First with last year's file held for writing all along, then against a real registration.
TEST_F(RecarryTest, ARegistrationAtAnotherCopyAndTheReCarryBothGoThrough)
{
    // Last year's file as the program left it, in form: the first reading of a file that is not puts
    // it in form first, and waits for a desk writing it.
    ASSERT_TRUE(UpgradeYearFile(dao::Database::open(lastPath)));
    {
        DbPeer holder({ QStringLiteral("reserve"), lastPath }, app.settingsFolder());
        ASSERT_TRUE(holder.waitReady()) << holder.errors().toStdString();
        const RecarryResult result = RecarryBalances(lastPath, yearPath, {}, {});
        EXPECT_EQ(result.outcome, RecarryResult::Done) << result.error.description.toStdString();
        holder.release();
        EXPECT_TRUE(holder.endedHoldingIt());
    }
    EXPECT_EQ(customers(), QStringLiteral("1|30000|89000\n2|-500|14450\n3|0|500000\n4|<null>|<null>"));

    DbPeer desk({ QStringLiteral("register"), yearPath, QStringLiteral("40"), QStringLiteral("등록") }, app.settingsFolder());
    ASSERT_TRUE(desk.waitReady()) << desk.errors().toStdString();
    for (int i = 0; i < 15; ++i) {
        const RecarryResult result = RecarryBalances(lastPath, yearPath, {}, {});
        EXPECT_EQ(result.outcome, RecarryResult::Done) << i << ": " << result.error.description.toStdString();
    }
    const QString output = desk.finish();
    EXPECT_TRUE(output.endsWith(QStringLiteral("refused 0\n"))) << output.right(200).toStdString();
    EXPECT_EQ(output.count(QLatin1Char('c')), 40);
}

// One refused update undoes the ones before it: one message, no closing message.
TEST_F(RecarryTest, FailingUpdateChangesNothing)
{
    exec({ QStringLiteral("CREATE TRIGGER NoRecarry BEFORE UPDATE OF BaseNoPay ON Customer WHEN NEW.Code = 2 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END") });
    const QString before = customers();
    ScriptedResponder messages;
    messages.expectContains(QStringLiteral("다시 이월하시겠습니까?"), ui::Answer::Yes);
    messages.expectContains(QStringLiteral(") in procedure mnu잔액재이월_Click of Form frmMain"));
    BalanceRecarryCommand(nullptr);
    EXPECT_EQ(customers(), before);
    EXPECT_TRUE(messages.shown().value(1).startsWith(QStringLiteral("Error ")));
    EXPECT_FALSE(ActiveDB->inTransaction());
}

// A year pair as earlier versions left it: each file numbered its own customers and oils, and the
// carry-over kept last year's opening-stock rows. Customer 301 is 늦은상회 in 2025 and 신규유통 in
// 2026; oil 5 is a late 2025 oil and a different 2026 oil; 등유 (1) is one oil in both, opened 2025
// with 5,000 L, bought 2,000 and sold 1,300 (5,700 passed), the 2026 file still holding 5,000 in its
// opening row; 2026 bought 1,000 since, and a late 2025 sale of 50 L came after the carry-over.
class EarlierPairTest : public RecarryTest
{
protected:
    void SetUp() override
    {
        RecarryTest::SetUp();
        if (HasFatalFailure()) return;
        const QString oilRows = QStringLiteral(
            "INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, Quantity, SaleAll, DealDate) VALUES ");
        execOn(lastPath, { QStringLiteral("INSERT INTO Customer (Code, C_Name, BaseNoPay, TotNoPay) VALUES (301, '늦은상회', 0, 350000)"),
                             QStringLiteral("DELETE FROM Oil"), QStringLiteral("DELETE FROM Trade"),
                             QStringLiteral("INSERT INTO Oil (Code, Name, Stock, Used, Disp) VALUES (1, '등유', 5650, 1, 1), (5, '늦은석유', 4600, 1, 1)"),
                             oilRows + QStringLiteral("(20, 2, 9, -1, 1, '등유', 5000, 0, '2025-01-01'), (21, 0, 1, 3, 1, '등유', 2000, 0, '2025-02-01'), "
                                                      "(22, 1, 0, 1, 1, '등유', 1300, 0, '2025-03-01'), (23, 0, 1, 3, 5, '늦은석유', 4600, 0, '2025-12-20'), "
                                                      "(24, 1, 0, 1, 1, '등유', 50, 50000, '2025-12-31')") });
        exec({ QStringLiteral("INSERT INTO Customer (Code, C_Name, BaseNoPay, TotNoPay) VALUES (301, '신규유통', 0, 212500)"),
            QStringLiteral("DELETE FROM Trade WHERE OCode IN (1, 5) OR Section = 2"), QStringLiteral("DELETE FROM Oil WHERE Code IN (1, 5)"),
            QStringLiteral("INSERT INTO Oil (Code, Name, Stock, Used, Disp) VALUES (1, '등유', 6700, 1, 1), (5, '새석유', 280, 1, 1)"),
            oilRows + QStringLiteral("(30, 2, 9, -1, 1, '등유', 5000, 0, '2025-01-01'), (31, 2, 9, -1, 5, '새석유', 0, 0, '2026-01-01'), "
                                     "(32, 0, 1, 3, 1, '등유', 1000, 0, '2026-01-10'), (33, 0, 1, 3, 5, '새석유', 280, 0, '2026-02-01'), "
                                     "(34, 1, 0, 301, 2, '경유', 0, 212500, '2026-02-02')") });
    }
    QStringList oils() { return rows(QStringLiteral("SELECT o.Code, o.Stock, t.Quantity FROM Oil AS o JOIN Trade AS t ON t.rowid = "
                                                    "(SELECT min(rowid) FROM Trade WHERE Section = 2 AND OCode = o.Code) ORDER BY o.Code")); }
};

TEST_F(EarlierPairTest, TheReCarryJoinsOnlyTheSameRecordAndTakesStockFromWhatTheFilesHold)
{
    const RecarryResult result = RecarryBalances(lastPath, yearPath, {}, {});
    ASSERT_EQ(result.outcome, RecarryResult::Done) << result.error.description.toStdString();
    // 신규유통 keeps its own opening balance; the customers that are one record take last year's.
    EXPECT_EQ(rowsText(QStringLiteral("SELECT Code, BaseNoPay FROM Customer WHERE Code IN (1, 2, 301) ORDER BY Code")),
        "1|30000\n2|-500\n301|0");
    // 등유 opens with the 5,650 L that 2025 ended with and holds that plus 2026's 1,000; the new oil 5
    // keeps its 280 L.
    EXPECT_EQ(oils(), (QStringList { "1|6650|5650", "5|280|0" }));
    EXPECT_EQ(result.clashes,
        (QStringList { QStringLiteral("거래처 301 : 2025년 늦은상회 / 2026년 신규유통"), QStringLiteral("석유 5 : 2025년 늦은석유 / 2026년 새석유") }));

    // Done again, nothing moves further; the clashes are named again.
    const RecarryResult again = RecarryBalances(lastPath, yearPath, {}, {});
    ASSERT_EQ(again.outcome, RecarryResult::Done);
    EXPECT_EQ(oils(), (QStringList { "1|6650|5650", "5|280|0" }));

    // From the menu the operator is asked once for each of them; 아니오 leaves them named as before,
    // and the answer is not asked for again.
    CurYear = QStringLiteral("2026");
    for (const bool first : { true, false }) {
        SCOPED_TRACE(first);
        ScriptedResponder messages;
        messages.expectContains(QStringLiteral("다시 이월하시겠습니까?"), ui::Answer::Yes);
        if (first) {
            messages.expectContains(QStringLiteral("2025년 : 늦은상회\r\n2026년 : 신규유통"), ui::Answer::No);
            messages.expectContains(QStringLiteral("2025년 : 늦은석유\r\n2026년 : 새석유"), ui::Answer::No);
        }
        messages.expect(QStringLiteral("아래 자료는 두 해의 파일에서 코드가 같지만 서로 다른 자료입니다. 이월하지 않고 그대로 두었습니다.\r\n"
                                       "거래처 301 : 2025년 늦은상회 / 2026년 신규유통\r\n석유 5 : 2025년 늦은석유 / 2026년 새석유"),
            QStringLiteral("Orvane"));
        messages.expect(RecarryDoneText(2026), QStringLiteral("Orvane"));
        BalanceRecarryCommand(nullptr);
        EXPECT_FALSE(messages.pending());
        EXPECT_EQ(oils(), (QStringList { "1|6650|5650", "5|280|0" }));
        EXPECT_EQ(rowsText(QStringLiteral("SELECT BaseNoPay FROM Customer WHERE Code = 301")), "0");
    }
}

// The balance check after a re-carry that joined 301 by its code alone: 신규유통's opening balance is
// 늦은상회's 350,000. It is named and left, not corrected as an ordinary drift.
TEST_F(EarlierPairTest, TheBalanceCheckNamesABalanceCarriedFromAnotherRecord)
{
    exec({ QStringLiteral("UPDATE Customer SET BaseNoPay = 350000 WHERE Code = 301") });
    const BalanceCheckResult check = CheckBalances(ActiveDB);
    ASSERT_TRUE(check.ok);
    EXPECT_EQ(balanceOf(301), "212500");
    bool named = false;
    for (const BalanceCorrection& c : check.corrections)
        if (c.code == 301) named = c.clash == QStringLiteral("늦은상회");
    EXPECT_TRUE(named);
    EXPECT_TRUE(BalanceCheckMessage(check.corrections).contains(QStringLiteral("다른 거래처(늦은상회)")));
}

// A pair an earlier version made, carried over at the end of 2026 with these balances: 고객0005
// 1,170,200, 고객0006 -4,000, 고객0007 614,500, 고객0008 300,000, 늦은상회 (9) 90,000, 고객0010
// 1,200,000; 등유 opened 2026 with 50,000 L, bought 10,000 and sold 19,916 (40,084 L passed), and the
// 2027 file kept 2026's opening row of 50,000 L, as those versions did. Then late 2026 work (sales to
// 5, 6, 7, 8 and 9, 1,000 L of 등유), and in 2027 8,129 L bought and a 5,900 sale to 10, whose stored
// balance drifted to 1,210,900. 2027 calls 5 "고객 0005", 6 "(주)고객0006", 7 and 8 their names with
// a full-width space and a tab after them, 9 신규유통 (another customer), 10 "고객0010(본점)", 등유
// "등유(실내)".
class RenamedPairTest : public YearEndTest
{
protected:
    void SetUp() override
    {
        YearEndTest::SetUp();
        if (HasFatalFailure()) return;
        exec({ QStringLiteral("DELETE FROM Trade WHERE OCode = 1"), QStringLiteral("UPDATE Oil SET Stock = 40084 WHERE Code = 1"),
            QStringLiteral("INSERT INTO Customer (Code, C_Name, BaseNoPay, TotNoPay) VALUES (5, '고객0005', 0, 1170200), "
                           "(6, '고객0006', 0, -4000), (7, '고객0007', 0, 614500), (8, '고객0008', 0, 300000), "
                           "(9, '늦은상회', 0, 90000), (10, '고객0010', 0, 1200000)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, Quantity, DealDate) VALUES "
                           "(20, 2, 9, -1, 1, '등유', 50000, '2026-01-01'), (21, 0, 1, 3, 1, '등유', 10000, '2026-02-01'), "
                           "(22, 1, 0, 1, 1, '등유', 19916, '2026-03-01')") });
        ActiveDB.reset();
        const FileBuildResult carried = CarryOverYear(yearPath, nextPath);
        ASSERT_TRUE(carried.ok) << CarryOverFailureText(carried).toStdString();
        execOn(nextPath,
            { QStringLiteral("DROP TABLE CarryOverMark"), QStringLiteral("UPDATE Trade SET Quantity = 50000 WHERE Section = 2 AND OCode = 1"),
                QStringLiteral("UPDATE Customer SET C_Name = '고객 0005' WHERE Code = 5"),
                QStringLiteral("UPDATE Customer SET C_Name = '(주)고객0006' WHERE Code = 6"),
                QStringLiteral("UPDATE Customer SET C_Name = '고객0007' || char(12288) WHERE Code = 7"),
                QStringLiteral("UPDATE Customer SET C_Name = '고객0008' || char(9) WHERE Code = 8"),
                QStringLiteral("UPDATE Customer SET C_Name = '신규유통' WHERE Code = 9"),
                QStringLiteral("UPDATE Customer SET C_Name = '고객0010(본점)', TotNoPay = 1210900 WHERE Code = 10"),
                QStringLiteral("UPDATE Oil SET Name = '등유(실내)', Stock = 48213 WHERE Code = 1"),
                QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, Quantity, SaleAll, Collect, DealDate) "
                               "VALUES (40, 0, 1, 3, 1, '등유', 8129, 0, 0, '2027-01-10'), (41, 1, 0, 10, 2, '경유', 5, 5900, 0, '2027-01-11')") });
        execOn(yearPath, { QStringLiteral("UPDATE Customer SET TotNoPay = 1270200 WHERE Code = 5"),
                             QStringLiteral("UPDATE Customer SET TotNoPay = 246000 WHERE Code = 6"),
                             QStringLiteral("UPDATE Customer SET TotNoPay = 850500 WHERE Code = 7"),
                             QStringLiteral("UPDATE Customer SET TotNoPay = 310000 WHERE Code = 8"),
                             QStringLiteral("UPDATE Customer SET TotNoPay = 95000 WHERE Code = 9"),
                             QStringLiteral("UPDATE Oil SET Stock = 39084 WHERE Code = 1"),
                             QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, Quantity, DealDate) "
                                            "VALUES (23, 1, 0, 1, 1, '등유', 1000, '2026-12-31')") });
        CurYear = QStringLiteral("2027");
        ASSERT_TRUE(OpenYearDB(nextPath));
    }
    std::string openings() { return rowsText(QStringLiteral("SELECT Code, BaseNoPay FROM Customer WHERE Code BETWEEN 5 AND 10 ORDER BY Code")); }
    std::string kerosene()
    {
        return rowsText(QStringLiteral("SELECT o.Stock, t.Quantity FROM Oil AS o JOIN Trade AS t ON t.rowid = "
                                       "(SELECT min(rowid) FROM Trade WHERE Section = 2 AND OCode = o.Code) WHERE o.Code = 1"));
    }
    static QString recarryQuestion() { return QStringLiteral("전년도(2026) 최종 잔액을 올해 기초로 다시 이월하시겠습니까?"); }
    static QString doneText() { return RecarryDoneText(2027); }
};

// The re-carry asks once for each customer or oil whose names differ and follows the answer, now and
// at every later re-carry; names that differ only by blanks at their end are one name. 등유, skipped
// the first time and given its name back, takes its stock by the older pair's rule.
TEST_F(RenamedPairTest, TheReCarryAsksOnceWhetherARenamedRecordIsTheSameAndKeepsTheAnswer)
{
    EXPECT_EQ(openings(), "5|1170200\n6|-4000\n7|614500\n8|300000\n9|90000\n10|1200000");
    EXPECT_EQ(kerosene(), "48213|50000");
    {
        ScriptedResponder messages;
        messages.expect(recarryQuestion(), QStringLiteral("Orvane"), ui::Answer::Yes);
        messages.expect(QStringLiteral("거래처 5번의 이름이 두 해의 파일에서 다릅니다.\r\n\r\n2026년 : 고객0005\r\n2027년 : 고객 0005\r\n\r\n"
                                       "같은 거래처입니까?\r\n\r\n예 : 같은 거래처로 보고 이월합니다.\r\n아니오 : 다른 거래처로 보고 이월하지 않습니다."),
            QStringLiteral("Orvane"), ui::Answer::Yes);
        messages.expectContains(QStringLiteral("거래처 6번의 이름이 두 해의 파일에서 다릅니다.\r\n\r\n2026년 : 고객0006\r\n2027년 : (주)고객0006"),
            ui::Answer::Yes);
        messages.expectContains(QStringLiteral("2026년 : 늦은상회\r\n2027년 : 신규유통"), ui::Answer::No);
        messages.expectContains(QStringLiteral("거래처 10번의 이름이"), ui::Answer::Yes);
        messages.expectContains(QStringLiteral("석유 1번의 이름이 두 해의 파일에서 다릅니다.\r\n\r\n2026년 : 등유\r\n2027년 : 등유(실내)\r\n\r\n같은 석유입니까?"),
            ui::Answer::No);
        messages.expect(RecarryClashText({ QStringLiteral("거래처 9 : 2026년 늦은상회 / 2027년 신규유통"),
                            QStringLiteral("석유 1 : 2026년 등유 / 2027년 등유(실내)") }),
            QStringLiteral("Orvane"));
        messages.expect(doneText(), QStringLiteral("Orvane"));
        BalanceRecarryCommand(nullptr);
    }
    EXPECT_EQ(openings(), "5|1270200\n6|246000\n7|850500\n8|310000\n9|90000\n10|1200000");
    EXPECT_EQ(kerosene(), "48213|50000") << "an oil said to be another is left";

    // The oil's name put back; 2026 moved on meanwhile. Nobody is asked again; 9 is still named.
    execOn(nextPath, { QStringLiteral("UPDATE Oil SET Name = '등유' WHERE Code = 1") });
    execOn(yearPath, { QStringLiteral("UPDATE Customer SET TotNoPay = 1280200 WHERE Code = 5") });
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ScriptedResponder messages;
        messages.expect(recarryQuestion(), QStringLiteral("Orvane"), ui::Answer::Yes);
        messages.expect(RecarryClashText({ QStringLiteral("거래처 9 : 2026년 늦은상회 / 2027년 신규유통") }), QStringLiteral("Orvane"));
        messages.expect(doneText(), QStringLiteral("Orvane"));
        BalanceRecarryCommand(nullptr);
        EXPECT_EQ(openings(), "5|1280200\n6|246000\n7|850500\n8|310000\n9|90000\n10|1200000");
        // 2026 ended with 39,084 L; 2027 bought 8,129 since.
        EXPECT_EQ(kerosene(), "47213|39084");
    }
}

// The balance check follows the operator's answer: before it, 10's own last year's record is taken
// for another customer and the drifted balance left; once 예 was said, it is corrected.
TEST_F(RenamedPairTest, TheBalanceCheckFollowsTheAnswerOfTheReCarry)
{
    const auto check = [this](const char* named) {
        const BalanceCheckResult result = CheckBalances(ActiveDB);
        ASSERT_TRUE(result.ok);
        QString clash;
        for (const BalanceCorrection& c : result.corrections)
            if (c.code == 10) clash = c.clash;
        EXPECT_EQ(clash, QString::fromUtf8(named));
    };
    check("고객0010");
    EXPECT_EQ(balanceOf(10), "1210900");
    {
        ScriptedResponder messages;
        messages.expect(recarryQuestion(), QStringLiteral("Orvane"), ui::Answer::Yes);
        for (const char* code : { "5", "6", "9", "10" })
            messages.expectContains(QStringLiteral("거래처 %1번의").arg(QLatin1String(code)), ui::Answer::Yes);
        messages.expectContains(QStringLiteral("석유 1번의"), ui::Answer::Yes);
        messages.expect(doneText(), QStringLiteral("Orvane"));
        BalanceRecarryCommand(nullptr);
    }
    for (int run = 0; run < 2; ++run) {
        check("");
        EXPECT_EQ(balanceOf(10), "1205900");
    }
}

// A pair this program carried over: a customer renamed in the new year is still the same customer,
// and a customer registered in either year after it never shares a code with the other file.
TEST_F(YearEndTest, AfterThisProgramsCarryOverTheRenamedCustomerIsStillTheSame)
{
    ActiveDB.reset();
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    execOn(nextPath, { QStringLiteral("UPDATE Customer SET C_Name = '가나상회(주)' WHERE Code = 1") });
    execOn(yearPath, { QStringLiteral("UPDATE Customer SET TotNoPay = 61000 WHERE Code = 1") });
    const RecarryResult result = RecarryBalances(yearPath, nextPath, {}, {});
    ASSERT_EQ(result.outcome, RecarryResult::Done);
    EXPECT_EQ(result.clashes, QStringList {});
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT BaseNoPay FROM Customer WHERE Code = 1")), QStringList { "61000" });
}

// A sale entered late in the old year, with the year list on it, after January's work in the new
// one: the re-carry leaves the new year's running balances by the balance rule, and says so naming
// that year; the balance check says which year it checked.
TEST_F(YearEndTest, AReCarryAfterALateSaleLeavesTheNewYearsBalancesByTheRule)
{
    ActiveDB.reset();
    ASSERT_TRUE(CarryOverYear(yearPath, YearFilePath(2027)).ok);
    // Customer 1's running balance less what the balance rule makes of its file.
    const auto drift = [](const QString& path) {
        return rowsOf(path, QStringLiteral("SELECT ifnull(TotNoPay, 0) - ifnull(BaseNoPay, 0) - ifnull((SELECT "
                                           "Sum(iif(Section < 2, ifnull(SaleAll, 0) - ifnull(Collect, 0), 0)) - "
                                           "Sum(iif(Section = 5, ifnull(Collect, 0) + ifnull(DC, 0), 0)) FROM Trade "
                                           "WHERE CuCode = 1), 0) FROM Customer WHERE Code = 1"))
            .value(0);
    };
    ASSERT_TRUE(OpenYearDB(nextPath));
    sell("30000");
    const QString januaryDrift = drift(nextPath);
    ASSERT_TRUE(OpenYearDB(yearPath));
    sell("150000");

    // The program started in the new year; the year list still stands on the old one.
    CurYear = QStringLiteral("2027");
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("전년도(2026) 최종 잔액을 올해 기초로 다시 이월하시겠습니까?"), QStringLiteral("Orvane"), ui::Answer::Yes);
        messages.expect(QStringLiteral("이월이 완료 되었습니다. 2027년도 거래처의 최종잔액도 새 기초잔액에 맞추었습니다."), QStringLiteral("Orvane"));
        BalanceRecarryCommand(nullptr);
        EXPECT_FALSE(messages.pending());
    }
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT BaseNoPay FROM Customer WHERE Code = 1")),
        rowsOf(yearPath, QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = 1")));
    EXPECT_EQ(drift(nextPath), januaryDrift) << "the new year's balance follows its new opening balance";

    // A second re-carry with nothing new moves nothing.
    const QStringList balances = rowsOf(nextPath, QStringLiteral("SELECT Code, BaseNoPay, TotNoPay FROM Customer ORDER BY Code"));
    ASSERT_EQ(RecarryBalances(yearPath, nextPath, {}, {}).outcome, RecarryResult::Done);
    EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, BaseNoPay, TotNoPay FROM Customer ORDER BY Code")), balances);
}

// Last year's file there but unreadable, in each way: named in the operator's words, nothing changed.
TEST_F(RecarryTest, ALastYearFileThatCannotBeReadIsNamed)
{
    const QString before = customers();
    struct Case
    {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        { "a folder", [&] { ASSERT_TRUE(QDir().mkpath(lastPath)); } },
        { "no Customer table",
            [&] {
                ASSERT_FALSE(app.copyYearFile(QStringLiteral("OIL2025.MDB")).isEmpty());
                execOn(lastPath, { QStringLiteral("DROP TABLE Customer") });
            } },
        { "not a database",
            [&] {
                QFile f(lastPath);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("just words");
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(lastPath) || QDir(lastPath).removeRecursively());
        c.make();
        if (HasFatalFailure()) return;
        ScriptedResponder messages;
        messages.expectContains(QStringLiteral("다시 이월하시겠습니까?"), ui::Answer::Yes);
        messages.expectContains(QStringLiteral("OIL2025.MDB 파일을 읽을 수 없습니다."));
        BalanceRecarryCommand(nullptr);
        EXPECT_EQ(customers(), before);
    }
}

// A next year that has begun, on a dealer's folder as the program made it: another desk, a process of
// its own, enters January lines in the new year's file while this desk, still in December, is asked
// to redo the year-end. The year that has begun is never started over; the re-carry keeps its lines
// and leaves its balances by the balance rule, whichever year the year list stands on.

QString lineOutcome(const LedgerOutcome& out) { return out.done() ? QString() : out.message(); }

// A sale to 한빛상회 of 10 L of 실내등유 at 1,200 on today's day in the shared connection's year, as the
// entry window enters it: the line, its oil and price, its quantity.
QString sellLate(const QString& year)
{
    const auto edit = [&year](const QString& code, std::initializer_list<std::pair<int, QString>> cells,
                          LedgerOutcome (*write)(dao::Database&, TradeLine&)) {
        std::optional<TradeLine> line = dealer_folder::SaleLineAsHeld(*ActiveDB, code, year);
        if (!line) return QStringLiteral("line %1 unreadable").arg(code);
        for (const auto& [cell, text] : cells) line->cell(cell) = text;
        return lineOutcome(write(*ActiveDB, *line));
    };
    TradeLine line;
    line.TradeMode = SectionSale;
    line.CuClass = CuGeneral;
    line.Year = year;
    line.StockLinked = StockLinked;
    const std::optional<qint32> next = NextTradeCode(*ActiveDB);
    if (!next) return QStringLiteral("no next code");
    const QString code = QString::number(*next);
    line.cell(TradeLine::CellCode) = code;
    line.cell(TradeLine::CellDate) = shell::today().toString(QStringLiteral("MM-dd"));
    line.cell(TradeLine::CellCuCode) = QStringLiteral("1");
    line.cell(TradeLine::CellCustomer) = QStringLiteral("한빛상회");
    const QString added
        = lineOutcome(InsertTradeRow(*ActiveDB, line, CustomerInfoOf(*ActiveDB, QStringLiteral("1"), SectionSale, CuGeneral)));
    if (!added.isEmpty()) return added;
    const QString oil = edit(code,
        { { TradeLine::CellOil, QStringLiteral("실내등유") }, { TradeLine::CellPrice, QStringLiteral("1200") },
            { TradeLine::CellOCode, QStringLiteral("1") } },
        &UpdateRowOil);
    if (!oil.isEmpty()) return oil;
    return edit(code, { { TradeLine::CellQuantity, QStringLiteral("10") } }, &UpdateRowQuantity);
}

class BegunYearTest : public dealer_folder::Test
{
protected:
    // Every line of the new year's file that names a customer.
    QStringList januaryLines() const
    {
        return rowsOf(newYear(), QStringLiteral("SELECT Code, DealDate FROM Trade WHERE CuCode = 1 ORDER BY Code"));
    }
    // 한빛상회's opening and running balance in the new year, and what the balance rule makes of them.
    QStringList newYearBalance() const
    {
        return rowsOf(newYear(),
            QStringLiteral("SELECT BaseNoPay, TotNoPay, ifnull(BaseNoPay, 0) + ifnull((SELECT Sum(iif(Section < 2, "
                           "ifnull(SaleAll, 0) - ifnull(Collect, 0), 0)) - Sum(iif(Section = 5, ifnull(Collect, 0) + "
                           "ifnull(DC, 0), 0)) FROM Trade WHERE CuCode = 1), 0) FROM Customer WHERE Code = 1"));
    }
    QString oldYearFinal() const
    {
        return rowsOf(oldYear(), QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = 1")).value(0);
    }

    TerminateCatcher m_ending;
};

// A next year that holds only lines, the first of them on 2027-01-05.
EnteredLines januaryLinesOnly(int count)
{
    EnteredLines lines;
    lines.count = count;
    lines.firstDay = QStringLiteral("2027-01-05");
    return lines;
}

// The begun-year question and what each answer leaves.
QString begunQuestion(int lines)
{
    return CarryOverLinesText(2027, januaryLinesOnly(lines))
        + QStringLiteral("\r\n\r\n대신 2026년도의 최종 잔액과 재고를 2027년도의 기초로 다시 이월하시겠습니까?\r\n"
                         "(입력한 거래는 그대로 남습니다.)");
}

// Desk B works in January while desk A, started in December, sells late and then runs the year-end
// again, as its own question asks after late work. It is told how many lines 2027 holds and from which
// day; 아니오 leaves everything; 예 re-carries December's balances and stock into 2027 with desk B
// still in the file, and every January line stays, in the live file, with no file set aside.
TEST_F(BegunYearTest, TheCarryOverOntoABegunYearSaysSoAndOffersTheReCarryWhichKeepsItsLines)
{
    dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
    ASSERT_EQ(CurYear, QStringLiteral("2026"));
    DbPeer deskB({ QStringLiteral("enter"), newYear(), QStringLiteral("4") }, m_app.settingsFolder());
    ASSERT_TRUE(deskB.waitReady()) << deskB.errors().toStdString();
    ASSERT_EQ(januaryLines().size(), 5) << deskB.output().toStdString();
    {
        ScriptedResponder noBox;
        ASSERT_EQ(sellLate(QStringLiteral("2026")).toStdString(), "");
    }
    const QStringList files = folder();
    const QStringList lines = januaryLines();
    const QStringList balance = newYearBalance();

    const struct
    {
        const char* what;
        ui::Answer answer;
    } answers[] = { { "아니오", ui::Answer::No }, { "예", ui::Answer::Yes } };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        ScriptedResponder messages;
        messages.expect(begunQuestion(5), QStringLiteral("이월 작업"), a.answer);
        if (a.answer == ui::Answer::Yes) messages.expect(RecarryDoneText(2027), QStringLiteral("Orvane"));
        YearCarryOverCommand(nullptr);
        EXPECT_FALSE(messages.pending());
        EXPECT_EQ(januaryLines(), lines);
        EXPECT_EQ(folder(), files) << "nothing set aside, nothing half made";
        ASSERT_TRUE(ActiveDB && ActiveDB->isOpen());
        EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(oldYear()));
    }
    // December's late sale reached the new year's opening balance, and its running balance moved with it.
    const QStringList after = newYearBalance();
    ASSERT_EQ(after.size(), 1);
    EXPECT_NE(after, balance);
    EXPECT_EQ(after.value(0).section(u'|', 0, 0), oldYearFinal());
    EXPECT_EQ(after.value(0).section(u'|', 1, 1), after.value(0).section(u'|', 2, 2)) << "running balance by the rule";

    // 실내등유 opens 2027 with what December left.
    EXPECT_EQ(rowsOf(newYear(), QStringLiteral("SELECT Quantity FROM Trade WHERE Section = 2 AND OCode = 1")),
        rowsOf(oldYear(), QStringLiteral("SELECT Stock FROM Oil WHERE Code = 1")));

    deskB.release();
    const QString output = deskB.finish();
    EXPECT_TRUE(output.section(u'\n', -2, -2).startsWith(QStringLiteral("saved "))) << output.toStdString();
    EXPECT_EQ(januaryLines().size(), 6);
}

// Lines that come while the carry-over window is up (desk B enters and closes after the question)
// are found when it starts: the new year's file is not built over, and its lines stay.
TEST_F(BegunYearTest, LinesEnteredWhileTheWindowIsUpAreNotBuiltOver)
{
    dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
    // The one January sale taken out again by the ledger, so the new year holds no lines when asked.
    const QStringList fixtureLine = januaryLines();
    ASSERT_EQ(fixtureLine.size(), 1);
    {
        DbPtr next = dao::Database::open(newYear());
        ASSERT_TRUE(next);
        const QString code = fixtureLine.value(0).section(u'|', 0, 0);
        ASSERT_EQ(dealer_folder::DeleteSaleLine(*next, code, QStringLiteral("2027")).toStdString(), "");
    }
    ASSERT_EQ(januaryLines(), QStringList {});

    ScriptedResponder messages;
    messages.expectContains(QStringLiteral("년도의 기초자료로 이월하시겠습니까?"), ui::Answer::Yes);
    QString refusal;
    QStringList entered;
    ModalScript script([&](QDialog* dialog) {
        auto* w = qobject_cast<FrmTransfer*>(dialog);
        ASSERT_NE(w, nullptr);
        DbPeer deskB({ QStringLiteral("enter"), newYear() }, m_app.settingsFolder());
        ASSERT_TRUE(deskB.waitReady()) << deskB.errors().toStdString();
        deskB.release();
        ASSERT_FALSE(deskB.finish().isEmpty());
        entered = januaryLines();
        messages.expectContains(QStringLiteral("단계 : 확인"));
        w->btnStart->click();
        refusal = messages.shown().value(1);
        EXPECT_EQ(w->spnprogress->value(), 0);
        w->btnExit->click();
    });
    YearCarryOverCommand(nullptr);
    EXPECT_FALSE(messages.pending());
    EXPECT_TRUE(refusal.endsWith(QStringLiteral("오류 내용 : ") + CarryOverLinesText(2027, januaryLinesOnly(2))))
        << refusal.toStdString();
    EXPECT_EQ(entered.size(), 2);
    EXPECT_EQ(januaryLines(), entered);
    EXPECT_EQ(folder().filter(QStringLiteral(".bak")), QStringList {});
}

// The program started in January, the year list moved back to December for a late sale: the re-carry
// sets the new year's opening balance and leaves its running balance by the rule, so the check of the
// new year finds nothing left to correct, and says which year it checked.
TEST_F(BegunYearTest, AReCarryAfterALateSaleLeavesTheNewYearByTheBalanceRule)
{
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    ASSERT_EQ(CurYear, QStringLiteral("2027"));
    frmTrade* w = ui::Forms::get<frmTrade>();
    w->InitForm(1);
    drive::showActive(w);
    w->CmbYY->setFocus();
    QApplication::processEvents();
    drive::press(Qt::Key_Up);
    drive::press(Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(w->CmbYY->currentText(), QStringLiteral("2026"));
    ASSERT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(oldYear()));
    {
        ScriptedResponder noBox;
        ASSERT_EQ(sellLate(QStringLiteral("2026")).toStdString(), "");
    }
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("전년도(2026) 최종 잔액을 올해 기초로 다시 이월하시겠습니까?"), QStringLiteral("Orvane"),
            ui::Answer::Yes);
        messages.expect(RecarryDoneText(2027), QStringLiteral("Orvane"));
        BalanceRecarryCommand(nullptr);
        EXPECT_FALSE(messages.pending());
    }
    const QString row = newYearBalance().value(0);
    EXPECT_EQ(row.section(u'|', 0, 0), oldYearFinal());
    EXPECT_EQ(row.section(u'|', 1, 1), row.section(u'|', 2, 2)) << "running balance by the rule";

    const DbPtr newer = dao::Database::open(newYear());
    ASSERT_TRUE(newer);
    ScriptedResponder noBox;
    const BalanceCheckResult check = CheckBalances(newer);
    ASSERT_TRUE(check.ok);
    EXPECT_EQ(BalanceCheckMessage(check.corrections, newer->path()),
        QStringLiteral("2027년도 자료를 점검했습니다.\r\n\r\n모든 자료가 정상입니다."));
}

} // namespace

} // namespace year_end_test
