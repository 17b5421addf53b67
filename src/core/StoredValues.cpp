#include "core/StoredValues.h"

#include "core/DateBoxes.h"
#include "core/ModCommon.h"
#include "core/TextHelpers.h"
#include "platform/dao/Database.h"
#include "platform/text/Format.h"
#include "platform/text/TypedFigure.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// The file's header says the pass is done; 0 in every file made before it existed (the template too).
// It is set also when rows were named: they are on record in kUnclearTable, and the file is not read
// through again at every start. 1 marks a file an earlier version passed: it left a named figure in
// its column, where the engine's sums read a part of it, so such a file is passed once more.
constexpr int kValuesInOwnForm = 2;

// The rows the pass named, by table, row and column, with the value they held then. A named figure is
// kept there alone and its column holds Null, which every sum and check counts as nothing; a named
// date stays in its column too, where no sum reads it and the operator finds the row by it. A row
// stays named while its column holds what the pass left there.
const QString kUnclearTable = QStringLiteral("UnclearValues");

constexpr qint64 kMin32 = std::numeric_limits<qint32>::min();
constexpr qint64 kMax32 = std::numeric_limits<qint32>::max();
constexpr qint64 kMin16 = std::numeric_limits<qint16>::min();
constexpr qint64 kMax16 = std::numeric_limits<qint16>::max();

enum class ValueKind { Whole, Fraction, Date };

struct Column
{
    const char* name;
    ValueKind kind;
    qint64 min;
    qint64 max;
    const char* words; // how the operator knows the column
};

// Only what a balance, a stock, a list or a report reads as a figure, a date or a class.
const Column kTradeColumns[] = {
    { "Section", ValueKind::Whole, kMin16, kMax16, "구분" },
    { "CuSection", ValueKind::Whole, kMin16, kMax16, "거래처 구분" },
    { "CuCode", ValueKind::Whole, kMin32, kMax32, "거래처 번호" },
    { "OCode", ValueKind::Whole, kMin32, kMax32, "석유 번호" },
    { "CCode", ValueKind::Whole, kMin32, kMax32, "배달자 번호" },
    { "Decision", ValueKind::Whole, kMin16, kMax16, "결제" },
    { "Quantity", ValueKind::Fraction, 0, 0, "수량" },
    { "Cost", ValueKind::Fraction, 0, 0, "단가" },
    { "SaleUnit", ValueKind::Whole, kMin32, kMax32, "금액" },
    { "DC", ValueKind::Whole, kMin32, kMax32, "D/C" },
    { "SaleAll", ValueKind::Whole, kMin32, kMax32, "합계금액" },
    { "Collect", ValueKind::Whole, kMin32, kMax32, "수금금액" },
    { "Tax", ValueKind::Whole, kMin32, kMax32, "세금계산서" },
    { "DealDate", ValueKind::Date, 0, 0, "거래일자" },
    { "DeciDate", ValueKind::Date, 0, 0, "결제일자" },
    { "RDate", ValueKind::Date, 0, 0, "예약일자" },
};
const Column kCustomerColumns[] = {
    { "Section", ValueKind::Whole, kMin16, kMax16, "구분" },
    { "BaseNoPay", ValueKind::Whole, kMin32, kMax32, "기초잔액" },
    { "TotNoPay", ValueKind::Whole, kMin32, kMax32, "잔액" },
};
const Column kOilColumns[] = {
    { "Cost", ValueKind::Fraction, 0, 0, "매입단가" },
    { "Sale", ValueKind::Fraction, 0, 0, "판매단가" },
    { "Stock", ValueKind::Fraction, 0, 0, "재고" },
};

struct Table
{
    const char* name;
    const char* words;
    const Column* columns;
    int count;
    const char* shown; // what names a row to the operator besides its code
};

const Table kTables[] = {
    { "Customer", "거래처", kCustomerColumns, int(std::size(kCustomerColumns)), "C_Name" },
    { "Trade", "거래", kTradeColumns, int(std::size(kTradeColumns)), "CuComp" },
    { "Oil", "석유", kOilColumns, int(std::size(kOilColumns)), "Name" },
};

