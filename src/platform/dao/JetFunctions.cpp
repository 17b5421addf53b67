#include "platform/dao/JetFunctions.h"

#include "platform/shell/TestHooks.h"
#include "platform/text/SeenText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

namespace dao {

namespace {

// A pattern read once into tokens. Every token but "*" stands for exactly one character, so a
// match needs to remember only the last "*" seen: when the text stops fitting, that star takes one
// more character and the tokens after it start again. The work is at most the pattern's length times
// the text's, where trying every split of every star took minutes on a pattern like "?*?*?*!".
class JetPattern {
public:
    explicit JetPattern(const QString& pattern)
    {
        qsizetype p = 0;
        while (p < pattern.size()) {
            const QChar pc = pattern[p];
            if (pc == QLatin1Char('*')) {
                if (m_tokens.empty() || m_tokens.back().kind != Token::Star)
                    m_tokens.push_back({ .kind = Token::Star });
                ++p;
            } else if (pc == QLatin1Char('?')) {
                m_tokens.push_back({ .kind = Token::One });
                ++p;
            } else if (pc == QLatin1Char('#')) {
                m_tokens.push_back({ .kind = Token::Digit });
                ++p;
            } else if (pc != QLatin1Char('[') || !readSet(pattern, p)) {
                m_tokens.push_back({ .kind = Token::Char, .plain = pc, .folded = pc.toCaseFolded() });
                ++p;
            }
        }
    }

    bool matches(const QString& text) const
    {
        const qsizetype tokenCount = qsizetype(m_tokens.size());
        qsizetype p = 0;
        qsizetype t = 0;
        qsizetype afterStar = -1; // the token after the last "*", or -1 before any
        qsizetype starEnd = 0; // where the text that "*" takes ends
        while (t < text.size()) {
            if (p < tokenCount && m_tokens[size_t(p)].kind == Token::Star) {
                afterStar = ++p;
                starEnd = t;
            } else if (p < tokenCount && fits(m_tokens[size_t(p)], text[t])) {
                ++p;
                ++t;
            } else if (afterStar >= 0) {
                p = afterStar;
                t = ++starEnd;
            } else {
                return false;
            }
        }
        while (p < tokenCount && m_tokens[size_t(p)].kind == Token::Star) ++p;
        return p == tokenCount;
    }

private:
    struct Token {
        enum Kind : quint8 { Star, One, Digit, Char, Set } kind;
        bool negate = false;
        QChar plain = {}; // Char
        QChar folded = {};
        quint32 first = 0; // Set: its members in m_members
        quint32 count = 0;
    };
    struct Member {
        QChar lo, hi; // hi == lo for a single character
        QChar loFolded, hiFolded;
        bool range;
    };

    // Reads a "[...]" set at pattern[p] and advances p past it; false, with p untouched, for a set
    // without its closing bracket (then "[" is taken literally). A "]" right after "[" or "[!" is a
    // member; "a-z" is a range unless the "-" is followed by the closing bracket.
    bool readSet(const QString& pattern, qsizetype& p)
    {
        qsizetype i = p + 1;
        Token set { .kind = Token::Set };
        if (i < pattern.size() && pattern[i] == QLatin1Char('!')) {
            set.negate = true;
            ++i;
        }
        const qsizetype start = i;
        const size_t first = m_members.size();
        while (i < pattern.size() && (pattern[i] != QLatin1Char(']') || i == start)) {
            const QChar lo = pattern[i];
            if (i + 2 < pattern.size() && pattern[i + 1] == QLatin1Char('-') && pattern[i + 2] != QLatin1Char(']')) {
                const QChar hi = pattern[i + 2];
                m_members.push_back({ lo, hi, lo.toCaseFolded(), hi.toCaseFolded(), true });
                i += 3;
            } else {
                m_members.push_back({ lo, lo, lo.toCaseFolded(), lo.toCaseFolded(), false });
                ++i;
            }
        }
        if (i >= pattern.size()) {
            m_members.resize(first);
            return false;
        }
        set.first = quint32(first);
        set.count = quint32(m_members.size() - first);
        m_tokens.push_back(set);
        p = i + 1;
        return true;
    }

    bool fits(const Token& token, QChar c) const
    {
        switch (token.kind) {
        case Token::One:
            return true;
        case Token::Digit:
            return c.isDigit();
        case Token::Char:
            return c == token.plain || c.toCaseFolded() == token.folded;
        case Token::Set: {
            const QChar f = c.toCaseFolded();
            bool hit = false;
            for (quint32 k = token.first; k < token.first + token.count && !hit; ++k) {
                const Member& m = m_members[k];
                hit = m.range ? (f >= m.loFolded && f <= m.hiFolded) || (c >= m.lo && c <= m.hi) : f == m.loFolded;
            }
            return hit != token.negate;
        }
        case Token::Star:
            break;
        }
        return false;
    }

