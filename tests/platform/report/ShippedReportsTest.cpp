// The report definitions installed with the program, against the tables they read (the template's
// Customer, the stock window's work table) and the formulas, selections and sorts their windows set.
#include "ReportTestSupport.h"

#include "platform/dao/Database.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDefinition.h"
#include "platform/shell/Clock.h"
#include "reports/AmountList.h"
#include "platform/rows/RowSource.h"
#include "reports/DealDateList.h"
#include "reports/VChargeList.h"
#include "reports/LastDateList.h"
#include "reports/MutualityList.h"
#include "reports/OilTradeList.h"
#include "reports/VillageList.h"
#include "support/TestHarness.h"

#include <QDir>
#include "TestPaths.h"

namespace shipped_reports_test {

using namespace reporttest;

namespace {

// The installed definitions, under the test binary folder named by the build; the first test
// checks this folder against kShipped in both directions.
const QString kInstalledRpt = QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/Rpt");

// One installed definition, the table it must name, and the formula names its window sets through
// setFormula.
struct Shipped
{
    QString file;
    QString table;
    QStringList callerFormulas; // the names the printing window sets
};

// Every file here must be installed and every installed file must be listed; the formula sets
// differ, e.g. LastDate has no sDate formulas and Village no title.
const Shipped kShipped[] = {
    { QStringLiteral("ClientList.rpt"), QStringLiteral("Customer"), { QStringLiteral("sTitle1") } },
    { QStringLiteral("PurchList.rpt"), QStringLiteral("Customer"), { QStringLiteral("sTitle1") } },
    { QStringLiteral("OilJeago.Rpt"), QStringLiteral("OilJeago"), { "title", "sSum1", "sSum2", "sSum3", "sSum4" } },
    { QStringLiteral("Amount.Rpt"), QStringLiteral("Amount"),
        { "title", "sDate1", "sDate2", "head1", "head2", "head3", "head4", "sSum1", "sSum2", "sSum3", "sSum4", "sSum5" } },
    { QStringLiteral("Mutuality.Rpt"), QStringLiteral("Mutuality"),
        { "title", "sDate1", "sDate2", "head1", "head2", "head3", "sSum1", "sSum2", "sSum3", "sSum4", "sSum5" } },
    { QStringLiteral("DealDate.Rpt"), QStringLiteral("DealDate"),
        { "title", "sDate1", "sDate2", "head1", "head2", "head3", "sSum1", "sSum2", "sSum3", "sSum4", "sSum5" } },
    { QStringLiteral("VCharge.Rpt"), QStringLiteral("VCharge"),
        { "title", "sDate1", "sDate2", "head1", "head2", "head3", "sSum1", "sSum2", "sSum3", "sSum4", "sSum5" } },
    { QStringLiteral("LastDate.Rpt"), QStringLiteral("LastDate"), { "title", "head1", "head2", "head3", "sSum1", "sSum2", "sSum3", "sSum4", "sSum5" } },
    { QStringLiteral("OilTrade.Rpt"), QStringLiteral("OilTrade"),
        { "title", "sDate1", "sDate2", "head1", "head2", "head3", "sSum1", "sSum2", "sSum3", "sSum4", "sSum5" } },
    { QStringLiteral("Village.Rpt"), QStringLiteral("Village"), { "sDate1", "sDate2", "sSum1", "sSum2", "sSum3" } },
};

class ShippedReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixing today makes the print date in the PDF predictable; TearDown clears it.
        shell::setToday(QDate(2026, 3, 9));
        // The copied template supplies the Customer table; OilJeago and the work tables are not in
        // it, so they are created below.
        ASSERT_TRUE(app.copyTemplate());
        db = dao::Database::open(QDir(app.dbFolder()).filePath(QStringLiteral("OILBasic.MDB")));
        ASSERT_TRUE(db);
        // The stock window's work table, as it creates it.
        const auto longField = [](const char* name) {
            // Each Long column of OilJeago is built with the same size and flags.
            return dao::FieldDef { QLatin1String(name), dao::TypeLong, 0, true, false, {} };
        };
        ASSERT_TRUE(db->createTable(QStringLiteral("OilJeago"),
            { longField("Code"),
                dao::FieldDef { QStringLiteral("OName"), dao::TypeText, 20, true, false, {} },
                longField("JunPass"), longField("YearCost"), longField("YearSale"), longField("CurJeago") }));
        // The report windows' work tables, as their windows create them (the two year lists print
        // their rows without one).
        ASSERT_TRUE(CreateAmountWorkTable(db));
        // Mutuality and DealDate get no table here; their columns come from their print-row
        // sources in the first test.
        ASSERT_TRUE(CreateVChargeWorkTable(db));
        ASSERT_TRUE(CreateLastDateWorkTable(db));
        ASSERT_TRUE(CreateOilTradeWorkTable(db));
        ASSERT_TRUE(CreateVillageWorkTable(db));
    }
    void TearDown() override { shell::setToday({}); }

