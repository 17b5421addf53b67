// Statements printed from the window into PDF files and read back: every value at its line and
// character column on the full and the half sheet, statements running over further sheets with the
// header again and no totals, the end marker's line, a statement per run of a customer on the half
// sheet, a customer gone from the register, and a print that fails leaving nothing behind.
#include "ledger/LedgerFixture.h"

#include "core/FrmMsg.h"
#include "core/PrintOptions.h"
#include "documents/FrmDealList.h"
#include "platform/grid/Grid.h"
#include "platform/print/LinePrinter.h"
#include "platform/print/PdfWords.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <limits>

namespace statement_print_test {

namespace {

constexpr double kColumnTolerance = 0.3;
constexpr double kLineTolerance = 0.01;
constexpr int L = 2; // LeftMargin
constexpr int kTop = 3; // TopMargin

double columnX(int c, double points)
{
    return (L + c - 1) * points / 144.0;
}

double lineY(int n)
{
    return (kTop + n) / 6.0;
}

enum Paper { Full = 2, Half = 0 };

} // namespace

class StatementPrintTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        if (HasFatalFailure()) return;
        shell::setToday(QDate(2026, 3, 20));
        pdfFolder = app.path() + QStringLiteral("/printed");
        print::setPdfFolder(pdfFolder);
        print::setPrinterList(QStringList { QStringLiteral("LBP-2900"), QStringLiteral("Statements") },
            QStringLiteral("LBP-2900"));
        print::setCurrentPrinter({});
        settings::setValue(QStringLiteral("Orvane"), QStringLiteral("Drive"), QStringLiteral("거래명세표"),
            QStringLiteral("Statements"));
        settings::setValue(QStringLiteral("Orlune"), QStringLiteral("거래명세표"), QStringLiteral("LeftMargin"),
            QString::number(L));
        settings::setValue(QStringLiteral("Orlune"), QStringLiteral("거래명세표"), QStringLiteral("TopMargin"),
            QString::number(kTop));
        exec({ QStringLiteral("DELETE FROM Trade"),
            QStringLiteral("INSERT INTO User (Company, Name, Regist, Addr1, Addr2, Conditions, Item) VALUES "
                           "('오르반에너지', '홍길동', '1234567890', '서울시', '중구', '도소매', '유류')"),
            QStringLiteral("UPDATE Customer SET sa_number = '2208812345', BirthDay = '소매', Regist = '등유', "
                           "Addr1 = '서울중구1' WHERE Code = 1") });
        papers = std::make_unique<ModalScript>([this](QDialog* d) {
            if (auto* msg = qobject_cast<FrmMsg*>(d)) {
                msg->findChild<QRadioButton*>(QStringLiteral("OptPrint_%1").arg(int(paper)))->setChecked(true);
                msg->findChild<QPushButton*>(QStringLiteral("btnEnvel"))->click();
            }
        });
    }
    void TearDown() override
    {
        ui::Forms::unload<FrmDealList>();
        papers.reset();
        print::printer().killDoc();
        print::setPrinterList(std::nullopt);
        print::setCurrentPrinter({});
        shell::setToday(QDate());
        LedgerFixture::TearDown();
    }

    // count sale lines of the customer of 1,000 won each, dated from that day on.
    void addLines(int cuCode, const QString& name, int count, int firstDay = 1, int amount = 1000)
    {
        for (int i = 0; i < count; ++i) {
            const int code = ActiveDB->scalar(QStringLiteral("SELECT ifnull(max(Code), 0) + 1 FROM Trade")).toInt();
            ASSERT_EQ(1,
                ActiveDB->execute(QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, "
                                                 "OilName, Quantity, Cost, SaleUnit, DC, SaleAll, Collect, CCode, "
                                                 "DealDate, Reserve) VALUES (?, 1, 0, ?, ?, 1, '등유', 1, ?, ?, 0, ?, 0, "
                                                 "-1, ?, 0)"),
                    { code, cuCode, name, amount, amount, amount,
                        QStringLiteral("2026-03-%1").arg(firstDay + i, 2, 10, QChar(u'0')) }));
        }
    }
    FrmDealList* open()
    {
        FrmDealList* w = ui::Forms::get<FrmDealList>();
        w->InitForm();
        drive::showActive(w);
        return w;
    }
    void untick(FrmDealList* w, int row) { w->grdList_DblClick(FrmDealList::ColOil, row); }
    // Prints on that paper; the PDF of the job read back.
    PdfText printOn(FrmDealList* w, Paper which)
    {
        paper = which;
        const int before = int(printedFiles().size());
        w->btnPrint->click();
        QApplication::processEvents();
        EXPECT_EQ(print::currentPrinter(), QStringLiteral("LBP-2900")) << "the printer before the run is back";
        const QStringList files = printedFiles();
        EXPECT_EQ(before + 1, files.size()) << "one job";
        if (files.size() <= before) return {};
        PdfText text = readPdfWords(QDir(pdfFolder).filePath(newestFile(files)));
        EXPECT_TRUE(text.ok);
        return text;
    }
    QString newestFile(const QStringList& files)
    {
        QString newest;
        for (const QString& f : files)
            if (!known.contains(f)) newest = f;
        known = files;
        return newest;
    }
    QStringList printedFiles() const
    {
        return QDir(pdfFolder).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name);
    }

    // The words on that page standing on line n (a top offset in lines).
    static QList<PdfWord> wordsOnLine(const PdfText& t, int page, int n)
    {
        QList<PdfWord> out;
        for (const PdfWord& w : t.words)
            if (w.page == page && std::abs(w.top - lineY(n)) <= kLineTolerance) out << w;
        return out;
    }
    static void expectAt(const PdfText& t, int page, int n, int c, double points, const QString& word)
    {
        SCOPED_TRACE(QStringLiteral("page %1 line %2 column %3 \"%4\"").arg(page).arg(n).arg(c).arg(word).toStdString());
        for (const PdfWord& w : wordsOnLine(t, page, n))
            if (w.text == word && std::abs(w.left - columnX(c, points)) <= kColumnTolerance * points / 144.0) return;
        QStringList seen;
        for (const PdfWord& w : t.find(word))
            seen << QStringLiteral("p%1 (%2, %3)").arg(w.page).arg(w.left, 0, 'f', 3).arg(w.top * 6 - kTop, 0, 'f', 2);
        ADD_FAILURE() << "not found; seen at " << seen.join(QStringLiteral(", ")).toStdString();
    }
    // A word right-aligned so that it ends where column c + width begins, 10 pt.
    static void expectRightAt(const PdfText& t, int page, int n, int c, int width, const QString& word)
    {
        SCOPED_TRACE(QStringLiteral("page %1 line %2 column %3+%4 \"%5\"").arg(page).arg(n).arg(c).arg(width).arg(word).toStdString());
        for (const PdfWord& w : wordsOnLine(t, page, n))
            if (w.text == word && std::abs(w.right - columnX(c + width, 10)) <= kColumnTolerance * 10 / 144.0) return;
        ADD_FAILURE() << "not found";
    }
    // The lines of the end markers on the page.
    static QList<int> markerLines(const PdfText& t, int page)
    {
        QList<int> lines;
        for (const PdfWord& w : t.find(QStringLiteral("이하여백")))
            if (w.page == page) lines << int(std::lround(w.top * 6)) - kTop;
        return lines;
    }

    QString pdfFolder;
    QStringList known;
    Paper paper = Full;
    std::unique_ptr<ModalScript> papers;
};

