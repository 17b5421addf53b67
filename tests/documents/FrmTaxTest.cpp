// The tax-invoice window driven as the operator drives it: candidates on opening, the register tab,
// Delete with its question, ticking, the tax and grouping options and a period that is no date.
#include "TaxFixture.h"

#include "app/frmMain.h"
#include "core/FrmMsg.h"
#include "documents/FrmTax.h"
#include "platform/grid/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Forms.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <functional>

namespace frm_tax_test {

class FrmTaxTest : public TaxFixture
{
protected:
    void SetUp() override
    {
        TaxFixture::SetUp();
        strips = std::make_unique<ModalScript>([this](QDialog* d) { drive::takeStrip(d, stripTexts); });
    }
    void TearDown() override
    {
        strips.reset();
        TaxFixture::TearDown();
    }

    FrmTax* open()
    {
        FrmTax* w = ui::Forms::get<FrmTax>();
        w->InitForm(1);
        drive::showActive(w);
        return w;
    }
    static QString cell(FrmTax* w, int col, int row) { return w->grdList->cellText(col, row); }
    static void doubleClick(FrmTax* w, int row)
    {
        const QRect r = w->grdList->visualRect(w->grdList->gridModel()->cellIndex(FrmTax::ColName, row));
        QTest::mouseDClick(w->grdList->viewport(), Qt::LeftButton, {}, r.center());
    }

