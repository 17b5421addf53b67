// The tax invoices and statements of a period at the year's end, on a dealer's folder as the program
// made it: December's sales entered in the old year after the carry-over (one late in the month),
// January worked in, and December's invoices issued in January. Each document reads every year file
// its period lies in, whichever year the program works in; an invoice holds the lines of one year and
// names that year's month; its marks go to the file its lines lie in and its deletion reopens exactly
// them.
#include "app/Startup.h"
#include "app/frmMain.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/FrmMsg.h"
#include "core/Global.h"
#include "core/YearFiles.h"
#include "documents/FrmDealList.h"
#include "documents/FrmTax.h"
#include "documents/TaxRegister.h"
#include "customers/CustomerStore.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerQueries.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"
#include "platform/grid/Grid.h"
#include "platform/print/LinePrinter.h"
#include "platform/print/PdfWords.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "support/AppFolderTest.h"
#include "support/DbPeer.h"
#include "support/DealerFolder.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

namespace document_years_test {

namespace {

// One search of the candidates: the period, the grouping and the rows listed (거래일자, 매출처, 유량,
// 단가, 합계, 품목).
struct Candidates
{
    const char* first;
    const char* last;
    TaxGrouping grouping;
    const char* rows;
};

class DocumentYearsTest : public dealer_folder::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dealer_folder::Test::SetUp());
        // December after the carry-over: 10 L on the 10th and, late in the month, 5 L on the 28th.
        dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
        ASSERT_EQ(dealer_folder::EnterSale(QStringLiteral("12-10"), QStringLiteral("10")).toStdString(), "");
        ASSERT_EQ(dealer_folder::EnterSale(QStringLiteral("12-28"), QStringLiteral("5")).toStdString(), "");
        dealer_folder::CloseProgram();
        m_pdfFolder = m_app.path() + QStringLiteral("/printed");
        print::setPdfFolder(m_pdfFolder);
        print::setPrinterList(QStringList { QStringLiteral("LBP-2900") }, QStringLiteral("LBP-2900"));
        print::setCurrentPrinter({});
    }
    void TearDown() override
    {
        m_strips.reset();
        dealer_folder::CloseProgram();
        print::printer().killDoc();
        print::setPrinterList(std::nullopt);
        print::setCurrentPrinter({});
        shell::setToday(QDate());
        dealer_folder::Test::TearDown();
    }

    QString taxPath() const { return rdb(QStringLiteral("dbTax.mdb")); }
    // The sale lines of a year file marked issued, by date.
    QString marked(const QString& yearFile) const
    {
        return rowsOf(rdb(yearFile),
            QStringLiteral("SELECT DealDate || ':' || Tax FROM Trade WHERE Section = 1 ORDER BY DealDate, Code"))
            .join(u' ');
    }

    FrmTax* openTax()
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        FrmTax* w = ui::Forms::get<FrmTax>();
        {
            ScriptedResponder noBox;
            w->InitForm(1);
        }
        drive::showActive(w);
        return w;
    }
    static void group(FrmTax* w, TaxGrouping grouping)
    {
        if (w->chkgun->isChecked() != (grouping == TaxGrouping::ByUnitPrice)) w->chkgun->click();
        if (grouping == TaxGrouping::ByMonth && !w->OptSection[0]->isChecked()) w->OptSection[0]->click();
        if (grouping == TaxGrouping::ByPeriod && !w->OptSection[1]->isChecked()) w->OptSection[1]->click();
    }
    // The period typed into the date boxes and searched, by the keys; the boxes it shows are those
    // expected when a responder is given, else none.
    static void search(FrmTax* w, const QString& first, const QString& last, const char* box = nullptr)
    {
        w->txtDate[0]->setFocus();
        w->txtDate[0]->selectAll();
        drive::typeText(QString(first).remove(u'-'));
        w->txtDate[1]->setFocus();
        w->txtDate[1]->selectAll();
        drive::typeText(QString(last).remove(u'-'));
        ScriptedResponder boxes;
        if (box) boxes.expect(QString::fromUtf8(box), AppTitle);
        QTest::mouseClick(w->btnFind, Qt::LeftButton);
        EXPECT_FALSE(boxes.pending());
    }
    static std::string rows(FrmTax* w)
    {
        const int count = w->currentTab() == 0 ? w->CandidateCount() : w->RegisterCount();
        QStringList out;
        for (int r = 1; r <= count; ++r) {
            QStringList cells;
            for (int c : { int(FrmTax::ColDeal), int(FrmTax::ColName), int(FrmTax::ColQuant), int(FrmTax::ColCost),
                     int(FrmTax::ColTotal), int(FrmTax::ColItem) })
                cells << w->grdList->cellText(c, r);
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
    void expectCandidates(FrmTax* w, std::initializer_list<Candidates> cases)
    {
        for (const Candidates& c : cases) {
            SCOPED_TRACE(std::string(c.first) + " ~ " + c.last + " grouping " + std::to_string(int(c.grouping)));
            group(w, c.grouping);
            search(w, QString::fromLatin1(c.first), QString::fromLatin1(c.last));
            EXPECT_EQ(rows(w), c.rows);
        }
    }

    // Every listed row ticked and printed on the paper the question offers first, the only job in
    // the folder.
    void printAll(FrmTax* w)
    {
        for (const QString& f : QDir(m_pdfFolder).entryList({ QStringLiteral("*.pdf") }, QDir::Files))
            QFile::remove(QDir(m_pdfFolder).filePath(f));
        m_strips = std::make_unique<ModalScript>([](QDialog* d) {
            if (auto* msg = qobject_cast<FrmMsg*>(d)) msg->findChild<QPushButton*>(QStringLiteral("btnEnvel"))->click();
        });
        w->ChkAll->click();
        ScriptedResponder noBox;
        QTest::mouseClick(w->btnPrint, Qt::LeftButton);
        QApplication::processEvents();
        m_strips.reset();
    }
    // The words of the last job printed, page by page, joined by blanks.
    QStringList printedPages() const
    {
        const QStringList files = QDir(m_pdfFolder).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Time);
        if (files.isEmpty()) return {};
        const PdfText text = readPdfWords(QDir(m_pdfFolder).filePath(files.front()));
        QStringList pages(text.pages);
        for (const PdfWord& word : text.words)
            pages[word.page - 1] += word.text + QLatin1Char(' ');
        return pages;
    }
    QStringList registerRows() const
    {
        return rowsOf(taxPath(),
            QStringLiteral("SELECT SeqNum || '|' || DealDate || '|' || SumKum || '|' || StartDate || '|' || EndDate "
                           "FROM 세금계산서 ORDER BY SeqNum"));
    }

    // The invoice on that row of the register tab deleted by the Delete key, as the operator answers.
    static void deleteInvoice(FrmTax* w, int row)
    {
        w->tabSection->setCurrentIndex(1);
        w->grdList->setFocus();
        w->grdList->setActiveCell(FrmTax::ColName, row);
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("선택하신 세금계산서 내역을 삭제하시겠습니까?"), QStringLiteral("세금계산서 내역 삭제"),
            ui::Answer::Yes);
        drive::press(Qt::Key_Delete);
    }

    FrmDealList* openStatements()
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        FrmDealList* w = ui::Forms::get<FrmDealList>();
        {
            ScriptedResponder noBox;
            w->InitForm();
        }
        drive::showActive(w);
        return w;
    }
    static void search(FrmDealList* w, const QString& first, const QString& last, const char* box = nullptr)
    {
        for (int i = 0; i < 2; ++i) {
            w->txtDate[size_t(i)]->setFocus();
            w->txtDate[size_t(i)]->selectAll();
            drive::typeText(QString(i == 0 ? first : last).remove(u'-'));
        }
        ScriptedResponder boxes;
        if (box) boxes.expect(QString::fromUtf8(box), AppTitle);
        QTest::mouseClick(w->btnFind, Qt::LeftButton);
        EXPECT_FALSE(boxes.pending());
    }
    // The listed lines' dates, customers and amounts.
    static std::string lines(FrmDealList* w)
    {
        QStringList out;
        for (int r = 1; r <= w->LineCount(); ++r)
            out << w->grdList->cellText(FrmDealList::ColDealDate, r) + u'|' + w->grdList->cellText(FrmDealList::ColCuCode, r)
                    + u'|' + w->grdList->cellText(FrmDealList::ColAmount, r);
        return out.join(u' ').toStdString();
    }
    // Every ticked line printed on full sheets; the job's words.
    QString printStatements(FrmDealList* w)
    {
        for (const QString& f : QDir(m_pdfFolder).entryList({ QStringLiteral("*.pdf") }, QDir::Files))
            QFile::remove(QDir(m_pdfFolder).filePath(f));
        const int before = 0;
        m_strips = std::make_unique<ModalScript>([](QDialog* d) {
            if (auto* msg = qobject_cast<FrmMsg*>(d)) {
                msg->findChild<QRadioButton*>(QStringLiteral("OptPrint_1"))->setChecked(true);
                msg->findChild<QPushButton*>(QStringLiteral("btnEnvel"))->click();
            }
        });
        {
            ScriptedResponder noBox;
            w->btnPrint->click();
            QApplication::processEvents();
        }
        m_strips.reset();
        EXPECT_EQ(before + 1, int(QDir(m_pdfFolder).entryList({ QStringLiteral("*.pdf") }, QDir::Files).size()));
        return printedPages().join(u' ');
    }
    // What the customer owes by the year file's register.
    QString owed(const QString& yearFile) const
    {
        return QLocale(QLocale::English).toString(
            rowsOf(rdb(yearFile), QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = 1")).value(0).toLongLong());
    }

    // A customer registered in the shared connection's year (owing what is given) and a sale of oil 1 at 1,200 to it on
    // the day ("MM-dd"), entered as the entry window enters them. The customer's code.
    static qint32 newCustomerWithSale(const QString& name, const QString& day, const QString& litres, const QString& owing = {})
    {
        CustomerInput customer;
        customer.cName = name;
        customer.baseNoPay = owing;
        const StoreResult stored = CustomerStore(ActiveDB).Save(customer);
        EXPECT_TRUE(stored.ok) << stored.error.toStdString();
        EXPECT_EQ(dealer_folder::EnterSaleLine(
                      day, { .cuCode = QString::number(stored.code), .customer = name, .litres = litres })
                      .toStdString(),
            "");
        return stored.code;
    }

    TerminateCatcher m_ending;
    QString m_pdfFolder;
    std::unique_ptr<ModalScript> m_strips;
};

} // namespace

