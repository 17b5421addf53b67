/*
 * Turns what the customer register and the quick-add window hold into rows of Customer and of the
 * Trade ledger, and changes or deletes those rows. Typed text is normalised first: names go
 * through text::asName, money through parseMoney, and boxes holding only dashes count as empty.
 * New rows are built as column/value pair lists. insertWithOpeningBalance writes each customer
 * with its opening-balance ledger row inside a SharedCodeTransaction that also hands out the
 * codes. Modify and Delete run in a dao::Transaction: they first confirm the record still holds
 * what the form showed, then touch the ledger, and announce the written rows only after the
 * commit.
 */
#include "customers/CustomerStore.h"

#include "core/TextHelpers.h"
#include "core/TradeCodes.h"
#include "core/WrittenRows.h"
#include "platform/text/Format.h"
#include "platform/text/SeenText.h"
#include "platform/text/TypedFigure.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A value that may be Null: "" gives Null.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The part of the address typed after the postal prefix; the blank the lookup appended stays.
QString afterPrefix(const QString& addr, const QString& prefix)
{
    // QString::mid cuts by length only, so with a 7-character prefix "Main St" the address "Main
    // St 12" gives " 12"; an empty prefix gives the whole address, and a prefix longer than the
    // address gives an empty string.
    return addr.mid(prefix.size());
}

