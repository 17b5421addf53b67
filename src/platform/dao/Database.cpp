#include "platform/dao/Database.h"

#include "platform/dao/JetFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace dao {

namespace {

constexpr int kBusyTimeoutMs = 1000;
const char kLinkTable[] = "orvane_links";

// One place that turns SQLite's failures into the numbers the program's messages are written for.
int jetNumberFor(int rc, const QString& msg)
{
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (msg.contains(QLatin1String("CHECK constraint failed"))) {
            if (msg.endsWith(QLatin1String(": size"))) return ErrFieldTooSmall;
            if (msg.endsWith(QLatin1String(": nonempty"))) return ErrZeroLength;
            if (msg.endsWith(QLatin1String(": range"))) return ErrNumericOverflow;
            return ErrValidationRule;
        }
        if (msg.contains(QLatin1String("NOT NULL"))) return ErrFieldRequired;
        return ErrDuplicateKey;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrExclusivelyLocked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ErrFileReadOnly;
    case SQLITE_CANTOPEN:
        return ErrFileNotFound;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ErrNotADatabase;
    case SQLITE_RANGE:
        return ErrTooFewParameters;
    case SQLITE_MISMATCH:
        return ErrNumericOverflow;
    default:
        break;
    }
    if (msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view")))
        return ErrObjectNotFound;
    if (msg.startsWith(QLatin1String("no such column"))) return ErrTooFewParameters;
    if (msg.contains(QLatin1String("drop column")) && msg.contains(QLatin1String("index"))) return ErrIndexedField;
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")))
        return ErrSyntax;
    if (msg.startsWith(QLatin1String("duplicate column name"))) return ErrFieldExists;
    return ErrGeneral;
}

// Dates go to the database as "YYYY-MM-DD" text; an invalid date is refused before it is bound.
// Every text from outside goes in here, so here it is made fit to be stored.
bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& v, QString* problem)
{
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0) == SQLITE_OK;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) {
            *problem = QStringLiteral("Invalid date value");
            return false;
        }
        const QByteArray text = d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid()) {
            *problem = QStringLiteral("Invalid date value");
            return false;
        }
        const QByteArray text = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        QString s = v.toString();
        // Bound as it is, a lone surrogate would be paired with the character after it and both saved
        // as something else; such text is refused, not changed.
        if (!s.isValidUtf16()) {
            *problem = QStringLiteral("Text is not valid Unicode");
            return false;
        }
        // Control characters other than tab, CR and LF come only from a paste and cannot be seen; a
        // NUL would moreover end the text for length(), and so for the size check of the column.
        s.removeIf([](QChar c) {
            return c.category() == QChar::Other_Control && c != u'\t' && c != u'\r' && c != u'\n';
        });
        return sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * sizeof(char16_t)), SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    }
}

QVariant columnValue(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, col)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, col)));
    }
    default:
        return QVariant();
    }
}

struct StmtGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StmtGuard() { sqlite3_finalize(stmt); }
};

bool looksLikeSqlite(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return true; // let the engine report why it cannot be read
    const QByteArray head = f.read(16);
    return head == QByteArray("SQLite format 3\0", 16);
}

} // namespace

QString resolvePathNoCase(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const QString clean = QDir::cleanPath(path);
    const QStringList parts = clean.split(QLatin1Char('/'));
    QString current = clean.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral(".");
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty()) continue;
        QDir dir(current);
        QString found;
        if (QFileInfo::exists(dir.filePath(part))) {
            found = part;
        } else {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
        }
        if (found.isEmpty()) return path;
        current = dir.filePath(found);
    }
    return current;
}

