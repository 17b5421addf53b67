// The payment history under the operator's keys on a real year file: the list and its lines, a
// payment corrected in place (taken, refused, or failing on a row that vanished, with both writes
// rolled back), a payment deleted with its question, the keys while a cell is edited, and the
// counterpart search.
#include "ledger/frmVDeci.h"

#include "core/GridHelpers.h"
#include "customers/frmClientList.h"
#include "ledger/LedgerFixture.h"
#include "ledger/LineValues.h"
#include "ledger/PaymentHistory.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace frm_v_deci_test {

namespace {

// Customer 5 owes 10,000 after three payments: two without a settlement date (settled in full and
// in part), one of 30,000 on 03-10 out of a balance of 40,000; a payment of another decision and a
// reserved one take no line.
constexpr int kCustomer = 5;
constexpr int kPaymentLine = 3; // the 30,000 payment, row 20

class frmVDeciTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        if (!HasFatalFailure()) seedPayments();
    }
    void TearDown() override
    {
        ui::Forms::destroyAll();
        LedgerFixture::TearDown();
    }

    void seedPayments()
    {
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Tel_Home, BaseNoPay, TotNoPay) VALUES "
                              "(5, 0, '오일마트', '박오일', '031-555-0101', 0, 10000),"
                              "(6, 0, '', '이사장', '010-1111-2222', 0, 0),"
                              "(7, 0, NULL, '', '02-777-8888', 0, 0)"),
            QStringLiteral(
                "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, SaleUnit, DC, SaleAll, Collect, "
                "DealDate, DeciDate, Decision, Reserve) VALUES "
                "(20, 5, 0, 5, '오일마트', -1, 40000, 0, 40000, 30000, '2026-03-10', '2026-03-10', 1, 0),"
                "(21, 5, 0, 5, '오일마트', -1, 5000, 0, 5000, 1000, NULL, NULL, 1, 0),"
                "(22, 5, 0, 5, '오일마트', -1, 7000, 0, 7000, 2000, NULL, '', 2, 0),"
                "(23, 5, 0, 5, '오일마트', -1, 9000, 0, 9000, 500, '2026-04-01', '2026-04-01', 0, 0),"
                "(24, 5, 0, 5, '오일마트', -1, 9000, 0, 9000, 700, '2026-04-02', '2026-04-02', 1, 1)") });
    }

    frmVDeci* opened(const QString& code, int mode = SectionSale)
    {
        frmVDeci* w = ui::Forms::get<frmVDeci>();
        w->SetObject(code);
        w->InitForm(mode);
        drive::showActive(w);
        return w;
    }

    static QStringList line(frmVDeci* w, int row)
    {
        QStringList cells;
        grid::GridModel* m = w->grdList->gridModel();
        for (int col = frmVDeci::ColDate; col <= frmVDeci::ColCode; ++col)
            cells << m->data(m->cellIndex(col, row), Qt::DisplayRole).toString();
        return cells;
    }

    // The payment cell of a line opened for typing with F2, as the operator does.
    static void beginEdit(frmVDeci* w, int row)
    {
        w->grdList->setFocus();
        SpreadGoCell(w->grdList, frmVDeci::ColCollect, row);
        drive::press(Qt::Key_F2);
    }
    static void typeAmount(frmVDeci* w, int row, const QString& amount)
    {
        beginEdit(w, row);
        auto* editor = qobject_cast<QLineEdit*>(drive::focused());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        drive::typeText(amount);
        drive::press(Qt::Key_Return);
    }

    std::string ledgerOf(int code)
    {
        return (rows(QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = %1").arg(code))
            + rows(QStringLiteral("SELECT Code, SaleAll, Collect, DC FROM Trade WHERE CuCode = %1 AND Section = 5 "
                                  "ORDER BY Code")
                       .arg(code)))
            .join(u' ')
            .toStdString();
    }
};

