#include "reports/AmountList.h"

#include "core/BalanceRule.h"

#include "platform/dao/Database.h"
#include "platform/text/Chars.h"
#include "reports/PeriodFiles.h"
#include "reports/ReportLookups.h"

#include <QHash>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace amountlist {
const QString& kWorkTable = AmountWorkTable;
constexpr int kNameSize = 30;
} // namespace amountlist

// Every goods line and payment from the first day on, with its two dates: on which sides of the
// bounds they fall is worked out here, so the rows are read once for the carried balance and the
// period alike, with nothing for the database to work out per row.
const char* const kLedgerColumns
    = "SELECT CuCode, Section, CuSection, Reserve, " ORVANE_GOODS_UNPAID_SQL ", " ORVANE_GOODS_GROSS_SQL ", Collect, DC,"
      " DealDate, DeciDate FROM Trade ";
// Without a chosen counterpart most of the year passes: read straight through, in parts side by side.
const char* const kLedgerAllWhere = "NOT INDEXED WHERE CuCode IS NOT NULL AND Section IN (0, 1, 5)"
                                    " AND (?1 IS NULL OR DealDate >= ?1 OR DeciDate >= ?1)"
                                    " AND rowid >= ?2 AND rowid <= ?3";
const char* const kLedgerOneWhere = "WHERE CuCode = ?1 AND Section IN (0, 1, 5)";

// A date column against a bound as the database compares them: a text by its bytes; a number is
// below every text and Null is never on either side. An empty bound is no bound; the carried balance
// then compares with "", as the lookup does.
struct DateBounds
{
    std::string first;
    std::string last;
    bool hasFirst;
    bool hasLast;

    static std::optional<std::string_view> textOf(const dao::RowView& line, int col)
    {
        if (!line.isText(col)) return std::nullopt;
        return line.bytes(col);
    }
    // On or after the first day, counting from "" when there is none (the carried balance's side).
    static bool since(std::optional<std::string_view> date, const std::string& first)
    {
        return date && *date >= std::string_view(first);
    }
    bool fromFirst(std::optional<std::string_view> date) const { return !hasFirst || since(date, first); }
    bool untilLast(std::optional<std::string_view> date) const
    {
        return !hasLast || (date && *date <= std::string_view(last));
    }
};

struct Figures
{
    qint64 goodsSince = 0; // G: SaleAll - Collect of goods lines from the first day
    qint64 paidSince = 0; // P: payments decided from the first day, Collect + DC
    qint64 sale = 0;
    qint64 lineCollect = 0;
    qint64 dc = 0;
    qint64 periodPaid = 0;
    qint64 owed = 0; // the period's lines by the balance rule: what the balance is read from
};

Figures& operator+=(Figures& sum, const Figures& part)
{
    sum.goodsSince += part.goodsSince;
    sum.paidSince += part.paidSince;
    sum.sale += part.sale;
    sum.lineCollect += part.lineCollect;
    sum.dc += part.dc;
    sum.periodPaid += part.periodPaid;
    sum.owed += part.owed;
    return sum;
}

// The places of the listed counterparts' figures by code. Codes are small numbers handed out one by
// one: a plain table finds a line's counterpart without hashing; any other code goes to the map.
// Only read while the parts of a pass look codes up side by side.
class SlotsByCode
{
public:
    void add(qint64 code)
    {
        if (!find(code)) put(code, ++m_count);
    }
    // Lines under code count in the place of the counterpart listed as as (its record of another
    // year joined to it).
    void alias(qint64 code, qint64 as)
    {
        const uint32_t slot = find(as);
        if (slot && !find(code)) put(code, slot);
    }
    // 1 + the counterpart's place, 0 for a code not listed.
    uint32_t find(qint64 code) const
    {
        return small(code) ? (size_t(code) < m_slots.size() ? m_slots[size_t(code)] : 0) : m_other.value(code, 0);
    }
    size_t size() const { return m_count; }

private:
    static bool small(qint64 code) { return code >= 0 && code < (qint64(1) << 22); }
    void put(qint64 code, uint32_t slot)
    {
        if (small(code)) {
            if (size_t(code) >= m_slots.size()) m_slots.resize(size_t(code) + 1, 0);
            m_slots[size_t(code)] = slot;
        } else {
            m_other.insert(code, slot);
        }
    }
    std::vector<uint32_t> m_slots; // by code: 1 + the place, 0 for none
    QHash<qint64, uint32_t> m_other;
    uint32_t m_count = 0;
};

