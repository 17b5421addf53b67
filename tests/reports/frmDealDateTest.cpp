// The purchases and sales by date: which lines and payments each mode, class, counterpart and period
// lists from the year file of the period's first day, the header sort, the keys, and the print
// through DealDate in the order shown.
#include "reports/frmDealDate.h"

#include "WholeTexts.h"
#include "app/frmMain.h"
#include "core/GridHelpers.h"
#include "ledger/YearEnd.h"
#include "platform/dao/Database.h"
#include "platform/grid/Grid.h"
#include "platform/print/PdfWords.h"
#include "platform/report/ReportOutput.h"
#include "platform/rows/RowSource.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/ReportWindowFixture.h"
#include "support/DbPeer.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <functional>
#include <atomic>
#include <memory>
#include <thread>

namespace frm_deal_date_test {

namespace {

class frmDealDateTest : public ReportWindowFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        setUpReports(QDate(2026, 3, 9), QStringLiteral("dealdate.pdf"));
    }

    static QString tradeInsert()
    {
        return QStringLiteral(
            "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, CuName, Tel_Home, DealDate, DeciDate, OilName, "
            "Quantity, Cost, SaleUnit, DC, SaleAll, Collect, Reserve) VALUES ");
    }

    void dealer()
    {
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Addr1, Addr2) VALUES "
                              "(1, 0, '가나상회', '02-123-4567', '서울 중구', '1-2'),"
                              "(2, 2, '도매상', NULL, NULL, NULL),"
                              "(3, 1, '정유공급', NULL, NULL, NULL),"
                              "(4, 0, NULL, '031-555-0101', NULL, NULL)"),
            tradeInsert()
                + QStringLiteral(
                    // one oil at one price on one day: one row; 10 + 2.5 litres show as 12
                    "(1, 0, 1, '가나상회', 'C-01', '02-123-4567', '2026-03-09', NULL, '등유', 10, 1000, 10000, 500, 9500, 2000, 0),"
                    "(1, 0, 1, '가나상회', 'C-01', '02-123-4567', '2026-03-09', NULL, '등유', 2.5, 1000, 2500, 0, 2500, 0, 0),"
                    // another price: a row of its own
                    "(1, 0, 1, '가나상회', 'C-01', '02-123-4567', '2026-03-09', NULL, '등유', 2, 1200, 2400, 0, 2400, 0, 0),"
                    // a reservation: never listed
                    "(1, 0, 1, '가나상회', 'C-01', '02-123-4567', '2026-03-09', NULL, '경유', 7, 1000, 7000, 0, 7000, 0, 1),"
                    // payments go by their settlement day: written earlier, decided on the 9th
                    "(5, 0, 1, '가나상회', 'C-01', '02-123-4567', '2026-03-01', '2026-03-09', '', 0, 0, 0, 0, 0, 3000, 0),"
                    "(5, 0, 1, '가나상회', 'C-01', '02-123-4567', '2026-03-09', '2026-03-09', NULL, 0, 0, 0, 0, 0, 1000, 0),"
                    "(5, 0, 1, '가나상회', 'C-01', '02-123-4567', '2026-03-09', '2026-03-10', NULL, 0, 0, 0, 0, 0, 500, 0),"
                    // no trade name: the telephone; no oil name: an empty cell
                    "(1, 0, 4, '', NULL, '031-555-0101', '2026-03-10', NULL, NULL, 1, 1000, 1000, 0, 1000, 0, 0),"
                    "(1, 2, 2, '도매상', NULL, NULL, '2026-03-09', NULL, '경유', 20, 1000, 20000, 0, 20000, 5000, 0),"
                    "(5, 2, 2, '도매상', NULL, NULL, '2026-03-09', '2026-03-09', NULL, 0, 0, 0, 0, 0, 700, 0),"
                    // purchases: whatever the counterpart's class
                    "(0, 1, 3, '정유공급', NULL, NULL, '2026-03-09', NULL, '등유', 100, 900, 90000, 0, 90000, 0, 0),"
                    "(0, 0, 1, '가나상회', NULL, NULL, '2026-03-09', NULL, '등유', 1, 900, 900, 0, 900, 900, 0),"
                    "(5, 1, 3, '정유공급', NULL, NULL, '2026-03-09', '2026-03-09', NULL, 0, 0, 0, 0, 0, 40000, 0)") });
    }

    frmDealDate* openWindow(int mode)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(mode == 0 ? QStringLiteral("mnu구매일자별") : QStringLiteral("mnu판매일자별"));
        auto* window = qobject_cast<frmDealDate*>(ui::Forms::find(QStringLiteral("frmDealDate")));
        EXPECT_NE(window, nullptr);
        return window;
    }
    static std::string text(const QStringList& rows) { return rows.join(u'\n').toStdString(); }
    // Columns 1 to 9 and 11 of the filled rows.
    static QStringList gridRows(frmDealDate* w)
    {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r) {
            QStringList cells;
            for (int c : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 11 })
                cells << GetCellText(w->grdList, c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    // A click on a column's header, as the operator makes it.
    static void clickHeader(frmDealDate* w, int col)
    {
        QHeaderView* header = w->grdList->horizontalHeader();
        int section = 0;
        while (section < header->count()
            && header->model()->headerData(section, Qt::Horizontal).toString() != w->grdList->cellText(col, 0))
            ++section;
        ASSERT_LT(section, header->count());
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The printed words right of "합계" on its line.
    static QStringList totalsLine(const QString& pdf)
    {
        const PdfText printed = readPdfWords(pdf);
        EXPECT_TRUE(printed.ok);
        const QList<PdfWord> label = printed.find(QStringLiteral("합계"));
        if (label.size() != 1) {
            ADD_FAILURE() << "one totals line expected, found " << label.size();
            return {};
        }
        QStringList out;
        for (const PdfWord& word : printed.words) {
            if (word.page == label[0].page && std::abs(word.top - label[0].top) < 0.03 && word.left > label[0].right)
                out << word.text;
        }
        return out;
    }
    static QStringList sums(frmDealDate* w)
    {
        QStringList out;
        for (QLineEdit* box : w->txtSum)
            out << box->text();
        return out;
    }

};

TEST_F(frmDealDateTest, EachModeClassCounterpartAndPeriodListsItsLinesThenItsPayments)
{
    dealer();
    frmDealDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("판매 일자별 조회"));
    EXPECT_EQ(w->grdList->cellText(6, 0), QStringLiteral("판매금액"));
    EXPECT_EQ(w->grdList->cellText(8, 0), QStringLiteral("수금금액"));
    EXPECT_EQ(w->grdList->cellText(9, 0), QStringLiteral("미수잔액"));
    EXPECT_EQ(w->pnlSum[4]->text(), QStringLiteral("미수 금액"));

    const QString gana1 = QStringLiteral("2026-03-09|가나상회|등유|12|1000|12500|500|2000|10000|C-01");
    const QString gana2 = QStringLiteral("2026-03-09|가나상회|등유|2|1200|2400|0|0|2400|C-01");
    const QString ganaPaid = QStringLiteral("2026-03-09|가나상회|< 수금금액 >|0|0|0|0|4000|0|C-01");
    const QString phone = QStringLiteral("2026-03-10|031-555-0101||1|1000|1000|0|0|1000|");
    const struct
    {
        const char* label;
        int mode;
        bool wholesale;
        const char* first;
        const char* last;
        const char* code; // what the last search chose
        const char* box; // the counterpart box
        QStringList rows;
        QStringList totals;
    } cases[] = {
        { "general, one day", 1, false, "2026-03-09", "2026-03-09", "", "", { gana1, gana2, ganaPaid },
            // the quantity total adds the rows' whole litres, 12 + 2 (the lines hold 14.5)
            { "14", "14900", "500", "6000", "8400" } },
        { "general, two days: payments after every goods line", 1, false, "2026-03-09", "2026-03-10", "", "",
            { gana1, gana2, phone, ganaPaid, "2026-03-10|가나상회|< 수금금액 >|0|0|0|0|500|0|C-01" },
            { "15", "15900", "500", "6500", "8900" } },
        { "one counterpart chosen", 1, false, "2026-03-09", "2026-03-10", "4", "031", { phone },
            { "1", "1000", "0", "0", "1000" } },
        // Text typed and never searched for lists nobody, nor everybody: the button searches it.
        { "text without a chosen code: searched", 1, false, "2026-03-09", "2026-03-10", "", "없는이름", {},
            { "", "", "", "", "" } },
        { "a chosen code whatever the box shows", 1, false, "2026-03-09", "2026-03-10", "4", "", { phone },
            { "1", "1000", "0", "0", "1000" } },
        { "wholesale", 1, true, "2026-03-09", "2026-03-09", "", "",
            { "2026-03-09|도매상|경유|20|1000|20000|0|5000|15000|", "2026-03-09|도매상|< 수금금액 >|0|0|0|0|700|0|" },
            { "20", "20000", "0", "5700", "14300" } },
        { "purchase: every class's purchases, suppliers' payments", 0, false, "2026-03-09", "2026-03-09", "", "",
            { "2026-03-09|가나상회|등유|1|900|900|0|900|0|", "2026-03-09|정유공급|등유|100|900|90000|0|0|90000|",
                "2026-03-09|정유공급|< 지불금액 >|0|0|0|0|40000|0|" },
            { "101", "90900", "0", "40900", "50000" } },
        { "start after end", 1, false, "2026-03-10", "2026-03-09", "", "", {}, { "0", "0", "0", "0", "0" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        openWindow(c.mode);
        if (c.wholesale) w->btnGubun->click();
        w->txtInput_1->setText(QString::fromLatin1(c.first));
        w->txtInput_2->setText(QString::fromLatin1(c.last));
        w->txtInput_0->setText(QString::fromUtf8(c.box));
        w->txtCusCode->setText(QString::fromLatin1(c.code));
        {
            ScriptedResponder answers;
            if (QString::fromUtf8(c.box) == QStringLiteral("없는이름"))
                answers.expect(QStringLiteral("검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요."));
            w->btnSearch->click();
        }
        EXPECT_EQ(text(gridRows(w)), text(c.rows));
        EXPECT_EQ(text(sums(w)), text(c.totals));
        EXPECT_EQ(w->grdList->maxRows(), 25);
        EXPECT_EQ(GetCellText(w->grdList, 1, int(c.rows.size()) + 1), QString());
    }
}

// The unpaid box is gross - D/C - collected of the boxes beside it, on screen and on paper, in each
// mode and class: a payment's discount, which the list shows nowhere, does not lower it. A sale whose
// amount is Null (an earlier file's) counts 0 in its row and the boxes, as in its balance.
TEST_F(frmDealDateTest, TheUnpaidTotalIsTheArithmeticOfTheBoxesBesideItOnScreenAndOnPaper)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES "
                          "(1, 0, '가나상회'), (2, 2, '도매상'), (3, 1, '정유공급')"),
        tradeInsert()
            + QStringLiteral(
                "(1, 0, 1, '가나상회', NULL, NULL, '2026-03-09', NULL, '등유', 10, 1100, 11000, 500, 10500, 1000, 0),"
                "(1, 0, 1, '가나상회', NULL, NULL, '2026-03-09', NULL, '등유', 5, 1250, 6250, 0, NULL, 0, 0),"
                "(5, 0, 1, '가나상회', NULL, NULL, '2026-03-09', '2026-03-09', NULL, 0, 0, 0, 300, 0, 2000, 0),"
                "(1, 2, 2, '도매상', NULL, NULL, '2026-03-09', NULL, '경유', 20, 1000, 20000, 0, 20000, 0, 0),"
                "(5, 2, 2, '도매상', NULL, NULL, '2026-03-09', '2026-03-09', NULL, 0, 0, 0, 700, 0, 5000, 0),"
                "(0, 1, 3, '정유공급', NULL, NULL, '2026-03-09', NULL, '등유', 100, 900, 90000, 1000, 89000, 0, 0),"
                "(5, 1, 3, '정유공급', NULL, NULL, '2026-03-09', '2026-03-09', NULL, 0, 0, 0, 400, 0, 40000, 0)") });
    const struct
    {
        const char* label;
        int mode;
        bool wholesale;
        QStringList rows;
        QStringList totals;
    } cases[] = {
        { "general", 1, false,
            { "2026-03-09|가나상회|등유|10|1100|11000|500|1000|9500|", "2026-03-09|가나상회|등유|5|1250|0|0|0|0|",
                "2026-03-09|가나상회|< 수금금액 >|0|0|0|0|2000|0|" },
            { "15", "11000", "500", "3000", "7500" } },
        { "wholesale", 1, true,
            { "2026-03-09|도매상|경유|20|1000|20000|0|0|20000|", "2026-03-09|도매상|< 수금금액 >|0|0|0|0|5000|0|" },
            { "20", "20000", "0", "5000", "15000" } },
        { "purchases", 0, false,
            { "2026-03-09|정유공급|등유|100|900|90000|1000|0|89000|", "2026-03-09|정유공급|< 지불금액 >|0|0|0|0|40000|0|" },
            { "100", "90000", "1000", "40000", "49000" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        frmDealDate* w = openWindow(c.mode);
        ASSERT_NE(w, nullptr);
        drive::showActive(w);
        if (c.wholesale) w->btnGubun->click();
        w->btnSearch->click();
        EXPECT_EQ(text(gridRows(w)), text(c.rows));
        EXPECT_EQ(text(sums(w)), text(c.totals));
        QStringList printed;
        for (const QString& figure : c.totals)
            printed << QLocale(QLocale::English).toString(figure.toLongLong());
        QFile::remove(pdfPath);
        w->btnPrint->click();
        EXPECT_EQ(text(totalsLine(pdfPath)), text(printed));
        ui::Forms::unload<frmDealDate>();
    }
}

TEST_F(frmDealDateTest, TheStartDatesYearFileIsReadHeldUntilTheNextRebuildAndNeverCreated)
{
    dealer();
    // December's rows live in last year's file, March's in this year's: a period over both reads both.
    const QString lastYear = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
    ASSERT_FALSE(lastYear.isEmpty());
    execOn(lastYear,
        { tradeInsert()
            + QStringLiteral("(1, 0, 1, '가나상회', 'C-01', NULL, '2025-12-20', NULL, '등유', 5, 1000, 5000, 0, 5000, 0, 0)") });
    frmDealDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    // Opening: today's lines of today's year file, held.
    EXPECT_EQ(w->filledRows(), 3);
    ASSERT_TRUE(w->yearConnection());
    EXPECT_EQ(QFileInfo(w->yearConnection()->path()).fileName(), QStringLiteral("OIL2026.MDB"));

    w->txtInput_1->setText(QStringLiteral("2025-12-20"));
    w->txtInput_2->setText(QStringLiteral("2026-03-10"));
    w->btnSearch->click();
    EXPECT_EQ(text(gridRows(w)),
        text({ "2025-12-20|가나상회|등유|5|1000|5000|0|0|5000|C-01",
            "2026-03-09|가나상회|등유|12|1000|12500|500|2000|10000|C-01",
            "2026-03-09|가나상회|등유|2|1200|2400|0|0|2400|C-01", "2026-03-10|031-555-0101||1|1000|1000|0|0|1000|",
            "2026-03-09|가나상회|< 수금금액 >|0|0|0|0|4000|0|C-01",
            "2026-03-10|가나상회|< 수금금액 >|0|0|0|0|500|0|C-01" }));
    EXPECT_EQ(QFileInfo(w->yearConnection()->path()).fileName(), QStringLiteral("OIL2025.MDB"));
    // The shared connection stays where it was.
    EXPECT_EQ(QFileInfo(ActiveDB->path()).fileName(), QStringLiteral("OIL2026.MDB"));

    // No file for the start year: the message, the list and totals as they were, no connection.
    w->txtInput_1->setText(QStringLiteral("2024-12-20"));
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("시작일자에 해당하는 database를 찾을 수 없습니다."), AppTitle);
        w->btnSearch->click();
    }
    EXPECT_EQ(w->filledRows(), 6);
    EXPECT_EQ(w->txtSum[1]->text(), QStringLiteral("20900"));
    EXPECT_FALSE(w->yearConnection());
    EXPECT_FALSE(QFile::exists(QDir(app.dbFolder()).filePath(QStringLiteral("OIL2024.MDB"))));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A year file that is not a database: the engine's message, the list as it was, the file untouched.
    const QString junk = QDir(app.dbFolder()).filePath(QStringLiteral("OIL2023.MDB"));
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    w->txtInput_1->setText(QStringLiteral("2023-12-20"));
    {
        ScriptedResponder answers;
        answers.expectContains(QStringLiteral("Unrecognized database format"));
        w->btnSearch->click();
    }
    EXPECT_EQ(w->filledRows(), 6);
    EXPECT_FALSE(w->yearConnection());
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a database"));

    // Closing lets the year file go.
    w->txtInput_1->setText(QStringLiteral("2026-03-09"));
    w->btnSearch->click();
    ASSERT_TRUE(w->yearConnection());
    const DbPtr held = w->yearConnection();
    w->close();
    EXPECT_FALSE(held->isOpen());
}

