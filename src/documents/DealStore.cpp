/*
 * Keeps the statement selection file. CreateDealDB makes it with its two tables, DealStore::open
 * checks that both are there, and RemoveDealDB deletes it along with its side files. Every write
 * method runs inside one transaction and keeps 거래처 holding each CuCode and DealDate pair that
 * 거래명세표 has a line for, once. fail() records the database's error, or a fallback, in m_error and
 * returns false, so callers can return it directly. Texts are cut to the column sizes below before
 * they are bound.
 */
#include "documents/DealStore.h"

#include "core/ModCommon.h"
#include "platform/dao/Database.h"
#include "platform/shell/FileErrors.h"
#include "platform/text/Chars.h"
#include "platform/text/Format.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>

namespace {

// 거래명세표 holds the lines and 거래처 the customer-and-date pairs; the SQL below uses the same names as
// written.
const QString kLines = QStringLiteral("거래명세표");
const QString kPartners = QStringLiteral("거래처");

// The text columns' sizes: a longer name is cut, never refused.
constexpr int kCuName = 40;
constexpr int kOName = 30;
constexpr int kNorm = 30;
constexpr int kUnit = 11;
constexpr int kCName = 12;

// The placeholders are in the order that values() and StoreAll bind them.
const QString kInsertLine = QStringLiteral("INSERT INTO 거래명세표 (DealDate, CuName, OName, Norm, Quant, Unit, "
                                           "SaleKum, SeqNum, CuCode, C_Name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertPair = QStringLiteral("INSERT INTO 거래처 (CuCode, DealDate) VALUES (?, ?)");

// A price text too long for Unit loses its fraction, then its separators, never its leading digits:
// the statements print it as a whole number anyway.
QString fitUnit(const QString& unit)
{
    // Example: "1,234,567.89" has 12 characters, over 11, so it is parsed and comes back as a
    // whole number with separators in 9 characters; an empty price is stored as "0", and a text
    // that does not parse counts as 0.
    if (unit.isEmpty()) return QStringLiteral("0");
    if (unit.size() <= kUnit) return unit;
    const double value = text::parseNumber(unit).value_or(0);
    const QString whole = text::formatNumber(value, QStringLiteral("#,###,###"));
    if (whole.size() <= kUnit) return whole;
    // As a last resort the rounded value is written in plain digits, and only its first 11 are
    // kept.
    return QString::number(std::llround(value)).left(kUnit);
}

} // namespace

QString StatementUnitText(double cost)
{
    if (cost == 0) return QStringLiteral("0");
    // The value is whole when rounding to cents gives the same as rounding to units: 1500.004
    // gives 150000 both ways and prints "1,500", while 1500.25 gives 150025 against 150000 and
    // keeps its fraction.
    const bool whole = std::round(cost * 100) == std::round(cost) * 100;
    return text::formatNumber(cost, whole ? QStringLiteral("#,###,###") : QStringLiteral("#,###,###.##"));
}

QString DealDBPath()
{
    return JoinPath(DBFolder, QStringLiteral("dbDeal.mdb"));
}

bool CreateDealDB(dao::Error* error, const QString& path)
{
    dao::Error e;
    DbPtr db = dao::Database::create(path, &e);
    bool ok = db != nullptr;
    // The shop's trade lines: for the people of the shop, whatever the umask.
    if (ok) KeepForShop(path, QFileInfo(path).absolutePath());
    if (ok) {
        using dao::FieldDef;
        // Both tables are made in one chain, so a failure in the first skips the second.
        ok = db->createTable(kLines,
                 { FieldDef { QStringLiteral("DealDate"), dao::TypeText, 10, true, false, {} },
                     FieldDef { QStringLiteral("CuName"), dao::TypeText, kCuName, true, false, {} },
                     FieldDef { QStringLiteral("OName"), dao::TypeText, kOName, true, false, {} },
                     FieldDef { QStringLiteral("Norm"), dao::TypeText, kNorm, true, false, {} },
                     FieldDef { QStringLiteral("Quant"), dao::TypeDouble, 0, true, false, {} },
                     FieldDef { QStringLiteral("Unit"), dao::TypeText, kUnit, false, false, {} },
                     FieldDef { QStringLiteral("SaleKum"), dao::TypeLong, 0, true, false, {} },
                     FieldDef { QStringLiteral("SeqNum"), dao::TypeLong, 0, true, false, {} },
                     FieldDef { QStringLiteral("CuCode"), dao::TypeLong, 0, true, false, {} },
                     FieldDef { QStringLiteral("C_Name"), dao::TypeText, kCName, true, false, {} } })
            && db->createTable(kPartners,
                { FieldDef { QStringLiteral("CuCode"), dao::TypeLong, 0, true, false, {} },
                    FieldDef { QStringLiteral("DealDate"), dao::TypeText, 10, true, false, {} } });
        // The error is read before close, while the connection still holds it.
        if (!ok) e = db->lastError();
        db->close();
        // A half-made store is no store.
        if (!ok) QFile::remove(path);
    }
    // error is written only on failure and is left untouched on success.
    if (!ok && error) *error = e;
    return ok;
}

bool RemoveDealDB()
{
    const QString path = dao::resolvePathNoCase(DealDBPath());
    // Side files named after the store with these suffixes are removed quietly; only the main file
    // decides the result, and an absent file counts as success.
    for (const QString& side : { QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(path + side);
    return !QFile::exists(path) || QFile::remove(path);
}

std::unique_ptr<DealStore> DealStore::open(dao::Error* error)
{
    dao::Error e;
    DbPtr db = dao::Database::open(dao::resolvePathNoCase(DealDBPath()), true, &e);
    // A file that opens but lacks either table is dropped and reported as no store, with the code
    // ErrNoCurrentRecord.
    if (db && (!db->findTable(kLines) || !db->findTable(kPartners))) {
        e = { dao::ErrNoCurrentRecord, QStringLiteral("거래명세표 파일이 올바르지 않습니다."), {} };
        db.reset();
    }
    if (!db) {
        if (error) *error = e;
        return nullptr;
    }
    // The constructor is private, so a DealStore exists only around a database that opened with
    // both tables.
    return std::unique_ptr<DealStore>(new DealStore(std::move(db)));
}

DealStore::DealStore(DbPtr db)
    : m_db(std::move(db))
{
}

DealStore::~DealStore()
{
    if (m_db) m_db->close();
}

bool DealStore::fail()
{
    m_error = m_db->lastError();
    // When the database reports no error, 3022 with a generic message is recorded instead, so
    // lastError() holds something after each failure.
    if (!m_error.isSet()) m_error = { 3022, QStringLiteral("거래명세표 데이터 지정 중 오류가 발생했습니다."), {} };
    return false;
}

QVariantList DealStore::values(const StatementLine& line)
{
    // The values are in the same order as kInsertLine: names cut by firstChars, the price fitted
    // by fitUnit, and the date bound as given.
    return { line.DealDate, text::firstChars(line.CuName, kCuName), text::firstChars(line.OName, kOName),
        text::firstChars(line.Norm, kNorm), line.Quant, fitUnit(line.Unit), line.SaleKum, line.SeqNum, line.CuCode,
        text::firstChars(line.C_Name, kCName) };
}

bool DealStore::insertLine(const StatementLine& line)
{
    // Exactly one row must be written; any other result, errors included, fails.
    if (m_db->execute(kInsertLine, values(line)) != 1) return fail();
    const QVariant have = m_db->scalar(
        QStringLiteral("SELECT count(*) FROM 거래처 WHERE CuCode = ? AND DealDate = ?"), { line.CuCode, line.DealDate });
    if (!have.isValid()) return fail();
    // An existing pair means the customer already has a line on that date, so only the line is
    // added.
    if (have.toInt() > 0) return true;
    if (m_db->execute(kInsertPair, { line.CuCode, line.DealDate }) != 1)
        return fail();
    return true;
}

bool DealStore::AddStatementLine(const StatementLine& line)
{
    // The line and its pair stand or fall together.
    dao::Transaction tx(*m_db);
    // Each return before the commit leaves the transaction uncommitted.
    if (!tx.isActive()) return fail();
    if (!insertLine(line)) return false;
    // A failed commit is also reported through fail().
    return tx.commit() || fail();
}

bool DealStore::RemoveStatementLine(qint32 seqNum, qint32 cuCode, const QString& dealDate)
{
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return fail();
    // Zero rows deleted is not a failure, and the pair is still tidied; only a negative result
    // fails.
    if (m_db->execute(QStringLiteral("DELETE FROM 거래명세표 WHERE SeqNum = ? AND DealDate = ?"), { seqNum, dealDate }) < 0)
        return fail();
    const QVariant left = m_db->scalar(
        QStringLiteral("SELECT count(*) FROM 거래명세표 WHERE CuCode = ? AND DealDate = ?"), { cuCode, dealDate });
    if (!left.isValid()) return fail();
    // The pair goes only when the count of that customer's lines on that date is 0.
    if (left.toInt() == 0
        && m_db->execute(QStringLiteral("DELETE FROM 거래처 WHERE CuCode = ? AND DealDate = ?"), { cuCode, dealDate }) < 0)
        return fail();
    return tx.commit() || fail();
}

bool DealStore::Clear()
{
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return fail();
    // If either delete fails, both are abandoned.
    if (m_db->execute(QStringLiteral("DELETE FROM 거래명세표")) < 0 || m_db->execute(QStringLiteral("DELETE FROM 거래처")) < 0)
        return fail();
    return tx.commit() || fail();
}

bool DealStore::StoreAll(const QList<StatementLine>& lines)
{
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return fail();
    if (m_db->execute(QStringLiteral("DELETE FROM 거래명세표")) < 0 || m_db->execute(QStringLiteral("DELETE FROM 거래처")) < 0)
        return fail();
    // A whole list at once: one parsed insert for lines and one for pairs, each pair written as its
    // first line goes in, since the tables started empty.
    const std::unique_ptr<dao::Statement> insert = m_db->prepareStatement(kInsertLine);
    const std::unique_ptr<dao::Statement> pair = m_db->prepareStatement(kInsertPair);
    if (!insert || !pair) return fail();
    // The customers seen on each day, looked up by the day's text once for a run of lines of one day.
    QHash<QStringView, QSet<qint32>> customersOn; // keyed by views of the lines' own dates
    QStringView day;
    QSet<qint32>* customers = nullptr;
    for (const StatementLine& line : lines) {
        // The values of values(line), bound without a variant each: a month has tens of thousands.
        insert->bindText(line.DealDate)
            .bindText(text::firstCharsView(line.CuName, kCuName))
            .bindText(text::firstCharsView(line.OName, kOName))
            .bindText(text::firstCharsView(line.Norm, kNorm))
            .bindReal(line.Quant)
            .bindText(fitUnit(line.Unit))
            .bindInteger(line.SaleKum)
            .bindInteger(line.SeqNum)
            .bindInteger(line.CuCode)
            .bindText(text::firstCharsView(line.C_Name, kCName));
        if (insert->run() != 1) return fail();
        // The hash is looked up only when the date changes. Lines dated A, A, B, A look up A, then
        // B, then A again, and the second lookup of A finds the set made first, so no pair is
        // written twice.
        if (!customers || line.DealDate != day) {
            day = line.DealDate;
            customers = &customersOn[day];
        }
        const qsizetype before = customers->size();
        customers->insert(line.CuCode);
        // A grown set means this is the first line of this customer on this day, so its pair is
        // written now.
        if (customers->size() != before && pair->bindInteger(line.CuCode).bindText(line.DealDate).run() != 1)
            return fail();
    }
    return tx.commit() || fail();
}

qint64 DealStore::GetStatementSum(qint32 cuCode)
{
    // A customer with no lines sums to NULL, which converts to 0.
    return m_db->scalar(QStringLiteral("SELECT sum(SaleKum) FROM 거래명세표 WHERE CuCode = ?"), { cuCode }).toLongLong();
}

bool DealStore::GetStatementAmounts(qint32 cuCode, QList<QPair<StatementLineKey, qint64>>* amounts)
{
    // The list is cleared first, so a failed read leaves it empty.
    amounts->clear();
    const std::unique_ptr<dao::Recordset> rs = m_db->openSnapshot(
        QStringLiteral("SELECT DealDate, SeqNum, SaleKum FROM 거래명세표 WHERE CuCode = ? ORDER BY DealDate, SeqNum"),
        { cuCode });
    if (!rs) return fail();
    for (; !rs->eof(); rs->moveNext())
        amounts->append({ { rs->value(0).toString(), rs->value(1).toInt() }, rs->value(2).toLongLong() });
    return true;
}
