// The counterpart name and carried balance lookups, and the receivables list built in one pass,
// against the per-counterpart queries they replace on random small ledgers.
#include "reports/ReportLookups.h"
#include "reports/AmountList.h"
#include "reports/frmAmount.h"

#include "customers/CustomerFixture.h"
#include "platform/ui/Forms.h"

#include <QRandomGenerator>

namespace report_lookups_test {

namespace {

// Fixture that seeds customers and ledger rows and works out the expected report figures with
// separate, per-counterpart queries, so the one-pass lookups can be checked against them on the
// same database.
class ReportLookupsTest : public CustomerFixture
{
protected:
    void addCustomer(int code, int section, const QVariant& name, const QVariant& phone,
        const QVariant& addr2, const QVariant& balance = 0)
    {
        // A fatal assertion inside a void helper returns only from the helper, so a failed insert
        // stops this row without aborting the calling test; the balance goes into TotNoPay, the
        // stored running balance.
        ASSERT_EQ(
            ActiveDB->execute(QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Addr2, "
                                             "TotNoPay) VALUES (?, ?, ?, ?, ?, ?)"),
                { code, section, name, phone, addr2, balance }),
            1);
    }
    // A ledger row; dates as text, or Null.
    void addTrade(int section, int cuSection, int cuCode, const QVariant& dealDate, const QVariant& deciDate,
        qint64 saleUnit, qint64 dc, qint64 saleAll, qint64 collect, bool reserve = false)
    {
        // Reserve is stored as 1 or 0, and only non-collection rows get an oil name, so collection
        // rows carry an empty OilName.
        ASSERT_EQ(ActiveDB->execute(
                      QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, DealDate, DeciDate, "
                                     "SaleUnit, DC, SaleAll, Collect, Reserve, OilName) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      { section, cuSection, cuCode, dealDate, deciDate, saleUnit, dc, saleAll, collect,
                          reserve ? 1 : 0, section == SectionCollect ? QString() : QStringLiteral("등유") }),
            1);
    }
    qint64 sum(const QString& sql, const QVariantList& params)
    {
        // Sum over no matching rows gives a null value, which converts to 0, so a counterpart
        // without rows in a range adds nothing.
        return ActiveDB->scalar(sql, params).toLongLong();
    }
    // The lookup as its three queries state it.
    qint64 naivePrev(qint64 code, const QString& date)
    {
        // The stored balance already includes every row; the next two sums take back what happened
        // on or after the date, so the result is the balance as it stood before that day.
        const qint64 t = sum(QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = ?"), { code });
        // Goods lines are Sections 0 and 1, each net of what was collected on it; the comparison
        // is on text, so a null date never matches and a date with a time of day on the start day
        // still counts.
        const qint64 g
            = sum(QStringLiteral("SELECT Sum(SaleAll - Collect) FROM Trade WHERE Section < 2 AND CuCode = ? "
                                 "AND DealDate >= ?"),
                { code, date });
        // Payments count by decision date, not entry date, and their discount was taken off the
        // balance too, so both are added back.
        const qint64 p
            = sum(QStringLiteral("SELECT Sum(Collect + DC) FROM Trade WHERE Section = 5 AND CuCode = ? AND "
                                 "DeciDate >= ?"),
                { code, date });
        // Worked from the test below, start 2026-03-05: t = 50000, g = 39000 - 0, p = 9000 + 700,
        // giving 50000 + 9700 - 39000 = 20700.
        return (t + p) - g;
    }
    // The receivables list as its per-counterpart queries state it.
    QStringList naiveAmount(int mode, int gubun, const QString& first, const QString& last)
    {
        QStringList out;
        // Mode 0 lists the customers of Section 1; any other mode lists the section named by
        // gubun.
        const int section = mode == 0 ? 1 : gubun;
        // Only customers with a nonzero stored balance are read, in name order, which the one-pass
        // list must reproduce row for row.
        RsPtr list = OpenDB(
            QStringLiteral("SELECT Code, C_Name, Addr2 FROM Customer WHERE Section = ? AND TotNoPay <> 0 "
                           "ORDER BY C_Name"),
            true, { section });
        for (; !list->eof(); list->moveNext()) {
            const qint64 code = list->value(0).toLongLong();
            const qint64 o = naivePrev(code, first);
            // Mode 0 counts Section 0 lines; otherwise only unreserved Section 1 lines whose
            // CuSection is gubun.
            const QString goods = mode == 0
                ? QStringLiteral("Section = 0")
                : QStringLiteral("Reserve = 0 AND Section = 1 AND CuSection = %1").arg(gubun);
            // Both ends are inclusive text comparisons, so a line stamped "2026-03-13 10:30:00"
            // sorts after "2026-03-13" and falls outside a period ending that day.
            const QString where
                = QStringLiteral(" FROM Trade WHERE CuCode = ? AND DealDate >= ? AND DealDate <= ? AND ")
                + goods;
            const qint64 s = sum(QStringLiteral("SELECT Sum(SaleUnit)") + where, { code, first, last });
            const qint64 c1 = sum(QStringLiteral("SELECT Sum(Collect)") + where, { code, first, last });
            const QString paid = QStringLiteral(" FROM Trade WHERE Section = 5 AND CuCode = ? AND "
                                                "DeciDate >= ? AND DeciDate <= ?");
            const qint64 c2 = sum(QStringLiteral("SELECT Sum(Collect)") + paid, { code, first, last });
            // A payment's discount is let off the balance as the goods lines' are.
            const qint64 d = sum(QStringLiteral("SELECT Sum(DC)") + where, { code, first, last })
                + sum(QStringLiteral("SELECT Sum(DC)") + paid, { code, first, last });
            const qint64 c = c1 + c2;
            // A counterpart whose stored balance is nonzero but whose closing balance for the
            // period works out to zero is left off the list.
            if ((s + o) - (c + d) == 0) continue;
            // A null C_Name falls back to Addr2; an empty but non-null name is kept as it is.
            const QString name
                = list->value(1).isNull() ? list->value(2).toString() : list->value(1).toString();
            // Each row is joined into one text line, so a mismatch shows the whole row at once.
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(code)
                       .arg(name)
                       .arg(o)
                       .arg(s)
                       .arg(d)
                       .arg(c)
                       .arg(s + o - c - d);
        }
        return out;
    }
    // Formats the sheet's rows exactly as naiveAmount formats its own, so the two lists compare as
    // plain strings.
    static QStringList textOf(const AmountSheet& sheet)
    {
        QStringList out;
        for (const AmountRow& r : sheet.rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(r.code)
                       .arg(r.name)
                       .arg(r.prev)
                       .arg(r.sale)
                       .arg(r.dc)
                       .arg(r.collect)
                       .arg(r.balance);
        return out;
    }
};

// The name falls back from C_Name to the trimmed phone to Addr2: an empty name is passed over but
// a blank one is kept, and a phone of only dashes and spaces is passed over.
TEST_F(ReportLookupsTest, FindCustomerNamesACounterpartByNameThenPhoneThenStreet)
{
    const struct
    {
        QVariant name, phone, addr2;
        QString expected;
    } cases[] = {
        { "가나상회", "02-123-4567", "12-3", "가나상회" },
        { "", "  031-555-1234 ", "12-3", "031-555-1234" },
        { QVariant(), " - - ", "12-3", "12-3" },
        { QVariant(), QVariant(), "45번지", "45번지" },
        { "", "", "", "" },
        { QVariant(), QVariant(), QVariant(), "" },
        { "   ", "02-1", "x", "   " },
    };
    // Each case gets its own customer code, counting up from 1.
    int code = 0;
    for (const auto& c : cases) {
        ++code;
        addCustomer(code, 0, c.name, c.phone, c.addr2);
        EXPECT_EQ(frmAmount::FindCustomer(QString::number(code)), c.expected) << code;
    }
    // An unknown code, or a code shaped to match every row, must yield an empty name.
    EXPECT_EQ(frmAmount::FindCustomer(QStringLiteral("999")), QString());
    EXPECT_EQ(frmAmount::FindCustomer(QStringLiteral("1' OR '1'='1")), QString());
    EXPECT_FALSE(ui::Forms::isLoaded<frmAmount>()) << "the lookups load no window";
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("Amount"))) << "nor its work table";
}

