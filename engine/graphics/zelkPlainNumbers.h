// The parser's plain number readers: decimals and integers read in place from a line's or a
// file's bytes, bit for bit as the library reads them, for the spellings they take (anything else
// is refused, nothing written, for the caller to read another way). Header-only so that a reader
// of many numbers (the scene loader) has them inlined; zelkTextParser is their home.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>

// Ten to the power of minus each count of decimals a plain decimal may have, as the nearest doubles.
inline constexpr double kZelkTenths[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,
                                         1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13,
                                         1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19};

// Ten to the power of each count of decimals a decimal of at most kZelkFloatDigits digits may have.
inline constexpr uint32_t kZelkFloatDigits = 7;
inline constexpr float kZelkTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
static_assert(std::size(kZelkTens) == kZelkFloatDigits + 1);

// The bits of a double below a float's precision, and their value halfway between two floats.
inline constexpr uint64_t kZelkBelowFloat = (uint64_t{1} << 29) - 1;
inline constexpr uint64_t kZelkFloatHalfway = uint64_t{1} << 28;
// How far (in the double's last bits) the double product may lie from the decimal's exact value.
inline constexpr uint64_t kZelkProductSlack = 4;

// The float nearest the decimal from first to end (digits with an optional point), exactly:
// taken where the quick product lies too near a halfway point between two floats to round alone.
float ZelkExactDecimal(const char* first, const char* end);

// A number of a value spelt as a parenthesised list, "(1.5,-2,3.25)": its end is checked by its
// reader against the one separator it must be, which runs on into no number.
struct zelkPlainListItem
{
    static bool DigitWithin(const char*) { return true; }
    static bool At(const char* p, char c) { return *p == c; }
    static bool RunsOnWithin(const char*) { return false; }
};

// A plain decimal without a sign at text, within the value, read as ReadLineFloat reads it:
// digits with an optional point, not followed by a letter, a digit or a point, of at most 19
// digits worth at most 2^53 without the point. Past 7 digits, the digits and their product with
// the power of ten are doubles within two of their last bits of the exact value (the power of
// ten rounded, the product rounded), so the float nearest the product is the float nearest the
// decimal unless the product lies that near a halfway point between two floats, which is then
// read exactly. The decimal's value lies between 1e-19 and 2^53, where floats and doubles are
// normal. False (nothing read) for anything else.
template <typename Limit>
[[gnu::always_inline]] inline bool ZelkReadPlainUnsignedFloat(const char*& text, const Limit& limit,
                                                              float& out)
{
    const char* p = text;
    // More than 19 digits may overflow the sum's bits, but are refused below.
    uint64_t digits = 0;
    const char* first = p;
    for (uint32_t d;
         limit.DigitWithin(p) && (d = static_cast<uint32_t>(static_cast<unsigned char>(*p)) - '0') < 10; ++p)
        digits = digits * 10 + d;
    const char* point = p;
    int32_t after = 0;
    if (limit.At(p, '.'))
    {
        ++p;
        for (uint32_t d;
             limit.DigitWithin(p) && (d = static_cast<uint32_t>(static_cast<unsigned char>(*p)) - '0') < 10;
             ++p)
            digits = digits * 10 + d;
        after = static_cast<int32_t>(p - point) - 1;
    }
    // Up to 15 digits are worth less than 2^53.
    const uint32_t count = static_cast<uint32_t>(point - first) + static_cast<uint32_t>(after);
    if ((count - 1 > 14u && (count - 1 > 18u || digits > (uint64_t{1} << 53))) || limit.RunsOnWithin(p))
        return false;
    // Up to 7 digits and their power of ten are floats exactly, so one float division rounds the
    // decimal as the library does, quicker than the product and its test.
    if (count <= kZelkFloatDigits)
    {
        out = static_cast<float>(static_cast<int32_t>(digits)) / kZelkTens[after];
        text = p;
        return true;
    }
    const double product = static_cast<double>(static_cast<int64_t>(digits)) * kZelkTenths[after];
    const uint64_t below = std::bit_cast<uint64_t>(product) & kZelkBelowFloat;
    out = below - (kZelkFloatHalfway - kZelkProductSlack) <= 2 * kZelkProductSlack
              ? ZelkExactDecimal(first, p)
              : static_cast<float>(product);
    text = p;
    return true;
}

// The same with an optional '-' first. The sign is a branch of its own: carried through the
// reading as a flag, it cost more instructions and a longer chain of them.
template <typename Limit>
[[gnu::always_inline]] inline bool ZelkReadPlainFloat(const char*& text, const Limit& limit, float& out)
{
    if (!limit.At(text, '-')) [[likely]]
        return ZelkReadPlainUnsignedFloat(text, limit, out);
    const char* p = text + 1;
    float value = 0.0f;
    if (!ZelkReadPlainUnsignedFloat(p, limit, value))
        return false;
    out = -value;
    text = p;
    return true;
}

// A plain decimal integer at text, within the value, read as ReadLineInt reads it: an optional
// '-' and at most 18 digits. False (nothing read) for anything else.
template <typename Limit>
[[gnu::always_inline]] inline bool ZelkReadPlainInt(const char*& text, const Limit& limit, int32_t& out)
{
    const char* p = text;
    const bool negative = limit.At(p, '-');
    p += negative ? 1 : 0;
    const char* first = p;
    // More than 18 digits may overflow the sum's bits, but are refused below.
    uint64_t value = 0;
    for (uint32_t d;
         limit.DigitWithin(p) && (d = static_cast<uint32_t>(static_cast<unsigned char>(*p)) - '0') < 10; ++p)
        value = value * 10 + d;
    if (static_cast<size_t>(p - first) - 1 > 17u)
        return false;
    out = static_cast<int32_t>(negative ? 0 - value : value);
    text = p;
    return true;
}

// A value spelt "(a,b,c)", as many plain numbers as places (all given), read with p moved past
// its ')': a number's end is tested once, against the separator it must be. False, nothing
// written and p unmoved, for any other spelling. The byte after ')' is the caller's to judge.
template <typename T, size_t N>
[[gnu::always_inline]] inline bool ZelkReadPlainList(const char*& p, T* const (&places)[N])
{
    static_assert(N >= 1 && N <= 4, "one to four numbers");
    if (*p != '(')
        return false;
    const char* q = p + 1;
    T values[N];
#pragma GCC unroll 4
    for (size_t n = 0; n < N; ++n)
    {
        bool read = false;
        if constexpr (std::is_same_v<T, float>)
            read = ZelkReadPlainFloat(q, zelkPlainListItem{}, values[n]);
        else
            read = ZelkReadPlainInt(q, zelkPlainListItem{}, values[n]);
        if (!read || *q != (n + 1 == N ? ')' : ','))
            return false;
        ++q;
    }
#pragma GCC unroll 4
    for (size_t n = 0; n < N; ++n)
        *places[n] = values[n];
    p = q;
    return true;
}