// Column names joined for an INSERT; the names come from this file's own lists only.
QString insertSql(const QString& table, const QList<QPair<QString, QVariant>>& columns)
{
    // Names and placeholders are built in the list's order, which valuesOf repeats, so a Code and
    // a Section column give "INSERT INTO Customer (Code,Section) VALUES (?,?)" bound in that same
    // order.
    QStringList names;
    QStringList marks;
    for (const auto& column : columns) {
        names << column.first;
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

QVariantList valuesOf(const QList<QPair<QString, QVariant>>& columns)
{
    QVariantList values;
    for (const auto& column : columns)
        values << column.second;
    return values;
}

// A statement refused by a rule of the table changes 0 rows like one that matched none; only the
// error tells them apart.
bool refused(const dao::Database& db, int changed)
{
    // An UPDATE that matches no row and sets no error passes, so a customer without an
    // opening-balance row can still be modified.
    return changed < 0 || (changed == 0 && db.lastError().isSet());
}

// The windows that list the customer or its ledger rows (the entry's panel, the reservations with
// their copies of the customer) show what was written.
void tellWritten(const dao::Database& db, qint32 code)
{
    // Both tables are announced: the customer by its Code, and its ledger rows by CuCode, since
    // Modify and Delete change both.
    TellRowsWritten(db, QStringLiteral("Customer"), QStringLiteral("Code"), { code });
    TellRowsWritten(db, QStringLiteral("Trade"), QStringLiteral("CuCode"), { code });
}

// The input with its names as names: a name pasted with a blank at an end or a character that shows
// nothing is stored as the name the operator sees. (The quick-add's second box is a card number.)
CustomerInput withNames(const CustomerInput& typed)
{
    CustomerInput in = typed;
    in.cName = text::asName(in.cName);
    in.uName = text::asName(in.uName);
    return in;
}

QuickAddInput withNames(const QuickAddInput& typed)
{
    QuickAddInput in = typed;
    in.cName = text::asName(in.cName);
    return in;
}

} // namespace

CustomerStore::CustomerStore(DbPtr db)
    : m_db(std::move(db))
{
}

bool CustomerStore::holdsOnlyDashes(const QString& text)
{
    // "  -  -   " leaves nothing after the dashes and blanks go and counts as empty; "010-" leaves
    // "010" and does not.
    return WithoutDashes(text).trimmed().isEmpty();
}

std::optional<qint32> CustomerStore::parseMoney(const QString& text)
{
    if (text.trimmed().isEmpty()) return 0;
    const std::optional<double> value = text::readTypedFigure(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    // The figure is rounded to a whole number in 64 bits before the range test, so a value such as
    // 3,000,000,000 is refused instead of wrapping when narrowed to 32 bits.
    const qint64 whole = text::roundHalfEven(*value);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(whole);
}

bool CustomerStore::ExistsInSection(const QString& field, const QString& value, int section)
{
    // The column comes from a fixed list; anything else is never looked up.
    static const QStringList kFields { QStringLiteral("C_Name"), QStringLiteral("Tel_Home") };
    if (!kFields.contains(field)) return false;
    // Such text cannot be stored, so it is not there either; the save that follows says why.
    if (!value.isValidUtf16()) return false;
    // A name is compared as the name it is on both sides, also one an earlier build stored as pasted.
    const bool name = field == QStringLiteral("C_Name");
    // For a name both sides pass through the same normalising, the stored side in SQL and the
    // typed side here; a telephone is compared as exact text.
    const QString sql = name
        ? QStringLiteral("SELECT Code FROM Customer WHERE seen_name(C_Name) = ? AND Section = ?")
        : QStringLiteral("SELECT Code FROM Customer WHERE %1 = ? AND Section = ?").arg(field);
    RsPtr rs = OpenDBOn(sql, m_db, { name ? text::asName(value) : value, section });
    // A failed query counts as no duplicate, so a broken lookup never blocks the save it precedes.
    return rs && rs->recordCount() > 0;
}

quint8 CustomerStore::CheckField(
    quint8 byEdit, const QString& sCode, const QString& sField1, const QString& sField2, quint8 byMode)
{
    // The name is normalised and the telephone trimmed before testing. A telephone made only of
    // dashes is not tested, and neither is an empty name.
    if (byEdit > 1) return CheckGoOn;
    const QString phone = sField2.trimmed();
    const QString name = text::asName(sField1);
    bool testName = !name.isEmpty();
    bool testPhone = !WithoutDashes(phone).trimmed().isEmpty();
    // On a change, an unreadable code or a vanished record ends the check before any question.
    // Otherwise only a field that differs from the stored one is tested, so a record keeping its
    // own name is not its own duplicate.
    if (byEdit == 1) {
        bool isCode = false;
        const qlonglong code = sCode.trimmed().toLongLong(&isCode);
        if (!isCode) return CheckNotFound;
        RsPtr rs = OpenDBOn(QStringLiteral("SELECT * FROM Customer WHERE Code = ?"), m_db, { code });
        if (!rs || rs->recordCount() == 0) return CheckNotFound;
        testName = testName && name != text::asName(rs->value(QStringLiteral("C_Name")).toString());
        testPhone = testPhone && phone != rs->value(QStringLiteral("Tel_Home")).toString();
    }
    const QString title = QStringLiteral("고객 중복");
    // The name is asked about first, with No as the default; declining returns at once, so the
    // telephone question never follows.
    if (testName && ExistsInSection(QStringLiteral("C_Name"), name, byMode)) {
        const ui::Answer answer = ui::showMessage(
            QStringLiteral("이미 등록된 상호명입니다.") + kCrLf + QStringLiteral("등록하시겠습니까?"), title,
            ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No);
        if (answer != ui::Answer::Yes) return CheckRefusedName;
    }
    if (testPhone && ExistsInSection(QStringLiteral("Tel_Home"), phone, byMode)) {
        const ui::Answer answer = ui::showMessage(
            QStringLiteral("이미 등록된 전화번호입니다.") + kCrLf + QStringLiteral("등록하시겠습니까?"),
            title, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No);
        if (answer != ui::Answer::Yes) return CheckRefusedPhone;
    }
    return CheckGoOn;
}

std::optional<qint32> CustomerStore::LastSeq()
{
    // A failed query gives nullopt; a result with no rows gives 1, and otherwise the single value
    // is read in 64 bits and narrowed.
    RsPtr rs = OpenDBOn(QStringLiteral("SELECT Max(Code) FROM Trade;"), m_db);
    if (!rs) return std::nullopt;
    if (rs->recordCount() == 0) return 1;
    return qint32(rs->value(0).toLongLong());
}

StoreResult CustomerStore::failure(const QString& step) const
{
    // With no database the step is reported with an empty error, so failure can be called before
    // the connection is checked.
    return StepFailure(step, m_db ? m_db->lastError() : dao::Error {});
}

StoreResult CustomerStore::insertWithOpeningBalance(
    const QList<QPair<QString, QVariant>>& customer, const QList<QPair<QString, QVariant>>& trade)
{
    if (!m_db || !m_db->isOpen()) return failure(QStringLiteral("데이터베이스 연결"));
    // The customer code, the trade code and both inserts happen inside this transaction; each
    // early return below skips the commit.
    SharedCodeTransaction tx(*m_db);
    if (!tx.isActive()) return StepFailure(QStringLiteral("저장 준비"), tx.error());

    const std::optional<qint32> code = tx.take(CodeKind::Customer);
    if (!code) return StepFailure(QStringLiteral("고객 코드 읽기"), tx.error());
    // Code is placed ahead of the caller's columns, so the caller never supplies its own.
    QList<QPair<QString, QVariant>> customerRow { { QStringLiteral("Code"), *code } };
    customerRow += customer;
    if (m_db->execute(insertSql(QStringLiteral("Customer"), customerRow), valuesOf(customerRow)) != 1)
        return failure(QStringLiteral("고객 자료 저장"));

    const std::optional<qint32> tradeCode = TakeTradeCode(*m_db);
    if (!tradeCode) return failure(QStringLiteral("거래 번호 읽기"));
    // Section marks the row as the opening balance, and CuCode ties it to the code just taken.
    QList<QPair<QString, QVariant>> tradeRow { { QStringLiteral("Code"), *tradeCode },
        { QStringLiteral("Section"), int(SectionInitKum) }, { QStringLiteral("CuCode"), *code } };
    tradeRow += trade;
    if (m_db->execute(insertSql(QStringLiteral("Trade"), tradeRow), valuesOf(tradeRow)) != 1)
        return failure(QStringLiteral("기초잔액 저장"));

    if (!tx.commit()) return StepFailure(QStringLiteral("저장 완료"), tx.error());
    StoreResult result;
    result.ok = true;
    result.code = *code;
    return result;
}

StoreResult CustomerStore::Save(const CustomerInput& typed)
{
    const CustomerInput in = withNames(typed);
    // The opening balance is checked before any database access, so a bad figure returns the
    // message with nothing written.
    const std::optional<qint32> balance = parseMoney(in.baseNoPay);
    if (!balance) return { false, 0, QStringLiteral("기초잔액을 확인하십시오.") };
    const QString post = WithoutDashes(in.post).trimmed();
    std::array<QString, 4> tel;
    for (size_t i = 0; i < tel.size(); ++i)
        tel[i] = holdsOnlyDashes(in.tel[i]) ? QString() : in.tel[i];

    // BaseNoPay and TotNoPay both start at the typed opening balance, and the ledger row's SaleAll
    // below carries the same amount.
    QList<QPair<QString, QVariant>> customer {
        { QStringLiteral("Section"), in.section },
        { QStringLiteral("C_Name"), in.cName },
        { QStringLiteral("sa_number"), holdsOnlyDashes(in.saNumber) ? QString() : in.saNumber },
        { QStringLiteral("U_Name"), in.uName },
        { QStringLiteral("Post"), textOrNull(post) },
        { QStringLiteral("Addr1"), in.addr },
        { QStringLiteral("DDD"), QString() },
        { QStringLiteral("Tel_Home"), tel[0] },
        { QStringLiteral("Tel_Home2"), tel[1] },
        { QStringLiteral("Tel_Home3"), tel[2] },
        { QStringLiteral("Tel_Home4"), tel[3] },
        { QStringLiteral("BirthDay"), in.birthDay },
        { QStringLiteral("Lift"), 0 },
        { QStringLiteral("Regist"), in.regist },
        { QStringLiteral("Status"), in.status ? 1 : 0 },
        { QStringLiteral("BNote"), in.bNote },
        { QStringLiteral("MapFile"), QString() },
        { QStringLiteral("BaseNoPay"), *balance },
        { QStringLiteral("TotNoPay"), *balance },
    };
    // Unlike QuickAdd and Modify, this needs no lookup prefix: with an empty prefix Addr2 receives
    // the whole address.
    if (!in.addr.isEmpty()) customer.append({ QStringLiteral("Addr2"), afterPrefix(in.addr, in.addrPrefix) });

    // The ledger row keeps its own copies of the name, address and telephones, with each telephone
    // trimmed, including one that holds only dashes.
    const QList<QPair<QString, QVariant>> trade {
        { QStringLiteral("CuComp"), in.cName },
        { QStringLiteral("CuName"), in.uName },
        { QStringLiteral("Post"), post },
        { QStringLiteral("CuAddr1"), in.addr },
        { QStringLiteral("DDD"), QString() },
        { QStringLiteral("Tel_Home"), in.tel[0].trimmed() },
        { QStringLiteral("Tel_Home2"), in.tel[1].trimmed() },
        { QStringLiteral("Tel_Home3"), in.tel[2].trimmed() },
        { QStringLiteral("Tel_Home4"), in.tel[3].trimmed() },
        { QStringLiteral("MapFile"), QString() },
        { QStringLiteral("SaleAll"), *balance },
        { QStringLiteral("Collect"), 0 },
        { QStringLiteral("DC"), 0 },
        { QStringLiteral("Decision"), 0 },
    };
    return insertWithOpeningBalance(customer, trade);
}

const RowShape& CustomerStore::shape()
{
    static const RowShape kShape { QStringLiteral("Customer"), QStringLiteral("Code"),
        { QStringLiteral("Section"), QStringLiteral("C_Name"), QStringLiteral("sa_number"), QStringLiteral("U_Name"),
            QStringLiteral("Post"), QStringLiteral("Addr1"), QStringLiteral("Tel_Home"), QStringLiteral("Tel_Home2"),
            QStringLiteral("Tel_Home3"), QStringLiteral("Tel_Home4"), QStringLiteral("BirthDay"),
            QStringLiteral("Regist"), QStringLiteral("Status"), QStringLiteral("BNote"),
            QStringLiteral("BaseNoPay") } };
    return kShape;
}

// Inside the write's transaction: nothing when the record still holds what was shown, else the
// answer to give.
std::optional<StoreResult> CustomerStore::refusedAsShown(const RowStamp& shown)
{
    return RefusedAsShown(*m_db, shape(), shown, failure(QStringLiteral("고객 자료 읽기")));
}

StoreResult CustomerStore::Modify(const RowStamp& shown, const CustomerInput& typed)
{
    const CustomerInput in = withNames(typed);
    const std::optional<qint32> balance = parseMoney(in.baseNoPay);
    if (!balance) return { false, 0, QStringLiteral("기초잔액을 확인하십시오.") };
    if (!m_db || !m_db->isOpen()) return failure(QStringLiteral("데이터베이스 연결"));
    // The shown key is read as the Code used by every statement below.
    const qint32 code = shown.key.toInt();

    std::array<QString, 4> tel;
    for (size_t i = 0; i < tel.size(); ++i)
        tel[i] = holdsOnlyDashes(in.tel[i]) ? QString() : in.tel[i].trimmed();
    // The total moves by the change of the opening balance as stored, never by what a form remembers.
    QString sql
        = QStringLiteral("UPDATE Customer SET Section = ?, C_Name = ?, sa_number = ?, U_Name = ?, Post = ?, "
                         "Addr1 = ?, DDD = '', Tel_Home = ?, Tel_Home2 = ?, Tel_Home3 = ?, Tel_Home4 = ?, "
                         "BirthDay = ?, Regist = ?, Status = ?, BNote = ?, BaseNoPay = ?, "
                         "TotNoPay = ifnull(TotNoPay, 0) + ?");
    QVariantList values { in.section, in.cName, holdsOnlyDashes(in.saNumber) ? QString() : in.saNumber,
        in.uName, WithoutDashes(in.post).trimmed(), in.addr, tel[0], tel[1], tel[2], tel[3], in.birthDay,
        in.regist, in.status ? 1 : 0, in.bNote, *balance };
    // This condition is repeated where the Addr2 value is appended after the delta; both must stay
    // identical or the placeholders and values fall out of step.
    if (!in.addr.isEmpty() && !in.addrPrefix.isEmpty()) sql += QStringLiteral(", Addr2 = ?");
    sql += QStringLiteral(" WHERE Code = ?");

    // The shown-record check, the read of the stored opening balance and the writes share one
    // transaction, so nothing can change between them.
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return failure(QStringLiteral("수정 준비"));
    if (std::optional<StoreResult> refusal = refusedAsShown(shown)) return *refusal;
    RsPtr stored = OpenDBOn(QStringLiteral("SELECT ifnull(BaseNoPay, 0) FROM Customer WHERE Code = ?"), m_db, { code });
    if (!stored || stored->recordCount() == 0) return failure(QStringLiteral("고객 자료 읽기"));
    // If the stored opening balance is 10,000 (a Null counts as 0) and 15,000 is typed, delta is
    // 5,000: TotNoPay and the opening row's SaleAll both rise by 5,000.
    const qint64 delta = qint64(*balance) - stored->value(0).toLongLong();
    stored.reset();
    values << delta;
    if (!in.addr.isEmpty() && !in.addrPrefix.isEmpty()) values << afterPrefix(in.addr, in.addrPrefix);
    values << code;

    const int changed = m_db->execute(sql, values);
    // Exactly one changed row is accepted; zero means the code matched nothing, and anything else
    // is reported as a failure of this step.
    if (changed != 1) return failure(QStringLiteral("고객 자료 수정"));
    if (refused(*m_db,
            m_db->execute(
                QStringLiteral("UPDATE Trade SET SaleAll = SaleAll + ? WHERE CuCode = ? AND Section = ?"),
                { delta, code, int(SectionInitKum) })))
        return failure(QStringLiteral("기초잔액 수정"));
    // Only purchase and sale lines receive the new person's name; opening-balance and payment rows
    // keep theirs.
    if (refused(*m_db,
            m_db->execute(
                QStringLiteral(
                    "UPDATE Trade SET CuName = ? WHERE CuCode = ? AND (Section = ? OR Section = ?)"),
                { in.uName, code, int(SectionPurchase), int(SectionSale) })))
        return failure(QStringLiteral("거래 내역의 성명 수정"));
    if (!tx.commit()) return failure(QStringLiteral("수정 완료"));
    // Other windows are told only after the commit, so they never show a change that was rolled
    // back.
    tellWritten(*m_db, code);
    return { true, code, {} };
}

StoreResult CustomerStore::Delete(const RowStamp& shown)
{
    if (!m_db || !m_db->isOpen()) return failure(QStringLiteral("데이터베이스 연결"));
    const qint32 code = shown.key.toInt();
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return failure(QStringLiteral("삭제 준비"));
    if (std::optional<StoreResult> refusal = refusedAsShown(shown)) return *refusal;
    // The Customer row must go first and exactly once; only then are its ledger rows removed in
    // the same transaction.
    const int deleted = m_db->execute(QStringLiteral("DELETE FROM Customer WHERE Code = ?"), { code });
    if (deleted != 1) return failure(QStringLiteral("고객 자료 삭제"));
    // Opening-balance (4) and payment (5) rows go; the goods lines stay in the ledger.
    if (refused(*m_db,
            m_db->execute(QStringLiteral("DELETE FROM Trade WHERE CuCode = ? AND Section > 2"), { code })))
        return failure(QStringLiteral("기초잔액/입금 자료 삭제"));
    if (!tx.commit()) return failure(QStringLiteral("삭제 완료"));
    tellWritten(*m_db, code);
    return { true, code, {} };
}

StoreResult CustomerStore::QuickAdd(const QuickAddInput& typed)
{
    const QuickAddInput in = withNames(typed);
    const std::optional<qint32> balance = parseMoney(in.baseNoPay);
    if (!balance) return { false, 0, QStringLiteral("초기 잔액을 확인하십시오.") };
    const QString post = WithoutDashes(in.post).trimmed();
    const QString tel = holdsOnlyDashes(in.tel) ? QString() : in.tel;
    QVariant birthDay;
    // A birth date is kept only for a non-supplier and only when it parses as yyyy-MM-dd, wrapped
    // in '#' on both sides; otherwise BirthDay stays Null.
    if (!in.supplier) {
        const QDate date = QDate::fromString(in.birthDate.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid()) birthDay = QStringLiteral("#") + in.birthDate.trimmed() + QStringLiteral("#");
    }
    // Unlike Save, a registration box holding only dashes is stored as Null, not as an empty
    // string.
    const QVariant regist = holdsOnlyDashes(in.regist) ? QVariant() : QVariant(in.regist.trimmed());

    QList<QPair<QString, QVariant>> customer {
        { QStringLiteral("Section"), in.supplier ? int(CuSupplier) : in.customerClass },
        { QStringLiteral("C_Name"), in.cName.trimmed() },
        { QStringLiteral("U_Name"), in.uName.trimmed() },
        { QStringLiteral("Post"), textOrNull(post) },
        { QStringLiteral("Addr1"), in.addr },
        { QStringLiteral("DDD"), QString() },
        { QStringLiteral("Tel_Home"), tel },
        { QStringLiteral("BirthDay"), birthDay },
        { QStringLiteral("Lift"), 0 },
        { QStringLiteral("Regist"), regist },
        { QStringLiteral("Status"), in.status ? 1 : 0 },
        { QStringLiteral("BNote"), in.bNote },
        { QStringLiteral("MapFile"), QString() },
        { QStringLiteral("BaseNoPay"), *balance },
        { QStringLiteral("TotNoPay"), *balance },
    };
    // Addr2 is written only when both an address and a lookup prefix exist, as in Modify.
    if (!in.addr.isEmpty() && !in.addrPrefix.isEmpty())
        customer.append({ QStringLiteral("Addr2"), afterPrefix(in.addr, in.addrPrefix) });

    const QList<QPair<QString, QVariant>> trade {
        { QStringLiteral("CuComp"), in.cName },
        { QStringLiteral("CuName"), in.uName },
        { QStringLiteral("Post"), post },
        { QStringLiteral("CuAddr1"), in.addr },
        { QStringLiteral("DDD"), QString() },
        { QStringLiteral("Tel_Home"), in.tel },
        { QStringLiteral("MapFile"), QString() },
        { QStringLiteral("SaleAll"), *balance },
    };
    return insertWithOpeningBalance(customer, trade);
}
