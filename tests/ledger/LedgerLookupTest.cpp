// The entry window's look-ups as queries on a real year file: the customer details of the
// information panel, the last trade date by code, the oil with the mode's price, the staff name,
// the opening balance and the balance, with codes that are not numbers.
#include "ledger/LedgerQueries.h"

#include "ledger/LedgerFixture.h"
#include "platform/shell/Clock.h"

namespace ledger_lookup_test {

namespace {

class LedgerLookupTest : public LedgerFixture
{
protected:
    // Today is pinned to 2026-06-15, so the look-ups that fall back to today give one fixed date.
    void SetUp() override
    {
        // The fixture's set-up comes first, so the ledger exists before the date is set.
        LedgerFixture::SetUp();
        shell::setToday(QDate(2026, 6, 15));
    }
    dao::Database& db() { return *ActiveDB; }
};

TEST_F(LedgerLookupTest, CustomerInfoHoldsWhatThePanelShows)
{
    exec({ QStringLiteral("UPDATE Customer SET TotNoPay = 1234567 WHERE Code = 1") });
    const CustomerInfo info = CustomerInfoOf(db(), QStringLiteral("1"), SectionSale, CuGeneral);
    ASSERT_TRUE(info.found);
    // The panel's balance text has thousands separators and a trailing space: 1234567 shows as
    // "1,234,567 ". The last trade date is the one LastTradeDate would give for this customer.
    EXPECT_EQ(QStringList({ info.Code, info.C_Name, info.U_Name, info.Tel_Home, info.Addr1, info.Post, info.BNote,
                              info.MapFile, info.BalanceText, info.LastTrade, info.MapCaption })
                  .join(u'|')
                  .toStdString(),
        "1|가나상회|김가나|02-123-4567|서울 중구 1|100-101|단골|map1.jpg|1,234,567 |2026-03-05|약도있슴");

    struct Case {
        const char* code;
        const char* balance;
    };
    // An empty balance, a zero balance, a negative one.
    exec({ QStringLiteral("UPDATE Customer SET TotNoPay = 0 WHERE Code = 2"),
        QStringLiteral("UPDATE Customer SET TotNoPay = -5000 WHERE Code = 3") });
    // Customer 4's balance is left empty and shows as "0 ", the same as customer 2's stored 0. A
    // negative balance keeps its sign inside the separators: −5000 shows as "-5,000 ".
    for (const Case& c : { Case { "4", "0 " }, Case { "2", "0 " }, Case { "3", "-5,000 " } }) {
        const CustomerInfo other = CustomerInfoOf(db(), QString::fromUtf8(c.code), SectionSale, CuGeneral);
        EXPECT_EQ(other.BalanceText.toStdString(), c.balance) << c.code;
        EXPECT_EQ(other.MapCaption.toStdString(), "약도없슴") << c.code;
        EXPECT_TRUE(other.U_Name.isEmpty() && other.BNote.isEmpty()) << c.code;
    }
    // An unknown code, an empty code, a code that is no number and a quoted SQL fragment must all
    // come back not found, rather than matching some row.
    for (const char* missing : { "99", "", "abc", "1' OR '1'='1" })
        EXPECT_FALSE(CustomerInfoOf(db(), QString::fromUtf8(missing), SectionSale, CuGeneral).found) << missing;
}

TEST_F(LedgerLookupTest, LastTradeDateIsTheLastRowByCodeOfTheWindowsKind)
{
    // Rows 20 to 24 are added to the fixture's rows. The comments inside the statement say which
    // of them count for which window.
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, DealDate, Reserve) VALUES "
                          // a higher code with an earlier date wins
                          "(20, 1, 0, 4, '2026-01-02', 0),"
                          // a payment, a wholesale line and a purchase of the same counterpart do not count
                          "(21, 5, 0, 4, '2026-05-30', 0), (22, 1, 2, 4, '2026-05-31', 0), (23, 0, 1, 4, '2026-04-01', 0),"
                          // a reservation does
                          "(24, 1, 0, 1, '2026-02-01', 1)") });
    struct Case {
        const char* what;
        const char* code;
        int mode;
        int cuClass;
        const char* date;
    };
    // The date comes from the highest-coded row whose section and counterpart class match the
    // window, so row 20 beats rows with later dates. A code with no matching row, or one that is
    // no number, falls back to the pinned today.
    const Case cases[] = {
        { "by code, not by date", "4", SectionSale, CuGeneral, "2026-01-02" },
        { "the wholesale class", "4", SectionSale, CuWhole, "2026-05-31" },
        { "purchase mode", "4", SectionPurchase, CuSupplier, "2026-04-01" },
        { "a reservation counts", "1", SectionSale, CuGeneral, "2026-02-01" },
        { "no line of the kind: today", "2", SectionSale, CuGeneral, "2026-06-15" },
        { "no such counterpart: today", "98", SectionSale, CuGeneral, "2026-06-15" },
        { "not a number: today", "1' OR '1'='1", SectionSale, CuGeneral, "2026-06-15" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastTradeDate(db(), QString::fromUtf8(c.code), c.mode, c.cuClass).toStdString(), c.date) << c.what;
    // Row 25 is now customer 4's highest general sale and has a NULL date. The result is today
    // rather than row 20's date, so an empty date is not skipped.
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, DealDate) VALUES (25, 1, 0, 4, NULL)") });
    EXPECT_EQ(LastTradeDate(db(), QStringLiteral("4"), SectionSale, CuGeneral).toStdString(), "2026-06-15")
        << "an empty date";
}