std::shared_ptr<Database> Database::open(const QString& path, bool exclusive, Error* error, bool readOnly)
{
    Error local;
    Error& err = error ? *error : local;
    err.clear();
    const QString resolved = resolvePathNoCase(path);
    const QFileInfo info(resolved);
    if (!info.exists() || !info.isFile()) {
        err = { ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path), QStringLiteral("DAO.Workspace") };
        return nullptr;
    }
    // An empty file would open as an empty database; the old engine refused it, and so do we.
    if (info.size() == 0 || !looksLikeSqlite(resolved)) {
        err = { ErrNotADatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path),
                QStringLiteral("DAO.Workspace") };
        return nullptr;
    }

    std::shared_ptr<Database> db(new Database);
    db->m_path = resolved;
    const QByteArray file = QFile::encodeName(resolved);
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file.constData(), &db->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        db->setError(rc, {});
        err = db->m_error;
        return nullptr;
    }
    sqlite3_busy_timeout(db->m_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db->m_db, 1);
    // The searches read whole registers again and again: a page cache that holds them and reads
    // through a memory map keep each pass from copying the file anew.
    sqlite3_exec(db->m_db, "PRAGMA cache_size = -65536; PRAGMA mmap_size = 268435456;", nullptr, nullptr, nullptr);

    // Reading the schema is what tells a database from any other file.
    rc = sqlite3_exec(db->m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && exclusive) {
        rc = sqlite3_exec(db->m_db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
                          nullptr);
    }
    if (rc != SQLITE_OK) {
        db->setError(rc, {});
        err = db->m_error;
        return nullptr;
    }
    db->registerFunctions();
    db->attachLinks();
    return db;
}

std::shared_ptr<Database> Database::create(const QString& path, Error* error)
{
    Error local;
    Error& err = error ? *error : local;
    err.clear();
    if (QFileInfo::exists(path)) {
        err = { ErrGeneral, QStringLiteral("Database already exists."), QStringLiteral("DAO.Workspace") };
        return nullptr;
    }
    std::shared_ptr<Database> db(new Database);
    db->m_path = path;
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &db->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db->m_db, kBusyTimeoutMs);
        sqlite3_extended_result_codes(db->m_db, 1);
        // Writes the header now, so the new file is a database even before its first table.
        rc = sqlite3_exec(db->m_db, "PRAGMA user_version = 0; VACUUM;", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        db->setError(rc, {});
        err = db->m_error;
        db->close();
        QFile::remove(path);
        return nullptr;
    }
    db->registerFunctions();
    return db;
}

Database::~Database() { close(); }

void Database::close()
{
    if (!m_db) return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_txDepth = 0;
}

void Database::setError(int rc, const QString& context)
{
    const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    m_error.number = jetNumberFor(rc, msg);
    m_error.description = context.isEmpty() ? msg : context + QStringLiteral(": ") + msg;
    m_error.source = QStringLiteral("DAO.Database");
}

void Database::setError(int number, const QString& description, bool)
{
    m_error.number = number;
    m_error.description = description;
    m_error.source = QStringLiteral("DAO.Database");
}

bool Database::prepare(const QString& sql, const QVariantList& params, sqlite3_stmt** stmt)
{
    m_error.clear();
    *stmt = nullptr;
    if (!m_db) {
        setError(ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"), true);
        return false;
    }
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), stmt, &tail);
    // One statement per call: a second one after the first would otherwise be dropped unseen.
    if (rc == SQLITE_OK && tail && !QByteArray(tail).trimmed().isEmpty()) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        setError(ErrCharactersAfterEnd, QStringLiteral("Characters found after end of SQL statement."), true);
        return false;
    }
    if (rc != SQLITE_OK) {
        setError(rc);
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        return false;
    }
    if (!*stmt) { // nothing but blanks or comments
        setError(ErrSyntax, QStringLiteral("Invalid SQL statement; expected a statement."), true);
        return false;
    }
    if (sqlite3_bind_parameter_count(*stmt) != params.size()) {
        setError(ErrTooFewParameters,
                 QStringLiteral("Wrong number of parameters. Expected %1.").arg(sqlite3_bind_parameter_count(*stmt)),
                 true);
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        QString problem;
        if (!bindValue(*stmt, i + 1, params[i], &problem)) {
            setError(ErrNumericOverflow, problem.isEmpty() ? QStringLiteral("Data type mismatch") : problem, true);
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
            return false;
        }
    }
    return true;
}

int Database::execute(const QString& sql, const QVariantList& params)
{
    StmtGuard g;
    if (!prepare(sql, params, &g.stmt)) return -1;
    // The difference in total changes counts this statement's rows only; DDL changes none.
    const qint64 before = sqlite3_total_changes64(m_db);
    int rc;
    while ((rc = sqlite3_step(g.stmt)) == SQLITE_ROW) { }
    if (rc != SQLITE_DONE) {
        setError(rc);
        return (rc & 0xff) == SQLITE_CONSTRAINT ? 0 : -1;
    }
    return int(sqlite3_total_changes64(m_db) - before);
}

