/*
 * Checks the typed figures of an oil and writes its Oil row and its opening-stock Trade row in one
 * transaction. refusedField picks the first input that cannot be taken, parse turns that choice
 * into a message or into Figures, and SaveNew and QuickAdd both pass the Figures to saveByName,
 * which differ only in the stock they write for an oil found by name. Modify, Remove, Restore and
 * DeleteForGood each open a transaction and first compare their RowStamps with the stored rows
 * through refusedAsShown. Each of these four treats an execute count other than one as a failure.
 * OilStock and PrevInitStock read single figures, the latter always through ActiveDB.
 */
#include "stock/OilStore.h"

#include "core/EntryLimits.h"
#include "core/TradeCodes.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/text/SeenText.h"
#include "platform/text/TypedFigure.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The DealDate written on opening-stock rows, as text in yyyy-MM-dd form.
QString today()
{
    return text::formatDate(shell::today(), QStringLiteral("yyyy-MM-dd"));
}

// Gives nullopt instead of a wrapped value, so 3000000000 becomes nullopt rather than a negative
// code.
std::optional<qint32> toCode(qint64 value)
{
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// A refusal carries code 0 and the message the window shows.
StoreResult refusal(const QString& message)
{
    return { false, 0, message };
}

} // namespace

double OilStock(const QString& sCode)
{
    // With no ActiveDB there is nothing to read, so the answer is 0.
    return ActiveDB ? OilStock(*ActiveDB, sCode) : 0.0;
}

double OilStock(dao::Database& db, const QString& sCode)
{
    bool isCode = false;
    // " 12 " reads as 12, while "12a" or "" return 0 without running the query; a missing row or a
    // null Stock also gives 0, because an empty QVariant converts to 0.
    const int code = sCode.trimmed().toInt(&isCode);
    if (!isCode) return 0.0;
    return db.scalar(QStringLiteral("SELECT Stock FROM Oil WHERE Code = ?"), { code }).toDouble();
}

