#include "core/RestoreSwap.h"

#include "core/DataFolderLock.h"
#include "platform/shell/FileErrors.h"
#include "platform/shell/TestHooks.h"
#include "platform/dao/Database.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kAsidePrefix = QStringLiteral("복구전-");
const QString kStagingPrefix = QStringLiteral("복구중-");
// Journals naming their folders by the data folder's names inside it; earlier versions wrote whole
// paths, their staging folder beside the data folder.
const QByteArray kHeader = "Orvane restore journal 2";
const QByteArray kOlderHeader = "Orvane restore journal 1";
const QString kOlderStagingInfix = QStringLiteral(".복구중-");

shell::TestHook<bool(int)> stopHook;

QByteArray local(const QString& path) { return QFile::encodeName(path); }

QString folderPath(const QString& dataFolder) { return DataFolderPath(dataFolder); }

// Whether anything, even a dangling link, has that name.
bool present(const QString& path)
{
    struct stat st;
    return ::lstat(local(path).constData(), &st) == 0;
}

QString join(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// Whether the path is a folder itself, not a link to one: what is removed or filled must be ours.
bool realFolder(const QString& path)
{
    struct stat st;
    return ::lstat(local(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes a folder of ours with what it holds; a link in its place is left alone, so nothing it
// points to goes with it.
void removeFolder(const QString& path)
{
    if (realFolder(path)) QDir(path).removeRecursively();
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa;
    struct stat sb;
    return ::lstat(local(a).constData(), &sa) == 0 && ::lstat(local(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool move(const QString& from, const QString& to, QString* why)
{
    const int error = RenameNoReplace(from, to);
    if (!error) return true;
    *why = QFileInfo(from).fileName() + QStringLiteral(" 파일을 옮기지 못했습니다: ") + FileErrorText(error);
    return false;
}

bool isStamp(const QString& text)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{8}-\\d{6}$"));
    return stamp.match(text).hasMatch();
}

// A file of the data folder as a journal may name it: a name alone, never a path.
bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Only this data folder's own staging folder (inside it; beside it for an earlier version's journal)
// and aside folder inside it, and file names without a path: a journal naming anything else (damaged,
// or another folder's) is not followed.
bool ownPlan(const RestoreSwapPlan& plan, bool older = false)
{
    const QString stagingLead = older ? plan.dataFolder + kOlderStagingInfix : join(plan.dataFolder, kStagingPrefix);
    const QString asideLead = plan.dataFolder + QLatin1Char('/') + kAsidePrefix;
    if (!plan.staging.startsWith(stagingLead) || !isStamp(plan.staging.mid(stagingLead.size()))) return false;
    if (!plan.aside.startsWith(asideLead) || !isStamp(plan.aside.mid(asideLead.size()))) return false;
    // The folders themselves, not links to others: files are moved through them and they are removed.
    if ((present(plan.staging) && !realFolder(plan.staging)) || (present(plan.aside) && !realFolder(plan.aside)))
        return false;
    return std::all_of(plan.current.cbegin(), plan.current.cend(), plainName)
        && std::all_of(plan.restored.cbegin(), plan.restored.cend(), plainName);
}

void syncFolders(const RestoreSwapPlan& plan)
{
    int error = 0;
    for (const QString& folder : { plan.dataFolder, plan.aside, plan.staging })
        if (QFileInfo(folder).isDir()) SyncPathToDisk(folder, true, &error);
}

// The steps that are left of the swap: the current files aside, then the restored ones in. A name
// already moved is passed over, so it serves a swap that starts and one that resumes alike. `after`
// is told of each rename; true stops there.
bool rollForward(const RestoreSwapPlan& plan, const std::function<bool()>& after, bool* stopped, QString* why)
{
    if (present(plan.aside) ? !realFolder(plan.aside) : !QDir().mkdir(plan.aside)) {
        *why = QStringLiteral("현재 자료를 보관할 폴더를 만들 수 없습니다: ") + plan.aside;
        return false;
    }
    KeepFolderForShop(plan.aside, plan.dataFolder);
    for (const QString& name : plan.current) {
        const QString from = join(plan.dataFolder, name);
        const QString to = join(plan.aside, name);
        // Already aside; unless a move by link was cut short and both names are the one file.
        if (!present(from) || (present(to) && !sameFile(from, to))) continue;
        if (!move(from, to, why)) return false;
        if (after && after()) return *stopped = true, false;
    }
    for (const QString& name : plan.restored) {
        if (!present(join(plan.staging, name))) continue;
        if (!move(join(plan.staging, name), join(plan.dataFolder, name), why)) return false;
        if (after && after()) return *stopped = true, false;
    }
    syncFolders(plan);
    return true;
}

// Whether the data folder's file of that name is a restored one: a current file of the same name
// that was never moved aside is still the current one.
bool restoredIn(const RestoreSwapPlan& plan, const QString& name)
{
    return present(join(plan.dataFolder, name))
        && !(plan.current.contains(name) && !present(join(plan.aside, name)));
}

// Puts every file back where it was before the swap: the restored ones into the staging folder, the
// current ones into the data folder.
bool rollBack(const RestoreSwapPlan& plan, QString* why)
{
    for (const QString& name : plan.restored) {
        if (present(join(plan.staging, name)) || !restoredIn(plan, name)) continue;
        if (!move(join(plan.dataFolder, name), join(plan.staging, name), why)) return false;
    }
    for (const QString& name : plan.current) {
        if (!present(join(plan.aside, name))) continue;
        if (!move(join(plan.aside, name), join(plan.dataFolder, name), why)) return false;
    }
    syncFolders(plan);
    QDir().rmdir(plan.aside); // only when empty: nothing of the dealer's goes with it
    return true;
}

QByteArray encoded(const QString& text) { return QUrl::toPercentEncoding(text); }
QString decoded(const QByteArray& text) { return QUrl::fromPercentEncoding(text); }

// The folders by their names inside the data folder: another route to the folder reads the same plan.
QByteArray journalText(const RestoreSwapPlan& plan)
{
    QByteArray text = kHeader + '\n';
    text += "staging " + encoded(QFileInfo(plan.staging).fileName()) + '\n';
    text += "aside " + encoded(QFileInfo(plan.aside).fileName()) + '\n';
    for (const QString& name : plan.current) text += "out " + encoded(name) + '\n';
    for (const QString& name : plan.restored) text += "in " + encoded(name) + '\n';
    text += "end\n";
    return text;
}

bool parseJournal(const QByteArray& text, const QString& dataFolder, RestoreSwapPlan* plan)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 5 || (lines[0] != kHeader && lines[0] != kOlderHeader) || lines[lines.size() - 2] != "end"
        || !lines.last().isEmpty())
        return false;
    const bool older = lines[0] == kOlderHeader;
    plan->dataFolder = folderPath(dataFolder);
    const auto folderNamed = [&](const QString& value) {
        if (older) return value;
        return plainName(value) ? join(plan->dataFolder, value) : QString();
    };
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const qsizetype space = lines[i].indexOf(' ');
        if (space < 0) return false;
        const QByteArray key = lines[i].left(space);
        const QString value = decoded(lines[i].mid(space + 1));
        if (key == "staging") plan->staging = folderNamed(value);
        else if (key == "aside") plan->aside = folderNamed(value);
        else if (key == "out") plan->current << value;
        else if (key == "in") plan->restored << value;
        else return false;
    }
    return ownPlan(*plan, older);
}

// The journal written whole under a temporary name, flushed and renamed into place, and left locked
// on the returned descriptor for as long as the swap runs; -1 on failure.
int writeJournal(const RestoreSwapPlan& plan, const QString& path, QString* why)
{
    const QString temp = path + QStringLiteral(".new");
    ::unlink(local(temp).constData());
    const int fd = ::open(local(temp).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : 0;
    if (!error) KeepForShop(fd, plan.dataFolder);
    if (!error && ::flock(fd, LOCK_EX) != 0) error = errno;
    const QByteArray text = journalText(plan);
    if (!error && ::write(fd, text.constData(), size_t(text.size())) != text.size()) error = errno ? errno : EIO;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (!error && ::rename(local(temp).constData(), local(path).constData()) != 0) error = errno;
    if (!error && !SyncPathToDisk(QFileInfo(path).absolutePath(), true, &error)) {
        ::unlink(local(path).constData());
    }
    if (!error) return fd;
    if (fd >= 0) ::close(fd);
    ::unlink(local(temp).constData());
    *why = QStringLiteral("복구 기록을 쓸 수 없습니다: ") + path + QStringLiteral("\r\n") + FileErrorText(error);
    return -1;
}

void removeJournal(const QString& path)
{
    ::unlink(local(path).constData());
    int error = 0;
    SyncPathToDisk(QFileInfo(path).absolutePath(), true, &error);
}

} // namespace

QString RestoreAsideName(const QString& stamp) { return kAsidePrefix + stamp; }

QString RestoreStagingPath(const QString& dataFolder, const QString& stamp)
{
    return join(folderPath(dataFolder), kStagingPrefix + stamp);
}

QString RestoreJournalPath(const QString& dataFolder) { return join(folderPath(dataFolder), RestoreJournalName()); }

QString OlderRestoreJournalPath(const QString& dataFolder) { return folderPath(dataFolder) + QStringLiteral(".복구일지"); }

QString OlderRestoreStagingPath(const QString& dataFolder, const QString& stamp)
{
    return folderPath(dataFolder) + kOlderStagingInfix + stamp;
}

void SetRestoreSwapStopForTests(std::function<bool(int step)> stop) { stopHook.set(std::move(stop)); }

RestoreSwapResult SwapRestoredFiles(const RestoreSwapPlan& given)
{
    RestoreSwapPlan plan = given;
    plan.dataFolder = folderPath(given.dataFolder);
    RestoreSwapResult result;
    const QString journal = RestoreJournalPath(plan.dataFolder);
    int step = 0;
    const auto stop = [&step, &result] { return result.pending = stopHook.ask(false, ++step); };

    for (const QString& pending : { journal, OlderRestoreJournalPath(plan.dataFolder) })
        if (present(pending)) {
            result.message = QStringLiteral("끝나지 않은 복구 기록이 있습니다: ") + pending;
            return result;
        }
    if (!ownPlan(plan)) {
        result.message = QStringLiteral("복구할 자료의 폴더가 맞지 않습니다: ") + plan.staging;
        return result;
    }
    // A swap that starts moves nothing aside unless every restored file is there to come in: one
    // gone from the staging folder would leave its name empty in the data folder.
    for (const QString& name : plan.restored) {
        struct stat st;
        if (::lstat(local(join(plan.staging, name)).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
            result.message = QStringLiteral("복구할 자료 파일이 없습니다: ") + join(plan.staging, name);
            return result;
        }
    }
    const int fd = writeJournal(plan, journal, &result.message);
    if (fd < 0) return result;
    // Closing the descriptor lets go of the lock, as the end of the process would.
    const auto close = [fd] { ::close(fd); };
    if (stop()) return close(), result;

    // The program's mark is taken before it looks for a journal; so a copy started after the wait
    // either shows here or finds the journal and keeps away.
    if (IsDataFolderInUse(plan.dataFolder)) {
        removeJournal(journal);
        close();
        result.message = QStringLiteral("프로그램이 자료 폴더를 사용하고 있습니다. 프로그램을 끝낸 뒤 다시 하십시오.");
        return result;
    }

    bool stopped = false;
    QString why;
    if (!rollForward(plan, stop, &stopped, &why)) {
        if (stopped) return close(), result;
        QString back;
        if (!rollBack(plan, &back)) {
            // The journal stays: the next start of the archiver or the program tries again.
            close();
            result.message = why + QStringLiteral("\r\n") + back;
            result.pending = true;
            return result;
        }
        removeJournal(journal);
        close();
        result.message = why;
        return result;
    }
    removeFolder(plan.staging);
    if (stop()) return close(), result;
    removeJournal(journal);
    close();
    if (stop()) return result;
    result.ok = true;
    return result;
}

namespace {

RestoreRecovery recoverFrom(const QString& dataFolder, const QString& journal)
{
    RestoreRecovery recovery;
    // A journal whose writing was cut short never came into force: no file had moved.
    const QString temp = journal + QStringLiteral(".new");
    if (present(temp)) {
        const int fd = ::open(local(temp).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(local(temp).constData());
        if (fd >= 0) ::close(fd);
    }

    const int fd = ::open(local(journal).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return recovery;
    const auto done = [fd, &recovery] {
        ::close(fd);
        return recovery;
    };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        recovery.outcome = RestoreRecoveryOutcome::Busy;
        recovery.message = QStringLiteral("자료를 복구하는 중입니다. 복구가 끝난 뒤 다시 실행해 주십시오.");
        return done();
    }
    // The swap removes its journal before it lets go: a name that now points elsewhere, or nowhere,
    // has nothing pending.
    struct stat held;
    struct stat named;
    if (::fstat(fd, &held) != 0 || ::stat(local(journal).constData(), &named) != 0 || held.st_ino != named.st_ino
        || held.st_dev != named.st_dev)
        return done();

    QFile file;
    QByteArray text;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) text = file.readAll();
    file.close();
    RestoreSwapPlan plan;
    const QString stuck = QStringLiteral("중단된 자료 복구를 마치지도 되돌리지도 못했습니다.\r\n");
    if (!parseJournal(text, dataFolder, &plan)) {
        recovery.outcome = RestoreRecoveryOutcome::Stuck;
        recovery.message = stuck + QStringLiteral("복구 기록을 읽을 수 없습니다: ") + journal;
        return done();
    }

    bool restoredWhole = true;
    for (const QString& name : plan.restored)
        if (!present(join(plan.staging, name)) && !restoredIn(plan, name)) restoredWhole = false;
    QString why;
    bool stopped = false;
    if (restoredWhole && rollForward(plan, {}, &stopped, &why)) {
        recovery.outcome = RestoreRecoveryOutcome::Finished;
        recovery.message = QStringLiteral("중단되었던 자료 복구를 마쳤습니다.\r\n복구 전 자료는 ") + plan.aside
            + QStringLiteral(" 에 보관했습니다.");
    } else if (rollBack(plan, &why)) {
        recovery.outcome = RestoreRecoveryOutcome::Undone;
        recovery.message = QStringLiteral("중단되었던 자료 복구를 되돌렸습니다. 자료 폴더는 복구 전 그대로입니다.");
    } else {
        recovery.outcome = RestoreRecoveryOutcome::Stuck;
        recovery.message = stuck + QStringLiteral("복구 전 자료: ") + plan.aside + QStringLiteral("\r\n복구할 자료: ")
            + plan.staging + QStringLiteral("\r\n복구 기록: ") + journal + QStringLiteral("\r\n") + why;
        return done();
    }
    removeFolder(plan.staging);
    removeJournal(journal);
    return done();
}

} // namespace

RestoreRecovery RecoverInterruptedRestore(const QString& dataFolder)
{
    // This version's journal inside the folder, then one an earlier version left beside it.
    RestoreRecovery recovery = recoverFrom(dataFolder, RestoreJournalPath(dataFolder));
    if (!recovery.settled()) return recovery;
    const RestoreRecovery older = recoverFrom(dataFolder, OlderRestoreJournalPath(dataFolder));
    if (older.outcome == RestoreRecoveryOutcome::None) return recovery;
    if (recovery.outcome != RestoreRecoveryOutcome::None && older.settled())
        return { older.outcome, recovery.message + QStringLiteral("\r\n") + older.message };
    return older;
}

void RemoveRestoreLeftovers(const QString& dataFolder)
{
    // A staging folder may be a running restore's: only the one work that holds the lock removes any.
    const DataFolderWorkLock run(dataFolder, FolderWork::Restore);
    if (!run.held() || present(RestoreJournalPath(dataFolder)) || present(OlderRestoreJournalPath(dataFolder))) return;
    const QFileInfo folder(folderPath(dataFolder));
    const QDir inside(folder.filePath());
    for (const QString& name : inside.entryList({ kStagingPrefix + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (isStamp(name.mid(kStagingPrefix.size()))) removeFolder(inside.filePath(name));
    const QDir parent = folder.dir();
    for (const QString& name : parent.entryList({ folder.fileName() + kOlderStagingInfix + QLatin1Char('*') },
             QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        removeFolder(parent.filePath(name));
}

namespace {

// The year file kept aside, brought back under its own name. Opened where it lies first, so an
// engine journal kept beside it is settled there and does not stay behind.
bool bringBack(const QString& kept, const QString& yearFile, QString* why)
{
    {
        dao::Error error;
        if (auto db = dao::Database::open(kept, false, &error)) {
            db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            db->close();
        }
    }
    return move(kept, yearFile, why);
}

} // namespace

bool RecoverRestoreBeforeOpening(const QString& dataFolder, const QString& yearFile, const QString& title)
{
    const RestoreRecovery recovery = RecoverInterruptedRestore(dataFolder);
    if (!recovery.message.isEmpty())
        ui::showMessage(recovery.message, title, ui::Buttons::Ok, recovery.settled() ? ui::Icon::Information : ui::Icon::Critical);
    if (!recovery.settled()) return false;
    // What a restore killed while it unpacked left.
    RemoveRestoreLeftovers(dataFolder);
    // Files an earlier version made for every account to read are the shop's alone from now on: its
    // databases in the folder and the kept copies beside them, and the folders of earlier restores'
    // kept files. Anything else in the folder is the dealer's own and keeps its mode.
    KeepTreeForShop(dataFolder, { QStringLiteral("*.mdb"), QStringLiteral("*.mdb.*"), kAsidePrefix + QLatin1Char('*') });
    if (QFileInfo::exists(dao::resolvePathNoCase(yearFile))) return true;

    // A new empty year file would stand in for the dealer's own, which a restore only set aside: the
    // dealer chooses.
    const QString name = QFileInfo(yearFile).fileName();
    QStringList asides = QDir(dataFolder).entryList({ kAsidePrefix + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::reverse(asides.begin(), asides.end()); // the latest restore first
    for (const QString& aside : asides) {
        const QString kept = dao::resolvePathNoCase(QDir(QDir(dataFolder).filePath(aside)).filePath(name));
        if (!QFileInfo(kept).isFile()) continue;
        const ui::Answer answer = ui::showMessage(QStringLiteral("올해 자료 파일 ") + name
                + QStringLiteral(" 이(가) 자료 폴더에 없습니다.\r\n")
                + QStringLiteral("복구할 때 보관한 파일이 여기에 있습니다: ") + kept
                + QStringLiteral("\r\n\r\n보관한 파일을 자료 폴더로 되돌려 놓으시겠습니까?\r\n")
                + QStringLiteral("(아니오: 올해 자료 파일을 새로 만듭니다. 보관한 파일은 그대로 둡니다.)"),
            title, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes);
        if (answer != ui::Answer::Yes) return true;
        // Its rename may have to look before it moves (a file system without no-replace renames).
        const DataFolderWorkLock run(dataFolder, FolderWork::StartUp);
        if (!run.held()) {
            ui::showMessage(QStringLiteral("보관한 파일을 되돌려 놓지 못했습니다.\r\n") + run.refusal(), title,
                ui::Buttons::Ok, ui::Icon::Critical);
            return false;
        }
        QString why;
        if (bringBack(kept, QDir(dataFolder).filePath(name), &why)) return true;
        // Another copy starting at the same time brought it back first.
        if (QFileInfo::exists(dao::resolvePathNoCase(yearFile))) return true;
        ui::showMessage(QStringLiteral("보관한 파일을 되돌려 놓지 못했습니다.\r\n") + why, title, ui::Buttons::Ok,
            ui::Icon::Critical);
        return false;
    }
    return true;
}