    std::vector<Token> m_tokens;
    std::vector<Member> m_members;
};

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
    // The pattern is read once per statement: SQLite keeps it with a constant or bound argument.
    auto* pattern = static_cast<JetPattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        pattern = new JetPattern(textArg(argv[0]));
        sqlite3_set_auxdata(ctx, 0, pattern, [](void* p) { delete static_cast<JetPattern*>(p); });
        // SQLite may free it at once when it cannot keep it.
        pattern = static_cast<JetPattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            sqlite3_result_int(ctx, jetLike(textArg(argv[0]), textArg(argv[1])) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, pattern->matches(textArg(argv[1])) ? 1 : 0);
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

// rowstamp(value...): a 64-bit print of the values with their storage types (FNV-1a). A window
// that keeps the print of a row as it read it can tell, when it writes, whether the row still holds
// the same values: "5" and 5 differ, as do Null and "".
void rowStamp(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    quint64 hash = 14695981039346656037ULL;
    const auto mix = [&hash](const void* data, size_t length) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < length; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ULL;
        }
    };
    for (int i = 0; i < argc; ++i) {
        const unsigned char type = static_cast<unsigned char>(sqlite3_value_type(argv[i]));
        mix(&type, 1);
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 value = sqlite3_value_int64(argv[i]);
            mix(&value, sizeof value);
            break;
        }
        case SQLITE_FLOAT: {
            const double value = sqlite3_value_double(argv[i]);
            mix(&value, sizeof value);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(argv[i]))
                                                   : sqlite3_value_blob(argv[i]);
            const qint32 length = sqlite3_value_bytes(argv[i]);
            mix(&length, sizeof length);
            if (data) mix(data, size_t(length));
            break;
        }
        default:
            break;
        }
    }
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(hash));
}

// Whether a stored text is a name as asName gives it, told from its bytes: nothing but ASCII and
// Hangul syllables, with no blank at either end. Most stored names are, and pass unconverted.
bool plainName(const unsigned char* s, int n)
{
    if (n == 0) return true;
    const auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (blank(s[0]) || blank(s[n - 1])) return false;
    for (int i = 0; i < n;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        // U+AC00..U+D7A3, the precomposed syllables: EA B0 80 .. ED 9E A3.
        if (i + 2 >= n) return false;
        const unsigned char lead = s[i];
        if (lead < 0xEA || lead > 0xED) return false;
        if (lead == 0xEA && s[i + 1] < 0xB0) return false;
        if (lead == 0xED && (s[i + 1] > 0x9E || (s[i + 1] == 0x9E && s[i + 2] > 0xA3))) return false;
        i += 3;
    }
    return true;
}

// seen_name(text): the stored text as the name it is (text::asName), so that a name an earlier build
// stored with a blank at an end or a character that shows nothing is found and compared as the name
// the operator types. No index serves a name column, so a lookup reads every row either way; most
// names pass unconverted. Not text: as it is.
void seenName(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const auto* bytes = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    if (!bytes || plainName(bytes, n)) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QByteArray name = text::asName(QString::fromUtf8(reinterpret_cast<const char*>(bytes), n)).toUtf8();
    sqlite3_result_text(ctx, name.constData(), int(name.size()), SQLITE_TRANSIENT);
}

shell::TestHook<void(const char*)> functionFault;

// The engine calls these from its own C frames: an exception unwinding through them would leave the
// statement, and the lock it holds, half done. A failure becomes the engine's own error result, and
// the statement ends as any failed statement does.
void failInto(sqlite3_context* ctx) noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "SQL function failed", -1);
    }
}

template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept
{
    try {
        functionFault.tell(static_cast<const char*>(sqlite3_user_data(ctx)));
        F(ctx, argc, argv);
    } catch (...) {
        failInto(ctx);
    }
}

// The last call of first() and last(): what the steps kept is let go whether or not it fails.
void guardedPickFinal(sqlite3_context* ctx) noexcept
{
    try {
        functionFault.tell(static_cast<const char*>(sqlite3_user_data(ctx)));
        pickFinal(ctx);
    } catch (...) {
        failInto(ctx);
        if (auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, 0))) {
            sqlite3_value_free(p->value);
            p->value = nullptr;
        }
    }
}

} // namespace

void SetFunctionFaultForTests(std::function<void(const char* name)> fault)
{
    functionFault.set(std::move(fault));
}

bool jetLike(const QString& pattern, const QString& text) { return JetPattern(pattern).matches(text); }

void registerJetFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Each function's name rides as its user data, for the failure hook.
    const auto name = [](const char* n) { return const_cast<char*>(n); };
    sqlite3_create_function(db, "like", 2, flags, name("like"), guarded<likeFunc>, nullptr, nullptr);
    sqlite3_create_function(db, "contains_any", -1, flags, name("contains_any"), guarded<anyMatch<false>>, nullptr, nullptr);
    sqlite3_create_function(db, "ends_any", -1, flags, name("ends_any"), guarded<anyMatch<true>>, nullptr, nullptr);
    sqlite3_create_function(
        db, "seen_name", 1, flags, name("seen_name"), guarded<seenName>, nullptr, nullptr);
    sqlite3_create_function(db, "rowstamp", -1, flags, name("rowstamp"), guarded<rowStamp>, nullptr, nullptr);
    sqlite3_create_function(
        db, "first", 1, SQLITE_UTF8, name("first"), nullptr, guarded<firstStep>, guardedPickFinal);
    sqlite3_create_function(
        db, "last", 1, SQLITE_UTF8, name("last"), nullptr, guarded<lastStep>, guardedPickFinal);
}

} // namespace dao
