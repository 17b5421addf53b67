// A ledger line's code is never handed out twice in its file: every writer of new rows takes its code
// from the file's mark, an older file starts its mark above every code its rows and its tax invoices
// used, and a write aimed at a line whose row is gone (deleted here or by another copy of the
// program) fails with the line's message and writes nothing, even after a new line was made.
#include "core/SchemaUpgrade.h"
#include "core/TradeCodes.h"
#include "customers/CustomerStore.h"
#include "documents/TaxFixture.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"
#include "ledger/PaymentHistory.h"
#include "ledger/ReserveBook.h"
#include "stock/OilStore.h"

#include "ledger/EntryWindowFixture.h"
#include "support/DbPeer.h"
#include "ledger/LedgerInvariant.h"
#include "platform/ui/MessageService.h"

#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <functional>

namespace line_codes_test {

namespace {

// The fixture's ledger ends at code 11; the first line made here gets 12.
constexpr int kFirstNew = 12;

// A sale line of year 2026 as the window holds it, stock not linked.
TradeLine saleLine(const QString& code = {})
{
    TradeLine line;
    line.TradeMode = SectionSale;
    line.CuClass = CuGeneral;
    line.Year = QStringLiteral("2026");
    line.cell(TradeLine::CellCode) = code;
    return line;
}

// The line of a stored row as a window lists it.
TradeLine listedOn(dao::Database& on, const QString& code)
{
    TradeLine line = saleLine();
    FillLineFromRow(*ReadTradeRow(on, code), line);
    return line;
}

// A goods line made on that connection as the entry window makes it (its code numbered first, then
// the row), with oil 1 at 1,000 and the litres typed; its code.
QString newLine(dao::Database& on, int cuCode, const char* litres)
{
    const std::optional<qint32> next = NextTradeCode(on);
    EXPECT_TRUE(next);
    TradeLine line = saleLine(QString::number(next.value_or(0)));
    line.cell(TradeLine::CellDate) = QStringLiteral("03-15");
    line.cell(TradeLine::CellCuCode) = QString::number(cuCode);
    line.cell(TradeLine::CellCustomer) = QStringLiteral("고객%1").arg(cuCode);
    EXPECT_TRUE(InsertTradeRow(on, line, {}).done());
    line.cell(TradeLine::CellOil) = QStringLiteral("등유");
    line.cell(TradeLine::CellOCode) = QStringLiteral("1");
    line.cell(TradeLine::CellPrice) = QStringLiteral("1000");
    EXPECT_TRUE(UpdateRowOil(on, line).done());
    line.cell(TradeLine::CellQuantity) = QString::fromUtf8(litres);
    EXPECT_TRUE(UpdateRowQuantity(on, line).done());
    return line.cell(TradeLine::CellCode);
}

// A new line turned into a payment of that amount; its code.
QString newPayment(dao::Database& on, int cuCode, const char* amount)
{
    TradeLine line = listedOn(on, newLine(on, cuCode, "0"));
    EXPECT_TRUE(ChangeToCollectRow(on, line).done());
    line.cell(TradeLine::CellCollect) = QString::fromUtf8(amount);
    EXPECT_TRUE(UpdateCollectRow(on, line).done());
    return line.cell(TradeLine::CellCode);
}

// F4's deletion of the line of that row.
void deleteLine(dao::Database& on, const QString& code)
{
    TradeLine line = listedOn(on, code);
    ASSERT_TRUE(DeleteTradeLine(on, line).done());
}

QString firstValue(const QString& query)
{
    return rowsOf(ActiveDB, query).value(0);
}

class LineCodesTest : public LedgerFixture
{
protected:
    dao::Database& db() { return *ActiveDB; }
};

// Each writer of new rows, after the newest line was deleted: the deleted line's code stays unused.
TEST_F(LineCodesTest, EveryWriterOfNewRowsPassesOverADeletedLinesCode)
{
    struct Writer
    {
        const char* what;
        std::function<QString()> write; // the new row's code
    };
    const Writer writers[] = {
        { "a line of the entry window", [] { return newLine(*ActiveDB, 4, "5"); } },
        { "a delivery reservation",
            [] {
                ReserveEntry entry;
                entry.customer = ReadReserveCustomer(*ActiveDB, 4);
                EXPECT_EQ(InsertReservation(*ActiveDB, entry), 1);
                return firstValue(QStringLiteral("SELECT Max(Code) FROM Trade"));
            } },
        { "a customer's opening balance",
            [] {
                CustomerInput input;
                input.cName = QStringLiteral("새고객");
                input.baseNoPay = QStringLiteral("500");
                const StoreResult saved = CustomerStore(ActiveDB).Save(input);
                EXPECT_TRUE(saved.ok) << saved.error.toStdString();
                return firstValue(
                    QStringLiteral("SELECT Code FROM Trade WHERE Section = 4 AND CuCode = %1").arg(saved.code));
            } },
        { "an oil's opening stock",
            [] {
                const StoreResult saved = OilStore(ActiveDB).SaveNew({ QStringLiteral("등유2"), QStringLiteral("900"),
                    QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("50") });
                EXPECT_TRUE(saved.ok) << saved.error.toStdString();
                return firstValue(
                    QStringLiteral("SELECT Code FROM Trade WHERE Section = 2 AND OCode = %1").arg(saved.code));
            } },
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        freshLedger(QStringLiteral("OIL2026_%1.MDB").arg(int(&w - writers)));
        const QString deleted = newLine(db(), 1, "10");
        ASSERT_EQ(deleted, QString::number(kFirstNew));
        deleteLine(db(), deleted);
        EXPECT_EQ(NextTradeCode(db()), kFirstNew + 1);
        EXPECT_EQ(w.write(), QString::number(kFirstNew + 1));
        EXPECT_EQ(NextTradeCode(db()), kFirstNew + 2);
    }
}

// The code is taken in the insert's transaction: an insert that fails gives it back.
TEST_F(LineCodesTest, AFailedInsertTakesNoCode)
{
    TradeLine line = saleLine(QString::number(kFirstNew));
    line.cell(TradeLine::CellDate) = QStringLiteral("03-15");
    line.cell(TradeLine::CellCuCode) = QStringLiteral("1");
    line.cell(TradeLine::CellCustomer) = QString(51, u'가'); // wider than CuComp
    EXPECT_EQ(InsertTradeRow(db(), line, {}).status, LedgerStatus::Failed);
    EXPECT_EQ(NextTradeCode(db()), kFirstNew);
    EXPECT_EQ(newLine(db(), 1, "1"), QString::number(kFirstNew));
}

// Two copies: one numbers its new line, the other makes and deletes a line with that code meanwhile.
// The first line then takes the next code, not the deleted line's.
TEST_F(LineCodesTest, ACodeAnotherCopyUsedMeanwhileIsNotTakenEvenWhenItsRowIsGone)
{
    const DbPtr other = dao::Database::open(yearPath);
    ASSERT_TRUE(other);
    TradeLine mine = saleLine(QString::number(*NextTradeCode(db())));
    mine.cell(TradeLine::CellDate) = QStringLiteral("03-15");
    mine.cell(TradeLine::CellCuCode) = QStringLiteral("1");
    const QString theirs = newLine(*other, 4, "5");
    ASSERT_EQ(theirs, mine.cell(TradeLine::CellCode));
    deleteLine(*other, theirs);
    ASSERT_TRUE(InsertTradeRow(db(), mine, {}).done());
    EXPECT_EQ(mine.cell(TradeLine::CellCode), QString::number(kFirstNew + 1));
}

// A file from before the mark: its mark starts above every code its rows hold and every code the
// tax invoices made from it remember (rows deleted since are known only there), whichever is higher.
TEST_F(LineCodesTest, AnOlderFileStartsAboveItsRowsAndItsInvoicesCodes)
{
    enum Naming { NoInvoice, ThisFile, ThisFileLowerCase, AnotherFile };
    struct Case
    {
        const char* what;
        Naming naming;
        int linkedCode;
        int next;
    };
    const Case cases[] = {
        { "no invoice: after the highest row it ever held", NoInvoice, 0, kFirstNew },
        { "an invoice remembers a deleted line above the rows", ThisFile, 40, 41 },
        { "the file is named without regard to case", ThisFileLowerCase, 40, 41 },
        { "another year's invoices do not count", AnotherFile, 900, kFirstNew },
        { "rows above every invoice", ThisFile, 5, kFirstNew },
    };
    const QString taxPath = JoinPath(DBFolder, QStringLiteral("dbTax.mdb"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_%1.MDB").arg(int(&c - cases)));
        const QString file = QFileInfo(yearPath).fileName();
        ActiveDB.reset();
        // A file from before the marks.
        exec({ QStringLiteral("DROP TRIGGER Trade_CodeMark"), QStringLiteral("DROP TRIGGER Customer_CodeMark"),
            QStringLiteral("DROP TRIGGER Charge_CodeMark"), QStringLiteral("DROP TABLE TradeCodeMark"),
            QStringLiteral("DROP TABLE CustomerCodeMark"), QStringLiteral("DROP TABLE ChargeCodeMark") });
        QFile::remove(taxPath);
        const DbPtr tax = dao::Database::create(taxPath);
        ASSERT_TRUE(tax && EnsureTaxLinkTable(tax));
        const QString linked = c.naming == AnotherFile ? QStringLiteral("OIL2025.MDB")
            : c.naming == ThisFileLowerCase            ? file.toLower()
                                                       : file;
        if (c.naming != NoInvoice) {
            ASSERT_EQ(tax->execute(QStringLiteral("INSERT INTO TaxLink (SeqNum, LedgerFile, Code) VALUES "
                                                  "('2603-001', ?, ?), ('2603-001', ?, 3)"),
                          { linked, c.linkedCode, linked }),
                2);
        }

        ASSERT_TRUE(OpenYearDB(yearPath));
        // Its newest lines are deleted before any new line is made.
        deleteLine(db(), QStringLiteral("10"));
        exec({ QStringLiteral("DELETE FROM Trade WHERE Code = 11") });
        EXPECT_EQ(NextTradeCode(db()), c.next);
        EXPECT_EQ(newLine(db(), 1, "1"), QString::number(c.next));
    }
}

// A mark behind the rows or the tax invoices: a file put back from an older copy, made from the
// template (whose mark is Null), or written by a program that knows no mark. The file's open raises
// the mark to its rows and invoices, and a deletion to the deleted line's code, whoever wrote it.
TEST_F(LineCodesTest, AMarkBehindTheRowsOrTheInvoicesIsRaisedAtOpenAndAtADeletion)
{
    struct Case
    {
        const char* what;
        QStringList before; // run on the closed file
        int invoiced;       // the highest code an invoice names for the file; 0: none
        QStringList whileOpen; // run by another connection after the open
        int deleted;        // the line deleted by F4's deletion; -1: none
        int next;
    };
    const Case cases[] = {
        { "a Null mark with rows up to 11 and an invoice naming 40", { "UPDATE TradeCodeMark SET LastCode = NULL" }, 40,
            {}, -1, 41 },
        { "an older copy: mark 6, rows up to 6, an invoice naming 7",
            { "DELETE FROM Trade WHERE Code > 6", "UPDATE TradeCodeMark SET LastCode = 6" }, 7, {}, -1, 8 },
        { "a row another program wrote while the file was open, then deleted here", {}, 0,
            { "INSERT INTO Trade (Code, Section, CuCode, DealDate) VALUES (500, 1, 1, '2026-03-20')" }, 500, 501 },
        { "its only row, code 0, deleted here", { "DELETE FROM Trade", "UPDATE TradeCodeMark SET LastCode = NULL" }, 0,
            { "INSERT INTO Trade (Code, Section, CuCode, DealDate) VALUES (0, 1, 1, '2026-03-20')" }, 0, 1 },
    };
    const QString taxPath = JoinPath(DBFolder, QStringLiteral("dbTax.mdb"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_%1.MDB").arg(int(&c - cases)));
        ActiveDB.reset();
        exec(c.before);
        QFile::remove(taxPath);
        const DbPtr tax = dao::Database::create(taxPath);
        ASSERT_TRUE(tax && EnsureTaxLinkTable(tax));
        if (c.invoiced > 0) {
            ASSERT_EQ(tax->execute(QStringLiteral("INSERT INTO TaxLink (SeqNum, LedgerFile, Code) VALUES ('2603-001', ?, ?)"),
                          { QFileInfo(yearPath).fileName(), c.invoiced }),
                1);
        }

        ASSERT_TRUE(OpenYearDB(yearPath));
        exec(c.whileOpen);
        if (c.deleted >= 0) deleteLine(db(), QString::number(c.deleted));
        EXPECT_EQ(NextTradeCode(db()), c.next);
        EXPECT_EQ(newLine(db(), 1, "1"), QString::number(c.next));
    }
}

// An older copy put back (mark 22,883) while an invoice names line 22,884 and buyer 120, opened while
// another copy writes: the open cannot raise the mark and lets it be; the first line and the first
// customer are numbered above the invoices all the same.
TEST_F(LineCodesTest, AMarkTheOpenCouldNotRaiseIsRaisedBeforeTheFirstCode)
{
    ActiveDB.reset();
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, DealDate) VALUES (22883, 1, 1, '2026-12-01')"),
        QStringLiteral("UPDATE TradeCodeMark SET LastCode = 22883") });
    const DbPtr tax = dao::Database::create(JoinPath(DBFolder, QStringLiteral("dbTax.mdb")));
    ASSERT_TRUE(tax && EnsureTaxLinkTable(tax));
    ASSERT_EQ(tax->execute(QStringLiteral("INSERT INTO TaxLink (SeqNum, LedgerFile, Code) VALUES ('2612-001', ?, 22884)"),
                  { QFileInfo(yearPath).fileName() }),
        1);
    ASSERT_GE(tax->execute(QStringLiteral("CREATE TABLE 세금계산서 (SeqNum TEXT, CuCode INTEGER)")), 0);
    ASSERT_EQ(tax->execute(QStringLiteral("INSERT INTO 세금계산서 VALUES ('2612-001', 120)")), 1);
    tax->close();

