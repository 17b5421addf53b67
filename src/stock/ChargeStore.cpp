/*
 * Reads and writes the Charge rows behind the staff and vehicle register. The list query joins
 * each row to its company through an SQL rule that mirrors JoinDCode, and CompanyNameOf resolves a
 * single JoinD text. Insert, Update and Delete each run inside a transaction. Insert takes its
 * code from the shared code counter inside that same transaction. Update and Delete first confirm
 * through refusedAsShown that the row still holds the stamp the window read, and only then write.
 * Every failure returns a StoreResult that names the step, with the database's last error when a
 * connection exists.
 */
#include "stock/ChargeStore.h"

#include "core/TextHelpers.h"
#include "core/TradeCodes.h"
#include "platform/text/SeenText.h"

#include <limits>

namespace {

// JoinD as the company code it names, or Null: the same rule as JoinDCode, so the list and the entry
// panel always agree on a row's company.
const char* const kJoinDCode
    = "(CASE WHEN trim(ch.JoinD, ' ' || char(9, 10, 11, 12, 13)) <> '' "
      "AND trim(ch.JoinD, ' ' || char(9, 10, 11, 12, 13)) NOT GLOB '*[^0-9]*' "
      "AND length(ltrim(trim(ch.JoinD, ' ' || char(9, 10, 11, 12, 13)), '0')) <= 10 "
      "AND CAST(trim(ch.JoinD, ' ' || char(9, 10, 11, 12, 13)) AS INTEGER) <= 2147483647 "
      "THEN CAST(trim(ch.JoinD, ' ' || char(9, 10, 11, 12, 13)) AS INTEGER) END)";

// The blanks here are the same six characters kJoinDCode trims in SQL (space and character codes 9
// to 13), so the list and JoinDCode strip the same characters around a code.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

} // namespace

ChargeStore::ChargeStore(DbPtr db)
    : m_db(std::move(db))
{
}

// Trims blanks from both ends, then reads each remaining character as a decimal digit. The value
// is checked after every digit, so a long run of digits stops the moment it passes 2147483647 and
// never overflows. Leading zeros cost nothing, as in the SQL, which strips them before counting
// ten digits. Examples: " 0042 " gives 42; "12a", "-5" and "" give no code; "2147483648" fails at
// its last digit.
std::optional<qint32> ChargeStore::JoinDCode(const QString& joinD)
{
    qsizetype from = 0;
    qsizetype to = joinD.size();
    while (from < to && isBlank(joinD.at(from)))
        ++from;
    while (to > from && isBlank(joinD.at(to - 1)))
        --to;
    if (from == to) return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = joinD.at(i);
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<qint32>::max()) return std::nullopt;
    }
    return qint32(value);
}

// The LEFT JOIN keeps rows whose JoinD names no customer, and ifnull turns their missing C_Name
// into ''. The final sort on ch.Code keeps two rows with the same JoinD and name in a fixed order
// between loads.
QString ChargeStore::ListSql()
{
    return QStringLiteral(
               "SELECT ch.Name, ifnull(c.C_Name, '') AS Company, ch.Tel_Home, ch.HPhone, ch.Addr1, "
               "ch.BNote, ch.Code FROM Charge AS ch LEFT JOIN Customer AS c ON c.Code = ")
        + QString::fromLatin1(kJoinDCode) + QStringLiteral(" ORDER BY ch.JoinD, ch.Name, ch.Code");
}

RsPtr ChargeStore::OpenList() const
{
    return OpenDBOn(ListSql(), m_db);
}

QString ChargeStore::CompanyNameOf(const QString& joinD) const
{
    const std::optional<qint32> code = JoinDCode(joinD);
    // A JoinD that is no code, or a missing connection, returns '' without running any query.
    if (!code || !m_db) return {};
    RsPtr rs = OpenDBOn(QStringLiteral("SELECT C_Name FROM Customer WHERE Code = ?"), m_db, { *code });
    // A code that matches no Customer row also gives ''.
    if (!rs || rs->recordCount() == 0) return {};
    return rs->value(0).toString();
}

// Works without a connection too: the error is then empty, so Insert, Update and Delete can report
// a missing database before they touch m_db.
StoreResult ChargeStore::failure(const QString& step) const
{
    return StepFailure(step, m_db ? m_db->lastError() : dao::Error {});
}

