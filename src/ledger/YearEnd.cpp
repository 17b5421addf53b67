#include "ledger/YearEnd.h"

#include "core/DataFolderLock.h"
#include "core/ModCommon.h"
#include "core/StoredValues.h"
#include "core/TradeCodes.h"
#include "core/WrittenRows.h"
#include "core/YearFiles.h"
#include "core/YearPair.h"
#include "platform/text/Format.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Rows a re-carry writes between two reports of its progress.
constexpr int kRecarryBatch = 4096;

bool ran(dao::Database& db, const QString& sql, const QVariantList& params = {})
{
    return db.execute(sql, params) >= 0 && !db.lastError().isSet();
}

// A balance or stock held as text would stop the carry with the engine's "Numeric field overflow",
// naming nobody: the rows are named instead, and nothing is carried.
QString notCarriedText(const QStringList& named)
{
    return QStringLiteral("아래 자료의 값이 숫자가 아니어서 이월할 수 없습니다. 바르게 고친 뒤 다시 하십시오.\r\n")
        + named.join(QStringLiteral("\r\n"));
}

// Whole litres of each oil's purchases less sales in one file's ledger, as the ledger moved the stock.
// Purchases and sales are nearly every line, so the table is read straight through rather than by
// the section's index, a look-up for each line.
bool movedLitres(dao::Database& db, const QString& schema, QHash<qint64, qint64>& moved)
{
    return db.forEachRow(
        QStringLiteral("SELECT OCode, Section, Quantity FROM %1.Trade NOT INDEXED WHERE Section IN (?, ?)").arg(schema),
        { int(SectionPurchase), int(SectionSale) }, [&moved](const dao::RowView& line) {
            const qint64 litres = WholeLitres(line.isNull(2) ? 0.0 : line.real(2));
            moved[line.integer(0)] += line.integer(1) == SectionPurchase ? litres : -litres;
        });
}

// Each oil of last year's file (attached as recarry_source) that is the same oil here (none listed in
// temp.RecarryApart) passes its final stock into this year's opening-stock row, and this year's stock
// moves by what that changes. What this year's stock was built on is read from what the files hold.
// Where this program carried the oil over, or a re-carry carried it whole before, the opening-stock row
// holds the stock passed then (a re-carry keeps it so). A pair an earlier version made kept last
// year's opening-stock rows as they were: an opening row still holding last year's opening quantity
// while last year moved its stock is such a row, and the stock less this year's own movement is what
// passed. The oils carried whole that the mark did not cover yet are added to `carriedWhole`.
bool recarryStock(dao::Database& db, const std::optional<CarriedMark>& carried, QList<qint64>& carriedWhole)
{
    struct Oil
    {
        qint64 code;
        qint64 olderCode;
        bool joined; // this year's record of the same name as a later one of last year's
        double stock;
        double passed;
        double opening;
        std::optional<double> openedThere; // last year's own opening-stock row
    };
    QList<Oil> oils;
    const bool read = db.forEachRow(
        QStringLiteral("SELECT n.Code, ifnull(n.Stock, 0), ifnull(s.Stock, 0), ifnull(t.Quantity, 0), "
                       "(SELECT ifnull(Quantity, 0) FROM recarry_source.Trade WHERE rowid = "
                       "(SELECT min(rowid) FROM recarry_source.Trade WHERE Section = ?1 AND OCode = s.Code)), s.Code, "
                       "s.Code <> n.Code FROM Oil AS n JOIN recarry_source.Oil AS s ON s.Code = ifnull((SELECT j.Older "
                       "FROM temp.RecarryJoin AS j WHERE j.Kind = ?2 AND j.Newer = n.Code), n.Code) "
                       "JOIN Trade AS t ON t.rowid = (SELECT min(rowid) FROM Trade WHERE Section = ?1 AND OCode = n.Code) "
                       "WHERE n.Code NOT IN (SELECT Code FROM temp.RecarryApart WHERE Kind = ?2) ORDER BY n.Code"),
        { int(SectionInitStock), int(CodeKind::Oil) }, [&oils](const dao::RowView& row) {
            oils.append({ row.integer(0), row.integer(5), row.integer(6) != 0, row.real(1), row.real(2), row.real(3),
                row.isNull(4) ? std::nullopt : std::optional<double>(row.real(4)) });
        });
    if (!read) return false;
    const auto passedBefore = [&carried](qint64 oil) { return carried && carried->passedStockOf(oil); };
    // A joined oil was registered this year with an opening of its own, never last year's.
    const auto mayBeKept = [&](const Oil& oil) { return !oil.joined && !passedBefore(oil.code); };
    // Both ledgers are read only when some oil's row may be as an earlier version left it.
    QHash<qint64, qint64> movedHere, movedThere;
    if (std::any_of(oils.cbegin(), oils.cend(), mayBeKept)
        && (!movedLitres(db, QStringLiteral("main"), movedHere)
            || !movedLitres(db, QStringLiteral("recarry_source"), movedThere)))
        return false;
    for (const Oil& oil : oils) {
        const bool keptLastYears = mayBeKept(oil) && oil.openedThere && *oil.openedThere == oil.opening
            && movedThere.value(oil.olderCode) != 0;
        const double builtOn = keptLastYears ? oil.stock - double(movedHere.value(oil.code)) : oil.opening;
        if (!ran(db, QStringLiteral("UPDATE Oil SET Stock = ? WHERE Code = ?"), { oil.stock + oil.passed - builtOn, oil.code })
            || !ran(db,
                QStringLiteral("UPDATE Trade SET Quantity = ? WHERE rowid = "
                               "(SELECT min(rowid) FROM Trade WHERE Section = ? AND OCode = ?)"),
                { oil.passed, int(SectionInitStock), oil.code }))
            return false;
        if (!passedBefore(oil.code)) carriedWhole << oil.code;
    }
    return true;
}

// The records of one register of a year file by code, with the name each is known by: every one, or
// those above a code.
bool namesByCode(dao::Database& db, const QString& table, const QString& nameColumn, QHash<qint64, QString>& names,
    std::optional<qint64> above = std::nullopt)
{
    if (!db.findTable(table)) return true;
    return db.forEachRow(QStringLiteral("SELECT Code, \"%2\" FROM \"%1\" WHERE Code IS NOT NULL AND Code > ?").arg(table, nameColumn),
        { above ? QVariant(*above) : QVariant(std::numeric_limits<qint64>::min()) },
        [&names](const dao::RowView& row) { names.insert(row.integer(0), row.isNull(1) ? QString() : row.text(1)); });
}

// How many records of one kind the redo's count names; the rest it counts.
constexpr int kRecordsNamed = 5;