// 한빛상회 bought 100 L on 2026-11-20, 10 L on 2026-12-10 and 5 L on 2026-12-28 (OIL2026.MDB) and 50 L
// on 2027-01-05 (OIL2027.MDB), all at 1,200. Asked with the program on either year, each period lists
// the open sales of every year file it lies in, each year's apart and under its own month.
TEST_F(DocumentYearsTest, TheCandidatesOfEitherYearAndOfAPeriodAcrossBoth)
{
    for (const QDate& day : { QDate(2027, 1, 6), QDate(2026, 12, 28) }) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        dealer_folder::StartOn(m_app, day);
        FrmTax* w = openTax();
        expectCandidates(w,
            { { "2026-12-01", "2026-12-31", TaxGrouping::ByUnitPrice, "2026-12|한빛상회|15|1200|18000|실내등유" },
                { "2027-01-01", "2027-01-06", TaxGrouping::ByUnitPrice, "2027-01|한빛상회|50|1200|60000|실내등유" },
                { "2026-12-01", "2027-01-06", TaxGrouping::ByUnitPrice,
                    "2026-12|한빛상회|15|1200|18000|실내등유\n2027-01|한빛상회|50|1200|60000|실내등유" },
                { "2026-12-15", "2027-01-06", TaxGrouping::ByMonth,
                    "2026-12|한빛상회|||6000|실내등유\n2027-01|한빛상회|||60000|실내등유" },
                { "2026-11-01", "2027-01-06", TaxGrouping::ByMonth,
                    "2026-11|한빛상회|||120000|실내등유\n2026-12|한빛상회|||18000|실내등유외 1건\n"
                    "2027-01|한빛상회|||60000|실내등유" },
                // Over the period, each year's part under the month its own part begins in.
                { "2026-11-01", "2027-01-06", TaxGrouping::ByPeriod,
                    "2026-11|한빛상회|||138000|실내등유외 2건\n2027-01|한빛상회|||60000|실내등유" },
                { "2026-12-01", "2026-12-31", TaxGrouping::ByPeriod, "2026-12|한빛상회|||18000|실내등유외 1건" } });
        dealer_folder::CloseProgram();
    }
}

