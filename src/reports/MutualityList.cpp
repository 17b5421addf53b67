#include "reports/MutualityList.h"

#include "platform/text/Format.h"
#include "reports/ReportLookups.h"
#include "reports/ReportQuery.h"
#include "reports/CodeSlots.h"
#include "reports/RankedTexts.h"

#include "platform/dao/Database.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <limits>
#include <tuple>

namespace {

const QString& kWorkTable = MutualityWorkTable;
constexpr int kNameSize = 30;
constexpr int kDateSize = 10;
constexpr int kOilSize = 20;
constexpr int kFigureSize = 20;
// Beyond this many partners one pass over the ledger for every carried balance costs less than a
// lookup per partner.
constexpr int kLookupsPerPartner = 100;

using Query = ReportQuery;

// The goods lines and payments the grid lists: the period's lines of the mode and class.
Query listCondition(const ReportFilter& f)
{
    Query q;
    if (f.mode == 0)
        q.add("(Section = 0 OR (Section = 5 AND CuSection = 1))");
    else
        q.add("Reserve = 0 AND Section IN (1, 5) AND CuSection = ?", f.gubun);
    q.bounds("DealDate", f.first, f.last);
    return q;
}

// What each partner's subtotal recomputes: its goods lines of the period (reservations included)
// and its payments decided in the period, whatever their class.
Query subtotalCondition(const ReportFilter& f)
{
    Query q;
    if (f.mode == 0)
        q.add("(Section = 0");
    else
        q.add("(Section = 1 AND CuSection = ?", f.gubun);
    q.bounds("DealDate", f.first, f.last);
    q.add(") OR (Section = 5");
    q.bounds("DeciDate", f.first, f.last);
    q.add(")");
    return q;
}

// The period's lines the list and the subtotals need, each marked with what it counts for. A year
// is a million lines: they are read in the order they are stored and grouped and sorted here, which
// costs a fraction of having the engine sort them.
Query periodQuery(const ReportFilter& f)
{
    const Query list = listCondition(f);
    const Query subtotal = subtotalCondition(f);
    Query q;
    q.add("SELECT CuCode, CuComp, Tel_Home, DealDate, OilName, ifnull(Cost, 0), Quantity, SaleUnit, DC, Collect,"
          " SaleAll - Collect, Section, (");
    q.add(list);
    q.add("), (");
    q.add(subtotal);
    q.add(") FROM Trade");
    if (ReadStraightThrough(f)) q.add(" NOT INDEXED");
    q.add(" WHERE ");
    if (f.code) q.add("CuCode = ? AND ", *f.code);
    q.add("((");
    q.add(list);
    q.add(") OR (");
    q.add(subtotal);
    q.add("))");
    return q;
}

enum Column { kCode, kComp, kPhone, kDate, kOil, kPrice, kQuantity, kSaleUnit, kDc, kCollect, kUnpaid, kSection,
    kListed, kInSubtotal };

// One listed ledger line, its texts as numbers of their columns' pools.
struct Line
{
    qint64 code;
    uint32_t comp, phone, date, oil; // oil: an empty text for a Null
    uint32_t seq; // where it was read: lines that tie keep the engine's order
    double price;
    double quantity;
    qint64 saleUnit, dc, collect, unpaid;
};

struct Subtotal
{
    double quantity = 0;
    qint64 sale = 0;
    qint64 dc = 0;
    qint64 lineCollect = 0;
    qint64 periodPaid = 0;
};

QString figure(double value, const char* zero)
{
    const qint64 whole = text::roundHalfEven(value);
    if (whole == 0) return QString::fromLatin1(zero);
    return text::formatGrouped(whole);
}

} // namespace

