#include "documents/TaxCandidates.h"

#include "core/DateBoxes.h"
#include "platform/dao/Database.h"
#include "platform/text/FoldAscii.h"
#include "platform/text/Format.h"

#include <QDate>
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr qint64 kMin32 = std::numeric_limits<qint32>::min();
constexpr qint64 kMax32 = std::numeric_limits<qint32>::max();

bool fits32(qint64 v)
{
    return v >= kMin32 && v <= kMax32;
}

// The open sale rows of the period: pending reservations carry no amount yet, and the sale they turn
// into must still be invoiced later, so they are left out.
QString openSales(const QString& prefix)
{
    return QStringLiteral("%1Trade.Section = 1 AND %1Trade.Tax = 0 AND %1Trade.Reserve = 0 "
                          "AND %1Trade.DealDate BETWEEN ? AND ?")
        .arg(prefix);
}

// One candidate by month or over the period while its rows are summed: what every row touches, in
// one cache line (a short folded name stays inside the string).
struct alignas(64) Sum
{
    qint64 amount = 0;
    qint64 firstCode = std::numeric_limits<qint64>::max(); // the row the name and the oil are shown from
    qint32 rows = 0;
    qint32 next = -1; // the customer's next candidate
    qint32 month = 0; // into the months met
    bool compNull = false;
    std::string compKey; // the buyer name folded
};

// What the shown row gave; touched when a candidate starts or an earlier row turns up.
struct Shown
{
    qint64 cuCode = 0;
    std::string comp;
    std::string oilName;
};

// Customer code to its first candidate, open addressing in 8-byte slots: the rows of a period come
// in date order, so every row looks up a customer anywhere in the table.
class CustomerIndex
{
public:
    CustomerIndex() { m_slots.resize(1 << 14); }
    // The customer's first candidate; below 0 while it has none.
    qint32& operator[](qint32 code)
    {
        if (2 * (m_used + 1) > m_slots.size()) grow();
        Slot& slot = find(code);
        if (slot.first == kFree) {
            slot.code = code;
            slot.first = kNone;
            ++m_used;
        }
        return slot.first;
    }

private:
    static constexpr qint32 kFree = -1;
    static constexpr qint32 kNone = -2;
    struct Slot
    {
        qint32 code = 0;
        qint32 first = kFree;
    };
    Slot& find(qint32 code)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = size_t((quint64(quint32(code)) * 0x9E3779B97F4A7C15ull) >> 20) & mask;
        while (m_slots[i].first != kFree && m_slots[i].code != code)
            i = (i + 1) & mask;
        return m_slots[i];
    }
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot& s : old)
            if (s.first != kFree) find(s.code) = s;
    }
    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

enum class PassResult { Done, Failed, Unusual };