// One customer with 22 lines on the full sheet, then 21 and 20 of them: the header and the totals at
// their places, rows two lines apart, the end marker two lines below the last row when the sheet is
// not full, and the 22nd row on a second sheet with the header again and no totals.
TEST_F(StatementPrintTest, FullSheetWith20To22Lines)
{
    addLines(1, QStringLiteral("가나상회"), 22);
    FrmDealList* w = open();
    ASSERT_EQ(22, w->LineCount());
    struct Case
    {
        int lines;
        int pages;
        QList<int> markers; // per page
    };
    const Case cases[] = { { 22, 2, { -1, 20 } }, { 21, 1, { -1 } }, { 20, 1, { 58 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        for (int r = c.lines + 1; r <= 22; ++r)
            if (w->isTicked(r)) untick(w, r);
        const PdfText t = printOn(w, Full);
        ASSERT_EQ(c.pages, t.pages);
        for (int page = 1; page <= c.pages; ++page) {
            SCOPED_TRACE(page);
            const int marker = c.markers[page - 1];
            const QList<int> expected = marker < 0 ? QList<int>() : QList<int> { marker };
            EXPECT_EQ(expected, markerLines(t, page));
            if (marker > 0) expectAt(t, page, marker, 14, 10, QStringLiteral("=========="));
            expectAt(t, page, 8, 18, 11, QStringLiteral("123-45-67890"));
            expectAt(t, page, 8, 60, 11, QStringLiteral("2208812345"));
            expectAt(t, page, 10, 13, 10, QStringLiteral("오르반에너지"));
            expectAt(t, page, 10, 41, 10, QStringLiteral("홍길동"));
            expectAt(t, page, 10, 60, 10, QStringLiteral("가나상회"));
            expectAt(t, page, 10, 89, 10, QStringLiteral("김가나"));
            expectAt(t, page, 12, 13, 10, QStringLiteral("서울시"));
            expectAt(t, page, 12, 60, 10, QStringLiteral("서울중구1"));
            expectAt(t, page, 14, 13, 10, QStringLiteral("도소매"));
            expectAt(t, page, 14, 33, 10, QStringLiteral("유류"));
            expectAt(t, page, 14, 60, 10, QStringLiteral("소매"));
            expectAt(t, page, 14, 82, 10, QStringLiteral("등유"));
            EXPECT_EQ(page == 1 ? 4 : 0, wordsOnLine(t, page, 64).size()) << "totals on the first sheet only";
        }
        // The first statement's date line is in the page set-up's 9.75 pt.
        expectAt(t, 1, 6, 14, 9.75, QStringLiteral("2026년"));
        // Totals of 1,000 won a line, tax included, and the balance.
        const qint64 sum = 1000 * c.lines;
        const auto split = StatementTotalsSplit(sum, StatementVat::Included);
        expectRightAt(t, 1, 64, 12, 15, QLocale(QLocale::English).toString(split.supply));
        expectRightAt(t, 1, 64, 32, 14, QLocale(QLocale::English).toString(split.vat));
        expectRightAt(t, 1, 64, 52, 15, QLocale(QLocale::English).toString(sum));
        expectRightAt(t, 1, 64, 71, 15, QStringLiteral("60,000"));
        // Rows two lines apart from line 18.
        expectAt(t, 1, 18, 6, 10, QStringLiteral("2026-03-01"));
        expectAt(t, 1, 18, 24, 10, QStringLiteral("등유"));
        expectRightAt(t, 1, 18, 60, 7, QStringLiteral("1"));
        expectRightAt(t, 1, 18, 71, 8, QStringLiteral("1,000"));
        expectRightAt(t, 1, 18, 80, 14, QStringLiteral("909"));
        expectRightAt(t, 1, 18, 94 + 2, 11, QStringLiteral("91"));
        expectAt(t, 1, 18 + 2 * (std::min(c.lines, 21) - 1), 6, 10,
            QStringLiteral("2026-03-%1").arg(std::min(c.lines, 21), 2, 10, QChar(u'0')));
        if (c.lines == 22) expectAt(t, 2, 18, 6, 10, QStringLiteral("2026-03-22"));
    }
}

// One customer with 11 to 15 lines on the half sheet: both copies alike, the lower 35 lines lower; the
// end marker on line 27 with 11 rows, 28 with 12 or 13, none with 14; the 15th row on a second sheet
// with the header and no totals.
TEST_F(StatementPrintTest, HalfSheetWith11To15Rows)
{
    addLines(1, QStringLiteral("가나상회"), 15);
    FrmDealList* w = open();
    ASSERT_EQ(15, w->LineCount());
    struct Case
    {
        int rows;
        int pages;
        QList<int> markers; // upper copy, per page
    };
    const Case cases[] = { { 15, 2, { -1, 17 } }, { 14, 1, { -1 } }, { 13, 1, { 28 } }, { 12, 1, { 28 } },
        { 11, 1, { 27 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        for (int r = c.rows + 1; r <= 15; ++r)
            if (w->isTicked(r)) untick(w, r);
        const PdfText t = printOn(w, Half);
        ASSERT_EQ(c.pages, t.pages);
        for (int page = 1; page <= c.pages; ++page) {
            SCOPED_TRACE(page);
            const int marker = c.markers[page - 1];
            const QList<int> expected = marker < 0 ? QList<int>() : QList<int> { marker, marker + 35 };
            EXPECT_EQ(expected, markerLines(t, page));
            for (int o : { 0, 35 }) {
                SCOPED_TRACE(o);
                expectAt(t, page, o + 3, 18, 10, QStringLiteral("2026년"));
                expectAt(t, page, o + 5, 18, 11, QStringLiteral("123-45-67890"));
                expectAt(t, page, o + 5, 60, 11, QStringLiteral("2208812345"));
                expectAt(t, page, o + 7, 16, 10, QStringLiteral("오르반에너지"));
                expectAt(t, page, o + 7, 45, 10, QStringLiteral("홍길동"));
                expectAt(t, page, o + 7, 65, 10, QStringLiteral("가나상회"));
                expectAt(t, page, o + 7, 93, 10, QStringLiteral("김가나"));
                expectAt(t, page, o + 9, 16, 10, QStringLiteral("서울시"));
                expectAt(t, page, o + 9, 65, 10, QStringLiteral("서울중구1"));
                expectAt(t, page, o + 11, 16, 10, QStringLiteral("도소매"));
                expectAt(t, page, o + 11, 34, 10, QStringLiteral("유류"));
                expectAt(t, page, o + 11, 65, 10, QStringLiteral("소매"));
                expectAt(t, page, o + 11, 85, 10, QStringLiteral("등유"));
                EXPECT_EQ(page == 1 ? 4 : 0, wordsOnLine(t, page, o + 30).size()) << "totals on the first sheet";
                if (page == 1) {
                    const qint64 sum = 1000 * c.rows;
                    expectRightAt(t, page, o + 30, 15, 15,
                        QLocale(QLocale::English).toString(StatementTotalsSplit(sum, StatementVat::Included).supply));
                    expectRightAt(t, page, o + 30, 54, 15, QLocale(QLocale::English).toString(sum));
                    expectRightAt(t, page, o + 30, 73, 15, QStringLiteral("60,000"));
                    expectAt(t, page, o + 15, 9, 10, QStringLiteral("2026-03-01"));
                    expectAt(t, page, o + 15, 27, 10, QStringLiteral("등유"));
                    expectRightAt(t, page, o + 15, 59, 11, QStringLiteral("1"));
                    expectRightAt(t, page, o + 15, 71, 11, QStringLiteral("1,000"));
                    expectRightAt(t, page, o + 15, 83, 14, QStringLiteral("909"));
                    expectRightAt(t, page, o + 15, 83 + 14 + 3, 11, QStringLiteral("91"));
                    const int last = std::min(c.rows, 14);
                    expectAt(t, page, o + 14 + last, 9, 10, QStringLiteral("2026-03-%1").arg(last, 2, 10, QChar(u'0')));
                } else {
                    expectAt(t, page, o + 15, 9, 10, QStringLiteral("2026-03-15"));
                }
            }
        }
    }
}

// Customer A on the 1st and 3rd, B on the 2nd: the half sheet gives A, B and A again, each A with the
// totals over both its lines; the full sheet one statement each, the later date line in 10 pt.
TEST_F(StatementPrintTest, RunsOfACustomerOnHalfAndFullSheets)
{
    addLines(1, QStringLiteral("가나상회"), 1, 1, 1000);
    addLines(2, QStringLiteral("도매상"), 1, 2, 5000);
    addLines(1, QStringLiteral("가나상회"), 1, 3, 2000);
    FrmDealList* w = open();
    ASSERT_EQ(3, w->LineCount());
    w->OptGubun[1]->click(); // VAT separate

    const PdfText half = printOn(w, Half);
    ASSERT_EQ(3, half.pages);
    const char* const names[] = { "가나상회", "도매상", "가나상회" };
    const char* const dates[] = { "2026-03-01", "2026-03-02", "2026-03-03" };
    const char* const totals[] = { "3,300", "5,500", "3,300" };
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        for (int o : { 0, 35 }) {
            expectAt(half, page, o + 7, 65, 10, QString::fromUtf8(names[page - 1]));
            expectAt(half, page, o + 15, 9, 10, QString::fromUtf8(dates[page - 1]));
            expectRightAt(half, page, o + 30, 54, 15, QString::fromUtf8(totals[page - 1]));
            EXPECT_EQ(QList<int>({ 17, 52 }), markerLines(half, page));
        }
    }
    expectRightAt(half, 1, 15, 83, 14, QStringLiteral("1,000"));
    expectRightAt(half, 1, 15, 83 + 14 + 3, 11, QStringLiteral("100"));

    const PdfText full = printOn(w, Full);
    ASSERT_EQ(2, full.pages);
    expectAt(full, 1, 10, 60, 10, QStringLiteral("가나상회"));
    expectAt(full, 1, 18, 6, 10, QStringLiteral("2026-03-01"));
    expectAt(full, 1, 20, 6, 10, QStringLiteral("2026-03-03"));
    expectAt(full, 1, 22, 14, 10, QStringLiteral("=========="));
    expectRightAt(full, 1, 64, 52, 15, QStringLiteral("3,300"));
    expectAt(full, 2, 10, 60, 10, QStringLiteral("도매상"));
    expectRightAt(full, 2, 64, 52, 15, QStringLiteral("5,500"));
    expectAt(full, 1, 6, 14, 9.75, QStringLiteral("2026년"));
    expectAt(full, 2, 6, 14, 10, QStringLiteral("2026년"));
}

// A buyer whose texts are longer than their boxes (a name of 30 characters, an address of 40): on
// either sheet, in every copy, each is set smaller at its column, and broken onto the line below past
// the smallest size, whole inside its box; nothing runs into the next box or off the paper.
TEST_F(StatementPrintTest, LongBuyerTextsStayWholeInTheirBoxes)
{
    const QString name = QStringLiteral("대한민국석유에너지유통주식회사대한민국석유에너지유통주식회사");
    const QString boss = QStringLiteral("김수한무거북이와두루미삼천갑자");
    const QString address = QStringLiteral("서울특별시 중구 세종대로 110 서울특별시청 본관 3층 에너지과 옆사무실");
    const QString kind = QStringLiteral("도매및소매업석유류판매");
    const QString item = QStringLiteral("보일러등유실내등유경유");
    exec({ QStringLiteral("UPDATE Customer SET C_Name = '%1', U_Name = '%2', Addr1 = '%3', BirthDay = '%4', "
                          "Regist = '%5' WHERE Code = 1")
            .arg(name, boss, address, kind, item) });
    addLines(1, name, 1);
    FrmDealList* w = open();

    struct Case
    {
        Paper paper;
        QList<int> offsets; // the copies' line offsets
        int nameLine, nameCol, bossCol, kindCol, itemCol;
    };
    const Case cases[] = { { Half, { 0, 35 }, 7, 65, 93, 65, 85 }, { Full, { 0 }, 10, 60, 89, 60, 82 } };
    constexpr double kPaper = 8.27, kSlack = 0.03;
    QString spaced = address;
    const QString addressWhole = spaced.remove(QLatin1Char(' '));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.paper));
        const PdfText t = printOn(w, c.paper);
        ASSERT_EQ(1, t.pages);
        for (int o : c.offsets) {
            const auto box = [&](int n, int col, double right) {
                return QRectF(QPointF(columnX(col, 10) - kSlack, lineY(o + n) - kSlack), QPointF(right, lineY(o + n + 2)));
            };
            EXPECT_EQ(name, textInside(t, 1, box(c.nameLine, c.nameCol, columnX(c.bossCol, 10))));
            EXPECT_EQ(boss, textInside(t, 1, box(c.nameLine, c.bossCol, kPaper)));
            EXPECT_EQ(addressWhole, textInside(t, 1, box(c.nameLine + 2, c.nameCol, kPaper)));
            EXPECT_EQ(kind, textInside(t, 1, box(c.nameLine + 4, c.kindCol, columnX(c.itemCol, 10))));
            EXPECT_EQ(item, textInside(t, 1, box(c.nameLine + 4, c.itemCol, kPaper)));
        }
        EXPECT_EQ(QStringList(), wordsOutside(t, 1, QRectF(0, 0, kPaper, 11.69)));
    }
}

