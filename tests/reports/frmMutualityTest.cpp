// The per-partner ledger: which lines each mode, class and period lists, the four row kinds with
// their balances and the subtotal's own sums, the keys (search, F8, Esc), the print through
// Mutuality with its formatted texts, and the period payments list behind F8.
#include "reports/frmMutuality.h"

#include "app/frmMain.h"
#include "core/GridHelpers.h"
#include "customers/BalanceCheck.h"
#include "platform/print/PdfWords.h"
#include "platform/grid/Grid.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/rows/RowSource.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/FrmDeciList.h"
#include "reports/ReportFrame.h"
#include "reports/ReportWindowFixture.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <thread>

namespace frm_mutuality_test {

namespace {

class frmMutualityTest : public ReportWindowFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        setUpReports(QDate(2026, 3, 9), QStringLiteral("mutuality.pdf"));
    }

    // Each line is one kind the list, the subtotal or the carried balance tells apart.
    void dealer()
    {
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Addr1, Addr2, TotNoPay) VALUES "
                              "(1, 0, '가나상회', '02-123-4567', '서울 중구', '1-2', 100000),"
                              "(2, 2, '도매상', NULL, NULL, NULL, 50000),"
                              "(3, 1, '정유공급', NULL, NULL, NULL, 700000),"
                              "(4, 0, NULL, '031-555-0101', NULL, NULL, 1000)"),
            QStringLiteral(
                "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, Tel_Home, DealDate, DeciDate, OilName, Quantity, "
                "Cost, SaleUnit, DC, SaleAll, Collect, Reserve) VALUES "
                // one oil at one price on one day: one line
                "(1, 0, 1, '가나상회', '02-123-4567', '2026-03-09', NULL, '등유', 10, 1000, 10000, 500, 9500, 2000, 0),"
                "(1, 0, 1, '가나상회', '02-123-4567', '2026-03-09', NULL, '등유', 5.5, 1000, 5500, 0, 5500, 0, 0),"
                // another price: a line of its own
                "(1, 0, 1, '가나상회', '02-123-4567', '2026-03-09', NULL, '등유', 2, 1200, 2400, 0, 2400, 0, 0),"
                // two payments of a day: one row; an older file's discount on one comes off the balance too
                "(5, 0, 1, '가나상회', '02-123-4567', '2026-03-09', '2026-03-09', '', 0, 0, 0, 100, 0, 3000, 0),"
                "(5, 0, 1, '가나상회', '02-123-4567', '2026-03-09', '2026-03-09', NULL, 0, 0, 0, 0, 0, 1000, 0),"
                // a reservation: never listed, in the subtotal of its day
                "(1, 0, 1, '가나상회', '02-123-4567', '2026-03-10', NULL, '경유', 7, 1000, 7000, 0, 7000, 0, 1),"
                // written before the period, decided in it: only the subtotal counts it
                "(5, 0, 1, '가나상회', '02-123-4567', '2026-03-01', '2026-03-10', '', 0, 0, 0, 0, 0, 1000, 0),"
                // the same customer in the wholesale class
                "(1, 2, 1, '가나상회', '02-123-4567', '2026-03-09', NULL, '등유', 9, 1000, 9000, 0, 9000, 0, 0),"
                "(1, 0, 4, '', '031-555-0101', '2026-03-10', NULL, '등유', 1, 1000, 1000, 0, 1000, 0, 0),"
                "(1, 2, 2, '도매상', NULL, '2026-03-09', NULL, '경유', 20, 1000, 20000, 0, 20000, 0, 0),"
                "(0, 1, 3, '정유공급', NULL, '2026-03-09', NULL, '등유', 100, 900, 90000, 0, 90000, 0, 0),"
                "(5, 1, 3, '정유공급', NULL, '2026-03-09', '2026-03-09', '', 0, 0, 0, 0, 0, 40000, 0)") });
    }

    frmMutuality* openWindow(int mode)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(mode == 0 ? QStringLiteral("mnu구매상호별") : QStringLiteral("mnu판매고객별"));
        auto* window = qobject_cast<frmMutuality*>(ui::Forms::find(QStringLiteral("frmMutuality")));
        EXPECT_NE(window, nullptr);
        return window;
    }
    // One line per row, for messages a reader can follow.
    static std::string text(const QStringList& rows) { return rows.join(u'\n').toStdString(); }
    static QStringList gridRows(frmMutuality* w)
    {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 10; ++c)
                cells << GetCellText(w->grdList, c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList sums(frmMutuality* w)
    {
        QStringList out;
        for (QLineEdit* box : w->txtSum)
            out << box->text();
        return out;
    }

};

