// Which year files a period's lines lie in: each year file holds only its own year's lines, and the
// balance carried into a period's first day stands in the file of that day's year.
#pragma once

#include "reports/ReportFilter.h"

#include <optional>
#include <vector>

// The year files a list of the filter's period is read from, earliest first, each with the part of
// the period its year holds: the shared connection for its own year, the other years' files only
// read. A period with an open side, or lying in the shared connection's year, is that file alone. A
// period of other years is read from their files, never from the one worked in. A first year without
// a file, or any year's file that is there but cannot be read, is said and gives nullopt; a later
// year without a file has no lines to give.
std::optional<std::vector<PeriodFile>> PeriodYearFiles(const ReportFilter& filter);

// The year of the file the shared connection holds; nothing when its name is no year file's.
std::optional<int> WorkedYear();
