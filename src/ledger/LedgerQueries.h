// Read-only questions other windows ask of the sales and purchase ledger without opening its window.
#pragma once

#include <QString>

// Oil.Stock of the oil with that Code, read through ActiveDB; 0 when there is no such oil, its stock
// is empty or the code is not a number. Single precision, as the ledger keeps its stock figures.
float OilStock(const QString& sCode);
