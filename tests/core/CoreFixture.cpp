/*
 * Shared helpers for the core tests, built on the dao layer and QFile. resetSharedState puts the
 * program's globals back to their start-up values and runs around every test. execOn, rebuildTable
 * and makeOldYearLayout reshape an existing file through connections of their own, while
 * makeTaxRegister creates a new file. rowsOf, columnsOf and fieldOf read results back as text or
 * as definitions, and report problems to gtest instead of stopping the caller. fileBytes and
 * writeFile handle raw file content.
 */
#include "core/CoreFixture.h"

#include "core/PostCodeRebuild.h"
#include "platform/shell/Clock.h"
#include "platform/shell/DateFormat.h"

#include <QFile>
#include <gtest/gtest.h>

void resetSharedState()
{
    // Taken before the first test changes it: the format the operator's system had.
    static const QString systemFormat = shell::shortDateFormat();
    // The shared connection is dropped first, so the next test starts without one.
    ActiveDB.reset();
    // Each text global is cleared in place through its address. A QString global left out of this
    // list keeps its value from one test into the next.
    for (QString* text : { &AppTitle, &CurYear, &AppPath, &DBFolder, &YearDBPath, &MapFolder, &RptFolder,
             &LoginPassword, &PostFrom, &PostTo, &CompanyName, &SavedDateFormat, &SqlText })
        text->clear();
    // The flags go back to fixed start values; WholeFlag is the one that starts true.
    StockLinked = false;
    ReportPassword = false;
    WholeFlag = true;
    LoginOK = false;
    DbList.clear();
    // Restores the format captured on the first call. Passing a null QDate undoes any date a test
    // fixed as today.
    shell::setShortDateFormat(systemFormat);
    shell::setToday(QDate());
}

void execOn(const QString& path, const QStringList& statements)
{
    // e receives the open error, so the assertion message can show why the file would not open.
    dao::Error e;
    // The false here is the non-exclusive open; the tests pass true when one connection must hold
    // the file alone.
    DbPtr db = dao::Database::open(path, false, &e);
    ASSERT_TRUE(db) << path.toStdString() << ": " << e.description.toStdString();
    // A statement counts as failed when execute returns a negative count or leaves an error set.
    // ASSERT_TRUE returns from execOn at the first failure, so the later statements do not run,
    // although the caller itself goes on.
    for (const QString& sql : statements)
        ASSERT_TRUE(db->execute(sql) >= 0 && !db->lastError().isSet())
            << sql.toStdString() << "\n"
            << db->lastError().description.toStdString();
}

// The new table is built beside the old one as table_old, the rows are copied, the old table is
// dropped and the new one is renamed. The indexes are created last so that they attach to the
// final name.
void rebuildTable(
    const QString& path, const QString& table, const QStringList& dropped, const QString& resized, int size)
{
    DbPtr db = dao::Database::open(path);
    ASSERT_TRUE(db) << path.toStdString();
    // fields gives an empty optional when the table is not there, which fails the assertion.
    const auto fields = db->fields(table);
    ASSERT_TRUE(fields) << table.toStdString();
    QList<dao::FieldDef> kept;
    QStringList columns;
    // f is a copy, so the size change affects only the list being built. For example, dropping
    // sa_number and resizing BNote to 100 keeps every other column with its definition unchanged.
    for (dao::FieldDef f : *fields) {
        if (dropped.contains(f.name, Qt::CaseInsensitive)) continue;
        if (f.name.compare(resized, Qt::CaseInsensitive) == 0) f.size = size;
        kept << f;
        // The same quoted list serves as both the INSERT column list and the SELECT list, so each
        // value moves into the column of the same name.
        columns << dao::quoteIdentifier(f.name);
    }
    QStringList indexes;
    // An index is recreated only if none of its fields is dropped and it is not marked automatic.
    for (const dao::IndexDef& idx : db->indexes(table)) {
        bool usesDropped = false;
        QStringList quoted;
        for (const QString& f : idx.fields) {
            usesDropped = usesDropped || dropped.contains(f, Qt::CaseInsensitive);
            quoted << dao::quoteIdentifier(f);
        }
        if (!usesDropped && !idx.automatic)
            indexes << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                           .arg(idx.unique ? QStringLiteral("UNIQUE ") : QString(),
                               dao::quoteIdentifier(idx.name), dao::quoteIdentifier(table),
                               quoted.join(QStringLiteral(", ")));
    }
    // The copy is built under this name while the original still exists. The name must be free in
    // the file, or createTable fails.
    const QString temp = table + QStringLiteral("_old");
    ASSERT_TRUE(db->createTable(temp, kept)) << db->lastError().description.toStdString();
    const QString list = columns.join(QStringLiteral(", "));
    // %2 appears twice, so the column list is used for the target and the source alike.
    QStringList steps { QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                            .arg(dao::quoteIdentifier(temp), list, dao::quoteIdentifier(table)),
        QStringLiteral("DROP TABLE %1").arg(dao::quoteIdentifier(table)),
        QStringLiteral("ALTER TABLE %1 RENAME TO %2")
            .arg(dao::quoteIdentifier(temp), dao::quoteIdentifier(table)) };
    // This connection is released before execOn opens its own on the same file.
    db.reset();
    // The copy, drop and rename steps run before the index statements, all on one connection,
    // stopping at the first failure.
    execOn(path, steps + indexes);
}

