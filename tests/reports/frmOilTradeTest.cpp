// The totals per oil: which lines count in each mode, the period and counterpart filters, the print
// through OilTrade, and the window's keys.
#include "reports/frmOilTrade.h"

#include "app/frmMain.h"
#include "core/GridHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/ReportWindowFixture.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace frm_oil_trade_test {

namespace {

// Each test loads the dealer data, opens frmOilTrade through the main menu and reads the grid and
// the five total boxes back as text.
class frmOilTradeTest : public ReportWindowFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // The date given here is the window's today: the start box opens on 2026-03-09, so cases
        // that name that day match the default period.
        setUpReports(QDate(2026, 3, 9), QStringLiteral("oiltrade.pdf"));
    }

    void dealer()
    {
        // Sections 1 and 0 are the sale and purchase lines the two modes sum. The reservation, the
        // line with no oil name and the section-5 payment appear in no expected row, and the lines
        // of 2026-03-08 and 2026-03-10 lie outside the default day.
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES "
                              "(1, 0, '가나상회'), (2, 2, '도매상'), (3, 1, '정유공급')"),
            QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, DealDate, OCode, OilName, Quantity, SaleUnit, "
                           "DC, SaleAll, Collect, Reserve) VALUES "
                           "(1, 0, 1, '2026-03-09', 1, '등유', 100.5, 100000, 1000, 99000, 9000, 0),"
                           "(1, 2, 2, '2026-03-09', 1, '등유', 200, 200000, 0, 200000, 0, 0)," // another class adds up
                           "(1, 0, 1, '2026-03-09', 1, '등유', 50, 50000, 0, 50000, 0, 1)," // a reservation
                           "(1, 0, 1, '2026-03-08', 1, '보일러등유', 1.5, 1500, 0, 1500, 1500, 0)," // renamed
                           "(1, 0, 1, '2026-03-09', 2, '', 7, 7000, 0, 7000, 0, 0)," // no name
                           "(5, 0, 1, '2026-03-09', -1, '', 0, 0, 0, 0, 3000, 0)," // a payment
                           "(1, 0, 1, '2026-03-10', 2, 'kerosene', 3, 3000, 0, 3000, 0, 0),"
                           "(1, 0, 1, '2026-03-10', 2, 'KEROSENE', 2, 2000, 0, 2000, 0, 0)," // the database's case
                           "(0, 1, 3, '2026-03-09', 1, '등유', 1000, 700000, 0, 700000, 100000, 0)") });
    }

    // Mode 0 clicks the purchase entry and any other value the sale entry; the window is then
    // looked up by its object name.
    frmOilTrade* openWindow(int mode)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(mode == 0 ? QStringLiteral("mnu구매석유별") : QStringLiteral("mnu판매석유별"));
        auto* window = qobject_cast<frmOilTrade*>(ui::Forms::find(QStringLiteral("frmOilTrade")));
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Rows run from 1 to filledRows, so blank rows kept by a grown grid are skipped. Commas are
    // stripped so amounts compare as plain digits, e.g. 300,000 becomes 300000.
    static QStringList gridRows(frmOilTrade* w)
    {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 6; ++c)
                cells << GetCellText(w->grdList, c, r).remove(QLatin1Char(','));
            out << cells.join(u'|');
        }
        return out;
    }
    // Reads the total boxes in order with their thousands separators kept, so a total reads
    // 301,500 here but 301500 from gridRows.
    static QStringList sums(frmOilTrade* w)
    {
        QStringList out;
        for (QLineEdit* box : w->txtSum)
            out << box->text();
        return out;
    }

};