// A customer who has left the register gets no statement (none goes out with an empty buyer and a
// balance of 0): it is named by code and name, and the other customers' statements print. A staff
// name follows the oil at column 34.
TEST_F(StatementPrintTest, CustomerGoneFromTheRegisterIsNamedAndTheRestPrints)
{
    addLines(1, QStringLiteral("가나상회"), 1, 1);
    addLines(99, QStringLiteral("없는고객"), 1, 2);
    addLines(1, QStringLiteral("가나상회"), 1, 3);
    exec({ QStringLiteral("UPDATE Trade SET CCode = 1") });
    FrmDealList* w = open();
    ASSERT_EQ(3, w->LineCount());
    for (const Paper which : { Full, Half }) {
        SCOPED_TRACE(which == Full ? "full" : "half");
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("고객 등록에 없는 매출처는 거래명세표를 인쇄하지 않았습니다.\r\n매출처 : 99 없는고객"),
            AppTitle);
        const PdfText t = printOn(w, which);
        EXPECT_EQ(1, boxes.requests().size());
        EXPECT_FALSE(print::printer().isPrinting());
        // On the half sheet each run of the customer's lines is a statement of its own.
        ASSERT_EQ(which == Full ? 1 : 2, t.pages);
        EXPECT_FALSE(t.find(QStringLiteral("가나상회")).isEmpty());
        EXPECT_TRUE(t.find(QStringLiteral("없는고객")).isEmpty());
    }

    // Only customers who left: no job at all, and the customer still named.
    untick(w, 1);
    untick(w, 3);
    {
        paper = Full;
        const int before = int(printedFiles().size());
        ScriptedResponder boxes;
        boxes.expectContains(QStringLiteral("99 없는고객"));
        w->btnPrint->click();
        QApplication::processEvents();
        EXPECT_EQ(1, boxes.requests().size());
        EXPECT_EQ(before, int(printedFiles().size()));
        EXPECT_FALSE(print::printer().isPrinting());
    }

    w->btnFind->click();
    untick(w, 2);
    const PdfText t = printOn(w, Full);
    ASSERT_EQ(1, t.pages);
    expectAt(t, 1, 10, 13, 10, QStringLiteral("오르반에너지"));
    EXPECT_TRUE(t.find(QStringLiteral("없는고객")).isEmpty());
    expectAt(t, 1, 18, 35, 10, QStringLiteral("/")); // " /  " starts at column 34
    expectAt(t, 1, 18, 38, 10, QStringLiteral("김기사"));
}

