/*
 * Finds HVSchedule.exe in the application folder, or else in the folder named by its own Quillon
 * setting, and starts it with the data folder as its one argument; the operator is told when no
 * folder is set, when the program is missing, or when it cannot be started.
 */
#include "links/modScheduleLink.h"

#include "core/Global.h"
#include "core/ModCommon.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Processes.h"

#include <QFileInfo>

namespace {

const QString kScheduleProgram = QStringLiteral("HVSchedule.exe");
const QString kScheduleNotFound = QStringLiteral("Quillon 실행파일을 찾을 수 없습니다.");

} // namespace

void ShowSchedule(QString dataFolder)
{
    QString folder;
    if (QFileInfo(JoinPath(AppPath, kScheduleProgram)).isFile()) {
        folder = AppPath;
    } else {
        folder = settings::value(QStringLiteral("Quillon"), QStringLiteral("General"), QStringLiteral("AppPath"));
        if (folder.isEmpty()) {
            ShowError(kScheduleNotFound, AppTitle);
            return;
        }
        // A setting naming no existing folder is pointed back at the application folder. The
        // program is already known to be missing there, so the check below reports it, and the
        // next call reads the repaired setting.
        if (!QFileInfo(folder).isDir() && folder != AppPath) {
            folder = AppPath;
            settings::setValue(QStringLiteral("Quillon"), QStringLiteral("General"), QStringLiteral("AppPath"), AppPath);
        }
    }

    const QString program = JoinPath(folder, kScheduleProgram);
    if (!QFileInfo(program).isFile()) {
        ShowError(program + QStringLiteral("\r\n") + kScheduleNotFound, AppTitle);
        return;
    }
    // Only one trailing separator goes: "D:\Shop\" becomes "D:\Shop".
    if (dataFolder.endsWith(QLatin1Char('/')) || dataFolder.endsWith(QLatin1Char('\\'))) dataFolder.chop(1);
    if (!shell::startProgram(program, { dataFolder }, kScheduleProgram))
        ShowCannotRun(program);
}
