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

// For reports: "" for Exact, else "has characters after the number", "is no number", "is
// out of range" or "has a fraction, which was dropped".
const char* NumberStatusText(NumberStatus status);

} // namespace qorv
