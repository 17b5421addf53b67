#include "reports/LastDateList.h"

#include "platform/text/Format.h"
#include "reports/LineGroups.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace {

const QString& kWorkTable = LastDateWorkTable;
constexpr int kNameSize = 30;
constexpr int kOilSize = 20;

// Goods lines are most of the ledger: read straight through, once.
const char* const kLinesSql = "SELECT Code, CuCode, CuComp, CuName, CuAddr1, CuAddr2, DealDate, OilName, "
                              "Quantity, SaleUnit, DC, Collect,"
                              " SaleAll FROM Trade NOT INDEXED WHERE Reserve = 0 AND Section = ?";

} // namespace

QString LastDateMonthDay(const QString& date)
{
    return date.size() >= 10 ? date.mid(5, 2) + QLatin1Char('-') + date.mid(8, 2) : QString();
}

std::optional<LastDateSheet> ReadLastDateList(const DbPtr& db, const ReportFilter& filter)
{
    LastDateSheet sheet;
    if (!db) return std::nullopt;
    // A name typed but never searched for chooses nobody.
    if (filter.codeFilter && !filter.code) return sheet;

    QString sql = QString::fromLatin1(kLinesSql);
    // One counterpart's lines are a handful: read through its index, not by walking the class.
    if (filter.codeFilter) sql.remove(QStringLiteral(" NOT INDEXED"));
    QVariantList params { filter.mode == 0 ? int(SectionPurchase) : int(SectionSale) };
    if (filter.mode != 0) {
        sql += QStringLiteral(" AND CuSection = ?");
        params << filter.gubun;
    }
    if (filter.codeFilter) {
        sql += QStringLiteral(" AND CuCode = ?");
        params << *filter.code;
    }
    // Newest entry first: of a group's lines of one day, the first met is the last entered.
    sql += QStringLiteral(" ORDER BY Code DESC");

    // A group is its code, name, person and address parts as the ledger copied them. Its row is its
    // line of the latest day, which need not be the line entered last: a delivery is often entered
    // days after a later one. Dates compare as the database compares them, a Null before any day.
    LineGroups groups(1, { 2, 3, 4, 5 });
    std::vector<qint64> lineCodes;
    std::vector<double> quantities;
    std::vector<std::optional<std::string>> days;
    const bool passed = PassDBOn(sql, db, params, [&](const dao::RowView& line) {
        const auto [group, isNew] = groups.find(line);
        const std::optional<std::string_view> day = line.textOrNull(6);
        if (!isNew && (!day || (days[group] && *day <= std::string_view(*days[group])))) return;
        if (isNew) {
            sheet.rows.emplace_back();
            lineCodes.push_back(0);
            quantities.push_back(0);
            days.emplace_back();
        }
        LastDateRow& row = sheet.rows[group];
        row.code = line.integer(1);
        row.name = line.text(2);
        row.date = line.text(6).left(10);
        row.oil = line.text(7);
        quantities[group] = line.real(8);
        row.quantity = text::roundHalfEven(quantities[group]);
        row.sale = line.integer(9);
        row.dc = line.integer(10);
        row.collect = line.integer(11);
        row.unpaid = line.integer(12) - row.collect;
        lineCodes[group] = line.integer(0);
        if (day) days[group] = std::string(*day);
    });
    if (!passed) return std::nullopt;
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const LastDateRow& row = sheet.rows[i];
        sheet.quantityTotal += quantities[i];
        sheet.saleTotal += row.sale;
        sheet.dcTotal += row.dc;
        sheet.collectTotal += row.collect;
        sheet.unpaidTotal += row.unpaid;
    }

    // Oldest last trade first; a line without a date first of all, as the database sorts a Null.
    std::vector<size_t> order(sheet.rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const QString& da = sheet.rows[a].date;
        const QString& db = sheet.rows[b].date;
        if (da != db) return da < db;
        return lineCodes[a] < lineCodes[b];
    });
    std::vector<LastDateRow> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(std::move(sheet.rows[i]));
    sheet.rows = std::move(sorted);
    return sheet;
}

bool CreateLastDateWorkTable(const DbPtr& db)
{
    return CreateWorkTable(db, kWorkTable,
        { WorkSeq(), WorkText("CName", kNameSize), WorkDate("DealDate"), WorkText("OName", kOilSize),
            WorkSum("Quantity"), WorkSum("SaleAll"), WorkSum("DC"), WorkSum("Collect"), WorkSum("NonPay") });
}

WorkTableWrite WriteLastDateWorkTable(const DbPtr& db, const LastDateSheet& sheet)
{
    WorkTableFill fill(db, kWorkTable,
        { "Seq", "CName", "DealDate", "OName", "Quantity", "SaleAll", "DC", "Collect", "NonPay" },
        CreateLastDateWorkTable);
    qint64 seq = 0;
    for (const LastDateRow& row : sheet.rows) {
        const QVariant date = row.date.isEmpty() ? QVariant() : QVariant(row.date);
        if (!fill.add({ ++seq, row.name.left(kNameSize), date, row.oil.left(kOilSize), row.quantity, row.sale,
                row.dc, row.collect, row.unpaid }))
            break;
    }
    return fill.finish();
}
