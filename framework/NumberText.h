// Numbers read from outside text: data files, profiles, Config.ini, the command line. Every
// reader of a number in the program goes through these, so the same text gives the same
// value everywhere.
//
// A number is a decimal number as atof reads it ("12", "-.5", "1e3") after leading blanks;
// what follows it is ignored, and text that holds none gives 0 ("nan", "inf" and hexadecimal
// included). An integer is that number without its fraction, so "1e3" is 1000 whether it is
// read as an integer or as a float. The value is then held to [minimum, maximum] (a number
// beyond even the type's range saturates at its end first), so it is always finite and in
// range. The status says what the caller may want to report.
#pragma once

#include <cfloat>
#include <cstdint>

namespace qorv
{

enum class NumberStatus : int32_t
{
    Exact = 0,    // a number and nothing else but blanks
    Trailing = 1, // a number followed by other characters, which were ignored
    NoNumber = 2, // no number at all ("", "abc", "nan", "inf"): the value is 0 held to the range
    Clamped = 3,  // a number beyond the range: the value is the nearest end of it
    Fraction = 4, // an integer read from a number with a fraction, which was dropped
};

template <class T> struct NumberRead
{
    T value;
    NumberStatus status;

    bool IsExact() const { return status == NumberStatus::Exact; }
};

NumberRead<int32_t> ReadInteger(const char* text, int32_t minimum = INT32_MIN, int32_t maximum = INT32_MAX);
NumberRead<float> ReadFloat(const char* text, float minimum = -FLT_MAX, float maximum = FLT_MAX);
NumberRead<double> ReadDouble(const char* text, double minimum = -DBL_MAX, double maximum = DBL_MAX);

// The same reads, over the whole range of the type, of a text that ends at stop, where a
// tuple's element ends: stop points at a character that no number nor blank holds ("," or
// ")" in the text itself, or its terminator). The element is read where it lies, as a copy of
// it up to stop would be read.
NumberRead<int32_t> ReadIntegerBefore(const char* text, const char* stop);
NumberRead<float> ReadFloatBefore(const char* text, const char* stop);
NumberRead<double> ReadDoubleBefore(const char* text, const char* stop);

// The common spelling of a decimal without its sign, read in one pass where it lies: 1 to 15
// digits in all (leading zeros included) with at most one point among them and no exponent
// after them. Returns the end of its digits, value then the number the reads above give it
// (the digits' whole number, held exactly, divided once by the point's power of ten); null,
// value untouched, for any other spelling, whose read the reads above tell. A reader of many
// elements that end right after their digits takes them without a second look for their end.
namespace number_text
{
constexpr int kMaxPower = 22;
constexpr int kMaxDigits = 15;
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
} // namespace number_text

inline const char* ReadShortDecimal(const char* text, double& value)
{
    // Only where double arithmetic rounds each operation to double.
    if (FLT_EVAL_METHOD != 0)
        return nullptr;
    const char* p = text;
    const char* point = nullptr;
    uint64_t mantissa = 0;
    for (;; ++p)
    {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (digit <= 9)
            mantissa = mantissa * 10 + digit;
        else if (*p == '.' && point == nullptr)
            point = p;
        else
            break;
    }
    const auto count = (p - text) - (point != nullptr);
    if (count == 0 || count > number_text::kMaxDigits || *p == 'e' || *p == 'E')
        return nullptr;
    const double whole = static_cast<double>(mantissa);
    value = point == nullptr ? whole : whole / number_text::kPowers[p - point - 1];
    return p;
}

// For reports: "" for Exact, else "has characters after the number", "is no number", "is
// out of range" or "has a fraction, which was dropped".
const char* NumberStatusText(NumberStatus status);

} // namespace qorv
