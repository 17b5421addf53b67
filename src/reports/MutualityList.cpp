#include "reports/MutualityList.h"

#include "platform/text/Format.h"
#include "reports/ReportLookups.h"
#include "reports/ReportQuery.h"

#include <QHash>
#include <array>

namespace {

const QString& kWorkTable = MutualityWorkTable;
constexpr int kNameSize = 30;
constexpr int kDateSize = 10;
constexpr int kOilSize = 20;
constexpr int kFigureSize = 20;
// Beyond this many partners one pass over the ledger for every carried balance costs less than a
// lookup per partner.
constexpr int kLookupsPerPartner = 100;

qint64 wholeOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

double numberOf(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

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

    const Query list = listQuery(filter);
    RsPtr rs = OpenDBOn(list.sql, db, list.params);
    if (!rs) return std::nullopt;
    if (rs->recordCount() == 0) return sheet;

    QHash<qint64, Subtotal> subtotals;
    {
        const Query sums = subtotalQuery(filter);
        RsPtr lines = OpenDBOn(sums.sql, db, sums.params);
        // A failed query was shown; the subtotals then count nothing and the list goes on.
        if (lines) {
            for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
                Subtotal& s = subtotals[lines->value(0).toLongLong()];
                if (lines->value(1).toInt() == SectionCollect) {
                    s.periodPaid += wholeOf(lines->value(5));
                    continue;
                }
                s.quantity += numberOf(lines->value(2));
                s.sale += wholeOf(lines->value(3));
                s.dc += wholeOf(lines->value(4));
                s.lineCollect += wholeOf(lines->value(5));
            }
        }
    }

    // The carried balances: one lookup for a few partners, one pass for many.
    std::optional<QHash<qint64, qint64>> carried;
    {
        QHash<qint64, bool> partners;
        for (rs->moveFirst(); !rs->eof() && partners.size() <= kLookupsPerPartner; rs->moveNext())
            partners.insert(rs->value(0).toLongLong(), true);
        if (partners.size() > kLookupsPerPartner) carried = PrevTransfers(db, filter.first);
    }
    const auto opening = [&](qint64 code) {
        if (carried) return carried->value(code);
        return PrevTransferOn(db, QString::number(code), filter.first);
    };

    sheet.rows.reserve(size_t(rs->recordCount()) * 2);
    qint64 running = 0;
    qint64 openingBalance = 0;
    for (rs->moveFirst(); !rs->eof();) {
        const qint64 code = rs->value(0).toLongLong();
        if (sheet.rows.empty() || sheet.rows.back().kind == MutualityKind::Subtotal) {
            openingBalance = opening(code);
            MutualityRow row;
            row.kind = MutualityKind::Opening;
            row.code = code;
            const QString comp = rs->value(1).toString();
            row.name = comp.isEmpty() ? rs->value(2).toString() : comp;
            row.balance = openingBalance;
            sheet.rows.push_back(std::move(row));
            running = openingBalance;
        }

        MutualityRow row;
        row.code = code;
        row.date = rs->value(3).toString();
        row.oil = rs->value(4).toString();
        const double quantity = numberOf(rs->value(6));
        const qint64 collect = wholeOf(rs->value(9));
        const qint64 dc = wholeOf(rs->value(8));
        if (!row.oil.isEmpty()) {
            row.kind = MutualityKind::Goods;
            row.quantity = double(text::roundHalfEven(quantity));
            row.cost = text::roundHalfEven(numberOf(rs->value(5)), 2);
            row.sale = wholeOf(rs->value(7));
            row.dc = dc;
            row.collect = collect;
            sheet.saleTotal += row.sale;
            running += wholeOf(rs->value(10));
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

        rs->moveNext();
        if (rs->eof() || rs->value(0).toLongLong() != code) {
            sheet.balanceTotal += running;
            const Subtotal s = subtotals.value(code);
            MutualityRow total;
            total.kind = MutualityKind::Subtotal;
            total.code = code;
            total.quantity = double(text::roundHalfEven(s.quantity));
            total.sale = s.sale;
            total.dc = s.dc;
            total.collect = s.lineCollect + s.periodPaid;
            total.balance = total.sale - total.collect - total.dc + openingBalance;
            sheet.rows.push_back(std::move(total));
        }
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
