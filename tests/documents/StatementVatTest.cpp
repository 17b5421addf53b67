// Supply amount and VAT of a statement's item rows and of its totals block, in each VAT mode: a row
// alone rounded to whole won (separate VAT halves to even), the totals included rounded as the amount
// format rounds them and separate carrying the tax invoice's VAT, and a statement's rows shared out so
// that they add up to its totals.
#include "documents/StatementPrint.h"
#include "documents/TaxCandidates.h"

#include <gtest/gtest.h>

#include <QList>
#include <algorithm>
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
    // An exact half goes to the even won, on the rows and the totals alike.
    { 25, StatementVat::Separate, { 25, 2, 27 }, { 25, 2, 27 } },
    { 35, StatementVat::Separate, { 35, 4, 39 }, { 35, 4, 39 } },
    { 15, StatementVat::Separate, { 15, 2, 17 }, { 15, 2, 17 } },
    { 45, StatementVat::Separate, { 45, 4, 49 }, { 45, 4, 49 } },
    { 13125, StatementVat::Separate, { 13125, 1312, 14437 }, { 13125, 1312, 14437 } },
    { 1828125, StatementVat::Separate, { 1828125, 182812, 2010937 }, { 1828125, 182812, 2010937 } },
    { -25, StatementVat::Separate, { -25, -2, -27 }, { -25, -2, -27 } },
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

// A customer's rows add up to the totals block in every VAT mode: the VATs to its VAT, the supply
// amounts to its supply amount; each row's VAT is its exact share rounded down or up, and the rows
// keep their own rounding wherever that already adds up. Swept over sets of amounts of every size
// and sign, the cases found among them.
TEST(StatementVat, TheRowsOfAStatementAddUpToItsTotals)
{
    QList<QList<qint64>> sets = { { 29725, 3250, 1950 }, { 2000000225, 2000000225 }, QList<qint64>(22, 1000),
        { 25 }, { 25, 35 }, { kMax, kMax, kMin }, { -25, -15, 5 }, { 0 }, {} };
    // A fixed walk through amounts of every magnitude, so a failure repeats.
    quint64 seed = 0x9E3779B97F4A7C15ull;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int n = 0; n < 300; ++n) {
        QList<qint64> set;
        const int count = int(next() % 25) + 1;
        for (int i = 0; i < count; ++i) {
            const qint64 magnitude = qint64(1) << (next() % 32);
            qint64 a = qint64(next() % quint64(magnitude));
            if (next() % 5 == 0) a = -a;
            set.append(std::clamp(a, kMin, kMax));
        }
        sets.append(set);
    }
    for (const StatementVat mode : { StatementVat::Included, StatementVat::Separate, StatementVat::Exempt }) {
        const qint64 den = mode == StatementVat::Included ? 11 : 10;
        for (const QList<qint64>& amounts : sets) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " first " << amounts.value(0) << " of "
                                            << amounts.size());
            const QList<StatementSplit> rows = StatementRowsSplit(amounts, mode);
            ASSERT_EQ(amounts.size(), rows.size());
            qint64 sum = 0, supply = 0, vat = 0, own = 0;
            for (qsizetype i = 0; i < amounts.size(); ++i) {
                const qint64 a = amounts[i];
                sum += a;
                supply += rows[i].supply;
                vat += rows[i].vat;
                own += StatementRowSplit(a, mode).vat;
                EXPECT_EQ(mode == StatementVat::Separate ? a : a - rows[i].vat, rows[i].supply);
                if (mode == StatementVat::Exempt) {
                    EXPECT_EQ(0, rows[i].vat);
                    continue;
                }
                // floor(a / den) <= VAT <= ceil(a / den)
                EXPECT_LE(rows[i].vat * den, a + den - 1) << a;
                EXPECT_GE(rows[i].vat * den, a - den + 1) << a;
            }
            const StatementSplit totals = StatementTotalsSplit(sum, mode);
            EXPECT_EQ(totals.vat, vat);
            EXPECT_EQ(totals.supply, supply);
            EXPECT_EQ(totals.total, totals.supply + totals.vat);
            if (own == totals.vat) {
                for (qsizetype i = 0; i < amounts.size(); ++i)
                    EXPECT_EQ(StatementRowSplit(amounts[i], mode).vat, rows[i].vat) << amounts[i];
            }
        }
    }
    // The cases found: 2,972 + 325 + 195 under 3,492 (34,925's VAT, its half going to the even won),
    // and 400,000,044 under 400,000,045.
    const QList<StatementSplit> three = StatementRowsSplit({ 29725, 3250, 1950 }, StatementVat::Separate);
    EXPECT_EQ(2972, three[0].vat);
    EXPECT_EQ(325, three[1].vat);
    EXPECT_EQ(195, three[2].vat);
    const QList<StatementSplit> two = StatementRowsSplit({ 2000000225, 2000000225 }, StatementVat::Separate);
    EXPECT_EQ(400000045, two[0].vat + two[1].vat);
}

// One amount has one VAT on both papers: the statement's totals block states, for the lines it sums,
// the VAT and total the tax invoice of those lines states, halves and all, over amounts of every size
// and sign the invoice can carry.
TEST(StatementVat, TheStatementsVatIsTheTaxInvoicesVat)
{
    QList<qint64> amounts { 5, 15, 25, 45, 13125, 1828125, 1828135, -25, -35, 0, 2147483647 };
    for (qint64 a = -1000; a <= 1000; a += 5)
        amounts << a;
    for (qint64 a = 100000000; a > 10; a = a / 3 + 5)
        amounts << a;
    for (const qint64 a : amounts) {
        for (const auto& [statement, invoice] :
            { std::pair { StatementVat::Separate, VatMode::OnTop }, std::pair { StatementVat::Included, VatMode::Included } }) {
            const std::optional<VatSplit> tax = SplitVat(a, invoice);
            if (!tax) continue;
            const StatementSplit totals = StatementTotalsSplit(a, statement);
            EXPECT_EQ(tax->supply, totals.supply) << a << " mode " << int(statement);
            EXPECT_EQ(tax->tax, totals.vat) << a << " mode " << int(statement);
            EXPECT_EQ(tax->total, totals.total) << a << " mode " << int(statement);
        }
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