QVariant bound(const QString& date)
{
    return date.isEmpty() ? QVariant() : QVariant(date);
}

} // namespace

namespace {

// Each listed counterpart's figures from one year file's lines of its share of the period, summed as
// they stream by, each part into figures of its own: nothing of the lines is kept.
bool sumLines(const DbPtr& db, const ReportFilter& filter, const SlotsByCode& places, std::vector<Figures>& figures)
{
    QString ledgerSql = QString::fromLatin1(kLedgerColumns);
    QVariantList ledgerParams;
    if (filter.codeFilter) {
        ledgerSql += QString::fromLatin1(kLedgerOneWhere);
        ledgerParams << *filter.code;
    } else {
        ledgerSql += QString::fromLatin1(kLedgerAllWhere);
        ledgerParams << bound(filter.first);
    }
    const DateBounds bounds { filter.first.toStdString(), filter.last.toStdString(), !filter.first.isEmpty(),
        !filter.last.isEmpty() };
    const bool purchase = filter.mode == 0;
    const int partCount = filter.codeFilter ? 1 : dao::Database::readingParts();
    std::vector<std::vector<Figures>> partFigures(size_t(partCount), std::vector<Figures>(places.size()));
    const auto take = [&](int part, const dao::RowView& line) {
        const uint32_t slot = places.find(line.integer(0));
        if (!slot) return;
        Figures& f = partFigures[size_t(part)][slot - 1];
        const qint64 kind = line.integer(1);
        const std::optional<std::string_view> dealDate = DateBounds::textOf(line, 8);
        const std::optional<std::string_view> deciDate = DateBounds::textOf(line, 9);
        if (kind == SectionCollect) {
            // An older file's payment may carry a discount: the ledger took it off the balance too.
            if (DateBounds::since(deciDate, bounds.first)) f.paidSince += line.whole(6) + line.whole(7);
            if (bounds.fromFirst(deciDate) && bounds.untilLast(deciDate)) {
                f.periodPaid += line.whole(6);
                f.dc += line.whole(7);
                f.owed -= line.whole(6) + line.whole(7);
            }
            return;
        }
        if (DateBounds::since(dealDate, bounds.first)) f.goodsSince += line.whole(4);
        if (!bounds.fromFirst(dealDate) || !bounds.untilLast(dealDate)) return;
        const bool counted = purchase ? kind == SectionPurchase
                                      : kind == SectionSale && line.integer(3) == 0 && !line.isNull(2)
                && line.integer(2) == filter.gubun;
        if (!counted) return;
        f.sale += line.whole(5);
        f.lineCollect += line.whole(6);
        f.dc += line.whole(7);
        f.owed += line.whole(4);
    };
    const bool passed = filter.codeFilter
        ? PassDBOn(ledgerSql, db, ledgerParams, [&](const dao::RowView& line) { take(0, line); })
        : PassDBInParts(QStringLiteral("Trade"), ledgerSql, db, ledgerParams, partCount, take);
    if (!passed) return false;
    figures = std::move(partFigures[0]);
    for (size_t part = 1; part < partFigures.size(); ++part)
        for (size_t i = 0; i < figures.size(); ++i)
            figures[i] += partFigures[part][i];
    return true;
}

} // namespace

std::optional<AmountSheet> ReadAmountList(const DbPtr& db, const ReportFilter& filter)
{
    return ReadAmountList(std::vector<PeriodFile> { { db, filter } }, filter);
}

