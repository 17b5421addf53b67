/*
 * Keeps small side tables in the newer year file that record its pairing with the older file, and
 * reads them back to decide which shared codes name one record. MarkCarryOver or MarkCarriedFrom
 * write the mark for a source file and drop every other file's rows; the Record functions then add
 * per-code rows, each deleting before inserting, so each key holds one row. CarriedFrom gathers
 * all of them into a CarriedMark. SameRecord and YearClashes use that mark to sort shared codes
 * into the same record or a clash. Every table is matched on SourceFile without regard to case,
 * and each writer creates its table when it is missing.
 */
#include "core/YearPair.h"

#include "platform/dao/Database.h"
#include "platform/text/SeenText.h"

namespace yearpair {

// Holds a single row after MarkCarriedFrom, which empties the table before inserting, so a mark
// for another source file never lingers beside it.
const QString kCarryMarkTable = QStringLiteral("CarryOverMark");
// Beside the mark: the operator's answers on codes whose names differ, and the oils a re-carry
// carried whole on a pair the mark does not cover.
const QString kAnswerTable = QStringLiteral("CarryOverAnswer");
// Oils whose opening-stock row holds the passed stock even though their code lies above the mark's
// Oil code; read into CarriedMark::stockPassed.
const QString kStockTable = QStringLiteral("CarryOverStock");
// Records of the older file that are another code's record in the newer one.
const QString kJoinTable = QStringLiteral("CarryOverJoin");
// The dispensers as they were passed; a row without a code says this program's carry-over listed
// everything it took.
const QString kDispenserTable = QStringLiteral("CarryOverOiler");

// One kind's register: table is both the table queried for codes and names and the Kind text
// stored in the answer and join tables; markColumn names the CarryOverMark column for the kind.
struct PairTable
{
    CodeKind kind;
    const char* table;
    // The column YearClashes compares between the two files.
    const char* nameColumn;
    const char* markColumn;
};

// The order here is the order in which YearClashes lists clashes by kind and in which CarriedFrom
// reads answers and joins.
const PairTable kPairTables[] = {
    { CodeKind::Customer, "Customer", "C_Name", "CustomerCode" },
    { CodeKind::Charge, "Charge", "Name", "ChargeCode" },
    { CodeKind::Oil, "Oil", "Name", "OilCode" },
};

// A kind not listed falls back to the Customer entry.
const PairTable& pairTableOf(CodeKind kind)
{
    for (const PairTable& t : kPairTables)
        if (t.kind == kind) return t;
    return kPairTables[0];
}

// A statement of the pair's own tables run; false when the engine refused it.
bool pairRan(dao::Database& db, const QString& sql, const QVariantList& params = {})
{
    // Success needs both a non-negative result from execute and no error left set on the
    // connection.
    return db.execute(sql, params) >= 0 && !db.lastError().isSet();
}

// Returns a reference into marks so callers can assign through it, as RowCodes does; any kind
// other than Charge and Oil maps to the customer field.
std::optional<qint64>& pairCodeOf(CodeMarks& marks, CodeKind kind)
{
    switch (kind) {
    case CodeKind::Charge:
        return marks.charge;
    case CodeKind::Oil:
        return marks.oil;
    default:
        return marks.customer;
    }
}

// An invalid or SQL Null value means the kind has no code, as an empty table's max(Code) gives.
std::optional<qint64> pairOptionalOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

} // namespace yearpair

// Only Customer joins are taken. With no readable mark the hash is empty, so callers cannot tell
// an absent mark from a mark with no joins.
QHash<qint64, qint64> JoinedCounterparts(dao::Database& db, const QString& sourceName)
{
    QHash<qint64, qint64> joined;
    if (const std::optional<CarriedMark> mark = CarriedFrom(db, sourceName))
        for (const auto& [older, newer] : mark->joinedTo)
            if (older.first == CodeKind::Customer) joined.insert(older.second, newer);
    return joined;
}

// None when the operator never answered for that kind and code, which SameRecord treats as not the
// same record.
std::optional<bool> CarriedMark::answer(CodeKind kind, qint64 code) const
{
    const auto found = answers.find({ kind, code });
    if (found == answers.end()) return std::nullopt;
    return found->second;
}

// Scans every join. Example: Customer 301→12 and 305→12 kept; joinedFrom(Customer, 12) meets 301,
// then 305, and returns none because there is nothing to pick between them.
std::optional<qint64> CarriedMark::joinedFrom(CodeKind kind, qint64 newerCode) const
{
    std::optional<qint64> older;
    for (const auto& [from, to] : joinedTo) {
        if (from.first != kind || to != newerCode) continue;
        if (older) return std::nullopt;
        older = from.second;
    }
    return older;
}

