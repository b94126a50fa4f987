#include "engine/util/FileLine.h"

#include "engine/util/SmartFile.h"

#include "framework/DialogAssert.h"
#include "framework/DataReport.h"
#include "framework/NumberText.h"
#include "platform/AsciiCase.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace
{

using qorv::NumberRead;
using qorv::NumberStatus;

constexpr int kMaxValues = 8;

// Blanks and upper case as the C library's current locale has them; ASCII, the same in
// every locale, is told without a library call.
bool IsBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80)
        return u == ' ' || (u >= '\t' && u <= '\r');
    return std::isspace(u) != 0;
}

char ToUpper(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80)
        return u >= 'a' && u <= 'z' ? static_cast<char>(u - ('a' - 'A')) : c;
    return static_cast<char>(std::toupper(u));
}

// strtok without hidden state: the next run of characters not in delimiters, starting at
// cursor, terminated in place; cursor then stands after it.
char* NextToken(char*& cursor, const char* delimiters)
{
    char* start = cursor + std::strspn(cursor, delimiters);
    if (*start == '\0')
    {
        cursor = start;
        return nullptr;
    }
    char* end = start + std::strcspn(start, delimiters);
    cursor = *end != '\0' ? end + 1 : end;
    *end = '\0';
    return start;
}

// What ProcessStr does with each byte outside quotes: most are plain, kept and upper-cased
// without a second look.
struct CharTable
{
    bool plain[256] = {};
    char upper[256] = {};
};

constexpr CharTable MakeCharTable()
{
    CharTable table;
    for (int u = 0; u < 0x80; ++u)
    {
        const char c = static_cast<char>(u);
        const bool blank = c == ' ' || (c >= '\t' && c <= '\r');
        const bool special = c == '\0' || c == '"' || c == '/' || c == '(' || c == ')';
        table.plain[u] = !blank && !special;
        table.upper[u] = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
    }
    return table;
}

constexpr CharTable kChars = MakeCharTable();

// Eight bytes at a time, as a little-endian word whatever the machine's order, so that a
// byte's place in the word is its place in the text.
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

