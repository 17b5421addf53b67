#include "reports/AmountList.h"

#include <QHash>

namespace {

const QString kWorkTable = QStringLiteral("Amount");
constexpr int kNameSize = 30;

// The counterparts with a running balance; a running balance of 0 now leaves one out whatever its
// period held.
const char* const kCounterpartSql = "SELECT Code, C_Name, Addr2 FROM Customer WHERE Section = ? AND TotNoPay <> 0 ";

// Every goods line and payment from the first day on. Flags say on which sides of the bounds a row's
// dates fall, so the rows are read once for the carried balance and the period alike. A missing
// bound (Null) is no bound: a Null date then still counts, as a query without the condition would;
// the carried balance compares with "" then, as the lookup does.
const char* const kLedgerColumns
    = "SELECT CuCode, Section, CuSection, Reserve, SaleAll - Collect, SaleUnit, Collect, DC,"
      " DealDate >= ifnull(?1, ''), (?2 IS NULL OR DealDate <= ?2), DeciDate >= ifnull(?1, ''),"
      " (?2 IS NULL OR DeciDate <= ?2),"
      " (?1 IS NULL OR DealDate >= ?1), (?1 IS NULL OR DeciDate >= ?1) FROM Trade ";
// Without a chosen counterpart most of the year passes: read straight through.
const char* const kLedgerAllWhere
    = "NOT INDEXED WHERE CuCode IS NOT NULL AND Section IN (0, 1, 5)"
      " AND (?1 IS NULL OR DealDate >= ?1 OR DeciDate >= ?1)";
const char* const kLedgerOneWhere = "WHERE CuCode = ?3 AND Section IN (0, 1, 5)";

qint64 wholeOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

struct Figures
{
    qint64 goodsSince = 0; // G: SaleAll - Collect of goods lines from the first day
    qint64 paidSince = 0; // P: payments decided from the first day
    qint64 sale = 0;
    qint64 lineCollect = 0;
    qint64 dc = 0;
    qint64 periodPaid = 0;
};

QVariant bound(const QString& date)
{
    return date.isEmpty() ? QVariant() : QVariant(date);
}

} // namespace

std::optional<AmountSheet> ReadAmountList(const DbPtr& db, const AmountFilter& filter)
{
    AmountSheet sheet;
    if (!db) return std::nullopt;
    // A name typed but never searched for chooses nobody.
    if (filter.codeFilter && !filter.code) return sheet;

    const int section = filter.mode == 0 ? int(CuSupplier) : filter.gubun;
    QString sql = QString::fromLatin1(kCounterpartSql);
    QVariantList params { section };
    if (filter.codeFilter) {
        sql += QStringLiteral("AND Code = ? ");
        params << *filter.code;
    }
    sql += QStringLiteral("ORDER BY C_Name");
    RsPtr counterparts = OpenDBOn(sql, db, params);
    if (!counterparts) return std::nullopt;
    if (counterparts->recordCount() == 0) return sheet;

    QHash<qint64, Figures> figures;
    figures.reserve(counterparts->recordCount());
    for (counterparts->moveFirst(); !counterparts->eof(); counterparts->moveNext())
        figures.insert(counterparts->value(0).toLongLong(), Figures {});

    QString ledgerSql = QString::fromLatin1(kLedgerColumns);
    QVariantList ledgerParams { bound(filter.first), bound(filter.last) };
    if (filter.codeFilter) {
        ledgerSql += QString::fromLatin1(kLedgerOneWhere);
        ledgerParams << *filter.code;
    } else {
        ledgerSql += QString::fromLatin1(kLedgerAllWhere);
    }
    RsPtr ledger = OpenDBOn(ledgerSql, db, ledgerParams);
    if (!ledger) return std::nullopt;

    const bool purchase = filter.mode == 0;
    for (ledger->moveFirst(); !ledger->eof(); ledger->moveNext()) {
        const auto it = figures.find(ledger->value(0).toLongLong());
        if (it == figures.end()) continue;
        Figures& f = it.value();
        const int kind = ledger->value(1).toInt();
        if (kind == SectionCollect) {
            // A payment's discount stays out of the carried balance, as the lookup has it.
            if (ledger->value(10).toInt() == 1) f.paidSince += wholeOf(ledger->value(6));
            if (ledger->value(13).toInt() == 1 && ledger->value(11).toInt() == 1)
                f.periodPaid += wholeOf(ledger->value(6));
            continue;
        }
        if (ledger->value(8).toInt() == 1) f.goodsSince += wholeOf(ledger->value(4));
        if (ledger->value(12).toInt() != 1 || ledger->value(9).toInt() != 1) continue;
        const bool counted = purchase
            ? kind == SectionPurchase
            : kind == SectionSale && ledger->value(3).toInt() == 0 && !ledger->value(2).isNull()
                && ledger->value(2).toInt() == filter.gubun;
        if (!counted) continue;
        f.sale += wholeOf(ledger->value(5));
        f.lineCollect += wholeOf(ledger->value(6));
        f.dc += wholeOf(ledger->value(7));
    }

    // The carried balance starts from today's running balance.
    RsPtr balances = OpenDBOn(
        QStringLiteral("SELECT Code, TotNoPay FROM Customer WHERE Section = ? AND TotNoPay <> 0"), db, { section });
    if (!balances) return std::nullopt;
    QHash<qint64, qint64> running;
    for (balances->moveFirst(); !balances->eof(); balances->moveNext())
        running.insert(balances->value(0).toLongLong(), wholeOf(balances->value(1)));

    sheet.rows.reserve(counterparts->recordCount());
    for (counterparts->moveFirst(); !counterparts->eof(); counterparts->moveNext()) {
        const qint64 code = counterparts->value(0).toLongLong();
        const Figures& f = figures[code];
        AmountRow row;
        row.code = code;
        row.prev = running.value(code) + f.paidSince - f.goodsSince;
        row.sale = f.sale;
        row.dc = f.dc;
        row.collect = f.lineCollect + f.periodPaid;
        if ((row.sale + row.prev) - (row.collect + row.dc) == 0) continue;
        row.balance = row.sale + row.prev - row.collect - row.dc;
        const QVariant name = counterparts->value(1);
        row.name = name.isNull() ? counterparts->value(2).toString() : name.toString();
        sheet.prevTotal += row.prev;
        sheet.saleTotal += row.sale;
        sheet.dcTotal += row.dc;
        sheet.collectTotal += row.collect;
        sheet.rows << row;
    }
    sheet.balanceTotal = sheet.prevTotal + sheet.saleTotal - (sheet.dcTotal + sheet.collectTotal);
    return sheet;
}