namespace {

// Where a layout puts the figures: the item row's line and fields, the totals line and fields.
struct FigureFields
{
    Paper paper;
    int rowLine;
    int quant[2], unit[2], supply[2], vat[2]; // column and width
    int totalsLine;
    int totals[4][2];
};

const FigureFields kFields[] = {
    { Full, 18, { 60, 7 }, { 71, 8 }, { 80, 14 }, { 96, 11 }, 64, { { 12, 15 }, { 32, 14 }, { 52, 15 }, { 71, 15 } } },
    { Half, 15, { 59, 11 }, { 71, 11 }, { 83, 14 }, { 100, 11 }, 30, { { 15, 15 }, { 34, 15 }, { 54, 15 }, { 73, 15 } } },
};

const char* paperName(Paper p)
{
    return p == Full ? "full" : "half";
}

} // namespace

// The words standing in a field of a line (10 pt columns), joined; each figure field holds one word.
static QString fieldText(const PdfText& t, int page, int line, int column, int width, double* right = nullptr,
    double* height = nullptr)
{
    const double from = columnX(column, 10);
    const double to = columnX(column + width, 10);
    constexpr double kSlack = 0.02;
    QString text;
    for (const PdfWord& w : t.words) {
        // A figure set smaller stands on the line's baseline, so its top lies a little lower.
        if (w.page != page || w.top < lineY(line) - kLineTolerance || w.top > lineY(line) + 0.1) continue;
        if (w.right <= from + kSlack || w.left >= to - kSlack) continue;
        if (w.left < from - kSlack || w.right > to + kSlack) return QStringLiteral("<%1 reaches out of its field>").arg(w.text);
        text += w.text;
        if (right) *right = w.right;
        if (height) *height = w.bottom - w.top;
    }
    return text;
}

