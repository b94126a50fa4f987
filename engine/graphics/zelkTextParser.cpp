#include "engine/graphics/zelkTextParser.h"

#include "engine/graphics/zelkFileBuffer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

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

// Copies an item upper-cased and cut at its first ')', within size bytes.
void CopyItem(char* destination, size_t size, const char* item)
{
    if (destination == nullptr || size == 0)
        return;
    size_t i = 0;
    for (; item[i] != '\0' && item[i] != ')' && i + 1 < size; ++i)
        destination[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(item[i])));
    destination[i] = '\0';
}

// The next item of text as strtok takes it: delimiters before it skipped, the one after it
// ended; null when none is left.
char* NextItem(char*& cursor, const char* delimiters)
{
    cursor += std::strspn(cursor, delimiters);
    if (*cursor == '\0')
        return nullptr;
    char* item = cursor;
    cursor += std::strcspn(cursor, delimiters);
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

zelkTextParser::zelkTextParser()
{
    FillCaseTable();
}

void zelkTextParser::SetData(const char* bytes, int32_t count)
{
    mData = bytes;
    mSize = bytes != nullptr && count > 0 ? count : 0;
    mPosition = 0;
    mState = ZELK_LINE_KEYWORD;
    mLine[0] = '\0';
    mKeyCount = -1;
    mToken = nullptr;
    FillCaseTable();
}

void zelkTextParser::FillCaseTable()
{
    for (int32_t c = 0; c < 256; ++c)
        mUpper[c] = static_cast<unsigned char>(std::toupper(c));
}

void zelkTextParser::SetBuffer(const zelkFileBuffer& buffer)
{
    SetData(reinterpret_cast<const char*>(buffer.data), buffer.size);
}

int32_t zelkTextParser::ReadLine()
{
    mKeyCount = -1;
    const int32_t left = mSize - mPosition;
    const char* start = left > 0 ? mData + mPosition : mLine;
    const char* feed = left > 0 ? static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(left))) : nullptr;
    // Room is kept for the line feed and the terminator; the rest of a longer line is skipped.
    const int32_t available = feed != nullptr ? static_cast<int32_t>(feed - start) : std::max(left, 0);
    const int32_t length = std::min(available, kLineSize - 2);
    if (length > 0)
        std::memcpy(mLine, start, static_cast<size_t>(length));
    if (feed == nullptr)
    {
        mPosition = mSize;
        mLine[length] = '\0';
        mState = ZELK_LINE_END;
        return mState;
    }
    mPosition += available + 1;
    mLine[length] = '\n';
    mLine[length + 1] = '\0';
    mState = ClassifyLine();
    return mState;
}

int32_t zelkTextParser::ClassifyLine()
{
    mKeyCount = -1;
    size_t length = std::strlen(mLine);
    if (length > 0)
        mLine[--length] = '\0';
    if (length > 0 && mLine[length - 1] == '\r')
        mLine[--length] = '\0';
    const size_t lead = std::strspn(mLine, " \t");
    std::memmove(mLine, mLine + lead, length - lead + 1);
    if (char* comment = std::strstr(mLine, "//"))
        *comment = '\0';
    length = std::strlen(mLine);
    while (length > 0 && mLine[length - 1] == ' ')
        mLine[--length] = '\0';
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
            const char* close = std::strchr(mLine + i + 1, '"');
            i = close != nullptr ? static_cast<size_t>(close - mLine) + 1 : length;
        }
        while (i < length && mLine[i] != ' ')
            ++i;
    }
    // Spaces after a comma go.
    size_t out = 0;
    bool afterComma = false;
    for (size_t in = 0; in < length; ++in)
    {
        if (afterComma && mLine[in] == ' ')
            continue;
        afterComma = mLine[in] == ',';
        mLine[out++] = mLine[in];
    }
    mLine[out] = '\0';
    return ZELK_LINE_KEYWORD;
}

