// The lines of a text database file, cleaned and split, read in place from large pieces of
// the file. A line is what the file's ReadLine gives with a 512-byte buffer: at most 511
// bytes, a line feed ending it, a longer physical line continuing as the next line; a zero
// byte ends its text. Cleaning skips leading bytes 1 to 32, cuts the text at its first "//"
// and removes trailing bytes 1 to 32; the text before the first "=" is the name, the text
// after it the value, each cleaned again and cut to DataTree::kMaxTextLength bytes from its
// first character that is not a blank.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

class BlowFishFile;

struct DataLine
{
    // The first character of the cleaned text: "{" and "}" open and close blocks, anything
    // else makes a node line.
    char mFirst;
    // The texts of a node line, not zero-terminated and valid until the next line is read;
    // the name is the whole text when there is no "=". Both lie in the reader's buffer, of
    // which at least DataLineReader::kTextPadding bytes can be read from the start of either.
    std::string_view mName;
    std::string_view mValue;
};

class DataLineReader
{
public:
    static constexpr size_t kLineSize = 512;
    static constexpr size_t kTextPadding = 16;

    explicit DataLineReader(BlowFishFile& file);
    ~DataLineReader();
    DataLineReader(const DataLineReader&) = delete;
    DataLineReader& operator=(const DataLineReader&) = delete;

    // Blanks are all bytes 1 to 32: spaces, tabs, line ends and other control characters.
    static bool IsBlank(char c) { return static_cast<unsigned char>(c) - 1u < 32u; }
    // A name or value between begin and end, cleaned and bounded; holds no comment.
    static std::string_view Field(const char* begin, const char* end);

    // Gives take each line that is not empty after cleaning, in the file's order, until take
    // returns false or the file ends. True when the file held any line, empty ones included.
    // Inline, with the reader's state in locals, as every line of a file passes here: the
    // masks of 64 bytes are taken once and each line ending among them is split by them.
    // kWide reads them with AVX2, for callers built for processors that have it.
    template <bool kWide = false, class Take>
    __attribute__((always_inline)) bool Read(Take&& take)
    {
        const char* const buffer = mBuffer.get();
        size_t start = 0;
        size_t end = 0;
        bool atEnd = false;
        bool any = false;
        for (;;)
        {
            if (end - start < kLineSize - 1 && !atEnd)
                Refill(start, end, atEnd);
            if (start == end)
                return any;
            any = true;
            const char* window = buffer + start;
            const WindowMasks masks = ScanWindow<kWide>(window);
            uint64_t feeds = masks.mFeeds;
            if (feeds == 0)
            {
                // A line of the window's size or longer, or the last line of a file that does
                // not end in a line feed.
                DataLine line;
                bool split;
                if (end - start < kShortLine)
                {
                    split = SplitShort(window, ~uint64_t{0}, masks, line);
                    start = end;
                }
                else
                {
                    split = SplitLong(start, end, line);
                }
                if (split && !take(line))
                    return true;
                continue;
            }
            // The bytes of the lines before, line feeds included.
            uint64_t done = 0;
            do
            {
                // The bytes up to and including the next line feed.
                const uint64_t through = feeds ^ (feeds - 1);
                feeds &= feeds - 1;
                DataLine line;
                const bool split = SplitShort(window, through & ~done, masks, line);
                done = through;
                if (split && !take(line))
                    return true;
            } while (feeds != 0);
            start += static_cast<size_t>(std::bit_width(done));
        }
    }

private:
    static constexpr size_t kPieceSize = 1 << 16;
    // A line of fewer bytes than this, line feed included, is split by the masks of its window;
    // its bytes are among the window's first 63, so each bit scan of its masks finds a bit.
    static constexpr size_t kShortLine = 64;
    // A window's scan reads 64 bytes from a line's start, past the last byte read from the
    // file; these bytes are zeros.
    static constexpr size_t kPadding = 64;
    static_assert(kPadding >= kTextPadding);

    // Bit i of each mask stands for byte i of a window of 64 bytes.
    struct WindowMasks
    {
        uint64_t mFeeds;
        uint64_t mEquals;
        // Where a text ends: zero bytes, and the first slash of each "//".
        uint64_t mCuts;
        // Bytes that are not blanks.
        uint64_t mText;
    };

