// The receivables and payables window: which lines each mode and class counts, the period and
// counterpart filters, the keys and messages of the report frame, and the print through Amount.
#include "reports/frmAmount.h"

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
#include <QMdiSubWindow>
#include <QPushButton>

namespace frm_amount_test {

namespace {

class frmAmountTest : public ReportWindowFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        setUpReports(QDate(2026, 3, 9), QStringLiteral("amount.pdf"));
    }

    // Customers of each class and a supplier; each line is one kind the filters tell apart.
    void dealer()
    {
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Addr1, Addr2, TotNoPay) VALUES "
                              "(1, 0, '가나상회', '02-123-4567', '서울 중구', '1-2', 100000),"
                              "(2, 2, '도매상', NULL, NULL, NULL, 50000),"
                              "(3, 1, '정유공급', NULL, NULL, NULL, 700000),"
                              "(4, 0, NULL, NULL, NULL, '33번지', 5000),"
                              "(5, 0, '잔액없음', NULL, NULL, NULL, 0)"),
            QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, DealDate, DeciDate, SaleUnit, DC, SaleAll, "
                           "Collect, Reserve, OilName) VALUES "
                           "(1, 0, 1, '2026-03-09', NULL, 30000, 1000, 29000, 5000, 0, '등유'),"
                           "(1, 0, 1, '2026-03-09', NULL, 7000, 0, 7000, 0, 1, '등유')," // a reservation
                           "(1, 2, 1, '2026-03-09', NULL, 9000, 0, 9000, 0, 0, '등유')," // another class
                           "(1, 0, 1, '2026-03-10', NULL, 4000, 0, 4000, 0, 0, '등유')," // after the period
                           "(5, 2, 1, '2026-03-01', '2026-03-09', 0, 0, 0, 2000, 0, '')," // decided in it
                           "(1, 2, 2, '2026-03-09', NULL, 20000, 0, 20000, 0, 0, '경유'),"
                           "(0, 2, 3, '2026-03-09', NULL, 100000, 0, 100000, 0, 1, '등유'),"
                           "(5, 1, 3, '2026-03-09', '2026-03-09', 0, 0, 0, 40000, 0, ''),"
                           "(1, 0, 5, '2026-03-09', NULL, 1000, 0, 1000, 0, 0, '등유')") });
    }

    frmAmount* openWindow(int mode)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(mode == 0 ? QStringLiteral("mnu구매미지불") : QStringLiteral("mnu판매미수금"));
        auto* window = qobject_cast<frmAmount*>(ui::Forms::find(QStringLiteral("frmAmount")));
        EXPECT_NE(window, nullptr);
        return window;
    }
    QStringList gridRows(frmAmount* w)
    {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 7; ++c)
                cells << GetCellText(w->grdList, c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    // The rows as the test writes them, thousands separators and all, against the grid's numbers.
    static QStringList plain(QStringList rows)
    {
        for (QString& row : rows)
            row.remove(QLatin1Char(','));
        return rows;
    }
    QStringList sums(frmAmount* w)
    {
        QStringList out;
        for (QLineEdit* box : w->txtSum)
            out << box->text();
        return out;
    }

};

TEST_F(frmAmountTest, EachModeAndClassCountsItsOwnLines)
{
    dealer();
    frmAmount* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("고객 미수금 현황 조회"));
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-03-09"));
    EXPECT_EQ(w->txtInput_2->text(), QStringLiteral("2026-03-09"));
    // General customers: the reservation, the other class's line and the next day stay out; the
    // payment of another class decided today counts; 5 has no running balance; 4 shows its street.
    // 가나상회 carries 100000 - 4000 - (29000 - 5000) - 7000 - 9000 + 2000 = 58000 into the day.
    EXPECT_EQ(gridRows(w), plain(QStringList { "33번지|5,000|0|0|0|5,000|4", "가나상회|58,000|30,000|1,000|7,000|80,000|1" }));
    EXPECT_EQ(sums(w), (QStringList { "63000", "30000", "1000", "7000", "85000" }));
    EXPECT_EQ(w->grdList->cellText(3, 0), QStringLiteral("판매금액"));
    EXPECT_TRUE(w->btnGubun->isVisible());

    w->btnGubun->click();
    EXPECT_EQ(w->btnGubun->text(), QStringLiteral("도매고객"));
    EXPECT_EQ(gridRows(w), plain(QStringList { "도매상|30,000|20,000|0|0|50,000|2" }));

    // The menu again: back to general customers, today's period.
    w->txtInput_1->setText(QStringLiteral("2026-01-01"));
    openWindow(1);
    EXPECT_EQ(w->btnGubun->text(), QStringLiteral("일반고객"));
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-03-09"));
    EXPECT_EQ(w->filledRows(), 2);

    // Purchase mode: every purchase line, reservations and any class included.
    openWindow(0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("구매 미지불 현황 조회"));
    EXPECT_EQ(w->grdList->cellText(3, 0), QStringLiteral("구매금액"));
    EXPECT_FALSE(w->btnGubun->isVisible());
    EXPECT_EQ(gridRows(w), plain(QStringList { "정유공급|640,000|100,000|0|40,000|700,000|3" }));
}

