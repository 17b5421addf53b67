#include "reports/DealDateList.h"

#include "core/BalanceRule.h"

#include "core/YearFiles.h"
#include "platform/dao/Database.h"
#include "platform/rows/RowSource.h"
#include "platform/text/Chars.h"
#include "platform/text/Format.h"
#include "reports/ReportQuery.h"
#include "reports/CodeSlots.h"
#include "reports/PassNames.h"
#include "reports/YearPass.h"
#include "platform/shell/SideBySide.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kDateSize = 10;
constexpr int kCardSize = 10;
constexpr int kNameSize = 30;
constexpr int kOilSize = 20;

using Query = ReportQuery;

// The goods lines and the payments of the period as they are stored; they are summed and sorted
// here, at a fraction of what the engine's sort of a year's lines costs.
Query goodsCondition(const ReportFilter& f)
{
    Query q;
    if (f.mode == 0)
        q.add("Section = 0");
    else
        q.add("Reserve = 0 AND Section = 1 AND CuSection = ?", f.gubun);
    if (f.code) q.add(" AND CuCode = ?", *f.code);
    q.bounds("DealDate", f.first, f.last);
    return q;
}

Query paymentCondition(const ReportFilter& f)
{
    Query q;
    q.add("Section = 5 AND CuSection = ?", f.mode == 0 ? int(CuSupplier) : f.gubun);
    if (f.code) q.add(" AND CuCode = ?", *f.code);
    q.bounds("DeciDate", f.first, f.last);
    return q;
}

// A payment line's figures are its amount alone; its date is the day it was decided.
constexpr const char* kColumns = "SELECT CuCode, CuComp, CuName, Cost, DealDate, DeciDate, Tel_Home, OilName, Quantity,"
                                 " " ORVANE_GOODS_GROSS_SQL ", DC, Collect, " ORVANE_GOODS_UNPAID_SQL ", Section = 5 FROM Trade";

// A few weeks or one counterpart: each kind through its date's index.
Query indexedQuery(const Query& condition)
{
    Query q;
    q.add(kColumns);
    q.add(" WHERE ");
    q.add(condition);
    return q;
}

// A longer period: both kinds in one pass straight through the file, in parts side by side.
Query partsQuery(const ReportFilter& f)
{
    Query q;
    q.add(kColumns);
    q.add(" NOT INDEXED WHERE ((");
    q.add(goodsCondition(f));
    q.add(") OR (");
    q.add(paymentCondition(f));
    q.add(")) AND rowid >= ? AND rowid <= ?");
    return q;
}

enum Column { kCode, kComp, kCard, kCost, kDealDate, kDeciDate, kPhone, kOil, kQuantity, kGross, kDc, kCollect,
    kUnpaid, kPayment };


// One line read, its texts in the pools of the part that read it.
struct Line
{
    qint64 code; // a Null first
    PassNames::Name comp, card;
    const PassText* date;
    PassNames::Name phone;
    const PassText* oil;
    uint64_t seq; // where it was read: lines that tie keep the engine's order
    bool costIsNull;
    double cost;
    double quantity;
    qint64 saleUnit, dc, collect, unpaid; // saleUnit: the gross amount as the balance counts it
};

// One part of the pass, read on a thread of its own.
struct PassPart
{
    PassNames names;
    text::SharedTexts oils, dates;
    PassLines<Line> goods, payments;
    // A counterpart's names on its last line: its next line nearly always carries the same.
    struct Names
    {
        PassNames::Name comp = nullptr, card = nullptr, phone = nullptr;
    };
    CodeSlots<Names> last;

    void take(const dao::RowView& line)
    {
        const qint64 code = line.whole(kCode);
        Names& known = last[code];
        known.comp = names.find(line.textOrNull(kComp), known.comp);
        known.card = names.find(line.textOrNull(kCard), known.card);
        known.phone = names.find(line.textOrNull(kPhone), known.phone);
        const bool payment = line.whole(kPayment) != 0;
        const PassText* date = dates.keep(line.textOrNull(payment ? kDeciDate : kDealDate));
        PassLines<Line>& to = payment ? payments : goods;
        const qint64 listed = line.isNull(kCode) ? kNullCode : code;
        if (payment)
            // Only its amount is listed and counted.
            to.push_back({ listed, known.comp, known.card, date, known.phone, nullptr, to.size(), true, 0, 0, 0,
                0, line.whole(kCollect), 0 });
        else
            to.push_back({ listed, known.comp, known.card, date, known.phone, oils.keep(line.textOrNull(kOil)),
                to.size(), line.isNull(kCost), line.real(kCost), line.real(kQuantity), line.whole(kGross),
                line.whole(kDc), line.whole(kCollect), line.whole(kUnpaid) });
    }
};