std::unique_ptr<Recordset> Database::materialise(sqlite3_stmt* stmt)
{
    const int cols = sqlite3_column_count(stmt);
    QStringList names;
    names.reserve(cols);
    for (int c = 0; c < cols; ++c) names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    auto rs = std::make_unique<Recordset>(std::move(names));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                rs->appendInteger(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                rs->appendReal(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                rs->appendBytes(Recordset::Cell::Text, text, sqlite3_column_bytes(stmt, c));
                break;
            }
            case SQLITE_BLOB: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                rs->appendBytes(Recordset::Cell::Blob, data, sqlite3_column_bytes(stmt, c));
                break;
            }
            default:
                rs->appendNull();
                break;
            }
        }
    }
    if (rc != SQLITE_DONE) {
        setError(rc);
        return nullptr;
    }
    rs->finishRows();
    return rs;
}

std::unique_ptr<Recordset> Database::openSnapshot(const QString& sql, const QVariantList& params)
{
    StmtGuard g;
    if (!prepare(sql, params, &g.stmt)) return nullptr;
    return materialise(g.stmt);
}

std::unique_ptr<Recordset> Database::openDynaset(const QString& sql, const QVariantList& params)
{
    StmtGuard g;
    if (!prepare(sql, params, &g.stmt)) return nullptr;
    const int cols = sqlite3_column_count(g.stmt);
    QString schema, table;
    QStringList sources;
    for (int c = 0; c < cols; ++c) {
        const char* t = sqlite3_column_table_name(g.stmt, c);
        const char* d = sqlite3_column_database_name(g.stmt, c);
        const char* o = sqlite3_column_origin_name(g.stmt, c);
        const QString tn = QString::fromUtf8(t ? t : "");
        const QString dn = QString::fromUtf8(d ? d : "");
        if (!t || !o || (!table.isEmpty() && (tn != table || dn != schema))) {
            setError(ErrNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."), true);
            return nullptr;
        }
        table = tn;
        schema = dn;
        sources << QString::fromUtf8(o);
    }
    if (table.isEmpty()) {
        setError(ErrNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."), true);
        return nullptr;
    }
    auto rs = materialise(g.stmt);
    if (!rs) return nullptr;
    rs->m_db = shared_from_this();
    rs->m_table = quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(table);
    rs->m_sourceColumns = sources;

    // A row is found again by its key when the set holds the whole key; else by all its values.
    QStringList key;
    auto pk = openSnapshot(QStringLiteral("SELECT name FROM %1.pragma_table_info(?) WHERE pk > 0 ORDER BY pk")
                               .arg(quoteIdentifier(schema)),
                           { table });
    if (pk)
        for (; !pk->eof(); pk->moveNext()) key << pk->value(0).toString();
    if (key.isEmpty()) {
        auto list = openSnapshot(
            QStringLiteral("SELECT name FROM %1.pragma_index_list(?) WHERE \"unique\" = 1 AND partial = 0")
                .arg(quoteIdentifier(schema)),
            { table });
        if (list && !list->eof()) {
            auto cols2 = openSnapshot(QStringLiteral("SELECT name FROM %1.pragma_index_info(?) ORDER BY seqno")
                                          .arg(quoteIdentifier(schema)),
                                      { list->value(0) });
            if (cols2)
                for (; !cols2->eof(); cols2->moveNext()) key << cols2->value(0).toString();
        }
    }
    bool keyInSet = !key.isEmpty();
    for (const QString& k : key)
        if (!sources.contains(k, Qt::CaseInsensitive)) keyInSet = false;
    if (keyInSet) rs->m_keyColumns = key;
    m_error.clear();
    return rs;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    StmtGuard g;
    if (!prepare(sql, params, &g.stmt)) return QVariant();
    const int rc = sqlite3_step(g.stmt);
    if (rc == SQLITE_ROW) return columnValue(g.stmt, 0);
    if (rc != SQLITE_DONE) setError(rc);
    return QVariant();
}

QList<TableDef> Database::tableDefs()
{
    QList<TableDef> result;
    auto rs = openSnapshot(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                          "AND substr(name, 1, 7) <> 'sqlite_' AND name <> ? ORDER BY name"),
                           { QString::fromLatin1(kLinkTable) });
    if (!rs) return result;
    for (; !rs->eof(); rs->moveNext()) result.append(TableDef { rs->value(0).toString(), false, {}, {} });
    if (hasLinkTable()) {
        auto links = openSnapshot(QStringLiteral("SELECT Name, SourcePath, SourceTable FROM main.%1 ORDER BY Name")
                                      .arg(QString::fromLatin1(kLinkTable)));
        if (links)
            for (; !links->eof(); links->moveNext())
                result.append(TableDef { links->value(0).toString(), true, links->value(1).toString(),
                                         links->value(2).toString() });
    }
    m_error.clear();
    return result;
}

bool Database::hasLinkTable()
{
    const bool found = scalar(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type='table' AND name = ?"),
                              { QString::fromLatin1(kLinkTable) })
                           .isValid();
    m_error.clear();
    return found;
}

std::optional<TableDef> Database::findTable(const QString& name, bool caseSensitive)
{
    for (const TableDef& t : tableDefs())
        if (t.name.compare(name, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) return t;
    return std::nullopt;
}

std::optional<QList<FieldDef>> Database::fields(const QString& table)
{
    StmtGuard g;
    if (!prepare(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?)"), { table }, &g.stmt))
        return std::nullopt;
    QList<FieldDef> result;
    int pkCount = 0;
    QString pkType;
    int pkIndex = -1;
    while (sqlite3_step(g.stmt) == SQLITE_ROW) {
        const QString name = columnValue(g.stmt, 0).toString();
        const QString type = columnValue(g.stmt, 1).toString();
        const QVariant dflt = columnValue(g.stmt, 2);
        if (sqlite3_column_int(g.stmt, 3) > 0) {
            ++pkCount;
            pkType = type;
            pkIndex = int(result.size());
        }
        result.append(fieldFromDeclaration(name, type, dflt, false));
    }
    if (result.isEmpty()) {
        setError(ErrObjectNotFound, QStringLiteral("Could not find the object '%1'.").arg(table), true);
        return std::nullopt;
    }
    if (pkCount == 1 && pkType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        result[pkIndex].autoIncrement = true;
    return result;
}

QList<IndexDef> Database::indexes(const QString& table)
{
    QList<IndexDef> result;
    auto list = openSnapshot(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)"), { table });
    if (!list) return result;
    for (; !list->eof(); list->moveNext()) {
        IndexDef idx;
        idx.name = list->value(0).toString();
        idx.unique = list->value(1).toInt() != 0;
        idx.automatic = list->value(2).toString() != QLatin1String("c");
        auto cols = openSnapshot(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), { idx.name });
        if (cols)
            for (; !cols->eof(); cols->moveNext()) idx.fields << cols->value(0).toString();
        result.append(idx);
    }
    return result;
}

namespace {
bool containsField(const QList<FieldDef>& fields, const QString& name)
{
    for (const FieldDef& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}
} // namespace

bool Database::addField(const QString& table, const FieldDef& field)
{
    const auto t = findTable(table);
    if (!t) {
        setError(ErrObjectNotFound, QStringLiteral("Could not find the object '%1'.").arg(table), true);
        return false;
    }
    if (t->linked) {
        setError(ErrNotUpdatable, QStringLiteral("Cannot modify the design of linked table '%1'.").arg(table), true);
        return false;
    }
    const auto existing = fields(t->name);
    if (existing && containsField(*existing, field.name)) {
        setError(ErrFieldExists, QStringLiteral("Cannot define field more than once."), true);
        return false;
    }
    FieldDef def = field;
    def.autoIncrement = false; // SQLite cannot add a key column to an existing table
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdentifier(t->name), columnSql(def)));
    return !m_error.isSet();
}

bool Database::dropField(const QString& table, const QString& field)
{
    const auto existing = fields(table);
    if (!existing) return false;
    if (!containsField(*existing, field)) {
        setError(ErrItemNotFound, QStringLiteral("Item not found in this collection."), true);
        return false;
    }
    execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteIdentifier(table), quoteIdentifier(field)));
    return !m_error.isSet();
}