    QStringList stripTexts;
    std::unique_ptr<ModalScript> strips;
};

TEST_F(FrmTaxTest, OpensOnTheCandidatesByUnitPriceOfThisMonth)
{
    FrmTax* w = open();
    EXPECT_EQ("2026-03-01", w->txtDate[0]->text());
    EXPECT_EQ("2026-03-20", w->txtDate[1]->text());
    EXPECT_EQ("grdList", drive::focusName());
    EXPECT_EQ("  발행일자를 변경할 수 있습니다.", w->pnlFunction->text());
    ASSERT_EQ(4, w->CandidateCount());
    EXPECT_EQ("거래 건수 : 4건", w->pnlCount->text());
    const QStringList first { cell(w, 1, 1), cell(w, 2, 1), cell(w, 3, 1), cell(w, 5, 1), cell(w, 6, 1), cell(w, 7, 1),
        cell(w, 8, 1), cell(w, 9, 1), cell(w, 12, 1) };
    EXPECT_EQ(QStringList({ "2026-03-20", "2026-03", "가나상회", "1000", "100000", "10000", "110000", "등유", "1" }), first);
    // Buyers 1, 2, 4 and 99; the reservation of buyer 4 is no candidate.
    EXPECT_EQ("3000", cell(w, FrmTax::ColTotal, 3));
    EXPECT_EQ("132950 ", w->pnlSum[2]->text().remove(u','));
    EXPECT_FALSE(w->OptSection[0]->isEnabled());
}

TEST_F(FrmTaxTest, TheTaxAndGroupingOptionsReformTheCandidates)
{
    FrmTax* w = open();
    w->OptGubun[3]->click(); // tax on top
    EXPECT_EQ(QStringList({ "110000", "11000", "121000" }),
        QStringList({ cell(w, 6, 1), cell(w, 7, 1), cell(w, 8, 1) }));
    w->ChkVat->click();
    EXPECT_FALSE(w->OptGubun[2]->isChecked() || w->OptGubun[3]->isChecked());
    EXPECT_EQ(QStringList({ "110000", "0", "110000" }), QStringList({ cell(w, 6, 1), cell(w, 7, 1), cell(w, 8, 1) }));
    w->ChkVat->click();
    EXPECT_TRUE(w->OptGubun[2]->isChecked());

    w->chkgun->click();
    EXPECT_TRUE(w->OptSection[1]->isEnabled());
    EXPECT_EQ("등유외 1건", cell(w, FrmTax::ColItem, 1));
    EXPECT_EQ("", cell(w, FrmTax::ColCost, 1));
    w->OptSection[1]->click();
    EXPECT_EQ(1, w->GroupMode());
    EXPECT_EQ("2026-03", cell(w, FrmTax::ColDeal, 1));
    w->OptGubun[1]->click();
    EXPECT_EQ("청구", w->ReceiptWord());
}

TEST_F(FrmTaxTest, TickingByDoubleClickBlockAndSelectAll)
{
    FrmTax* w = open();
    doubleClick(w, 2);
    EXPECT_TRUE(w->isTicked(2));
    EXPECT_EQ(QColor(255, 255, 192), w->grdList->cellBackColor(1, 2));
    doubleClick(w, 2);
    EXPECT_FALSE(w->isTicked(2));
    doubleClick(w, 7); // no candidate there
    EXPECT_FALSE(w->isTicked(7));

    w->ChkAll->click();
    for (int r = 1; r <= 4; ++r)
        EXPECT_TRUE(w->isTicked(r)) << r;
    // A block while everything is ticked leaves exactly the block's candidates ticked.
    w->grdList_BlockSelected(1, 2, 3, 6); // rows 5 and 6 hold no candidate
    EXPECT_FALSE(w->ChkAll->isChecked());
    EXPECT_EQ(QStringList({ "0", "1", "1", "1" }),
        QStringList({ cell(w, 10, 1), cell(w, 10, 2), cell(w, 10, 3), cell(w, 10, 4) }));
}

// 전체선택 shows whether every listed row is ticked, whichever way the list came to be loaded: 검색,
// the other tab and back, a tax option, a list with no rows. While it is ticked every row is, so 인쇄
// never finds it ticked over a list of unticked rows.
TEST_F(FrmTaxTest, SelectAllShowsWhetherEveryListedRowIsTickedAfterEveryLoad)
{
    const auto c = march(TaxGrouping::ByUnitPrice);
    ASSERT_TRUE(record(c, *find(candidates(c), 1)));
    FrmTax* w = open();
    ASSERT_EQ(3, w->CandidateCount());
    const auto clickBox = [](QAbstractButton* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    };
    const auto clickTab = [w](int index) {
        QTest::mouseClick(w->tabSection, Qt::LeftButton, {}, w->tabSection->tabRect(index).center());
    };
    const auto tickedRows = [w] {
        const int count = w->currentTab() == 0 ? w->CandidateCount() : w->RegisterCount();
        int ticked = 0;
        for (int row = 1; row <= count; ++row)
            ticked += w->isTicked(row) ? 1 : 0;
        return ticked;
    };
    struct Way
    {
        const char* name;
        std::function<void()> load;
        int tab; // the tab the load leaves shown
    };
    const Way ways[] = {
        { "검색(F)", [] { QTest::keyClick(drive::focused(), Qt::Key_F, Qt::AltModifier); }, 0 },
        { "the register tab", [&] { clickTab(1); }, 1 },
        { "검색(F) on the register tab", [] { QTest::keyClick(drive::focused(), Qt::Key_F, Qt::AltModifier); }, 1 },
        { "back to the candidates", [&] { clickTab(0); }, 0 },
        { "부과세별도", [&] { clickBox(w->OptGubun[3]); }, 0 },
        { "부가세포함", [&] { clickBox(w->OptGubun[2]); }, 0 },
        { "면세적용", [&] { clickBox(w->ChkVat); }, 0 },
        { "면세적용 off", [&] { clickBox(w->ChkVat); }, 0 },
        { "단가별", [&] { clickBox(w->chkgun); }, 0 },
        { "기간별", [&] { clickBox(w->OptSection[1]); }, 0 },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        clickBox(w->ChkAll);
        ASSERT_TRUE(w->ChkAll->isChecked());
        ASSERT_EQ(w->currentTab() == 0 ? w->CandidateCount() : w->RegisterCount(), tickedRows());
        way.load();
        ASSERT_EQ(way.tab, w->currentTab());
        ASSERT_GT(w->currentTab() == 0 ? w->CandidateCount() : w->RegisterCount(), 0);
        EXPECT_EQ(0, tickedRows());
        EXPECT_FALSE(w->ChkAll->isChecked());
    }

    // A period with no sales: no row, and nothing to show as all ticked.
    clickBox(w->ChkAll);
    w->txtDate[0]->setText(QStringLiteral("2026-01-01"));
    w->txtDate[1]->setText(QStringLiteral("2026-01-31"));
    QTest::keyClick(drive::focused(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(0, w->CandidateCount());
    EXPECT_FALSE(w->ChkAll->isChecked());

    // Ticked over a list and the list loaded again, 인쇄 finds nothing ticked, and 전체선택 says so.
    w->txtDate[0]->setText(QStringLiteral("2026-03-01"));
    w->txtDate[1]->setText(QStringLiteral("2026-03-20"));
    QTest::keyClick(drive::focused(), Qt::Key_F, Qt::AltModifier);
    clickBox(w->ChkAll);
    EXPECT_EQ(w->CandidateCount(), tickedRows());
    clickBox(w->OptGubun[3]);
    EXPECT_FALSE(w->ChkAll->isChecked());
    ScriptedResponder boxes;
    boxes.expect(QStringLiteral("세금계산서를 발행할 내역을 먼저 지정하세요."), AppTitle);
    QTest::keyClick(drive::focused(), Qt::Key_P, Qt::AltModifier);
}

TEST_F(FrmTaxTest, DeleteOnTheRegisterTabReturnsTheRowsToTheCandidates)
{
    FrmTax* w = open();
    const auto c = march(TaxGrouping::ByUnitPrice);
    QString serial;
    ASSERT_TRUE(record(c, *find(candidates(c), 1), &serial));
    w->btnFind->click();
    ASSERT_EQ(3, w->CandidateCount());

    // Delete does nothing on the candidates.
    w->grdList->setFocus();
    w->grdList->setActiveCell(2, 1);
    drive::press(Qt::Key_Delete);

    w->tabSection->setFocus();
    drive::press(Qt::Key_Right);
    ASSERT_EQ(1, w->currentTab());
    ASSERT_EQ(1, w->RegisterCount());
    EXPECT_EQ(serial, cell(w, FrmTax::ColSerial, 1));
    EXPECT_EQ("발행된 건수 : 1건", w->pnlCount->text());

    w->grdList->setFocus();
    w->grdList->setActiveCell(2, 1);
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("선택하신 세금계산서 내역을 삭제하시겠습니까?"), QStringLiteral("세금계산서 내역 삭제"),
            ui::Answer::No);
        drive::press(Qt::Key_Delete);
    }
    EXPECT_EQ(1, w->RegisterCount());
    EXPECT_EQ("1,2", marked());
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("선택하신 세금계산서 내역을 삭제하시겠습니까?"), QStringLiteral("세금계산서 내역 삭제"),
            ui::Answer::Yes);
        drive::press(Qt::Key_Delete);
    }
    EXPECT_EQ(QStringList { QStringLiteral("세금계산서 내역을 삭제했습니다.") }, stripTexts);
    EXPECT_EQ(0, w->RegisterCount());
    EXPECT_EQ("", marked());
    EXPECT_TRUE(registerRows().isEmpty());

    w->tabSection->setFocus();
    drive::press(Qt::Key_Left);
    EXPECT_EQ(4, w->CandidateCount());
}