TEST_F(LedgerLookupTest, LookupOilGivesTheNameAndTheModesPriceAsStored)
{
    struct Case {
        const char* code;
        int mode;
        const char* name;
        const char* price;
    };
    const Case cases[] = {
        { "2", SectionSale, "경유", "1300" },
        { "2", SectionPurchase, "경유", "1200.5" },
        { "3", SectionSale, "휘발유", "1650.75" },
        { "77", SectionSale, "", "untouched" },
        { "abc", SectionPurchase, "", "untouched" },
    };
    // The returned name is checked together with the price cell. An unknown or non-numeric oil
    // code returns an empty name and leaves the cell's "untouched" marker in place. A known one
    // writes the sale or purchase price of the mode as stored, fraction included (1650.75).
    for (const Case& c : cases) {
        TradeLine line = lineFor(c.mode, QStringLiteral("1"));
        line.cell(TradeLine::CellPrice) = QStringLiteral("untouched");
        EXPECT_EQ(LookupOil(db(), QString::fromUtf8(c.code), line).toStdString(), c.name) << c.code;
        EXPECT_EQ(line.cell(TradeLine::CellPrice).toStdString(), c.price) << c.code;
    }
}

TEST_F(LedgerLookupTest, NamesBalancesAndOpeningBalancesOfPresentAndMissingRecords)
{
    // Staff 3 exists with a NULL name, which must read as an empty name just like a missing staff
    // member.
    exec({ QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (3, NULL)") });
    const struct {
        const char* code;
        const char* charge;
        int nonPay;
        int initKum;
    } cases[] = {
        { "1", "김기사", 60000, 1000 }, { " 2 ", "5톤차", 14950, 0 }, { "3", "", 500000, 0 },
        { "4", "", 0, 0 }, // an empty balance
        { "99", "", 0, 0 }, { "", "", 0, 0 }, { "abc", "", 0, 0 }, { "1' OR '1'='1", "", 0, 0 },
    };
    // One code string feeds all three look-ups. " 2 " finds staff 2, so spaces around a code are
    // ignored. Customer 4's empty balance reads 0, and missing or non-numeric codes give empty
    // names and zero amounts.
    for (const auto& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(LookupChargeName(db(), code).toStdString(), c.charge) << c.code;
        EXPECT_EQ(NonPay(code), c.nonPay) << c.code;
        EXPECT_EQ(InitKum(code), c.initKum) << c.code;
    }
}

} // namespace

} // namespace ledger_lookup_test
