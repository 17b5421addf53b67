// The one print flow of the report windows writes its work table all or nothing: the rows of the
// previous print stay when a row is refused or the table cannot be emptied, and a connection that
// lacks the table gets it.
#include "reports/WorkTable.h"

#include "customers/CustomerFixture.h"
#include "reports/AmountList.h"
#include "reports/LastDateList.h"
#include "reports/OilTradeList.h"

#include <functional>

namespace work_table_test {

namespace {

class WorkTableTest : public CustomerFixture
{
protected:
    static bool createSample(const DbPtr& db)
    {
        return CreateWorkTable(db, QStringLiteral("Sample"), { WorkSeq(), WorkText("CName", 4), WorkSum("Amount") });
    }
    // A print of those names and amounts; the closing row comes with it.
    WorkTableWrite print(const QList<QPair<QString, qint64>>& rows)
    {
        WorkTableFill fill(ActiveDB, QStringLiteral("Sample"), { "Seq", "CName", "Amount" }, createSample);
        qint64 seq = 0;
        for (const auto& row : rows) {
            if (!fill.add({ ++seq, row.first, row.second })) break;
        }
        return fill.finish();
    }
    QStringList sample() { return rows(QStringLiteral("SELECT * FROM Sample ORDER BY Seq")); }
};

TEST_F(WorkTableTest, APrintReplacesTheRowsAllOrNothing)
{
    ASSERT_FALSE(ActiveDB->findTable(QStringLiteral("Sample"), true));
    // The connection lacks the table: made first.
    EXPECT_EQ(print({ { "가나", 100 }, { "다라", 200 } }), WorkTableWrite::Written);
    const QStringList first { "1|가나|100", "2|다라|200", "3|<null>|<null>" };
    EXPECT_EQ(sample(), first);

    EXPECT_EQ(print({ { "마바", 300 } }), WorkTableWrite::Written);
    EXPECT_EQ(sample(), (QStringList { "1|마바|300", "2|<null>|<null>" }));

    const struct
    {
        const char* label;
        const char* trigger;
        WorkTableWrite result;
    } cases[] = {
        { "a row refused halfway", "BEFORE INSERT ON Sample WHEN NEW.Amount = 999 BEGIN SELECT RAISE(ABORT, 'no'); END",
            WorkTableWrite::WriteFailed },
        { "the old rows refuse to go", "BEFORE DELETE ON Sample BEGIN SELECT RAISE(IGNORE); END",
            WorkTableWrite::DeleteFailed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(createSample(ActiveDB));
        ASSERT_EQ(print({ { "가나", 100 }, { "다라", 200 } }), WorkTableWrite::Written);
        ASSERT_GE(ActiveDB->execute(QStringLiteral("CREATE TRIGGER refuse ") + QString::fromLatin1(c.trigger)), 0);
        EXPECT_EQ(print({ { "마바", 300 }, { "사아", 999 }, { "자차", 400 } }), c.result);
        EXPECT_EQ(sample(), first) << "the previous print's rows";
        ASSERT_GE(ActiveDB->execute(QStringLiteral("DROP TRIGGER refuse")), 0);
    }
}

// A name whose column ends inside a character outside the basic plane: cut before half of it, the
// print goes through, with the column's count of whole characters.
TEST_F(WorkTableTest, ANameEndingInAPairAtItsColumnsSizeIsPrintedWhole)
{
    const QString fire = QString::fromUcs4(U"\U0001F525");
    const auto nameOf = [&](int size) { return QString(size - 1, QChar(u'가')) + fire + QStringLiteral("끝"); };
    const struct
    {
        const char* what;
        QString table;
        const char* column;
        int size;
        std::function<WorkTableWrite(const QString&)> print;
    } cases[] = {
        { "last trade dates", LastDateWorkTable, "CName", 30,
            [](const QString& name) {
                LastDateSheet sheet;
                sheet.rows.push_back({ 1, name, QStringLiteral("2026-03-01"), QStringLiteral("등유"), 1, 2, 0, 1, 1 });
                return WriteLastDateWorkTable(ActiveDB, sheet);
            } },
        { "balances", AmountWorkTable, "CName", 30,
            [](const QString& name) {
                AmountSheet sheet;
                sheet.found = true;
                sheet.rows.push_back({ 1, name, 0, 2, 0, 1, 1 });
                return WriteAmountWorkTable(ActiveDB, sheet);
            } },
        { "per oil", OilTradeWorkTable, "OName", 20,
            [](const QString& name) {
                OilTradeSheet sheet;
                sheet.rows.push_back({ 1, name, 1, 2, 0, 1, 1 });
                return WriteOilTradeWorkTable(ActiveDB, sheet);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.print(nameOf(c.size)), WorkTableWrite::Written);
        const QStringList stored = rows(QStringLiteral("SELECT %1 FROM ").arg(QLatin1String(c.column)) + c.table + QStringLiteral(" ORDER BY Seq LIMIT 1"));
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.front(), QString(c.size - 1, QChar(u'가')) + fire);
    }
}

} // namespace

} // namespace work_table_test
