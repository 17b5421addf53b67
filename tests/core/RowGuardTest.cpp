// The write guard on two real connections to one year file made from the template: a stamp taken
// with the listing holds until another desk changes, deletes or re-creates the record.
#include "core/CoreFixture.h"
#include "core/RowGuard.h"
#include "support/TestHarness.h"

#include <QDir>
#include <gtest/gtest.h>

namespace row_guard_test {

namespace {

// Fixture with two independent connections, deskA and deskB, opened on one copied year file, so a
// change made at one desk reaches the other only through the file; customer 1 has all three
// stamped columns set and customer 2 has a NULL BNote.
class RowGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = app.copyYearFile();
        // ASSERT stops SetUp here, so nothing is ever run against an empty path.
        ASSERT_FALSE(path.isEmpty());
        // Seeding goes through the path before either desk opens, so both connections start from
        // the same two rows.
        execOn(path,
            { QStringLiteral("INSERT INTO Customer (Code, C_Name, TotNoPay, BNote) VALUES "
                             "(1, '한빛상사', 1000, '월말 정산'), (2, '동해기름', 2000, NULL)") });
        deskA = dao::Database::open(path);
        deskB = dao::Database::open(path);
        ASSERT_TRUE(deskA && deskB);
    }

    // What desk A listed: the stamp comes from the listing's own SELECT.
    qint64 listedStamp(qint32 code)
    {
        // The stamp is computed inside the listing query itself, with stampSql given the alias
        // "c", so the value desk A holds is the one its SELECT returned; EXPECT is used because
        // gtest's ASSERT macros need a void function.
        auto rs = deskA->openSnapshot(
            QStringLiteral("SELECT c.Code, %1 FROM Customer c WHERE c.Code = ?").arg(shape.stampSql(QStringLiteral("c"))),
            { code });
        EXPECT_TRUE(rs && !rs->eof());
        return rs->value(1).toLongLong();
    }

    TempAppFolder app;
    QString path;
    std::shared_ptr<dao::Database> deskA, deskB;
    // Customer rows keyed by Code, with C_Name, TotNoPay and BNote as the columns the stamp is
    // taken over.
    const RowShape shape { QStringLiteral("Customer"), QStringLiteral("Code"),
        { QStringLiteral("C_Name"), QStringLiteral("TotNoPay"), QStringLiteral("BNote") } };
};

TEST_F(RowGuardTest, AStampHoldsUntilAnotherDeskChangesDeletesOrRecreatesTheRecord)
{
    struct Case {
        const char* what;
        QString deskB; // what the other desk does between desk A's listing and its write
        RowCheck expected;
    };
    // Re-creating code 1 gives Changed, not Gone, because a row exists again under that code but
    // its values differ (another name and a NULL BNote); a trailing blank or a NULL also counts as
    // a change.
    const Case cases[] = {
        { "nothing", {}, RowCheck::Same },
        { "a write of the same values", QStringLiteral("UPDATE Customer SET BNote = '월말 정산' WHERE Code = 1"),
            RowCheck::Same },
        { "another balance", QStringLiteral("UPDATE Customer SET TotNoPay = 1500 WHERE Code = 1"), RowCheck::Changed },
        { "a memo emptied to Null", QStringLiteral("UPDATE Customer SET BNote = NULL WHERE Code = 1"),
            RowCheck::Changed },
        { "a trailing blank only", QStringLiteral("UPDATE Customer SET BNote = '월말 정산 ' WHERE Code = 1"),
            RowCheck::Changed },
        { "deleted", QStringLiteral("DELETE FROM Customer WHERE Code = 1"), RowCheck::Gone },
        { "deleted and another made under its code",
            QStringLiteral("DELETE FROM Customer WHERE Code = 1; "
                           "INSERT INTO Customer (Code, C_Name, TotNoPay) VALUES (1, '새거래처', 1000)"),
            RowCheck::Changed },
        { "another record changed", QStringLiteral("UPDATE Customer SET TotNoPay = 9 WHERE Code = 2"), RowCheck::Same },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Customer 1 is put back to its seeded values before each case, since the case before may
        // have changed or deleted it.
        execOn(path, { QStringLiteral("DELETE FROM Customer WHERE Code = 1"),
                         QStringLiteral("INSERT INTO Customer (Code, C_Name, TotNoPay, BNote) VALUES "
                                        "(1, '한빛상사', 1000, '월말 정산')") });
        const RowStamp listed { 1, listedStamp(1) };
        // Several statements are joined by "; " in one string; SkipEmptyParts makes the "nothing"
        // case run none.
        for (const QString& statement : c.deskB.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            ASSERT_GE(deskB->execute(statement), 0) << statement.toStdString();
        // The check runs inside a transaction on desk A, where a guarded write would run.
        dao::Transaction tx(*deskA);
        ASSERT_TRUE(tx.isActive());
        EXPECT_EQ(listed.check(*deskA, shape), c.expected);
    }
}

TEST_F(RowGuardTest, NullAndEmptyTextAndNumbersAsTextAreTold)
{
    // Calls the rowstamp SQL function on desk A with the given text spliced in as its argument
    // list.
    const auto stampOf = [&](const QString& value) {
        return deskA->scalar(QStringLiteral("SELECT rowstamp(%1)").arg(value)).toLongLong();
    };
    EXPECT_NE(stampOf(QStringLiteral("NULL")), stampOf(QStringLiteral("''")));
    EXPECT_NE(stampOf(QStringLiteral("5")), stampOf(QStringLiteral("'5'")));
    EXPECT_NE(stampOf(QStringLiteral("5")), stampOf(QStringLiteral("5.0")));
    // Moving a character across the boundary between two arguments must change the stamp, so
    // values are not simply run together.
    EXPECT_NE(stampOf(QStringLiteral("'ab', 'c'")), stampOf(QStringLiteral("'a', 'bc'")));
    EXPECT_EQ(stampOf(QStringLiteral("'가', 1")), stampOf(QStringLiteral("'가', 1")));
}

TEST_F(RowGuardTest, AnUnreadableTableFailsAndAnUnsetStampNeverPasses)
{
    const RowShape missing { QStringLiteral("NoSuchTable"), QStringLiteral("Code"), { QStringLiteral("x") } };
    // A table that cannot be read gives Failed, kept apart from Changed and Gone.
    EXPECT_EQ(missing.check(*deskA, 1, 0), RowCheck::Failed);
    // A default RowStamp never passes the check and reads as Changed.
    EXPECT_EQ(RowStamp {}.check(*deskA, shape), RowCheck::Changed);
}

} // namespace

} // namespace row_guard_test
