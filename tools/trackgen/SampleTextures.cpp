/*
 * Draws textures pixel by pixel in memory and turns them into image file bytes. Pixels sit row by
 * row as 32-bit ARGB values; drawing goes through Set, whose coordinates wrap, and Shade and Mix
 * compute colours one 8-bit channel at a time. The three writers flatten the pixels to bytes and
 * hand them to the engine's DDS, TGA and BMP encoders. The noise functions build on each other,
 * from an integer hash to smoothed lattice noise to a weighted sum of three octaves, and depend
 * solely on their arguments.
 */
#include "tools/trackgen/SampleTextures.h"

#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tools
{

namespace
{

// The digits 0 to 9, seven rows of five bits each, the left column the highest bit.
constexpr uint8_t kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

// The narrowing cast drops the higher channels, so no mask is needed; shift is 0 for blue, 8 for
// green, 16 for red and 24 for alpha.
uint8_t Channel(uint32_t argb, int32_t shift)
{
    return static_cast<uint8_t>(argb >> shift);
}

// Eases t in 0 .. 1 with zero slope at both ends, so that noise shows no creases at cell borders:
// 0.25 gives about 0.156, 0.5 stays 0.5.
double Smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// Appends blue, green, red, alpha for each pixel by shifting, so the byte order does not depend on
// the machine's.
void PutPixels(const std::vector<uint32_t>& pixels, std::vector<uint8_t>& out)
{
    for (uint32_t argb : pixels)
        for (int32_t shift = 0; shift < 32; shift += 8)
            out.push_back(Channel(argb, shift));
}

} // namespace

SampleCanvas::SampleCanvas(int32_t width, int32_t height, uint32_t fill)
    : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill)
{
}

uint32_t SampleCanvas::At(int32_t x, int32_t y) const
{
    // The remainder of a negative number is negative in C++, hence the second step: with width 64,
    // x = -1 gives -1, then 63. Width and height must not be zero.
    x = ((x % mWidth) + mWidth) % mWidth;
    y = ((y % mHeight) + mHeight) % mHeight;
    return mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)];
}

void SampleCanvas::Set(int32_t x, int32_t y, uint32_t argb)
{
    x = ((x % mWidth) + mWidth) % mWidth;
    y = ((y % mHeight) + mHeight) % mHeight;
    mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)] = argb;
}

// The right and bottom edges are exclusive, so adjoining rectangles do not overlap, and an x1 not
// above x0 draws nothing.
void SampleCanvas::FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb)
{
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            Set(x, y, argb);
}

uint32_t SampleCanvas::Shade(uint32_t argb, double factor)
{
    uint32_t out = argb & 0xFF000000u;
    for (int32_t shift = 0; shift < 24; shift += 8)
    {
        // Clamped before rounding, as a value above 255 would spill into the next channel's bits.
        const double value = std::clamp(Channel(argb, shift) * factor, 0.0, 255.0);
        out |= static_cast<uint32_t>(std::lround(value)) << shift;
    }
    return out;
}

uint32_t SampleCanvas::Mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        // The channels promote to int, so the difference may be negative: from 200 to 100 at t =
        // 0.25 gives 175. Alpha is blended too.
        const double value = Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * t;
        out |= static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 255.0))) << shift;
    }
    return out;
}

void SampleCanvas::DrawNumber(const char* digits, int32_t x, int32_t y, int32_t scaleX, int32_t scaleY,
                              uint32_t argb)
{
    // Each character advances six cells, five for the digit and one for the gap.
    for (const char* d = digits; *d != '\0'; ++d, x += 6 * scaleX)
    {
        // Other characters draw nothing but still take their six cells, since continue runs the
        // loop's advance.
        if (*d < '0' || *d > '9')
            continue;
        for (int32_t row = 0; row < 7; ++row)
            for (int32_t column = 0; column < 5; ++column)
                if ((kDigits[*d - '0'][row] >> (4 - column) & 1) != 0)
                    FillRect(x + column * scaleX, y + row * scaleY, x + (column + 1) * scaleX,
                             y + (row + 1) * scaleY, argb);
    }
}

int32_t SampleCanvas::NumberWidth(const char* digits, int32_t scaleX)
{
    const auto count = static_cast<int32_t>(std::strlen(digits));
    // The gap after the last digit is not counted: two digits at scaleX 3 take (12 - 1) * 3 = 33
    // pixels. Empty text would otherwise give a negative width.
    return count > 0 ? (6 * count - 1) * scaleX : 0;
}

