/*
 * Reads and writes delivery reservations, which are Trade rows marked Reserve = 1. Two query
 * builders give the entry and view lists their SQL, and each list row carries the stamp that
 * ReserveRowShape defines. Change, deletion and release all go through `guarded`, which opens a
 * transaction, checks the listed stamp, runs one statement and commits only when exactly one row
 * changed. Insert instead takes a fresh trade code inside its own transaction. Errors become the
 * header's result codes through `failedOn`, so a replaced year file comes back as
 * ReserveFileReplaced rather than -1.
 */
#include "ledger/ReserveBook.h"

#include "core/DateBoxes.h"
#include "core/TextHelpers.h"
#include "core/TradeCodes.h"
#include "core/WrittenRows.h"
#include "ledger/TradeLine.h"

namespace {

// The index name is matched case-insensitively against the Trade table's indexes and is also the
// name the index is created under.
const char* const kReserveIndex = "Trade_Reserve";

QVariant dateValue(const std::optional<QDate>& date)
{
    // Without a date the parameter is a null QVariant, so the column stores Null rather than empty
    // text.
    return date ? QVariant(date->toString(StoredDateFormat)) : QVariant();
}

QString orEmpty(const QString& text)
{
    // Jet's empty text, not Null, as the copies of a customer are written.
    return text.isNull() ? QStringLiteral("") : text;
}

// A statement or transaction that failed on `db`.
int failedOn(const dao::Database& db)
{
    // Only the replaced-file error gets its own code; every other database failure reads as -1,
    // the plain failed statement.
    return db.lastError().number == dao::ErrFileReplaced ? ReserveFileReplaced : -1;
}

// Runs a change of a listed reservation in one transaction with the check that it is still what
// was listed.
template <typename Write> int guarded(dao::Database& db, const RowStamp& listed, Write write)
{
    // The stamp check and the write share this transaction, so another desk cannot change the row
    // between the two.
    dao::Transaction tx(db);
    if (!tx.isActive()) return failedOn(db);
    // Changed and Gone both come back as ReserveChangedElsewhere; only a read that could not be
    // made reports a database failure.
    switch (listed.check(db, ReserveRowShape())) {
    case RowCheck::Same:
        break;
    case RowCheck::Changed:
    case RowCheck::Gone:
        return ReserveChangedElsewhere;
    case RowCheck::Failed:
        return failedOn(db);
    }
    const int written = write();
    if (written < 0) return failedOn(db);
    // A 0 means the row is no longer a reservation, since each statement also requires Reserve =
    // 1. That result goes back without committing and without telling other windows.
    if (written != 1) return written;
    if (!tx.commit()) return failedOn(db);
    // The entry and the view list the same reservations.
    TellRowsWritten(db, QStringLiteral("Trade"), QStringLiteral("Code"), { listed.key.toLongLong() });
    return 1;
}

} // namespace

// The stamp is built from these columns, so a change to any of them at another desk makes a listed
// reservation count as changed.
const RowShape& ReserveRowShape()
{
    static const RowShape shape { QStringLiteral("Trade"), QStringLiteral("Code"),
        { QStringLiteral("Section"), QStringLiteral("CuSection"), QStringLiteral("CuCode"), QStringLiteral("CuComp"),
            QStringLiteral("CuName"), QStringLiteral("Post"), QStringLiteral("CuAddr1"), QStringLiteral("CuAddr2"),
            QStringLiteral("DDD"), QStringLiteral("Tel_Home"), QStringLiteral("MapFile"), QStringLiteral("DealDate"),
            QStringLiteral("RDate"), QStringLiteral("Reserve") } };
    return shape;
}

