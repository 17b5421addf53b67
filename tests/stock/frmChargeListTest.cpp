// The staff and vehicle search pop-up on a real year file: its answers with and without a customer,
// its own search box, and what a pick writes into which of the caller's fields.
#include "stock/frmChargeList.h"

#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"

#include <QLineEdit>
#include <QTest>
#include <functional>

namespace frm_charge_list_test {

namespace {

// Checks frmChargeList, the pop-up that finds staff and vehicles in Charge, against rows seeded in
// SetUp whose JoinD holds a customer code, is empty, or is Null. InitForm searches without showing
// the window and answers PickOne, PickList or PickNone. On PickOne it writes the row's code, name
// and mobile into the QLineEdits given by SetObject. resetTargets fills those fields with "keep"
// so any write shows. ShowUnder opens the list as a modal dialog, and showAndDo runs its steps
// inside that modal run through ModalScript.
class ChargeListTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // Rows of customer 5, of customer 6, of no company (empty and Null), and a name with "*".
        exec({ QStringLiteral("INSERT INTO Charge (Code, Name, Tel_Home, HPhone, JoinD) VALUES "
                              "(1, '김기사', '-', '010-1111-2222', '5'), "
                              "(2, '12가3456', '1234-5678', '', '6'), "
                              "(3, '박기사', '', '011-333-4444', ''), "
                              "(4, '이기사', NULL, NULL, NULL), "
                              "(5, '별*표', '', '', '6')") });
        w = ui::Forms::get<frmChargeList>();
        resetTargets();
    }

    void resetTargets()
    {
        for (QLineEdit* t : { &code, &name, &call })
            t->setText(QStringLiteral("keep"));
        // All three targets are rebound before each request. A request bound to fewer fields
        // writes only those, as TargetsNeverCarryOver shows.
        w->SetObject(&code, &name, &call);
    }

    QStringList listedCodes() const
    {
        QStringList codes;
        // Column 1 holds the code, and grid rows are numbered from 1.
        for (int row = 1; row <= w->spCharge->maxRows(); ++row)
            codes << w->spCharge->cellText(1, row);
        return codes;
    }

    void showAndDo(const std::function<void()>& act)
    {
        bool shown = false;
        // The callback runs once the dialog is up, so act drives the open window, and shown proves
        // that ShowUnder really displayed it.
        ModalScript script([&](QDialog*) {
            shown = true;
            act();
        });
        w->ShowUnder(&code);
        EXPECT_TRUE(shown);
    }

    QLineEdit code, name, call;
    frmChargeList* w = nullptr;
};