bool Database::renameField(const QString& table, const QString& from, const QString& to)
{
    execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                .arg(quoteIdentifier(table), quoteIdentifier(from), quoteIdentifier(to)));
    return !m_error.isSet();
}

bool Database::dropIndex(const QString& index)
{
    execute(QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(index)));
    return !m_error.isSet();
}

bool Database::createTable(const QString& table, const QList<FieldDef>& fieldDefs)
{
    QStringList cols;
    for (const FieldDef& f : fieldDefs) cols << columnSql(f);
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(table), cols.join(QStringLiteral(", "))));
    return !m_error.isSet();
}

bool Database::dropTable(const QString& table)
{
    const auto t = findTable(table, true);
    if (!t) {
        setError(ErrObjectNotFound, QStringLiteral("Could not find the object '%1'.").arg(table), true);
        return false;
    }
    if (!t->linked) {
        execute(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(t->name)));
        return !m_error.isSet();
    }
    Transaction tx(*this);
    if (execute(QStringLiteral("DELETE FROM main.%1 WHERE Name = ?").arg(QString::fromLatin1(kLinkTable)), { t->name })
        != 1)
        return false;
    execute(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoteIdentifier(t->name)));
    return tx.commit();
}

bool Database::createLink(const QString& table, const QString& sourcePath, const QString& sourceTable)
{
    if (findTable(table)) {
        setError(ErrGeneral, QStringLiteral("Table '%1' already exists.").arg(table), true);
        return false;
    }
    const QString links = QString::fromLatin1(kLinkTable);
    if (execute(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (Name TEXT PRIMARY KEY COLLATE NOCASE, "
                               "SourcePath TEXT NOT NULL, SourceTable TEXT NOT NULL)")
                    .arg(links))
        < 0)
        return false;
    if (execute(QStringLiteral("INSERT INTO main.%1 (Name, SourcePath, SourceTable) VALUES (?, ?, ?)").arg(links),
                { table, sourcePath, sourceTable })
        != 1)
        return false;
    attachLinks();
    return true;
}