std::optional<ReserveCustomer> ReadReserveCustomer(dao::Database& db, qint64 code)
{
    std::unique_ptr<dao::Recordset> rs = db.openSnapshot(
        QStringLiteral("SELECT Code, Section, C_Name, U_Name, Tel_Home, Post, Addr1, Addr2, MapFile FROM Customer "
                       "WHERE Code = ?"),
        { code });
    // A failed query and a missing customer both give nullopt.
    if (!rs || rs->recordCount() == 0) return std::nullopt;
    ReserveCustomer c;
    c.Code = rs->value(0).toInt();
    c.Section = rs->value(1).toInt();
    c.C_Name = NullToStr(rs->value(2));
    c.U_Name = NullToStr(rs->value(3));
    c.Tel_Home = NullToStr(rs->value(4));
    c.Post = NullToStr(rs->value(5));
    c.Addr1 = NullToStr(rs->value(6));
    c.Addr2 = NullToStr(rs->value(7));
    c.MapFile = NullToStr(rs->value(8));
    return c;
}

QString ReservePhone(const QString& text)
{
    // For example "--- -" leaves only blanks once the dashes go, so it is stored as empty text,
    // while "02-123" is kept as typed, dashes included.
    if (WithoutDashes(text).trimmed().isEmpty()) return QStringLiteral("");
    return text;
}

std::optional<QDate> ReserveDate(const QString& text)
{
    // The text is trimmed first, so surrounding blanks do not stop an otherwise valid date; any
    // other format or an impossible day gives nullopt.
    const QDate date = QDate::fromString(text.trimmed(), StoredDateFormat);
    if (!date.isValid()) return std::nullopt;
    return date;
}

ReserveQuery BuildReserveEntryList(int cuSection)
{
    // Reserve = 1 as written, so the pending rows' own index answers; the "+" keeps the planner from
    // walking a whole class of the ledger by the class's index instead. Code keeps equal days in the
    // order they were booked.
    return { QStringLiteral("SELECT DealDate, CuComp, CuName, Tel_Home, CuAddr1 AS Addr, RDate, Code, DDD, %1 FROM Trade "
                            "WHERE Reserve = 1 AND +Section = 1 AND +CuSection = ? ORDER BY RDate, Code")
                 .arg(ReserveRowShape().stampSql()),
        { cuSection } };
}

ReserveQuery BuildReserveViewList(const QString& text, std::optional<QDate> from, std::optional<QDate> to)
{
    ReserveQuery q;
    q.sql = QStringLiteral("SELECT CuComp, CuName, DealDate, Tel_Home, ifnull(CuAddr1, '') || ' ' || ifnull(CuAddr2, '') "
                           "AS Addr, RDate, Code, %1 FROM Trade WHERE Reserve = 1")
                .arg(ReserveRowShape().stampSql());
    // A blank search adds no text condition, so every pending reservation within the date limits
    // is listed.
    const QString search = text.trimmed();
    if (!search.isEmpty()) {
        q.sql += QStringLiteral(" AND (CuAddr2 LIKE ? OR CuComp LIKE ? OR Tel_Home LIKE ?)");
        // The same pattern is bound three times, once for each column the OR tests.
        const QString pattern = QLatin1Char('*') + search + QLatin1Char('*');
        q.params << pattern << pattern << pattern;
    }
    // Each limit is inclusive and optional, so either end of the date range can stay open.
    if (from) {
        q.sql += QStringLiteral(" AND RDate >= ?");
        q.params << from->toString(StoredDateFormat);
    }
    if (to) {
        q.sql += QStringLiteral(" AND RDate <= ?");
        q.params << to->toString(StoredDateFormat);
    }
    q.sql += QStringLiteral(" ORDER BY RDate, Code");
    return q;
}

