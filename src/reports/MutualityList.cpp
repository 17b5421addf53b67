#include "reports/MutualityList.h"

#include "platform/text/Format.h"
#include "reports/PeriodFiles.h"
#include "reports/ReportLookups.h"
#include "reports/ReportQuery.h"
#include "reports/CodeSlots.h"
#include "reports/PassNames.h"
#include "reports/StraightRead.h"
#include "reports/YearPass.h"
#include "core/BalanceRule.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/SideBySide.h"
#include "platform/shell/TestHooks.h"

#include "platform/dao/Database.h"
#include "platform/rows/RowSource.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <limits>

namespace {

namespace mutualitylist {
constexpr int kNameSize = 30;
constexpr int kDateSize = 10;
constexpr int kOilSize = 20;
} // namespace mutualitylist
constexpr int kFigureSize = 20;

using Query = ReportQuery;

// The goods lines and payments the grid lists: the period's lines of the mode and class.
Query listCondition(const ReportFilter& f)
{
    Query q;
    if (f.mode == 0)
        q.add("(Section = 0 OR (Section = 5 AND CuSection = 1))");
    else
        q.add("Reserve = 0 AND Section IN (1, 5) AND CuSection = ?", f.gubun);
    q.bounds("DealDate", f.first, f.last);
    return q;
}

// What each partner's subtotal recomputes: its goods lines of the period (reservations included)
// and its payments decided in the period, whatever their class.
Query subtotalCondition(const ReportFilter& f)
{
    Query q;
    if (f.mode == 0)
        q.add("(Section = 0");
    else
        q.add("(Section = 1 AND CuSection = ?", f.gubun);
    q.bounds("DealDate", f.first, f.last);
    q.add(") OR (Section = 5");
    q.bounds("DeciDate", f.first, f.last);
    q.add(")");
    return q;
}

// What a partner's carried balance takes back from its register balance, as PrevTransferOn counts
// it: its goods lines and payments from the first day on.
Query sinceCondition(const ReportFilter& f)
{
    Query q;
    q.add("CuCode IS NOT NULL AND ((Section < 2 AND DealDate >= ?", f.first);
    q.add(") OR (Section = 5 AND DeciDate >= ?", f.first);
    q.add("))");
    return q;
}

// The period's lines the list and the subtotals need, each marked with what it counts for. A year
// is a million lines: they are read in the order they are stored, in parts side by side, and grouped
// and sorted here, which costs a fraction of having the engine sort them. Read that way the pass
// also gathers what the carried balances take back, which would otherwise cost a second pass.
// Only the first day's file gathers what the carried balances take back (withSince): a later year's
// lines come after the carry-over.
Query periodQuery(const ReportFilter& f, bool inParts, bool withSince)
{
    const Query list = listCondition(f);
    const Query subtotal = subtotalCondition(f);
    const Query since = inParts && withSince ? sinceCondition(f) : Query { QStringLiteral("0"), {} };
    Query q;
    q.add("SELECT CuCode, CuComp, Tel_Home, DealDate, OilName, ifnull(Cost, 0), Quantity, " ORVANE_GOODS_GROSS_SQL ", DC, Collect,"
          " " ORVANE_GOODS_UNPAID_SQL ", Section, (");
    q.add(list);
    q.add("), (");
    q.add(subtotal);
    q.add("), (");
    q.add(since);
    q.add(") FROM Trade");
    if (inParts) q.add(" NOT INDEXED");
    q.add(" WHERE ");
    if (f.code) q.add("CuCode = ? AND ", *f.code);
    q.add("((");
    q.add(list);
    q.add(") OR (");
    q.add(subtotal);
    if (inParts) {
        if (withSince) {
            q.add(") OR (");
            q.add(since);
        }
        q.add(")) AND rowid >= ? AND rowid <= ?");
    } else {
        q.add("))");
    }
    return q;
}

namespace mutualitylist {
enum Column { kCode, kComp, kPhone, kDate, kOil, kPrice, kQuantity, kSaleUnit, kDc, kCollect, kUnpaid, kSection,
    kListed, kInSubtotal, kSince };


// One listed ledger line, its texts in the pools of the part that read it.
struct Line
{
    qint64 code; // a line without a code belongs to partner 0
    bool noCode; // listed apart, before the lines of code 0
    PassNames::Name comp, phone;
    const PassText *date, *oil; // oil: an empty text for a Null
    uint64_t seq; // where it was read: lines that tie keep the engine's order
    double price;
    double quantity;
    qint64 saleUnit, dc, collect, unpaid;
};
} // namespace mutualitylist

struct Subtotal
{
    double unlistedQuantity = 0; // of the goods lines it counts that the list leaves out
    qint64 sale = 0;
    qint64 dc = 0;
    qint64 collect = 0; // on the goods lines and by the payments
    // What its lines leave owing by the balance rule, the one figure its balance is read from.
    qint64 owed = 0;
};

// What the pass gathers per partner, and the names its last listed line carried: one cache line, as a
// year's lines visit the partners in no order.
struct alignas(64) PartnerSums
{
    Subtotal subtotal;
    qint64 since = 0; // what the carried balance takes back from the register's
    PassNames::Name comp = nullptr, phone = nullptr;
};

// A partner's sums from every part.
struct PartnerTotal
{
    Subtotal subtotal;
    qint64 since = 0;
};

// One part of the pass, read on a thread of its own.
namespace mutualitylist {
struct PassPart
{
    PassNames names;
    text::SharedTexts dates, oils;
    shell::BigVector<Line> lines;
    CodeSlots<PartnerSums> sums;
    // The file's records a re-carry joined to another code's in the latest file: their lines are that
    // partner's.
    const QHash<qint64, qint64>* joined = nullptr;