TEST_F(frmVDeciTest, ListsThePaymentsSettledInFullOrInPartOnAtLeast13Lines)
{
    frmVDeci* w = opened(QString::number(kCustomer));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("결재 현황 조회"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput"));
    EXPECT_EQ(w->rowCount(), 4) << "every payment row read, the reserved one not";
    EXPECT_EQ(w->grdList->maxRows(), 13);
    EXPECT_EQ(line(w, 1), (QStringList { "결  재", "5,000", "1,000", "4,000", "21" }));
    EXPECT_EQ(line(w, 2), (QStringList { "일부결재", "7,000", "2,000", "5,000", "22" }));
    EXPECT_EQ(line(w, 3), (QStringList { "2026-03-10", "40,000", "30,000", "10,000", "20" }));
    EXPECT_EQ(line(w, 4), (QStringList { "", "", "", "", "" })) << "another decision takes no line";
    QStringList headers;
    for (int col = frmVDeci::ColDate; col <= frmVDeci::ColCode; ++col) headers << GetCellText(w->grdList, col, 0);
    EXPECT_EQ(headers, (QStringList { "결재일자", "판매금", "입  금", "잔  액", "코드" }));
    EXPECT_TRUE(w->grdList->isColHidden(frmVDeci::ColCode));

    // A counterpart without payments, and one with twenty, in the same window.
    ui::Forms::destroyAll();
    w = opened(QStringLiteral("4"));
    EXPECT_EQ(w->rowCount(), 0);
    EXPECT_EQ(w->grdList->maxRows(), 13);
    for (int row = 1; row <= 13; ++row) EXPECT_EQ(GetCellText(w->grdList, frmVDeci::ColCode, row), QString()) << row;
    for (int i = 0; i < 20; ++i)
        exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, SaleAll, Collect, DeciDate, Decision) "
                              "VALUES (%1, 5, 0, 4, 100, 10, '2026-05-%2', 1)")
                   .arg(100 + i)
                   .arg(i + 1, 2, 10, QLatin1Char('0')) });
    w->InitForm(SectionSale);
    EXPECT_EQ(w->grdList->maxRows(), 20);
    EXPECT_EQ(GetCellText(w->grdList, frmVDeci::ColDate, 20), QStringLiteral("2026-05-20"));

    // No counterpart: an empty list.
    w->SetObject(QString());
    w->InitForm(SectionSale);
    EXPECT_EQ(w->rowCount(), 0);
    EXPECT_EQ(GetCellText(w->grdList, frmVDeci::ColCode, 1), QString()) << "the previous load's lines are cleared";
}

