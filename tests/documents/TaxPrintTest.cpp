// Tax invoices printed from the window into PDF files and read back: every value at its line and
// character column (or digit box) in both copies, long names and addresses smaller and further right,
// a page per invoice in one job; each new invoice recorded before its page, a failure ending the job
// with what was recorded, and a run that cannot print recording nothing.
#include "TaxFixture.h"

#include "core/FrmMsg.h"
#include "core/PrintOptions.h"
#include "documents/FrmDealList.h"
#include "documents/FrmTax.h"
#include "platform/grid/Grid.h"
#include "platform/print/LinePrinter.h"
#include "platform/print/PdfWords.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace tax_print_test {

namespace {

// Fonts are sized in whole device pixels, so far columns drift a little from the ideal half em; a
// third of a column still tells every column from its neighbour.
constexpr double kColumnTolerance = 0.3;
constexpr double kLineTolerance = 0.01;
constexpr double kBoxTolerance = 0.02;

// Where column c of the invoice starts at left offset L: one column of "굴림체" is half an em.
double columnX(int left, int c, double points)
{
    return (left + c - 1) * points / 144.0;
}

double lineY(int topLines, int n)
{
    return (topLines + n) / 6.0;
}

} // namespace

class TaxPrintTest : public TaxFixture
{
protected:
    void SetUp() override
    {
        TaxFixture::SetUp();
        if (HasFatalFailure()) return;
        pdfFolder = app.path() + QStringLiteral("/printed");
        print::setPdfFolder(pdfFolder);
        print::setPrinterList(QStringList { QStringLiteral("LBP-2900") }, QStringLiteral("LBP-2900"));
        print::setCurrentPrinter({});
        MsgChoice = 0;
        exec({ QStringLiteral(
                   "INSERT INTO User (Company, Name, Regist, Addr1, Addr2, Conditions, Item) VALUES "
                   "('오르반에너지', '홍길동', '1234567890', '서울시', '중구', '도소매', '유류')"),
            QStringLiteral(
                "UPDATE Customer SET sa_number = '2208812345', BirthDay = '소매', Regist = '등유', "
                "Addr1 = '서울중구1' WHERE Code = 1") });
        strips = std::make_unique<ModalScript>([this](QDialog* d) {
            if (drive::takeStrip(d, stripTexts)) return;
            if (auto* msg = qobject_cast<FrmMsg*>(d)) {
                ++asked;
                msg->findChild<QPushButton*>(QString::fromLatin1(answer))->click();
            }
        });
    }
    void TearDown() override
    {
        strips.reset();
        print::printer().killDoc();
        print::setPrinterList(std::nullopt);
        print::setCurrentPrinter({});
        TaxFixture::TearDown();
    }