// One piece of what a next year holds of a register: "거래처 1곳(새봄상회, 초기미수 30,000)".
QString registeredPiece(const QString& kind, const QString& unit, qsizetype count, const QStringList& named)
{
    QString text = named.join(QStringLiteral("; "));
    if (count > named.size()) text += QStringLiteral(" 외 %1%2").arg(count - named.size()).arg(unit);
    return QStringLiteral("%1 %2%3(%4)").arg(kind).arg(count).arg(unit, text);
}

// The tax invoices of the register beside the year file issued for lines the file still holds (an
// invoice whose lines are gone loses nothing more by a new carry-over).
std::optional<int> invoicesFor(dao::Database& db, dao::Error* error)
{
    const QFileInfo file(db.path());
    const std::optional<DbPtr> register_ = OpenTaxRegisterToRead(file.absolutePath(), error);
    if (!register_) return std::nullopt;
    const DbPtr& tax = *register_;
    if (!tax || !tax->findTable(QStringLiteral("TaxLink"))) return 0;
    QList<std::pair<QString, qint64>> links;
    if (!tax->forEachRow(QStringLiteral("SELECT SeqNum, Code FROM TaxLink WHERE LedgerFile = ? COLLATE NOCASE"),
            { file.fileName() }, [&links](const dao::RowView& row) { links.append({ row.text(0), row.integer(1) }); })) {
        if (error) *error = tax->lastError();
        return std::nullopt;
    }
    if (links.isEmpty()) return 0;
    QSet<qint64> held;
    if (!db.forEachRow(QStringLiteral("SELECT Code FROM Trade WHERE CuCode IS NOT NULL AND CuCode <> -1"), {},
            [&held](const dao::RowView& row) { held.insert(row.integer(0)); }))
        return std::nullopt;
    QSet<QString> invoices;
    for (const auto& [serial, code] : links)
        if (held.contains(code)) invoices.insert(serial);
    return int(invoices.size());
}

// The kinds the old year may register after the carry-over that the re-carry brings over whole,
// besides the dispensers (numbered in each file alone, so handled apart).
struct LateKind
{
    CodeKind kind;
    const char* table;
    const char* nameColumn;
};
const LateKind kLateKinds[] = {
    { CodeKind::Customer, "Customer", "C_Name" },
    { CodeKind::Oil, "Oil", "Name" },
    { CodeKind::Charge, "Charge", "Name" },
};

QString namedLine(const QString& kind, qint64 code, const QString& name, const QString& why = {})
{
    const QString line = QStringLiteral("%1 %2 %3").arg(kind).arg(code).arg(ShownRecordName(name));
    return why.isEmpty() ? line : line + QStringLiteral(" : ") + why;
}

// Made by this program's carry-over, whose files number their records as one: a re-carry of a pair
// an earlier version made leaves a mark without codes.
bool sharesCodes(const std::optional<CarriedMark>& carried)
{
    return carried
        && (carried->listsEverything || carried->codes.customer || carried->codes.charge || carried->codes.oil);
}

QString unsureWhy()
{
    return QStringLiteral("이월작업 때 옮긴 자료인지 알 수 없어 옮기지 않았습니다.");
}

// A record of last year's file that this year's file lacks, and what the re-carry does with it.
struct LateRecord
{
    CodeKind kind;
    qint64 code;
    std::optional<qint64> joinedTo; // this year's record of the same name it is carried into
    bool newAnswer = false;         // the join was said now and is to be kept
    QString name;
    std::optional<bool> answered;   // what the operator said when asked whether it is that record
};

// Last year's records this year's file lacks: those the carry-over (or a re-carry) took and this year
// deleted stay deleted and are named; those made after it are brought over, or carried into this
// year's record of the same name where the operator says it is the one. Where the mark cannot tell
// which, they are named and left. Asked before anything is held.
bool planLateRecords(dao::Database& db, const std::optional<CarriedMark>& carried,
    const std::function<bool(const QString&)>& askSame, int olderYear, int newerYear, QList<LateRecord>& late,
    RecarryResult& result)
{
    for (const LateKind& k : kLateKinds) {
        const QString table = QLatin1String(k.table);
        const QString name = QLatin1String(k.nameColumn);
        QList<std::pair<qint64, QString>> missing;
        if (!db.forEachRow(QStringLiteral("SELECT o.Code, o.%1 FROM recarry_source.\"%2\" AS o WHERE NOT EXISTS "
                                          "(SELECT 1 FROM main.\"%2\" AS n WHERE n.Code = o.Code) ORDER BY o.Code")
                               .arg(name, table),
                {}, [&missing](const dao::RowView& row) { missing.append({ row.integer(0), row.text(1) }); }))
            return false;
        if (missing.isEmpty()) continue;
        const bool known = carried && (carried->listsEverything || carried->highest(k.kind));
        // This year's records that last year's file does not hold, by name: read once, when needed.
        std::optional<QList<std::pair<qint64, QString>>> ownRecords;
        QSet<qint64> taken;
        for (const auto& [code, recordName] : missing) {
            if (carried) {
                const auto joined = carried->joinedTo.find({ k.kind, code });
                if (joined != carried->joinedTo.end()) {
                    const QVariant there = db.scalar(
                        QStringLiteral("SELECT count(*) FROM main.\"%1\" WHERE Code = ?").arg(table), { joined->second });
                    if (db.lastError().isSet()) return false;
                    if (there.toInt() > 0) {
                        late.append({ k.kind, code, joined->second, false, recordName, std::nullopt });
                        taken.insert(joined->second);
                    } else {
                        result.deleted << namedLine(RecordKindWord(k.kind), code, recordName);
                    }
                    continue;
                }
                if (carried->covers(k.kind, code) || carried->answer(k.kind, code).value_or(false)) {
                    result.deleted << namedLine(RecordKindWord(k.kind), code, recordName);
                    continue;
                }
            }
            if (!known) {
                // A pair numbered file by file (made by an earlier version) shares no codes: its
                // missing rows say nothing, as the re-carry always left them.
                if (sharesCodes(carried)) result.unsure << namedLine(RecordKindWord(k.kind), code, recordName, unsureWhy());
                continue;
            }
            LateRecord record { k.kind, code, std::nullopt, false, recordName, std::nullopt };
            const QString key = RecordNameKey(recordName);
            if (askSame && !key.isEmpty()) {
                if (!ownRecords) {
                    ownRecords.emplace();
                    if (!db.forEachRow(QStringLiteral("SELECT n.Code, n.%1 FROM main.\"%2\" AS n WHERE NOT EXISTS "
                                                      "(SELECT 1 FROM recarry_source.\"%2\" AS o WHERE o.Code = n.Code) "
                                                      "ORDER BY n.Code")
                                           .arg(name, table),
                            {}, [&ownRecords](const dao::RowView& row) { ownRecords->append({ row.integer(0), row.text(1) }); }))
                        return false;
                }
                for (const auto& [own, ownName] : *ownRecords) {
                    if (taken.contains(own) || RecordNameKey(ownName) != key) continue;
                    record.answered = askSame(LateSameNameQuestion(k.kind, code, recordName, own, olderYear, newerYear));
                    if (*record.answered) {
                        record.joinedTo = own;
                        record.newAnswer = true;
                        taken.insert(own);
                    }
                    break;
                }
            }
            late.append(record);
        }
    }
    return true;
}

