// A year's lines split by code into ranges and sorted: the ranges take them as the parts give them
// up, so the process never holds them twice, and the ranges come out whole and in order.
#include "reports/YearPass.h"

#include <QFile>
#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct Line
{
    qint64 code;
    uint64_t seq;
    char texts[48]; // what a listed line carries besides
};

struct Part
{
    PassLines<Line> lines;
};

// What the process holds, or its peak since the last reset, in kB.
qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const auto match = QRegularExpression(QStringLiteral("%1:\\s*(\\d+) kB").arg(QLatin1String(field)))
                           .match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

TEST(YearPassTest, TheLinesAreNeverHeldTwiceWhileTheyAreSplitAndSorted)
{
    constexpr int kParts = 8;
    constexpr size_t kLinesPerPart = 120000; // about 7 MB a part: each in blocks of its own
    constexpr qint64 kCodes = 50000;
    std::vector<Part> parts(kParts);
    uint64_t next = 1;
    for (Part& part : parts) {
        part.lines.reserve(kLinesPerPart);
        for (size_t i = 0; i < kLinesPerPart; ++i) {
            next = next * 6364136223846793005ULL + 1442695040888963407ULL;
            Line line { qint64(next >> 33) % kCodes, part.lines.size(), {} };
            std::memset(line.texts, int(i % 251), sizeof line.texts);
            part.lines.push_back(line);
        }
    }
    const qint64 linesKb = qint64(kParts * kLinesPerPart * sizeof(Line) / 1024);

    shell::giveBackFreedMemory();
    ASSERT_TRUE(resetPeak());
    const qint64 before = statusKb("VmRSS");
    size_t rowCount = 0;
    std::vector<PassBucket<Line, 1>> buckets = SortInBuckets<Line, 1>(
        parts, [](Part& part) { return std::array { &part.lines }; }, kParts,
        [](size_t, const Line& a, const Line& b) { return a.code == b.code ? 0 : (a.code < b.code ? -1 : 1); },
        [](size_t, const PassLines<Line>& lines) { return lines.size(); }, rowCount);
    const qint64 grown = statusKb("VmHWM") - before;

    // Held twice, the peak would be a whole copy of the lines above what the process held.
    EXPECT_LT(grown, linesKb / 2) << "lines " << linesKb << " kB";
    for (const Part& part : parts)
        EXPECT_EQ(part.lines.capacity(), 0U);

    EXPECT_EQ(rowCount, kParts * kLinesPerPart);
    size_t at = 0;
    qint64 lastCode = -1;
    for (const PassBucket<Line, 1>& bucket : buckets) {
        EXPECT_EQ(bucket.firstRow[0], at);
        EXPECT_EQ(bucket.lines[0].capacity(), bucket.lines[0].size()) << "taken at its size";
        for (size_t i = 0; i < bucket.lines[0].size(); ++i) {
            const Line& l = bucket.lines[0][i];
            ASSERT_GE(l.code, lastCode);
            // Lines of one code keep the order they were read in, part after part.
            if (i > 0 && l.code == bucket.lines[0][i - 1].code) {
                ASSERT_GT(l.seq, bucket.lines[0][i - 1].seq);
            }
            lastCode = l.code;
        }
        at += bucket.lines[0].size();
    }
    EXPECT_EQ(at, rowCount);
}

} // namespace