    void take(const dao::RowView& line)
    {
        qint64 code = line.whole(kCode);
        if (joined && !line.isNull(kCode)) code = joined->value(code, code);
        const qint64 section = line.whole(kSection);
        PartnerSums& partner = sums[code];
        if (line.whole(kSince) && !line.isNull(kCode))
            partner.since
                += section == SectionCollect ? line.whole(kCollect) + line.whole(kDc) : -line.whole(kUnpaid);
        if (line.whole(kInSubtotal)) {
            Subtotal& s = partner.subtotal;
            if (section == SectionCollect) {
                s.collect += line.whole(kCollect);
                s.dc += line.whole(kDc);
                s.owed -= line.whole(kCollect) + line.whole(kDc);
            } else {
                s.owed += line.whole(kUnpaid);
                if (!line.whole(kListed)) s.unlistedQuantity += line.real(kQuantity);
                s.sale += line.whole(kSaleUnit);
                s.dc += line.whole(kDc);
                s.collect += line.whole(kCollect);
            }
        }
        if (!line.whole(kListed)) return;
        partner.comp = names.find(line.textOrNull(kComp), partner.comp);
        partner.phone = names.find(line.textOrNull(kPhone), partner.phone);
        const std::optional<std::string_view> oil = line.textOrNull(kOil);
        lines.push_back({ code, line.isNull(kCode), partner.comp, partner.phone, dates.keep(line.textOrNull(kDate)),
            oils.keep(oil ? *oil : std::string_view()), lines.size(), line.real(kPrice), line.real(kQuantity),
            line.whole(kSaleUnit), line.whole(kDc), line.whole(kCollect), line.whole(kUnpaid) });
    }