TEST_F(frmAmountTest, ThePeriodBoundsAndTheChosenCounterpartFilterTheList)
{
    dealer();
    frmAmount* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    const struct
    {
        const char* first;
        const char* last;
        const char* search; // typed text
        const char* code; // what the last search chose
        QStringList rows;
    } cases[] = {
        { "2026-03-10", "2026-03-10", "", "", { "33번지|5,000|0|0|0|5,000|4", "가나상회|96,000|4,000|0|0|100,000|1" } },
        { "2026-03-09", "2026-03-10", "가나", "1", { "가나상회|58,000|34,000|1,000|7,000|84,000|1" } },
        // A name typed but never searched for chooses nobody: an empty list, no failure.
        { "2026-03-09", "2026-03-10", "가나", "", {} },
        { "2026-03-09", "2026-03-10", "", "1", { "33번지|5,000|0|0|0|5,000|4", "가나상회|58,000|34,000|1,000|7,000|84,000|1" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.search + "/" + c.code);
        w->txtInput_1->setText(QString::fromLatin1(c.first));
        w->txtInput_2->setText(QString::fromLatin1(c.last));
        w->txtInput_0->setText(QString::fromUtf8(c.search));
        w->txtCusCode->setText(QString::fromLatin1(c.code));
        w->btnSearch_Click();
        EXPECT_EQ(gridRows(w), plain(c.rows));
        if (c.rows.isEmpty()) {
            EXPECT_EQ(sums(w), QStringList(5, QString()));
        }
    }
}

TEST_F(frmAmountTest, CounterpartsFoundButAllCancelledOutShowZeroTotalsNothingFoundLeavesThemEmpty)
{
    dealer();
    // Its running balance comes only from a sale after the period: nothing carried, nothing in it.
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, TotNoPay) VALUES (6, 0, '내일손님', 3000)"),
        QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, DealDate, SaleUnit, DC, SaleAll, Collect, Reserve) "
                       "VALUES (1, 0, 6, '2026-03-10', 3000, 0, 3000, 0, 0)") });
    frmAmount* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    const struct
    {
        const char* label;
        const char* search;
        const char* code;
        const char* firstName; // column 1 of row 1
        QStringList totals;
    } cases[] = {
        { "found and dropped by the skip rule", "내일", "6", "", QStringList(5, QStringLiteral("0")) },
        { "nothing found", "내일", "", "", QStringList(5, QString()) },
        { "found and listed", "가나", "1", "가나상회", { "58000", "30000", "1000", "7000", "80000" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        w->txtInput_0->setText(QString::fromUtf8(c.search));
        w->txtCusCode->setText(QString::fromLatin1(c.code));
        w->btnSearch->click();
        EXPECT_EQ(sums(w), c.totals);
        EXPECT_EQ(GetCellText(w->grdList, 1, 1), QString::fromUtf8(c.firstName));
        EXPECT_EQ(w->filledRows(), *c.firstName ? 1 : 0);
    }
}

TEST_F(frmAmountTest, KeysSearchHintsAndThePeriodMessage)
{
    dealer();
    frmAmount* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("상호, 번지, 전화번호 뒤 4자리로 검색하십시오.(전체검색:빈칸)"));

    // One match: its name in the box, its code remembered, the focus on to the start date.
    drive::typeText(QStringLiteral("가나"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtInput_0->text(), QStringLiteral("가나상회"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("조회기간의 시작일자 입니다."));

    // A day that does not exist stays as typed when the focus leaves, and the search refuses it.
    w->txtInput_1->setText(QStringLiteral("2026-13-40"));
    drive::press(Qt::Key_Down);
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-13-40"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_2"));
    {
        ScriptedResponder messages;
        messages.expect(QStringLiteral("검색 날짜를 잘못입력하였습니다. 다시 입력하여 주십시요."), QStringLiteral("Orvane"));
        w->btnSearch->click();
        EXPECT_FALSE(messages.pending());
    }
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));
    w->txtInput_1->setText(QStringLiteral("2026-03-09"));
    w->txtInput_2->setFocus();

    // Nothing found: the mode's message and the focus back in the box.
    drive::press(Qt::Key_F1);
    w->txtInput_0->selectAll();
    drive::typeText(QStringLiteral("없는이름"));
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요."));
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    // The pick went with the typing over its name.
    EXPECT_EQ(w->txtCusCode->text(), QString());

    // Start after end: the message, the list as it was.
    w->txtInput_0->clear();
    w->txtInput_1->setText(QStringLiteral("2026-03-10"));
    w->txtInput_2->setText(QStringLiteral("2026-03-09"));
    const QStringList before = gridRows(w);
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("검색 날짜를 잘못입력하였습니다. 다시 입력하여 주십시요."));
        w->btnSearch->click();
    }
    EXPECT_EQ(gridRows(w), before);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));

    // A click on a listed row shows its customer; on an empty row the strip empties.
    w->grdList_Click(1, 2);
    EXPECT_EQ(w->lblCaption[0]->text(), QStringLiteral("가나상회"));
    EXPECT_EQ(w->lblCaption[1]->text(), QStringLiteral("02-123-4567"));
    EXPECT_EQ(w->lblCaption[2]->text(), QStringLiteral("서울 중구 1-2"));
    w->grdList_Click(1, 20);
    EXPECT_EQ(w->lblCaption[0]->text(), QString());

    // Esc closes the window and drops its work table.
    EXPECT_TRUE(ActiveDB->findTable(QStringLiteral("Amount"), true));
    w->txtInput_0->setFocus();
    drive::press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmAmount>());
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("Amount"), true));
}

