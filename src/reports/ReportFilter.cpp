/*
 * Reads the whole year file straight through whenever no counterpart code is chosen.
 */
#include "reports/ReportFilter.h"

bool ReadStraightThrough(const ReportFilter& filter)
{
    return !filter.code;
}
