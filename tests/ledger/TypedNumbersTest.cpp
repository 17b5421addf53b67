// Numbers the operator types into a line: a quantity beyond what a line may carry is refused before
// anything is written (so the stock always comes back whole), thousands separators count only
// between groups of three digits and never after a leading zero, negative quantities stay allowed
// within the limit, and the amount cells refuse what is no number as the quantity cell does.
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"
#include "ledger/LineValues.h"

#include "ledger/EntryWindowFixture.h"
#include "ledger/LedgerFixture.h"
#include "ledger/LedgerInvariant.h"
#include "platform/ui/MessageService.h"

#include <QDialog>
#include <QLineEdit>
#include <span>
#include <tuple>

namespace typed_numbers_test {

namespace {

struct QuantityCase
{
    const char* typed;
    QString message; // empty: written
    const char* stored;
};

const QuantityCase kQuantities[] = {
    { "1e17", MsgNotANumber, nullptr },
    { "1e20", MsgNotANumber, nullptr },
    { "-1e20", MsgNotANumber, nullptr },
    { "1e2", MsgNotANumber, nullptr }, // no exponent, as no number box takes one
    { "+5", MsgNotANumber, nullptr },
    { "１２０", {}, "120" }, // full-width digits are the digits they show
    { " 30\n", {}, "30" },
    { "100,000,000", MsgQuantityRange, nullptr },
    { "-99,999,999.996", MsgQuantityRange, nullptr },
    { "10,5", MsgNotANumber, nullptr },
    { "1,23", MsgNotANumber, nullptr },
    { "1,2345", MsgNotANumber, nullptr },
    { "99,999,999.99", {}, "99999999.99" },
    { "-99,999,999.99", {}, "-99999999.99" },
    { "1,234.5", {}, "1234.5" },
    { "-20", {}, "-20" },
};

class TypedNumbersTest : public LedgerFixture
{
protected:
    dao::Database& db() { return *ActiveDB; }
};

// A purchase line of 10 litres of oil 1 without a price (typed before its price was known), stock
// linked: the typed quantity is written or refused; changed back to 10 and deleted, the stock is
// what the line found, to the litre.
TEST_F(TypedNumbersTest, AQuantityIsWrittenOnlyWithinTheLimitAndTheStockComesBackWhole)
{
    for (const QuantityCase& c : kQuantities) {
        SCOPED_TRACE(c.typed);
        exec({ QStringLiteral("DELETE FROM Trade WHERE Code = 20"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, "
                           "DealDate) VALUES (20, 0, 1, 3, '정유공급', 1, '등유', 10, 0, '2026-03-15')"),
            QStringLiteral("UPDATE Oil SET Stock = 5000 WHERE Code = 1") });
        TradeLine line = lineFor(SectionPurchase);
        FillLineFromRow(*ReadTradeRow(db(), QStringLiteral("20")), line);
        line.StockLinked = true;
        LedgerInvariant invariant(ActiveDB);
        const QStringList before = everything();

        line.cell(TradeLine::CellQuantity) = QString::fromUtf8(c.typed);
        const LedgerOutcome out = UpdateRowQuantity(db(), line);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(out.status, LedgerStatus::Refused);
            EXPECT_EQ(out.messages, QStringList { c.message });
            EXPECT_EQ(everything(), before);
            EXPECT_EQ(line.cell(TradeLine::CellQuantity), QStringLiteral("10")) << "the line shows the ledger's";
            continue;
        }
        ASSERT_TRUE(out.done());
        EXPECT_EQ(rowsText(QStringLiteral("SELECT Quantity FROM Trade WHERE Code = 20")), c.stored);
        EXPECT_TRUE(invariant.holdsAfter(QString::fromUtf8(c.typed), out.status, true));
        line.cell(TradeLine::CellQuantity) = QStringLiteral("10");
        ASSERT_TRUE(UpdateRowQuantity(db(), line).done());
        EXPECT_EQ(stockOf(1), 5000.0);
        ASSERT_TRUE(DeleteTradeLine(db(), line).done());
        EXPECT_EQ(stockOf(1), 4990.0);
    }
}

// An amount whose litres at the line's price would be beyond the limit is refused like a typed
// quantity; a negative amount within it is written.
TEST_F(TypedNumbersTest, AnAmountGivesOnlyAQuantityWithinTheLimit)
{
    struct Case
    {
        const char* amount;
        QString message;
        const char* stored; // Quantity, SaleUnit
    };
    const Case cases[] = {
        { "2000000000", MsgQuantityRange, nullptr },
        { "-2000000000", MsgQuantityRange, nullptr },
        { "1999999999", MsgQuantityRange, nullptr }, // 99,999,999.95 litres, whole: 100,000,000
        { "1999999980", {}, "99999999|1999999980" },
        { "-5000", {}, "-250|-5000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        exec({ QStringLiteral("DELETE FROM Trade WHERE Code = 20"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, "
                           "DealDate) VALUES (20, 1, 0, 4, '잔액없음', 1, '등유', 0, 20, '2026-03-15')") });
        TradeLine line = lineFor(SectionSale, {}, false);
        FillLineFromRow(*ReadTradeRow(db(), QStringLiteral("20")), line);
        const QStringList before = everything();
        line.cell(TradeLine::CellAmount) = QString::fromUtf8(c.amount);
        const LedgerOutcome out = UpdateRowAmount(db(), line);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(out.messages, QStringList { c.message });
            EXPECT_EQ(everything(), before);
            continue;
        }
        ASSERT_TRUE(out.done()) << out.message().toStdString();
        EXPECT_EQ(rowsText(QStringLiteral("SELECT Quantity, SaleUnit FROM Trade WHERE Code = 20")), c.stored);
    }
}

