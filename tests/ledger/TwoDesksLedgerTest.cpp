// Two desks on one year file, each on its own connection: a line one desk lists and the other desk
// changes or deletes meanwhile is not written from what the first desk showed. Every write of a line
// is refused with the changed-elsewhere message, nothing reaches the ledger, and the line then shows
// what the ledger holds; a write of the line as it now shows goes through.
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"
#include "ledger/PaymentHistory.h"

#include "core/GridHelpers.h"
#include "ledger/EntryWindowFixture.h"
#include "ledger/LedgerFixture.h"
#include "ledger/LedgerInvariant.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <cstdio>
#include <functional>

namespace two_desks_ledger_test {

namespace {

using Write = std::function<LedgerOutcome(dao::Database&, TradeLine&)>;

// A stored line as a desk lists it on its own connection.
TradeLine listedOn(dao::Database& on, int code, int mode = SectionSale)
{
    TradeLine line;
    line.TradeMode = mode;
    line.CuClass = mode == SectionPurchase ? int(CuSupplier) : int(CuGeneral);
    line.Year = QStringLiteral("2026");
    FillLineFromRow(*ReadTradeRow(on, QString::number(code)), line);
    return line;
}

// A cell typed, then the write the window makes of it.
Write typed(int cell, const char* text, LedgerOutcome (*write)(dao::Database&, TradeLine&))
{
    return [=](dao::Database& on, TradeLine& line) {
        line.cell(cell) = QString::fromUtf8(text);
        return write(on, line);
    };
}

// What the other desk does on its own connection through the ledger's writes: the line's customer
// becomes customer 4, or its quantity 100 L, or (a payment) its amount 1,000.
void otherCustomer(dao::Database& on, int code)
{
    TradeLine line = listedOn(on, code);
    ASSERT_TRUE(ChangeCustomer(on, line, QStringLiteral("4")).done());
}
void hundredLitres(dao::Database& on, int code)
{
    TradeLine line = listedOn(on, code);
    line.cell(TradeLine::CellQuantity) = QStringLiteral("100");
    ASSERT_TRUE(UpdateRowQuantity(on, line).done());
}
void otherPayment(dao::Database& on, int code)
{
    TradeLine line = listedOn(on, code);
    line.cell(TradeLine::CellCollect) = QStringLiteral("1000");
    ASSERT_TRUE(UpdateCollectRow(on, line).done());
}

class TwoDesksLedgerTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        if (HasFatalFailure()) return;
        deskB = dao::Database::open(ActiveDB->path());
        ASSERT_TRUE(deskB);
    }
    dao::Database& deskA() { return *ActiveDB; }

    DbPtr deskB;
};

// Every write of a listed line, each with what the other desk does to the line first: goods line 2
// (10.5 L) and payment 3 of customer 1.
struct LineWriteCase
{
    const char* what;
    int code;
    std::function<void(dao::Database&, int)> other;
    Write write;
    bool reloads = false; // the payment history lists its payments again rather than one line
};

