// One open database file: statements with bound values, result sets, table and column definitions,
// linked tables and transactions, with every engine failure reported as an old-engine error number.
#pragma once

#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <memory>
#include <string_view>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// How long a statement waits for another copy of the program that holds the file before it gives
// up with ErrCurrentlyLocked.
constexpr int kBusyTimeoutMs = 3000;

// Called with true when a statement starts waiting for another copy, and with false when that wait
// is over; the application shows the hourglass meanwhile. The layer itself knows no windows.
using BusyNotifier = void (*)(bool waiting);
void setBusyNotifier(BusyNotifier notifier);

// A write that would have to wait for another copy's read (a year's list on a slow machine) waits
// before it takes any lock, so every other copy goes on reading meanwhile. The waiter runs that wait:
// it asks stillReading() as often as it likes and returns true once it says false, or false when the
// operator stopped waiting (the write then does nothing and fails with ErrWaitStopped). Without one
// the thread sleeps until the read ends, up to kLongReadWaitMs, then the write is refused as busy.
// The application waits in its event loop, with a box that says so and can be stopped.
using ReadWaiter = bool (*)(const std::function<bool()>& stillReading);
void setReadWaiter(ReadWaiter waiter);
// How long a write waits for another copy's read with no waiter; past it that copy is taken to be
// stuck.
constexpr qint64 kLongReadWaitMs = 120000;

// SQLite's own words for a failure go to this log in the settings folder (one line each: time,
// file, operation, text); the operator's messages carry the layer's fixed descriptions only.
QString failureLogPath();

// Finds an existing file whose name matches the path's without regard to case (each component).
// Returns the path unchanged when nothing matches, so callers can still report it.
QString resolvePathNoCase(const QString& path);

class Statement;
class RowView;

