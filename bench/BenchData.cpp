#include "BenchData.h"

#include "core/Global.h"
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
#include <memory>

namespace bench {

namespace {

QString dataFile(const QString& name, const QStringList& generatorArgs)
{
    const QString path = QDir(QStringLiteral(ORVANE_BENCH_DATA)).filePath(name);
    if (QFileInfo::exists(path)) return path;
    QDir().mkpath(QStringLiteral(ORVANE_BENCH_DATA));
    std::fprintf(stderr, "making %s ...\n", qPrintable(path));
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QStringLiteral(ORVANE_GENDATA), generatorArgs + QStringList { path });
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
        std::fprintf(stderr, "the data generator failed\n");
        std::exit(1);
    }
    return path;
}

// A dealer's year file as its first start leaves it: with the planner's statistics, measured once
// here as the start-up measures a file that has none.
QString withStatistics(const QString& path)
{
    DbPtr db = dao::Database::open(path);
    if (db && !dao::hasStatistics(*db)) dao::refreshStatistics(*db);
    return path;
}

} // namespace

QString templateFile() { return QStringLiteral(ORVANE_BUILD_APPDIR "/RDB/OILBasic.MDB"); }

QString bigPostSource()
{
    const QString path = QDir(QStringLiteral(ORVANE_BENCH_DATA)).filePath(QStringLiteral("dbPost-50000.mdb"));
    if (QFileInfo::exists(path)) return path;
    QDir().mkpath(QStringLiteral(ORVANE_BENCH_DATA));
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QStringLiteral(ORVANE_GENDATA), { QStringLiteral("post"), path, QStringLiteral("50000") });
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) std::exit(1);
    return path;
}

QString bigYearFile()
{
    return withStatistics(dataFile(QStringLiteral("OIL%1-big.MDB").arg(kYear),
                    { QStringLiteral("year"), QStringLiteral("--year"), QString::number(kYear),
                      QStringLiteral("--post"), bigPostSource(), templateFile() }));
}

QString smallYearFile()
{
    return withStatistics(dataFile(QStringLiteral("OIL%1-small.MDB").arg(kYear),
                    { QStringLiteral("year"), QStringLiteral("--year"), QString::number(kYear),
                      QStringLiteral("--customers"), QStringLiteral("10000"), QStringLiteral("--trades"),
                      QStringLiteral("100000"), QStringLiteral("--post"), bigPostSource(), templateFile() }));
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
