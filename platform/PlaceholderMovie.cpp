/*
 * Decodes a 16-byte movie that holds only a tag, a size and a frame count, and paints each frame
 * as one repeated byte. Both ways of opening first close the old movie, then end in Take, which
 * checks the bytes and picks the starting frame. NextFrame and Goto move the current frame;
 * DoFrame makes it the decoded one, and the copy methods paint nothing before that.
 * PlaceholderMovieBytes writes the layout that Take reads.
 */
#include "platform/FfmpegMovie.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform
{

namespace
{

constexpr char kPlaceholderMagic[4] = {'P', 'B', 'I', 'K'};
constexpr size_t kPlaceholderSize = 16;
// Sides beyond this are refused, so a frame's bytes stay countable.
constexpr int32_t kPlaceholderLargestSide = 8192;

// Reads four bytes, lowest first, so 40 01 00 00 in hex gives 320. Each byte is made unsigned
// before its shift, as a high byte moved up 24 bits could overflow an int.
int32_t PlaceholderField(const uint8_t* bytes, size_t at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                                static_cast<uint32_t>(bytes[at + 2]) << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}

class PlaceholderMovie : public MovieDecoder
{
public:
    bool Open(const char* path, uint32_t) override
    {
        Close();
        std::ifstream file(path != nullptr ? path : "", std::ios::binary);
        if (!file)
            return Refuse("file not found");
        // One byte more than a movie needs: a longer file then reads as 17 bytes and fails the
        // size check in Take.
        char bytes[kPlaceholderSize + 1] = {};
        file.read(bytes, sizeof bytes);
        return Take(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(file.gcount()));
    }
    bool OpenMemory(const uint8_t* data, size_t size, uint32_t) override
    {
        Close();
        return Take(data, size);
    }
    void Close() override
    {
        mSummary = MovieSummary();
        mFrame = 0;
        mDecoded = -1;
        mChanged = false;
    }
    bool Wait() override { return false; }
    void DoFrame() override
    {
        mDecoded = mFrame;
        mChanged = true;
    }
    void NextFrame() override
    {
        // Frames count from 1 and wrap: with 3 frames, 3 is followed by 1. The test keeps the
        // remainder from dividing by zero.
        if (mSummary.frameCount > 0)
            mFrame = mFrame % mSummary.frameCount + 1;
    }
    // Frame 0 is taken too: it decodes to zeros.
    void Goto(int32_t frame) override { mFrame = std::clamp(frame, 0, mSummary.frameCount); }
    int32_t GetRects(MovieRect* rects, int32_t maximum) override
    {
        return WholeFrameRects(mChanged, mDecoded >= 0, mSummary, rects, maximum);
    }
    void CopyToBuffer(void* bits, int32_t pitch, int32_t height, int32_t x, int32_t y, uint32_t format) override
    {
        CopyToBufferRect(bits, pitch, height, x, y, MovieRect{0, 0, mSummary.width, mSummary.height}, format);
    }
    void CopyToBufferRect(void* bits, int32_t pitch, int32_t height, int32_t x, int32_t y, const MovieRect& rect,
                          uint32_t format) override
    {
        if (bits == nullptr || pitch <= 0 || height <= 0 || mDecoded < 0)
            return;
        const int64_t pixel = MovieCopyPixelBytes(format);
        // The sums are 64-bit, so large offsets can't overflow. The rectangle is cut to the
        // buffer: at x = -10, one 320 pixels wide covers columns 0 to 309.
        const int64_t left = std::max<int64_t>(int64_t{x} + rect.x, 0);
        const int64_t right = std::min<int64_t>(int64_t{x} + rect.x + rect.width, pitch / pixel);
        const int64_t top = std::max<int64_t>(int64_t{y} + rect.y, 0);
        const int64_t bottom = std::min<int64_t>(int64_t{y} + rect.y + rect.height, height);
        auto* out = static_cast<uint8_t*>(bits);
        // Only the low byte of the frame number is painted, so frame 257 looks like frame 1.
        // Without the left < right test a negative width would become a huge size.
        for (int64_t row = top; row < bottom && left < right; ++row)
            std::memset(out + row * pitch + left * pixel, mDecoded & 0xFF, static_cast<size_t>((right - left) * pixel));
    }
    void SetVolume(int32_t, int32_t) override {}
    bool SetSoundSystem(MovieSound, void*) override { return Refuse("no sound output for placeholder movies"); }
    void SetSoundTrack(int32_t, int32_t) override {}
    const char* GetError() const override { return mError.c_str(); }
    MovieSummary GetSummary() const override { return mSummary; }

private:
    bool Refuse(const char* error)
    {
        mError = error;
        return false;
    }
    bool Take(const uint8_t* bytes, size_t size)
    {
        // The size is tested before the tag, so the comparison reads nothing past the end of a
        // short input.
        if (bytes == nullptr || size != kPlaceholderSize || std::memcmp(bytes, kPlaceholderMagic, 4) != 0)
            return Refuse("not a placeholder movie");
        const MovieSummary summary{PlaceholderField(bytes, 4), PlaceholderField(bytes, 8), PlaceholderField(bytes, 12)};
        if (summary.width <= 0 || summary.height <= 0 || summary.width > kPlaceholderLargestSide ||
            summary.height > kPlaceholderLargestSide || summary.frameCount < 0)
            return Refuse("placeholder movie of a size no frame has");
        mSummary = summary;
        mFrame = summary.frameCount > 0 ? 1 : 0;
        mError.clear();
        return true;
    }

    MovieSummary mSummary;
    int32_t mFrame = 0;
    // -1 until DoFrame runs; 0 can't mean that, as it is a frame that can be decoded.
    int32_t mDecoded = -1;
    bool mChanged = false;
    std::string mError;
};

} // namespace

std::unique_ptr<MovieDecoder> CreatePlaceholderMovieDecoder()
{
    return std::make_unique<PlaceholderMovie>();
}

std::string PlaceholderMovieBytes(int32_t width, int32_t height, int32_t frameCount)
{
    std::string bytes(kPlaceholderMagic, sizeof kPlaceholderMagic);
    for (int32_t value : {width, height, frameCount})
    {
        for (int32_t shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF));
    }
    return bytes;
}

} // namespace platform
