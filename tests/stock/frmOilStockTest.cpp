// The stock report: which ledger lines count for which oil, its rounding and totals, the work table it
// prints through (replaced on each print, refused deletes reported), and its menu entry.
#include "stock/frmOilStock.h"

#include "app/frmMain.h"
#include "customers/CustomerFixture.h"
#include "ledger/LedgerBook.h"
#include "platform/grid/Grid.h"
#include "platform/print/PdfWords.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/Forms.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include "TestPaths.h"

namespace frm_oil_stock_test {

namespace {

// Fixture for the stock report: the base fixture's database, preview turned off and a print hook
// that sends every print to a PDF in the app folder, both undone in TearDown.
class frmOilStockTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        RptFolder = QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/Rpt");
        pdfPath = QDir(app.path()).filePath(QStringLiteral("stock.pdf"));
        // With preview off, a click on Print writes the output at once instead of opening a
        // preview.
        report::setPreviewFirst(false);
        const QString path = pdfPath;
        // The hook keeps the printer name empty and the file path fixed; the hook it replaces is
        // kept for TearDown.
        previousHook = report::setPrintTargetHook([path](const report::PrintTarget&) {
            return report::PrintTarget { QString(), path };
        });
    }
    void TearDown() override
    {
        // The earlier hook and the preview setting are put back before the base tear-down.
        report::setPrintTargetHook(previousHook);
        report::setPreviewFirst(true);
        CustomerFixture::TearDown();
    }

    // Names are placed between single quotes as given, so a name passed here must contain none.
    void addOil(int code, const QString& name, bool used = true, bool disp = true)
    {
        exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Used, Disp) VALUES (%1, '%2', %3, %4)")
                   .arg(code)
                   .arg(name)
                   .arg(used ? 1 : 0)
                   .arg(disp ? 1 : 0) });
    }
    // Quantity goes into the SQL unquoted, so "NULL" stores a Null; Code is left out and is
    // assigned by the table.
    void addLine(
        int section, int oCode, const QString& oilName, const QString& quantity, bool reserve = false)
    {
        // The two-argument arg fills %3 with the oil name and %4 with the quantity in one call.
        exec({ QStringLiteral(
            "INSERT INTO Trade (Section, OCode, OilName, Quantity, Reserve) VALUES (%1, %2, '%3', "
            "%4, %5)")
                   .arg(section)
                   .arg(oCode)
                   .arg(oilName, quantity)
                   .arg(reserve ? 1 : 0) });
    }

    // Two active oils with every kind of line, and lines that must not count.
    void smallDealer()
    {
        addOil(1, QStringLiteral("보일러등유"));
        // Used 0 with Disp 1: a removed oil.
        addOil(2, QStringLiteral("폐유"), false, true); // removed
        addOil(3, QStringLiteral("경유"));
        // Used 1 with Disp 0: an oil kept in use but not shown.
        addOil(4, QStringLiteral("숨김유"), true, false); // not shown
        addOil(6, QStringLiteral("휘발유"));
        addLine(SectionInitStock, 1, QStringLiteral("보일러등유"), QStringLiteral("10.5"));
        // A second opening line for oil 1; the expected opening stays 10, so this 999 never
        // counts.
        addLine(SectionInitStock, 1, QStringLiteral("보일러등유"), QStringLiteral("999")); // not the first
        addLine(SectionInitStock, 3, QStringLiteral("경유"), QStringLiteral("11.5"));
        // A Null opening quantity, counted as 0.
        addLine(SectionInitStock, 6, QStringLiteral("휘발유"), QStringLiteral("NULL"));
        // Oil 1 bought under two names: 12.5 in all.
        addLine(SectionPurchase, 1, QStringLiteral("보일러등유"), QStringLiteral("10"));
        // Purchases count by the oil's code whatever name the line carries, and the Null line
        // below adds nothing.
        addLine(SectionPurchase, 1, QStringLiteral("등유"), QStringLiteral("2.5"));
        addLine(SectionPurchase, 1, QStringLiteral("등유"), QStringLiteral("NULL"));
        // Sold 4.5, and 2 still reserved: 6.5.
        addLine(SectionSale, 1, QStringLiteral("보일러등유"), QStringLiteral("4.5"));
        // A reserved sale still counts as sold: 4.5 rounds to 4, plus 2, gives 6.
        addLine(SectionSale, 1, QStringLiteral("보일러등유"), QStringLiteral("2"), true);
        addLine(SectionSale, 3, QStringLiteral("경유"), QStringLiteral("1.5"));
        // Lines of oils that are not listed, or of no oil, count nowhere.
        for (int code : { 0, 2, 4, 5, 7 }) {
            // Codes 0, 2, 4, 5 and 7 are no oil, removed, hidden or absent, so these large lines
            // must change no total.
            addLine(SectionPurchase, code, QStringLiteral("기타"), QStringLiteral("1000"));
            addLine(SectionSale, code, QStringLiteral("기타"), QStringLiteral("700"));
        }
        // A SectionInitKum line for oil 3, whose 5000 appears in none of the expected columns.
        addLine(SectionInitKum, 3, QStringLiteral("경유"), QStringLiteral("5000"));
    }

    // InitForm fills the sheet before the window is shown.
    frmOilStock* openWindow()
    {
        frmOilStock* window = ui::Forms::get<frmOilStock>();
        window->InitForm();
        window->show();
        return window;
    }

    QString pdfPath;
    report::PrintTargetHook previousHook;
};

