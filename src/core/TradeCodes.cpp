#include "core/TradeCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <limits>

namespace {

struct Kind
{
    CodeKind kind;
    const char* markTable;
    // The highest code the file's rows hold or name, Null when none does.
    const char* present;
    // The first code handed out in a file that has given none.
    qint32 first;
};

// Customers and staff are named by the ledger's rows too, also after their own row is gone.
const Kind kKinds[] = {
    { CodeKind::Trade, "TradeCodeMark", "SELECT Max(Code) FROM Trade", 0 },
    { CodeKind::Customer, "CustomerCodeMark",
        "SELECT max(ifnull((SELECT Max(Code) FROM Customer), 0), ifnull((SELECT Max(CuCode) FROM Trade), 0))", 1 },
    { CodeKind::Charge, "ChargeCodeMark",
        "SELECT max(ifnull((SELECT Max(Code) FROM Charge), 0), ifnull((SELECT Max(CCode) FROM Trade), 0))", 1 },
};

// A deleted row's codes are handed out no more, whoever deletes it: a ledger row's own code and
// the counterpart and staff codes it named; a customer's and a staff member's code.
const char* const kTriggers[][2] = {
    { "Trade_CodeMark",
        "CREATE TRIGGER \"Trade_CodeMark\" AFTER DELETE ON \"Trade\" BEGIN "
        "UPDATE \"TradeCodeMark\" SET \"LastCode\" = OLD.\"Code\" WHERE \"LastCode\" IS NULL OR \"LastCode\" < OLD.\"Code\"; "
        "UPDATE \"CustomerCodeMark\" SET \"LastCode\" = OLD.\"CuCode\" WHERE OLD.\"CuCode\" > ifnull(\"LastCode\", 0); "
        "UPDATE \"ChargeCodeMark\" SET \"LastCode\" = OLD.\"CCode\" WHERE OLD.\"CCode\" > ifnull(\"LastCode\", 0); "
        "END" },
    { "Customer_CodeMark",
        "CREATE TRIGGER \"Customer_CodeMark\" AFTER DELETE ON \"Customer\" BEGIN "
        "UPDATE \"CustomerCodeMark\" SET \"LastCode\" = OLD.\"Code\" WHERE OLD.\"Code\" > ifnull(\"LastCode\", 0); "
        "END" },
    { "Charge_CodeMark",
        "CREATE TRIGGER \"Charge_CodeMark\" AFTER DELETE ON \"Charge\" BEGIN "
        "UPDATE \"ChargeCodeMark\" SET \"LastCode\" = OLD.\"Code\" WHERE OLD.\"Code\" > ifnull(\"LastCode\", 0); "
        "END" },
};

const Kind& kindOf(CodeKind kind)
{
    for (const Kind& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

std::optional<qint64>& field(CodeMarks& marks, CodeKind kind)
{
    switch (kind) {
    case CodeKind::Customer:
        return marks.customer;
    case CodeKind::Charge:
        return marks.charge;
    case CodeKind::Trade:
        break;
    }
    return marks.trade;
}

std::optional<qint64> higher(std::optional<qint64> a, std::optional<qint64> b)
{
    if (!a) return b;
    if (!b) return a;
    return std::max(*a, *b);
}

std::optional<qint64> valueOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toLongLong();
}

bool ran(dao::Database& db, const QString& sql, const QVariantList& params = {})
{
    return db.execute(sql, params) >= 0 && !db.lastError().isSet();
}

bool hasObject(dao::Database& db, const char* type, const char* name)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = ? AND name = ?"),
                 { QString::fromLatin1(type), QString::fromLatin1(name) })
               .toInt()
        > 0;
}

bool allInPlace(dao::Database& db)
{
    QStringList tables, triggers;
    for (const Kind& k : kKinds) tables << QString::fromLatin1(k.markTable);
    for (const auto& trigger : kTriggers) triggers << QString::fromLatin1(trigger[0]);
    const QVariant objects = db.scalar(
        QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE (type = 'table' AND name IN ('%1')) "
                       "OR (type = 'trigger' AND name IN ('%2'))")
            .arg(tables.join(QStringLiteral("','")), triggers.join(QStringLiteral("','"))));
    if (objects.toInt() != int(tables.size() + triggers.size())) return false;
    QStringList counts;
    for (const QString& table : tables) counts << QStringLiteral("(SELECT count(*) FROM \"%1\") = 1").arg(table);
    return db.scalar(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" AND "))).toInt() == 1;
}

