// Formats one value printf style through a 512-byte temporary and writes the text to a
// buffer. A text longer than 511 characters is reported and cut to 511.
#pragma once

#include "framework/OutBuffer.h"
#include "framework/SafePointer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

// Defined for char, signed char, unsigned char, short, unsigned short, int, size_t,
// const char*, float and double; small integers are widened to int and float to double.
// Sizes and pointers are passed at their full width: the format's length modifier is
// fitted to the value, and a format that does not fit the value (a second conversion,
// a "*" width, a conversion of another kind) is reported and writes nothing.
// Returns what the target accepted.
template <class T>
uint64_t formatStringEx(const std::string& format, const T& value, const SafePointer<OutBuffer>& target);

template <>
uint64_t formatStringEx(const std::string& format, const char& value, const SafePointer<OutBuffer>& target);
template <>
uint64_t formatStringEx(const std::string& format, const signed char& value,
                        const SafePointer<OutBuffer>& target);
template <>
uint64_t formatStringEx(const std::string& format, const unsigned char& value,
                        const SafePointer<OutBuffer>& target);
template <>
uint64_t formatStringEx(const std::string& format, const short& value, const SafePointer<OutBuffer>& target);
template <>
uint64_t formatStringEx(const std::string& format, const unsigned short& value,
                        const SafePointer<OutBuffer>& target);
template <>
uint64_t formatStringEx(const std::string& format, const int& value, const SafePointer<OutBuffer>& target);
template <>
uint64_t formatStringEx(const std::string& format, const size_t& value, const SafePointer<OutBuffer>& target);
template <>
uint64_t formatStringEx(const std::string& format, const char* const& value,
                        const SafePointer<OutBuffer>& target);
template <>
uint64_t formatStringEx(const std::string& format, const float& value, const SafePointer<OutBuffer>& target);
template <>
uint64_t formatStringEx(const std::string& format, const double& value, const SafePointer<OutBuffer>& target);

} // namespace qorv