    // What a partner registered in a later year was registered owing, as a line of its day: it owed
    // nothing on the period's first day.
    void takeOpening(qint64 code, std::optional<std::string_view> comp, std::optional<std::string_view> phone,
        std::string_view day, std::string_view label, qint64 amount)
    {
        PartnerSums& partner = sums[code];
        partner.subtotal.owed += amount;
        partner.subtotal.sale += amount;
        partner.comp = names.find(comp, partner.comp);
        partner.phone = names.find(phone, partner.phone);
        lines.push_back({ code, false, partner.comp, partner.phone, dates.keep(day), oils.keep(label), lines.size(), 0.0,
            0.0, amount, 0, 0, amount });
    }
};
} // namespace mutualitylist

// The grid's order: partner, day, goods before payments, oil, price, then the names (NOCASE); a
// partner's lines of one day, oil and price under one name are one row. Lines that tie keep the
// order they were read in.
int compareLines(const mutualitylist::Line& a, const mutualitylist::Line& b)
{
    if (a.code != b.code) return a.code < b.code ? -1 : 1;
    if (a.noCode != b.noCode) return a.noCode ? -1 : 1;
    if (const int c = compareBinary(a.date, b.date)) return c;
    const bool aPayment = a.oil->bytes.empty(), bPayment = b.oil->bytes.empty();
    if (aPayment != bPayment) return aPayment ? 1 : -1;
    if (const int c = compareBinary(a.oil, b.oil)) return c;
    if (a.price != b.price) return a.price < b.price ? -1 : 1;
    if (const int c = compareNoCase(a.comp, b.comp)) return c;
    return compareNoCase(a.phone, b.phone);
}

QString figure(double value, const char* zero)
{
    const qint64 whole = text::roundHalfEven(value);
    if (whole == 0) return QString::fromLatin1(zero);
    return text::formatGrouped(whole);
}

// What the partners whose codes fall in one range lay out, on a thread of their own.
struct Layout
{
    qint64 quantityTotal = 0, saleTotal = 0, dcTotal = 0, collectTotal = 0;
    // The partners' rows, balances counted from 0 until the carried balances are known.
    struct Partner
    {
        qint64 code = 0;
        size_t opening = 0;
        size_t subtotal = 0;
        qint64 running = 0;
        qint64 balance = 0; // after its last row, carried balance included
        qint64 litres = 0; // the whole litres its goods rows show
    };
    std::vector<Partner> partners;
};

shell::TestHook<void()> betweenReads;

// The partners a later year's file registered that the first day's file does not hold, of the mode and
// class: each starts at 0 on the first day, and what it was registered owing is a line within the
// period. The register's opening row carries no day of its own: it stands on its year's first day,
// where that year's share of the period starts. firstRegister is the first day's file's register when
// it was read.
bool takeLaterOpenings(const std::vector<PeriodFile>& files, const ReportFilter& filter,
    const std::optional<QHash<qint64, qint64>>& firstRegister, const QHash<qint64, qint64>& joinedFirst,
    mutualitylist::PassPart& part)
{
    const int section = filter.mode == 0 ? int(CuSupplier) : filter.gubun;
    QString sql = QStringLiteral("SELECT Code, C_Name, Tel_Home, ifnull(BaseNoPay, 0) FROM Customer "
                                 "WHERE Section = ? AND ifnull(BaseNoPay, 0) <> 0");
    if (filter.code) sql += QStringLiteral(" AND Code = ?");
    // A later record the first day's file holds as a record joined to it: its opening balance is what
    // the re-carry passed from there, counted already.
    QSet<qint64> heldJoined;
    for (const qint64 later : joinedFirst)
        heldJoined.insert(later);
    const auto heldFirst = [&](qint64 code) -> std::optional<bool> {
        if (firstRegister) return firstRegister->contains(code);
        RsPtr rs = OpenDBOn(QStringLiteral("SELECT 1 FROM Customer WHERE Code = ?"), files.front().db, { code });
        if (!rs) return std::nullopt;
        return !rs->eof();
    };
    QSet<qint64> taken;
    const QByteArray label = QStringLiteral("<기초잔액>").toUtf8();
    for (size_t i = 1; i < files.size(); ++i) {
        const ReportFilter& share = files[i].filter;
        QVariantList params { section };
        if (share.code) params << *share.code;
        RsPtr rs = OpenDBOn(sql, files[i].db, params);
        if (!rs) return false;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const qint64 code = rs->value(0).toLongLong();
            if (taken.contains(code) || heldJoined.contains(code)) continue;
            const std::optional<bool> held = heldFirst(code);
            if (!held) return false;
            if (*held) continue;
            taken.insert(code);
            const QString day = share.first;
            const QVariant comp = rs->value(1), phone = rs->value(2);
            const QByteArray compBytes = comp.toString().toUtf8(), phoneBytes = phone.toString().toUtf8();
            const QByteArray dayBytes = day.toUtf8();
            part.takeOpening(code,
                comp.isNull() ? std::nullopt : std::optional<std::string_view>(std::string_view(compBytes.constData(), size_t(compBytes.size()))),
                phone.isNull() ? std::nullopt : std::optional<std::string_view>(std::string_view(phoneBytes.constData(), size_t(phoneBytes.size()))),
                std::string_view(dayBytes.constData(), size_t(dayBytes.size())),
                std::string_view(label.constData(), size_t(label.size())), WholeOf(rs->value(3)));
        }
    }
    return true;
}