// Every figure of either statement at the largest values its column holds: each stands whole inside its field, right-aligned at the
// field's end, set smaller when it is wider than the field; where even the smallest size of the
// stationery cannot hold it, the print is refused with a message naming the customer and the figure,
// and nothing is printed. 1,379,310.5 L on the full sheet's seven columns is the case found.
TEST_F(StatementPrintTest, EveryFigureWholeInItsFieldOrThePrintRefused)
{
    addLines(1, QStringLiteral("가나상회"), 1);
    constexpr qint64 kMin32 = std::numeric_limits<qint32>::min();
    enum Field { Quant, Unit, Supply, Vat, TotSupply, TotVat, Total, Balance };
    struct Figure
    {
        Field field;
        const char* shown;
    };
    struct Case
    {
        const char* what;
        const char* line; // the line's columns
        qint64 balance;
        StatementVat vat;
        QList<Figure> figures;
        // On the full sheet: the message's field when the print is refused there.
        const char* fullRefused = nullptr;
    };
    const Case cases[] = {
        { "most litres, highest price, lowest amount and balance, tax included",
            "Quantity = 99999999.99, Cost = 2147483647, SaleUnit = -2147483648, SaleAll = -2147483648", kMin32,
            StatementVat::Included,
            { { Quant, "100,000,000" }, { Unit, "2,147,483,647" }, { Supply, "-1,952,257,862" },
                { Vat, "-195,225,786" }, { TotSupply, "-1,952,257,862" }, { TotVat, "-195,225,786" },
                { Total, "-2,147,483,648" }, { Balance, "-2,147,483,648" } } },
        { "the litres found cut, lowest amount tax-free", "Quantity = 1379310.5, SaleUnit = -2147483648, SaleAll = -2147483648",
            60000, StatementVat::Exempt, { { Quant, "1,379,311" }, { Supply, "-2,147,483,648" }, { TotSupply, "-2,147,483,648" } } },
        { "highest amount, tax on top", "SaleUnit = 2147483647, SaleAll = 2147483647", 60000, StatementVat::Separate,
            { { Supply, "2,147,483,647" }, { Vat, "214,748,365" }, { TotVat, "214,748,365" }, { Total, "2,362,232,012" } } },
        { "most litres back", "Quantity = -99999999.99", 60000, StatementVat::Included, { { Quant, "-100,000,000" } }, "수량" },
        { "lowest price", "Cost = -2147483647", 60000, StatementVat::Included, { { Unit, "-2,147,483,647" } }, "단가" },
    };
    for (const Case& c : cases) {
        exec({ QStringLiteral("UPDATE Trade SET Quantity = 1, Cost = 1000, SaleUnit = 1000, SaleAll = 1000, %1")
                   .arg(QString::fromUtf8(c.line)),
            QStringLiteral("UPDATE Customer SET TotNoPay = %1 WHERE Code = 1").arg(c.balance) });
        FrmDealList* w = open();
        ASSERT_EQ(1, w->LineCount());
        if (c.vat == StatementVat::Exempt)
            w->ChkVat->click();
        else
            w->OptGubun[c.vat == StatementVat::Included ? 0 : 1]->click();
        for (const FigureFields& f : kFields) {
            SCOPED_TRACE(QStringLiteral("%1, %2 sheet").arg(QString::fromUtf8(c.what), QString::fromUtf8(paperName(f.paper))).toStdString());
            if (f.paper == Full && c.fullRefused) {
                paper = Full;
                const int before = int(printedFiles().size());
                ScriptedResponder boxes;
                boxes.expect(QStringLiteral("숫자가 칸에 다 들어가지 않아 거래명세표를 인쇄하지 않았습니다.\r\n"
                                            "매출처 : 1 가나상회\r\n%1 : %2")
                                 .arg(QString::fromUtf8(c.fullRefused), QString::fromUtf8(c.figures[0].shown)),
                    AppTitle);
                w->btnPrint->click();
                QApplication::processEvents();
                EXPECT_EQ(1, boxes.requests().size());
                EXPECT_EQ(before, int(printedFiles().size())) << "nothing printed";
                EXPECT_FALSE(print::printer().isPrinting());
                continue;
            }
            const PdfText t = printOn(w, f.paper);
            ASSERT_EQ(1, t.pages);
            const PdfWord date = t.find(QStringLiteral("2026-03-01")).value(0);
            for (const Figure& figure : c.figures) {
                const QString shown = QString::fromUtf8(figure.shown);
                SCOPED_TRACE(figure.shown);
                const int* field = nullptr;
                int line = f.rowLine;
                switch (figure.field) {
                case Quant: field = f.quant; break;
                case Unit: field = f.unit; break;
                case Supply: field = f.supply; break;
                case Vat: field = f.vat; break;
                default:
                    field = f.totals[figure.field - TotSupply];
                    line = f.totalsLine;
                }
                double right = 0, height = 0;
                EXPECT_EQ(shown, fieldText(t, 1, line, field[0], field[1], &right, &height));
                EXPECT_NEAR(columnX(field[0] + field[1], 10), right, kColumnTolerance * 10 / 144.0) << "right-aligned";
                // A figure wider than its field is set smaller, never below the stationery's smallest size.
                if (shown.size() > field[1]) {
                    EXPECT_LT(height, (date.bottom - date.top) * 0.99);
                    EXPECT_GE(height, (date.bottom - date.top) * 0.6 - 0.005);
                }
            }
            // The other figures of the row and the totals stay whole in their fields too.
            const auto whole = [](const QString& text) { return !text.isEmpty() && !text.startsWith(u'<'); };
            for (const int* other : { f.quant, f.unit, f.supply, f.vat })
                EXPECT_TRUE(whole(fieldText(t, 1, f.rowLine, other[0], other[1])));
            for (const auto& other : f.totals)
                EXPECT_TRUE(whole(fieldText(t, 1, f.totalsLine, other[0], other[1])));
        }
        ui::Forms::unload<FrmDealList>();
    }
}