// Tables, their one row each, and the triggers, where missing; inside the caller's transaction.
bool putInPlace(dao::Database& db)
{
    for (const Kind& k : kKinds) {
        const QString table = QString::fromLatin1(k.markTable);
        if (!db.findTable(table)) {
            dao::FieldDef code;
            code.name = QStringLiteral("LastCode");
            code.type = dao::TypeLong;
            if (!db.createTable(table, { code })) return false;
        }
        const int rows = db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt();
        if (db.lastError().isSet()) return false;
        // More than one row: the highest is the mark.
        if (rows > 1
            && !ran(db, QStringLiteral("DELETE FROM \"%1\" WHERE rowid <> (SELECT rowid FROM \"%1\" "
                                       "ORDER BY LastCode IS NULL, LastCode DESC LIMIT 1)")
                            .arg(table)))
            return false;
        if (rows == 0 && !ran(db, QStringLiteral("INSERT INTO \"%1\" (LastCode) VALUES (NULL)").arg(table)))
            return false;
    }
    return SetCodeMarkTriggers(db, true);
}

// The code after the highest handed out, or the first one; nothing when unreadable or used up.
std::optional<qint32> nextOf(dao::Database& db, const Kind& k, bool* read)
{
    const auto rs = db.openSnapshot(QStringLiteral("SELECT (SELECT max(LastCode) FROM \"%1\"), (%2)")
                                        .arg(QLatin1String(k.markTable), QLatin1String(k.present)));
    *read = rs && rs->recordCount() > 0;
    if (!*read) return std::nullopt;
    const std::optional<qint64> last = higher(valueOf(rs->value(0)), valueOf(rs->value(1)));
    if (!last) return k.first;
    if (*last >= std::numeric_limits<qint32>::max()) return std::nullopt;
    return qint32(std::max<qint64>(*last + 1, k.first));
}

// The file's name when it lies in the data folder, whose tax-invoice register names its files.
QString nameInDataFolder(const dao::Database& db)
{
    if (DBFolder.isEmpty()) return {};
    const QFileInfo file(dao::resolvePathNoCase(db.path()));
    if (file.absoluteDir().canonicalPath() != QDir(DBFolder).canonicalPath()) return {};
    return file.fileName();
}

std::optional<qint32> take(dao::Database& db, const Kind& k, std::optional<qint32> wanted)
{
    if (!allInPlace(db)) {
        // A file without its marks gets them the first time it is written.
        if (!EnsureCodeMarks(db)) return std::nullopt;
    }
    bool read = false;
    std::optional<qint32> code = nextOf(db, k, &read);
    if (!read) return std::nullopt;
    if (wanted && code && *wanted > *code) code = wanted;
    if (!code) return std::nullopt;
    if (db.execute(QStringLiteral("UPDATE \"%1\" SET LastCode = ?").arg(QLatin1String(k.markTable)), { *code }) < 1)
        return std::nullopt;
    return code;
}

} // namespace

void CodeMarks::raise(const CodeMarks& other)
{
    trade = higher(trade, other.trade);
    customer = higher(customer, other.customer);
    charge = higher(charge, other.charge);
}

std::optional<qint32> PeekCode(dao::Database& db, CodeKind kind)
{
    const Kind& k = kindOf(kind);
    bool read = false;
    if (allInPlace(db)) return nextOf(db, k, &read);
    // Not written since it lost or never had its marks: what its rows and the invoices tell.
    const std::optional<CodeMarks> invoiced = InvoicedCodes(nameInDataFolder(db));
    std::optional<CodeMarks> known = HandedOutCodes(db);
    if (!invoiced || !known) return std::nullopt;
    known->raise(*invoiced);
    const std::optional<qint64> last = field(*known, kind);
    if (!last) return k.first;
    if (*last >= std::numeric_limits<qint32>::max()) return std::nullopt;
    return qint32(std::max<qint64>(*last + 1, k.first));
}

std::optional<qint32> PeekTradeCode(dao::Database& db)
{
    return PeekCode(db, CodeKind::Trade);
}

std::optional<qint32> TakeTradeCode(dao::Database& db, std::optional<qint32> wanted)
{
    return take(db, kindOf(CodeKind::Trade), wanted);
}

std::optional<qint32> TakeCode(dao::Database& db, CodeKind kind)
{
    return take(db, kindOf(kind), std::nullopt);
}

