// Every report prints the names its work table keeps whole: a name of the column's full length, all
// Hangul, stands in one piece on the paper, inside the page, clear of every other text on its line,
// and not set so small that it can no longer be read beside a short name.
#include "platform/print/PdfWords.h"
#include "platform/report/Report.h"
#include "platform/rows/RowSource.h"
#include "reports/AmountList.h"
#include "reports/LastDateList.h"
#include "reports/OilTradeList.h"
#include "reports/ReportWindowFixture.h"
#include "reports/VChargeList.h"

#include <QFile>

namespace report_names_test {

namespace {

// Fixture that prints reports dated 2026-03-09 into names.pdf, so the printed words can be read
// back with their positions.
class ReportNamesTest : public ReportWindowFixture
{
protected:
    void SetUp() override
    {
        // Only the customer setup is run; the reports are then set up with the fixed date and
        // file.
        CustomerFixture::SetUp();
        setUpReports(QDate(2026, 3, 9), QStringLiteral("names.pdf"));
    }

    void insert(const QString& table, const QVariantMap& values)
    {
        // QVariantMap keys and values both come out in key order, so the column list, the marks
        // and the bound values line up.
        QStringList marks(values.size(), QStringLiteral("?"));
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, values.keys().join(u','), marks.join(u','));
        ASSERT_EQ(ActiveDB->execute(sql, values.values()), 1) << ActiveDB->lastError().description.toStdString();
    }
};

// Rows a window hands its print, as the two year lists do.
class HandedRows final : public rows::RowSource
{
public:
    // Columns are taken from the first row's keys, so the vector must not be empty, and every row
    // is read by those names.
    explicit HandedRows(std::vector<QVariantMap> rows)
        : m_rows(std::move(rows))
        , m_columns(m_rows.front().keys())
    {
    }
    QStringList columns() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    // A row without a key yields an invalid QVariant.
    QVariant value(int row, int column) const override { return m_rows[size_t(row)].value(m_columns[column]); }

private:
    std::vector<QVariantMap> m_rows;
    QStringList m_columns;
};

// 30 characters: the longest name a work table keeps.
const QString kLongName = QStringLiteral("대한석유주식회사울산공장영업소").repeated(2);
// 20 characters: the longest oil name.
const QString kLongOil = QStringLiteral("실내등유보일러등유특별경유고급휘발유제품");

TEST_F(ReportNamesTest, TheLongestNamesPrintWholeWithinThePageAndClearOfTheirNeighbours)
{
    // The widest text, for windows that hand their print figures already formatted.
    const QString widest = QStringLiteral("999,999,999");
    const struct
    {
        const char* table;
        bool (*create)(const DbPtr&); // none: the window hands the print its rows
        QVariantMap row; // the long names; "가나" takes their place in the short row
    } cases[] = {
        { "Amount", CreateAmountWorkTable,
            { { "CName", kLongName }, { "PrevAmount", 999999999 }, { "SaleAll", 999999999 }, { "DC", 999999999 },
                { "Collect", 999999999 }, { "NoPay", -999999999 } } },
        { "DealDate", nullptr,
            { { "DealDate", "2026-03-09" }, { "CardNum", "0123456789" }, { "CName", kLongName },
                { "OName", kLongOil }, { "Quantity", 99999999 }, { "SaleAll", 999999999 }, { "DC", 999999999 },
                { "Collect", 999999999 }, { "NonPay", -999999999 } } },
        { "LastDate", CreateLastDateWorkTable,
            { { "CName", kLongName }, { "DealDate", "2026-03-09" }, { "OName", kLongOil }, { "Quantity", 99999999 },
                { "SaleAll", 999999999 }, { "DC", 999999999 }, { "Collect", 999999999 }, { "NonPay", -999999999 } } },
        { "Mutuality", nullptr,
            { { "CName", kLongName }, { "DealDate", "2026-03-09" }, { "OName", kLongOil }, { "Quantity", widest },
                { "UnitCost", "9,999.99" }, { "SaleAll", widest }, { "DC", widest }, { "Collect", widest },
                { "NonPay", widest } } },
        { "OilTrade", CreateOilTradeWorkTable,
            { { "OName", kLongOil }, { "Quantity", 99999999 }, { "SaleAll", 999999999 }, { "DC", 999999999 },
                { "Collect", 999999999 }, { "NonPay", -999999999 } } },
        { "VCharge", CreateVChargeWorkTable,
            { { "Charge", kLongName.left(10) }, { "CName", kLongName.left(20) }, { "OName", kLongOil },
                { "Quantity", 99999999 }, { "SaleAll", 999999999 }, { "DC", 999999999 }, { "Collect", 999999999 },
                { "NonPay", -999999999 }, { "DealDate", "2026-03-09" } } },
    };
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        SCOPED_TRACE(c.table);
        QStringList names;
        QVariantMap shortRow = c.row;
        // Long names are found by value, and a prefix of kLongName also counts, as for the VCharge
        // columns cut to 10 and 20 characters; each one is replaced by "가나" in the short row.
        for (auto it = c.row.begin(); it != c.row.end(); ++it) {
            const QString value = it.value().toString();
            if (value == kLongName || value == kLongOil || kLongName.startsWith(value)) {
                names << value;
                shortRow[it.key()] = QStringLiteral("가나");
            }
        }
        QVariantMap longRow = c.row;
        // Seq sets the print order: long row, then short row, then the closing row for work
        // tables.
        longRow[QStringLiteral("Seq")] = 1;
        shortRow[QStringLiteral("Seq")] = 2;
        // Removing the old PDF keeps a file from an earlier case from passing for this one.
        QFile::remove(pdfPath);
        report::Report report;
        report.setDatabase(ActiveDB);
        if (c.create) {
            ASSERT_TRUE(c.create(ActiveDB));
            insert(table, longRow);
            insert(table, shortRow);
            insert(table, { { "Seq", 3 } }); // the closing row
        } else {
            // Windows without a work table hand their rows straight to the report.
            report.setRows(std::make_shared<HandedRows>(std::vector<QVariantMap> { longRow, shortRow }));
        }
        report.setReportFileName(RptFolder + QStringLiteral("\\%1.Rpt").arg(table));
        ASSERT_TRUE(report.run()) << report.lastError().toStdString();
        const PdfText printed = readPdfWords(pdfPath);
        ASSERT_TRUE(printed.ok);
        // The width of the paper in inches, from the report's own page.
        const std::shared_ptr<const report::ReportDocument> document = report.prepare();
        ASSERT_TRUE(document);
        // Points divided by 72 give inches, the unit the word positions are compared in.
        const double paperWidth = document->pageSizePoints().width() / 72.0;
        const QList<PdfWord> shortNames = printed.find(QStringLiteral("가나"));
        ASSERT_FALSE(shortNames.isEmpty());
        // The short name's height is the full type size that each long name is measured against.
        const double fullHeight = shortNames.first().bottom - shortNames.first().top;

        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            const QList<PdfWord> found = printed.find(name);
            // Words starting like the name show how it was split if it did not print whole exactly
            // once.
            QStringList printedLikeIt;
            for (const PdfWord& word : printed.words) {
                if (word.text.startsWith(name.left(2))) printedLikeIt << word.text;
            }
            ASSERT_EQ(found.size(), 1) << "the whole name once; printed: " << printedLikeIt.join(u'|').toStdString();
            const PdfWord& word = found.first();
            EXPECT_GT(word.left, 0.0);
            EXPECT_LT(word.right, paperWidth);
            // A long name shrunk below 65% of the short name's height fails.
            EXPECT_GE((word.bottom - word.top) / fullHeight, 0.65) << "set too small to read";
            for (const PdfWord& other : printed.words) {
                if (other.page != word.page || other.text == name) continue;
                // Two words collide only if they overlap both vertically and horizontally on the
                // same page; words with the same text are passed over.
                const bool sameLine = other.top < word.bottom && other.bottom > word.top;
                const bool overlaps = other.left < word.right && other.right > word.left;
                EXPECT_FALSE(sameLine && overlaps) << "runs into " << other.text.toStdString();
            }
        }
    }
}

} // namespace

} // namespace report_names_test
