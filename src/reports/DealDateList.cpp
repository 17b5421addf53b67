#include "reports/DealDateList.h"

#include "platform/dao/Database.h"
#include "platform/text/Format.h"
#include "reports/ReportQuery.h"
#include "reports/TextPool.h"

#include <algorithm>

namespace {

const QString& kWorkTable = DealDateWorkTable;
constexpr int kDateSize = 10;
constexpr int kCardSize = 10;
constexpr int kNameSize = 30;
constexpr int kOilSize = 20;

using Query = ReportQuery;

Query goodsQuery(const ReportFilter& f)
{
    Query q;
    q.add("SELECT CuCode, CuComp, CuName, Cost, DealDate, Tel_Home, OilName, Sum(Quantity), Sum(SaleUnit), Sum(DC),"
          " Sum(Collect), Sum(SaleAll - Collect) FROM Trade WHERE ");
    if (f.mode == 0)
        q.add("Section = 0");
    else
        q.add("Reserve = 0 AND Section = 1 AND CuSection = ?", f.gubun);
    if (f.code) q.add(" AND CuCode = ?", *f.code);
    q.bounds("DealDate", f.first, f.last);
    // Rows of one counterpart and day keep one order from one rebuild to the next.
    q.add(" GROUP BY CuCode, CuComp, CuName, Cost, DealDate, Tel_Home, OilName"
          " ORDER BY CuCode, DealDate, OilName, Cost, CuComp, CuName, Tel_Home");
    return q;
}

Query paymentQuery(const ReportFilter& f)
{
    Query q;
    q.add("SELECT CuCode, DeciDate, CuComp, Tel_Home, CuName, Sum(Collect) FROM Trade WHERE Section = 5 AND CuSection = ?",
        f.mode == 0 ? int(CuSupplier) : f.gubun);
    if (f.code) q.add(" AND CuCode = ?", *f.code);
    q.bounds("DeciDate", f.first, f.last);
    q.add(" GROUP BY CuCode, DeciDate, CuComp, Tel_Home, CuName ORDER BY CuCode, DeciDate, CuComp, Tel_Home, CuName");
    return q;
}

} // namespace

std::optional<DealDateSheet> ReadDealDateList(const DbPtr& yearDb, const ReportFilter& filter)
{
    DealDateSheet sheet;
    if (!yearDb) return std::nullopt;
    // A counterpart box holding text the last search gave no code for chooses nobody.
    if (filter.codeFilter && !filter.code) return sheet;

    // A year repeats a few hundred dates and oils, and a counterpart's name and card on each of its
    // rows: each text is kept once and shared by its rows.
    TextPool dates, oils;
    RepeatedText names, cards;
    // CuComp, or Tel_Home when it is empty or Null.
    const auto nameOf = [&names](const dao::RowView& line, int comp, int phone) {
        const std::optional<std::string_view> name = line.textOrNull(comp);
        return names.text(name && !name->empty() ? name : line.textOrNull(phone));
    };
    const Query goods = goodsQuery(filter);
    const bool listed = PassDBOn(goods.sql, yearDb, goods.params, [&](const dao::RowView& line) {
        DealDateRow row;
        row.code = line.whole(0);
        row.name = nameOf(line, 1, 5);
        row.card = cards.text(line.textOrNull(2));
        row.cost = text::roundHalfEven(line.real(3), 2);
        row.date = dates.text(line.textOrNull(4));
        row.oil = oils.text(line.textOrNull(6));
        const double quantity = line.real(7);
        row.quantity = double(text::roundHalfEven(quantity));
        sheet.quantityHundredths += text::roundHalfEven(quantity * 100.0);
        row.sale = line.whole(8);
        row.dc = line.whole(9);
        row.collect = line.whole(10);
        row.nonPay = line.whole(11);
        sheet.saleTotal += row.sale;
        sheet.dcTotal += row.dc;
        sheet.collectTotal += row.collect;
        sheet.rows.push_back(std::move(row));
    });
    if (!listed) return std::nullopt;

    const Query payments = paymentQuery(filter);
    const bool paid = PassDBOn(payments.sql, yearDb, payments.params, [&](const dao::RowView& line) {
        DealDateRow row;
        row.payment = true;
        row.code = line.whole(0);
        row.date = dates.text(line.textOrNull(1));
        row.name = nameOf(line, 2, 3);
        row.card = cards.text(line.textOrNull(4));
        row.collect = line.whole(5);
        sheet.collectTotal += row.collect;
        sheet.rows.push_back(std::move(row));
    });
    if (!paid) return std::nullopt;
    return sheet;
}

QString DealDateYearFile(const QString& firstDay)
{
    return dao::resolvePathNoCase(JoinPath(DBFolder, QStringLiteral("OIL%1.MDB").arg(firstDay.left(4))));
}

void SortDealDateRows(std::vector<DealDateRow>& rows, int col)
{
    if (col == 1)
        std::stable_sort(rows.begin(), rows.end(), [](const DealDateRow& a, const DealDateRow& b) { return a.date < b.date; });
    else if (col == 2)
        std::stable_sort(rows.begin(), rows.end(), [](const DealDateRow& a, const DealDateRow& b) { return a.name < b.name; });
}

bool CreateDealDateWorkTable(const DbPtr& db)
{
    return CreateWorkTable(db, kWorkTable,
        { WorkLong("Seq"), WorkText("DealDate", kDateSize), WorkText("CardNum", kCardSize), WorkText("CName", kNameSize),
            WorkText("OName", kOilSize), WorkSum("Quantity"), WorkSum("SaleAll"), WorkSum("DC"), WorkSum("Collect"),
            WorkSum("NonPay") });
}

WorkTableWrite WriteDealDateWorkTable(const DbPtr& db, const DealDateSheet& sheet, const QString& paymentLabel)
{
    WorkTableFill fill(db, kWorkTable,
        { "Seq", "DealDate", "CardNum", "CName", "OName", "Quantity", "SaleAll", "DC", "Collect", "NonPay" },
        CreateDealDateWorkTable);
    qint64 seq = 0;
    for (const DealDateRow& row : sheet.rows) {
        const QString oil = row.payment ? paymentLabel : row.oil;
        if (!fill.add({ ++seq, row.date.left(kDateSize), row.card.left(kCardSize), row.name.left(kNameSize),
                oil.left(kOilSize), qint64(row.quantity), row.sale, row.dc, row.collect, row.nonPay }))
            break;
    }
    fill.add({ seq + 1, QString(), QString(), QString(), QString(), 0, 0, 0, 0, 0 });
    return fill.finish();
}