const QStringList kGeneralTwoDays = {
    "가나상회||<전기이월>||||||73700|1",
    "|2026-03-09|등유|16|1000|15500|500|2000|86700|1",
    "|2026-03-09|등유|2|1200|2400|0|0|89100|1",
    "|2026-03-09|<수금>||||100|4000|85000|",
    // the reservation and the payment decided on the 10th count here only: the rows' 16 + 2 litres
    // and the reservation's 7 (the lines hold 24.5)
    "||<소계>|25||24900|600|7000|91000|",
    "031-555-0101||<전기이월>||||||0|4",
    "|2026-03-10|등유|1|1000|1000|0|0|1000|4",
    "||<소계>|1||1000|0|0|1000|",
};

TEST_F(frmMutualityTest, EachModeClassPartnerAndPeriodListsItsOwnLines)
{
    dealer();
    frmMutuality* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("판매 고객별 현황"));
    EXPECT_EQ(w->grdList->cellText(6, 0), QStringLiteral("판매금액"));
    EXPECT_EQ(w->grdList->cellText(9, 0), QStringLiteral("미수잔액"));

    const struct
    {
        const char* label;
        int mode;
        bool wholesale;
        const char* first;
        const char* last;
        const char* code; // what the last search chose
        QStringList rows;
    } cases[] = {
        // 가나상회 carries 100000 + (3000 + 100 + 1000 + 1000) - (7500 + 5500 + 2400 + 7000 + 9000) into the 9th.
        { "general, one day", 1, false, "2026-03-09", "2026-03-09", "",
            { "가나상회||<전기이월>||||||73700|1", "|2026-03-09|등유|16|1000|15500|500|2000|86700|1",
                "|2026-03-09|등유|2|1200|2400|0|0|89100|1", "|2026-03-09|<수금>||||100|4000|85000|",
                "||<소계>|18||17900|600|6000|85000|" } },
        { "general, two days", 1, false, "2026-03-09", "2026-03-10", "", kGeneralTwoDays },
        { "one partner chosen", 1, false, "2026-03-09", "2026-03-10", "4", kGeneralTwoDays.mid(5) },
        // The subtotal's payments know no class; its goods lines do.
        { "wholesale", 1, true, "2026-03-09", "2026-03-09", "",
            { "가나상회||<전기이월>||||||73700|1", "|2026-03-09|등유|9|1000|9000|0|0|82700|1",
                "||<소계>|9||9000|100|4000|78600|", "도매상||<전기이월>||||||30000|2",
                "|2026-03-09|경유|20|1000|20000|0|0|50000|2", "||<소계>|20||20000|0|0|50000|" } },
        // Suppliers only: the customers' sales and collections stay out.
        { "purchase", 0, false, "2026-03-09", "2026-03-09", "",
            { "정유공급||<전기이월>||||||650000|3", "|2026-03-09|등유|100|900|90000|0|0|740000|3",
                "|2026-03-09|<지불>|||||40000|700000|", "||<소계>|100||90000|0|40000|700000|" } },
        { "start after end", 1, false, "2026-03-10", "2026-03-09", "", {} },
        { "a day without lines", 1, false, "2026-03-11", "2026-03-11", "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        openWindow(c.mode);
        if (c.wholesale) w->btnGubun->click();
        w->txtInput_1->setText(QString::fromLatin1(c.first));
        w->txtInput_2->setText(QString::fromLatin1(c.last));
        w->txtCusCode->setText(QString::fromLatin1(c.code));
        // The partner filter goes by the chosen code, whatever the box says.
        w->txtInput_0->clear();
        w->btnSearch->click();
        EXPECT_EQ(text(gridRows(w)), text(c.rows));
        if (c.rows.isEmpty()) {
            EXPECT_EQ(text(sums(w)), text(QStringList(5, QString())));
            EXPECT_EQ(w->grdList->maxRows(), 30);
        }
    }

    // Totals of the one-day list: the payment's discount counts as its subtotal counts it; subtotal rows do not.
    openWindow(1);
    EXPECT_EQ(text(sums(w)), text({ "18", "17,900", "600", "6,000", "85,000" }));
    // Opening rows blue, payment rows red, subtotal rows green, across all ten columns.
    EXPECT_EQ(w->grdList->cellForeColor(1, 1), QColor(0, 0, 255));
    EXPECT_EQ(w->grdList->cellForeColor(10, 1), QColor(0, 0, 255));
    EXPECT_EQ(w->grdList->cellForeColor(3, 2), QColor());
    EXPECT_EQ(w->grdList->cellForeColor(8, 4), QColor(255, 0, 0));
    EXPECT_EQ(w->grdList->cellBackColor(1, 5), QColor(192, 255, 192));
    EXPECT_EQ(w->grdList->cellBackColor(10, 5), QColor(192, 255, 192));
    // A rebuild takes the colours of the rows before away.
    w->txtInput_1->setText(QStringLiteral("2026-03-11"));
    w->txtInput_2->setText(QStringLiteral("2026-03-11"));
    w->btnSearch->click();
    EXPECT_EQ(w->grdList->cellBackColor(1, 5), QColor());
    EXPECT_EQ(w->grdList->cellForeColor(1, 1), QColor());
}