TEST_F(ReportLookupsTest, PrevTransferCarriesTheBalanceIntoTheStartDay)
{
    // Stored balance 50000, after two goods lines (net 20000 and 39000) and one payment entered
    // 03-02 but decided 03-05 (9000 collected, 700 discount).
    addCustomer(1, 0, "가", QVariant(), QVariant(), 50000);
    addTrade(1, 0, 1, "2026-03-01", QVariant(), 30000, 0, 30000, 10000);
    addTrade(1, 0, 1, "2026-03-05", QVariant(), 40000, 1000, 39000, 0);
    // A payment decided later than its entry date counts by its decision date, with the discount an
    // older file's payment carries: the ledger took both off the balance.
    addTrade(5, 0, 1, "2026-03-02", "2026-03-05", 0, 700, 0, 9000);
    // On 03-05 the 39000 line and the payment decided that day are taken back; on 03-02 the
    // payment still counts by its decision date; on 03-01 the first line's 30000 - 10000 is taken
    // back as well.
    const struct
    {
        const char* date;
        qint64 expected;
    } cases[] = {
        { "2026-03-06", 50000 }, // after the last row: the running balance
        { "2026-03-05", 50000 - 39000 + 9700 }, // the start day belongs to the period
        { "2026-03-02", 50000 - 39000 + 9700 },
        { "2026-03-01", 50000 - 39000 + 9700 - 20000 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frmAmount::PrevTransfer(QStringLiteral("1"), QString::fromLatin1(c.date)), c.expected)
            << c.date;
        // The form's static lookup and the free function must give the same figure.
        EXPECT_EQ(PrevTransferOn(ActiveDB, QStringLiteral("1"), QString::fromLatin1(c.date)), c.expected) << c.date;
    }
    // A deleted customer's goods lines still count.
    addTrade(1, 0, 7, "2026-03-03", QVariant(), 5000, 0, 5000, 0);
    EXPECT_EQ(frmAmount::PrevTransfer(QStringLiteral("7"), QStringLiteral("2026-03-01")), -5000);
    EXPECT_EQ(PrevTransferOn(ActiveDB, QStringLiteral("7"), QStringLiteral("2026-03-01")), -5000);
}

