// The postal-code pop-up on a real year file: the shop's postal range, the answers by village and by
// code, and the keys of the shown window.
#include "core/frmPostCode.h"
#include "core/CoreFixture.h"
#include "core/Global.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace frm_post_code_test {

namespace {

// Each test gets its own copy of the year file with six postal rows added, and a pop-up bound to
// two boxes preset to "old" texts, so any write the pop-up makes shows up as a changed text.
class PostCodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        AppTitle = QStringLiteral("Orvane");
        yearPath = app.copyYearFile();
        ASSERT_FALSE(yearPath.isEmpty());
        // The rows go into the copy before OpenYearDB, so the opened database already holds them
        // when the pop-up searches.
        execOn(yearPath,
            { QStringLiteral("INSERT INTO PostCode VALUES "
                             "('100011', '서울 중구', '명동', '1-10'),"
                             "('100012', '서울 중구', '명동', '11-20'),"
                             "('135002', '서울 강남구', '역삼2동', ''),"
                             "('463800', '경기 성남시', '정자동', ''),"
                             "('690010', '제주 제주시', '일도동', ''),"
                             "('999999', '어딘가', '끝동', '')") });
        ASSERT_TRUE(OpenYearDB(yearPath));
        w = ui::Forms::get<frmPostCode>();
        address.setText(QStringLiteral("old address"));
        post.setText(QStringLiteral("old post"));
        // SetObject binds the address box and the post box that a picked row is written into, and
        // the test expects it to report success.
        EXPECT_TRUE(w->SetObject(&address, &post));
    }
    void TearDown() override { resetSharedState(); }

    // Collects one column of every grid row, counting rows from 1. Column 1 holds the six-digit
    // code, as the expected lists in the range table show.
    QStringList listed(int col = 1) const
    {
        QStringList cells;
        for (int row = 1; row <= w->spAddress->maxRows(); ++row)
            cells << w->spAddress->cellText(col, row);
        return cells;
    }

    // Shows the pop-up under the post box and runs act while its modal loop is up. ShowUnder
    // returns only once the window has closed, which the isVisible check asserts.
    void showAndDo(const std::function<void()>& act)
    {
        bool shown = false;
        ModalScript script([&](QDialog*) {
            shown = true;
            act();
        });
        w->ShowUnder(&post);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(w->isVisible());
    }

    void expectUntouched() const
    {
        EXPECT_EQ(address.text(), QStringLiteral("old address"));
        EXPECT_EQ(post.text(), QStringLiteral("old post"));
    }

    TempAppFolder app;
    QString yearPath;
    QLineEdit address;
    QLineEdit post;
    frmPostCode* w = nullptr;
};

// One row of the range table: the PostFrom and PostTo bounds, the search text, whether it is
// matched by village or by code, the expected answer, and the codes listed or written.
struct RangeCase
{
    const char* what;
    const char* from;
    const char* to;
    const char* text;
    bool byVillage;
    PickAnswer answer;
    QStringList codes; // listed, or the one written
};

