#include "links/modLedgerlyLink.h"

#include "platform/shell/FileErrors.h"
#include "core/Global.h"
#include "core/ModCommon.h"
#include "platform/dao/Database.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Processes.h"
#include "platform/shell/TestHooks.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral("Ledgerly.exe");
const QString kNotFound = QStringLiteral("현금출납장 실행파일을 찾을 수 없습니다.");
const QString kNewDb = QStringLiteral("dbLedgerly.mdb");
const QString kMigratedName = QStringLiteral("OLDdbLedgerly.mdb");
// Beside the old cash book: the lock of the press that migrates it.
const QString kLockSuffix = QStringLiteral(".migrating");

const QString kLedgerlyModule = QStringLiteral("Module modLedgerlyLink");

// The file of that name in the folder, found without regard to case as every data file is.
QString fileIn(const QString& folder, const QString& name)
{
    return dao::resolvePathNoCase(JoinPath(folder, name));
}

bool OpenSnapshot(const DbPtr& db, RsPtr& rs, const QString& query)
{
    return OpenRecordsetChecked(db, rs, query);
}

bool OpenDynaset(const DbPtr& db, RsPtr& rs, const QString& query)
{
    if (!db || !db->isOpen()) {
        ShowError(QStringLiteral("Data Base MDB가 선언되지 않았습니다.\r") + query, QStringLiteral("MDB 오류"));
        return false;
    }
    rs = db->openDynaset(query);
    if (rs) return true;
    const dao::Error e = db->lastError();
    if (ShowPlainRefusal(e)) return false;
    switch (e.number) {
    case dao::ErrObjectNotFound:
        ShowError(QStringLiteral("Jet Data Base Engine의 식을 확인하세요.\r") + query, QStringLiteral("Query"));
        break;
    case dao::ErrExclusivelyLocked:
        ShowError(e.description + QStringLiteral("\r") + query, QStringLiteral("MDB 오류"));
        break;
    default:
        ShowError(e.description + QStringLiteral("\r") + query, QStringLiteral("ERROR"));
    }
    return false;
}

// VB's Trim: blanks only.
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ') ++from;
    while (to > from && text.at(to - 1) == u' ') --to;
    return text.mid(from, to - from);
}

// Copies both tables inside the new database's open transaction; false after a message.
bool copyRows(const DbPtr& oldDb, const DbPtr& newDb)
{
    RsPtr accounts;
    if (!OpenSnapshot(
            oldDb, accounts, QStringLiteral("SELECT Code, Content, Section FROM Content where content is not null order by code")))
        return false;
    auto insert = newDb->prepareStatement(QStringLiteral("INSERT INTO accounts (Code, Name, Section) VALUES (?, ?, ?)"));
    if (!insert) {
        ShowProcedureError(
            newDb->lastError().number, newDb->lastError().description, "ConvLedgerly", kLedgerlyModule);
        return false;
    }
    for (accounts->moveFirst(); !accounts->eof(); accounts->moveNext()) {
        if (insert->execute({ accounts->value(QStringLiteral("Code")), accounts->value(QStringLiteral("Content")),
                accounts->value(QStringLiteral("Section")) })
            != 1) {
            ShowProcedureError(
                newDb->lastError().number, newDb->lastError().description, "ConvLedgerly", kLedgerlyModule);
            return false;
        }
    }
    accounts.reset();

    RsPtr entries;
    RsPtr ledgerly;
    if (!OpenSnapshot(oldDb, entries,
            QStringLiteral("SELECT Code, CurDate, Bigo, Sub, Detail, Cash FROM InOutCash where sub is not null order by code"))
        || !OpenDynaset(newDb, ledgerly, QStringLiteral("SELECT * FROM ledgerly WHERE FALSE")))
        return false;
    // The dynaset only proves the table is there; the rows go in through one prepared statement, as
    // a dynaset's add reads every new row back and a big cash book took many seconds.
    ledgerly.reset();
    auto add = newDb->prepareStatement(
        QStringLiteral("INSERT INTO ledgerly (code, sDate, AcntName, detail, income, outlay) VALUES (?, ?, ?, ?, ?, ?)"));
    if (!add) {
        ShowProcedureError(
            newDb->lastError().number, newDb->lastError().description, "ConvLedgerly", kLedgerlyModule);
        return false;
    }
    const QString receipt = QStringLiteral("수 입");
    const int code = entries->fieldIndex(QStringLiteral("Code"));
    const int curDate = entries->fieldIndex(QStringLiteral("CurDate"));
    const int bigo = entries->fieldIndex(QStringLiteral("Bigo"));
    const int sub = entries->fieldIndex(QStringLiteral("Sub"));
    const int detail = entries->fieldIndex(QStringLiteral("Detail"));
    const int cashField = entries->fieldIndex(QStringLiteral("Cash"));
    for (entries->moveFirst(); !entries->eof(); entries->moveNext()) {
        const QVariant cash = entries->value(cashField);
        if (cash.isNull()) continue;
        const bool isReceipt = trimBlanks(entries->value(sub).toString()) == receipt;
        if (add->execute({ entries->value(code), entries->value(curDate).toString().replace(u'.', u'-'),
                entries->value(detail), entries->value(bigo), isReceipt ? cash : QVariant(0),
                isReceipt ? QVariant(0) : cash })
            != 1) {
            ShowProcedureError(
                newDb->lastError().number, newDb->lastError().description, "ConvLedgerly", kLedgerlyModule);
            return false;
        }
    }
    return true;
}