TEST_F(frmMutualityTest, TheGridKeepsALongerListsRowsAndFallsBackToThirty)
{
    QStringList trade;
    for (int code = 1; code <= 20; ++code)
        trade << QStringLiteral("(1, 0, %1, '고객', '2026-03-09', '등유', 1, 1000, 1000, 1000)").arg(code);
    exec({ QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, DealDate, OilName, Quantity, Cost, "
                          "SaleUnit, SaleAll) VALUES ")
        + trade.join(u',') });
    frmMutuality* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->filledRows(), 60);
    EXPECT_EQ(w->grdList->maxRows(), 61);
    w->txtCusCode->setText(QStringLiteral("5"));
    w->btnSearch->click();
    EXPECT_EQ(w->filledRows(), 3);
    EXPECT_EQ(w->grdList->maxRows(), 30);
    EXPECT_EQ(w->grdList->cellText(3, 4), QString());
}

TEST_F(frmMutualityTest, KeysSearchLiftTheFilterOpenThePeriodPaymentsAndClose)
{
    dealer();
    frmMutuality* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("    상호, 번지, 전화번호 4자리로 검색."));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("[기간내 수금내역 : F8]"));

    drive::typeText(QStringLiteral("가나"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtInput_0->text(), QStringLiteral("가나상회"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("    조회기간의 시작일자 입니다."));
    w->txtInput_2->setText(QStringLiteral("2026-03-10"));
    w->btnSearch->click();
    EXPECT_EQ(text(gridRows(w)), text(kGeneralTwoDays.mid(0, 5)));

    // No F1 here: the focus stays.
    w->txtInput_1->setFocus();
    drive::press(Qt::Key_F1);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));

    // Leaving the partner box empty lifts the filter.
    w->txtInput_0->setFocus();
    w->txtInput_0->clear();
    drive::press(Qt::Key_Down);
    EXPECT_EQ(w->txtCusCode->text(), QString());
    w->btnSearch->click();
    EXPECT_EQ(text(gridRows(w)), text(kGeneralTwoDays));

    // The strip: an opening row shows its customer, a payment or subtotal row empties it.
    w->grdList_Click(1, 1);
    EXPECT_EQ(w->lblCaption[0]->text(), QStringLiteral("가나상회"));
    EXPECT_EQ(w->lblCaption[2]->text(), QStringLiteral("서울 중구 1-2"));
    w->grdList_Click(1, 4);
    EXPECT_EQ(w->lblCaption[0]->text(), QString());
    EXPECT_TRUE(w->pnlState->isVisible());

    // F8: the collections of general customers decided in the ledger's period.
    int opened = 0;
    {
        ModalScript script([&](QDialog* dialog) {
            ++opened;
            auto* list = qobject_cast<FrmDeciList*>(dialog);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->windowTitle(), QStringLiteral("기간내 수금내역"));
            EXPECT_EQ(list->txtInput_0->text(), QStringLiteral("2026-03-09"));
            EXPECT_EQ(list->txtInput_1->text(), QStringLiteral("2026-03-10"));
            EXPECT_EQ(list->filledRows(), 4);
            EXPECT_EQ(list->grdList->cellText(1, 1), QStringLiteral("가나상회"));
            EXPECT_EQ(list->grdList->cellText(3, 3), QStringLiteral("1000"));
            EXPECT_EQ(list->grdList->cellText(1, 4), QStringLiteral("< 소   계 >"));
            EXPECT_EQ(list->txtSum->text(), QStringLiteral("5,000"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::keyClick(w->grdList, Qt::Key_F8);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(ui::Forms::isLoaded<FrmDeciList>());

    // Esc closes the window.
    // The list prints from itself: the year file holds no work table for it.
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("Mutuality"), true));
    QTest::keyClick(w->grdList, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmMutuality>());
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("Mutuality"), true));
}

