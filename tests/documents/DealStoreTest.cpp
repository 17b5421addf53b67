// The statement store written a whole list at once, on a real store file: each customer-and-date pair
// once, in the order its first line came, and a write refused anywhere in the middle leaves the store
// holding the list it held before, lines and pairs alike.
#include "ledger/LedgerFixture.h"

#include "documents/DealStore.h"
#include "platform/dao/Database.h"

namespace {

// Lines of three customers over two days, every customer on each day more than once.
QList<StatementLine> linesOf(int count, int firstCode)
{
    QList<StatementLine> lines;
    for (int i = 0; i < count; ++i) {
        StatementLine line;
        line.DealDate = i < count / 2 ? QStringLiteral("2026-03-02") : QStringLiteral("2026-03-05");
        line.CuCode = 1 + (i * 7) % 3;
        line.CuName = QStringLiteral("고객%1").arg(line.CuCode);
        line.OName = QStringLiteral("등유");
        line.Quant = 10 + i;
        line.Unit = StatementUnitText(1000);
        line.SaleKum = 1000 * (10 + i);
        line.SeqNum = firstCode + i;
        lines << line;
    }
    return lines;
}

} // namespace

class DealStoreTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(RemoveDealDB());
        ASSERT_TRUE(CreateDealDB());
        store = DealStore::open();
        ASSERT_TRUE(store);
    }
    void TearDown() override
    {
        store.reset();
        RemoveDealDB();
        LedgerFixture::TearDown();
    }

    QStringList lines() const { return rowsOf(store->db(), QStringLiteral("SELECT * FROM 거래명세표 ORDER BY rowid")); }
    QStringList pairs() const { return rowsOf(store->db(), QStringLiteral("SELECT * FROM 거래처 ORDER BY rowid")); }

    std::unique_ptr<DealStore> store;
};

TEST_F(DealStoreTest, EachPairOnceInTheOrderOfItsFirstLine)
{
    ASSERT_TRUE(store->StoreAll(linesOf(12, 100)));
    EXPECT_EQ(12, lines().size());
    EXPECT_EQ(QStringList({ "1|2026-03-02", "2|2026-03-02", "3|2026-03-02", "1|2026-03-05", "2|2026-03-05",
                  "3|2026-03-05" }),
        pairs());
    // A second list replaces the first whole.
    ASSERT_TRUE(store->StoreAll(linesOf(2, 500)));
    EXPECT_EQ(2, lines().size());
    EXPECT_EQ(QStringList({ "1|2026-03-02", "2|2026-03-05" }), pairs());
}

// The engine refuses one row in the middle of the list: a line, or the pair of a later day.
TEST_F(DealStoreTest, AWriteRefusedMidwayLeavesTheListBefore)
{
    const struct {
        const char* name;
        const char* trigger;
    } cases[] = {
        { "a line", "CREATE TRIGGER refuse BEFORE INSERT ON 거래명세표 WHEN NEW.SeqNum = 1010 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END" },
        { "a pair", "CREATE TRIGGER refuse BEFORE INSERT ON 거래처 WHEN NEW.DealDate = '2026-03-05' AND NEW.CuCode = 2 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->StoreAll(linesOf(6, 100)));
        const QStringList linesBefore = lines();
        const QStringList pairsBefore = pairs();
        ASSERT_EQ(0, store->db()->execute(QString::fromUtf8(c.trigger)));
        EXPECT_FALSE(store->StoreAll(linesOf(20, 1000)));
        EXPECT_TRUE(store->lastError().isSet());
        EXPECT_EQ(linesBefore, lines());
        EXPECT_EQ(pairsBefore, pairs());
        ASSERT_EQ(0, store->db()->execute(QStringLiteral("DROP TRIGGER refuse")));
        // The store takes the next list as if nothing had happened.
        ASSERT_TRUE(store->StoreAll(linesOf(20, 1000)));
        EXPECT_EQ(20, lines().size());
        EXPECT_EQ(6, pairs().size());
    }
}