uint64_t LoadWord(const char* text)
{
    uint64_t word;
    std::memcpy(&word, text, sizeof(word));
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

void StoreWord(char* text, uint64_t word)
{
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    std::memcpy(text, &word, sizeof(word));
}

// The high bit of each byte of x (bytes below 0x80) that is below n.
constexpr uint64_t BytesBelow(uint64_t x, unsigned n)
{
    return ~(x + (0x80u - n) * kOnes) & kHighs;
}

// Word upper-cased; right for its bytes below 0x80 only.
constexpr uint64_t UpperWord(uint64_t word)
{
    const uint64_t x = word & ~kHighs;
    const uint64_t lower = BytesBelow(x, 'z' + 1) & ~BytesBelow(x, 'a');
    return word ^ (lower >> 2);
}

// The high bit of each byte of word outside '!' to 0x7F, and of each '"' and '/'.
constexpr uint64_t NotSimpleBytes(uint64_t word)
{
    const uint64_t x = word & ~kHighs;
    return (word & kHighs) | BytesBelow(x, '!') | BytesBelow(x ^ ('"' * kOnes), 1) | BytesBelow(x ^ ('/' * kOnes), 1);
}

// Upper-cases in place the bytes of text from '!' to 0x7F but '"' and '/' up to the first
// other byte or the end of its room, eight at a time, and returns their number. A text of only
// such bytes needs nothing else of the normalisation; of any other text, the normalisation
// upper-cases that part again to the same result.
size_t UpperCaseSimplePrefix(char* text, size_t room)
{
    size_t i = 0;
    for (; room - i >= 8; i += 8)
    {
        const uint64_t word = LoadWord(text + i);
        const uint64_t stops = NotSimpleBytes(word);
        if (stops != 0)
        {
            const int simple = std::countr_zero(stops) / 8;
            const uint64_t kept = ~0ull << (8 * simple);
            StoreWord(text + i, (UpperWord(word) & ~kept) | (word & kept));
            return i + static_cast<size_t>(simple);
        }
        StoreWord(text + i, UpperWord(word));
    }
    for (; i < room; ++i)
    {
        const auto u = static_cast<unsigned char>(text[i]);
        if ((NotSimpleBytes(u) & 0x80) != 0)
            break;
        text[i] = kChars.upper[u];
    }
    return i;
}

bool KeyMatches(const char* key, const char* name)
{
    return key != nullptr && name != nullptr && platform::EqualsNoCase(key, name);
}

// Copies text upper-cased into destination; false, touching nothing, when it does not fit.
bool CopyUpper(const char* text, char* destination, size_t destinationSize)
{
    const size_t length = std::strlen(text);
    if (length >= destinationSize)
        return false;
    for (size_t i = 0; i <= length; ++i)
        destination[i] = ToUpper(text[i]);
    return true;
}

template <class T, size_t N> int GivenCount(T* const (&outputs)[N])
{
    int count = 0;
    for (size_t i = 0; i < N; ++i)
    {
        if (outputs[i] != nullptr)
            count = static_cast<int>(i) + 1;
    }
    return count;
}

NumberRead<int32_t> ReadNumber(const char* text, const char* stop, int32_t*)
{
    return qorv::ReadIntegerBefore(text, stop);
}

NumberRead<float> ReadNumber(const char* text, const char* stop, float*)
{
    return qorv::ReadFloatBefore(text, stop);
}

NumberRead<double> ReadNumber(const char* text, const char* stop, double*)
{
    return qorv::ReadDoubleBefore(text, stop);
}

// An element spelled as most are, an optional sign and ReadShortDecimal's spelling, that ends
// right after its digits (at the terminator, or a tuple's "," or ")"), read in one pass to the
// value and bits the full read gives it: its end, or null for the full read to tell. An integer
// is taken so only when whole and within its range, which leaves fractions and ends to that read.
template <class T> const char* ReadCommonElement(const char* text, bool tuple, T& value)
{
    const bool negative = *text == '-';
    double magnitude = 0.0;
    const char* end = qorv::ReadShortDecimal(text + (negative || *text == '+'), magnitude);
    if (end == nullptr || !(*end == '\0' || (tuple && (*end == ',' || *end == ')'))))
        return nullptr;
    const double number = negative ? -magnitude : magnitude;
    if constexpr (std::is_same_v<T, int32_t>)
    {
        if (number != std::trunc(number) || number < INT32_MIN || number > INT32_MAX)
            return nullptr;
        value = static_cast<int32_t>(number);
    }
    else
    {
        // Of at most 15 digits: far within a float's range.
        value = static_cast<T>(number);
    }
    return end;
}

// Scans count values (1 to 8): a tuple "(a,b,...)" or, for a single value, also a bare one.
// Scanning stops at the first element that holds no number or has other characters after
// its number, a fraction of an integer included (that number still counts, without its
// fraction): "(7.9,1)" read as two integers gives 7 and fails. Returns the number of values converted;
// clamped tells whether one of them was beyond its type's range. Each element is read where
// it lies, up to the "," or ")" or terminator that ends it.
template <class T> int ScanValues(const char* text, int count, T (&values)[kMaxValues], bool& clamped)
{
    const bool tuple = *text == '(';
    if (!tuple && count != 1)
        return 0;
    const char* p = tuple ? text + 1 : text;
    int converted = 0;
    while (converted < count)
    {
        T common;
        if (const char* end = ReadCommonElement(p, tuple, common); end != nullptr)
        {
            values[converted++] = common;
            if (*end != ',')
                break;
            p = end + 1;
            continue;
        }
        const char* stop = p;
        while (*stop != '\0' && (!tuple || (*stop != ',' && *stop != ')')))
            ++stop;
        const NumberRead<T> read = ReadNumber(p, stop, static_cast<T*>(nullptr));
        if (read.status == NumberStatus::NoNumber)
            break;
        values[converted++] = read.value;
        clamped = clamped || read.status == NumberStatus::Clamped;
        if (read.status == NumberStatus::Trailing || read.status == NumberStatus::Fraction || *stop != ',')
            break;
        p = stop + 1;
    }
    return converted;
}

// A value of a data file that cannot be read is a fault of the file, not of the program.
void ReportValue(const FileLine& line, const char* name, const char* what)
{
    if (!line.mStrict)
        return;
    line.SayFault(std::string("the value of ") + name + " (\"" + (line.mValue != nullptr ? line.mValue : "") + "\") " +
                  what);
}

void ReportScanFailure(const FileLine& line, const char* name)
{
    ReportValue(line, name, "could not be read; it is ignored");
}

void ReportOutOfRange(const FileLine& line, const char* name)
{
    ReportValue(line, name, "is beyond its range; the nearest end of it is taken");
}

// The shared scheme of the numeric reads of the value found: Value is what is scanned,
// Output what is stored.
template <class Value, class Output, size_t N>
bool ScanFound(FileLine& line, const char* name, Output* const (&outputs)[N])
{
    if (line.mValue == nullptr)
        return false;
    const int count = GivenCount(outputs);
    Value values[kMaxValues] = {};
    bool clamped = false;
    const int converted = count > 0 ? ScanValues(line.mValue, count, values, clamped) : 0;
    for (int i = 0; i < converted && i < count; ++i)
    {
        if (outputs[i] != nullptr)
            *outputs[i] = static_cast<Output>(values[i]);
    }
    const bool scanned = count > 0 && converted >= count;
    if (!scanned)
        ReportScanFailure(line, name);
    else if (clamped)
        ReportOutOfRange(line, name);
    return scanned;
}

template <class Value, class Output, size_t N>
bool ReadValues(FileLine& line, const char* name, Output* const (&outputs)[N])
{
    return line.FindKeyword(name) && ScanFound<Value>(line, name, outputs);
}

} // namespace

