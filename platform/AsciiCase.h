// Case folding of ASCII letters only, for names compared without regard to case.
#pragma once

#include <string_view>

namespace platform
{

inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Two names equal but for the case of their ASCII letters; inline, for the scans of data
// lines that compare a name with every key.
inline bool EqualsAsciiNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i] && AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

} // namespace platform
