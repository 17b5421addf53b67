#include "reports/VillageList.h"

#include "core/BalanceRule.h"

#include "platform/text/Chars.h"
#include "platform/text/FoldAscii.h"
#include "platform/text/Format.h"
#include "reports/LineGroups.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

namespace villagelist {
const QString& kWorkTable = VillageWorkTable;
constexpr int kPhoneSize = 14;
constexpr int kAddrSize = 100;
constexpr size_t kPostPrefix = 6;
// Longer periods read the ledger straight through; a day or a month goes by the date index.
constexpr qint64 kIndexedDays = 62;

// PostCode has no index and may be a link: read once per rebuild. LIKE takes the district text as
// the old engine's pattern, so "[" or "'" in it never fails the query.
const char* const kPostSql = "SELECT DISTINCT Code FROM PostCode WHERE Village LIKE ?";
const char* const kLinesSql
    = "SELECT Section, CuSection, Post, CuCode, CuAddr1, Tel_Home, Quantity, " ORVANE_GOODS_GROSS_SQL " FROM Trade ";
} // namespace villagelist

bool indexedPeriod(const QString& first, const QString& last)
{
    const QDate from = QDate::fromString(first, QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(last, QStringLiteral("yyyy-MM-dd"));
    return from.isValid() && to.isValid() && from.daysTo(to) <= villagelist::kIndexedDays;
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

    RsPtr posts = OpenDBOn(
        QString::fromLatin1(villagelist::kPostSql), db, { QStringLiteral("*") + filter.district + QStringLiteral("*") });
    if (!posts) return std::nullopt;
    std::unordered_set<std::string> passing;
    for (posts->moveFirst(); !posts->eof(); posts->moveNext()) {
        std::string code = posts->value(0).toString().toStdString();
        text::foldAscii(code);
        passing.insert(std::move(code));
    }

    QString sql = QString::fromLatin1(villagelist::kLinesSql);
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
    // One pass notes every goods line's postal code (the grouping needs all of the period's codes)
    // and sums the class's sale lines whose code has a matching district, per postal code and
    // customer; the few sums are spread over the codes' prefixes afterwards.
    struct Sum
    {
        uint32_t post;
        uint32_t customer;
        double quantity = 0;
        bool hasQuantity = false;
        qint64 sale = 0;
        bool hasSale = false;
        qint64 count = 0;
        size_t next = SIZE_MAX; // the customer's sum at another postal code
    };
    std::vector<std::string> postCodes; // folded, by number
    std::vector<uint8_t> postPasses; // by number: a district of the code matches
    // Postal codes are six characters: packed into a number they are found without hashing text.
    std::unordered_map<uint64_t, uint32_t> shortPostIds;
    std::unordered_map<std::string, uint32_t> longPostIds;
    LineGroups customers(3, { 4, 5 }); // code, address, telephone
    std::vector<VillageRow> customerRows;
    std::vector<Sum> sums;
    // Each customer's sums by postal code, chained from its first: a customer nearly always buys at
    // one address, so the chain is a step or two.
    std::vector<size_t> firstSumOf;
    std::string post;
    const auto postIdOf = [&](std::string_view bytes) {
        uint32_t* id = nullptr;
        if (bytes.size() < 8) {
            uint64_t key = uint64_t(bytes.size()) << 56;
            for (size_t i = 0; i < bytes.size(); ++i) {
                key |= uint64_t(uint8_t(text::foldAscii(bytes[i]))) << (8 * i);
            }
            id = &shortPostIds.try_emplace(key, UINT32_MAX).first->second;
        } else {
            post.assign(bytes);
            text::foldAscii(post);
            id = &longPostIds.try_emplace(post, UINT32_MAX).first->second;
        }
        if (*id == UINT32_MAX) {
            *id = uint32_t(postCodes.size());
            post.assign(bytes);
            text::foldAscii(post);
            postPasses.push_back(passing.contains(post) ? 1 : 0);
            postCodes.push_back(post);
        }
        return *id;
    };
    const bool passed = PassDBOn(sql, db, params, [&](const dao::RowView& line) {
        const std::string_view bytes = line.bytes(2);
        if (bytes.empty()) return;
        const uint32_t postId = postIdOf(bytes);
        if (line.integer(0) != SectionSale || line.isNull(1) || line.integer(1) != filter.gubun) return;
        if (!postPasses[postId]) return;
        const auto [customer, isNew] = customers.find(line);
        if (isNew) {
            VillageRow row;
            row.code = line.integer(3);
            row.addr = line.text(4);
            row.phone = line.text(5);
            customerRows.push_back(std::move(row));
            firstSumOf.push_back(SIZE_MAX);
        }
        size_t at = firstSumOf[customer];
        while (at != SIZE_MAX && sums[at].post != postId)
            at = sums[at].next;
        if (at == SIZE_MAX) {
            at = sums.size();
            sums.push_back(Sum { postId, uint32_t(customer) });
            sums.back().next = firstSumOf[customer];
            firstSumOf[customer] = at;
        }
        Sum& sum = sums[at];
        if (!line.isNull(6)) {
            sum.quantity += line.real(6);
            sum.hasQuantity = true;
        }
        if (!line.isNull(7)) {
            sum.sale += line.integer(7);
            sum.hasSale = true;
        }
        if (!line.isNull(4)) ++sum.count;
    });
    if (!passed) return std::nullopt;

    // A sale line is listed under each of the period's postal codes (their first six characters)
    // that its own code begins with.
    std::unordered_set<std::string> prefixes;
    for (const std::string& code : postCodes)
        prefixes.insert(code.substr(0, villagelist::kPostPrefix));
    std::unordered_map<uint64_t, size_t> groups; // prefix's post << 32 | customer
    std::vector<std::vector<std::pair<uint32_t, size_t>>> prefixesOfPost(
        postCodes.size()); // (prefix id, length)
    std::unordered_map<std::string, uint32_t> prefixIds;
    for (const Sum& sum : sums) {
        auto& spread = prefixesOfPost[sum.post];
        if (spread.empty()) {
            const std::string& code = postCodes[sum.post];
            for (size_t length = 1; length <= std::min(villagelist::kPostPrefix, code.size()); ++length) {
                std::string p = code.substr(0, length);
                if (!prefixes.contains(p)) continue;
                const uint32_t id = prefixIds.emplace(std::move(p), uint32_t(prefixIds.size())).first->second;
                spread.emplace_back(id, length);
            }
        }
        for (const auto& [prefix, length] : spread) {
            const uint64_t key = uint64_t(prefix) << 32 | uint64_t(sum.customer);
            auto it = groups.find(key);
            if (it == groups.end()) {
                it = groups.emplace(key, sheet.rows.size()).first;
                VillageRow row = customerRows[sum.customer];
                row.post = QString::fromStdString(postCodes[sum.post].substr(0, length));
                sheet.rows.push_back(std::move(row));
            }
            VillageRow& row = sheet.rows[it->second];
            if (sum.hasQuantity) row.quantity = row.quantity.value_or(0.0) + sum.quantity;
            if (sum.hasSale) row.sale = row.sale.value_or(0) + sum.sale;
            row.count += sum.count;
        }
    }

    // By postal code, then address as the database orders it; the rest only to settle ties the same
    // way each time.
    using Key = std::tuple<QString, QString, QString, qint64>;
    std::vector<std::pair<Key, size_t>> order;
    order.reserve(sheet.rows.size());
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const VillageRow& r = sheet.rows[i];
        order.emplace_back(Key { r.post, FoldedText(r.addr), FoldedText(r.phone), r.code }, i);
    }
    std::sort(order.begin(), order.end());
    std::vector<VillageRow> sorted;
    sorted.reserve(order.size());
    for (const auto& entry : order)
        sorted.push_back(std::move(sheet.rows[entry.second]));
    sheet.rows = std::move(sorted);
    for (const VillageRow& row : sheet.rows) {
        sheet.quantityTotal += VillageQuantity(row);
        sheet.saleTotal += row.sale.value_or(0);
        sheet.countTotal += row.count;
    }
    return sheet;
}

bool CreateVillageWorkTable(const DbPtr& db)
{
    return CreateWorkTable(db, villagelist::kWorkTable,
        { WorkSeq(), WorkText("Phone", villagelist::kPhoneSize), WorkText("Addr", villagelist::kAddrSize), WorkSum("Quant"),
            WorkSum("Sale"), WorkSum("SaleCount") });
}

WorkTableWrite WriteVillageWorkTable(const DbPtr& db, const VillageSheet& sheet)
{
    WorkTableFill fill(db, villagelist::kWorkTable, { "Seq", "Phone", "Addr", "Quant", "Sale", "SaleCount" }, CreateVillageWorkTable);
    qint64 seq = 0;
    for (const VillageRow& row : sheet.rows) {
        if (!fill.add({ ++seq, text::firstChars(row.phone, villagelist::kPhoneSize), text::firstChars(row.addr, villagelist::kAddrSize), VillageQuantity(row),
                row.sale.value_or(0), row.count }))
            break;
    }
    return fill.finish();
}