const std::vector<LineWriteCase>& everyLineWrite()
{
    using L = TradeLine;
    const auto oil = [](dao::Database& on, TradeLine& l) { return ChangeOil(on, l, QStringLiteral("2")); };
    const auto customer = [](dao::Database& on, TradeLine& l) { return ChangeCustomer(on, l, QStringLiteral("1")); };
    const auto corrected = [](dao::Database& on, TradeLine& l) {
        return CorrectPayment(on, l.cell(L::CellCuCode), l.cell(L::CellCode), l.Stamp, 100);
    };
    const auto deleted = [](dao::Database& on, TradeLine& l) {
        return DeletePayment(on, l.cell(L::CellCuCode), l.cell(L::CellCode), l.Stamp);
    };
    static const std::vector<LineWriteCase> cases {
        { "payment of 1,000 on a line now another customer's", 2, otherCustomer,
            typed(L::CellCollect, "1000", UpdateRowCollect) },
        { "payment of 1,000 beside the other desk's 100 L", 2, hundredLitres,
            typed(L::CellCollect, "1000", UpdateRowCollect) },
        { "date", 2, hundredLitres, typed(L::CellDate, "12-10", UpdateRowDate) },
        { "customer", 2, hundredLitres, customer },
        { "kind to a payment", 2, hundredLitres, ChangeToCollectRow },
        { "oil changed", 2, otherCustomer, oil },
        { "oil of a line without one", 2, otherCustomer, typed(L::CellOCode, "2", UpdateRowOil) },
        { "quantity", 2, otherCustomer, typed(L::CellQuantity, "99", UpdateRowQuantity) },
        { "unit price", 2, hundredLitres, typed(L::CellPrice, "1100", ChangeUnitPrice) },
        { "amount", 2, hundredLitres, typed(L::CellAmount, "50000", UpdateRowAmount) },
        { "discount", 2, hundredLitres, typed(L::CellDC, "100", UpdateRowDC) },
        { "staff changed", 2, hundredLitres, typed(L::CellCCode, "2", ChangeCharge) },
        { "staff of a line without one", 2, hundredLitres, typed(L::CellCCode, "1", UpdateRowCharge) },
        { "deleted", 2, hundredLitres, DeleteTradeLine },
        { "payment amount", 3, otherPayment, typed(L::CellCollect, "7000", UpdateCollectRow) },
        { "payment to a goods line", 3, otherPayment, ChangeToGoodsLine },
        { "payment deleted", 3, otherPayment, DeleteTradeLine },
        { "payment corrected in the history", 3, otherPayment, corrected, true },
        { "payment deleted in the history", 3, otherPayment, deleted, true },
    };
    return cases;
}

TEST_F(TwoDesksLedgerTest, EveryWriteOfALineChangedAtTheOtherDeskIsRefusedAndShowsTheStoredLine)
{
    const std::vector<LineWriteCase>& cases = everyLineWrite();
    for (const LineWriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_%1.MDB").arg(int(&c - cases.data())));
        deskB = dao::Database::open(ActiveDB->path());
        ASSERT_TRUE(deskB);
        TradeLine shown = listedOn(deskA(), c.code);
        c.other(*deskB, c.code);

        LedgerInvariant invariant(ActiveDB);
        const QStringList before = everything();
        TradeLine line = shown;
        const LedgerOutcome out = c.write(deskA(), line);
        EXPECT_EQ(out.status, LedgerStatus::Refused);
        EXPECT_TRUE(out.changedElsewhere);
        EXPECT_EQ(out.messages, QStringList { MsgChangedElsewhere });
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(invariant.holdsAfter(QString::fromUtf8(c.what), out.status, false));

        // The line shows the row as the ledger holds it now (the payment history reloads its list).
        const TradeLine stored = listedOn(*deskB, c.code);
        if (!c.reloads) {
            EXPECT_EQ(line.cells, stored.cells);
            EXPECT_EQ(line.Stamp, stored.Stamp);
            // Written again from what it now shows, the write is no longer taken for a stale one.
            TradeLine again = line;
            EXPECT_FALSE(c.write(deskA(), again).changedElsewhere);
        }
    }
}