std::optional<MutualitySheet> readMutualityList(const std::vector<PeriodFile>& periodFiles, const ReportFilter& filter)
{
    MutualitySheet sheet;
    if (periodFiles.empty()) return std::nullopt;
    for (const PeriodFile& file : periodFiles)
        if (!file.db) return std::nullopt;
    // A partner the re-carry joined to its record of the next year is one partner under its latest
    // code: its older record's carried balance and lines are its own, and the later record's opening
    // balance (what the re-carry passed) is not counted again.
    const std::vector<QHash<qint64, qint64>> joined = CounterpartsJoined(periodFiles);
    const std::vector<PeriodFile> files = WithCounterpartCodes(periodFiles, joined);

    const bool inParts = ReadStraightThrough(filter);
    const int partCount = inParts ? dao::Database::readingParts() : 1;
    std::vector<mutualitylist::PassPart> parts(static_cast<size_t>(partCount));
    // Read side by side, the carried balances need only the register's; one counterpart's lines,
    // read through its index, take its carried balance by one lookup. Both come from the first day's
    // file; every file adds its share of the period's lines, in year order.
    std::optional<QHash<qint64, qint64>> registered;
    qint64 oneCarried = 0;
    for (const PeriodFile& file : files) {
        const DbPtr& db = file.db;
        const bool first = &file == &files.front();
        const QHash<qint64, qint64>& joinedHere = joined[size_t(&file - files.data())];
        for (mutualitylist::PassPart& part : parts)
            part.joined = joinedHere.isEmpty() ? nullptr : &joinedHere;
        // The year's pass reads on connections of its own; what earlier windows' reads left mapped of
        // the file goes from the program's memory before the year's lines come.
        std::optional<StraightRead> once;
        if (inParts) once.emplace(db);
        // The lines and the carried balances are read from one view of the file: a sale committed at
        // another desk in between would count in the balances but not in the lines.
        std::unique_ptr<dao::ReadView> view = HoldDBView(db);
        if (!view) return std::nullopt;
        if (!ReadPass(db, inParts, { periodQuery(file.filter, inParts, first) }, parts)) return std::nullopt;
        if (!first) continue;
        betweenReads.tell();
        if (inParts) {
            if (!(registered = RegisterBalances(db))) return std::nullopt;
            if (!joinedHere.isEmpty()) {
                QHash<qint64, qint64> partners;
                partners.reserve(registered->size());
                for (auto at = registered->cbegin(); at != registered->cend(); ++at)
                    partners[joinedHere.value(at.key(), at.key())] += *at;
                registered = std::move(partners);
            }
        } else {
            oneCarried = PrevTransferOn(db, QString::number(*file.filter.code), filter.first);
        }
    }
    for (mutualitylist::PassPart& part : parts)
        part.joined = nullptr;

    if (files.size() > 1 && !takeLaterOpenings(files, filter, registered, joined.front(), parts.front()))
        return std::nullopt;

    // The parts' sums in one table before the lines are sorted: each part's holds a slot for every
    // partner of the year.
    CodeSlots<PartnerTotal> totals;
    for (mutualitylist::PassPart& part : parts) {
        part.sums.forEach([&](qint64 code, const PartnerSums& s) {
            PartnerTotal& total = totals[code];
            total.subtotal.unlistedQuantity += s.subtotal.unlistedQuantity;
            total.subtotal.sale += s.subtotal.sale;
            total.subtotal.dc += s.subtotal.dc;
            total.subtotal.collect += s.subtotal.collect;
            total.subtotal.owed += s.subtotal.owed;
            total.since += s.since;
        });
        part.sums.clear();
    }

    size_t rowCount = 0;
    std::vector<PassBucket<mutualitylist::Line, 1>> buckets = SortInBuckets<mutualitylist::Line, 1>(
        parts, [](mutualitylist::PassPart& part) { return std::array { &part.lines }; }, partCount,
        [](size_t, const mutualitylist::Line& a, const mutualitylist::Line& b) { return compareLines(a, b); },
        [](size_t, const PassLines<mutualitylist::Line>& lines) {
            // A row per group and two per partner.
            return CountGroups(lines, compareLines)
                + 2 * CountGroups(lines, [](const mutualitylist::Line& a, const mutualitylist::Line& b) { return a.code == b.code ? 0 : 1; });
        },
        rowCount);
    if (rowCount == 0) return sheet;
    sheet.rows.resize(rowCount);
    std::vector<Layout> layouts(buckets.size());

    const auto sumsOf = [&](qint64 code) {
        const PartnerTotal* total = totals.find(code);
        return total ? *total : PartnerTotal();
    };
    const auto closePartner = [&](Layout::Partner& p, qint64 openingBalance) {
        p.balance = openingBalance + p.running;
        for (size_t r = p.opening; r < p.subtotal; ++r)
            sheet.rows[r].balance += openingBalance;
        const Subtotal s = sumsOf(p.code).subtotal;
        MutualityRow& total = sheet.rows[p.subtotal];
        total.kind = MutualityKind::Subtotal;
        total.code = p.code;
        // The litres of the rows above it, and of the reservations it counts besides, as shown.
        total.quantity = double(p.litres + text::roundHalfEven(s.unlistedQuantity));
        total.sale = s.sale;
        total.dc = s.dc;
        total.collect = s.collect;
        // Its balance follows the rule the running balance and the register follow, so the subtotals
        // add up to the total; its figures count each line as that rule does, so carried + amount -
        // D/C - paid is that balance.
        total.balance = openingBalance + s.owed;
    };

    shell::runSideBySide(int(buckets.size()), [&](int b) {
        PassLines<mutualitylist::Line>& lines = buckets[size_t(b)].lines[0];
        Layout& bucket = layouts[size_t(b)];
        if (lines.empty()) return;
        size_t row = buckets[size_t(b)].firstRow[0];
        qint64 running = 0;
        qint64 litres = 0;
        GroupLines(lines, compareLines, [&](const mutualitylist::Line& first) {
            const qint64 code = first.code;
            if (bucket.partners.empty() || bucket.partners.back().code != code) {
                if (!bucket.partners.empty()) {
                    bucket.partners.back().running = running;
                    bucket.partners.back().litres = litres;
                    bucket.partners.back().subtotal = row++;
                }
                bucket.partners.push_back({ code, row, 0, 0, 0, 0 });
                MutualityRow& opening = sheet.rows[row++];
                opening.kind = MutualityKind::Opening;
                opening.code = code;
                const PassNames::Name name = first.comp && !isEmptyName(first.comp) ? first.comp : first.phone;
                if (name) {
                    const std::string_view bytes = PassNames::view(name);
                    opening.name = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
                }
                running = 0;
                litres = 0;
            }
            MutualityRow& r = sheet.rows[row++];
            r.code = code;
            r.date = shownText(first.date);
            if (!first.oil->bytes.empty()) {
                r.oil = first.oil->shown;
                r.kind = MutualityKind::Goods;
                const qint64 whole = text::roundHalfEven(first.quantity);
                r.quantity = double(whole);
                litres += whole;
                bucket.quantityTotal += whole;
                r.cost = text::roundHalfEven(first.price, 2);
                r.sale = first.saleUnit;
                r.dc = first.dc;
                r.collect = first.collect;
                bucket.saleTotal += first.saleUnit;
                running += first.unpaid;
            } else {
                // An older file's payment may carry a discount: the ledger took it off the balance too.
                r.kind = MutualityKind::Payment;
                r.collect = first.collect;
                r.dc = first.dc;
                running -= first.collect + first.dc;
            }
            r.balance = running;
            bucket.collectTotal += first.collect;
            bucket.dcTotal += first.dc;
        });
        bucket.partners.back().running = running;
        bucket.partners.back().litres = litres;
        bucket.partners.back().subtotal = row;
        FreeLines(lines);
        // Read side by side, every carried balance is known here.
        if (registered)
            for (Layout::Partner& p : bucket.partners)
                closePartner(p, registered->value(p.code) + sumsOf(p.code).since);
    });

    if (!registered) {
        for (Layout& bucket : layouts)
            for (Layout::Partner& p : bucket.partners)
                closePartner(p, oneCarried);
    }

    for (const Layout& bucket : layouts) {
        sheet.quantityTotal += bucket.quantityTotal;
        for (const Layout::Partner& p : bucket.partners)
            sheet.balanceTotal += p.balance;
        sheet.saleTotal += bucket.saleTotal;
        sheet.dcTotal += bucket.dcTotal;
        sheet.collectTotal += bucket.collectTotal;
    }
    return sheet;
}

} // namespace

