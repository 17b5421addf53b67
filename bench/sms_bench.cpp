// The text-message recipient window on the big year file (about 85,000 ordinary customers): the
// whole list (at most 0.5 s), the last-trade listing against a bare sqlite3_step loop over its own
// statement in the same iteration (at most 1 s and a ratio of at most 2), the all box over the whole
// list (0.3 s) and the list file of every ticked customer (0.2 s). Then the map sketch stored for the
// customer with the most ledger rows (10 ms) and the old cash book of 100,000 entries migrated
// (2 s).
#include "BenchData.h"

#include "core/Global.h"
#include "core/MapSketch.h"
#include "links/FrmSMS.h"
#include "links/modLedgerlyLink.h"
#include "links/modSMSLink.h"
#include "platform/dao/Database.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

// Gives milliseconds as a double from the steady clock, so the manual timings below can add
// fractions of a millisecond.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Holds the app folder of the big year file. get() builds it on first use, so every benchmark
// shares one opened file and DBFolder is set before any window is made.
struct SmsData
{
    // Lives as long as the process, because DBFolder points into it for every later window.
    bench::AppFolder folder;

    SmsData()
    {
        bench::openBigYearOrExit(folder);
        DBFolder = folder.dbFolder();
    }
    // Returns a function-local static that the language builds once, on the first call, and never
    // rebuilds, however many benchmarks call it.
    static SmsData& get()
    {
        static SmsData data;
        return data;
    }
};

// Every column of every row of the last-trade statement, the way the list reads them.
double rawLoop(sqlite3* db, int* rows)
{
    // The clock starts before prepare and stops after finalize, so compiling the statement counts
    // in the bare time too.
    const auto start = Clock::now();
    sqlite3_stmt* stmt = nullptr;
    // Takes the window's own text for option 2, so the bare loop steps the same statement that the
    // listing runs.
    const QByteArray sql = FrmSMS::CustomerListSql(2, false).toUtf8();
    // A failed prepare ends the whole run instead of returning a near-zero time that would distort
    // the ratio.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) std::abort();
    // The first parameter gets the ordinary-customer section, the same value ordinaryCustomers
    // binds.
    sqlite3_bind_int64(stmt, 1, CuGeneral);
    const int cols = sqlite3_column_count(stmt);
    qint64 sink = 0;
    int n = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < cols; ++c) {
            // Each column is fetched by its stored type, so SQLite converts nothing. NULL columns
            // fall to default, so the text pointer is never read for them.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                sink += sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                sink += qint64(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                sink += sqlite3_column_text(stmt, c)[0] + sqlite3_column_bytes(stmt, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    // Keeps the sum observable, so the compiler cannot drop the column reads.
    benchmark::DoNotOptimize(sink);
    *rows = n;
    return msSince(start);
}

int ordinaryCustomers()
{
    RsPtr rs = ActiveDB->openSnapshot(QStringLiteral("SELECT count(*) FROM Customer WHERE Section = ?"), { int(CuGeneral) });
    // Returns -1 when the snapshot fails or has no row, so a failed count shows up as a row
    // mismatch and is not reported as a pass.
    return rs && !rs->eof() ? rs->value(0).toInt() : -1;
}

// The window shown, its first listing done, on the given option; the last-trade option lists every
// customer, with and without trades.
FrmSMS* window(int opt)
{
    // Opens the year file before the form is built, so the form works against it.
    SmsData::get();
    FrmSMS* w = ui::Forms::get<FrmSMS>();
    // The form is shown and its pending events are run before the option is clicked, so the click
    // reaches a visible, laid-out window.
    bench::showExposed(w);
    QApplication::processEvents();
    w->optFilter[size_t(opt)]->click();
    if (opt == 2) {
        w->txtDate_2->setText(QStringLiteral("2099-12-31"));
        w->chkNoTrade->setChecked(true);
    }
    return w;
}

void search(FrmSMS* w)
{
    // The repaint makes each timed listing include drawing the grid, not only filling it.
    w->btnSearch->click();
    w->repaint();
}

void BM_SmsListAll(benchmark::State& state)
{
    // The loop stops at the first search whose grid row count differs from the Customer count for
    // the section, so a time is reported only for a full list.
    FrmSMS* w = window(0);
    const int expected = ordinaryCustomers();
    for (auto _ : state) {
        search(w);
        if (w->grdList->maxRows() != expected) {
            state.SkipWithError("not every ordinary customer listed");
            break;
        }
    }
    state.counters["rows"] = w->grdList->maxRows();
}