// What the print lays out, row by row ("<null>" for a Null), in the given columns or all of them.
QStringList printedRows(const frmMutuality* w, const std::vector<int>& columns = {})
{
    const auto rows = MutualityPrintRows(std::make_shared<const MutualitySheet>(w->sheet()), w->mode());
    std::vector<int> shown = columns;
    if (shown.empty())
        for (int c = 0; c < rows->columns().size(); ++c)
            shown.push_back(c);
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r) {
        QStringList cells;
        for (const int c : shown) {
            const QVariant v = rows->value(r, c);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

TEST_F(frmMutualityTest, PrintLaysOutTheFormattedRowsAndWritesNothingToTheYearFile)
{
    dealer();
    // Longer than the work table's 30 characters: cut there, the row kept.
    const QString longName = QStringLiteral("가나다라마바사아자차").repeated(4);
    exec({ QStringLiteral("UPDATE Trade SET CuComp = '%1' WHERE CuCode = 1").arg(longName) });
    frmMutuality* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    w->txtInput_2->setText(QStringLiteral("2026-03-10"));
    w->btnSearch->click();
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        QFile::remove(pdfPath);
        w->btnPrint->click();
        EXPECT_EQ(text(printedRows(w)),
            text(QStringList {
                "1|" + longName.left(30) + "||<전기이월>|0|0| | | |73,700",
                "2||2026-03-09|등유|16|1,000|15,500|500|2,000|86,700",
                "3||2026-03-09|등유|2|1,200|2,400|0| |89,100",
                "4||2026-03-09|<수금>|0|0| |100|4,000|85,000",
                "5|||<소계>|25|0|24,900|600|7,000|91,000",
                "6|031-555-0101||<전기이월>|0|0| | | | ",
                "7||2026-03-10|등유|1|1,000|1,000|0| |1,000",
                "8|||<소계>|1|0|1,000|0| |1,000",
            }));
        const QString text = reporttest::pdfText(pdfPath);
        EXPECT_TRUE(text.contains(QStringLiteral("판매 고객별 현황"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2026-03-10"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("73,700"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("미수잔액"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("86,000"))) << "the balance total " << text.toStdString();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The print reads the list itself: the year file gains no table and the other desk no wait.
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("Mutuality"), true));
}

// An older file's payment carries a discount, which the ledger took off the balance with the payment
// (the register's balance check agrees). The receivables and the per-partner ledger carry the balance
// by the same rule: a customer with nothing before the period carries 0 into it, the payment row
// takes both off, and its subtotal counts the discount the total counts.
TEST_F(frmMutualityTest, AnOlderFilesPaymentDiscountComesOffAsTheLedgerTookIt)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                          "(7, 0, '다온상회', 0, 3000)"),
        QStringLiteral(
            "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, DealDate, DeciDate, OilName, Quantity, Cost, "
            "SaleUnit, DC, SaleAll, Collect, Reserve) VALUES "
            "(1, 0, 7, '다온상회', '2026-03-05', NULL, '등유', 10, 1000, 10000, 0, 10000, 0, 0),"
            "(5, 0, 7, '다온상회', '2026-03-06', '2026-03-06', '', 0, 0, 10000, 500, 10000, 9500, 0),"
            "(1, 0, 7, '다온상회', '2026-03-20', NULL, '등유', 3, 1000, 3000, 0, 3000, 0, 0)") });
    const BalanceCheckResult check = CheckBalances(ActiveDB);
    ASSERT_TRUE(check.ok);
    ASSERT_TRUE(check.corrections.isEmpty()) << BalanceCheckMessage(check.corrections).toStdString();

    frmMutuality* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    w->txtInput_1->setText(QStringLiteral("2026-03-01"));
    w->txtInput_2->setText(QStringLiteral("2026-03-31"));
    w->btnSearch->click();
    EXPECT_EQ(text(gridRows(w)),
        text({ "다온상회||<전기이월>||||||0|7", "|2026-03-05|등유|10|1000|10000|0|0|10000|7",
            "|2026-03-06|<수금>||||500|9500|0|", "|2026-03-20|등유|3|1000|3000|0|0|3000|7",
            "||<소계>|13||13000|500|9500|3000|" }));
    EXPECT_EQ(text(sums(w)), text({ "13", "13,000", "500", "9,500", "3,000" }));
    // Carried into the payment's day: the whole sale it is about to settle.
    w->txtInput_1->setText(QStringLiteral("2026-03-06"));
    w->btnSearch->click();
    EXPECT_EQ(GetCellText(w->grdList, 9, 1), QStringLiteral("10000"));

    w->txtInput_1->setText(QStringLiteral("2026-03-01"));
    w->btnSearch->click();
    QFile::remove(pdfPath);
    w->btnPrint->click();
    EXPECT_EQ(printedRows(w).value(2), QStringLiteral("3||2026-03-06|<수금>|0|0| |500|9,500|0"));
    const PdfText printed = readPdfWords(pdfPath);
    ASSERT_TRUE(printed.ok);
    const QList<PdfWord> label = printed.find(QStringLiteral("합계"));
    ASSERT_EQ(label.size(), 1);
    QList<PdfWord> onLine;
    for (const PdfWord& word : printed.words)
        if (word.page == label[0].page && std::abs(word.top - label[0].top) < 0.03 && word.left > label[0].right)
            onLine << word;
    std::sort(onLine.begin(), onLine.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
    QStringList totals;
    for (const PdfWord& word : onLine)
        totals << word.text;
    EXPECT_EQ(totals, (QStringList { "13", "13,000", "500", "9,500", "3,000" }));

    // The receivables of the same month: nothing carried, the discount beside the sales.
    ui::Forms::get<frmMain>()->MenuClick(QStringLiteral("mnu판매미수금"));
    auto* amount = qobject_cast<ReportFrame*>(ui::Forms::find(QStringLiteral("frmAmount")));
    ASSERT_NE(amount, nullptr);
    amount->txtInput_1->setText(QStringLiteral("2026-03-01"));
    amount->txtInput_2->setText(QStringLiteral("2026-03-31"));
    amount->btnSearch->click();
    ASSERT_EQ(amount->filledRows(), 1);
    QStringList cells;
    for (int c = 1; c <= 6; ++c)
        cells << GetCellText(amount->grdList, c, 1);
    EXPECT_EQ(cells.join(u'|'), QStringLiteral("다온상회|0|13000|500|9500|3000"));
}