// A price is held to the amounts a line can hold, whatever the line's litres: on a line of 0 litres a
// price above them would be taken, and the line could then take no quantity at all.
TEST_F(TypedNumbersTest, APriceKeepsToTheLedgersBoundsOnALineWithoutLitres)
{
    struct Case
    {
        const char* price;
        QString message;
        const char* stored; // Cost
    };
    const Case cases[] = {
        { "99,999,999,999", MsgAmountRange, nullptr },
        { "2,147,483,648", MsgAmountRange, nullptr },
        { "-2,147,483,648", MsgAmountRange, nullptr },
        { "2,147,483,647", {}, "2147483647" },
        { "１,２５０.５", {}, "1250.5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        exec({ QStringLiteral("DELETE FROM Trade WHERE Code = 20"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, "
                           "DealDate) VALUES (20, 1, 0, 4, '잔액없음', 1, '등유', 0, 20, '2026-03-15')") });
        for (LedgerOutcome (*write)(dao::Database&, TradeLine&) : { &ChangeUnitPrice, &UpdateRowQuantity }) {
            TradeLine line = lineFor(SectionSale, {}, false);
            FillLineFromRow(*ReadTradeRow(db(), QStringLiteral("20")), line);
            const QStringList before = everything();
            line.cell(TradeLine::CellPrice) = QString::fromUtf8(c.price);
            const LedgerOutcome out = write(db(), line);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(out.messages, QStringList { c.message });
                EXPECT_EQ(everything(), before);
                continue;
            }
            ASSERT_TRUE(out.done()) << out.message().toStdString();
            EXPECT_EQ(rowsText(QStringLiteral("SELECT Cost FROM Trade WHERE Code = 20")), c.stored);
        }
    }
}

class TypedNumbersWindowTest : public EntryWindowFixture<LedgerFixture>
{
};

// Typed into the quantity cell of a listed line (code 1, 100 litres at 1,000) and Enter: a refused
// quantity says why and writes nothing, a written one is what the ledger holds.
TEST_F(TypedNumbersWindowTest, TheQuantityCellRefusesWhatALineCannotCarry)
{
    frmTrade* w = shown(SectionSale);
    ASSERT_EQ(cell(w, ColCode, 1), QStringLiteral("1"));
    const QuantityCase cases[] = {
        { "1e20", MsgNotANumber, nullptr },
        { "-1e20", MsgNotANumber, nullptr },
        { "1e2", MsgNotANumber, nullptr },
        { "10,5", MsgNotANumber, nullptr },
        { "0,500", MsgNotANumber, nullptr },
        { "0,001", MsgNotANumber, nullptr },
        { "-0,750", MsgNotANumber, nullptr },
        { "00,123", MsgNotANumber, nullptr },
        { "1,234.5", {}, "1234.5|1234500" },
        { "-20", {}, "-20|-20000" },
    };
    for (const QuantityCase& c : cases) {
        SCOPED_TRACE(c.typed);
        LedgerInvariant invariant(ActiveDB);
        const QStringList before = everything();
        SpreadGoCell(w->grdList, ColCustomer, 1);
        SpreadGoCell(w->grdList, ColQuantity, 1);
        auto* edit = qobject_cast<QLineEdit*>(drive::focused());
        ASSERT_TRUE(edit);
        edit->selectAll();
        drive::typeText(QString::fromUtf8(c.typed));
        {
            ScriptedResponder responder;
            if (!c.message.isEmpty()) responder.expect(c.message, AppTitle);
            drive::press(Qt::Key_Return);
            EXPECT_FALSE(responder.pending());
        }
        if (!c.message.isEmpty()) {
            EXPECT_EQ(everything(), before);
            continue;
        }
        EXPECT_EQ(rowsText(QStringLiteral("SELECT Quantity, SaleUnit FROM Trade WHERE Code = 1")), c.stored);
        EXPECT_TRUE(invariant.holdsAfter(QString::fromUtf8(c.typed), LedgerStatus::Done, false));
    }
}

