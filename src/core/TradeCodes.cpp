#include "core/TradeCodes.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace {

const QString kMarkTable = QStringLiteral("TradeCodeMark");

// The highest code handed out so far, read (failed false) or none (nothing handed out yet).
struct LastCode {
    bool read = false;
    std::optional<qint64> code;
};

std::optional<qint64> higher(std::optional<qint64> a, const QVariant& b)
{
    if (b.isNull() || !b.isValid()) return a;
    const qint64 value = b.toLongLong();
    return a && *a >= value ? a : std::optional<qint64>(value);
}

bool hasMark(dao::Database& db, bool* rowThere)
{
    *rowThere = false;
    if (!db.findTable(kMarkTable)) return false;
    *rowThere = db.scalar(QStringLiteral("SELECT count(*) FROM TradeCodeMark")).toInt() > 0;
    return true;
}

// The highest code a ledger-made tax invoice remembers for this year file. Invoices name the file
// of the data folder they were made from, so a file elsewhere (a copy kept aside) has none.
LastCode linkedCode(dao::Database& db)
{
    LastCode none { true, std::nullopt };
    if (DBFolder.isEmpty()) return none;
    const QFileInfo file(dao::resolvePathNoCase(db.path()));
    if (file.absoluteDir().canonicalPath() != QDir(DBFolder).canonicalPath()) return none;
    const QString taxPath = dao::resolvePathNoCase(JoinPath(DBFolder, QStringLiteral("dbTax.mdb")));
    if (!QFileInfo(taxPath).isFile()) return none;
    const DbPtr tax = dao::Database::open(taxPath, false, nullptr, true);
    if (!tax) return {};
    if (!tax->findTable(QStringLiteral("TaxLink"))) return none;
    const auto rs = tax->openSnapshot(
        QStringLiteral("SELECT max(Code) FROM TaxLink WHERE LedgerFile = ? COLLATE NOCASE"), { file.fileName() });
    if (!rs) return {};
    return { true, higher(std::nullopt, rs->recordCount() > 0 ? rs->value(0) : QVariant()) };
}

// The mark and the rows present: a row may have been written with an explicit code by a writer that
// does not know the mark.
LastCode lastCode(dao::Database& db)
{
    bool rowThere = false;
    const bool table = hasMark(db, &rowThere);
    LastCode last { true, std::nullopt };
    if (!table || !rowThere) {
        last = linkedCode(db);
        if (!last.read) return last;
    }
    const auto rs = db.openSnapshot(table
            ? QStringLiteral("SELECT (SELECT max(LastCode) FROM TradeCodeMark), (SELECT Max(Code) FROM Trade)")
            : QStringLiteral("SELECT NULL, (SELECT Max(Code) FROM Trade)"));
    if (!rs || rs->recordCount() == 0) return {};
    last.code = higher(higher(last.code, rs->value(0)), rs->value(1));
    return last;
}

std::optional<qint32> after(const LastCode& last)
{
    if (!last.read) return std::nullopt;
    if (!last.code) return 0;
    if (*last.code >= std::numeric_limits<qint32>::max()) return std::nullopt;
    return qint32(*last.code + 1);
}

} // namespace

std::optional<qint32> PeekTradeCode(dao::Database& db)
{
    return after(lastCode(db));
}

bool EnsureTradeCodeMark(dao::Database& db)
{
    if (!db.isOpen() || !db.findTable(QStringLiteral("Trade"))) return false;
    bool rowThere = false;
    if (hasMark(db, &rowThere) && rowThere) return true;
    const LastCode linked = linkedCode(db);
    if (!linked.read) return false;
    dao::Transaction tx(db);
    if (!tx.isActive()) return false;
    // Another copy may have given the file its mark while this one waited for the write lock.
    if (!hasMark(db, &rowThere)) {
        dao::FieldDef code;
        code.name = QStringLiteral("LastCode");
        code.type = dao::TypeLong;
        if (!db.createTable(kMarkTable, { code })) return false;
    }
    if (rowThere) return tx.commit();
    const QVariant present = db.scalar(QStringLiteral("SELECT Max(Code) FROM Trade"));
    if (db.lastError().isSet()) return false;
    const std::optional<qint64> highest = higher(linked.code, present);
    if (db.execute(QStringLiteral("INSERT INTO TradeCodeMark (LastCode) VALUES (?)"),
            { highest ? QVariant(*highest) : QVariant() })
        != 1)
        return false;
    return tx.commit();
}

std::optional<qint32> TakeTradeCode(dao::Database& db, std::optional<qint32> wanted)
{
    if (!EnsureTradeCodeMark(db)) return std::nullopt;
    const LastCode last = lastCode(db);
    if (!last.read) return std::nullopt;
    std::optional<qint32> code = after(last);
    if (wanted && (last.code ? *wanted > *last.code : *wanted >= 0)) code = wanted;
    if (!code) return std::nullopt;
    if (db.execute(QStringLiteral("UPDATE TradeCodeMark SET LastCode = ?"), { *code }) < 1) return std::nullopt;
    return code;
}