TEST_F(frmMutualityTest, AnEmptyListPrintsNoRowsAndPurchaseModeItsOwnTexts)
{
    dealer();
    frmMutuality* w = openWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("구매 상호별 현황"));
    EXPECT_FALSE(w->btnGubun->isVisible());
    w->btnPrint->click();
    EXPECT_EQ(text(printedRows(w, { 0, 3, 8, 9 })),
        text(QStringList { "1|<전기이월>| |650,000", "2|등유| |740,000", "3|<지불>|40,000|700,000",
            "4|<소계>|40,000|700,000" }));
    const QString text = reporttest::pdfText(pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("구매 상호별 현황"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("미불잔액"))) << text.toStdString();

    w->txtInput_1->setText(QStringLiteral("2026-03-11"));
    w->txtInput_2->setText(QStringLiteral("2026-03-11"));
    w->btnSearch->click();
    QFile::remove(pdfPath);
    w->btnPrint->click();
    EXPECT_TRUE(printedRows(w).isEmpty());
    EXPECT_TRUE(reporttest::pdfText(pdfPath).contains(QStringLiteral("구매 상호별 현황")));
}

// Past a hundred partners the carried balances come from one pass over the ledger instead of a lookup
// each: every partner's rows, balances and subtotal are still those it has listed alone, and the
// totals those of its rows.
TEST_F(frmMutualityTest, ManyPartnersListWhatEachListsAlone)
{
    constexpr int kPartners = 130;
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, TotNoPay) "
                          "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                          "SELECT x, 0, '고객' || x, '010-' || x, x * 1000 FROM n")
               .arg(kPartners),
        // Lines before the period (they move the carried balance), in it, a payment on some days,
        // and one line after it.
        QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, Tel_Home, DealDate, DeciDate, OilName, "
                       "Quantity, Cost, SaleUnit, DC, SaleAll, Collect, Reserve) "
                       "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                       "SELECT CASE WHEN x % 5 = 0 THEN 5 ELSE 1 END, 0, x % %2 + 1, "
                       "CASE WHEN x % 7 = 0 THEN '' ELSE '고객' || (x % %2 + 1) END, '010-' || (x % %2 + 1), "
                       "date('2026-02-20', '+' || (x % 23) || ' days'), date('2026-02-20', '+' || (x % 23) || ' days'), "
                       "CASE WHEN x % 5 = 0 THEN '' ELSE '등유' END, x % 9 + 0.5, 1000 + x % 3 * 100, x * 10, "
                       "x % 4 * 10, x * 10 - x % 4 * 10, x % 6 * 100, 0 FROM n")
            .arg(kPartners * 8)
            .arg(kPartners) });
    ReportFilter all;
    all.first = QStringLiteral("2026-03-01");
    all.last = QStringLiteral("2026-03-10");
    const std::optional<MutualitySheet> sheet = ReadMutualityList(ActiveDB, all);
    ASSERT_TRUE(sheet);
    const auto lines = [](const MutualityRows& rows) {
        QStringList out;
        for (const MutualityRow& r : rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(int(r.kind))
                       .arg(r.code)
                       .arg(r.name, r.date, r.oil)
                       .arg(r.quantity)
                       .arg(r.sale)
                       .arg(r.collect)
                       .arg(r.balance);
        return out;
    };
    QStringList alone;
    qint64 balanceTotal = 0;
    std::set<qint64> partners;
    for (const MutualityRow& r : sheet->rows)
        partners.insert(r.code);
    ASSERT_GT(partners.size(), size_t(100));
    for (qint64 code : partners) {
        ReportFilter one = all;
        one.codeFilter = true;
        one.code = code;
        const std::optional<MutualitySheet> own = ReadMutualityList(ActiveDB, one);
        ASSERT_TRUE(own);
        alone << lines(own->rows);
        balanceTotal += own->balanceTotal;
    }
    EXPECT_EQ(text(lines(sheet->rows)), text(alone));
    EXPECT_EQ(sheet->balanceTotal, balanceTotal);
}

