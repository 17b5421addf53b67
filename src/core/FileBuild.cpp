#include "core/FileBuild.h"

#include "platform/dao/Statistics.h"
#include "platform/shell/Clock.h"
#include "platform/shell/FileErrors.h"
#include "platform/shell/TestHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

shell::TestHook<bool(FileBuildStep)> faultHook;

bool injected(FileBuildStep step)
{
    return faultHook.ask(false, step);
}

const QString kInjected = QStringLiteral("The database engine could not complete the operation.");

// The temporary file with everything the engine may have made beside it.
void removeTemporary(const QString& temp)
{
    for (const QString& suffix : { QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(temp + suffix);
}

} // namespace

namespace {

QString freeBackupName(const QString& target)
{
    const QString stamp = shell::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = QStringLiteral("%1.%2.bak").arg(target, stamp);
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = QStringLiteral("%1.%2-%3.bak").arg(target, stamp).arg(n);
    return name;
}

} // namespace

QString FileBuildStepName(FileBuildStep step)
{
    switch (step) {
    case FileBuildStep::Check:
        return QStringLiteral("확인");
    case FileBuildStep::Copy:
        return QStringLiteral("복사");
    case FileBuildStep::Open:
        return QStringLiteral("열기");
    case FileBuildStep::Statements:
        return QStringLiteral("자료 정리");
    case FileBuildStep::Compact:
        return QStringLiteral("압축");
    case FileBuildStep::Flush:
        return QStringLiteral("기록");
    case FileBuildStep::Keep:
        return QStringLiteral("기존 파일 보관");
    case FileBuildStep::Rename:
        return QStringLiteral("파일 교체");
    }
    return {};
}

QString FileOpenElsewhereText()
{
    return QStringLiteral("다른 곳에서 이 파일을 사용 중입니다. 그 곳에서 파일을 닫은 뒤 다시 하십시오.");
}

void SetFileBuildFaultForTests(std::function<bool(FileBuildStep)> fault)
{
    faultHook.set(std::move(fault));
}

FileBuildResult BuildFileByRename(const QString& source, const QString& target, const FileBuildOptions& options)
{
    FileBuildResult result;
    const QString temp = target + QStringLiteral(".new");
    const auto fail = [&](FileBuildStep step, const QString& file, const QString& text) {
        result.ok = false;
        result.failedStep = step;
        result.file = file;
        result.engineText = text;
        result.keptAs.clear();
        removeTemporary(temp);
        return result;
    };

    // A file the target name already has: kept, never written into. A folder or a file another copy
    // of the program holds cannot be set aside safely.
    const QFileInfo existing(target);
    const bool targetExists = existing.exists() || existing.isSymLink();
    DbPtr holder;
    if (targetExists) {
        if (!options.keepExisting)
            return fail(FileBuildStep::Check, target, QStringLiteral("Database already exists."));
        if (!existing.isFile() || existing.isSymLink())
            return fail(FileBuildStep::Check, target, FileErrorText(EISDIR));
        if (!existing.isWritable()) return fail(FileBuildStep::Check, target, FileErrorText(EACCES));
        // Held exclusively while it is replaced, so no other copy is writing into it meanwhile; a file
        // that is no database at all is kept just the same.
        dao::Error error;
        holder = dao::Database::open(target, true, &error);
        if (!holder && error.number != dao::ErrNotADatabase)
            return fail(FileBuildStep::Check, target, error.description);
        // Idle connections hold no engine lock, yet another copy that has the file open would go on
        // writing into the file set aside.
        if (holder && holder->openedElsewhere()) return fail(FileBuildStep::Check, target, FileOpenElsewhereText());
        if (holder && options.readReplaced && !options.readReplaced(*holder))
            return fail(FileBuildStep::Check, target,
                holder->lastError().isSet() ? holder->lastError().description : kInjected);
    }

    // What an earlier run left half made is no year file of anyone's.
    removeTemporary(temp);
    if (QFileInfo::exists(temp) || QFileInfo(temp).isSymLink())
        return fail(FileBuildStep::Copy, temp, FileErrorText(EEXIST));
    {
        dao::Error error;
        DbPtr from = dao::Database::open(source, false, &error, true);
        if (!from) return fail(FileBuildStep::Copy, source, error.description);
        const bool copied = !injected(FileBuildStep::Copy) && from->backupTo(temp);
        const QString text = copied ? QString() : (from->lastError().isSet() ? from->lastError().description : kInjected);
        from->close();
        if (!copied) return fail(FileBuildStep::Copy, temp, text);
    }

    {
        dao::Error error;
        DbPtr copy = injected(FileBuildStep::Open) ? nullptr : dao::Database::open(temp, false, &error);
        if (!copy) return fail(FileBuildStep::Open, temp, error.isSet() ? error.description : kInjected);
        // Nobody else knows the temporary file, and whatever stops the build here leaves it to be
        // removed: its own writes need no syncing, as the whole file is flushed before it is renamed.
        copy->execute(QStringLiteral("PRAGMA synchronous = OFF"));
        // The compaction writes every page anew, so what the statements remove need not be wiped as
        // it goes (the engine's default here), each wiped page also written to the journal.
        if (options.compact) copy->execute(QStringLiteral("PRAGMA secure_delete = OFF"));
        const auto engineText = [&copy] {
            return copy->lastError().isSet() ? copy->lastError().description : kInjected;
        };
        if (options.statements) {
            dao::Transaction tx(*copy);
            if (!tx.isActive() || !options.statements(*copy) || injected(FileBuildStep::Statements) || !tx.commit()) {
                const QString text = engineText();
                copy->close();
                return fail(FileBuildStep::Statements, temp, text);
            }
        }
        // A new file comes with its planner statistics; a refresh that fails leaves it without them,
        // which slows the planner's choices but loses nothing.
        dao::refreshStatistics(*copy);
        if (options.compact) {
            const int done = injected(FileBuildStep::Compact) ? -1 : copy->execute(QStringLiteral("VACUUM"));
            if (done < 0 || copy->lastError().isSet()) {
                const QString text = engineText();
                copy->close();
                return fail(FileBuildStep::Compact, temp, text);
            }
        }
        copy->close();
    }
    int error = 0;
    // A year file holds the shop's customers and ledger: for the people of the shop, whatever the umask.
    KeepForShop(temp, QFileInfo(target).absolutePath());
    if (injected(FileBuildStep::Flush)) error = EIO;
    if (error || !SyncPathToDisk(temp, false, &error)) return fail(FileBuildStep::Flush, temp, FileErrorText(error));

    // The old file gets a second name before the new one takes its first: at no moment is there no
    // file under the target's name.
    if (targetExists) {
        const QString kept = freeBackupName(target);
        if (injected(FileBuildStep::Keep)) error = EIO;
        if (error || ::link(QFile::encodeName(target).constData(), QFile::encodeName(kept).constData()) != 0) {
            if (!error) error = errno;
            return fail(FileBuildStep::Keep, kept, FileErrorText(error));
        }
        result.keptAs = kept;
    }
    if (injected(FileBuildStep::Rename)) error = EIO;
    // Where there was no file, one that appeared meanwhile (another copy's carry-over into the same
    // year) is not replaced: the build fails and that file stays. The rename reaches the disk with
    // the folder; a folder that cannot be synced only delays it.
    if (!error && !PutAsideInPlace(temp, target, &error, targetExists ? Placing::Replace : Placing::Beside) && !error)
        error = EIO;
    if (error) {
        if (!result.keptAs.isEmpty()) QFile::remove(result.keptAs);
        return fail(FileBuildStep::Rename, target, FileErrorText(error));
    }
    if (holder) holder->close();
    result.ok = true;
    return result;
}