FileLine::FileLine() : mValue(nullptr), mStrict(true), mLineRoom(kLineSize, '\0'), mWork(kLineSize, '\0')
{
    mLine = mLineRoom.data();
}

FileLine::FileLine(const FileLine& other)
    : mValue(nullptr), mStrict(other.mStrict), mLineRoom(other.mLineRoom), mWork(other.mLineRoom.size(), '\0')
{
    mLine = mLineRoom.data();
}

FileLine& FileLine::operator=(const FileLine& other)
{
    if (this != &other)
    {
        mStrict = other.mStrict;
        mLineRoom = other.mLineRoom;
        mWork.assign(mLineRoom.size(), '\0');
        mLine = mLineRoom.data();
        mValue = nullptr;
    }
    return *this;
}

void FileLine::SetLine(std::string_view text, std::string_view source, int32_t lineNumber)
{
    // A line the loader gives comes from no file this line reads.
    mSource = source;
    mSourceFile = nullptr;
    mLineNumber = source.empty() ? 0 : lineNumber;
    if (text.size() >= mLineRoom.size())
    {
        mLineRoom.resize(text.size() + 1);
        mWork.resize(text.size() + 1);
        mLine = mLineRoom.data();
    }
    std::memcpy(mLine, text.data(), text.size());
    mLine[text.size()] = '\0';
    mValue = nullptr;
}

bool FileLine::ReadFrom(SmartFile& file)
{
    if (&file != mSourceFile || file.GetPieceLine() == 0)
    {
        mSource = file.GetName();
        mSourceFile = &file;
    }
    mValue = nullptr;
    size_t start = 0;
    SmartFile::LinePiece piece;
    for (;;)
    {
        const size_t room = mLineRoom.size();
        if (!file.ReadLinePiece(mLine + start, static_cast<int32_t>(room - start), piece))
            return start > 0;
        if (start == 0)
            mLineNumber = file.GetPieceLine();
        if (piece.mEnded)
            break;
        // Past a zero byte or at the largest room the text has ended.
        if (room >= kMaxLine || piece.mLength < room - 1 - start)
        {
            file.SkipLineRest();
            break;
        }
        start = room - 1;
        mLineRoom.resize(room * 2);
        mWork.resize(room * 2);
        mLine = mLineRoom.data();
    }
    return true;
}