// By month or over the period, the candidates summed in one pass over the open sales and only the
// candidates sorted: the grouping statement sorts every row of the period first, most of the file
// for a year. The keys, sums, shown row and order are the statement's: customer codes and amounts
// as whole numbers (exact in any order), the buyer name grouped and ordered case-folded with Null
// apart from and before any text, the month ordered bytewise. A ledger holding anything else in
// those columns is Unusual and left to the statement.
PassResult sumInOnePass(const DbPtr& ledger, TaxGrouping grouping, const QString& where,
    const QVariantList& params, QList<TaxCandidate>* out, dao::Error* error)
{
    const bool byMonth = grouping == TaxGrouping::ByMonth;
    std::vector<Sum> sums;
    std::vector<Shown> shown;
    std::vector<std::string> months;
    CustomerIndex firstOfCustomer;
    bool unusual = false;
    const QString sql
        = QStringLiteral("SELECT Code, CuCode, CuComp, %3, OilName, %1 FROM Trade WHERE %2")
              .arg(byMonth ? QStringLiteral("substr(DealDate, 1, 7)") : QStringLiteral("''"), where,
                  CandidateAmountSql());
    const bool read = ledger->forEachRow(sql, params, [&](const dao::RowView& row) {
        if (unusual) return;
        const bool compNull = row.isNull(2);
        if (!row.isInteger(0) || !row.isInteger(1) || !(compNull || row.isText(2))
            || !(row.isNull(3) || row.isInteger(3)) || !row.isText(5)) {
            unusual = true;
            return;
        }
        const qint64 code = row.integer(0);
        const qint64 cuCode = row.integer(1);
        if (cuCode != qint32(cuCode)) {
            unusual = true;
            return;
        }
        const std::string_view comp = row.bytes(2);
        // A period holds a few months; the rows come in date order, so the last one met is the
        // likeliest.
        const std::string_view monthText = row.bytes(5);
        qint32 month = qint32(months.size()) - 1;
        if (month < 0 || months[size_t(month)] != monthText) {
            month = 0;
            while (month < qint32(months.size()) && months[size_t(month)] != monthText)
                ++month;
            if (month == qint32(months.size())) months.emplace_back(monthText);
        }
        qint32& first = firstOfCustomer[qint32(cuCode)];
        qint32 i = first;
        qint32 last = -1;
        for (; i >= 0; last = i, i = sums[size_t(i)].next) {
            const Sum& s = sums[size_t(i)];
            if (s.month == month && s.compNull == compNull
                && (compNull || text::sameFoldedAscii(comp, s.compKey)))
                break;
        }
        if (i < 0) {
            i = qint32(sums.size());
            Sum& s = sums.emplace_back();
            s.month = month;
            s.compNull = compNull;
            if (!compNull) s.compKey = text::foldedAscii(comp);
            shown.emplace_back().cuCode = cuCode;
            if (last < 0)
                first = i;
            else
                sums[size_t(last)].next = i;
        }
        Sum& s = sums[size_t(i)];
        if (!row.isNull(3)) s.amount += row.integer(3);
        ++s.rows;
        if (code < s.firstCode) {
            s.firstCode = code;
            Shown& w = shown[size_t(i)];
            w.comp = comp;
            w.oilName = row.bytes(4);
        }
    });
    if (!read) {
        *error = ledger->lastError();
        return PassResult::Failed;
    }
    if (unusual) return PassResult::Unusual;

    std::vector<qint32> order(sums.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qint32(i);
    std::sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
        const Sum& x = sums[size_t(a)];
        const Sum& y = sums[size_t(b)];
        if (x.month != y.month) return months[size_t(x.month)] < months[size_t(y.month)];
        const qint64 cx = shown[size_t(a)].cuCode, cy = shown[size_t(b)].cuCode;
        if (cx != cy) return cx < cy;
        if (x.compNull != y.compNull) return x.compNull;
        return x.compKey < y.compKey;
    });
    out->reserve(qsizetype(order.size()));
    for (qint32 i : order) {
        const Sum& s = sums[size_t(i)];
        const Shown& w = shown[size_t(i)];
        TaxCandidate t;
        const std::string& month = months[size_t(s.month)];
        t.month = QString::fromUtf8(month.data(), qsizetype(month.size()));
        t.cuCode = qint32(w.cuCode);
        if (!s.compNull) t.cuComp = QString::fromUtf8(w.comp.data(), qsizetype(w.comp.size()));
        // As the statement's total() hands it over: a whole sum passed through a double.
        t.amount = qint64(double(s.amount));
        t.oilName = QString::fromUtf8(w.oilName.data(), qsizetype(w.oilName.size()));
        t.rows = s.rows;
        out->append(t);
    }
    return PassResult::Done;
}

} // namespace

void FloorDiv(qint64 n, qint64 d, qint64& q, qint64& r)
{
    q = n / d;
    r = n % d;
    if (r < 0) {
        --q;
        r += d;
    }
}

qint64 VatOnTop(qint64 amount)
{
    qint64 q, r;
    FloorDiv(amount, 10, q, r);
    if (r > 5 || (r == 5 && (q & 1) != 0)) ++q;
    return q;
}

std::optional<VatSplit> SplitVat(qint64 amount, VatMode mode)
{
    if (!fits32(amount)) return std::nullopt;
    VatSplit s;
    switch (mode) {
    case VatMode::Exempt:
        s.supply = qint32(amount);
        s.tax = 0;
        s.total = qint32(amount);
        return s;
    case VatMode::Included: {
        // 10/11 never lies exactly halfway between two whole numbers, so nearest is all there is.
        qint64 q, r;
        FloorDiv(amount * 10, 11, q, r);
        if (2 * r > 11) ++q;
        s.supply = qint32(q);
        s.tax = qint32(amount - q);
        s.total = qint32(amount);
        return s;
    }
    case VatMode::OnTop: {
        const qint64 q = VatOnTop(amount);
        if (!fits32(amount + q)) return std::nullopt;
        s.supply = qint32(amount);
        s.tax = qint32(q);
        s.total = qint32(amount + q);
        return s;
    }
    }
    return std::nullopt;
}

QString CandidateAmountSql(const QString& prefix)
{
    return QStringLiteral("ifnull(%1Trade.SaleAll, 0)").arg(prefix);
}

QString CandidateItemText(const TaxCandidate& candidate, TaxGrouping grouping)
{
    if (grouping == TaxGrouping::ByUnitPrice || candidate.rows <= 1) return candidate.oilName;
    return candidate.oilName + QStringLiteral("외 ") + QString::number(candidate.rows - 1)
        + QStringLiteral("건");
}

QString UnstorableCandidatesText(const QList<TaxCandidate>& refused)
{
    QString message = QStringLiteral("아래 거래처는 금액이 세금계산서에 적을 수 있는 범위를 넘어 목록에 넣지 못했습니다.\r\n"
                                  "기간을 나누어 발행하십시오.\r\n");
    for (const TaxCandidate& t : refused) {
        const QString name = t.cuComp.toString().trimmed();
        message += QStringLiteral("\r\n%1 (거래처 %2)%3 : %4원")
                    .arg(name.isEmpty() ? QStringLiteral("상호 없음") : name)
                    .arg(t.cuCode)
                    .arg(t.month.isEmpty() ? QString() : QStringLiteral(" ") + t.month,
                        text::formatNumber(double(t.amount), QStringLiteral("#,##0")));
    }
    return message;
}