// Rows of one counterpart and day keep one order from one rebuild to the next.
int compareGoods(const Line& a, const Line& b)
{
    if (a.code != b.code) return a.code < b.code ? -1 : 1;
    if (const int c = compareBinary(a.date, b.date)) return c;
    if (const int c = compareNoCase(a.oil, b.oil)) return c;
    if (a.costIsNull != b.costIsNull) return a.costIsNull ? -1 : 1;
    if (a.cost != b.cost) return a.cost < b.cost ? -1 : 1;
    if (const int c = compareNoCase(a.comp, b.comp)) return c;
    if (const int c = compareNoCase(a.card, b.card)) return c;
    return compareNoCase(a.phone, b.phone);
}

int comparePayments(const Line& a, const Line& b)
{
    if (a.code != b.code) return a.code < b.code ? -1 : 1;
    if (const int c = compareBinary(a.date, b.date)) return c;
    if (const int c = compareNoCase(a.comp, b.comp)) return c;
    if (const int c = compareNoCase(a.phone, b.phone)) return c;
    return compareNoCase(a.card, b.card);
}

// What the counterparts whose codes fall in one range add to the totals, laid out on a thread of
// their own.
struct Totals
{
    qint64 quantityTotal = 0, saleTotal = 0, dcTotal = 0, collectTotal = 0;
};


std::optional<DealDateSheet> readList(const DbPtr& yearDb, const ReportFilter& filter)
{
    DealDateSheet sheet;
    if (!yearDb) return std::nullopt;
    // A counterpart box holding text the last search gave no code for chooses nobody.
    if (filter.codeFilter && !filter.code) return sheet;

    const bool inParts = ReadStraightThrough(filter);
    const int partCount = inParts ? dao::Database::readingParts() : 1;
    std::vector<PassPart> parts(static_cast<size_t>(partCount));
    const std::vector<Query> queries = inParts
        ? std::vector<Query> { partsQuery(filter) }
        : std::vector<Query> { indexedQuery(goodsCondition(filter)), indexedQuery(paymentCondition(filter)) };
    if (!ReadPass(yearDb, inParts, queries, parts)) return std::nullopt;
    // Only the reading looks names up by code.
    for (PassPart& part : parts)
        part.last.clear();

    // The goods rows, then the payments.
    enum { kGoods, kPayments };
    size_t rowCount = 0;
    std::vector<PassBucket<Line, 2>> buckets = SortInBuckets<Line, 2>(
        parts, [](PassPart& part) { return std::array { &part.goods, &part.payments }; }, partCount,
        [](size_t kind, const Line& a, const Line& b) {
            return kind == kGoods ? compareGoods(a, b) : comparePayments(a, b);
        },
        [](size_t kind, const PassLines<Line>& lines) {
            return kind == kGoods ? CountGroups(lines, compareGoods) : CountGroups(lines, comparePayments);
        },
        rowCount);
    if (rowCount == 0) return sheet;
    sheet.rows.resize(rowCount);
    std::vector<Totals> totals(buckets.size());

    const auto codeOf = [](const Line& l) { return l.code == kNullCode ? 0 : l.code; };
    shell::runSideBySide(int(buckets.size()), [&](int b) {
        PassBucket<Line, 2>& range = buckets[size_t(b)];
        Totals& sums = totals[size_t(b)];
        // A counterpart's rows mostly carry the same names.
        text::SharedTexts names, cards;
        const auto shown = [](text::SharedTexts& texts, PassNames::Name name) {
            return name ? texts.take(PassNames::view(name)) : QString();
        };
        // CuComp, or Tel_Home when it is empty or Null.
        const auto nameOf = [&](const Line& l) { return shown(names, l.comp && !isEmptyName(l.comp) ? l.comp : l.phone); };
        size_t at = range.firstRow[kGoods];
        GroupLines(range.lines[kGoods], compareGoods, [&](const Line& line) {
            DealDateRow& row = sheet.rows[at++];
            row.code = codeOf(line);
            row.name = nameOf(line);
            row.card = shown(cards, line.card);
            row.cost = text::roundHalfEven(line.cost, 2);
            row.date = shownText(line.date);
            row.oil = shownText(line.oil);
            const qint64 litres = text::roundHalfEven(line.quantity);
            row.quantity = double(litres);
            sums.quantityTotal += litres;
            row.sale = line.saleUnit;
            row.dc = line.dc;
            row.collect = line.collect;
            row.nonPay = line.unpaid;
            sums.saleTotal += row.sale;
            sums.dcTotal += row.dc;
            sums.collectTotal += row.collect;
        });
        FreeLines(range.lines[kGoods]);
        at = range.firstRow[kPayments];
        GroupLines(range.lines[kPayments], comparePayments, [&](const Line& line) {
            DealDateRow& row = sheet.rows[at++];
            row.payment = true;
            row.code = codeOf(line);
            row.date = shownText(line.date);
            row.name = nameOf(line);
            row.card = shown(cards, line.card);
            row.collect = line.collect;
            sums.collectTotal += row.collect;
        });
        FreeLines(range.lines[kPayments]);
    });
    for (const Totals& sums : totals) {
        sheet.quantityTotal += sums.quantityTotal;
        sheet.saleTotal += sums.saleTotal;
        sheet.dcTotal += sums.dcTotal;
        sheet.collectTotal += sums.collectTotal;
    }
    return sheet;
}

} // namespace

