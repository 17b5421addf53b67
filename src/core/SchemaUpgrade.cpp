#include "core/SchemaUpgrade.h"

#include "core/ModCommon.h"
#include "core/TextHelpers.h"
#include "core/modDao.h"
#include "platform/dao/Statistics.h"
#include "platform/shell/Clock.h"
#include "platform/ui/MessageService.h"

namespace {

dao::FieldDef textField(const QString& name, int size, bool allowZeroLength = true)
{
    dao::FieldDef f;
    f.name = name;
    f.type = dao::TypeText;
    f.size = size;
    f.allowZeroLength = allowZeroLength;
    return f;
}

// From the table's definition: reading its rows to count them would make every start pay for the
// dealer's whole customer list and ledger.
int columnCount(const QString& table)
{
    if (!ActiveDB || !ActiveDB->isOpen()) return -1;
    const auto fields = ActiveDB->fields(table);
    return fields ? int(fields->size()) : -1;
}

// Runs a layout change as one: a step that fails leaves the file exactly as it was.
bool runAll(const DbPtr& db, const QStringList& statements, const QString& what)
{
    dao::Error failure;
    {
        dao::Transaction tx(*db);
        for (const QString& sql : statements) {
            if (db->execute(sql) < 0 || db->lastError().isSet()) {
                failure = db->lastError();
                break;
            }
        }
        if (!failure.isSet() && tx.commit()) return true;
        if (!failure.isSet()) failure = db->lastError();
    } // rolled back here
    ShowError(QStringLiteral("%1 자료 구조를 바꾸지 못했습니다.\r\n%2\r\n%3 (%4)")
                  .arg(what, db->path(), failure.description)
                  .arg(failure.number));
    return false;
}

bool hasColumn(const DbPtr& db, const QString& table, const QString& column, bool caseSensitive)
{
    const auto fields = db->fields(table);
    if (!fields) return false;
    for (const dao::FieldDef& f : *fields)
        if (f.name.compare(column, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

bool UpgradeCustomerLayout()
{
    if (columnCount(QStringLiteral("customer")) != 16) return true;
    // The business condition and item are dropped and made anew, empty, at their new width.
    return runAll(ActiveDB,
                  { QStringLiteral("ALTER TABLE customer DROP COLUMN birthday"),
                    QStringLiteral("ALTER TABLE customer DROP COLUMN regist"),
                    QStringLiteral("ALTER TABLE customer ADD COLUMN ") + dao::columnSql(textField("BirthDay", 20)),
                    QStringLiteral("ALTER TABLE customer ADD COLUMN ") + dao::columnSql(textField("Regist", 20)),
                    QStringLiteral("ALTER TABLE customer ADD COLUMN ") + dao::columnSql(textField("sa_number", 20)) },
                  QStringLiteral("고객"));
}

bool UpgradeChargeLayout()
{
    if (columnCount(QStringLiteral("charge")) != 11) return true;
    // The old company links cannot be read in the new form, so every ledger row loses its staff link.
    return runAll(ActiveDB,
                  { QStringLiteral("UPDATE trade SET CCode = -1, Charge = ''"),
                    QStringLiteral("ALTER TABLE charge DROP COLUMN JoinD"),
                    QStringLiteral("ALTER TABLE charge ADD COLUMN ") + dao::columnSql(textField("JoinD", 30)),
                    QStringLiteral("ALTER TABLE charge ADD COLUMN ") + dao::columnSql(textField("Version", 10)) },
                  QStringLiteral("배달자"));
}

bool EnsureTaxLinkTable(const DbPtr& tax)
{
    if (!tax || !tax->isOpen()) return false;
    if (tax->findTable(QStringLiteral("TaxLink"))) return true;
    dao::FieldDef code;
    code.name = QStringLiteral("Code");
    code.type = dao::TypeLong;
    dao::Transaction tx(*tax);
    return tax->createTable(QStringLiteral("TaxLink"),
               { textField(QStringLiteral("SeqNum"), 8, false), textField(QStringLiteral("LedgerFile"), 255, false), code })
        && tax->execute(QStringLiteral("CREATE INDEX TaxLink_SeqNum ON TaxLink (SeqNum)")) >= 0
        && !tax->lastError().isSet() && tx.commit();
}

void RefreshStatisticsIfDue(const DbPtr& db, bool layoutChanged)
{
    if (!db || !db->isOpen() || db->isReadOnly()) return;
    // Once made, the figures follow the file's growth as its connections close; only a file that
    // never had them, or whose layout just changed, is measured here.
    if (layoutChanged || !dao::hasStatistics(*db)) dao::refreshStatistics(*db);
}

void UpgradeSchemas()
{
    // The tax-invoice register.
    DbPtr tax;
    if (OpenDatabaseChecked(tax, JoinPath(DBFolder, QStringLiteral("dbTax.mdb")), false)) {
        const QString table = QStringLiteral("세금계산서");
        if (tax->findTable(table, true)) {
            dao::Transaction tx(*tax);
            if (!hasColumn(tax, table, QStringLiteral("Cost"), true))
                DAO_AddField(tax, table, QStringLiteral("Cost"), dao::TypeSingle, 0, false,
                             QStringLiteral("UPDATE 세금계산서 SET Cost = 0"));
            if (!hasColumn(tax, table, QStringLiteral("Quant"), true))
                DAO_AddField(tax, table, QStringLiteral("Quant"), dao::TypeSingle, 0, false,
                             QStringLiteral("UPDATE 세금계산서 SET Quant = 0"));
            if (!hasColumn(tax, table, QStringLiteral("OCode"), true))
                DAO_AddField(tax, table, QStringLiteral("OCode"), dao::TypeLong, 0, false, {});
            if (!hasColumn(tax, table, QStringLiteral("StartDate"), true))
                DAO_AddField(tax, table, QStringLiteral("StartDate"), dao::TypeText, 10, false, {});
            if (!hasColumn(tax, table, QStringLiteral("EndDate"), true))
                DAO_AddField(tax, table, QStringLiteral("EndDate"), dao::TypeText, 10, false, {});
            EnsureTaxLinkTable(tax);
            tx.commit();
            RefreshStatisticsIfDue(tax, false);
        }
        DAO_CloseObj(tax);
    }

    // The year file of today's year, on a connection of its own.
    DbPtr year;
    const QString path = JoinPath(DBFolder, QStringLiteral("oil%1.mdb").arg(shell::today().year()));
    if (!OpenDatabaseChecked(year, path, false)) return;
    QStringList steps;
    if (!hasColumn(year, QStringLiteral("Trade"), QStringLiteral("Tax"), false)) {
        dao::FieldDef tax;
        tax.name = QStringLiteral("Tax");
        tax.type = dao::TypeLong;
        tax.defaultValue = 0;
        steps << QStringLiteral("ALTER TABLE Trade ADD COLUMN ") + dao::columnSql(tax)
              << QStringLiteral("UPDATE Trade SET Tax = 0");
    }
    for (const QString& table : { QStringLiteral("Customer"), QStringLiteral("Trade") }) {
        if (hasColumn(year, table, QStringLiteral("Tel_Home2"), false)) continue;
        for (const QString& column : { QStringLiteral("Tel_Home2"), QStringLiteral("Tel_Home3"), QStringLiteral("Tel_Home4") })
            steps << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, dao::columnSql(textField(column, 14)));
    }
    const bool changed = !steps.isEmpty() && runAll(year, steps, QStringLiteral("거래"));
    RefreshStatisticsIfDue(year, changed);
    DAO_CloseObj(year);
}

namespace {

// Opening balance = running balance less what the year's rows did to it, by the balance rule the
// register's check applies: the goods lines added SaleAll - Collect, the payments took Collect + DC
// off; a Null counts as 0. Computed so, a check right after the upgrade finds every balance right.
// Customers whose balance the column cannot hold keep 0 and are named in `named`.
bool computeOpeningBalances(const DbPtr& db, QStringList* named)
{
    const QString balance = QStringLiteral(
        "(ifnull(TotNoPay, 0)"
        " - ifnull((SELECT Sum(ifnull(t.SaleAll, 0) - ifnull(t.Collect, 0)) FROM Trade t"
        " WHERE t.Section < 2 AND t.CuCode = Customer.Code), 0)"
        " + ifnull((SELECT Sum(ifnull(t.Collect, 0) + ifnull(t.DC, 0)) FROM Trade t"
        " WHERE t.Section = 5 AND t.CuCode = Customer.Code), 0))");
    const QString fits = QStringLiteral("%1 BETWEEN -2147483648 AND 2147483647").arg(balance);
    const QString tooLarge = QStringLiteral("SELECT Code, C_Name FROM Customer WHERE NOT (%1) ORDER BY Code").arg(fits);
    const QString update = QStringLiteral("UPDATE Customer SET BaseNoPay = %1 WHERE %1 <> 0 AND %2").arg(balance, fits);
    if (!db || !db->isOpen()) {
        ShowError(QStringLiteral("Data Base MDB가 선언되지 않았습니다.\r") + update, QStringLiteral("MDB 오류"));
        return false;
    }
    RsPtr rs;
    if (!OpenRecordsetChecked(db, rs, tooLarge)) return false;
    for (; !rs->eof(); rs->moveNext())
        *named << QStringLiteral("%1  %2").arg(rs->value(0).toString(), NullToStr(rs->value(1)));
    DAO_CloseObj(rs);
    // One statement: every other customer gets its balance, or none does.
    if (db->execute(update) < 0 || db->lastError().isSet()) {
        if (!ShowPlainRefusal(db->lastError()))
            ShowError(db->lastError().description + QStringLiteral("\r") + update, QStringLiteral("ERROR"));
        return false;
    }
    return true;
}

void tellTooLarge(const QStringList& named)
{
    if (named.isEmpty()) return;
    ui::showMessage(QStringLiteral("아래 고객은 계산한 기초잔액이 범위를 넘어 0으로 두었습니다.\r\n"
                                   "고객 등록에서 확인해 주십시오.\r\n\r\n")
                        + named.join(QStringLiteral("\r\n")),
                    AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace

void UpgradeCustomerBalance()
{
    DAO_EditField(ActiveDB, QStringLiteral("customer"), QStringLiteral("bnote"), 200, true, false, -1);

    // The column and the balances computed into it are one step: once the column exists the
    // computation never runs again, so a start killed between the two would leave every opening
    // balance 0 for good. A computation that fails keeps the column (every window that reads
    // customers needs it) with 0 in it, as the customers it names.
    if (!ActiveDB || !ActiveDB->isOpen()
        || hasColumn(ActiveDB, QStringLiteral("Customer"), QStringLiteral("BaseNoPay"), false))
        return;
    QStringList named;
    {
        dao::Transaction tx(*ActiveDB);
        if (!DAO_AddField(ActiveDB, QStringLiteral("Customer"), QStringLiteral("BaseNoPay"), dao::TypeLong, 0, false,
                QStringLiteral("UPDATE Customer SET BaseNoPay = 0")))
            return;
        {
            dao::Transaction computed(*ActiveDB);
            if (computeOpeningBalances(ActiveDB, &named)) computed.commit();
        }
        // A commit that fails (another copy holding the file) takes the column back with it.
        if (!tx.commit()) return;
    }
    tellTooLarge(named);
}

bool RecomputeOpeningBalance(const DbPtr& db)
{
    QStringList named;
    if (!computeOpeningBalances(db, &named)) return false;
    tellTooLarge(named);
    return true;
}