// Another copy did the carry-over again and put a new file in the place of the one this desk holds:
// every write of a listed line says so, whatever step it stopped at (for a payment deleted with F4,
// the balance's), and writes nothing into either file.
TEST_F(TwoDesksLedgerTest, EveryWriteIntoAFileReplacedElsewhereSaysItWasReplaced)
{
    const QString replaced = QStringLiteral("다른 곳에서 이 파일을 새 파일로 바꾸었습니다. 파일을 다시 열어 주십시오.");
    const std::vector<LineWriteCase>& cases = everyLineWrite();
    for (const LineWriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_r%1.MDB").arg(int(&c - cases.data())));
        TradeLine line = listedOn(deskA(), c.code);
        const QStringList before = everything();
        const QString copy = yearPath + QStringLiteral(".redo");
        ASSERT_TRUE(QFile::copy(yearPath, copy));
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(yearPath).constData()), 0);

        const LedgerOutcome out = c.write(deskA(), line);
        EXPECT_EQ(out.status, LedgerStatus::Failed);
        EXPECT_EQ(out.messages.value(0), replaced) << out.messages.join(u'/').toStdString();
        EXPECT_EQ(everything(), before) << "the file this desk holds";
        EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT * FROM Trade ORDER BY Code")),
            before.mid(0, int(rows(QStringLiteral("SELECT * FROM Trade")).size())))
            << "the file in its place";
        EXPECT_FALSE(deskA().inTransaction());
    }
}

// The other desk deletes the listed line: the write is refused, the line is emptied.
TEST_F(TwoDesksLedgerTest, AWriteOfALineDeletedAtTheOtherDeskEmptiesTheLine)
{
    TradeLine line = listedOn(deskA(), 2);
    TradeLine other = listedOn(*deskB, 2);
    ASSERT_TRUE(DeleteTradeLine(*deskB, other).done());
    const QStringList before = everything();
    line.cell(TradeLine::CellCollect) = QStringLiteral("1000");
    const LedgerOutcome out = UpdateRowCollect(deskA(), line);
    EXPECT_TRUE(out.changedElsewhere && out.rowGone);
    EXPECT_EQ(out.messages, QStringList { MsgChangedElsewhere });
    EXPECT_FALSE(line.hasRow());
    EXPECT_EQ(everything(), before);
}

// A desk's own writes one after another are not taken for another desk's: each leaves the line with
// the stamp of what it wrote.
TEST_F(TwoDesksLedgerTest, ADesksOwnWritesFollowOneAnother)
{
    TradeLine line = listedOn(deskA(), 2);
    for (const char* litres : { "20", "30", "40" }) {
        line.cell(TradeLine::CellQuantity) = QString::fromUtf8(litres);
        EXPECT_TRUE(UpdateRowQuantity(deskA(), line).done()) << litres;
    }
    line.cell(TradeLine::CellCollect) = QStringLiteral("1000");
    EXPECT_TRUE(UpdateRowCollect(deskA(), line).done());
    EXPECT_EQ(rowsText(QStringLiteral("SELECT Quantity, Collect FROM Trade WHERE Code = 2")), "40|1000");
}

// The entry window of desk A over the year file that desk B changes on its own connection.
class TwoDesksEntryWindowTest : public EntryWindowFixture<TwoDesksLedgerTest>
{
protected:
    static int rowOf(frmTrade* w, const QString& code)
    {
        for (int row = 1; row <= w->ListedRows; ++row)
            if (cell(w, ColCode, row) == code) return row;
        return 0;
    }
    // Every listed line's cells, one text a line, with its code.
    static QList<std::pair<QString, QString>> grid(frmTrade* w)
    {
        QList<std::pair<QString, QString>> lines;
        for (int row = 1; row <= w->ListedRows; ++row) {
            QStringList cells;
            for (int col = ColDate; col <= ColCode; ++col)
                cells << cell(w, col, row);
            lines.append({ cell(w, ColCode, row), cells.join(u'|') });
        }
        return lines;
    }
};

