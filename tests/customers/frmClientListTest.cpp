// The customer search pop-up on a real year file: the answers of every kind of search text, class and
// mode, and the pick-window keys and clicks driven on the shown window.
#include "customers/frmClientList.h"
#include "core/CoreFixture.h"
#include "core/Global.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace frm_client_list_test {

namespace {

// Each test starts from a fresh copy of the year file holding ten customers across sections 0, 1
// and 2, and from the window that ui::Forms::get returns. That window is bound to a line edit
// preset to "keep", so any write into the field shows as a changed text.
class ClientListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This is cleared both here and in TearDown, so state left by one test cannot reach the
        // next.
        resetSharedState();
        AppTitle = QStringLiteral("Orvane");
        // An empty path means the copy failed, and the test stops before anything else touches the
        // file.
        yearPath = app.copyYearFile();
        ASSERT_FALSE(yearPath.isEmpty());
        YearDBPath = yearPath;
        // Section 0 ordinary, 1 supplier, 2 wholesale.
        execOn(yearPath,
            { QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Addr1, Addr2, Tel_Home, "
                             "Tel_Home2, Tel_Home3, "
                             "Tel_Home4) VALUES "
                             "(1, 0, '한빛상회', '김철수', '서울 중구 명동 101-5', '101-5', '02-555-1234', "
                             "'010-9999-1111', '', ''),"
                             "(2, 0, '', '이영희', '서울 중구 명동 22', '22', '031-777-5678', '', '', ''),"
                             "(3, 0, '동해1234', '', '', '7', '02-321-0000', '', '', ''),"
                             "(4, 2, '바다도매', '', '', '1234-9', '051-888-2222', '', '', ''),"
                             "(5, 1, '정유공급', '', '', '55', '02-444-1234', '', '', ''),"
                             "(6, 0, '한빛주유', '', '', '3', '02-600-4321', '', '', ''),"
                             "(7, 0, '서해상사', '', '', '9', '', '', '', '031-555-1234'),"
                             "(8, 0, '남산가게', '', '', '8', '02-000-1111', '', '7751234', ''),"
                             "(9, 0, '상점51234', '', '', '6', '02-000-2222', '', '', ''),"
                             "(10, 0, 'O''Neil', '', '', '4', '02-000-3333', '', '', '')") });
        // The rows are written straight into the file before it is opened, so the window reads
        // them through the ordinary open path.
        ASSERT_TRUE(OpenYearDB(yearPath));
        w = ui::Forms::get<frmClientList>();
        // The window writes a picked Code into the object given to SetObject, so "keep" surviving
        // shows that nothing was written.
        target.setText(QStringLiteral("keep"));
        w->SetObject(&target);
    }
    void TearDown() override { resetSharedState(); }

    // Reads column 4, the hidden code column, from grid rows 1 to maxRows; grid rows are 1-based,
    // and zero rows gives an empty list.
    QStringList listedCodes() const
    {
        QStringList codes;
        for (int row = 1; row <= w->spClient->maxRows(); ++row)
            codes << w->spClient->cellText(4, row);
        return codes;
    }

    // Shows the window under the caller's field and lets the test act on it while it is open.
    void showAndDo(const std::function<void()>& act)
    {
        bool shown = false;
        // The script runs while the dialog is on screen, so act must close it with Enter, Esc or a
        // pick. Otherwise the visibility check after ShowUnder fails.
        ModalScript script([&](QDialog* dialog) {
            shown = true;
            EXPECT_EQ(dialog, w);
            act();
        });
        w->ShowUnder(&target);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(w->isVisible());
    }

    // keyClick delivers press and release straight to the widget, so the key reaches it whether or
    // not it holds the focus.
    void pressIn(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }

    QPoint cellCentre(int col, int row) const
    {
        // Maps a grid column and row through the model's index to a rectangle in viewport
        // coordinates, which is where QTest mouse events sent to viewport() are placed. This is
        // only meaningful while the window is shown and laid out.
        return w->spClient->visualRect(w->spClient->gridModel()->cellIndex(col, row)).center();
    }

    TempAppFolder app;
    QString yearPath;
    QLineEdit target;
    frmClientList* w = nullptr;
};

struct SearchCase
{
    const char* what;
    const char* text;
    int mode;
    int gubun;
    // The answer InitForm must return. For PickNone and PickRefused only the untouched target is
    // checked.
    PickAnswer answer;
    // PickOne: the code written; PickList: the codes listed in order; PickNone: nothing.
    QStringList codes;
};

