#include "reports/VillageList.h"

#include "platform/text/Format.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

const QString kWorkTable = QStringLiteral("Village");
constexpr int kPhoneSize = 14;
constexpr int kAddrSize = 100;
constexpr size_t kPostPrefix = 6;
// Longer periods read the ledger straight through; a day or a month goes by the date index.
constexpr qint64 kIndexedDays = 62;

// PostCode has no index and may be a link: read once per rebuild. LIKE takes the district text as
// the old engine's pattern, so "[" or "'" in it never fails the query.
const char* const kPostSql = "SELECT DISTINCT Code FROM PostCode WHERE Village LIKE ?";
const char* const kLinesSql = "SELECT Section, CuSection, Post, CuCode, CuAddr1, Tel_Home, Quantity, SaleUnit FROM Trade ";

// Texts compare as the database compares them: ASCII letters without regard to case.
QString folded(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

void foldAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
}

bool indexedPeriod(const QString& first, const QString& last)
{
    const QDate from = QDate::fromString(first, QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(last, QStringLiteral("yyyy-MM-dd"));
    return from.isValid() && to.isValid() && from.daysTo(to) <= kIndexedDays;
}

} // namespace

qint64 VillageQuantity(const VillageRow& row)
{
    return text::roundHalfEven(row.quantity.value_or(0.0));
}

std::optional<VillageSheet> ReadVillageList(const DbPtr& db, const VillageFilter& filter)
{
    VillageSheet sheet;
    if (!db) return std::nullopt;

    RsPtr posts = OpenDBOn(QString::fromLatin1(kPostSql), db,
        { QStringLiteral("*") + filter.district + QStringLiteral("*") });
    if (!posts) return std::nullopt;
    std::unordered_set<std::string> passing;
    for (posts->moveFirst(); !posts->eof(); posts->moveNext()) {
        std::string code = posts->value(0).toString().toStdString();
        foldAscii(code);
        passing.insert(std::move(code));
    }

    QString sql = QString::fromLatin1(kLinesSql);
    sql += indexedPeriod(filter.first, filter.last) ? QStringLiteral("WHERE Section IN (0, 1)")
                                                    : QStringLiteral("NOT INDEXED WHERE Section IN (0, 1)");
    QVariantList params;
    if (!filter.first.isEmpty()) {
        sql += QStringLiteral(" AND DealDate >= ?");
        params << filter.first;
    }
    if (!filter.last.isEmpty()) {
        sql += QStringLiteral(" AND DealDate <= ?");
        params << filter.last;
    }
    // One pass keeps each goods line's postal code and the figures of the class's sale lines whose
    // code has a district that matches; the grouping needs every postal code of the period first.
    struct Sale
    {
        std::string post;
        size_t customer;
        double quantity;
        bool hasQuantity;
        qint64 sale;
        bool hasSale;
        bool hasAddr;
    };
    std::unordered_set<std::string> prefixes;
    std::unordered_map<std::string, size_t> customers; // code, address, telephone -> index
    std::vector<VillageRow> customerRows;
    std::vector<Sale> sales;
    const bool passed = PassDBOn(sql, db, params, [&](const dao::RowView& line) {
        std::string post(line.bytes(2));
        if (post.empty()) return;
        foldAscii(post);
        prefixes.insert(post.substr(0, kPostPrefix));
        if (line.integer(0) != SectionSale || line.isNull(1) || line.integer(1) != filter.gubun) return;
        if (!passing.contains(post)) return;
        // Null and empty texts are different groups, as the database has them.
        std::string key = line.isNull(3) ? std::string("N") : std::to_string(line.integer(3));
        key += '\1';
        if (!line.isNull(4)) key.append("\2").append(line.bytes(4));
        key += '\1';
        if (!line.isNull(5)) key.append("\2").append(line.bytes(5));
        foldAscii(key);
        auto it = customers.find(key);
        if (it == customers.end()) {
            it = customers.emplace(std::move(key), customerRows.size()).first;
            VillageRow row;
            row.code = line.integer(3);
            row.addr = line.text(4);
            row.phone = line.text(5);
            customerRows.push_back(std::move(row));
        }
        sales.push_back(Sale { std::move(post), it->second, line.real(6), !line.isNull(6), line.integer(7),
            !line.isNull(7), !line.isNull(4) });
    });
    if (!passed) return std::nullopt;

    // A sale line is listed under each of the period's postal codes that its own code begins with.
    std::map<std::pair<std::string, size_t>, size_t> groups;
    for (const Sale& sale : sales) {
        for (size_t length = 1; length <= std::min(kPostPrefix, sale.post.size()); ++length) {
            std::string p = sale.post.substr(0, length);
            if (!prefixes.contains(p)) continue;
            auto it = groups.find({ p, sale.customer });
            if (it == groups.end()) {
                it = groups.emplace(std::make_pair(p, sale.customer), sheet.rows.size()).first;
                VillageRow row = customerRows[sale.customer];
                row.post = QString::fromStdString(p);
                sheet.rows.push_back(std::move(row));
            }
            VillageRow& row = sheet.rows[it->second];
            if (sale.hasQuantity) row.quantity = row.quantity.value_or(0.0) + sale.quantity;
            if (sale.hasSale) row.sale = row.sale.value_or(0) + sale.sale;
            if (sale.hasAddr) ++row.count;
        }
    }

    // By postal code, then address as the database orders it; the rest only to settle ties the same
    // way each time.
    using Key = std::tuple<QString, QString, QString, qint64>;
    std::vector<std::pair<Key, size_t>> order;
    order.reserve(sheet.rows.size());
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const VillageRow& r = sheet.rows[i];
        order.emplace_back(Key { r.post, folded(r.addr), folded(r.phone), r.code }, i);
    }
    std::sort(order.begin(), order.end());
    std::vector<VillageRow> sorted;
    sorted.reserve(order.size());
    for (const auto& entry : order)
        sorted.push_back(std::move(sheet.rows[entry.second]));
    sheet.rows = std::move(sorted);
    for (const VillageRow& row : sheet.rows) {
        sheet.quantityTotal += row.quantity.value_or(0.0);
        sheet.saleTotal += row.sale.value_or(0);
        sheet.countTotal += row.count;
    }
    return sheet;
}

