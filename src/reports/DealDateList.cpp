#include "reports/DealDateList.h"

#include "platform/dao/Database.h"
#include "platform/text/Format.h"
#include "reports/ReportQuery.h"
#include "reports/CodeSlots.h"
#include "reports/RankedTexts.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

const QString& kWorkTable = DealDateWorkTable;
constexpr int kDateSize = 10;
constexpr int kCardSize = 10;
constexpr int kNameSize = 30;
constexpr int kOilSize = 20;

using Query = ReportQuery;

// The goods lines and the payments of the period as they are stored; they are summed and sorted
// here, at a fraction of what the engine's sort of a year's lines costs.
Query goodsQuery(const ReportFilter& f)
{
    Query q;
    q.add("SELECT CuCode, CuComp, CuName, Cost, DealDate, Tel_Home, OilName, Quantity, SaleUnit, DC, Collect,"
          " SaleAll - Collect FROM Trade");
    if (ReadStraightThrough(f)) q.add(" NOT INDEXED");
    q.add(" WHERE ");
    if (f.mode == 0)
        q.add("Section = 0");
    else
        q.add("Reserve = 0 AND Section = 1 AND CuSection = ?", f.gubun);
    if (f.code) q.add(" AND CuCode = ?", *f.code);
    q.bounds("DealDate", f.first, f.last);
    return q;
}

Query paymentQuery(const ReportFilter& f)
{
    Query q;
    q.add("SELECT CuCode, CuComp, CuName, NULL, DeciDate, Tel_Home, NULL, 0, 0, 0, Collect, 0 FROM Trade");
    if (ReadStraightThrough(f)) q.add(" NOT INDEXED");
    q.add(" WHERE Section = 5 AND CuSection = ?", f.mode == 0 ? int(CuSupplier) : f.gubun);
    if (f.code) q.add(" AND CuCode = ?", *f.code);
    q.bounds("DeciDate", f.first, f.last);
    return q;
}

enum Column { kCode, kComp, kCard, kCost, kDate, kPhone, kOil, kQuantity, kSaleUnit, kDc, kCollect, kUnpaid };

// One line read, its texts as numbers of their columns' pools.
struct Line
{
    qint64 code; // a Null first
    uint32_t comp, card, date, phone, oil;
    uint32_t seq; // where it was read: lines that tie keep the engine's order
    bool costIsNull;
    double cost;
    double quantity;
    qint64 saleUnit, dc, collect, unpaid;
};

struct Pools
{
    using Collation = RankedTexts::Collation;
    RankedTexts comps { Collation::NoCase }, cards { Collation::NoCase }, phones { Collation::NoCase },
        oils { Collation::NoCase }, dates { Collation::Binary };
    void rank()
    {
        for (RankedTexts* pool : { &comps, &cards, &phones, &oils, &dates })
            pool->rank();
    }
};

// Reads the lines of one query; false after a failure was shown.
bool readLines(const DbPtr& db, const Query& query, Pools& pools, std::vector<Line>& lines)
{
    // A counterpart's names on its last line: its next line nearly always carries the same, found by
    // one comparison where a lookup among a year's names costs several cache misses.
    struct Names
    {
        uint32_t comp = 0, card = 0, phone = 0;
    };
    CodeSlots<Names> last;
    lines.clear();
    return PassDBOn(query.sql, db, query.params, [&](const dao::RowView& line) {
        const qint64 code = line.whole(kCode);
        Names& names = last[code];
        names.comp = pools.comps.id(line.textOrNull(kComp), names.comp);
        names.card = pools.cards.id(line.textOrNull(kCard), names.card);
        names.phone = pools.phones.id(line.textOrNull(kPhone), names.phone);
        lines.push_back({ line.isNull(kCode) ? std::numeric_limits<qint64>::min() : code, names.comp, names.card,
            pools.dates.id(line.textOrNull(kDate)), names.phone, pools.oils.id(line.textOrNull(kOil)),
            uint32_t(lines.size()), line.isNull(kCost), line.real(kCost), line.real(kQuantity), line.whole(kSaleUnit),
            line.whole(kDc), line.whole(kCollect), line.whole(kUnpaid) });
    });
}