// The columns a row copied from last year's table into this year's carries: those both files have.
std::optional<QString> sharedColumns(dao::Database& db, const QString& table)
{
    QStringList columns;
    if (!db.forEachRow(QStringLiteral("SELECT n.name FROM pragma_table_info(?1, 'main') AS n "
                                      "JOIN pragma_table_info(?1, 'recarry_source') AS o ON o.name = n.name COLLATE NOCASE "
                                      "ORDER BY n.cid"),
            { table }, [&columns](const dao::RowView& row) {
                columns << QLatin1Char('"') + row.text(0).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            }))
        return std::nullopt;
    return columns.join(QStringLiteral(", "));
}

// Brings the records made after the carry-over into this year's file as the carry-over would have
// made them: a counterpart opening with its final balance, an oil with its opening-stock row at its
// final stock, staff as they stand; and carries a joined record's final balance into this year's record
// of the same name. Inside the re-carry's transaction.
bool bringLateRecords(dao::Database& db, const QString& sourceName, const QList<LateRecord>& late, RecarryResult& result)
{
    std::map<QString, QString> columns;
    CodeMarks added;
    for (const LateRecord& record : late) {
        if (record.joinedTo) {
            if (record.newAnswer && !RecordJoinedTo(db, sourceName, record.kind, record.code, *record.joinedTo))
                return false;
            if (record.kind == CodeKind::Oil) {
                if (!ran(db, QStringLiteral("INSERT INTO temp.RecarryJoin (Kind, Older, Newer) VALUES (?, ?, ?)"),
                        { int(record.kind), record.code, *record.joinedTo }))
                    return false;
            } else if (record.kind == CodeKind::Customer
                && !ran(db,
                    QStringLiteral("UPDATE Customer SET BaseNoPay = s.TotNoPay, TotNoPay = ifnull(Customer.TotNoPay, 0) + "
                                   "ifnull(s.TotNoPay, 0) - ifnull(Customer.BaseNoPay, 0) FROM recarry_source.Customer AS s "
                                   "WHERE s.Code = ? AND Customer.Code = ?"),
                    { record.code, *record.joinedTo })) {
                return false;
            }
            continue;
        }
        const LateKind& k = *std::find_if(std::begin(kLateKinds), std::end(kLateKinds),
            [&record](const LateKind& each) { return each.kind == record.kind; });
        const QString table = QLatin1String(k.table);
        if (!columns.count(table)) {
            const std::optional<QString> shared = sharedColumns(db, table);
            if (!shared) return false;
            columns[table] = *shared;
        }
        const int copied = db.execute(QStringLiteral("INSERT INTO main.\"%1\" (%2) SELECT %2 FROM recarry_source.\"%1\" AS o "
                                                     "WHERE o.Code = ? AND NOT EXISTS (SELECT 1 FROM main.\"%1\" WHERE Code = ?)")
                                          .arg(table, columns[table]),
            { record.code, record.code });
        if (copied < 0 || db.lastError().isSet()) return false;
        if (copied == 0) continue;
        switch (record.kind) {
        case CodeKind::Customer:
            // No line of this year names it yet: its running balance is its opening one.
            if (!ran(db, QStringLiteral("UPDATE Customer SET BaseNoPay = TotNoPay WHERE Code = ?"), { record.code }))
                return false;
            ++result.added.customers;
            added.customer = std::max(added.customer.value_or(0), record.code);
            break;
        case CodeKind::Oil: {
            const std::optional<qint32> row = TakeTradeCode(db);
            if (!row
                || !ran(db,
                    QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, OCode, OilName, Quantity, DealDate) "
                                   "SELECT ?, ?, ?, ?, o.Code, o.Name, ifnull(o.Stock, 0), (SELECT DealDate FROM "
                                   "recarry_source.Trade WHERE rowid = (SELECT min(rowid) FROM recarry_source.Trade "
                                   "WHERE Section = ? AND OCode = o.Code)) FROM recarry_source.Oil AS o WHERE o.Code = ?"),
                    { *row, int(SectionInitStock), int(CuNone), NoCode, int(SectionInitStock), record.code })
                || !RecordStockPassed(db, sourceName, record.code))
                return false;
            ++result.added.oils;
            added.oil = std::max(added.oil.value_or(0), record.code);
            break;
        }
        default:
            ++result.added.staff;
            added.charge = std::max(added.charge.value_or(0), record.code);
            break;
        }
        // Brought over whole: one record in both files, and if this year deletes it, it stays deleted.
        if (!RecordSameAnswer(db, sourceName, record.kind, record.code, true)) return false;
    }
    return RaiseCodeMarks(db, added);
}

struct DispenserRow
{
    QString name;
    CarriedMark::Dispenser figures;
};

bool sameFigures(const CarriedMark::Dispenser& a, const CarriedMark::Dispenser& b)
{
    return a.rest.toLongLong() == b.rest.toLongLong() && a.meter.toLongLong() == b.meter.toLongLong()
        && a.editDate.toString() == b.editDate.toString();
}

