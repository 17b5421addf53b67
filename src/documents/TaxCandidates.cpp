#include "documents/TaxCandidates.h"

#include <QDate>
#include <limits>

namespace {

constexpr qint64 kMin32 = std::numeric_limits<qint32>::min();
constexpr qint64 kMax32 = std::numeric_limits<qint32>::max();

bool fits32(qint64 v)
{
    return v >= kMin32 && v <= kMax32;
}

// Floor division and its remainder (0 <= r < d) for d > 0, also for negative n.
void floorDiv(qint64 n, qint64 d, qint64& q, qint64& r)
{
    q = n / d;
    r = n % d;
    if (r < 0) {
        --q;
        r += d;
    }
}

bool validDate(const QString& text)
{
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// The open sale rows of the period: pending reservations carry no amount yet, and the sale they turn
// into must still be invoiced later, so they are left out.
QString openSales(const QString& prefix)
{
    return QStringLiteral("%1Trade.Section = 1 AND %1Trade.Tax = 0 AND %1Trade.Reserve = 0 "
                          "AND %1Trade.DealDate BETWEEN ? AND ?")
        .arg(prefix);
}

} // namespace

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
        floorDiv(amount * 10, 11, q, r);
        if (2 * r > 11) ++q;
        s.supply = qint32(q);
        s.tax = qint32(amount - q);
        s.total = qint32(amount);
        return s;
    }
    case VatMode::OnTop: {
        qint64 q, r;
        floorDiv(amount, 10, q, r);
        if (r > 5 || (r == 5 && (q & 1) != 0)) ++q;
        if (!fits32(amount + q)) return std::nullopt;
        s.supply = qint32(amount);
        s.tax = qint32(q);
        s.total = qint32(amount + q);
        return s;
    }
    }
    return std::nullopt;
}

QString CandidateItemText(const TaxCandidate& candidate, TaxGrouping grouping)
{
    if (grouping == TaxGrouping::ByUnitPrice || candidate.rows <= 1) return candidate.oilName;
    return candidate.oilName + QStringLiteral("외 ") + QString::number(candidate.rows - 1) + QStringLiteral("건");
}

bool LoadTaxCandidates(const DbPtr& ledger, const CandidateConditions& c, QList<TaxCandidate>* out, dao::Error* error)
{
    out->clear();
    if (!validDate(c.startDate) || !validDate(c.lastDate)) {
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
    // With exactly one min() in the query, the bare OilName comes from the row of the lowest Code:
    // the group's first row.
    QString sql;
    switch (c.grouping) {
    case TaxGrouping::ByUnitPrice:
        sql = QStringLiteral("SELECT '' AS Month, CuCode, CuComp, ifnull(OCode, 0), round(Cost, 2) AS Cost, "
                             "total(ifnull(SaleUnit, 0)) AS Amount, min(Code), OilName, total(Quantity) AS Quant, "
                             "count(*) AS N FROM Trade WHERE %1 GROUP BY CuCode, CuComp, ifnull(OCode, 0), "
                             "round(Cost, 2) ORDER BY CuCode, CuComp, ifnull(OCode, 0), round(Cost, 2)");
        break;
    case TaxGrouping::ByMonth:
        sql = QStringLiteral("SELECT substr(DealDate, 1, 7) AS Month, CuCode, CuComp, 0 AS OCode, NULL AS Cost, "
                             "total(ifnull(SaleUnit, 0)) AS Amount, min(Code), OilName, 0 AS Quant, count(*) AS N "
                             "FROM Trade WHERE %1 GROUP BY substr(DealDate, 1, 7), CuCode, CuComp "
                             "ORDER BY substr(DealDate, 1, 7), CuCode, CuComp");
        break;
    case TaxGrouping::ByPeriod:
        sql = QStringLiteral("SELECT '' AS Month, CuCode, CuComp, 0 AS OCode, NULL AS Cost, "
                             "total(ifnull(SaleUnit, 0)) AS Amount, min(Code), OilName, 0 AS Quant, count(*) AS N "
                             "FROM Trade WHERE %1 GROUP BY CuCode, CuComp ORDER BY CuCode, CuComp");
        break;
    }
    RsPtr rs = ledger->openSnapshot(sql.arg(where), params);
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
        t.amount = qint64(rs->value(5).toDouble());
        t.oilName = rs->value(7).toString();
        t.quantity = rs->value(8).toDouble();
        t.rows = rs->value(9).toInt();
        out->append(t);
    }
    return true;
}

CandidateRowsCondition CandidateRows(const CandidateConditions& c, const TaxCandidate& t, const QString& prefix)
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
        r.where += QStringLiteral(" AND ifnull(%1Trade.OCode, 0) = ? AND round(%1Trade.Cost, 2) IS ?").arg(prefix);
        r.params << t.oCode << t.cost;
    }
    return r;
}
