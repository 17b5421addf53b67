// The year lists that go through the whole ledger once on the shared connection: none of the file's
// pages stay in the program's memory through the connection's map.
#include "reports/MutualityList.h"
#include "reports/OilTradeList.h"
#include "reports/VChargeList.h"

#include "customers/CustomerFixture.h"
#include "platform/dao/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

namespace {

// The resident kB of every mapping of the file in this process.
qint64 mappedKb(const QString& path)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return -1;
    const QByteArray file = QFileInfo(path).canonicalFilePath().toUtf8();
    static const QRegularExpression mapping(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ "));
    qint64 kb = 0;
    bool inFile = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (mapping.match(QString::fromUtf8(line)).hasMatch())
            inFile = line.endsWith(file);
        else if (inFile && line.startsWith("Rss:"))
            kb += line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return kb;
}

class YearReadMappingTest : public CustomerFixture
{
};

// Each list that goes through a year of lines on the shared connection leaves none of the file's
// pages in the program's memory, whatever earlier reads through the connection's map left there, and
// the connection keeps its own settings for the windows that read the same pages again and again.
TEST_F(YearReadMappingTest, AYearsListLeavesNoneOfTheFileInTheProgramsMemory)
{
    // Several megabytes of ledger, a trade-by-staff group for nearly every line.
    exec({ QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40000) "
        "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, CuName, Charge, DealDate, OCode, OilName,"
        " Quantity, SaleUnit, DC, SaleAll, Collect, Reserve) "
        "SELECT 1, 0, x % 5000, '거래처' || (x % 5000), '', '차' || (x % 7),"
        " date('2026-01-01', '+' || (x % 365) || ' days'), 1 + x % 3, '등유' || (x % 3), 100, 1000, 0, 1000, 0, 0"
        " FROM n") });
    ASSERT_GT(QFileInfo(yearPath).size(), 2 << 20);
    const QVariant mapSize = ActiveDB->scalar(QStringLiteral("PRAGMA mmap_size"));
    const QVariant cacheSize = ActiveDB->scalar(QStringLiteral("PRAGMA cache_size"));
    ASSERT_GT(mapSize.toLongLong(), 0) << "the connection maps the file for its other reads";

    ReportFilter year;
    year.first = QStringLiteral("2026-01-01");
    year.last = QStringLiteral("2026-12-31");
    const struct
    {
        const char* list;
        std::function<size_t()> read;
        size_t rows;
    } cases[] = {
        { "trades by staff member", [&] {
             VChargeFilter f;
             f.first = year.first;
             f.last = year.last;
             const std::optional<VChargeSheet> sheet = ReadVChargeList(ActiveDB, f);
             return sheet ? sheet->rows.size() : 0;
         }, 40000 + 7 },
        { "totals by oil", [&] {
             const std::optional<OilTradeSheet> sheet = ReadOilTradeList(ActiveDB, year);
             return sheet ? sheet->rows.size() : 0;
         }, 3 },
        { "per-partner ledger", [&] {
             const std::optional<MutualitySheet> sheet = ReadMutualityList(ActiveDB, year);
             return sheet ? sheet->rows.size() : 0;
         }, 40000 + 2 * 5000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // What a window before it read through the map.
        ActiveDB->scalar(QStringLiteral("SELECT sum(length(CuComp)) FROM Trade NOT INDEXED"));
        ASSERT_GT(mappedKb(yearPath), 1024);
        EXPECT_EQ(c.read(), c.rows);
        EXPECT_LT(mappedKb(yearPath), 512);
        EXPECT_EQ(ActiveDB->scalar(QStringLiteral("PRAGMA mmap_size")), mapSize);
        EXPECT_EQ(ActiveDB->scalar(QStringLiteral("PRAGMA cache_size")), cacheSize);
    }
}

} // namespace