// Each dispenser last year's file holds: one both files hold takes what last year moved since it was
// passed (its stock, and its last reading where this year has taken none since); one made after the
// carry-over is brought over as it stands, unless this year gave its code to another dispenser, which
// is named. The stock and meter move together: a reading this year counted from the passed meter, so
// the stock moves by last year's change of stock and meter both, and this year's later meter stays.
bool recarryDispensers(dao::Database& db, const QString& sourceName, const std::optional<CarriedMark>& carried,
    int olderYear, int newerYear, RecarryResult& result)
{
    const auto read = [&db](const QString& schema, std::map<qint64, DispenserRow>& rows) {
        return db.forEachRow(
            QStringLiteral("SELECT Code, Name, Rest, Meter, EditDate FROM %1.Oiler ORDER BY Code").arg(schema), {},
            [&rows](const dao::RowView& row) {
                const auto value = [&row](int col) {
                    return row.isNull(col) ? QVariant() : col == 4 ? QVariant(row.text(col)) : QVariant(row.whole(col));
                };
                rows[row.integer(0)] = { row.text(1), { value(2), value(3), value(4) } };
            });
    };
    // A file of a layout without dispensers has none to move.
    for (const QString& schema : { QStringLiteral("recarry_source"), QStringLiteral("main") }) {
        const QVariant tables = db.scalar(
            QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = 'Oiler' COLLATE NOCASE").arg(schema));
        if (db.lastError().isSet()) return false;
        if (tables.toInt() == 0) return true;
    }
    std::map<qint64, DispenserRow> older, newer;
    if (!read(QStringLiteral("recarry_source"), older) || !read(QStringLiteral("main"), newer)) return false;
    const QString word = QStringLiteral("주유기");
    const QString thisYear = QStringLiteral("%1-").arg(newerYear % 100, 2, 10, QLatin1Char('0'));
    for (const auto& [code, old] : older) {
        const CarriedMark::Dispenser* passedThen = nullptr;
        if (carried)
            if (const auto found = carried->dispensers.find(code); found != carried->dispensers.end()) passedThen = &found->second;
        const bool listed = passedThen != nullptr;
        const auto here = newer.find(code);
        if (here == newer.end()) {
            if (listed) {
                result.deleted << namedLine(word, code, old.name);
            } else if (carried && carried->listsEverything) {
                if (!ran(db, QStringLiteral("INSERT INTO Oiler (Code, Name, OilKind, Rest, Meter, EditDate) SELECT Code, Name, "
                                            "OilKind, Rest, Meter, EditDate FROM recarry_source.Oiler WHERE Code = ?"),
                        { code })
                    || !RecordDispenserPassed(db, sourceName, code, old.figures))
                    return false;
                ++result.added.dispensers;
            } else if (sharesCodes(carried)) {
                result.unsure << namedLine(word, code, old.name, unsureWhy());
            }
            continue;
        }
        const DispenserRow& now = here->second;
        const QString key = RecordNameKey(old.name);
        if (!listed && (key.isEmpty() || key != RecordNameKey(now.name))) {
            // In one pass: a name holding "%5" stays as it is.
            result.clashes << QStringLiteral("%1 %2 : %3년 %4 / %5년 %6")
                                  .arg(word, QString::number(code), QString::number(olderYear), old.name,
                                      QString::number(newerYear), now.name);
            continue;
        }
        CarriedMark::Dispenser passed;
        if (listed) {
            passed = *passedThen;
        } else if (!now.figures.editDate.toString().startsWith(thisYear) || sameFigures(old.figures, now.figures)) {
            // Not read this year: it holds what it was given.
            passed = now.figures;
        } else {
            result.unsure << namedLine(word, code, old.name,
                QStringLiteral("%1년에 검침한 뒤여서 재고와 미터를 옮기지 않았습니다.").arg(newerYear));
            continue;
        }
        if (!sameFigures(old.figures, passed)) {
            if (sameFigures(now.figures, passed)) {
                if (!ran(db, QStringLiteral("UPDATE Oiler SET Rest = ?, Meter = ?, EditDate = ? WHERE Code = ?"),
                        { old.figures.rest, old.figures.meter, old.figures.editDate, code }))
                    return false;
            } else if (passed.editDate.toString().isEmpty()) {
                // Passed before its first reading: this year's first reading set the stock outright,
                // and it stands.
            } else {
                const qint64 moved = old.figures.rest.toLongLong() + old.figures.meter.toLongLong()
                    - passed.rest.toLongLong() - passed.meter.toLongLong();
                const qint64 rest = now.figures.rest.toLongLong() + moved;
                if (now.figures.meter.toLongLong() < old.figures.meter.toLongLong() || rest < std::numeric_limits<qint32>::min()
                    || rest > std::numeric_limits<qint32>::max()) {
                    result.unsure << namedLine(word, code, old.name,
                        QStringLiteral("두 해의 미터가 맞지 않아 재고를 옮기지 않았습니다."));
                    continue;
                }
                if (!ran(db, QStringLiteral("UPDATE Oiler SET Rest = ? WHERE Code = ?"), { rest, code })) return false;
            }
        }
        if (!listed || !sameFigures(old.figures, passed))
            if (!RecordDispenserPassed(db, sourceName, code, old.figures)) return false;
    }
    return true;
}

} // namespace

QString LateSameNameQuestion(CodeKind kind, qint64 olderCode, const QString& name, qint64 newerCode, int olderYear, int newerYear)
{
    const QString word = RecordKindWord(kind);
    const QString same = kind == CodeKind::Customer
        ? QStringLiteral("%1년의 최종 잔액을 %2년의 %3번으로 이월합니다.").arg(olderYear).arg(newerYear).arg(newerCode)
        : kind == CodeKind::Oil
        ? QStringLiteral("%1년의 최종 재고를 %2년의 %3번 기초재고로 이월합니다.").arg(olderYear).arg(newerYear).arg(newerCode)
        : QStringLiteral("%1번을 %2년에 따로 옮기지 않습니다.").arg(olderCode).arg(newerYear);
    return QStringLiteral("%1년의 %2 %3번 %4와(과) 이름이 같은 %2가(이) %5년에는 %6번으로 있습니다.\r\n\r\n같은 %2입니까?\r\n\r\n"
                          "예 : 같은 %2로 보고 %7\r\n아니오 : 다른 %2로 보고 %3번으로 %5년에 새로 옮깁니다.")
        .arg(QString::number(olderYear), word, QString::number(olderCode), name, QString::number(newerYear),
            QString::number(newerCode), same);
}

