#include "core/Global.h"

#include "core/DataFolderLock.h"
#include "core/ModCommon.h"
#include "core/TradeCodes.h"
#include "core/WrittenRows.h"
#include "platform/shell/DateFormat.h"
#include "platform/text/Format.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Terminator.h"

#include <QCoreApplication>
#include <cmath>
#include <QDir>
#include <QVersionNumber>

namespace {

void showOpenDbFailure(const dao::Error& e)
{
    ui::showMessage(QStringLiteral("오류 함수 : OpenDB     위치 : Global.base\n\r오류 번호 : %1\n\r오류 내용 : %2 %3")
                        .arg(e.number)
                        .arg(e.source, e.description),
                    AppTitle, ui::Buttons::Ok, ui::Icon::Critical);
}

// The shared failure handling of OpenDB and OpenDBOn: an empty query is pointed out first and then
// still handed on, so the engine's own refusal follows; a file held by another user ends the run.
void showQueryFailure(const dao::Error& e);

RsPtr openChecked(const QString& query, const DbPtr& db, bool readOnly, const QVariantList& params)
{
    if (query.trimmed().isEmpty())
        ui::showMessage(QStringLiteral("실행할 Query 문이 없습니다.\r\n실행할 Query문을 입력하십시오."), AppTitle,
                        ui::Buttons::Ok, ui::Icon::Warning);
    if (!db || !db->isOpen()) {
        showOpenDbFailure({ dao::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set") });
        return nullptr;
    }
    RsPtr rs = readOnly ? db->openSnapshot(query, params) : db->openDynaset(query, params);
    if (rs) return rs;
    showQueryFailure(db->lastError());
    return nullptr;
}

void showQueryFailure(const dao::Error& e)
{
    if (ShowPlainRefusal(e)) return;
    if (e.number == dao::ErrExclusivelyLocked) {
        ui::showMessage(QStringLiteral("현재 데이터파일이 단독 사용자 모드로 열려 있습니다. 데이터파일을 닫아 주십시요.\n\r"
                                       "프로그램이 종료됩니다."),
                        AppTitle, ui::Buttons::Ok, ui::Icon::Critical);
        EndProgram();
    }
    showOpenDbFailure(e);
}

} // namespace

bool ShowPlainRefusal(const dao::Error& e)
{
    // Another copy busy with the file is waited for by the layer; still busy after that, the operator
    // tries again later and the window keeps what is typed.
    if (!IsPlainRefusal(e)) return false;
    ui::showMessage(e.description, AppTitle, ui::Buttons::Ok,
                    e.number == dao::ErrDamaged || e.number == dao::ErrOutOfMemory ? ui::Icon::Critical : ui::Icon::Warning);
    return true;
}

bool IsPlainRefusal(const dao::Error& e)
{
    return e.number == dao::ErrCurrentlyLocked || e.number == dao::ErrDamaged || e.number == dao::ErrUnstorableText
        || e.number == dao::ErrOutOfMemory;
}

qint64 WholeLitres(double quantity)
{
    // Nearly every quantity is stored with at most two decimals: below ten million litres its
    // hundredths are then a whole number to well within a millionth, and the litres are read from
    // that number as the decimal digits would give them (a half litre to the even litre). Any other
    // figure goes by its decimal digits.
    if (std::fabs(quantity) < 1e7) {
        const double hundredths = quantity * 100;
        const double nearest = std::nearbyint(hundredths);
        if (std::fabs(hundredths - nearest) < 1e-6) {
            const qint64 all = qint64(nearest);
            const qint64 litres = all / 100, rest = all % 100;
            if (rest > 50 || (rest == 50 && litres % 2 != 0)) return litres + 1;
            if (rest < -50 || (rest == -50 && litres % 2 != 0)) return litres - 1;
            return litres;
        }
    }
    return text::roundHalfEven(text::roundHalfEven(quantity, 2));
}

QString JoinPath(const QString& folder, const QString& name)
{
    QString n = name;
    while (n.startsWith(QLatin1Char('\\')) || n.startsWith(QLatin1Char('/'))) n.remove(0, 1);
    if (folder.endsWith(QLatin1Char('/'))) return folder + n;
    return folder + QLatin1Char('/') + n;
}

bool OpenYearDB(const QString& path, dao::Error* error)
{
    DbPtr db = dao::Database::open(path, false, error);
    if (!db) return false;
    // An older file gets its mark of line codes before anything in it can be deleted; when that
    // cannot be done now, the first new line does it.
    if (!db->isReadOnly()) EnsureCodeMarks(*db);
    ActiveDB = db;
    CountAsThisCopys(db);
    return true;
}

RsPtr OpenDB(const QString& query, bool readOnly, const QVariantList& params)
{
    return openChecked(query, ActiveDB, readOnly, params);
}

RsPtr OpenDBOn(const QString& query, const DbPtr& db, const QVariantList& params)
{
    return openChecked(query, db, true, params);
}

bool PassDBOn(const QString& query, const DbPtr& db, const QVariantList& params,
    const std::function<void(const dao::RowView&)>& visit)
{
    if (!db || !db->isOpen()) {
        showOpenDbFailure({ dao::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set") });
        return false;
    }
    if (db->forEachRow(query, params, visit)) return true;
    showQueryFailure(db->lastError());
    return false;
}

bool PassDBInParts(const QString& table, const QString& query, const DbPtr& db, const QVariantList& params, int parts,
    const std::function<void(int, const dao::RowView&)>& visit)
{
    if (!db || !db->isOpen()) {
        showOpenDbFailure({ dao::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set") });
        return false;
    }
    if (db->forEachRowInParts(table, query, params, parts, visit)) return true;
    showQueryFailure(db->lastError());
    return false;
}

std::unique_ptr<dao::ReadView> HoldDBView(const DbPtr& db)
{
    if (!db || !db->isOpen()) {
        showOpenDbFailure({ dao::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set") });
        return nullptr;
    }
    auto view = std::make_unique<dao::ReadView>(*db);
    if (view->isHeld()) return view;
    showQueryFailure(db->lastError());
    return nullptr;
}

void DropTable(const QString& tableName)
{
    if (!ActiveDB || !ActiveDB->isOpen()) return;
    if (ActiveDB->findTable(tableName, true)) ActiveDB->dropTable(tableName);
}

bool OpenDatabaseChecked(DbPtr& db, const QString& fileName, bool exclusive)
{
    dao::Error e;
    db = dao::Database::open(fileName, exclusive, &e);
    if (db) return true;
    ShowError(e.description, QStringLiteral("Error"));
    return false;
}

QString GetShortDateFormat() { return shell::shortDateFormat(); }

bool SetShortDateFormat(const QString& fmt)
{
    SavedDateFormat = GetShortDateFormat();
    return shell::setShortDateFormat(fmt);
}

void SetDateFormat(int mode)
{
    if (mode == 0) {
        SetShortDateFormat(QStringLiteral("yyyy-MM-dd"));
    } else if (mode == 1) {
        if (!SavedDateFormat.isEmpty()) shell::setShortDateFormat(SavedDateFormat);
    }
}

void EndProgram()
{
    SetDateFormat(1);
    // The archiver waits for this copy's mark on the data folder; it goes only with the databases.
    if (DataFolderHeld()) {
        if (ActiveDB) ActiveDB->close();
        ReleaseDataFolder();
    }
    ui::terminateProgram(0);
}

QString VersionText()
{
    QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    if (version.isNull()) version = QVersionNumber(1, 0, 0);
    return QStringLiteral("%1.%2.%3")
        .arg(version.majorVersion())
        .arg(version.minorVersion())
        .arg(version.microVersion());
}
