#include "engine/graphics/zelkTextParser.h"

#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkPlainNumbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

[[gnu::cold, gnu::noinline]] float ZelkExactDecimal(const char* first, const char* end)
{
    float value = 0.0f;
    std::from_chars(first, end, value);
    return value;
}

namespace
{

unsigned char Upper(const unsigned char (&upper)[256], char c)
{
    return upper[static_cast<unsigned char>(c)];
}

// A bit of the line's key mask for a key by its first two characters, case aside: a keyword
// whose bit the line lacks is none of its keys.
uint64_t KeyBit(const unsigned char (&upper)[256], const char* key, size_t length)
{
    const unsigned first = length > 0 ? Upper(upper, key[0]) : 0u;
    const unsigned second = length > 1 ? Upper(upper, key[1]) : 0u;
    return uint64_t{1} << ((first * 7u + second) & 63u);
}

// Whether the key of length characters is the keyword, case aside.
bool KeyIs(const unsigned char (&upper)[256], const char* key, size_t length, const char* keyword)
{
    for (size_t i = 0; i < length; ++i)
    {
        const char k = keyword[i];
        if (k == '\0' || (key[i] != k && Upper(upper, key[i]) != Upper(upper, k)))
            return false;
    }
    return keyword[length] == '\0';
}

// The line scans read eight bytes at a time as one word, its first byte the lowest.
static_assert(std::endian::native == std::endian::little, "the line scans need a little-endian word");
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of each byte of word that equals c. Exact up to the lowest such byte; a borrow
// may mark bytes above it, so only the lowest mark is to be used.
uint64_t MatchBytes(uint64_t word, unsigned char c)
{
    const uint64_t x = word ^ (kEveryByte * c);
    return (x - kEveryByte) & ~x & kHighBits;
}

// The first byte among count bytes that is a or b, or null: eight bytes at a time while they
// lie within count, cheaper than a library call over the few bytes of a line's parts.
const char* FindLineByte(const char* bytes, size_t count, char a, char b)
{
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= count; i += sizeof(uint64_t))
    {
        const uint64_t word = ZelkTextWord(bytes + i);
        const uint64_t found = MatchBytes(word, static_cast<unsigned char>(a)) |
                               MatchBytes(word, static_cast<unsigned char>(b));
        if (found != 0)
            return bytes + i + (std::countr_zero(found) >> 3);
    }
    for (; i < count; ++i)
    {
        if (bytes[i] == a || bytes[i] == b)
            return bytes + i;
    }
    return nullptr;
}

const char* FindLineByte(const char* bytes, size_t count, char c)
{
    return FindLineByte(bytes, count, c, c);
}

// A number as strtof reads it, up to limit: plain decimals by the faster std::from_chars
// (rounded alike), anything else (blanks, a sign '+', hexadecimal, infinities and NaNs, a
// value out of range, a number running into letters) by strtof itself.
float ReadLineFloat(const char* text, const char* limit, char** end)
{
    const char* digits = text + (text < limit && *text == '-' ? 1 : 0);
    if (digits < limit && ((*digits >= '0' && *digits <= '9') || *digits == '.'))
    {
        float value = 0.0f;
        const std::from_chars_result read = std::from_chars(text, limit, value);
        const char next = read.ptr < limit ? *read.ptr : '\0';
        if (read.ec == std::errc() && std::isalnum(static_cast<unsigned char>(next)) == 0 && next != '.')
        {
            *end = const_cast<char*>(read.ptr);
            return value;
        }
    }
    return std::strtof(text, end);
}

// An integer as strtol reads it in base 10, cast as strtol's callers cast it: plain decimals by
// the faster std::from_chars, anything else (blanks, a sign '+', a value out of range) by strtol.
int32_t ReadLineInt(const char* text, const char* limit, char** end)
{
    const char* digits = text + (*text == '-' ? 1 : 0);
    if (*digits >= '0' && *digits <= '9')
    {
        long value = 0;
        const std::from_chars_result read = std::from_chars(text, limit, value);
        if (read.ec == std::errc())
        {
            *end = const_cast<char*>(read.ptr);
            return static_cast<int32_t>(value);
        }
    }
    return static_cast<int32_t>(std::strtol(text, end, 10));
}

