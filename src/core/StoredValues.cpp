#include "core/StoredValues.h"

#include "core/ModCommon.h"
#include "core/TextHelpers.h"
#include "platform/dao/Database.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <iterator>
#include <limits>

namespace {

// The file's header says the pass is done; 0 in every file made before it existed (the template too).
constexpr int kValuesInOwnForm = 1;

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

bool isPlainDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return form.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

QString quoted(const QString& s)
{
    return QStringLiteral("\"%1\"").arg(QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
}

// The columns of the table as the file holds them: an older layout may lack some.
QStringList presentColumns(const DbPtr& db, const Table& t)
{
    QStringList present;
    const auto fields = db->fields(QString::fromLatin1(t.name));
    if (!fields) return present;
    for (int i = 0; i < t.count; ++i)
        for (const dao::FieldDef& f : *fields)
            if (f.name.compare(QString::fromLatin1(t.columns[i].name), Qt::CaseInsensitive) == 0) {
                present << QString::fromLatin1(t.columns[i].name);
                break;
            }
    return present;
}

const Column& columnOf(const Table& t, const QString& name)
{
    for (int i = 0; i < t.count; ++i)
        if (name == QLatin1String(t.columns[i].name)) return t.columns[i];
    return t.columns[0];
}

// What is not in the program's form: a number column holding text, a date column holding anything
// but "YYYY-MM-DD" text (an empty text is what the program leaves in a date it has not got), a
// class that is Null.
QString outOfFormSql(const Table& t, const QString& c)
{
    const Column& col = columnOf(t, c);
    const QString q = quoted(c);
    if (col.kind == ValueKind::Date)
        return QStringLiteral("(%1 IS NOT NULL AND %1 <> '' AND (typeof(%1) <> 'text' OR %1 NOT GLOB "
                              "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'))")
            .arg(q);
    if (c == QLatin1String("Section") || c == QLatin1String("CuSection"))
        return QStringLiteral("(%1 IS NULL OR typeof(%1) = 'text')").arg(q);
    // A fraction in a whole-number column is no whole won either.
    if (col.kind == ValueKind::Whole) return QStringLiteral("typeof(%1) IN ('text', 'real')").arg(q);
    return QStringLiteral("typeof(%1) = 'text'").arg(q);
}

// The order of the file's day/month/year dates, from the dates that can be only one way.
SlashDateOrder orderOfFile(const DbPtr& db, const QStringList& dateColumns)
{
    static const QRegularExpression dmy(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})"));
    bool monthFirst = false, dayFirst = false;
    for (const QString& c : dateColumns) {
        const QString q = quoted(c);
        db->forEachRow(QStringLiteral("SELECT %1 FROM Trade WHERE typeof(%1) = 'text' AND %1 GLOB '*[0-9]/[0-9]*'").arg(q),
            {}, [&](const dao::RowView& row) {
                const auto m = dmy.match(row.text(0));
                if (!m.hasMatch()) return;
                const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
                if (a > 12 && b <= 12) dayFirst = true;
                if (b > 12 && a <= 12) monthFirst = true;
            });
    }
    if (dayFirst && monthFirst) return SlashDateOrder::Unknown;
    return dayFirst ? SlashDateOrder::DayFirst : SlashDateOrder::MonthFirst;
}

struct Change
{
    QString column;
    QVariant value;
};

void showFailure(const DbPtr& db, const QString& statement)
{
    if (ShowPlainRefusal(db->lastError())) return;
    ShowError(QStringLiteral("자료의 값을 고치지 못했습니다.\r\n%1\r\n%2 (%3)\r\n%4")
                  .arg(db->path(), db->lastError().description)
                  .arg(db->lastError().number)
                  .arg(statement));
}

} // namespace

std::optional<QVariant> PlainStoredNumber(const QString& text, bool whole, qint64 min, qint64 max)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d+)?$"));
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!grouped.match(t).hasMatch() && !plain.match(t).hasMatch()) return std::nullopt;
    QString digits = t;
    digits.remove(QLatin1Char(','));
    if (whole) {
        // "1,200.00" is plainly 1200; "1,200.5" is no whole won.
        const qsizetype point = digits.indexOf(QLatin1Char('.'));
        if (point >= 0) {
            for (qsizetype i = point + 1; i < digits.size(); ++i)
                if (digits[i] != QLatin1Char('0')) return std::nullopt;
            digits.truncate(point);
        }
        bool ok = false;
        const qint64 v = digits.toLongLong(&ok);
        if (!ok || v < min || v > max) return std::nullopt;
        return QVariant(v);
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok) return std::nullopt;
    return QVariant(v);
}

