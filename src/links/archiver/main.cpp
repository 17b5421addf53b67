// Brunzel: the archiver the program starts before it ends, to back up or restore the data folder
// while no copy of the program has its databases open.
//   Brunzel.EXE            backup into the backup folder (Backup\백업\경로, default <here>/Backup)
//   Brunzel.EXE SERVERUP   backup into the server folder (Backup\서버\경로, a mounted share)
//   Brunzel.EXE AS         backup for the after-sales service into the backup folder
//   Brunzel.EXE UNZIP      restore from a backup the operator picks
// The data folder comes from Backup\DB경로\경로, which the program writes at every start.
// Exit code: 0 done, 1 failed, 2 cancelled.
// For unattended runs (tests), BRUNZEL_UNATTENDED=1 writes each message to the standard output
// instead of showing it and takes each box's default answer (BRUNZEL_ANSWER=YES answers Yes to a
// question instead; with BRUNZEL_ANSWER_AFTER=<file> a question waits until that file is there),
// BRUNZEL_PICK names the backup a restore takes in place of the choice, and
// BRUNZEL_KILL_AFTER=<n> kills the archiver right after the n-th step of a restore's swap or of a backup.
#include "core/DataFolderLock.h"
#include "core/RestoreSwap.h"
#include "links/archiver/ArchiverJob.h"
#include "links/archiver/ArchiverWindows.h"
#include "links/archiver/frmBackupPicker.h"
#include "links/archiver/frmArchiverWait.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Translations.h"

#include <QApplication>
#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kApp = QStringLiteral("Backup");

enum Exit { Done = 0, Failed = 1, Cancelled = 2 };

int report(const QString& text, const QString& title, bool ok)
{
    ui::showMessage(text, title, ui::Buttons::Ok, ok ? ui::Icon::Information : ui::Icon::Critical);
    return ok ? Done : Failed;
}

QString backupFolder()
{
    const QString folder = settings::value(kApp, QStringLiteral("백업"), QStringLiteral("경로")).trimmed();
    return folder.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Backup")) : folder;
}

int run(const QString& mode)
{
    const bool restore = mode == QLatin1String("UNZIP");
    const QString title = restore ? QStringLiteral("데이터 내려받기") : QStringLiteral("데이터 백업");
    if (!mode.isEmpty() && mode != QLatin1String("SERVERUP") && mode != QLatin1String("AS") && !restore)
        return report(QStringLiteral("알 수 없는 작업입니다: ") + mode, title, false);

    const QString dataFolder = settings::value(kApp, QStringLiteral("DB경로"), QStringLiteral("경로")).trimmed();
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return report(QStringLiteral("자료 폴더를 찾을 수 없습니다: ") + dataFolder
                          + QStringLiteral("\r\nOrvane 프로그램을 한 번 실행한 뒤 다시 하십시오."),
                      title, false);

    QString target;
    if (mode == QLatin1String("SERVERUP")) {
        target = settings::value(kApp, QStringLiteral("서버"), QStringLiteral("경로")).trimmed();
        // A share that is not mounted must not turn into a local folder of that name.
        if (target.isEmpty() || !QFileInfo(target).isDir())
            return report(QStringLiteral("서버 백업 폴더를 찾을 수 없습니다: ") + target, title, false);
    } else {
        target = backupFolder();
    }

    // One run at a time, for the whole run: a second one's clean-up would take the first one's
    // unpacked files while the first still waits for an answer.
    // A backup of a folder this route cannot write takes no lock; the backup itself refuses a folder
    // that another route's restore changed while it read.
    const DataFolderWorkLock running(dataFolder, restore ? FolderWork::Restore : FolderWork::Backup);
    if (!running.held() && (restore || running.state() != DataFolderWorkLock::State::ReadOnly))
        return report(running.refusal(), title, false);

    frmArchiverWait wait(dataFolder);
    if (qEnvironmentVariableIsSet("BRUNZEL_UNATTENDED") && IsDataFolderInUse(dataFolder)) {
        std::printf("waiting\n");
        std::fflush(stdout);
    }
    if (!wait.waitUntilFree()) return Cancelled;

    // A restore cut short is finished or undone by the job itself, once, before it reads or replaces
    // the folder; what was done leads the job's message.
    if (!restore) {
        const archiver::JobResult result = archiver::Backup(dataFolder, target, mode == QLatin1String("AS"));
        return report(result.message, title, result.ok);
    }
    QString zip = qEnvironmentVariable("BRUNZEL_PICK");
    if (zip.isEmpty()) zip = archiver::PickBackupFile(backupFolder());
    if (zip.isEmpty()) return Cancelled;
    const archiver::JobResult result = archiver::Restore(dataFolder, zip);
    if (result.cancelled) {
        ui::showMessage(result.message, title, ui::Buttons::Ok, ui::Icon::Information);
        return Cancelled;
    }
    return report(result.message, title, result.ok);
}

} // namespace

int main(int argc, char** argv)
{
    // Whatever this process makes (the engine's own journals among it) is none of other accounts' business.
    ::umask(::umask(0) | S_IRWXO);
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    ui::installKoreanTranslations(app);
    const archiver::ArchiverWindows windows;
    if (qEnvironmentVariableIsSet("BRUNZEL_UNATTENDED")) {
        const bool yes = qEnvironmentVariable("BRUNZEL_ANSWER").toUpper() == QLatin1String("YES");
        const QString answerAfter = qEnvironmentVariable("BRUNZEL_ANSWER_AFTER");
        ui::setResponder([yes, answerAfter](const ui::MessageRequest& request) {
            std::printf("%s\n", request.text.toUtf8().constData());
            std::fflush(stdout);
            if (request.buttons != ui::Buttons::Ok && !answerAfter.isEmpty())
                while (!QFileInfo::exists(answerAfter)) ::usleep(20000);
            return yes && ui::offers(request.buttons, ui::Answer::Yes) ? ui::Answer::Yes : request.defaultAnswer;
        });
    }
    if (const int killAfter = qEnvironmentVariableIntValue("BRUNZEL_KILL_AFTER"); killAfter > 0) {
        SetRestoreSwapStopForTests([killAfter](int step) {
            if (step == killAfter) ::kill(::getpid(), SIGKILL);
            return false;
        });
        archiver::SetBackupStepForTests([killAfter](int step) {
            if (step == killAfter) ::kill(::getpid(), SIGKILL);
        });
    }
    const QStringList args = app.arguments().mid(1);
    return run(args.isEmpty() ? QString() : args.first().trimmed().toUpper());
}
