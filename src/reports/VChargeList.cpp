#include "reports/VChargeList.h"
#include "core/BalanceRule.h"

#include "platform/dao/Database.h"
#include "platform/text/Chars.h"
#include "platform/text/Format.h"
#include "platform/text/SharedTexts.h"
#include "reports/StraightRead.h"

#include <QDate>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const QString& kWorkTable = VChargeWorkTable;
constexpr int kChargeSize = 10;
namespace vchargelist {
constexpr int kNameSize = 20;
constexpr int kOilSize = 20;
} // namespace vchargelist

void addTo(VChargeRow& sum, const VChargeRow& row)
{
    sum.quantity += double(VChargeLitres(row));
    sum.sale += row.sale;
    sum.dc += row.dc;
    sum.collect += row.collect;
    sum.nonPay += row.nonPay;
}

} // namespace

qint64 VChargeLitres(const VChargeRow& row)
{
    return text::roundHalfEven(row.quantity);
}

std::optional<VChargeSheet> ReadVChargeList(const DbPtr& db, const VChargeFilter& filter)
{
    if (!db) return std::nullopt;
    QString sql = QStringLiteral("SELECT Charge, CuCode, CuComp, CuName, OilName, DealDate, Sum(Quantity), "
                                 "Sum(" ORVANE_GOODS_GROSS_SQL "), Sum(DC), Sum(Collect),"
                                 " Sum(" ORVANE_GOODS_UNPAID_SQL ") FROM Trade WHERE ");
    QVariantList params;
    if (filter.mode == 0) {
        sql += QStringLiteral("Section = 0 AND CuSection = 1");
    } else {
        sql += QStringLiteral("Reserve = 0 AND Section = 1 AND CuSection = ?");
        params << filter.gubun;
    }
    // The boxes' texts are the old engine's patterns, wildcards and all, and always bound.
    if (!filter.staff.isEmpty()) {
        sql += QStringLiteral(" AND Charge LIKE ?");
        params << QStringLiteral("*") + filter.staff + QStringLiteral("*");
    }
    if (filter.period && !filter.first.isEmpty()) {
        sql += QStringLiteral(" AND DealDate >= ?");
        params << filter.first;
    }
    if (filter.period && !filter.last.isEmpty()) {
        sql += QStringLiteral(" AND DealDate <= ?");
        params << filter.last;
    }
    if (!filter.oil.isEmpty()) {
        sql += QStringLiteral(" AND OilName LIKE ?");
        params << QStringLiteral("*") + filter.oil;
    }
    sql += QStringLiteral(" AND OilName <> ''"
                          " GROUP BY Charge, CuCode, CuComp, CuName, OilName, DealDate"
                          " ORDER BY Charge, CuCode, CuComp, CuName, OilName, DealDate");
    // A year groups to most of its lines: they are taken one by one as the engine gives them, never
    // held as a record set beside the list, and the texts rows repeat (a staff member's name on each
    // of its rows, a customer's on its run, the days, the oils) are held once.
    VChargeSheet sheet;
    VChargeRow staff;
    staff.subtotal = true;
    text::SharedTexts charges, customers, oils, dates;
    std::string listedCharge;
    bool listed = false;
    const StraightRead once(db);
    const bool read = PassDBOn(sql, db, params, [&](const dao::RowView& line) {
        // A missing name and an empty one are the same staff member.
        const std::string_view charge = line.textOrNull(0).value_or(std::string_view());
        if (listed && charge != listedCharge) {
            sheet.rows.push_back(staff);
            staff = VChargeRow {};
            staff.subtotal = true;
        }
        listedCharge.assign(charge);
        listed = true;
        VChargeRow row;
        row.charge = charges.take(line.textOrNull(0));
        row.code = line.whole(1);
        row.customer = customers.take(line.textOrNull(2));
        row.oil = oils.take(line.textOrNull(4));
        row.date = dates.take(line.textOrNull(5));
        row.quantity = line.real(6);
        row.sale = line.whole(7);
        row.dc = line.whole(8);
        row.collect = line.whole(9);
        row.nonPay = line.whole(10);
        addTo(staff, row);
        sheet.quantityTotal += VChargeLitres(row);
        sheet.saleTotal += row.sale;
        sheet.dcTotal += row.dc;
        sheet.collectTotal += row.collect;
        sheet.nonPayTotal += row.nonPay;
        sheet.rows.push_back(std::move(row));
    });
    if (!read) return std::nullopt;
    if (listed) sheet.rows.push_back(staff);
    return sheet;
}

bool CreateVChargeWorkTable(const DbPtr& db)
{
    return CreateWorkTable(db, kWorkTable,
        { WorkSeq(), WorkText("Charge", kChargeSize), WorkText("CName", vchargelist::kNameSize),
            WorkText("OName", vchargelist::kOilSize), WorkSum("Quantity"), WorkSum("SaleAll"), WorkSum("DC"),
            WorkSum("Collect"), WorkSum("NonPay"), WorkDate("DealDate"), WorkSum("StaffQuantity") });
}

WorkTableWrite WriteVChargeWorkTable(const DbPtr& db, const VChargeSheet& sheet)
{
    WorkTableFill fill(db, kWorkTable,
        { "Seq", "Charge", "CName", "OName", "Quantity", "SaleAll", "DC", "Collect", "NonPay", "DealDate",
            "StaffQuantity" },
        CreateVChargeWorkTable);
    // The print's subtotal is its group's, a run of rows with one Charge as the column holds it: the
    // whole litres its rows print, added.
    std::vector<qint64> staffQuantity(sheet.rows.size());
    for (size_t first = 0; first < sheet.rows.size();) {
        if (sheet.rows[first].subtotal) {
            ++first;
            continue;
        }
        const QString charge = text::firstChars(sheet.rows[first].charge, kChargeSize);
        qint64 litres = 0;
        size_t end = first;
        for (; end < sheet.rows.size(); ++end) {
            const VChargeRow& row = sheet.rows[end];
            if (row.subtotal) continue;
            if (text::firstCharsView(row.charge, kChargeSize) != charge) break;
            litres += VChargeLitres(row);
        }
        for (size_t r = first; r < end; ++r)
            staffQuantity[r] = litres;
        first = end;
    }
    qint64 seq = 0;
    for (const VChargeRow& row : sheet.rows) {
        ++seq;
        if (row.subtotal) {
            fill.leaveOut(seq);
            continue;
        }
        // The list's date text goes in as it is when it is a date: no pattern parsed per row.
        const bool dated = row.date.size() == 10 && QDate::fromString(row.date, Qt::ISODate).isValid();
        if (!fill.add({ seq, text::firstChars(row.charge, kChargeSize), text::firstChars(row.customer, vchargelist::kNameSize),
                text::firstChars(row.oil, vchargelist::kOilSize), VChargeLitres(row), row.sale, row.dc, row.collect,
                row.nonPay, dated ? QVariant(row.date) : QVariant(), staffQuantity[size_t(seq - 1)] }))
            break;
    }
    return fill.finish();
}
