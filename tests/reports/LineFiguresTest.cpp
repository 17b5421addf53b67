// One line, one figure: a sale whose amount is Null (as files of earlier versions hold it, its gross
// amount filled in) counts nothing in its customer's balance, and so nothing in any column, list or
// tax invoice either; and wherever a total stands beside the figures it is made of, the figures shown
// add up to it. One customer: 5,000 carried, sales of 50,000 (10,000 collected on it) and 12,000, the
// Null sale of 6,250, and a payment of 3,200 with a 500 discount, all in March.
#include "customers/BalanceCheck.h"
#include "documents/TaxCandidates.h"
#include "ledger/SummaryTotals.h"
#include "reports/AmountList.h"
#include "reports/DealDateList.h"
#include "reports/LastDateList.h"
#include "reports/MutualityList.h"
#include "reports/OilTradeList.h"
#include "reports/VChargeList.h"
#include "reports/VillageList.h"

#include "customers/CustomerFixture.h"

namespace line_figures_test {
namespace {

class LineFiguresTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        if (HasFatalFailure()) return;
        exec({ QStringLiteral("DELETE FROM Trade"), QStringLiteral("DELETE FROM Customer"),
            QStringLiteral("DELETE FROM PostCode"),
            QStringLiteral("INSERT INTO PostCode (Code, City, Village) VALUES ('AB1000', '시', '가나동')"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                           "(1, 0, '가나상회', 5000, 0)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, Post, CuAddr1, OCode, OilName, "
                           "Quantity, Cost, SaleUnit, DC, SaleAll, Collect, Charge, DealDate, DeciDate, Reserve, Tax) VALUES "
                           "(1, 1, 0, 1, '가나상회', 'AB1000', '가나동 1', 1, '등유', 50, 1000, 50000, 0, 50000, 10000, '김기사', '2026-03-02', NULL, 0, 0),"
                           "(2, 1, 0, 1, '가나상회', 'AB1000', '가나동 1', 1, '등유', 12, 1000, 12000, 0, 12000, 0, '김기사', '2026-03-03', NULL, 0, 0),"
                           "(3, 1, 0, 1, '가나상회', 'AB1000', '가나동 1', 1, '등유', 5, 1250, 6250, 0, NULL, 0, '김기사', '2026-03-05', NULL, 0, 0),"
                           "(4, 5, 0, 1, '가나상회', NULL, NULL, -1, '', 0, 0, 0, 500, 0, 3200, NULL, '2026-03-09', '2026-03-09', 0, 0)") });
        ASSERT_TRUE(CheckBalances(ActiveDB).ok);
        ASSERT_EQ(rows(QStringLiteral("SELECT TotNoPay FROM Customer")), QStringList { "53300" });
        filter.mode = 1;
        filter.gubun = CuGeneral;
        filter.first = QStringLiteral("2026-03-01");
        filter.last = QStringLiteral("2026-03-31");
    }

    ReportFilter filter;
};