    FrmTax* open()
    {
        FrmTax* w = ui::Forms::get<FrmTax>();
        w->InitForm(1);
        drive::showActive(w);
        return w;
    }
    static void doubleClick(FrmTax* w, int row)
    {
        const QRect r = w->grdList->visualRect(w->grdList->gridModel()->cellIndex(FrmTax::ColName, row));
        QTest::mouseDClick(w->grdList->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void setMargins(const QString& left, const QString& top)
    {
        settings::setValue(
            QStringLiteral("Orlune"), QStringLiteral("세금계산서"), QStringLiteral("LeftMargin"), left);
        settings::setValue(
            QStringLiteral("Orlune"), QStringLiteral("세금계산서"), QStringLiteral("TopMargin"), top);
    }
    void print(FrmTax* w)
    {
        QTest::mouseClick(w->btnPrint, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is normal again";
        EXPECT_TRUE(w->btnPrint->isEnabled());
    }

    QStringList printedFiles() const
    {
        return QDir(pdfFolder).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name);
    }
    PdfText printed(int job = 0) const
    {
        const QStringList files = printedFiles();
        EXPECT_GT(files.size(), job);
        if (files.size() <= job) return {};
        PdfText text = readPdfWords(QDir(pdfFolder).filePath(files[job]));
        EXPECT_TRUE(text.ok);
        return text;
    }
    QStringList serials()
    {
        return rowsOf(taxPath, QStringLiteral("SELECT SeqNum FROM 세금계산서 ORDER BY SeqNum"));
    }

    // The word of that text on the page whose box starts at (x, y); an empty word when there is none.
    static PdfWord wordAt(
        const PdfText& text, int page, const QString& word, double x, double y, double xTolerance)
    {
        for (const PdfWord& w : text.find(word))
            if (w.page == page && std::abs(w.left - x) <= xTolerance && std::abs(w.top - y) <= kLineTolerance)
                return w;
        return {};
    }
    static void expectAt(
        const PdfText& text, int page, const QString& word, double x, double y, double xTolerance)
    {
        if (!wordAt(text, page, word, x, y, xTolerance).text.isEmpty()) return;
        QStringList seen;
        for (const PdfWord& w : text.find(word))
            seen << QStringLiteral("p%1 (%2, %3)").arg(w.page).arg(w.left, 0, 'f', 3).arg(w.top, 0, 'f', 3);
        ADD_FAILURE() << "\"" << word.toStdString() << "\" not on page " << page << " at (" << x << ", " << y
                      << "); found at " << seen.join(QStringLiteral(", ")).toStdString();
    }
    // A text at column c of line n of copy `copy`.
    static void expectColumn(const PdfText& text, int page, int copy, int left, int topLines, int n, int c,
        double points, const QString& word)
    {
        SCOPED_TRACE(QStringLiteral("line %1 column %2 copy %3").arg(n).arg(c).arg(copy).toStdString());
        expectAt(text, page, word, columnX(left, c, points), lineY(topLines, n + 35 * copy),
            kColumnTolerance * points / 144.0);
    }
    // A text that ends where column c + width begins (right-aligned in its width).
    static void expectRightEdge(
        const PdfText& text, int page, int left, int topLines, int n, int c, int width, const QString& word)
    {
        SCOPED_TRACE(word.toStdString());
        const QList<PdfWord> found = text.find(word);
        const auto it = std::find_if(found.begin(), found.end(), [&](const PdfWord& w) {
            return w.page == page && std::abs(w.top - lineY(topLines, n)) <= kLineTolerance;
        });
        ASSERT_NE(it, found.end());
        EXPECT_NEAR(it->right, columnX(left, c + width, 10), kColumnTolerance * 10 / 144.0);
    }
    // The characters in digit boxes `first`... of copy `copy`.
    static void expectBoxes(
        const PdfText& text, int page, int copy, int left, int topLines, int first, const QString& chars)
    {
        for (int i = 0; i < chars.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("box %1 copy %2").arg(first + i).arg(copy).toStdString());
            expectAt(text, page, QString(chars[i]), left / 12.0 + 2.35 + 0.167 * (first + i),
                topLines / 6.0 + 2.5 + 5.813 * copy, kBoxTolerance);
        }
    }
    // How many words stand in the row of digit boxes of copy `copy`.
    static int boxWords(
        const PdfText& text, int page, int copy, int topLines, int fromBox, int toBox, int left)
    {
        int n = 0;
        for (const PdfWord& w : text.words)
            if (w.page == page && std::abs(w.top - (topLines / 6.0 + 2.5 + 5.813 * copy)) <= kLineTolerance
                && w.left > left / 12.0 + 2.35 + 0.167 * fromBox - kBoxTolerance
                && w.left < left / 12.0 + 2.35 + 0.167 * toBox + kBoxTolerance)
                ++n;
        return n;
    }

    QString pdfFolder;
    const char* answer = "btnEnvel";
    int asked = 0;
    QStringList stripTexts;
    std::unique_ptr<ModalScript> strips;
};

// Two candidates by unit price with margins set: each recorded with the next serial of March and
// printed on its own page, both copies with every value at its place.
TEST_F(TaxPrintTest, NewInvoicesAreRecordedAndPrintedAtTheFormsPlaces)
{
    setMargins(QStringLiteral("2"), QStringLiteral("3"));
    const int L = 3, top = 4;
    FrmTax* w = open();
    ASSERT_EQ(4, w->CandidateCount());
    doubleClick(w, 1);
    doubleClick(w, 2);
    print(w);
    EXPECT_EQ(1, asked);

    EXPECT_EQ(QStringList({ "2603-001", "2603-002" }), serials());
    EXPECT_EQ("1,2,4", marked());
    EXPECT_EQ(2, w->CandidateCount()) << "the issued candidates leave the list";
    ASSERT_EQ(1, printedFiles().size()) << "one job";
    const PdfText t = printed();
    ASSERT_EQ(2, t.pages);

    // Buyer 1: 110,000 charged (10,500 less its 500 discount and 100,000), tax included 100,000 and
    // 10,000; B = 5.
    for (int copy = 0; copy < 2; ++copy) {
        const auto at = [&](int n, int c, double points, const char* word) {
            expectColumn(t, 1, copy, L, top, n, c, points, QString::fromUtf8(word));
        };
        at(3, 84, 11, "6");
        at(3, 86, 11, "0");
        at(3, 88, 11, "3");
        at(3, 90, 11, "0");
        at(3, 92, 11, "0");
        at(3, 94, 11, "1");
        at(5, 30, 11, "123-45-67890");
        at(5, 72, 11, "2208812345");
        at(7, 25, 10, "오르반에너지");
        at(7, 48, 10, "홍길동");
        at(7, 72, 10, "가나상회");
        at(7, 97, 10, "김가나");
        at(9, 25, 10, "서울시");
        at(9, 72, 10, "서울중구1");
        at(11, 25, 10, "도소매");
        at(11, 42, 10, "유류");
        at(11, 73, 10, "소매");
        at(11, 90, 10, "등유");
        at(15, 11, 11, "2026");
        at(15, 17, 11, "03");
        at(15, 21, 11, "20");
        at(15, 27, 11, "5"); // B with the blank of its sign before it
        at(18, 14, 10, "03월");
        at(18, 20, 10, "등유");
        at(20, 22, 10, "===");
        at(29, 100, 10, "영수");
        at(29, 14, 10, "*****110,000"); // the total right behind the stars, at column 14 + B
        expectBoxes(t, 1, copy, L, top, 5, QStringLiteral("100000"));
        expectBoxes(t, 1, copy, L, top, 16, QStringLiteral("10000"));
    }
    // The item line's amounts stand right-aligned in their widths.
    expectRightEdge(t, 1, L, top, 18, 51, 10, QStringLiteral("111"));
    expectRightEdge(t, 1, L, top, 18, 61, 14, QStringLiteral("1,000.00"));
    expectRightEdge(t, 1, L, top, 18, 77, 14, QStringLiteral("100,000"));
    expectRightEdge(t, 1, L, top, 18, 96, 11, QStringLiteral("10,000"));

    // Buyer 2 on the second page carries the next serial.
    expectColumn(t, 2, 0, L, top, 3, 94, 11, QStringLiteral("2"));
    expectColumn(t, 2, 1, L, top, 3, 94, 11, QStringLiteral("2"));
    expectColumn(t, 2, 0, L, top, 7, 72, 10, QStringLiteral("도매상"));
}

// Reprints from the register: stored serials, nothing recorded; names over 18 and addresses over 44
// CP949 bytes go to column 89 in 8 pt; an invoice of 0 has its "0" in the last supply box.
TEST_F(TaxPrintTest, ReprintsKeepTheirSerialsAndFitLongNamesAndAddresses)
{
    struct Case
    {
        const char* name;
        const char* address;
        bool smallName;
        bool smallAddress;
    };
    const QString name18 = QStringLiteral("가나다라마바사아자"); // 9 syllables, 18 bytes
    const QString addr44 = QStringLiteral("서울특별시중구세종대로1234567890123456789012");
    const Case cases[] = {
        { "", "", false, false },
        { "A", "3", true, true },
        { "", "3", false, true },
        { "A", "", true, false },
    };
    QStringList inserts;
    for (int i = 0; i < 5; ++i) {
        const int code = 11 + i;
        const QString name = i < 4 ? name18 + QString::fromUtf8(cases[i].name) : QStringLiteral("영원상회");
        const QString addr = i < 4 ? addr44 + QString::fromUtf8(cases[i].address) : QStringLiteral("부산");
        ASSERT_EQ(1,
            ActiveDB->execute(QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Addr1) "
                                             "VALUES (?, 0, ?, '대표', ?)"),
                { code, name, addr }));
        const int total = i < 4 ? 11000 * (i + 1) : 0;
        inserts << QStringLiteral(
            "(1, '2512-%1', '2026-01-05', '2025-12-01', %2, 'x', 0, 0, %3, '품목', 0, 0)")
                       .arg(7 + i, 3, 10, QChar(u'0'))
                       .arg(code)
                       .arg(total);
    }
    execTax({ QStringLiteral(
                  "INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, "
                  "VatKum, SumKum, DealList, Cost, Quant) VALUES ")
        + inserts.join(QStringLiteral(", ")) });
    const QStringList before = registerRows();

    FrmTax* w = open();
    w->chkgun->click(); // the full view holds the rows without a unit price
    w->tabSection->setCurrentIndex(1);
    ASSERT_EQ(5, w->RegisterCount());
    w->ChkAll->click();
    print(w);

    EXPECT_EQ(before, registerRows());
    EXPECT_EQ("", marked());
    ASSERT_EQ(1, printedFiles().size());
    const PdfText t = printed();
    ASSERT_EQ(5, t.pages) << "a page per invoice, none empty after the last";
    const int L = 1, top = 1;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const int page = i + 1;
        for (int copy = 0; copy < 2; ++copy) {
            // Stored serials 2512-007 to 2512-010.
            const QString serial = QStringLiteral("%1").arg(7 + i, 3, 10, QChar(u'0'));
            for (int k = 0; k < 3; ++k) {
                expectColumn(t, page, copy, L, top, 3, 84 + 2 * k, 11, QStringLiteral("512").mid(k, 1));
                expectColumn(t, page, copy, L, top, 3, 90 + 2 * k, 11, serial.mid(k, 1));
            }
            const QString name = name18 + QString::fromUtf8(c.name);
            const QString addr = addr44 + QString::fromUtf8(c.address);
            expectColumn(t, page, copy, L, top, 7, c.smallName ? 89 : 72, c.smallName ? 8 : 10, name);
            expectColumn(t, page, copy, L, top, 9, c.smallAddress ? 89 : 72, c.smallAddress ? 8 : 10, addr);
            // After a small name the representative is back in 10 pt.
            expectColumn(t, page, copy, L, top, 7, 97, 10, QStringLiteral("대표"));
        }
        const PdfWord nameWord = wordAt(t, page, name18 + QString::fromUtf8(c.name),
            columnX(L, c.smallName ? 89 : 72, c.smallName ? 8 : 10), lineY(top, 7), 0.05);
        const PdfWord company = t.find(QStringLiteral("대표")).value(0);
        EXPECT_NEAR(
            (nameWord.bottom - nameWord.top) / (company.bottom - company.top), c.smallName ? 0.8 : 1.0, 0.05);
    }
    // Nothing to pay: the single "0" in box 10, B = 10, no tax boxes, "0" unfitted on the item line.
    for (int copy = 0; copy < 2; ++copy) {
        expectBoxes(t, 5, copy, L, top, 10, QStringLiteral("0"));
        EXPECT_EQ(1, boxWords(t, 5, copy, top, 0, 20, L));
        expectColumn(t, 5, copy, L, top, 29, 14, 10, QStringLiteral("**********"));
        expectColumn(t, 5, copy, L, top, 18, 77, 10, QStringLiteral("0"));
        expectColumn(t, 5, copy, L, top, 18, 96, 10, QStringLiteral("0"));
    }
    for (int row = 1; row <= 5; ++row)
        EXPECT_FALSE(w->isTicked(row)) << row;
    EXPECT_FALSE(w->ChkAll->isChecked());
}