class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens an existing file; never creates one. A file that is not a database fails with
    // ErrNotADatabase and is left untouched.
    static std::shared_ptr<Database> open(const QString& path, bool exclusive = false, Error* error = nullptr,
                                          bool readOnly = false);
    // Makes a new, empty database file; fails when the file exists.
    static std::shared_ptr<Database> create(const QString& path, Error* error = nullptr);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void close();
    bool isOpen() const { return m_db != nullptr; }
    // The file (or its folder, where the journal goes) cannot be written: every write will fail.
    bool isReadOnly() const;
    QString path() const { return m_path; }
    const Error& lastError() const { return m_error; }

    // Runs one statement. Returns the number of rows it changed; a row the table's rules refuse
    // (size, range, key) counts 0 like the old engine's silent refusal; any other failure is -1.
    // lastError() tells what happened in both cases.
    int execute(const QString& sql, const QVariantList& params = {});

    // One statement parsed once and run again with new values each time (Statement::execute).
    // nullptr on failure (lastError()).
    std::unique_ptr<Statement> prepareStatement(const QString& sql);

    // Steps through a query's rows once and keeps none of them: for one pass over most of a big
    // table, aggregated as it goes. false on failure (lastError()).
    bool forEachRow(const QString& sql, const QVariantList& params, const std::function<void(const RowView&)>& visit);

    // The same over one table read in parts by rowid, each part on a read-only connection of its own
    // in a thread of its own: a year's ledger read at the speed of several cores. The query's last
    // two values are a part's first and last rowid, given here ("... WHERE (...) AND rowid >= ? AND
    // rowid <= ?"); params are the ones before. visit(part, row) runs on the part's thread, beside other parts'
    // visits, so what it changes must be the part's own. Parts cover the rows in rowid order, part 0
    // first, and every part sees the file as this connection sees it when the call starts: the call
    // holds a read lock on it meanwhile, so no other copy's write can land between two parts. A
    // file opened exclusively, a transaction of this connection's, or a part whose connection
    // cannot read the file now is read on this connection instead.
    bool forEachRowInParts(const QString& table, const QString& sql, const QVariantList& params, int parts,
        const std::function<void(int part, const RowView& row)>& visit);
    // How many parts a pass is best split into on this machine.
    static int readingParts();

    // A snapshot: every row copied now. nullptr on failure (lastError()).
    std::unique_ptr<Recordset> openSnapshot(const QString& sql, const QVariantList& params = {});
    // An updatable set over a query whose columns all come from one table.
    std::unique_ptr<Recordset> openDynaset(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or a null QVariant (no row, Null, or failure).
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // The whole file copied as one consistent state (others may write meanwhile) into a new file at
    // the path, which must not exist yet. A copy that fails leaves no file there (lastError()).
    bool backupTo(const QString& path);

    // Definitions. Table names are matched without regard to case unless stated.
    QList<TableDef> tableDefs();
    std::optional<TableDef> findTable(const QString& name, bool caseSensitive = false);
    std::optional<QList<FieldDef>> fields(const QString& table);
    QList<IndexDef> indexes(const QString& table);
    bool addField(const QString& table, const FieldDef& field);
    bool dropField(const QString& table, const QString& field);
    bool renameField(const QString& table, const QString& from, const QString& to);
    bool dropIndex(const QString& index);
    bool createTable(const QString& table, const QList<FieldDef>& fields);
    bool dropTable(const QString& table); // local or linked

    // A table of this file whose rows live in a table of another file. The link is kept in the file
    // and re-made at every open; a missing source file leaves the table unavailable, not broken.
    bool createLink(const QString& table, const QString& sourcePath, const QString& sourceTable);

    // Attaches the database file at `path` under `alias`, to be read only: a transaction here never
    // takes its write lock, so another copy writing it (or locking it before this file) is not kept
    // waiting. False when the file is missing or not a database (ATTACH would make an empty one).
    bool attachReadOnly(const QString& path, const QString& alias);

    // Makes the links another connection added since this one opened visible here too.
    void refreshLinks() { attachLinks(); }

    // Transactions nest (savepoints inside one transaction). The outermost one takes the write lock
    // at once, waiting for other copies as any statement does: a transaction here always writes.
    // The state is the engine's own, so a transaction the engine ended is never taken as open.
    // A commit that fails (after waiting) rolls the whole transaction back before it returns.
    // Prefer the Transaction guard below.
    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    // Whether another copy holds the file to write now: the engine is asked for the write lock without
    // waiting, and it is let go at once. False within this connection's own transaction.
    bool writingElsewhere();

    // Whether another copy of the program has this file open, in any way, now; this copy's own
    // connections do not count. A copy about to replace the file asks while it holds it exclusively.
    bool openedElsewhere() const;

    // A damaged file is written no more while the program runs: every connection to it refuses
    // statements that would write. Met by any statement that finds a damaged page, or marked by a
    // check of the whole file.
    void markDamaged();
    bool isDamaged() const;
    // The description of the damage, naming the file, for the operator.
    static QString damageDescription(const QString& path);

    sqlite3* handle() const { return m_db; }

private:
    friend class Statement;
    friend class ReadView;
    Database() = default;
    // keep: one holder per parameter for the texts, kept until the statement has run.
    bool bindAll(sqlite3_stmt* stmt, const QVariantList& params, std::vector<QByteArray>* keep = nullptr);
    // The failures of a value that cannot be bound (problem: why; empty for a plain mismatch) and of
    // a row with the wrong number of values.
    void refuseValue(const QString& problem);
    void refuseCount(int expected);
    bool prepare(const QString& sql, const QVariantList& params, sqlite3_stmt** stmt);
    void setError(int rc, const QString& context = {});
    void setError(int number, const QString& description, bool);
    bool heldExclusivelyElsewhere() const;
    void waitEnded();
    // Whether another copy is in the middle of a read of the file now.
    bool readingElsewhere() const;
    // Waits, holding no lock, until no other copy reads the file; false (lastError()) when the
    // operator stopped or the read outlasted the wait.
    bool waitForReadsElsewhere();
    // Steps a statement to its end. A write of its own (outside a transaction) that meets another
    // copy's read waits for it first, holding nothing, and is run again when the engine gave it up
    // for that read. kWaitRefused when it did not run (lastError() says why).
    int runToEnd(sqlite3_stmt* stmt);
    static constexpr int kWaitRefused = -2;
    void markWaiting(bool waiting);
    void yieldToWaiters();
    static int onBusy(void* self, int count);
    static int waitWhileBusy(Database* db, int count);
    bool rollbackAll();
    void registerFunctions();
    void attachLinks();
    bool hasLinkTable();
    std::unique_ptr<Recordset> materialise(sqlite3_stmt* stmt);

    sqlite3* m_db = nullptr;
    QString m_path;
    Error m_error;
    int m_txDepth = 0; // savepoints inside the transaction; meaningful only while the engine has one
    int m_attachSeq = 0;
    bool m_linked = false; // a link's source is attached (read only)
    int m_lockFd = -1; // marks (or probes for) an exclusive open, apart from the engine's own locks
    bool m_exclusive = false;
    int m_openMarkFd = -1; // this copy's mark that it has the file open, shared by its connections
    bool m_heldExclusively = false; // the last wait ended because another program holds the file
    bool m_waiting = false;
    // This statement takes the lock that keeps readers out (a write's end, a commit): the wait for
    // it is kept short while another copy reads, so no copy is kept from reading for long.
    bool m_writeStep = false;
    bool m_writeStepCommit = false;
    bool m_waitMarked = false; // other copies can see that this one waits for the file
    qint64 m_waitStartMs = 0;
    QString m_lastSql; // the operation a failure is logged with
};