TEST_F(FrmTaxTest, APeriodThatIsNoDateIsReportedAndListsNothing)
{
    FrmTax* w = open();
    w->txtDate[1]->setText(QStringLiteral("2026-02-30"));
    ScriptedResponder boxes;
    boxes.expect(QStringLiteral("잘못된 날짜 형식입니다.\r\n정확한 날짜 형식을 입력하세요."));
    w->btnFind->click();
    EXPECT_EQ(0, w->CandidateCount());
    EXPECT_EQ("", cell(w, FrmTax::ColName, 1));
}

// The menu asks how to issue: the first choice opens the window on its candidates, cancel nothing.
TEST_F(FrmTaxTest, TheTaxInvoiceMenuOpensTheWindowOnTheFirstChoiceOnly)
{
    frmMain* main = ui::Forms::get<frmMain>();
    main->show();
    for (const char* button : { "BtnCancel", "btnEnvel" }) {
        QStringList prompts;
        ModalScript script([&](QDialog* d) {
            if (auto* msg = qobject_cast<FrmMsg*>(d)) {
                prompts << msg->windowTitle();
                msg->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            }
        });
        main->MenuClick(QStringLiteral("mnu세금계산서"));
        EXPECT_EQ(QStringList { QStringLiteral("세금계산서 발행") }, prompts);
        EXPECT_EQ(QString::fromLatin1(button) == QLatin1String("btnEnvel"), ui::Forms::isLoaded<FrmTax>()) << button;
    }
    EXPECT_EQ(4, ui::Forms::get<FrmTax>()->CandidateCount());
}