TEST_F(ChargeListTest, AnswersWithAndWithoutACustomer)
{
    struct Case
    {
        const char* what;
        const char* text;
        qint32 cuCode;
        PickAnswer answer;
        // PickOne: code|name|mobile written; PickList: the codes listed, then empty rows up to nine.
        QStringList expected;
    };
    // How the customer filter on JoinD works: customer 5 sees row 1 plus rows 3 and 4, which have
    // an empty or Null JoinD. Customer 6 sees rows 2 and 5 plus the same two. An unknown customer
    // 9 sees only rows 3 and 4.
    const Case cases[] = {
        { "every row", "", 0, PickList, { "1", "2", "3", "4", "5" } },
        { "\"*\" finds every row with a name", "*", 0, PickList, { "1", "2", "3", "4", "5" } },
        { "a name part of several", "기사", 0, PickList, { "1", "3", "4" } },
        { "a name part of one", "박", 0, PickOne, { "3|박기사|011-333-4444" } },
        { "a Null mobile is written empty", "이기", 0, PickOne, { "4|이기사|" } },
        { "no such name", "최", 0, PickNone, {} },
        { "a customer's own rows and those of no company", "", 5, PickList, { "1", "3", "4" } },
        { "another customer", "", 6, PickList, { "2", "3", "4", "5" } },
        { "a customer with no rows of its own", "", 9, PickList, { "3", "4" } },
        { "both conditions", "기사", 6, PickList, { "3", "4" } },
        { "another customer's row is not found by name", "김", 6, PickNone, {} },
        { "an apostrophe is dropped", "박'기", 0, PickOne, { "3|박기사|011-333-4444" } },
        { "the operator's \"*\" stays a wildcard", "별*", 0, PickOne, { "5|별*표|" } },
        { "a plate number", "3456", 0, PickOne, { "2|12가3456|" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTargets();
        // maxRows is cleared before each case so that a list left by the previous case cannot pass
        // for this one's.
        w->spCharge->setMaxRows(0);
        const PickAnswer answer = w->InitForm(QString::fromUtf8(c.text), c.cuCode);
        EXPECT_EQ(answer, c.answer);
        // InitForm alone never shows the window, whatever it answers.
        EXPECT_FALSE(w->isVisible());
        const QString written = code.text() + QLatin1Char('|') + name.text() + QLatin1Char('|') + call.text();
        if (c.answer == PickOne) {
            EXPECT_EQ(written, c.expected.value(0));
            continue;
        }
        // PickList and PickNone write nothing into the caller's fields.
        EXPECT_EQ(written, QStringLiteral("keep|keep|keep"));
        if (c.answer == PickList) {
            QStringList expected = c.expected;
            // A list shorter than nine rows is padded with empty ones, for example three codes
            // plus six blanks.
            while (expected.size() < 9)
                expected << QString();
            EXPECT_EQ(listedCodes(), expected);
        }
    }
}

TEST_F(ChargeListTest, OneRowWithoutTextIsStillAList)
{
    exec({ QStringLiteral("DELETE FROM Charge WHERE Code > 1") });
    // With one row in Charge and no text, the answer is still PickList, shown as nine rows, and
    // that row is not written.
    EXPECT_EQ(w->InitForm(), PickList);
    EXPECT_EQ(w->spCharge->maxRows(), 9);
    EXPECT_EQ(code.text(), QStringLiteral("keep"));
}

TEST_F(ChargeListTest, ListShowsAnEmptyMaskedTelephoneAsEmpty)
{
    ASSERT_EQ(w->InitForm(), PickList);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("판매 담당/차량 검색"));
    // Column 1, the code, is hidden. Columns 2 to 4 hold the name, Tel_Home and HPhone, and
    // cellText takes the column first, then the row.
    EXPECT_TRUE(w->spCharge->isColHidden(1));
    EXPECT_EQ(w->spCharge->cellText(2, 1), QStringLiteral("김기사"));
    EXPECT_EQ(w->spCharge->cellText(3, 1), QString()) << "stored as \"-\"";
    EXPECT_EQ(w->spCharge->cellText(3, 2), QStringLiteral("1234-5678"));
    EXPECT_EQ(w->spCharge->cellText(4, 1), QStringLiteral("010-1111-2222"));
}

TEST_F(ChargeListTest, TargetsNeverCarryOverToTheNextRequest)
{
    // Only code is bound this time. name and call, bound by SetUp's resetTargets, must keep
    // "keep".
    w->SetObject(&code);
    ASSERT_EQ(w->InitForm(QStringLiteral("박")), PickOne);
    EXPECT_EQ(code.text(), QStringLiteral("3"));
    EXPECT_EQ(name.text(), QStringLiteral("keep"));
    EXPECT_EQ(call.text(), QStringLiteral("keep"));
}

TEST_F(ChargeListTest, OwnSearchRefillsTheListAndAPickWritesTheRow)
{
    // Ten rows, then a re-search that finds two: two rows and seven empty ones.
    exec(
        { QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (6, '가'), (7, '나'), (8, '다'), (9, '라'), "
                         "(10, '마')") });
    ASSERT_EQ(w->InitForm(), PickList);
    // Ten rows exceed the nine-row minimum, so the grid holds exactly ten.
    ASSERT_EQ(w->spCharge->maxRows(), 10);
    showAndDo([&] {
        w->txtChargeName->setText(QStringLiteral("없는"));
        QTest::keyClick(w->txtChargeName, Qt::Key_Return);
        EXPECT_EQ(w->spCharge->maxRows(), 10) << "a miss leaves the list";
        w->txtChargeName->setText(QStringLiteral("김"));
        QTest::keyClick(w->txtChargeName, Qt::Key_Return);
        EXPECT_EQ(code.text(), QStringLiteral("1")) << "one row is written at once";
        // Writing a single match does not close the window.
        EXPECT_TRUE(w->isVisible());
        w->txtChargeName->setText(QStringLiteral("기사"));
        QTest::keyClick(w->txtChargeName, Qt::Key_Return);
        // A list result empties the search box, so the next Return picks the row under the cursor
        // instead of searching.
        EXPECT_EQ(listedCodes(), QStringList({ "1", "3", "4", "", "", "", "", "", "" }));
        EXPECT_TRUE(w->txtChargeName->text().isEmpty());
        // Down moves from row 1 to row 2, code 3, which Return then writes.
        QTest::keyClick(w->txtChargeName, Qt::Key_Down);
        QTest::keyClick(w->txtChargeName, Qt::Key_Return); // empty box: the row under the cursor
    });
    EXPECT_EQ(code.text() + name.text() + call.text(), QStringLiteral("3박기사011-333-4444"));
}

TEST_F(ChargeListTest, EmptyBoxOnAnEmptyRowListsEveryRowAndEscWritesNothing)
{
    ASSERT_EQ(w->InitForm(QStringLiteral("기사"), 6), PickList);
    showAndDo([&] {
        // Row 5 is one of the padding rows, since only codes 3 and 4 are listed for customer 6.
        w->spCharge->setActiveCell(2, 5);
        QTest::keyClick(w->txtChargeName, Qt::Key_Return);
        // Return on it with an empty box lists every row again, including customer 5's row 1, so
        // the first search's customer filter no longer applies.
        EXPECT_EQ(listedCodes().mid(0, 5), QStringList({ "1", "2", "3", "4", "5" }));
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(w->txtChargeName, Qt::Key_Escape);
    });
    EXPECT_EQ(code.text(), QStringLiteral("keep"));
}

} // namespace

} // namespace frm_charge_list_test
