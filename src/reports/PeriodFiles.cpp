#include "reports/PeriodFiles.h"

#include "core/ModCommon.h"
#include "core/YearFiles.h"
#include "platform/dao/Database.h"

#include <QFileInfo>

std::optional<int> WorkedYear()
{
    return ActiveDB ? YearOfFileName(QFileInfo(ActiveDB->path()).fileName()) : std::nullopt;
}

std::optional<std::vector<PeriodFile>> PeriodYearFiles(const ReportFilter& filter)
{
    if (filter.first.isEmpty() || filter.last.isEmpty()) return std::vector<PeriodFile> { { ActiveDB, filter } };
    QString refusal;
    const std::optional<std::vector<PeriodYearFile>> years = PeriodYearFiles(filter.first, filter.last, &refusal);
    if (!years) {
        ShowError(refusal, AppTitle);
        return std::nullopt;
    }
    // The carried balance of the first day lies in its year's file: without it a list has nothing to
    // start from. A later year without a file has no lines to give.
    const int firstYear = filter.first.left(4).toInt();
    const bool split = WorkedYear() && firstYear > 0 && firstYear <= filter.last.left(4).toInt();
    if (split && (years->empty() || years->front().year != firstYear)) {
        ShowError(QStringLiteral("시작일자에 해당하는 database를 찾을 수 없습니다."), AppTitle);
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
