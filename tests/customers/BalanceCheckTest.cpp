// The balance check: a small ledger with known drift recomputed by the rule, the corrections and their
// report, the register's question and closing message, and a failure that leaves the file as it was.
#include "customers/BalanceCheck.h"
#include "customers/FrmClient.h"

#include "customers/CustomerFixture.h"
#include "platform/ui/Forms.h"
#include "support/DbPeer.h"

#include <QPushButton>

namespace balance_check_test {

namespace {

const QString kQuestion
    = QStringLiteral("거래처의 최종잔액이 맞지 않는 경우 자동으로 맞춰주는 기능입니다.\r\n"
                     "모든 거래처에 대해서 처리합니다.\r\n\r\n실행하시겠습니까?");

class BalanceCheckTest : public CustomerFixture
{
protected:
    // Rows go in out of code order: the corrections follow the table's order, not the codes.
    void makeDriftedLedger()
    {
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                              "(6, 0, '큰잔액', 0, 1234567),"
                              "(1, 0, '가나상회', 1000, 1000),"
                              "(2, 1, '기초없음', NULL, 5),"
                              "(3, 0, '잔액없음', 0, NULL),"
                              "(4, 2, '도매상', 0, NULL),"
                              "(5, 0, '예약고객', 0, 200)"),
            QStringLiteral("INSERT INTO Trade (Section, CuCode, SaleAll, Collect, DC, Reserve) VALUES "
                           // goods less what was paid on the spot; a payment with its discount
                           "(1, 1, 50000, 20000, 0, 0), (5, 1, 0, 10000, 500, 0),"
                           // the opening-balance row plays no part: BaseNoPay does
                           "(4, 1, 1000, 0, 0, 0),"
                           // a Null Collect or DC counts as 0, as everywhere a balance is computed
                           "(0, 2, 7000, NULL, 0, 0), (0, 2, 3000, 0, 0, 0), (5, 2, 0, 999, NULL, 0),"
                           "(1, 4, 100, 0, 0, 0),"
                           // a delivery reservation counts as a sale
                           "(1, 5, 200, 0, 0, 1),"
                           "(5, 6, 0, 50000, 0, 0),"
                           // a deleted customer's rows are never visited
                           "(1, 99, 777, 0, 0, 0)") });
    }

    // Customers whose true balance lies beyond what the 32-bit column holds, either way.
    void addUnstorableBalances()
    {
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                              "(7, 0, '한도초과', 2147483647, 2147483647),"
                              "(8, 1, '음수초과', -2147483648, 0)"),
            QStringLiteral("INSERT INTO Trade (Section, CuCode, SaleAll, Collect, DC, Reserve) VALUES "
                           "(1, 7, 10, 0, 0, 0), (5, 8, 0, 1, 0, 0)") });
    }

    QStringList balances()
    {
        return rows(QStringLiteral("SELECT Code, TotNoPay FROM Customer ORDER BY Code"));
    }
};

TEST_F(BalanceCheckTest, CorrectsEveryDriftedBalanceAndListsItInTableOrder)
{
    makeDriftedLedger();
    addUnstorableBalances();
    const BalanceCheckResult result = CheckBalances(ActiveDB);
    ASSERT_TRUE(result.ok);

    EXPECT_EQ(balances(),
        (QStringList {
            "1|20500", "2|9001", "3|<null>", "4|100", "5|200", "6|-50000", "7|2147483647", "8|0" }))
        << "a Null balance that is right stays; one the column cannot hold is not written";
    const QString unstorable = QStringLiteral("한도초과\t2,147,483,647 -> 2,147,483,657\t저장할 수 없는 금액\r\n"
                                              "음수초과\t0 -> -2,147,483,649\t저장할 수 없는 금액\r\n");
    EXPECT_EQ(BalanceCheckMessage(result.corrections),
        QStringLiteral("6건의 자료에서 문제가 발견되었습니다.\r\n\r\n"
                       "큰잔액\t1,234,567 -> -50,000\r\n"
                       "가나상회\t1,000 -> 20,500\r\n"
                       "기초없음\t5 -> 9,001\r\n"
                       "도매상\t0 -> 100\r\n")
            + unstorable);

    // Still wrong, so still reported: never "all is well" while a balance is wrong.
    const BalanceCheckResult again = CheckBalances(ActiveDB);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(BalanceCheckMessage(again.corrections),
        QStringLiteral("2건의 자료에서 문제가 발견되었습니다.\r\n\r\n") + unstorable);

    exec({ QStringLiteral("DELETE FROM Trade WHERE CuCode IN (7, 8)"),
        QStringLiteral("UPDATE Customer SET BaseNoPay = 0 WHERE Code = 8") });
    const BalanceCheckResult clean = CheckBalances(ActiveDB);
    ASSERT_TRUE(clean.ok);
    EXPECT_EQ(BalanceCheckMessage(clean.corrections), QStringLiteral("모든 자료가 정상입니다."));
}

