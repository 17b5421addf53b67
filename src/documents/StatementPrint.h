// Transaction statements printed from the selection store on plain A4: a full sheet per customer
// (21 rows, double-spaced) or half sheets with two copies (14 rows), each value at its character
// column and 1/6-inch line of the program's printer.
#pragma once

#include "documents/DealStore.h"
#include "documents/TaxInvoicePrint.h"

#include <QStringList>

#include <QString>
#include <optional>
#include <vector>

// The statement window's VAT choice: "면세", "포함", "별도".
enum class StatementVat { Exempt, Included, Separate };

// Supply amount and VAT in whole won.
struct StatementSplit
{
    qint64 supply = 0;
    qint64 vat = 0;
    qint64 total = 0;
};

// An item row of amount a: included a x 10/11 to the nearest won and the rest as VAT; separate the VAT
// a/10 with halves to the even neighbour.
StatementSplit StatementRowSplit(qint64 amount, StatementVat mode);
// The totals block of a customer's lines summing to T: included, T/1.1 and T - T/1.1 rounded as the
// amount format rounds them; separate, the VAT the tax invoice puts on T (a tenth, halves to even)
// and T plus that VAT.
StatementSplit StatementTotalsSplit(qint64 sum, StatementVat mode);
// The item rows of a customer's lines of these amounts, in this order, as the statement prints them:
// their VATs add up to the totals block's VAT (and so do their supply amounts), each row's VAT its
// exact share rounded down or up. Where the rows' own rounding (StatementRowSplit) would not add up,
// the won left over goes to the rows with the largest fractions, ties to the row that rounds up by
// itself, then to the earlier row.
QList<StatementSplit> StatementRowsSplit(const QList<qint64>& amounts, StatementVat mode);

struct StatementJob
{
    DealStore* store = nullptr;
    // The year file the buyers and their balances are read from: that of the period's last day
    // (nullptr: the shared connection's).
    DbPtr yearFile;
    // The period's earlier year files, latest first: a buyer registered in one of them after its
    // carry-over, which yearFile does not hold, is read with its balance from the latest holding it.
    std::vector<DbPtr> olderYearFiles;
    TaxSupplier supplier;
    StatementVat vat = StatementVat::Included;
    // The window's oil and staff filters are set: the full sheet orders each customer's lines by
    // them too.
    bool oilFilter = false;
    bool chargeFilter = false;
    int left = 0; // columns
    // Customers no longer registered get no statement; each is noted here once ("code name") and
    // the rest print.
    QStringList* leftOut = nullptr;
    // Set to the message when a figure does not fit its field even set small: nothing is printed.
    QString* refused = nullptr;
};

// Prints every statement of the store as one job and ends it; an empty store prints nothing and
// begins no job. On a failure (error says why) the job is dropped: nothing of it reaches the printer.
bool PrintStatementFull(const StatementJob& job, dao::Error* error);
bool PrintStatementHalf(const StatementJob& job, dao::Error* error);

// Customer.TotNoPay of the code in the year file of db (the shared connection's by default); 0 when
// there is no such customer, nothing when the read failed.
std::optional<qint64> GetCustomerNoPay(qint32 cuCode, const DbPtr& db = nullptr);
