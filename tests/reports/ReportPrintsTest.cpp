// Every status report printed once from one dealer's file with fractions, totals under one, a long
// name and a long address without blanks: the printed totals line is the window's, figure for
// figure; long texts print whole; the print heads its rows with the period they were listed for.
#include "app/frmMain.h"
#include "core/GridHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/print/PdfWords.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/text/Format.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/ReportFrame.h"
#include "reports/ReportWindowFixture.h"
#include "stock/frmOilStock.h"
#include "support/TestHarness.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace report_prints_test {

namespace {

const QString kLongName = QStringLiteral("대한석유주식회사울산공장영업소");
// 40 characters, no blank among them.
const QString kLongAddress = QStringLiteral("울산광역시남구대한석유주식회사울산공장영업소부지내일이삼사오번지관리동제일호건물");

class ReportPrintsTest : public ReportWindowFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        setUpReports(QDate(2026, 3, 9), QStringLiteral("prints.pdf"));
        ReportPassword = false;
        StockLinked = true;
    }

    // Two customers of the general class, each buying less than a litre in March, one of them with a
    // long name and address; a supplier's purchase with a fraction; a payment.
    void dealer()
    {
        ASSERT_EQ(kLongAddress.size(), 40);
        exec({ QStringLiteral("DELETE FROM PostCode"),
            QStringLiteral("INSERT INTO PostCode (Code, City, Village) VALUES ('680001', '울산 남구', '하수동')"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Addr1, Addr2, TotNoPay) VALUES "
                           "(1, 0, '%1', '052-123-4567', '%2', '', 300),"
                           "(2, 0, '가나상회', '02-222-2222', '서울 중구 1', '', 450),"
                           "(3, 1, '정유공급', NULL, NULL, NULL, 0)")
                .arg(kLongName, kLongAddress),
            QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                           "(1, '실내등유', 900, 1000, 0, 1, 1), (2, '경유', 1100, 1200, 0, 1, 1)"),
            QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '12가3456')"),
            QStringLiteral(
                "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, CuName, Tel_Home, Post, CuAddr1, Charge, "
                "DealDate, OCode, OilName, Quantity, Cost, SaleUnit, DC, SaleAll, Collect, Reserve) VALUES "
                "(1, 0, 1, '%1', '%1', '052-123-4567', '680001', '%2', '12가3456', '2026-03-09', 1, '실내등유', "
                "0.3, 1000, 300, 0, 300, 0, 0),"
                "(1, 0, 2, '가나상회', '가나상회', '02-222-2222', '680001', '서울 중구 1', '12가3456', '2026-03-09', 2, "
                "'경유', 0.45, 1000, 450, 0, 450, 0, 0),"
                "(0, 1, 3, '정유공급', '정유공급', NULL, NULL, NULL, NULL, '2026-03-05', 1, '실내등유', "
                "1000.5, 900, 900450, 0, 900450, 0, 0)")
                .arg(kLongName, kLongAddress) });
    }

    static ReportFrame* openReport(const char* menu)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(QString::fromUtf8(menu));
        for (QWidget* w : QApplication::allWidgets())
            if (auto* frame = qobject_cast<ReportFrame*>(w); frame && frame->isVisible()) return frame;
        return nullptr;
    }

    // The words right of "합계" on its line, left to right.
    static QStringList totalsLine(const PdfText& printed)
    {
        const QList<PdfWord> label = printed.find(QStringLiteral("합계"));
        if (label.size() != 1) {
            ADD_FAILURE() << "one totals line expected, found " << label.size();
            return {};
        }
        QList<PdfWord> onLine;
        for (const PdfWord& word : printed.words) {
            if (word.page == label[0].page && std::abs(word.top - label[0].top) < 0.03 && word.left > label[0].right)
                onLine << word;
        }
        std::sort(onLine.begin(), onLine.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
        QStringList out;
        for (const PdfWord& word : onLine)
            out << word.text;
        return out;
    }

    // For each line that holds the word label, the words right of it, left to right.
    static QList<QStringList> linesRightOf(const PdfText& printed, const QString& label)
    {
        QList<QStringList> lines;
        for (const PdfWord& at : printed.find(label)) {
            QList<PdfWord> onLine;
            for (const PdfWord& word : printed.words)
                if (word.page == at.page && std::abs(word.top - at.top) < 0.03 && word.left > at.right) onLine << word;
            std::sort(onLine.begin(), onLine.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
            QStringList words;
            for (const PdfWord& word : onLine)
                words << word.text;
            lines << words;
        }
        return lines;
    }

    static QStringList shownTotals(const std::vector<QLineEdit*>& boxes)
    {
        QStringList out;
        for (QLineEdit* box : boxes)
            if (!box->isHidden()) out << box->text();
        return out;
    }

    // Each printed figure holds the value its window shows, written as a figure is written.
    static void expectSameFigures(const QStringList& printed, const QStringList& shown)
    {
        ASSERT_EQ(printed.size(), shown.size()) << printed.join(u' ').toStdString();
        for (int i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            const auto p = text::parseNumber(printed[i]);
            const auto s = text::parseNumber(shown[i]);
            ASSERT_TRUE(p && s) << printed[i].toStdString() << " / " << shown[i].toStdString();
            EXPECT_DOUBLE_EQ(*p, *s) << printed[i].toStdString() << " / " << shown[i].toStdString();
            EXPECT_FALSE(printed[i].startsWith(u'.') || printed[i].startsWith(QStringLiteral("-.")))
                << printed[i].toStdString();
            EXPECT_FALSE(printed[i].endsWith(u'.')) << printed[i].toStdString();
        }
    }
};

TEST_F(ReportPrintsTest, EveryReportPrintsTheTotalsItsWindowShows)
{
    dealer();
    const struct
    {
        const char* menu;
        bool period;
        // A figure of the totals line that only the window's totals give.
        const char* quantity;
    } cases[] = {
        { "mnu판매미수금", true, nullptr },
        { "mnu판매일자별", true, nullptr },
        { "mnu최종판매일", false, nullptr },
        { "mnu판매고객별", true, nullptr },
        { "mnu판매석유별", true, nullptr },
        { "mnu판매담당별", true, nullptr },
        { "mnu지역별", true, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        ReportFrame* w = openReport(c.menu);
        ASSERT_NE(w, nullptr);
        if (c.period) {
            w->txtInput_1->setText(QStringLiteral("2026-03-01"));
            w->txtInput_2->setText(QStringLiteral("2026-03-31"));
        }
        w->btnSearch->click();
        ASSERT_GT(w->filledRows(), 0);
        QFile::remove(pdfPath);
        w->btnPrint->click();
        const PdfText printed = readPdfWords(pdfPath);
        ASSERT_TRUE(printed.ok);
        const QStringList line = totalsLine(printed);
        expectSameFigures(line, shownTotals({ w->txtSum.begin(), w->txtSum.end() }));
        if (c.quantity) {
            EXPECT_TRUE(line.contains(QString::fromLatin1(c.quantity))) << line.join(u' ').toStdString();
        }
        ui::Forms::destroyAll();
    }

    // The stock report: each line counts the whole litres it moved the stock by, in the rows and in
    // the totals the window shows.
    ui::Forms::get<frmMain>()->MenuClick(QStringLiteral("mnu석유현재고"));
    auto* stock = qobject_cast<frmOilStock*>(ui::Forms::find(QStringLiteral("frmOilStock")));
    ASSERT_NE(stock, nullptr);
    QFile::remove(pdfPath);
    stock->btnPrint->click();
    const PdfText printed = readPdfWords(pdfPath);
    ASSERT_TRUE(printed.ok);
    const QStringList line = totalsLine(printed);
    expectSameFigures(line, shownTotals({ stock->txtSum.begin(), stock->txtSum.end() }));
    EXPECT_EQ(line, (QStringList { "0", "1,000", "0", "1,000" }));
}

// A long address without blanks is made smaller until it fits, as a long spaced one is.
TEST_F(ReportPrintsTest, ALongTextWithoutBlanksPrintsWhole)
{
    dealer();
    ReportFrame* w = openReport("mnu지역별");
    ASSERT_NE(w, nullptr);
    w->btnSearch->click();
    ASSERT_EQ(w->filledRows(), 2);
    QFile::remove(pdfPath);
    w->btnPrint->click();
    const PdfText printed = readPdfWords(pdfPath);
    ASSERT_TRUE(printed.ok);
    EXPECT_EQ(printed.find(kLongAddress).size(), 1) << reporttest::pdfText(pdfPath).toStdString();
    EXPECT_FALSE(reporttest::pdfText(pdfPath).contains(QStringLiteral("…")));
}

// Dates changed and 검색 not pressed, or a search that found no year file: the print still heads the
// rows with the period they were listed for.
TEST_F(ReportPrintsTest, APrintHeadsItsRowsWithThePeriodTheyWereListedFor)
{
    dealer();
    const char* const menus[] = { "mnu판매미수금", "mnu판매일자별", "mnu판매고객별", "mnu판매석유별", "mnu판매담당별",
        "mnu지역별" };
    for (const char* menu : menus) {
        SCOPED_TRACE(menu);
        ReportFrame* w = openReport(menu);
        ASSERT_NE(w, nullptr);
        w->txtInput_1->setText(QStringLiteral("2026-03-01"));
        w->txtInput_2->setText(QStringLiteral("2026-03-31"));
        w->btnSearch->click();
        ASSERT_GT(w->filledRows(), 0);
        w->txtInput_1->setText(QStringLiteral("2026-01-01"));
        w->txtInput_2->setText(QStringLiteral("2026-01-31"));
        QFile::remove(pdfPath);
        w->btnPrint->click();
        const QString text = reporttest::pdfText(pdfPath);
        EXPECT_TRUE(text.contains(QStringLiteral("2026-03-01 ~ 2026-03-31"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("2026-01-01"))) << text.toStdString();
        ui::Forms::destroyAll();
    }

    // By date reads the year file of the first day: none for 2024, and the March rows stay listed.
    ReportFrame* w = openReport("mnu판매일자별");
    ASSERT_NE(w, nullptr);
    w->txtInput_1->setText(QStringLiteral("2026-03-01"));
    w->txtInput_2->setText(QStringLiteral("2026-03-31"));
    w->btnSearch->click();
    const int listed = w->filledRows();
    ASSERT_GT(listed, 0);
    w->txtInput_1->setText(QStringLiteral("2024-01-01"));
    w->txtInput_2->setText(QStringLiteral("2024-01-31"));
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("시작일자에 해당하는 database를 찾을 수 없습니다."), AppTitle);
        w->btnSearch->click();
    }
    QFile::remove(pdfPath);
    w->btnPrint->click();
    const QString text = reporttest::pdfText(pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("2026-03-01 ~ 2026-03-31"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("2024-01-01"))) << text.toStdString();
}

// What the windows show: a long name stands whole in the last-dates list, and the stock report
// shows its year's sums in whole litres as the stock moved by them.
TEST_F(ReportPrintsTest, LongNamesAndTheYearsSumsShowAsTheirWindowsOtherFigures)
{
    dealer();
    ReportFrame* w = openReport("mnu최종판매일");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    int row = 0;
    for (int r = 1; r <= w->filledRows(); ++r)
        if (GetCellText(w->grdList, 1, r) == kLongName) row = r;
    ASSERT_GT(row, 0);
    // Grid column c is the view's section c - 1.
    const int room = w->grdList->horizontalHeader()->sectionSize(0);
    const QString shown = w->grdList->fontMetrics().elidedText(kLongName, Qt::ElideRight, room - 6);
    EXPECT_EQ(shown.toStdString(), kLongName.toStdString()) << "the name column is " << room << " pixels";
    ui::Forms::destroyAll();

    ui::Forms::get<frmMain>()->show();
    ui::Forms::get<frmMain>()->MenuClick(QStringLiteral("mnu석유현재고"));
    auto* stock = qobject_cast<frmOilStock*>(ui::Forms::find(QStringLiteral("frmOilStock")));
    ASSERT_NE(stock, nullptr);
    QStringList cells;
    for (int r = 1; r <= 2; ++r)
        for (int c = 2; c <= 6; ++c)
            cells << stock->grdList->model()->index(r - 1, c - 1).data().toString();
    EXPECT_EQ(cells.join(u'|').toStdString(), "실내등유|0|1,000|0|1,000|경유|0|0|0|0");
    EXPECT_EQ(shownTotals({ stock->txtSum.begin(), stock->txtSum.end() }).join(u'|').toStdString(), "0|1,000|0|1,000");
}

// Four sale lines of 0.4 L, each its own row in every list (one customer buys twice, on two days,
// two oils; one staff member delivers all; one district holds them): the quantity totals and
// subtotals are the whole litres of the rows printed above them, never the lines' litres rounded
// apart from the rows.
TEST_F(ReportPrintsTest, QuantityTotalsAreTheWholeLitresOfTheRowsPrintedAboveThem)
{
    exec({ QStringLiteral("DELETE FROM PostCode"),
        QStringLiteral("INSERT INTO PostCode (Code, City, Village) VALUES ('680001', '울산 남구', '하수동')"),
        QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Addr1, Addr2, TotNoPay) VALUES "
                       "(1, 0, '가나상회', '052-111-1111', '울산 남구 1', '', 800),"
                       "(2, 0, '나라', '052-222-2222', '울산 남구 2', '', 400),"
                       "(3, 0, '다모아', '052-333-3333', '울산 남구 3', '', 400)"),
        QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES (1, '실내등유', 900, 1000, 0, 1, 1),"
                       " (2, '경유', 900, 1000, 0, 1, 1), (3, '보일러등유', 900, 1000, 0, 1, 1), (4, '휘발유', 900, 1000, 0, 1, 1)"),
        QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '김기사')"),
        QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, CuName, Tel_Home, Post, CuAddr1, Charge, "
                       "DealDate, OCode, OilName, Quantity, Cost, SaleUnit, DC, SaleAll, Collect, Reserve) VALUES "
                       "(1, 0, 1, '가나상회', '가나상회', '052-111-1111', '680001', '울산 남구 1', '김기사', '2026-03-09', 1, "
                       "'실내등유', 0.4, 1000, 400, 0, 400, 0, 0),"
                       "(1, 0, 1, '가나상회', '가나상회', '052-111-1111', '680001', '울산 남구 1', '김기사', '2026-03-10', 2, "
                       "'경유', 0.4, 1000, 400, 0, 400, 0, 0),"
                       "(1, 0, 2, '나라', '나라', '052-222-2222', '680001', '울산 남구 2', '김기사', '2026-03-11', 3, "
                       "'보일러등유', 0.4, 1000, 400, 0, 400, 0, 0),"
                       "(1, 0, 3, '다모아', '다모아', '052-333-3333', '680001', '울산 남구 3', '김기사', '2026-03-12', 4, "
                       "'휘발유', 0.4, 1000, 400, 0, 400, 0, 0)") });
    const struct
    {
        const char* menu;
        bool period;
        const char* total; // the rows' 0s, or the district's one customer with 0.8 L and two with 0.4 L
        const char* subtotalLabel; // each subtotal's rows add up to 0
        int subtotals;
    } cases[] = {
        { "mnu판매일자별", true, "0", nullptr, 0 },
        { "mnu최종판매일", false, "0", nullptr, 0 },
        { "mnu판매고객별", true, "0", "<소계>", 3 },
        { "mnu판매석유별", true, "0", nullptr, 0 },
        { "mnu판매담당별", true, "0", "소계", 1 },
        { "mnu지역별", true, "1", nullptr, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        ReportFrame* w = openReport(c.menu);
        ASSERT_NE(w, nullptr);
        if (c.period) {
            w->txtInput_1->setText(QStringLiteral("2026-03-01"));
            w->txtInput_2->setText(QStringLiteral("2026-03-31"));
        }
        w->btnSearch->click();
        ASSERT_GT(w->filledRows(), 0);
        EXPECT_EQ(w->txtSum[0]->text().toStdString(), c.total);
        QFile::remove(pdfPath);
        w->btnPrint->click();
        const PdfText printed = readPdfWords(pdfPath);
        ASSERT_TRUE(printed.ok);
        EXPECT_EQ(totalsLine(printed).value(0).toStdString(), c.total);
        if (c.subtotalLabel) {
            const QList<QStringList> subtotals = linesRightOf(printed, QString::fromUtf8(c.subtotalLabel));
            ASSERT_EQ(subtotals.size(), c.subtotals);
            for (const QStringList& line : subtotals)
                EXPECT_EQ(line.value(0).toStdString(), "0") << line.join(u' ').toStdString();
        }
        ui::Forms::destroyAll();
    }
}

} // namespace

} // namespace report_prints_test