// The balance counts 50,000 + 12,000 of sales: so does every sales column and the tax invoice.
TEST_F(LineFiguresTest, ALineCountsInEveryColumnAndOnTheTaxInvoiceWhatItCountsInTheBalance)
{
    constexpr qint64 kSales = 62000;

    const std::optional<AmountSheet> receivables = ReadAmountList(ActiveDB, filter);
    ASSERT_TRUE(receivables);
    ASSERT_EQ(receivables->rows.size(), 1);
    const AmountRow& r = receivables->rows[0];
    EXPECT_EQ(QList<qint64>({ r.prev, r.sale, r.dc, r.collect, r.balance }),
        QList<qint64>({ 5000, kSales, 500, 13200, 53300 }))
        << "receivables";
    EXPECT_EQ(r.prev + r.sale - r.dc - r.collect, r.balance) << "the receivables row adds up";

    const std::optional<MutualitySheet> ledger = ReadMutualityList(ActiveDB, filter);
    ASSERT_TRUE(ledger);
    qint64 carried = 0, before = 0;
    for (const MutualityRow& row : ledger->rows) {
        switch (row.kind) {
        case MutualityKind::Opening:
            carried = before = row.balance;
            break;
        case MutualityKind::Goods:
            EXPECT_EQ(before + row.sale - row.dc - row.collect, row.balance) << "ledger row of " << row.date.toStdString();
            before = row.balance;
            break;
        case MutualityKind::Payment:
            EXPECT_EQ(before - row.dc - row.collect, row.balance) << "ledger payment of " << row.date.toStdString();
            before = row.balance;
            break;
        case MutualityKind::Subtotal:
            EXPECT_EQ(QList<qint64>({ row.sale, row.dc, row.collect, row.balance }), QList<qint64>({ kSales, 500, 13200, 53300 }))
                << "ledger subtotal";
            EXPECT_EQ(carried + row.sale - row.dc - row.collect, row.balance) << "the subtotal adds up";
            break;
        }
    }
    EXPECT_EQ(ledger->saleTotal, kSales) << "ledger total";

    const std::optional<DealDateSheet> byDate = ReadDealDateList(ActiveDB, filter);
    ASSERT_TRUE(byDate);
    for (const DealDateRow& row : byDate->rows) {
        if (row.payment) continue;
        EXPECT_EQ(row.sale - row.dc - row.collect, row.nonPay) << "by-date row of " << row.date.toStdString();
    }
    EXPECT_EQ(byDate->saleTotal, kSales) << "by date";

    // The Null sale is the last one: its row shows what it counts.
    const std::optional<LastDateSheet> last = ReadLastDateList(ActiveDB, filter);
    ASSERT_TRUE(last);
    ASSERT_EQ(last->rows.size(), size_t(1));
    EXPECT_EQ(QList<qint64>({ last->rows[0].sale, last->rows[0].dc, last->rows[0].collect, last->rows[0].unpaid }),
        QList<qint64>({ 0, 0, 0, 0 }))
        << "last trade dates";

    const std::optional<OilTradeSheet> oils = ReadOilTradeList(ActiveDB, filter);
    ASSERT_TRUE(oils);
    ASSERT_EQ(oils->rows.size(), size_t(1));
    EXPECT_EQ(oils->rows[0].sale, kSales) << "per oil";
    EXPECT_EQ(oils->rows[0].sale - oils->rows[0].dc - oils->rows[0].collect, oils->rows[0].unpaid) << "per oil";

    VChargeFilter staff;
    staff.first = filter.first;
    staff.last = filter.last;
    const std::optional<VChargeSheet> byStaff = ReadVChargeList(ActiveDB, staff);
    ASSERT_TRUE(byStaff);
    EXPECT_EQ(byStaff->saleTotal, kSales) << "by staff";
    EXPECT_EQ(byStaff->saleTotal - byStaff->dcTotal - byStaff->collectTotal, byStaff->nonPayTotal) << "by staff";

    VillageFilter village;
    village.first = filter.first;
    village.last = filter.last;
    const std::optional<VillageSheet> byDistrict = ReadVillageList(ActiveDB, village);
    ASSERT_TRUE(byDistrict);
    EXPECT_EQ(byDistrict->saleTotal, kSales) << "by district";

    const SummaryTotals f5 = ShowCustomerTotals(*ActiveDB, 1, CuGeneral, QStringLiteral("1"));
    EXPECT_EQ(f5.Goods, kSales) << "F5";
    EXPECT_EQ(f5.Carried + f5.Goods - f5.Paid, f5.Balance) << "F5";

    for (const TaxGrouping grouping : { TaxGrouping::ByUnitPrice, TaxGrouping::ByMonth, TaxGrouping::ByPeriod }) {
        CandidateConditions c;
        c.grouping = grouping;
        c.startDate = filter.first;
        c.lastDate = filter.last;
        QList<TaxCandidate> candidates;
        dao::Error error;
        ASSERT_TRUE(LoadTaxCandidates(ActiveDB, c, &candidates, &error)) << error.description.toStdString();
        qint64 billed = 0;
        for (const TaxCandidate& t : candidates)
            billed += t.amount;
        EXPECT_EQ(billed, kSales) << "tax invoice, grouping " << int(grouping);
    }
}

// The by-date unpaid box is gross - D/C - collected of the boxes beside it, not the balance: the
// payment's discount, which the list shows nowhere, does not lower it.
TEST_F(LineFiguresTest, TheByDateUnpaidTotalIsTheArithmeticOfTheBoxesBesideIt)
{
    const std::optional<DealDateSheet> byDate = ReadDealDateList(ActiveDB, filter);
    ASSERT_TRUE(byDate);
    EXPECT_EQ(QList<qint64>({ byDate->saleTotal, byDate->dcTotal, byDate->collectTotal, byDate->unpaidTotal() }),
        QList<qint64>({ 62000, 0, 13200, 48800 }));
}

} // namespace
} // namespace line_figures_test