// A buyer whose every text is longer than its box on the form (the name of 30 characters the register
// allows, an address of 40): each is set smaller where the form puts it, and broken onto the line
// below past the smallest size, so that both copies show it whole inside its box and nothing runs
// into the next box or off the paper.
TEST_F(TaxPrintTest, LongBuyerTextsStayWholeInTheirBoxes)
{
    const QString name = QStringLiteral("대한민국석유에너지유통주식회사대한민국석유에너지유통주식회사");
    const QString boss = QStringLiteral("김수한무거북이와두루미삼천갑자");
    const QString address = QStringLiteral("서울특별시 중구 세종대로 110 서울특별시청 본관 3층 에너지과 옆사무실");
    const QString kind = QStringLiteral("도매및소매업석유류");
    const QString item = QStringLiteral("보일러등유실내등유경유");
    ASSERT_EQ(30, name.size());
    ASSERT_EQ(40, address.size());
    ASSERT_EQ(1,
        ActiveDB->execute(QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Addr1, sa_number, "
                                         "BirthDay, Regist) VALUES (11, 0, ?, ?, ?, '2208812345', ?, ?)"),
            { name, boss, address, kind, item }));
    execTax({ QStringLiteral(
        "INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, VatKum, SumKum, "
        "DealList, Cost, Quant) VALUES (1, '2512-007', '2026-01-05', '2025-12-01', 11, 'x', 10000, 1000, 11000, "
        "'품목', 0, 0)") });
    FrmTax* w = open();
    w->chkgun->click();
    w->tabSection->setCurrentIndex(1);
    ASSERT_EQ(1, w->RegisterCount());
    w->ChkAll->click();
    print(w);

    const PdfText t = printed();
    ASSERT_EQ(1, t.pages);
    const int L = 1, top = 1;
    constexpr double kPaper = 8.27, kSlack = 0.03;
    const auto whole = [](QString s) { return s.remove(QLatin1Char(' ')); };
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        // A box runs from its column to the next box's column (or the paper's edge), from its line
        // to the next line of the form.
        const auto box = [&](int n, double x, double right) {
            return QRectF(QPointF(x - kSlack, lineY(top, n + 35 * copy) - kSlack),
                QPointF(right, lineY(top, n + 2 + 35 * copy)));
        };
        EXPECT_EQ(name, textInside(t, 1, box(7, columnX(L, 89, 8), columnX(L, 97, 10))));
        EXPECT_EQ(boss, textInside(t, 1, box(7, columnX(L, 97, 10), kPaper)));
        EXPECT_EQ(whole(address), textInside(t, 1, box(9, columnX(L, 89, 8), kPaper)));
        EXPECT_EQ(kind, textInside(t, 1, box(11, columnX(L, 73, 10), columnX(L, 90, 10))));
        EXPECT_EQ(item, textInside(t, 1, box(11, columnX(L, 90, 10), kPaper)));
    }
    EXPECT_EQ(QStringList(), wordsOutside(t, 1, QRectF(0, 0, kPaper, 11.69)));
}