void zelkTextParser::IndexLine()
{
    // The pairs as a scan from the line's start finds them: a key runs to the next '=', its
    // value to the next space, and the next key starts after that space.
    mLineLength = static_cast<int32_t>(std::strlen(mLine));
    mKeyCount = 0;
    mKeyMask = 0;
    mEqualsAfterFirst = 0;
    for (int32_t i = 1; i < mLineLength; ++i)
        mEqualsAfterFirst += mLine[i] == '=' ? 1 : 0;
    int32_t key = 0;
    while (key <= mLineLength)
    {
        const char* equals = static_cast<const char*>(std::memchr(mLine + key, '=', static_cast<size_t>(mLineLength - key)));
        if (equals == nullptr)
            return;
        const int32_t valueStart = static_cast<int32_t>(equals - mLine) + 1;
        const char* space =
            static_cast<const char*>(std::memchr(mLine + valueStart, ' ', static_cast<size_t>(mLineLength - valueStart)));
        const int32_t end = space != nullptr ? static_cast<int32_t>(space - mLine) : mLineLength;
        mKeyMask |= KeyBit(mUpper, mLine + key, static_cast<size_t>(valueStart - 1 - key));
        mKeys[mKeyCount++] = KeyPlace{static_cast<uint16_t>(key), static_cast<uint16_t>(valueStart - 1),
                                      static_cast<uint16_t>(end)};
        if (space == nullptr)
            return;
        key = end + 1;
    }
}

int32_t zelkTextParser::FindKey(const char* keyword, bool firstOnly)
{
    if (keyword == nullptr)
        return -1;
    if (mKeyCount < 0)
        IndexLine();
    const size_t known = keyword[0] == '\0' ? 0 : keyword[1] == '\0' ? 1 : 2;
    if ((mKeyMask & KeyBit(mUpper, keyword, known)) == 0)
        return -1;
    const int32_t count = firstOnly && mKeyCount > 0 ? 1 : mKeyCount;
    for (int32_t k = 0; k < count; ++k)
    {
        const KeyPlace& place = mKeys[k];
        if (KeyIs(mUpper, mLine + place.start, static_cast<size_t>(place.equals - place.start), keyword))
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
}

int32_t zelkTextParser::FindValue(const char* keyword)
{
    const int32_t k = FindKey(keyword, true);
    if (k < 0)
        return 0;
    TakeValue(mKeys[k], false);
    return 1;
}

int32_t zelkTextParser::FindPair(const char* keyword)
{
    const int32_t k = FindKey(keyword, false);
    if (k < 0)
        return 0;
    TakeValue(mKeys[k], true);
    return 1;
}

int32_t zelkTextParser::FindEitherForm(const char* keyword)
{
    if (mKeyCount < 0)
        IndexLine();
    return mEqualsAfterFirst == 1 ? FindValue(keyword) : FindPair(keyword);
}

int32_t zelkTextParser::GetQuoted(const char* keyword, char* destination, size_t size)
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
        char* item = NextItem(cursor, items == 0 && firstSplitsAtParenthesis ? "(," : ",");
        if (item == nullptr)
            break;
        if (items < outCount)
            CopyItem(outs[items], sizes[items], item);
        ++items;
    }
    return items;
}

int32_t zelkTextParser::GetKeyword(const char* keyword, size_t size, char* s1, char* s2, char* s3, char* s4,
                                   char* s5, char* s6, char* s7, char* s8)
{
    if (FindEitherForm(keyword) == 0)
        return 0;
    char* const outs[kMaxStrings] = {s1, s2, s3, s4, s5, s6, s7, s8};
    const size_t sizes[kMaxStrings] = {size, size, size, size, size, size, size, size};
    return SplitItems(mToken, true, outs, sizes, kMaxStrings);
}

int32_t zelkTextParser::GetKeywordMixed(const char* keyword, size_t size, char* s1, char* s2, int32_t* i1,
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

int32_t zelkTextParser::GetIndexedStrings(const char* keyword, int32_t* index, size_t size, char* s1,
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

int32_t zelkTextParser::GetInts(const char* keyword, int32_t* a, int32_t* b, int32_t* c, int32_t* d)
{
    if (FindPair(keyword) == 0)
        return 0;
    return 1 + ReadNumbers(mToken, {a, b, c, d},
                           [](const char* text, char** end)
                           { return static_cast<int32_t>(std::strtol(text, end, 10)); });
}

int32_t zelkTextParser::GetFloats(const char* keyword, float* a, float* b, float* c, float* d)
{
    if (FindPair(keyword) == 0)
        return 0;
    return 1 + ReadNumbers(mToken, {a, b, c, d},
                           [](const char* text, char** end) { return std::strtof(text, end); });
}
