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
    const std::optional<int> opened = WorkedYear();
    if (!opened || filter.first.isEmpty() || filter.last.isEmpty()) return std::vector<PeriodFile> { { ActiveDB, filter } };
    const int first = filter.first.left(4).toInt();
    const int last = filter.last.left(4).toInt();
    if (first == *opened && last == *opened) return std::vector<PeriodFile> { { ActiveDB, filter } };
    std::vector<PeriodFile> files;
    for (int year = first; year <= last; ++year) {
        PeriodFile file { ActiveDB, filter };
        if (year != first) file.filter.first = QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0'));
        if (year != last) file.filter.last = QStringLiteral("%1-12-31").arg(year, 4, 10, QLatin1Char('0'));
        if (year != *opened) {
            QString refusal;
            file.db = OpenNeighbourYear(YearFilePath(year), &refusal);
            if (!file.db) {
                // The carried balance of the first day lies in its year's file: without it there is
                // nothing to start from. A later year without a file has no lines to give.
                if (refusal.isEmpty() && year != first) continue;
                ShowError(refusal.isEmpty() ? QStringLiteral("시작일자에 해당하는 database를 찾을 수 없습니다.") : refusal,
                    AppTitle);
                return std::nullopt;
            }
        }
        files.push_back(std::move(file));
    }
    if (files.empty()) return std::vector<PeriodFile> { { ActiveDB, filter } };
    return files;
}