int InsertReservation(dao::Database& db, const ReserveEntry& entry)
{
    // Without a chosen customer nothing is written and 0 comes back, the same result as a row the
    // table refused.
    if (!entry.customer) return 0;
    const ReserveCustomer& c = *entry.customer;
    // The code comes from the file's mark, not from the database: a generated one would follow the
    // highest code present and could be a deleted line's.
    dao::Transaction tx(db);
    if (!tx.isActive()) return failedOn(db);
    const std::optional<qint32> code = TakeTradeCode(db);
    if (!code) return failedOn(db);
    // Section is written as 1 and Reserve as 1, so the new row appears in both lists; DDD is
    // stored as empty text.
    const int written = db.execute(
        QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, CuName, DDD, Tel_Home, Post, "
                       "CuAddr1, MapFile, DealDate, RDate, Reserve) VALUES (?, 1, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, 1)"),
        { *code, c.Section, c.Code, orEmpty(c.C_Name), orEmpty(c.U_Name), ReservePhone(entry.phone), orEmpty(c.Post),
            orEmpty(c.Addr1), orEmpty(c.MapFile), dateValue(entry.dealDate), dateValue(entry.rDate) });
    if (written < 0) return failedOn(db);
    if (written != 1) return written;
    // The result is 1 only once the commit succeeds; a failed commit reports through failedOn.
    return tx.commit() ? 1 : failedOn(db);
}

QString ReserveFailureText(int result, const QString& own)
{
    return result == ReserveFileReplaced ? dao::fileReplacedText() : own;
}

int UpdateReservation(dao::Database& db, const RowStamp& listed, const ReserveEntry& entry)
{
    // Both statements set Section back to 1 and change the row only while it is still a
    // reservation.
    return guarded(db, listed, [&] {
        // A line released (and perhaps completed) since it was listed is an ordinary sale now: it
        // keeps what it has.
        if (!entry.customer) {
            return db.execute(QStringLiteral("UPDATE Trade SET Section = 1, DealDate = ?, RDate = ? "
                                             "WHERE Code = ? AND Reserve = 1"),
                { dateValue(entry.dealDate), dateValue(entry.rDate), listed.key });
        }
        const ReserveCustomer& c = *entry.customer;
        return db.execute(
            QStringLiteral("UPDATE Trade SET Section = 1, CuSection = ?, CuCode = ?, CuComp = ?, CuName = ?, Post = ?, "
                           "CuAddr1 = ?, CuAddr2 = ?, DDD = '', Tel_Home = ?, MapFile = ?, DealDate = ?, RDate = ? "
                           "WHERE Code = ? AND Reserve = 1"),
            { c.Section, c.Code, orEmpty(c.C_Name), orEmpty(c.U_Name), orEmpty(c.Post), orEmpty(c.Addr1),
                orEmpty(c.Addr2), ReservePhone(entry.phone), orEmpty(c.MapFile), dateValue(entry.dealDate),
                dateValue(entry.rDate), listed.key });
    });
}

int DeleteReservation(dao::Database& db, const RowStamp& listed)
{
    return guarded(db, listed, [&] {
        return db.execute(QStringLiteral("DELETE FROM Trade WHERE Code = ? AND Reserve = 1"), { listed.key });
    });
}

int ReleaseReservation(dao::Database& db, const RowStamp& listed)
{
    return guarded(db, listed, [&] {
        return db.execute(
            QStringLiteral("UPDATE Trade SET Reserve = 0 WHERE Code = ? AND Reserve = 1"), { listed.key });
    });
}

// Keys that are not numeric codes are skipped. The loop stops at the first readable row whose
// stamp differs, which includes a deleted row whose stamp reads as nullopt.
bool ListedReservationsChanged(dao::Database& db, const QHash<QString, qint64>& listed)
{
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        const std::optional<qint32> code = CodeOf(it.key());
        if (!code) continue;
        bool failed = false;
        const std::optional<qint64> now = ReserveRowShape().read(db, *code, &failed);
        if (!failed && now != it.value()) return true;
    }
    return false;
}

bool EnsureReserveIndex(dao::Database& db)
{
    // An index found under the name in any letter case counts as present, and nothing is created.
    for (const dao::IndexDef& index : db.indexes(QStringLiteral("Trade"))) {
        if (index.name.compare(QLatin1String(kReserveIndex), Qt::CaseInsensitive) == 0) return true;
    }
    // Any non-negative statement result counts as made.
    return db.execute(QStringLiteral("CREATE INDEX \"%1\" ON \"Trade\" (\"RDate\") WHERE \"Reserve\" = 1")
                          .arg(QLatin1String(kReserveIndex)))
        >= 0;
}
