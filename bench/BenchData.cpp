#include "BenchData.h"

#include "core/Global.h"
#include "core/SchemaUpgrade.h"
#include "platform/dao/Database.h"
#include "platform/dao/Statistics.h"
#include "platform/settings/Settings.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace bench {

namespace {

// What a program killed while it made a data file left behind: names that end in its process id.
void removeLeftovers(const QString& path)
{
    const QFileInfo target(path);
    QDir folder = target.dir();
    const QString prefix = target.fileName() + QLatin1Char('.');
    for (const QString& name : folder.entryList({ prefix + QLatin1Char('*') }, QDir::Files)) {
        bool isPid = false;
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toLongLong(&isPid);
        if (isPid && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) folder.remove(name);
    }
}

// Made by the generator on first use, under a name of this process's own and then put in place, so
// that two programs starting on a fresh build tree never write the same file; `finish` completes
// the file before it is put in place.
QString dataFile(const QString& name, const QStringList& argsBefore, const QStringList& argsAfter,
    const std::function<void(const QString&)>& finish = {})
{
    const QString path = QDir(QStringLiteral(ORVANE_BENCH_DATA)).filePath(name);
    if (QFileInfo::exists(path)) return path;
    QDir().mkpath(QStringLiteral(ORVANE_BENCH_DATA));
    removeLeftovers(path);
    std::fprintf(stderr, "making %s ...\n", qPrintable(path));
    const QString made = path + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    // The generator takes the output's path between its other arguments.
    gen.start(QStringLiteral(ORVANE_GENDATA), argsBefore + QStringList { made } + argsAfter);
    if (!gen.waitForFinished(-1) || gen.exitStatus() != QProcess::NormalExit || gen.exitCode() != 0) {
        QFile::remove(made);
        std::fprintf(stderr, "the data generator failed\n");
        std::exit(1);
    }
    if (finish) finish(made);
    // Another program that made the same file first keeps its own: both are the generator's same output.
    if (!QFile::rename(made, path)) QFile::remove(made);
    return path;
}

// A dealer's year file as its first start leaves it: with the planner's statistics, measured once
// as the start-up measures a file that has none.
void measureStatistics(const QString& path)
{
    DbPtr db = dao::Database::open(path);
    if (db && !dao::hasStatistics(*db)) dao::refreshStatistics(*db);
}

// The benchmarks pick customers, oils and staff by the dealer's sizes: a file made with other sizes
// (by an older build) ends the run rather than fail their checks.
void checkSizes(const QString& path, const Dealer& dealer)
{
    DbPtr db = dao::Database::open(path);
    const std::pair<const char*, int> tables[]
        = { { "Customer", dealer.customers }, { "Oil", dealer.oils }, { "Charge", dealer.staff } };
    for (const auto& [table, count] : tables) {
        const QString sql
            = QStringLiteral("SELECT count(*) = ?1 AND max(Code) = ?1 FROM %1").arg(QLatin1String(table));
        if (!db || db->scalar(sql, { count }).toInt() != 1) {
            std::fprintf(stderr, "%s does not hold the dealer's %d rows of %s: remove it and run again\n",
                qPrintable(path), count, table);
            std::exit(1);
        }
    }
}

QString yearFile(const QString& role, const Dealer& dealer)
{
    const QString path = dataFile(QStringLiteral("OIL%1-%2.MDB").arg(kYear).arg(role),
        { QStringLiteral("year"), QStringLiteral("--year"), QString::number(kYear), QStringLiteral("--customers"),
            QString::number(dealer.customers), QStringLiteral("--trades"), QString::number(dealer.ledgerRows),
            QStringLiteral("--oils"), QString::number(dealer.oils), QStringLiteral("--staff"),
            QString::number(dealer.staff), QStringLiteral("--post"), bigPostSource(), templateFile() },
        {}, measureStatistics);
    // A file an older build made may still want its statistics.
    measureStatistics(path);
    checkSizes(path, dealer);
    return path;
}

constexpr Dealer kBig { 100000, 1000000, 500, 2000 };
constexpr Dealer kSmall { 10000, 100000, 500, 2000 };
constexpr Dealer kSmokeBig { 5000, 50000, 100, 200 };
constexpr Dealer kSmokeSmall { 500, 5000, 100, 200 };

} // namespace

QString templateFile() { return QStringLiteral(ORVANE_BUILD_APPDIR "/RDB/OILBasic.MDB"); }

QString bigPostSource()
{
    const int rows = smokeRun() ? 5000 : 50000;
    return dataFile(QStringLiteral("dbPost-%1.mdb").arg(rows), { QStringLiteral("post") }, { QString::number(rows) });
}