void Database::attachLinks()
{
    if (!hasLinkTable()) return;
    auto links = openSnapshot(
        QStringLiteral("SELECT Name, SourcePath, SourceTable FROM main.%1").arg(QString::fromLatin1(kLinkTable)));
    if (!links) return;
    for (; !links->eof(); links->moveNext()) {
        const QString name = links->value(0).toString();
        if (scalar(QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type='view' AND name = ?"), { name }).isValid())
            continue;
        // The source is looked for where it was, then beside this file (a data folder moved whole).
        QString source = resolvePathNoCase(links->value(1).toString());
        if (!QFileInfo::exists(source))
            source = resolvePathNoCase(
                QFileInfo(m_path).dir().filePath(QFileInfo(links->value(1).toString()).fileName()));
        // ATTACH would create a missing file: only an existing database is attached.
        if (!QFileInfo::exists(source) || !looksLikeSqlite(source)) continue;
        const QString alias = QStringLiteral("link%1").arg(++m_attachSeq);
        if (execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias), { source }) < 0) continue;
        execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3")
                    .arg(quoteIdentifier(name), alias, quoteIdentifier(links->value(2).toString())));
    }
    m_error.clear();
}

bool Database::beginTransaction()
{
    if (execute(QStringLiteral("SAVEPOINT orvane_%1").arg(m_txDepth + 1)) < 0) return false;
    ++m_txDepth;
    return true;
}

bool Database::commit()
{
    if (m_txDepth <= 0) return false;
    const bool ok = execute(QStringLiteral("RELEASE orvane_%1").arg(m_txDepth)) >= 0;
    if (ok) --m_txDepth;
    return ok;
}

bool Database::rollback()
{
    if (m_txDepth <= 0) return false;
    const Error kept = m_error; // the failure that caused the rollback is what callers report
    const bool ok = execute(QStringLiteral("ROLLBACK TO orvane_%1").arg(m_txDepth)) >= 0
        && execute(QStringLiteral("RELEASE orvane_%1").arg(m_txDepth)) >= 0;
    --m_txDepth;
    if (kept.isSet()) m_error = kept;
    return ok;
}

void Database::registerFunctions() { registerJetFunctions(m_db); }

} // namespace dao