std::optional<MutualitySheet> ReadMutualityList(const DbPtr& db, const ReportFilter& filter)
{
    MutualitySheet sheet;
    if (!db) return std::nullopt;

    using Collation = RankedTexts::Collation;
    RankedTexts comps(Collation::NoCase), phones(Collation::NoCase), dates(Collation::Binary),
        oils(Collation::Binary);
    std::vector<Line> lines;
    // What the pass gathers per partner, and the names its last listed line carried: one cache line,
    // as a year's lines visit the partners in no order.
    struct alignas(64) PartnerSums
    {
        Subtotal subtotal;
        uint32_t comp = 0, phone = 0;
    };
    CodeSlots<PartnerSums> sums;
    const Query pass = periodQuery(filter);
    const bool read = PassDBOn(pass.sql, db, pass.params, [&](const dao::RowView& line) {
        // A Null code counts as 0 (as the balances have it) but lists apart, first.
        const qint64 code = line.whole(kCode);
        const qint64 section = line.whole(kSection);
        PartnerSums& partner = sums[code];
        if (line.whole(kInSubtotal)) {
            Subtotal& s = partner.subtotal;
            if (section == SectionCollect) {
                s.periodPaid += line.whole(kCollect);
            } else {
                s.quantity += line.real(kQuantity);
                s.sale += line.whole(kSaleUnit);
                s.dc += line.whole(kDc);
                s.lineCollect += line.whole(kCollect);
            }
        }
        if (!line.whole(kListed)) return;
        partner.comp = comps.id(line.textOrNull(kComp), partner.comp);
        partner.phone = phones.id(line.textOrNull(kPhone), partner.phone);
        const std::optional<std::string_view> oil = line.textOrNull(kOil);
        lines.push_back({ line.isNull(kCode) ? std::numeric_limits<qint64>::min() : code, partner.comp,
            partner.phone, dates.id(line.textOrNull(kDate)), oils.id(oil ? *oil : std::string_view()),
            uint32_t(lines.size()), line.real(kPrice), line.real(kQuantity), line.whole(kSaleUnit), line.whole(kDc),
            line.whole(kCollect), line.whole(kUnpaid) });
    });
    if (!read) return std::nullopt;
    if (lines.empty()) return sheet;

    // The grid's order: partner, day, goods before payments, oil, price, then the names; a partner's
    // lines of one day, oil and price under one name are one row.
    comps.rank();
    phones.rank();
    dates.rank();
    oils.rank();
    const auto key = [&](const Line& l) {
        return std::make_tuple(l.code, dates.rankOf(l.date), oils.isEmptyText(l.oil), oils.rankOf(l.oil), l.price,
            comps.rankOf(l.comp), phones.rankOf(l.phone));
    };
    std::sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
        const auto ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a.seq < b.seq;
    });

    // Partners' balances are counted from 0 and the carried balance added once every partner is
    // known.
    struct Partner
    {
        qint64 code = 0;
        size_t opening = 0; // its opening row
        size_t subtotal = 0; // its subtotal row
        qint64 running = 0; // after its last row, from 0
    };
    std::vector<Partner> partners;
    qint64 running = 0;
    // At most a row per line and two per partner: the rows are laid out once.
    size_t partnerCount = 0;
    for (size_t at = 0; at < lines.size(); ++at)
        if (at == 0 || lines[at].code != lines[at - 1].code) ++partnerCount;
    sheet.rows.reserve(lines.size() + 2 * partnerCount);
    const auto closePartner = [&] {
        Partner& p = partners.back();
        p.running = running;
        p.subtotal = sheet.rows.size();
        MutualityRow total;
        total.kind = MutualityKind::Subtotal;
        total.code = p.code;
        sheet.rows.push_back(std::move(total));
    };
    for (size_t at = 0; at < lines.size();) {
        const Line& first = lines[at];
        const auto groupKey = key(first);
        double quantity = 0;
        qint64 saleUnit = 0, dc = 0, collect = 0, unpaid = 0;
        for (; at < lines.size() && key(lines[at]) == groupKey; ++at) {
            quantity += lines[at].quantity;
            saleUnit += lines[at].saleUnit;
            dc += lines[at].dc;
            collect += lines[at].collect;
            unpaid += lines[at].unpaid;
        }
        const qint64 code = first.code == std::numeric_limits<qint64>::min() ? 0 : first.code;
        if (partners.empty() || partners.back().code != code) {
            if (!partners.empty()) closePartner();
            partners.push_back({ code, sheet.rows.size(), 0, 0 });
            MutualityRow row;
            row.kind = MutualityKind::Opening;
            row.code = code;
            row.name = first.comp && !comps.isEmptyText(first.comp) ? comps.text(first.comp) : phones.text(first.phone);
            sheet.rows.push_back(std::move(row));
            running = 0;
        }

        MutualityRow row;
        row.code = code;
        row.date = dates.text(first.date);
        if (!oils.isEmptyText(first.oil)) {
            row.oil = oils.text(first.oil);
            row.kind = MutualityKind::Goods;
            row.quantity = double(text::roundHalfEven(quantity));
            row.cost = text::roundHalfEven(first.price, 2);
            row.sale = saleUnit;
            row.dc = dc;
            row.collect = collect;
            sheet.saleTotal += row.sale;
            running += unpaid;
        } else {
            // A payment's discount is counted in the total but never moves the balance.
            row.kind = MutualityKind::Payment;
            row.collect = collect;
            running -= collect;
        }
        sheet.collectTotal += collect;
        sheet.quantityTotal += quantity;
        sheet.dcTotal += dc;
        row.balance = running;
        sheet.rows.push_back(std::move(row));
    }
    closePartner();
    // The lines are all in rows now.
    std::vector<Line>().swap(lines);

    // The carried balances: one lookup for a few partners, one pass for many.
    std::optional<QHash<qint64, qint64>> carried;
    if (partners.size() > size_t(kLookupsPerPartner)) carried = PrevTransfers(db, filter.first);
    const auto opening = [&](qint64 code) {
        if (carried) return carried->value(code);
        return PrevTransferOn(db, QString::number(code), filter.first);
    };

    for (const Partner& p : partners) {
        const qint64 openingBalance = opening(p.code);
        for (size_t r = p.opening; r < p.subtotal; ++r)
            sheet.rows[r].balance += openingBalance;
        sheet.balanceTotal += openingBalance + p.running;
        const Subtotal& s = sums[p.code].subtotal;
        MutualityRow& total = sheet.rows[p.subtotal];
        total.quantity = double(text::roundHalfEven(s.quantity));
        total.sale = s.sale;
        total.dc = s.dc;
        total.collect = s.lineCollect + s.periodPaid;
        total.balance = total.sale - total.collect - total.dc + openingBalance;
    }
    return sheet;
}