// The sale month lists codes 1, 9, 2, 10 and the payment 3 last. Desk B changes a line; desk A then
// types into it, or deletes it, as its operator would: refused with the one message, nothing written,
// and the grid shows what a fresh listing shows, a typed figure waiting in its open cell.
TEST_F(TwoDesksEntryWindowTest, EveryCellWriteOfALineChangedAtTheOtherDeskIsRefusedAndShowsTheLedger)
{
    struct Case
    {
        const char* what;
        int code;
        std::function<void(dao::Database&, int)> other;
        int col;
        const char* typed; // nullptr: the key alone
        const char* question; // the question answered Yes first, or nullptr
        Qt::Key key;
    };
    const Case cases[] = {
        { "payment of 1,000 on a line now another customer's", 2, otherCustomer, ColCollect, "1000",
            "수금금액을 변경하시겠습니까?", Qt::Key_Return },
        { "payment of 1,000 beside the other desk's 100 L", 2, hundredLitres, ColCollect, "1000",
            "수금금액을 변경하시겠습니까?", Qt::Key_Return },
        { "date", 2, hundredLitres, ColDate, "12-10", "입력하신 일자로 변경하시겠습니까?", Qt::Key_Return },
        { "customer", 2, hundredLitres, ColCustomer, "가나상", "거래처를 변경하시겠습니까?", Qt::Key_Return },
        { "oil", 2, otherCustomer, ColOil, "경유", "석유명을 변경하시겠습니까?", Qt::Key_Return },
        { "quantity", 2, otherCustomer, ColQuantity, "99", nullptr, Qt::Key_Return },
        { "unit price", 2, hundredLitres, ColPrice, "1100", "판매단가를 변경하시겠습니까?", Qt::Key_Return },
        { "amount", 2, hundredLitres, ColAmount, "50000", "판매금액를 변경하시겠습니까?", Qt::Key_Return },
        { "discount", 2, hundredLitres, ColDC, "100", "D/C금액을 변경하시겠습니까?", Qt::Key_Return },
        { "staff changed", 1, otherCustomer, ColCharge, "5톤", "차번호를 변경하시겠습니까?", Qt::Key_Return },
        { "staff of a line without one", 2, hundredLitres, ColCharge, "5톤", nullptr, Qt::Key_Return },
        { "payment amount", 3, otherPayment, ColCollect, "7000", "수금금액을 변경하시겠습니까?", Qt::Key_Return },
        { "deleted", 2, hundredLitres, ColCustomer, nullptr, "선택하신 거래내역을 삭제하시겠습니까?", Qt::Key_F4 },
        { "a line deleted at the other desk", 2,
            [](dao::Database& on, int code) {
                TradeLine line = listedOn(on, code);
                ASSERT_TRUE(DeleteTradeLine(on, line).done());
            },
            ColQuantity, "99", nullptr, Qt::Key_Return },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_w%1.MDB").arg(int(&c - cases)));
        YearDBPath = ActiveDB->path();
        deskB = dao::Database::open(ActiveDB->path());
        ASSERT_TRUE(deskB);
        frmTrade* w = shown(1);
        const QString code = QString::number(c.code);
        const int row = rowOf(w, code);
        ASSERT_GT(row, 0);
        c.other(*deskB, c.code);
        const QStringList before = everything();

        SpreadGoCell(w->grdList, ColCustomer, row);
        SpreadGoCell(w->grdList, c.col, row);
        if (c.typed) {
            ASSERT_TRUE(retype(QString::fromUtf8(c.typed)));
        }
        {
            ScriptedResponder responder;
            if (c.question) responder.expect(QString::fromUtf8(c.question), ui::Answer::Yes);
            responder.expect(MsgChangedElsewhere, AppTitle);
            drive::press(c.key);
            EXPECT_FALSE(responder.pending());
            EXPECT_EQ(responder.shown().size(), c.question ? 2 : 1) << responder.shown().join(u'/').toStdString();
        }
        EXPECT_EQ(everything(), before) << "nothing written";
        // A figure or date typed waits in its open cell over what the line now shows, to be entered
        // again; the operator leaves it here (Esc). A name typed for a search is no longer there.
        const bool figure = c.col == ColDate || (c.col >= ColQuantity && c.col <= ColCollect);
        if (auto* editor = qobject_cast<QLineEdit*>(drive::focused()); editor && c.typed) {
            if (figure && rowOf(w, code) > 0) {
                EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed)) << "the typed figure waits in its cell";
                ScriptedResponder nothingAsked;
                drive::press(Qt::Key_Escape);
            } else {
                EXPECT_NE(editor->text(), QString::fromUtf8(c.typed)) << "no editor holds the typed text";
            }
        }

        // Every line the grid shows is as a fresh listing of the year shows it; a deleted one is gone.
        const auto shownAfter = grid(w);
        w->LoadTradeList(QString(), true);
        QMap<QString, QString> stored;
        for (const auto& [listedCode, cells] : grid(w))
            stored.insert(listedCode, cells);
        for (const auto& [listedCode, cells] : shownAfter)
            EXPECT_EQ(cells, stored.value(listedCode, QStringLiteral("(not stored)")));
        w->LoadTradeList(QString(), false);

        // Typed again on what it now shows, a write goes through.
        if (c.key == Qt::Key_Return && c.col == ColQuantity && rowOf(w, code) > 0) {
            SpreadGoCell(w->grdList, ColCustomer, rowOf(w, code));
            SpreadGoCell(w->grdList, ColQuantity, rowOf(w, code));
            ASSERT_TRUE(retype(QStringLiteral("99")));
            ScriptedResponder responder;
            drive::press(Qt::Key_Return);
            EXPECT_TRUE(responder.shown().isEmpty()) << responder.shown().join(u'/').toStdString();
            EXPECT_EQ(rowsText(QStringLiteral("SELECT Quantity FROM Trade WHERE Code = %1").arg(code)), "99");
        }
        ui::Forms::destroyAll();
    }
}