qint32 PrevInitStock(const QString& sCode)
{
    bool isCode = false;
    const qlonglong code = sCode.trimmed().toLongLong(&isCode);
    if (!isCode || !ActiveDB || !ActiveDB->isOpen()) return 0;
    // Read quietly: the quick-add asks this in the middle of a save and words failures itself.
    RsPtr rs = ActiveDB->openSnapshot(
        QStringLiteral("SELECT Quantity FROM Trade WHERE Section = ? AND OCode = ? ORDER BY rowid"),
        { int(SectionInitStock), code });
    // When an oil has several opening-stock rows, the one with the lowest rowid is taken.
    if (!rs || rs->recordCount() == 0) return 0;
    const QVariant quantity = rs->value(0);
    if (quantity.isNull()) return 0;
    // Halves go to even, so 2.5 gives 2 and 3.5 gives 4; the clamp then keeps an out-of-range
    // figure at the qint32 bound instead of letting it wrap.
    const qint64 whole = text::roundHalfEven(quantity.toDouble());
    return qint32(
        std::clamp<qint64>(whole, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

OilStore::OilStore(DbPtr db)
    : m_db(std::move(db))
{
}

std::optional<double> OilStore::parsePrice(const QString& text)
{
    // A blank price counts as 0, not as a refusal.
    if (text.trimmed().isEmpty()) return 0.0;
    const std::optional<double> value = text::readTypedFigure(text);
    // A litre at a higher price is an amount no ledger line can hold.
    if (!value || !std::isfinite(*value) || std::abs(text::roundHalfEven(*value, 2)) > double(MaxAmount))
        return std::nullopt;
    // The stored price is the rounded one, so it matches the value that was checked against
    // MaxAmount.
    return text::roundHalfEven(*value, 2);
}

std::optional<qint32> OilStore::parseWhole(const QString& text)
{
    if (text.trimmed().isEmpty()) return 0;
    const std::optional<double> value = text::readTypedFigure(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    // "2.5" becomes 2 and "3.5" becomes 4; a figure past the qint32 range is refused by toCode.
    return toCode(text::roundHalfEven(*value));
}

QString OilStore::numberText(double value)
{
    // Fifteen significant digits with no trailing zeros: 12.50 shows as 12.5 and 1000 as 1000.
    return QString::number(value, 'g', 15);
}

OilStore::Field OilStore::refusedField(const OilInput& in)
{
    // Text that is not valid Unicode could be neither looked up nor saved as shown: the name is
    // asked for again.
    const QString name = text::asName(in.name);
    // The order of these checks fixes which box and which message a refusal names when several
    // inputs are wrong.
    if (name.isEmpty() || !name.isValidUtf16()) return Field::Name;
    if (!parsePrice(in.cost)) return Field::Cost;
    if (!parsePrice(in.sale)) return Field::Sale;
    const std::optional<qint32> initQty = parseWhole(in.initQty);
    // The opening quantity is a ledger line's quantity.
    if (!initQty || std::abs(double(*initQty)) > MaxQuantity) return Field::InitQty;
    // The current stock needs only to fit a qint32; unlike the opening quantity it has no
    // MaxQuantity bound.
    if (!parseWhole(in.stock)) return Field::Stock;
    return Field::None;
}

// error must point to a QString, since every refusal writes its message there.
std::optional<OilStore::Figures> OilStore::parse(const OilInput& in, QString* error) const
{
    switch (refusedField(in)) {
    case Field::Name:
        *error = QStringLiteral("석유명을 입력하여 주십시요.");
        return std::nullopt;
    case Field::Cost:
        *error = QStringLiteral("구입가를 확인하십시오.");
        return std::nullopt;
    case Field::Sale:
        *error = QStringLiteral("판매가를 확인하십시오.");
        return std::nullopt;
    case Field::InitQty:
        *error = QStringLiteral("기초유량을 확인하십시오.");
        return std::nullopt;
    case Field::Stock:
        *error = QStringLiteral("현재고량을 확인하십시오.");
        return std::nullopt;
    case Field::None:
        break;
    }
    // Once refusedField returns None, every parse below has succeeded, so dereferencing the
    // results is sound.
    Figures f;
    f.name = text::asName(in.name);
    f.cost = *parsePrice(in.cost);
    f.sale = *parsePrice(in.sale);
    f.stock = *parseWhole(in.stock);
    f.initQty = *parseWhole(in.initQty);
    return f;
}

std::optional<qint32> OilStore::FindByName(const QString& name)
{
    // There is no Used filter, so removed oils are found too. The name is compared trimmed and
    // without case, and the newest rowid wins.
    RsPtr rs = OpenDBOn(
        QStringLiteral(
            "SELECT Code FROM Oil WHERE seen_name(Name) = ? COLLATE NOCASE ORDER BY rowid DESC LIMIT 1"),
        m_db, { text::asName(name) });
    if (!rs || rs->recordCount() == 0) return std::nullopt;
    // A stored code beyond the qint32 range counts as not found.
    return toCode(rs->value(0).toLongLong());
}

StoreResult OilStore::failure(const QString& step) const
{
    // With no database, the failure carries an empty dao::Error.
    return StepFailure(step, m_db ? m_db->lastError() : dao::Error {});
}

bool OilStore::writeOpeningRow(qint32 code, const Figures& f)
{
    // Each opening-stock row takes a fresh Trade code; without one, nothing is inserted.
    const std::optional<qint32> tradeCode = TakeTradeCode(*m_db);
    if (!tradeCode) return false;
    // The row is written with no customer (CuNone, NoCode); success means exactly one row was
    // inserted.
    return m_db->execute(
               QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, "
                              "Quantity, DealDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               { *tradeCode, int(SectionInitStock), int(CuNone), NoCode, code, f.name, f.initQty, today() })
        == 1;
}

template <class StockOf> StoreResult OilStore::saveByName(const Figures& f, StockOf stockOf)
{
    if (!m_db || !m_db->isOpen()) return failure(QStringLiteral("데이터베이스 연결"));
    SharedCodeTransaction tx(*m_db);
    if (!tx.isActive()) return StepFailure(QStringLiteral("저장 준비"), tx.error());

    // The lookup runs inside the transaction, so the name search and the insert or revival that
    // follows see the same data.
    const std::optional<qint32> found = FindByName(f.name);
    if (!found) {
        // A new oil's code comes from the shared-code transaction, not from the Oil table.
        const std::optional<qint32> code = tx.take(CodeKind::Oil);
        if (!code) return StepFailure(QStringLiteral("석유 코드 읽기"), tx.error());
        if (m_db->execute(QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) "
                                         "VALUES (?, ?, ?, ?, ?, 1, 1)"),
                { *code, f.name, f.cost, f.sale, f.stock })
            != 1)
            return failure(QStringLiteral("석유 자료 저장"));
        // Returning here skips the commit, so the Oil row just inserted is not committed without
        // its opening row.
        if (!writeOpeningRow(*code, f)) return failure(QStringLiteral("기초유량 저장"));
        if (!tx.commit()) return StepFailure(QStringLiteral("저장 완료"), tx.error());
        return { true, *code, {} };
    }

    // The caller's stockOf decides the revived oil's stock: the typed figure for SaveNew, an
    // adjusted one for QuickAdd.
    const double stock = stockOf(*found);
    if (m_db->execute(QStringLiteral("UPDATE Oil SET Name = ?, Cost = ?, Sale = ?, Stock = ?, Used = 1, "
                                     "Disp = 1 WHERE Code = ?"),
            { f.name, f.cost, f.sale, stock, *found })
        != 1)
        return failure(QStringLiteral("석유 자료 저장"));
    const int opening = m_db->execute(
        QStringLiteral(
            "UPDATE Trade SET OilName = ?, Quantity = ?, DealDate = ? WHERE Section = ? AND OCode = ?"),
        { f.name, f.initQty, today(), int(SectionInitStock), *found });
    // A negative count is an error. A count of 0 with lastError set is also an error. A count of 0
    // without an error only means the oil has no opening row yet.
    if (opening < 0 || (opening == 0 && m_db->lastError().isSet()))
        return failure(QStringLiteral("기초유량 저장"));
    // An oil without its opening-stock row would stay missing from the register's list.
    if (opening == 0 && !writeOpeningRow(*found, f)) return failure(QStringLiteral("기초유량 저장"));
    if (!tx.commit()) return StepFailure(QStringLiteral("저장 완료"), tx.error());
    return { true, *found, {} };
}

StoreResult OilStore::SaveNew(const OilInput& input)
{
    QString error;
    const std::optional<Figures> f = parse(input, &error);
    if (!f) return refusal(error);
    // The register writes the stock figure exactly as typed.
    return saveByName(*f, [&f](qint32) { return double(f->stock); });
}

StoreResult OilStore::QuickAdd(const OilInput& input)
{
    OilInput in = input;
    // One typed quantity stands for both figures, so the stock is checked with the same rule as
    // the opening quantity.
    in.stock = in.initQty;
    QString error;
    const std::optional<Figures> f = parse(in, &error);
    if (!f) return refusal(error);
    return saveByName(*f, [&f](qint32 code) {
        const QString sCode = QString::number(code);
        // For a revived oil with stock 40 and an old opening quantity of 10, a new quantity of 25
        // gives 25 + 40 − 10 = 55. Both reads go through ActiveDB, not through m_db.
        return double(f->initQty) + double(OilStock(sCode)) - double(PrevInitStock(sCode));
    });
}

const RowShape& OilStore::oilShape()
{
    // The table, the key column, and the columns compared against what the window showed.
    static const RowShape kShape { QStringLiteral("Oil"), QStringLiteral("Code"),
        { QStringLiteral("Name"), QStringLiteral("Cost"), QStringLiteral("Sale"), QStringLiteral("Used"),
            QStringLiteral("Disp") } };
    return kShape;
}

const RowShape& OilStore::stockShape()
{
    static const RowShape kShape { QStringLiteral("Oil"), QStringLiteral("Code"), { QStringLiteral("Stock") } };
    return kShape;
}

const RowShape& OilStore::openingShape()
{
    static const RowShape kShape { QStringLiteral("Trade"), QStringLiteral("Code"),
        { QStringLiteral("Section"), QStringLiteral("OCode"), QStringLiteral("OilName"), QStringLiteral("Quantity") } };
    return kShape;
}

std::optional<StoreResult> OilStore::refusedAsShown(const RowStamp& shown, const RowShape& shape) const
{
    // The failure passed in is the answer used when the stored row cannot be read.
    return RefusedAsShown(*m_db, shape, shown, failure(QStringLiteral("석유 자료 읽기")));
}

StoreResult OilStore::Modify(const OilShown& shown, const OilInput& input)
{
    QString error;
    const std::optional<Figures> f = parse(input, &error);
    if (!f) return refusal(error);
    if (!m_db || !m_db->isOpen()) return failure(QStringLiteral("데이터베이스 연결"));
    const qint32 code = shown.oil.key.toInt();
    // The stock is compared with the figure shown, so an unchanged figure never overwrites sales
    // or purchases made meanwhile.
    const bool stockTyped = f->stock != shown.stockShown;
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return failure(QStringLiteral("수정 준비"));
    // Both rows are checked before any write, so a stale opening row stops the change to the oil
    // row as well.
    for (const auto& [stamp, shape] : { std::pair { &shown.oil, &oilShape() }, std::pair { &shown.opening, &openingShape() } })
        if (std::optional<StoreResult> refused = refusedAsShown(*stamp, *shape)) return *refused;
    // A stock figure typed over the one shown is a count the operator made from what the form
    // showed: it stands only while no purchase or sale has moved the stock since.
    if (stockTyped)
        if (std::optional<StoreResult> refused = refusedAsShown(shown.stock, stockShape())) return *refused;
    const int changed = stockTyped
        ? m_db->execute(QStringLiteral("UPDATE Oil SET Name = ?, Cost = ?, Sale = ?, Stock = ? WHERE Code = ?"),
              { f->name, f->cost, f->sale, f->stock, code })
        : m_db->execute(QStringLiteral("UPDATE Oil SET Name = ?, Cost = ?, Sale = ? WHERE Code = ?"),
              { f->name, f->cost, f->sale, code });
    if (changed != 1) return failure(QStringLiteral("석유 자료 수정"));
    // The opening row is addressed by its own Trade.Code from the stamp, and exactly one row must
    // change.
    if (m_db->execute(QStringLiteral("UPDATE Trade SET OilName = ?, Quantity = ?, DealDate = ? "
                                     "WHERE Code = ? AND Section = ?"),
            { f->name, f->initQty, today(), shown.opening.key, int(SectionInitStock) })
        != 1)
        return failure(QStringLiteral("기초유량 수정"));
    if (!tx.commit()) return failure(QStringLiteral("수정 완료"));
    return { true, code, {} };
}

StoreResult OilStore::Remove(const RowStamp& shown, bool keepShown)
{
    if (!m_db || !m_db->isOpen()) return failure(QStringLiteral("데이터베이스 연결"));
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return failure(QStringLiteral("삭제 준비"));
    if (std::optional<StoreResult> refused = refusedAsShown(shown, oilShape())) return *refused;
    // Used becomes 0 in every case; Disp stays 1 only when the stock views should keep showing the
    // oil. A failed update and a failed commit give the same fixed message.
    if (m_db->execute(QStringLiteral("UPDATE Oil SET Used = 0, Disp = ? WHERE Code = ?"),
            { keepShown ? 1 : 0, shown.key })
            != 1
        || !tx.commit())
        return refusal(QStringLiteral("자료를 삭제하는 중 오류가 발생했습니다."));
    return { true, shown.key.toInt(), {} };
}

StoreResult OilStore::Restore(const RowStamp& shown)
{
    if (!m_db || !m_db->isOpen()) return failure(QStringLiteral("데이터베이스 연결"));
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return failure(QStringLiteral("데이터 갱신 준비"));
    if (std::optional<StoreResult> refused = refusedAsShown(shown, oilShape())) return *refused;
    // Restoring sets both flags back, whatever the removal left in Disp.
    if (m_db->execute(QStringLiteral("UPDATE Oil SET Used = 1, Disp = 1 WHERE Code = ?"), { shown.key }) != 1
        || !tx.commit())
        return refusal(QStringLiteral("데이터 갱신 중 오류 발생"));
    return { true, shown.key.toInt(), {} };
}

StoreResult OilStore::DeleteForGood(const RowStamp& shown)
{
    // Every failure here, database errors included, shows this one message.
    const QString message = QStringLiteral("선택하신 석유를 삭제하는 동안 오류가 발생했습니다.");
    if (!m_db || !m_db->isOpen()) return refusal(message);
    dao::Transaction tx(*m_db);
    if (!tx.isActive()) return refusal(message);
    // An oil put back into use at another desk meanwhile is not deleted.
    if (std::optional<StoreResult> refused = refusedAsShown(shown, oilShape())) return *refused;
    // Only the oil row goes: its opening-stock row and ledger lines stay, and its code stays taken
    // (the file's oil code mark), so a new oil never inherits them.
    if (m_db->execute(QStringLiteral("DELETE FROM Oil WHERE Code = ?"), { shown.key }) != 1 || !tx.commit())
        return refusal(message);
    // The result carries the deleted oil's code.
    return { true, shown.key.toInt(), {} };
}
