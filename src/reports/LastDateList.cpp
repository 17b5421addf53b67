#include "reports/LastDateList.h"

#include "core/BalanceRule.h"
#include "platform/shell/BigBlocks.h"
#include "platform/text/Chars.h"
#include "platform/text/Format.h"
#include "platform/text/SharedTexts.h"
#include "reports/LineGroups.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace lastdatelist {
const QString& kWorkTable = LastDateWorkTable;
constexpr int kNameSize = 30;
constexpr int kOilSize = 20;

// Goods lines are most of the ledger: read straight through, once.
const char* const kLinesSql = "SELECT Code, CuCode, CuComp, CuName, CuAddr1, CuAddr2, DealDate, OilName, "
                              "Quantity, " ORVANE_GOODS_GROSS_SQL ", DC, Collect,"
                              " " ORVANE_GOODS_AMOUNT_SQL " FROM Trade NOT INDEXED WHERE Reserve = 0 AND Section = ?";
} // namespace lastdatelist

// Where a leading line's text lies in the pass's text store.
struct Piece
{
    size_t at = 0;
    uint32_t size = 0;
};

// A group's row as its leading line gives it.
struct Last
{
    qint64 code = 0;
    qint64 lineCode = 0;
    Piece name; // as the leading line spells it: the group ignores ASCII case
    Piece day;
    uint32_t dayKey = 0; // kUndated, kOddDay or the day's DayKey
    const text::SharedTexts::Text* oil = nullptr;
    double quantity = 0;
    qint64 sale = 0, dc = 0, collect = 0, saleAll = 0;
};

// A day as a number that orders as its text does, for the "YYYY-MM-DD" the program stores; any
// other text is odd and compares as text.
constexpr uint32_t kUndated = 0;
constexpr uint32_t kOddDay = 1;

uint32_t DayKey(std::string_view day)
{
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return kOddDay;
    uint32_t key = 0;
    for (size_t i : { 0, 1, 2, 3, 5, 6, 8, 9 }) {
        const unsigned digit = unsigned(day[i]) - '0';
        if (digit > 9) return kOddDay;
        key = key * 10 + digit;
    }
    return key + 2;
}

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

    QString sql = QString::fromLatin1(lastdatelist::kLinesSql);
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
    // Most lines only find their group and lose to its day, so the day that leads a group is kept
    // as a number in the group itself, where the line has just been; what the row shows is written
    // only when a line leads.
    LineGroups groups(1, { 2, 3, 4, 5 });
    shell::BigVector<Last> lasts;
    std::string texts; // the leading lines' names and days, one after another
    text::SharedTexts oils;
    const auto textAt
        = [&](const Piece& piece) { return std::string_view(texts).substr(piece.at, piece.size); };
    const auto keep = [&](std::string_view text) {
        const Piece piece { texts.size(), uint32_t(text.size()) };
        texts.append(text);
        return piece;
    };
    const bool passed = PassDBOn(sql, db, params, [&](const dao::RowView& line) {
        const auto [group, isNew] = groups.find(line);
        const std::optional<std::string_view> day = line.textOrNull(6);
        const uint32_t key = day ? DayKey(*day) : kUndated;
        if (isNew) {
            lasts.emplace_back();
        } else {
            // A Null never leads a group that has a line, a day leads an undated group.
            if (!day) return;
            const uint32_t lead = groups.mark();
            if (lead != kUndated) {
                if (key != kOddDay && lead != kOddDay) {
                    if (key <= lead) return;
                } else if (*day <= textAt(lasts[group].day)) {
                    return;
                }
            }
        }
        groups.setMark(key);
        Last& last = lasts[group];
        last.code = line.integer(1);
        last.lineCode = line.integer(0);
        last.name = keep(line.bytes(2));
        last.day = keep(day ? *day : std::string_view());
        last.dayKey = key;
        last.oil = oils.keep(line.bytes(7));
        last.quantity = line.real(8);
        last.sale = line.integer(9);
        last.dc = line.integer(10);
        last.collect = line.integer(11);
        last.saleAll = line.integer(12);
    });
    if (!passed) return std::nullopt;

    // Oldest last trade first; a line without a date first of all, as the database sorts a Null.
    std::vector<uint32_t> order(lasts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const Last& x = lasts[a];
        const Last& y = lasts[b];
        if (x.dayKey != y.dayKey) {
            if (x.dayKey == kUndated || y.dayKey == kUndated) return x.dayKey == kUndated;
            if (x.dayKey != kOddDay && y.dayKey != kOddDay) return x.dayKey < y.dayKey;
        }
        if (x.dayKey == kOddDay || y.dayKey == kOddDay) {
            const int c = textAt(x.day).compare(textAt(y.day));
            if (c != 0) return c < 0;
        }
        return x.lineCode < y.lineCode;
    });

    // A year has a few hundred days: each row of a day shares its text.
    text::SharedTexts days;
    sheet.rows.resize(lasts.size());
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        LastDateRow& row = sheet.rows[i];
        const Last& last = lasts[order[i]];
        const std::string_view name = textAt(last.name);
        row.code = last.code;
        row.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
        row.date = days.take(textAt(last.day)).left(10);
        row.oil = last.oil->shown;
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
    return sheet;
}

bool CreateLastDateWorkTable(const DbPtr& db)
{
    return CreateWorkTable(db, lastdatelist::kWorkTable,
        { WorkSeq(), WorkText("CName", lastdatelist::kNameSize), WorkDate("DealDate"), WorkText("OName", lastdatelist::kOilSize),
            WorkSum("Quantity"), WorkSum("SaleAll"), WorkSum("DC"), WorkSum("Collect"), WorkSum("NonPay") });
}

WorkTableWrite WriteLastDateWorkTable(const DbPtr& db, const LastDateSheet& sheet)
{
    WorkTableFill fill(db, lastdatelist::kWorkTable,
        { "Seq", "CName", "DealDate", "OName", "Quantity", "SaleAll", "DC", "Collect", "NonPay" },
        CreateLastDateWorkTable);
    qint64 seq = 0;
    for (const LastDateRow& row : sheet.rows) {
        const QVariant date = row.date.isEmpty() ? QVariant() : QVariant(row.date);
        if (!fill.add({ ++seq, text::firstChars(row.name, lastdatelist::kNameSize), date, text::firstChars(row.oil, lastdatelist::kOilSize), row.quantity, row.sale,
                row.dc, row.collect, row.unpaid }))
            break;
    }
    return fill.finish();
}