std::optional<QString> PlainStoredDate(const QString& text, SlashDateOrder order)
{
    QString t = text.trimmed();
    // A date that a converter wrote with its time of day: only midnight leaves the day plain.
    static const QRegularExpression midnight(QStringLiteral("[ T]0{1,2}:00(:00(\\.0+)?)?$"));
    t.remove(midnight);
    const auto day = [](int y, int m, int d) -> std::optional<QString> {
        const QDate date(y, m, d);
        if (!date.isValid() || y < 1900 || y > 9999) return std::nullopt;
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    };
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\.?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4})$"));
    if (const auto m = ymd.match(t); m.hasMatch())
        return day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = compact.match(t); m.hasMatch())
        return day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = dmy.match(t); m.hasMatch()) {
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt(), y = m.captured(3).toInt();
        if (a == b || a > 12 || b > 12) {
            // Only one reading is a date, or both readings are the same day.
            if (a > 12) return day(y, b, a);
            return day(y, a, b);
        }
        switch (order) {
        case SlashDateOrder::MonthFirst:
            return day(y, a, b);
        case SlashDateOrder::DayFirst:
            return day(y, b, a);
        case SlashDateOrder::Unknown:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool UpgradeStoredValues(const DbPtr& db)
{
    if (!db || !db->isOpen() || db->isReadOnly()) return true;
    const auto done = [&] { return db->scalar(QStringLiteral("PRAGMA user_version")).toInt() >= kValuesInOwnForm; };
    if (done()) return true;

    QStringList unclear;
    {
        // One transaction with the mark: a start killed at any step leaves the file as it was, and
        // the next start does the whole pass again.
        dao::Transaction tx(*db);
        if (!tx.isActive()) {
            showFailure(db, QStringLiteral("BEGIN"));
            return false;
        }
        // Another copy may have done the pass while this one waited for the file.
        if (done()) return true;

        const QStringList tradeColumns = presentColumns(db, kTables[1]);
        QStringList dateColumns;
        for (const QString& c : tradeColumns)
            if (columnOf(kTables[1], c).kind == ValueKind::Date) dateColumns << c;
        const SlashDateOrder order = orderOfFile(db, dateColumns);
        QHash<qint64, QVariant> classOf; // the customers' classes once they are in form

        for (const Table& t : kTables) {
            const QStringList columns = presentColumns(db, t);
            if (columns.isEmpty()) continue;
            const QString table = QString::fromLatin1(t.name);
            const bool trade = table == QLatin1String("Trade");
            const bool customer = table == QLatin1String("Customer");
            QStringList conditions, selected;
            for (const QString& c : columns) {
                conditions << outOfFormSql(t, c);
                selected << quoted(c);
            }
            const bool hasShown = [&] {
                const auto fields = db->fields(table);
                if (!fields) return false;
                for (const dao::FieldDef& f : *fields)
                    if (f.name.compare(QString::fromLatin1(t.shown), Qt::CaseInsensitive) == 0) return true;
                return false;
            }();
            const QString sql = QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4 WHERE %5 ORDER BY rowid")
                                    .arg(hasShown ? quoted(QString::fromLatin1(t.shown)) : QStringLiteral("NULL"),
                                        trade ? QStringLiteral("CuCode") : QStringLiteral("Code"),
                                        selected.join(QStringLiteral(", ")), quoted(table),
                                        conditions.join(QStringLiteral(" OR ")));
            RsPtr rs = db->openSnapshot(sql);
            if (!rs) {
                showFailure(db, sql);
                return false;
            }
            if (customer || trade) {
                // A Trade row's class follows its counterpart's, read once the customers are done.
                if (trade) {
                    const bool read = db->forEachRow(QStringLiteral("SELECT Code, Section FROM Customer"), {},
                        [&](const dao::RowView& row) {
                            if (row.isInteger(1)) classOf.insert(row.whole(0), row.whole(1));
                        });
                    if (!read) {
                        showFailure(db, QStringLiteral("SELECT Code, Section FROM Customer"));
                        return false;
                    }
                }
            }
            for (; !rs->eof(); rs->moveNext()) {
                const qint64 rowid = rs->value(0).toLongLong();
                const QString who = NullToStr(rs->value(1)).trimmed();
                const QVariant code = rs->value(2);
                QList<Change> changes;
                for (int i = 0; i < columns.size(); ++i) {
                    const Column& col = columnOf(t, columns[i]);
                    const QVariant v = rs->value(3 + i);
                    std::optional<QVariant> plain;
                    bool touch = false;
                    if (col.kind == ValueKind::Date) {
                        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) continue;
                        if (v.typeId() == QMetaType::QString && isPlainDate(v.toString())) continue;
                        touch = true;
                        if (const auto d = PlainStoredDate(v.toString(), order)) plain = QVariant(*d);
                    } else if (v.isNull()) {
                        if (columns[i] != QLatin1String("Section") && columns[i] != QLatin1String("CuSection")) continue;
                        touch = true;
                        // A counterpart without a class is an ordinary customer, as a Null counts
                        // as 0 everywhere; a ledger row takes its counterpart's class, the opening
                        // stock rows theirs.
                        if (customer && columns[i] == QLatin1String("Section"))
                            plain = QVariant(qint64(0));
                        else if (trade && columns[i] == QLatin1String("CuSection")) {
                            const qint64 cu = code.toLongLong();
                            if (!code.isNull() && cu == -1)
                                plain = QVariant(qint64(9));
                            else if (!code.isNull() && classOf.contains(cu))
                                plain = classOf.value(cu);
                        }
                    } else if (v.typeId() == QMetaType::QString) {
                        touch = true;
                        plain = PlainStoredNumber(v.toString(), col.kind == ValueKind::Whole, col.min, col.max);
                    } else if (col.kind == ValueKind::Whole && v.typeId() == QMetaType::Double) {
                        // 1200.5 won: which whole amount was meant is not plain.
                        touch = true;
                    }
                    if (!touch) continue;
                    if (plain) {
                        changes.append({ columns[i], *plain });
                        if (customer && columns[i] == QLatin1String("Section") && !code.isNull())
                            classOf.insert(code.toLongLong(), *plain);
                    } else {
                        unclear << QStringLiteral("%1 %2%3: %4 %5")
                                       .arg(QString::fromUtf8(t.words),
                                           trade ? QString::number(rowid) : NullToStr(code),
                                           who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who),
                                           QString::fromUtf8(col.words),
                                           v.isNull() ? QStringLiteral("값 없음") : quoted(v.toString()));
                    }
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
                if (db->execute(update, params) != 1 || db->lastError().isSet()) {
                    showFailure(db, update);
                    return false;
                }
            }
        }
        // With rows left unclear the file is looked at again next time: the operator corrects them
        // (or the balance check does) and the next start finds them in form.
        if (unclear.isEmpty() && db->execute(QStringLiteral("PRAGMA user_version = %1").arg(kValuesInOwnForm)) < 0) {
            showFailure(db, QStringLiteral("PRAGMA user_version"));
            return false;
        }
        if (!tx.commit()) {
            showFailure(db, QStringLiteral("COMMIT"));
            return false;
        }
    }
    if (!unclear.isEmpty()) {
        // A box the screen can hold: the first rows, and how many more there are.
        constexpr qsizetype kShown = 20;
        QStringList shown = unclear.mid(0, kShown);
        if (unclear.size() > kShown) shown << QStringLiteral("외 %1건").arg(unclear.size() - kShown);
        ui::showMessage(QStringLiteral("%1\r\n아래 자료는 값의 뜻이 분명하지 않아 그대로 두었습니다.\r\n"
                                       "해당 자료를 찾아 바르게 고쳐 주십시오.\r\n\r\n%2")
                            .arg(db->path(), shown.join(QStringLiteral("\r\n"))),
            AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
    }
    return true;
}

std::optional<QStringList> FiguresNotNumbers(dao::Database& db, const QString& schema, dao::Error* error)
{
    QStringList named;
    const QString s = quoted(schema);
    const struct
    {
        const char* sql;
        const char* words;
    } checks[] = {
        { "SELECT Code, C_Name, TotNoPay FROM %1.Customer WHERE typeof(TotNoPay) NOT IN ('integer', 'null')",
            "거래처 %1%2: 잔액 %3" },
        { "SELECT Code, Name, Stock FROM %1.Oil WHERE typeof(Stock) NOT IN ('integer', 'real', 'null')",
            "석유 %1%2: 재고 %3" },
    };
    for (const auto& c : checks) {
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