// December's invoices issued in January over a period across the year's end, grouped by unit price:
// one invoice a year, each with its year's serial, deal date and item month; the marks go to the file
// each line lies in, and deleting the December invoice reopens December's lines in the old year's file.
TEST_F(DocumentYearsTest, InvoicesIssuedAcrossTheYearsEndStayInTheirYear)
{
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    FrmTax* w = openTax();
    group(w, TaxGrouping::ByUnitPrice);
    search(w, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-06"));
    ASSERT_EQ(2, w->CandidateCount());
    printAll(w);
    EXPECT_EQ(registerRows(),
        QStringList({ "2612-001|2026-12-01|18000|2026-12-01|2027-01-01", "2701-001|2027-01-01|60000|2027-01-01|2027-01-07" }));
    EXPECT_EQ(marked(dealer_folder::kOldYearFile), "2026-11-20:0 2026-12-10:1 2026-12-28:1");
    EXPECT_EQ(marked(dealer_folder::kNewYearFile), "2027-01-05:1");
    const QStringList pages = printedPages();
    ASSERT_EQ(pages.size(), 2);
    // The item line names the month of the invoice's own lines.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("12월"))) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(QStringLiteral("01월"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("01월"))) << pages[1].toStdString();
    EXPECT_EQ(rows(w), "");

    // The December invoice deleted on the register tab: its two lines are candidates again.
    deleteInvoice(w, 1);
    EXPECT_EQ(marked(dealer_folder::kOldYearFile), "2026-11-20:0 2026-12-10:0 2026-12-28:0");
    EXPECT_EQ(marked(dealer_folder::kNewYearFile), "2027-01-05:1");
    w->tabSection->setCurrentIndex(0);
    search(w, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-06"));
    EXPECT_EQ(rows(w), "2026-12|한빛상회|15|1200|18000|실내등유");
}

// December's invoice issued in January; back in the old year the sales entry refuses to change the
// customer or the amount of a line it covers, naming the invoice, and takes a payment on it. A line
// whose customer an earlier version changed after invoicing is reopened with the invoice all the same.
TEST_F(DocumentYearsTest, AnInvoicedLineIsTheInvoicesUntilTheInvoiceIsDeleted)
{
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    FrmTax* w = openTax();
    group(w, TaxGrouping::ByMonth);
    search(w, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"));
    ASSERT_EQ(1, w->CandidateCount());
    printAll(w);
    ASSERT_EQ(registerRows(), QStringList({ "2612-001|2026-12-01|18000|2026-12-01|2027-01-01" }));
    dealer_folder::CloseProgram();

    dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
    const QString code = rowsOf(ActiveDB, QStringLiteral("SELECT Code FROM Trade WHERE DealDate = '2026-12-10'")).value(0);
    ASSERT_FALSE(code.isEmpty());
    const QString refusal = QStringLiteral("이 거래는 세금계산서 2612-001에 들어 있어 거래처나 금액을 바꿀 수 "
                                           "없습니다.\r\n세금계산서 발행의 재발행에서 그 세금계산서를 삭제한 뒤 바꾸고 "
                                           "다시 발행하십시오.");
    const std::string refused = QStringLiteral("line %1: %2").arg(code, refusal).toStdString();
    EXPECT_EQ(dealer_folder::EditSaleLine(code, { { TradeLine::CellQuantity, QStringLiteral("12") } },
                  [](TradeLine& l) { return UpdateRowQuantity(*ActiveDB, l); })
                  .toStdString(),
        refused);
    EXPECT_EQ(dealer_folder::EditSaleLine(code, { { TradeLine::CellAmount, QStringLiteral("10000") } },
                  [](TradeLine& l) { return UpdateRowAmount(*ActiveDB, l); })
                  .toStdString(),
        refused);
    EXPECT_EQ(dealer_folder::EditSaleLine(code, {}, [](TradeLine& l) { return ChangeCustomer(*ActiveDB, l, QStringLiteral("2")); })
                  .toStdString(),
        refused);
    EXPECT_EQ(dealer_folder::EditSaleLine(code, { { TradeLine::CellCollect, QStringLiteral("5000") } },
                  [](TradeLine& l) { return UpdateRowCollect(*ActiveDB, l); })
                  .toStdString(),
        "");
    EXPECT_EQ(rowsOf(ActiveDB, QStringLiteral("SELECT CuCode || '|' || SaleAll || '|' || Collect || '|' || Tax FROM Trade "
                                              "WHERE Code = ") + code),
        QStringList({ "1|12000|5000|1" }));

    // As an earlier version let it: the line's customer corrected after invoicing.
    ASSERT_EQ(1, ActiveDB->execute(QStringLiteral("UPDATE Trade SET CuCode = 2 WHERE Code = ?"), { code }));
    w = openTax();
    group(w, TaxGrouping::ByMonth); // the register tab lists the invoices of every kind
    deleteInvoice(w, 1);
    EXPECT_EQ(registerRows(), QStringList());
    EXPECT_EQ(marked(dealer_folder::kOldYearFile), "2026-11-20:0 2026-12-10:0 2026-12-28:0");
}

// December's invoice as an older version recorded it (the register naming no rows), deleted in
// January: its lines are reopened in the file the invoice's days lie in, not in the one worked in.
TEST_F(DocumentYearsTest, AnOlderInvoiceDeletedInTheNewYearReopensItsYearsLines)
{
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    FrmTax* w = openTax();
    group(w, TaxGrouping::ByMonth);
    search(w, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"));
    ASSERT_EQ(1, w->CandidateCount());
    printAll(w);
    ASSERT_EQ(registerRows(), QStringList({ "2612-001|2026-12-01|18000|2026-12-01|2027-01-01" }));
    ASSERT_EQ(marked(dealer_folder::kOldYearFile), "2026-11-20:0 2026-12-10:1 2026-12-28:1");
    execOn(taxPath(), { QStringLiteral("DELETE FROM TaxLink") });

    deleteInvoice(w, 1);
    EXPECT_EQ(registerRows(), QStringList());
    EXPECT_EQ(marked(dealer_folder::kOldYearFile), "2026-11-20:0 2026-12-10:0 2026-12-28:0");
    EXPECT_EQ(marked(dealer_folder::kNewYearFile), "2027-01-05:0");
}

// Reprinted from the register tab, an invoice reads as it did when it was issued, whatever grouping
// the window shows now: January's, issued by month, reads "01월"; December's, issued by unit price,
// keeps its month, litres and unit price also in the list of every invoice.
TEST_F(DocumentYearsTest, AReprintReadsAsTheInvoiceWasIssued)
{
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    FrmTax* w = openTax();
    group(w, TaxGrouping::ByMonth);
    search(w, QStringLiteral("2027-01-01"), QStringLiteral("2027-01-06"));
    printAll(w);
    group(w, TaxGrouping::ByUnitPrice);
    search(w, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"));
    printAll(w);
    ASSERT_EQ(registerRows(),
        QStringList({ "2612-001|2026-12-01|18000|2026-12-01|2027-01-01", "2701-001|2027-01-01|60000|2027-01-01|2027-01-07" }));

    group(w, TaxGrouping::ByPeriod);
    w->tabSection->setCurrentIndex(1);
    ASSERT_EQ(2, w->RegisterCount());
    printAll(w);
    const QStringList pages = printedPages();
    ASSERT_EQ(pages.size(), 2);
    for (const char* word : { "12월", "15", "1,200.00", "16,364" })
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(word))) << word << " in " << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(QStringLiteral("12-01"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("01월"))) << pages[1].toStdString();
    EXPECT_FALSE(pages[1].contains(QStringLiteral("01-01"))) << pages[1].toStdString();
}

// A customer registered in January buys there; with the program on the old year its invoice is
// issued and reprinted all the same, the buyer as the new year's file knows it.
TEST_F(DocumentYearsTest, ABuyerNewInTheNewYearIsInvoicedFromTheOldYear)
{
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    const qint32 code = newCustomerWithSale(QStringLiteral("새봄식당"), QStringLiteral("01-06"), QStringLiteral("10"));
    ASSERT_TRUE(rowsOf(rdb(dealer_folder::kOldYearFile), QStringLiteral("SELECT C_Name FROM Customer WHERE Code = %1").arg(code))
                    .isEmpty());
    dealer_folder::CloseProgram();

    dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
    FrmTax* w = openTax();
    group(w, TaxGrouping::ByMonth);
    search(w, QStringLiteral("2027-01-01"), QStringLiteral("2027-01-06"));
    EXPECT_EQ(rows(w), "2027-01|한빛상회|||60000|실내등유\n2027-01|새봄식당|||12000|실내등유");
    printAll(w);
    EXPECT_EQ(registerRows(),
        QStringList({ "2701-001|2027-01-01|60000|2027-01-01|2027-01-07", "2701-002|2027-01-01|12000|2027-01-01|2027-01-07" }));
    // The marks went to the file January's lines lie in, not to the one the program works in.
    EXPECT_EQ(marked(dealer_folder::kNewYearFile), "2027-01-05:1 2027-01-06:1");
    EXPECT_EQ(marked(dealer_folder::kOldYearFile), "2026-11-20:0 2026-12-10:0 2026-12-28:0");
    QStringList pages = printedPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("새봄식당"))) << pages[1].toStdString();

    w->tabSection->setCurrentIndex(1);
    ASSERT_EQ(2, w->RegisterCount());
    printAll(w);
    pages = printedPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("새봄식당"))) << pages[1].toStdString();
}

