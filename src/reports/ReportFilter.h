// What a report window's list is asked for, as its filter row stands at a rebuild: the mode and
// class, the counterpart chosen by the last search and the period.
#pragma once

#include "core/Global.h"

#include <QString>
#include <optional>
#include <vector>

struct ReportFilter
{
    int mode = 1; // 0 purchases and suppliers, 1 sales and customers (of class gubun where the report has classes)
    int gubun = CuGeneral;
    // The chosen counterpart; codeFilter without a code matches nothing.
    bool codeFilter = false;
    std::optional<qint64> code;
    // "YYYY-MM-DD" texts; an empty one leaves its side open.
    QString first;
    QString last;
};

// One year file's share of a period: the file and the filter with the period cut to the days of that
// file's year, which are the only days whose lines it holds.
struct PeriodFile
{
    DbPtr db;
    ReportFilter filter;
};

// Whether the lines of the filter are better read by going through the whole year file, in parts
// side by side, than through an index. Only one counterpart's lines are: a period's payments are
// found by the day they were decided, which no index holds, so any period reads them all anyway.
bool ReadStraightThrough(const ReportFilter& filter);
