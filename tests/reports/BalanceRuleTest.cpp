// Every sum of a balance, in every window, list and print, follows the one rule the balance check
// follows: the opening balance, plus each goods line's amount less what was collected on it, less
// each payment's amount and discount, a Null counting as 0. One small ledger with a sale whose amount
// is Null, a sale whose discount is its own, and payments with discounts; every sum compared.
#include "customers/BalanceCheck.h"
#include "ledger/SummaryTotals.h"
#include "reports/AmountList.h"
#include "reports/DealDateList.h"
#include "reports/MutualityList.h"

#include "customers/CustomerFixture.h"

namespace balance_rule_test {
namespace {

class BalanceRuleTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        if (HasFatalFailure()) return;
        exec({ QStringLiteral("DELETE FROM Trade"), QStringLiteral("DELETE FROM Customer"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                           "(1, 0, '가나상회', 1000, 0), (2, 0, '다라상회', NULL, 0)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, SaleUnit, "
                           "DC, SaleAll, Collect, DealDate, DeciDate, Reserve) VALUES "
                           "(1, 1, 0, 1, '가나상회', 1, '등유', 5, 6250, 0, NULL, 0, '2026-03-02', NULL, 0),"
                           "(2, 1, 0, 1, '가나상회', 1, '등유', 10, 11000, 500, 10500, NULL, '2026-03-03', NULL, 0),"
                           "(3, 5, 0, 1, '가나상회', -1, '', 0, 0, 1000, 0, NULL, '2026-03-09', '2026-03-09', 0),"
                           "(4, 5, 0, 2, '다라상회', -1, '', 0, 0, 1000, 0, 2000, '2026-03-09', '2026-03-09', 0),"
                           "(5, 1, 0, 2, '다라상회', 1, '등유', 1, 9000, NULL, 9000, 3000, '2026-03-04', NULL, 0)") });
    }
};

TEST_F(BalanceRuleTest, EverySumOfABalanceFollowsTheOneRule)
{
    ASSERT_TRUE(CheckBalances(ActiveDB).ok);
    // 가나상회: 1,000 + 0 + 10,500 - 1,000 = 10,500; 다라상회: 9,000 - 3,000 - 3,000 = 3,000.
    const QStringList balances = rowsOf(ActiveDB, QStringLiteral("SELECT Code, TotNoPay FROM Customer ORDER BY Code"));
    ASSERT_EQ(balances, (QStringList { "1|10500", "2|3000" }));
    const QMap<qint64, qint64> rule { { 1, 10500 }, { 2, 3000 } };

    ReportFilter filter;
    filter.mode = 1;
    filter.gubun = 0;
    const std::optional<AmountSheet> receivables = ReadAmountList(ActiveDB, filter);
    ASSERT_TRUE(receivables);
    qint64 total = 0;
    for (const AmountRow& row : receivables->rows) {
        EXPECT_EQ(row.balance, rule.value(row.code)) << "receivables, " << row.code;
        total += row.balance;
    }
    EXPECT_EQ(receivables->balanceTotal, 13500);
    EXPECT_EQ(total, 13500);

    const std::optional<MutualitySheet> ledger = ReadMutualityList(ActiveDB, filter);
    ASSERT_TRUE(ledger);
    int subtotals = 0;
    for (const MutualityRow& row : ledger->rows)
        if (row.kind == MutualityKind::Subtotal) {
            ++subtotals;
            EXPECT_EQ(row.balance, rule.value(row.code)) << "ledger subtotal, " << row.code;
        }
    EXPECT_EQ(subtotals, 2);
    EXPECT_EQ(ledger->balanceTotal, 13500);

    // The sales by date shows no balance: its unpaid box is gross - D/C - collected of the boxes
    // beside it (20,000 - 500 - 5,000), which the payments' discounts (2,000), shown nowhere there,
    // do not lower; by the rule the lines leave 12,500 owing.
    const std::optional<DealDateSheet> byDate = ReadDealDateList(ActiveDB, filter);
    ASSERT_TRUE(byDate);
    EXPECT_EQ(byDate->unpaidTotal(), 14500) << "sales by date";

    const SummaryTotals year = ShowYearTotals(*ActiveDB, 1, 0);
    EXPECT_EQ(year.Balance, 13500) << "F5's year";
    for (qint64 code : { 1, 2 }) {
        const SummaryTotals one = ShowCustomerTotals(*ActiveDB, 1, 0, QString::number(code));
        EXPECT_EQ(one.Balance, rule.value(code));
        EXPECT_EQ(one.Carried + one.Goods - one.Paid, rule.value(code)) << "F5's figures, " << code;
    }
}

} // namespace
} // namespace balance_rule_test
