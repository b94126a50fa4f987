#include "framework/io/XmlNumberText.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>
#include <type_traits>

namespace qorv::io
{

namespace
{

bool isStreamSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

template <class T> bool readThroughStream(const std::string& text, T& value)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    T read{};
    if constexpr (std::is_same_v<T, bool>)
        stream >> std::boolalpha;
    stream >> read;
    if (stream.fail())
        return false;
    value = read;
    return true;
}

// Plain decimal integers: a sign (only '+' for unsigned types), then digits. Overflow and
// everything else are left to the stream.
template <class T> bool readPlainInteger(const char* p, const char* end, T& value)
{
    const char* digits = (p < end && (*p == '+' || *p == '-')) ? p + 1 : p;
    if (digits == end || !isDigit(*digits) || (std::is_unsigned_v<T> && *p == '-'))
        return false;
    const std::from_chars_result result = std::from_chars(*p == '-' ? p : digits, end, value);
    return result.ec == std::errc();
}

// A sign, digits with at most one point, and an exponent with digits, followed by nothing
// the stream would still take as part of a number. Anything else is left to the stream.
bool readPlainFloat(const char* p, const char* end, float& value)
{
    const char* start = (p < end && *p == '+') ? p + 1 : p;
    const char* q = (p < end && (*p == '+' || *p == '-')) ? p + 1 : p;
    const char* mantissa = q;
    while (q < end && isDigit(*q))
        ++q;
    size_t digits = static_cast<size_t>(q - mantissa);
    if (q < end && *q == '.')
    {
        const char* fraction = ++q;
        while (q < end && isDigit(*q))
            ++q;
        digits += static_cast<size_t>(q - fraction);
    }
    if (digits == 0)
        return false;
    if (q < end && (*q == 'e' || *q == 'E'))
    {
        ++q;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        const char* exponent = q;
        while (q < end && isDigit(*q))
            ++q;
        if (q == exponent)
            return false;
    }
    if (q < end && (std::strchr("0123456789.eE+-xXpP", *q) != nullptr || (*q >= 'a' && *q <= 'z') ||
                    (*q >= 'A' && *q <= 'Z')))
        return false;
    float read = 0.0f;
    const std::from_chars_result result = std::from_chars(start, q, read, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != q)
        return false;
    value = read;
    return true;
}

bool readPlainBool(const char* p, const char* end, bool& value)
{
    const size_t left = static_cast<size_t>(end - p);
    if (left >= 4 && std::memcmp(p, "true", 4) == 0)
        value = true;
    else if (left >= 5 && std::memcmp(p, "false", 5) == 0)
        value = false;
    else
        return false;
    return true;
}

} // namespace

template <class T> bool readNumber(const std::string& text, T& value)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && isStreamSpace(*p))
        ++p;
    T read = value;
    bool plain = false;
    if constexpr (std::is_same_v<T, bool>)
        plain = readPlainBool(p, end, read);
    else if constexpr (std::is_same_v<T, float>)
        plain = readPlainFloat(p, end, read);
    else
        plain = readPlainInteger(p, end, read);
    if (!plain)
        return readThroughStream(text, value);
    value = read;
    return true;
}

template bool readNumber<bool>(const std::string&, bool&);
template bool readNumber<float>(const std::string&, float&);
template bool readNumber<int16_t>(const std::string&, int16_t&);
template bool readNumber<uint16_t>(const std::string&, uint16_t&);
template bool readNumber<int32_t>(const std::string&, int32_t&);
template bool readNumber<uint32_t>(const std::string&, uint32_t&);
template bool readNumber<int64_t>(const std::string&, int64_t&);
template bool readNumber<uint64_t>(const std::string&, uint64_t&);

} // namespace qorv::io