    {
        DbPeer writer({ QStringLiteral("reserve"), yearPath }, app.settingsFolder());
        ASSERT_TRUE(writer.waitReady()) << writer.errors().toStdString();
        ASSERT_TRUE(OpenYearDB(yearPath));
        writer.release();
        EXPECT_FALSE(writer.finish().isEmpty());
    }
    ASSERT_EQ(firstValue(QStringLiteral("SELECT LastCode FROM TradeCodeMark")), "22883") << "the open raised nothing";
    EXPECT_EQ(NextTradeCode(db()), 22885);
    EXPECT_EQ(newLine(db(), 1, "1"), QStringLiteral("22885"));
    CustomerInput input;
    input.cName = QStringLiteral("새고객");
    const StoreResult saved = CustomerStore(ActiveDB).Save(input);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(saved.code, 121);
}

// The opening-balance and opening-stock rows take their codes as every other writer does: in an
// empty ledger the first row gets 0, and a deleted line's code is passed over.
TEST_F(LineCodesTest, OpeningRowsOfTheRegistersTakeTheirCodesAsEveryWriterDoes)
{
    ActiveDB.reset();
    exec({ QStringLiteral("DELETE FROM Trade"), QStringLiteral("UPDATE TradeCodeMark SET LastCode = NULL") });
    ASSERT_TRUE(OpenYearDB(yearPath));
    CustomerInput input;
    input.cName = QStringLiteral("첫고객");
    input.baseNoPay = QStringLiteral("500");
    const StoreResult customer = CustomerStore(ActiveDB).Save(input);
    ASSERT_TRUE(customer.ok) << customer.error.toStdString();
    EXPECT_EQ(firstValue(QStringLiteral("SELECT Code FROM Trade WHERE Section = 4")), "0");
    const StoreResult oil = OilStore(ActiveDB).SaveNew(
        { QStringLiteral("새석유"), QStringLiteral("900"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("50") });
    ASSERT_TRUE(oil.ok) << oil.error.toStdString();
    EXPECT_EQ(firstValue(QStringLiteral("SELECT Code FROM Trade WHERE Section = 2")), "1");
    EXPECT_EQ(NextTradeCode(db()), 2);
}

// A line listed by a copy of the program whose row another copy deleted and then made a new line
// (of another customer): every write the first copy aims at the listed line is refused as changed
// elsewhere, and the new line, balances and stocks stay as they were.
TEST_F(LineCodesTest, AWriteToALineDeletedElsewhereIsRefusedAndWritesNothing)
{
    struct Case
    {
        const char* what;
        bool payment;
        std::function<LedgerOutcome(dao::Database&, TradeLine&)> write;
    };
    using Cell = TradeLine::Cell;
    const auto typed = [](Cell cell, const char* text, LedgerOutcome (*write)(dao::Database&, TradeLine&)) {
        return [=](dao::Database& on, TradeLine& line) {
            line.cell(cell) = QString::fromUtf8(text);
            return write(on, line);
        };
    };
    const Case cases[] = {
        { "quantity", false, typed(TradeLine::CellQuantity, "99", UpdateRowQuantity) },
        { "amount", false, typed(TradeLine::CellAmount, "50000", UpdateRowAmount) },
        { "unit price", false, typed(TradeLine::CellPrice, "1100", ChangeUnitPrice) },
        { "discount", false, typed(TradeLine::CellDC, "1000", UpdateRowDC) },
        { "collected", false, typed(TradeLine::CellCollect, "5000", UpdateRowCollect) },
        { "date", false, typed(TradeLine::CellDate, "03-20", UpdateRowDate) },
        { "oil of a line without one", false, typed(TradeLine::CellOCode, "2", UpdateRowOil) },
        { "staff of a line without one", false, typed(TradeLine::CellCCode, "1", UpdateRowCharge) },
        { "staff changed", false, typed(TradeLine::CellCCode, "2", ChangeCharge) },
        { "oil changed", false, [](dao::Database& on, TradeLine& l) { return ChangeOil(on, l, QStringLiteral("2")); } },
        { "customer changed", false,
            [](dao::Database& on, TradeLine& l) { return ChangeCustomer(on, l, QStringLiteral("2")); } },
        { "kind to a payment", false, ChangeToCollectRow },
        { "deleted", false, DeleteTradeLine },
        { "payment amount", true, typed(TradeLine::CellCollect, "7000", UpdateCollectRow) },
        { "payment to a goods line", true, ChangeToGoodsLine },
        { "payment deleted", true, DeleteTradeLine },
        { "payment corrected in the history", true,
            [](dao::Database& on, TradeLine& l) {
                return CorrectPayment(on, l.cell(TradeLine::CellCuCode), l.cell(TradeLine::CellCode), l.Stamp, 100);
            } },
        { "payment deleted in the history", true,
            [](dao::Database& on, TradeLine& l) {
                return DeletePayment(on, l.cell(TradeLine::CellCuCode), l.cell(TradeLine::CellCode), l.Stamp);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_%1.MDB").arg(int(&c - cases)));
        const DbPtr other = dao::Database::open(yearPath);
        ASSERT_TRUE(other);
        // This copy lists the other copy's newest line; the other copy deletes it and makes a new one
        // for the same customer.
        const QString code = c.payment ? newPayment(*other, 1, "20000") : newLine(*other, 1, "10");
        TradeLine stale = listedOn(db(), code);
        deleteLine(*other, code);
        const QString made = c.payment ? newPayment(*other, 1, "30000") : newLine(*other, 1, "5");
        EXPECT_NE(made, code);

        LedgerInvariant invariant(ActiveDB);
        const QStringList before = everything();
        const LedgerOutcome out = c.write(db(), stale);
        EXPECT_EQ(out.status, LedgerStatus::Refused);
        EXPECT_TRUE(out.changedElsewhere);
        EXPECT_EQ(out.messages, QStringList { MsgChangedElsewhere });
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(invariant.holdsAfter(QString::fromUtf8(c.what), out.status, false));
    }
}

class LineCodesWindowTest : public EntryWindowFixture<TaxFixture>
{
protected:
    static int lineOf(frmTrade* w, const QString& code)
    {
        for (int row = 1; row <= w->ListedRows; ++row)
            if (cell(w, ColCode, row) == code) return row;
        return 0;
    }
    // A new line typed in the empty line: customer, oil, litres. Its code.
    static QString typeLine(frmTrade* w, const char* customer, const char* litres)
    {
        SpreadGoCell(w->grdList, ColCustomer, w->ListedRows + 1);
        drive::typeText(QString::fromUtf8(customer));
        drive::press(Qt::Key_Return);
        const int line = w->EntryRow;
        drive::typeText(QStringLiteral("등유"));
        drive::press(Qt::Key_Return);
        drive::typeText(QString::fromUtf8(litres));
        drive::press(Qt::Key_Return);
        return cell(w, ColCode, line);
    }
    static void pressF4(frmTrade* w, int line)
    {
        SpreadGoCell(w->grdList, ColCustomer, line);
        QStringList strips;
        ModalScript script([&](QDialog* dialog) { drive::takeStrip(dialog, strips); });
        ScriptedResponder responder;
        responder.expect(QStringLiteral("선택하신 거래내역을 삭제하시겠습니까?"), QStringLiteral("거래내역 삭제"),
            ui::Answer::Yes);
        drive::press(Qt::Key_F4);
    }
};

// Invoice A covers a new line; the line is deleted (F4) and the next new line of the same customer
// is invoiced as B. Deleting A reopens A's other rows only: B's line stays invoiced and is not
// offered again.
TEST_F(LineCodesWindowTest, DeletingAnInvoiceNeverReopensALineMadeAfterItsOwnWasDeleted)
{
    frmTrade* w = shown(SectionSale);
    const QString first = typeLine(w, "가나상", "20");
    ASSERT_EQ(rowsText(QStringLiteral("SELECT CuCode, Quantity, SaleUnit FROM Trade WHERE Code = %1").arg(first)),
        "1|20|20000");
    const auto c = march(TaxGrouping::ByPeriod);
    QString a;
    const QList<TaxCandidate> before = candidates(c);
    ASSERT_TRUE(find(before, 1));
    ASSERT_TRUE(record(c, *find(before, 1), &a));
    EXPECT_EQ(marked(), QStringLiteral("1,2,%1").arg(first));

    pressF4(w, lineOf(w, first));
    ASSERT_EQ(rowsText(QStringLiteral("SELECT count(*) FROM Trade WHERE Code = %1").arg(first)), "0");
    const QString second = typeLine(w, "가나상", "30");
    EXPECT_NE(second, first);
    const QList<TaxCandidate> between = candidates(c);
    const TaxCandidate* open = find(between, 1);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->amount, 30000) << "only the new line is open";
    QString b;
    ASSERT_TRUE(record(c, *open, &b));

    ASSERT_TRUE(reg->DeleteTaxInvoice(listedInvoice(*reg, a)));
    EXPECT_EQ(rowsText(QStringLiteral("SELECT Tax FROM Trade WHERE Code = %1").arg(second)), "1");
    EXPECT_EQ(marked(), second);
    const QList<TaxCandidate> after = candidates(c);
    open = find(after, 1);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->amount, 100000 + 10500 - 500) << "A's own rows are offered again, net of their discount; B's line is not";
}

// A ledger whose only line, code 0, was written by a program that knows no mark (the file's mark
// Null): F4 deletes it, and the next line typed gets 1, not 0 again.
TEST_F(LineCodesWindowTest, F4OnLineZeroAndANewLineNeverGivesZeroAgain)
{
    ActiveDB.reset();
    exec({ QStringLiteral("DELETE FROM Trade"), QStringLiteral("UPDATE TradeCodeMark SET LastCode = NULL") });
    ASSERT_TRUE(OpenYearDB(yearPath));
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, "
                          "SaleUnit, SaleAll, DealDate) VALUES (0, 1, 0, 1, '가나상회', 1, '등유', 5, 5000, 5000, '2026-03-15')") });
    frmTrade* w = shown(SectionSale);
    const int line = lineOf(w, QStringLiteral("0"));
    ASSERT_GT(line, 0);
    pressF4(w, line);
    ASSERT_EQ(rowsText(QStringLiteral("SELECT count(*) FROM Trade")), "0");
    EXPECT_EQ(typeLine(w, "가나상", "20"), QStringLiteral("1"));
}

