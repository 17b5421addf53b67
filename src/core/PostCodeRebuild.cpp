#include "core/PostCodeRebuild.h"

#include "core/FrmProgress.h"
#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/TextHelpers.h"
#include "core/modDao.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kTemplateName = QStringLiteral("OILBasic.mdb");

void cannotOpen(const QString& path, const dao::Error& e)
{
    ShowError(QStringLiteral("%1 파일을 열 수 없어 우편번호를 개정판으로 바꾸지 못했습니다.\r\n%2").arg(path, e.description));
}

bool CreatePostCodeTable(const DbPtr& db)
{
    QList<dao::FieldDef> fields;
    for (const char* name : { "Code", "City", "Village", "DDD" })
        fields.append(dao::FieldDef { QString::fromLatin1(name), dao::TypeText, 60, true, false, {} });
    return db->createTable(QStringLiteral("PostCode"), fields);
}

bool rebuildDue(const DbPtr& templ)
{
    if (!templ->findTable(QStringLiteral("PostCode"), true)) return false;
    const auto fields = templ->fields(QStringLiteral("PostCode"));
    if (!fields) return false;
    for (const dao::FieldDef& f : *fields)
        if (f.name == QLatin1String("DDD")) return f.size != 40;
    return false;
}

// Fills the template's PostCode from the source rows, all or nothing.
bool rebuild(const DbPtr& templ, const DbPtr& post)
{
    RsPtr rows = OpenDBOn(QStringLiteral("SELECT * FROM post ORDER BY zipcode"), post);
    if (!rows) return false;
    rows->moveLast();
    rows->moveFirst();

    FrmProgress progress;
    progress.setWindowTitle(QStringLiteral("우편번호 교체중..."));
    progress.setMax(rows->recordCount());
    progress.setValue(0);
    progress.show();
    QCoreApplication::processEvents(); // painted once; later only the bar moves

    dao::Transaction tx(*templ);
    bool ok = templ->execute(QStringLiteral("DROP TABLE PostCode")) >= 0 && !templ->lastError().isSet()
        && CreatePostCodeTable(templ);
    const int step = qMax(1, rows->recordCount() / 100);
    for (int n = 1; ok && !rows->eof(); rows->moveNext(), ++n) {
        const QVariant bunji = rows->value(QStringLiteral("bunji"));
        ok = templ->execute(QStringLiteral("INSERT INTO PostCode VALUES (?, ?, ?, ?)"),
                            { WithoutDashes(NullToStr(rows->value(QStringLiteral("zipcode")))),
                              NullToStr(rows->value(QStringLiteral("sido"))) + QLatin1Char(' ')
                                  + NullToStr(rows->value(QStringLiteral("gugun"))),
                              rows->value(QStringLiteral("dong")),
                              bunji.isNull() ? QVariant(QStringLiteral(" ")) : bunji })
            == 1;
        if (n % step == 0 || n == rows->recordCount()) progress.setValue(n);
    }
    if (ok) ok = tx.commit();
    progress.close();
    if (!ok)
        ShowError(QStringLiteral("우편번호를 개정판으로 바꾸지 못했습니다.\r\n%1").arg(templ->lastError().description));
    return ok;
}

// Points every year file at the rebuilt table; the answer names the files that still hold their own
// copy (busy in another copy of the program, or not writable), so that the next start tries again.
QStringList relink(const QString& templatePath)
{
    QStringList failed;
    FindDatabasesWithTable(DBFolder, QStringLiteral("Oil*.mdb"), QStringLiteral("PostCode"), &failed);
    for (const QString& name : DbList) {
        if (name.compare(kTemplateName, Qt::CaseInsensitive) == 0) continue;
        const QString path = JoinPath(DBFolder, name);
        DbPtr db = dao::Database::open(path, false);
        bool done = false;
        if (db) {
            dao::Transaction tx(*db);
            done = tx.isActive() && db->dropTable(QStringLiteral("PostCode"))
                && db->createLink(QStringLiteral("PostCode"), templatePath, QStringLiteral("PostCode")) && tx.commit();
        }
        if (!done) failed << name;
        DAO_CloseObj(db);
    }
    // The shared connection made its links when it opened; it learns of the new one now.
    if (ActiveDB) ActiveDB->refreshLinks();
    return failed;
}

} // namespace

int FindDatabasesWithTable(const QString& folder, const QString& pattern, const QString& tableName,
                           QStringList* unread)
{
    DbList.clear();
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString name = TrimNull(file);
        if (!match.match(name).hasMatch()) continue;
        // A file that is not a database is not one that holds the table; one that could not be read
        // may well hold it.
        dao::Error e;
        DbPtr db = dao::Database::open(QDir(folder).filePath(name), false, &e, true);
        if (!db) {
            if (unread && e.number != dao::ErrNotADatabase && e.number != dao::ErrFileNotFound) *unread << name;
            continue;
        }
        const QList<dao::TableDef> tables = db->tableDefs();
        if (tables.isEmpty() && db->lastError().isSet() && unread) *unread << name;
        for (const dao::TableDef& t : tables)
            if (!t.linked && t.name == tableName) {
                DbList << name;
                break;
            }
        DAO_CloseObj(db);
    }
    return int(DbList.size());
}

void CheckPostCodeUpgrade()
{
    const bool recorded
        = !settings::value(AppTitle, QStringLiteral("Registration"), QStringLiteral("PostC")).isEmpty();

    const QString templatePath = dao::resolvePathNoCase(JoinPath(DBFolder, QStringLiteral("oilBasic.mdb")));
    dao::Error e;
    DbPtr templ = dao::Database::open(templatePath, false, &e);
    if (!templ) {
        if (!recorded) cannotOpen(templatePath, e);
        return;
    }
    if (!rebuildDue(templ)) return;
    // Installing the program again brings the template with its postal table empty, while every year
    // file reads that table through its link: it is filled again whatever this user's record says.
    if (recorded && templ->scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM PostCode LIMIT 1)")).toInt() != 0)
        return;

    // The source is opened first: without it the operator gets one message, not a notice of an
    // upgrade that then does not happen.
    const QString postPath = dao::resolvePathNoCase(JoinPath(DBFolder, QStringLiteral("dbPost.mdb")));
    DbPtr post = dao::Database::open(postPath, false, &e, true);
    if (!post) {
        cannotOpen(postPath, e);
        return;
    }
    // The notice is for the dealer's own list, once; a template installed again is refilled unasked.
    if (!recorded)
        ui::showMessage(QStringLiteral("우편번호를 개정판으로 업그레이드 합니다.\r\n\r\n잠시만 기다려 주십시오."),
                        QStringLiteral("우편번호 업그레이드"));
    const bool rebuilt = rebuild(templ, post);
    DAO_CloseObj(post);
    DAO_CloseObj(templ);
    if (!rebuilt) return;
    // Done only when every year file reads the rebuilt table; until then each start tries again.
    const QStringList failed = relink(templatePath);
    if (!failed.isEmpty()) {
        ShowError(QStringLiteral("다음 파일을 개정된 우편번호에 연결하지 못했습니다.\r\n"
                                 "프로그램을 다시 시작할 때 다시 연결합니다.\r\n\r\n")
            + failed.join(QStringLiteral("\r\n")));
        return;
    }
    settings::setValue(AppTitle, QStringLiteral("Registration"), QStringLiteral("PostC"), QStringLiteral("ok"));
}
