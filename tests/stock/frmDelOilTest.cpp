// The removed-oils window on a real year file: its list, restore and delete for good with their
// questions, and the buttons doing nothing on an empty list.
#include "stock/frmDelOil.h"

#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"

#include <QPushButton>
#include <QTest>

namespace frm_del_oil_test {

namespace {

// Opens frmDelOil on a year file seeded with oils whose Used flag marks them as in use or removed.
// It checks the grid, restore (btnReverse) and delete for good (btnDel, or the Delete key on the
// grid), together with the questions they ask. SetUp's script rejects every dialog it is handed.
// Each ScriptedResponder lists the exact message, title and answer expected.
class frmDelOilTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        strips = std::make_unique<ModalScript>([](QDialog* d) { d->reject(); });
    }
    std::unique_ptr<ModalScript> strips;
};

TEST_F(frmDelOilTest, NothingRemovedNothingToDo)
{
    exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Used, Disp) VALUES (1, '등유', 1, 1)") });
    frmDelOil* w = ui::Forms::get<frmDelOil>();
    // Oil 1 is in use, so the list of removed oils is empty.
    EXPECT_EQ(w->listCount(), 0);
    // This responder expects no messages, so with nothing listed both buttons must ask nothing and
    // change no row.
    ScriptedResponder noQuestions;
    w->btnReverse->click();
    w->btnDel->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Used FROM Oil")), QStringList { QStringLiteral("1") });
}

TEST_F(frmDelOilTest, ListRestoreAndDeleteForGood)
{
    exec({ QStringLiteral(
               "INSERT INTO Oil (Code, Name, Cost, Sale, Used, Disp) VALUES "
               "(1, '등유', 1234.5, 0, 0, 1), (2, '경유', 1, 1, 1, 1), (3, '폐유', 999999.4, 12, 0, 0), "
               "(4, '중유', 1, 1, 0, 0)"),
        QStringLiteral(
            "INSERT INTO Trade (Code, Section, OCode, Quantity) VALUES (1, 2, 1, 5), (2, 2, 3, 5), "
            "(3, 1, 3, 7)") });
    frmDelOil* w = ui::Forms::get<frmDelOil>();
    // Oils 1, 3 and 4 have Used 0 and are listed in code order. Oil 2 is in use.
    ASSERT_EQ(w->listCount(), 3);
    const auto row = [w](int r) {
        return QStringList { w->grdList->cellText(1, r), w->grdList->cellText(2, r),
            w->grdList->cellText(3, r), w->grdList->cellText(4, r) };
    };
    // Cost is shown as a whole number with separators: 1234.5 as 1,235 and 999999.4 as 999,999.
    // Column 4 holds the code and is hidden.
    EXPECT_EQ(row(1), (QStringList { "등유", "1,235", "0", "1" }));
    EXPECT_EQ(row(2), (QStringList { "폐유", "999,999", "12", "3" }));
    EXPECT_TRUE(w->grdList->isColHidden(4));

    // Restore an oil removed with Disp false: No first, then Yes.
    w->grdList->setActiveCell(1, 2);
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("현재 선택하신 '폐유' 제품을 다시 사용하시겠습니까?   "),
            QStringLiteral("석유 재사용"), ui::Answer::No);
        w->btnReverse->click();
    }
    // Answering No leaves the row listed, with its background still white.
    EXPECT_EQ(w->grdList->cellBackColor(1, 2), QColor(255, 255, 255));
    {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("현재 선택하신 '폐유' 제품을 다시 사용하시겠습니까?   "),
            QStringLiteral("석유 재사용"), ui::Answer::Yes);
        w->btnReverse->click();
    }
    // Yes sets both Used and Disp to 1, even though the oil was removed with Disp 0. The list then
    // drops to two rows, and 중유 moves up.
    EXPECT_EQ(rows(QStringLiteral("SELECT Used, Disp FROM Oil WHERE Code = 3")),
        QStringList { QStringLiteral("1|1") });
    EXPECT_EQ(w->listCount(), 2);
    EXPECT_EQ(row(2), (QStringList { "중유", "1", "1", "4" }));

    // Delete for good with the Delete key on the list.
    w->grdList->setActiveCell(1, 1);
    w->grdList->setFocus();
    {
        ScriptedResponder responder;
        responder.expect(
            QStringLiteral(
                "현재 선택하신 석유를 삭제하면 다시는 사용할 수 없게 됩니다.\r\n\r\n삭제하시겠습니까?"),
            QStringLiteral("석유 삭제"), ui::Answer::Yes);
        // The Delete key on the focused grid acts on the active row 1, 등유, asking the same
        // question as delete for good.
        QTest::keyClick(w->grdList, Qt::Key_Delete);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Oil ORDER BY Code")), (QStringList { "2", "3", "4" }));
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, OCode FROM Trade ORDER BY Code")),
        (QStringList { "1|1", "2|3", "3|3" }))
        << "the oil's opening row stays, as do other oils' rows";
    // The list refreshes to the one removed oil left, followed by an empty row.
    EXPECT_EQ(row(1), (QStringList { "중유", "1", "1", "4" }));
    EXPECT_EQ(row(2), (QStringList { "", "", "", "" }));
}

} // namespace

} // namespace frm_del_oil_test