TEST_F(ClientListTest, AnswersEachKindOfSearchByClassAndMode)
{
    // Every ordinary (section 0) code: code 4 is wholesale and code 5 a supplier, so neither
    // appears.
    const QString all = QStringLiteral("1,2,3,6,7,8,9,10");
    // For example, "1234" in mode 1, class 0 finds 1 (Tel_Home 02-555-1234), 3 (name 동해1234), 7
    // (Tel_Home4), 8 (Tel_Home3 7751234) and 9 (name 상점51234). It misses 6, whose number ends
    // 4321. "025551234" finds 1 and 7, 02-555-1234 and 031-555-1234, so the area code plays no
    // part.
    const SearchCase cases[] = {
        { "empty text lists the class", "", 1, 0, PickList, all.split(u',') },
        { "\"*\" lists the class", "*", 1, 0, PickList, all.split(u',') },
        { "class 5 is class 0", "", 1, 5, PickList, all.split(u',') },
        { "a single supplier is still a list", "", 0, 0, PickList, { "5" } },
        { "the wholesale class alone", "", 1, 2, PickList, { "4" } },
        { "name part of several", "한빛", 1, 0, PickList, { "1", "6" } },
        { "name part of one", "한빛상", 1, 0, PickOne, { "1" } },
        { "no such name", "없는이름", 1, 0, PickNone, {} },
        { "U_Name is not searched", "이영희", 1, 0, PickNone, {} },
        { "Addr1 is not searched", "명동", 1, 0, PickNone, {} },
        { "four digits: telephone endings and name parts", "1234", 1, 0, PickList,
            { "1", "3", "7", "8", "9" } },
        { "four digits: Addr2 part among wholesale", "1234", 1, 2, PickOne, { "4" } },
        { "four digits: ordinary and wholesale", "1234", 1, 3, PickList, { "1", "3", "4", "7", "8", "9" } },
        { "four digits: suppliers only", "1234", 0, 0, PickOne, { "5" } },
        { "four digits: every counterpart", "1234", 2, 0, PickList, { "1", "3", "4", "5", "7", "8", "9" } },
        { "telephone without area code", "025551234", 1, 0, PickList, { "1", "7" } },
        { "telephone never finds a supplier in customer mode", "024441234", 1, 0, PickNone, {} },
        { "telephone in supplier mode", "024441234", 0, 0, PickOne, { "5" } },
        { "five digits: only telephone endings", "51234", 1, 0, PickOne, { "8" } },
        { "street number in Addr2", "101-5", 1, 0, PickOne, { "1" } },
        { "an apostrophe is dropped", "O'Neil", 1, 0, PickNone, {} },
        { "the stored apostrophe name by another part", "Neil", 1, 0, PickOne, { "10" } },
        { "letters match without regard to case", "neil", 1, 0, PickOne, { "10" } },
        { "\"?\" keeps its wildcard meaning", "한?상회", 1, 0, PickOne, { "1" } },
        { "\"%\" is a plain character", "%", 2, 0, PickNone, {} },
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The field and the row count are reset for each case, so a write or a list left by an
        // earlier case cannot satisfy this one. Zero rows also lets a PickOne case prove that
        // nothing was listed.
        target.setText(QStringLiteral("keep"));
        w->spClient->setMaxRows(0);
        const PickAnswer answer = w->InitForm(QString::fromUtf8(c.text), c.mode, c.gubun);
        EXPECT_EQ(answer, c.answer);
        // InitForm only prepares the window; it is shown by ShowUnder alone.
        EXPECT_FALSE(w->isVisible());
        switch (c.answer) {
        case PickOne:
            EXPECT_EQ(target.text(), c.codes.value(0));
            EXPECT_EQ(w->spClient->maxRows(), 0) << "a caller's single match is not listed";
            break;
        case PickList:
            EXPECT_EQ(listedCodes(), c.codes);
            EXPECT_EQ(target.text(), QStringLiteral("keep"));
            break;
        case PickNone:
        case PickRefused:
            EXPECT_EQ(target.text(), QStringLiteral("keep"));
            break;
        }
    }
}

TEST_F(ClientListTest, ListShowsTheDisplayNameAndTheFormattedTelephone)
{
    // Columns: 1 is the display name, 2 is Addr1, 3 is the telephone, and 4 is the hidden code
    // read by listedCodes.
    ASSERT_EQ(w->InitForm(QString(), 1, 0), PickList);
    EXPECT_EQ(w->PnlTitle_0->text(), QStringLiteral("재 검 색"));
    EXPECT_EQ(w->spClient->cellText(1, 1), QStringLiteral("한빛상회"));
    EXPECT_EQ(w->spClient->cellText(1, 2), QStringLiteral("이영희"))
        << "U_Name stands in for an empty C_Name";
    EXPECT_EQ(w->spClient->cellText(2, 1), QStringLiteral("서울 중구 명동 101-5"));
    EXPECT_EQ(w->spClient->cellText(3, 1), QStringLiteral("02-555-1234"));
    EXPECT_TRUE(w->spClient->isColHidden(4));

    ASSERT_EQ(w->InitForm(QStringLiteral("025551234"), 1, 0), PickList);
    // A telephone search rewrites the box in hyphenated form, as the number is stored.
    EXPECT_EQ(w->txtClient->text(), QStringLiteral("02-555-1234"));
}

