// The ledger's stock question on a real year file: present, empty and absent stocks, codes that are
// not numbers, and the stock's full precision.
#include "ledger/LedgerQueries.h"

#include "customers/CustomerFixture.h"
#include "stock/OilStore.h"

namespace ledger_queries_test {

namespace {

class LedgerQueriesTest : public CustomerFixture
{
};

TEST_F(LedgerQueriesTest, OilStockReadsTheOilsStockOrZero)
{
    exec({ QStringLiteral(
        "INSERT INTO Oil (Code, Name, Stock, Used, Disp) VALUES (1, '등유', 1500, 1, 1), "
        "(2, '경유', NULL, 1, 1), (3, '휘발유', -20.5, 0, 0), (4, '벙커C유', 1234567.89, 1, 1)") });
    struct Case
    {
        const char* code;
        double stock;
    };
    const Case cases[] = {
        { "1", 1500.0 }, { " 1 ", 1500.0 }, // blanks around a code as a cell may hold them
        { "2", 0.0 }, // an empty stock
        { "3", -20.5 }, // a removed oil still answers
        { "9", 0.0 }, // no such oil
        { "", 0.0 }, { "abc", 0.0 }, { "1' OR '1'='1", 0.0 },
        { "4", 1234567.89 }, // as stored, not the 1234567.875 of single precision
    };
    for (const Case& c : cases)
        EXPECT_EQ(OilStock(QString::fromUtf8(c.code)), c.stock) << c.code;
}

} // namespace

} // namespace ledger_queries_test