// Tax on top or included, the rows' VATs add up to the VAT the totals carry (the VAT the tax invoice
// of those sales states for the customer's whole amount, an exact half going to the even won), and
// the rows' supply amounts to the supply total, on either sheet: 29,725 + 3,250 + 1,950 on top under
// 3,492, 2 x 2,000,000,225 under 400,000,045, and 1,828,125 under 182,812. The totals' supply and VAT
// add up to their total.
TEST_F(StatementPrintTest, TheRowsAddUpToTheTotalsTheyStandOver)
{
    struct Case
    {
        const char* what;
        QList<int> amounts;
        StatementVat vat;
        const char* vatTotal;
    };
    const Case cases[] = {
        { "three lines on top", { 29725, 3250, 1950 }, StatementVat::Separate, "3,492" },
        { "a total ending in a half won of VAT", { 1800000, 13125, 15000 }, StatementVat::Separate, "182,812" },
        { "two large lines on top", { 2000000225, 2000000225 }, StatementVat::Separate, "400,000,045" },
        { "14 lines of 1,000 included", QList<int>(14, 1000), StatementVat::Included, "1,273" },
        { "odd amounts included", { 5, 5, 5, 6, 50, -16, 2147483647 }, StatementVat::Included, "195,225,791" },
        { "halves on top", { 25, 25, 15, 45, 5 }, StatementVat::Separate, "12" },
    };
    const auto number = [](const QString& text) {
        bool ok = false;
        const qint64 n = QString(text).remove(u',').toLongLong(&ok);
        EXPECT_TRUE(ok) << text.toStdString();
        return n;
    };
    for (const Case& c : cases) {
        exec({ QStringLiteral("DELETE FROM Trade") });
        for (int i = 0; i < c.amounts.size(); ++i)
            addLines(1, QStringLiteral("가나상회"), 1, i + 1, c.amounts[i]);
        FrmDealList* w = open();
        ASSERT_EQ(c.amounts.size(), w->LineCount());
        w->OptGubun[c.vat == StatementVat::Included ? 0 : 1]->click();
        for (const FigureFields& f : kFields) {
            SCOPED_TRACE(QStringLiteral("%1, %2 sheet").arg(QString::fromUtf8(c.what), QString::fromUtf8(paperName(f.paper))).toStdString());
            const PdfText t = printOn(w, f.paper);
            ASSERT_EQ(1, t.pages);
            qint64 supply = 0, vat = 0;
            for (int i = 0; i < c.amounts.size(); ++i) {
                const int line = f.rowLine + (f.paper == Full ? 2 : 1) * i;
                supply += number(fieldText(t, 1, line, f.supply[0], f.supply[1]));
                vat += number(fieldText(t, 1, line, f.vat[0], f.vat[1]));
            }
            const qint64 supplyTotal = number(fieldText(t, 1, f.totalsLine, f.totals[0][0], f.totals[0][1]));
            const qint64 vatTotal = number(fieldText(t, 1, f.totalsLine, f.totals[1][0], f.totals[1][1]));
            const qint64 total = number(fieldText(t, 1, f.totalsLine, f.totals[2][0], f.totals[2][1]));
            EXPECT_EQ(QString::fromUtf8(c.vatTotal), fieldText(t, 1, f.totalsLine, f.totals[1][0], f.totals[1][1]));
            EXPECT_EQ(vatTotal, vat) << "the rows' VATs";
            EXPECT_EQ(supplyTotal, supply) << "the rows' supply amounts";
            EXPECT_EQ(total, supplyTotal + vatTotal);
        }
        ui::Forms::unload<FrmDealList>();
    }
}