TEST_F(frmOilTradeTest, EachModeSumsItsLinesPerOilWithinTheFilters)
{
    dealer();
    frmOilTrade* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("판매 석유별 현황"));
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-03-09"));
    // Worked for "today": the 등유 lines of 100.5 and 200 from two customer classes add to 300.5,
    // shown as 300. The last column is SaleAll minus Collect: 99000 + 200000 - 9000 = 290000. For
    // "one customer" only the 100.5 line is left: 99000 - 9000 = 90000.
    const struct
    {
        const char* label;
        int mode;
        const char* first;
        const char* last;
        const char* search;
        const char* code;
        // 보일러등유 shares OCode 1 with 등유 yet gets its own row, so rows group by name. 'kerosene' and
        // 'KEROSENE' merge into one row under the first spelling, 3 + 2 = 5 litres. 1.5 litres
        // shows as 2.
        QStringList rows;
    } cases[] = {
        { "today", 1, "2026-03-09", "2026-03-09", "", "", { "등유|300|300000|1000|9000|290000" } },
        { "open start", 1, "", "2026-03-09", "", "",
            { "등유|300|300000|1000|9000|290000", "보일러등유|2|1500|0|1500|0" } },
        // A box that holds no date leaves its side open too.
        { "no dates", 1, "2026-13-40", "    -  -  ", "", "",
            { "등유|300|300000|1000|9000|290000", "보일러등유|2|1500|0|1500|0", "kerosene|5|5000|0|0|5000" } },
        { "start after end", 1, "2026-03-10", "2026-03-09", "", "", {} },
        { "one customer", 1, "2026-03-09", "2026-03-09", "가나", "1", { "등유|100|100000|1000|9000|90000" } },
        // A name typed and never searched for is searched by the button, which lists nothing then.
        { "typed, not chosen", 1, "2026-03-09", "2026-03-09", "없는이름", "", {} },
        { "purchase", 0, "2026-03-09", "2026-03-09", "", "", { "등유|1000|700000|0|100000|600000" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The returned pointer is dropped and w is used on, so each case relies on the menu entry
        // reaching the window already loaded.
        openWindow(c.mode);
        w->txtInput_1->setText(QString::fromLatin1(c.first));
        w->txtInput_2->setText(QString::fromLatin1(c.last));
        w->txtInput_0->setText(QString::fromUtf8(c.search));
        w->txtCusCode->setText(QString::fromLatin1(c.code));
        // Only the unknown name is expected to raise the no-customer message; every other case
        // runs with a responder that expects none.
        const bool typed = QString::fromUtf8(c.search) == QStringLiteral("없는이름");
        {
            ScriptedResponder answers; // no period message
            if (typed) answers.expect(QStringLiteral("검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요."));
            w->btnSearch_Click();
        }
        EXPECT_EQ(gridRows(w), c.rows);
        // An empty list must also reset every total to 0; the typed case is left out of this
        // check.
        if (c.rows.isEmpty() && !typed) {
            EXPECT_EQ(sums(w), QStringList(5, QStringLiteral("0")));
        }
    }
    w->txtInput_0->clear();
    w->txtInput_1->setText(QStringLiteral("2026-03-08"));
    w->txtInput_2->setText(QStringLiteral("2026-03-09"));
    // The start is set again after the menu entry, which opens the window on today's date.
    openWindow(1);
    w->txtInput_1->setText(QStringLiteral("2026-03-08"));
    w->btnSearch_Click();
    // From 2026-03-08 to 2026-03-09 the totals add the shown rows: 300 + 2 = 302 litres, 300000 +
    // 1500 = 301500, and collects of 9000 + 1500 = 10500.
    EXPECT_EQ(sums(w), (QStringList { "302", "301,500", "1,000", "10,500", "290,000" }));
}

TEST_F(frmOilTradeTest, KeysHintsAndTheGrowingGrid)
{
    dealer();
    frmOilTrade* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    // Shown and activated so the driven key presses reach the focused box.
    drive::showActive(w);
    EXPECT_FALSE(w->btnGubun->isVisible());
    EXPECT_FALSE(w->pnlState->isVisible());
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    // One counterpart of either class is offered.
    drive::typeText(QStringLiteral("도매"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("2"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));
    // The hint strip follows the focus to the start date box.
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("조회기간의 시작일자 입니다."));
    // Leaving a box that holds no date keeps its text.
    w->txtInput_1->setText(QStringLiteral("2026-13-40"));
    drive::press(Qt::Key_Down);
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-13-40"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_2"));

    // A from the grid goes to the counterpart box; F1 does nothing.
    w->grdList->setFocus();
    drive::press(Qt::Key_F1);
    EXPECT_EQ(drive::focusName(), QStringLiteral("grdList"));
    drive::press(Qt::Key_A);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));

    // Thirty-five more oils with codes 11 to 45, named with a two-digit number from 유종01 to 유종35,
    // all dated 2026-03-09.
    QStringList values;
    for (int oil = 1; oil <= 35; ++oil)
        values << QStringLiteral("(1, 0, 1, '2026-03-09', %1, '유종%2', 1, 100, 100)").arg(oil + 10).arg(oil, 2, 10, QLatin1Char('0'));
    exec({ QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, DealDate, OCode, OilName, Quantity, "
                          "SaleUnit, SaleAll) VALUES ")
        + values.join(u',') });
    w->txtInput_0->clear();
    w->txtInput_1->setText(QStringLiteral("2026-03-09"));
    w->btnSearch_Click();
    // Together with 등유, the day then has 36 rows, so the grid grows to 36.
    EXPECT_EQ(w->filledRows(), 36);
    EXPECT_EQ(w->grdList->maxRows(), 36);
    // An end before the start lists nothing; the grid keeps its 36 rows, but their cells are
    // emptied.
    w->txtInput_2->setText(QStringLiteral("2026-03-08"));
    w->btnSearch_Click();
    EXPECT_EQ(w->filledRows(), 0);
    EXPECT_EQ(w->grdList->maxRows(), 36);
    EXPECT_EQ(w->grdList->cellText(1, 4), QString());

    drive::press(Qt::Key_Escape);
    QApplication::processEvents();
    // Closing the window leaves no OilTrade table in the active database.
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("OilTrade"), true));
}

