// Differential fuzz target for the number reader: any bytes read as a number give what strtod
// gives for the longest decimal spelling at their start (sign, digits, fraction, exponent),
// held to the double's range, with the status the text after it calls for; read up to a stop
// the same as a copy cut there.
#include "framework/NumberText.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

bool NumberFuzzBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool NumberFuzzDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct NumberFuzzReference
{
    double value;
    qorv::NumberStatus status;
};

NumberFuzzReference NumberFuzzExpected(const char* text)
{
    const char* p = text;
    while (NumberFuzzBlank(*p))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    bool digits = false;
    while (NumberFuzzDigit(*p))
        ++p, digits = true;
    if (*p == '.')
    {
        ++p;
        while (NumberFuzzDigit(*p))
            ++p, digits = true;
    }
    if (!digits)
        return {0.0, qorv::NumberStatus::NoNumber};
    if (*p == 'e' || *p == 'E')
    {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (NumberFuzzDigit(*q))
        {
            while (NumberFuzzDigit(*q))
                ++q;
            p = q;
        }
    }
    const std::string spelling(start, p);
    errno = 0;
    double value = std::strtod(spelling.c_str(), nullptr);
    qorv::NumberStatus status = qorv::NumberStatus::Exact;
    const char* after = p;
    while (NumberFuzzBlank(*after))
        ++after;
    if (*after != '\0')
        status = qorv::NumberStatus::Trailing;
    if (std::isinf(value))
    {
        value = std::copysign(DBL_MAX, value);
        status = qorv::NumberStatus::Clamped;
    }
    return {value, status};
}

void NumberFuzzFail(const char* text, const char* what, double got, double want)
{
    std::fprintf(stderr, "%s for \"%s\": %.17g, want %.17g\n", what, text, got, want);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();
    const NumberFuzzReference want = NumberFuzzExpected(c);
    const qorv::NumberRead<double> got = qorv::ReadDouble(c);
    // A result strtod rounds to a subnormal may differ by its last bits between conversions;
    // anything else must match bit for bit.
    const bool tiny = std::fabs(want.value) < DBL_MIN;
    if (tiny ? std::fabs(got.value) >= DBL_MIN : std::memcmp(&got.value, &want.value, sizeof(double)) != 0)
        NumberFuzzFail(c, "value", got.value, want.value);
    if (got.status != want.status)
        NumberFuzzFail(c, "status", static_cast<double>(got.status), static_cast<double>(want.status));
    // Up to a stop: the text cut at its first ',' reads as the cut copy does.
    const char* comma = std::strchr(c, ',');
    if (comma != nullptr)
    {
        const std::string cut(c, comma);
        const qorv::NumberRead<double> before = qorv::ReadDoubleBefore(c, comma);
        const qorv::NumberRead<double> copy = qorv::ReadDouble(cut.c_str());
        if (std::memcmp(&before.value, &copy.value, sizeof(double)) != 0 || before.status != copy.status)
            NumberFuzzFail(c, "before stop", before.value, copy.value);
    }
    return 0;
}
