/*
 * Hands backups and restores to the separate archiver program. The Exec functions ask the
 * operator, close the other windows through the hook set by SetBeforeArchiverStarts, start the
 * archiver with its switch, and then set a flag that makes every later call refuse (or, in
 * ExecBackUpAuto, simply lets the program close). A server backup first needs a folder from
 * EnsureServerBackUpFolder, which accepts the stored folder or keeps asking through a folder
 * dialog (or a test's chooser) until the chosen folder lies outside the data and program folders,
 * and then stores it. KeepBackUpsForShop passes each backup zip open to other accounts to
 * KeepForShop.
 */
#include "links/modBackUp.h"

#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "links/frmMsgBackUp.h"
#include "platform/shell/FileErrors.h"
#include "platform/shell/Processes.h"
#include "platform/shell/TestHooks.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Set once the archiver runs; never set back: from then on the program only closes.
bool ExitForBackUp = false;

// Looked for in AppPath, beside the program.
const QString kArchiver = QStringLiteral("Brunzel.EXE");

// Used only in the question's title. Any mode other than 1 or 2 gets the hard-disk word, as in
// BackUpSwitch's default.
QString modeWord(long mode)
{
    switch (mode) {
    case 1: return QStringLiteral("서버");
    case 2: return QStringLiteral("AS");
    default: return QStringLiteral("하드");
    }
}

const QString kBackUpModule = QStringLiteral("Module mdlBackUp");

// Starts the archiver with the switch as its one argument (none for ""); false after the message.
bool startArchiver(const QString& switchText, const char* procedure)
{
    const QString program = JoinPath(AppPath, kArchiver);
    // Checked before starting, so a missing archiver reports "file not found" rather than a failed
    // start.
    if (!QFileInfo(program).isFile()) {
        ShowProcedureError(
            ErrFileNotFound, QStringLiteral("파일을 찾을 수 없습니다: ") + program, procedure, kBackUpModule);
        return false;
    }
    // The switches carry a leading space, e.g. " SERVERUP", which becomes "SERVERUP" here. An
    // empty switch passes no argument at all.
    const QString argument = switchText.trimmed();
    // Not waited for: it waits itself until this program has ended.
    if (!shell::startProgram(program, argument.isEmpty() ? QStringList() : QStringList { argument },
                             QStringLiteral("Brunzel"))) {
        ShowProcedureError(
            ErrPathFileAccess, QStringLiteral("실행할 수 없습니다: ") + program, procedure, kBackUpModule);
        return false;
    }
    return true;
}

// A function-local static, so the hook exists from its first use. It stays empty until
// SetBeforeArchiverStarts is called.
std::function<bool()>& beforeArchiverStarts()
{
    static std::function<bool()> closeWindows;
    return closeWindows;
}

bool windowsClosed()
{
    // When no hook is set, the windows count as closed.
    return !beforeArchiverStarts() || beforeArchiverStarts()();
}

bool ask(const QString& text, const QString& title)
{
    return ui::showMessage(text, title, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
}

const QString kBackupApp = QStringLiteral("Backup");
const QString kServerSection = QStringLiteral("서버");
const QString kServerKey = QStringLiteral("경로");

QString chooseWithDialog(const QString& start)
{
    return ui::chooseFolder(
        QApplication::activeWindow(), QStringLiteral("서버 백업 폴더 선택"), start, QStringLiteral("dlgServerFolder"));
}

// A test's chooser in place of the dialog.
shell::TestHook<QString(const QString&)> serverFolderChooser;

} // namespace

namespace {

// path must already be canonical, while folder is made canonical here. A folder that does not
// exist gives "" and matches nothing. For example, "/srv/data2" is not inside "/srv/data", because
// only "/srv/data/" counts as a prefix.
bool sameOrInside(const QString& path, const QString& folder)
{
    const QString outer = QFileInfo(folder).canonicalFilePath();
    return !outer.isEmpty() && (path == outer || path.startsWith(outer + QLatin1Char('/')));
}

// Why the folder cannot hold the server backups; "" when it can. A backup kept in the data folder
// would be backed up with the data next time, each holding all the earlier ones; the program's
// folder holds the data folder and is no server's.
QString serverFolderProblem(const QString& folder)
{
    // Tested first, so the canonical path below refers to an existing folder.
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("서버 백업 폴더를 찾을 수 없습니다: ") + folder
            + QStringLiteral("\r\n백업할 폴더를 다시 골라 주십시오.");
    // The canonical path resolves links and "..", so a link that leads into the data folder is
    // refused as well.
    const QString path = QFileInfo(folder).canonicalFilePath();
    if (sameOrInside(path, DBFolder) || sameOrInside(path, AppPath))
        return QStringLiteral("이 폴더에는 서버 백업을 둘 수 없습니다: ") + folder
            + QStringLiteral("\r\n자료 폴더나 프로그램 폴더 밖의 폴더를 골라 주십시오.");
    return {};
}

} // namespace

