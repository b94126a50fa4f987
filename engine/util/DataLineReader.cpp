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

uint64_t DataLineReader::FindCuts(const char* window)
{
    uint64_t cuts = 0;
    for (unsigned i = 0; i < 64; ++i)
    {
        if (window[i] == '\0' || (window[i] == '/' && window[i + 1] == '/'))
            cuts |= uint64_t{1} << i;
    }
    return cuts;
}

// Left uninitialised: no byte is read before Refill writes it or zeroes the padding after it,
// and clearing 64 KB for each file cost more than reading most of the files.
DataLineReader::DataLineReader(BlowFishFile& file)
    : mFile(file), mBuffer(std::make_unique_for_overwrite<char[]>(kPieceSize + kPadding))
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

bool DataLineReader::SplitLong(size_t& start, size_t end, DataLine& line) const
{
    const char* text = mBuffer.get() + start;
    const char* limit = text + std::min(end - start, kLineSize - 1);
    const char* feed = FindFeed(text + kShortLine, limit);
    start += static_cast<size_t>(feed - text) + (feed < limit ? 1 : 0);

    // The text ends at a zero byte or at "//" whose second slash is on this line.
    const char* textEnd = feed;
    const char* equals = nullptr;
    for (const char* at = text; at < textEnd; ++at)
    {
        if (*at == '=')
        {
            if (equals == nullptr)
                equals = at;
        }
        else if (*at == '\0' || (*at == '/' && at + 1 < textEnd && at[1] == '/'))
        {
            textEnd = at;
        }
    }
    while (text < textEnd && IsBlank(*text))
        ++text;
    while (textEnd > text && IsBlank(textEnd[-1]))
        --textEnd;
    if (text == textEnd)
        return false;
    line.mFirst = *text;
    line.mName = Field(text, equals != nullptr ? equals : textEnd);
    line.mValue = equals != nullptr ? Field(equals + 1, textEnd) : std::string_view(textEnd, 0);
    return true;
}

void DataLineReader::Refill(size_t& start, size_t& end, bool& atEnd)
{
    char* buffer = mBuffer.get();
    std::memmove(buffer, buffer + start, end - start);
    end -= start;
    start = 0;
    while (end < kPieceSize && !atEnd)
    {
        const int32_t got = mFile.Read(buffer + end, static_cast<int32_t>(kPieceSize - end));
        if (got <= 0)
            atEnd = true;
        else
            end += static_cast<size_t>(got);
    }
    std::memset(buffer + end, 0, kPadding);
}
