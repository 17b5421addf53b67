// Reading the numbers of a line's cells for the cell writes and line changes, with the refusals of
// input that cannot be written: a text that is no number, an amount beyond what the column holds.
#pragma once

#include "core/EntryLimits.h"
#include "ledger/LedgerBook.h"

#include <optional>

// Why a number cell refused what was typed: a number beyond what the column holds, or no number.
QString EntryRefusal(const QString& typed);

// Reads cells one after another; the first cell that cannot be taken leaves its refusal, and the
// values read after it are 0. The caller asks `refusal` once, before anything is written.
class LineValues
{
public:
    explicit LineValues(const TradeLine& line)
        : m_line(line)
    {
    }

    // A number is required.
    double decimal(int cell);
    // A quantity: a number within ±MaxQuantity once held to two decimals.
    double quantity(int cell);
    // The unit price; an empty price cell counts as 0, as a new line has none before its oil and the
    // grid shows nothing for 0 while the cell is edited.
    double price();
    // An amount in whole won, halves to even; an empty amount cell counts as 0 (the grid's numeric
    // cells show nothing for 0 while they are edited).
    qint64 won(int cell);
    // A computed amount (gross, net, unpaid) must fit the 32-bit money columns.
    qint64 fits(qint64 amount);
    // A computed quantity must be one a line may carry.
    double fitsLitres(double quantity);

    const std::optional<QString>& refusal() const { return m_refusal; }

private:
    const TradeLine& m_line;
    std::optional<QString> m_refusal;
};

// A purchase or sale line (not a payment, an opening balance or an opening stock). Its stock deltas
// go in the direction of its stored kind: a sale takes litres out, a purchase brings them in.
inline bool IsGoodsRow(const TradeRow& row)
{
    return row.Section == SectionSale || row.Section == SectionPurchase;
}

inline bool IsEntryRow(const TradeRow& row)
{
    return IsGoodsRow(row) || row.isPayment();
}

// One write of an existing line, composed as the top of LedgerBook.h says: the transaction, the
// check that the row still holds what the line shows (RefuseStaleLine), the stored row (which must be of a kind `kind` accepts; a row gone meanwhile or of another kind fails
// with `failure`), then `body` (refusals, the row, the deltas), which writes the cells it
// recomputes into the line it is given. Only a committed write reaches the caller's line; a refused
// or failed one hands the line back as the ledger holds the row. A line without a row is left alone.
template <typename Kind, typename Body>
LedgerOutcome RunLineWrite(dao::Database& db, TradeLine& line, const QString& failure, Kind kind, Body body)
{
    if (!line.hasRow()) return {};
    dao::Transaction tx(db);
    if (!tx.isActive()) return FailedOn(db, failure);
    if (std::optional<LedgerOutcome> stale = RefuseStaleLine(db, line, failure)) return *stale;
    const std::optional<TradeRow> before = ReadTradeRow(db, line.cell(TradeLine::CellCode));
    if (!before) return FailedOn(db, failure);
    if (!kind(*before)) {
        FillLineFromRow(*before, line);
        return FailedOn(db, failure);
    }
    TradeLine shown = line;
    LedgerOutcome out = body(*before, shown);
    if (out.done())
        if (std::optional<LedgerOutcome> invoiced = RefuseInvoicedChange(db, *before, failure)) out = *invoiced;
    if (out.done()) {
        // The line shows the row as written: the next write from it is checked against that.
        shown.Stamp = TradeRowShape().read(db, before->Code);
        if (!shown.Stamp) out = FailedOn(db, failure);
    }
    if (out.done() && !tx.commit()) out = FailedOn(db, failure);
    if (out.done())
        line = shown;
    else
        FillLineFromRow(*before, line);
    return out;
}
