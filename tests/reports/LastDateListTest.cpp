// The last trade dates on a random ledger of names that differ only in case, Nulls beside empty
// texts, lines without a code or a date and many lines of one day: each group's row is the line the
// engine ranks first in its group (latest day, a Null before any day, then the last entered), in
// the order the engine sorts them, whether the year is read straight through or one counterpart
// through its index.
#include "reports/LastDateList.h"

#include "customers/CustomerFixture.h"
#include "platform/dao/Database.h"
#include "platform/text/Format.h"

#include <QRandomGenerator>

namespace last_date_list_test {

namespace {

class LastDateListTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        QRandomGenerator random(20261216);
        const auto pick = [&](const QVariantList& from) { return from[int(random.bounded(from.size()))]; };
        const QVariantList comps { QStringLiteral("ABC상회"), QStringLiteral("abc상회"), QStringLiteral("Abc상회"),
            QStringLiteral(""), QVariant() };
        const QVariantList names { QStringLiteral("Kim"), QStringLiteral("KIM"), QVariant() };
        const QVariantList places { QStringLiteral("서울"), QStringLiteral(""), QVariant() };
        const QVariantList oils { QStringLiteral("등유"), QStringLiteral("경유"), QStringLiteral(""), QVariant() };
        // Codes past the plain table and below zero are kept apart as well; code 8 never has a date.
        const QVariantList codes { 1, 2, 3, QVariant(), 0, 5000000, -2, 8 };
        auto insert = ActiveDB->prepareStatement(
            QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, CuName, CuAddr1, CuAddr2, "
                           "DealDate, OilName, Quantity, SaleUnit, DC, SaleAll, Collect, Reserve)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        ASSERT_TRUE(insert);
        dao::Transaction batch(*ActiveDB);
        for (int i = 0; i < 3000; ++i) {
            const QVariant code = pick(codes);
            // Few days: a group's latest day is often shared by several of its lines.
            const QVariant day = code == QVariant(8) || random.bounded(10) == 0
                ? QVariant()
                : QVariant(QDate(2026, 3, 1).addDays(random.bounded(20)).toString(Qt::ISODate));
            const qint64 sale = random.bounded(100) * 1000;
            ASSERT_EQ(insert->execute({ pick({ 0, 1, 1, 5 }), pick({ 0, 0, 1, 2 }), code, pick(comps),
                          pick(names), pick(places), pick(places), day, pick(oils), random.bounded(400) / 4.0,
                          sale, random.bounded(3) * 100, sale + random.bounded(3) * 10,
                          random.bounded(5) * 500, random.bounded(10) == 0 ? 1 : 0 }),
                1);
        }
        insert.reset();
        ASSERT_TRUE(batch.commit());
    }

    QStringList engineRows(const ReportFilter& f)
    {
        QString sql = QStringLiteral(
            "SELECT ifnull(CuCode, 0), CuComp, DealDate, ifnull(OilName, ''), Quantity, ifnull(SaleAll, 0) + ifnull(DC, 0),"
            " DC, Collect,"
            " SaleAll - Collect FROM (SELECT *, row_number() OVER (PARTITION BY CuCode, CuComp COLLATE NOCASE,"
            " CuName COLLATE NOCASE, CuAddr1 COLLATE NOCASE, CuAddr2 COLLATE NOCASE"
            " ORDER BY DealDate IS NULL, DealDate DESC, Code DESC) AS Place FROM Trade WHERE Reserve = 0"
            " AND Section = ?");
        QVariantList params { f.mode == 0 ? 0 : 1 };
        if (f.mode != 0) {
            sql += QStringLiteral(" AND CuSection = ?");
            params << f.gubun;
        }
        if (f.code) {
            sql += QStringLiteral(" AND CuCode = ?");
            params << *f.code;
        }
        sql += QStringLiteral(") WHERE Place = 1 ORDER BY DealDate, Code");
        QStringList out;
        EXPECT_TRUE(ActiveDB->forEachRow(sql, params, [&](const dao::RowView& row) {
            out << QStringList { row.text(0), row.text(1), row.text(2), row.text(3),
                QString::number(text::roundHalfEven(row.real(4))), row.text(5), row.text(6), row.text(7),
                row.text(8) }
                       .join(u'|');
        }));
        return out;
    }
};

TEST_F(LastDateListTest, EachGroupsRowIsTheLineTheEngineRanksFirst)
{
    const struct
    {
        const char* label;
        int mode;
        int gubun;
        std::optional<qint64> code;
    } cases[] = {
        { "general customers", 1, 0, {} },
        { "wholesale", 1, 2, {} },
        { "purchases", 0, 0, {} },
        { "one customer", 1, 0, 3 },
        { "a code past the plain table", 1, 0, 5000000 },
        { "lines never dated", 1, 0, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ReportFilter f;
        f.mode = c.mode;
        f.gubun = c.gubun;
        f.codeFilter = bool(c.code);
        f.code = c.code;
        const QStringList expected = engineRows(f);
        ASSERT_GT(expected.size(), 1);

        const std::optional<LastDateSheet> sheet = ReadLastDateList(ActiveDB, f);
        ASSERT_TRUE(sheet);
        QStringList listed;
        qint64 unpaid = 0;
        for (const LastDateRow& r : sheet->rows) {
            listed << QStringList { QString::number(r.code), r.name, r.date, r.oil, QString::number(r.quantity),
                QString::number(r.sale), QString::number(r.dc), QString::number(r.collect),
                QString::number(r.unpaid) }
                          .join(u'|');
            unpaid += r.unpaid;
        }
        EXPECT_EQ(listed.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        EXPECT_EQ(sheet->unpaidTotal, unpaid);
    }
}

// Days an older copy or another program left in other forms, beside the program's own, compared by
// their bytes as the engine compares them; an empty day is a day, after a Null and before any other.
TEST_F(LastDateListTest, DaysInOtherFormsRankAndSortAsTheEngineDoes)
{
    const char* const days[] = { "2026-03-05", "2026-3-5", "2026/03/05", "", "2026-03-0a", "2026.03.05", "2026-03-5",
        "2026-13-45", "2026-03-04", "2026-03-05" };
    auto insert = ActiveDB->prepareStatement(
        QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, CuComp, DealDate, OilName, Quantity, SaleUnit,"
                       " Reserve) VALUES (1, 0, ?, '별형식상회', ?, '등유', ?, 0, 0)"));
    ASSERT_TRUE(insert);
    // A group for each two days in each order: every form leads a group and comes to challenge the
    // day that leads it.
    int line = 0;
    for (size_t first = 0; first < std::size(days); ++first)
        for (size_t second = 0; second < std::size(days); ++second) {
            const int code = 100 + int(first * std::size(days) + second);
            for (const char* day : { days[first], days[second] })
                ASSERT_EQ(insert->execute({ code, QString::fromLatin1(day), ++line }), 1);
        }
    insert.reset();

    ReportFilter f;
    f.mode = 1;
    const QStringList expected = engineRows(f);
    const std::optional<LastDateSheet> sheet = ReadLastDateList(ActiveDB, f);
    ASSERT_TRUE(sheet);
    QStringList listed;
    for (const LastDateRow& r : sheet->rows)
        listed << QStringList { QString::number(r.code), r.name, r.date, r.oil, QString::number(r.quantity),
            QString::number(r.sale), QString::number(r.dc), QString::number(r.collect), QString::number(r.unpaid) }
                      .join(u'|');
    EXPECT_EQ(listed.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

} // namespace

} // namespace last_date_list_test
