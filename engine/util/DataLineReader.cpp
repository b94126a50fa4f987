#include "engine/util/DataLineReader.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/DataTree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// A line of up to this many bytes, line feed included, is split by the masks of its bytes.
constexpr size_t kShortLine = 64;

// The bits of the first n bytes.
uint64_t Below(size_t n)
{
    return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

// Bit i of each mask stands for byte i of a line's first 64 bytes.
struct LineMasks
{
    uint64_t mFeed = 0;
    // Zero bytes, slashes and equals signs.
    uint64_t mSpecial = 0;
    // Bytes that are not blanks.
    uint64_t mText = 0;
};

#if defined(__SSE2__)

// Adds the masks of the 16 bytes at `at` as the bits from shift on.
void AddMasks(const char* at, unsigned shift, LineMasks& masks)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto bits = [shift](__m128i hits)
    { return uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(hits))} << shift; };
    masks.mFeed |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    masks.mSpecial |= bits(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('='))));
    // Bytes 1 to 32 are 0 to 31 once 1 is taken away.
    const __m128i less = _mm_sub_epi8(bytes, _mm_set1_epi8(1));
    const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(less, _mm_set1_epi8(31)), less);
    masks.mText |= (bits(blank) ^ (uint64_t{0xFFFF} << shift));
}

// The first line feed in [at, end), or end; reads up to 15 bytes past end.
const char* FindFeed(const char* at, const char* end)
{
    for (; at < end; at += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const uint32_t hits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        if (hits != 0)
            return std::min(at + __builtin_ctz(hits), end);
    }
    return end;
}

#else

void AddMasks(const char* at, unsigned shift, LineMasks& masks)
{
    for (unsigned i = 0; i < 16; ++i)
    {
        const uint64_t bit = uint64_t{1} << (shift + i);
        masks.mFeed |= at[i] == '\n' ? bit : 0;
        masks.mSpecial |= at[i] == '\0' || at[i] == '/' || at[i] == '=' ? bit : 0;
        masks.mText |= DataLineReader::IsBlank(at[i]) ? 0 : bit;
    }
}

const char* FindFeed(const char* at, const char* end)
{
    const void* feed = std::memchr(at, '\n', static_cast<size_t>(end - at));
    return feed != nullptr ? static_cast<const char*>(feed) : end;
}

#endif

// Splits a line of length bytes (no more than kShortLine, its line feed not counted) by the
// masks of its bytes; false when it is empty. Neither text can reach its bound here.
bool SplitShort(const char* text, size_t length, const LineMasks& masks, DataLine& line)
{
    uint64_t inLine = Below(length);
    // The text ends at a zero byte or at "//"; the first "=" before that splits it.
    size_t equals = length;
    for (uint64_t special = masks.mSpecial & inLine; special != 0; special &= special - 1)
    {
        const size_t at = static_cast<size_t>(__builtin_ctzll(special));
        if (text[at] == '=')
        {
            equals = std::min(equals, at);
        }
        else if (text[at] == '\0' || (at + 1 < length && text[at + 1] == '/'))
        {
            inLine = Below(at);
            break;
        }
    }
    const uint64_t textBits = masks.mText & inLine;
    if (textBits == 0)
        return false;
    const size_t start = static_cast<size_t>(__builtin_ctzll(textBits));
    const size_t end = 64 - static_cast<size_t>(__builtin_clzll(textBits));
    line.mFirst = text[start];
    if (line.mFirst == '{' || line.mFirst == '}')
        return true;
    if (equals >= end)
    {
        line.mName = std::string_view(text + start, end - start);
        line.mValue = std::string_view();
        return true;
    }
    const uint64_t before = textBits & Below(equals);
    const size_t nameEnd = before != 0 ? 64 - static_cast<size_t>(__builtin_clzll(before)) : start;
    line.mName = std::string_view(text + start, nameEnd - start);
    const uint64_t after = textBits & ~Below(equals + 1);
    const size_t valueStart = after != 0 ? static_cast<size_t>(__builtin_ctzll(after)) : end;
    line.mValue = std::string_view(text + valueStart, end - valueStart);
    return true;
}

// Splits any line ending at feed (its line feed, or where the line was cut) by scanning it;
// false when it is empty.
bool SplitLong(const char* text, const char* feed, DataLine& line)
{
    // The text ends at a zero byte or at "//" whose second slash is on this line.
    const char* end = feed;
    const char* equals = nullptr;
    for (const char* at = text; at < end; ++at)
    {
        if (*at == '=')
        {
            if (equals == nullptr)
                equals = at;
        }
        else if (*at == '\0' || (*at == '/' && at + 1 < end && at[1] == '/'))
        {
            end = at;
        }
    }
    while (text < end && DataLineReader::IsBlank(*text))
        ++text;
    while (end > text && DataLineReader::IsBlank(end[-1]))
        --end;
    if (text == end)
        return false;
    line.mFirst = *text;
    line.mName = DataLineReader::Field(text, equals != nullptr ? equals : end);
    line.mValue = equals != nullptr ? DataLineReader::Field(equals + 1, end) : std::string_view();
    return true;
}

} // namespace

DataLineReader::DataLineReader(BlowFishFile& file) : mFile(file), mBuffer(new char[kPieceSize + kPadding]())
{
}

DataLineReader::~DataLineReader() = default;

std::string_view DataLineReader::Field(const char* begin, const char* end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    end = begin + std::min(static_cast<size_t>(end - begin), static_cast<size_t>(DataTree::kMaxTextLength));
    while (end > begin && IsBlank(end[-1]))
        --end;
    return std::string_view(begin, static_cast<size_t>(end - begin));
}

bool DataLineReader::Next(DataLine& line)
{
    for (;;)
    {
        if (mEnd - mStart < kLineSize - 1 && !mAtEnd)
            Refill();
        if (mStart == mEnd)
            return false;
        mAnyLine = true;
        const char* text = mBuffer.get() + mStart;
        const size_t available = mEnd - mStart;
        LineMasks masks;
        size_t scanned = 0;
        do
        {
            AddMasks(text + scanned, static_cast<unsigned>(scanned), masks);
            scanned += 16;
        } while (masks.mFeed == 0 && scanned < kShortLine && scanned < available);
        masks.mFeed &= Below(available);

        size_t length = available;
        if (masks.mFeed != 0)
        {
            length = static_cast<size_t>(__builtin_ctzll(masks.mFeed));
            mStart += length + 1;
        }
        else if (available <= scanned)
        {
            // The last line of a file that does not end in a line feed.
            mStart = mEnd;
        }
        else
        {
            const char* limit = text + std::min(available, kLineSize - 1);
            const char* feed = FindFeed(text + kShortLine, limit);
            mStart += static_cast<size_t>(feed - text) + (feed < limit ? 1 : 0);
            if (SplitLong(text, feed, line))
                return true;
            continue;
        }
        if (SplitShort(text, length, masks, line))
            return true;
    }
}

void DataLineReader::Refill()
{
    char* buffer = mBuffer.get();
    std::memmove(buffer, buffer + mStart, mEnd - mStart);
    mEnd -= mStart;
    mStart = 0;
    while (mEnd < kPieceSize && !mAtEnd)
    {
        const int32_t got = mFile.Read(buffer + mEnd, static_cast<int32_t>(kPieceSize - mEnd));
        if (got <= 0)
            mAtEnd = true;
        else
            mEnd += static_cast<size_t>(got);
    }
}
