/*
 * Turns an image in memory into the bytes of a DDS, BMP or TGA file. Each writer first checks that
 * the format suits the file type and that the pixel buffer has exactly the size its info implies,
 * and returns an empty vector if not. It then appends the header field by field, low byte first,
 * so the order of the calls is the file layout. DDS takes mip chains and cube maps and copies the
 * pixels whole; BMP and TGA take a single level of a single face and write its rows from the
 * bottom up.
 */
#include "engine/device/zelkImageWriter.h"

#include "engine/device/zelkPixelFormat.h"

#include <cstring>

namespace
{

void PutImageU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutImageU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutImageU16(out, value & 0xFFFF);
    PutImageU16(out, value >> 16);
}

size_t ExpectedImageBytes(const zelkImageInfo& info)
{
    size_t total = 0;
    for (int32_t level = 0; level < info.mipLevels; ++level)
        total += ZelkImageLevelBytes(info, level);
    return total * static_cast<size_t>(info.faces);
}

// The exact size match lets the writers index the pixels without further checks. Zero levels must
// be refused separately, since ZelkImageInfoSound lets them pass and an empty buffer would then
// match the expected 0 bytes.
bool PixelsFit(const zelkImage& image)
{
    const zelkImageInfo& info = image.info;
    return ZelkImageInfoSound(info.width, info.height, info.format, info.mipLevels) && info.mipLevels >= 1 &&
           (info.faces == 1 || info.faces == 6) && image.pixels.size() == ExpectedImageBytes(info);
}

struct DdsPixelFormat
{
    uint32_t flags;
    uint32_t fourCC;
    uint32_t bits;
    uint32_t masks[4]; // red, green, blue, alpha
};

// Describes a format by its masks or, for block formats, by a four-character code. False means
// that DDS output has no description for it.
bool DdsFormatOf(int32_t format, DdsPixelFormat& out)
{
    constexpr uint32_t kRgb = 0x40;
    constexpr uint32_t kRgbAlpha = 0x41;
    switch (format)
    {
    case ZELK_FORMAT_A4R4G4B4: out = {kRgbAlpha, 0, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}}; return true;
    case ZELK_FORMAT_X1R5G5B5: out = {kRgb, 0, 16, {0x7C00, 0x03E0, 0x001F, 0}}; return true;
    case ZELK_FORMAT_R5G6B5: out = {kRgb, 0, 16, {0xF800, 0x07E0, 0x001F, 0}}; return true;
    case ZELK_FORMAT_R8G8B8: out = {kRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}}; return true;
    case ZELK_FORMAT_A8R8G8B8: out = {kRgbAlpha, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}}; return true;
    case ZELK_FORMAT_X8R8G8B8: out = {kRgb, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}}; return true;
    default: break;
    }
    if (!ZelkFormatIsBlock(format))
        return false;
    // The digit counts up from the first block format, so the third gives "DXT3"; this needs the
    // block format codes to be consecutive.
    const char code[4] = {'D', 'X', 'T', static_cast<char>('1' + format - ZELK_FORMAT_DXT1)};
    uint32_t fourCC = 0;
    std::memcpy(&fourCC, code, 4);
    out = {0x4, fourCC, 0, {0, 0, 0, 0}};
    return true;
}

// Takes the size from a level of one pixel. Both callers have already limited the format to ones
// stored pixel by pixel.
int32_t StoredBits(int32_t format)
{
    return static_cast<int32_t>(ZelkFormatLevelBytes(format, 1, 1)) * 8;
}

} // namespace