// The lines in the list's order, each run of lines the engine would group given to row() with its
// sums in the first line.
template <class Key, class Row> void groupLines(std::vector<Line>& lines, const Key& key, const Row& row)
{
    std::sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
        const auto ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a.seq < b.seq;
    });
    for (size_t at = 0; at < lines.size();) {
        Line sum = lines[at];
        const auto groupKey = key(sum);
        for (++at; at < lines.size() && key(lines[at]) == groupKey; ++at) {
            sum.quantity += lines[at].quantity;
            sum.saleUnit += lines[at].saleUnit;
            sum.dc += lines[at].dc;
            sum.collect += lines[at].collect;
            sum.unpaid += lines[at].unpaid;
        }
        row(sum);
    }
}

} // namespace

std::optional<DealDateSheet> ReadDealDateList(const DbPtr& yearDb, const ReportFilter& filter)
{
    DealDateSheet sheet;
    if (!yearDb) return std::nullopt;
    // A counterpart box holding text the last search gave no code for chooses nobody.
    if (filter.codeFilter && !filter.code) return sheet;

    Pools pools;
    std::vector<Line> goods, payments;
    if (!readLines(yearDb, goodsQuery(filter), pools, goods)) return std::nullopt;
    if (!readLines(yearDb, paymentQuery(filter), pools, payments)) return std::nullopt;
    pools.rank();
    const auto codeOf = [](const Line& l) { return l.code == std::numeric_limits<qint64>::min() ? 0 : l.code; };
    // CuComp, or Tel_Home when it is empty or Null.
    const auto nameOf = [&](const Line& l) {
        return l.comp && !pools.comps.isEmptyText(l.comp) ? pools.comps.text(l.comp) : pools.phones.text(l.phone);
    };
    sheet.rows.reserve(goods.size() + payments.size());

    // Rows of one counterpart and day keep one order from one rebuild to the next.
    const auto goodsKey = [&](const Line& l) {
        return std::make_tuple(l.code, pools.dates.rankOf(l.date), pools.oils.rankOf(l.oil), !l.costIsNull, l.cost,
            pools.comps.rankOf(l.comp), pools.cards.rankOf(l.card), pools.phones.rankOf(l.phone));
    };
    groupLines(goods, goodsKey, [&](const Line& line) {
        DealDateRow row;
        row.code = codeOf(line);
        row.name = nameOf(line);
        row.card = pools.cards.text(line.card);
        row.cost = text::roundHalfEven(line.cost, 2);
        row.date = pools.dates.text(line.date);
        row.oil = pools.oils.text(line.oil);
        row.quantity = double(text::roundHalfEven(line.quantity));
        sheet.quantityHundredths += text::roundHalfEven(line.quantity * 100.0);
        row.sale = line.saleUnit;
        row.dc = line.dc;
        row.collect = line.collect;
        row.nonPay = line.unpaid;
        sheet.saleTotal += row.sale;
        sheet.dcTotal += row.dc;
        sheet.collectTotal += row.collect;
        sheet.rows.push_back(std::move(row));
    });
    std::vector<Line>().swap(goods);

    const auto paymentKey = [&](const Line& l) {
        return std::make_tuple(l.code, pools.dates.rankOf(l.date), pools.comps.rankOf(l.comp),
            pools.phones.rankOf(l.phone), pools.cards.rankOf(l.card));
    };
    groupLines(payments, paymentKey, [&](const Line& line) {
        DealDateRow row;
        row.payment = true;
        row.code = codeOf(line);
        row.date = pools.dates.text(line.date);
        row.name = nameOf(line);
        row.card = pools.cards.text(line.card);
        row.collect = line.collect;
        sheet.collectTotal += row.collect;
        sheet.rows.push_back(std::move(row));
    });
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
        { WorkSeq(), WorkText("DealDate", kDateSize), WorkText("CardNum", kCardSize), WorkText("CName", kNameSize),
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
    return fill.finish();
}
