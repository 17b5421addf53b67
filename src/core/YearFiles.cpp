#include "core/YearFiles.h"

#include "core/Global.h"
#include "core/SchemaUpgrade.h"
#include "platform/dao/Database.h"

#include <QFileInfo>
#include <QRegularExpression>

YearNews& YearNews::hub()
{
    static YearNews news;
    return news;
}

void TellYearOpened()
{
    emit YearNews::hub().opened();
}

std::optional<int> YearOf(const DbPtr& db)
{
    if (!db) return std::nullopt;
    return YearOfFileName(QFileInfo(db->path()).fileName());
}

QString CaptionWithYear(const QString& caption, const DbPtr& db)
{
    const std::optional<int> year = YearOf(db);
    return year ? QStringLiteral("%1 (%2년)").arg(caption).arg(*year) : caption;
}

QString YearFileName(int year)
{
    return QStringLiteral("OIL%1.MDB").arg(year);
}

std::optional<int> YearOfFileName(const QString& fileName)
{
    static const QRegularExpression kName(QStringLiteral("^OIL(\\d{4})\\.MDB$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kName.match(fileName);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toInt();
}

QString YearFilePath(int year)
{
    return dao::resolvePathNoCase(JoinPath(DBFolder, YearFileName(year)));
}

dao::Error YearFileRefusal(const dao::Error& e, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (e.number) {
    case dao::ErrNotADatabase:
        return { e.number, QStringLiteral("%1 파일을 읽을 수 없습니다. 자료 파일 형식이 아닙니다.").arg(name), e.source };
    case dao::ErrCurrentlyLocked:
    case dao::ErrExclusivelyLocked: {
        // The layer's own busy words stand (they may say what was not saved); the engine's English
        // for a file held exclusively becomes them.
        const QString busy = e.number == dao::ErrCurrentlyLocked
            ? e.description
            : QStringLiteral("다른 사용자가 자료를 사용 중입니다. 잠시 후 다시 하십시오.");
        return { dao::ErrCurrentlyLocked, busy + QStringLiteral("\r\n") + QStringLiteral("파일 : ") + name, e.source };
    }
    default:
        return e;
    }
}

QString NeighbourYearRefusal(const QString& path, const dao::Error& e)
{
    const QString name = QFileInfo(path).fileName();
    const QString cannot = QStringLiteral("%1 파일을 읽을 수 없습니다. ").arg(name);
    switch (e.number) {
    case dao::ErrNotADatabase:
    case dao::ErrCurrentlyLocked:
    case dao::ErrExclusivelyLocked:
        return YearFileRefusal(e, path).description;
    case dao::ErrDamaged:
        return cannot + QStringLiteral("파일이 손상되었거나 잘려 있습니다.");
    case dao::ErrObjectNotFound:
    case dao::ErrTooFewParameters:
    case dao::ErrItemNotFound:
        return cannot + QStringLiteral("연도 자료 파일의 형식이 아닙니다.");
    default:
        return cannot + QStringLiteral("파일을 열거나 읽을 권한이 없거나, 파일에 문제가 있습니다.");
    }
}

namespace {

// A file an earlier version left ('54,000' as text, an older layout) is read as this year's is: after
// the start-up's own pass, with its wait for another desk's write and its refusal of a file that
// cannot be changed. Read as stored, the engine's sums would take such a figure in part. Then opened
// again, read-only.
DbPtr putInFormAndReopen(const QString& path, QString* refusal)
{
    dao::Error error;
    DbPtr writable = dao::Database::open(path, false, &error);
    if (!writable) {
        *refusal = NeighbourYearRefusal(path, error);
        return nullptr;
    }
    dao::Error failure;
    if (!UpgradeYearFile(writable, &failure)) {
        switch (failure.number) {
        case dao::ErrFileReadOnly:
        case dao::ErrCurrentlyLocked:
        case dao::ErrExclusivelyLocked:
        case dao::ErrDiskFull:
        case dao::ErrWaitStopped:
            *refusal = QStringLiteral("%1 파일을 읽을 수 없습니다. 연도 파일을 이 판의 형식으로 바꾸지 못해 파일을 그대로 "
                                      "두었습니다.\r\n%2")
                           .arg(QFileInfo(path).fileName(), YearFileUpgradeReason(failure));
            break;
        default:
            // Its tables in another form than a year file's: said as a reader finding them would.
            *refusal = NeighbourYearRefusal(path, failure);
            break;
        }
        return nullptr;
    }
    writable.reset();
    DbPtr db = dao::Database::open(path, false, &error, true);
    if (!db) *refusal = NeighbourYearRefusal(path, error);
    return db;
}

} // namespace

DbPtr OpenNeighbourYear(const QString& path, QString* refusal)
{
    refusal->clear();
    const QFileInfo info(path);
    const QString cannot = QStringLiteral("%1 파일을 읽을 수 없습니다. ").arg(info.fileName());
    if (!info.exists()) {
        // A link whose file is gone is a file there that cannot be read, not a year without a file.
        if (info.isSymLink()) *refusal = cannot + QStringLiteral("바로 가기가 가리키는 파일이 없습니다.");
        return nullptr;
    }
    if (!info.isFile()) {
        *refusal = cannot + QStringLiteral("파일이 아니라 폴더입니다.");
        return nullptr;
    }
    if (!info.isReadable()) {
        *refusal = cannot + QStringLiteral("파일을 읽을 권한이 없습니다.");
        return nullptr;
    }
    dao::Error error;
    DbPtr db = dao::Database::open(path, false, &error, true);
    if (!db) {
        *refusal = NeighbourYearRefusal(path, error);
        return nullptr;
    }
    for (const char* table : { "Trade", "Customer", "Oil", "Charge" }) {
        if (!db->findTable(QString::fromLatin1(table))) {
            *refusal = db->lastError().isSet() ? NeighbourYearRefusal(path, db->lastError())
                                               : cannot + QStringLiteral("연도 자료 파일이 아닙니다. 자료 표가 빠져 있습니다.");
            return nullptr;
        }
    }
    // A file cut short still opens: its pages past the end are what the header promises and the disk
    // no longer holds.
    const qint64 pages = db->scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    const qint64 pageSize = db->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    if (db->lastError().isSet()) {
        *refusal = NeighbourYearRefusal(path, db->lastError());
        return nullptr;
    }
    if (pages * pageSize > info.size()) {
        *refusal = cannot + QStringLiteral("파일이 손상되었거나 잘려 있습니다.");
        return nullptr;
    }
    db->scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Trade LIMIT 1)"));
    if (db->lastError().isSet()) {
        *refusal = NeighbourYearRefusal(path, db->lastError());
        return nullptr;
    }
    if (!YearFileUpgradeDue(db)) return db;
    db.reset();
    return putInFormAndReopen(path, refusal);
}

DbPtr YearFileToRead(const QString& path, QString* refusal)
{
    if (ActiveDB && QFileInfo(ActiveDB->path()) == QFileInfo(path)) {
        refusal->clear();
        return ActiveDB;
    }
    return OpenNeighbourYear(path, refusal);
}

DbPtr OpenYearFileToRead(const QString& path, dao::Error* error)
{
    DbPtr db = dao::Database::open(path, false, error, true);
    if (!db || !YearFileUpgradeDue(db)) return db;
    db.reset();
    QString refusal;
    db = putInFormAndReopen(path, &refusal);
    if (!db && error) *error = { dao::ErrFileReadOnly, refusal, QStringLiteral("DAO.Database") };
    return db;
}

QString NeighbourYearReadRefusal(const DbPtr& db, const QString& path, const QStringList& statements)
{
    for (const QString& sql : statements)
        if (!db->prepareStatement(sql)) return NeighbourYearRefusal(path, db->lastError());
    return QString();
}

QString NeighbourYearRefusal(const QString& path)
{
    QString refusal;
    OpenNeighbourYear(path, &refusal);
    return refusal;
}

std::optional<std::vector<PeriodYearFile>> PeriodYearFiles(const QString& first, const QString& last, QString* refusal)
{
    if (refusal) refusal->clear();
    const bool shared = ActiveDB && ActiveDB->isOpen();
    // The year the shared connection's file names; 0 when it names none.
    const int openedYear = shared ? YearOf(ActiveDB).value_or(0) : 0;
    const int firstYear = first.left(4).toInt();
    const int lastYear = last.left(4).toInt();
    if (openedYear == 0 || firstYear <= 0 || lastYear < firstYear)
        return std::vector<PeriodYearFile> { { openedYear, first, last, shared ? ActiveDB->path() : QString(), ActiveDB } };
    std::vector<PeriodYearFile> files;
    for (int year = firstYear; year <= lastYear; ++year) {
        PeriodYearFile file;
        file.year = year;
        file.first = year == firstYear ? first : QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0'));
        file.last = year == lastYear ? last : QStringLiteral("%1-12-31").arg(year, 4, 10, QLatin1Char('0'));
        if (year == openedYear) {
            file.path = ActiveDB->path();
            file.db = ActiveDB;
        } else {
            file.path = YearFilePath(year);
            QString why;
            file.db = OpenNeighbourYear(file.path, &why);
            // The balance carried into the first day stands in its year's file: without it there is
            // nothing to start from, and the later years' lines alone are not the period's. A later
            // year without a file has no lines to give.
            if (!file.db && why.isEmpty() && year == firstYear)
                why = QStringLiteral("시작일자에 해당하는 database를 찾을 수 없습니다.");
            if (!file.db) {
                if (why.isEmpty()) continue;
                if (refusal) *refusal = why;
                return std::nullopt;
            }
        }
        files.push_back(std::move(file));
    }
    return files;
}