// The mark of a finished copy lives in the new cash book itself, written in the copy's own transaction:
// the copy and its mark are on the disk together or not at all, whatever the cash-book program has
// written into its tables since.
const QString kCopiedTable = QStringLiteral("OrvaneCashBookCopied");

bool markCopied(dao::Database& db, const QString& oldFileName)
{
    return db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (OldFile TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, "
                                     "CopiedAt TEXT NOT NULL)")
                          .arg(kCopiedTable))
            >= 0
        && !db.lastError().isSet()
        && db.execute(QStringLiteral("INSERT INTO %1 (OldFile, CopiedAt) VALUES (?, datetime('now', 'localtime'))").arg(kCopiedTable),
               { oldFileName })
        == 1;
}

// Whether the copy of that old cash book is in the new one; nothing when the file cannot be read.
std::optional<bool> isCopied(dao::Database& db, const QString& oldFileName)
{
    const QVariant tables = db.scalar(
        QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), { kCopiedTable });
    if (db.lastError().isSet()) return std::nullopt;
    if (tables.toInt() == 0) return false;
    const QVariant rows = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE OldFile = ?").arg(kCopiedTable), { oldFileName });
    if (db.lastError().isSet()) return std::nullopt;
    return rows.toInt() > 0;
}

// One press at a time migrates: a lock on a file beside the old cash book, held from before the
// notice until the old file has its new name. The kernel lets go of it when a copy of the program
// ends in any way, so a killed press leaves no lock behind (only, at most, the empty file).
class MigrationLock
{
public:
    explicit MigrationLock(const QString& path) : m_path(path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) return;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        // Open-file-description locks behave the same on a shared folder and survive other descriptors
        // of the file being closed.
        if (::fcntl(m_fd, F_OFD_SETLK, &lock) == 0) {
            m_held = true;
        } else {
            m_busy = errno == EAGAIN || errno == EACCES;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~MigrationLock() { release(true); }
    MigrationLock(const MigrationLock&) = delete;
    MigrationLock& operator=(const MigrationLock&) = delete;

    bool held() const { return m_held; }
    // Another press holds it.
    bool busy() const { return m_busy; }
    // Lets go; with `tidy` the file goes too. A press that opened the file just before it went locks a
    // file nobody else sees, but then finds the copy marked under the database's write lock and does
    // nothing twice.
    void release(bool tidy)
    {
        if (m_fd < 0) return;
        if (tidy) ::unlink(QFile::encodeName(m_path).constData());
        ::close(m_fd);
        m_fd = -1;
        m_held = false;
    }

private:
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;
};

shell::TestHook<void(LedgerlyMigrationStep)> migrationHook;

void stepReached(LedgerlyMigrationStep step)
{
    migrationHook.tell(step);
}

} // namespace