    // The masks of the 64 bytes at window.
    template <bool kWide>
    static WindowMasks ScanWindow(const char* window)
    {
        WindowMasks masks = {0, 0, 0, 0};
#if defined(__SSE2__)
        __m128i stops = _mm_setzero_si128();
        uint64_t blanks = 0;
        for (unsigned shift = 0; shift < 64; shift += 16)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + shift));
            const auto bits = [shift](__m128i hits)
            { return uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(hits))} << shift; };
            masks.mFeeds |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
            masks.mEquals |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('=')));
            stops = _mm_or_si128(stops, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))));
            // Bytes 1 to 32 are the signed bytes below -96 once 127 is added.
            blanks |= bits(_mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(127)), _mm_set1_epi8(-96)));
        }
        masks.mText = ~blanks;
        // Few windows hold a zero byte or a slash; only those look for cuts.
        if (_mm_movemask_epi8(stops) != 0)
            masks.mCuts = FindCuts(window);
#else
        for (unsigned i = 0; i < 64; ++i)
        {
            const uint64_t bit = uint64_t{1} << i;
            masks.mFeeds |= window[i] == '\n' ? bit : 0;
            masks.mEquals |= window[i] == '=' ? bit : 0;
            masks.mText |= IsBlank(window[i]) ? 0 : bit;
        }
        masks.mCuts = FindCuts(window);
#endif
        return masks;
    }
    // The cuts of the 64 bytes at window.
    static uint64_t FindCuts(const char* window);

    // Splits the line whose bytes are the bits of inLine in the window's masks, each of them
    // below bit 63 and its line feed, if any, the last; false when it is empty. Neither text
    // can reach its bound here.
    static bool SplitShort(const char* window, uint64_t inLine, const WindowMasks& masks, DataLine& line)
    {
        // The text ends at its first zero byte or "//".
        const uint64_t cuts = masks.mCuts & inLine;
        inLine &= (cuts & (~cuts + 1)) - 1;
        const uint64_t textBits = masks.mText & inLine;
        if (textBits == 0)
            return false;
        const unsigned start = static_cast<unsigned>(__builtin_ctzll(textBits));
        const unsigned end = 64 - static_cast<unsigned>(__builtin_clzll(textBits));
        line.mFirst = window[start];
        // The first "=" splits the text; without one the name is all of it.
        const uint64_t equals = masks.mEquals & inLine;
        const uint64_t equalsBit = equals & (~equals + 1);
        const uint64_t before = textBits & (equalsBit - 1);
        const uint64_t after = textBits & ~(equalsBit | (equalsBit - 1));
        // Bit start and bit end stand in for an empty name and an empty value.
        const unsigned nameEnd = 63 - static_cast<unsigned>(__builtin_clzll(before << 1 | uint64_t{1} << start));
        const unsigned valueStart = static_cast<unsigned>(__builtin_ctzll(after | uint64_t{1} << end));
        line.mName = std::string_view(window + start, nameEnd - start);
        line.mValue = std::string_view(window + valueStart, end - valueStart);
        return true;
    }

    // Splits the line at start, longer than the window, and moves start past it; false when
    // it is empty.
    [[gnu::cold]] bool SplitLong(size_t& start, size_t end, DataLine& line) const;
    // Moves the bytes from start to end to the front, fills the buffer from the file and
    // zeroes the padding after them.
    [[gnu::cold]] void Refill(size_t& start, size_t& end, bool& atEnd);

    BlowFishFile& mFile;
    std::unique_ptr<char[]> mBuffer;
};

#if defined(__x86_64__) && defined(__GNUC__)
// The masks of a window 32 bytes at a time.
template <>
__attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt"))) inline DataLineReader::WindowMasks
DataLineReader::ScanWindow<true>(const char* window)
{
    WindowMasks masks = {0, 0, 0, 0};
    __m256i stops = _mm256_setzero_si256();
    uint64_t blanks = 0;
    for (unsigned shift = 0; shift < 64; shift += 32)
    {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + shift));
        // Lambdas do not take the function's instruction set: the masks are moved out here.
        const uint32_t feeds = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'))));
        const uint32_t equals = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('='))));
        stops = _mm256_or_si256(stops, _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256()),
                                                       _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('/'))));
        // Bytes 1 to 32 are the signed bytes below -96 once 127 is added.
        const uint32_t blank = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpgt_epi8(_mm256_set1_epi8(-96), _mm256_add_epi8(bytes, _mm256_set1_epi8(127)))));
        masks.mFeeds |= uint64_t{feeds} << shift;
        masks.mEquals |= uint64_t{equals} << shift;
        blanks |= uint64_t{blank} << shift;
    }
    masks.mText = ~blanks;
    if (_mm256_movemask_epi8(stops) != 0)
        masks.mCuts = FindCuts(window);
    return masks;
}
#endif