std::optional<EnteredLines> LinesEnteredIn(dao::Database& db, int year, const QString& olderFile, dao::Error* error)
{
    // A payment is dated by the day it was decided. A reservation is told apart: it is no deal yet.
    // Opening-balance and opening-stock rows belong to the records registered there.
    const auto rs = db.openSnapshot(
        QStringLiteral("SELECT total(ifnull(Reserve, 0) = 0), min(iif(ifnull(Reserve, 0) = 0, ifnull(DealDate, DeciDate), NULL)), "
                       "total(ifnull(Reserve, 0) <> 0) "
                       "FROM Trade WHERE Section <> ? AND "
                       "((CuCode IS NOT NULL AND CuCode <> -1) OR (CuCode IS NULL AND ifnull(DealDate, DeciDate) >= ?))"),
        { int(SectionInitKum), QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0')) });
    if (!rs) return std::nullopt;
    EnteredLines lines;
    lines.count = rs->value(0).toInt();
    lines.firstDay = rs->value(1).toString();
    lines.reservations = rs->value(2).toInt();

    // A record is the new year's own when the year it was carried from does not hold it: its code is
    // not there, or names another record there. Codes the carry-over's mark covers came from there,
    // whatever the older year did with them since (a deletion there is what a redo is for).
    if (!olderFile.isEmpty()) {
        const DbPtr older = dao::Database::open(olderFile, false, error, true);
        if (!older) return std::nullopt;
        const std::optional<CarriedMark> carried = CarriedFrom(db, QFileInfo(olderFile).fileName());
        struct Register
        {
            const char* table;
            const char* nameColumn;
            std::optional<CodeKind> kind; // a kind the mark covers
            QString word;
            QString unit;
            // What is said of each record besides its name, read from the new year's file.
            QString detailSql;
        };
        const Register registers[] = {
            // A supplier's opening balance is what is owed to it, as its register calls it.
            { "Customer", "C_Name", CodeKind::Customer, QStringLiteral("거래처"), QStringLiteral("곳"),
                QStringLiteral("SELECT iif(Section = %1, '초기미불', '초기미수'), ifnull(BaseNoPay, 0) FROM Customer "
                               "WHERE Code = ?")
                    .arg(int(CuSupplier)) },
            { "Oil", "Name", CodeKind::Oil, QStringLiteral("석유"), QStringLiteral("종"),
                QStringLiteral("SELECT '기초재고', ifnull(Quantity, 0) FROM Trade WHERE rowid = "
                               "(SELECT min(rowid) FROM Trade WHERE Section = %1 AND OCode = ?)")
                    .arg(int(SectionInitStock)) },
            { "Charge", "Name", CodeKind::Charge, QStringLiteral("담당/차량"), QStringLiteral("명"), {} },
            { "Oiler", "Name", std::nullopt, QStringLiteral("주유기"), QStringLiteral("대"), {} },
        };
        for (const Register& r : registers) {
            // Only codes above the mark can be the new year's own: a register of a big dealer is not read whole.
            std::optional<qint64> above;
            if (r.kind && carried) above = carried->highest(*r.kind);
            QHash<qint64, QString> newer, there;
            if (!namesByCode(db, QLatin1String(r.table), QLatin1String(r.nameColumn), newer, above)) return std::nullopt;
            if (newer.isEmpty()) continue;
            if (!namesByCode(*older, QLatin1String(r.table), QLatin1String(r.nameColumn), there, above)) {
                if (error) *error = older->lastError();
                return std::nullopt;
            }
            QList<qint64> own;
            for (auto it = newer.cbegin(); it != newer.cend(); ++it) {
                // Kept as one record with the older year's (a re-carry brought it over, or the operator
                // said so): it came from there too.
                if (r.kind && carried && carried->answer(*r.kind, it.key()).value_or(false)) continue;
                const auto old = there.constFind(it.key());
                if (old == there.cend() || RecordNameKey(*old) != RecordNameKey(it.value())) own << it.key();
            }
            if (own.isEmpty()) continue;
            std::sort(own.begin(), own.end());
            QStringList records;
            for (const qint64 code : own.mid(0, kRecordsNamed)) {
                QString record = ShownRecordName(newer.value(code));
                if (!r.detailSql.isEmpty()) {
                    const auto detail = db.openSnapshot(r.detailSql, { code });
                    if (!detail) return std::nullopt;
                    if (detail->recordCount() > 0 && detail->value(1).toDouble() != 0)
                        record += QStringLiteral(", ") + detail->value(0).toString() + QLatin1Char(' ')
                            + text::formatQuantity(detail->value(1).toDouble());
                }
                records << record;
            }
            lines.registered << registeredPiece(r.word, r.unit, own.size(), records);
        }
        const std::optional<int> invoices = invoicesFor(db, error);
        if (!invoices) return std::nullopt;
        lines.invoices = *invoices;
    }
    return lines;
}

QString CarryOverLinesText(int nextYear, const EnteredLines& lines)
{
    const QString from = lines.firstDay.isEmpty() ? QString() : lines.firstDay + QStringLiteral("부터 ");
    if (lines.onlyLines())
        return QStringLiteral("%1년도 파일에는 이미 %2입력한 거래 %3건이 있습니다. 년도이월작업을 다시 하면 이 거래가 "
                              "지워지므로 하지 않습니다.")
            .arg(nextYear)
            .arg(from)
            .arg(lines.count);
    QStringList pieces;
    if (lines.count > 0) pieces << QStringLiteral("%1입력한 거래 %2건").arg(from).arg(lines.count);
    if (lines.reservations > 0) pieces << QStringLiteral("배달 예약 %1건").arg(lines.reservations);
    pieces += lines.registered;
    if (lines.invoices > 0) pieces << QStringLiteral("발행한 세금계산서 %1장").arg(lines.invoices);
    return QStringLiteral("%1년도 파일에는 이미 그 해에 입력한 자료가 있습니다.\r\n%2\r\n년도이월작업을 다시 하면 이 자료가 "
                          "지워지므로 하지 않습니다.")
        .arg(nextYear)
        .arg(pieces.join(QStringLiteral("\r\n")));
}

QString CarryOverQuestion(int year)
{
    const QString next = QString::number(year + 1);
    return QString::number(year) + QStringLiteral("년도의 자료를 마감해서 ") + next
        + QStringLiteral("년도의 기초자료로 이월하시겠습니까?") + QStringLiteral("\n\r\n\r")
        + QStringLiteral("주  의 : 1. 마감작업후의 작업은 이월되지 않으므로 작업이 있을시 ") + QStringLiteral("\r\n")
        + QStringLiteral("               년도마감을 다시 해 주십시요.") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("           2. ") + next + QStringLiteral("년도의 자료는 모두 초기화합니다.");
}

FileBuildResult CarryOverYear(const QString& source, const QString& target)
{
    // Two desks carrying over at once would build through one temporary name, each removing the
    // other's; a backup or restore meanwhile would take or swap a half-made set. One at a time.
    const DataFolderWorkLock run(QFileInfo(target).absolutePath(), FolderWork::CarryOver);
    if (!run.held()) {
        FileBuildResult busy;
        busy.failedStep = FileBuildStep::Check;
        busy.file = target;
        // Another run holds it, or the lock cannot be made at all (a full or read-only disk): said as it is.
        busy.engineText = run.busy() ? CarryOverBusyText() : run.refusal();
        return busy;
    }
    {
        dao::Error error;
        const DbPtr from = dao::Database::open(source, false, &error, true);
        const std::optional<QStringList> named
            = from ? FiguresNotNumbers(*from, QStringLiteral("main"), &error) : std::nullopt;
        if (!named || !named->isEmpty()) {
            FileBuildResult refused;
            refused.failedStep = FileBuildStep::Check;
            refused.file = source;
            refused.engineText = named ? notCarriedText(*named) : error.description;
            return refused;
        }
    }
    FileBuildOptions options;
    options.keepExisting = true;
    // The new year's file carries none of the old ledger's pages.
    options.compact = true;
    // Codes the file being replaced handed out, or invoices made from it name, are never handed out
    // again in the file that takes its name: a redone carry-over follows entries made in the new year.
    const auto handedOut = std::make_shared<CodeMarks>();
    // Lines entered into the file meanwhile (at another desk, say, after this one asked) are looked for
    // again while the build holds it, so nothing entered before the hold is built over.
    const auto enteredLines = std::make_shared<QString>();
    const int nextYear = YearOfFileName(QFileInfo(target).fileName()).value_or(0);
    options.readReplaced = [handedOut, enteredLines, nextYear, source](dao::Database& replaced) {
        dao::Error error;
        const std::optional<EnteredLines> lines = LinesEnteredIn(replaced, nextYear, source, &error);
        if (!lines) {
            if (error.isSet()) *enteredLines = error.description;
            return false;
        }
        if (lines->any()) {
            *enteredLines = CarryOverLinesText(nextYear, *lines);
            return false;
        }
        const std::optional<CodeMarks> codes = HandedOutCodes(replaced);
        if (codes) handedOut->raise(*codes);
        return codes.has_value();
    };
    const QString targetName = QFileInfo(target).fileName();
    const QString sourceName = QFileInfo(source).fileName();
    options.statements = [handedOut, targetName, sourceName](dao::Database& copy) {
        const std::optional<CodeMarks> invoiced = InvoicedCodes(targetName);
        if (!invoiced || !EnsureCodeMarks(copy)) return false;
        // The records the new file takes over are known as the same ones by their codes from now on,
        // whatever either file later calls them; what the old year makes afterwards is told from them.
        if (!MarkCarryOver(copy, sourceName)) return false;
        // The old ledger's codes and the counterparts and staff it names stay used in the new file.
        std::optional<CodeMarks> marks = HandedOutCodes(copy);
        if (!marks) return false;
        marks->raise(*handedOut);
        marks->raise(*invoiced);
        // Every row goes but the oils' opening stock (CuCode -1) and rows without a counterpart:
        // those are set aside (found through the counterpart index, in their stored order), the table
        // is emptied at once rather than row by row (the marks are already raised, so without their
        // triggers), and they are put back.
        return RaiseCodeMarks(copy, *marks)
            && ran(copy,
                   QStringLiteral("CREATE TEMP TABLE CarriedTrade AS SELECT * FROM Trade "
                                  "WHERE CuCode = -1 OR CuCode IS NULL ORDER BY rowid"))
            && SetCodeMarkTriggers(copy, false)
            && ran(copy, QStringLiteral("DELETE FROM Trade"))
            && SetCodeMarkTriggers(copy, true)
            && ran(copy, QStringLiteral("INSERT INTO Trade SELECT * FROM temp.CarriedTrade"))
            && ran(copy, QStringLiteral("DROP TABLE temp.CarriedTrade"))
            && ran(copy, QStringLiteral("UPDATE Customer SET BaseNoPay = TotNoPay"))
            // The stock each oil holds at the year's end opens the new year, as the balances do: the
            // first opening-stock row of an oil is the one the stock figures read.
            && ran(copy,
                QStringLiteral("UPDATE Trade SET Quantity = (SELECT Stock FROM Oil WHERE Oil.Code = Trade.OCode) "
                               "WHERE rowid IN (SELECT min(t.rowid) FROM Trade AS t WHERE t.Section = ? "
                               "AND t.OCode IN (SELECT Code FROM Oil) GROUP BY t.OCode)"),
                { int(SectionInitStock) });
    };
    FileBuildResult result = BuildFileByRename(source, target, options);
    if (!result.ok && !enteredLines->isEmpty()) result.engineText = *enteredLines;
    return result;
}

QString CarryOverBusyText()
{
    return QStringLiteral("다른 곳에서 이월작업이나 백업, 복구 작업을 하고 있습니다. 그 작업이 끝난 뒤 다시 하십시오.");
}

QString CarryOverDoneText(int nextYear, const FileBuildResult& result)
{
    QString text = QStringLiteral("이월마감 작업이 완료되었습니다.") + QStringLiteral("\n\r")
        + QStringLiteral("한해 동안 수고하셨습니다.");
    if (!result.keptAs.isEmpty())
        text += QStringLiteral("\n\r") + QStringLiteral("기존 %1년도 파일은 %2 (으)로 보관했습니다.")
                                              .arg(nextYear)
                                              .arg(QDir::toNativeSeparators(result.keptAs));
    return text;
}

QString CarryOverFailureText(const FileBuildResult& result)
{
    return QStringLiteral("이월작업을 하지 못했습니다. 다음 년도 파일은 바뀌지 않았습니다.") + QStringLiteral("\r\n")
        + QStringLiteral("단계 : ") + FileBuildStepName(result.failedStep) + QStringLiteral("\r\n")
        + QStringLiteral("파일 : ") + QDir::toNativeSeparators(result.file) + QStringLiteral("\r\n")
        + QStringLiteral("오류 내용 : ") + result.engineText;
}

RecarryResult RecarryBalances(const QString& source, const QString& target, const std::function<void(int rows)>& started,
    const std::function<void(int done)>& advanced, const std::function<bool(const QString& question)>& askSame)
{
    RecarryResult result;
    if (!QFileInfo::exists(source)) {
        result.outcome = RecarryResult::NoSource;
        return result;
    }
    if (!QFileInfo(target).isFile()) {
        result.outcome = RecarryResult::NoTarget;
        return result;
    }
    const auto failed = [&result](const dao::Error& error) {
        result.outcome = RecarryResult::Failed;
        result.error = error;
        return result;
    };

    // Only the source is opened read-only: it is checked to be a year file before it is attached, and
    // whatever keeps it from being read is said naming it.
    if (const QString refusal = NeighbourYearRefusal(source); !refusal.isEmpty())
        return failed({ dao::ErrNotADatabase, refusal, QStringLiteral("DAO.Database") });
    {
        dao::Error error;
        DbPtr from = dao::Database::open(source, false, &error, true);
        if (!from) return failed(error);
        const QVariant rows = from->scalar(QStringLiteral("SELECT count(*) FROM Customer"));
        if (from->lastError().isSet()) return failed(from->lastError());
        result.rows = rows.toInt();
    }
    dao::Error error;
    DbPtr to = dao::Database::open(target, false, &error);
    if (!to) return failed(error);
    // Read only: the transaction below would otherwise write-lock last year's file after this one,
    // the other way round from a registration, which locks the older year first; the two at once
    // would wait on each other until one gave up.
    if (!to->attachReadOnly(source, QStringLiteral("recarry_source"))) return failed(to->lastError());

    // This year's balances move with their opening balances, so they are read as figures too.
    for (const QString& schema : { QStringLiteral("recarry_source"), QStringLiteral("main") }) {
        const std::optional<QStringList> named = FiguresNotNumbers(*to, schema, &error);
        if (!named || !named->isEmpty()) {
            to->execute(QStringLiteral("DETACH DATABASE recarry_source"));
            return failed(named ? dao::Error { dao::ErrNumericOverflow, notCarriedText(*named), {} } : error);
        }
    }
    // One carry-over or re-carry at a time on the folder: one already running is said before anything
    // is asked.
    const QString folder = QFileInfo(target).absolutePath();
    const auto busy = [&](const DataFolderWorkLock& run) {
        to->execute(QStringLiteral("DETACH DATABASE recarry_source"));
        result.outcome = RecarryResult::Busy;
        result.error = { dao::ErrGeneral, run.busy() ? CarryOverBusyText() : run.refusal(), {} };
        return result;
    };
    if (const DataFolderWorkLock probe(folder, FolderWork::CarryOver); !probe.held()) return busy(probe);
    // Which rows of the two files are one record: the carry-over's mark, the names, else the operator,
    // asked once for each code of a kind this carries (the staff are only named) and kept by his answer.
    // Asked before anything is held: a question waits as long as the operator does.
    const QString sourceName = QFileInfo(source).fileName();
    std::optional<CarriedMark> carried = CarriedFrom(*to, sourceName);
    struct Answer
    {
        CodeKind kind;
        qint64 code;
        bool same;
    };
    QList<Answer> answers;
    QList<YearClash> apart;
    const int olderYear = YearOfFileName(sourceName).value_or(0);
    const int newerYear = YearOfFileName(QFileInfo(target).fileName()).value_or(0);
    // What the operator was asked, and his answers.
    QList<std::pair<YearClash, bool>> given;
    // The clashes as the file holds them, each settled by the answer kept there, else by the one the
    // operator gave. Read again once the file is held: another desk may have answered meanwhile, and
    // what it kept was carried by its answer, so that one stands.
    std::optional<QList<YearClash>> clashes;
    const auto settle = [&](const std::optional<CarriedMark>& asked) {
        const auto sameMark = [](const std::optional<CarriedMark>& a, const std::optional<CarriedMark>& b) {
            return a.has_value() == b.has_value()
                && (!a
                    || (a->codes.customer == b->codes.customer && a->codes.charge == b->codes.charge
                        && a->codes.oil == b->codes.oil && a->answers == b->answers && a->stockPassed == b->stockPassed));
        };
        // Nothing kept meanwhile: the clashes read for the questions stand.
        if (!sameMark(asked, carried)) clashes = YearClashes(*to, QStringLiteral("recarry_source"), carried);
        if (!clashes) return false;
        answers.clear();
        apart.clear();
        result.clashes.clear();
        result.answeredElsewhere.clear();
        for (const auto& [clash, same] : given) {
            const std::optional<bool> kept = carried ? carried->answer(clash.kind, clash.code) : std::nullopt;
            if (kept && *kept != same) result.answeredElsewhere << YearClashLine(clash, olderYear, newerYear);
            if (!kept) answers.append({ clash.kind, clash.code, same });
        }
        for (const YearClash& clash : *clashes) {
            const auto said = std::find_if(answers.cbegin(), answers.cend(),
                [&](const Answer& a) { return a.kind == clash.kind && a.code == clash.code; });
            if (said != answers.cend() && said->same) continue;
            apart << clash;
            result.clashes << YearClashLine(clash, olderYear, newerYear);
        }
        return true;
    };
    {
        clashes = YearClashes(*to, QStringLiteral("recarry_source"), carried);
        if (!clashes) {
            const dao::Error why = to->lastError();
            to->execute(QStringLiteral("DETACH DATABASE recarry_source"));
            return failed(why);
        }
        for (const YearClash& clash : *clashes) {
            const bool carriedKind = clash.kind == CodeKind::Customer || clash.kind == CodeKind::Oil;
            if (carriedKind && askSame && !(carried && carried->answer(clash.kind, clash.code)))
                given.append({ clash, askSame(SameRecordQuestion(clash, olderYear, newerYear)) });
        }
    }
    // What last year made after the carry-over, and what this year deleted of what it took; the
    // operator's answers kept by their question, to be given again once the file is held.
    QList<LateRecord> late;
    QHash<QString, bool> lateAnswers;
    const std::function<bool(const QString&)> askLate = [&](const QString& question) {
        const bool same = askSame(question);
        lateAnswers.insert(question, same);
        return same;
    };
    if (!planLateRecords(*to, carried, askSame ? askLate : nullptr, olderYear, newerYear, late, result)) {
        const dao::Error why = to->lastError();
        to->execute(QStringLiteral("DETACH DATABASE recarry_source"));
        return failed(why);
    }
    const DataFolderWorkLock run(folder, FolderWork::CarryOver);
    if (!run.held()) return busy(run);
    const auto kindsApart = [&](dao::Database& db) {
        if (!ran(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS RecarryApart (Kind INTEGER, Code INTEGER)"))
            || !ran(db, QStringLiteral("DELETE FROM temp.RecarryApart"))
            || !ran(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS RecarryJoin (Kind INTEGER, Older INTEGER, Newer INTEGER)"))
            || !ran(db, QStringLiteral("DELETE FROM temp.RecarryJoin")))
            return false;
        for (const YearClash& clash : apart)
            if (!ran(db, QStringLiteral("INSERT INTO temp.RecarryApart (Kind, Code) VALUES (?, ?)"), { int(clash.kind), clash.code }))
                return false;
        return true;
    };
    if (result.rows > 0 && started) started(result.rows);
    dao::Error failure;
    bool ok = false;
    bool changedMeanwhile = false;
    {
        dao::Transaction tx(*to);
        ok = tx.isActive();
        if (ok) {
            const std::optional<CarriedMark> asked = carried;
            carried = CarriedFrom(*to, sourceName);
            ok = settle(asked) && kindsApart(*to);
        }
        // Last year's late records planned again on the mark as held now: another desk's re-carry may
        // have brought or joined some of them meanwhile. The operator's answers stand; a question he
        // was never asked cannot be answered inside the transaction, so nothing is written then.
        bool unasked = false;
        const std::function<bool(const QString&)> replay = [&](const QString& question) {
            const auto said = lateAnswers.constFind(question);
            if (said == lateAnswers.cend()) {
                unasked = true;
                return false;
            }
            return *said;
        };
        if (ok) {
            const QList<LateRecord> asked = late;
            late.clear();
            result.deleted.clear();
            result.unsure.clear();
            ok = planLateRecords(*to, carried, askSame ? replay : nullptr, olderYear, newerYear, late, result);
            // A record another desk brought over or joined meanwhile went by its answer: where that
            // differs from the operator's, he is told his did not decide it.
            for (const LateRecord& was : asked) {
                if (!ok || !was.answered) continue;
                const auto now = std::find_if(late.cbegin(), late.cend(),
                    [&was](const LateRecord& r) { return r.kind == was.kind && r.code == was.code; });
                if ((now != late.cend() && now->joinedTo.has_value()) != *was.answered)
                    result.answeredElsewhere << namedLine(RecordKindWord(was.kind), was.code, was.name);
            }
        }
        if (ok && unasked) {
            ok = false;
            changedMeanwhile = true;
        }
        if (ok) ok = bringLateRecords(*to, sourceName, late, result);
        qint64 after = std::numeric_limits<qint64>::min();
        int done = 0;
        while (ok) {
            // The next batch of source rows in their stored order, by the last of them.
            const auto batch = to->openSnapshot(
                QStringLiteral("SELECT count(*), max(r) FROM (SELECT rowid AS r FROM recarry_source.Customer "
                               "WHERE rowid > ? ORDER BY rowid LIMIT %1)")
                    .arg(kRecarryBatch),
                { after });
            if (!batch) {
                ok = false;
                break;
            }
            const int count = batch->value(0).toInt();
            if (count == 0) break;
            const qint64 last = batch->value(1).toLongLong();
            ok = ran(*to,
                // The running balance is the opening balance and this year's ledger: it moves by what
                // the opening balance moves, so no balance of this year is left on the old opening.
                QStringLiteral("UPDATE Customer SET BaseNoPay = s.TotNoPay, TotNoPay = iif(ifnull(s.TotNoPay, 0) = "
                               "ifnull(Customer.BaseNoPay, 0), Customer.TotNoPay, ifnull(Customer.TotNoPay, 0) + "
                               "ifnull(s.TotNoPay, 0) - ifnull(Customer.BaseNoPay, 0)) FROM recarry_source.Customer AS s "
                               "WHERE s.rowid > ? AND s.rowid <= ? AND Customer.Code = s.Code "
                               "AND s.Code NOT IN (SELECT Code FROM temp.RecarryApart WHERE Kind = ?)"),
                { after, last, int(CodeKind::Customer) });
            if (!ok) break;
            after = last;
            done += count;
            if (advanced) advanced(done);
        }
        QList<qint64> carriedWhole;
        if (ok) ok = recarryStock(*to, carried, carriedWhole);
        if (ok) ok = recarryDispensers(*to, sourceName, carried, olderYear, newerYear, result);
        // The mark covers what this program carried over; what a re-carry of a pair it did not make
        // carried whole is listed beside it, and the operator's answers are kept there.
        if (ok) ok = MarkCarriedFrom(*to, sourceName, carried ? carried->codes : CodeMarks {});
        for (const Answer& answer : answers)
            if (ok) ok = RecordSameAnswer(*to, sourceName, answer.kind, answer.code, answer.same);
        for (const qint64 oil : carriedWhole)
            if (ok) ok = RecordStockPassed(*to, sourceName, oil);
        if (ok) ok = tx.commit();
        if (!ok) failure = to->lastError();
    }
    if (!ok && !failure.isSet()) failure = { dao::ErrGeneral, QStringLiteral("The database engine could not complete the operation.") };
    to->execute(QStringLiteral("DETACH DATABASE recarry_source"));
    to->close();
    if (changedMeanwhile) {
        result.outcome = RecarryResult::Busy;
        result.error = { dao::ErrGeneral, RecarryChangedMeanwhileText(), {} };
        return result;
    }
    if (!ok) return failed(failure);
    // The windows of this copy on the file (the customer and oil registers) show the new figures
    // rather than take them for another desk's change.
    for (const QString& table :
        { QStringLiteral("Customer"), QStringLiteral("Oil"), QStringLiteral("Trade"), QStringLiteral("Charge"), QStringLiteral("Oiler") })
        TellTableWrittenIn(to->path(), table);
    result.outcome = RecarryResult::Done;
    return result;
}

QString RecarryDoneText(int year, const RecarryResult& result)
{
    QString text = QStringLiteral("이월이 완료 되었습니다. %1년도 거래처의 최종잔액도 새 기초잔액에 맞추었습니다.").arg(year);
    QStringList added;
    for (const auto& [count, what] : { std::pair { result.added.customers, QStringLiteral("거래처 %1곳") },
             std::pair { result.added.oils, QStringLiteral("석유 %1종") },
             std::pair { result.added.staff, QStringLiteral("담당/차량 %1건") },
             std::pair { result.added.dispensers, QStringLiteral("주유기 %1대") } })
        if (count > 0) added << what.arg(count);
    if (!added.isEmpty())
        text += QStringLiteral("\r\n\r\n%1년도 이월작업 뒤에 등록한 자료를 %2년도에 새로 옮겼습니다 : ").arg(year - 1).arg(year)
            + added.join(QStringLiteral(", "));
    if (!result.deleted.isEmpty())
        text += QStringLiteral("\r\n\r\n아래 자료는 %1년도에서 삭제했으므로 다시 옮기지 않았습니다.\r\n").arg(year)
            + result.deleted.join(QStringLiteral("\r\n"));
    if (!result.unsure.isEmpty())
        text += QStringLiteral("\r\n\r\n아래 자료는 옮기지 않았습니다.\r\n") + result.unsure.join(QStringLiteral("\r\n"));
    return text;
}

QString RecarryClashText(const QStringList& clashes)
{
    return QStringLiteral("아래 자료는 두 해의 파일에서 코드가 같지만 서로 다른 자료입니다. 이월하지 않고 그대로 두었습니다.\r\n")
        + clashes.join(QStringLiteral("\r\n"));
}

QString RecarryAnsweredElsewhereText(const QStringList& rows)
{
    return QStringLiteral("아래 자료는 그 사이 다른 곳에서 먼저 다르게 답하고 이월했습니다. 이번 답 대신 그 답대로 "
                          "하였습니다.\r\n")
        + rows.join(QStringLiteral("\r\n"));
}

QString RecarryChangedMeanwhileText()
{
    // Another desk's re-carry or a registration in either year raises it alike: said as what happened.
    return QStringLiteral("그 사이 다른 곳에서 두 해의 자료를 바꾸어 새로 물어볼 것이 생겼습니다. 아무것도 바꾸지 "
                          "않았으니 다시 한 번 이월하십시오.");
}

QString RecarryFailureText(const dao::Error& error)
{
    return ProcedureErrorText(
        error.number, error.description, QStringLiteral("mnu잔액재이월_Click"), QStringLiteral("Form frmMain"));
}
