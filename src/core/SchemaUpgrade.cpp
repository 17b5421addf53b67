#include "core/SchemaUpgrade.h"

#include "core/ModCommon.h"
#include "core/StoredValues.h"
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

bool hasColumn(const DbPtr& db, const QString& table, const QString& column, bool caseSensitive)
{
    const auto fields = db->fields(table);
    if (!fields) return false;
    for (const dao::FieldDef& f : *fields)
        if (f.name.compare(column, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

bool EnsureTaxLinkTable(const DbPtr& tax)
{
    if (!tax || !tax->isOpen()) return false;
    const bool link = tax->findTable(QStringLiteral("TaxLink")).has_value();
    const bool group = tax->findTable(QStringLiteral("TaxGroup")).has_value();
    if (link && group) return true;
    dao::FieldDef code;
    code.name = QStringLiteral("Code");
    code.type = dao::TypeLong;
    dao::FieldDef grouping;
    grouping.name = QStringLiteral("Grouping");
    grouping.type = dao::TypeLong;
    dao::Transaction tx(*tax);
    return (link
               || (tax->createTable(QStringLiteral("TaxLink"),
                       { textField(QStringLiteral("SeqNum"), 8, false), textField(QStringLiteral("LedgerFile"), 255, false),
                           code })
                   && tax->execute(QStringLiteral("CREATE INDEX TaxLink_SeqNum ON TaxLink (SeqNum)")) >= 0
                   && !tax->lastError().isSet()))
        && (group || tax->createTable(QStringLiteral("TaxGroup"), { textField(QStringLiteral("SeqNum"), 8, false), grouping }))
        && tx.commit();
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

}

namespace {

// Opening balance = running balance less what the year's rows did to it, by the balance rule the
// register's check applies: the goods lines added SaleAll - Collect, the payments took Collect + DC
// off; a Null counts as 0. Computed so, a check right after the upgrade finds every balance right.
// Customers whose balance the column cannot hold keep 0 and are named in `named`; so do, unnamed
// here, those with a figure the start-up's pass named and put aside (or, in a file it has not been
// through, text the engine would read as another number).
// `quiet`: a failure is left to the caller to tell.
bool computeOpeningBalances(const DbPtr& db, QStringList* named, bool quiet = false)
{
    const QString balance = QStringLiteral(
        "(ifnull(TotNoPay, 0)"
        " - ifnull((SELECT Sum(ifnull(t.SaleAll, 0) - ifnull(t.Collect, 0)) FROM Trade t"
        " WHERE t.Section < 2 AND t.CuCode = Customer.Code), 0)"
        " + ifnull((SELECT Sum(ifnull(t.Collect, 0) + ifnull(t.DC, 0)) FROM Trade t"
        " WHERE t.Section = 5 AND t.CuCode = Customer.Code), 0))");
    const QString setAside = db && db->isOpen() ? CustomerFigureSetAsideSql(*db) : QStringLiteral("0");
    const QString readable = QStringLiteral(
        "typeof(TotNoPay) <> 'text' AND NOT EXISTS (SELECT 1 FROM Trade t WHERE t.CuCode = Customer.Code"
        " AND 'text' IN (typeof(t.SaleAll), typeof(t.Collect), typeof(t.DC), typeof(t.Section))) AND NOT %1")
                                 .arg(setAside);
    const QString fits = QStringLiteral("%1 AND %2 BETWEEN -2147483648 AND 2147483647").arg(readable, balance);
    const QString tooLarge
        = QStringLiteral("SELECT Code, C_Name FROM Customer WHERE %1 AND NOT (%2) ORDER BY Code").arg(readable, fits);
    const QString update = QStringLiteral("UPDATE Customer SET BaseNoPay = %1 WHERE %1 <> 0 AND %2").arg(balance, fits);
    if (!db || !db->isOpen()) {
        ShowError(QStringLiteral("Data Base MDB가 선언되지 않았습니다.\r") + update, QStringLiteral("MDB 오류"));
        return false;
    }
    RsPtr rs;
    if (quiet) {
        rs = db->openSnapshot(tooLarge);
        if (!rs) return false;
    } else if (!OpenRecordsetChecked(db, rs, tooLarge))
        return false;
    for (; !rs->eof(); rs->moveNext())
        *named << QStringLiteral("%1  %2").arg(rs->value(0).toString(), NullToStr(rs->value(1)));
    DAO_CloseObj(rs);
    // One statement: every other customer gets its balance, or none does.
    if (db->execute(update) < 0 || db->lastError().isSet()) {
        if (!quiet && !ShowPlainRefusal(db->lastError()))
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

bool RecomputeOpeningBalance(const DbPtr& db)
{
    QStringList named;
    if (!computeOpeningBalances(db, &named)) return false;
    tellTooLarge(named);
    return true;
}

namespace {

// The year file's columns as this version has them; each step is due while the file lacks it.
int columnCount(dao::Database& db, const QString& table)
{
    const auto fields = db.fields(table);
    return fields ? int(fields->size()) : -1;
}

bool run(dao::Database& db, const QString& sql)
{
    return db.execute(sql) >= 0 && !db.lastError().isSet();
}

QString addColumn(const QString& table, const dao::FieldDef& f)
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, dao::columnSql(f));
}

bool customerLayoutDue(dao::Database& db) { return columnCount(db, QStringLiteral("customer")) == 16; }
bool chargeLayoutDue(dao::Database& db) { return columnCount(db, QStringLiteral("charge")) == 11; }
bool taxDue(const DbPtr& db) { return !hasColumn(db, QStringLiteral("Trade"), QStringLiteral("Tax"), false); }
bool telDue(const DbPtr& db, const QString& table) { return !hasColumn(db, table, QStringLiteral("Tel_Home2"), false); }
bool noteDue(const DbPtr& db)
{
    const auto fields = db->fields(QStringLiteral("customer"));
    if (!fields) return false;
    for (const dao::FieldDef& f : *fields)
        if (f.name.compare(QStringLiteral("bnote"), Qt::CaseInsensitive) == 0) return f.size != 200;
    return false;
}
bool openingDue(const DbPtr& db) { return !hasColumn(db, QStringLiteral("Customer"), QStringLiteral("BaseNoPay"), false); }

bool layoutDue(const DbPtr& db)
{
    return customerLayoutDue(*db) || chargeLayoutDue(*db) || taxDue(db) || telDue(db, QStringLiteral("Customer"))
        || telDue(db, QStringLiteral("Trade")) || noteDue(db) || openingDue(db);
}

// The layout steps, inside the caller's transaction. The rows' values are checked where the program
// writes them; here a value the pass named and left must not stop the file from coming to its
// layout (adding a checked column has the engine check every row of the table anew).
bool upgradeLayout(const DbPtr& db, QStringList* tooLarge)
{
    dao::Database& d = *db;
    if (customerLayoutDue(d)) {
        // The business condition and item are dropped and made anew, empty, at their new width.
        for (const QString& sql : { QStringLiteral("ALTER TABLE customer DROP COLUMN birthday"),
                 QStringLiteral("ALTER TABLE customer DROP COLUMN regist"),
                 addColumn(QStringLiteral("customer"), textField("BirthDay", 20)),
                 addColumn(QStringLiteral("customer"), textField("Regist", 20)),
                 addColumn(QStringLiteral("customer"), textField("sa_number", 20)) })
            if (!run(d, sql)) return false;
    }
    if (chargeLayoutDue(d)) {
        // The old company links cannot be read in the new form, so every ledger row loses its staff link.
        for (const QString& sql : { QStringLiteral("UPDATE trade SET CCode = -1, Charge = ''"),
                 QStringLiteral("ALTER TABLE charge DROP COLUMN JoinD"),
                 addColumn(QStringLiteral("charge"), textField("JoinD", 30)),
                 addColumn(QStringLiteral("charge"), textField("Version", 10)) })
            if (!run(d, sql)) return false;
    }
    if (taxDue(db)) {
        dao::FieldDef tax;
        tax.name = QStringLiteral("Tax");
        tax.type = dao::TypeLong;
        tax.defaultValue = 0;
        if (!run(d, addColumn(QStringLiteral("Trade"), tax)) || !run(d, QStringLiteral("UPDATE Trade SET Tax = 0")))
            return false;
    }
    for (const QString& table : { QStringLiteral("Customer"), QStringLiteral("Trade") }) {
        if (!telDue(db, table)) continue;
        for (const char* column : { "Tel_Home2", "Tel_Home3", "Tel_Home4" })
            if (!run(d, addColumn(table, textField(QString::fromLatin1(column), 14)))) return false;
    }
    if (noteDue(db)) {
        DAO_EditField(db, QStringLiteral("customer"), QStringLiteral("bnote"), 200, true, false, -1);
        if (noteDue(db) || d.lastError().isSet()) return false;
    }
    if (openingDue(db)) {
        // The column and the balances computed into it are one step with the rest: once the column
        // exists the computation never runs again.
        dao::FieldDef base;
        base.name = QStringLiteral("BaseNoPay");
        base.type = dao::TypeLong;
        if (!run(d, addColumn(QStringLiteral("Customer"), base)) || !run(d, QStringLiteral("UPDATE Customer SET BaseNoPay = 0"))
            || !computeOpeningBalances(db, tooLarge, true))
            return false;
    }
    return true;
}

// Checks are off for the step's statements only, whatever way it ends.
class ChecksOff
{
public:
    explicit ChecksOff(dao::Database& db) : m_db(db) { m_db.execute(QStringLiteral("PRAGMA ignore_check_constraints = ON")); }
    ~ChecksOff() { m_db.execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF")); }
    ChecksOff(const ChecksOff&) = delete;
    ChecksOff& operator=(const ChecksOff&) = delete;

private:
    dao::Database& m_db;
};

QString reasonOf(const dao::Error& e)
{
    switch (e.number) {
    case dao::ErrCurrentlyLocked:
    case dao::ErrExclusivelyLocked:
        return QStringLiteral("다른 곳에서 이 파일을 쓰고 있습니다. 그 작업이 끝난 뒤 다시 시작하십시오.");
    case dao::ErrFileReadOnly:
        return QStringLiteral("읽기 전용 파일이라 바꿀 수 없습니다.");
    case dao::ErrDiskFull:
    case dao::ErrDamaged:
    case dao::ErrWaitStopped:
        return e.description;
    default:
        return QStringLiteral("파일을 바꾸는 중 오류가 났습니다. (%1)").arg(e.number);
    }
}

} // namespace

bool YearFileUpgradeDue(const DbPtr& db)
{
    return db && db->isOpen() && (layoutDue(db) || StoredValuesDue(*db));
}

bool UpgradeYearFile(const DbPtr& db)
{
    return UpgradeYearFile(db, nullptr);
}

QString YearFileUpgradeReason(const dao::Error& failure)
{
    return reasonOf(failure);
}

bool UpgradeYearFile(const DbPtr& db, dao::Error* failure)
{
    if (!db || !db->isOpen()) return false;
    const bool layout = layoutDue(db);
    if (!layout && !StoredValuesDue(*db)) {
        ForgetChangedUnclearValues(*db);
        RefreshStatisticsIfDue(db, false);
        return true;
    }
    // A file not yet in form is not worked on: every sum the engine works out itself would read a
    // figure stored as text in part ('54,000' as 54).
    const auto refuse = [&db, failure](const dao::Error& why) {
        if (failure) {
            *failure = why;
            return false;
        }
        ui::showMessage(QStringLiteral("%1\r\n연도 파일을 이 판의 형식으로 바꾸지 못해 파일을 그대로 두었습니다.\r\n%2")
                            .arg(db->path(), reasonOf(why)),
            AppTitle, ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    };
    if (db->isReadOnly()) return refuse({ dao::ErrFileReadOnly, {}, {} });
    QStringList named, tooLarge;
    for (;;) {
        bool ok = false;
        dao::Error failure;
        {
            dao::Transaction tx(*db);
            ok = tx.isActive();
            // Another copy may have done it while this one waited for the file.
            if (ok && (layoutDue(db) || StoredValuesDue(*db))) {
                const ChecksOff checksOff(*db);
                // The values first: the opening balances are computed from the figures this puts in form.
                ok = PutStoredValuesInForm(*db, &named) && upgradeLayout(db, &tooLarge);
                if (!ok) failure = db->lastError();
            }
            if (ok && !tx.commit()) {
                ok = false;
                failure = db->lastError();
            }
            if (!ok && !failure.isSet()) failure = db->lastError();
        } // rolled back here unless committed
        if (ok) break;
        named.clear();
        tooLarge.clear();
        if (failure.number != dao::ErrCurrentlyLocked && failure.number != dao::ErrExclusivelyLocked)
            return refuse(failure);
        // Another desk is writing the file, maybe for long: waited for in view, and as long as the
        // operator likes.
        const bool free = ui::waitWithMessage(
            QStringLiteral("%1\r\n다른 자리에서 이 파일에 쓰고 있습니다. 쓰기가 끝나는 대로 파일을 이 판의 형식으로 "
                           "바꿉니다.\r\n그만두면 이 파일로는 일하지 않습니다.")
                .arg(db->path()),
            AppTitle, [&db] { return db->writingElsewhere(); });
        if (!free) return refuse(failure);
    }
    ShowUnclearValues(db->path(), named);
    tellTooLarge(tooLarge);
    RefreshStatisticsIfDue(db, layout);
    return true;
}
