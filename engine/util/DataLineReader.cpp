#include "engine/util/DataLineReader.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/DataTree.h"

#include <algorithm>
#include <cstring>

namespace
{

// The first line feed in [at, end), or end; reads up to 15 bytes past end.
const char* FindFeed(const char* at, const char* end)
{
#if defined(__SSE2__)
    for (; at < end; at += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const uint32_t hits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        if (hits != 0)
            return std::min(at + __builtin_ctz(hits), end);
    }
    return end;
#else
    const void* feed = std::memchr(at, '\n', static_cast<size_t>(end - at));
    return feed != nullptr ? static_cast<const char*>(feed) : end;
#endif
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

bool DataLineReader::NextLong(DataLine& line)
{
    const char* text = mBuffer.get() + mStart;
    const char* limit = text + std::min(mEnd - mStart, kLineSize - 1);
    const char* feed = FindFeed(text + kShortLine, limit);
    mStart += static_cast<size_t>(feed - text) + (feed < limit ? 1 : 0);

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
    while (text < end && IsBlank(*text))
        ++text;
    while (end > text && IsBlank(end[-1]))
        --end;
    if (text == end)
        return false;
    line.mFirst = *text;
    line.mName = Field(text, equals != nullptr ? equals : end);
    line.mValue = equals != nullptr ? Field(equals + 1, end) : std::string_view();
    return true;
}

void DataLineReader::Refill()
{
    char* buffer = mBuffer.get();
    std::memmove(buffer, buffer + mStart, mEnd - mStart);
    mEnd -= mStart;
    mStart = 0;
    // The bytes moved: the window is scanned again.
    mFeedsLeft = 0;
    while (mEnd < kPieceSize && !mAtEnd)
    {
        const int32_t got = mFile.Read(buffer + mEnd, static_cast<int32_t>(kPieceSize - mEnd));
        if (got <= 0)
            mAtEnd = true;
        else
            mEnd += static_cast<size_t>(got);
    }
}