// The statement of a period lists the lines of every year file it lies in, asked from either year,
// and each statement carries the balance the year file of the period's last day holds.
TEST_F(DocumentYearsTest, StatementsListBothYearsAndTheLastDaysBalance)
{
    const QString december = owed(dealer_folder::kOldYearFile);
    const QString january = owed(dealer_folder::kNewYearFile);
    ASSERT_NE(december, january);
    for (const QDate& day : { QDate(2027, 1, 6), QDate(2026, 12, 28) }) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        dealer_folder::StartOn(m_app, day);
        FrmDealList* w = openStatements();
        search(w, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-06"));
        EXPECT_EQ(lines(w), "2026-12-10|1|12000 2026-12-28|1|6000 2027-01-05|1|60000");
        QString printed = printStatements(w);
        for (const char* date : { "2026-12-10", "2026-12-28", "2027-01-05" })
            EXPECT_TRUE(printed.contains(QString::fromLatin1(date))) << date << " in " << printed.toStdString();
        EXPECT_TRUE(printed.contains(january)) << printed.toStdString();
        EXPECT_FALSE(printed.contains(december)) << printed.toStdString();
        // Unticked, January's line leaves the selection and December's stay, whatever code each
        // year file numbered its lines with.
        w->grdList_DblClick(FrmDealList::ColOil, 3);
        EXPECT_EQ(rowsOf(w->store()->db(), QStringLiteral("SELECT DealDate || '|' || SaleKum FROM 거래명세표 ORDER BY DealDate")),
            QStringList({ "2026-12-10|12000", "2026-12-28|6000" }));

        search(w, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"));
        EXPECT_EQ(lines(w), "2026-12-10|1|12000 2026-12-28|1|6000");
        printed = printStatements(w);
        EXPECT_TRUE(printed.contains(december)) << printed.toStdString();
        EXPECT_FALSE(printed.contains(january)) << printed.toStdString();

        search(w, QStringLiteral("2027-01-01"), QStringLiteral("2027-01-06"));
        EXPECT_EQ(lines(w), "2027-01-05|1|60000");
        printed = printStatements(w);
        EXPECT_TRUE(printed.contains(january)) << printed.toStdString();
        dealer_folder::CloseProgram();
    }
}

// A customer registered late in December in the old year only, after the carry-over, and sold to
// there: the statement of a period across the year's end goes to it too, with its buyer and balance
// as the old year's file holds them, asked from either year.
TEST_F(DocumentYearsTest, AStatementGoesToABuyerOnlyTheOldYearHolds)
{
    dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
    const qint32 code = newCustomerWithSale(QStringLiteral("바다수산"), QStringLiteral("12-28"), QStringLiteral("7"),
        QStringLiteral("31000"));
    dealer_folder::CloseProgram();
    ASSERT_TRUE(rowsOf(rdb(dealer_folder::kNewYearFile), QStringLiteral("SELECT C_Name FROM Customer WHERE Code = %1").arg(code))
                    .isEmpty());
    for (const QDate& day : { QDate(2027, 1, 6), QDate(2026, 12, 28) }) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        dealer_folder::StartOn(m_app, day);
        FrmDealList* w = openStatements();
        search(w, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-06"));
        EXPECT_EQ(lines(w), QStringLiteral("2026-12-10|1|12000 2026-12-28|1|6000 2026-12-28|%1|8400 2027-01-05|1|60000")
                                .arg(code)
                                .toStdString());
        const QString printed = printStatements(w);
        EXPECT_TRUE(printed.contains(QStringLiteral("바다수산"))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("39,400"))) << printed.toStdString();
        dealer_folder::CloseProgram();
    }
}

