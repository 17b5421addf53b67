// The codes of ledger rows (Trade.Code), customers and suppliers (Customer.Code), staff and vehicles
// (Charge.Code) and oils (Oil.Code). Tax invoices, other years' files and other copies of the program remember rows by
// these codes, so a code once handed out is never handed out again in its file, even after its row is
// deleted: every year file keeps, per kind, the highest code it ever gave (tables TradeCodeMark,
// CustomerCodeMark, ChargeCodeMark and OilCodeMark, one row each). A deletion raises the mark by itself (a trigger
// of the file, so rows deleted by any program count), an open and the first code a connection takes
// raise it to what the rows and the tax invoices name, and the carry-over hands the marks on to the
// next year's file. After the carry-over two year files are one world for customers, staff and oils
// (the re-carry, its stock step and last year's panel match records by code): such a code is new to
// the nearest year files on either side of the one it is taken in, too.
#pragma once

#include "core/Global.h"
#include "platform/dao/DaoError.h"

#include <memory>
#include <optional>
#include <vector>

enum class CodeKind { Trade, Customer, Charge, Oil };

// The highest code of each kind known to be handed out; nothing: none yet.
struct CodeMarks
{
    std::optional<qint64> trade;
    std::optional<qint64> customer;
    std::optional<qint64> charge;
    std::optional<qint64> oil;

    // Each kind the higher of the two.
    void raise(const CodeMarks& other);
};

// The code the next new row will get, without taking it. Nothing when the file cannot be read or
// its codes are used up (the next one would not fit in 32 bits).
std::optional<qint32> PeekTradeCode(dao::Database& db);

// Takes a code for a row about to be inserted and moves the mark past it. It must run inside the
// transaction of that insert, so the code and the row commit or roll back together. `wanted`, when
// no code up to it has been handed out yet, is the one taken; otherwise the next free one is.
// Nothing when the mark cannot be read or written, or the codes are used up.
std::optional<qint32> TakeTradeCode(dao::Database& db, std::optional<qint32> wanted = std::nullopt);

// The transaction of a write that registers a new customer or supplier (CodeKind::Customer), staff
// member or vehicle (CodeKind::Charge) or oil (CodeKind::Oil); their codes start at 1. The nearest
// year files before and after this one, where there are any, number them as one with it: a code taken
// here is above the marks and codes of those files too, and raises their marks. Their write locks are
// taken with this file's, the oldest year first, so two desks registering in two of the files at once
// wait for each other and never hold one lock each. A file beside it that cannot be written is only
// read; one that cannot be read (no database, not a year file) refuses the transaction, as does
// another copy holding it past the wait, in words that name the file.
class SharedCodeTransaction
{
public:
    explicit SharedCodeTransaction(dao::Database& db);
    ~SharedCodeTransaction();
    SharedCodeTransaction(const SharedCodeTransaction&) = delete;
    SharedCodeTransaction& operator=(const SharedCodeTransaction&) = delete;

    // False when a file could not be opened or its lock taken (error() says why).
    bool isActive() const { return m_active; }
    // Takes a code for the row about to be inserted in this file; nothing when a mark cannot be read
    // or written, or the codes are used up.
    std::optional<qint32> take(CodeKind kind);
    // The other years' marks first: a failure after them leaves a code unused, never one used twice.
    bool commit();
    // What went wrong last, in whichever file.
    dao::Error error() const;

private:
    struct Side;
    bool fail(const dao::Error& error);

    dao::Database& m_db;
    std::vector<Side> m_sides;
    std::unique_ptr<dao::Transaction> m_tx;
    dao::Error m_error;
    bool m_active = false;
};

// Makes sure the file keeps its marks (an older file gets the tables and the triggers) and raises
// each mark to the highest code its rows hold and, for a file of the data folder, the tax invoices
// name. Run at every open for writing: a file put back from an older copy, or written by a program
// that knows no marks, may be behind. False when it could not be done (the file is left as it was).
bool EnsureCodeMarks(dao::Database& db);

// The marks of a file and the codes its rows hold, the higher of each; nothing when unreadable.
std::optional<CodeMarks> HandedOutCodes(dao::Database& db);

// The codes the tax-invoice register of the data folder names: the ledger codes of that year file
// (its name without regard to case) and every buyer's code. Nothing when the register cannot be read.
std::optional<CodeMarks> InvoicedCodes(const QString& yearFileName);

// The tax-invoice register of a folder (dbTax.mdb), opened read-only: nullptr when the folder holds
// none, nothing when it is there but cannot be opened (error tells why).
std::optional<DbPtr> OpenTaxRegisterToRead(const QString& folder, dao::Error* error = nullptr);

// The serial of the invoice the register of the data folder says holds the ledger line of that code
// in that year file (its name without regard to case); "" when no invoice names it, nothing when the
// register cannot be read.
std::optional<QString> InvoiceHoldingLine(const QString& yearFileName, qint64 code);

// Raises each mark of the file to at least the given code; never lowers one. Runs in the caller's
// transaction, if any.
bool RaiseCodeMarks(dao::Database& db, const CodeMarks& to);

// Drops (false) or restores (true) the triggers by which deletions raise the marks. Only for a file
// being rebuilt that raises its marks itself first: emptying a table with the triggers in place goes
// row by row.
bool SetCodeMarkTriggers(dao::Database& db, bool on);