// On the register tab 단가별 stays within reach and chooses the view: one invoice by unit price, then
// with it unticked the three manual ones as well. Only the grouping and the oil box are out of reach
// there.
TEST_F(FrmTaxTest, TheRegisterTabListsEveryInvoiceOnceByUnitPriceIsUnticked)
{
    const auto c = march(TaxGrouping::ByUnitPrice);
    ASSERT_TRUE(record(c, *find(candidates(c), 1)));
    execTax({ QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, "
                             "VatKum, SumKum, DealList) VALUES "
                             "(1, '2603-002', '2026-03-20', '2026-03-01', 2, '도매상', 9000, 900, 9900, '경유'), "
                             "(1, '2603-003', '2026-03-20', '2026-03-01', 2, '도매상', 1000, 100, 1100, '경유'), "
                             "(1, '2603-004', '2026-03-20', '2026-03-01', 1, '가나상회', 2000, 200, 2200, '등유')") });
    FrmTax* w = open();
    w->tabSection->setFocus();
    drive::press(Qt::Key_Right);
    ASSERT_EQ(1, w->currentTab());
    EXPECT_EQ("발행된 건수 : 1건", w->pnlCount->text());
    EXPECT_TRUE(w->chkgun->isEnabled());
    EXPECT_FALSE(w->OptSection[0]->isEnabled());
    EXPECT_FALSE(w->OptSection[1]->isEnabled());
    EXPECT_FALSE(w->txtOil->isEnabled());

    QTest::mouseClick(w->chkgun, Qt::LeftButton, {}, QPoint(6, w->chkgun->height() / 2));
    EXPECT_FALSE(w->chkgun->isChecked());
    EXPECT_EQ(4, w->RegisterCount());
    EXPECT_EQ("발행된 건수 : 4건", w->pnlCount->text());
    EXPECT_EQ(QStringList({ "2603-001", "2603-002", "2603-003", "2603-004" }),
        QStringList({ cell(w, FrmTax::ColSerial, 1), cell(w, FrmTax::ColSerial, 2), cell(w, FrmTax::ColSerial, 3),
            cell(w, FrmTax::ColSerial, 4) }));
    EXPECT_FALSE(w->OptSection[0]->isEnabled()) << "the grouping still concerns the candidates only";

    // Back on the candidates the grouping is free again, 단가별 being unticked.
    w->tabSection->setFocus();
    drive::press(Qt::Key_Left);
    EXPECT_TRUE(w->OptSection[0]->isEnabled());
    EXPECT_TRUE(w->OptSection[1]->isEnabled());
    EXPECT_TRUE(w->txtOil->isEnabled());
}

