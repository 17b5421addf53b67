// The per-partner ledger and the sales by date group and sort a year of lines themselves: on a
// random ledger full of names that differ only in case, Nulls beside empty texts, Null and equal
// prices, their rows are the rows the engine's GROUP BY and ORDER BY give, over a few weeks (read
// through an index), a year (read straight through), open periods and one counterpart.
#include "reports/DealDateList.h"
#include "reports/MutualityList.h"
#include "reports/ReportLookups.h"

#include "customers/CustomerFixture.h"
#include "support/DbPeer.h"
#include "platform/dao/Database.h"
#include "platform/text/Format.h"

#include <QRandomGenerator>

namespace year_lists_test {

namespace {

class YearListsTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // The fixed seed gives the same 3000 lines on every run, so a failing comparison can be
        // replayed.
        QRandomGenerator random(20261215);
        // Picks one element uniformly; a value listed twice, such as "010-1" in phones, comes up
        // twice as often.
        const auto pick = [&](const QVariantList& from) { return from[int(random.bounded(from.size()))]; };
        // Case variants of one name, an empty text and a Null all sit beside each other, so the
        // reports must group them as the engine does.
        const QVariantList comps { QStringLiteral("ABC상회"), QStringLiteral("abc상회"),
            QStringLiteral("Abc상회"), QStringLiteral(""), QVariant(), QStringLiteral("가나") };
        const QVariantList phones { QStringLiteral("010-1"), QStringLiteral("010-1"), QVariant(),
            QStringLiteral("") };
        const QVariantList cards { QVariant(), QStringLiteral("A1"), QStringLiteral("a1"),
            QStringLiteral("") };
        const QVariantList oils { QStringLiteral("등유"), QStringLiteral("Kero"), QStringLiteral("kero"),
            QStringLiteral(""), QVariant() };
        // 1000 and 1000.0 are equal prices stored as integer and real, and a Null cost sits beside
        // 0, so price grouping has to match the engine's.
        const QVariantList costs { QVariant(), 1000, 1000.0, 1200.5, 0 };
        // Codes past the plain table and below zero are kept apart as well.
        const QVariantList codes { 1, 2, 3, 4, 5, 6, 7, QVariant(), 0, 5000000, -2 };
        // One statement is reused for all the lines; its sixteen placeholders follow the column
        // list, so CuComp takes comps, CuName takes cards and Tel_Home takes phones.
        auto insert = ActiveDB->prepareStatement(
            QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, CuName, Tel_Home, "
                           "DealDate, DeciDate, OilName,"
                           " Quantity, Cost, SaleUnit, DC, SaleAll, Collect, Reserve) VALUES (?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?,"
                           " ?, ?, ?)"));
        ASSERT_TRUE(insert);
        // Every line and every register balance goes in one transaction, committed at the end of
        // SetUp.
        dao::Transaction batch(*ActiveDB);
        for (int i = 0; i < 3000; ++i) {
            // About one line in six is section 0, half are section 1 and a third are section 5.
            const int section = int(pick({ 0, 1, 1, 1, 5, 5 }).toInt());
            const QDate deal = QDate(2026, 1, 1).addDays(random.bounded(365));
            // Only section 5 lines get a DeciDate, up to 39 days after the deal, so some fall past
            // the year's end and out of the year periods.
            const QVariant deci = section == 5
                ? QVariant(deal.addDays(random.bounded(40)).toString(Qt::ISODate))
                : QVariant();
            // Sales are whole thousands from 0 to 99000 and collections run 0 to 2000 in steps of
            // 500, so sums stay exact integers.
            const qint64 sale = random.bounded(100) * 1000;
            const qint64 collect = random.bounded(5) * 500;
            // Quantity is bounded(400)/4.0, a quarter step from 0 to 99.75; DC is 0, 100 or 200;
            // Reserve is 1 on about one line in ten, which the mode 1 queries leave out.
            ASSERT_EQ(insert->execute({ section, pick({ 0, 0, 1, 2 }), pick(codes), pick(comps), pick(cards),
                          pick(phones), deal.toString(Qt::ISODate), deci, pick(oils),
                          random.bounded(400) / 4.0, pick(costs), sale, random.bounded(3) * 100, sale,
                          collect, random.bounded(10) == 0 ? 1 : 0 }),
                1);
        }
        insert.reset();
        // Register balances the carried balances start from.
        for (const int code : { 0, 1, 2, 3, 5000000, -2 })
            ASSERT_EQ(ActiveDB->execute(QStringLiteral("INSERT INTO Customer (Code, C_Name, TotNoPay) VALUES (?, ?, ?)"),
                          { code, QStringLiteral("c%1").arg(code), 70000 + code }),
                1)
                << ActiveDB->lastError().description.toStdString();
        ASSERT_TRUE(batch.commit());
    }

    // Texts the engine may show in either spelling of a group: compared as it compares them. A Null
    // shows as an empty text does.
    static QString folded(const QString& v) { return v.toLower(); }

    // Runs the reference query and turns each row into its first twelve columns, folded and joined
    // by '|'; every query built here selects exactly twelve columns, so the report's rows are
    // compared cell for cell.
    QStringList engineRows(const QString& sql, const QVariantList& params)
    {
        QStringList out;
        EXPECT_TRUE(ActiveDB->forEachRow(sql, params, [&](const dao::RowView& row) {
            QStringList cells;
            for (int c = 0; c < 12; ++c)
                cells << folded(row.text(c));
            out << cells.join(u'|');
        }));
        return out;
    }

    // Appends a bound only for a date that is set, pushing its parameter in placeholder order; the
    // "open start" period, whose first date is empty, gets only the upper bound.
    static QString datesOf(const ReportFilter& f, const char* column, QVariantList& params)
    {
        QString sql;
        if (!f.first.isEmpty()) {
            sql += QStringLiteral(" AND %1 >= ?").arg(QLatin1String(column));
            params << f.first;
        }
        if (!f.last.isEmpty()) {
            sql += QStringLiteral(" AND %1 <= ?").arg(QLatin1String(column));
            params << f.last;
        }
        return sql;
    }
};