// The copy is needed because pairCodeOf takes a non-const reference.
std::optional<qint64> CarriedMark::highest(CodeKind kind) const
{
    CodeMarks marks = codes;
    return yearpair::pairCodeOf(marks, kind);
}

// Example: a mark whose Oil code is 7 covers oil 7 but not oil 8. A kind without a code covers
// nothing, so its records are joined by name or answer alone.
bool CarriedMark::covers(CodeKind kind, qint64 code) const
{
    const std::optional<qint64> mark = highest(kind);
    return mark && code <= *mark;
}

QString RecordNameKey(const QString& name)
{
    // The name as the registers store and compare it: no blank at either end (the tab, the
    // full-width and the no-break space as well as the plain space) and nothing that shows nothing.
    QString key = text::asName(name);
    // Only code units below 128 are lowered, so "ABC상회" and "abc상회" share a key while full-width
    // Latin letters keep their case.
    for (QChar& c : key)
        if (c.unicode() < 128) c = c.toLower();
    return key;
}

// Returns none when the mark table is missing, when no row names sourceName, or when any side
// table exists but cannot be read. A partly read mark is therefore never handed out. Side tables
// that do not exist leave their parts empty.
std::optional<CarriedMark> CarriedFrom(dao::Database& db, const QString& sourceName)
{
    using namespace yearpair;
    if (!db.findTable(kCarryMarkTable)) return std::nullopt;
    // If several rows name the source, the newest by rowid wins.
    const auto rs = db.openSnapshot(QStringLiteral("SELECT CustomerCode, ChargeCode, OilCode FROM \"%1\" "
                                                   "WHERE SourceFile = ? COLLATE NOCASE ORDER BY rowid DESC LIMIT 1")
                                        .arg(kCarryMarkTable),
        { sourceName });
    // Without a mark row the side tables are not consulted, even when they hold rows for this
    // source.
    if (!rs || rs->recordCount() == 0) return std::nullopt;
    CarriedMark mark;
    mark.codes.customer = pairOptionalOf(rs->value(0));
    mark.codes.charge = pairOptionalOf(rs->value(1));
    mark.codes.oil = pairOptionalOf(rs->value(2));
    if (db.findTable(kAnswerTable)) {
        for (const PairTable& t : kPairTables) {
            const auto answers = db.openSnapshot(
                QStringLiteral("SELECT Code, Same FROM \"%1\" WHERE SourceFile = ? COLLATE NOCASE AND Kind = ? "
                               "ORDER BY rowid")
                    .arg(kAnswerTable),
                { sourceName, QLatin1String(t.table) });
            if (!answers) return std::nullopt;
            // Rows are read in rowid order, so for a repeated kind and code the later row
            // overwrites the earlier in the map.
            for (answers->moveFirst(); !answers->eof(); answers->moveNext())
                mark.answers[{ t.kind, answers->value(0).toLongLong() }] = answers->value(1).toInt() != 0;
        }
    }
    if (db.findTable(kJoinTable)) {
        for (const PairTable& t : kPairTables) {
            const auto joins = db.openSnapshot(
                QStringLiteral("SELECT OlderCode, NewerCode FROM \"%1\" WHERE SourceFile = ? COLLATE NOCASE AND Kind = ? "
                               "ORDER BY rowid")
                    .arg(kJoinTable),
                { sourceName, QLatin1String(t.table) });
            if (!joins) return std::nullopt;
            for (joins->moveFirst(); !joins->eof(); joins->moveNext())
                mark.joinedTo[{ t.kind, joins->value(0).toLongLong() }] = joins->value(1).toLongLong();
        }
    }
    if (db.findTable(kDispenserTable)) {
        const auto passed = db.openSnapshot(
            QStringLiteral("SELECT Code, Rest, Meter, EditDate FROM \"%1\" WHERE SourceFile = ? COLLATE NOCASE ORDER BY rowid")
                .arg(kDispenserTable),
            { sourceName });
        if (!passed) return std::nullopt;
        for (passed->moveFirst(); !passed->eof(); passed->moveNext()) {
            // Only MarkCarryOver writes a row with a Null Code, so this flag marks a file made by
            // this program's carry-over.
            if (passed->value(0).isNull())
                mark.listsEverything = true;
            else
                mark.dispensers[passed->value(0).toLongLong()] = { passed->value(1), passed->value(2), passed->value(3) };
        }
    }
    if (db.findTable(kStockTable)) {
        const auto oils = db.openSnapshot(
            QStringLiteral("SELECT OilCode FROM \"%1\" WHERE SourceFile = ? COLLATE NOCASE").arg(kStockTable), { sourceName });
        if (!oils) return std::nullopt;
        for (oils->moveFirst(); !oils->eof(); oils->moveNext()) mark.stockPassed.insert(oils->value(0).toLongLong());
    }
    return mark;
}

