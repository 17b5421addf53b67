#include "core/TradeCodes.h"

#include "core/YearFiles.h"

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
    // An oil deleted for good leaves its opening-stock row and ledger lines naming it.
    { CodeKind::Oil, "OilCodeMark",
        "SELECT max(ifnull((SELECT Max(Code) FROM Oil), 0), ifnull((SELECT Max(OCode) FROM Trade), 0))", 1 },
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
    // Oils came to the marks later: triggers of their own, so a file with the first three gets these.
    { "Trade_OilCodeMark",
        "CREATE TRIGGER \"Trade_OilCodeMark\" AFTER DELETE ON \"Trade\" BEGIN "
        "UPDATE \"OilCodeMark\" SET \"LastCode\" = OLD.\"OCode\" WHERE OLD.\"OCode\" > ifnull(\"LastCode\", 0); "
        "END" },
    { "Oil_CodeMark",
        "CREATE TRIGGER \"Oil_CodeMark\" AFTER DELETE ON \"Oil\" BEGIN "
        "UPDATE \"OilCodeMark\" SET \"LastCode\" = OLD.\"Code\" WHERE OLD.\"Code\" > ifnull(\"LastCode\", 0); "
        "END" },
};

const Kind& kindOf(CodeKind kind)
{
    for (const Kind& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

// The kind's mark of `marks` (a CodeMarks, const or not).
template <typename Marks>
auto& field(Marks& marks, CodeKind kind)
{
    switch (kind) {
    case CodeKind::Customer:
        return marks.customer;
    case CodeKind::Charge:
        return marks.charge;
    case CodeKind::Oil:
        return marks.oil;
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

// The highest code of that kind the file's mark and rows know, nothing when none; false when the file
// cannot be read.
bool readHighest(dao::Database& db, const Kind& k, std::optional<qint64>* last)
{
    const bool table = hasObject(db, "table", k.markTable);
    const auto rs = db.openSnapshot(table ? QStringLiteral("SELECT (SELECT max(LastCode) FROM \"%1\"), (%2)")
                                                .arg(QLatin1String(k.markTable), QLatin1String(k.present))
                                          : QStringLiteral("SELECT NULL, (%1)").arg(QLatin1String(k.present)));
    if (!rs || rs->recordCount() == 0) return false;
    *last = higher(valueOf(rs->value(0)), valueOf(rs->value(1)));
    return true;
}

// The code after the highest known, or the first one; nothing when the codes are used up.
std::optional<qint32> nextAfter(std::optional<qint64> last, const Kind& k)
{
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

// What the tax invoices named when this connection first looked. A file put back from an older copy
// may open while another copy writes, and its mark then stays where it was: the first code the
// connection takes passes them all the same, in the taking transaction.
struct InvoicedRead
{
    std::weak_ptr<dao::Database> db;
    CodeMarks codes;
};

std::vector<InvoicedRead>& invoicedReads()
{
    static std::vector<InvoicedRead> reads;
    return reads;
}

void rememberInvoiced(dao::Database& db, const CodeMarks& codes)
{
    std::vector<InvoicedRead>& reads = invoicedReads();
    std::erase_if(reads, [](const InvoicedRead& r) { return r.db.expired(); });
    std::weak_ptr<dao::Database> weak = db.weak_from_this();
    if (!weak.expired()) reads.push_back({ std::move(weak), codes });
}

std::optional<CodeMarks> invoicedFor(dao::Database& db)
{
    for (const InvoicedRead& r : invoicedReads())
        if (r.db.lock().get() == &db) return r.codes;
    const std::optional<CodeMarks> codes = InvoicedCodes(nameInDataFolder(db));
    if (codes) rememberInvoiced(db, *codes);
    return codes;
}

// The highest code of that kind the file and its invoices know; false when unreadable.
bool knownInFile(dao::Database& db, const Kind& k, std::optional<qint64>* last)
{
    const std::optional<CodeMarks> invoiced = invoicedFor(db);
    if (!invoiced || !readHighest(db, k, last)) return false;
    *last = higher(*last, field(*invoiced, k.kind));
    return true;
}

std::optional<qint32> takeIn(dao::Database& db, const Kind& k, std::optional<qint64> beside, std::optional<qint32> wanted)
{
    if (!allInPlace(db)) {
        // A file without its marks gets them the first time it is written.
        if (!EnsureCodeMarks(db)) return std::nullopt;
    }
    std::optional<qint64> last;
    if (!knownInFile(db, k, &last)) return std::nullopt;
    std::optional<qint32> code = nextAfter(higher(last, beside), k);
    if (wanted && code && *wanted > *code) code = wanted;
    if (!code) return std::nullopt;
    if (db.execute(QStringLiteral("UPDATE \"%1\" SET LastCode = ?").arg(QLatin1String(k.markTable)), { *code }) < 1)
        return std::nullopt;
    return code;
}

// The nearest year files on either side of a year file, where there are any, oldest first: a year
// whose file is missing in between does not part the two around it.
struct YearFile
{
    int year;
    QString path;
};

QList<YearFile> yearFilesBeside(const QString& path, int* ownYear)
{
    const QFileInfo file(path);
    const std::optional<int> year = YearOfFileName(file.fileName());
    if (!year) return {};
    if (ownYear) *ownYear = *year;
    std::optional<YearFile> before, after;
    const QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const std::optional<int> other = YearOfFileName(name);
        if (!other || *other == *year) continue;
        const QString found = folder.filePath(name);
        if (*other < *year && (!before || *other > before->year)) before = YearFile { *other, found };
        if (*other > *year && (!after || *other < after->year)) after = YearFile { *other, found };
    }
    QList<YearFile> beside;
    for (const std::optional<YearFile>& side : { before, after })
        if (side) beside.append(*side);
    return beside;
}

// Said when a year file beside cannot be read: a code taken without it could be one it holds.
dao::Error unreadableBeside(const QString& path)
{
    return { dao::ErrNotADatabase,
        QStringLiteral("%1 파일을 읽을 수 없어 새 코드를 정할 수 없습니다. 그 파일을 확인한 뒤 다시 하십시오.")
            .arg(QFileInfo(path).fileName()),
        QStringLiteral("DAO.Database") };
}

// A year file beside, opened to number with; false when it cannot be read as one (error). One gone
// since the folder was listed numbers nothing: true with db reset.
bool openBeside(const QString& path, bool readOnly, DbPtr* db, dao::Error* error)
{
    *db = dao::Database::open(path, false, error, readOnly);
    if (!*db) {
        if (error->number == dao::ErrFileNotFound) return true;
        if (error->number == dao::ErrNotADatabase) *error = unreadableBeside(path);
        return false;
    }
    for (const char* table : { "Customer", "Charge", "Oil", "Trade" }) {
        if ((*db)->findTable(QString::fromLatin1(table))) continue;
        *error = (*db)->lastError();
        if (!error->isSet() || error->number == dao::ErrObjectNotFound) *error = unreadableBeside(path);
        db->reset();
        return false;
    }
    return true;
}

bool sharedByYears(CodeKind kind)
{
    return kind != CodeKind::Trade;
}

// Another copy holding a file, said as the program says it everywhere, naming which file: the one
// held may be a year beside the one the operator works in.
dao::Error busyNaming(const dao::Error& error, const QString& path)
{
    if (error.number != dao::ErrCurrentlyLocked && error.number != dao::ErrExclusivelyLocked) return error;
    return YearFileRefusal(error, path);
}

} // namespace

void CodeMarks::raise(const CodeMarks& other)
{
    trade = higher(trade, other.trade);
    customer = higher(customer, other.customer);
    charge = higher(charge, other.charge);
    oil = higher(oil, other.oil);
}

std::optional<qint32> PeekTradeCode(dao::Database& db)
{
    const Kind& k = kindOf(CodeKind::Trade);
    std::optional<qint64> last;
    if (!knownInFile(db, k, &last)) return std::nullopt;
    return nextAfter(last, k);
}

std::optional<qint32> TakeTradeCode(dao::Database& db, std::optional<qint32> wanted)
{
    return takeIn(db, kindOf(CodeKind::Trade), std::nullopt, wanted);
}

struct SharedCodeTransaction::Side
{
    int year;
    DbPtr db;
    std::unique_ptr<dao::Transaction> tx; // none: only read
};

SharedCodeTransaction::SharedCodeTransaction(dao::Database& db)
    : m_db(db)
{
    int year = 0;
    for (const YearFile& other : yearFilesBeside(db.path(), &year)) {
        Side side { other.year, nullptr, nullptr };
        dao::Error error;
        if (!openBeside(other.path, false, &side.db, &error)) {
            fail(busyNaming(error, other.path));
            return;
        }
        if (side.db) m_sides.push_back(std::move(side));
    }
    // The invoices are another file still: read before any lock is taken.
    if (!invoicedFor(db)) {
        fail(db.lastError());
        return;
    }
    // Oldest year first, this file among them.
    const auto lock = [this](dao::Database& on, std::unique_ptr<dao::Transaction>* tx) {
        *tx = std::make_unique<dao::Transaction>(on);
        return (*tx)->isActive() || fail(busyNaming(on.lastError(), on.path()));
    };
    for (Side& side : m_sides) {
        if (side.year > year && !m_tx && !lock(m_db, &m_tx)) return;
        if (!side.db->isReadOnly() && !lock(*side.db, &side.tx)) return;
    }
    if (!m_tx && !lock(m_db, &m_tx)) return;
    m_active = true;
}

SharedCodeTransaction::~SharedCodeTransaction() = default;

bool SharedCodeTransaction::fail(const dao::Error& error)
{
    m_error = error;
    if (!m_error.isSet()) m_error = { dao::ErrGeneral, QStringLiteral("The database engine could not complete the operation.") };
    m_active = false;
    return false;
}

std::optional<qint32> SharedCodeTransaction::take(CodeKind kind)
{
    if (!m_active) return std::nullopt;
    const Kind& k = kindOf(kind);
    std::optional<qint64> beside;
    if (sharedByYears(kind)) {
        for (Side& side : m_sides) {
            std::optional<qint64> theirs;
            if (!readHighest(*side.db, k, &theirs)) {
                fail(busyNaming(side.db->lastError(), side.db->path()));
                return std::nullopt;
            }
            beside = higher(beside, theirs);
        }
    }
    const std::optional<qint32> code = takeIn(m_db, k, beside, std::nullopt);
    if (!code || !sharedByYears(kind)) return code;
    CodeMarks taken;
    field(taken, kind) = *code;
    for (Side& side : m_sides) {
        if (!side.tx) continue;
        // A file older than the marks gets them here, as its own first write would.
        if ((!allInPlace(*side.db) && !EnsureCodeMarks(*side.db)) || !RaiseCodeMarks(*side.db, taken)) {
            fail(busyNaming(side.db->lastError(), side.db->path()));
            return std::nullopt;
        }
    }
    return code;
}

bool SharedCodeTransaction::commit()
{
    if (!m_active) return false;
    for (Side& side : m_sides)
        if (side.tx && !side.tx->commit()) return fail(busyNaming(side.db->lastError(), side.db->path()));
    if (!m_tx->commit()) return fail(busyNaming(m_db.lastError(), m_db.path()));
    m_active = false;
    return true;
}

dao::Error SharedCodeTransaction::error() const
{
    return m_error.isSet() ? m_error : m_db.lastError();
}

std::optional<CodeMarks> HandedOutCodes(dao::Database& db)
{
    CodeMarks marks;
    for (const Kind& k : kKinds)
        if (!readHighest(db, k, &field(marks, k.kind))) return std::nullopt;
    return marks;
}

std::optional<DbPtr> OpenTaxRegisterToRead(const QString& folder, dao::Error* error)
{
    const QString taxPath = dao::resolvePathNoCase(JoinPath(folder, QStringLiteral("dbTax.mdb")));
    if (!QFileInfo(taxPath).isFile()) return DbPtr();
    DbPtr tax = dao::Database::open(taxPath, false, error, true);
    if (!tax) return std::nullopt;
    return tax;
}

std::optional<CodeMarks> InvoicedCodes(const QString& yearFileName)
{
    CodeMarks none;
    if (DBFolder.isEmpty() || yearFileName.isEmpty()) return none;
    const std::optional<DbPtr> register_ = OpenTaxRegisterToRead(DBFolder);
    if (!register_) return std::nullopt;
    const DbPtr& tax = *register_;
    if (!tax) return none;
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

std::optional<QString> InvoiceHoldingLine(const QString& yearFileName, qint64 code)
{
    if (DBFolder.isEmpty() || yearFileName.isEmpty()) return QString();
    const std::optional<DbPtr> register_ = OpenTaxRegisterToRead(DBFolder);
    if (!register_) return std::nullopt;
    const DbPtr& tax = *register_;
    if (!tax || !tax->findTable(QStringLiteral("TaxLink"))) return QString();
    const auto rs = tax->openSnapshot(
        QStringLiteral("SELECT SeqNum FROM TaxLink WHERE LedgerFile = ? COLLATE NOCASE AND Code = ? ORDER BY SeqNum"),
        { yearFileName, code });
    if (!rs) return std::nullopt;
    return rs->recordCount() > 0 ? rs->value(0).toString() : QString();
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
        || !db.findTable(QStringLiteral("Charge")) || !db.findTable(QStringLiteral("Oil")))
        return false;
    // Read before the write lock is taken: the register is another file.
    const std::optional<CodeMarks> invoiced = InvoicedCodes(nameInDataFolder(db));
    if (!invoiced) return false;
    rememberInvoiced(db, *invoiced);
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