// Typed over a written line's amount cells (code 1: 100 litres at 1,000, collected 30,000) and left
// by Enter or an arrow: a text that is no number says so, writes nothing and leaves the cursor in
// the cell, showing what the ledger holds; Esc abandons it without a word.
TEST_F(TypedNumbersWindowTest, TheAmountCellsRefuseWhatIsNoNumber)
{
    struct Case
    {
        int col;
        const char* typed;
        Qt::Key leave;
        QString message; // empty: nothing said
    };
    const Case cases[] = {
        { ColPrice, "abc", Qt::Key_Return, MsgNotANumber },
        { ColPrice, "1,2", Qt::Key_Return, MsgNotANumber },
        { ColPrice, "0,500", Qt::Key_Down, MsgNotANumber },
        { ColAmount, "abc", Qt::Key_Return, MsgNotANumber },
        { ColAmount, "1,2", Qt::Key_Return, MsgNotANumber },
        { ColAmount, "0,001", Qt::Key_Right, MsgNotANumber },
        { ColAmount, "1e20", Qt::Key_Return, MsgNotANumber },
        { ColAmount, "2e5", Qt::Key_Return, MsgNotANumber },
        { ColPrice, "1e3", Qt::Key_Return, MsgNotANumber },
        { ColCollect, "1e5", Qt::Key_Return, MsgNotANumber },
        { ColDC, "abc", Qt::Key_Return, MsgNotANumber },
        { ColDC, "00,123", Qt::Key_Down, MsgNotANumber },
        { ColCollect, "abc", Qt::Key_Return, MsgNotANumber },
        { ColCollect, "1,2", Qt::Key_Return, MsgNotANumber },
        { ColCollect, "abc", Qt::Key_Escape, {} },
    };
    frmTrade* w = shown(SectionSale);
    ASSERT_EQ(cell(w, ColCode, 1), QStringLiteral("1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("column %1, %2").arg(c.col).arg(QString::fromUtf8(c.typed)).toStdString());
        const QStringList before = everything();
        SpreadGoCell(w->grdList, ColCustomer, 1);
        SpreadGoCell(w->grdList, c.col, 1);
        const QString shownBefore = cell(w, c.col, 1);
        auto* edit = qobject_cast<QLineEdit*>(drive::focused());
        ASSERT_TRUE(edit);
        edit->selectAll();
        drive::typeText(QString::fromUtf8(c.typed));
        ASSERT_EQ(edit->text(), QString::fromUtf8(c.typed)) << "the cell takes what is typed";
        {
            ScriptedResponder responder;
            if (!c.message.isEmpty()) responder.expect(c.message, AppTitle);
            drive::press(c.leave);
            EXPECT_FALSE(responder.pending());
        }
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(cell(w, c.col, 1), shownBefore);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(cursor(w), QPoint(c.col, 1)) << "typed again where it was";
            EXPECT_TRUE(w->grdList->isEditing());
        }
    }
    // A number is still taken after the refusals: the amount, asked for and written.
    SpreadGoCell(w->grdList, ColCustomer, 1);
    SpreadGoCell(w->grdList, ColAmount, 1);
    qobject_cast<QLineEdit*>(drive::focused())->selectAll();
    drive::typeText(QStringLiteral("50,000"));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("판매금액를 변경하시겠습니까?"), QStringLiteral("판매금액 변경"), ui::Answer::Yes);
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(rowsText(QStringLiteral("SELECT Quantity, SaleUnit FROM Trade WHERE Code = 1")), "50|50000");
}