QString quoted(const QString& s)
{
    return QStringLiteral("\"%1\"").arg(QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
}

bool hasColumn(dao::Database& db, const QString& table, const QString& column)
{
    const auto fields = db.fields(table);
    if (!fields) return false;
    for (const dao::FieldDef& f : *fields)
        if (f.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The columns of the table as the file holds them: an older layout may lack some.
QStringList presentColumns(dao::Database& db, const Table& t)
{
    QStringList present;
    for (int i = 0; i < t.count; ++i)
        if (hasColumn(db, QString::fromLatin1(t.name), QString::fromLatin1(t.columns[i].name)))
            present << QString::fromLatin1(t.columns[i].name);
    return present;
}

const Column& columnOf(const Table& t, const QString& name)
{
    for (int i = 0; i < t.count; ++i)
        if (name == QLatin1String(t.columns[i].name)) return t.columns[i];
    return t.columns[0];
}

bool isClass(const QString& column)
{
    return column == QLatin1String("Section") || column == QLatin1String("CuSection");
}

// An empty text where a value belongs says no more than Null does.
bool isBlank(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// What may not be in the program's form, as a sieve the engine applies so that a file in form costs
// no reading of its rows here: a number column holding text, a date column holding anything but a
// day in "YYYY-MM-DD" text (the engine's date() with a shift gives no other text back unchanged, a
// day past the month's end included; the program's own date test decides on every row found), a class that is missing or text, a goods line without
// its date.
QString outOfFormSql(const Table& t, const QString& c, bool goodsLines)
{
    const Column& col = columnOf(t, c);
    const QString q = quoted(c);
    if (col.kind == ValueKind::Date) {
        const QString sql = QStringLiteral("(trim(ifnull(%1, '')) <> '' AND (typeof(%1) <> 'text' OR date(%1, '+0 days') IS NOT %1))").arg(q);
        if (c != QLatin1String("DealDate") || !goodsLines) return sql;
        return QStringLiteral("(%1 OR (trim(ifnull(%2, '')) = '' AND Section IN (0, 1) AND Reserve = 0))").arg(sql, q);
    }
    if (isClass(c)) return QStringLiteral("(%1 IS NULL OR typeof(%1) = 'text')").arg(q);
    // A fraction in a whole-number column is no whole won either.
    if (col.kind == ValueKind::Whole) return QStringLiteral("typeof(%1) IN ('text', 'real')").arg(q);
    return QStringLiteral("typeof(%1) = 'text'").arg(q);
}

struct Change
{
    QString column;
    QVariant value;
};

struct Unclear
{
    QString table;
    qint64 rowid;
    QString column;
    QVariant value;
    QString words;
};

// What the pass leaves in the column of a value it named: a figure or class is taken out, so that no
// sum reads a part of it ('54,000' as 54) and no check of the column finds text in it; a date stays.
QString leftInColumnSql(const Table& t, const QString& c, const QString& value)
{
    return columnOf(t, c).kind == ValueKind::Date ? value : QStringLiteral("NULL");
}

// The values already on record (an earlier version's pass named them and left them in their
// columns): put aside now without naming them again.
QSet<QString> onRecord(dao::Database& db)
{
    QSet<QString> named;
    if (!db.findTable(kUnclearTable)) return named;
    db.forEachRow(QStringLiteral("SELECT TableName, RowKey, ColumnName, Value FROM %1").arg(kUnclearTable), {},
        [&](const dao::RowView& row) {
            named.insert(row.text(0) + u'|' + row.text(1) + u'|' + row.text(2) + u'|' + row.text(3));
        });
    return named;
}

bool ensureUnclearTable(dao::Database& db)
{
    if (db.findTable(kUnclearTable)) return true;
    return db.execute(QStringLiteral("CREATE TABLE %1 (TableName TEXT NOT NULL, RowKey INTEGER NOT NULL, "
                                     "ColumnName TEXT NOT NULL, Value, PRIMARY KEY (TableName, RowKey, ColumnName))")
                          .arg(kUnclearTable))
        >= 0
        && !db.lastError().isSet();
}

// Reads every row the sieve lets through and writes the plain ones in form; the rest are listed.
bool passOverValues(dao::Database& db, QList<Unclear>* unclear)
{
    QHash<qint64, QVariant> classOf; // the customers' classes once they are in form
    for (const Table& t : kTables) {
        const QString table = QString::fromLatin1(t.name);
        if (!db.findTable(table)) continue;
        const QStringList columns = presentColumns(db, t);
        if (columns.isEmpty()) continue;
        const bool trade = table == QLatin1String("Trade");
        const bool customer = table == QLatin1String("Customer");
        const bool goodsLines = trade && hasColumn(db, table, QStringLiteral("Section"))
            && hasColumn(db, table, QStringLiteral("Reserve"));
        QStringList conditions, selected;
        for (const QString& c : columns) {
            conditions << outOfFormSql(t, c, goodsLines);
            selected << quoted(c);
        }
        const QString shown = QString::fromLatin1(t.shown);
        const QString sql = QStringLiteral("SELECT rowid, %1, %2, %3, %4 FROM %5 WHERE %6 ORDER BY rowid")
                                .arg(hasColumn(db, table, shown) ? quoted(shown) : QStringLiteral("NULL"),
                                    trade ? QStringLiteral("CuCode") : QStringLiteral("Code"),
                                    goodsLines ? QStringLiteral("Section IN (0, 1) AND Reserve = 0") : QStringLiteral("0"),
                                    selected.join(QStringLiteral(", ")), quoted(table),
                                    conditions.join(QStringLiteral(" OR ")));
        RsPtr rs = db.openSnapshot(sql);
        if (!rs) return false;
        if (trade) {
            // A ledger row's class follows its counterpart's, read once the customers are done.
            const bool read = db.forEachRow(QStringLiteral("SELECT Code, Section FROM Customer"), {},
                [&](const dao::RowView& row) {
                    if (!row.isNull(1) && !row.isText(1)) classOf.insert(row.whole(0), row.whole(1));
                });
            if (!read) return false;
        }
        for (; !rs->eof(); rs->moveNext()) {
            const qint64 rowid = rs->value(0).toLongLong();
            const QString who = NullToStr(rs->value(1)).trimmed();
            const QVariant code = rs->value(2);
            const bool goodsLine = rs->value(3).toInt() != 0;
            constexpr int first = 4;
            QList<Change> changes;
            for (int i = 0; i < columns.size(); ++i) {
                const QString& column = columns[i];
                const Column& col = columnOf(t, column);
                const QVariant v = rs->value(first + i);
                std::optional<QVariant> plain;
                if (col.kind == ValueKind::Date) {
                    if (isBlank(v)) {
                        // A goods line without its day is in the balance and in no period's list.
                        if (!(goodsLine && column == QLatin1String("DealDate"))) continue;
                    } else if (v.typeId() == QMetaType::QString && IsDateText(v.toString())) {
                        continue;
                    } else if (const auto d = PlainStoredDate(v.toString())) {
                        // 20261201 comes back from a date column as a number.
                        plain = QVariant(*d);
                    }
                } else if (isClass(column) && isBlank(v)) {
                    // A missing class, Null or empty: a counterpart without one is an ordinary customer,
                    // as a Null counts as 0 everywhere; a ledger row takes its counterpart's class, the
                    // opening stock rows theirs. A line without its kind is named.
                    if (customer)
                        plain = QVariant(qint64(0));
                    else if (column == QLatin1String("CuSection")) {
                        const qint64 cu = code.toLongLong();
                        if (!code.isNull() && cu == -1)
                            plain = QVariant(qint64(9));
                        else if (!code.isNull() && classOf.contains(cu))
                            plain = classOf.value(cu);
                    }
                } else if (v.isNull()) {
                    continue;
                } else if (v.typeId() == QMetaType::QString) {
                    plain = PlainStoredNumber(v.toString(), col.kind == ValueKind::Whole, col.min, col.max);
                } else if (col.kind == ValueKind::Whole && v.typeId() == QMetaType::Double) {
                    // 1200.5 won: which whole amount was meant is not plain.
                } else {
                    continue;
                }
                if (plain) {
                    changes.append({ column, *plain });
                    if (customer && column == QLatin1String("Section") && !code.isNull())
                        classOf.insert(code.toLongLong(), *plain);
                    continue;
                }
                // Taken out of the column, kept on record as it was stored.
                if (col.kind != ValueKind::Date && !v.isNull()) changes.append({ column, QVariant() });
                unclear->append({ table, rowid, column, v,
                    QStringLiteral("%1 %2%3: %4 %5")
                        .arg(QString::fromUtf8(t.words), trade ? QString::number(rowid) : NullToStr(code),
                            who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who), QString::fromUtf8(col.words),
                            isBlank(v) ? QStringLiteral("값 없음") : quoted(v.toString())) });
            }
            if (changes.isEmpty()) continue;
            QStringList sets;
            QVariantList params;
            for (const Change& c : changes) {
                sets << quoted(c.column) + QStringLiteral(" = ?");
                params << c.value;
            }
            params << rowid;
            const QString update
                = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(table), sets.join(QStringLiteral(", ")));
            if (db.execute(update, params) != 1 || db.lastError().isSet()) return false;
        }
    }
    return true;
}

} // namespace

std::optional<QVariant> PlainStoredNumber(const QString& text, bool whole, qint64 min, qint64 max)
{
    if (text.trimmed().isEmpty()) return QVariant();
    // Read as a figure typed into a number box is read: one reading for the pass and the windows.
    const std::optional<double> figure = text::readTypedFigure(text);
    if (!figure || !std::isfinite(*figure)) return std::nullopt;
    if (!whole) return QVariant(*figure);
    // "1,200.00" is plainly 1200; "1,200.5" is no whole won.
    if (*figure != std::trunc(*figure) || *figure < double(min) || *figure > double(max)) return std::nullopt;
    return QVariant(qint64(*figure));
}

std::optional<double> StoredFigure(const QVariant& value)
{
    if (value.isNull()) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString: {
        const auto plain = PlainStoredNumber(value.toString(), false, 0, 0);
        if (!plain || plain->isNull()) return std::nullopt;
        return plain->toDouble();
    }
    default:
        return std::nullopt;
    }
}

