/*
 * Each specialisation widens its value to one of a few kinds and passes it to a shared helper. The
 * helper first rewrites the format to suit that kind, because a mismatch between format and
 * argument in a variadic call is undefined behaviour. Only a format that passes reaches snprintf,
 * and the text then goes to the target without its terminating zero.
 */
#include "framework/FormatStringEx.h"

#include "framework/DialogAssert.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace qorv
{

namespace
{

constexpr size_t kTempBufferSize = 512;

// The form in which a value reaches snprintf after widening, which decides the conversions it may
// take.
enum class ValueKind
{
    Int,
    Size,
    Text,
    Double
};

bool conversionFits(char conversion, ValueKind kind)
{
    switch (kind)
    {
    case ValueKind::Int:
        return std::strchr("diouxXc", conversion) != nullptr;
    // Unlike Int, this leaves out "c", which takes no size modifier.
    case ValueKind::Size:
        return std::strchr("diouxX", conversion) != nullptr;
    case ValueKind::Text:
        return conversion == 's';
    case ValueKind::Double:
        return std::strchr("fFeEgGaA", conversion) != nullptr;
    }
    return false;
}

// Copies the format with the length modifier of its one conversion replaced by the one
// the value is passed with. False when the format does not fit the value.
bool fitFormat(const std::string& format, ValueKind kind, std::string& fitted)
{
    fitted.clear();
    bool converted = false;
    for (size_t i = 0; i < format.size(); ++i)
    {
        fitted += format[i];
        if (format[i] != '%')
            continue;
        // "%%" is copied whole and does not count as the conversion.
        if (i + 1 < format.size() && format[i + 1] == '%')
        {
            fitted += format[++i];
            continue;
        }
        // A second conversion would read an argument that is never passed.
        if (converted)
            return false;
        ++i;
        while (i < format.size() && std::strchr("-+ #0'", format[i]) != nullptr)
            fitted += format[i++];
        // "*" is not taken here, so in "%*d" it reaches the conversion check and is refused; it
        // would need an argument of its own.
        while (i < format.size() && (std::isdigit(static_cast<unsigned char>(format[i])) || format[i] == '.'))
            fitted += format[i++];
        // The caller's length modifier is dropped, since it may not match the widened value: "%ld"
        // for an int becomes "%d".
        while (i < format.size() && std::strchr("hlLqjzZt", format[i]) != nullptr)
            ++i;
        // Also refuses a format that ends inside a conversion, such as a lone "%" at the end.
        if (i >= format.size() || !conversionFits(format[i], kind))
            return false;
        char conversion = format[i];
        // The value is an unsigned size_t, so "%d" and "%lu" both become "%zu", while "%x" becomes
        // "%zx".
        if (kind == ValueKind::Size)
        {
            fitted += 'z';
            if (conversion == 'd' || conversion == 'i')
                conversion = 'u';
        }
        fitted += conversion;
        converted = true;
    }
    // A format with no conversion passes too: its text is written and the value ignored.
    return true;
}

template <class Passed>
uint64_t formatPassed(const std::string& format, ValueKind kind, Passed value,
                      const SafePointer<OutBuffer>& target)
{
    std::string fitted;
    const bool fits = fitFormat(format, kind, fitted);
    DIALOG_ASSERT_TEXT(fits, "formatStringEx: Format '" << format << "' does not fit the value");
    if (!fits)
        return 0;
    char text[kTempBufferSize];
    // The result is the length the full text needs, even when the buffer held less; a negative one
    // means an error, and nothing is written.
    const int needed = std::snprintf(text, sizeof text, fitted.c_str(), value);
    if (needed < 0)
        return 0;
    DIALOG_ASSERT_TEXT(static_cast<size_t>(needed) < kTempBufferSize,
                       "formatStringEx: Temp buffer overflow, more than '" << kTempBufferSize
                                                                           << "' characters required!");
    // Of a text needing 600 characters 511 are written, the last byte of the buffer being the
    // terminating zero.
    const size_t length = static_cast<size_t>(needed) < kTempBufferSize ? needed : kTempBufferSize - 1;
    return target->write(text, length);
}

} // namespace

template <>
uint64_t formatStringEx(const std::string& format, const char& value, const SafePointer<OutBuffer>& target)
{
    // Going through signed char gives the same number whether the platform's plain char is signed
    // or not: byte 0xE9 prints as -23 with "%d".
    return formatPassed(format, ValueKind::Int, static_cast<int>(static_cast<signed char>(value)), target);
}

template <>
uint64_t formatStringEx(const std::string& format, const signed char& value,
                        const SafePointer<OutBuffer>& target)
{
    return formatPassed(format, ValueKind::Int, static_cast<int>(value), target);
}

template <>
uint64_t formatStringEx(const std::string& format, const unsigned char& value,
                        const SafePointer<OutBuffer>& target)
{
    return formatPassed(format, ValueKind::Int, static_cast<int>(value), target);
}

template <>
uint64_t formatStringEx(const std::string& format, const short& value, const SafePointer<OutBuffer>& target)
{
    return formatPassed(format, ValueKind::Int, static_cast<int>(value), target);
}

template <>
uint64_t formatStringEx(const std::string& format, const unsigned short& value,
                        const SafePointer<OutBuffer>& target)
{
    return formatPassed(format, ValueKind::Int, static_cast<int>(value), target);
}

template <>
uint64_t formatStringEx(const std::string& format, const int& value, const SafePointer<OutBuffer>& target)
{
    return formatPassed(format, ValueKind::Int, value, target);
}

template <>
uint64_t formatStringEx(const std::string& format, const size_t& value, const SafePointer<OutBuffer>& target)
{
    return formatPassed(format, ValueKind::Size, value, target);
}

template <>
uint64_t formatStringEx(const std::string& format, const char* const& value,
                        const SafePointer<OutBuffer>& target)
{
    // A null text is written as an empty one, because passing null to "%s" is undefined.
    return formatPassed(format, ValueKind::Text, value ? value : "", target);
}

template <>
uint64_t formatStringEx(const std::string& format, const float& value, const SafePointer<OutBuffer>& target)
{
    return formatPassed(format, ValueKind::Double, static_cast<double>(value), target);
}

template <>
uint64_t formatStringEx(const std::string& format, const double& value, const SafePointer<OutBuffer>& target)
{
    return formatPassed(format, ValueKind::Double, value, target);
}

} // namespace qorv
