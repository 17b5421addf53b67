// The benchmarks' smoke run as CI starts it: the script runs for real over a folder of stand-in
// benchmark programs that write what the benchmark library writes. A benchmark whose own check
// failed ends well and only says so in its output; the run must fail on it all the same.
#include "core/CoreFixture.h"

#include "TestPaths.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// What a benchmark program writes before its results.
#define HEADER                                                                                               \
    "echo 'Running it'\n"                                                                                    \
    "echo '----------------------------------------------'\n"                                                \
    "echo 'Benchmark            Time       CPU   Iterations'\n"                                              \
    "echo '----------------------------------------------'\n"

// A benchmark that runs well, and only as a smoke run asks: small data, one short repetition.
const char kWell[]
    = HEADER "[ \"$ORVANE_BENCH_SMOKE\" = 1 ] || { echo 'measuring, not a smoke run'; exit 3; }\n"
             "[ \"$*\" = --benchmark_min_time=0.01 ] || { echo \"asked $*\"; exit 3; }\n"
             "echo 'BM_Fine/iterations:1   12.0 ms   11.0 ms   1'\n";

struct Program
{
    const char* name;
    const char* script;
};

struct Case
{
    const char* what;
    std::vector<Program> programs;
    const char* failed; // the program the run names as failed, or none when the run passes
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

// A folder of stand-in benchmark programs and the smoke run over it.
class BenchSmokeRun : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    void program(const Program& p) const
    {
        const QString path = m_dir.filePath(QString::fromLatin1(p.name));
        writeFile(path, QByteArray("#!/bin/sh\n") + p.script);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }

    // The run's exit code and what it wrote.
    std::pair<int, QString> run() const
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"),
            { QStringLiteral(ORVANE_TEST_SOURCE_DIR "/scripts/bench-smoke.sh"), m_dir.path() });
        if (!script.waitForFinished(15000) || script.exitStatus() != QProcess::NormalExit)
            return { -1, QString() };
        return { script.exitCode(), QString::fromUtf8(script.readAll()) };
    }

    QTemporaryDir m_dir;
};

class BenchSmokeTest : public BenchSmokeRun, public ::testing::WithParamInterface<Case>
{
};

TEST_P(BenchSmokeTest, EveryBenchmarkRunsToItsEndWithItsChecksHolding)
{
    const Case& c = GetParam();
    for (const Program& p : c.programs)
        program(p);
    const auto [code, output] = run();
    ASSERT_NE(code, -1) << "the run did not end";
    if (!c.failed) {
        EXPECT_EQ(code, 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("BM_Fine")))
            << "the results are shown: " << output.toStdString();
        return;
    }
    EXPECT_NE(code, 0) << output.toStdString();
    const QString named
        = QStringLiteral("benchmark %1 failed").arg(m_dir.filePath(QString::fromLatin1(c.failed)));
    EXPECT_TRUE(output.contains(named)) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Runs, BenchSmokeTest,
    ::testing::Values(Case { "AllWell", { { "a_bench", kWell }, { "b_bench", kWell } }, nullptr },
        Case { "ACheckFailed",
            { { "a_bench", kWell },
                { "b_bench",
                    HEADER "echo \"BM_Checked/iterations:1  ERROR OCCURRED: 'the line was not written'\"\n"
                           "echo 'BM_Fine/iterations:1   12.0 ms   11.0 ms   1'\n" },
                { "c_bench", kWell } },
            "b_bench" },
        Case { "ASkipBeforeItsLoop",
            { { "a_bench", HEADER "echo \"BM_Opened  ERROR OCCURRED: 'the year file does not open'\"\n" } },
            "a_bench" },
        Case { "AnAbort",
            { { "a_bench", kWell }, { "b_bench", HEADER "echo 'BM_Half/iterations:1'\nkill -ABRT $$\n" } },
            "b_bench" },
        Case { "AnExitAfterAMessage", { { "a_bench", "echo 'the year file does not open' >&2\nexit 1\n" } },
            "a_bench" },
        Case { "NoBenchmarkMatched",
            { { "a_bench", "echo 'Failed to match any benchmarks against regex: BM_Nothing' >&2\n" } },
            "a_bench" },
        Case { "OnlyItsHeader", { { "a_bench", HEADER } }, "a_bench" }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

TEST_F(BenchSmokeRun, AFolderWithoutBenchmarksFails)
{
    const auto [code, output] = run();
    EXPECT_NE(code, 0) << output.toStdString();
}

} // namespace
