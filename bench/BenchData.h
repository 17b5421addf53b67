// The dealer's files the benchmarks run on, made once by the data generator and kept in the build
// folder, a throw-away application folder laid out like an installed one, and the set-up and main()
// every benchmark program shares.
#pragma once

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

class QWidget;

namespace bench {

constexpr int kYear = 2026;

// CI runs every benchmark once as a smoke test (ORVANE_BENCH_SMOKE=1): that it runs and its checks
// hold. Measuring keeps the repetitions and iterations each benchmark asks for.
bool smokeRun();
inline int repetitions(int measured) { return smokeRun() ? 1 : measured; }
inline int iterations(int measured) { return smokeRun() ? 1 : measured; }
inline QDate benchToday() { return QDate(kYear, 6, 15); }

// A dealer as the generator makes it; its sizes are known with its file and checked once when the
// file is first handed out. Customers and oils are coded from 1 without gaps.
struct Dealer
{
    int customers;
    int ledgerRows; // every Trade row, the opening ones included
    int oils;
    int staff; // people and vehicles
};

// The big dealer every benchmark takes: 100,000 customers, 1,000,000 ledger rows, 500 oils and
// 2,000 staff when measuring. A smoke run only proves that each benchmark runs and its checks hold,
// so there the same generator makes a small one: 5,000 customers and 50,000 ledger rows (every month
// with lines, each customer with several), 100 oils, 200 staff. Benchmarks ask these sizes rather
// than assume them.
const Dealer& bigDealer();
// Its year file, made on first use.
QString bigYearFile();
// The big year file as the program leaves a year file it has read once (in form), made once beside it.
QString bigYearFileInForm();
// The big dealer's next year: its year file with every day (sale, collection, return) moved a year
// on, in form, made once beside it.
QString bigNextYearFile();
// The same dealer a tenth the size (customers and ledger rows), for what compares the two.
const Dealer& smallDealer();
QString smallYearFile();
// The postal source the dealers' addresses come from: 50,000 rows, or 5,000 in a smoke run. Made
// on first use.
QString bigPostSource();
// The template as the build makes it.
QString templateFile();

// An application folder with RDB/, settings in it, messages answered without a window.
class AppFolder {
public:
    AppFolder();
    QString path() const { return m_dir.path(); }
    QString dbFolder() const { return m_dir.filePath(QStringLiteral("RDB")); }
    void copyIn(const QString& source, const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// The big year file copied into the folder and opened as the shared connection (YearDBPath names
// it); false when it does not open.
bool openBigYear(const AppFolder& app);
// The same inside a benchmark: one whose year file does not open is skipped with an error.
bool openBigYear(const AppFolder& app, benchmark::State& state);
// The same for data made once for the whole run: a year file that does not open ends the program.
void openBigYearOrExit(const AppFolder& app);

// The big year file, the template and the postal source in RDB/, with the postal rebuild marked as
// done: a folder StartUp opens as an ordinary installed one.
void copyInBigDealer(const AppFolder& app);
// The same with the given year file.
void copyInDealer(const AppFolder& app, const QString& yearFile);

// Shows the window and waits until the platform has exposed it, so a measured run paints for real.
void showExposed(QWidget* window);

// What a benchmark program runs in: a core application, or widgets (offscreen unless the caller chose
// a platform), with the font substitutions the printed pages use when asked.
enum class AppKind { Core, Widgets, WidgetsWithFonts };

// The whole of a benchmark program's main(): the application, then every benchmark the command line
// selects.
int runAll(int argc, char** argv, AppKind kind = AppKind::Widgets);

} // namespace bench
