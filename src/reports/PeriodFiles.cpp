/*
 * Splits a report period across year files and maps one counterpart's code between them.
 * CounterpartsJoined gives each file a map to the latest file's codes; WithCounterpartCodes uses
 * it to put each file's own code into its filter.
 */
#include "reports/PeriodFiles.h"

#include "core/ModCommon.h"
#include "core/YearFiles.h"
#include "core/YearPair.h"

std::optional<std::vector<PeriodFile>> PeriodYearFiles(const ReportFilter& filter)
{
    // A period with an open end cannot be split by year, so the shared file is read with the
    // filter unchanged.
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

std::vector<QHash<qint64, qint64>> CounterpartsJoined(const std::vector<PeriodFile>& files)
{
    std::vector<QHash<qint64, qint64>> joined(files.size());
    if (files.size() < 2) return joined;
    // Runs from the second-to-last file back to the first, so each map is composed with the newer
    // map already built.
    for (size_t i = files.size() - 1; i-- > 0;) {
        const DbPtr& newer = files[i + 1].db;
        if (!newer || files[i].filter.first.isEmpty()) continue;
        const QHash<qint64, qint64> next = JoinedCounterparts(*newer, YearFileName(files[i].filter.first.left(4).toInt()));
        for (auto at = next.cbegin(); at != next.cend(); ++at)
            joined[i].insert(at.key(), joined[i + 1].value(*at, *at));
    }
    return joined;
}

std::vector<qint64> CounterpartCodes(const std::vector<QHash<qint64, qint64>>& joined, qint64 code)
{
    qint64 latest = code;
    for (const QHash<qint64, qint64>& file : joined)
        if (const auto to = file.constFind(code); to != file.cend()) {
            latest = *to;
            break;
        }
    std::vector<qint64> codes;
    for (const QHash<qint64, qint64>& file : joined) {
        // For the example above, the files get 5, 12 and 30.
        qint64 own = latest;
        for (auto at = file.cbegin(); at != file.cend(); ++at)
            if (*at == latest) {
                own = at.key();
                break;
            }
        codes.push_back(own);
    }
    return codes;
}

std::vector<PeriodFile> WithCounterpartCodes(std::vector<PeriodFile> files, const std::vector<QHash<qint64, qint64>>& joined)
{
    // joined must have one map per file, since codes is indexed by file.
    if (files.empty() || !files.front().filter.code) return files;
    const std::vector<qint64> codes = CounterpartCodes(joined, *files.front().filter.code);
    for (size_t i = 0; i < files.size(); ++i)
        files[i].filter.code = codes[i];
    return files;
}