const Dealer& bigDealer() { return smokeRun() ? kSmokeBig : kBig; }
const Dealer& smallDealer() { return smokeRun() ? kSmokeSmall : kSmall; }

QString bigYearFile()
{
    static const QString path = yearFile(smokeRun() ? QStringLiteral("smoke") : QStringLiteral("big"), bigDealer());
    return path;
}

namespace {

// A copy of the big year file made once beside it, changed by `change`, then put in form as the
// program leaves a year file it has read once: the generator writes none of the program's marks, and a
// year file beside the one worked in is put in form when it is first read, a cost a dealer's file
// pays once, not at every search.
QString bigCopyInForm(const QString& suffix, const std::function<void(dao::Database&)>& change)
{
    const QFileInfo big(bigYearFile());
    const QString target = big.dir().filePath(big.completeBaseName() + suffix);
    if (QFile::exists(target)) return target;
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(big.filePath(), part)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(big.filePath()));
        std::exit(1);
    }
    {
        const DbPtr db = dao::Database::open(part);
        if (!db) std::exit(1);
        change(*db);
        if (!UpgradeYearFile(db)) {
            std::fprintf(stderr, "%s was not put in form\n", qPrintable(part));
            std::exit(1);
        }
    }
    QFile::rename(part, target);
    return target;
}

} // namespace

QString bigYearFileInForm()
{
    static const QString path = bigCopyInForm(QStringLiteral("-inform.MDB"), [](dao::Database&) {});
    return path;
}

QString bigNextYearFile()
{
    static const QString path = bigCopyInForm(QStringLiteral("-next-inform.MDB"), [](dao::Database& db) {
        for (const char* column : { "DealDate", "DeciDate", "RDate" })
            if (db.execute(QStringLiteral("UPDATE Trade SET %1 = ? || substr(%1, 5) WHERE substr(%1, 1, 4) = ?")
                               .arg(QLatin1String(column)),
                    { QString::number(kYear + 1), QString::number(kYear) })
                < 0) {
                std::fprintf(stderr, "the next year's file was not made: %s\n", qPrintable(db.lastError().description));
                std::exit(1);
            }
    });
    return path;
}

QString smallYearFile()
{
    static const QString path
        = yearFile(smokeRun() ? QStringLiteral("smoke-small") : QStringLiteral("small"), smallDealer());
    return path;
}

AppFolder::AppFolder()
{
    for (const char* sub : { "RDB", "Rpt", "Image", "Maps", "settings" }) QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
    settings::setFolder(m_dir.filePath(QStringLiteral("settings")));
    shell::setToday(benchToday());
    ui::setResponder([](const ui::MessageRequest&) { return ui::Answer::Ok; });
}

void AppFolder::copyIn(const QString& source, const QString& name) const
{
    const QString target = QDir(dbFolder()).filePath(name);
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        std::exit(1);
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
}

bool openBigYear(const AppFolder& app)
{
    const QString name = QStringLiteral("OIL%1.MDB").arg(kYear);
    app.copyIn(bigYearFile(), name);
    YearDBPath = QDir(app.dbFolder()).filePath(name);
    return OpenYearDB(YearDBPath);
}

bool openBigYear(const AppFolder& app, benchmark::State& state)
{
    if (openBigYear(app)) return true;
    state.SkipWithError("the year file does not open");
    return false;
}

void openBigYearOrExit(const AppFolder& app)
{
    if (openBigYear(app)) return;
    std::fprintf(stderr, "cannot open %s\n", qPrintable(YearDBPath));
    std::exit(1);
}

void copyInBigDealer(const AppFolder& app) { copyInDealer(app, bigYearFile()); }

void copyInDealer(const AppFolder& app, const QString& yearFile)
{
    app.copyIn(yearFile, QStringLiteral("OIL%1.MDB").arg(kYear));
    app.copyIn(templateFile(), QStringLiteral("OILBasic.MDB"));
    app.copyIn(bigPostSource(), QStringLiteral("dbPost.mdb"));
    settings::setValue(QStringLiteral("Orvane"), QStringLiteral("Registration"), QStringLiteral("PostC"),
        QStringLiteral("ok"));
}

void showExposed(QWidget* window)
{
    window->show();
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool smokeRun()
{
    static const bool smoke = qEnvironmentVariableIntValue("ORVANE_BENCH_SMOKE") != 0;
    return smoke;
}

int runAll(int argc, char** argv, AppKind kind)
{
    if (kind != AppKind::Core && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application keeps a reference to argc, which lives until the runs are over.
    shell::setUpHeap(); // as the program does
    std::unique_ptr<QCoreApplication> app;
    if (kind == AppKind::Core)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<ui::Application>(argc, argv);
    if (kind == AppKind::WidgetsWithFonts) ui::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
