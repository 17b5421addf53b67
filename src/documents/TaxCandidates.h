// Candidate tax invoices: the open sales of a period summed per buyer (by unit price, by month or over
// the whole period), the value-added tax split of an amount, and the ledger rows a candidate summed.
#pragma once

#include "core/Global.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

// Trade.Tax and 세금계산서.DealSeq.
enum TaxState { TaxOpen = 0, TaxIssued = 1 };
enum DealSeqKind { DealSeqTrade = 0, DealSeqManual = 1 };

// How candidates are formed: by unit price (the "단가별" box), else by month or over the period.
enum class TaxGrouping { ByUnitPrice, ByMonth, ByPeriod };

// The tax option: amounts hold the tax, the tax comes on top, or no tax at all.
enum class VatMode { Included, OnTop, Exempt };

struct VatSplit
{
    qint32 supply = 0;
    qint32 tax = 0;
    qint32 total = 0;
};

// Floor division and its remainder (0 <= r < d) for d > 0, also for a negative n.
void FloorDiv(qint64 n, qint64 d, qint64& q, qint64& r);

// The tax put on top of an amount: a tenth, rounded to the nearest won with an exact half going to the
// even neighbour. Every paper that adds the tax to an amount states this one figure for it.
qint64 VatOnTop(qint64 amount);

// Supply, tax and total of a summed amount, in whole numbers only (no binary fractions): tax included
// takes supply = 10/11 of the amount rounded to the nearest won, tax on top a tenth rounded with
// halves to even. Nothing when the amount or a result leaves the 32-bit range.
std::optional<VatSplit> SplitVat(qint64 amount, VatMode mode);

// The conditions a candidate list was loaded under; they, not what the boxes show later, say which
// rows an invoice from that list covers.
struct CandidateConditions
{
    TaxGrouping grouping = TaxGrouping::ByUnitPrice;
    QString startDate; // first day, "YYYY-MM-DD"
    QString lastDate; // last day, "YYYY-MM-DD", included
    qint32 oilFilter = 0; // Oil.Code; 0 = every oil
};

// One candidate invoice. month is filled by month only; oCode, cost and quantity by unit price only.
struct TaxCandidate
{
    QString month;
    qint32 cuCode = 0;
    QVariant cuComp; // as the ledger rows hold it (may be Null)
    qint32 oCode = 0;
    QVariant cost; // the unit price at two decimals (Null when the rows have none)
    qint64 amount = 0; // Σ SaleAll: what the buyer was charged, as the balance counts it
    QString oilName; // of the group's first row
    double quantity = 0;
    int rows = 0;
};

// What a candidate sums over its rows, as an expression on table `prefix`Trade: the amount the buyer
// was charged, the line's net amount as its balance and its statement count it (a Null counting 0).
QString CandidateAmountSql(const QString& prefix = {});

// The item text of the grid and the invoice: the first oil's name, and "외 n건" for the further rows
// of a month or period.
QString CandidateItemText(const TaxCandidate& candidate, TaxGrouping grouping);

// The refusal of the candidates whose amount (or total with its tax) lies beyond what an invoice
// holds: each buyer named with its code and amount, so none is left out of the list unsaid.
QString UnstorableCandidatesText(const QList<TaxCandidate>& refused);

// Reads the candidates of the ledger file. False when the query failed (error says why).
bool LoadTaxCandidates(const DbPtr& ledger, const CandidateConditions& conditions, QList<TaxCandidate>* out,
    dao::Error* error);

// The ledger rows one candidate summed, as a condition on table `prefix`Trade with its parameters:
// open sale rows (pending reservations aside) of the period and oil filter, of that buyer, narrowed to
// the month (by month) or to the oil and unit price (by unit price).
struct CandidateRowsCondition
{
    QString where;
    QVariantList params;
};
CandidateRowsCondition CandidateRows(
    const CandidateConditions& conditions, const TaxCandidate& candidate, const QString& prefix = {});