// Whether c, the byte after a number, would have ReadLineFloat hand the number to strtof: a
// table for the ASCII bytes, the locale for the rest.
constexpr auto kRunsOnAscii = []
{
    std::array<bool, 0x80> runs{};
    for (size_t c = 0; c < runs.size(); ++c)
        runs[c] = (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '.';
    return runs;
}();

bool RunsOn(unsigned char c)
{
    return c < 0x80 ? kRunsOnAscii[c] : std::isalnum(c) != 0;
}

// Where a value read in place ends: before an end pointer, or at its first byte that a table
// of stop bytes marks (ASCII bytes other than letters, digits, '-' and '.'). A stop is none of
// the bytes a number is made of or runs on into, so a stop table needs no test where the byte
// itself is tested: within a run of digits, for a sign or a point, or for a byte that runs on.
struct PlainBeforeEnd
{
    const char* end;
    bool Within(const char* p) const { return p < end; }
    bool DigitWithin(const char* p) const { return p < end; }
    bool At(const char* p, char c) const { return p < end && *p == c; }
    bool RunsOnWithin(const char* p) const { return p < end && RunsOn(static_cast<unsigned char>(*p)); }
};
struct PlainBeforeStop
{
    const uint8_t* stops;
    bool Within(const char* p) const { return stops[static_cast<unsigned char>(*p)] == 0; }
    static bool DigitWithin(const char*) { return true; }
    static bool At(const char* p, char c) { return *p == c; }
    static bool RunsOnWithin(const char* p) { return RunsOn(static_cast<unsigned char>(*p)); }
};

// Reads a value's numbers in place, as ReadNumbers reads a copy of the value ended where limit
// ends it: a number missing at the end is 0. False, with some places perhaps written, when a
// number is not plain. The cursor is left after the last separator read.
template <typename T, typename Limit, typename ReadPlain>
[[gnu::always_inline]] inline bool ReadPlainNumbers(const char*& cursor, const Limit& limit,
                                                    std::initializer_list<T*> places, ReadPlain read)
{
    cursor += limit.Within(cursor) ? 1 : 0;
#pragma GCC unroll 4
    for (T* out : places)
    {
        if (out == nullptr)
            continue;
        if (!limit.Within(cursor))
            *out = T{};
        else if (!read(cursor, limit, *out))
            return false;
        cursor += limit.Within(cursor) ? 1 : 0;
    }
    return true;
}

// The same over a value ended by a stop byte, with end left at that byte.
template <typename T, typename ReadPlain>
[[gnu::always_inline]] inline bool ReadPlainNumbersTo(const char* value, const uint8_t* stops, const char*& end,
                                                      std::initializer_list<T*> places, ReadPlain read)
{
    const PlainBeforeStop limit{stops};
    if (!ReadPlainNumbers(value, limit, places, read))
        return false;
    while (limit.Within(value))
        ++value;
    end = value;
    return true;
}

// Copies an item upper-cased and cut at its first ')', within size bytes.
void CopyItem(const unsigned char (&upper)[256], char* destination, size_t size, const char* item)
{
    if (destination == nullptr || size == 0)
        return;
    size_t i = 0;
    for (; item[i] != '\0' && item[i] != ')' && i + 1 < size; ++i)
        destination[i] = static_cast<char>(Upper(upper, item[i]));
    destination[i] = '\0';
}

// The next item of text as strtok takes it with the delimiters ',' (and '(' when atParenthesis):
// delimiters before it skipped, the one after it ended; null when none is left. Plain loops:
// the items are a few bytes each, cheaper than a library call.
char* NextItem(char*& cursor, bool atParenthesis)
{
    const auto delimiter = [atParenthesis](char c) { return c == ',' || (atParenthesis && c == '('); };
    while (*cursor != '\0' && delimiter(*cursor))
        ++cursor;
    if (*cursor == '\0')
        return nullptr;
    char* item = cursor;
    while (*cursor != '\0' && !delimiter(*cursor))
        ++cursor;
    if (*cursor != '\0')
        *cursor++ = '\0';
    return item;
}

// One separator character after a number, never past the end.
void SkipOne(const char*& cursor)
{
    if (*cursor != '\0')
        ++cursor;
}

// Reads one number into each given place in turn, past the value's opening character and each
// separator; answers how many places were given.
template <typename T, typename Convert>
int32_t ReadNumbers(const char* cursor, std::initializer_list<T*> places, Convert convert)
{
    SkipOne(cursor);
    int32_t given = 0;
    for (T* out : places)
    {
        if (out == nullptr)
            continue;
        char* end = nullptr;
        *out = convert(cursor, &end);
        cursor = end;
        SkipOne(cursor);
        ++given;
    }
    return given;
}

} // namespace