// An invoice whose year file is gone is deleted all the same, and the message names the file whose
// marks could not be reopened; the remembered rows go with it.
TEST_F(FrmTaxTest, AnInvoiceWhoseYearFileIsGoneIsDeletedNamingTheFile)
{
    const auto c = march(TaxGrouping::ByUnitPrice);
    QString serial;
    ASSERT_TRUE(record(c, *find(candidates(c), 1), &serial));
    const QString gone = yearPath;
    freshLedger(QStringLiteral("OIL2025.MDB"));
    ASSERT_TRUE(QFile::remove(gone));

    FrmTax* w = nullptr;
    {
        // It opens on this month's candidates, whose year file is the one gone.
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("시작일자에 해당하는 database를 찾을 수 없습니다."), AppTitle);
        w = open();
        EXPECT_FALSE(boxes.pending());
    }
    w->tabSection->setFocus();
    drive::press(Qt::Key_Right);
    ASSERT_EQ(1, w->RegisterCount());
    w->grdList->setFocus();
    w->grdList->setActiveCell(2, 1);
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("선택하신 세금계산서 내역을 삭제하시겠습니까?"), QStringLiteral("세금계산서 내역 삭제"),
                 ui::Answer::Yes)
            .expect(QStringLiteral("세금계산서 내역을 삭제했습니다.\r\n"
                                   "아래 파일이 없어 거래 내역의 발행 표시를 되돌리지 못했습니다.\r\n")
                    + QDir::toNativeSeparators(gone),
                AppTitle);
        drive::press(Qt::Key_Delete);
        EXPECT_FALSE(boxes.pending());
    }
    EXPECT_EQ(0, w->RegisterCount());
    EXPECT_TRUE(registerRows().isEmpty()) << "the invoice and its remembered rows are gone";
    EXPECT_FALSE(QFile::exists(gone)) << "no file is made in its place";
}

// Desk B deletes Bravo's invoice and issues one for Charlie, which takes the serial again; desk A,
// still listing Bravo's, deletes that serial: refused, Charlie's invoice and its marks stay, and the
// list shows what the register holds.
TEST_F(FrmTaxTest, ADeleteRemovesOnlyTheInvoiceTheListShowed)
{
    const auto c = march(TaxGrouping::ByUnitPrice);
    QString first, bravo, charlie;
    ASSERT_TRUE(record(c, *find(candidates(c), 2), &first));
    ASSERT_TRUE(record(c, *find(candidates(c), 1), &bravo));
    // Desk A is the window, on its own connection to the register; desk B is the fixture's.
    FrmTax* w = open();
    w->tabSection->setFocus();
    drive::press(Qt::Key_Right);
    ASSERT_EQ(2, w->RegisterCount());
    const int row = cell(w, FrmTax::ColSerial, 1) == bravo ? 1 : 2;
    ASSERT_EQ(bravo, cell(w, FrmTax::ColSerial, row));
    const QString bravoName = cell(w, FrmTax::ColName, row);

    ASSERT_TRUE(reg->DeleteTaxInvoice(listedInvoice(*reg, bravo)));
    ASSERT_TRUE(record(c, *find(candidates(c), 4), &charlie));
    ASSERT_EQ(bravo, charlie) << "the serial is taken again";
    const QStringList stored = registerRows();
    const QString marks = marked();

    w->grdList->setFocus();
    w->grdList->setActiveCell(2, row);
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("선택하신 세금계산서 내역을 삭제하시겠습니까?"), QStringLiteral("세금계산서 내역 삭제"),
            ui::Answer::Yes);
        boxes.expect(MsgChangedElsewhere, AppTitle);
        drive::press(Qt::Key_Delete);
        EXPECT_FALSE(boxes.pending());
        EXPECT_EQ(2, boxes.shown().size()) << boxes.shown().join(u'/').toStdString();
    }
    EXPECT_TRUE(stripTexts.isEmpty()) << "nothing reported deleted";
    EXPECT_EQ(stored, registerRows());
    EXPECT_EQ(marks, marked());
    ASSERT_EQ(2, w->RegisterCount());
    const int now = cell(w, FrmTax::ColSerial, 1) == charlie ? 1 : 2;
    EXPECT_EQ(QStringLiteral("잔액없음"), cell(w, FrmTax::ColName, now));
    EXPECT_NE(bravoName, cell(w, FrmTax::ColName, now));

    // Listed again, Charlie's invoice is the one the list shows, and its delete goes through.
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("선택하신 세금계산서 내역을 삭제하시겠습니까?"), QStringLiteral("세금계산서 내역 삭제"),
            ui::Answer::Yes);
        w->grdList->setFocus();
        w->grdList->setActiveCell(2, now);
        drive::press(Qt::Key_Delete);
    }
    EXPECT_EQ(1, w->RegisterCount());
    EXPECT_EQ(first, cell(w, FrmTax::ColSerial, 1));
}

