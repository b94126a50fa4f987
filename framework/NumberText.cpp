#include "framework/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace qorv
{
namespace
{

// A space, or one of tab, line feed, vertical tab, form feed and carriage return (9 to 13).
bool IsSpace(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipSpace(const char* p)
{
    while (IsSpace(*p))
        ++p;
    return p;
}

// Exact when only blanks follow the number up to the text's end: its terminator or stop.
NumberStatus StatusAfter(const char* end, const char* stop)
{
    const char* after = SkipSpace(end);
    return *after == '\0' || after == stop ? NumberStatus::Exact : NumberStatus::Trailing;
}

template <class T> NumberRead<T> Held(T value, NumberStatus status, T minimum, T maximum)
{
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (value >= minimum && value <= maximum)
        return {value, status};
    // A text without a number stays reported as such, whatever its 0 is held to.
    return {std::clamp(value, minimum, maximum),
            status == NumberStatus::NoNumber ? NumberStatus::NoNumber : NumberStatus::Clamped};
}

// A decimal number without its sign, as far as the text holds one: digits, an optional
// fraction and an optional exponent. end is where it stops, start when it holds no digit.
// Most numbers in data files are short decimals: with at most 15 significant digits (less
// than 2^53, held exactly) and a power of ten up to 22 (also exact), one multiplication or
// division rounds once, to the same value a full conversion gives; short then holds it.
struct Decimal
{
    const char* end;
    bool isShort;
    double value;
};

using number_text::kMaxDigits;
using number_text::kMaxPower;
using number_text::kPowers;

Decimal ScanDecimal(const char* start)
{
    // The significant digits run from the first that is not a leading zero; the mantissa
    // takes them all (wrapping past 19, when the number is not short anyway).
    const char* p = start;
    while (*p == '0')
        ++p;
    bool digits = p != start;
    uint64_t mantissa = 0;
    const char* first = p;
    while (IsDigit(*p))
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
    ptrdiff_t significant = p - first;
    int exponent = 0;
    if (*p == '.')
    {
        const char* fraction = ++p;
        // Zeros after the point are leading ones while no other digit came before.
        if (significant == 0)
        {
            while (*p == '0')
                ++p;
        }
        first = p;
        while (IsDigit(*p))
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
        significant += p - first;
        exponent = -static_cast<int>(std::min<ptrdiff_t>(p - fraction, 100000));
        digits = digits || p != fraction;
    }
    digits = digits || significant != 0;
    if (!digits)
        return {start, false, 0.0};
    if (*p == 'e' || *p == 'E')
    {
        const char* q = p + 1;
        const bool negative = *q == '-';
        if (*q == '+' || *q == '-')
            ++q;
        if (IsDigit(*q))
        {
            int written = 0;
            for (; IsDigit(*q); ++q)
                written = std::min(written * 10 + (*q - '0'), 10000);
            exponent += negative ? -written : written;
            p = q;
        }
    }
    // Only where double arithmetic rounds each operation to double.
    const bool isShort =
        FLT_EVAL_METHOD == 0 && significant <= kMaxDigits && exponent >= -kMaxPower && exponent <= kMaxPower;
    if (!isShort)
        return {p, false, 0.0};
    const double whole = static_cast<double>(mantissa);
    return {p, true, exponent < 0 ? whole / kPowers[-exponent] : whole * kPowers[exponent]};
}

// The common spelling first, in one pass (ReadShortDecimal); anything else is scanned in full.
Decimal ScanCommonDecimal(const char* start)
{
    double value = 0.0;
    const char* end = ReadShortDecimal(start, value);
    if (end == nullptr)
        return ScanDecimal(start);
    return {end, true, value};
}

// Of a decimal without its sign that is out of the double's range (p to end): whether it is
// too large rather than too small, by the place of its first significant digit, which is
// hundreds of powers of ten away from 0 either way. The exponent's sign alone does not tell:
// "1" and 400 zeros "e-1" is too large, "0." and 400 zeros "1e5" too small. Apart, so that the
// common reads keep their registers.
[[gnu::cold, gnu::noinline]] bool BeyondLargest(const char* p, const char* end)
{
    int64_t place = 0;
    bool point = false;
    bool significant = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p)
    {
        if (*p == '.')
            point = true;
        else if (*p != '0' || significant)
        {
            significant = true;
            if (point)
                break;
            ++place;
        }
        else if (point)
            --place;
    }
    while (p != end && *p != 'e' && *p != 'E')
        ++p;
    int64_t written = 0;
    if (p != end)
    {
        const bool negative = p[1] == '-';
        for (p += p[1] == '-' || p[1] == '+' ? 2 : 1; p != end && IsDigit(*p); ++p)
            written = std::min<int64_t>(written * 10 + (*p - '0'), int64_t{1} << 40);
        if (negative)
            written = -written;
    }
    return place + written > 0;
}

// The reads below of the text up to stop (null: up to its terminator).
NumberRead<double> ReadDoubleUpTo(const char* text, const char* stop, double minimum, double maximum)
{
    if (text == nullptr)
        return Held(0.0, NumberStatus::NoNumber, minimum, maximum);
    const char* start = SkipSpace(text);
    const char* p = start;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    const Decimal decimal = ScanCommonDecimal(p);
    const char* end = decimal.end;
    if (end == p)
        return Held(0.0, NumberStatus::NoNumber, minimum, maximum);
    if (decimal.isShort)
        return Held(negative ? -decimal.value : decimal.value, StatusAfter(end, stop), minimum, maximum);
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(p, end, value, std::chars_format::general);
    NumberStatus status = StatusAfter(result.ec == std::errc() ? result.ptr : end, stop);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too small to tell from 0 reads as 0; too large saturates.
        if (!BeyondLargest(p, end))
            value = 0.0;
        else
        {
            value = std::numeric_limits<double>::max();
            status = NumberStatus::Clamped;
        }
    }
    if (negative)
        value = -value;
    const NumberRead<double> held = Held(value, status, minimum, maximum);
    return {held.value, status == NumberStatus::Clamped ? status : held.status};
}

NumberRead<float> ReadFloatUpTo(const char* text, const char* stop, float minimum, float maximum)
{
    const NumberRead<double> read = ReadDoubleUpTo(text, stop, -DBL_MAX, DBL_MAX);
    NumberStatus status = read.status;
    double value = read.value;
    if (std::fabs(value) > std::numeric_limits<float>::max())
    {
        value = std::copysign(static_cast<double>(std::numeric_limits<float>::max()), value);
        status = NumberStatus::Clamped;
    }
    const NumberRead<float> held = Held(static_cast<float>(value), status, minimum, maximum);
    return {held.value, status == NumberStatus::Clamped ? status : held.status};
}

NumberRead<int32_t> ReadIntegerUpTo(const char* text, const char* stop, int32_t minimum, int32_t maximum)
{
    const NumberRead<double> read = ReadDoubleUpTo(text, stop, -DBL_MAX, DBL_MAX);
    const double whole = std::trunc(read.value);
    NumberStatus status = read.status;
    if (status == NumberStatus::Exact && whole != read.value)
        status = NumberStatus::Fraction;
    if (whole < INT32_MIN || whole > INT32_MAX)
    {
        const int32_t end = whole < 0.0 ? INT32_MIN : INT32_MAX;
        return {Held(end, NumberStatus::Clamped, minimum, maximum).value, NumberStatus::Clamped};
    }
    const NumberRead<int32_t> held = Held(static_cast<int32_t>(whole), status, minimum, maximum);
    return {held.value, status == NumberStatus::Clamped ? status : held.status};
}

} // namespace