// By period, tax-exempt: the item line dates the invoice by its recorded deal date, and with no tax
// the tax boxes stay empty and the line shows "0".
TEST_F(TaxPrintTest, ByPeriodTheItemLineShowsTheRecordedDealDay)
{
    FrmTax* w = open();
    w->chkgun->click();
    w->OptSection[1]->click();
    w->ChkVat->click();
    ASSERT_EQ("2026-03", w->grdList->cellText(FrmTax::ColDeal, 1));
    doubleClick(w, 1);
    print(w);
    EXPECT_EQ(QStringList({ "1|2603-001|2026-03-01|110000|0|110000" }),
        rowsOf(taxPath,
            QStringLiteral("SELECT CuCode, SeqNum, DealDate, SaleKum, VatKum, SumKum FROM 세금계산서")));
    const PdfText t = printed();
    ASSERT_EQ(1, t.pages);
    for (int copy = 0; copy < 2; ++copy) {
        expectColumn(t, 1, copy, 1, 1, 18, 14, 10, QStringLiteral("03-01"));
        expectColumn(t, 1, copy, 1, 1, 18, 20, 10, QStringLiteral("등유외"));
        expectColumn(t, 1, copy, 1, 1, 18, 96, 10, QStringLiteral("0"));
        expectBoxes(t, 1, copy, 1, 1, 5, QStringLiteral("110000"));
        EXPECT_EQ(0, boxWords(t, 1, copy, 1, 11, 20, 1)) << "no tax boxes";
    }
    expectRightEdge(t, 1, 1, 1, 18, 77, 14, QStringLiteral("110,000"));
}

// A sale of 217,500 with a 7,500 discount was charged 210,000, as its statement lists it: its tax
// invoice states 210,000 (tax included 190,909 and 19,091), and the register records that.
TEST_F(TaxPrintTest, TheInvoiceStatesWhatTheSaleWasCharged)
{
    const int code = addSale(1, QStringLiteral("가나상회"), 1, QStringLiteral("등유"), 174, 1250, QStringLiteral("2026-03-18"));
    exec({ QStringLiteral("UPDATE Trade SET DC = 7500, SaleAll = 210000 WHERE Code = %1").arg(code) });
    ASSERT_EQ(rows(QStringLiteral("SELECT SaleUnit FROM Trade WHERE Code = %1").arg(code)), QStringList { "217500" });

    // The statement's list of the month shows the line at 210,000.
    FrmDealList* statement = ui::Forms::get<FrmDealList>();
    statement->InitForm();
    QStringList listed;
    for (int row = 1; row <= statement->LineCount(); ++row)
        if (statement->grdList->cellText(FrmDealList::ColCode, row) == QString::number(code))
            listed << statement->grdList->cellText(FrmDealList::ColAmount, row).remove(u',');
    EXPECT_EQ(listed, QStringList { "210000" });
    ui::Forms::unload<FrmDealList>();

    FrmTax* w = open();
    int row = 1;
    while (row <= w->CandidateCount() && w->grdList->cellText(FrmTax::ColCost, row).remove(u',') != "1250")
        ++row;
    ASSERT_LE(row, w->CandidateCount());
    EXPECT_EQ(QStringList({ "190909", "19091", "210000" }),
        QStringList({ w->grdList->cellText(FrmTax::ColSupply, row), w->grdList->cellText(FrmTax::ColVat, row),
            w->grdList->cellText(FrmTax::ColTotal, row) }));
    doubleClick(w, row);
    print(w);
    EXPECT_EQ(QStringList({ "190909|19091|210000" }),
        rowsOf(taxPath, QStringLiteral("SELECT SaleKum, VatKum, SumKum FROM 세금계산서")));
    EXPECT_EQ(QString::number(code), marked());

    const PdfText t = printed();
    ASSERT_EQ(1, t.pages);
    for (int copy = 0; copy < 2; ++copy) {
        expectBoxes(t, 1, copy, 1, 1, 5, QStringLiteral("190909"));
        expectBoxes(t, 1, copy, 1, 1, 16, QStringLiteral("19091"));
        expectColumn(t, 1, copy, 1, 1, 29, 14, 10, QStringLiteral("*****210,000"));
    }
    expectRightEdge(t, 1, 1, 1, 18, 77, 14, QStringLiteral("190,909"));
    expectRightEdge(t, 1, 1, 1, 18, 96, 11, QStringLiteral("19,091"));
}