bool LoadTaxCandidates(
    const DbPtr& ledger, const CandidateConditions& c, QList<TaxCandidate>* out, dao::Error* error)
{
    out->clear();
    if (!IsDateText(c.startDate) || !IsDateText(c.lastDate)) {
        *error = { 13, QStringLiteral("형식이 일치하지 않습니다."), QStringLiteral("FrmTax") };
        return false;
    }
    if (!ledger || !ledger->isOpen()) {
        *error = { dao::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"),
            QStringLiteral("FrmTax") };
        return false;
    }
    QString where = openSales(QString());
    QVariantList params { c.startDate, c.lastDate };
    if (c.oilFilter != 0) {
        where += QStringLiteral(" AND OCode = ?");
        params << c.oilFilter;
    }
    // By unit price the quantities are fractions, whose sums depend on the order they are added in:
    // that grouping stays with the statement.
    if (c.grouping != TaxGrouping::ByUnitPrice) {
        switch (sumInOnePass(ledger, c.grouping, where, params, out, error)) {
        case PassResult::Done:
            return true;
        case PassResult::Failed:
            return false;
        case PassResult::Unusual:
            out->clear();
            break;
        }
    }
    // With exactly one min() in the query, the bare OilName comes from the row of the lowest Code:
    // the group's first row.
    QString sql;
    switch (c.grouping) {
    case TaxGrouping::ByUnitPrice:
        sql = QStringLiteral(
            "SELECT '' AS Month, CuCode, CuComp, ifnull(OCode, 0), round(Cost, 2) AS Cost, "
            "sum(%2) AS Amount, min(Code), OilName, total(Quantity) AS Quant, "
            "count(*) AS N FROM Trade WHERE %1 GROUP BY CuCode, CuComp, ifnull(OCode, 0), "
            "round(Cost, 2) ORDER BY CuCode, CuComp, ifnull(OCode, 0), round(Cost, 2)");
        break;
    case TaxGrouping::ByMonth:
        sql = QStringLiteral(
            "SELECT substr(DealDate, 1, 7) AS Month, CuCode, CuComp, 0 AS OCode, NULL AS Cost, "
            "sum(%2) AS Amount, min(Code), OilName, 0 AS Quant, count(*) AS N "
            "FROM Trade WHERE %1 GROUP BY substr(DealDate, 1, 7), CuCode, CuComp "
            "ORDER BY substr(DealDate, 1, 7), CuCode, CuComp");
        break;
    case TaxGrouping::ByPeriod:
        sql = QStringLiteral(
            "SELECT '' AS Month, CuCode, CuComp, 0 AS OCode, NULL AS Cost, "
            "sum(%2) AS Amount, min(Code), OilName, 0 AS Quant, count(*) AS N "
            "FROM Trade WHERE %1 GROUP BY CuCode, CuComp ORDER BY CuCode, CuComp");
        break;
    }
    RsPtr rs = ledger->openSnapshot(sql.arg(where, CandidateAmountSql()), params);
    if (!rs) {
        *error = ledger->lastError();
        return false;
    }
    out->reserve(rs->recordCount());
    for (; !rs->eof(); rs->moveNext()) {
        TaxCandidate t;
        t.month = rs->value(0).toString();
        t.cuCode = rs->value(1).toInt();
        t.cuComp = rs->value(2);
        t.oCode = rs->value(3).toInt();
        t.cost = rs->value(4);
        const QVariant amount = rs->value(5);
        t.amount = amount.typeId() == QMetaType::LongLong ? amount.toLongLong() : qint64(amount.toDouble());
        t.oilName = rs->value(7).toString();
        t.quantity = rs->value(8).toDouble();
        t.rows = rs->value(9).toInt();
        out->append(t);
    }
    return true;
}

CandidateRowsCondition CandidateRows(
    const CandidateConditions& c, const TaxCandidate& t, const QString& prefix)
{
    CandidateRowsCondition r;
    r.where = openSales(prefix);
    r.params = { c.startDate, c.lastDate };
    if (c.oilFilter != 0) {
        r.where += QStringLiteral(" AND %1Trade.OCode = ?").arg(prefix);
        r.params << c.oilFilter;
    }
    // IS: a buyer name or unit price without a value forms its own group and matches it again.
    r.where += QStringLiteral(" AND %1Trade.CuCode = ? AND %1Trade.CuComp IS ?").arg(prefix);
    r.params << t.cuCode << t.cuComp;
    if (c.grouping == TaxGrouping::ByMonth) {
        r.where += QStringLiteral(" AND substr(%1Trade.DealDate, 1, 7) = ?").arg(prefix);
        r.params << t.month;
    } else if (c.grouping == TaxGrouping::ByUnitPrice) {
        r.where += QStringLiteral(" AND ifnull(%1Trade.OCode, 0) = ? AND round(%1Trade.Cost, 2) IS ?")
                       .arg(prefix);
        r.params << t.oCode << t.cost;
    }
    return r;
}