// One case the two lists are read over: mode 0 reads purchases and 1 sales, gubun is matched
// against CuSection, and a set code narrows the read to that partner.
struct Period
{
    const char* label;
    int mode;
    int gubun;
    std::optional<qint64> code;
    const char* first;
    const char* last;
};

// The wholesale case passes CuSection 2 directly; the last case reads only partner 3.
const Period kPeriods[] = {
    { "three weeks", 1, CuGeneral, {}, "2026-03-01", "2026-03-21" },
    { "a year", 1, CuGeneral, {}, "2026-01-01", "2026-12-31" },
    { "a year, wholesale", 1, 2, {}, "2026-01-01", "2026-12-31" },
    { "purchases, half a year", 0, CuGeneral, {}, "2026-01-01", "2026-06-30" },
    { "open start", 1, CuGeneral, {}, "", "2026-05-31" },
    { "one partner, a year", 1, CuGeneral, 3, "2026-01-01", "2026-12-31" },
};

// codeFilter is true exactly when the case names a code, so the filter never carries a code
// without its flag.
ReportFilter filterOf(const Period& p)
{
    ReportFilter f;
    f.mode = p.mode;
    f.gubun = p.gubun;
    f.codeFilter = bool(p.code);
    f.code = p.code;
    f.first = QString::fromLatin1(p.first);
    f.last = QString::fromLatin1(p.last);
    return f;
}

// Two decimals let doubles compare as text: 1200.5 becomes "1200.50" and 1000 becomes "1000.00".
QString number(double v)
{
    return QString::number(v, 'f', 2);
}

