// The trades by staff member over a year go through the whole ledger once on the shared connection:
// none of the file's pages stay in the program's memory through the connection's map, and the
// connection keeps its own settings for the windows that read the same pages again and again.
#include "reports/VChargeList.h"

#include "customers/CustomerFixture.h"
#include "platform/dao/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

class VChargeListTest : public CustomerFixture
{
};

TEST_F(VChargeListTest, AYearIsReadWithoutKeepingTheFileInTheProgramsMemory)
{
    // Several megabytes of ledger, a group for nearly every line.
    exec({ QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40000) "
        "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, CuName, Charge, DealDate, OilName, Quantity,"
        " SaleUnit, DC, SaleAll, Collect, Reserve) "
        "SELECT 1, 0, x % 5000, '거래처' || (x % 5000), '', '차' || (x % 7),"
        " date('2026-01-01', '+' || (x % 365) || ' days'), '등유' || (x % 3), 100, 1000, 0, 1000, 0, 0"
        " FROM n") });
    ASSERT_GT(QFileInfo(yearPath).size(), 2 << 20);
    const QVariant mapSize = ActiveDB->scalar(QStringLiteral("PRAGMA mmap_size"));
    const QVariant cacheSize = ActiveDB->scalar(QStringLiteral("PRAGMA cache_size"));
    ASSERT_GT(mapSize.toLongLong(), 0) << "the connection maps the file for its other reads";

    VChargeFilter year;
    year.first = QStringLiteral("2026-01-01");
    year.last = QStringLiteral("2026-12-31");
    const std::optional<VChargeSheet> sheet = ReadVChargeList(ActiveDB, year);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rows.size(), size_t(40000 + 7)) << "a row a line and a subtotal a staff member";
    EXPECT_LT(mappedKb(yearPath), 512);

    EXPECT_EQ(ActiveDB->scalar(QStringLiteral("PRAGMA mmap_size")), mapSize);
    EXPECT_EQ(ActiveDB->scalar(QStringLiteral("PRAGMA cache_size")), cacheSize);
}

} // namespace