// Rows come from older and converted files with Nulls the program never writes. A right balance stays
// right, and what the check leaves is what deleting the row would give back.
TEST_F(BalanceCheckTest, ANullFigureCountsAsZeroNotAsAMissingRow)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                          "(1, 0, '할인없음', 0, 6000), (2, 0, '수금없음', 0, 10000), "
                          "(3, 1, '판매없음', 0, -300), (4, 0, '기초만', NULL, 0)"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, SaleAll, Collect, DC, Reserve) VALUES "
                       "(1, 1, 1, 10000, 0, 0, 0), (2, 5, 1, 0, 4000, NULL, 0), "
                       "(3, 1, 2, 10000, NULL, 0, 0), "
                       "(4, 0, 3, NULL, 300, 0, 0), (5, 5, 3, 0, NULL, NULL, 0), "
                       "(6, 5, 4, 0, NULL, NULL, 0)") });
    const BalanceCheckResult result = CheckBalances(ActiveDB);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(BalanceCheckMessage(result.corrections), QStringLiteral("모든 자료가 정상입니다."));
    EXPECT_EQ(balances(), (QStringList { "1|6000", "2|10000", "3|-300", "4|0" }));

    // Deleting the payment gives its 4,000 back; the check agrees with that.
    exec({ QStringLiteral("DELETE FROM Trade WHERE Code = 2"),
        QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 4000 WHERE Code = 1") });
    ASSERT_TRUE(CheckBalances(ActiveDB).ok);
    EXPECT_EQ(balances().value(0), QStringLiteral("1|10000"));
}

TEST_F(BalanceCheckTest, RegisterReportsABalanceItCannotStoreAsAProblem)
{
    addUnstorableBalances();
    FrmClient* w = ui::Forms::get<FrmClient>();
    w->InitForm(0);
    const int beeps = ui::beepCount();
    {
        ScriptedResponder responder;
        responder.expect(kQuestion, AppTitle, ui::Answer::Yes);
        responder.expect(QStringLiteral("2026년도 자료를 점검했습니다.\r\n\r\n2건의 자료에서 문제가 발견되었습니다.\r\n\r\n"
                                        "한도초과\t2,147,483,647 -> 2,147,483,657\t저장할 수 없는 금액\r\n"
                                        "음수초과\t0 -> -2,147,483,649\t저장할 수 없는 금액\r\n"),
            AppTitle);
        w->btnCalcBaln->click();
    }
    EXPECT_EQ(ui::beepCount(), beeps + 1);
}

TEST_F(BalanceCheckTest, RegisterAsksFirstAndCorrectsTheYearTheSalesEntryChose)
{
    makeDriftedLedger();
    // The sales entry's year selector has made another file current; the register lists the start-up year.
    const QString otherYear = QDir(app.dbFolder()).filePath(QStringLiteral("OIL2025.MDB"));
    ASSERT_TRUE(QFile::copy(yearPath, otherYear));
    exec({ QStringLiteral("UPDATE Customer SET TotNoPay = 0 WHERE Code = 5") });
    ASSERT_TRUE(OpenYearDB(otherYear));

    FrmClient* w = ui::Forms::get<FrmClient>();
    w->InitForm(0);
    ASSERT_TRUE(w->btnCalcBaln->isEnabled());
    {
        ScriptedResponder responder;
        responder.expect(kQuestion, AppTitle, ui::Answer::No);
        w->btnCalcBaln->click();
        EXPECT_EQ(responder.requests().value(0).defaultAnswer, ui::Answer::No);
    }
    EXPECT_EQ(rowsOf(otherYear, QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = 1")),
        QStringList { "1000" });

    const int beeps = ui::beepCount();
    {
        ScriptedResponder responder;
        responder.expect(kQuestion, AppTitle, ui::Answer::Yes);
        // Named by the year it checked: the register lists another year.
        responder.expectContains(QStringLiteral("2025년도 자료를 점검했습니다.\r\n\r\n4건의 자료에서 문제가 발견되었습니다.\r\n\r\n큰잔액\t"));
        w->btnCalcBaln->click();
        EXPECT_EQ(responder.requests().value(1).title, AppTitle);
    }
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_EQ(rowsOf(otherYear, QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = 1")),
        QStringList { "20500" });
    // A second run finds nothing wrong: good news, not an error.
    {
        ScriptedResponder responder;
        responder.expect(kQuestion, AppTitle, ui::Answer::Yes);
        responder.expect(QStringLiteral("2025년도 자료를 점검했습니다.\r\n\r\n모든 자료가 정상입니다."), AppTitle);
        w->btnCalcBaln->click();
        EXPECT_EQ(responder.requests().value(1).icon, ui::Icon::Information);
    }
    EXPECT_EQ(
        rowsOf(yearPath, QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code IN (1, 5) ORDER BY Code")),
        (QStringList { "1000", "0" }))
        << "the start-up year's file is not touched";
}

TEST_F(BalanceCheckTest, AFailingUpdateLeavesEveryBalanceAsItWas)
{
    makeDriftedLedger();
    // The third correction fails in the engine (not a refused value) after two were written.
    exec({ QStringLiteral("CREATE TRIGGER Fail AFTER UPDATE OF TotNoPay ON Customer WHEN NEW.Code = 2 "
                          "BEGIN SELECT abs(-9223372036854775807 - 1); END") });
    const QStringList before = balances();
    {
        ScriptedResponder responder;
        responder.expectContains(QStringLiteral("UPDATE Customer SET TotNoPay"));
        EXPECT_FALSE(CheckBalances(ActiveDB).ok);
    }
    EXPECT_EQ(balances(), before);
}

TEST_F(BalanceCheckTest, AFailingQueryIsReportedAndEndsTheCheck)
{
    makeDriftedLedger();
    exec({ QStringLiteral("DROP TABLE Trade") });
    const QStringList before = balances();
    FrmClient* w = ui::Forms::get<FrmClient>();
    w->InitForm(0);
    {
        ScriptedResponder responder;
        responder.expect(kQuestion, AppTitle, ui::Answer::Yes);
        responder.expectContains(QStringLiteral("FROM Trade"));
        w->btnCalcBaln->click(); // and no closing message
    }
    EXPECT_EQ(balances(), before);
}

// Another copy holds the write lock past the layer's wait: the busy sentence alone, no statement.
TEST_F(BalanceCheckTest, AFileBusyAtAnotherCopyIsToldInItsOwnSentence)
{
    makeDriftedLedger();
    const QStringList before = balances();
    DbPeer other({ QStringLiteral("reserve"), yearPath }, app.settingsFolder());
    ASSERT_TRUE(other.waitReady()) << other.errors().toStdString();
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("다른 사용자가 자료를 사용 중입니다. 잠시 후 다시 하십시오."), AppTitle);
        EXPECT_FALSE(CheckBalances(ActiveDB).ok);
        EXPECT_FALSE(responder.pending());
    }
    EXPECT_EQ(balances(), before);
    other.release();
    EXPECT_FALSE(other.finish().isEmpty());
}

} // namespace

} // namespace balance_check_test