TEST_F(ReportLookupsTest, SumsBeyondThirtyTwoBitsDoNotWrap)
{
    addCustomer(1, 0, "큰손", QVariant(), QVariant(), 2000000000);
    for (int i = 0; i < 3; ++i)
        addTrade(5, 0, 1, "2026-03-02", "2026-03-02", 0, 0, 0, 2000000000);
    // 8,000,000,000 is far past the 32-bit limit of 2,147,483,647.
    const qint64 expected = 2000000000LL * 4;
    EXPECT_EQ(frmAmount::PrevTransfer(QStringLiteral("1"), QStringLiteral("2026-03-01")), expected);
    EXPECT_EQ(PrevTransferOn(ActiveDB, QStringLiteral("1"), QStringLiteral("2026-03-01")), expected);
    ReportFilter filter;
    // Starting on 03-03 leaves out the three payments decided on 03-02, so the carried balance is
    // the stored 2,000,000,000 alone.
    filter.first = QStringLiteral("2026-03-03");
    filter.last = QStringLiteral("2026-03-03");
    const auto sheet = ReadAmountList(ActiveDB, filter);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->rows.size(), 1);
    EXPECT_EQ(sheet->rows[0].prev, 2000000000LL);
    filter.first = QStringLiteral("2026-03-01");
    // Starting on 03-01 takes back all three payments: 2e9 + 3 × 2e9.
    EXPECT_EQ(ReadAmountList(ActiveDB, filter)->rows[0].prev, expected);
}