// Desk B sells 120 L on line 1 and 100 L on line 2 of customer 1; desk A, still showing the old
// figures, writes a payment on line 2. While A is told why, its whole window shows what is stored:
// both lines and the customer's balance in the panel.
TEST_F(TwoDesksEntryWindowTest, WhileARefusalIsToldTheWindowShowsWhatIsStored)
{
    frmTrade* w = shown(1);
    const int first = rowOf(w, QStringLiteral("1"));
    const int second = rowOf(w, QStringLiteral("2"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    SpreadGoCell(w->grdList, ColCustomer, second + 1);
    upOrDown(Qt::Key_Up);
    ASSERT_EQ(w->pnlInfo[1]->text(), QStringLiteral("60,000 "));
    hundredLitres(*deskB, 2);
    {
        TradeLine line = listedOn(*deskB, 1);
        line.cell(TradeLine::CellQuantity) = QStringLiteral("120");
        ASSERT_TRUE(UpdateRowQuantity(*deskB, line).done());
    }
    const auto stored = [this](const char* query) {
        return QString::fromStdString(rowsText(QString::fromUtf8(query)));
    };
    const QString balance = stored("SELECT TotNoPay FROM Customer WHERE Code = 1");
    ASSERT_NE(balance, QStringLiteral("60000"));

    SpreadGoCell(w->grdList, ColCollect, second);
    ASSERT_TRUE(retype(QStringLiteral("1000")));
    QString panelWhileTold;
    QStringList amountsWhileTold;
    QStringList shown;
    const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
        shown << request.text;
        if (request.buttons == ui::Buttons::YesNo) return ui::Answer::Yes;
        panelWhileTold = w->pnlInfo[1]->text();
        amountsWhileTold = { cell(w, ColAmount, first), cell(w, ColAmount, second) };
        return ui::Answer::Ok;
    });
    drive::press(Qt::Key_Return);
    ui::setResponder(previous);

    ASSERT_EQ(shown, QStringList({ QStringLiteral("수금금액을 변경하시겠습니까?"), MsgChangedElsewhere }));
    EXPECT_EQ(panelWhileTold.remove(u',').trimmed(), balance);
    EXPECT_EQ(amountsWhileTold.join(u'|').remove(u','),
        stored("SELECT SaleUnit FROM Trade WHERE Code = 1") + u'|' + stored("SELECT SaleUnit FROM Trade WHERE Code = 2"));
}

} // namespace

} // namespace two_desks_ledger_test
