/*
 * Turns an image into DXT blocks, working through it row by row in 4 x 4 tiles. The entry point
 * checks the format and sizes, sizes the output, then gathers a tile into a small B, G, R, A array
 * that the encoders read. For DXT5 the 8 alpha bytes go first and the 8 colour bytes follow; DXT1
 * has the colour bytes alone. The helpers share no state beyond that tile and the output pointer.
 */
#include "engine/device/zelkBlockEncode.h"

#include "engine/device/zelkPixelFormat.h"

#include <algorithm>
#include <cstring>

namespace
{

struct Rgb
{
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
};

// Keeps the top 5, 6 and 5 bits, so channels must lie in 0 to 255. For example 255, 128, 0 gives
// 31, 32, 0, packed as 0xFC00.
uint16_t Pack565(const Rgb& c)
{
    return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// Repeats the top bits in the freed low bits so that full intensity returns as 255, not 248. A
// green of 128 packs to 32 and comes back as 130.
Rgb Unpack565(uint16_t v)
{
    const int32_t r = (v >> 11) & 31;
    const int32_t g = (v >> 5) & 63;
    const int32_t b = v & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

int32_t Distance(const Rgb& a, const Rgb& b)
{
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// One block's 16 pixels (B, G, R, A), repeating the edge where the image ends inside the block.
void GatherBlock(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t bx, int32_t by,
                 uint8_t block[16][4])
{
    for (int32_t y = 0; y < 4; ++y)
    {
        for (int32_t x = 0; x < 4; ++x)
        {
            // Clamping keeps reads inside the image: at width 5, the second block's four columns
            // all read column 4.
            const int32_t px = std::min(bx * 4 + x, width - 1);
            const int32_t py = std::min(by * 4 + y, height - 1);
            std::memcpy(block[y * 4 + x], &pixels[(static_cast<size_t>(py) * width + px) * 4], 4);
        }
    }
}

// Four-colour block: the two colours farthest apart as end points, each pixel its nearest of the four.
void EncodeColour(const uint8_t block[16][4], uint8_t* out)
{
    Rgb colours[16];
    for (int32_t i = 0; i < 16; ++i)
        colours[i] = {block[i][2], block[i][1], block[i][0]};
    // If all 16 colours are equal no pair beats distance 0, and both end points stay at pixel 0.
    int32_t first = 0;
    int32_t second = 0;
    for (int32_t i = 0; i < 16; ++i)
    {
        for (int32_t j = i + 1; j < 16; ++j)
        {
            if (Distance(colours[i], colours[j]) > Distance(colours[first], colours[second]))
            {
                first = i;
                second = j;
            }
        }
    }
    uint16_t c0 = Pack565(colours[first]);
    uint16_t c1 = Pack565(colours[second]);
    // A DXT1 decoder takes the block as four-colour only when c0 is greater than c1; otherwise
    // index 3 would mean black.
    if (c0 < c1)
        std::swap(c0, c1);
    uint32_t indices = 0;
    // Equal end points leave all indices 0, which decodes to c0 in either mode. Different colours
    // can also meet here after packing.
    if (c0 != c1)
    {
        // Pixels are matched against the unpacked end points, the colours a decoder will see,
        // rather than the originals.
        const Rgb e0 = Unpack565(c0);
        const Rgb e1 = Unpack565(c1);
        const Rgb palette[4] = {e0, e1, {(2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3},
                                {(e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3}};
        for (int32_t i = 0; i < 16; ++i)
        {
            const Rgb c{block[i][2], block[i][1], block[i][0]};
            uint32_t best = 0;
            for (uint32_t k = 1; k < 4; ++k)
            {
                if (Distance(c, palette[k]) < Distance(c, palette[best]))
                    best = k;
            }
            // Pixel 0 takes the lowest two bits, and 16 pixels fill the 32 exactly.
            indices |= best << (2 * i);
        }
    }
    out[0] = static_cast<uint8_t>(c0);
    out[1] = static_cast<uint8_t>(c0 >> 8);
    out[2] = static_cast<uint8_t>(c1);
    out[3] = static_cast<uint8_t>(c1 >> 8);
    for (int32_t k = 0; k < 4; ++k)
        out[4 + k] = static_cast<uint8_t>(indices >> (8 * k));
}

// Eight-level alpha block: the alphas' extremes as end points, each pixel its nearest level.
void EncodeAlpha(const uint8_t block[16][4], uint8_t* out)
{
    // The start values are reversed so that the first pixel replaces both.
    int32_t a0 = 0;
    int32_t a1 = 255;
    for (int32_t i = 0; i < 16; ++i)
    {
        a0 = std::max<int32_t>(a0, block[i][3]);
        a1 = std::min<int32_t>(a1, block[i][3]);
    }
    uint64_t indices = 0;
    // With a0 above a1 the format uses eight levels; when they are equal, index 0 gives a0 for the
    // whole block.
    if (a0 != a1)
    {
        int32_t levels[8] = {a0, a1};
        // Indices 0 and 1 are the end points and 2 to 7 step down from a0: for 255 and 0, index 2
        // is 218 and index 7 is 36.
        for (int32_t k = 1; k < 7; ++k)
            levels[k + 1] = ((7 - k) * a0 + k * a1) / 7;
        for (int32_t i = 0; i < 16; ++i)
        {
            uint64_t best = 0;
            for (uint64_t k = 1; k < 8; ++k)
            {
                if (std::abs(block[i][3] - levels[k]) < std::abs(block[i][3] - levels[best]))
                    best = k;
            }
            // Sixteen 3-bit indices take 48 bits, hence the 64-bit word and the six bytes written
            // below.
            indices |= best << (3 * i);
        }
    }
    out[0] = static_cast<uint8_t>(a0);
    out[1] = static_cast<uint8_t>(a1);
    for (int32_t k = 0; k < 6; ++k)
        out[2 + k] = static_cast<uint8_t>(indices >> (8 * k));
}

} // namespace

bool ZelkEncodeBlocks(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t format,
                      std::vector<uint8_t>& blocks)
{
    // Nothing is written to blocks when this fails, so the caller's old contents remain.
    if ((format != ZELK_FORMAT_DXT1 && format != ZELK_FORMAT_DXT5) || width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    // Rounds up so that a partial block still counts: width 5 gives 2 blocks.
    const int32_t across = (width + 3) / 4;
    const int32_t down = (height + 3) / 4;
    const size_t blockBytes = format == ZELK_FORMAT_DXT1 ? 8 : 16;
    blocks.assign(static_cast<size_t>(across) * static_cast<size_t>(down) * blockBytes, 0);
    uint8_t block[16][4];
    for (int32_t by = 0; by < down; ++by)
    {
        for (int32_t bx = 0; bx < across; ++bx)
        {
            GatherBlock(pixels, width, height, bx, by, block);
            uint8_t* out = &blocks[(static_cast<size_t>(by) * across + bx) * blockBytes];
            if (format == ZELK_FORMAT_DXT5)
            {
                EncodeAlpha(block, out);
                out += 8;
            }
            EncodeColour(block, out);
        }
    }
    return true;
}