// The register refuses the third invoice: its one message names the buyer and the reason, it is
// neither recorded nor printed, and the run stops there: the fourth is not issued either. Both stay
// listed and ticked, and so does 전체선택 over them; once the cause is gone both print.
TEST_F(TaxPrintTest, AnInvoiceTheRegisterRefusesStopsTheRunWithOneMessage)
{
    exec({ QStringLiteral("CREATE TRIGGER refuse_mark BEFORE UPDATE OF Tax ON Trade WHEN OLD.CuCode = 4 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
        QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (99, 0, '없는고객')") });
    FrmTax* w = open();
    ASSERT_EQ(4, w->CandidateCount());
    ASSERT_EQ("4", w->grdList->cellText(FrmTax::ColCuCode, 3));
    const QString thirdName = rows(QStringLiteral("SELECT C_Name FROM Customer WHERE Code = 4")).value(0);
    ASSERT_FALSE(thirdName.isEmpty());
    w->ChkAll->click();
    {
        ScriptedResponder boxes;
        boxes.expectContains(QStringLiteral("세금계산서 내역을 저장하는 중 오류가 발생했습니다.\r\n매출처 : 4"));
        print(w);
        ASSERT_EQ(1, boxes.requests().size());
        EXPECT_TRUE(boxes.requests()[0].text.contains(thirdName)) << boxes.requests()[0].text.toStdString();
    }
    EXPECT_EQ(QStringList({ "2603-001", "2603-002" }), serials());
    EXPECT_EQ(QStringList({ "1", "2" }),
        rowsOf(taxPath, QStringLiteral("SELECT CuCode FROM 세금계산서 ORDER BY SeqNum")));
    ASSERT_EQ(1, printedFiles().size());
    const PdfText t = printed();
    EXPECT_EQ(2, t.pages) << "what was recorded is printed";
    EXPECT_TRUE(t.find(QStringLiteral("없는고객")).isEmpty()) << "nothing after the refusal";
    // The list is read again: the invoices just issued are gone, the refused one and the one after
    // it are listed, still ticked for another try, and 전체선택 still tells the truth.
    ASSERT_EQ(2, w->CandidateCount());
    EXPECT_EQ("4", w->grdList->cellText(FrmTax::ColCuCode, 1));
    EXPECT_EQ("99", w->grdList->cellText(FrmTax::ColCuCode, 2));
    EXPECT_TRUE(w->isTicked(1));
    EXPECT_TRUE(w->isTicked(2));
    EXPECT_TRUE(w->ChkAll->isChecked());
    EXPECT_EQ(QStringLiteral("거래 건수 : 2건"), w->pnlCount->text());

    exec({ QStringLiteral("DROP TRIGGER refuse_mark") });
    print(w);
    EXPECT_EQ(QStringList({ "2603-001", "2603-002", "2603-003", "2603-004" }), serials());
    EXPECT_EQ(0, w->CandidateCount());
    EXPECT_FALSE(w->ChkAll->isChecked());
    ASSERT_EQ(2, printedFiles().size());
    EXPECT_EQ(2, printed(1).pages);
}

// A month whose serials have run out: the run names the month as the operator writes it.
TEST_F(TaxPrintTest, AMonthWithoutSerialsLeftIsNamedByYearAndMonth)
{
    execTax({ QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, "
                             "VatKum, SumKum, DealList) VALUES (1, '2603-999', '2026-03-10', '2026-03-10', 2, '도매상', "
                             "10, 1, 11, '경유')") });
    FrmTax* w = open();
    ASSERT_GE(w->CandidateCount(), 1);
    w->grdList_DblClick(FrmTax::ColCuCode, 1);
    {
        ScriptedResponder boxes;
        boxes.expectContains(QStringLiteral("세금계산서 내역을 저장하는 중 오류가 발생했습니다."));
        print(w);
        ASSERT_EQ(1, boxes.requests().size());
        EXPECT_TRUE(boxes.requests()[0].text.endsWith(QStringLiteral("\r\n2026년 3월의 일련번호가 모두 사용되었습니다.")))
            << boxes.requests()[0].text.toStdString();
    }
    EXPECT_EQ(QStringList({ "2603-999" }), serials());
}

// A buyer without a trade name ticked before a good one: one message naming the buyer and why, and
// the run stops there: nothing is recorded or printed, and both stay ticked.
TEST_F(TaxPrintTest, ABuyerWithoutTradeNameStopsTheRunBeforeTheNextInvoice)
{
    exec({ QStringLiteral("UPDATE Customer SET C_Name = NULL WHERE Code = 1") });
    FrmTax* w = open();
    ASSERT_EQ("1", w->grdList->cellText(FrmTax::ColCuCode, 1));
    const int listed = w->CandidateCount();
    doubleClick(w, 1);
    doubleClick(w, 2);
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("세금계산서 내역을 저장하는 중 오류가 발생했습니다.\r\n매출처 : 1\r\n"
                                    "상호 또는 품목이 없습니다."),
            AppTitle);
        print(w);
        EXPECT_EQ(1, boxes.requests().size());
    }
    EXPECT_TRUE(serials().isEmpty());
    EXPECT_EQ("", marked());
    EXPECT_TRUE(printedFiles().isEmpty());
    // The list is read again: both stay listed and ticked.
    ASSERT_EQ(listed, w->CandidateCount());
    EXPECT_EQ("1", w->grdList->cellText(FrmTax::ColCuCode, 1));
    EXPECT_TRUE(w->isTicked(1)) << "the refused invoice stays ticked";
    EXPECT_TRUE(w->isTicked(2)) << "the invoice after it stays ticked";
    for (int row = 3; row <= w->CandidateCount(); ++row)
        EXPECT_FALSE(w->isTicked(row)) << row;
}

