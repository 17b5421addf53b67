#include "reports/VillageList.h"

#include "platform/text/Format.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace {

const QString kWorkTable = QStringLiteral("Village");
constexpr int kPhoneSize = 14;
constexpr int kAddrSize = 100;
constexpr int kPostPrefix = 6;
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
    QSet<QString> passing;
    for (posts->moveFirst(); !posts->eof(); posts->moveNext())
        passing.insert(folded(posts->value(0).toString()));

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
    RsPtr lines = OpenDBOn(sql, db, params);
    if (!lines) return std::nullopt;

    // The postal codes of the period's goods lines, any class or kind: a sale line is listed under
    // each of them that its own code begins with.
    QSet<QString> prefixes;
    for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
        const QString post = lines->value(2).toString();
        if (!post.isEmpty()) prefixes.insert(folded(post.left(kPostPrefix)));
    }

    using Key = std::tuple<QString, qint64, QString, QString>;
    QHash<QString, size_t> groups;
    for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
        if (lines->value(0).toInt() != SectionSale) continue;
        if (lines->value(1).isNull() || lines->value(1).toInt() != filter.gubun) continue;
        const QString post = folded(lines->value(2).toString());
        if (post.isEmpty() || !passing.contains(post)) continue;
        const QVariant addr = lines->value(4);
        const QVariant phone = lines->value(5);
        const qint64 code = lines->value(3).toLongLong();
        // Null and empty texts are different groups, as the database has them.
        const QString tail = QLatin1Char('\1') + (lines->value(3).isNull() ? QStringLiteral("N") : QString::number(code))
            + QLatin1Char('\1') + (addr.isNull() ? QString() : QLatin1Char('\2') + folded(addr.toString()))
            + QLatin1Char('\1') + (phone.isNull() ? QString() : QLatin1Char('\2') + folded(phone.toString()));
        for (int length = 1; length <= std::min<int>(kPostPrefix, int(post.size())); ++length) {
            const QString p = post.left(length);
            if (!prefixes.contains(p)) continue;
            auto it = groups.find(p + tail);
            if (it == groups.end()) {
                it = groups.insert(p + tail, sheet.rows.size());
                VillageRow row;
                row.post = p;
                row.code = code;
                row.phone = phone.toString();
                row.addr = addr.toString();
                sheet.rows.push_back(std::move(row));
            }
            VillageRow& row = sheet.rows[*it];
            if (!lines->value(6).isNull()) row.quantity = row.quantity.value_or(0.0) + lines->value(6).toDouble();
            if (!lines->value(7).isNull()) row.sale = row.sale.value_or(0) + lines->value(7).toLongLong();
            if (!addr.isNull()) ++row.count;
        }
    }

    std::sort(sheet.rows.begin(), sheet.rows.end(), [](const VillageRow& a, const VillageRow& b) {
        const auto key = [](const VillageRow& r) {
            return Key { r.post, r.code, folded(r.addr), folded(r.phone) };
        };
        const Key ka = key(a), kb = key(b);
        if (std::get<0>(ka) != std::get<0>(kb)) return std::get<0>(ka) < std::get<0>(kb);
        if (std::get<2>(ka) != std::get<2>(kb)) return std::get<2>(ka) < std::get<2>(kb);
        if (std::get<3>(ka) != std::get<3>(kb)) return std::get<3>(ka) < std::get<3>(kb);
        return std::get<1>(ka) < std::get<1>(kb);
    });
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