TEST_F(frmOilStockTest, CountsEachActiveOilsOwnLinesAndRoundsHalvesToEven)
{
    smallDealer();
    // ReadOilStock returns an empty optional when the sheet cannot be read.
    const std::optional<OilStockSheet> sheet = ReadOilStock(ActiveDB);
    ASSERT_TRUE(sheet);
    // Remaining is opening + bought - sold: oil 1 gives 10 + 12 - 6 = 16 and oil 3 gives 12 + 0 -
    // 2 = 10.
    struct Expected
    {
        int code;
        const char* name;
        qint64 opening;
        qint64 bought;
        qint64 sold;
        qint64 remaining;
    };
    // Each line counts the whole litres it moves the stock by, halves to even.
    const Expected expected[] = {
        { 1, "보일러등유", 10, 12, 6, 12 + 10 - 6 }, // 10.5 -> 10; 10 + (2.5 -> 2); (4.5 -> 4) + 2
        { 3, "경유", 12, 0, 2, 0 + 12 - 2 }, // 11.5 -> 12; 1.5 -> 2
        { 6, "휘발유", 0, 0, 0, 0 }, // a Null opening counts 0
    };
    // Only oils 1, 3 and 6 are listed, in code order; the removed and hidden oils never appear.
    ASSERT_EQ(sheet->lines.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const OilStockLine& line = sheet->lines[qsizetype(i)];
        EXPECT_EQ(line.code, expected[i].code);
        EXPECT_EQ(line.name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(line.opening, expected[i].opening);
        EXPECT_EQ(line.bought, expected[i].bought);
        EXPECT_EQ(line.sold, expected[i].sold);
        EXPECT_EQ(line.remaining, expected[i].remaining);
    }
    // Totals of the lines: 10 + 12 + 0 = 22 opening, 12 bought, 6 + 2 = 8 sold and 16 + 10 = 26
    // remaining.
    EXPECT_EQ(sheet->openingTotal, 22);
    EXPECT_EQ(sheet->boughtTotal, 12);
    EXPECT_EQ(sheet->soldTotal, 8);
    EXPECT_EQ(sheet->remainingTotal, 26);
}

TEST_F(frmOilStockTest, TheSheetAndTotalsShowTheReport)
{
    smallDealer();
    frmOilStock* window = openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("석유 구매/판매량 현황"));
    grid::Grid* sheet = window->grdList;
    // The code column is hidden yet still holds the codes read below.
    EXPECT_TRUE(sheet->isColHidden(1));
    const QStringList headers { "코드", "석  유  명", "전년이월", "금년구매량", "금년판매량", "차 감 량" };
    QStringList rows;
    // Row 0 is the header row, rows 1 to 3 the oils, and row 4 an empty row after them.
    for (int row = 0; row <= 4; ++row) {
        QStringList cells;
        for (int col = 1; col <= 6; ++col)
            cells << sheet->cellText(col, row);
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows,
        (QStringList { headers.join(QLatin1Char('|')), "1|보일러등유|10|12|6|16", "3|경유|12|0|2|10",
            "6|휘발유|0|0|0|0", "|||||" }));
    QStringList sums;
    // The four total boxes are read-only and hold the opening, bought, sold and remaining totals
    // in that order.
    for (QLineEdit* box : window->txtSum) {
        EXPECT_TRUE(box->isReadOnly());
        sums << box->text();
    }
    EXPECT_EQ(sums, (QStringList { "22", "12", "8", "26" }));
}