// A re-issue lists and prints the amounts the register holds, not amounts worked out again under
// today's tax option: a tax-exempt 165,000 stays 165,000 and 0 with the window on tax included.
TEST_F(TaxPrintTest, AReissuePrintsTheStoredAmounts)
{
    execTax({ QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, "
                             "VatKum, SumKum, DealList, Cost, Quant) VALUES "
                             "(0, '2602-001', '2026-02-27', '2026-02-01', 1, '가나상회', 165000, 0, 165000, '등유', 0, 0), "
                             "(0, '2602-002', '2026-02-27', '2026-02-01', 2, '도매상', 100000, 10000, 110000, '경유', 0, 0)") });
    const QStringList before = registerRows();
    FrmTax* w = open();
    ASSERT_TRUE(w->OptGubun[2]->isChecked()) << "tax included";
    w->chkgun->click();
    w->tabSection->setCurrentIndex(1);
    ASSERT_EQ(2, w->RegisterCount());
    EXPECT_EQ(QStringList({ "165000", "0", "165000", "100000", "10000", "110000" }),
        QStringList({ w->grdList->cellText(FrmTax::ColSupply, 1), w->grdList->cellText(FrmTax::ColVat, 1),
            w->grdList->cellText(FrmTax::ColTotal, 1), w->grdList->cellText(FrmTax::ColSupply, 2),
            w->grdList->cellText(FrmTax::ColVat, 2), w->grdList->cellText(FrmTax::ColTotal, 2) }));
    EXPECT_EQ("265000 ", w->pnlSum[0]->text().remove(u','));
    EXPECT_EQ("10000 ", w->pnlSum[1]->text().remove(u','));
    w->ChkAll->click();
    print(w);

    EXPECT_EQ(before, registerRows());
    const PdfText t = printed();
    ASSERT_EQ(2, t.pages);
    for (int copy = 0; copy < 2; ++copy) {
        expectBoxes(t, 1, copy, 1, 1, 5, QStringLiteral("165000"));
        EXPECT_EQ(0, boxWords(t, 1, copy, 1, 11, 20, 1)) << "no tax boxes";
        expectColumn(t, 1, copy, 1, 1, 18, 96, 10, QStringLiteral("0"));
        expectColumn(t, 1, copy, 1, 1, 29, 14, 10, QStringLiteral("*****165,000"));
        expectBoxes(t, 2, copy, 1, 1, 5, QStringLiteral("100000"));
        expectBoxes(t, 2, copy, 1, 1, 16, QStringLiteral("10000"));
        expectColumn(t, 2, copy, 1, 1, 29, 14, 10, QStringLiteral("*****110,000"));
    }
    expectRightEdge(t, 1, 1, 1, 18, 77, 14, QStringLiteral("165,000"));
}

// A run that cannot print, or a row that cannot be issued, records nothing and prints nothing; the
// row stays ticked.
TEST_F(TaxPrintTest, ARunThatCannotPrintRecordsNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(FrmTax*)> prepare;
        QString message;
        QString title;
        bool asks;
    };
    const Case cases[] = {
        { "nothing ticked", [](FrmTax* w) { doubleClick(w, 1); },
            QStringLiteral("세금계산서를 발행할 내역을 먼저 지정하세요."), AppTitle, false },
        { "cancelled", [this](FrmTax*) { answer = "BtnCancel"; }, {}, {}, true },
        { "no printer, no PDF folder",
            [](FrmTax*) {
                print::setPdfFolder({});
                print::setPrinterList(QStringList {});
            },
            QStringLiteral("오류번호 : 482\r\n오류내용 : 설치된 프린터가 없습니다."),
            QStringLiteral("오류 발생"), true },
        { "a PDF folder that takes no file",
            [this](FrmTax*) {
                QFile blocker(app.path() + QStringLiteral("/blocker"));
                ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
                print::setPdfFolder(blocker.fileName() + QStringLiteral("/pdf"));
            },
            {}, QStringLiteral("오류 발생"), true },
        { "buyer without a customer",
            [](FrmTax* w) { w->grdList->setCellText(FrmTax::ColCuCode, 1, QStringLiteral("99")); },
            QStringLiteral("오류번호 : 3021\r\n오류내용 : No current record."), QStringLiteral("오류 발생"),
            true },
        { "issue date not a date",
            [](FrmTax* w) { w->grdList->setCellText(FrmTax::ColIssue, 1, QStringLiteral("2026-02-30")); },
            QStringLiteral("잘못된 날짜 형식입니다.\r\n정확한 날짜 형식을 입력하세요."), AppTitle, true },
        { "buyer without a trade name",
            [this](FrmTax*) { exec({ QStringLiteral("UPDATE Customer SET C_Name = NULL WHERE Code = 1") }); },
            QStringLiteral("세금계산서 내역을 저장하는 중 오류가 발생했습니다.\r\n매출처 : 1\r\n상호 또는 품목이 없습니다."),
            AppTitle, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = "btnEnvel";
        asked = 0;
        print::setPdfFolder(pdfFolder);
        print::setPrinterList(QStringList { QStringLiteral("LBP-2900") }, QStringLiteral("LBP-2900"));
        exec({ QStringLiteral("UPDATE Customer SET C_Name = '가나상회' WHERE Code = 1") });
        FrmTax* w = open();
        doubleClick(w, 1);
        c.prepare(w);
        {
            ScriptedResponder boxes;
            if (!c.message.isEmpty())
                boxes.expect(c.message, c.title);
            else if (!c.title.isEmpty())
                boxes.expectContains(QStringLiteral("오류번호 : 482"));
            print(w);
        }
        EXPECT_EQ(c.asks ? 1 : 0, asked);
        EXPECT_TRUE(serials().isEmpty());
        EXPECT_EQ("", marked());
        EXPECT_TRUE(printedFiles().isEmpty());
        EXPECT_EQ(c.asks, w->isTicked(1));
        ui::Forms::unload<FrmTax>();
    }
}