std::optional<AmountSheet> ReadAmountList(const std::vector<PeriodFile>& periodFiles, const ReportFilter& filter)
{
    AmountSheet sheet;
    if (periodFiles.empty()) return std::nullopt;
    for (const PeriodFile& file : periodFiles)
        if (!file.db) return std::nullopt;
    // A name typed but never searched for chooses nobody.
    if (filter.codeFilter && !filter.code) return sheet;
    // A counterpart the re-carry joined to its record of the next year is one counterpart, listed by
    // its latest record: its older record's carried balance and lines are its own, and the opening
    // balance the re-carry gave the later record (that carried balance) is not counted again.
    const std::vector<QHash<qint64, qint64>> joined = CounterpartsJoined(periodFiles);
    const std::vector<PeriodFile> files = WithCounterpartCodes(periodFiles, joined);
    std::vector<QHash<qint64, qint64>> merged(files.size()); // of the joins, those whose later record is listed

    // Every counterpart either file holds: one the later file holds goes by its running balance and
    // name there, one only an earlier file holds by what that file has of it. Who is listed goes by
    // that running balance.
    const int section = filter.mode == 0 ? int(CuSupplier) : filter.gubun;
    QString sql = QStringLiteral("SELECT Code, C_Name, Addr2, TotNoPay, ifnull(BaseNoPay, 0) FROM Customer "
                                 "WHERE Section = ? ");
    if (filter.codeFilter) sql += QStringLiteral("AND Code = ? ");
    // One file lists only who owes; over several, whether another file holds a counterpart decides
    // where its figures come from.
    if (files.size() == 1) sql += QStringLiteral("AND TotNoPay <> 0 ");
    struct Counterpart
    {
        qint64 code;
        QString name;
        bool noName;
        qint64 running;
        size_t file; // the earliest file holding it
        qint64 opening;
        QByteArray key = {}; // the name as the engine orders it, when the lists are merged
    };
    std::vector<Counterpart> listed;
    QHash<qint64, size_t> held; // code -> place in listed
    bool olderOnly = false;
    for (size_t i = files.size(); i-- > 0;) {
        // Only the latest file's come in name order; the others' are placed among them below.
        const bool latest = i + 1 == files.size();
        QVariantList params { section };
        if (filter.codeFilter) params << *files[i].filter.code;
        RsPtr rs = OpenDBOn(latest ? sql + QStringLiteral("ORDER BY C_Name") : sql, files[i].db, params);
        if (!rs) return std::nullopt;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            qint64 code = rs->value(0).toLongLong();
            if (const auto to = joined[i].constFind(code); to != joined[i].cend() && held.contains(*to)) {
                merged[i].insert(code, *to);
                code = *to;
            }
            if (const auto at = held.constFind(code); at != held.constEnd()) {
                Counterpart& c = listed[*at];
                c.file = i;
                c.opening = WholeOf(rs->value(4));
                continue;
            }
            const QVariant name = rs->value(1);
            held.insert(code, listed.size());
            listed.push_back({ code, name.isNull() ? rs->value(2).toString() : name.toString(), name.isNull(),
                WholeOf(rs->value(3)), i, WholeOf(rs->value(4)) });
            olderOnly = olderOnly || !latest;
        }
    }
    std::erase_if(listed, [](const Counterpart& c) { return c.running == 0; });
    if (listed.empty()) return sheet;
    sheet.found = true;
    // The later file's counterparts come in its name order; one only an earlier file holds takes its
    // place among them by name.
    if (olderOnly) {
        for (Counterpart& c : listed)
            c.key = c.noName ? QByteArray() : c.name.toUtf8();
        std::stable_sort(listed.begin(), listed.end(), [](const Counterpart& a, const Counterpart& b) {
            if (a.noName != b.noName) return a.noName;
            return a.key < b.key;
        });
    }

    SlotsByCode places;
    for (const Counterpart& c : listed)
        places.add(c.code);
    // An older file's lines of a joined record go to the counterpart it is listed as.
    const auto placesIn = [&](size_t i) {
        SlotsByCode own = places;
        for (auto at = merged[i].cbegin(); at != merged[i].cend(); ++at)
            own.alias(at.key(), *at);
        return own;
    };

    // The first day's file gives what was carried into it and its share of the period's lines; each
    // later file only its share of the lines.
    std::vector<Figures> carried;
    if (!sumLines(files.front().db, files.front().filter, merged.front().isEmpty() ? places : placesIn(0), carried))
        return std::nullopt;
    std::vector<Figures> period = carried;
    for (size_t i = 1; i < files.size(); ++i) {
        std::vector<Figures> later;
        if (!sumLines(files[i].db, files[i].filter, merged[i].isEmpty() ? places : placesIn(i), later)) return std::nullopt;
        for (size_t c = 0; c < period.size(); ++c)
            period[c] += later[c];
    }

    // The carried balance starts from the first day's file's running balance: its lines from the
    // first day on come off it.
    RsPtr balances
        = OpenDBOn(QStringLiteral("SELECT Code, TotNoPay FROM Customer WHERE Section = ? AND TotNoPay <> 0"),
            files.front().db, { section });
    if (!balances) return std::nullopt;
    QHash<qint64, qint64> running;
    for (balances->moveFirst(); !balances->eof(); balances->moveNext()) {
        const qint64 code = balances->value(0).toLongLong();
        running.insert(merged.front().value(code, code), WholeOf(balances->value(1)));
    }

    sheet.rows.reserve(qsizetype(listed.size()));
    for (const Counterpart& c : listed) {
        const size_t place = places.find(c.code) - 1;
        const Figures& carriedIn = carried[place];
        Figures f = period[place];
        // A counterpart registered in a later year owed nothing on the first day: what it was
        // registered owing counts within the period. The register's opening row carries no day of its
        // own, so it counts from its year's first day, where that year's share of the period starts.
        if (c.file > 0) {
            f.sale += c.opening;
            f.owed += c.opening;
        }
        AmountRow row;
        row.code = c.code;
        row.prev = running.value(c.code) + carriedIn.paidSince - carriedIn.goodsSince;
        row.sale = f.sale;
        row.dc = f.dc;
        row.collect = f.lineCollect + f.periodPaid;
        // The balance by the rule the register's balance follows; the figures beside it count each
        // line as that rule does, so carried + sales - D/C - collected is that balance.
        row.balance = row.prev + f.owed;
        if (row.balance == 0) continue;
        row.name = c.name;
        sheet.prevTotal += row.prev;
        sheet.saleTotal += row.sale;
        sheet.dcTotal += row.dc;
        sheet.collectTotal += row.collect;
        sheet.balanceTotal += row.balance;
        sheet.rows << row;
    }
    return sheet;
}

bool CreateAmountWorkTable(const DbPtr& db)
{
    return CreateWorkTable(db, amountlist::kWorkTable,
        { WorkSeq(), WorkText("CName", amountlist::kNameSize), WorkSum("PrevAmount"), WorkSum("SaleAll"), WorkSum("DC"),
            WorkSum("Collect"), WorkSum("NoPay") });
}

WorkTableWrite WriteAmountWorkTable(const DbPtr& db, const AmountSheet& sheet)
{
    WorkTableFill fill(db, amountlist::kWorkTable, { "Seq", "CName", "PrevAmount", "SaleAll", "DC", "Collect", "NoPay" },
        CreateAmountWorkTable);
    qint64 seq = 0;
    for (const AmountRow& row : sheet.rows) {
        if (!fill.add({ ++seq, text::firstChars(row.name, amountlist::kNameSize), row.prev, row.sale, row.dc, row.collect, row.balance }))
            break;
    }
    return fill.finish();
}