    // The address as the register stores it: Addr1 whole, Addr2 the street part typed after the
    // postal prefix (with the blank the lookup appended).
    void addCustomer(int code, int section, const QString& name, const QString& person, int balance)
    {
        ASSERT_EQ(db->execute(
                      QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Tel_Home, Addr1, "
                                     "Addr2, TotNoPay) VALUES (?, ?, ?, ?, '031-123-4567', ?, ?, ?)"),
                      { code, section, name, person, kAddress, QLatin1Char(' ') + kStreet, balance }),
            1);
    }
    // kStreet is also the tail of kAddress, so a text filter on kStreet matches the full address
    // as well as the street part.
    const QString kStreet = QStringLiteral("416-27");
    const QString kAddress = QStringLiteral("경기 수원시 영통구 매탄동 ") + kStreet;

    // The path as the windows build it: the application folder, then "\Rpt\" and the file.
    report::Report shippedReport(const QString& file)
    {
        report::Report r;
        r.setDatabase(db);
        // The path is built with backslashes, as the windows do; prepare and run still have to
        // reach the installed file through it.
        r.setReportFileName(QStringLiteral(ORVANE_TEST_BINARY_DIR "/app") + QStringLiteral("\\Rpt\\") + file);
        return r;
    }

    TempAppFolder app;
    std::shared_ptr<dao::Database> db;
};

TEST_F(ShippedReportsTest, EveryDefinitionNamesOnlyColumnsOfItsTableAndFormulasItsWindowSets)
{
    // Only files are listed, so subfolders of Rpt are not checked.
    const QStringList installed = QDir(kInstalledRpt).entryList(QDir::Files);
    for (const QString& file : installed) {
        const bool known = std::any_of(
            std::begin(kShipped), std::end(kShipped), [&](const Shipped& s) { return s.file == file; });
        EXPECT_TRUE(known) << file.toStdString() << " is installed but not checked here";
    }
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.file.toStdString());
        ASSERT_TRUE(installed.contains(s.file));
        QString error;
        const auto def = report::ReportDefinition::load(QDir(kInstalledRpt).filePath(s.file), &error);
        ASSERT_TRUE(def) << error.toStdString();
        EXPECT_EQ(def->table, s.table);

        QStringList columns;
        // These two tables do not exist in the database, so the column names come from print-row
        // sources built on empty sheets.
        if (def->table == MutualityWorkTable) {
            columns = MutualityPrintRows(std::make_shared<const MutualitySheet>(), 1)->columns();
        } else if (def->table == DealDateWorkTable) {
            columns = DealDatePrintRows(std::make_shared<const DealDateSheet>(), QString())->columns();
        } else {
            // fields gives nothing for a missing table, which fails the check here.
            const auto fields = db->fields(def->table);
            ASSERT_TRUE(fields);
            for (const dao::FieldDef& f : *fields)
                columns << f.name;
        }
        for (const QString& column : def->columnsUsed())
            EXPECT_TRUE(columns.contains(column))
                << column.toStdString() << " is not a column of " << s.table.toStdString();

        // The window's formulas must all be declared (the engine refuses others) and nothing else is.
        QStringList declared = def->formulas.keys();
        // Sorting both lists makes the comparison ignore order, so equality means exactly the
        // window's formulas are declared.
        declared.sort();
        QStringList expected = s.callerFormulas;
        expected.sort();
        EXPECT_EQ(declared, expected);
        // Every formula a definition refers to must be one its window sets.
        for (const QString& used : def->formulasUsed())
            EXPECT_TRUE(s.callerFormulas.contains(used));
    }
}

