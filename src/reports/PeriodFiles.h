// Which year files a period's lines lie in: each year file holds only its own year's lines, and the
// balance carried into a period's first day stands in the file of that day's year.
#pragma once

#include "reports/ReportFilter.h"

#include <optional>
#include <vector>

// The year files a list of the filter's period is read from, earliest first, each with the part of
// the period its year holds, by the one rule every window with a period follows (PeriodYearFiles of
// core/YearFiles). A period with an open side is the shared connection's file alone. When the files
// cannot be read the reason is said and nullopt given.
std::optional<std::vector<PeriodFile>> PeriodYearFiles(const ReportFilter& filter);