// A year's print is tens of thousands of pages: the busy pointer stays until the last of them is out,
// straight to the printer and from the preview's print button alike, and is gone after.
TEST_F(frmMutualityTest, TheBusyPointerShowsUntilEveryPageIsOut)
{
    dealer();
    frmMutuality* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    std::vector<bool> busyWhilePrinting;
    const QString path = pdfPath;
    report::setPrintTargetHook([&busyWhilePrinting, path](const report::PrintTarget&) {
        const QCursor* cursor = QApplication::overrideCursor();
        busyWhilePrinting.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        return report::PrintTarget { QString(), path };
    });

    w->btnPrint->click();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    report::setPreviewFirst(true);
    w->btnPrint->click();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the preview is open for the operator";
    report::ReportPreview* preview = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<report::ReportPreview*>(top)) preview = found;
    ASSERT_NE(preview, nullptr);
    preview->findChild<QPushButton*>(QStringLiteral("btnPrint"))->click();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    delete preview;

    EXPECT_EQ(busyWhilePrinting, (std::vector<bool> { true, true }));
    EXPECT_FALSE(reporttest::pdfText(pdfPath).isEmpty());
}

// The printed texts of each row kind: zeros as the page has them, figures whole with separators.
TEST(MutualityPrintTexts, ZerosAndFiguresByRowKind)
{
    const auto row = [](MutualityKind kind, double quantity, double cost, qint64 sale, qint64 dc, qint64 collect,
                         qint64 balance) {
        MutualityRow r;
        r.kind = kind;
        r.name = QStringLiteral("가'나");
        r.date = QStringLiteral("2026-03-09");
        r.oil = QStringLiteral("등유");
        r.quantity = quantity;
        r.cost = cost;
        r.sale = sale;
        r.dc = dc;
        r.collect = collect;
        r.balance = balance;
        return r;
    };
    const struct
    {
        const char* label;
        MutualityRow row;
        int mode;
        QStringList texts;
    } cases[] = {
        { "opening, no balance", row(MutualityKind::Opening, 0, 0, 0, 0, 0, 0), 1,
            { "가'나", "", "<전기이월>", "0", "0", " ", " ", " ", " " } },
        { "opening, owed", row(MutualityKind::Opening, 0, 0, 0, 0, 0, -1234567), 1,
            { "가'나", "", "<전기이월>", "0", "0", " ", " ", " ", "-1,234,567" } },
        { "goods line, halves to even", row(MutualityKind::Goods, 12, 1234.5, 14814, 0, 0, 0), 1,
            { "", "2026-03-09", "등유", "12", "1,234", "14,814", "0", " ", "0" } },
        { "payment, purchase", row(MutualityKind::Payment, 0, 0, 0, 0, 5000, 0), 0,
            { "", "2026-03-09", "<지불>", "0", "0", " ", "0", "5,000", "0" } },
        { "subtotal past 32 bits", row(MutualityKind::Subtotal, 3, 0, 3000000000, 0, 0, 3000000000), 1,
            { "", "", "<소계>", "3", "0", "3,000,000,000", "0", " ", "3,000,000,000" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<QString> texts = MutualityPrintTexts(c.row, c.mode);
        EXPECT_EQ(QStringList(texts.begin(), texts.end()).join(u'|').toStdString(), c.texts.join(u'|').toStdString());
    }
}

class FrmDeciListTest : public CustomerFixture
{
protected:
    void TearDown() override
    {
        ui::Forms::destroyAll();
        CustomerFixture::TearDown();
    }
    static std::string lines(FrmDeciList* w)
    {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r)
            out << QStringList { w->grdList->cellText(1, r), w->grdList->cellText(2, r), w->grdList->cellText(3, r),
                       w->grdList->cellText(4, r) }
                       .join(u'|');
        return out.join(u'\n').toStdString();
    }
};

TEST_F(FrmDeciListTest, PaymentsByCounterpartWithSubtotalsGrowingPastFiveHundredRows)
{
    exec({ QStringLiteral(
        "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, Tel_Home, DealDate, DeciDate, Collect) VALUES "
        "(5, 1, 7, '', '02-777-0000', '2026-02-01', '2026-03-01', 100),"
        "(5, 1, 7, '', '02-777-0000', '2026-03-31', '2026-03-31', 200),"
        "(5, 1, 7, '', '02-777-0000', '2026-03-31', '2026-04-01', 999)," // the day after
        "(5, 0, 7, '', '02-777-0000', '2026-03-05', '2026-03-05', 999)," // another class
        "(5, 1, 8, '정유', NULL, '2026-03-02', '2026-03-02', 50)") });
    FrmDeciList* w = ui::Forms::get<FrmDeciList>();
    w->InitForm(1, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("기간내 지불내역"));
    EXPECT_EQ(w->grdList->cellText(3, 0), QStringLiteral("지불금액"));
    EXPECT_EQ(lines(w), QStringList({ "02-777-0000|2026-03-01|100|7", "|2026-03-31|200|7", "< 소   계 >||300|",
                            "정유|2026-03-02|50|8", "< 소   계 >||50|" })
                            .join(u'\n')
                            .toStdString());
    EXPECT_EQ(w->grdList->cellBackColor(4, 3), QColor(192, 255, 192));
    EXPECT_EQ(w->txtSum->text(), QStringLiteral("350"));
    EXPECT_EQ(w->grdList->maxRows(), 500);

    // 600 payments of one supplier: every line is listed, the total counts them all.
    QStringList many;
    for (int i = 0; i < 600; ++i)
        many << QStringLiteral("(5, 1, 9, '많음', '2026-03-15', '2026-03-15', 10)");
    exec({ QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, DealDate, DeciDate, Collect) VALUES ")
        + many.join(u',') });
    w->btnFind->click();
    EXPECT_EQ(w->filledRows(), 606);
    EXPECT_GE(w->grdList->maxRows(), 606);
    EXPECT_EQ(w->grdList->cellText(1, 606), QStringLiteral("< 소   계 >"));
    EXPECT_EQ(w->grdList->cellText(3, 606), QStringLiteral("6000"));
    EXPECT_EQ(w->txtSum->text(), QStringLiteral("6,350"));

    // Another period: the lines and subtotal colours before are gone.
    w->txtInput_0->setText(QStringLiteral("2026-03-02"));
    w->txtInput_1->setText(QStringLiteral("2026-03-02"));
    w->btnFind->click();
    EXPECT_EQ(lines(w), QStringList({ "정유|2026-03-02|50|8", "< 소   계 >||50|" }).join(u'\n').toStdString());
    EXPECT_EQ(w->grdList->cellBackColor(1, 3), QColor());
    EXPECT_EQ(w->grdList->cellText(3, 5), QString());

    // Nothing in the period: an empty grid and a total of 0; a day that does not exist is said so.
    w->txtInput_0->setText(QStringLiteral("2026-05-01"));
    w->txtInput_1->setText(QStringLiteral("2026-05-31"));
    w->btnFind->click();
    EXPECT_EQ(w->filledRows(), 0);
    EXPECT_EQ(w->txtSum->text(), QStringLiteral("0"));
    w->txtInput_1->setText(QStringLiteral("2026-13-40"));
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("검색 날짜를 잘못입력하였습니다. 다시 입력하여 주십시요."), AppTitle);
        w->btnFind->click();
    }
    EXPECT_EQ(w->filledRows(), 0);
}