TEST_F(ShippedReportsTest, TheCustomerAndSupplierListsPrintTheRegistersSelectionSortAndTitle)
{
    // Codes are inserted out of order so the sort shows. Section 0 holds codes 3, 1 and 5, so by
    // code it prints 다온상사, 나라주유, 가나보일러, and its balances give 1,500,000 − 2,000 + 0 = 1,498,000
    // over 3 customers.
    addCustomer(3, 0, QStringLiteral("나라주유"), QStringLiteral("김철수"), 1500000);
    addCustomer(1, 0, QStringLiteral("다온상사"), QStringLiteral("이영희"), -2000);
    addCustomer(2, 2, QStringLiteral("가람도매"), QStringLiteral("박민수"), 700000);
    addCustomer(4, 1, QStringLiteral("한빛정유"), QStringLiteral("최정유"), 9000000);
    addCustomer(5, 0, QStringLiteral("가나보일러"), QStringLiteral("정하나"), 0);

    // One run per case: the formula set in slot 0, the selection, the sort, and the expected
    // title, names in print order, total and customer count.
    const struct
    {
        QString file;
        QString formula;
        QString selection;
        QString sort;
        QString title;
        QStringList names;
        QString total;
        QString count;
    } cases[] = {
        { "ClientList.rpt", "sTitle1 = '미수금'", "{Customer.Section} = 0", "+{customer.code}", "고객 목록",
            { "다온상사", "나라주유", "가나보일러" }, "1,498,000", "3" },
        { "ClientList.rpt", "sTitle1 = '미수금'", "{Customer.Section} = 0", "+{customer.c_name}", "고객 목록",
            { "가나보일러", "나라주유", "다온상사" }, "1,498,000", "3" },
        { "ClientList.rpt", "sTitle1 = '미수금'", "{Customer.Section} = 2", "+{customer.code}", "고객 목록",
            { "가람도매" }, "700,000", "1" },
        { "PurchList.rpt", "sTitle1 = '미불금'", "{Customer.Section} = 1", {}, "구매소 목록", { "한빛정유" },
            "9,000,000", "1" },
    };
    // Only these names are kept from the page texts, so names follows the printed order.
    const QStringList kNames { "다온상사", "나라주유", "가나보일러", "가람도매", "한빛정유" };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.file + QLatin1Char(' ') + c.sort).toStdString());
        report::Report r = shippedReport(c.file);
        r.setFormula(0, c.formula);
        r.setSelectionFormula(c.selection);
        // The PurchList case passes an empty sort; with a single selected row the order cannot
        // matter.
        r.setSortField(0, c.sort);
        const auto doc = r.prepare();
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->pageCount(), 1);
        const QStringList all = texts(*doc);
        // Texts are sorted top to bottom, so the title must be the first one.
        EXPECT_EQ(all.first(), c.title);
        EXPECT_EQ(doc->title, c.title) << "the preview's caption";
        // section takes the text between the first pair of quotes, e.g. "sTitle1 = '미수금'" gives
        // 미수금, which must appear as a heading.
        EXPECT_TRUE(all.contains(c.formula.section(QLatin1Char('\''), 1, 1))) << "the balance heading";
        QStringList names;
        for (const QString& t : all)
            if (kNames.contains(t)) names << t;
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(all.contains(c.total));
        EXPECT_EQ(all.filter(kStreet).size(), c.names.size()) << "one address on each line";
        EXPECT_EQ(all.count(kAddress), c.names.size());
        // The summary line reads 합계, the count, 곳, then the total, in that order.
        const qsizetype summary = all.indexOf(QStringLiteral("합계"));
        ASSERT_GE(summary, 0);
        EXPECT_EQ(all.mid(summary, 4), QStringList({ "합계", c.count, "곳", c.total }));
    }
}

TEST_F(ShippedReportsTest, TheStockReportPrintsItsWorkTableWithoutTheClosingRowIntoAPdf)
{
    // The third row, with an empty name and zeros, is the closing row; it must not appear in the
    // expected texts below.
    const QVariantList rows[] = {
        { 1, QStringLiteral("보일러등유"), 1200, 35000, 30500, 5700 },
        { 2, QStringLiteral("경유"), 0, 12000, 11000, 1000 },
        { 3, QString(), 0, 0, 0, 0 }, // the closing row, N + 1
    };
    for (const QVariantList& row : rows)
        ASSERT_EQ(db->execute(QStringLiteral("INSERT INTO OilJeago VALUES (?, ?, ?, ?, ?, ?)"), row), 1);

    report::Report r = shippedReport(QStringLiteral("OilJeago.Rpt"));
    r.setFormula(0, QStringLiteral("title = '석유 구매/판매량 현황'"));
    // The totals line is the window's totals, as the window hands them over.
    const char* const totals[] = { "sSum1 = '1,200'", "sSum2 = '47,000'", "sSum3 = '41,500'", "sSum4 = '6,700'" };
    for (int i = 0; i < 4; ++i)
        r.setFormula(1 + i, QString::fromUtf8(totals[i]));
    const auto doc = r.prepare();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->title, QStringLiteral("석유 구매/판매량 현황")) << "the preview's caption";
    const QStringList all = texts(*doc);
    // From the first data row on, each row reads name then four numbers with thousands separators,
    // then the totals line and the page footer "1 / 1"; nothing follows for the closing row.
    const qsizetype first = all.indexOf(QStringLiteral("보일러등유"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(all.mid(first),
        QStringList({ "보일러등유", "1,200", "35,000", "30,500", "5,700", "경유", "0", "12,000", "11,000",
            "1,000", "합계", "1,200", "47,000", "41,500", "6,700", "1 / 1" }));

    // The same Report is run again with a PDF destination; pdfText needs pdftotext on the path,
    // otherwise the text is empty and the checks below fail.
    r.setDestination(report::Destination::Pdf);
    const QString pdf = QDir(app.path()).filePath(QStringLiteral("stock.pdf"));
    r.setPdfPath(pdf);
    ASSERT_TRUE(r.run());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("석유 구매/판매량 현황"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("47,000"))) << text.toStdString();
    // The print-date line carries the today fixed in SetUp.
    EXPECT_TRUE(text.contains(QStringLiteral("출력일자 : 2026-03-09"))) << text.toStdString();
}

} // namespace

} // namespace shipped_reports_test
