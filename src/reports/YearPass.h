// What the year lists (the per-partner ledger, the purchases or sales by date) share: a year of lines
// read in parts side by side, numbered in the order they were read, split by counterpart code into
// ranges, and each range sorted and laid out on a thread of its own.
#pragma once

#include "core/Global.h"
#include "core/ModCommon.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/SideBySide.h"
#include "reports/CodeBuckets.h"
#include "reports/ReportQuery.h"

#include <QString>
#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

// A list made by make(), or nullopt once the operator has been told why it could not be: a part
// that ran out of memory or failed on its thread fails the whole search, never the program.
// What the parts and ranges held is given back to the system either way.
template <class Make> auto ListOrRefusal(Make&& make) -> decltype(make())
{
    decltype(make()) list;
    try {
        list = make();
    } catch (const std::bad_alloc&) {
        list.reset();
        shell::giveBackFreedMemory();
        ShowOutOfMemory();
    } catch (const std::exception&) {
        list.reset();
        shell::giveBackFreedMemory();
        ShowError(QStringLiteral("목록을 만드는 중 오류가 발생했습니다."));
    }
    shell::giveBackFreedMemory();
    return list;
}

// The lines of a pass, each part's part.take(line): in parts side by side over the ledger when
// inParts (one query, ending "rowid >= ? AND rowid <= ?"), else each query in turn into part 0, all
// from one view of the file. false after a query failure was shown.
template <class Part>
bool ReadPass(const DbPtr& db, bool inParts, const std::vector<ReportQuery>& queries, std::vector<Part>& parts)
{
    if (inParts)
        return PassDBInParts(QStringLiteral("Trade"), queries.front().sql, db, queries.front().params,
            int(parts.size()), [&](int part, const dao::RowView& line) { parts[size_t(part)].take(line); });
    std::unique_ptr<dao::ReadView> view;
    if (queries.size() > 1 && !(view = HoldDBView(db))) return false;
    for (const ReportQuery& q : queries)
        if (!PassDBOn(q.sql, db, q.params, [&](const dao::RowView& line) { parts[0].take(line); })) return false;
    return true;
}

template <class Line> using PassLines = shell::BigVector<Line>;

template <class Line> void FreeLines(PassLines<Line>& lines)
{
    PassLines<Line>().swap(lines);
}

// The runs of sorted lines that compare(a, b) ties (0): the rows they lay out, one a run.
template <class Line, class Compare> size_t CountGroups(const PassLines<Line>& lines, const Compare& compare)
{
    size_t groups = 0;
    for (size_t at = 0; at < lines.size(); ++at)
        if (at == 0 || compare(lines[at - 1], lines[at]) != 0) ++groups;
    return groups;
}

// Each run of sorted lines that compare(a, b) ties given to row() as its first line carrying the
// run's sums of quantity, saleUnit, dc, collect and unpaid.
template <class Line, class Compare, class Row>
void GroupLines(const PassLines<Line>& lines, const Compare& compare, const Row& row)
{
    for (size_t at = 0; at < lines.size();) {
        Line sum = lines[at];
        for (++at; at < lines.size() && compare(lines[at], sum) == 0; ++at) {
            sum.quantity += lines[at].quantity;
            sum.saleUnit += lines[at].saleUnit;
            sum.dc += lines[at].dc;
            sum.collect += lines[at].collect;
            sum.unpaid += lines[at].unpaid;
        }
        row(sum);
    }
}

// One range of counterpart codes: its lines of each kind (goods and payments, say) sorted, and
// where its rows of each kind start in the list.
template <class Line, size_t Kinds> struct PassBucket
{
    std::array<PassLines<Line>, Kinds> lines;
    std::array<size_t, Kinds> rows {};
    std::array<size_t, Kinds> firstRow {};
};

// The parts' lines (linesOf(part) gives a part's Kinds line lists, each Line with a counterpart
// code and its place in its part, seq) numbered in the order the engine read them, part after part,
// and split by code into ranges, at most threads of them. Each range is sorted on a thread of its
// own by compare(kind, a, b) (-1, 0, 1; lines that tie keep the order they were read in) and
// countRows(kind, sorted lines) tells the rows it lays out. The parts' lines are freed; the list
// holds every range's rows of kind 0, then of kind 1, and so on, rowCount in all.
template <class Line, size_t Kinds, class Part, class LinesOf, class Compare, class CountRows>
std::vector<PassBucket<Line, Kinds>> SortInBuckets(std::vector<Part>& parts, const LinesOf& linesOf, int threads,
    const Compare& compare, const CountRows& countRows, size_t& rowCount)
{
    // What reading the parts left free in the heap (each part's connection and its cache, the
    // tables only the reading needed) goes back first: the heap keeps it otherwise, and the year's
    // lines and rows would come on top of it.
    shell::giveBackFreedMemory();
    std::array<size_t, Kinds> counts {};
    size_t lineCount = 0;
    CodeBuckets split;
    for (Part& part : parts) {
        const std::array<PassLines<Line>*, Kinds> kinds = linesOf(part);
        for (size_t k = 0; k < Kinds; ++k) {
            for (Line& l : *kinds[k]) {
                l.seq += counts[k];
                split.see(l.code);
            }
            counts[k] += kinds[k]->size();
            lineCount += kinds[k]->size();
        }
    }
    rowCount = 0;
    if (lineCount == 0) return {};
    split.split(lineCount, threads);

    // Each range takes exactly its lines, a part at a time, and each part's lines go as soon as the
    // ranges have them: a year's lines are never held twice, nor in vectors grown by doubling.
    std::vector<PassBucket<Line, Kinds>> buckets(size_t(split.count()));
    {
        std::vector<std::array<size_t, Kinds>> sizes(buckets.size());
        for (Part& part : parts) {
            const std::array<PassLines<Line>*, Kinds> kinds = linesOf(part);
            for (size_t k = 0; k < Kinds; ++k)
                for (const Line& l : *kinds[k])
                    ++sizes[size_t(split.of(l.code))][k];
        }
        for (size_t b = 0; b < buckets.size(); ++b)
            for (size_t k = 0; k < Kinds; ++k)
                buckets[b].lines[k].reserve(sizes[b][k]);
    }
    for (Part& part : parts) {
        const std::array<PassLines<Line>*, Kinds> kinds = linesOf(part);
        shell::runSideBySide(split.count(), [&](int b) {
            PassBucket<Line, Kinds>& bucket = buckets[size_t(b)];
            for (size_t k = 0; k < Kinds; ++k)
                for (const Line& l : *kinds[k])
                    if (split.of(l.code) == b) bucket.lines[k].push_back(l);
        });
        for (PassLines<Line>* lines : kinds)
            FreeLines(*lines);
    }
    shell::runSideBySide(split.count(), [&](int b) {
        PassBucket<Line, Kinds>& bucket = buckets[size_t(b)];
        for (size_t k = 0; k < Kinds; ++k) {
            std::sort(bucket.lines[k].begin(), bucket.lines[k].end(), [&](const Line& x, const Line& y) {
                const int c = compare(k, x, y);
                return c != 0 ? c < 0 : x.seq < y.seq;
            });
            bucket.rows[k] = countRows(k, bucket.lines[k]);
        }
    });
    for (size_t k = 0; k < Kinds; ++k)
        for (PassBucket<Line, Kinds>& bucket : buckets) {
            bucket.firstRow[k] = rowCount;
            rowCount += bucket.rows[k];
        }
    return buckets;
}