std::string SampleCanvas::DdsBytes(bool mipChain) const
{
    zelkImage image;
    image.info = {0, mWidth, mHeight, ZELK_FORMAT_A8R8G8B8, mipChain ? ZelkFullMipChain(mWidth, mHeight) : 1, 1};
    std::vector<uint32_t> level = mPixels;
    int32_t width = mWidth;
    int32_t height = mHeight;
    // Levels are appended largest first, each computed from the one before it.
    for (int32_t l = 0; l < image.info.mipLevels; ++l)
    {
        PutPixels(level, image.pixels);
        // The next level: each pixel the mean of the (up to) four it covers.
        const int32_t nextWidth = std::max(1, width / 2);
        const int32_t nextHeight = std::max(1, height / 2);
        std::vector<uint32_t> next(static_cast<size_t>(nextWidth) * static_cast<size_t>(nextHeight));
        for (int32_t y = 0; y < nextHeight; ++y)
            for (int32_t x = 0; x < nextWidth; ++x)
            {
                uint32_t out = 0;
                for (int32_t shift = 0; shift < 32; shift += 8)
                {
                    uint32_t sum = 0;
                    uint32_t count = 0;
                    for (int32_t dy = 0; dy < 2; ++dy)
                        for (int32_t dx = 0; dx < 2; ++dx)
                        {
                            // Once one side is down to 1 pixel, the clamp reads that row or column
                            // twice, so the mean stays evenly weighted.
                            const int32_t sx = std::min(width - 1, 2 * x + dx);
                            const int32_t sy = std::min(height - 1, 2 * y + dy);
                            sum += Channel(level[static_cast<size_t>(sy) * static_cast<size_t>(width) +
                                                 static_cast<size_t>(sx)],
                                           shift);
                            ++count;
                        }
                    // Adding half the count rounds to nearest: a sum of 10 over 4 gives 3, where
                    // plain division would darken each level a little.
                    out |= ((sum + count / 2) / count) << shift;
                }
                next[static_cast<size_t>(y) * static_cast<size_t>(nextWidth) + static_cast<size_t>(x)] = out;
            }
        level = std::move(next);
        width = nextWidth;
        height = nextHeight;
    }
    const std::vector<uint8_t> bytes = ZelkWriteDDS(image);
    return std::string(bytes.begin(), bytes.end());
}

std::string SampleCanvas::TgaBytes() const
{
    zelkImage image;
    image.info = {0, mWidth, mHeight, ZELK_FORMAT_A8R8G8B8, 1, 1};
    PutPixels(mPixels, image.pixels);
    const std::vector<uint8_t> bytes = ZelkWriteTGA(image, true);
    return std::string(bytes.begin(), bytes.end());
}

std::string SampleCanvas::BmpBytes() const
{
    zelkImage image;
    image.info = {0, mWidth, mHeight, ZELK_FORMAT_A8R8G8B8, 1, 1};
    PutPixels(mPixels, image.pixels);
    const std::vector<uint8_t> bytes = ZelkWriteBMP(image);
    return std::string(bytes.begin(), bytes.end());
}

// Unsigned arithmetic wraps by definition, and negative coordinates convert the same way
// everywhere. The low 24 bits divided by their maximum include both 0 and 1. Changing a constant
// changes every texture drawn with noise.
double SampleHash(uint32_t seed, int32_t x, int32_t y)
{
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<double>(h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

double SampleNoise(uint32_t seed, double x, double y, int32_t side, int32_t cells)
{
    const double scale = static_cast<double>(cells) / side;
    const double gx = x * scale;
    const double gy = y * scale;
    // floor rather than a plain cast keeps the fraction in 0 .. 1 for negative coordinates as
    // well.
    const auto x0 = static_cast<int32_t>(std::floor(gx));
    const auto y0 = static_cast<int32_t>(std::floor(gy));
    const double fx = Smooth(gx - x0);
    const double fy = Smooth(gy - y0);
    // Wrapping the lattice index makes the noise tile: corner number cells is corner 0 again, so x
    // = side gives the value at x = 0.
    const auto lattice = [&](int32_t i, int32_t j)
    { return SampleHash(seed, ((i % cells) + cells) % cells, ((j % cells) + cells) % cells); };
    const double top = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * fx;
    const double bottom = lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

double SampleFractal(uint32_t seed, double x, double y, int32_t side, int32_t cells)
{
    // The weights add up to 1, which keeps the sum in 0 .. 1, and doubling the whole number of
    // cells keeps each octave tileable over side.
    return 0.55 * SampleNoise(seed, x, y, side, cells) + 0.3 * SampleNoise(seed + 1, x, y, side, cells * 2) +
           0.15 * SampleNoise(seed + 2, x, y, side, cells * 4);
}

} // namespace tools