NumberRead<double> ReadDouble(const char* text, double minimum, double maximum)
{
    return ReadDoubleUpTo(text, nullptr, minimum, maximum);
}

NumberRead<float> ReadFloat(const char* text, float minimum, float maximum)
{
    return ReadFloatUpTo(text, nullptr, minimum, maximum);
}

NumberRead<int32_t> ReadInteger(const char* text, int32_t minimum, int32_t maximum)
{
    return ReadIntegerUpTo(text, nullptr, minimum, maximum);
}

NumberRead<double> ReadDoubleBefore(const char* text, const char* stop)
{
    return ReadDoubleUpTo(text, stop, -DBL_MAX, DBL_MAX);
}

NumberRead<float> ReadFloatBefore(const char* text, const char* stop)
{
    return ReadFloatUpTo(text, stop, -FLT_MAX, FLT_MAX);
}

NumberRead<int32_t> ReadIntegerBefore(const char* text, const char* stop)
{
    return ReadIntegerUpTo(text, stop, INT32_MIN, INT32_MAX);
}

const char* NumberStatusText(NumberStatus status)
{
    switch (status)
    {
    case NumberStatus::Exact:
        return "";
    case NumberStatus::Trailing:
        return "has characters after the number";
    case NumberStatus::NoNumber:
        return "is no number";
    case NumberStatus::Clamped:
        return "is out of range";
    case NumberStatus::Fraction:
        return "has a fraction, which was dropped";
    }
    return "";
}

} // namespace qorv
