#include "reports/VChargeList.h"

#include "platform/dao/Database.h"
#include "platform/text/Format.h"

#include <QDate>

namespace {

const QString kWorkTable = QStringLiteral("VCharge");
constexpr int kChargeSize = 10;
constexpr int kNameSize = 20;
constexpr int kOilSize = 20;

qint64 wholeOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

void addTo(VChargeRow& sum, const VChargeRow& row)
{
    sum.quantity += row.quantity;
    sum.sale += row.sale;
    sum.dc += row.dc;
    sum.collect += row.collect;
    sum.nonPay += row.nonPay;
}

} // namespace

std::optional<VChargeSheet> ReadVChargeList(const DbPtr& db, const VChargeFilter& filter)
{
    if (!db) return std::nullopt;
    QString sql = QStringLiteral("SELECT Charge, CuCode, CuComp, CuName, OilName, DealDate, Sum(Quantity), "
                                 "Sum(SaleUnit), Sum(DC), Sum(Collect),"
                                 " Sum(SaleAll - Collect) FROM Trade WHERE ");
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
        row.quantity = double(text::roundHalfEven(rs->value(6).isNull() ? 0.0 : rs->value(6).toDouble()));
        row.sale = wholeOf(rs->value(7));
        row.dc = wholeOf(rs->value(8));
        row.collect = wholeOf(rs->value(9));
        row.nonPay = wholeOf(rs->value(10));
        addTo(staff, row);
        sheet.quantityTotal += row.quantity;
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
    if (!db || !db->isOpen()) return false;
    if (db->findTable(kWorkTable, true) && !db->dropTable(kWorkTable)) return false;
    const auto textField = [](const char* name, int size) {
        return dao::FieldDef { QString::fromLatin1(name), dao::TypeText, size, true, false, {} };
    };
    const auto sumField = [](const char* name) {
        return dao::FieldDef { QString::fromLatin1(name), dao::TypeBigInt, 0, true, false, {} };
    };
    return db->createTable(kWorkTable,
        { dao::FieldDef { QStringLiteral("Seq"), dao::TypeLong, 0, true, false, {} },
            textField("Charge", kChargeSize), textField("CName", kNameSize), textField("OName", kOilSize),
            sumField("Quantity"), sumField("SaleAll"), sumField("DC"), sumField("Collect"),
            sumField("NonPay"),
            dao::FieldDef { QStringLiteral("DealDate"), dao::TypeDate, 0, true, false, {} } });
}

WorkTableWrite WriteVChargeWorkTable(const DbPtr& db, const VChargeSheet& sheet)
{
    if (!db || !db->isOpen()) return WorkTableWrite::WriteFailed;
    if (!db->findTable(kWorkTable) && !CreateVChargeWorkTable(db)) return WorkTableWrite::WriteFailed;
    dao::Transaction transaction(*db);
    if (!transaction.isActive()) return WorkTableWrite::WriteFailed;

    const QVariant held = db->scalar(QStringLiteral("SELECT Count(*) FROM VCharge"));
    if (held.isNull()) return WorkTableWrite::WriteFailed;
    if (held.toLongLong() > 0 && db->execute(QStringLiteral("DELETE FROM VCharge")) <= 0)
        return WorkTableWrite::DeleteFailed;

    const auto insert = db->prepareStatement(QStringLiteral(
        "INSERT INTO VCharge (Seq, Charge, CName, OName, Quantity, SaleAll, DC, Collect, NonPay, DealDate) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    if (!insert) return WorkTableWrite::WriteFailed;
    qint64 seq = 0;
    for (const VChargeRow& row : sheet.rows) {
        ++seq;
        if (row.subtotal) continue;
        // The list's date text goes in as it is when it is a date: no pattern parsed per row.
        const bool dated = row.date.size() == 10 && QDate::fromString(row.date, Qt::ISODate).isValid();
        if (insert->execute({ seq, row.charge.left(kChargeSize), row.customer.left(kNameSize),
                row.oil.left(kOilSize), qint64(row.quantity), row.sale, row.dc, row.collect, row.nonPay,
                dated ? QVariant(row.date) : QVariant() })
            != 1)
            return WorkTableWrite::WriteFailed;
    }
    if (insert->execute({ seq + 1, QString(), QString(), QString(), 0, 0, 0, 0, 0, QVariant() }) != 1)
        return WorkTableWrite::WriteFailed;
    return transaction.commit() ? WorkTableWrite::Written : WorkTableWrite::WriteFailed;
}