double StoredNumber(const QVariant& value)
{
    return StoredFigure(value).value_or(0.0);
}

qint64 StoredWhole(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) return value.toLongLong();
    return text::roundHalfEven(StoredNumber(value));
}

std::optional<QString> PlainStoredDate(const QString& text)
{
    QString t = text.trimmed();
    // A date that a converter wrote with its time of day: only midnight leaves the day plain.
    static const QRegularExpression midnight(QStringLiteral("[ T]0{1,2}:00(:00(\\.0+)?)?$"));
    t.remove(midnight);
    const auto day = [](int y, int m, int d) -> std::optional<QString> {
        if (y < 1900) return std::nullopt;
        const QString date = QStringLiteral("%1-%2-%3").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
        // The program's one test of a stored date.
        if (!IsDateText(date)) return std::nullopt;
        return date;
    };
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\.?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4})$"));
    if (const auto m = ymd.match(t); m.hasMatch())
        return day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = compact.match(t); m.hasMatch())
        return day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = dmy.match(t); m.hasMatch()) {
        // Day and month in either order: only a text that is one day whichever way it is read is
        // plain (one reading no day, or both the same day). The file's other dates tell nothing
        // certain about this one.
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt(), y = m.captured(3).toInt();
        const auto monthFirst = day(y, a, b), dayFirst = day(y, b, a);
        if (monthFirst && dayFirst) return *monthFirst == *dayFirst ? monthFirst : std::nullopt;
        return monthFirst ? monthFirst : dayFirst;
    }
    return std::nullopt;
}

