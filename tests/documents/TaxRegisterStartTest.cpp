// The tax-invoice register made by the start on a data folder that lacks it, by two copies of the
// program starting at once, each a process of its own (tests/helpers/dbpeer).
#include "support/DbPeer.h"
#include "support/TestHarness.h"

#include <QDir>
#include <gtest/gtest.h>

namespace tax_register_start_test {

namespace {

// Each copy says nothing and works on the one register; nothing is left beside it.
TEST(TaxRegisterStartTest, TwoCopiesStartingAtOnceMakeOneRegisterBetweenThem)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        TempAppFolder app;
        DbPeer first({ QStringLiteral("taxdb"), app.dbFolder() }, app.settingsFolder());
        DbPeer second({ QStringLiteral("taxdb"), app.dbFolder() }, app.settingsFolder());
        ASSERT_TRUE(first.waitReady()) << first.errors().toStdString();
        ASSERT_TRUE(second.waitReady()) << second.errors().toStdString();
        first.release();
        second.release();
        EXPECT_EQ(first.finish(), QStringLiteral("ready\nmade\n"));
        EXPECT_EQ(second.finish(), QStringLiteral("ready\nmade\n"));
        EXPECT_EQ(QDir(app.dbFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList { "dbTax.mdb" });
    }
}

} // namespace

} // namespace tax_register_start_test
