// The name by which the operator knows a counterpart, from its Code: the trade name, else the
// telephone number, else the street address. Reads the shared connection and nothing else.
#pragma once

#include <QString>

// "" when no counterpart has that Code (or all three are empty).
QString FindCustomer(const QString& sCode);