TEST_F(ClientListTest, NoClassMatchIsAMissWithoutAMessage)
{
    execOn(yearPath, { QStringLiteral("DELETE FROM Customer WHERE Section = 2") });
    // Nothing is scripted, so both searches must end in PickNone without raising a message.
    ScriptedResponder noMessages;
    EXPECT_EQ(w->InitForm(QString(), 1, 2), PickNone);
    EXPECT_EQ(w->InitForm(QStringLiteral("*"), 1, 2), PickNone);
    EXPECT_EQ(target.text(), QStringLiteral("keep"));
}

TEST_F(ClientListTest, ArrowAndPageKeysInTheSearchBoxMoveTheListAndEnterPicks)
{
    // Mode 2 lists all ten customers, enough rows for Page Down to move past row 2.
    ASSERT_EQ(w->InitForm(QString(), 2, 0), PickList);
    showAndDo([&] {
        ASSERT_EQ(w->spClient->activeRow(), 1);
        pressIn(w->txtClient, Qt::Key_Down);
        pressIn(w->txtClient, Qt::Key_Down);
        EXPECT_EQ(w->spClient->activeRow(), 3);
        pressIn(w->txtClient, Qt::Key_Up);
        EXPECT_EQ(w->spClient->activeRow(), 2);
        pressIn(w->txtClient, Qt::Key_PageDown);
        const int afterPageDown = w->spClient->activeRow();
        EXPECT_GT(afterPageDown, 2);
        pressIn(w->txtClient, Qt::Key_PageUp);
        EXPECT_LT(w->spClient->activeRow(), afterPageDown);
        // Twelve presses from any row here reach row 1 and stay there, so the Down below lands on
        // row 2, code 2, which Enter writes.
        for (int i = 0; i < 12; ++i)
            pressIn(w->txtClient, Qt::Key_Up);
        pressIn(w->txtClient, Qt::Key_Down);
        EXPECT_TRUE(w->txtClient->hasFocus()) << "the focus stays in the box";
        EXPECT_TRUE(w->isVisible());
        pressIn(w->txtClient, Qt::Key_Return); // empty box: the current row
    });
    EXPECT_EQ(target.text(), QStringLiteral("2"));
}

TEST_F(ClientListTest, EnterInTheListAndDoubleClickWriteTheRowAndClose)
{
    ASSERT_EQ(w->InitForm(QStringLiteral("한빛"), 1, 0), PickList);
    showAndDo([&] {
        w->spClient->setFocus();
        // The "한빛" list holds codes 1 and 6; Down moves to row 2, so Enter writes 6.
        pressIn(w->spClient, Qt::Key_Down);
        pressIn(w->spClient, Qt::Key_Return);
    });
    EXPECT_EQ(target.text(), QStringLiteral("6"));

    target.setText(QStringLiteral("keep"));
    // Closing forgets the field, as the Esc test shows, so it is bound again before the next show.
    w->SetObject(&target);
    ASSERT_EQ(w->InitForm(QStringLiteral("한빛"), 1, 0), PickList);
    showAndDo([&] { QTest::mouseDClick(w->spClient->viewport(), Qt::LeftButton, {}, cellCentre(1, 1)); });
    EXPECT_EQ(target.text(), QStringLiteral("1"));
}

TEST_F(ClientListTest, EscClosesWithoutWritingAndForgetsTheTarget)
{
    ASSERT_EQ(w->InitForm(QStringLiteral("한빛"), 1, 0), PickList);
    showAndDo([&] {
        pressIn(w->txtClient, Qt::Key_Down);
        pressIn(w->txtClient, Qt::Key_Escape);
    });
    EXPECT_EQ(target.text(), QStringLiteral("keep"));

    // Closed, the window no longer knows the field: a later single match writes nowhere.
    EXPECT_EQ(w->InitForm(QStringLiteral("한빛상"), 1, 0), PickOne);
    EXPECT_EQ(target.text(), QStringLiteral("keep"));

    w->SetObject(&target);
    ASSERT_EQ(w->InitForm(QStringLiteral("한빛"), 1, 0), PickList);
    showAndDo([&] {
        w->spClient->setFocus();
        pressIn(w->spClient, Qt::Key_Escape);
    });
    EXPECT_EQ(target.text(), QStringLiteral("keep")) << "Esc in the list closes too";
}