bool StoredValuesDue(dao::Database& db)
{
    return db.isOpen() && db.scalar(QStringLiteral("PRAGMA user_version")).toInt() < kValuesInOwnForm;
}

bool PutStoredValuesInForm(dao::Database& db, QStringList* named)
{
    const QSet<QString> told = onRecord(db);
    QList<Unclear> unclear;
    if (!passOverValues(db, &unclear)) return false;
    if (!unclear.isEmpty()) {
        if (!ensureUnclearTable(db)) return false;
        for (const Unclear& u : unclear) {
            if (db.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (TableName, RowKey, ColumnName, Value) "
                                          "VALUES (?, ?, ?, ?)")
                               .arg(kUnclearTable),
                    { u.table, u.rowid, u.column, u.value })
                    != 1
                || db.lastError().isSet())
                return false;
            // The operator was told of it when it was first named.
            if (!told.contains(u.table + u'|' + QString::number(u.rowid) + u'|' + u.column + u'|' + NullToStr(u.value)))
                *named << u.words;
        }
    }
    return db.execute(QStringLiteral("PRAGMA user_version = %1").arg(kValuesInOwnForm)) >= 0 && !db.lastError().isSet();
}

void ForgetChangedUnclearValues(dao::Database& db)
{
    if (db.isReadOnly() || !db.findTable(kUnclearTable)) return;
    // A named row that was corrected (or removed) is named no longer. Looked for by reading only, so
    // that a start waits for no other desk unless there is something to take off the record.
    QList<QPair<const Table*, QString>> changed;
    for (const Table& t : kTables) {
        const QString table = QString::fromLatin1(t.name);
        if (!db.findTable(table)) continue;
        for (const QString& c : presentColumns(db, t)) {
            const QVariant n = db.scalar(QStringLiteral("SELECT count(*) FROM %1 u WHERE TableName = ? AND ColumnName = ? "
                                                        "AND NOT EXISTS (SELECT 1 FROM %2 WHERE rowid = u.RowKey AND %3 IS %4)")
                                             .arg(kUnclearTable, quoted(table), quoted(c),
                                                 leftInColumnSql(t, c, QStringLiteral("u.Value"))),
                { table, c });
            if (n.toLongLong() > 0) changed.append({ &t, c });
        }
    }
    if (changed.isEmpty()) return;
    dao::Transaction tx(db);
    if (!tx.isActive()) return;
    for (const auto& [t, c] : changed) {
        const QString table = QString::fromLatin1(t->name);
        if (db.execute(QStringLiteral("DELETE FROM %1 WHERE TableName = ? AND ColumnName = ? AND NOT EXISTS "
                                      "(SELECT 1 FROM %2 WHERE rowid = %1.RowKey AND %3 IS %4)")
                           .arg(kUnclearTable, quoted(table), quoted(c),
                               leftInColumnSql(*t, c, kUnclearTable + QStringLiteral(".Value"))),
                { table, c })
            < 0)
            return;
    }
    tx.commit();
}

