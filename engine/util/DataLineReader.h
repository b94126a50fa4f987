// The lines of a text database file, cleaned and split, read in place from large pieces of
// the file. A line is what the file's ReadLine gives with a 512-byte buffer: at most 511
// bytes, a line feed ending it, a longer physical line continuing as the next line; a zero
// byte ends its text. Cleaning skips leading bytes 1 to 32, cuts the text at its first "//"
// and removes trailing bytes 1 to 32; the text before the first "=" is the name, the text
// after it the value, each cleaned again and cut to DataTree::kMaxTextLength bytes from its
// first character that is not a blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class BlowFishFile;

struct DataLine
{
    // The first character of the cleaned text: "{" and "}" open and close blocks, anything
    // else makes a node line.
    char mFirst;
    // A node line's texts, not zero-terminated and valid until the next line is read; not
    // set for a block line.
    std::string_view mName;
    std::string_view mValue;
};

class DataLineReader
{
public:
    static constexpr size_t kLineSize = 512;

    explicit DataLineReader(BlowFishFile& file);
    ~DataLineReader();
    DataLineReader(const DataLineReader&) = delete;
    DataLineReader& operator=(const DataLineReader&) = delete;

    // Blanks are all bytes 1 to 32: spaces, tabs, line ends and other control characters.
    static bool IsBlank(char c) { return static_cast<unsigned char>(c) - 1u < 32u; }
    // A name or value between begin and end, cleaned and bounded; holds no comment.
    static std::string_view Field(const char* begin, const char* end);

    // The next line that is not empty after cleaning; false at the end of the file. Inline,
    // as every line of a file passes here; lines of more than kShortLine bytes go out of it.
    bool Next(DataLine& line)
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
            // The line feeds of the window are taken in turn; a line that does not end in it
            // starts the next window.
            if (mFeedsLeft == 0)
                ScanWindow(text, available);
            const size_t offset = mStart - mWindow;

            size_t length = available;
            if (mFeedsLeft != 0)
            {
                const size_t feed = static_cast<size_t>(__builtin_ctzll(mFeedsLeft));
                mFeedsLeft &= mFeedsLeft - 1;
                length = feed - offset;
                mStart = mWindow + feed + 1;
            }
            else if (available <= kShortLine)
            {
                // The last line of a file that does not end in a line feed.
                mStart = mEnd;
            }
            else if (NextLong(line))
            {
                return true;
            }
            else
            {
                continue;
            }
            const LineMasks masks = {mMasks.mEquals >> offset, mMasks.mStop >> offset,
                                     mMasks.mText >> offset};
            if (SplitShort(text, length, masks, line))
                return true;
        }
    }
    // Whether any line was read, empty ones included.
    bool AnyLine() const { return mAnyLine; }

private:
    static constexpr size_t kPieceSize = 1 << 16;
    // A line of up to this many bytes, line feed included, is split by the masks of its bytes.
    static constexpr size_t kShortLine = 64;
    // A window's scan reads 64 bytes from a line's start, past the last byte read from the
    // file.
    static constexpr size_t kPadding = 64;

    // Bit i of each mask stands for byte i of a window of 64 bytes.
    struct LineMasks
    {
        uint64_t mEquals = 0;
        // Zero bytes and slashes: where a text may end.
        uint64_t mStop = 0;
        // Bytes that are not blanks.
        uint64_t mText = 0;
    };

    // The bits of the first n bytes.
    static uint64_t Below(size_t n) { return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1; }

    // Takes the masks of the 64 bytes at text, of which available were read, as the window
    // at mStart.
    void ScanWindow(const char* text, size_t available)
    {
        LineMasks masks;
        uint64_t feeds = 0;
        for (unsigned shift = 0; shift < 64; shift += 16)
            AddMasks(text + shift, shift, masks, feeds);
        mFeedsLeft = feeds & Below(available);
        mMasks = masks;
        mWindow = mStart;
    }

    // Adds the masks of the 16 bytes at `at` as the bits from shift on.
    static void AddMasks(const char* at, unsigned shift, LineMasks& masks, uint64_t& feeds)
    {
#if defined(__SSE2__)
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const auto bits = [shift](__m128i hits)
        { return uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(hits))} << shift; };
        feeds |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        masks.mEquals |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('=')));
        masks.mStop |= bits(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))));
        // Bytes 1 to 32 are 0 to 31 once 1 is taken away.
        const __m128i less = _mm_sub_epi8(bytes, _mm_set1_epi8(1));
        const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(less, _mm_set1_epi8(31)), less);
        masks.mText |= bits(blank) ^ (uint64_t{0xFFFF} << shift);
#else
        for (unsigned i = 0; i < 16; ++i)
        {
            const uint64_t bit = uint64_t{1} << (shift + i);
            feeds |= at[i] == '\n' ? bit : 0;
            masks.mEquals |= at[i] == '=' ? bit : 0;
            masks.mStop |= at[i] == '\0' || at[i] == '/' ? bit : 0;
            masks.mText |= IsBlank(at[i]) ? 0 : bit;
        }
#endif
    }

    // Splits a line of length bytes (no more than kShortLine, its line feed not counted) by
    // the masks of its bytes, bit 0 its first; false when it is empty. Neither text can reach
    // its bound here.
    static bool SplitShort(const char* text, size_t length, const LineMasks& masks, DataLine& line)
    {
        uint64_t inLine = Below(length);
        // The text ends at a zero byte or at "//" whose second slash is on the line.
        for (uint64_t stop = masks.mStop & inLine; stop != 0; stop &= stop - 1)
        {
            const size_t at = static_cast<size_t>(__builtin_ctzll(stop));
            if (text[at] == '\0' || (at + 1 < length && text[at + 1] == '/'))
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
        // The first "=" splits the text.
        const uint64_t equalsBits = masks.mEquals & inLine;
        if (equalsBits == 0)
        {
            line.mName = std::string_view(text + start, end - start);
            line.mValue = std::string_view();
            return true;
        }
        const size_t equals = static_cast<size_t>(__builtin_ctzll(equalsBits));
        const uint64_t before = textBits & Below(equals);
        const size_t nameEnd = before != 0 ? 64 - static_cast<size_t>(__builtin_clzll(before)) : start;
        line.mName = std::string_view(text + start, nameEnd - start);
        const uint64_t after = textBits & ~Below(equals + 1);
        const size_t valueStart = after != 0 ? static_cast<size_t>(__builtin_ctzll(after)) : end;
        line.mValue = std::string_view(text + valueStart, end - valueStart);
        return true;
    }

    // Takes the line at mStart, longer than kShortLine bytes, and splits it by scanning;
    // false when it is empty.
    bool NextLong(DataLine& line);
    // Moves the unread bytes to the front and fills the buffer from the file.
    void Refill();

    BlowFishFile& mFile;
    std::unique_ptr<char[]> mBuffer;
    size_t mStart = 0;
    size_t mEnd = 0;
    // The masks of the 64 bytes from mWindow, and the line feeds among them past mStart;
    // none after a Refill.
    LineMasks mMasks;
    uint64_t mFeedsLeft = 0;
    size_t mWindow = 0;
    bool mAtEnd = false;
    bool mAnyLine = false;
};
