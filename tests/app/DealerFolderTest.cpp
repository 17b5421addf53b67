// The folder the tests of year files work on is the one the program itself makes: the year files
// link their postal table to the template (read beside them after the folder moved), hold what was
// registered and sold, and the next year's file came from the carry-over.
#include "support/DealerFolder.h"

#include "core/CoreFixture.h"
#include "core/Global.h"
#include "platform/dao/Database.h"
#include "support/AppFolderTest.h"

#include <QDir>
#include <QElapsedTimer>

namespace dealer_folder_test {

namespace {

class DealerFolderTest : public AppFolderTest
{
protected:
    QString rdb(const QString& name) const { return QDir(m_app.dbFolder()).filePath(name); }
};

TEST_F(DealerFolderTest, IsMadeByTheProgramAndCopiedForEachTest)
{
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(dealer_folder::CopyInto(m_app));
    // Made once per test program: a second copy costs no second start.
    ASSERT_TRUE(dealer_folder::CopyInto(m_app));
    EXPECT_LT(took.elapsed(), 15000);

    QStringList files = QDir(m_app.dbFolder()).entryList(QDir::Files);
    files.sort(Qt::CaseInsensitive);
    EXPECT_EQ(files.join(u' '), QStringLiteral("dbPost.mdb dbTax.mdb OIL2026.MDB OIL2027.MDB OILBasic.MDB"));

    const int postal = rowsOf(rdb(QStringLiteral("OILBasic.MDB")), QStringLiteral("SELECT count(*) FROM PostCode")).value(0).toInt();
    EXPECT_GT(postal, 0) << "the postal upgrade filled the template";
    for (const QString& year : { dealer_folder::kOldYearFile, dealer_folder::kNewYearFile }) {
        SCOPED_TRACE(year.toStdString());
        const DbPtr db = dao::Database::open(rdb(year));
        ASSERT_TRUE(db);
        const auto table = db->findTable(QStringLiteral("PostCode"));
        ASSERT_TRUE(table);
        EXPECT_TRUE(table->linked) << "the year file reads the template's postal table through a link";
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM PostCode")).toInt(), postal);
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT Code, Section, C_Name FROM Customer ORDER BY Code")),
            (QStringList { QStringLiteral("1|0|한빛상회"), QStringLiteral("2|1|동해정유") }));
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT Code, Name FROM Charge ORDER BY Code")),
            (QStringList { QStringLiteral("1|김기사"), QStringLiteral("2|1호차") }));
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT Code, Name FROM Oil")), QStringList { QStringLiteral("1|실내등유") });
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT Code, Name FROM Oiler")), QStringList { QStringLiteral("1|1번 주유기") });
    }
    // The year's sale, and the next year's opening balance and sale.
    EXPECT_EQ(rowsOf(rdb(dealer_folder::kOldYearFile),
                  QStringLiteral("SELECT DealDate, Quantity, SaleAll, Collect FROM Trade WHERE Section = 1")),
        QStringList { QStringLiteral("2026-11-20|100|120000|20000") });
    EXPECT_EQ(rowsOf(rdb(dealer_folder::kNewYearFile),
                  QStringLiteral("SELECT DealDate, Quantity, SaleAll FROM Trade WHERE Section = 1")),
        QStringList { QStringLiteral("2027-01-05|50|60000") });
    EXPECT_EQ(rowsOf(rdb(dealer_folder::kNewYearFile), QStringLiteral("SELECT BaseNoPay, TotNoPay FROM Customer WHERE Code = 1")),
        QStringList { QStringLiteral("150000|210000") });
}

} // namespace

} // namespace dealer_folder_test