// Replaces the mark and then deletes other sources' rows from each side table that exists. It
// stops at the first refused statement and returns false; statements already run stay applied
// unless the caller's transaction is rolled back.
bool MarkCarriedFrom(dao::Database& db, const QString& sourceName, const CodeMarks& codes)
{
    using namespace yearpair;
    // An absent code is stored as Null, which CarriedFrom reads back as none.
    const auto value = [](const std::optional<qint64>& code) { return code ? QVariant(*code) : QVariant(); };
    if (!pairRan(db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (SourceFile TEXT(255) COLLATE NOCASE, "
                           "CustomerCode INTEGER, ChargeCode INTEGER, OilCode INTEGER)")
                .arg(kCarryMarkTable))
        || !pairRan(db, QStringLiteral("DELETE FROM \"%1\"").arg(kCarryMarkTable))
        || !pairRan(db,
            QStringLiteral("INSERT INTO \"%1\" (SourceFile, CustomerCode, ChargeCode, OilCode) "
                           "VALUES (?, ?, ?, ?)")
                .arg(kCarryMarkTable),
            { sourceName, value(codes.customer), value(codes.charge), value(codes.oil) }))
        return false;
    // What was said or carried against another file does not describe this pair.
    for (const QString& table : { kAnswerTable, kStockTable, kJoinTable, kDispenserTable })
        if (db.findTable(table)
            && !pairRan(db,
                QStringLiteral("DELETE FROM \"%1\" WHERE SourceFile <> ? COLLATE NOCASE").arg(table),
                { sourceName }))
            return false;
    return true;
}

// Deletes any earlier answer for the same source, kind and code before inserting, so the latest
// answer is the only one kept. Kind is stored as the register's table name ("Customer", "Charge",
// "Oil"), which is what CarriedFrom filters on.
bool RecordSameAnswer(dao::Database& db, const QString& sourceName, CodeKind kind, qint64 code, bool same)
{
    using namespace yearpair;
    const QString table = QLatin1String(pairTableOf(kind).table);
    return pairRan(db,
               QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (SourceFile TEXT(255) COLLATE NOCASE, "
                              "Kind TEXT(20), Code INTEGER, Same INTEGER)")
                   .arg(kAnswerTable))
        && pairRan(db,
            QStringLiteral("DELETE FROM \"%1\" WHERE SourceFile = ? COLLATE NOCASE AND Kind = ? AND Code = ?")
                .arg(kAnswerTable),
            { sourceName, table, code })
        && pairRan(db,
            QStringLiteral("INSERT INTO \"%1\" (SourceFile, Kind, Code, Same) VALUES (?, ?, ?, ?)")
                .arg(kAnswerTable),
            { sourceName, table, code, same ? 1 : 0 });
}

// Delete-then-insert keeps one row per source and oil.
bool RecordStockPassed(dao::Database& db, const QString& sourceName, qint64 oil)
{
    using namespace yearpair;
    return pairRan(db,
               QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (SourceFile TEXT(255) COLLATE NOCASE, "
                              "OilCode INTEGER)")
                   .arg(kStockTable))
        && pairRan(db,
            QStringLiteral("DELETE FROM \"%1\" WHERE SourceFile = ? COLLATE NOCASE AND OilCode = ?")
                .arg(kStockTable),
            { sourceName, oil })
        && pairRan(db,
            QStringLiteral("INSERT INTO \"%1\" (SourceFile, OilCode) VALUES (?, ?)").arg(kStockTable),
            { sourceName, oil });
}