zelkKeywordSet::zelkKeywordSet(const char* const* names, int32_t count) : mNames(names), mCount(count)
{
    unsigned char upper[256];
    for (int32_t c = 0; c < 256; ++c)
        upper[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (int16_t& slot : mSlots)
        slot = -1;
    for (int32_t i = 0; i < count && i < kMaxKeywords; ++i)
    {
        const size_t length = std::strlen(names[i]);
        mLengths[i] = static_cast<uint8_t>(std::min<size_t>(length, UINT8_MAX));
        std::memcpy(&mHeads[i], names[i], std::min(length, sizeof(mHeads[i])));
        uint32_t slot = Hash(upper, names[i], length) % kSlots;
        while (mSlots[slot] >= 0)
            slot = (slot + 1) % kSlots;
        mSlots[slot] = static_cast<int16_t>(i);
    }
}

uint32_t zelkKeywordSet::Hash(const unsigned char (&upper)[256], const char* key, size_t length)
{
    // The length and the first two and last characters tell the keywords apart well enough for
    // a short probe, without a loop over every character of every key.
    if (length == 0)
        return 0;
    const uint32_t first = upper[static_cast<unsigned char>(key[0])];
    const uint32_t second = upper[static_cast<unsigned char>(key[length > 1 ? 1 : 0])];
    const uint32_t last = upper[static_cast<unsigned char>(key[length - 1])];
    const uint32_t hash = (static_cast<uint32_t>(length) * 0x9E3779B1u) ^ (first * 0x85EBCA77u) ^
                          (second * 0xC2B2AE3Du) ^ (last * 0x27D4EB2Fu);
    return hash ^ (hash >> 16);
}

int32_t zelkKeywordSet::Find(const unsigned char (&upper)[256], const char* key, size_t length) const
{
    for (uint32_t slot = Hash(upper, key, length) % kSlots;; slot = (slot + 1) % kSlots)
    {
        const int32_t index = mSlots[slot];
        if (index < 0)
            return -1;
        if (KeyIs(upper, key, length, mNames[index]))
            return index;
    }
}

int32_t zelkKeywordSet::FindPadded(const unsigned char (&upper)[256], const char* key, size_t length) const
{
    if (length == 0 || length > sizeof(uint64_t))
        return Find(upper, key, length);
    const uint64_t head = ZelkTextWord(key) & (~uint64_t{0} >> (64 - 8 * length));
    for (uint32_t slot = Hash(upper, key, length) % kSlots;; slot = (slot + 1) % kSlots)
    {
        const int32_t index = mSlots[slot];
        if (index < 0)
            return -1;
        if (static_cast<size_t>(mLengths[index]) == length && (mHeads[index] == head || KeyIs(upper, key, length, mNames[index])))
            return index;
    }
}

zelkTextParser::zelkTextParser()
{
    FillCaseTable();
}

void zelkTextParser::SetData(const char* bytes, int32_t count)
{
    mData = bytes;
    mZeroEnded = false;
    mTailFrom = -1;
    mSize = bytes != nullptr && count > 0 ? count : 0;
    mPosition = 0;
    mState = ZELK_LINE_KEYWORD;
    mLine[0] = '\0';
    mKeyCount = -1;
    mLineLength = -1;
    mToken = nullptr;
    FillCaseTable();
}

void zelkTextParser::FillCaseTable()
{
    for (int32_t c = 0; c < 256; ++c)
        mUpper[c] = static_cast<unsigned char>(std::toupper(c));
}

int32_t zelkTextParser::PeekTail(const char*& bytes, int32_t left)
{
    if (left <= 0)
        return 0;
    if (mTailFrom < 0 || mPosition < mTailFrom)
    {
        std::memcpy(mTail, mData + mPosition, static_cast<size_t>(left));
        std::memset(mTail + left, 0, sizeof(mTail) - static_cast<size_t>(left));
        mTailFrom = mPosition;
    }
    bytes = mTail + (mPosition - mTailFrom);
    return left;
}

void zelkTextParser::SetBuffer(const zelkFileBuffer& buffer)
{
    SetData(reinterpret_cast<const char*>(buffer.data), buffer.size);
    mZeroEnded = buffer.data != nullptr;
}

inline int32_t zelkTextParser::ReadPlainLine(const char* in, int32_t count, int32_t& used)
{
    // Bytes that need a look: the rest are copied, upper-cased within keys. A carriage return,
    // a zero byte, a quote, a comment or a space after a comma make the line one for
    // ClassifyLine, as does a line feed not within count and a block end other than a lone '}'.
    enum : uint8_t
    {
        kPlain,
        kEquals,
        kSpace,
        kFeed,
        kSlash,
        kOther,
    };
    static constexpr auto kKinds = []
    {
        std::array<uint8_t, 256> kinds{};
        kinds['='] = kEquals;
        kinds[' '] = kSpace;
        kinds['\n'] = kFeed;
        kinds['/'] = kSlash;
        kinds['"'] = kinds['\r'] = kinds['\0'] = kOther;
        return kinds;
    }();
    BeginIndex();
    int32_t equalsSeen = 0;
    int32_t key = 0;
    int32_t equals = -1;
    for (int32_t i = 0;; ++i)
    {
        uint8_t kind = kPlain;
        if (equals < 0)
        {
            for (; i < count && (kind = kKinds[static_cast<unsigned char>(in[i])]) == kPlain; ++i)
                mLine[i] = static_cast<char>(mUpper[static_cast<unsigned char>(in[i])]);
        }
        else
        {
            for (; i < count && (kind = kKinds[static_cast<unsigned char>(in[i])]) == kPlain; ++i)
                mLine[i] = in[i];
        }
        if (i >= count)
            return -1;
        mLine[i] = in[i];
        switch (kind)
        {
        case kEquals:
            if (equals < 0)
                equals = i;
            else
                ++equalsSeen;
            break;
        case kSpace:
            if (i > 0 && in[i - 1] == ',')
                return -1;
            if (equals >= 0)
            {
                AddKey(key, equals, i);
                ++equalsSeen;
                key = i + 1;
                equals = -1;
            }
            break;
        case kFeed:
        {
            if (equals >= 0)
            {
                AddKey(key, equals, i);
                ++equalsSeen;
            }
            int32_t length = i;
            while (length > 0 && mLine[length - 1] == ' ')
                --length;
            if (length > 1 && mLine[length - 1] == '}')
                return -1;
            mLine[length] = '\0';
            mLineLength = length;
            used = i + 1;
            mEqualsAfterFirst = equalsSeen - (length > 0 && mLine[0] == '=' ? 1 : 0);
            return length == 0 ? ZELK_LINE_EMPTY : length == 1 && mLine[0] == '}' ? ZELK_LINE_BLOCK_END : ZELK_LINE_KEYWORD;
        }
        case kSlash:
            if (i + 1 < count && in[i + 1] == '/')
                return -1;
            break;
        default:
            return -1;
        }
    }
}

bool zelkTextParser::ReadPlainFloatsTo(const char* value, const uint8_t* stops, const char*& end, float* a, float* b,
                                       float* c)
{
    return ReadPlainNumbersTo(value, stops, end, {a, b, c}, ZelkReadPlainFloat<PlainBeforeStop>);
}

bool zelkTextParser::ReadPlainIntsTo(const char* value, const uint8_t* stops, const char*& end, int32_t* a)
{
    return ReadPlainNumbersTo(value, stops, end, {a}, ZelkReadPlainInt<PlainBeforeStop>);
}

int32_t zelkTextParser::ReadLine()
{
    mKeyCount = -1;
    mLineLength = -1;
    const int32_t left = mSize - mPosition;
    if (left <= 0)
    {
        mPosition = mSize;
        mLine[0] = '\0';
        mState = ZELK_LINE_END;
        return mState;
    }
    const char* start = mData + mPosition;
    // Room is kept for the line feed and the terminator; the rest of a longer line is skipped.
    const int32_t cap = std::min(left, kLineSize - 2);
    // One pass copies the line without its leading blanks (which ClassifyLine would otherwise
    // move the line over), finds its line feed and its first zero byte.
    int32_t lead = 0;
    while (lead < cap && (start[lead] == ' ' || start[lead] == '\t'))
        ++lead;
    // Most lines need none of the normalisation's rarer steps: they are copied, normalised and
    // indexed in one pass.
    int32_t used = 0;
    mState = ReadPlainLine(start + lead, cap - lead, used);
    if (mState >= 0)
    {
        mPosition += lead + used;
        return mState;
    }
    int32_t length = lead;
    int32_t zero = -1;
    // Whole words without a line feed or a zero byte go at once; the rest byte by byte.
    for (; length + static_cast<int32_t>(sizeof(uint64_t)) <= cap; length += static_cast<int32_t>(sizeof(uint64_t)))
    {
        const uint64_t word = ZelkTextWord(start + length);
        if ((MatchBytes(word, '\n') | MatchBytes(word, '\0')) != 0)
            break;
        std::memcpy(mLine + length - lead, &word, sizeof(word));
    }
    for (; length < cap && start[length] != '\n'; ++length)
    {
        const char c = start[length];
        if (c == '\0' && zero < 0)
            zero = length - lead;
        mLine[length - lead] = c;
    }
    const char* feed = length < cap ? start + length
                                    : static_cast<const char*>(std::memchr(start + cap, '\n', static_cast<size_t>(left - cap)));
    if (feed == nullptr)
    {
        // The last line, without a line feed, is not read; it stays in the buffer as it stands.
        std::memcpy(mLine, start, static_cast<size_t>(length));
        mPosition = mSize;
        mLine[length] = '\0';
        mState = ZELK_LINE_END;
        return mState;
    }
    mPosition += static_cast<int32_t>(feed - start) + 1;
    const int32_t copied = length - lead;
    mLine[copied] = '\n';
    mLine[copied + 1] = '\0';
    // A zero byte inside the line ends it as a terminator would.
    mState = ClassifyLine(zero >= 0 ? zero : copied + 1);
    return mState;
}

int32_t zelkTextParser::ClassifyLine(int32_t measured)
{
    mKeyCount = -1;
    size_t length = measured >= 0 ? static_cast<size_t>(measured) : std::strlen(mLine);
    if (length > 0)
        mLine[--length] = '\0';
    if (length > 0 && mLine[length - 1] == '\r')
        mLine[--length] = '\0';
    size_t lead = 0;
    while (lead < length && (mLine[lead] == ' ' || mLine[lead] == '\t'))
        ++lead;
    if (lead > 0)
    {
        std::memmove(mLine, mLine + lead, length - lead + 1);
        length -= lead;
    }
    // A comment runs from "//" to the line's end; the first comma before it is kept for the
    // pass below.
    size_t comma = length;
    for (const char* hit = FindLineByte(mLine, length, '/', ','); hit != nullptr;
         hit = FindLineByte(hit + 1, length - static_cast<size_t>(hit + 1 - mLine), '/', comma < length ? '/' : ','))
    {
        const size_t i = static_cast<size_t>(hit - mLine);
        if (*hit == ',')
            comma = std::min(comma, i);
        else if (mLine[i + 1] == '/')
        {
            length = i;
            mLine[length] = '\0';
            break;
        }
    }
    while (length > 0 && mLine[length - 1] == ' ')
        mLine[--length] = '\0';
    mLineLength = static_cast<int32_t>(length);
    if (length == 0)
        return ZELK_LINE_EMPTY;
    if (mLine[length - 1] == '}')
        return ZELK_LINE_BLOCK_END;
    // Keywords upper case; an unquoted value keeps its case up to the next space, a quoted
    // one inside its quotes.
    size_t i = 0;
    while (i < length)
    {
        for (; i < length && mLine[i] != '='; ++i)
            mLine[i] = static_cast<char>(Upper(mUpper, mLine[i]));
        if (i >= length)
            break;
        ++i;
        if (i < length && mLine[i] == '"')
        {
            const char* close = FindLineByte(mLine + i + 1, length - i - 1, '"');
            i = close != nullptr ? static_cast<size_t>(close - mLine) + 1 : length;
        }
        const char* space = i < length ? FindLineByte(mLine + i, length - i, ' ') : nullptr;
        i = space != nullptr ? static_cast<size_t>(space - mLine) : length;
    }
    // Spaces after a comma go (a line without a space after its first comma has none to lose).
    if (comma >= length || FindLineByte(mLine + comma, length - comma, ' ') == nullptr)
        return ZELK_LINE_KEYWORD;
    size_t out = comma;
    bool afterComma = false;
    for (size_t in = out; in < length; ++in)
    {
        if (afterComma && mLine[in] == ' ')
            continue;
        afterComma = mLine[in] == ',';
        mLine[out++] = mLine[in];
    }
    mLine[out] = '\0';
    mLineLength = static_cast<int32_t>(out);
    return ZELK_LINE_KEYWORD;
}

void zelkTextParser::IndexLine()
{
    // The pairs as a scan from the line's start finds them: a key runs to the next '=', its
    // value to the next space, and the next key starts after that space.
    if (mLineLength < 0)
        mLineLength = static_cast<int32_t>(std::strlen(mLine));
    BeginIndex();
    int32_t key = 0;
    int32_t equalsSeen = 0;
    while (key <= mLineLength)
    {
        const char* equals = FindLineByte(mLine + key, static_cast<size_t>(mLineLength - key), '=');
        if (equals == nullptr)
            break;
        const int32_t valueStart = static_cast<int32_t>(equals - mLine) + 1;
        // The value runs to the next space; the '=' signs inside it are counted on the way.
        int32_t end = mLineLength;
        for (const char* hit = mLine + valueStart;
             (hit = FindLineByte(hit, static_cast<size_t>(mLine + mLineLength - hit), ' ', '=')) != nullptr; ++hit)
        {
            if (*hit == ' ')
            {
                end = static_cast<int32_t>(hit - mLine);
                break;
            }
            ++equalsSeen;
        }
        AddKey(key, valueStart - 1, end);
        // This pair's own '=' sign.
        equalsSeen += 1;
        if (end >= mLineLength)
            break;
        key = end + 1;
    }
    // Signs after the first character: a line starting with '=' holds one at its start.
    mEqualsAfterFirst = equalsSeen - (mLineLength > 0 && mLine[0] == '=' ? 1 : 0);
}

void zelkTextParser::AddKey(int32_t key, int32_t equals, int32_t end)
{
    const size_t keyLength = static_cast<size_t>(equals - key);
    mKeyMask |= KeyBit(mUpper, mLine + key, keyLength);
    if (mKeywords != nullptr)
    {
        const int32_t id = key + static_cast<int32_t>(sizeof(uint64_t)) <= kLineSize
                               ? mKeywords->FindPadded(mUpper, mLine + key, keyLength)
                               : mKeywords->Find(mUpper, mLine + key, keyLength);
        const uint64_t bit = id >= 0 ? uint64_t{1} << (id & 63) : 0;
        if (id >= 0 && (mSetMask[id >> 6] & bit) == 0)
        {
            mSetMask[id >> 6] |= bit;
            mSetKey[id] = static_cast<uint16_t>(mKeyCount);
        }
    }
    mKeys[mKeyCount++] =
        KeyPlace{static_cast<uint16_t>(key), static_cast<uint16_t>(equals), static_cast<uint16_t>(end)};
}

int32_t zelkTextParser::FindSetKey(int32_t id, bool firstOnly) const
{
    if ((mSetMask[id >> 6] & (uint64_t{1} << (id & 63))) == 0)
        return -1;
    const int32_t k = mSetKey[id];
    return firstOnly && k != 0 ? -1 : k;
}

int32_t zelkTextParser::FindTextKey(const char* text, bool firstOnly) const
{
    const size_t known = text[0] == '\0' ? 0 : text[1] == '\0' ? 1 : 2;
    if ((mKeyMask & KeyBit(mUpper, text, known)) == 0)
        return -1;
    const int32_t count = firstOnly && mKeyCount > 0 ? 1 : mKeyCount;
    for (int32_t k = 0; k < count; ++k)
    {
        const KeyPlace& place = mKeys[k];
        if (KeyIs(mUpper, mLine + place.start, static_cast<size_t>(place.equals - place.start), text))
            return k;
    }
    return -1;
}

void zelkTextParser::TakeValue(const KeyPlace& place, bool cut)
{
    std::memcpy(mScratch, mLine, static_cast<size_t>(mLineLength) + 1);
    if (cut)
        mScratch[place.end] = '\0';
    mToken = mScratch + place.equals + 1;
    mTokenLength = (cut ? place.end : mLineLength) - (place.equals + 1);
}

int32_t zelkTextParser::FindValueFound(zelkKeyword keyword)
{
    const int32_t k = FindKey(keyword, true);
    if (k < 0)
        return 0;
    TakeValue(mKeys[k], false);
    return 1;
}

int32_t zelkTextParser::FindPairFound(zelkKeyword keyword)
{
    const int32_t k = FindKey(keyword, false);
    if (k < 0)
        return 0;
    TakeValue(mKeys[k], true);
    return 1;
}

int32_t zelkTextParser::FindEitherForm(zelkKeyword keyword)
{
    if (mKeyCount < 0)
        IndexLine();
    return mEqualsAfterFirst == 1 ? FindValue(keyword) : FindPair(keyword);
}

int32_t zelkTextParser::GetQuotedFound(zelkKeyword keyword, char* destination, size_t size)
{
    if (FindValue(keyword) == 0 || mToken[0] != '"')
        return 0;
    const char* start = mToken + 1;
    const char* close = std::strchr(start, '"');
    const size_t length = close != nullptr ? static_cast<size_t>(close - start) : std::strlen(start);
    if (destination != nullptr && size > 0)
    {
        const size_t copied = length < size - 1 ? length : size - 1;
        std::memcpy(destination, start, copied);
        destination[copied] = '\0';
    }
    return 1;
}

int32_t zelkTextParser::SplitItems(char* text, bool firstSplitsAtParenthesis, char* const* outs,
                                   const size_t* sizes, int32_t outCount)
{
    int32_t items = 0;
    char* cursor = text;
    while (items < kMaxStrings)
    {
        char* item = NextItem(cursor, items == 0 && firstSplitsAtParenthesis);
        if (item == nullptr)
            break;
        if (items < outCount)
            CopyItem(mUpper, outs[items], sizes[items], item);
        ++items;
    }
    return items;
}

int32_t zelkTextParser::GetKeywordFound(zelkKeyword keyword, size_t size, char* s1, char* s2, char* s3, char* s4,
                                   char* s5, char* s6, char* s7, char* s8)
{
    if (FindEitherForm(keyword) == 0)
        return 0;
    char* const outs[kMaxStrings] = {s1, s2, s3, s4, s5, s6, s7, s8};
    const size_t sizes[kMaxStrings] = {size, size, size, size, size, size, size, size};
    return SplitItems(mToken, true, outs, sizes, kMaxStrings);
}

int32_t zelkTextParser::GetKeywordMixed(zelkKeyword keyword, size_t size, char* s1, char* s2, int32_t* i1,
                                        int32_t* i2, char* s3)
{
    if (FindEitherForm(keyword) == 0)
        return 0;
    if (i2 != nullptr)
        *i2 = 0;
    char item3[kLineSize];
    char item4[kLineSize];
    char* const outs[5] = {s1, s2, item3, item4, s3};
    const size_t sizes[5] = {size, size, sizeof(item3), sizeof(item4), size};
    item3[0] = item4[0] = '\0';
    const int32_t items = SplitItems(mToken, true, outs, sizes, 5);
    if (i1 != nullptr && items >= 3)
        *i1 = std::atoi(item3);
    if (i2 != nullptr && items >= 4)
        *i2 = std::atoi(item4);
    return 1;
}

int32_t zelkTextParser::GetIndexedStrings(zelkKeyword keyword, int32_t* index, size_t size, char* s1,
                                          char* s2, char* s3, char* s4, char* s5, char* s6, char* s7,
                                          char* s8)
{
    if (FindPair(keyword) == 0)
        return 0;
    const char* cursor = mToken;
    SkipOne(cursor);
    if (index != nullptr)
    {
        char* end = nullptr;
        *index = static_cast<int32_t>(std::strtol(cursor, &end, 10));
        cursor = end;
        SkipOne(cursor);
    }
    char* const outs[kMaxStrings] = {s1, s2, s3, s4, s5, s6, s7, s8};
    const size_t sizes[kMaxStrings] = {size, size, size, size, size, size, size, size};
    return SplitItems(mToken + (cursor - mToken), false, outs, sizes, kMaxStrings);
}

int32_t zelkTextParser::GetFirstItemFound(zelkKeyword keyword, char* destination, size_t size)
{
    // The value as GetKeyword takes it, the statement form's or the pair's.
    const bool statement = mEqualsAfterFirst == 1;
    const int32_t k = FindKey(keyword, statement);
    if (k < 0)
        return 0;
    const KeyPlace& place = mKeys[k];
    const char* item = mLine + place.equals + 1;
    const char* end = mLine + (statement ? mLineLength : place.end);
    while (item < end && (*item == ',' || *item == '('))
        ++item;
    if (item == end)
        return 0;
    if (destination != nullptr && size > 0)
    {
        size_t i = 0;
        for (; item + i < end && item[i] != ',' && item[i] != '(' && item[i] != ')' && i + 1 < size; ++i)
            destination[i] = static_cast<char>(Upper(mUpper, item[i]));
        destination[i] = '\0';
    }
    return 1;
}

int32_t zelkTextParser::GetIntsFound(zelkKeyword keyword, int32_t* a, int32_t* b, int32_t* c, int32_t* d)
{
    const int32_t k = FindKey(keyword, false);
    if (k < 0)
        return 0;
    const int32_t given = (a != nullptr) + (b != nullptr) + (c != nullptr) + (d != nullptr);
    const char* value = mLine + mKeys[k].equals + 1;
    if (ReadPlainNumbers(value, PlainBeforeEnd{mLine + mKeys[k].end}, {a, b, c, d}, ZelkReadPlainInt<PlainBeforeEnd>))
        return 1 + given;
    TakeValue(mKeys[k], true);
    const char* limit = mToken + mTokenLength;
    return 1 + ReadNumbers(mToken, {a, b, c, d},
                           [limit](const char* text, char** end) { return ReadLineInt(text, limit, end); });
}

int32_t zelkTextParser::GetFloatsFound(zelkKeyword keyword, float* a, float* b, float* c, float* d)
{
    const int32_t k = FindKey(keyword, false);
    if (k < 0)
        return 0;
    const int32_t given = (a != nullptr) + (b != nullptr) + (c != nullptr) + (d != nullptr);
    const char* value = mLine + mKeys[k].equals + 1;
    if (ReadPlainNumbers(value, PlainBeforeEnd{mLine + mKeys[k].end}, {a, b, c, d}, ZelkReadPlainFloat<PlainBeforeEnd>))
        return 1 + given;
    TakeValue(mKeys[k], true);
    const char* limit = mToken + mTokenLength;
    return 1 + ReadNumbers(mToken, {a, b, c, d},
                           [limit](const char* text, char** end) { return ReadLineFloat(text, limit, end); });
}