// The outer loop runs every period first with the codes below zero and then without them.
TEST_F(YearListsTest, ThePartnerLedgersRowsAreTheEnginesGroupsInItsOrder)
{
    // Then again without the codes below zero: the lines without a code and those of code 0 meet and
    // are listed as one partner, as the balances count them.
    for (const bool negatives : { true, false })
    for (const Period& p : kPeriods) {
        // The delete runs before each period of the second pass; only the first one removes lines,
        // the rest find none.
        if (!negatives) {
            ASSERT_GE(ActiveDB->execute(QStringLiteral("DELETE FROM Trade WHERE CuCode < 0")), 0);
        }
        SCOPED_TRACE(negatives ? "codes below zero" : "no codes below zero");
        SCOPED_TRACE(p.label);
        const ReportFilter f = filterOf(p);
        QVariantList params;
        // ifnull turns a Null oil into an empty one, so both fall into one group, and an empty oil
        // then marks that group as a payment.
        QString sql = QStringLiteral("SELECT CuCode, CuComp, Tel_Home, DealDate, ifnull(OilName, '') AS "
                                     "OName, ifnull(Cost, 0) AS Price,"
                                     " Sum(Quantity), Sum(ifnull(SaleAll, 0) + ifnull(DC, 0)), Sum(DC), Sum(Collect), Sum(SaleAll - "
                                     "Collect), 0 FROM Trade WHERE ");
        // Mode 0 takes section 0 lines and section 5 lines of CuSection 1 without a Reserve check;
        // mode 1 skips reserved lines and takes sections 1 and 5 of the chosen CuSection.
        if (f.mode == 0) {
            sql += QStringLiteral("(Section = 0 OR (Section = 5 AND CuSection = 1))");
        } else {
            sql += QStringLiteral("Reserve = 0 AND Section IN (1, 5) AND CuSection = ?");
            params << f.gubun;
        }
        if (f.code) {
            sql += QStringLiteral(" AND CuCode = ?");
            params << *f.code;
        }
        sql += datesOf(f, "DealDate", params);
        // Lines without a code list with partner 0, just before its lines of code 0.
        sql += QStringLiteral(" GROUP BY CuCode, CuComp, Tel_Home, Price, DealDate, OName"
                              " ORDER BY ifnull(CuCode, 0), CuCode IS NOT NULL, DealDate, OName = '', OName, Price,"
                              " CuComp, Tel_Home");
        QStringList expected;
        // A missing code is listed as partner 0; a payment row shows no oil and zero price and
        // quantity; quantities are rounded half to even, so a sum of 12.5 expects "12.00" and 13.5
        // expects "14.00".
        for (const QString& row : engineRows(sql, params)) {
            const QStringList c = row.split(u'|');
            // code, date, oil, price, quantity, sale, dc, collect
            const bool payment = c[4].isEmpty();
            expected << QStringList { c[0].isEmpty() ? QStringLiteral("0") : c[0], c[3],
                payment ? QString() : c[4], payment ? number(0) : number(c[5].toDouble()),
                payment ? number(0) : number(double(text::roundHalfEven(c[6].toDouble()))),
                payment ? QStringLiteral("0") : c[7], c[8], c[9] }
                            .join(u'|');
        }
        // More than three rows are required so a filter that matched nothing cannot pass as an
        // empty equal list.
        ASSERT_GT(expected.size(), 3);

        const std::optional<MutualitySheet> sheet = ReadMutualityList(ActiveDB, f);
        ASSERT_TRUE(sheet);
        QStringList listed;
        // Only the goods and payment rows are compared here; openings and subtotals are checked
        // against the lookup below or left out, and the oil is lowercased to match the folded
        // reference.
        for (const MutualityRow& r : sheet->rows) {
            if (r.kind != MutualityKind::Goods && r.kind != MutualityKind::Payment) continue;
            listed << QStringList { QString::number(r.code), r.date, r.oil.toLower(), number(r.cost),
                number(r.quantity), QString::number(r.sale), QString::number(r.dc),
                QString::number(r.collect) }
                          .join(u'|');
        }
        // Comparing the joined texts makes a failure print both whole lists.
        EXPECT_EQ(listed.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

        // Each partner's carried balance is the one its own lookup gives, whichever way the lines
        // were read.
        for (const MutualityRow& r : sheet->rows) {
            // Opening rows carry the partner's balance before the period's first date, which must
            // equal PrevTransferOn for that code and date.
            if (r.kind != MutualityKind::Opening) continue;
            EXPECT_EQ(r.balance, PrevTransferOn(ActiveDB, QString::number(r.code), f.first)) << r.code;
        }
    }
}

// Lines without a code, of a code below zero and of code 0 in one period: the lines without a code
// and those of code 0 are one partner, opened by code 0's carried balance once, wherever the codes
// below zero sort.
class YearListsOddCodesTest : public CustomerFixture
{
};

TEST_F(YearListsOddCodesTest, LinesWithoutACodeAndCodeZeroAreOnePartner)
{
    struct Sale
    {
        QVariant code;
        double quantity;
        qint64 amount;
    };
    // Worked through: the uncoded 110 L and code 0's 70 L make partner 0's 180 L and 180000; code
    // 0's register 133000 less its coded 70000 leaves 63000 carried, closing at 243000; code -3
    // carries 6000 − 1000 = 5000 and closes at 6000.
    const Sale sales[] = { { QVariant(), 110, 110000 }, { -3, 1, 1000 }, { 0, 70, 70000 } };
    for (const Sale& s : sales)
        ASSERT_EQ(ActiveDB->execute(QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, DealDate,"
                                                   " OilName, Quantity, Cost, SaleUnit, DC, SaleAll, Collect, Reserve)"
                                                   " VALUES (1, 0, ?, 'x', '2026-03-05', '등유', ?, 1000, ?, 0, ?, 0, 0)"),
                      { s.code, s.quantity, s.amount, s.amount }),
            1);
    // The register's balances hold the coded lines on top of what they carry in.
    ASSERT_EQ(ActiveDB->execute(QStringLiteral("INSERT INTO Customer (Code, C_Name, TotNoPay) VALUES (0, 'z', 133000),"
                                               " (-3, 'm', 6000)")),
        2);
    ReportFilter f;
    f.mode = 1;
    f.gubun = CuGeneral;
    f.first = QStringLiteral("2026-01-01");
    f.last = QStringLiteral("2026-12-31");
    const std::optional<MutualitySheet> sheet = ReadMutualityList(ActiveDB, f);
    ASSERT_TRUE(sheet);
    QStringList partners;
    for (const MutualityRow& r : sheet->rows)
        if (r.kind == MutualityKind::Opening)
            partners << QStringLiteral("%1 carried %2").arg(r.code).arg(r.balance);
        else if (r.kind == MutualityKind::Subtotal)
            partners << QStringLiteral("%1 subtotal %2 L %3 closing %4").arg(r.code).arg(r.quantity).arg(r.sale).arg(r.balance);
    // Code -3 is listed before partner 0, and the uncoded line shows no separate opening or
    // subtotal.
    EXPECT_EQ(partners.join(u'\n').toStdString(),
        "-3 carried 5000\n-3 subtotal 1 L 1000 closing 6000\n"
        "0 carried 63000\n0 subtotal 180 L 180000 closing 243000");
    // 243000 + 6000 and 180 + 1 L; the uncoded line is counted once, inside partner 0.
    EXPECT_EQ(sheet->balanceTotal, 249000);
    EXPECT_EQ(sheet->quantityTotal, 181);
}