// The old year's file gone from the folder: a period that begins in its year lists nothing and says
// so, in the tax invoices and the statements alike, rather than listing January's lines as the
// period's; January alone is listed as before.
TEST_F(DocumentYearsTest, APeriodWhoseFirstYearsFileIsGoneIsRefused)
{
    ASSERT_TRUE(QFile::remove(rdb(dealer_folder::kOldYearFile)));
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    const char* const refusal = "시작일자에 해당하는 database를 찾을 수 없습니다.";
    FrmTax* tax = openTax();
    group(tax, TaxGrouping::ByMonth);
    search(tax, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-06"), refusal);
    EXPECT_EQ(rows(tax), "");
    search(tax, QStringLiteral("2027-01-01"), QStringLiteral("2027-01-06"));
    EXPECT_EQ(rows(tax), "2027-01|한빛상회|||60000|실내등유");

    FrmDealList* statements = openStatements();
    search(statements, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-06"), refusal);
    EXPECT_EQ(lines(statements), "");
    search(statements, QStringLiteral("2027-01-01"), QStringLiteral("2027-01-06"));
    EXPECT_EQ(lines(statements), "2027-01-05|1|60000");
}

// Two desks issue December's invoices at the same moment, each from the candidates it listed: every
// line is invoiced once, by one invoice with its own serial, and the other desk is told its list
// changed.
TEST_F(DocumentYearsTest, TwoDesksIssuingTheSameDecemberInvoicesIssueEachOnce)
{
    const QString file = rdb(dealer_folder::kOldYearFile);
    std::vector<std::unique_ptr<DbPeer>> desks;
    for (int i = 0; i < 2; ++i) {
        desks.push_back(std::make_unique<DbPeer>(QStringList { QStringLiteral("invoice"), file,
            QStringLiteral("2026-11-01"), QStringLiteral("2026-12-31") }));
        ASSERT_TRUE(desks.back()->waitReady()) << desks.back()->errors().toStdString();
    }
    for (const auto& desk : desks)
        desk->release();
    QStringList issued;
    int refused = 0;
    for (const auto& desk : desks) {
        const QString out = desk->finish();
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("issued "))) issued << line.mid(7);
            if (line.startsWith(QLatin1String("refused "))) ++refused;
        }
    }
    issued.sort();
    EXPECT_EQ(issued, QStringList({ "2611-001", "2612-001" }));
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(registerRows(), QStringList({ "2611-001|2026-11-01|120000|2026-11-01|2027-01-01",
                                  "2612-001|2026-12-01|18000|2026-11-01|2027-01-01" }));
    EXPECT_EQ(rowsOf(taxPath(), QStringLiteral("SELECT count(*) = count(DISTINCT LedgerFile || Code) FROM TaxLink")),
        QStringList({ "1" }));
    EXPECT_EQ(marked(dealer_folder::kOldYearFile), "2026-11-20:1 2026-12-10:1 2026-12-28:1");
}

} // namespace document_years_test