TEST_F(frmVDeciTest, CorrectingAPaymentMovesTheBalanceOrChangesNothing)
{
    struct Case
    {
        const char* what;
        const char* setup; // before the window lists
        const char* meanwhile; // after it listed, before the edit ends
        const char* typed;
        QString message;
        const char* ledger; // customer 5's balance and payment rows afterwards
        QStringList shown; // line 3 afterwards
    };
    const char* const untouched = "10000 20|40000|30000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0";
    const QStringList listed { "2026-03-10", "40,000", "30,000", "10,000", "20" };
    const Case cases[] = {
        { "10,000 + 30,000 - 50,000 is below 0: refused, the old amount back", nullptr, nullptr, "50000",
            MsgPaymentOverBalance, untouched, listed },
        { "taken: the balance 0, the payment 40,000, SaleAll as it was", nullptr, nullptr, "40000", {},
            "0 20|40000|40000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0",
            { "2026-03-10", "40,000", "40,000", "0", "20" } },
        { "an amount beyond 32 bits is refused", nullptr, nullptr, "3000000000", MsgAmountRange, untouched,
            listed },
        { "the lowest 32-bit amount lies outside the range the message names", nullptr, nullptr, "-2147483648",
            MsgAmountRange, untouched, listed },
        // What the cell cannot take is refused aloud, as the ledger's cells refuse it.
        { "letters", nullptr, nullptr, "abc", MsgNotANumber, untouched, listed },
        { "a mistyped decimal", nullptr, nullptr, "0,500", MsgNotANumber, untouched, listed },
        { "separators out of their groups", nullptr, nullptr, "1,2", MsgNotANumber, untouched, listed },
        { "a sign alone", nullptr, nullptr, "-", MsgNotANumber, untouched, listed },
        { "beyond what the cell holds", nullptr, nullptr, "99999999999", MsgAmountRange, untouched, listed },
        { "grouped and with blanks: read soundly", nullptr, nullptr, " 35,000 ", {},
            "5000 20|40000|35000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0",
            { "2026-03-10", "40,000", "35,000", "5,000", "20" } },
        { "the payment row vanished meanwhile: nothing written, the list reloaded", nullptr,
            "DELETE FROM Trade WHERE Code = 20", "20000", MsgChangedElsewhere,
            "10000 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0", { "", "", "", "", "" } },
        { "the row became another counterpart's meanwhile", nullptr, "UPDATE Trade SET CuCode = 1 WHERE Code = 20",
            "20000", MsgChangedElsewhere, "10000 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0",
            { "", "", "", "", "" } },
        { "the counterpart vanished meanwhile", nullptr, "DELETE FROM Customer WHERE Code = 5", "20000",
            MsgPaymentSaveFailed, "20|40000|30000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0",
            listed },
        { "a balance beyond 32 bits", "UPDATE Customer SET TotNoPay = 2147483000 WHERE Code = 5", nullptr, "-1000",
            MsgPaymentSaveFailed,
            "2147483000 20|40000|30000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0", listed },
        { "the row's write stopped: the balance written before it rolls back", nullptr,
            "CREATE TRIGGER stop BEFORE UPDATE ON Trade BEGIN SELECT RAISE(ABORT, 'stopped'); END", "40000",
            MsgPaymentSaveFailed, untouched, listed },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_%1.MDB").arg(++n));
        seedPayments();
        if (c.setup) exec({ QString::fromUtf8(c.setup) });
        frmVDeci* w = opened(QString::number(kCustomer));
        if (c.meanwhile) exec({ QString::fromUtf8(c.meanwhile) });
        {
            ScriptedResponder responder;
            if (!c.message.isEmpty()) responder.expect(c.message, AppTitle);
            typeAmount(w, kPaymentLine, QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(ledgerOf(kCustomer), c.ledger);
        EXPECT_EQ(line(w, kPaymentLine), c.shown);
        EXPECT_FALSE(ActiveDB->inTransaction());
        EXPECT_TRUE(w->isVisible());
        ui::Forms::destroyAll();
    }
}

// Desk B, on its own connection, corrects or deletes the 30,000 payment desk A lists: A's correction
// or deletion of it is refused with the one message, B's work stays, and A's list shows it.
TEST_F(frmVDeciTest, AStaleCorrectionOrDeletionIsRefusedAndTheListShowsTheOtherDesksWork)
{
    struct Case
    {
        const char* what;
        bool deleteAtB;
        bool deleteAtA;
        const char* ledger;
        QStringList shown;
    };
    const Case cases[] = {
        { "B corrects, A corrects", false, false,
            "15000 20|40000|25000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0",
            { "2026-03-10", "40,000", "25,000", "15,000", "20" } },
        { "B corrects, A deletes", false, true,
            "15000 20|40000|25000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0",
            { "2026-03-10", "40,000", "25,000", "15,000", "20" } },
        { "B deletes, A corrects", true, false,
            "40000 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0", { "", "", "", "", "" } },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_b%1.MDB").arg(++n));
        seedPayments();
        frmVDeci* w = opened(QString::number(kCustomer));
        const DbPtr deskB = dao::Database::open(ActiveDB->path());
        ASSERT_TRUE(deskB);
        const PaymentList listedAtB = LoadPayments(*deskB, QString::number(kCustomer));
        const PaymentLine& payment = listedAtB.Lines[kPaymentLine - 1];
        ASSERT_EQ(payment.Code, QStringLiteral("20"));
        const LedgerOutcome atB = c.deleteAtB
            ? DeletePayment(*deskB, QString::number(kCustomer), payment.Code, payment.Stamp)
            : CorrectPayment(*deskB, QString::number(kCustomer), payment.Code, payment.Stamp, 25000);
        ASSERT_TRUE(atB.done());
        {
            ScriptedResponder responder;
            if (c.deleteAtA) {
                responder.expect(QStringLiteral("선택하신 결재내역을 삭제하시겠습니까?"), ui::Answer::Yes);
                responder.expect(MsgChangedElsewhere, AppTitle);
                w->grdList->setFocus();
                SpreadGoCell(w->grdList, frmVDeci::ColCollect, kPaymentLine);
                drive::press(Qt::Key_Delete);
            } else {
                responder.expect(MsgChangedElsewhere, AppTitle);
                typeAmount(w, kPaymentLine, QStringLiteral("20000"));
            }
            EXPECT_FALSE(responder.pending());
        }
        EXPECT_EQ(ledgerOf(kCustomer), c.ledger);
        EXPECT_EQ(line(w, kPaymentLine), c.shown);
        ui::Forms::destroyAll();
    }
}

TEST_F(frmVDeciTest, DeletingAPaymentGivesItBackAfterTheQuestion)
{
    struct Case
    {
        const char* what;
        int customer;
        int line;
        const char* meanwhile;
        bool byKey; // Delete in the grid, else the button
        ui::Answer answer;
        QString failure;
        const char* ledger;
    };
    const Case cases[] = {
        { "No: nothing changes", kCustomer, kPaymentLine, nullptr, false, ui::Answer::No, {},
            "10000 20|40000|30000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0" },
        { "Yes by the button: 10,000 + 30,000", kCustomer, kPaymentLine, nullptr, false, ui::Answer::Yes, {},
            "40000 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0" },
        { "Yes by Delete on a payment without a date", kCustomer, 1, nullptr, true, ui::Answer::Yes, {},
            "11000 20|40000|30000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0" },
        { "an older payment's discount comes back with it: 60,000 + 20,000 + 1,000", 1, 1, nullptr, false,
            ui::Answer::Yes, {}, "81000" },
        { "the payment row vanished meanwhile", kCustomer, kPaymentLine, "DELETE FROM Trade WHERE Code = 20", true,
            ui::Answer::Yes, MsgChangedElsewhere, "10000 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0" },
        { "a balance beyond 32 bits", kCustomer, kPaymentLine,
            "UPDATE Customer SET TotNoPay = 2147480000 WHERE Code = 5", false, ui::Answer::Yes, MsgDeleteFailed,
            "2147480000 20|40000|30000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0" },
        { "the deletion stopped: the balance rolls back", kCustomer, kPaymentLine,
            "CREATE TRIGGER stop BEFORE DELETE ON Trade BEGIN SELECT RAISE(ABORT, 'stopped'); END", false,
            ui::Answer::Yes, MsgDeleteFailed,
            "10000 20|40000|30000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0" },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_%1.MDB").arg(++n));
        seedPayments();
        frmVDeci* w = opened(QString::number(c.customer));
        if (c.meanwhile) exec({ QString::fromUtf8(c.meanwhile) });
        const int listedBefore = w->rowCount();
        w->grdList->setFocus();
        SpreadGoCell(w->grdList, frmVDeci::ColDate, c.line);
        QColor duringQuestion;
        {
            // The line is light red while the question is asked.
            ScriptedResponder responder;
            responder.expect(QStringLiteral("선택하신 결재내역을 삭제하시겠습니까?"), QStringLiteral("결재 삭제"), c.answer);
            if (!c.failure.isEmpty()) responder.expect(c.failure, AppTitle);
            const ui::Responder scripted = ui::setResponder({});
            ui::setResponder([&](const ui::MessageRequest& request) {
                if (!duringQuestion.isValid()) duringQuestion = w->grdList->cellBackColor(frmVDeci::ColSaleAll, c.line);
                return scripted(request);
            });
            if (c.byKey)
                drive::press(Qt::Key_Delete);
            else
                w->btnDel->click();
            ui::setResponder(scripted);
        }
        EXPECT_EQ(duringQuestion, QColor(255, 192, 192));
        EXPECT_EQ(w->grdList->cellBackColor(frmVDeci::ColSaleAll, c.line), QColor(255, 255, 255));
        EXPECT_EQ(ledgerOf(c.customer), c.ledger);
        const bool deleted = c.answer == ui::Answer::Yes && c.failure.isEmpty();
        const bool vanished = c.meanwhile && QByteArray(c.meanwhile).startsWith("DELETE");
        EXPECT_EQ(w->rowCount(), deleted || vanished ? listedBefore - 1 : listedBefore)
            << "the list is loaded again";
        EXPECT_FALSE(ActiveDB->inTransaction());
        ui::Forms::destroyAll();
    }

    // A line without a payment asks nothing.
    freshLedger(QStringLiteral("OIL2026_none.MDB"));
    seedPayments();
    frmVDeci* w = opened(QString::number(kCustomer));
    SpreadGoCell(w->grdList, frmVDeci::ColDate, 5);
    ScriptedResponder noQuestion;
    w->btnDel->click();
    EXPECT_EQ(w->rowCount(), 4);
}

TEST_F(frmVDeciTest, KeysWhileACellIsEdited)
{
    frmVDeci* w = opened(QString::number(kCustomer));
    ScriptedResponder noMessages;

    // An edit begun below the payments is cancelled; the window stays open.
    beginEdit(w, 5);
    EXPECT_FALSE(w->grdList->isEditing());
    EXPECT_TRUE(w->isVisible());
    drive::typeText(QStringLiteral("7"));
    EXPECT_FALSE(w->grdList->isEditing()) << "typing into it is cancelled as well";
    EXPECT_EQ(GetCellText(w->grdList, frmVDeci::ColCollect, 5), QString());

    // Delete while editing puts back the amount the cell held when editing began.
    typeAmount(w, kPaymentLine, QStringLiteral("25000")); // 10,000 + 30,000 - 25,000 is left
    EXPECT_EQ(ledgerOf(kCustomer).substr(0, 5), "15000");
    beginEdit(w, kPaymentLine);
    auto* editor = qobject_cast<QLineEdit*>(drive::focused());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    drive::typeText(QStringLiteral("999"));
    drive::press(Qt::Key_Delete);
    EXPECT_TRUE(w->grdList->isEditing());
    EXPECT_EQ(editor->text(), QStringLiteral("25000"));

    // Esc while editing leaves the window open; the next Esc closes it.
    drive::press(Qt::Key_Escape);
    EXPECT_FALSE(w->grdList->isEditing());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ledgerOf(kCustomer).substr(0, 5), "15000");
    drive::press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmVDeci>());
}

