// The staff and vehicle store on a real year file: which JoinD texts name a company (the same in the
// joined list and in a single look-up), the list's order, the code of a new row, and the writes.
#include "stock/ChargeStore.h"

#include "customers/CustomerFixture.h"

#include <gtest/gtest.h>

namespace charge_store_test {

namespace {

class ChargeStoreTest : public CustomerFixture
{
};

TEST_F(ChargeStoreTest, JoinDNamesACompanyOnlyWhenItIsACodeInRange)
{
    struct Case
    {
        const char* joinD;
        std::optional<qint32> code;
    };
    const Case cases[] = {
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "12", 12 },
        { " 12 ", 12 },
        { "007", 7 },
        { "2147483647", 2147483647 },
        { "2147483648", std::nullopt },
        { "99999999999999999999", std::nullopt },
        { "-3", std::nullopt },
        { "1.5", std::nullopt },
        { "12a", std::nullopt },
        { "한빛", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joinD);
        EXPECT_EQ(ChargeStore::JoinDCode(QString::fromUtf8(c.joinD)), c.code);
    }
}

// Every kind of JoinD a file may hold: the joined list shows the same company as the single look-up
// and never fails on a text that is no number.
TEST_F(ChargeStoreTest, ListShowsTheCompanyOfEveryRowInJoinDThenNameOrder)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (2, 0, '두리상사'), "
                          "(10, 1, '열공급'), (7, 0, '일곱상회')"),
        QStringLiteral("INSERT INTO Charge (Code, Name, JoinD, Tel_Home) VALUES "
                       "(1, '나기사', '2', '1234-5678'), (2, '가기사', NULL, ''), (3, '다기사', '', ''), "
                       "(4, '라기사', '10', ''), (5, '마기사', 'abc', ''), (6, '바기사', '99999999999', ''), "
                       "(7, '사기사', ' 007 ', ''), (8, '아기사', '3', ''), (9, '가나차', '2', '')") });
    ChargeStore store(ActiveDB);
    RsPtr rs = store.OpenList();
    ASSERT_TRUE(rs);
    QStringList listed;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        listed << rs->value(0).toString() + QLatin1Char('|') + rs->value(1).toString();
        // The entry panel looks the company up by itself; it must agree with the list.
        const QString joinD = rows(
            QStringLiteral("SELECT ifnull(JoinD, '') FROM Charge WHERE Code = %1").arg(rs->value(6).toInt()))
                                  .value(0);
        EXPECT_EQ(store.CompanyNameOf(joinD), rs->value(1).toString()) << qPrintable(joinD);
    }
    // JoinD compared as text: Null, then "", " 007 ", "10", "2", "3", "99999999999", "abc".
    EXPECT_EQ(listed,
        QStringList({ "가기사|", "다기사|", "사기사|일곱상회", "라기사|열공급", "가나차|두리상사",
            "나기사|두리상사", "아기사|", "바기사|", "마기사|" }));
    EXPECT_EQ(rs->fieldNames().size(), 7);
}

TEST_F(ChargeStoreTest, NewCodeStandsAboveTheTableAndTheLedgersStaffCodes)
{
    ChargeStore store(ActiveDB);
    ChargeRow first;
    first.name = QStringLiteral("첫사람");
    EXPECT_EQ(store.Insert(first).code, 1) << "an empty file";
    exec({ QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (3, '기존')"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CCode, Charge) VALUES (1, 1, 7, '지운사람')") });
    ChargeRow row;
    row.name = QStringLiteral("새사람");
    const StoreResult result = store.Insert(row);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(result.code, 8);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, DDD, JoinD FROM Charge WHERE Code = 8")),
        QStringList { QStringLiteral("8|새사람||") });
}

TEST_F(ChargeStoreTest, WritesReportOnlyRealChanges)
{
    exec({ QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '하나')") });
    ChargeStore store(ActiveDB);
    ChargeRow row;
    row.name = QStringLiteral("고친이름");

    const auto shown = [](qint32 code) -> RowStamp { return { code, ChargeStore::shape().read(*ActiveDB, code) }; };
    EXPECT_TRUE(store.Update(shown(5), row).changedElsewhere) << "no such row";
    EXPECT_TRUE(store.Update(shown(1), row).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Charge")), QStringList { QStringLiteral("고친이름") });

    row.name = QString(51, QLatin1Char('x'));
    const StoreResult tooLong = store.Update(shown(1), row);
    EXPECT_FALSE(tooLong.ok) << "a refused change is not a success";
    EXPECT_FALSE(tooLong.changedElsewhere);
    EXPECT_FALSE(store.Insert(row).ok);

    const StoreResult missing = store.Delete(shown(5));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.changedElsewhere) << "nothing deleted, and said";
    const StoreResult deleted = store.Delete(shown(1));
    EXPECT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.code, 1);
    EXPECT_TRUE(rows(QStringLiteral("SELECT Code FROM Charge")).isEmpty());
}

TEST_F(ChargeStoreTest, PhoneValueTreatsAMaskWithNothingTypedAsEmpty)
{
    EXPECT_EQ(ChargeStore::PhoneValue(QStringLiteral("-"), true), QString());
    EXPECT_EQ(ChargeStore::PhoneValue(QStringLiteral(" - - "), false), QString());
    EXPECT_EQ(ChargeStore::PhoneValue(QStringLiteral(" 1234-5678"), true), QStringLiteral("1234-5678"));
    EXPECT_EQ(ChargeStore::PhoneValue(QStringLiteral(" 1234-5678"), false), QStringLiteral(" 1234-5678"));
}

} // namespace

} // namespace charge_store_test
