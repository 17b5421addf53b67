// The last trade dates: which line stands for each counterpart group (its latest day's), the list's order and filters,
// the print through LastDate with the group's own date, and the window's keys.
#include "reports/frmLastDate.h"

#include "app/frmMain.h"
#include "core/GridHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Widgets.h"
#include "reports/ReportWindowFixture.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace frm_last_date_test {

namespace {

// Sets up a fixture for the last-trade-date window: a dealer's customers and trades go into the
// database, the window opens through the main menu, and the grid and total boxes are read back as
// plain strings.
class frmLastDateTest : public ReportWindowFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // The base SetUp runs first, then reports are set up with a date and a PDF name; the print
        // test reads that file back through pdfPath and removes it before each print.
        setUpReports(QDate(2026, 7, 1), QStringLiteral("lastdate.pdf"));
    }

    // Lines entered in Code order; 가나상회's last entered line (11) carries an earlier date than
    // the one before it, a delivery written down late, and its renamed lines form a group of their own.
    void dealer()
    {
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Addr1, Addr2) VALUES "
                              "(1, 0, '가나상회', '02-123-4567', '서울 중구', '1-2'),"
                              "(2, 0, '나라', NULL, NULL, NULL),"
                              "(3, 2, '도매상', NULL, NULL, NULL),"
                              "(4, 1, '정유공급', '031-555-1234', '수원', '9')"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, CuName, CuAddr1, DealDate, "
                           "OilName, Quantity, SaleUnit, DC, SaleAll, Collect, Reserve) VALUES "
                           "(10, 1, 0, 1, '가나상회', '김', '서울 중구', '2026-05-01', '경유', 100, 90000, 0, 90000, 0, 0),"
                           "(11, 1, 0, 1, '가나상회', '김', '서울 중구', '2026-02-01', '등유', 12.5, 30000, 1000, 29000, 29000, 0),"
                           "(12, 1, 0, 1, '가나상회', '김', '서울 중구', '2026-06-01', '등유', 1, 1000, 0, 1000, 0, 1),"
                           "(13, 1, 0, 2, '나라', NULL, NULL, '2026-01-15', '등유', 13.5, 20000, 0, 20000, 5000, 0),"
                           "(14, 1, 2, 3, '도매상', NULL, NULL, '2026-03-01', '경유', 200, 150000, 0, 150000, 0, 0),"
                           "(15, 0, 1, 4, '정유공급', NULL, NULL, '2026-04-01', '등유', 1000, 700000, 0, 700000, 100000, 0),"
                           "(16, 1, 0, 1, '가나상회(신)', '김', '서울 중구', '2026-03-05', '등유', 2, 2000, 0, 2000, 0, 0),"
                           "(17, 5, 0, 1, '가나상회', '김', '서울 중구', '2026-06-20', '', 0, 0, 0, 0, 7000, 0)") });
    }

    // Mode 0 opens the purchase menu and any other value opens the sale menu. The window is then
    // looked up by its form name, and the tests go on using the pointer from their first call
    // after later menu clicks.
    frmLastDate* openWindow(int mode)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(mode == 0 ? QStringLiteral("mnu최종구매일") : QStringLiteral("mnu최종판매일"));
        auto* window = qobject_cast<frmLastDate*>(ui::Forms::find(QStringLiteral("frmLastDate")));
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Each row from 1 to filledRows becomes its nine cells joined with '|'. Thousands commas are
    // stripped, so "90,000" compares as "90000".
    static QStringList gridRows(frmLastDate* w)
    {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 9; ++c)
                cells << GetCellText(w->grdList, c, r).remove(QLatin1Char(','));
            out << cells.join(u'|');
        }
        return out;
    }
    // Returns the texts of the total boxes in txtSum order, commas kept, so the check at the end
    // of the first test reads "112,000".
    static QStringList sums(frmLastDate* w)
    {
        QStringList out;
        for (QLineEdit* box : w->txtSum)
            out << box->text();
        return out;
    }

};

