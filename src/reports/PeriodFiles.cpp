#include "reports/PeriodFiles.h"

#include "core/ModCommon.h"
#include "core/YearFiles.h"

std::optional<std::vector<PeriodFile>> PeriodYearFiles(const ReportFilter& filter)
{
    if (filter.first.isEmpty() || filter.last.isEmpty()) return std::vector<PeriodFile> { { ActiveDB, filter } };
    QString refusal;
    const std::optional<std::vector<PeriodYearFile>> years = PeriodYearFiles(filter.first, filter.last, &refusal);
    if (!years) {
        ShowError(refusal, AppTitle);
        return std::nullopt;
    }
    std::vector<PeriodFile> files;
    for (const PeriodYearFile& year : *years) {
        PeriodFile file { year.db, filter };
        file.filter.first = year.first;
        file.filter.last = year.last;
        files.push_back(std::move(file));
    }
    return files;
}