std::vector<uint8_t> ZelkWriteDDS(const zelkImage& image)
{
    DdsPixelFormat pixelFormat{};
    if (!PixelsFit(image) || !DdsFormatOf(image.info.format, pixelFormat))
        return {};
    const zelkImageInfo& info = image.info;
    std::vector<uint8_t> out;
    PutImageU32(out, 0x20534444);
    PutImageU32(out, 124);
    // Caps, height, width, pixel format, and the mip count when there is a chain.
    PutImageU32(out, 0x1007 | (info.mipLevels > 1 ? 0x20000 : 0));
    PutImageU32(out, static_cast<uint32_t>(info.height));
    PutImageU32(out, static_cast<uint32_t>(info.width));
    PutImageU32(out, static_cast<uint32_t>(ZelkImageLevelBytes(info, 0)));
    PutImageU32(out, 0);
    PutImageU32(out, static_cast<uint32_t>(info.mipLevels));
    // These zeros fill offsets 32 to 75, which puts the pixel format block at 76 and its flags at
    // 80, where ReadDdsInfo looks for them.
    for (int32_t i = 0; i < 11; ++i)
        PutImageU32(out, 0);
    PutImageU32(out, 32);
    PutImageU32(out, pixelFormat.flags);
    PutImageU32(out, pixelFormat.fourCC);
    PutImageU32(out, pixelFormat.bits);
    for (uint32_t mask : pixelFormat.masks)
        PutImageU32(out, mask);
    // A mip chain and a cube map both need the bit 0x8, so a cube map with mips ends up as
    // 0x401008.
    PutImageU32(out, 0x1000 | (info.mipLevels > 1 ? 0x400008 : 0) | (info.faces == 6 ? 0x8 : 0));
    // The cube map bit 0x200 together with all six face bits 0xFC00; ReadDdsInfo refuses a cube
    // map that lacks a face bit.
    PutImageU32(out, info.faces == 6 ? 0xFE00 : 0);
    for (int32_t i = 0; i < 3; ++i)
        PutImageU32(out, 0);
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
    return out;
}

std::vector<uint8_t> ZelkWriteBMP(const zelkImage& image)
{
    const zelkImageInfo& info = image.info;
    const int32_t format = info.format;
    const bool fits = format == ZELK_FORMAT_P8 || format == ZELK_FORMAT_X1R5G5B5 || format == ZELK_FORMAT_R5G6B5 ||
                      format == ZELK_FORMAT_R8G8B8 || format == ZELK_FORMAT_X8R8G8B8 || format == ZELK_FORMAT_A8R8G8B8;
    if (!fits || !PixelsFit(image) || info.mipLevels != 1 || info.faces != 1)
        return {};
    const int32_t bits = StoredBits(format);
    // Masks go in a 56-byte header for the formats that need them.
    const bool masks = format == ZELK_FORMAT_R5G6B5 || format == ZELK_FORMAT_A8R8G8B8;
    const uint32_t headerSize = masks ? 56 : 40;
    const uint32_t paletteBytes = format == ZELK_FORMAT_P8 ? 256 * 4 : 0;
    const size_t tight = static_cast<size_t>(info.width) * static_cast<size_t>(bits / 8);
    const size_t rowBytes = (tight + 3) / 4 * 4;
    // For P8 this is 14 + 40 + 1024 = 1078, for R5G6B5 14 + 56 = 70. It has to agree with what is
    // appended before the rows.
    const uint32_t pixelStart = 14 + headerSize + paletteBytes;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutImageU32(out, static_cast<uint32_t>(pixelStart + rowBytes * static_cast<size_t>(info.height)));
    PutImageU32(out, 0);
    PutImageU32(out, pixelStart);
    PutImageU32(out, headerSize);
    PutImageU32(out, static_cast<uint32_t>(info.width));
    PutImageU32(out, static_cast<uint32_t>(info.height)); // bottom row first
    PutImageU16(out, 1);
    PutImageU16(out, static_cast<uint32_t>(bits));
    PutImageU32(out, masks ? 3 : 0);
    // The fourth of these fields is the palette count, where 0 stands for all 256 entries. They
    // complete the first 40 bytes of the header; the masks, if needed, fill the other 16.
    for (int32_t i = 0; i < 5; ++i)
        PutImageU32(out, 0);
    if (format == ZELK_FORMAT_R5G6B5)
    {
        for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu, 0u})
            PutImageU32(out, mask);
    }
    else if (format == ZELK_FORMAT_A8R8G8B8)
    {
        for (uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u})
            PutImageU32(out, mask);
    }
    // All 256 entries are written even if the palette is shorter, because pixelStart counts on
    // them. Alpha is dropped and missing entries become 0.
    for (uint32_t i = 0; i < paletteBytes / 4; ++i)
        PutImageU32(out, i < image.palette.size() ? image.palette[i] & 0xFFFFFF : 0);
    for (int32_t row = info.height - 1; row >= 0; --row)
    {
        const uint8_t* from = &image.pixels[static_cast<size_t>(row) * tight];
        out.insert(out.end(), from, from + tight);
        // Pads the row to a multiple of four bytes: 5 pixels of 3 bytes get one zero after their
        // 15 bytes.
        out.insert(out.end(), rowBytes - tight, 0);
    }
    return out;
}

