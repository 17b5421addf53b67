#include "app/Startup.h"

#include "core/DataFolderLock.h"
#include "core/FileBuild.h"
#include "core/Global.h"
#include "core/YearFiles.h"
#include "core/ModCommon.h"
#include "core/PostCodeRebuild.h"
#include "core/PrintOptions.h"
#include "core/RestoreSwap.h"
#include "core/SchemaUpgrade.h"
#include "core/FrmInitMsg.h"
#include "app/frmMain.h"
#include "core/SingleRow.h"
#include "core/frmSplash.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "core/modDao.h"
#include "documents/TaxDB.h"
#include "links/SeeIDSwitch.h"
#include "links/modBackUp.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

bool exists(const QString& path) { return QFileInfo::exists(dao::resolvePathNoCase(path)); }

// A new year's file is the template without its ledger, but for the oils' opening stock. Made under
// a temporary name and renamed only when complete, so a failure leaves no half-made year file.
// Made under the data folder's run lock: on the first day of a year another desk may be carrying
// over into this same file through the same temporary name, or a backup or restore may be taking the
// folder. A year file that appeared meanwhile is another desk's carry-over: it is this year's file
// and is opened as it is. False when the program must stop (said).
bool createYearFileFromTemplate(const QString& templatePath)
{
    const DataFolderWorkLock run(DBFolder, FolderWork::StartUp);
    if (!run.held()) {
        const QString why = run.busy()
            ? QStringLiteral("다른 곳에서 이월작업이나 백업, 복구 작업을 하고 있어 올해 파일을 만들 수 없습니다. "
                             "그 작업이 끝난 뒤 프로그램을 다시 시작하십시오.")
            : run.refusal();
        ui::showMessage(why, AppTitle, ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    if (exists(YearDBPath)) return true;
    FileBuildOptions options;
    options.statements = [](dao::Database& copy) {
        return copy.execute(QStringLiteral("DELETE FROM Trade WHERE CuCode <> -1")) >= 0 && !copy.lastError().isSet();
    };
    BuildFileByRename(dao::resolvePathNoCase(templatePath), YearDBPath, options);
    return true;
}

void loadShopOptions()
{
    LoginPassword.clear();
    StockLinked = false;
    ReportPassword = false;
    WholeFlag = true;
    PostFrom = QStringLiteral("000");
    PostTo = QStringLiteral("999");
    RsPtr rs = OpenDB(SingleRowSql(QStringLiteral("Environment")), true);
    if (rs && !rs->eof()) {
        LoginPassword = NullToStr(rs->value(QStringLiteral("Password")));
        StockLinked = rs->value(QStringLiteral("Slip")).toInt() != 0;
        ReportPassword = rs->value(QStringLiteral("Pass")).toInt() != 0;
        WholeFlag = rs->value(QStringLiteral("Whole")).toInt() != 0;
        PostFrom = NullToStr(rs->value(QStringLiteral("SPost")));
        PostTo = NullToStr(rs->value(QStringLiteral("EPost")));
    }
    DAO_CloseObj(rs);
}

void loadCompanyName()
{
    RsPtr rs = OpenDB(SingleRowSql(QStringLiteral("User")), true);
    CompanyName = rs && !rs->eof() ? NullToStr(rs->value(QStringLiteral("Company"))) : DefaultCompanyName;
    DAO_CloseObj(rs);
}

} // namespace

void InitPathsAndYearDB()
{
    CurYear = QString::number(shell::today().year());
    DBFolder = JoinPath(AppPath, QStringLiteral("RDB"));
    YearDBPath = JoinPath(DBFolder, YearFileName(CurYear.toInt()));
    MapFolder = JoinPath(AppPath, QStringLiteral("Maps/"));
    RptFolder = JoinPath(AppPath, QStringLiteral("Rpt"));
    // A year file already there under another case of its name is that year's file.
    YearDBPath = dao::resolvePathNoCase(YearDBPath);

    settings::setValue(AppTitle, QStringLiteral("YearDB"), QStringLiteral("AppDB"), CurYear);
    settings::setValue(AppTitle, QStringLiteral("경로설정"), QStringLiteral("AppPath"), AppPath);
    settings::setValue(AppTitle, QStringLiteral("경로설정"), QStringLiteral("DBFolder"), DBFolder);
    settings::setValue(AppTitle, QStringLiteral("경로설정"), QStringLiteral("DB경로"), YearDBPath);
    settings::setValue(AppTitle, QStringLiteral("경로설정"), QStringLiteral("Map경로"), MapFolder);
    settings::setValue(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로"), DBFolder);

    // Marks the folder as in use before any database in it is opened: the archiver waits for it.
    HoldDataFolder(DBFolder);
    // A restore cut short is settled before any file is opened, and no empty year file is made while
    // the dealer's own lies in a restore's aside folder.
    if (!RecoverRestoreBeforeOpening(DBFolder, YearDBPath, AppTitle)) EndProgram();
    KeepBackUpsForShop();
    YearDBPath = dao::resolvePathNoCase(YearDBPath);

    const QString templatePath = JoinPath(DBFolder, QStringLiteral("OILBasic.MDB"));
    if (!exists(YearDBPath) && exists(templatePath) && !createYearFileFromTemplate(templatePath)) EndProgram();
    YearDBPath = dao::resolvePathNoCase(YearDBPath);

    dao::Error openError;
    if (!OpenYearDB(YearDBPath, &openError)) {
        // A damaged file, or one another copy is busy with, is not called deleted or moved.
        switch (openError.number) {
        case dao::ErrDamaged:
        case dao::ErrCurrentlyLocked:
            ui::showMessage(openError.description, AppTitle, ui::Buttons::Ok, ui::Icon::Critical);
            break;
        default:
            ui::showMessage(QStringLiteral("데이터베이스가 삭제되었거나 이동 되었습니다. ") + YearDBPath, AppTitle);
            break;
        }
        EndProgram();
    }
    // Said now, before anything is typed, rather than at the first save.
    if (ActiveDB->isReadOnly())
        ui::showMessage(YearDBPath + QStringLiteral("\r\n읽기 전용 파일이라 저장할 수 없습니다"), AppTitle,
                        ui::Buttons::Ok, ui::Icon::Warning);

    loadShopOptions();
    // A layout that could not be brought up to date would break every window that reads it.
    if (!UpgradeYearFile(ActiveDB)) EndProgram();
    loadCompanyName();
}

void InstallDatabaseWaits()
{
    // While a statement waits for another copy of the program, the hourglass says so.
    dao::setBusyNotifier([](bool waiting) {
        if (waiting)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    // A write waits for another desk's long read in the event loop: the windows keep drawing, the
    // box says what is waited for, and stopping it writes nothing.
    dao::setReadWaiter([](const std::function<bool()>& stillReading) {
        return ui::waitWithMessage(QStringLiteral("다른 자리에서 한 해 자료를 읽고 있습니다.\r\n"
                                                  "읽기가 끝나는 대로 저장합니다. 그만두면 아무것도 저장되지 않습니다."),
            AppTitle, stillReading);
    });
}

void StartUp(const QString& appPath)
{
    AppTitle = QStringLiteral("Orvane");
    // Every window of the program, the log-in and the message boxes included, carries its icon.
    QApplication::setWindowIcon(ProgramIcon());
    InstallDatabaseWaits();
    AppPath = appPath;
    ConnectReportPrinting();
    SetLogInLoadStep(SetCallerIdMenus);
    InitPathsAndYearDB();
    if (!exists(JoinPath(DBFolder, QStringLiteral("dbTax.mdb")))) CreateTaxDB();
    UpgradeSchemas();
    SetDateFormat(0);
    CheckPostCodeUpgrade();
}

void Main()
{
    StartUp(QCoreApplication::applicationDirPath());
    if (!RunLogIn()) EndProgram();
    ShowInitMsgIfWanted();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmMain* main = ui::Forms::get<frmMain>();
    main->show();
    // The day's work starts at the sales entry.
    main->OpenTrade(SectionSale);
    QApplication::restoreOverrideCursor();
}