TEST_F(PostCodeTest, SearchesWithinThePostalRange)
{
    const QStringList all = { "100011", "100012", "135002", "463800", "690010", "999999" };
    // The bounds are compared with a code's first three digits. With "200" to "600", "정자" leaves
    // only 463800, so the answer is PickOne. With "500" to "999" the same village falls outside,
    // so the answer is PickNone. Blank or missing bounds leave the range open on that side.
    const RangeCase cases[] = {
        { "the whole range", "000", "999", "", true, PickList, all },
        { "no bounds", "", "", "", true, PickList, all },
        { "blank bounds do not apply", " ", "  ", "", true, PickList, all },
        { "only the upper bound", "", "463", "", true, PickList, { "100011", "100012", "135002", "463800" } },
        { "only the lower bound", "463", "", "", true, PickList, { "463800", "690010", "999999" } },
        { "one village in range", "200", "600", "정자", true, PickOne, { "463800" } },
        { "a full code outside the range", "500", "999", "463800", false, PickNone, {} },
        { "a village outside the range", "500", "999", "정자", true, PickNone, {} },
        { "one row in range for the empty text is a list", "463", "463", "", true, PickList, { "463800" } },
        { "a village under two parcel ranges", "000", "999", "명동", true, PickList, { "100011", "100012" } },
        { "part of a code", "000", "999", "1000", false, PickList, { "100011", "100012" } },
        { "digits by village", "000", "999", "1000", true, PickNone, {} },
        { "a wildcard keeps its meaning", "000", "999", "역삼?동", true, PickOne, { "135002" } },
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        PostFrom = QString::fromUtf8(c.from);
        PostTo = QString::fromUtf8(c.to);
        address.setText(QStringLiteral("old address"));
        post.setText(QStringLiteral("old post"));
        // Empties the grid first, so rows left by the previous case cannot pass for this case's
        // list.
        w->spAddress->setMaxRows(0);
        EXPECT_EQ(w->InitForm(QString::fromUtf8(c.text), c.byVillage), c.answer);
        EXPECT_FALSE(w->isVisible());
        // Only a list answer fills the grid. A single match goes straight into the boxes, and a
        // miss touches neither.
        if (c.answer == PickList) {
            EXPECT_EQ(listed(), c.codes);
        }
        if (c.answer == PickOne) {
            // The written code is split after the third digit, so "463800" is expected as
            // "463-800".
            EXPECT_EQ(post.text(), c.codes.value(0).left(3) + u'-' + c.codes.value(0).mid(3));
            EXPECT_EQ(w->spAddress->maxRows(), 0) << "a caller's single match is not listed";
        } else {
            expectUntouched();
        }
    }
}

TEST_F(PostCodeTest, SingleMatchFillsBothBoxes)
{
    EXPECT_EQ(w->InitForm(QStringLiteral("정자"), true), PickOne);
    EXPECT_EQ(post.text(), QStringLiteral("463-800"));
    EXPECT_EQ(address.text(), QStringLiteral("경기 성남시 정자동"));

    // A box not given keeps the one remembered before.
    QLineEdit other;
    // Passing nullptr for the address box keeps the address box bound earlier. The second match
    // therefore writes its code into other and its place into the original address box.
    w->SetObject(nullptr, &other);
    EXPECT_EQ(w->InitForm(QStringLiteral("일도"), true), PickOne);
    EXPECT_EQ(other.text(), QStringLiteral("690-010"));
    EXPECT_EQ(address.text(), QStringLiteral("제주 제주시 일도동"));
}

TEST_F(PostCodeTest, ListShowsCodePlaceAndParcelRange)
{
    ASSERT_EQ(w->InitForm(QStringLiteral("명동"), true), PickList);
    // Column 2 joins region and village, and column 3 holds the parcel range. The parcel range is
    // the only thing that tells the two 명동 rows apart.
    EXPECT_EQ(listed(2), QStringList({ "서울 중구 명동", "서울 중구 명동" }));
    EXPECT_EQ(listed(3), QStringList({ "1-10", "11-20" }));
}

TEST_F(PostCodeTest, EnterInTheListWritesTheFormattedCodeAndCloses)
{
    // "동" matches every village, listed in code order. Two Down keys from row 1 therefore reach
    // row 3, the 135002 row.
    ASSERT_EQ(w->InitForm(QStringLiteral("동"), true), PickList);
    showAndDo([&] {
        QTest::keyClick(w->txtAddress, Qt::Key_Down);
        QTest::keyClick(w->txtAddress, Qt::Key_Down);
        EXPECT_EQ(w->spAddress->activeRow(), 3);
        w->spAddress->setFocus();
        QTest::keyClick(w->spAddress, Qt::Key_Return);
    });
    EXPECT_EQ(post.text(), QStringLiteral("135-002"));
    EXPECT_EQ(address.text(), QStringLiteral("서울 강남구 역삼2동"));
}