std::optional<CodeMarks> HandedOutCodes(dao::Database& db)
{
    CodeMarks marks;
    for (const Kind& k : kKinds) {
        const bool table = hasObject(db, "table", k.markTable);
        const auto rs = db.openSnapshot(table ? QStringLiteral("SELECT (SELECT max(LastCode) FROM \"%1\"), (%2)")
                                                    .arg(QLatin1String(k.markTable), QLatin1String(k.present))
                                              : QStringLiteral("SELECT NULL, (%1)").arg(QLatin1String(k.present)));
        if (!rs || rs->recordCount() == 0) return std::nullopt;
        field(marks, k.kind) = higher(valueOf(rs->value(0)), valueOf(rs->value(1)));
    }
    return marks;
}

std::optional<CodeMarks> InvoicedCodes(const QString& yearFileName)
{
    CodeMarks none;
    if (DBFolder.isEmpty() || yearFileName.isEmpty()) return none;
    const QString taxPath = dao::resolvePathNoCase(JoinPath(DBFolder, QStringLiteral("dbTax.mdb")));
    if (!QFileInfo(taxPath).isFile()) return none;
    const DbPtr tax = dao::Database::open(taxPath, false, nullptr, true);
    if (!tax) return std::nullopt;
    CodeMarks codes;
    if (tax->findTable(QStringLiteral("TaxLink"))) {
        const auto rs = tax->openSnapshot(
            QStringLiteral("SELECT max(Code) FROM TaxLink WHERE LedgerFile = ? COLLATE NOCASE"), { yearFileName });
        if (!rs) return std::nullopt;
        codes.trade = valueOf(rs->recordCount() > 0 ? rs->value(0) : QVariant());
    }
    // Customer codes pass from year to year: a buyer of any year's invoice keeps its code.
    if (tax->findTable(QStringLiteral("세금계산서"))) {
        const auto rs = tax->openSnapshot(QStringLiteral("SELECT max(CuCode) FROM 세금계산서"));
        if (!rs) return std::nullopt;
        codes.customer = valueOf(rs->recordCount() > 0 ? rs->value(0) : QVariant());
    }
    return codes;
}

bool RaiseCodeMarks(dao::Database& db, const CodeMarks& to)
{
    CodeMarks wanted = to;
    for (const Kind& k : kKinds) {
        const std::optional<qint64> code = field(wanted, k.kind);
        if (!code) continue;
        if (*code > std::numeric_limits<qint32>::max()) return false;
        if (!ran(db,
                QStringLiteral("UPDATE \"%1\" SET LastCode = ? WHERE LastCode IS NULL OR LastCode < ?")
                    .arg(QLatin1String(k.markTable)),
                { *code, *code }))
            return false;
    }
    return true;
}

bool SetCodeMarkTriggers(dao::Database& db, bool on)
{
    for (const auto& trigger : kTriggers) {
        const bool there = hasObject(db, "trigger", trigger[0]);
        if (on && !there && !ran(db, QString::fromLatin1(trigger[1]))) return false;
        if (!on && there && !ran(db, QStringLiteral("DROP TRIGGER \"%1\"").arg(QLatin1String(trigger[0])))) return false;
    }
    return true;
}

bool EnsureCodeMarks(dao::Database& db)
{
    if (!db.isOpen() || !db.findTable(QStringLiteral("Trade")) || !db.findTable(QStringLiteral("Customer"))
        || !db.findTable(QStringLiteral("Charge")))
        return false;
    // Read before the write lock is taken: the register is another file.
    const std::optional<CodeMarks> invoiced = InvoicedCodes(nameInDataFolder(db));
    if (!invoiced) return false;
    const bool inPlace = allInPlace(db);
    std::optional<CodeMarks> known = HandedOutCodes(db);
    if (!known) return false;
    CodeMarks wanted = *known;
    wanted.raise(*invoiced);
    if (inPlace) {
        // Most opens find every mark where it belongs and write nothing.
        bool behind = false;
        for (const Kind& k : kKinds) {
            const std::optional<qint64> want = field(wanted, k.kind);
            const QVariant mark = db.scalar(QStringLiteral("SELECT LastCode FROM \"%1\"").arg(QLatin1String(k.markTable)));
            if (db.lastError().isSet()) return false;
            if (want && (mark.isNull() || mark.toLongLong() < *want)) behind = true;
        }
        if (!behind) return true;
    }
    dao::Transaction tx(db);
    if (!tx.isActive()) return false;
    // Another copy may have changed the file while this one waited for the write lock.
    known = HandedOutCodes(db);
    if (!known) return false;
    wanted.raise(*known);
    return putInPlace(db) && RaiseCodeMarks(db, wanted) && tx.commit();
}