// Pasted into the quantity cell and the collected-amount cell of a listed line (code 1, 100 litres at
// 1,000, collected 30,000; the collected amount kept within the sale) by every way a text arrives whole, and Enter: a figure with a tab, a blank
// or a line break inside is no figure and is refused aloud, writing nothing (it is never two figures
// run together: "1⏎2" is not 12 litres); a line break at its end, as a copied cell has, is no part of
// it; every script's digits are the figure they show.
TEST_F(TypedNumbersWindowTest, APastedFigureIsTheOneMeantOrRefusedAloud)
{
    struct Case
    {
        QString pasted;
        const char* stored; // Quantity|SaleUnit, or for the collected cell Collect; nullptr: refused
    };
    const Case quantities[] = {
        { QStringLiteral("1\n2"), nullptr },
        { QStringLiteral("3\t4"), nullptr },
        { QStringLiteral("2\r\n5"), nullptr },
        { QStringLiteral("1 2"), nullptr },
        { QString::fromUtf16(u"1\u20282"), nullptr },
        { QStringLiteral("12\n"), "12|12000" },
        { QStringLiteral("13\r\n"), "13|13000" },
        { QString::fromUtf16(u"\u0661\u0664"), "14|14000" },
        { QString::fromUtf16(u"\u0967\u096B"), "15|15000" },
    };
    const Case collected[] = {
        { QStringLiteral("1\n200"), nullptr },
        { QStringLiteral("3\t400"), nullptr },
        { QStringLiteral("1,200\n"), "1200" },
        { QString::fromUtf16(u"\u0661\u0663\u0660\u0660"), "1300" },
    };
    frmTrade* w = shown(SectionSale);
    ASSERT_EQ(cell(w, ColCode, 1), QStringLiteral("1"));
    for (const drive::Paste way : drive::pasteWays()) {
        for (const auto& [col, cases, column] : { std::tuple { int(ColQuantity), std::span<const Case>(quantities),
                                                      "Quantity, SaleUnit" },
                 std::tuple { int(ColCollect), std::span<const Case>(collected), "Collect" } }) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(drive::nameOf(way)) + " into column " + std::to_string(col) + ": "
                    + c.pasted.toStdString());
                const QStringList before = everything();
                SpreadGoCell(w->grdList, ColCustomer, 1);
                SpreadGoCell(w->grdList, col, 1);
                auto* edit = qobject_cast<QLineEdit*>(drive::focused());
                ASSERT_TRUE(edit);
                {
                    ScriptedResponder responder;
                    if (!c.stored) {
                        responder.expect(MsgNotANumber, AppTitle);
                    } else if (col == ColCollect) {
                        responder.expect(QStringLiteral("수금금액을 변경하시겠습니까?"), QStringLiteral("수금금액 변경"),
                            ui::Answer::Yes);
                    }
                    drive::paste(edit, c.pasted, way);
                    // The offscreen desktop deactivates the window as a menu closes, which ends the
                    // edit as a click elsewhere does; otherwise Enter ends it.
                    if (drive::focused() == edit) drive::press(Qt::Key_Return);
                    EXPECT_FALSE(responder.pending());
                }
                if (!c.stored) {
                    EXPECT_EQ(everything(), before);
                    continue;
                }
                EXPECT_EQ(rowsText(QStringLiteral("SELECT %1 FROM Trade WHERE Code = 1").arg(QLatin1String(column))),
                    c.stored);
            }
        }
    }
}

// The end of a telephone number pasted into the entry line's customer cell in another script's digits
// finds the customer it names and begins a line for it, as the same digits in plain figures do
// (customer 1: 02-123-4567).
TEST_F(TypedNumbersWindowTest, APhoneEndingInAnyScriptsDigitsFindsItsCustomer)
{
    const QString endings[] = { QString::fromUtf16(u"\u0664\u0665\u0666\u0667"),
        QString::fromUtf16(u"\u096A\u096B\u096C\u096D"), QString::fromUtf16(u"\uFF14\uFF15\uFF16\uFF17") };
    int lines = 0;
    for (const drive::Paste way : drive::pasteWays()) {
        for (const QString& ending : endings) {
            SCOPED_TRACE(std::string(drive::nameOf(way)) + ": " + ending.toStdString());
            frmTrade* w = shown(SectionSale);
            SpreadGoCell(w->grdList, ColCustomer, w->ListedRows + 1);
            auto* edit = qobject_cast<QLineEdit*>(drive::focused());
            ASSERT_TRUE(edit);
            {
                ScriptedResponder noQuestion;
                // Had the search found nobody, its offer to register one is let go.
                ModalScript noWindow([](QDialog* d) { d->reject(); });
                drive::paste(edit, ending, way);
                if (drive::focused() == edit) drive::press(Qt::Key_Return);
            }
            // The line is begun for that customer, today.
            EXPECT_EQ(rowsText(QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = 1 AND DealDate = '2026-03-15'")),
                std::to_string(++lines));
            ui::Forms::destroyAll();
        }
    }
}

} // namespace

} // namespace typed_numbers_test