// Keyed by the older code, so each older record joins one newer code. Several older codes may
// still point at the same newer code, which is why joinedFrom can find no single answer.
bool RecordJoinedTo(dao::Database& db, const QString& sourceName, CodeKind kind, qint64 olderCode, qint64 newerCode)
{
    using namespace yearpair;
    const QString table = QLatin1String(pairTableOf(kind).table);
    return pairRan(db,
               QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (SourceFile TEXT(255) COLLATE NOCASE, "
                              "Kind TEXT(20), OlderCode INTEGER, NewerCode INTEGER)")
                   .arg(kJoinTable))
        && pairRan(db,
            QStringLiteral(
                "DELETE FROM \"%1\" WHERE SourceFile = ? COLLATE NOCASE AND Kind = ? AND OlderCode = ?")
                .arg(kJoinTable),
            { sourceName, table, olderCode })
        && pairRan(db,
            QStringLiteral("INSERT INTO \"%1\" (SourceFile, Kind, OlderCode, NewerCode) VALUES (?, ?, ?, ?)")
                .arg(kJoinTable),
            { sourceName, table, olderCode, newerCode });
}

namespace yearpair {

// Shared by RecordDispenserPassed and MarkCarryOver so both write the same column layout.
bool makeDispenserTable(dao::Database& db)
{
    return pairRan(db,
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (SourceFile TEXT(255) COLLATE NOCASE, "
                       "Code INTEGER, Rest INTEGER, Meter INTEGER, EditDate TEXT(20))")
            .arg(kDispenserTable));
}

} // namespace yearpair

// One row per source and dispenser code; the figures are stored as given, Null included.
bool RecordDispenserPassed(dao::Database& db, const QString& sourceName, qint64 code, const CarriedMark::Dispenser& passed)
{
    using namespace yearpair;
    return makeDispenserTable(db)
        && pairRan(db,
            QStringLiteral("DELETE FROM \"%1\" WHERE SourceFile = ? COLLATE NOCASE AND Code = ?")
                .arg(kDispenserTable),
            { sourceName, code })
        && pairRan(db,
            QStringLiteral(
                "INSERT INTO \"%1\" (SourceFile, Code, Rest, Meter, EditDate) VALUES (?, ?, ?, ?, ?)")
                .arg(kDispenserTable),
            { sourceName, code, passed.rest, passed.meter, passed.editDate });
}

// Must run on the fresh copy before any change to it, since RowCodes takes the copy's current
// highest codes as the codes carried. It then empties the dispenser table, adds the Null-code row
// that sets listsEverything, and copies every Oiler row in code order.
bool MarkCarryOver(dao::Database& db, const QString& sourceName)
{
    using namespace yearpair;
    const std::optional<CodeMarks> carried = RowCodes(db);
    return carried && MarkCarriedFrom(db, sourceName, *carried) && makeDispenserTable(db)
        && pairRan(db, QStringLiteral("DELETE FROM \"%1\"").arg(kDispenserTable))
        && pairRan(db,
            QStringLiteral("INSERT INTO \"%1\" (SourceFile, Code) VALUES (?, NULL)").arg(kDispenserTable),
            { sourceName })
        && pairRan(db,
            QStringLiteral("INSERT INTO \"%1\" (SourceFile, Code, Rest, Meter, EditDate) "
                           "SELECT ?, Code, Rest, Meter, EditDate FROM Oiler ORDER BY Code")
                .arg(kDispenserTable),
            { sourceName });
}

// Takes max(Code) per register. An empty register leaves that kind without a code, and any engine
// error gives none for all kinds.
std::optional<CodeMarks> RowCodes(dao::Database& db)
{
    using namespace yearpair;
    CodeMarks codes;
    for (const PairTable& t : kPairTables) {
        const QVariant highest = db.scalar(QStringLiteral("SELECT max(Code) FROM \"%1\"").arg(QLatin1String(t.table)));
        if (db.lastError().isSet()) return std::nullopt;
        pairCodeOf(codes, t.kind) = pairOptionalOf(highest);
    }
    return codes;
}

// The checks run in order. Example: with the mark's Oil code at 7, oil 5 is the same record
// whatever its names. For oil 9, "Abc " and "abc" match by key. If the names differ, the
// operator's answer decides, and without an answer the rows are not one record.
bool SameRecord(CodeKind kind, const std::optional<CarriedMark>& carried, qint64 code, const QString& olderName,
    const QString& newerName)
{
    if (carried && carried->covers(kind, code)) return true;
    // Two empty names say nothing about the records.
    const QString older = RecordNameKey(olderName);
    // An empty key never matches, so two blank names fall through to the operator's answer.
    if (!older.isEmpty() && older == RecordNameKey(newerName)) return true;
    if (carried)
        if (const std::optional<bool> said = carried->answer(kind, code)) return *said;
    return false;
}