QString MutualityOilText(const MutualityRow& row, int mode)
{
    switch (row.kind) {
    case MutualityKind::Opening:
        return QStringLiteral("<전기이월>");
    case MutualityKind::Payment:
        return mode == 0 ? QStringLiteral("<지불>") : QStringLiteral("<수금>");
    case MutualityKind::Subtotal:
        return QStringLiteral("<소계>");
    case MutualityKind::Goods:
        break;
    }
    return row.oil;
}

namespace {

// The nine printed texts into texts, whose strings a print reuses row after row.
void printTexts(const MutualityRow& row, int mode, std::array<QString, 9>& texts)
{
    const bool opening = row.kind == MutualityKind::Opening;
    // An empty cell prints as a zero does.
    double quantity = 0, cost = 0;
    double sale = 0, dc = 0, collect = 0;
    switch (row.kind) {
    case MutualityKind::Goods:
        cost = row.cost;
        [[fallthrough]];
    case MutualityKind::Subtotal:
        quantity = row.quantity;
        sale = double(row.sale);
        dc = double(row.dc);
        collect = double(row.collect);
        break;
    case MutualityKind::Payment:
        collect = double(row.collect);
        break;
    case MutualityKind::Opening:
        break;
    }
    texts[0] = opening ? row.name : QString();
    texts[1] = row.kind == MutualityKind::Goods || row.kind == MutualityKind::Payment ? row.date : QString();
    texts[2] = MutualityOilText(row, mode);
    texts[3] = figure(quantity, "0");
    texts[4] = figure(cost, "0");
    texts[5] = figure(sale, " ");
    texts[6] = figure(dc, opening ? " " : "0");
    texts[7] = figure(collect, " ");
    texts[8] = figure(double(row.balance), opening ? " " : "0");
}

} // namespace

std::vector<QString> MutualityPrintTexts(const MutualityRow& row, int mode)
{
    std::array<QString, 9> texts;
    printTexts(row, mode, texts);
    return { texts.begin(), texts.end() };
}

bool CreateMutualityWorkTable(const DbPtr& db)
{
    return CreateWorkTable(db, kWorkTable,
        { WorkSeq(), WorkText("CName", kNameSize), WorkText("DealDate", kDateSize), WorkText("OName", kOilSize),
            WorkText("Quantity", kFigureSize), WorkText("UnitCost", kFigureSize), WorkText("SaleAll", kFigureSize),
            WorkText("DC", kFigureSize), WorkText("Collect", kFigureSize), WorkText("NonPay", kFigureSize) });
}

WorkTableWrite WriteMutualityWorkTable(const DbPtr& db, const MutualitySheet& sheet, int mode)
{
    WorkTableFill fill(db, kWorkTable,
        { "Seq", "CName", "DealDate", "OName", "Quantity", "UnitCost", "SaleAll", "DC", "Collect", "NonPay" },
        CreateMutualityWorkTable, ClosingRow::First);
    static const int sizes[] = { kNameSize, kDateSize, kOilSize, kFigureSize, kFigureSize, kFigureSize,
        kFigureSize, kFigureSize, kFigureSize };
    qint64 seq = 0;
    std::array<QString, 9> texts;
    QVariantList values(10);
    for (const MutualityRow& row : sheet.rows) {
        printTexts(row, mode, texts);
        values[0] = ++seq;
        for (size_t i = 0; i < texts.size(); ++i)
            values[qsizetype(i) + 1] = texts[i].size() > sizes[i] ? texts[i].left(sizes[i]) : texts[i];
        if (!fill.add(values)) break;
    }
    return fill.finish();
}