QString CustomerFigureSetAsideSql(dao::Database& db)
{
    if (!db.findTable(kUnclearTable)) return QStringLiteral("0");
    return QStringLiteral("(EXISTS (SELECT 1 FROM %1 u WHERE u.TableName = 'Customer' AND u.ColumnName = 'TotNoPay' "
                          "AND u.RowKey = Customer.rowid) OR EXISTS (SELECT 1 FROM %1 u JOIN Trade t ON t.rowid = u.RowKey "
                          "WHERE u.TableName = 'Trade' AND u.ColumnName IN ('Section', 'SaleAll', 'Collect', 'DC') "
                          "AND t.CuCode = Customer.Code))")
        .arg(kUnclearTable);
}

void ShowUnclearValues(const QString& path, const QStringList& named)
{
    if (named.isEmpty()) return;
    // A box the screen can hold: the first rows, and how many more there are.
    constexpr qsizetype kShown = 20;
    QStringList shown = named.mid(0, kShown);
    if (named.size() > kShown) shown << QStringLiteral("외 %1건").arg(named.size() - kShown);
    ui::showMessage(QStringLiteral("%1\r\n아래 자료는 값의 뜻이 분명하지 않아 그대로 두었습니다.\r\n"
                                   "해당 자료를 찾아 바르게 고쳐 주십시오.\r\n\r\n%2")
                        .arg(path, shown.join(QStringLiteral("\r\n"))),
        AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
}

std::optional<QStringList> FiguresNotNumbers(dao::Database& db, const QString& schema, dao::Error* error)
{
    QStringList named;
    const QString s = quoted(schema);
    // A balance or stock the start-up put aside is still no number to carry: named with what it held.
    const bool setAside = db.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ?").arg(s),
                                { kUnclearTable })
                              .toLongLong()
        > 0;
    const struct
    {
        const char* sql;
        const char* words;
        bool aside; // read from the record of what the start-up put aside
    } checks[] = {
        { "SELECT Code, C_Name, TotNoPay FROM %1.Customer WHERE typeof(TotNoPay) NOT IN ('integer', 'null')",
            "거래처 %1%2: 잔액 %3", false },
        { "SELECT c.Code, c.C_Name, u.Value FROM %1.UnclearValues u JOIN %1.Customer c ON c.rowid = u.RowKey "
          "WHERE u.TableName = 'Customer' AND u.ColumnName = 'TotNoPay' AND c.TotNoPay IS NULL ORDER BY c.Code",
            "거래처 %1%2: 잔액 %3", true },
        { "SELECT Code, Name, Stock FROM %1.Oil WHERE typeof(Stock) NOT IN ('integer', 'real', 'null')",
            "석유 %1%2: 재고 %3", false },
        { "SELECT o.Code, o.Name, u.Value FROM %1.UnclearValues u JOIN %1.Oil o ON o.rowid = u.RowKey "
          "WHERE u.TableName = 'Oil' AND u.ColumnName = 'Stock' AND o.Stock IS NULL ORDER BY o.Code",
            "석유 %1%2: 재고 %3", true },
    };
    for (const auto& c : checks) {
        if (c.aside && !setAside) continue;
        const bool read = db.forEachRow(QString::fromLatin1(c.sql).arg(s), {}, [&](const dao::RowView& row) {
            const QString who = row.isNull(1) ? QString() : row.text(1).trimmed();
            named << QString::fromUtf8(c.words)
                         .arg(row.text(0), who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who),
                             quoted(row.text(2)));
        });
        if (!read) {
            if (error) *error = db.lastError();
            return std::nullopt;
        }
    }
    return named;
}
