// The balance a counterpart carries into a day, and the register's balances it starts from, with
// the customers' name lookup beside it. They read the given connection only and show nothing.
#pragma once

#include "core/Global.h"
#include "customers/FindCustomer.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

// A whole figure a sum or a column gave; a Null (no lines) reads as 0.
qint64 WholeOf(const QVariant& v);

// The balance carried into sDate ("YYYY-MM-DD"): TotNoPay, with every goods line (SaleAll - Collect)
// dated on or after sDate taken off and every payment decided on or after it added back as the ledger
// took it off, Collect + DC.
// 64-bit: the sum of many 32-bit amounts never wraps.
qint64 PrevTransferOn(const DbPtr& db, const QString& sCode, const QString& sDate);

// Every Customer's TotNoPay by its code; nullopt when the query failed.
std::optional<QHash<qint64, qint64>> RegisterBalances(const DbPtr& db);
