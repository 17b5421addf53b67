#include "platform/dao/JetFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace dao {

namespace {

bool sameChar(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// Matches a "[...]" set starting at pattern[p] against c; advances p past the set.
// Returns false for a set without its closing bracket (then "[" is taken literally).
bool matchSet(const QString& pattern, qsizetype& p, QChar c, bool* matched)
{
    qsizetype i = p + 1;
    bool negate = false;
    if (i < pattern.size() && pattern[i] == QLatin1Char('!')) {
        negate = true;
        ++i;
    }
    const qsizetype start = i;
    bool hit = false;
    while (i < pattern.size() && (pattern[i] != QLatin1Char(']') || i == start)) {
        const QChar lo = pattern[i];
        if (i + 2 < pattern.size() && pattern[i + 1] == QLatin1Char('-') && pattern[i + 2] != QLatin1Char(']')) {
            const QChar hi = pattern[i + 2];
            const QChar f = c.toCaseFolded();
            if ((f >= lo.toCaseFolded() && f <= hi.toCaseFolded()) || (c >= lo && c <= hi)) hit = true;
            i += 3;
        } else {
            if (sameChar(lo, c)) hit = true;
            ++i;
        }
    }
    if (i >= pattern.size()) return false;
    p = i + 1;
    *matched = hit != negate;
    return true;
}

bool likeAt(const QString& pattern, qsizetype p, const QString& text, qsizetype t)
{
    while (p < pattern.size()) {
        const QChar pc = pattern[p];
        if (pc == QLatin1Char('*')) {
            while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
            if (p == pattern.size()) return true;
            for (qsizetype k = t; k <= text.size(); ++k)
                if (likeAt(pattern, p, text, k)) return true;
            return false;
        }
        if (t >= text.size()) return false;
        const QChar tc = text[t];
        if (pc == QLatin1Char('?')) {
            ++p;
        } else if (pc == QLatin1Char('#')) {
            if (!tc.isDigit()) return false;
            ++p;
        } else if (pc == QLatin1Char('[')) {
            qsizetype q = p;
            bool matched = false;
            if (matchSet(pattern, q, tc, &matched)) {
                if (!matched) return false;
                p = q;
            } else {
                if (!sameChar(pc, tc)) return false;
                ++p;
            }
        } else {
            if (!sameChar(pc, tc)) return false;
            ++p;
        }
        ++t;
    }
    return t == text.size();
}

QString textArg(sqlite3_value* v)
{
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(s, sqlite3_value_bytes(v));
}

void likeFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, jetLike(textArg(argv[0]), textArg(argv[1])) ? 1 : 0);
}

struct Pick {
    sqlite3_value* value;
};

void firstStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, sizeof(Pick)));
    if (p && !p->value) p->value = sqlite3_value_dup(argv[0]);
}

void lastStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, sizeof(Pick)));
    if (!p) return;
    sqlite3_value_free(p->value);
    p->value = sqlite3_value_dup(argv[0]);
}

void pickFinal(sqlite3_context* ctx)
{
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, 0));
    if (p && p->value) {
        sqlite3_result_value(ctx, p->value);
        sqlite3_value_free(p->value);
    } else {
        sqlite3_result_null(ctx);
    }
}

// contains_any(needle, text...) and ends_any(needle, text...): whether any of the texts holds the
// needle, or ends in it, compared byte for byte. One call per row instead of one test per column
// keeps a search over every customer within a single pass of the table.
const unsigned char* bytesOf(sqlite3_value* v, int* length)
{
    if (sqlite3_value_type(v) == SQLITE_NULL) return nullptr;
    const unsigned char* text = sqlite3_value_text(v);
    *length = sqlite3_value_bytes(v);
    return text;
}

template <bool atEnd> void anyMatch(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    int needleLength = 0;
    const unsigned char* needle = argc > 0 ? bytesOf(argv[0], &needleLength) : nullptr;
    if (!needle) {
        sqlite3_result_null(ctx);
        return;
    }
    for (int i = 1; i < argc; ++i) {
        int length = 0;
        const unsigned char* text = bytesOf(argv[i], &length);
        if (!text || length < needleLength) continue;
        const bool hit = atEnd
            ? std::memcmp(text + (length - needleLength), needle, size_t(needleLength)) == 0
            : std::search(text, text + length, needle, needle + needleLength) != text + length;
        if (hit) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

} // namespace

bool jetLike(const QString& pattern, const QString& text) { return likeAt(pattern, 0, text, 0); }

void registerJetFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunc, nullptr, nullptr);
    sqlite3_create_function(db, "contains_any", -1, flags, nullptr, anyMatch<false>, nullptr, nullptr);
    sqlite3_create_function(db, "ends_any", -1, flags, nullptr, anyMatch<true>, nullptr, nullptr);
    sqlite3_create_function(db, "first", 1, SQLITE_UTF8, nullptr, nullptr, firstStep, pickFinal);
    sqlite3_create_function(db, "last", 1, SQLITE_UTF8, nullptr, nullptr, lastStep, pickFinal);
}

} // namespace dao
