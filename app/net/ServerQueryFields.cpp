/*
 * Writes and reads numbered fields inside one zero-terminated text, and recognises the two
 * datagrams of the server query. Writers and readers build a field's opening bytes with the same
 * helper, so the two sides can't drift apart. Appending finds the text's end by its zero and
 * checks the room before it writes; reading scans for the opening and takes what lies before the
 * next 0xFF. Nothing is kept between calls.
 */
#include "app/net/ServerQueryFields.h"

#include <cstdio>
#include <cstring>

namespace qorv
{
namespace
{

constexpr char kFieldEnd = '\xFF';
constexpr char kSeparator = '\xFE';

// The field's opening: 0xFF, the kind, 0xFE, the key, 0xFE. Its length.
size_t FieldOpening(char kind, int32_t key, char (&out)[24])
{
    // The longest opening is 15 characters, four fixed bytes and the 11 of -2147483648, so 24
    // bytes hold it with its zero.
    const int written = std::snprintf(out, sizeof out, "%c%c%c%d%c", kFieldEnd, kind, kSeparator, key, kSeparator);
    return written > 0 ? static_cast<size_t>(written) : 0;
}

bool Append(char* target, size_t capacity, char kind, int32_t key, const char* value, size_t valueLength)
{
    if (target == nullptr)
        return false;
    const void* zero = std::memchr(target, '\0', capacity);
    if (zero == nullptr)
        return false;
    const size_t used = static_cast<size_t>(static_cast<const char*>(zero) - target);
    char opening[24];
    const size_t openingLength = FieldOpening(kind, key, opening);
    // The value plus the opening and the closing 0xFF. After the 16-character reply tag, key 4
    // with value 7 has an opening of 5, so length is 7 and 16 + 7 + 1 = 24 bytes are needed. The
    // test comes before the first write, which keeps target unchanged on failure.
    const size_t length = openingLength + valueLength + 1;
    if (used + length + 1 > capacity)
        return false;
    char* end = target + used;
    std::memcpy(end, opening, openingLength);
    std::memcpy(end + openingLength, value, valueLength);
    end[openingLength + valueLength] = kFieldEnd;
    end[length] = '\0';
    return true;
}

// The value's first byte and length in answer, or false.
bool FindValue(const char* answer, size_t size, char kind, int32_t key, const char*& value, size_t& length)
{
    if (answer == nullptr)
        return false;
    const void* zero = std::memchr(answer, '\0', size);
    const size_t textLength = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - answer) : size;
    char opening[24];
    const size_t openingLength = FieldOpening(kind, key, opening);
    const char* end = answer + textLength;
    // Tries each position while a whole opening still fits, so memcmp stays inside the text. The
    // 0xFE after the key makes the match exact: a search for key 3 does not stop at key 30.
    for (const char* at = answer; static_cast<size_t>(end - at) >= openingLength; ++at)
    {
        if (std::memcmp(at, opening, openingLength) != 0)
            continue;
        const char* start = at + openingLength;
        const void* close = std::memchr(start, kFieldEnd, static_cast<size_t>(end - start));
        if (close == nullptr)
            return false;
        value = start;
        length = static_cast<size_t>(static_cast<const char*>(close) - start);
        return true;
    }
    return false;
}

} // namespace

bool AppendIntField(char* target, size_t capacity, int32_t key, int32_t value)
{
    char digits[16];
    const int written = std::snprintf(digits, sizeof digits, "%d", value);
    return written > 0 && Append(target, capacity, '1', key, digits, static_cast<size_t>(written));
}

bool AppendTextField(char* target, size_t capacity, int32_t key, const char* text)
{
    const char* value = text != nullptr ? text : "";
    return Append(target, capacity, '2', key, value, std::strlen(value));
}

int32_t ReadIntField(const char* answer, size_t size, int32_t key, int32_t defaultValue)
{
    const char* value = nullptr;
    size_t length = 0;
    if (!FindValue(answer, size, '1', key, value, length))
        return defaultValue;
    size_t at = 0;
    const bool negative = length > 0 && value[0] == '-';
    if (negative)
        at = 1;
    // An empty value or a lone minus sign is not a number.
    if (at == length)
        return defaultValue;
    int64_t number = 0;
    for (; at < length; ++at)
    {
        if (value[at] < '0' || value[at] > '9')
            return defaultValue;
        number = number * 10 + (value[at] - '0');
        // Stops long digit runs before the 64-bit number can overflow. The limit is 2147483648,
        // one above INT32_MAX, so that -2147483648 can still be read; without the sign that value
        // is refused by the range check below.
        if (number > int64_t{INT32_MAX} + 1)
            return defaultValue;
    }
    if (negative)
        number = -number;
    if (number > INT32_MAX || number < INT32_MIN)
        return defaultValue;
    return static_cast<int32_t>(number);
}

const char* ReadTextField(const char* answer, size_t size, int32_t key, const char* defaultValue,
                          char (&out)[kServerValueSize])
{
    const char* value = nullptr;
    size_t length = 0;
    if (!FindValue(answer, size, '2', key, value, length))
        return defaultValue;
    if (length > kServerValueSize - 1)
        length = kServerValueSize - 1;
    std::memcpy(out, value, length);
    out[length] = '\0';
    return out;
}

bool IsSearchRequest(const uint8_t* data, size_t size)
{
    // The zero is part of the comparison, so a longer word that merely starts with the search text
    // is refused. Bytes after the zero are ignored, which lets the sender pad its request.
    const size_t length = std::strlen(kServerSearchText) + 1;
    return data != nullptr && size >= length && std::memcmp(data, kServerSearchText, length) == 0;
}

bool StoreServerAnswer(const uint8_t* data, size_t size, const char* host, char (&answer)[kServerAnswerSize])
{
    const size_t tagLength = std::strlen(kServerReplyTag);
    if (data == nullptr || size < tagLength || std::memcmp(data, kServerReplyTag, tagLength) != 0)
        return false;
    // Leaves a byte for the zero: 512 bytes without one are cut to 511.
    const size_t limit = size < kServerAnswerSize - 1 ? size : kServerAnswerSize - 1;
    const void* zero = std::memchr(data, '\0', limit);
    const size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : limit;
    std::memcpy(answer, data, length);
    // Clears the rest of the caller's buffer, which may hold anything, and so gives the text the
    // zero that AppendTextField looks for.
    std::memset(answer + length, 0, kServerAnswerSize - length);
    // Left out when it does not fit: the answer is still a server found.
    AppendTextField(answer, kServerAnswerSize, kServerAddressKey, host);
    return true;
}

} // namespace qorv