// Another copy deletes a line this window lists and makes a new line of another customer. The
// window's quantity typed into the listed line says the write failed and writes nothing.
TEST_F(LineCodesWindowTest, AnEditOfALineAnotherCopyDeletedIsRefusedAndTheLineLeavesTheList)
{
    const DbPtr other = dao::Database::open(yearPath);
    ASSERT_TRUE(other);
    const QString code = newLine(*other, 1, "10");
    frmTrade* w = shown(SectionSale);
    const int line = lineOf(w, code);
    ASSERT_GT(line, 0);
    deleteLine(*other, code);
    const QString made = newLine(*other, 4, "5");

    LedgerInvariant invariant(ActiveDB);
    const QStringList before = everything();
    SpreadGoCell(w->grdList, ColCustomer, line);
    SpreadGoCell(w->grdList, ColQuantity, line);
    auto* edit = qobject_cast<QLineEdit*>(drive::focused());
    ASSERT_TRUE(edit);
    edit->selectAll();
    drive::typeText(QStringLiteral("99"));
    {
        ScriptedResponder responder;
        responder.expect(MsgChangedElsewhere, AppTitle);
        drive::press(Qt::Key_Return);
        EXPECT_FALSE(responder.pending());
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(lineOf(w, code), 0) << "the deleted line is no longer listed";
    EXPECT_EQ(rowsText(QStringLiteral("SELECT CuCode, Quantity, SaleUnit FROM Trade WHERE Code = %1").arg(made)),
        "4|5|5000");
    EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("stale quantity"), LedgerStatus::Refused, false));
}

} // namespace

} // namespace line_codes_test