// A function key pressed while a corrected payment is typed keeps the payment first, as leaving the
// cell does, whichever key it is; the list then shows what is stored.
TEST_F(frmVDeciTest, AFunctionKeyKeepsTheTypedPaymentFirst)
{
    frmVDeci* w = opened(QString::number(kCustomer));
    for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f) {
        SCOPED_TRACE(testing::Message() << "F" << f - Qt::Key_F1 + 1);
        const bool odd = (f - Qt::Key_F1) % 2 == 0;
        beginEdit(w, kPaymentLine);
        auto* editor = qobject_cast<QLineEdit*>(drive::focused());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        drive::typeText(odd ? QStringLiteral("35000") : QStringLiteral("30000"));
        {
            ScriptedResponder noMessages;
            drive::press(Qt::Key(f));
        }
        EXPECT_FALSE(w->grdList->isEditing());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(ledgerOf(kCustomer),
            odd ? "5000 20|40000|35000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0"
                : "10000 20|40000|30000|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 24|9000|700|0");
        EXPECT_EQ(line(w, kPaymentLine),
            (QStringList { "2026-03-10", "40,000", odd ? "35,000" : "30,000", odd ? "5,000" : "10,000", "20" }));
    }
}

TEST_F(frmVDeciTest, CounterpartSearchFollowsTheWindowsMode)
{
    frmVDeci* w = opened(QString::number(kCustomer), SectionSale);
    // A deletion first: the mode is kept through the reload.
    SpreadGoCell(w->grdList, frmVDeci::ColDate, kPaymentLine);
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("선택하신 결재내역을 삭제하시겠습니까?"), QStringLiteral("결재 삭제"), ui::Answer::Yes);
        w->btnDel->click();
    }

    // Only a supplier is called so: a sale-side search finds nobody and changes nothing.
    w->txtInput->setFocus();
    drive::typeText(QStringLiteral("정유공급"));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("검색한 조건의 거래처가 없습니다."), QStringLiteral("결재 내역"));
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(w->txtCusCode->text(), QString::number(kCustomer));
    EXPECT_EQ(w->rowCount(), 3);

    // One customer found: its name from U_Name when C_Name is empty, its payments listed.
    struct Case
    {
        const char* search;
        const char* code;
        const char* shown;
    };
    const Case cases[] = {
        { "2222", "6", "이사장" },
        { "8888", "7", "02-777-8888" },
        { "가나상회", "1", "가나상회" },
        { "도매상", "2", "도매상" }, // a wholesale customer: both classes are searched
    };
    ScriptedResponder none;
    for (const Case& c : cases) {
        w->txtInput->setFocus();
        w->txtInput->clear();
        drive::typeText(QString::fromUtf8(c.search));
        drive::press(Qt::Key_Return);
        EXPECT_EQ(w->txtCusCode->text(), QString::fromLatin1(c.code)) << c.search;
        EXPECT_EQ(w->txtInput->text(), QString::fromUtf8(c.shown)) << c.search;
        EXPECT_EQ(drive::focusName(), QStringLiteral("grdList")) << c.search;
    }
    EXPECT_EQ(GetCellText(w->grdList, frmVDeci::ColCode, 1), QString()) << "the wholesale customer has none";
    w->txtInput->setFocus();
    w->txtInput->clear();
    drive::typeText(QStringLiteral("가나상회"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(GetCellText(w->grdList, frmVDeci::ColCode, 1), QStringLiteral("3"));
    EXPECT_EQ(GetCellText(w->grdList, frmVDeci::ColCollect, 1), QStringLiteral("20000"));

    // A list: Esc leaves the counterpart as it was, Enter takes the chosen one.
    for (const bool choose : { false, true }) {
        ModalScript pick([choose](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("frmClientList"));
            auto* list = d->findChild<grid::Grid*>(QStringLiteral("spClient"));
            list->setFocus();
            SpreadGoCell(list, 1, 2);
            QTest::keyClick(list, choose ? Qt::Key_Return : Qt::Key_Escape);
        });
        drive::showActive(w); // the pick window closed before gave the activation back
        w->txtInput->setFocus();
        w->txtInput->setText(QStringLiteral("*"));
        drive::press(Qt::Key_Return);
        EXPECT_EQ(w->txtCusCode->text(), choose ? QStringLiteral("2") : QStringLiteral("1"));
    }
    EXPECT_EQ(w->mode(), SectionSale);
}

