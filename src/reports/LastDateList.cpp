#include "reports/LastDateList.h"

#include "platform/text/Format.h"

#include <QHash>
#include <algorithm>

namespace {

const QString kWorkTable = QStringLiteral("LastDate");
constexpr int kNameSize = 30;
constexpr int kOilSize = 20;

// Goods lines are most of the ledger: read straight through, once. The group key is built by the
// database so that it folds case as its own grouping does (ASCII only); a Null part differs from an
// empty one.
const char* const kLinesSql
    = "SELECT Code, ifnull(CuCode, 'N') || char(1) || ifnull(char(2) || lower(CuComp), '') || char(1)"
      " || ifnull(char(2) || lower(CuName), '') || char(1) || ifnull(char(2) || lower(CuAddr1), '') || char(1)"
      " || ifnull(char(2) || lower(CuAddr2), ''),"
      " CuCode, CuComp, DealDate, OilName, Quantity, SaleUnit, DC, Collect, SaleAll"
      " FROM Trade NOT INDEXED WHERE Reserve = 0 AND Section = ?";

qint64 wholeOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

QString LastDateMonthDay(const QString& date)
{
    return date.size() >= 10 ? date.mid(5, 2) + QLatin1Char('-') + date.mid(8, 2) : QString();
}

std::optional<LastDateSheet> ReadLastDateList(const DbPtr& db, const LastDateFilter& filter)
{
    LastDateSheet sheet;
    if (!db) return std::nullopt;
    // A name typed but never searched for chooses nobody.
    if (filter.codeFilter && !filter.code) return sheet;

    QString sql = QString::fromLatin1(kLinesSql);
    QVariantList params { filter.mode == 0 ? int(SectionPurchase) : int(SectionSale) };
    if (filter.mode != 0) {
        sql += QStringLiteral(" AND CuSection = ?");
        params << filter.gubun;
    }
    if (filter.codeFilter) {
        sql += QStringLiteral(" AND CuCode = ?");
        params << *filter.code;
    }
    RsPtr lines = OpenDBOn(sql, db, params);
    if (!lines) return std::nullopt;

    // The group's last entered line is its highest Code.
    QHash<QString, int> last; // group key -> record
    std::vector<qint64> codes;
    std::vector<int> records;
    int record = 0;
    for (lines->moveFirst(); !lines->eof(); lines->moveNext(), ++record) {
        const qint64 code = lines->value(0).toLongLong();
        const QString key = lines->value(1).toString();
        auto it = last.find(key);
        if (it == last.end()) {
            last.insert(key, int(records.size()));
            codes.push_back(code);
            records.push_back(record);
        } else if (code > codes[size_t(*it)]) {
            codes[size_t(*it)] = code;
            records[size_t(*it)] = record;
        }
    }

    sheet.rows.reserve(records.size());
    std::vector<qint64> lineCodes;
    lineCodes.reserve(records.size());
    for (size_t g = 0; g < records.size(); ++g) {
        lines->move(records[g]);
        LastDateRow row;
        row.code = wholeOf(lines->value(2));
        row.name = lines->value(3).toString();
        row.date = lines->value(4).toString().left(10);
        row.oil = lines->value(5).toString();
        const double quantity = lines->value(6).isNull() ? 0.0 : lines->value(6).toDouble();
        row.quantity = text::roundHalfEven(quantity);
        row.sale = wholeOf(lines->value(7));
        row.dc = wholeOf(lines->value(8));
        row.collect = wholeOf(lines->value(9));
        row.unpaid = wholeOf(lines->value(10)) - row.collect;
        sheet.quantityTotal += quantity;
        sheet.saleTotal += row.sale;
        sheet.dcTotal += row.dc;
        sheet.collectTotal += row.collect;
        sheet.unpaidTotal += row.unpaid;
        sheet.rows.push_back(std::move(row));
        lineCodes.push_back(codes[g]);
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
    if (!db || !db->isOpen()) return false;
    if (db->findTable(kWorkTable, true) && !db->dropTable(kWorkTable)) return false;
    const auto sumField = [](const char* name) {
        return dao::FieldDef { QString::fromLatin1(name), dao::TypeBigInt, 0, true, false, {} };
    };
    return db->createTable(kWorkTable,
        { dao::FieldDef { QStringLiteral("Seq"), dao::TypeLong, 0, true, false, {} },
            dao::FieldDef { QStringLiteral("CName"), dao::TypeText, kNameSize, true, false, {} },
            dao::FieldDef { QStringLiteral("DealDate"), dao::TypeDate, 0, true, false, {} },
            dao::FieldDef { QStringLiteral("OName"), dao::TypeText, kOilSize, true, false, {} }, sumField("Quantity"),
            sumField("SaleAll"), sumField("DC"), sumField("Collect"), sumField("NonPay") });
}

WorkTableWrite WriteLastDateWorkTable(const DbPtr& db, const LastDateSheet& sheet)
{
    if (!db || !db->isOpen()) return WorkTableWrite::WriteFailed;
    if (!db->findTable(kWorkTable) && !CreateLastDateWorkTable(db)) return WorkTableWrite::WriteFailed;
    dao::Transaction transaction(*db);
    if (!transaction.isActive()) return WorkTableWrite::WriteFailed;

    const QVariant held = db->scalar(QStringLiteral("SELECT Count(*) FROM LastDate"));
    if (held.isNull()) return WorkTableWrite::WriteFailed;
    if (held.toLongLong() > 0 && db->execute(QStringLiteral("DELETE FROM LastDate")) <= 0)
        return WorkTableWrite::DeleteFailed;

    const auto insert = db->prepareStatement(
        QStringLiteral("INSERT INTO LastDate (Seq, CName, DealDate, OName, Quantity, SaleAll, DC, Collect, NonPay) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    if (!insert) return WorkTableWrite::WriteFailed;
    qint64 seq = 0;
    for (const LastDateRow& row : sheet.rows) {
        ++seq;
        const QVariant date = row.date.isEmpty() ? QVariant() : QVariant(row.date);
        if (insert->execute({ seq, row.name.left(kNameSize), date, row.oil.left(kOilSize), row.quantity, row.sale,
                row.dc, row.collect, row.unpaid })
            != 1)
            return WorkTableWrite::WriteFailed;
    }
    if (insert->execute({ seq + 1, QString(), QVariant(), QString(), 0, 0, 0, 0, 0 }) != 1)
        return WorkTableWrite::WriteFailed;
    return transaction.commit() ? WorkTableWrite::Written : WorkTableWrite::WriteFailed;
}
