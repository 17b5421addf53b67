#include "documents/TaxDB.h"

#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/SchemaUpgrade.h"
#include "platform/dao/Statistics.h"

#include "platform/shell/FileErrors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

bool CreateTaxDB()
{
    const QString path = JoinPath(DBFolder, QStringLiteral("dbTax.mdb"));
    // Built under a name of this copy's own and renamed, so a failure never leaves a half-made
    // register, and two copies starting at once each build their own: neither removes or renames
    // the other's, and the one that comes second takes the first one's register.
    const QString temp = QStringLiteral("%1.%2.new").arg(AsidePath(path)).arg(QCoreApplication::applicationPid());
    QFile::remove(temp);
    dao::Error e;
    DbPtr db = dao::Database::create(temp, &e);
    bool ok = db != nullptr;
    if (ok) {
        using dao::FieldDef;
        ok = db->createTable(QStringLiteral("세금계산서"),
                             { FieldDef { QStringLiteral("DealSeq"), dao::TypeLong, 0, true, false, {} },
                               FieldDef { QStringLiteral("SeqNum"), dao::TypeText, 8, true, false, {} },
                               FieldDef { QStringLiteral("IssueDate"), dao::TypeText, 10, true, false, {} },
                               FieldDef { QStringLiteral("DealDate"), dao::TypeText, 10, true, false, {} },
                               FieldDef { QStringLiteral("CuCode"), dao::TypeLong, 0, true, false, {} },
                               FieldDef { QStringLiteral("CuName"), dao::TypeText, 40, true, false, {} },
                               FieldDef { QStringLiteral("SaleKum"), dao::TypeLong, 0, true, false, {} },
                               FieldDef { QStringLiteral("VatKum"), dao::TypeLong, 0, true, false, {} },
                               FieldDef { QStringLiteral("SumKum"), dao::TypeLong, 0, true, false, {} },
                               FieldDef { QStringLiteral("DealList"), dao::TypeText, 50, true, false, {} } });
        if (ok) ok = EnsureTaxLinkTable(db);
        if (ok) dao::refreshStatistics(*db);
        if (!ok) e = db->lastError();
        db->close();
    }
    // On the disk before it takes its name; one another desk made meanwhile is that desk's register,
    // and stays. For the people of the shop only, whatever the umask.
    if (ok) KeepForShop(temp, DBFolder);
    int error = 0;
    if (ok && !PutAsideInPlace(temp, path, &error, Placing::Beside)) {
        if (error == EEXIST && QFileInfo(path).isFile()) return true;
        ok = false;
        e.description = FileErrorText(error);
    }
    if (!ok) {
        QFile::remove(temp);
        ShowError(QStringLiteral("세금계산서 파일을 만들 수 없습니다.\r\n%1\r\n%2").arg(path, e.description));
    }
    return ok;
}