std::optional<MutualitySheet> ReadMutualityList(const DbPtr& db, const ReportFilter& filter)
{
    return ReadMutualityList(std::vector<PeriodFile> { { db, filter } }, filter);
}

std::optional<MutualitySheet> ReadMutualityList(const std::vector<PeriodFile>& files, const ReportFilter& filter)
{
    return ListOrRefusal([&] { return readMutualityList(files, filter); });
}

void SetMutualityBetweenReadsForTests(std::function<void()> hook)
{
    betweenReads.set(std::move(hook));
}

QString MutualityOilText(const MutualityRow& row, int mode)
{
    switch (row.kind) {
    case MutualityKind::Opening:
        return QStringLiteral("<전기이월>");
    case MutualityKind::Payment:
        return mode == 0 ? QStringLiteral("<지불>") : QStringLiteral("<수금>");
    case MutualityKind::Subtotal:
        return QStringLiteral("<소계>");
    case MutualityKind::Goods:
        break;
    }
    return row.oil;
}

namespace {

// The nine printed texts into texts, whose strings a print reuses row after row.
void printTexts(const MutualityRow& row, int mode, std::array<QString, 9>& texts)
{
    const bool opening = row.kind == MutualityKind::Opening;
    // An empty cell prints as a zero does.
    double quantity = 0, cost = 0;
    double sale = 0, dc = 0, collect = 0;
    switch (row.kind) {
    case MutualityKind::Goods:
        cost = row.cost;
        [[fallthrough]];
    case MutualityKind::Subtotal:
        quantity = row.quantity;
        sale = double(row.sale);
        dc = double(row.dc);
        collect = double(row.collect);
        break;
    case MutualityKind::Payment:
        dc = double(row.dc);
        collect = double(row.collect);
        break;
    case MutualityKind::Opening:
        break;
    }
    texts[0] = opening ? row.name : QString();
    texts[1] = row.kind == MutualityKind::Goods || row.kind == MutualityKind::Payment ? row.date : QString();
    texts[2] = MutualityOilText(row, mode);
    texts[3] = figure(quantity, "0");
    texts[4] = figure(cost, "0");
    texts[5] = figure(sale, " ");
    texts[6] = figure(dc, opening ? " " : "0");
    texts[7] = figure(collect, " ");
    texts[8] = figure(double(row.balance), opening ? " " : "0");
}

} // namespace

