#include "engine/graphics/zelkTextParser.h"

#include "engine/graphics/zelkFileBuffer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{

bool EqualsNoCase(const char* a, size_t length, const char* keyword)
{
    if (std::strlen(keyword) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(keyword[i])))
            return false;
    }
    return true;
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

zelkTextParser::zelkTextParser() = default;

void zelkTextParser::SetData(const char* bytes, int32_t count)
{
    mData = bytes;
    mSize = bytes != nullptr && count > 0 ? count : 0;
    mPosition = 0;
    mState = ZELK_LINE_KEYWORD;
    mLine[0] = '\0';
    mToken = nullptr;
}

void zelkTextParser::SetBuffer(const zelkFileBuffer& buffer)
{
    SetData(reinterpret_cast<const char*>(buffer.data), buffer.size);
}

int32_t zelkTextParser::ReadLine()
{
    int32_t length = 0;
    while (true)
    {
        if (mPosition >= mSize)
        {
            mLine[length] = '\0';
            mState = ZELK_LINE_END;
            return mState;
        }
        const char c = mData[mPosition++];
        if (c == '\n')
            break;
        // Room is kept for the line feed and the terminator; the rest of a longer line is skipped.
        if (length < kLineSize - 2)
            mLine[length++] = c;
    }
    mLine[length++] = '\n';
    mLine[length] = '\0';
    mState = ClassifyLine();
    return mState;
}

int32_t zelkTextParser::ClassifyLine()
{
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
            mLine[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(mLine[i])));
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

int32_t zelkTextParser::FindValue(const char* keyword)
{
    std::strcpy(mScratch, mLine);
    char* equals = std::strchr(mScratch, '=');
    if (keyword == nullptr || equals == nullptr ||
        !EqualsNoCase(mScratch, static_cast<size_t>(equals - mScratch), keyword))
        return 0;
    mToken = equals + 1;
    return 1;
}

int32_t zelkTextParser::FindPair(const char* keyword)
{
    if (keyword == nullptr)
        return 0;
    std::strcpy(mScratch, mLine);
    char* key = mScratch;
    while (true)
    {
        char* equals = std::strchr(key, '=');
        if (equals == nullptr)
            return 0;
        char* value = equals + 1;
        char* space = std::strchr(value, ' ');
        if (EqualsNoCase(key, static_cast<size_t>(equals - key), keyword))
        {
            if (space != nullptr)
                *space = '\0';
            mToken = value;
            return 1;
        }
        if (space == nullptr)
            return 0;
        key = space + 1;
    }
}

int32_t zelkTextParser::FindEitherForm(const char* keyword)
{
    int32_t equals = 0;
    for (const char* c = mLine[0] != '\0' ? mLine + 1 : mLine; *c != '\0'; ++c)
        equals += *c == '=' ? 1 : 0;
    return equals == 1 ? FindValue(keyword) : FindPair(keyword);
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