TEST_F(PostCodeTest, DoubleClickWritesTheRowAndCloses)
{
    ASSERT_EQ(w->InitForm(QStringLiteral("명동"), true), PickList);
    showAndDo([&] {
        // Targets the centre of the second listed row, so the double click should write 100-012.
        const QPoint second = w->spAddress->visualRect(w->spAddress->gridModel()->cellIndex(3, 2)).center();
        QTest::mouseDClick(w->spAddress->viewport(), Qt::LeftButton, {}, second);
    });
    EXPECT_EQ(post.text(), QStringLiteral("100-012"));
    EXPECT_EQ(address.text(), QStringLiteral("서울 중구 명동"));
}

TEST_F(PostCodeTest, EscClosesOnlyFromTheSearchBox)
{
    ASSERT_EQ(w->InitForm(QStringLiteral("명동"), true), PickList);
    showAndDo([&] {
        w->spAddress->setFocus();
        QTest::keyClick(w->spAddress, Qt::Key_Escape);
        // Esc while the grid has focus leaves the window open. Only Esc from txtAddress closes it,
        // and closing this way writes nothing.
        EXPECT_TRUE(w->isVisible()) << "Esc in the list does nothing";
        QTest::keyClick(w->txtAddress, Qt::Key_Escape);
    });
    expectUntouched();
}

TEST_F(PostCodeTest, AfterAMissTheWindowOpensEmptyAndSearchesAgain)
{
    // A list shown and closed before must not come back after a miss.
    ASSERT_EQ(w->InitForm(QStringLiteral("명동"), true), PickList);
    // Showing and closing a list before the miss sets up the case where stale rows could reappear
    // in the empty window.
    showAndDo([&] { QTest::keyClick(w->txtAddress, Qt::Key_Escape); });
    w->SetObject(&address, &post);

    ASSERT_EQ(w->InitForm(QStringLiteral("없는동"), true), PickNone);
    showAndDo([&] {
        EXPECT_EQ(w->spAddress->maxRows(), 0);
        // A pick with no row under the cursor writes nothing, not even the headers.
        w->spAddress->setFocus();
        QTest::keyClick(w->spAddress, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        expectUntouched();

        // Digits typed here are looked for among the villages, not the codes.
        w->txtAddress->setText(QStringLiteral("2"));
        // A search typed into the box goes by village, so "2" matches 역삼2동 alone. Unlike a single
        // match from InitForm, this one is both listed and written, and the box is cleared.
        QTest::keyClick(w->txtAddress, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->txtAddress->text().isEmpty());
        EXPECT_EQ(listed(), QStringList({ "135002" })) << "an own search lists its single match";
        EXPECT_EQ(post.text(), QStringLiteral("135-002")) << "and writes it at once";

        w->txtAddress->setText(QStringLiteral("없는동"));
        QTest::keyClick(w->txtAddress, Qt::Key_Return);
        EXPECT_EQ(w->spAddress->maxRows(), 0) << "an own search that finds nothing empties the list";
        EXPECT_TRUE(w->isVisible());

        // The empty box over no row: the window closes without writing.
        post.setText(QStringLiteral("old post"));
        // txtAddress was cleared by the last search and the grid has no row, so Return closes the
        // window. The post box was reset just before, so the check after the window closes shows
        // that nothing was written.
        QTest::keyClick(w->txtAddress, Qt::Key_Return);
    });
    EXPECT_EQ(post.text(), QStringLiteral("old post"));
}

TEST_F(PostCodeTest, FormatsSixDigitCodesAsText)
{
    // A six-character code becomes its first three characters, a dash and the rest. Any other
    // length comes back unchanged, so "12345" and an empty string pass through as they are.
    EXPECT_EQ(FormatPostCode(QStringLiteral("012345")), QStringLiteral("012-345"));
    EXPECT_EQ(FormatPostCode(QStringLiteral("463800")), QStringLiteral("463-800"));
    EXPECT_EQ(FormatPostCode(QStringLiteral("12345")), QStringLiteral("12345"));
    EXPECT_EQ(FormatPostCode(QString()), QString());
}

} // namespace

} // namespace frm_post_code_test
