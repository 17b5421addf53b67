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

} // namespace text