TEST_F(frmVDeciTest, FindCustomerNameTakesTheFirstNameThereIs)
{
    const struct
    {
        const char* code;
        const char* name;
    } cases[] = { { "1", "가나상회" }, { "6", "이사장" }, { "7", "02-777-8888" }, { "99", "" }, { "x", "" } };
    for (const auto& c : cases)
        EXPECT_EQ(FindCustomerName(*ActiveDB, QString::fromLatin1(c.code)), QString::fromUtf8(c.name)) << c.code;
}

// The payment pasted into its cell by every way a text arrives whole, and Enter: one with a line break,
// a tab or a blank inside is no payment ("1⏎200" is not 1,200) and is refused aloud, writing nothing;
// a line break at its end is no part of it; every script's digits are the payment they show.
TEST_F(frmVDeciTest, APastedPaymentIsTheOneMeantOrRefusedAloud)
{
    const struct
    {
        QString pasted;
        int taken; // 0: refused
    } cases[] = {
        { QStringLiteral("1\n200"), 0 },
        { QStringLiteral("3\t4"), 0 },
        { QStringLiteral("2\r\n5"), 0 },
        { QStringLiteral("1 200"), 0 },
        { QStringLiteral("35,000\n"), 35000 },
        { QString::fromUtf16(u"\u0663\u0666,\u0660\u0660\u0660"), 36000 },
    };
    frmVDeci* w = opened(QString::number(kCustomer));
    int payment = 30000;
    for (const drive::Paste way : drive::pasteWays()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(drive::nameOf(way)) + ": " + c.pasted.toStdString());
            beginEdit(w, kPaymentLine);
            auto* editor = qobject_cast<QLineEdit*>(drive::focused());
            ASSERT_NE(editor, nullptr);
            {
                ScriptedResponder responder;
                if (!c.taken) responder.expect(MsgNotANumber, AppTitle);
                drive::paste(editor, c.pasted, way);
                // The offscreen desktop deactivates the window as a menu closes, which ends the edit
                // as a click elsewhere does; otherwise Enter ends it.
                if (drive::focused() == editor) drive::press(Qt::Key_Return);
                EXPECT_FALSE(responder.pending());
            }
            if (c.taken) payment = c.taken;
            const std::string ledger = QStringLiteral("%1 20|40000|%2|0 21|5000|1000|0 22|7000|2000|0 23|9000|500|0 "
                                                      "24|9000|700|0")
                                           .arg(40000 - payment)
                                           .arg(payment)
                                           .toStdString();
            EXPECT_EQ(ledgerOf(kCustomer), ledger);
            // A refused payment leaves its cell open; Esc gives up the edit before the next paste.
            if (!c.taken && w->grdList->isEditing()) drive::press(Qt::Key_Escape);
        }
    }
}

} // namespace

} // namespace frm_v_deci_test