std::vector<QString> MutualityPrintTexts(const MutualityRow& row, int mode)
{
    std::array<QString, 9> texts;
    printTexts(row, mode, texts);
    return { texts.begin(), texts.end() };
}

namespace {

// The rows the report file prints, one a listed row (Seq from 1), texts cut to the sizes the
// print's columns were drawn for, made as the pages are laid out.
namespace mutualitylist {
class PrintRows final : public rows::RowSource
{
public:
    PrintRows(std::shared_ptr<const MutualitySheet> sheet, int mode)
        : m_sheet(std::move(sheet))
        , m_mode(mode)
    {
    }
    QStringList columns() const override
    {
        return { QStringLiteral("Seq"), QStringLiteral("CName"), QStringLiteral("DealDate"), QStringLiteral("OName"),
            QStringLiteral("Quantity"), QStringLiteral("UnitCost"), QStringLiteral("SaleAll"), QStringLiteral("DC"),
            QStringLiteral("Collect"), QStringLiteral("NonPay") };
    }
    int rowCount() const override { return int(m_sheet->rows.size()); }
    QVariant value(int row, int column) const override
    {
        if (column == 0) return qint64(row) + 1;
        // A page asks for a row's columns one after another: its texts are made once.
        if (row != m_row) {
            static const int sizes[] = { kNameSize, kDateSize, kOilSize, kFigureSize, kFigureSize, kFigureSize,
                kFigureSize, kFigureSize, kFigureSize };
            printTexts(m_sheet->rows[size_t(row)], m_mode, m_texts);
            for (size_t i = 0; i < m_texts.size(); ++i)
                if (m_texts[i].size() > sizes[i]) m_texts[i].truncate(sizes[i]);
            m_row = row;
        }
        return m_texts[size_t(column - 1)];
    }

private:
    std::shared_ptr<const MutualitySheet> m_sheet;
    int m_mode;
    mutable int m_row = -1;
    mutable std::array<QString, 9> m_texts;
};
} // namespace mutualitylist

} // namespace

std::shared_ptr<const rows::RowSource> MutualityPrintRows(std::shared_ptr<const MutualitySheet> sheet, int mode)
{
    return std::make_shared<mutualitylist::PrintRows>(std::move(sheet), mode);
}