// Memory runs out while the year's lines are read on the parts' threads: the search fails and says
// so, the list and totals shown again are those it was to replace, and the next search works.
TEST_F(frmMutualityTest, ASearchThatRunsOutOfMemorySaysSoAndKeepsTheList)
{
    dealer();
    frmMutuality* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    w->txtInput_1->setText(QStringLiteral("2026-01-01"));
    w->txtInput_2->setText(QStringLiteral("2026-12-31"));
    w->btnSearch->click();
    const QStringList rows = gridRows(w);
    const QStringList totals = sums(w);
    ASSERT_FALSE(rows.isEmpty());

    w->txtInput_1->setText(QStringLiteral("2026-03-10"));
    // The memory runs out once: what the failed search took is back for the list it replaced.
    auto ranOut = std::make_shared<std::atomic<bool>>(false);
    shell::SetBlockFaultForTests([ranOut](std::size_t) { return !ranOut->exchange(true); });
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("메모리가 부족합니다."));
        w->btnSearch->click();
        EXPECT_EQ(answers.shown().size(), 1);
    }
    shell::SetBlockFaultForTests({});
    EXPECT_EQ(text(gridRows(w)), text(rows));
    EXPECT_EQ(text(sums(w)), text(totals));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    w->btnSearch->click();
    EXPECT_NE(text(gridRows(w)), text(rows));
    EXPECT_FALSE(gridRows(w).isEmpty());
}

// A second search lets go of the list shown before it reads the next: the two are never in memory
// at once. The window is watched from its own thread as the new list takes its memory.
TEST_F(frmMutualityTest, ASecondSearchLetsGoOfTheListShownBeforeReadingTheNext)
{
    dealer();
    frmMutuality* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    expectASecondSearchLetsGoOfTheFirst(w, [w] { return !gridRows(w).isEmpty(); });
}

} // namespace

} // namespace frm_mutuality_test
