// The name the operator knows a counterpart by, for every window that shows the one a search chose,
// and the code such a window holds, read as a number. They read the given connection only and show
// nothing.
#pragma once

#include "core/Global.h"

#include <QString>
#include <optional>

// C_Name when not empty, else Tel_Home trimmed when it holds more than blanks and dashes, else
// Addr2; "" for a code that matches no row.
QString FindCustomerOn(const DbPtr& db, const QString& sCode);

// A code typed into a box or read from a cell as a whole number; nullopt for anything else.
std::optional<qint64> CounterpartCode(const QString& sCode);