// While a run yields to the event loop the window's controls are out of reach, and a second press
// of the print button starts nothing.
TEST_F(TaxPrintTest, ASecondPressWhileARunYieldsStartsNothing)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (99, 0, '없는고객')") });
    FrmTax* w = open();
    w->ChkAll->click();
    QList<bool> enabled;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The hourglass tells that the run is under way.
        if (QApplication::activeModalWidget() || !QApplication::overrideCursor()) return;
        enabled << w->btnPrint->isEnabled() << w->btnExit->isEnabled() << w->grdList->isEnabled();
        w->btnPrint_Click();
        w->close();
    });
    strips.reset();
    ModalScript paper([&](QDialog* d) {
        poll.start();
        d->findChild<QPushButton*>(QStringLiteral("btnEnvel"))->click();
    });
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    poll.stop();
    ASSERT_FALSE(enabled.isEmpty());
    EXPECT_FALSE(enabled.contains(true));
    EXPECT_TRUE(w->isVisible()) << "the window stays open until the run ends";
    EXPECT_EQ(4, serials().size());
    ASSERT_EQ(1, printedFiles().size());
    EXPECT_EQ(4, printed().pages);
    EXPECT_TRUE(w->btnPrint->isEnabled());
}

// Two desks issue the same candidates at once: desk B, on connections of its own to the register
// and the year file, issues them after desk A listed them with 전체선택. A's run finds the first
// already issued: one message, nothing more recorded or printed, and the run stops there. A's list is
// read again and shows what is stored, and 전체선택 is ticked only over a list that is all ticked.
TEST_F(TaxPrintTest, AnotherDeskIssuingTheSameCandidatesStopsTheRunAtItsFirstRefusal)
{
    struct Case
    {
        const char* what;
        QList<int> issuedByB; // rows of A's list
        QStringList issuedByA; // buyers
        int pages;
        QStringList left; // buyers listed after the run, all ticked
    };
    const Case cases[] = {
        { "every candidate", { 1, 2, 3, 4 }, {}, 0, {} },
        { "the second candidate", { 2 }, { "1" }, 1, { "4", "99" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execTax({ QStringLiteral("DELETE FROM 세금계산서"), QStringLiteral("DELETE FROM TaxLink") });
        exec({ QStringLiteral("UPDATE Trade SET Tax = 0"),
            QStringLiteral("INSERT OR IGNORE INTO Customer (Code, Section, C_Name) VALUES (99, 0, '없는고객')") });
        for (const QString& f : printedFiles())
            QFile::remove(QDir(pdfFolder).filePath(f));
        FrmTax* w = open();
        ASSERT_EQ(4, w->CandidateCount());
        w->ChkAll->click();

        const QList<TaxCandidate> atB = candidates(march(TaxGrouping::ByUnitPrice));
        QStringList byB;
        for (int row : c.issuedByB) {
            const int cuCode = w->grdList->cellText(FrmTax::ColCuCode, row).toInt();
            const TaxCandidate* t = find(atB, cuCode, w->grdList->cellValue(FrmTax::ColCost, row).value_or(0));
            ASSERT_TRUE(t) << row;
            ASSERT_TRUE(record(march(TaxGrouping::ByUnitPrice), *t)) << reg->lastError().description.toStdString();
            byB << QString::number(cuCode);
        }
        {
            ScriptedResponder boxes;
            boxes.expectContains(QStringLiteral("세금계산서 내역을 저장하는 중 오류가 발생했습니다."));
            print(w);
            EXPECT_EQ(1, boxes.requests().size()) << boxes.shown().join(QStringLiteral(" / ")).toStdString();
        }
        EXPECT_EQ(byB + c.issuedByA,
            rowsOf(taxPath, QStringLiteral("SELECT CuCode FROM 세금계산서 ORDER BY SeqNum")));
        EXPECT_EQ(c.pages ? 1 : 0, printedFiles().size());
        if (c.pages) {
            EXPECT_EQ(c.pages, printed().pages);
        }
        QStringList left;
        for (int row = 1; row <= w->CandidateCount(); ++row) {
            left << w->grdList->cellText(FrmTax::ColCuCode, row);
            EXPECT_TRUE(w->isTicked(row)) << row;
        }
        EXPECT_EQ(c.left, left);
        EXPECT_EQ(!c.left.isEmpty(), w->ChkAll->isChecked()) << "전체선택 over what the list shows";
        ui::Forms::unload<FrmTax>();
    }
}

// Every figure of the invoice at the largest values its column holds, re-issued from the register:
// each stands whole inside its field of the item line, right-aligned at the field's end and set
// smaller when wider; the digit boxes hold the supply amount and the tax, and the total line their sum.
// A tax with more digits than its boxes refuses its invoice with a message naming the buyer and the
// figure, nothing of it is printed, and the run stops there.
TEST_F(TaxPrintTest, EveryFigureWholeInItsFieldOrTheInvoiceRefused)
{
    enum Field { Quant, Cost, Supply, Vat };
    struct Case
    {
        const char* what;
        const char* set; // columns of the register row
        Field field;
        const char* shown; // on the item line; "" when the invoice is refused
    };
    const Case cases[] = {
        { "most litres", "Quant = 99999999.99", Quant, "100,000,000" },
        { "most litres back", "Quant = -99999999.99", Quant, "-100,000,000" },
        { "highest price", "Cost = 2147483647", Cost, "2,147,483,647.00" },
        { "lowest price", "Cost = -2147483647", Cost, "-2,147,483,647.00" },
        { "highest supply", "SaleKum = 2147483647", Supply, "2,147,483,647" },
        { "lowest supply", "SaleKum = -2147483648", Supply, "-2,147,483,648" },
        { "highest tax", "VatKum = 2147483647", Vat, "2,147,483,647" },
        { "lowest tax included", "VatKum = -195225786", Vat, "-195,225,786" },
        { "lowest tax", "VatKum = -2147483648", Vat, "" },
    };
    const int fields[][2] = { { 51, 10 }, { 61, 14 }, { 77, 14 }, { 96, 11 } };
    const int L = 1, top = 1;
    const auto fieldText = [&](const PdfText& t, int page, int copy, int column, int width, double* right) {
        const double from = columnX(L, column, 10);
        const double to = columnX(L, column + width, 10);
        constexpr double kSlack = 0.02;
        const double y = lineY(top, 18 + 35 * copy);
        QString text;
        for (const PdfWord& w : t.words) {
            if (w.page != page || w.top < y - kLineTolerance || w.top > y + 0.1) continue;
            if (w.right <= from + kSlack || w.left >= to - kSlack) continue;
            if (w.left < from - kSlack || w.right > to + kSlack) return QStringLiteral("<%1 reaches out of its field>").arg(w.text);
            text += w.text;
            *right = w.right;
        }
        return text;
    };
    // One invoice a case, re-issued in one run; the refused one comes last, so the run stops there.
    QStringList statements;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString serial = QStringLiteral("2603-%1").arg(i + 1, 3, 10, QChar(u'0'));
        statements << QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, "
                                     "SaleKum, VatKum, SumKum, DealList, Cost, Quant) VALUES (0, '%1', '2026-03-20', "
                                     "'2026-03-01', 1, '가나상회', 100000, 10000, 110000, '등유', 1000, 110)")
                          .arg(serial)
                   << QStringLiteral("UPDATE 세금계산서 SET %1 WHERE SeqNum = '%2'").arg(QString::fromUtf8(cases[i].set), serial);
    }
    execTax(statements);
    FrmTax* w = open();
    w->tabSection->setCurrentIndex(1);
    ASSERT_EQ(int(std::size(cases)), w->RegisterCount());
    w->ChkAll->click();
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("숫자가 칸에 다 들어가지 않아 세금계산서를 발행하지 않았습니다.\r\n"
                                    "매출처 : 1 가나상회\r\n세액 : -2147483648"),
            AppTitle);
        print(w);
        EXPECT_EQ(1, boxes.requests().size());
    }
    const int refused = int(std::size(cases));
    EXPECT_TRUE(w->isTicked(refused)) << "the refused invoice stays ticked";
    EXPECT_FALSE(w->ChkAll->isChecked());
    const PdfText t = printed();
    ASSERT_EQ(refused - 1, t.pages) << "every invoice before the refused one, and nothing of it";
    const QStringList amounts = rowsOf(taxPath, QStringLiteral("SELECT SaleKum, VatKum FROM 세금계산서 ORDER BY SeqNum"));
    for (int page = 1; page < refused; ++page) {
        const Case& c = cases[page - 1];
        SCOPED_TRACE(c.what);
        const qint64 supply = amounts[page - 1].section(u'|', 0, 0).toLongLong();
        const qint64 vat = amounts[page - 1].section(u'|', 1, 1).toLongLong();
        for (int copy = 0; copy < 2; ++copy) {
            SCOPED_TRACE(copy);
            double right = 0;
            EXPECT_EQ(QString::fromUtf8(c.shown), fieldText(t, page, copy, fields[c.field][0], fields[c.field][1], &right));
            EXPECT_NEAR(columnX(L, fields[c.field][0] + fields[c.field][1], 10), right, kColumnTolerance * 10 / 144.0);
            for (const auto& f : fields) {
                const QString other = fieldText(t, page, copy, f[0], f[1], &right);
                EXPECT_TRUE(!other.isEmpty() && !other.startsWith(u'<')) << other.toStdString();
            }
            // The item line, the boxes and the total line agree.
            EXPECT_EQ(QLocale(QLocale::English).toString(supply), fieldText(t, page, copy, 77, 14, &right));
            EXPECT_EQ(QLocale(QLocale::English).toString(vat), fieldText(t, page, copy, 96, 11, &right));
            const QString supplyDigits = QString::number(supply);
            expectBoxes(t, page, copy, L, top, 11 - int(supplyDigits.size()), supplyDigits);
            const QString vatDigits = QString::number(vat);
            expectBoxes(t, page, copy, L, top, 21 - int(vatDigits.size()), vatDigits);
            const int blanks = std::max(0, 11 - int(supplyDigits.size()));
            expectColumn(t, page, copy, L, top, 29, 14, 10,
                QString(blanks, u'*') + QLocale(QLocale::English).toString(supply + vat));
        }
    }
}

} // namespace tax_print_test
