// The two lookups every window borrows from the receivables report: a counterpart's display name
// and the balance it carries into a day, one counterpart at a time or all of them in one pass.
// They read the given connection only and show nothing.
#pragma once

#include "core/Global.h"

#include <QHash>
#include <QString>
#include <optional>

// The name the operator knows a counterpart by: C_Name when not empty, else Tel_Home trimmed when
// it holds more than blanks and dashes, else Addr2; "" for a code that matches no row.
QString FindCustomerOn(const DbPtr& db, const QString& sCode);

// The balance carried into sDate ("YYYY-MM-DD"): TotNoPay, with every goods line (SaleAll - Collect)
// dated on or after sDate taken off and every payment (Collect) decided on or after it added back.
// 64-bit: the sum of many 32-bit amounts never wraps.
qint64 PrevTransferOn(const DbPtr& db, const QString& sCode, const QString& sDate);

// PrevTransfer of every counterpart in one pass over the ledger: each Customer code, and each code
// the ledger still carries without a Customer row. nullopt when a query failed.
std::optional<QHash<qint64, qint64>> PrevTransfers(const DbPtr& db, const QString& sDate);

// A code typed into a box or read from a cell as a whole number; nullopt for anything else.
std::optional<qint64> CounterpartCode(const QString& sCode);
