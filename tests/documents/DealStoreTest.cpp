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

// A whole list and the same lines added one at a time are stored alike, value for value: names cut
// to their columns, price texts fitted, empty names kept as empty texts, hidden characters dropped.
// A line whose text cannot be stored refuses the whole list with the message a single line gets.
TEST_F(DealStoreTest, AWholeListIsStoredAsItsLinesAddedOneByOne)
{
    const QString fire = QString::fromUcs4(U"\U0001F525");
    const struct {
        const char* what;
        QString name, oil, norm, unit, charge;
        double quant;
    } cases[] = {
        { "plain", QStringLiteral("고객"), QStringLiteral("등유"), {}, StatementUnitText(1000), QStringLiteral("김기사"), 10 },
        { "names longer than their columns", QString(45, u'가'), QString(33, u'나'), QString(31, u'n'),
            StatementUnitText(1234567.25), QString(13, u'c'), 0.5 },
        { "a price text too long for its column", QStringLiteral("A"), QStringLiteral("B"), {}, QStringLiteral("123,456,789.25"), {}, 1 },
        { "an empty price", QStringLiteral("A"), QStringLiteral("B"), {}, {}, {}, 1 },
        { "empty names", {}, {}, {}, StatementUnitText(0), {}, 0 },
        { "hidden characters and characters outside the basic plane",
            QStringLiteral("고") + fire.repeated(40), QStringLiteral("a") + QChar(0) + u'b' + QChar(0x1b),
            QStringLiteral("x\ty"), StatementUnitText(1.5), fire, -3.25 },
    };
    QList<StatementLine> list;
    for (const auto& c : cases) {
        StatementLine line;
        // Two customers over two days, a day coming back after the other: each pair once.
        line.DealDate = list.size() % 3 == 1 ? QStringLiteral("2026-03-05") : QStringLiteral("2026-03-02");
        line.CuCode = 1 + int(list.size()) % 2;
        line.CuName = c.name;
        line.OName = c.oil;
        line.Norm = c.norm;
        line.Quant = c.quant;
        line.Unit = c.unit;
        line.SaleKum = -5 + 1000 * int(list.size());
        line.SeqNum = 100 + int(list.size());
        line.C_Name = c.charge;
        list << line;
    }
    const QString everyValue = QStringLiteral("SELECT quote(DealDate), quote(CuName), quote(OName), quote(Norm), quote(Quant), "
                                              "quote(Unit), quote(SaleKum), quote(SeqNum), quote(CuCode), quote(C_Name) "
                                              "FROM 거래명세표 ORDER BY rowid");
    for (const StatementLine& line : list) ASSERT_TRUE(store->AddStatementLine(line)) << store->lastError().description.toStdString();
    const QStringList oneByOne = rowsOf(store->db(), everyValue);
    const QStringList pairsOneByOne = pairs();
    ASSERT_EQ(oneByOne.size(), qsizetype(std::size(cases)));
    ASSERT_TRUE(store->StoreAll(list)) << store->lastError().description.toStdString();
    const QStringList whole = rowsOf(store->db(), everyValue);
    for (qsizetype i = 0; i < whole.size(); ++i) EXPECT_EQ(whole[i], oneByOne.value(i)) << cases[i].what;
    // Cut on whole characters, as the column counts them.
    EXPECT_EQ(store->db()->scalar(QStringLiteral("SELECT CuName FROM 거래명세표 WHERE SeqNum = 105")).toString(),
        QStringLiteral("고") + fire.repeated(39));
    EXPECT_EQ(pairs(), pairsOneByOne);
    EXPECT_EQ(pairs(), QStringList({ "1|2026-03-02", "2|2026-03-05", "2|2026-03-02", "1|2026-03-05" }));

    QList<StatementLine> broken = list;
    broken[3].OName = QStringLiteral("등") + QChar(0xD83D) + u'x';
    ASSERT_TRUE(store->Clear());
    EXPECT_FALSE(store->AddStatementLine(broken[3]));
    const dao::Error single = store->lastError();
    EXPECT_EQ(single.number, dao::ErrUnstorableText);
    ASSERT_TRUE(store->StoreAll(list));
    EXPECT_FALSE(store->StoreAll(broken));
    EXPECT_EQ(store->lastError().number, single.number);
    EXPECT_EQ(store->lastError().description, single.description);
    EXPECT_EQ(rowsOf(store->db(), everyValue), whole) << "the list before stays whole";
}