std::vector<uint8_t> ZelkWriteTGA(const zelkImage& image, bool runLength)
{
    const zelkImageInfo& info = image.info;
    const int32_t format = info.format;
    const bool fits = format == ZELK_FORMAT_X1R5G5B5 || format == ZELK_FORMAT_R8G8B8 || format == ZELK_FORMAT_A8R8G8B8;
    if (!fits || !PixelsFit(image) || info.mipLevels != 1 || info.faces != 1 || info.width > 0xFFFF ||
        info.height > 0xFFFF)
        return {};
    const size_t pixelBytes = static_cast<size_t>(StoredBits(format) / 8);
    std::vector<uint8_t> out = {0, 0, static_cast<uint8_t>(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutImageU16(out, static_cast<uint32_t>(info.width));
    PutImageU16(out, static_cast<uint32_t>(info.height));
    out.push_back(static_cast<uint8_t>(pixelBytes * 8));
    // The low bits give the number of alpha bits per pixel. Leaving 0x20 clear tells a reader that
    // the rows start at the bottom.
    out.push_back(format == ZELK_FORMAT_A8R8G8B8 ? 8 : format == ZELK_FORMAT_X1R5G5B5 ? 1 : 0); // bottom row first
    const size_t width = static_cast<size_t>(info.width);
    for (int32_t row = info.height - 1; row >= 0; --row)
    {
        const uint8_t* line = &image.pixels[static_cast<size_t>(row) * width * pixelBytes];
        if (!runLength)
        {
            out.insert(out.end(), line, line + width * pixelBytes);
            continue;
        }
        // Runs of equal pixels as repeat packets, everything else as raw packets, within a row.
        size_t at = 0;
        while (at < width)
        {
            size_t run = 1;
            // A packet stores its length less one in seven bits, hence the limit of 128. A row of
            // 300 equal pixels becomes runs of 128, 128 and 44, with the headers 0xFF, 0xFF and
            // 0xAB.
            while (at + run < width && run < 128 &&
                   std::memcmp(line + (at + run) * pixelBytes, line + at * pixelBytes, pixelBytes) == 0)
                ++run;
            if (run > 1)
            {
                out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
                out.insert(out.end(), line + at * pixelBytes, line + (at + 1) * pixelBytes);
                at += run;
                continue;
            }
            size_t raw = 1;
            // A raw packet stops before a pixel that equals its successor, leaving it to start a
            // run; the row's last pixel has no successor and joins. For A B C C C this gives
            // header 0x01 with A B, then 0x82 with C.
            while (at + raw < width && raw < 128 &&
                   (at + raw + 1 >= width ||
                    std::memcmp(line + (at + raw) * pixelBytes, line + (at + raw + 1) * pixelBytes, pixelBytes) != 0))
                ++raw;
            out.push_back(static_cast<uint8_t>(raw - 1));
            out.insert(out.end(), line + at * pixelBytes, line + (at + raw) * pixelBytes);
            at += raw;
        }
    }
    return out;
}