std::optional<QList<YearClash>> YearClashes(
    dao::Database& db, const QString& olderSchema, const std::optional<CarriedMark>& carried)
{
    using namespace yearpair;
    // Every character the name rule takes for a blank, for the engine's trim().
    static const QString blanks = [] {
        QString all;
        // Walks every 16-bit code unit and keeps those QChar::isSpace counts as blank. Passed as
        // trim's second argument, it makes an older name made only of such characters count as
        // empty in the statement.
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            if (QChar(char16_t(c)).isSpace()) all += QChar(char16_t(c));
        return all;
    }();
    QList<YearClash> clashes;
    for (const PairTable& t : kPairTables) {
        const QString table = QLatin1String(t.table);
        const QString balance
            = t.kind == CodeKind::Customer ? QStringLiteral("ifnull(o.TotNoPay, 0)") : QStringLiteral("0");
        // Codes at or below the mark's code for the kind are left out by the statement, because
        // they are the same record by carry. With no mark the bound is Null and every shared code
        // is weighed.
        CodeMarks codes = carried ? carried->codes : CodeMarks {};
        const std::optional<qint64> highest = pairCodeOf(codes, t.kind);
        // Only rows whose names are not plainly one come to be weighed by the rule, which decides
        // alone: the engine's comparison is no second rule.
        const auto rs = db.openSnapshot(
            QStringLiteral("SELECT n.Code, o.%1, n.%1, %2 FROM main.\"%3\" AS n JOIN %4.\"%3\" AS o ON o.Code = n.Code "
                           "WHERE (o.%1 IS NOT n.%1 OR trim(ifnull(o.%1, ''), ?) = '') AND (? IS NULL OR n.Code > ?) "
                           "ORDER BY n.Code")
                .arg(QLatin1String(t.nameColumn), balance, table, olderSchema),
            { blanks, highest ? QVariant(*highest) : QVariant(), highest ? QVariant(*highest) : QVariant() });
        // One kind's statement failing makes the whole result none rather than a partial list.
        if (!rs) return std::nullopt;
        // Only codes present in both files reach here, because of the join on Code. Exactly equal,
        // non-blank names are filtered out beforehand as plainly one record.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            YearClash clash;
            clash.kind = t.kind;
            clash.code = rs->value(0).toLongLong();
            clash.olderName = rs->value(1).toString();
            clash.newerName = rs->value(2).toString();
            clash.olderBalance = rs->value(3).toLongLong();
            // A row the statement let through can still be dropped here, for example when the
            // names differ only by blanks or Latin case, or when the operator answered that they
            // are the same record.
            if (!SameRecord(t.kind, carried, clash.code, clash.olderName, clash.newerName)) clashes << clash;
        }
    }
    return clashes;
}

// Any kind other than Oil and Charge gets the customer word.
QString RecordKindWord(CodeKind kind)
{
    return kind == CodeKind::Oil ? QStringLiteral("석유")
        : kind == CodeKind::Charge ? QStringLiteral("담당/차량")
                                   : QStringLiteral("거래처");
}

QString ShownRecordName(const QString& name)
{
    // Qt's trimmed decides blankness here, so a name of only spaces is shown as the placeholder.
    return name.trimmed().isEmpty() ? QStringLiteral("(이름 없음)") : name;
}

QString SameRecordQuestion(const YearClash& clash, int olderYear, int newerYear)
{
    const QString kind = RecordKindWord(clash.kind);
    return QStringLiteral("%1 %2번의 이름이 두 해의 파일에서 다릅니다.\r\n\r\n%3년 : %4\r\n%5년 : %6\r\n\r\n"
                          "같은 %1입니까?\r\n\r\n예 : 같은 %1로 보고 이월합니다.\r\n아니오 : 다른 %1로 보고 이월하지 않습니다.")
        // In one pass: a name holding "%5" stays as it is.
        .arg(kind, QString::number(clash.code), QString::number(olderYear), ShownRecordName(clash.olderName),
            QString::number(newerYear), ShownRecordName(clash.newerName));
}

// The code and both years are formatted as plain numbers, and each year's name is shown through
// ShownRecordName.
QString YearClashLine(const YearClash& clash, int olderYear, int newerYear)
{
    const QString kind = RecordKindWord(clash.kind);
    return QStringLiteral("%1 %2 : %3년 %4 / %5년 %6")
        .arg(kind)
        .arg(clash.code)
        .arg(olderYear)
        .arg(ShownRecordName(clash.olderName))
        .arg(newerYear)
        .arg(ShownRecordName(clash.newerName));
}
