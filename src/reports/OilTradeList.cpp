/*
 * Sums a period's purchase or sale goods lines into one row per oil, then writes those rows to the
 * OilTrade work table for printing. ReadOilTradeList runs one unsorted pass per year file, each
 * limited to that file's share of the period. Each line goes to a LineGroups keyed on oil code and
 * name. Rows are made in the order they are first met and summed, then sorted, and only then are
 * the totals added. WriteOilTradeWorkTable fills the table from the sorted rows through a
 * WorkTableFill, which is given CreateOilTradeWorkTable as its way to make the table.
 */
#include "reports/OilTradeList.h"
#include "reports/StraightRead.h"

#include "core/BalanceRule.h"

#include "platform/text/Chars.h"
#include "platform/text/Format.h"
#include "reports/LineGroups.h"

#include <algorithm>

namespace {

namespace oiltradelist {
const QString& kWorkTable = OilTradeWorkTable;
// Width of the OName column; the writer cuts names to the same count, so no name is longer than
// the column.
constexpr int kNameSize = 20;

// A year of goods lines is most of the ledger: read straight through once and summed here, rather
// than sorted by the database for its grouping. An empty or Null name never forms a group.
const char* const kLinesSql = "SELECT OCode, OilName, Quantity, " ORVANE_GOODS_GROSS_SQL ", DC, Collect, " ORVANE_GOODS_AMOUNT_SQL
                              " FROM Trade ";
} // namespace oiltradelist
// This is appended after "FROM Trade ", so NOT INDEXED makes SQLite scan the table instead of
// choosing an index when every partner is read; the section is its only parameter.
const char* const kAllWhere = "NOT INDEXED WHERE Reserve = 0 AND Section = ? AND OCode > 0 AND OilName <> ''";
// Here SQLite chooses the index itself, and the partner code is bound before the section, in the
// order the read pushes them.
const char* const kOneWhere
    = "WHERE CuCode = ? AND Section = ? AND Reserve = 0 AND OCode > 0 AND OilName <> ''";

} // namespace

// A single file, read with its own filter as its share of the period.
std::optional<OilTradeSheet> ReadOilTradeList(const DbPtr& db, const ReportFilter& filter)
{
    return ReadOilTradeList(std::vector<PeriodFile> { { db, filter } }, filter);
}

std::optional<OilTradeSheet> ReadOilTradeList(const std::vector<PeriodFile>& files, const ReportFilter& filter)
{
    OilTradeSheet sheet;
    // No files, or any file without a connection, gives nullopt before any query runs.
    if (files.empty()) return std::nullopt;
    for (const PeriodFile& file : files)
        if (!file.db) return std::nullopt;
    // A partner filter with no partner chosen gives an empty sheet with zero totals, not a
    // failure.
    if (filter.codeFilter && !filter.code) return sheet;

    // Mode 0 lists purchases; any other mode lists sales.
    const int section = filter.mode == 0 ? int(SectionPurchase) : int(SectionSale);
    // A group is the oil's code and its name as the line has it, in every year read alike.
    LineGroups groups(0, { 1 });
    for (const PeriodFile& file : files) {
        const ReportFilter& share = file.filter;
        QString sql = QString::fromLatin1(oiltradelist::kLinesSql);
        QVariantList params;
        // The partner code comes from the whole filter, while the period bounds below come from
        // the file's share; an empty bound leaves that side open.
        if (filter.codeFilter) {
            sql += QString::fromLatin1(kOneWhere);
            params << *filter.code << section;
        } else {
            sql += QString::fromLatin1(kAllWhere);
            params << section;
        }
        if (!share.first.isEmpty()) {
            sql += QStringLiteral(" AND DealDate >= ?");
            params << share.first;
        }
        if (!share.last.isEmpty()) {
            sql += QStringLiteral(" AND DealDate <= ?");
            params << share.last;
        }
        // No index serves the period: the pass goes through the whole file.
        const StraightRead once(file.db);
        const bool passed = PassDBOn(sql, file.db, params, [&](const dao::RowView& line) {
            // The group number indexes sheet.rows, so a new group's row must be pushed at once, in
            // the order groups are first met; a later year's line with the same code and name adds
            // to the same row.
            const auto [group, isNew] = groups.find(line);
            if (isNew) {
                OilTradeRow row;
                row.oilCode = line.integer(0);
                row.name = line.text(1);
                sheet.rows.push_back(std::move(row));
            }
            OilTradeRow& row = sheet.rows[group];
            if (!line.isNull(2)) row.quantity += line.real(2);
            row.sale += line.whole(3);
            row.dc += line.whole(4);
            const qint64 collect = line.whole(5);
            row.collect += collect;
            // Unpaid is each line's amount less its collection, summed: a line with amount 50000
            // and collection 30000 adds 20000.
            row.unpaid += line.whole(6) - collect;
        });
        if (!passed) return std::nullopt;
    }
    // The pass leaves rows in first-met order, so here they are put in code order, with equal
    // codes ordered by folded name.
    std::sort(sheet.rows.begin(), sheet.rows.end(), [](const OilTradeRow& a, const OilTradeRow& b) {
        if (a.oilCode != b.oilCode) return a.oilCode < b.oilCode;
        return FoldedText(a.name) < FoldedText(b.name);
    });
    for (const OilTradeRow& row : sheet.rows) {
        // Each row is rounded before it is added, so the total matches the rows as shown: two rows
        // of 0.5 each show 0 and total 0, not 1.
        sheet.quantityTotal += text::roundHalfEven(row.quantity);
        sheet.saleTotal += row.sale;
        sheet.dcTotal += row.dc;
        sheet.collectTotal += row.collect;
        sheet.unpaidTotal += row.unpaid;
    }
    return sheet;
}

bool CreateOilTradeWorkTable(const DbPtr& db)
{
    return CreateWorkTable(db, oiltradelist::kWorkTable,
        { WorkSeq(), WorkText("OName", oiltradelist::kNameSize), WorkSum("Quantity"), WorkSum("SaleAll"), WorkSum("DC"),
            WorkSum("Collect"), WorkSum("NonPay") });
}

WorkTableWrite WriteOilTradeWorkTable(const DbPtr& db, const OilTradeSheet& sheet)
{
    WorkTableFill fill(db, oiltradelist::kWorkTable, { "Seq", "OName", "Quantity", "SaleAll", "DC", "Collect", "NonPay" },
        CreateOilTradeWorkTable);
    qint64 seq = 0;
    for (const OilTradeRow& row : sheet.rows) {
        // A failed add stops the loop, and the result comes from finish.
        if (!fill.add({ ++seq, text::firstChars(row.name, oiltradelist::kNameSize), text::roundHalfEven(row.quantity), row.sale, row.dc,
                row.collect, row.unpaid }))
            break;
    }
    return fill.finish();
}