bool CreateAmountWorkTable(const DbPtr& db)
{
    if (!db || !db->isOpen()) return false;
    if (db->findTable(kWorkTable, true) && !db->dropTable(kWorkTable)) return false;
    const auto sumField = [](const char* name) {
        return dao::FieldDef { QString::fromLatin1(name), dao::TypeBigInt, 0, true, false, {} };
    };
    return db->createTable(kWorkTable,
        { dao::FieldDef { QStringLiteral("Seq"), dao::TypeLong, 0, true, false, {} },
            dao::FieldDef { QStringLiteral("CName"), dao::TypeText, kNameSize, true, false, {} },
            sumField("PrevAmount"), sumField("SaleAll"), sumField("DC"), sumField("Collect"), sumField("NoPay") });
}

WorkTableWrite WriteAmountWorkTable(const DbPtr& db, const AmountSheet& sheet)
{
    if (!db || !db->isOpen()) return WorkTableWrite::WriteFailed;
    if (!db->findTable(kWorkTable) && !CreateAmountWorkTable(db)) return WorkTableWrite::WriteFailed;
    dao::Transaction transaction(*db);
    if (!transaction.isActive()) return WorkTableWrite::WriteFailed;

    const QVariant held = db->scalar(QStringLiteral("SELECT Count(*) FROM Amount"));
    if (held.isNull()) return WorkTableWrite::WriteFailed;
    if (held.toLongLong() > 0 && db->execute(QStringLiteral("DELETE FROM Amount")) <= 0)
        return WorkTableWrite::DeleteFailed;

    const auto insert = db->prepareStatement(
        QStringLiteral("INSERT INTO Amount (Seq, CName, PrevAmount, SaleAll, DC, Collect, NoPay) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    if (!insert) return WorkTableWrite::WriteFailed;
    qint64 seq = 0;
    for (const AmountRow& row : sheet.rows) {
        ++seq;
        if (insert->execute({ seq, row.name.left(kNameSize), row.prev, row.sale, row.dc, row.collect, row.balance })
            != 1)
            return WorkTableWrite::WriteFailed;
    }
    if (insert->execute({ seq + 1, QString(), 0, 0, 0, 0, 0 }) != 1) return WorkTableWrite::WriteFailed;
    return transaction.commit() ? WorkTableWrite::Written : WorkTableWrite::WriteFailed;
}