TEST_F(ClientListTest, OwnSearchWritesASingleMatchAtOnceAndKeepsTheWindowOpen)
{
    ASSERT_EQ(w->InitForm(QStringLiteral("한빛"), 1, 0), PickList);
    showAndDo([&] {
        // A miss clears the box but leaves the earlier list in place.
        w->txtClient->setText(QStringLiteral("없는이름"));
        pressIn(w->txtClient, Qt::Key_Return);
        EXPECT_EQ(listedCodes(), QStringList({ "1", "6" })) << "a miss leaves the list on screen";
        EXPECT_TRUE(w->txtClient->text().isEmpty());

        // "서해" matches only code 7. A single match found from inside the window is written at
        // once, the list narrows to it, and the window stays open.
        w->txtClient->setText(QStringLiteral("서해"));
        pressIn(w->txtClient, Qt::Key_Return);
        EXPECT_EQ(target.text(), QStringLiteral("7"));
        EXPECT_EQ(listedCodes(), QStringList({ "7" }));
        EXPECT_TRUE(w->txtClient->text().isEmpty());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->ownSearch());
        pressIn(w->txtClient, Qt::Key_Escape);
    });
    EXPECT_EQ(target.text(), QStringLiteral("7")) << "Esc afterwards keeps what the search wrote";
}

TEST_F(ClientListTest, OwnSearchKeepsTheModeAndClassOfTheCaller)
{
    // In supplier mode, "1234" must find code 5 alone, as the table's suppliers-only case does; a
    // different result would show the window dropped the caller's mode.
    ASSERT_EQ(w->InitForm(QString(), 0, 0), PickList); // suppliers
    showAndDo([&] {
        w->txtClient->setText(QStringLiteral("1234"));
        pressIn(w->txtClient, Qt::Key_Return);
        EXPECT_EQ(target.text(), QStringLiteral("5"));
        pressIn(w->txtClient, Qt::Key_Escape);
    });
}

TEST_F(ClientListTest, ClickCopiesTheNameAndAPickOnNoRowWritesNothing)
{
    // Opened on the wholesale class, with a miss shown anyway: no row under the cursor.
    execOn(yearPath, { QStringLiteral("DELETE FROM Customer WHERE Section = 2") });
    // The wholesale rows are gone, so the search misses; the window is still shown, with no rows.
    ASSERT_EQ(w->InitForm(QStringLiteral("*"), 1, 2), PickNone);
    showAndDo([&] {
        EXPECT_EQ(w->spClient->maxRows(), 0);
        // A double-click over no row must neither pick nor close.
        QTest::mouseDClick(w->spClient->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(w->isVisible());

        // Enter in the empty box over no row lists the ordinary class.
        pressIn(w->txtClient, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(listedCodes().value(0), QStringLiteral("1"));
        // All eight ordinary customers are listed, the same set as the table's empty-text case.
        EXPECT_EQ(w->spClient->maxRows(), 8);

        // A single click copies the row's display name into the box. Row 2 has an empty C_Name, so
        // the name copied is its U_Name.
        QTest::mouseClick(w->spClient->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
        EXPECT_EQ(w->txtClient->text(), QStringLiteral("이영희"));
        w->txtClient->setText(QStringLiteral("남산"));
        pressIn(w->txtClient, Qt::Key_Return);
        EXPECT_EQ(target.text(), QStringLiteral("8"));
        pressIn(w->txtClient, Qt::Key_Escape);
    });
    EXPECT_EQ(target.text(), QStringLiteral("8"));
}

// The caller is told the search was refused, so it neither says nothing was found nor offers to
// register what was never looked for.
TEST_F(ClientListTest, RefusedQueryShowsTheOpenDBMessageAndAnswersRefused)
{
    // Renaming the table makes the customer query fail without closing the database.
    ActiveDB->execute(QStringLiteral("ALTER TABLE Customer RENAME TO CustomerGone"));
    ScriptedResponder messages;
    // The responder requires one message naming OpenDB; the answer must then be PickRefused, with
    // the field untouched.
    messages.expectContains(QStringLiteral("오류 함수 : OpenDB"));
    EXPECT_EQ(w->InitForm(QStringLiteral("한빛"), 1, 0), PickRefused);
    EXPECT_EQ(target.text(), QStringLiteral("keep"));
}

} // namespace

} // namespace frm_client_list_test