// A period over the year end, the files as the carry-over leaves them: December's lines come from
// this year's file, January's from the next year's, and the line without a counterpart that the
// carry-over took along is listed once; the print names the whole period and totals both years.
TEST_F(frmDealDateTest, APeriodOverTheYearEndReadsEachYearsFile)
{
    exec({ tradeInsert()
        + QStringLiteral(
            "(1, 0, 1, '가나상회', 'C-01', '02-123-4567', '2026-12-20', NULL, '등유', 10, 1000, 10000, 0, 10000, 0, 0),"
            "(1, 0, NULL, '현금손님', NULL, NULL, '2026-12-28', NULL, '등유', 2, 1000, 2000, 0, 2000, 2000, 0)") });
    ActiveDB.reset();
    const QString next = YearFilePath(2027);
    const FileBuildResult carried = CarryOverYear(yearPath, next);
    ASSERT_TRUE(carried.ok) << CarryOverFailureText(carried).toStdString();
    ASSERT_TRUE(OpenYearDB(yearPath));
    execOn(next,
        { tradeInsert()
            + QStringLiteral(
                "(1, 0, 1, '가나상회', 'C-01', '02-123-4567', '2027-01-05', NULL, '경유', 3, 1200, 3600, 0, 3600, 0, 0),"
                "(5, 0, 1, '가나상회', 'C-01', '02-123-4567', '2027-01-06', '2027-01-06', '', 0, 0, 0, 0, 0, 5000, 0),"
                "(1, 0, 1, '가나상회', 'C-01', '02-123-4567', '2027-01-11', NULL, '경유', 1, 1200, 1200, 0, 1200, 0, 0)") });
    ASSERT_EQ(rowsOf(next, QStringLiteral("SELECT count(*) FROM Trade WHERE DealDate = '2026-12-28'")),
        QStringList { "1" });

    frmDealDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    w->txtInput_1->setText(QStringLiteral("2026-12-20"));
    w->txtInput_2->setText(QStringLiteral("2027-01-10"));
    w->btnSearch->click();
    EXPECT_EQ(text(gridRows(w)),
        text({ "2026-12-28|현금손님|등유|2|1000|2000|0|2000|0|", "2026-12-20|가나상회|등유|10|1000|10000|0|0|10000|C-01",
            "2027-01-05|가나상회|경유|3|1200|3600|0|0|3600|C-01",
            "2027-01-06|가나상회|< 수금금액 >|0|0|0|0|5000|0|C-01" }));
    EXPECT_EQ(text(sums(w)), text({ "15", "15600", "0", "7000", "8600" }));
    EXPECT_EQ(QFileInfo(w->yearConnection()->path()).fileName(), QStringLiteral("OIL2026.MDB"));

    // The date sort runs over both years' rows.
    clickHeader(w, 1);
    EXPECT_EQ(GetCellText(w->grdList, 1, 4), QStringLiteral("2027-01-06"));

    QFile::remove(pdfPath);
    w->btnPrint->click();
    const QString printed = reporttest::pdfText(pdfPath);
    EXPECT_TRUE(printed.contains(QStringLiteral("2026-12-20 ~ 2027-01-10"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("2027-01-05"))) << printed.toStdString();
    EXPECT_EQ(totalsLine(pdfPath), (QStringList { "15", "15,600", "0", "7,000", "8,600" }));

    // A later year's file that cannot be read: said in the operator's words, naming it, and no list
    // that would leave its days out without a word; the window keeps the list it had, as after any
    // search that failed, and so does its print.
    {
        QFile junk(QDir(app.dbFolder()).filePath(QStringLiteral("OIL2028.MDB")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a database");
    }
    w->txtInput_2->setText(QStringLiteral("2028-01-10"));
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("OIL2028.MDB 파일을 읽을 수 없습니다. 자료 파일 형식이 아닙니다."), AppTitle);
        w->btnSearch->click();
    }
    EXPECT_EQ(w->filledRows(), 4) << "the list before the search";
    EXPECT_EQ(text(sums(w)), text({ "15", "15600", "0", "7000", "8600" }));
    QFile::remove(pdfPath);
    w->btnPrint->click();
    EXPECT_EQ(totalsLine(pdfPath), (QStringList { "15", "15,600", "0", "7,000", "8,600" }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A next year's file the period runs into, unreadable in each way a file can be: said in Korean,
// naming the file, once, and the list shown stays; never a list that leaves 2027 out without a word.
TEST_F(frmDealDateTest, ANextYearFileThatCannotBeReadIsNamedWhateverIsWrongWithIt)
{
    dealer();
    frmDealDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    w->txtInput_1->setText(QStringLiteral("2026-03-01"));
    w->txtInput_2->setText(QStringLiteral("2026-03-31"));
    w->btnSearch->click();
    const int listed = w->filledRows();
    ASSERT_GT(listed, 0);
    const QString next = QDir(app.dbFolder()).filePath(QStringLiteral("OIL2027.MDB"));
    struct Case
    {
        const char* name;
        std::function<void()> make;
    };
    std::unique_ptr<DbPeer> holder;
    const Case cases[] = {
        { "a folder", [&] { ASSERT_TRUE(QDir().mkpath(next)); } },
        { "no Trade table",
            [&] {
                ASSERT_FALSE(app.copyYearFile(QStringLiteral("OIL2027.MDB")).isEmpty());
                execOn(next, { QStringLiteral("DROP TABLE Trade") });
            } },
        { "not a database",
            [&] {
                QFile f(next);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("not a database at all, just words");
            } },
        { "cut short",
            [&] {
                ASSERT_FALSE(app.copyYearFile(QStringLiteral("OIL2027.MDB")).isEmpty());
                QFile f(next);
                ASSERT_TRUE(f.resize(f.size() / 2));
            } },
        { "held by another program",
            [&] {
                ASSERT_FALSE(app.copyYearFile(QStringLiteral("OIL2027.MDB")).isEmpty());
                holder = std::make_unique<DbPeer>(QStringList { QStringLiteral("exclusive"), next }, app.settingsFolder());
                ASSERT_TRUE(holder->waitReady()) << holder->errors().toStdString();
            } },
        { "a link to a file that is gone",
            [&] { ASSERT_TRUE(QFile::link(QDir(app.path()).filePath(QStringLiteral("gone/OIL2027.MDB")), next)); } },
        { "lines without a column the list reads",
            [&] {
                // Made aside and put in place: a file found cut short under that name earlier in
                // this run is not written to under it again.
                const QString aside = app.copyYearFile(QStringLiteral("OIL2027.aside"));
                ASSERT_FALSE(aside.isEmpty());
                execOn(aside, { QStringLiteral("ALTER TABLE Trade RENAME COLUMN CuComp TO OldComp") });
                ASSERT_TRUE(QFile::rename(aside, next));
            } },
        { "no permission to read",
            [&] {
                ASSERT_FALSE(app.copyYearFile(QStringLiteral("OIL2027.MDB")).isEmpty());
                QFile::setPermissions(next, QFileDevice::WriteOwner);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        if (HasFatalFailure()) return;
        if (QString(c.name) == QStringLiteral("no permission to read") && QFileInfo(next).isReadable()) {
            QFile::remove(next); // run with every permission (as root): nothing to see
            continue;
        }
        w->txtInput_2->setText(QStringLiteral("2027-01-10"));
        ScriptedResponder answers;
        answers.expectContains(QStringLiteral("OIL2027.MDB"));
        w->btnSearch->click();
        EXPECT_EQ(answers.shown().size(), 1);
        QString said = answers.shown().value(0);
        EXPECT_FALSE(said.remove(QStringLiteral("OIL2027.MDB")).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << said.toStdString();
        EXPECT_EQ(w->filledRows(), listed);
        if (holder) {
            holder->release();
            holder.reset();
        }
        QFile::setPermissions(next, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (QFileInfo(next).isDir()) QDir(next).removeRecursively();
        else QFile::remove(next);
    }
}

// What the print lays out, row by row ("<null>" for a Null); a payment row's oil is the label the
// grid shows in its place.
QStringList printedRows(const frmDealDate* w)
{
    const auto rows = DealDatePrintRows(std::make_shared<const DealDateSheet>(w->sheet()),
        w->mode() == 0 ? QStringLiteral("< 지불금액 >") : QStringLiteral("< 수금금액 >"));
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows->columns().size(); ++c) {
            const QVariant v = rows->value(r, c);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

TEST_F(frmDealDateTest, HeaderClicksSortStablyAndThePrintLaysOutTheRowsInTheirShownOrder)
{
    dealer();
    // Longer than the work table's columns: cut there, the row kept.
    const QString longName = QStringLiteral("가나다라마바사아자차").repeated(4);
    exec({ QStringLiteral("UPDATE Trade SET CuComp = '%1', CuName = 'CARD-0123456789' WHERE CuCode = 1").arg(longName) });
    frmDealDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    w->txtInput_2->setText(QStringLiteral("2026-03-10"));
    w->btnSearch->click();
    ASSERT_EQ(w->filledRows(), 5);
    EXPECT_EQ(w->grdList->cellForeColor(1, 4), QColor(0, 0, 255));
    EXPECT_EQ(w->grdList->cellForeColor(11, 4), QColor(0, 0, 255));
    EXPECT_EQ(w->grdList->cellForeColor(1, 3), QColor());

    const auto column = [w](int col) {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r)
            out << GetCellText(w->grdList, col, r) + u'/' + GetCellText(w->grdList, 8, r);
        return text(out);
    };
    // By date: the 9th's payment among the 9th's lines, equal days in the order listed.
    clickHeader(w, 1);
    EXPECT_EQ(column(1), text({ "2026-03-09/2000", "2026-03-09/0", "2026-03-09/4000", "2026-03-10/0", "2026-03-10/500" }));
    EXPECT_EQ(w->grdList->cellForeColor(1, 3), QColor(0, 0, 255));
    EXPECT_EQ(w->grdList->cellForeColor(1, 4), QColor());
    // By name: the telephone-named line first; the rest keeps the date order.
    clickHeader(w, 2);
    EXPECT_EQ(column(2), text({ "031-555-0101/0", longName + "/2000", longName + "/0", longName + "/4000",
                             longName + "/500" }));
    // Another header: nothing moves.
    clickHeader(w, 6);
    EXPECT_EQ(GetCellText(w->grdList, 2, 1), QStringLiteral("031-555-0101"));

    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        QFile::remove(pdfPath);
        w->btnPrint->click();
        EXPECT_EQ(text(printedRows(w)),
            text({ "1|2026-03-10||031-555-0101||1|1000|0|0|1000",
                "2|2026-03-09|CARD-01234|" + longName.left(30) + "|등유|12|12500|500|2000|10000",
                "3|2026-03-09|CARD-01234|" + longName.left(30) + "|등유|2|2400|0|0|2400",
                "4|2026-03-09|CARD-01234|" + longName.left(30) + "|< 수금금액 >|0|0|0|4000|0",
                "5|2026-03-10|CARD-01234|" + longName.left(30) + "|< 수금금액 >|0|0|0|500|0" }));
        const QString pdf = reporttest::pdfText(pdfPath);
        EXPECT_TRUE(pdf.contains(QStringLiteral("판매 일자별 현황"))) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QStringLiteral("2026-03-09 ~ 2026-03-10"))) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QStringLiteral("< 수금금액 >"))) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QStringLiteral("미수잔액"))) << pdf.toStdString();
        // The totals line is the window's: the payments lower the unpaid total, the quantity adds the
        // rows' whole litres (1 + 12 + 2, though the lines hold 15.5), and the line adds up
        // (15,900 - 500 - 6,500 = 8,900).
        EXPECT_EQ(text(sums(w)), text({ "15", "15900", "500", "6500", "8900" }));
        EXPECT_EQ(text(totalsLine(pdfPath)), text({ "15", "15,900", "500", "6,500", "8,900" }));
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The print reads the list itself: the year file gains no table and the other desk no wait.
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("DealDate"), true));
}

