// The codes of ledger rows (Trade.Code). Tax invoices and other copies of the program remember rows
// by code, so a code once handed out is never handed out again in its file, even after its row is
// deleted: every year file keeps the highest code it ever gave (table TradeCodeMark, one row).
#pragma once

#include "core/Global.h"

#include <optional>

// The code the next new row will get, without taking it. Nothing when the file cannot be read or
// its codes are used up (the next one would not fit in 32 bits).
std::optional<qint32> PeekTradeCode(dao::Database& db);

// Takes a code for a row about to be inserted and moves the mark past it. It must run inside the
// transaction of that insert, so the code and the row commit or roll back together. `wanted`, when
// no code up to it has been handed out yet, is the one taken; otherwise the next free one is.
// Nothing when the mark cannot be read or written, or the codes are used up.
std::optional<qint32> TakeTradeCode(dao::Database& db, std::optional<qint32> wanted = std::nullopt);

// Gives a file that has no mark yet its mark: the highest code its Trade holds or a ledger-made tax
// invoice in dbTax.mdb remembers for this file. Codes of rows deleted before the file had a mark are
// known only that way. False when it could not be done (the file is left as it was).
bool EnsureTradeCodeMark(dao::Database& db);
