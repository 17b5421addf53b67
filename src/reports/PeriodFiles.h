// Which year files a period's lines lie in: each year file holds only its own year's lines, and the
// balance carried into a period's first day stands in the file of that day's year.
#pragma once

#include "reports/ReportFilter.h"

#include <QHash>
#include <optional>
#include <vector>

// The year files a list of the filter's period is read from, earliest first, each with the part of
// the period its year holds, by the one rule every window with a period follows (PeriodYearFiles of
// core/YearFiles). A period with an open side is the shared connection's file alone. When the files
// cannot be read the reason is said and nullopt given.
std::optional<std::vector<PeriodFile>> PeriodYearFiles(const ReportFilter& filter);

// The counterparts a re-carry joined: the old year's record and the one registered again in the next
// year under another code, which the operator said are one. For each of the files, its codes that
// stand for another code's counterpart in the latest file, with that code; the latest file's own is
// empty. A file whose mark cannot be read joins nothing.
std::vector<QHash<qint64, qint64>> CounterpartsJoined(const std::vector<PeriodFile>& files);
// The code each file knows the counterpart of code by (code being any file's), by those joins.
std::vector<qint64> CounterpartCodes(const std::vector<QHash<qint64, qint64>>& joined, qint64 code);
// The files with the chosen counterpart's code in each one's filter, by those joins.
std::vector<PeriodFile> WithCounterpartCodes(
    std::vector<PeriodFile> files, const std::vector<QHash<qint64, qint64>>& joined);