int32_t FileLine::ProcessStr()
{
    const size_t room = mLineRoom.size();

    // Most data lines are one pair or a section without blanks: only their line end goes.
    const size_t body = UpperCaseSimplePrefix(mLine, room);
    size_t lineEnd = body;
    while (lineEnd < room && (mLine[lineEnd] == '\n' || mLine[lineEnd] == '\r'))
        ++lineEnd;
    if (body > 0 && lineEnd < room && mLine[lineEnd] == '\0')
    {
        mLine[body] = '\0';
        return mLine[body - 1] == '}' ? FILELINE_BRACE : FILELINE_DATA;
    }

    const void* terminator = std::memchr(mLine, '\0', room);
    const size_t length = terminator != nullptr ? static_cast<const char*>(terminator) - mLine : room;
    DIALOG_ASSERT_TEXT(length < room, "( strlen( buf ) < sizeof( tbuf )) && \"Temporary buffer not big "
                                      "enough to store internal buffer in FileLine::ProcessStr()\"");
    if (length >= room)
        mLine[room - 1] = '\0'; // carry on with what fits

    // The normalised text is written over the line itself: it never gets ahead of the
    // character being read.
    char* tbuf = mLine;
    size_t out = 0;
    bool inQuote = false;
    bool slashSeen = false;
    bool comment = false;
    int depth = 0;
    const char* p = mLine;
    while (IsBlank(*p))
        ++p;
    for (; !comment; ++p)
    {
        // A run of plain characters outside quotes is copied upper-cased in one tight loop.
        auto u = static_cast<unsigned char>(*p);
        if (kChars.plain[u] && !inQuote)
        {
            slashSeen = false;
            do
            {
                tbuf[out++] = kChars.upper[u];
                u = static_cast<unsigned char>(*++p);
            } while (kChars.plain[u]);
        }
        const char c = *p;
        if (c == '\0')
            break;
        if (c == '"')
            inQuote = !inQuote;
        if (inQuote)
        {
            tbuf[out++] = c;
            continue;
        }
        if (c != '/')
            slashSeen = false;
        switch (c)
        {
        case '\n':
        case '\r':
            break;
        case '(':
            ++depth;
            tbuf[out++] = c;
            break;
        case ')':
            --depth;
            tbuf[out++] = c;
            break;
        case '/':
            if (slashSeen)
            {
                --out; // the first slash of the pair
                comment = true;
            }
            else
            {
                slashSeen = true;
                tbuf[out++] = c;
            }
            break;
        default:
            if (depth == 0 || !IsBlank(c))
                tbuf[out++] = ToUpper(c);
            break;
        }
    }
    tbuf[out] = '\0';

    // The first character is never trimmed.
    size_t end = out;
    while (end > 1 && IsBlank(mLine[end - 1]))
        --end;
    mLine[end] = '\0';

    if (comment)
        return end == 0 ? FILELINE_COMMENT : FILELINE_DATA;
    if (end == 0)
        return FILELINE_EMPTY;
    if (mLine[end - 1] == '}')
        return FILELINE_BRACE;
    for (size_t i = 0; i < end; ++i)
    {
        if (!IsBlank(mLine[i]))
            return FILELINE_DATA;
    }
    return FILELINE_NOWORD;
}

void FileLine::CopyLineToWork()
{
    // The text only: a copy of the whole buffer per keyword read costs more than its reading.
    const size_t length = strnlen(mLine, mWork.size() - 1);
    std::memcpy(mWork.data(), mLine, length);
    mWork[length] = '\0';
    mValue = nullptr;
}

bool FileLine::FindKeyword(const char* name)
{
    // The pairs are walked on the line itself, as NextToken would cut them from a copy of
    // its first Capacity() - 1 characters; only the value found is copied out.
    mValue = nullptr;
    if (name == nullptr)
        return false;
    const std::string_view wanted(name);
    const char* p = mLine;
    const char* const end = mLine + strnlen(mLine, mWork.size() - 1);
    std::string_view key;
    std::string_view value;
    while (NextPair(p, end, key, value))
    {
        if (platform::EqualsAsciiNoCase(key, wanted))
        {
            TakeValue(value);
            return true;
        }
    }
    return false;
}

bool FileLine::NextPair(const char*& p, const char* end, std::string_view& key, std::string_view& value)
{
    // NextToken's cut with one delimiter: an empty view with no data at the end of the line.
    const auto next = [&p, end](char delimiter) -> std::string_view
    {
        while (p != end && *p == delimiter)
            ++p;
        if (p == end)
            return {};
        const char* start = p;
        const void* found = std::memchr(p, delimiter, static_cast<size_t>(end - p));
        p = found != nullptr ? static_cast<const char*>(found) : end;
        const std::string_view token(start, static_cast<size_t>(p - start));
        if (p != end)
            ++p;
        return token;
    };
    key = next('=');
    value = key.data() != nullptr ? next(' ') : std::string_view();
    return value.data() != nullptr;
}