// Lines entered as the ledger enters them, each moving the stock by its whole litres: the report's
// remainder is the stock, and its printed rows and totals, whole, add up.
TEST_F(frmOilStockTest, TheRemainderIsTheStockTheLinesMoved)
{
    addOil(1, QStringLiteral("보일러등유"));
    addOil(3, QStringLiteral("경유"));
    // Every stock starts at 0 so that the Stock column is only what the lines below move.
    exec({ QStringLiteral("UPDATE Oil SET Stock = 0") });
    const struct
    {
        int section;
        int oil;
        const char* quantity;
    } lines[] = { { SectionPurchase, 1, "0.6" }, { SectionPurchase, 1, "0.6" }, { SectionPurchase, 1, "0.6" },
        { SectionPurchase, 1, "2688" }, { SectionPurchase, 3, "1000" }, { SectionPurchase, 3, "500.5" },
        { SectionSale, 3, "0.4" }, { SectionSale, 3, "0.4" } };
    // Each line moves the stock by its own whole litres, halves to even: oil 1 gets 1 + 1 + 1 +
    // 2688 = 2691 rather than 2689.8 rounded once; oil 3 gets 1000 + 500 = 1500, and its sales of
    // 0.4 move nothing.
    for (const auto& l : lines) {
        addLine(l.section, l.oil, QStringLiteral("유"), QString::fromLatin1(l.quantity));
        ASSERT_TRUE(ApplyStockDelta(*ActiveDB, l.section, true, QString::number(l.oil),
            WholeLitres(QString::fromLatin1(l.quantity).toDouble()), 0)
                        .done());
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Stock FROM Oil ORDER BY Code")), (QStringList { "2691", "1500" }));

    frmOilStock* window = openWindow();
    // The remainder column matches the Stock column for both oils.
    EXPECT_EQ(window->grdList->cellText(6, 1), QStringLiteral("2691"));
    EXPECT_EQ(window->grdList->cellText(6, 2), QStringLiteral("1500"));
    EXPECT_EQ(window->grdList->cellText(4, 2), QStringLiteral("1500"));
    // The bought total 2691 + 1500 = 4191 is shown with a thousands separator.
    EXPECT_EQ(window->txtSum[1]->text(), QStringLiteral("4,191"));
    window->btnPrint->click();
    const PdfText printed = readPdfWords(pdfPath);
    ASSERT_TRUE(printed.ok);
    // The bought column, right-aligned 130 mm from the paper's edge: both rows and their total, whole.
    QStringList bought;
    for (const PdfWord& w : printed.words)
        if (std::abs(w.right - 130 / 25.4) < 0.05 && w.text != QStringLiteral("금년구매량")) bought << w.text;
    EXPECT_EQ(bought, (QStringList { "2,691", "1,500", "4,191" }));
}

// With only a removed oil, even a purchase line of it leaves the sheet and totals empty.
TEST_F(frmOilStockTest, WithNoActiveOilTheSheetIsEmptyAndThePrintHoldsOnlyTheClosingRow)
{
    addOil(1, QStringLiteral("폐유"), false, true);
    addLine(SectionPurchase, 1, QStringLiteral("폐유"), QStringLiteral("10"));
    frmOilStock* window = openWindow();
    for (int row = 1; row <= window->grdList->maxRows(); ++row)
        for (int col = 1; col <= 6; ++col)
            EXPECT_EQ(window->grdList->cellText(col, row), QString()) << col << "," << row;
    for (QLineEdit* box : window->txtSum)
        EXPECT_EQ(box->text(), QStringLiteral("0"));

    window->btnPrint->click();
    // The work table then holds only the closing row: code 1, no name and zeros.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM OilJeago")), QStringList { "1||0|0|0|0" });
}

TEST_F(frmOilStockTest, PrintingReplacesTheWorkTableAndPrintsIt)
{
    smallDealer();
    frmOilStock* window = openWindow();
    // Loading made the table afresh, empty: the printing connection's own, not the shared file's.
    {
        // Right after loading, the work table already exists on the printing connection with its
        // six columns and no rows.
        const auto loaded = ActiveDB->openSnapshot(QStringLiteral("SELECT * FROM OilJeago"));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->fieldNames(), (QStringList { "Code", "OName", "JunPass", "YearCost", "YearSale", "CurJeago" }));
        EXPECT_TRUE(loaded->eof());
    }
    // Nothing of it is in the shared year file, whose write lock a print would otherwise hold.
    const auto inTheFile = [this] {
        // The year file is read directly, apart from the printing connection, so a count of 0
        // shows that the table exists only on that connection.
        return rowsOf(yearPath, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'OilJeago'"));
    };
    EXPECT_EQ(inTheFile(), QStringList { "0" });

    // Rows are numbered 1 to 3 in sheet order, not by oil code, with a closing row numbered 4
    // after them.
    const QStringList expected { "1|보일러등유|10|12|6|16", "2|경유|12|0|2|10", "3|휘발유|0|0|0|0",
        "4||0|0|0|0" };
    // A second print must leave the same four rows, so each print replaces the table's rows rather
    // than adding to them.
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        // The old PDF is removed so that the file found afterwards can only come from this print.
        QFile::remove(pdfPath);
        window->btnPrint->click();
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM OilJeago ORDER BY Code")), expected);
        // No override cursor is left once the print returns.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        const QString text = reporttest::pdfText(pdfPath);
        EXPECT_TRUE(text.contains(QStringLiteral("석유 구매/판매량 현황"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("보일러등유"))) << text.toStdString();
        EXPECT_EQ(inTheFile(), QStringList { "0" }) << "the print wrote into the shared year file";
    }

    // The window reopened from the menu refills the sheet and keeps the printed rows.
    addLine(SectionPurchase, 6, QStringLiteral("휘발유"), QStringLiteral("300"));
    // InitForm rereads the ledger, so oil 6 in row 3 shows the new 300 bought, while the work
    // table keeps the rows of the last print until the next one.
    window->InitForm();
    EXPECT_EQ(window->grdList->cellText(4, 3), QStringLiteral("300"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM OilJeago ORDER BY Code")), expected);
}

TEST_F(frmOilStockTest, ADeleteThatRemovesNothingStopsThePrint)
{
    smallDealer();
    frmOilStock* window = openWindow();
    window->btnPrint->click();
    // A table that keeps its rows, as a locked one would.
    // On the printing connection, whose own table the print writes.
    ASSERT_GE(ActiveDB->execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON OilJeago BEGIN SELECT RAISE(IGNORE); END")), 0);
    QFile::remove(pdfPath);
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("데이터 삭제 중 오류 발생"), AppTitle);
        // The print then stops with the delete error message, writes no PDF, restores the cursor
        // and leaves the table's four rows.
        window->btnPrint->click();
    }
    EXPECT_FALSE(QFile::exists(pdfPath));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM OilJeago")), QStringList { "4" });
}

TEST_F(frmOilStockTest, ReadsAndPrintsTheYearTheSalesEntryShows)
{
    smallDealer();
    const QString otherYear = QDir(app.dbFolder()).filePath(QStringLiteral("OIL2025.MDB"));
    // The base file is copied into a second year's file, whose owner is then given read and write
    // so the inserts below can go in.
    ASSERT_TRUE(QFile::copy(QDir(app.dbFolder()).filePath(QStringLiteral("OILBasic.MDB")), otherYear));
    QFile::setPermissions(otherYear, QFile::ReadOwner | QFile::WriteOwner);
    execOn(otherYear,
        { QStringLiteral("INSERT INTO Oil (Code, Name, Used, Disp) VALUES (9, '등유', 1, 1)"),
            QStringLiteral("INSERT INTO Trade (Section, OCode, Quantity) VALUES (0, 9, 40)") });

    frmOilStock* window = openWindow();
    // ActiveDB is switched after the window opened; InitForm and Print both read the newly opened
    // file, so only its oil 9 with 40 bought appears.
    ActiveDB = dao::Database::open(otherYear);
    window->InitForm();
    window->btnPrint->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM OilJeago ORDER BY Code")),
        (QStringList { "1|등유|0|40|0|40", "2||0|0|0|0" }));
    EXPECT_TRUE(reporttest::pdfText(pdfPath).contains(QStringLiteral("등유")));
}

TEST_F(frmOilStockTest, TheMenuOpensTheReportWhenStockIsLinked)
{
    smallDealer();
    // StockLinked is set before the menu entry is clicked.
    StockLinked = true;
    frmMain* main = ui::Forms::get<frmMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->MenuClick(QStringLiteral("mnu석유현재고"));
    auto* window = qobject_cast<frmOilStock*>(ui::Forms::find(QStringLiteral("frmOilStock")));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("석유 구매/판매량 현황"));
    // The remaining total, 26, shows the report was filled from the small dealer's ledger.
    EXPECT_EQ(window->txtSum[3]->text(), QStringLiteral("26"));
    // The report sits in an MDI frame at the top of the area, with neither a minimise nor a
    // maximise button.
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->y(), 0);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
}

} // namespace

} // namespace frm_oil_stock_test