// Columns in the expected rows are name, MM-DD date, oil, quantity, amount, DC, collected, balance
// and customer code. Quantity 13.5 shows as 14. The balance is the amount less the collected sum
// in these rows: 20000 − 5000 = 15000.
TEST_F(frmLastDateTest, EachGroupShowsItsLatestDaysLineOldestFirst)
{
    dealer();
    frmLastDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    const struct
    {
        const char* label;
        int mode;
        bool wholesale;
        const char* search; // typed text
        const char* code; // what the last search chose
        QStringList rows;
    } cases[] = {
        // Line 10 stands for 가나상회, its latest delivery, though line 11 was entered after it; the
        // reservation never counts.
        { "general", 1, false, "", "",
            { "나라|01-15|등유|14|20000|0|5000|15000|2", "가나상회(신)|03-05|등유|2|2000|0|0|2000|1",
                "가나상회|05-01|경유|100|90000|0|0|90000|1" } },
        { "wholesale", 1, true, "", "", { "도매상|03-01|경유|200|150000|0|0|150000|3" } },
        { "purchase", 0, false, "", "", { "정유공급|04-01|등유|1000|700000|0|100000|600000|4" } },
        { "one customer", 1, false, "가나", "1",
            { "가나상회(신)|03-05|등유|2|2000|0|0|2000|1", "가나상회|05-01|경유|100|90000|0|0|90000|1" } },
        // A name typed but never searched for chooses nobody: the button searches it and lists nothing.
        { "typed, not chosen", 1, false, "없는이름", "", {} },
    };
    // Every case reopens the window through the menu. The one-customer case after the wholesale
    // case lists general groups again, so the reopen undoes the wholesale toggle that btnGubun
    // set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        openWindow(c.mode);
        if (c.wholesale) w->btnGubun->click();
        w->txtInput_0->setText(QString::fromUtf8(c.search));
        // The code box, not the typed text, holds the search's choice. With "가나" and code 1, both
        // 가나상회 groups list, oldest first: 03-05, then 05-01.
        w->txtCusCode->setText(QString::fromLatin1(c.code));
        // Only the unknown name makes the search raise the no-customer message, so the responder
        // expects it only in that case.
        const bool typed = QString::fromUtf8(c.search) == QStringLiteral("없는이름");
        {
            ScriptedResponder answers;
            if (typed) answers.expect(QStringLiteral("검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요."));
            w->btnSearch_Click();
        }
        EXPECT_EQ(gridRows(w), c.rows);
        if (c.rows.isEmpty() && !typed) {
            EXPECT_EQ(sums(w), QStringList(5, QStringLiteral("0")));
        }
    }
    w->txtInput_0->clear();
    openWindow(1);
    // With the general list back, the totals add up its three rows: 14 + 2 + 100 = 116 in
    // quantity, 20000 + 2000 + 90000 = 112,000 in amount, 5,000 collected and 112,000 − 5,000 =
    // 107,000 still to pay.
    EXPECT_EQ(sums(w), (QStringList { "116", "112,000", "0", "5,000", "107,000" }));

    // Of two lines of the latest day the one entered last stands; a line without a date never
    // hides a dated one.
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, DealDate, OilName, Quantity, "
                          "SaleUnit, DC, SaleAll, Collect, Reserve) VALUES "
                          "(18, 1, 0, 2, '나라', '2026-01-20', '경유', 1, 1000, 0, 1000, 0, 0),"
                          "(19, 1, 0, 2, '나라', '2026-01-20', '등유', 2, 2000, 0, 2000, 0, 0),"
                          "(20, 1, 0, 2, '나라', NULL, '등유', 3, 3000, 0, 3000, 0, 0)") });
    w->btnSearch_Click();
    EXPECT_EQ(gridRows(w).value(0), QStringLiteral("나라|01-20|등유|2|2000|0|0|2000|2"));
}

