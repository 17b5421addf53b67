#include "reports/LastDateList.h"

#include "platform/text/Format.h"
#include "reports/LineGroups.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

const QString& kWorkTable = LastDateWorkTable;
constexpr int kNameSize = 30;
constexpr int kOilSize = 20;

// Goods lines are most of the ledger: read straight through, once.
const char* const kLinesSql = "SELECT Code, CuCode, CuComp, CuName, CuAddr1, CuAddr2, DealDate, OilName, "
                              "Quantity, SaleUnit, DC, Collect,"
                              " SaleAll FROM Trade NOT INDEXED WHERE Reserve = 0 AND Section = ?";

// Oil names looked up by the bytes a line holds, without making a string of them.
struct OilHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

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
    // A later line keeps only what it brings: its day, its oil's place among the few oils and its
    // figures; the row's texts are made once, after the pass.
    struct Last
    {
        std::string name; // as the line of the row spells it: the group ignores ASCII case
        qint64 lineCode = 0;
        bool dated = false;
        std::string day;
        uint32_t oil = 0;
        double quantity = 0;
        qint64 sale = 0, dc = 0, collect = 0, saleAll = 0;
    };
    LineGroups groups(1, { 2, 3, 4, 5 });
    std::vector<Last> lasts;
    std::vector<std::string> oils;
    std::unordered_map<std::string, uint32_t, OilHash, std::equal_to<>> oilIds;
    uint32_t lastOil = UINT32_MAX;
    const auto oilOf = [&](std::string_view oil) {
        if (lastOil != UINT32_MAX && oils[lastOil] == oil) return lastOil;
        auto known = oilIds.find(oil);
        if (known == oilIds.end()) {
            known = oilIds.emplace(std::string(oil), uint32_t(oils.size())).first;
            oils.emplace_back(oil);
        }
        return lastOil = known->second;
    };
    const bool passed = PassDBOn(sql, db, params, [&](const dao::RowView& line) {
        const auto [group, isNew] = groups.find(line);
        const std::optional<std::string_view> day = line.textOrNull(6);
        if (isNew) {
            sheet.rows.emplace_back();
            LastDateRow& row = sheet.rows.back();
            row.code = line.integer(1);
            lasts.emplace_back();
        } else if (!day || (lasts[group].dated && *day <= std::string_view(lasts[group].day))) {
            return;
        }
        Last& last = lasts[group];
        last.name.assign(line.bytes(2));
        last.lineCode = line.integer(0);
        last.dated = day.has_value();
        last.day.assign(day ? *day : std::string_view());
        last.oil = oilOf(line.bytes(7));
        last.quantity = line.real(8);
        last.sale = line.integer(9);
        last.dc = line.integer(10);
        last.collect = line.integer(11);
        last.saleAll = line.integer(12);
    });
    if (!passed) return std::nullopt;
    std::vector<QString> oilTexts;
    oilTexts.reserve(oils.size());
    for (const std::string& oil : oils)
        oilTexts.push_back(QString::fromUtf8(oil.data(), qsizetype(oil.size())));
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        LastDateRow& row = sheet.rows[i];
        const Last& last = lasts[i];
        row.name = QString::fromUtf8(last.name.data(), qsizetype(last.name.size()));
        row.date = QString::fromUtf8(last.day.data(), qsizetype(last.day.size())).left(10);
        row.oil = oilTexts[last.oil];
        row.quantity = text::roundHalfEven(last.quantity);
        row.sale = last.sale;
        row.dc = last.dc;
        row.collect = last.collect;
        row.unpaid = last.saleAll - last.collect;
        sheet.quantityTotal += row.quantity;
        sheet.saleTotal += row.sale;
        sheet.dcTotal += row.dc;
        sheet.collectTotal += row.collect;
        sheet.unpaidTotal += row.unpaid;
    }
    std::vector<qint64> lineCodes(lasts.size());
    for (size_t i = 0; i < lasts.size(); ++i)
        lineCodes[i] = lasts[i].lineCode;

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