// A statement of one connection, parsed once: many rows written by one insert cost one parse. It must
// not outlive its connection.
class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Binds the values and runs the statement; the result is Database::execute's (rows changed, 0
    // for a row the table's rules refuse, -1 for any other failure; the connection's lastError()).
    int execute(const QVariantList& params);

    // The same for a long run of rows, without a variant per value: each value bound by its type, in
    // placeholder order, then run(). A text is checked and made fit as execute() does it, and refused
    // the same way: run() then writes nothing and fails with the same error. A run that did not bind
    // every placeholder writes nothing either. After run(), whatever it returned, the next row starts.
    Statement& bindNull();
    Statement& bindInteger(qint64 value);
    Statement& bindReal(double value);
    Statement& bindText(QStringView text);
    int run();

private:
    friend class Database;
    Statement(Database& db, sqlite3_stmt* stmt);
    int nextPlace();
    bool bound(int rc);
    int step();
    Database& m_db;
    sqlite3_stmt* m_stmt;
    std::vector<QByteArray> m_texts; // the bound texts of the current run
    int m_count = 0; // placeholders
    int m_next = 0; // the next placeholder of a typed run, from 0
    QString m_problem; // why a typed run's value could not be bound; the run fails with it
    bool m_refused = false;
};

// The current row of Database::forEachRow, read in place; valid only inside the visit.
class RowView {
public:
    bool isNull(int col) const;
    // Stored as a whole number, or as text: neither holds for Null, fractions and bytes.
    bool isInteger(int col) const;
    bool isText(int col) const;
    qint64 integer(int col) const;
    double real(int col) const;
    // A whole number as a variant converts the value: Null 0, a fraction rounded half away from zero.
    qint64 whole(int col) const;
    // The value as UTF-8 text ("" for Null).
    std::string_view bytes(int col) const;
    // The same, or nullopt for Null: one look where isNull and bytes take two.
    std::optional<std::string_view> textOrNull(int col) const;
    QString text(int col) const;

private:
    friend class Database;
    explicit RowView(sqlite3_stmt* stmt) : m_stmt(stmt) { }
    sqlite3_stmt* m_stmt;
};

// One view of the file for several reads: while it is held, every query of the connection (a pass
// in parts too) sees the file as it was when the view began, and another copy's commit waits for
// its end. Ends when it goes.
class ReadView {
public:
    explicit ReadView(Database& db);
    ~ReadView();
    ReadView(const ReadView&) = delete;
    ReadView& operator=(const ReadView&) = delete;
    // false when the file could not be read now (the connection's lastError()).
    bool isHeld() const { return m_stmt != nullptr; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Runs a group of writes as one: rolled back unless commit() is reached.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db), m_active(db.beginTransaction()) { }
    ~Transaction()
    {
        if (m_active) m_db.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool isActive() const { return m_active; }
    // A commit that fails leaves the guard active; its destructor's rollback finds nothing left to
    // undo when the engine's transaction already ended.
    bool commit()
    {
        if (!m_active) return false;
        if (!m_db.commit()) return false;
        m_active = false;
        return true;
    }

private:
    Database& m_db;
    bool m_active;
};

} // namespace dao