// Checks that the purchase and sale modes each set their own title, column headers, wholesale
// toggle and info strip, and that WholeFlag decides whether wholesale customers can be listed.
TEST_F(frmLastDateTest, ModesSetCaptionsHeadersAndTheClassRow)
{
    dealer();
    frmLastDate* w = openWindow(0);
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("최종 구매일자 현황 조회"));
    EXPECT_EQ(w->grdList->cellText(5, 0), QStringLiteral("구매금액"));
    EXPECT_EQ(w->grdList->cellText(8, 0), QStringLiteral("미불잔액"));
    EXPECT_FALSE(w->btnGubun->isVisible());
    EXPECT_FALSE(w->txtInput_1->isVisible()) << "no period";
    // The strip serves suppliers too.
    EXPECT_TRUE(w->pnlState->isVisible());
    // Clicking the first row fills the strip from the Customer table: 031-555-1234 is stored only
    // on the customer, not on the trade line.
    w->grdList_Click(1, 1);
    EXPECT_EQ(w->lblCaption[0]->text(), QStringLiteral("정유공급"));
    EXPECT_EQ(w->lblCaption[1]->text(), QStringLiteral("031-555-1234"));

    openWindow(1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("최종 판매일자 현황 조회"));
    EXPECT_EQ(w->grdList->cellText(7, 0), QStringLiteral("수금금액"));
    EXPECT_TRUE(w->btnGubun->isVisible());
    // Forms are destroyed so that the next menu click builds the window afresh with WholeFlag off.
    // The toggle is then hidden and only the three general groups list.
    ui::Forms::destroyAll();
    WholeFlag = false;
    w = openWindow(1);
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    EXPECT_FALSE(w->btnGubun->isVisible());
    EXPECT_EQ(w->filledRows(), 3) << "general customers only";
}

// Checks focus, hint text and keys: Enter in the search box only picks a customer, F1 returns to
// the search box, and Escape closes the window.
TEST_F(frmLastDateTest, KeysSearchAndHints)
{
    dealer();
    frmLastDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("상호, 번지, 전화번호 뒤 4자리로 검색하십시오.(전체검색:빈칸)"));
    drive::typeText(QStringLiteral("나라"));
    drive::press(Qt::Key_Return);
    // Enter on a known name stores that customer's code (나라 is code 2) and keeps the typed text as
    // it was.
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("2"));
    EXPECT_EQ(w->txtInput_0->text(), QStringLiteral("나라"));
    // The search only chose: the list is rebuilt by the search button.
    EXPECT_EQ(w->filledRows(), 3);
    w->btnSearch->click();
    EXPECT_EQ(gridRows(w), QStringList { "나라|01-15|등유|14|20000|0|5000|15000|2" });

    w->grdList->setFocus();
    // The hint belongs to the search box; when the grid takes focus, the hint line is emptied.
    EXPECT_EQ(w->pnlComment->text(), QString());
    drive::press(Qt::Key_F1);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요."));
        w->txtInput_0->setText(QStringLiteral("없는이름"));
        drive::press(Qt::Key_Return);
    }
    // After the no-customer message, focus stays in the search box so the name can be typed again.
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));

    // The LastDate table exists while the window is open. Closing with Escape, with events
    // processed so the close completes, leaves the window unloaded and the table gone.
    EXPECT_TRUE(ActiveDB->findTable(QStringLiteral("LastDate"), true));
    drive::press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmLastDate>());
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("LastDate"), true));
}

// A supplier with a long name on the purchase list: the name shows whole, and so does every other
// column inside the list, with no sideways scroll bar; each total box, under its column, is wide
// enough for its figure (380,000 still to pay).
TEST_F(frmLastDateTest, EveryColumnAndTotalShowsAtTheWindowsSize)
{
    // The supplier is given a long name so that the name column and the total boxes must be sized
    // to fit it.
    const QString name = QStringLiteral("대한석유주식회사울산공장영업소");
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (4, 1, '%1')").arg(name),
        QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, DealDate, OilName, Quantity, "
                       "SaleUnit, DC, SaleAll, Collect, Reserve) VALUES (15, 0, 1, 4, '%1', '2026-04-01', '등유', "
                       "1000, 480000, 0, 480000, 100000, 0)")
            .arg(name) });
    frmLastDate* w = openWindow(0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    grid::Grid* g = w->grdList;
    ASSERT_EQ(GetCellText(g, 1, 1), name);
    // The still-to-pay total is 480000 − 100000 = 380,000.
    EXPECT_EQ(w->txtSum[4]->text(), QStringLiteral("380,000"));
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
    const int room = g->viewport()->width();
    // Columns 1 to 8 map to view indexes 0 to 7. Each must start at or after the viewport's left
    // edge and end within its width.
    for (int c = 1; c <= 8; ++c) {
        SCOPED_TRACE(c);
        const int left = g->columnViewportPosition(c - 1);
        EXPECT_GE(left, 0);
        EXPECT_LE(left + g->columnWidth(c - 1), room);
    }
    // Six pixels of cell margin are allowed beyond the name's text advance.
    EXPECT_GE(g->columnWidth(0) - 6, g->fontMetrics().horizontalAdvance(name)) << "the name whole";
    for (QLineEdit* box : w->txtSum) {
        SCOPED_TRACE(box->text().toStdString());
        // Only the part of each box inside its parent counts, and that part must be at least the
        // width its own text needs.
        const QRect shown = box->geometry() & box->parentWidget()->rect();
        EXPECT_GE(shown.width(), ui::lineEditWidthFor(box, box->text()));
        EXPECT_TRUE(w->rect().contains(QRect(box->mapTo(w, QPoint(0, 0)), box->size())));
    }
}