TEST_F(frmOilTradeTest, ThePrintWritesWholeQuantitiesAndTheClosingRow)
{
    dealer();
    exec({ QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, DealDate, OCode, OilName, Quantity, SaleUnit, "
                          "SaleAll) VALUES (1, 0, 1, '2026-03-09', 7, '경유', 101.5, 1000, 1000)") });
    frmOilTrade* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    // 300.5 in all: shown and printed whole, halves to even.
    EXPECT_EQ(gridRows(w).first(), QStringLiteral("등유|300|300000|1000|9000|290000"));
    // Both prints write Seq 1 to 3, so the table is emptied before each print writes; the third
    // row, all null, is the closing row.
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        // The file is removed first so that the text read back comes from this print.
        QFile::remove(pdfPath);
        w->btnPrint->click();
        // 경유 101.5 is written as 102 and 등유 300.5 as 300, halves going to the even number.
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM OilTrade ORDER BY Seq")),
            (QStringList { "1|등유|300|300000|1000|9000|290000", "2|경유|102|1000|0|0|1000", "3|<null>|<null>|<null>|<null>|<null>|<null>" }));
        const QString text = reporttest::pdfText(pdfPath);
        EXPECT_TRUE(text.contains(QStringLiteral("판매 석유별 현황"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2026-03-09 ~ 2026-03-09"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("경유"))) << text.toStdString();
        // 301,000 is the third column's total, 300000 + 1000.
        EXPECT_TRUE(text.contains(QStringLiteral("301,000"))) << "the total " << text.toStdString();
    }
    // On the printing connection, whose own table the print writes.
    ASSERT_GE(ActiveDB->execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON OilTrade BEGIN SELECT RAISE(IGNORE); END")), 0);
    QFile::remove(pdfPath);
    {
        ScriptedResponder answers;
        // The print then shows the deletion error under the app title and writes no PDF.
        answers.expect(QStringLiteral("데이터 삭제 중 오류 발생"), AppTitle);
        w->btnPrint->click();
    }
    EXPECT_FALSE(QFile::exists(pdfPath));
}

} // namespace

} // namespace frm_oil_trade_test