// A year file that is there but is no database: the deletion is refused, naming that file and not
// the register.
TEST_F(FrmTaxTest, AnInvoiceWhoseYearFileIsNoDatabaseIsKeptNamingTheFile)
{
    const auto c = march(TaxGrouping::ByUnitPrice);
    QString serial;
    ASSERT_TRUE(record(c, *find(candidates(c), 1), &serial));
    const QString broken = yearPath;
    freshLedger(QStringLiteral("OIL2025.MDB"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }

    FrmTax* w = nullptr;
    {
        // March's candidates lie in that file too: the window says it cannot read it.
        ScriptedResponder refusal;
        refusal.expectContains(QFileInfo(broken).fileName());
        w = open();
    }
    w->tabSection->setFocus();
    drive::press(Qt::Key_Right);
    ASSERT_EQ(1, w->RegisterCount());
    w->grdList->setFocus();
    w->grdList->setActiveCell(2, 1);
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("선택하신 세금계산서 내역을 삭제하시겠습니까?"), QStringLiteral("세금계산서 내역 삭제"),
                 ui::Answer::Yes)
            .expectContains(QStringLiteral("오류번호 : "));
        drive::press(Qt::Key_Delete);
        EXPECT_FALSE(boxes.pending());
        ASSERT_EQ(2, boxes.requests().size());
        const QString shown = boxes.requests()[1].text;
        EXPECT_TRUE(shown.contains(QFileInfo(broken).fileName())) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("dbTax.mdb"), Qt::CaseInsensitive)) << shown.toStdString();
    }
    EXPECT_EQ(1, w->RegisterCount());
}

// A buyer whose March lines sum past what an invoice holds is named in Korean, by both ways of
// summing; the buyers after it are listed all the same.
TEST_F(FrmTaxTest, ABuyerPastTheRegistersRangeIsNamedAndTheOthersListed)
{
    addSale(5, QStringLiteral("큰손상회"), 1, QStringLiteral("등유"), 1, 1500000000, QStringLiteral("2026-03-05"));
    addSale(5, QStringLiteral("큰손상회"), 1, QStringLiteral("등유"), 1, 1500000000, QStringLiteral("2026-03-06"));
    const QString refused = QStringLiteral("아래 거래처는 금액이 세금계산서에 적을 수 있는 범위를 넘어 목록에 넣지 "
                                           "못했습니다.\r\n기간을 나누어 발행하십시오.\r\n\r\n큰손상회 (거래처 5)");
    FrmTax* w = nullptr;
    {
        ScriptedResponder answers;
        answers.expect(refused + QStringLiteral(" : 3,000,000,000원"), AppTitle);
        w = open();
        EXPECT_FALSE(answers.pending());
    }
    ASSERT_EQ(4, w->CandidateCount()) << "buyer 99 comes after buyer 5 and is still listed";
    for (int row = 1; row <= 4; ++row)
        EXPECT_NE("큰손상회", cell(w, FrmTax::ColName, row));
    EXPECT_EQ("99", cell(w, FrmTax::ColCuCode, 4));

    {
        ScriptedResponder answers;
        answers.expect(refused + QStringLiteral(" 2026-03 : 3,000,000,000원"), AppTitle);
        w->chkgun->click(); // by month, summed in one pass
        EXPECT_FALSE(answers.pending());
    }
    EXPECT_EQ(4, w->CandidateCount());
}

} // namespace frm_tax_test