// Forty customers with one sale each are inserted, dated 2026-01-(1 + code mod 28); code 5, for
// example, gives 2026-01-06.
TEST_F(frmLastDateTest, TwentySevenOrMoreRowsSizeTheGrid)
{
    QStringList values;
    for (int code = 1; code <= 40; ++code)
        values << QStringLiteral("(%1, 1, 0, %1, '고객%1', '2026-01-%2', 1000, 1000)").arg(code).arg(1 + code % 28, 2, 10, QLatin1Char('0'));
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, DealDate, SaleUnit, SaleAll) VALUES ")
        + values.join(u',') });
    frmLastDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grdList->maxRows(), 40);
    // The text "x" matches no one, but code 5 is already chosen, so the search lists that one
    // customer.
    w->txtInput_0->setText(QStringLiteral("x"));
    w->txtCusCode->setText(QStringLiteral("5"));
    w->btnSearch_Click();
    EXPECT_EQ(w->filledRows(), 1);
    // Narrowing the list to one row leaves the grid at 40 rows, and row 2 is empty.
    EXPECT_EQ(w->grdList->maxRows(), 40);
    EXPECT_EQ(w->grdList->cellText(1, 2), QString());
}

TEST_F(frmLastDateTest, ThePrintWritesTheGroupsOwnDatesAndTheClosingRow)
{
    dealer();
    // A leap day of an earlier year: the real date goes to the table, not a day of this year. A name
    // longer than the table's 30 characters is cut there, the row kept.
    const QString longName = QStringLiteral("윤일고객") + QStringLiteral("가나다라마바사아자차").repeated(3);
    ASSERT_EQ(ActiveDB->execute(QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, DealDate, "
                                               "OilName, Quantity, SaleUnit, SaleAll) VALUES "
                                               "(20, 1, 0, 9, ?, '2024-02-29', '등유', 1, 500, 500)"),
                  { longName }),
        1);
    frmLastDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    // Printing twice gives the same five rows, so each print refills LastDate rather than adding
    // to it. Row 5 is the all-null closing row.
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        QFile::remove(pdfPath);
        w->btnPrint->click();
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM LastDate ORDER BY Seq")),
            (QStringList { "1|" + longName.left(30) + "|2024-02-29|등유|1|500|0|0|500", "2|나라|2026-01-15|등유|14|20000|0|5000|15000",
                "3|가나상회(신)|2026-03-05|등유|2|2000|0|0|2000", "4|가나상회|2026-05-01|경유|100|90000|0|0|90000",
                "5|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>" }));
        const QString text = reporttest::pdfText(pdfPath);
        EXPECT_TRUE(text.contains(QStringLiteral("최종 판매일자 현황"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("02-29"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("수금금액"))) << text.toStdString();
        // The total 112,500 is the general list's 112,000 plus the leap-day line's 500.
        EXPECT_TRUE(text.contains(QStringLiteral("112,500"))) << "the total " << text.toStdString();
    }
    // After the prints, no override cursor is left set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // On the printing connection, whose own table the print writes.
    ASSERT_GE(ActiveDB->execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON LastDate BEGIN SELECT RAISE(IGNORE); END")), 0);
    QFile::remove(pdfPath);
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("데이터 삭제 중 오류 발생"), AppTitle);
        w->btnPrint->click();
    }
    EXPECT_FALSE(QFile::exists(pdfPath));
}

} // namespace

} // namespace frm_last_date_test