void FileLine::TakeValue(std::string_view value)
{
    const size_t length = std::min(value.size(), mWork.size() - 1);
    std::memmove(mWork.data(), value.data(), length);
    mWork[length] = '\0';
    mValue = mWork.data();
}

int32_t FileLine::SplitKeys(std::vector<char>& buffer, std::vector<const char*>& keys) const
{
    // A key and its "=" take two characters at least.
    const size_t length = std::strlen(mLine);
    buffer.resize(std::max(buffer.size(), length + 1));
    keys.resize(std::max(keys.size(), length / 2 + 1));
    std::memcpy(buffer.data(), mLine, length + 1);
    char* cursor = buffer.data();
    int32_t count = 0;
    for (char* key = NextToken(cursor, "="); key != nullptr && static_cast<size_t>(count) < keys.size();
         key = NextToken(cursor, "="))
    {
        keys[static_cast<size_t>(count++)] = key;
        NextToken(cursor, " ");
    }
    return count;
}

const char* FileLine::FindStringValue(const char* name)
{
    CopyLineToWork();
    char* cursor = mWork.data();
    if (!KeyMatches(NextToken(cursor, "="), name))
        return nullptr;
    return NextToken(cursor, "\"");
}

bool FileLine::ReadString(const char* name, char* destination, size_t destinationSize)
{
    const char* value = FindStringValue(name);
    if (value == nullptr || destination == nullptr)
        return false;
    const size_t length = std::strlen(value);
    if (length >= destinationSize)
        return false;
    std::memcpy(destination, value, length + 1);
    mValue = value;
    return true;
}

bool FileLine::ReadString(const char* name, std::string& destination)
{
    const char* value = FindStringValue(name);
    if (value == nullptr)
        return false;
    destination = value;
    mValue = value;
    return true;
}

bool FileLine::ReadNamePair(const char* name, char* first, size_t firstSize, char* second, size_t secondSize)
{
    if (!FindKeyword(name))
        return false;
    std::memmove(mWork.data(), mValue, std::strlen(mValue) + 1);
    mValue = mWork.data();
    char* cursor = mWork.data();
    const char* part = NextToken(cursor, ",");
    if (part == nullptr || first == nullptr)
        return true;
    bool copied = CopyUpper(part, first, firstSize);
    part = NextToken(cursor, ",");
    if (part != nullptr && second != nullptr)
        copied = CopyUpper(part, second, secondSize) && copied;
    return copied;
}

bool FileLine::ReadBools(const char* name, bool* b1, bool* b2, bool* b3, bool* b4)
{
    bool* const outputs[] = {b1, b2, b3, b4};
    return ReadValues<int32_t>(*this, name, outputs);
}

bool FileLine::ReadLongs(const char* name, int32_t* l1, int32_t* l2, int32_t* l3, int32_t* l4)
{
    int32_t* const outputs[] = {l1, l2, l3, l4};
    return ReadValues<int32_t>(*this, name, outputs);
}

bool FileLine::ReadFloats(const char* name, float* f1, float* f2, float* f3, float* f4, float* f5, float* f6,
                          float* f7, float* f8)
{
    float* const outputs[] = {f1, f2, f3, f4, f5, f6, f7, f8};
    return ReadValues<float>(*this, name, outputs);
}

bool FileLine::ReadDoubles(const char* name, double* d1, double* d2, double* d3, double* d4)
{
    double* const outputs[] = {d1, d2, d3, d4};
    return ReadValues<double>(*this, name, outputs);
}

bool FileLine::ScanLongs(const char* name, int32_t* l1, int32_t* l2, int32_t* l3, int32_t* l4)
{
    int32_t* const outputs[] = {l1, l2, l3, l4};
    return ScanFound<int32_t>(*this, name, outputs);
}

bool FileLine::ScanFloats(const char* name, float* f1, float* f2, float* f3, float* f4)
{
    float* const outputs[] = {f1, f2, f3, f4};
    return ScanFound<float>(*this, name, outputs);
}

void FileLine::SayFault(const std::string& text) const
{
    if (mSource.empty())
    {
        qorv::SayDataError("A data line: " + text);
        return;
    }
    // A file's line is said once however often it is read again (a file per session).
    qorv::SayDataErrorOnce("\"" + mSource + "\", line " + std::to_string(mLineNumber) + ": " + text);
}