TEST_F(frmAmountTest, ThirtyOrMoreRowsSizeTheGridFewerKeepIt)
{
    QStringList values;
    for (int code = 1; code <= 31; ++code)
        values << QStringLiteral("(%1, 0, '고객%2', 1000)").arg(code).arg(code, 2, 10, QLatin1Char('0'));
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, TotNoPay) VALUES ") + values.join(u',') });
    frmAmount* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grdList->maxRows(), 31);
    w->txtInput_0->setText(QStringLiteral("x"));
    w->txtCusCode->setText(QStringLiteral("5"));
    w->btnSearch_Click();
    EXPECT_EQ(w->filledRows(), 1);
    EXPECT_EQ(w->grdList->maxRows(), 31);
    EXPECT_EQ(w->grdList->cellText(1, 2), QString());
}

TEST_F(frmAmountTest, ThePrintWritesTheListedRowsAndTheClosingRowAndReadsBack)
{
    dealer();
    // Longer than the work table's 30 characters: cut there, the row kept.
    const QString longName = QStringLiteral("가나다라마바사아자차").repeated(4);
    ASSERT_EQ(ActiveDB->execute(QStringLiteral("UPDATE Customer SET C_Name = ? WHERE Code = 1"), { longName }), 1);
    frmAmount* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        QFile::remove(pdfPath);
        w->btnPrint->click();
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Amount ORDER BY Seq")),
            (QStringList { "1|33번지|5000|0|0|0|5000", "2|" + longName.left(30) + "|58000|30000|1000|7000|80000",
                "3|<null>|<null>|<null>|<null>|<null>|<null>" }));
        const QString text = reporttest::pdfText(pdfPath);
        EXPECT_TRUE(text.contains(QStringLiteral("고객 미수금 현황"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2026-03-09"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("58,000"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("85,000"))) << "the total " << text.toStdString();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(frmAmountTest, APrintAfterTheYearMovedWritesThereAndAnUndeletableTableStopsIt)
{
    dealer();
    frmAmount* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    const QString otherYear = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
    ActiveDB = dao::Database::open(otherYear);
    w->btnPrint->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM Amount")), QStringList { "3" });
    EXPECT_TRUE(reporttest::pdfText(pdfPath).contains(QStringLiteral("가나상회")));

    ASSERT_GE(ActiveDB->execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Amount BEGIN SELECT RAISE(IGNORE); END")), 0);
    QFile::remove(pdfPath);
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("데이터 삭제 중 오류 발생"), AppTitle);
        w->btnPrint->click();
    }
    EXPECT_FALSE(QFile::exists(pdfPath));
}

} // namespace

} // namespace frm_amount_test
