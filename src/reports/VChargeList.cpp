#include "reports/VChargeList.h"

#include "platform/dao/Database.h"
#include "platform/text/Format.h"

#include <QDate>
#include <vector>

namespace {

const QString& kWorkTable = VChargeWorkTable;
constexpr int kChargeSize = 10;
constexpr int kNameSize = 20;
constexpr int kOilSize = 20;

qint64 wholeOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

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
                                 "Sum(SaleUnit), Sum(DC), Sum(Collect),"
                                 " Sum(ifnull(SaleAll, 0) - ifnull(Collect, 0)) FROM Trade WHERE ");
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
    RsPtr rs = OpenDBOn(sql, db, params);
    if (!rs) return std::nullopt;

    VChargeSheet sheet;
    sheet.rows.reserve(size_t(rs->recordCount()) * 2);
    VChargeRow staff;
    staff.subtotal = true;
    for (rs->moveFirst(); !rs->eof();) {
        VChargeRow row;
        row.charge = rs->value(0).toString();
        row.code = rs->value(1).toLongLong();
        row.customer = rs->value(2).toString();
        row.oil = rs->value(4).toString();
        row.date = rs->value(5).toString();
        row.quantity = rs->value(6).isNull() ? 0.0 : rs->value(6).toDouble();
        row.sale = wholeOf(rs->value(7));
        row.dc = wholeOf(rs->value(8));
        row.collect = wholeOf(rs->value(9));
        row.nonPay = wholeOf(rs->value(10));
        addTo(staff, row);
        sheet.quantityTotal += VChargeLitres(row);
        sheet.saleTotal += row.sale;
        sheet.dcTotal += row.dc;
        sheet.collectTotal += row.collect;
        sheet.nonPayTotal += row.nonPay;
        const QString charge = row.charge;
        sheet.rows.push_back(std::move(row));
        rs->moveNext();
        // A missing name and an empty one are the same staff member.
        if (rs->eof() || rs->value(0).toString() != charge) {
            sheet.rows.push_back(staff);
            staff = VChargeRow {};
            staff.subtotal = true;
        }
    }
    return sheet;
}

bool CreateVChargeWorkTable(const DbPtr& db)
{
    return CreateWorkTable(db, kWorkTable,
        { WorkSeq(), WorkText("Charge", kChargeSize), WorkText("CName", kNameSize),
            WorkText("OName", kOilSize), WorkSum("Quantity"), WorkSum("SaleAll"), WorkSum("DC"),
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
        const QString charge = sheet.rows[first].charge.left(kChargeSize);
        qint64 litres = 0;
        size_t end = first;
        for (; end < sheet.rows.size(); ++end) {
            const VChargeRow& row = sheet.rows[end];
            if (row.subtotal) continue;
            if (row.charge.left(kChargeSize) != charge) break;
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
        if (!fill.add({ seq, row.charge.left(kChargeSize), row.customer.left(kNameSize),
                row.oil.left(kOilSize), VChargeLitres(row), row.sale, row.dc, row.collect,
                row.nonPay, dated ? QVariant(row.date) : QVariant(), staffQuantity[size_t(seq - 1)] }))
            break;
    }
    return fill.finish();
}