bool ConvLedgerly(QString& folder, const QString& oldFileName)
{
    if (folder.isEmpty()) folder = JoinPath(AppPath, QStringLiteral("Dbs"));
    const QString lockPath = fileIn(folder, oldFileName) + kLockSuffix;
    const auto migrated = [&folder] { return QFileInfo::exists(fileIn(folder, kMigratedName)); };
    if (migrated()) {
        // A run stopped after its rename: the migration is done, at most its lock file is left.
        if (QFileInfo::exists(lockPath)) {
            MigrationLock leftover(lockPath);
            if (leftover.held()) leftover.release(true);
        }
        return true;
    }
    if (!QFileInfo(fileIn(folder, oldFileName)).isFile()) return true;

    MigrationLock lock(lockPath);
    if (lock.busy()) {
        ShowError(QStringLiteral("현금출납장 DB 업그레이드가 다른 곳에서 진행 중입니다.\r\n끝난 뒤 다시 실행해 주십시오."),
            QStringLiteral("현금출납장DB 업그레이드"));
        return false;
    }
    // The press that held the lock before may have finished meanwhile.
    if (migrated()) {
        lock.release(true);
        return true;
    }
    const QString oldPath = fileIn(folder, oldFileName);
    if (!QFileInfo(oldPath).isFile()) {
        lock.release(true);
        return true;
    }

    ShowError(QStringLiteral("현금출납장 DB가 업데이트 되었습니다.\r\n신버전으로 교체작업이 진행 될 것이며,\r\n"
                             "등록된 자료의 양에 따라 다소 시간이 걸릴 수도 있습니다."),
        QStringLiteral("현금출납장DB 업그레이드"));

    const QString newPath = fileIn(folder, kNewDb);
    if (!QFileInfo(newPath).isFile()) {
        const QString supportTel = settings::value(AppTitle, settings::SetupSection, QStringLiteral("SupportTel")).trimmed();
        QApplication::beep();
        ui::showMessage(QStringLiteral("현금출납장 신버전 DB를 찾을 수 없습니다.\r\n재설치를 하지 않은 경우 재설치를 하여 주시고,\r\n")
                + (supportTel.isEmpty() ? QStringLiteral("재설치를 한 경우 문의 바랍니다.")
                                        : QStringLiteral("재설치를 한 경우 [") + supportTel + QStringLiteral("]로 문의 바랍니다.")),
            newPath, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }

    DbPtr oldDb;
    DbPtr newDb;
    if (!OpenDatabaseChecked(oldDb, oldPath, false) || !OpenDatabaseChecked(newDb, newPath, false)) return false;
    const auto failed = [&newDb] {
        ShowProcedureError(
            newDb->lastError().number, newDb->lastError().description, "ConvLedgerly", kLedgerlyModule);
        return false;
    };

    stepReached(LedgerlyMigrationStep::Lock);
    {
        // Asked under the write lock, so even a press that got past the lock file (a folder that
        // cannot hold one) never copies beside another.
        dao::Transaction transaction(*newDb);
        if (!transaction.isActive()) return failed();
        const std::optional<bool> copied = isCopied(*newDb, QFileInfo(oldPath).fileName());
        if (!copied) return failed();
        // An earlier run that stopped between its commit and its rename: only the rename is left.
        if (!*copied) {
            stepReached(LedgerlyMigrationStep::Copy);
            if (!copyRows(oldDb, newDb)) return false;
            if (!markCopied(*newDb, QFileInfo(oldPath).fileName())) return failed();
            stepReached(LedgerlyMigrationStep::Commit);
            if (!transaction.commit()) return failed();
        }
    }
    oldDb->close();
    newDb->close();

    // The old name goes only once the copy is committed: the old cash book is never set aside with
    // its rows not yet in the new one.
    stepReached(LedgerlyMigrationStep::Rename);
    const QString migratedPath = JoinPath(folder, kMigratedName);
    if (::rename(QFile::encodeName(oldPath).constData(), QFile::encodeName(migratedPath).constData()) != 0
        && !(errno == ENOENT && migrated())) {
        ShowProcedureError(
            ErrPathFileAccess, QStringLiteral("Path/File access error"), "ConvLedgerly", kLedgerlyModule);
        return false;
    }
    SyncPathToDisk(folder, true);
    stepReached(LedgerlyMigrationStep::Tidy);
    lock.release(true);

    ShowError(QStringLiteral("현금출납장 DB 업그레이드가 완료 되었습니다.\r\n\r\n"
                             "곧 뜨게 될 신버전 현금출납장에서 최초 한번만 아래 설명대로 [잔액 재정리] 처리를 해 주세요.\r\n\r\n"
                             "[잔액 재정리 방법]\r\n"
                             " 현금출납장 프로그램 메뉴상의 [도구] - [잔액 재정리]를 실행하여 주세요."),
        AppTitle);
    return true;
}

void SetLedgerlyMigrationHookForTests(std::function<void(LedgerlyMigrationStep)> hook)
{
    migrationHook.set(std::move(hook));
}

void ShowLedgerly(QString dataFolder, const QString& oldFileName)
{
    QString folder;
    if (QFileInfo(JoinPath(AppPath, kProgram)).isFile()) {
        folder = AppPath;
    } else {
        folder = settings::value(QStringLiteral("Ledgerly"), QStringLiteral("General"), QStringLiteral("AppPath"));
        if (folder.isEmpty()) {
            ShowError(kNotFound, AppTitle);
            return;
        }
    }
    if (!QFileInfo(folder).isDir() && folder != AppPath) {
        folder = AppPath;
        settings::setValue(QStringLiteral("Ledgerly"), QStringLiteral("General"), QStringLiteral("AppPath"), AppPath);
    }
    const QString program = JoinPath(folder, kProgram);
    if (!QFileInfo(program).isFile()) {
        ShowError(kNotFound + QStringLiteral("\r\n") + program, AppTitle);
        return;
    }
    if (dataFolder.endsWith(QLatin1Char('/')) || dataFolder.endsWith(QLatin1Char('\\'))) dataFolder.chop(1);
    if (!oldFileName.isEmpty() && !ConvLedgerly(dataFolder, oldFileName)) return;
    if (!shell::startProgram(program, { dataFolder }, kProgram))
        ShowCannotRun(program);
}
