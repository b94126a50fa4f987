// Case folding of ASCII letters only, for names compared without regard to case.
#pragma once

namespace platform
{

inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace platform