std::optional<DealDateSheet> ReadDealDateList(const DbPtr& yearDb, const ReportFilter& filter)
{
    return ListOrRefusal([&] { return readList(yearDb, filter); });
}

QStringList DealDateListStatements(const ReportFilter& filter)
{
    if (ReadStraightThrough(filter)) return { partsQuery(filter).sql };
    return { indexedQuery(goodsCondition(filter)).sql, indexedQuery(paymentCondition(filter)).sql };
}

QString DealDateYearFile(const QString& firstDay)
{
    return YearFilePath(firstDay.left(4).toInt());
}

void SortDealDateRows(DealDateRows& rows, int col)
{
    if (col == 1)
        std::stable_sort(rows.begin(), rows.end(), [](const DealDateRow& a, const DealDateRow& b) { return a.date < b.date; });
    else if (col == 2)
        std::stable_sort(rows.begin(), rows.end(), [](const DealDateRow& a, const DealDateRow& b) { return a.name < b.name; });
}

namespace {

// The rows the report file prints, one a listed row in list order (Seq from 1), texts cut to the
// sizes the print's columns were drawn for, read as the pages are laid out.
class PrintRows final : public rows::RowSource
{
public:
    PrintRows(std::shared_ptr<const DealDateSheet> sheet, QString paymentLabel)
        : m_sheet(std::move(sheet))
        , m_paymentLabel(std::move(paymentLabel))
    {
    }
    QStringList columns() const override
    {
        return { QStringLiteral("Seq"), QStringLiteral("DealDate"), QStringLiteral("CardNum"), QStringLiteral("CName"),
            QStringLiteral("OName"), QStringLiteral("Quantity"), QStringLiteral("SaleAll"), QStringLiteral("DC"),
            QStringLiteral("Collect"), QStringLiteral("NonPay") };
    }
    int rowCount() const override { return int(m_sheet->rows.size()); }
    QVariant value(int row, int column) const override
    {
        const DealDateRow& r = m_sheet->rows[size_t(row)];
        switch (column) {
        case 0:
            return qint64(row) + 1;
        case 1:
            return text::firstChars(r.date, kDateSize);
        case 2:
            return text::firstChars(r.card, kCardSize);
        case 3:
            return text::firstChars(r.name, kNameSize);
        case 4:
            return text::firstChars(r.payment ? m_paymentLabel : r.oil, kOilSize);
        case 5:
            return qint64(r.quantity);
        case 6:
            return r.sale;
        case 7:
            return r.dc;
        case 8:
            return r.collect;
        case 9:
            return r.nonPay;
        default:
            return QVariant();
        }
    }

private:
    std::shared_ptr<const DealDateSheet> m_sheet;
    QString m_paymentLabel;
};

} // namespace

std::shared_ptr<const rows::RowSource> DealDatePrintRows(
    std::shared_ptr<const DealDateSheet> sheet, const QString& paymentLabel)
{
    return std::make_shared<PrintRows>(std::move(sheet), paymentLabel);
}