// Random small ledgers of both classes with reservations and payments decided on other days: the
// one-pass figures equal the per-counterpart queries for every mode, class and period.
TEST_F(ReportLookupsTest, OnePassFiguresEqualThePerCounterpartQueries)
{
    // The rows are written to be read back, not to outlast the machine: their five hundred commits
    // do not wait for the disk, which was most of the test's time.
    ASSERT_GE(ActiveDB->execute(QStringLiteral("PRAGMA synchronous = OFF")), 0);
    // A fixed seed makes every failing round repeat the same way.
    QRandomGenerator random(20260309);
    // Days from 03-01 to 03-20; bounded's upper end is excluded.
    const auto day = [&random]() {
        return QDate(2026, 3, 1).addDays(random.bounded(20)).toString(QStringLiteral("yyyy-MM-dd"));
    };
    // Each round clears both tables and builds a fresh ledger.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        exec({ QStringLiteral("DELETE FROM Customer"), QStringLiteral("DELETE FROM Trade") });
        for (int code = 1; code <= 12; ++code) {
            // Codes with remainder 1 go to Section 0, remainder 2 to Section 2, and remainder 0 to
            // Section 1.
            const int section = code % 3 == 0 ? 1 : code % 3 == 1 ? 0 : 2;
            // Code 5 has no name and so exercises the Addr2 fallback; names repeat by code % 7, so
            // codes 1 and 8 share a name.
            const QVariant name = code == 5 ? QVariant() : QVariant(QStringLiteral("거래처%1").arg(code % 7));
            // Some balances are 0 now: those counterparts are never listed.
            addCustomer(code, section, name, QVariant(), QStringLiteral("%1번지").arg(code),
                code % 4 == 0 ? 0 : random.bounded(-50000, 500000));
        }
        for (int i = 0; i < 120; ++i) {
            // Upper end excluded: codes 1 to 13.
            const int code = random.bounded(1, 14); // 13: a code without a customer
            // One line in three is a collection; the rest are Section 0 or 1 evenly.
            const int kind = random.bounded(3) == 0 ? SectionCollect : random.bounded(2);
            const int cls = random.bounded(3);
            // Now and then a line without a date, or one with the time of day after it.
            const int odd = random.bounded(12);
            // Remainder 0 gives a null deal date, 1 a date with a time of day, and 2 (collections
            // only) a null decision date.
            const QVariant deal = odd == 0 ? QVariant()
                : odd == 1                 ? QVariant(day() + QStringLiteral(" 10:30:00"))
                                           : QVariant(day());
            const QVariant deci
                = kind == SectionCollect ? (odd == 2 ? QVariant() : QVariant(day())) : QVariant();
            const qint64 unit = random.bounded(100000);
            // About one line in three carries a discount, and SaleAll is the unit price less that
            // discount.
            const qint64 dc = random.bounded(3) == 0 ? random.bounded(2000) : 0;
            addTrade(kind, cls, code, deal, deci, unit, dc, unit - dc, random.bounded(60000),
                kind == SectionSale && random.bounded(5) == 0);
        }
        // Three seven-day periods reach 03-19, so lines dated 03-20 always lie after the period.
        const QString firsts[] = { "2026-03-01", "2026-03-07", "2026-03-13" };
        for (const QString& first : firsts) {
            const QString last = QDate::fromString(first, Qt::ISODate).addDays(6).toString(Qt::ISODate);
            // Code 13 is included to check a counterpart that has lines but no customer row.
            for (qint64 code = 1; code <= 13; ++code)
                EXPECT_EQ(PrevTransferOn(ActiveDB, QString::number(code), first), naivePrev(code, first))
                    << code << " " << first.toStdString();
            // Covers mode 0, and mode 1 with gubun 0 and with gubun 2.
            for (const auto& [mode, gubun] : { std::pair { 0, 0 }, std::pair { 1, 0 }, std::pair { 1, 2 } }) {
                ReportFilter filter;
                filter.mode = mode;
                filter.gubun = gubun;
                filter.first = first;
                filter.last = last;
                const auto sheet = ReadAmountList(ActiveDB, filter);
                ASSERT_TRUE(sheet);
                EXPECT_EQ(textOf(*sheet), naiveAmount(mode, gubun, first, last))
                    << mode << "/" << gubun << " " << first.toStdString();
                // The sheet's total must be the sum of the balances of the rows it lists.
                qint64 balance = 0;
                for (const AmountRow& r : sheet->rows)
                    balance += r.balance;
                EXPECT_EQ(sheet->balanceTotal, balance);
            }
        }
    }
}

// Chained periods: for counterparts with only unreserved sales of their own class, the balance at
// the end of one period is the balance carried into the day after.
TEST_F(ReportLookupsTest, ThePeriodsEndBalanceIsTheNextDaysCarriedBalance)
{
    QRandomGenerator random(7);
    // Even codes are Section 2 customers, odd codes Section 0, each with a positive stored
    // balance.
    for (int code = 1; code <= 6; ++code)
        addCustomer(code, code % 2 == 0 ? 2 : 0, QStringLiteral("고객%1").arg(code), QVariant(), QVariant(),
            random.bounded(1, 900000));
    for (int i = 0; i < 60; ++i) {
        const int code = random.bounded(1, 7);
        // Each line's class matches its customer's section, so every goods line falls into that
        // customer's list.
        const int cls = code % 2 == 0 ? 2 : 0;
        const QString deal = QDate(2026, 3, 1).addDays(random.bounded(25)).toString(Qt::ISODate);
        // One line in three is a payment whose decision date is drawn independently of its entry
        // date.
        if (random.bounded(3) == 0)
            addTrade(5, cls, code, deal, QDate(2026, 3, 1).addDays(random.bounded(25)).toString(Qt::ISODate),
                0, 0, 0, random.bounded(50000));
        else
            addTrade(1, cls, code, deal, QVariant(), 30000, 500, 29500, random.bounded(10000));
    }
    // Each gubun matches one of the two customer sections.
    for (const int gubun : { 0, 2 }) {
        ReportFilter filter;
        filter.gubun = gubun;
        filter.first = QStringLiteral("2026-03-04");
        filter.last = QStringLiteral("2026-03-15");
        const auto sheet = ReadAmountList(ActiveDB, filter);
        ASSERT_TRUE(sheet);
        ASSERT_FALSE(sheet->rows.isEmpty());
        // The day after the period's last day, the carried balance takes back exactly what lies
        // beyond the period, so it must equal the period's closing balance.
        for (const AmountRow& r : sheet->rows)
            EXPECT_EQ(
                r.balance, frmAmount::PrevTransfer(QString::number(r.code), QStringLiteral("2026-03-16")))
                << r.code;
    }
}

} // namespace

} // namespace report_lookups_test
