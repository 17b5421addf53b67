// The one print flow of the report windows writes its work table all or nothing: the rows of the
// previous print stay when a row is refused or the table cannot be emptied, and a connection that
// lacks the table gets it.
#include "reports/WorkTable.h"

#include "customers/CustomerFixture.h"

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
        exec({ QStringLiteral("CREATE TRIGGER refuse ") + QString::fromLatin1(c.trigger) });
        EXPECT_EQ(print({ { "마바", 300 }, { "사아", 999 }, { "자차", 400 } }), c.result);
        EXPECT_EQ(sample(), first) << "the previous print's rows";
        exec({ QStringLiteral("DROP TRIGGER refuse") });
    }
}

} // namespace

} // namespace work_table_test