StoreResult ChargeStore::Insert(const ChargeRow& row)
{
    // A missing or closed connection fails before any transaction is started.
    if (!m_db || !m_db->isOpen()) return failure(QStringLiteral("데이터베이스 연결"));
    // The code and the row belong together: nothing else may take the code in between.
    SharedCodeTransaction tx(*m_db);
    if (!tx.isActive()) return StepFailure(QStringLiteral("저장 준비"), tx.error());
    // take reads the Charge counter inside tx, so the code it hands out belongs to the same
    // transaction that commits the row at the end.
    const std::optional<qint32> code = tx.take(CodeKind::Charge);
    if (!code) return StepFailure(QStringLiteral("담당 코드 읽기"), tx.error());
    // DDD is always written as ''. The name passes through text::asName, and every other field is
    // written exactly as the window built it.
    const int added = m_db->execute(
        QStringLiteral(
            "INSERT INTO Charge (Code, Name, Certificate, Post, Addr1, DDD, Tel_Home, HPhone, JoinD, "
            "BNote) VALUES (?, ?, ?, ?, ?, '', ?, ?, ?, ?)"),
        { *code, text::asName(row.name), row.certificate, row.post, row.addr1, row.telHome, row.hPhone,
            row.joinD, row.bNote });
    // Anything other than exactly one added row is a failure; this path returns before commit, so
    // tx is never committed.
    if (added != 1) return failure(QStringLiteral("담당/차량 자료 저장"));
    if (!tx.commit()) return StepFailure(QStringLiteral("저장 완료"), tx.error());
    // On success, ok carries the code that was taken, so the caller can find the new row.
    return { true, *code, {} };
}

const RowShape& ChargeStore::shape()
{
    // Built once, on first use: table Charge, key Code, and the columns a row's stamp is computed
    // over, which FillInputs reads and the refusal check compares.
    static const RowShape kShape { QStringLiteral("Charge"), QStringLiteral("Code"),
        { QStringLiteral("Name"), QStringLiteral("Certificate"), QStringLiteral("Post"), QStringLiteral("Addr1"),
            QStringLiteral("Tel_Home"), QStringLiteral("HPhone"), QStringLiteral("JoinD"), QStringLiteral("BNote") } };
    return kShape;
}

// Inside the write's transaction: nothing when the row still holds what was shown, else the answer.
std::optional<StoreResult> ChargeStore::refusedAsShown(const RowStamp& shown) const
{
    // Dereferences m_db without checking it, so it is called only after Update or Delete has
    // checked the connection. The read failure is built beforehand and handed to RefusedAsShown.
    return RefusedAsShown(*m_db, shape(), shown, failure(QStringLiteral("담당/차량 자료 읽기")));
}

StoreResult ChargeStore::Update(const RowStamp& shown, const ChargeRow& row)
{
    if (!m_db || !m_db->isOpen()) return failure(QStringLiteral("데이터베이스 연결"));
    // The stamp's key is the Code the grid showed; QVariant::toInt gives 0 for a key that is not a
    // number.
    const qint32 code = shown.key.toInt();
    // A plain transaction, since a change takes no new code.
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return failure(QStringLiteral("수정 준비"));
    // The check runs inside tx before the write, so the check and the UPDATE commit together or
    // not at all.
    if (std::optional<StoreResult> refusal = refusedAsShown(shown)) return *refusal;
    const int changed = m_db->execute(
        QStringLiteral("UPDATE Charge SET Certificate = ?, Name = ?, Post = ?, Addr1 = ?, DDD = '', "
                       "Tel_Home = ?, HPhone = ?, JoinD = ?, BNote = ? WHERE Code = ?"),
        { row.certificate, text::asName(row.name), row.post, row.addr1, row.telHome, row.hPhone, row.joinD,
            row.bNote, code });
    // Zero changed rows is also a failure, and tx is left uncommitted.
    if (changed != 1) return failure(QStringLiteral("담당/차량 자료 수정"));
    if (!tx.commit()) return failure(QStringLiteral("수정 완료"));
    return { true, code, {} };
}

StoreResult ChargeStore::Delete(const RowStamp& shown)
{
    if (!m_db || !m_db->isOpen()) return failure(QStringLiteral("데이터베이스 연결"));
    const qint32 code = shown.key.toInt();
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return failure(QStringLiteral("삭제 준비"));
    if (std::optional<StoreResult> refusal = refusedAsShown(shown)) return *refusal;
    // Deletes by code only after the stamp check has passed inside the same transaction; any count
    // other than one is a failure.
    if (m_db->execute(QStringLiteral("DELETE FROM Charge WHERE Code = ?"), { code }) != 1)
        return failure(QStringLiteral("담당/차량 자료 삭제"));
    if (!tx.commit()) return failure(QStringLiteral("삭제 완료"));
    return { true, code, {} };
}

QString ChargeStore::PhoneValue(const QString& boxText, bool trim)
{
    // Example: an empty mask such as "    -    " strips to blanks and gives "". " 02-1234 " gives
    // "02-1234" with trim and keeps its blanks without trim.
    if (WithoutDashes(boxText).trimmed().isEmpty()) return {};
    return trim ? boxText.trimmed() : boxText;
}
