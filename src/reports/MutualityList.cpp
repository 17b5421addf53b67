#include "reports/MutualityList.h"

#include "platform/text/Format.h"
#include "reports/ReportLookups.h"
#include "reports/ReportQuery.h"
#include "reports/TextPool.h"

#include "platform/dao/Database.h"

#include <QHash>
#include <array>
#include <unordered_map>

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

// The ledger lines as the grid lists them: one line per partner, day, oil and unit price, one
// payment row per partner and day.
Query listQuery(const ReportFilter& f)
{
    Query q;
    // A payment's oil and price may be empty or Null: either way the day's payments form one row.
    q.add("SELECT CuCode, CuComp, Tel_Home, DealDate, ifnull(OilName, '') AS OName, ifnull(Cost, 0) AS Price,"
          " Sum(Quantity), Sum(SaleUnit), Sum(DC), Sum(Collect), Sum(SaleAll - Collect) FROM Trade WHERE ");
    if (f.mode == 0)
        q.add("(Section = 0 OR (Section = 5 AND CuSection = 1))");
    else
        q.add("Reserve = 0 AND Section IN (1, 5) AND CuSection = ?", f.gubun);
    if (f.code) q.add(" AND CuCode = ?", *f.code);
    q.bounds("DealDate", f.first, f.last);
    q.add(" GROUP BY CuCode, CuComp, Tel_Home, Price, DealDate, OName"
          " ORDER BY CuCode, DealDate, OName = '', OName, Price, CuComp, Tel_Home");
    return q;
}

// What each partner's subtotal recomputes: its goods lines of the period (reservations included)
// and its payments decided in the period, whatever their class.
Query subtotalQuery(const ReportFilter& f)
{
    Query q;
    q.add("SELECT CuCode, Section, Quantity, SaleUnit, DC, Collect FROM Trade WHERE ");
    if (f.code) q.add("CuCode = ? AND ", *f.code);
    if (f.mode == 0)
        q.add("((Section = 0");
    else
        q.add("((Section = 1 AND CuSection = ?", f.gubun);
    q.bounds("DealDate", f.first, f.last);
    q.add(") OR (Section = 5");
    q.bounds("DeciDate", f.first, f.last);
    q.add("))");
    return q;
}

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

    // One pass over the list, kept as rows as it goes; a partner's balances are counted from 0 and
    // its carried balance added once every partner is known, so no partner waits for a lookup.
    struct Partner
    {
        qint64 code = 0;
        size_t opening = 0; // its opening row
        size_t subtotal = 0; // its subtotal row
        qint64 running = 0; // after its last row, from 0
    };
    std::vector<Partner> partners;
    // A year repeats a few hundred dates and oils over hundreds of thousands of rows: each text is
    // kept once and shared by its rows.
    TextPool dates, oils;
    qint64 running = 0;
    const auto closePartner = [&] {
        Partner& p = partners.back();
        p.running = running;
        p.subtotal = sheet.rows.size();
        MutualityRow total;
        total.kind = MutualityKind::Subtotal;
        total.code = p.code;
        sheet.rows.push_back(std::move(total));
    };
    const Query list = listQuery(filter);
    const bool listed = PassDBOn(list.sql, db, list.params, [&](const dao::RowView& line) {
        const qint64 code = line.whole(0);
        if (partners.empty() || partners.back().code != code) {
            if (!partners.empty()) closePartner();
            partners.push_back({ code, sheet.rows.size(), 0, 0 });
            MutualityRow row;
            row.kind = MutualityKind::Opening;
            row.code = code;
            const std::optional<std::string_view> comp = line.textOrNull(1);
            row.name = comp && !comp->empty() ? QString::fromUtf8(comp->data(), qsizetype(comp->size()))
                                              : (line.isNull(2) ? QString() : line.text(2));
            sheet.rows.push_back(std::move(row));
            running = 0;
        }

        MutualityRow row;
        row.code = code;
        row.date = dates.text(line.textOrNull(3));
        const double quantity = line.real(6);
        const qint64 collect = line.whole(9);
        const qint64 dc = line.whole(8);
        const std::string_view oil = line.bytes(4);
        if (!oil.empty()) {
            row.oil = oils.text(oil);
            row.kind = MutualityKind::Goods;
            row.quantity = double(text::roundHalfEven(quantity));
            row.cost = text::roundHalfEven(line.real(5), 2);
            row.sale = line.whole(7);
            row.dc = dc;
            row.collect = collect;
            sheet.saleTotal += row.sale;
            running += line.whole(10);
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
    });
    if (!listed) return std::nullopt;
    if (partners.empty()) return sheet;
    closePartner();

    std::unordered_map<qint64, Subtotal> subtotals;
    subtotals.reserve(partners.size());
    for (const Partner& p : partners)
        subtotals.try_emplace(p.code);
    {
        const Query sums = subtotalQuery(filter);
        // A failed query was shown; the subtotals then count nothing and the list goes on.
        PassDBOn(sums.sql, db, sums.params, [&](const dao::RowView& line) {
            const auto found = subtotals.find(line.whole(0));
            if (found == subtotals.end()) return;
            Subtotal& s = found->second;
            if (line.whole(1) == SectionCollect) {
                s.periodPaid += line.whole(5);
                return;
            }
            s.quantity += line.real(2);
            s.sale += line.whole(3);
            s.dc += line.whole(4);
            s.lineCollect += line.whole(5);
        });
    }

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
        const Subtotal& s = subtotals[p.code];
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
        { WorkLong("Seq"), WorkText("CName", kNameSize), WorkText("DealDate", kDateSize), WorkText("OName", kOilSize),
            WorkText("Quantity", kFigureSize), WorkText("UnitCost", kFigureSize), WorkText("SaleAll", kFigureSize),
            WorkText("DC", kFigureSize), WorkText("Collect", kFigureSize), WorkText("NonPay", kFigureSize) });
}

WorkTableWrite WriteMutualityWorkTable(const DbPtr& db, const MutualitySheet& sheet, int mode)
{
    WorkTableFill fill(db, kWorkTable,
        { "Seq", "CName", "DealDate", "OName", "Quantity", "UnitCost", "SaleAll", "DC", "Collect", "NonPay" },
        CreateMutualityWorkTable);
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
    // The closing row sorts before the first printed row and holds nothing.
    fill.add({ 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
        QVariant() });
    return fill.finish();
}