void BM_SmsListLastTrade(benchmark::State& state)
{
    FrmSMS* w = window(2);
    int rows = 0;
    // The page cache is warmed here, so the first measured bare pass does not pay for disk reads
    // that the window's first listing in window() already paid.
    rawLoop(ActiveDB->handle(), &rows); // warm the page cache
    double raw = 0, listing = 0;
    for (auto _ : state) {
        raw += rawLoop(ActiveDB->handle(), &rows);
        const auto start = Clock::now();
        search(w);
        const double ms = msSince(start);
        listing += ms;
        // Only the window's listing is the reported iteration time. The bare loop beside it feeds
        // raw_ms and the ratio only. For example, 600 ms of listings over 400 ms of bare loops
        // gives a ratio of 1.5.
        state.SetIterationTime(ms / 1000.0);
        // rows comes from the bare loop of the same iteration, so both must see the same
        // customers.
        if (w->grdList->maxRows() != rows) {
            state.SkipWithError("the list and the statement differ");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["raw_ms"] = raw / n;
    state.counters["window_ms"] = listing / n;
    state.counters["ratio"] = listing / raw;
}

void BM_SmsChkAll(benchmark::State& state)
{
    FrmSMS* w = window(0);
    search(w);
    for (auto _ : state) {
        // Each click toggles the check box, so the timed iterations alternate between ticking and
        // unticking every row.
        w->ChkAll->click();
        w->repaint();
    }
    // setChecked alone emits no click, so the handler is called directly to leave every row
    // unticked for the benchmarks that follow.
    w->ChkAll->setChecked(false);
    w->ChkAll_Click();
    state.counters["rows"] = w->grdList->maxRows();
}

void BM_SmsListFile(benchmark::State& state)
{
    FrmSMS* w = window(0);
    search(w);
    // Every row is ticked first, so each iteration writes the number of every customer listed.
    w->ChkAll->setChecked(true);
    w->ChkAll_Click();
    const QString path = SmsData::get().folder.path() + QStringLiteral("/ExternTelNo.txt");
    for (auto _ : state) {
        if (!CreateTelListFile(w->grdList, path, 1, 2, 3)) {
            state.SkipWithError("the list file was not written");
            break;
        }
    }
    // Reports the size of the file the last iteration wrote. QFile gives 0 when the file is
    // missing.
    state.counters["bytes"] = double(QFile(path).size());
    w->ChkAll->setChecked(false);
    w->ChkAll_Click();
}

void BM_MapStoreBusiestCustomer(benchmark::State& state)
{
    SmsData::get();
    // Picks the customer code with the most Trade rows among codes still in Customer. A tie goes
    // to whichever row SQLite returns first.
    RsPtr rs = ActiveDB->openSnapshot(QStringLiteral(
        "SELECT CuCode, count(*) FROM Trade WHERE CuCode IN (SELECT Code FROM Customer) GROUP BY CuCode "
        "ORDER BY count(*) DESC LIMIT 1"));
    if (!rs || rs->eof()) {
        state.SkipWithError("no customer with ledger rows");
        return;
    }
    const QString code = rs->value(0).toString();
    const int ledgerRows = rs->value(1).toInt();
    // The result set is released before the timed stores write to the same database.
    rs.reset();
    settings::setValue(QStringLiteral("약도"), QStringLiteral("사용자"), QStringLiteral("Code"), code);
    int i = 0;
    for (auto _ : state) {
        // A new name each time, so every row really changes.
        state.PauseTiming();
        settings::setValue(QStringLiteral("약도"), QStringLiteral("사용자"), QStringLiteral("MapVal"),
            QStringLiteral("bench%1.jpg").arg(++i));
        state.ResumeTiming();
        QString stored;
        if (mapsketch::store(ActiveDB, &stored) != mapsketch::Outcome::Stored) {
            state.SkipWithError("the sketch was not stored");
            break;
        }
    }
    state.counters["ledger_rows"] = ledgerRows;
}

// ---- the cash-book migration

constexpr int kCashEntries = 100000;

bool runStatements(const QString& path, const QStringList& statements)
{
    // Opens the file if it exists and creates it otherwise. The first statement that returns a
    // negative count stops the rest and yields false.
    auto db = QFile::exists(path) ? dao::Database::open(path) : dao::Database::create(path);
    if (!db) return false;
    for (const QString& sql : statements)
        if (db->execute(sql) < 0) return false;
    return true;
}

// The old cash book and the new program's empty database, made once; each run copies them in.
struct CashBooks
{
    // Its messages answered without a window.
    bench::AppFolder app;
    // The temporary folder is removed with its contents when the static CashBooks is destroyed at
    // exit.
    QTemporaryDir made;
    QString oldFile() const { return made.filePath(QStringLiteral("InOutCash.mdb")); }
    QString newFile() const { return made.filePath(QStringLiteral("dbLedgerly.mdb")); }

    CashBooks()
    {
        // The new file is made only if the old one was. In the generator only %1 is an arg marker;
        // %Y, %m and %d have no digit after them and reach strftime as written. For example, i = 3
        // gives i % 3 = 0, date 2020.01.04 and Cash 1003. The day offset repeats every 2000
        // entries.
        const bool ok = runStatements(oldFile(),
                            { QStringLiteral("CREATE TABLE Content (Code INTEGER, Content TEXT, Section INTEGER)"),
                                QStringLiteral("CREATE TABLE InOutCash (Code INTEGER, CurDate TEXT, Bigo TEXT, Sub TEXT, "
                                               "Detail TEXT, Cash INTEGER)"),
                                QStringLiteral("INSERT INTO Content VALUES (1, '매출', 0), (2, '경비', 1), (3, '현금', 1)"),
                                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                               "INSERT INTO InOutCash SELECT i, "
                                               "strftime('%Y.%m.%d', '2020-01-01', '+' || (i % 2000) || ' days'), "
                                               "'적요 ' || i, CASE i % 3 WHEN 0 THEN '  수 입 ' WHEN 1 THEN '지출' ELSE '수입' END, "
                                               "CASE i % 3 WHEN 0 THEN '매출' WHEN 1 THEN '경비' ELSE '현금' END, "
                                               "1000 + i % 50000 FROM n")
                                    .arg(kCashEntries) })
            && runStatements(newFile(),
                { QStringLiteral("CREATE TABLE accounts (id INTEGER PRIMARY KEY, Code INTEGER, Name TEXT, Section INTEGER)"),
                    QStringLiteral("CREATE TABLE ledgerly (id INTEGER PRIMARY KEY, code INTEGER, sDate TEXT, AcntName TEXT, "
                                   "detail TEXT, income INTEGER DEFAULT 0, outlay INTEGER DEFAULT 0)") });
        // Without both files no migration could be timed, so the process ends.
        if (!ok) std::exit(1);
    }
};

void BM_LedgerlyMigration(benchmark::State& state)
{
    // Built on the first call and kept for every later repetition, so the 100,000 entries are
    // generated once.
    static CashBooks books;
    QTemporaryDir dataFolder;
    const QString folderPath = dataFolder.path();
    qint64 migrated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration empties the folder and copies both files in fresh while timing is paused,
        // so every migration starts from the same unmigrated data.
        for (const QString& name : QDir(folderPath).entryList(QDir::Files))
            QFile::remove(QDir(folderPath).filePath(name));
        if (!QFile::copy(books.oldFile(), QDir(folderPath).filePath(QStringLiteral("InOutCash.mdb")))
            || !QFile::copy(books.newFile(), QDir(folderPath).filePath(QStringLiteral("dbLedgerly.mdb")))) {
            state.SkipWithError("the cash books were not copied in");
            break;
        }
        QString folder = folderPath;
        state.ResumeTiming();
        // Only ConvLedgerly runs with the clock going.
        if (!ConvLedgerly(folder, QStringLiteral("InOutCash.mdb"))) {
            state.SkipWithError("the migration failed");
            break;
        }
        state.PauseTiming();
        // The count is read untimed. The database and result set are released before timing
        // resumes, so no handle stays open on files the next iteration deletes.
        auto db = dao::Database::open(QDir(folderPath).filePath(QStringLiteral("dbLedgerly.mdb")));
        RsPtr rs = db ? db->openSnapshot(QStringLiteral("SELECT count(*) FROM ledgerly")) : RsPtr();
        migrated = rs && !rs->eof() ? rs->value(0).toLongLong() : -1;
        rs.reset();
        db.reset();
        state.ResumeTiming();
        if (migrated != kCashEntries) {
            state.SkipWithError("not every entry migrated");
            break;
        }
    }
    // Reports the count from the last iteration, or -1 if that count could not be read.
    state.counters["entries"] = double(migrated);
}

// Registers a benchmark in milliseconds with a fixed iteration count taken through
// bench::iterations.
#define STEP(fn, n) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(n))

STEP(BM_SmsListAll, 5);
// Written out rather than through STEP because it needs UseManualTime, so that only the window's
// listing is timed.
BENCHMARK(BM_SmsListLastTrade)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
STEP(BM_SmsChkAll, 10);
STEP(BM_SmsListFile, 10);
STEP(BM_MapStoreBusiestCustomer, 20);
STEP(BM_LedgerlyMigration, 3);

} // namespace

// Hands the registered benchmarks to the shared runner as a widgets application, which the windows
// above need.
int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::Widgets);
}