void makeOldYearLayout(const QString& path)
{
    // Customer goes through rebuildTable because BNote's width changes as well, which a DROP
    // COLUMN cannot do. The other tables only lose columns.
    rebuildTable(path, QStringLiteral("Customer"),
        { QStringLiteral("sa_number"), QStringLiteral("Tel_Home2"), QStringLiteral("Tel_Home3"),
            QStringLiteral("Tel_Home4"), QStringLiteral("BaseNoPay") },
        QStringLiteral("BNote"), 100);
    execOn(path,
        { QStringLiteral("ALTER TABLE Charge DROP COLUMN Version"),
            QStringLiteral("ALTER TABLE Trade DROP COLUMN Tax"),
            QStringLiteral("ALTER TABLE Trade DROP COLUMN Tel_Home2"),
            QStringLiteral("ALTER TABLE Trade DROP COLUMN Tel_Home3"),
            QStringLiteral("ALTER TABLE Trade DROP COLUMN Tel_Home4") });
}

void makeTaxRegister(const QString& path, TaxLayout layout)
{
    // create makes a new file, unlike the open calls used by the other helpers.
    DbPtr db = dao::Database::create(path);
    ASSERT_TRUE(db) << path.toStdString();
    // NoTable still yields a valid file, holding only a small Memo table, so the register table is
    // missing from a file that opens.
    if (layout == TaxLayout::NoTable) {
        ASSERT_TRUE(db->createTable(QStringLiteral("Memo"),
            { dao::FieldDef { QStringLiteral("Note"), dao::TypeText, 50, true, false, {} } }));
        return;
    }
    const auto longField = [](const char* name) {
        return dao::FieldDef { QString::fromLatin1(name), dao::TypeLong, 0, true, false, {} };
    };
    const auto textField = [](const char* name, int size) {
        return dao::FieldDef { QString::fromLatin1(name), dao::TypeText, size, true, false, {} };
    };
    ASSERT_TRUE(db->createTable(QStringLiteral("세금계산서"),
        { longField("DealSeq"), textField("SeqNum", 8), textField("IssueDate", 10), textField("DealDate", 10),
            longField("CuCode"), textField("CuName", 40), longField("SaleKum"), longField("VatKum"),
            longField("SumKum"), textField("DealList", 50) }));
    // execute returns the number of rows affected, so 2 confirms that both invoices went in.
    ASSERT_EQ(db->execute(QStringLiteral(
                  "INSERT INTO 세금계산서 VALUES "
                  "(1, '0001', '2026-02-01', '2026-01-31', 7, '한빛상사', 100000, 10000, 110000, '등유'), "
                  "(2, '0002', '2026-02-05', '2026-02-04', 8, '동해기름', 50000, 5000, 55000, '경유')")),
        2);
}

// Each row becomes its values joined by "|", so a row of 1, 'A' and Null reads "1|A|<null>". On
// failure it records a non-fatal failure and returns an empty list, so the caller's comparison
// fails too.
QStringList rowsOf(const DbPtr& db, const QString& query)
{
    QStringList rows;
    // A null db gets no query; it is reported as "no connection".
    auto rs = db ? db->openSnapshot(query) : nullptr;
    if (!rs) {
        ADD_FAILURE() << query.toStdString() << ": "
                      << (db ? db->lastError().description.toStdString() : "no connection");
        return rows;
    }
    for (; !rs->eof(); rs->moveNext()) {
        QStringList values;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList rowsOf(const QString& path, const QString& query)
{
    // Opens a connection of its own on the file and hands it to the overload that takes a
    // connection.
    DbPtr db = dao::Database::open(path, false, nullptr, true);
    if (!db) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return {};
    }
    return rowsOf(db, query);
}

QStringList columnsOf(const QString& path, const QString& table)
{
    DbPtr db = dao::Database::open(path, false, nullptr, true);
    // The names come from a SELECT * snapshot, in the order the query returns them, which the
    // tests use to see where a column sits.
    auto rs = db ? db->openSnapshot(QStringLiteral("SELECT * FROM %1").arg(dao::quoteIdentifier(table)))
                 : nullptr;
    if (!rs) {
        ADD_FAILURE() << "cannot read " << table.toStdString() << " of " << path.toStdString();
        return {};
    }
    return rs->fieldNames();
}

dao::FieldDef fieldOf(const QString& path, const QString& table, const QString& column)
{
    DbPtr db = dao::Database::open(path, false, nullptr, true);
    // A missing connection or table leaves fields empty, and that reaches the same failure as an
    // unknown column.
    const auto fields = db ? db->fields(table) : std::nullopt;
    if (fields)
        for (const dao::FieldDef& f : *fields)
            if (f.name.compare(column, Qt::CaseInsensitive) == 0) return f;
    ADD_FAILURE() << "no column " << column.toStdString() << " in " << table.toStdString();
    // A default FieldDef comes back after the failure is recorded.
    return {};
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, the same result as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate replaces whatever the file held. Only the open is checked; the result of write is
    // not.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}