TEST_F(frmDealDateTest, KeysSearchTheCounterpartLiftTheFilterShowTheSortHintAndClose)
{
    dealer();
    frmDealDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    w->txtInput_2->setText(QStringLiteral("2026-03-10"));
    drive::showActive(w);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));

    drive::typeText(QStringLiteral("가나"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));
    drive::press(Qt::Key_Down);
    drive::press(Qt::Key_Return);
    EXPECT_EQ(drive::focusName(), QStringLiteral("btnSearch"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(w->filledRows(), 4);

    // Emptying the box and leaving it lifts the filter at the next search.
    w->txtInput_0->setFocus();
    w->txtInput_0->clear();
    drive::press(Qt::Key_Down);
    EXPECT_EQ(w->txtCusCode->text(), QString());
    w->btnSearch->click();
    EXPECT_EQ(w->filledRows(), 5);

    w->grdList->setFocus();
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("[일자별 또는 상호/성명 정렬 : 그리드의 헤드부분을 클릭]"));
    w->grdList_Click(1, 1);
    EXPECT_EQ(w->lblCaption[0]->text(), QStringLiteral("가나상회"));

    // Esc closes the window and lets the year file go.
    // The list prints from itself: the year file holds no work table for it.
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("DealDate"), true));
    const DbPtr held = w->yearConnection();
    QTest::keyClick(w->grdList, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmDealDate>());
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("DealDate"), true));
    EXPECT_FALSE(held->isOpen());
}

TEST_F(frmDealDateTest, EveryCaptionButtonAndHeaderShowsWhole)
{
    dealer();
    for (int mode : { 0, 1 }) {
        SCOPED_TRACE(mode);
        frmDealDate* w = openWindow(mode);
        ASSERT_NE(w, nullptr);
        drive::showActive(w);
        if (mode == 1) w->btnGubun->click();
        reporttest::expectWholeTexts(w, w->grdList);
    }
}

// Memory runs out while the year's lines are read on the parts' threads: the search fails and says
// so, the list and totals shown again are those it was to replace, and the next search works.
TEST_F(frmDealDateTest, ASearchThatRunsOutOfMemorySaysSoAndKeepsTheList)
{
    dealer();
    frmDealDate* w = openWindow(1);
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
TEST_F(frmDealDateTest, ASecondSearchLetsGoOfTheListShownBeforeReadingTheNext)
{
    dealer();
    frmDealDate* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    expectASecondSearchLetsGoOfTheFirst(w, [w] { return !gridRows(w).isEmpty(); });
}

} // namespace

} // namespace frm_deal_date_test