bool CreateVillageWorkTable(const DbPtr& db)
{
    if (!db || !db->isOpen()) return false;
    if (db->findTable(kWorkTable, true) && !db->dropTable(kWorkTable)) return false;
    const auto sumField = [](const char* name) {
        return dao::FieldDef { QString::fromLatin1(name), dao::TypeBigInt, 0, true, false, {} };
    };
    return db->createTable(kWorkTable,
        { dao::FieldDef { QStringLiteral("Seq"), dao::TypeLong, 0, true, false, {} },
            dao::FieldDef { QStringLiteral("Phone"), dao::TypeText, kPhoneSize, true, false, {} },
            dao::FieldDef { QStringLiteral("Addr"), dao::TypeText, kAddrSize, true, false, {} }, sumField("Quant"),
            sumField("Sale"), sumField("SaleCount") });
}

WorkTableWrite WriteVillageWorkTable(const DbPtr& db, const VillageSheet& sheet)
{
    if (!db || !db->isOpen()) return WorkTableWrite::WriteFailed;
    if (!db->findTable(kWorkTable) && !CreateVillageWorkTable(db)) return WorkTableWrite::WriteFailed;
    dao::Transaction transaction(*db);
    if (!transaction.isActive()) return WorkTableWrite::WriteFailed;

    const QVariant held = db->scalar(QStringLiteral("SELECT Count(*) FROM Village"));
    if (held.isNull()) return WorkTableWrite::WriteFailed;
    if (held.toLongLong() > 0 && db->execute(QStringLiteral("DELETE FROM Village")) <= 0)
        return WorkTableWrite::DeleteFailed;

    const auto insert = db->prepareStatement(
        QStringLiteral("INSERT INTO Village (Seq, Phone, Addr, Quant, Sale, SaleCount) VALUES (?, ?, ?, ?, ?, ?)"));
    if (!insert) return WorkTableWrite::WriteFailed;
    qint64 seq = 0;
    for (const VillageRow& row : sheet.rows) {
        ++seq;
        if (insert->execute({ seq, row.phone.left(kPhoneSize), row.addr.left(kAddrSize), VillageQuantity(row),
                row.sale.value_or(0), row.count })
            != 1)
            return WorkTableWrite::WriteFailed;
    }
    if (insert->execute({ seq + 1, QString(), QString(), 0, 0, 0 }) != 1) return WorkTableWrite::WriteFailed;
    return transaction.commit() ? WorkTableWrite::Written : WorkTableWrite::WriteFailed;
}