TEST_F(YearListsTest, TheSalesByDateRowsAreTheEnginesGroupsInItsOrder)
{
    for (const Period& p : kPeriods) {
        SCOPED_TRACE(p.label);
        const ReportFilter f = filterOf(p);
        QVariantList params;
        // Unlike the ledger's reference, Null and empty oils stay apart here, and the CuName text
        // (filled from cards) is part of each group.
        QString goods = QStringLiteral("SELECT CuCode, CuComp, CuName, Cost, DealDate, Tel_Home, OilName, "
                                       "Sum(Quantity), Sum(ifnull(SaleAll, 0) + ifnull(DC, 0)), Sum(DC),"
                                       " Sum(Collect), Sum(SaleAll - Collect) FROM Trade WHERE ");
        // Mode 0 goods are section 0 alone; payments come from the separate query below.
        if (f.mode == 0) {
            goods += QStringLiteral("Section = 0");
        } else {
            goods += QStringLiteral("Reserve = 0 AND Section = 1 AND CuSection = ?");
            params << f.gubun;
        }
        if (f.code) {
            goods += QStringLiteral(" AND CuCode = ?");
            params << *f.code;
        }
        goods += datesOf(f, "DealDate", params);
        goods += QStringLiteral(" GROUP BY CuCode, CuComp, CuName, Cost, DealDate, Tel_Home, OilName"
                                " ORDER BY CuCode, DealDate, OilName, Cost, CuComp, CuName, Tel_Home");
        QStringList expected;
        for (const QString& row : engineRows(goods, params)) {
            const QStringList c = row.split(u'|');
            // A row without a company text is named by its phone; a Null company folds to empty
            // and falls back too.
            const QString name = c[1].isEmpty() ? c[5] : c[1];
            expected << QStringList { c[0].isEmpty() ? QStringLiteral("0") : c[0], c[4], name, c[2], c[6],
                number(c[3].toDouble()), number(double(text::roundHalfEven(c[7].toDouble()))), c[8], c[9],
                c[10], c[11] }
                            .join(u'|');
        }
        params.clear();
        // Payments are grouped and dated by DeciDate, not DealDate, so a payment belongs to the
        // period its DeciDate falls in.
        QString payments
            = QStringLiteral("SELECT CuCode, DeciDate, CuComp, Tel_Home, CuName, Sum(Collect), 0, 0, 0, 0,"
                             " 0, 0 FROM Trade WHERE Section = 5 AND CuSection = ?");
        // Purchases list the supplier section's payments; sales list those of the chosen
        // CuSection.
        params << (f.mode == 0 ? int(CuSupplier) : f.gubun);
        if (f.code) {
            payments += QStringLiteral(" AND CuCode = ?");
            params << *f.code;
        }
        payments += datesOf(f, "DeciDate", params);
        payments += QStringLiteral(" GROUP BY CuCode, DeciDate, CuComp, Tel_Home, CuName"
                                   " ORDER BY CuCode, DeciDate, CuComp, Tel_Home, CuName");
        // Payment rows are appended after every goods row, so the sheet must list all goods before
        // any payment for the texts to match.
        for (const QString& row : engineRows(payments, params)) {
            const QStringList c = row.split(u'|');
            const QString name = c[2].isEmpty() ? c[3] : c[2];
            // A payment shows its card text, the "<payment>" mark in place of an oil, zero goods
            // figures and only its collected sum.
            expected << QStringList { c[0].isEmpty() ? QStringLiteral("0") : c[0], c[1], name, c[4],
                QStringLiteral("<payment>"), number(0), number(0), QStringLiteral("0"), QStringLiteral("0"),
                c[5], QStringLiteral("0") }
                            .join(u'|');
        }
        ASSERT_GT(expected.size(), 3);

        const std::optional<DealDateSheet> sheet = ReadDealDateList(ActiveDB, f);
        ASSERT_TRUE(sheet);
        QStringList listed;
        for (const DealDateRow& r : sheet->rows)
            listed << QStringList { QString::number(r.code), r.date, folded(r.name), folded(r.card),
                r.payment ? QStringLiteral("<payment>") : folded(r.oil), number(r.cost), number(r.quantity),
                QString::number(r.sale), QString::number(r.dc), QString::number(r.collect),
                QString::number(r.nonPay) }
                          .join(u'|');
        EXPECT_EQ(listed.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
}

// Another desk commits a sale while the ledger is read, after its lines and before its carried
// balances: both come from the file as it was before the sale, so no balance counts a sale whose
// line is missing. The other desk's commit waits for the read, and here gives up.
class YearListsTwoDesksTest : public CustomerFixture
{
};

TEST_F(YearListsTwoDesksTest, TheLinesAndTheCarriedBalancesAreOneRead)
{
    // Partner 5's register balance of 70000 includes the 20000 March line, so its carried balance
    // into March is 50000.
    exec({ QStringLiteral("INSERT INTO Customer (Code, C_Name, TotNoPay) VALUES (5, 'x', 70000)"),
        QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, DealDate, OilName, Quantity, Cost,"
                       " SaleUnit, DC, SaleAll, Collect, Reserve) VALUES (1, 0, 5, 'x', '2026-03-05', '등유', 20, 1000,"
                       " 20000, 0, 20000, 0, 0)") });
    for (const bool onePartner : { false, true }) {
        SCOPED_TRACE(onePartner ? "one partner" : "every partner");
        ReportFilter f;
        f.first = QStringLiteral("2026-03-01");
        f.last = QStringLiteral("2026-03-31");
        if (onePartner) {
            f.codeFilter = true;
            f.code = 5;
        }
        QString peer;
        // The hook runs after the lines are read and before the carried balances, where the other
        // desk tries to commit its 2026-03-06 sale and the matching register update.
        SetMutualityBetweenReadsForTests([&] {
            DbPeer sale({ QStringLiteral("commit"), yearPath, QStringLiteral("300"),
                QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, DealDate, OilName, Quantity,"
                               " Cost, SaleUnit, DC, SaleAll, Collect, Reserve) VALUES (1, 0, 5, 'x', '2026-03-06',"
                               " '등유', 10, 1000, 10000, 0, 10000, 0, 0)"),
                QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 10000 WHERE Code = 5") });
            peer = sale.finish().trimmed();
        });
        const std::optional<MutualitySheet> sheet = ReadMutualityList(ActiveDB, f);
        // The hook is cleared right after the read, so the next pass and later tests read without
        // a second desk.
        SetMutualityBetweenReadsForTests({});
        ASSERT_TRUE(sheet);
        EXPECT_EQ(peer.toStdString(), "refused");
        QStringList rows;
        for (const MutualityRow& r : sheet->rows)
            rows << QStringLiteral("%1 %2 %3").arg(int(r.kind)).arg(r.date).arg(r.balance);
        // Kind 0 is the opening at 50000, kind 1 the 2026-03-05 line reaching 70000, and kind 3
        // the close at 70000; the refused sale of 2026-03-06 and its 10000 appear in no row.
        EXPECT_EQ(rows.join(u'\n').toStdString(), "0  50000\n1 2026-03-05 70000\n3  70000");
    }
}

} // namespace

} // namespace year_lists_test
