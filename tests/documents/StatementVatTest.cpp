// Supply amount and VAT of a statement's item rows and of its totals block, in each VAT mode: the
// rows rounded to whole won (separate VAT halves to even), the totals exact decimals rounded only as
// the amount format rounds them.
#include "documents/StatementPrint.h"

#include <gtest/gtest.h>

#include <limits>

namespace statement_vat_test {

namespace {

struct VatCase
{
    qint64 amount;
    StatementVat mode;
    StatementSplit row;
    StatementSplit totals;
};

constexpr qint64 kMax = std::numeric_limits<qint32>::max();
constexpr qint64 kMin = std::numeric_limits<qint32>::min();

const VatCase kCases[] = {
    { 10000, StatementVat::Included, { 9091, 909, 10000 }, { 9091, 909, 10000 } },
    { 11000, StatementVat::Included, { 10000, 1000, 11000 }, { 10000, 1000, 11000 } },
    { 11, StatementVat::Included, { 10, 1, 11 }, { 10, 1, 11 } },
    { 1, StatementVat::Included, { 1, 0, 1 }, { 1, 0, 1 } },
    { 105, StatementVat::Included, { 95, 10, 105 }, { 95, 10, 105 } },
    { 115, StatementVat::Included, { 105, 10, 115 }, { 105, 10, 115 } },
    // 5/11 and 50/11: the totals round each figure alone, so they need not add up.
    { 5, StatementVat::Included, { 5, 0, 5 }, { 5, 0, 5 } },
    { 6, StatementVat::Included, { 5, 1, 6 }, { 5, 1, 6 } },
    { -10000, StatementVat::Included, { -9091, -909, -10000 }, { -9091, -909, -10000 } },
    { 0, StatementVat::Included, { 0, 0, 0 }, { 0, 0, 0 } },
    { kMax, StatementVat::Included, { 1952257861, 195225786, kMax }, { 1952257861, 195225786, kMax } },
    { kMin, StatementVat::Included, { -1952257862, -195225786, kMin }, { -1952257862, -195225786, kMin } },

    { 10000, StatementVat::Separate, { 10000, 1000, 11000 }, { 10000, 1000, 11000 } },
    { 25, StatementVat::Separate, { 25, 2, 27 }, { 25, 3, 28 } },
    { 35, StatementVat::Separate, { 35, 4, 39 }, { 35, 4, 39 } },
    { 15, StatementVat::Separate, { 15, 2, 17 }, { 15, 2, 17 } },
    { -25, StatementVat::Separate, { -25, -2, -27 }, { -25, -3, -28 } },
    { 0, StatementVat::Separate, { 0, 0, 0 }, { 0, 0, 0 } },
    { kMax, StatementVat::Separate, { kMax, 214748365, kMax + 214748365 },
        { kMax, 214748365, 2362232012 } },

    { 10000, StatementVat::Exempt, { 10000, 0, 10000 }, { 10000, 0, 10000 } },
    { -35, StatementVat::Exempt, { -35, 0, -35 }, { -35, 0, -35 } },
    { 0, StatementVat::Exempt, { 0, 0, 0 }, { 0, 0, 0 } },
};

} // namespace

TEST(StatementVat, RowsAndTotalsSplitAsTheStationeryShowsThem)
{
    for (const VatCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << " mode " << int(c.mode));
        const StatementSplit row = StatementRowSplit(c.amount, c.mode);
        EXPECT_EQ(c.row.supply, row.supply);
        EXPECT_EQ(c.row.vat, row.vat);
        EXPECT_EQ(c.row.total, row.total);
        const StatementSplit totals = StatementTotalsSplit(c.amount, c.mode);
        EXPECT_EQ(c.totals.supply, totals.supply);
        EXPECT_EQ(c.totals.vat, totals.vat);
        EXPECT_EQ(c.totals.total, totals.total);
    }
}

TEST(StatementVat, UnitPricesAreStoredAsTheListFormatsThem)
{
    const std::pair<double, const char*> cases[] = { { 1234.5, "1,234.5" }, { 1500, "1,500" }, { 0, "0" },
        { 1650.75, "1,650.75" }, { 999.999, "1,000" }, { -1200.5, "-1,200.5" } };
    for (const auto& [cost, text] : cases)
        EXPECT_EQ(QString::fromUtf8(text), StatementUnitText(cost)) << cost;
}

} // namespace statement_vat_test
