#include "links/modLedgerlyLink.h"

#include "core/Global.h"
#include "core/ModCommon.h"
#include "platform/dao/Database.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Processes.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kProgram = QStringLiteral("Ledgerly.exe");
const QString kNotFound = QStringLiteral("현금출납장 실행파일을 찾을 수 없습니다.");
const QString kNewDb = QStringLiteral("dbLedgerly.mdb");
const QString kMigratedName = QStringLiteral("OLDdbLedgerly.mdb");

// Error number and words of a file that cannot be renamed, as the operator has always seen them.
constexpr int kErrPathFileAccess = 75;

void reportError(int number, const QString& description, const char* procedure)
{
    ui::showMessage(QStringLiteral("Error %1 (%2) in procedure %3 of Module modLedgerlyLink")
                        .arg(number)
                        .arg(description, QLatin1String(procedure)),
        AppTitle);
}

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
        reportError(newDb->lastError().number, newDb->lastError().description, "ConvLedgerly");
        return false;
    }
    for (accounts->moveFirst(); !accounts->eof(); accounts->moveNext()) {
        if (insert->execute({ accounts->value(QStringLiteral("Code")), accounts->value(QStringLiteral("Content")),
                accounts->value(QStringLiteral("Section")) })
            != 1) {
            reportError(newDb->lastError().number, newDb->lastError().description, "ConvLedgerly");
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
        reportError(newDb->lastError().number, newDb->lastError().description, "ConvLedgerly");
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
            reportError(newDb->lastError().number, newDb->lastError().description, "ConvLedgerly");
            return false;
        }
    }
    return true;
}

} // namespace

bool ConvLedgerly(QString& folder, const QString& oldFileName)
{
    if (folder.isEmpty()) folder = JoinPath(AppPath, QStringLiteral("Dbs"));
    if (QFileInfo::exists(fileIn(folder, kMigratedName))) return true;
    const QString oldPath = fileIn(folder, oldFileName);
    if (!QFileInfo(oldPath).isFile()) return true;

    ShowError(QStringLiteral("현금출납장 DB가 업데이트 되었습니다.\r\n신버전으로 교체작업이 진행 될 것이며,\r\n"
                             "등록된 자료의 양에 따라 다소 시간이 걸릴 수도 있습니다."),
        QStringLiteral("현금출납장DB 업그레이드"));

    const QString newPath = fileIn(folder, kNewDb);
    if (!QFileInfo(newPath).isFile()) {
        const QString supportTel = settings::value(AppTitle, QStringLiteral("환경설정"), QStringLiteral("SupportTel")).trimmed();
        QApplication::beep();
        ui::showMessage(QStringLiteral("현금출납장 신버전 DB를 찾을 수 없습니다.\r\n재설치를 하지 않은 경우 재설치를 하여 주시고,\r\n"
                                       "재설치를 한 경우 [")
                + supportTel + QStringLiteral("]로 문의 바랍니다."),
            newPath, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }

    DbPtr oldDb;
    DbPtr newDb;
    if (!OpenDatabaseChecked(oldDb, oldPath, false) || !OpenDatabaseChecked(newDb, newPath, false)) return false;

    dao::Transaction transaction(*newDb);
    if (!transaction.isActive()) {
        reportError(newDb->lastError().number, newDb->lastError().description, "ConvLedgerly");
        return false;
    }
    if (!copyRows(oldDb, newDb)) return false;
    oldDb->close();

    // Renamed before the commit: a failed rename leaves the copy rolled back, a failed commit gets
    // the old name back, so the rows land once and the next press finds both files as they were.
    const QString migratedPath = JoinPath(folder, kMigratedName);
    if (!QFile::rename(oldPath, migratedPath)) {
        reportError(kErrPathFileAccess, QStringLiteral("Path/File access error"), "ConvLedgerly");
        return false;
    }
    if (!transaction.commit()) {
        const dao::Error e = newDb->lastError();
        QFile::rename(migratedPath, oldPath);
        reportError(e.number, e.description, "ConvLedgerly");
        return false;
    }
    newDb->close();

    ShowError(QStringLiteral("현금출납장 DB 업그레이드가 완료 되었습니다.\r\n\r\n"
                             "곧 뜨게 될 신버전 현금출납장에서 최초 한번만 아래 설명대로 [잔액 재정리] 처리를 해 주세요.\r\n\r\n"
                             "[잔액 재정리 방법]\r\n"
                             " 현금출납장 프로그램 메뉴상의 [도구] - [잔액 재정리]를 실행하여 주세요."),
        AppTitle);
    return true;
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
        ShowError(program + QStringLiteral("\r\n프로그램을 실행할 수 없습니다."), AppTitle);
}
