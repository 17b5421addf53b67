// Texts compared as the database's NOCASE collation compares them: the 26 Latin capitals folded to
// small letters, every other byte as it is. For lists that group or match a year of lines in C++.
#pragma once

#include <string>
#include <string_view>

namespace text {

inline char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

inline void foldAscii(std::string& text)
{
    for (char& c : text)
        c = foldAscii(c);
}

inline std::string foldedAscii(std::string_view text)
{
    std::string out(text);
    foldAscii(out);
    return out;
}

// Equal once folded; the texts are short, so a plain loop serves.
inline bool sameFoldedAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

// The order NOCASE sorts in: folded bytes compared unsigned, a text before any longer one it begins.
inline int compareFoldedAscii(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(foldAscii(a[i]));
        const auto y = static_cast<unsigned char>(foldAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace text
