// Ledger lines grouped in one pass must fall into exactly the groups the database makes of them
// with GROUP BY over the same columns of Trade: case, Null and empty texts, and codes of every size.
#include "reports/LineGroups.h"

#include "customers/CustomerFixture.h"

#include <map>

namespace line_groups_test {

namespace {

class LineGroupsTest : public CustomerFixture
{
protected:
    void addLine(const QVariant& code, const QVariant& comp, const QVariant& name, const QVariant& addr1,
        const QVariant& addr2)
    {
        ASSERT_EQ(
            ActiveDB->execute(QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, CuName, "
                                             "CuAddr1, CuAddr2, Reserve) VALUES (1, 0, ?, ?, ?, ?, ?, 0)"),
                { code, comp, name, addr1, addr2 }),
            1);
    }
};

TEST_F(LineGroupsTest, LinesFallIntoTheDatabasesGroups)
{
    const QVariant null;
    const struct
    {
        QVariant code, comp, name, addr1, addr2;
    } lines[] = {
        { 1, "가나상회", "김", "서울", "1" },
        { 1, "가나상회", "김", "서울", "1" },
        { 1, "가나상회", "김", "서울", null }, // Null is not empty
        { 1, "가나상회", "김", "서울", "" },
        { 1, "ABC Oil", "Lee", "Seoul", "" }, // ASCII case folds...
        { 1, "abc oil", "LEE", "seoul", "" },
        { 1, "ÀBC Oil", "Lee", "Seoul", "" }, // ...other letters do not
        { 1, "àBC Oil", "Lee", "Seoul", "" },
        { 2, "가나상회", "김", "서울", "1" }, // same texts, other code
        { null, "가나상회", "김", "서울", "1" },
        { null, "가나상회", "김", "서울", "1" },
        { null, null, null, null, null },
        { 0, "", "", "", "" },
        { -5, "음수", "", "", "" },
        { -5, "음수", "", "", "" },
        { 2000000000, "큰 번호", "", "", "" },
        { 2000000000, "큰 번호", "", "", "" },
        { 5000000, "큰 번호", "", "", "" },
        { 1, "가나상회김", "", "서울", "1" }, // texts run together differently
        { 1, "가나상회", "김서울", "", "1" },
        { 2, "가나상회", "김", "서울", "1" },
    };
    for (const auto& l : lines)
        addLine(l.code, l.comp, l.name, l.addr1, l.addr2);

    // Every line's group by the database: the smallest Code of its group.
    std::map<qint64, qint64> expected;
    ASSERT_TRUE(ActiveDB->forEachRow(
        QStringLiteral(
            "SELECT t.Code, g.First FROM Trade t JOIN (SELECT CuCode, CuComp, CuName, CuAddr1, CuAddr2, "
            "Min(Code) AS First FROM Trade GROUP BY CuCode, CuComp, CuName, CuAddr1, CuAddr2) g "
            "ON t.CuCode IS g.CuCode AND t.CuComp IS g.CuComp AND t.CuName IS g.CuName "
            "AND t.CuAddr1 IS g.CuAddr1 AND t.CuAddr2 IS g.CuAddr2"),
        {}, [&](const dao::RowView& row) { expected[row.integer(0)] = row.integer(1); }));
    ASSERT_EQ(expected.size(), std::size(lines));

    LineGroups groups(1, { 2, 3, 4, 5 });
    std::map<size_t, qint64> firstOfGroup;
    std::map<qint64, qint64> found;
    ASSERT_TRUE(ActiveDB->forEachRow(
        QStringLiteral("SELECT Code, CuCode, CuComp, CuName, CuAddr1, CuAddr2 FROM Trade ORDER BY Code"), {},
        [&](const dao::RowView& row) {
            const auto [group, isNew] = groups.find(row);
            EXPECT_EQ(isNew, !firstOfGroup.contains(group));
            firstOfGroup.try_emplace(group, row.integer(0));
            found[row.integer(0)] = firstOfGroup[group];
        }));
    EXPECT_EQ(found, expected);
    EXPECT_EQ(groups.size(), firstOfGroup.size());
}

// Texts a list sorts or matches in C++ fold as the database's NOCASE collation does: equal and
// ordered alike, Korean and every other character untouched.
TEST_F(LineGroupsTest, FoldedTextComparesAsTheDatabase)
{
    const char* const texts[] = { "", "abc", "ABC", "aBc", "abd", "ABD ", "Zeta", "zeta", "[x]", "_a", "^b",
        "가나다", "가나다A", "가나다a", "ÄÖ", "äö", "Ω", "ω", "123", "a1B2" };
    for (const char* a : texts) {
        const QString left = QString::fromUtf8(a);
        EXPECT_EQ(FoldedText(FoldedText(left)), FoldedText(left)) << a;
        EXPECT_EQ(FoldedText(left).size(), left.size()) << a;
        for (const char* b : texts) {
            const QString right = QString::fromUtf8(b);
            const int stored = ActiveDB
                                   ->scalar(QStringLiteral("SELECT CASE WHEN ?1 = ?2 COLLATE NOCASE THEN 0 "
                                                           "WHEN ?1 < ?2 COLLATE NOCASE THEN -1 ELSE 1 END"),
                                       { left, right })
                                   .toInt();
            const QByteArray x = FoldedText(left).toUtf8();
            const QByteArray y = FoldedText(right).toUtf8();
            const int folded = x == y ? 0 : (x < y ? -1 : 1);
            EXPECT_EQ(folded, stored) << a << " / " << b;
        }
    }
}

} // namespace

} // namespace line_groups_test