// A quantity under one litre prints as the 0 its format rounds it to, not as a blank.
TEST_F(StatementPrintTest, AQuantityUnderOneLitrePrintsAsZero)
{
    addLines(1, QStringLiteral("가나상회"), 1, 1);
    exec({ QStringLiteral("UPDATE Trade SET Quantity = 0.3") });
    FrmDealList* w = open();
    ASSERT_EQ(1, w->LineCount());
    const PdfText t = printOn(w, Full);
    ASSERT_EQ(1, t.pages);
    QStringList row;
    for (const PdfWord& word : wordsOnLine(t, 1, 18))
        row << word.text;
    EXPECT_EQ(1, row.count(QStringLiteral("0"))) << row.join(u' ').toStdString();
}

// A printer that cannot take the job: the error's message, no PDF, the printer restored and the
// selection unchanged; cancelling the paper dialog prints nothing.
TEST_F(StatementPrintTest, AFailedPrintLeavesNothingAndRestoresThePrinter)
{
    addLines(1, QStringLiteral("가나상회"), 3);
    FrmDealList* w = open();
    QFile blocker(app.path() + QStringLiteral("/notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    print::setPdfFolder(blocker.fileName());
    paper = Full;
    {
        ScriptedResponder boxes;
        boxes.expectContains(QStringLiteral("오류번호 : "));
        w->btnPrint->click();
        ASSERT_EQ(1, boxes.requests().size());
        EXPECT_EQ("오류 발생", boxes.requests()[0].title);
    }
    EXPECT_EQ(QStringLiteral("LBP-2900"), print::currentPrinter());
    EXPECT_FALSE(print::printer().isPrinting());
    EXPECT_TRUE(printedFiles().isEmpty());
    EXPECT_EQ(3, w->store()->db()->scalar(QStringLiteral("SELECT count(*) FROM 거래명세표")).toInt());

    print::setPdfFolder(pdfFolder);

    // The second customer's register row cannot be read, once the first statement's page is drawn:
    // the whole job is dropped.
    addLines(2, QStringLiteral("도매상"), 1, 10);
    w->btnFind->click();
    ASSERT_EQ(4, w->LineCount());
    exec({ QStringLiteral("ALTER TABLE Customer RENAME TO CustomerKept"),
        QStringLiteral("CREATE VIEW Customer AS SELECT Code, CASE WHEN Code = 2 THEN abs(-9223372036854775807 - 1) "
                       "ELSE C_Name END AS C_Name, U_Name, sa_number, Addr1, BirthDay, Regist, TotNoPay "
                       "FROM CustomerKept") });
    {
        ScriptedResponder boxes;
        boxes.expectContains(QString()).expectContains(QStringLiteral("오류번호 : "));
        w->btnPrint->click();
        ASSERT_EQ(2, boxes.requests().size());
        EXPECT_EQ("오류 발생", boxes.requests().last().title);
    }
    EXPECT_EQ(QStringLiteral("LBP-2900"), print::currentPrinter());
    EXPECT_FALSE(print::printer().isPrinting());
    EXPECT_TRUE(printedFiles().isEmpty()) << "no page of the failed job reaches the printer";

    papers.reset();
    papers = std::make_unique<ModalScript>([](QDialog* d) {
        if (auto* msg = qobject_cast<FrmMsg*>(d)) msg->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
    });
    w->btnPrint->click();
    EXPECT_TRUE(printedFiles().isEmpty());
}

} // namespace statement_print_test