bool EnsureServerBackUpFolder()
{
    const QString remembered = settings::value(kBackupApp, kServerSection, kServerKey).trimmed();
    QString start = QDir::homePath();
    if (!remembered.isEmpty()) {
        const QString problem = serverFolderProblem(remembered);
        // A usable stored folder asks nothing and stores nothing.
        if (problem.isEmpty()) return true;
        ui::showMessage(problem, AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
        // The dialog opens on a refused folder that still exists; otherwise it opens on the home
        // folder.
        if (QFileInfo(remembered).isDir()) start = remembered;
    }
    for (;;) {
        // The test's chooser when one is set, else the dialog. It is fetched again on each round.
        const auto chooser = serverFolderChooser.get();
        const QString chosen = (chooser ? (*chooser)(start) : chooseWithDialog(start)).trimmed();
        // A cancel returns false and leaves the stored setting as it was.
        if (chosen.isEmpty()) return false;
        const QString problem = serverFolderProblem(chosen);
        if (problem.isEmpty()) {
            // cleanPath removes "." parts and doubled slashes but keeps links, so the path is
            // stored as the operator chose it, not as its canonical form.
            settings::setValue(kBackupApp, kServerSection, kServerKey, QDir::cleanPath(chosen));
            return true;
        }
        ui::showMessage(problem, AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
        // The next choice opens on the folder just refused.
        start = chosen;
    }
}

void SetServerFolderChooserForTests(ServerFolderChooser chooser)
{
    serverFolderChooser.set(std::move(chooser));
}

// The leading space is trimmed in startArchiver. Modes 0 and any others start a plain backup into
// the backup folder.
QString BackUpSwitch(long mode)
{
    switch (mode) {
    case 1: return QStringLiteral(" SERVERUP");
    case 2: return QStringLiteral(" AS");
    default: return QString();
    }
}

QString RestoreSwitch(long mode)
{
    return mode == 1 ? QStringLiteral(" UNZIP") : QString();
}

bool ExecBackUp(long mode, bool silent, const QString& formName)
{
    // Once the archiver is started, every later call refuses, so no second archiver is started.
    if (ExitForBackUp) return false;
    if (!silent
        && !ask(QStringLiteral("안전한 백업을 위하여 현재 사용중인 ") + AppTitle
                    + QStringLiteral(" 프로그램을 종료합니다.\r\n계속하시겠습니까?"),
                QStringLiteral("데이터 백업(") + modeWord(mode) + QStringLiteral(")")))
        return false;
    // The other forms are unloaded before the hook runs, so the hook finds them gone.
    if (!formName.isEmpty()) UnloadFormsExcept(formName);
    if (!windowsClosed()) return false;
    if (!startArchiver(BackUpSwitch(mode), "ExecBackUp")) return false;
    // Set only after a successful start, so after a failed start the operator can try again.
    ExitForBackUp = true;
    return true;
}

bool ExecRestore(long mode, const QString& formName)
{
    // The same guard and order as ExecBackUp, but with no silent mode.
    if (ExitForBackUp) return false;
    if (!ask(QStringLiteral("안전한 복구를 위하여 현재 사용중인 ") + AppTitle
                 + QStringLiteral(" 프로그램을 종료합니다.\r\n계속하시겠습니까?"),
             QStringLiteral("데이터 내려받기")))
        return false;
    if (!formName.isEmpty()) UnloadFormsExcept(formName);
    if (!windowsClosed()) return false;
    if (!startArchiver(RestoreSwitch(mode), "ExecRestore")) return false;
    ExitForBackUp = true;
    return true;
}

bool ExecBackUpAuto(const QString& formName)
{
    // The archiver is already started, so the program may close without showing the box.
    if (ExitForBackUp) return true;
    int result = frmMsgBackUp::Cancelled;
    {
        frmMsgBackUp dialog;
        ui::runModal(&dialog);
        result = dialog.result();
    }
    switch (result) {
    case frmMsgBackUp::ServerBackup:
        // Nothing else sets the server folder: the first server backup asks for it once.
        if (!EnsureServerBackUpFolder()) return false;
        // A window that will not close keeps the program open: no archiver may wait for it then.
        if (!windowsClosed()) return false;
        // silent, because the button the operator chose was the question.
        ExecBackUp(1, true, formName);
        return true;
    case frmMsgBackUp::HardBackup:
        if (!windowsClosed()) return false;
        ExecBackUp(0, true, formName);
        return true;
    // The program closes without a backup.
    case frmMsgBackUp::ExitOnly:
        return true;
    // Cancel or a closed box keeps the program open.
    default:
        return false;
    }
}

void SetBeforeArchiverStarts(std::function<bool()> closeWindows)
{
    beforeArchiverStarts() = std::move(closeWindows);
}

bool IsExitForBackUp()
{
    return ExitForBackUp;
}

void ResetExitForBackUpForTests()
{
    ExitForBackUp = false;
}

void KeepBackUpsForShop()
{
    // An empty setting means the Backup folder beside the program.
    const QString local = settings::value(kBackupApp, QStringLiteral("백업"), kServerKey).trimmed();
    const QStringList folders { local.isEmpty() ? JoinPath(AppPath, QStringLiteral("Backup")) : local,
        settings::value(kBackupApp, kServerSection, kServerKey).trimmed() };
    for (const QString& folder : folders) {
        // A server folder that is unset or not mounted is skipped.
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) continue;
        // QDir::System widens the listing beyond regular files; the lstat below decides which
        // entries count.
        for (const QString& name : QDir(folder).entryList({ QStringLiteral("Orvane-*.zip") }, QDir::Files | QDir::System)) {
            const QString zip = QDir(folder).filePath(name);
            struct stat st {};
            // A link, or a zip with other names elsewhere, is not the backup folder's alone.
            if (::lstat(QFile::encodeName(zip).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1
                && (st.st_mode & (S_IROTH | S_IWOTH)))
                KeepForShop(zip, DBFolder);
        }
    }
}
