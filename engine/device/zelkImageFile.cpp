/*
 * Recognises an image file in memory by its first bytes, checks its header against the file size,
 * then fills in the pixels. A file with neither the DDS magic nor "BM" at its start is taken as
 * TGA. For each kind a header routine fills zelkImageInfo and checks the bytes the pixels need, so
 * the pixel routines can size their buffers from it and copy. Run-length TGA data can only be
 * checked roughly in advance, so its packets are checked while decoding. BMP and TGA rows end up
 * top first, while DDS data is copied as stored.
 */
#include "engine/device/zelkImageFile.h"

#include "engine/device/zelkPixelFormat.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr uint32_t kDdsMagic = 0x20534444; // "DDS "
constexpr uint32_t kDdsHeaderSize = 124;
// The four magic bytes and the 124-byte header: 4 + 124 = 128.
constexpr size_t kDdsDataStart = 128;
constexpr uint32_t kDdsFlagMipCount = 0x20000;
constexpr uint32_t kDdsPixelAlpha = 0x1;
constexpr uint32_t kDdsPixelFourCC = 0x4;
constexpr uint32_t kDdsPixelRgb = 0x40;
constexpr uint32_t kDdsCubeMap = 0x200;
constexpr uint32_t kDdsAllFaces = 0xFC00;
constexpr uint32_t kDdsVolume = 0x200000;

constexpr size_t kBmpFileHeader = 14;
constexpr uint32_t kBmpPlain = 0;
constexpr uint32_t kBmpBitFields = 3;

constexpr size_t kTgaHeader = 18;
constexpr uint8_t kTgaTrueColour = 2;
constexpr uint8_t kTgaRunLength = 10;
constexpr uint8_t kTgaTopDown = 0x20;
constexpr uint8_t kTgaRightToLeft = 0x10;

// Builds the value byte by byte, so neither the machine's byte order nor the alignment of data
// matters. It checks no bounds: the caller must have made sure that the four bytes from at exist.
uint32_t ImageU32(const uint8_t* data, size_t at)
{
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

uint32_t ImageU16(const uint8_t* data, size_t at)
{
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8;
}

// Packs four characters the way ImageU32 reads them from a file, the first one lowest: "DXT1"
// gives 0x31545844.
uint32_t FourCC(const char* code)
{
    return ImageU32(reinterpret_cast<const uint8_t*>(code), 0);
}

// Bytes of every level of every face; 0 when the total passes what an image may hold.
size_t TotalImageBytes(const zelkImageInfo& info)
{
    // The sum is kept in 64 bits and tested after each level, so the limit of 2^31 stops it long
    // before it could wrap. A 16384 x 16384 cube map of 4-byte pixels needs 6 x 2^30 bytes for
    // level 0 alone and gives 0.
    int64_t total = 0;
    for (int32_t level = 0; level < info.mipLevels; ++level)
    {
        const int64_t bytes = ZelkFormatLevelBytes(info.format, ZelkMipSide(info.width, level),
                                                   ZelkMipSide(info.height, level));
        if (bytes <= 0)
            return 0;
        total += bytes * info.faces;
        if (total >= (int64_t{1} << 31))
            return 0;
    }
    return static_cast<size_t>(total);
}

// Picks the format from the bit count, the red mask and, where it decides, the alpha mask; 0 means
// no match.
int32_t DdsRgbFormat(uint32_t flags, uint32_t bits, uint32_t red, uint32_t alpha)
{
    // Alpha counts when both the flag and a mask are there. A 32-bit image with the mask but not
    // the flag becomes X8R8G8B8.
    const bool hasAlpha = (flags & kDdsPixelAlpha) != 0 && alpha != 0;
    if (bits == 32 && red == 0xFF0000)
        return hasAlpha && alpha == 0xFF000000u ? ZELK_FORMAT_A8R8G8B8 : ZELK_FORMAT_X8R8G8B8;
    if (bits == 24 && red == 0xFF0000)
        return ZELK_FORMAT_R8G8B8;
    if (bits == 16 && red == 0xF800)
        return ZELK_FORMAT_R5G6B5;
    if (bits == 16 && red == 0x7C00)
        return ZELK_FORMAT_X1R5G5B5;
    if (bits == 16 && red == 0x0F00 && hasAlpha && alpha == 0xF000)
        return ZELK_FORMAT_A4R4G4B4;
    return 0;
}

// Accepts the header only if the file also holds every level of every face. On false, info may be
// partly filled; the public readers reset it.
bool ReadDdsInfo(const uint8_t* data, size_t size, zelkImageInfo& info)
{
    if (size < kDdsDataStart || ImageU32(data, 0) != kDdsMagic || ImageU32(data, 4) != kDdsHeaderSize)
        return false;
    const uint32_t flags = ImageU32(data, 8);
    const uint32_t height = ImageU32(data, 12);
    const uint32_t width = ImageU32(data, 16);
    const uint32_t mips = ImageU32(data, 28);
    const uint32_t pixelFlags = ImageU32(data, 80);
    const uint32_t fourCC = ImageU32(data, 84);
    const uint32_t caps2 = ImageU32(data, 112);
    // Tested while still unsigned, so the casts to int32_t below keep the values.
    if (width > static_cast<uint32_t>(ZELK_IMAGE_MAX_SIDE) || height > static_cast<uint32_t>(ZELK_IMAGE_MAX_SIDE))
        return false;
    info.kind = ZELK_IMAGE_DDS;
    info.width = static_cast<int32_t>(width);
    info.height = static_cast<int32_t>(height);
    // Without the flag, or with a count of 0, there is one level. The cap of 64 keeps the cast in
    // range yet hides no bad count: the longest chain, for a side of 16384, has 15 levels, so 64
    // is still refused below.
    info.mipLevels = (flags & kDdsFlagMipCount) != 0 && mips > 0 ? static_cast<int32_t>(std::min<uint32_t>(mips, 64)) : 1;
    info.format = 0;
    if ((pixelFlags & kDdsPixelFourCC) != 0)
    {
        const char* const codes[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
        for (int32_t i = 0; i < 5; ++i)
        {
            // Relies on the five DXT format codes being consecutive and in the order of the names:
            // "DXT3" has index 2 and gives ZELK_FORMAT_DXT1 + 2.
            if (fourCC == FourCC(codes[i]))
                info.format = ZELK_FORMAT_DXT1 + i;
        }
    }
    else if ((pixelFlags & kDdsPixelRgb) != 0)
    {
        info.format = DdsRgbFormat(pixelFlags, ImageU32(data, 88), ImageU32(data, 92), ImageU32(data, 104));
    }
    info.faces = 1;
    if ((caps2 & kDdsVolume) != 0)
        return false;
    if ((caps2 & kDdsCubeMap) != 0)
    {
        // Only whole cubes of square faces.
        if ((caps2 & kDdsAllFaces) != kDdsAllFaces || width != height)
            return false;
        info.faces = 6;
    }
    // The soundness test comes first because it bounds the sides and the level count that
    // TotalImageBytes works with. Bytes left over after the last level are accepted.
    return ZelkImageInfoSound(info.width, info.height, info.format, info.mipLevels) &&
           TotalImageBytes(info) != 0 && size - kDdsDataStart >= TotalImageBytes(info);
}

// What ReadBmp needs beyond zelkImageInfo to find and turn the pixels; both starts are offsets
// from the beginning of the file.
struct BmpLayout
{
    size_t pixelStart;
    size_t paletteStart;
    uint32_t paletteCount;
    int32_t bits;
    bool topDown;
};

// Checks the header, the palette's extent and the pixels' extent without reading palette or
// pixels, so the first bytes of the file are enough for it.
bool ReadBmpInfo(const uint8_t* data, size_t size, zelkImageInfo& info, BmpLayout& layout)
{
    if (size < kBmpFileHeader + 40 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t headerSize = ImageU32(data, 14);
    // The test above guarantees 54 bytes, so this subtraction cannot wrap.
    if (headerSize < 40 || headerSize > size - kBmpFileHeader)
        return false;
    const int32_t width = static_cast<int32_t>(ImageU32(data, 18));
    const int32_t rawHeight = static_cast<int32_t>(ImageU32(data, 22));
    const uint32_t planes = ImageU16(data, 26);
    const int32_t bits = static_cast<int32_t>(ImageU16(data, 28));
    const uint32_t compression = ImageU32(data, 30);
    const uint32_t used = ImageU32(data, 46);
    // INT32_MIN has no positive counterpart, so it must go before the height is negated below.
    if (planes != 1 || rawHeight == INT32_MIN)
        return false;
    // A negative height marks rows stored from the top, a positive one rows stored from the
    // bottom.
    layout.topDown = rawHeight < 0;
    const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    layout.bits = bits;
    layout.pixelStart = ImageU32(data, 10);
    // Masks follow a 40-byte header of a bit-field image; longer headers hold them.
    size_t masksAt = kBmpFileHeader + 40;
    const size_t afterHeader = kBmpFileHeader + headerSize;
    // After a 40-byte header the three colour masks take 12 bytes more, ending at 14 + 40 + 12 =
    // 66. A longer header already counts them in its size.
    const size_t masksEnd = afterHeader + (headerSize == 40 && compression == kBmpBitFields ? 12 : 0);
    // A header of 41 to 43 bytes ends before the red mask does.
    if (masksEnd > size || (compression == kBmpBitFields && masksAt + 4 > size))
        return false;
    const uint32_t red = compression == kBmpBitFields ? ImageU32(data, masksAt) : 0;
    // The alpha mask is the fourth, at 54 + 12 = 66, and lies inside the header only when that has
    // at least 56 bytes (14 + 56 = 70). Otherwise it counts as 0, which makes a 32-bit image
    // X8R8G8B8.
    const uint32_t alpha = compression == kBmpBitFields && headerSize >= 56 ? ImageU32(data, masksAt + 12) : 0;
    info.kind = ZELK_IMAGE_BMP;
    info.width = width;
    info.height = height;
    info.mipLevels = 1;
    info.faces = 1;
    info.format = 0;
    layout.paletteStart = masksEnd;
    layout.paletteCount = 0;
    if (bits == 8 && compression == kBmpPlain)
    {
        info.format = ZELK_FORMAT_P8;
        // A stored count of 0 stands for the full 256. The four-byte entries must lie within the
        // file, because ReadBmp reads them without another check.
        layout.paletteCount = used == 0 ? 256 : used;
        if (layout.paletteCount > 256 || layout.paletteStart + size_t{4} * layout.paletteCount > size)
            return false;
    }
    else if (bits == 16)
    {
        if (compression == kBmpPlain || (compression == kBmpBitFields && red == 0x7C00))
            info.format = ZELK_FORMAT_X1R5G5B5;
        else if (compression == kBmpBitFields && red == 0xF800)
            info.format = ZELK_FORMAT_R5G6B5;
    }
    else if (bits == 24 && compression == kBmpPlain)
    {
        info.format = ZELK_FORMAT_R8G8B8;
    }
    else if (bits == 32)
    {
        if (compression == kBmpPlain || (compression == kBmpBitFields && red == 0xFF0000 && alpha == 0))
            info.format = ZELK_FORMAT_X8R8G8B8;
        else if (compression == kBmpBitFields && red == 0xFF0000 && alpha == 0xFF000000u)
            info.format = ZELK_FORMAT_A8R8G8B8;
    }
    // This has to precede the row arithmetic: a negative width would turn into a huge size_t
    // there.
    if (!ZelkImageInfoSound(info.width, info.height, info.format, info.mipLevels))
        return false;
    // Stored rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits or 15
    // bytes, and (120 + 31) / 32 * 4 gives 16.
    const size_t rowBytes = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    // The start is compared with size first so that the subtraction cannot wrap. The division then
    // counts the whole rows, padding included, that fit in the rest.
    return layout.pixelStart >= masksEnd && layout.pixelStart <= size &&
           (size - layout.pixelStart) / rowBytes >= static_cast<size_t>(height);
}

// Copies the rows without their padding and top first, whichever way the file stores them.
bool ReadBmp(const uint8_t* data, size_t size, zelkImage& image)
{
    BmpLayout layout{};
    if (!ReadBmpInfo(data, size, image.info, layout))
        return false;
    const zelkImageInfo& info = image.info;
    const size_t pixelBytes = static_cast<size_t>(layout.bits / 8);
    const size_t tight = static_cast<size_t>(info.width) * pixelBytes;
    const size_t rowBytes = ((static_cast<size_t>(info.width) * static_cast<size_t>(layout.bits) + 31) / 32) * 4;
    image.pixels.resize(tight * static_cast<size_t>(info.height));
    for (int32_t row = 0; row < info.height; ++row)
    {
        // In a bottom-up file of 4 rows, image row 0 comes from stored row 3.
        const int32_t stored = layout.topDown ? row : info.height - 1 - row;
        std::memcpy(&image.pixels[static_cast<size_t>(row) * tight],
                    data + layout.pixelStart + static_cast<size_t>(stored) * rowBytes, tight);
    }
    // The palette gets all 256 entries, opaque black where the file has none, so any 8-bit index
    // finds an entry. The fourth byte of a stored entry is dropped and the alpha set to 0xFF.
    image.palette.assign(256, 0xFF000000u);
    for (uint32_t i = 0; i < layout.paletteCount; ++i)
        image.palette[i] = 0xFF000000u | (ImageU32(data, layout.paletteStart + 4 * size_t{i}) & 0xFFFFFF);
    if (info.format != ZELK_FORMAT_P8)
        image.palette.clear();
    return true;
}

// TGA has no magic number at its start, so the type, map type and direction tests do the work of
// recognising it. pixelStart receives the offset of the first pixel or packet.
bool ReadTgaInfo(const uint8_t* data, size_t size, zelkImageInfo& info, size_t& pixelStart)
{
    if (size < kTgaHeader)
        return false;
    const uint8_t idLength = data[0];
    const uint8_t mapType = data[1];
    const uint8_t type = data[2];
    const uint32_t mapLength = ImageU16(data, 5);
    const uint32_t mapEntryBits = data[7];
    const uint8_t bits = data[16];
    const uint8_t descriptor = data[17];
    if ((type != kTgaTrueColour && type != kTgaRunLength) || mapType > 1 || (descriptor & kTgaRightToLeft) != 0)
        return false;
    info.kind = ZELK_IMAGE_TGA;
    info.width = static_cast<int32_t>(ImageU16(data, 12));
    info.height = static_cast<int32_t>(ImageU16(data, 14));
    info.mipLevels = 1;
    info.faces = 1;
    info.format = bits == 16 ? ZELK_FORMAT_X1R5G5B5 : bits == 24 ? ZELK_FORMAT_R8G8B8 : bits == 32 ? ZELK_FORMAT_A8R8G8B8 : 0;
    // The id text and a colour map are skipped, not used. Map entries are rounded up to whole
    // bytes, so 15-bit entries count 2 bytes each.
    pixelStart = kTgaHeader + idLength + (mapType == 1 ? mapLength * ((mapEntryBits + 7) / 8) : 0);
    if (!ZelkImageInfoSound(info.width, info.height, info.format, info.mipLevels) || pixelStart > size)
        return false;
    // The pixels must fit in what follows the header before anything is allocated for them: a
    // run-length file needs a packet (a header byte and at least one pixel) per 128 pixels.
    const size_t pixelBytes = static_cast<size_t>(ZelkFormatLevelBytes(info.format, 1, 1));
    const size_t count = static_cast<size_t>(info.width) * static_cast<size_t>(info.height);
    // For example, 300 run-length pixels of 3 bytes need at least (300 + 127) / 128 = 3 packets of
    // 4 bytes, 12 in all. This is a lower bound, so ReadTga still has to check each packet.
    const size_t least = type == kTgaTrueColour ? count * pixelBytes : (count + 127) / 128 * (1 + pixelBytes);
    return size - pixelStart >= least;
}

bool ReadTga(const uint8_t* data, size_t size, zelkImage& image)
{
    size_t at = 0;
    if (!ReadTgaInfo(data, size, image.info, at))
        return false;
    const zelkImageInfo& info = image.info;
    const size_t pixelBytes = static_cast<size_t>(ZelkFormatLevelBytes(info.format, 1, 1));
    const size_t width = static_cast<size_t>(info.width);
    const size_t height = static_cast<size_t>(info.height);
    const size_t count = width * height;
    const size_t rowBytes = width * pixelBytes;
    const bool topDown = (data[17] & kTgaTopDown) != 0;
    // Each of the file's rows goes straight to its place, a bottom-up file's turned over on the
    // way: no second image-sized buffer to fill and copy.
    image.pixels.resize(count * pixelBytes);
    // Gives the place in the image of a row counted in file order: with 4 bottom-up rows, stored
    // row 0 lands in row 3.
    const auto rowAt = [&](size_t stored)
    { return &image.pixels[(topDown ? stored : height - 1 - stored) * rowBytes]; };
    if (data[2] == kTgaTrueColour)
    {
        for (size_t row = 0; row < height; ++row)
            std::memcpy(rowAt(row), data + at + row * rowBytes, rowBytes);
        return true;
    }
    // Packets: a header byte, then one pixel repeated (bit 7) or that many pixels; a packet
    // may run on into the next row.
    size_t done = 0;
    size_t row = 0;
    size_t column = 0;
    uint8_t* line = count > 0 ? rowAt(0) : nullptr;
    while (done < count)
    {
        if (at >= size)
        {
            image.pixels.clear();
            return false;
        }
        const uint8_t header = data[at++];
        // The low seven bits hold the length less one: 0x83 repeats one pixel 4 times, 0x02 is
        // followed by 3 separate pixels.
        const size_t run = static_cast<size_t>(header & 0x7F) + 1;
        const bool repeated = (header & 0x80) != 0;
        const size_t bytes = (repeated ? 1 : run) * pixelBytes;
        // A packet may neither run past the last pixel, which would write beyond the buffer, nor
        // need more bytes than the file has left.
        if (run > count - done || size - at < bytes)
        {
            image.pixels.clear();
            return false;
        }
        for (size_t i = 0; i < run; ++i)
        {
            std::memcpy(line + column * pixelBytes, data + at + (repeated ? 0 : i * pixelBytes), pixelBytes);
            // After the last row the line pointer stays where it is, since rowAt has no further
            // row to give; done then equals count and the loop ends.
            if (++column == width && ++row < height)
            {
                column = 0;
                line = rowAt(row);
            }
        }
        at += bytes;
        done += run;
    }
    return true;
}

} // namespace

int32_t ZelkMipSide(int32_t side, int32_t level)
{
    // From level 31 on a positive int32_t would be shifted to 0 anyway, and a shift by 32 or more
    // is undefined. A side of 5 gives 5, 2, 1 and then 1 again.
    const int32_t reduced = level < 31 ? side >> level : 0;
    return reduced > 0 ? reduced : 1;
}

// Counts the halvings of the longer side until it reaches 0: 256 x 64 gives 9. If neither side is
// positive the result is 0.
int32_t ZelkFullMipChain(int32_t width, int32_t height)
{
    int32_t side = width > height ? width : height;
    int32_t levels = 0;
    while (side > 0)
    {
        ++levels;
        side >>= 1;
    }
    return levels;
}

// A level count of 0 passes here, so code that loops over the levels must handle it or rule it out
// itself.
bool ZelkImageInfoSound(int32_t width, int32_t height, int32_t format, int32_t mipLevels)
{
    return width >= 1 && height >= 1 && width <= ZELK_IMAGE_MAX_SIDE && height <= ZELK_IMAGE_MAX_SIDE &&
           ZelkFormatKnown(format) && ZelkFormatLevelBytes(format, 1, 1) > 0 && mipLevels >= 0 &&
           mipLevels <= ZelkFullMipChain(width, height);
}

bool ZelkReadImageInfo(const uint8_t* data, size_t size, zelkImageInfo& info)
{
    return ZelkReadImageHeadInfo(data, size, size, info);
}

// The header routines get the whole file size for their extent checks, although data may hold just
// the head.
bool ZelkReadImageHeadInfo(const uint8_t* data, size_t headBytes, size_t size, zelkImageInfo& info)
{
    info = zelkImageInfo{};
    // Every header reader looks at no byte past ZELK_IMAGE_HEAD_BYTES and at none past the
    // size it checked the file for.
    if (data == nullptr || size < 2 || headBytes < std::min(size, ZELK_IMAGE_HEAD_BYTES))
        return false;
    bool read = false;
    // Testing these signatures first loses no TGA file: the second byte, 'D' or 'M', would be its
    // map type, and ReadTgaInfo refuses one above 1.
    if (size >= 4 && ImageU32(data, 0) == kDdsMagic)
        read = ReadDdsInfo(data, size, info);
    else if (data[0] == 'B' && data[1] == 'M')
    {
        BmpLayout layout{};
        read = ReadBmpInfo(data, size, info, layout);
    }
    else
    {
        size_t pixelStart = 0;
        read = ReadTgaInfo(data, size, info, pixelStart);
    }
    if (!read)
        info = zelkImageInfo{};
    return read;
}

// Any failure resets the image, so no half-filled info or pixels reach the caller.
bool ZelkReadImage(const uint8_t* data, size_t size, zelkImage& image)
{
    image = zelkImage{};
    if (data == nullptr || size < 2)
        return false;
    bool read = false;
    if (size >= 4 && ImageU32(data, 0) == kDdsMagic)
    {
        read = ReadDdsInfo(data, size, image.info);
        // ReadDdsInfo has checked that this many bytes follow the header; whatever comes after
        // them is dropped.
        if (read)
            image.pixels.assign(data + kDdsDataStart, data + kDdsDataStart + TotalImageBytes(image.info));
    }
    else if (data[0] == 'B' && data[1] == 'M')
        read = ReadBmp(data, size, image);
    else
        read = ReadTga(data, size, image);
    if (!read)
        image = zelkImage{};
    return read;
}

// Size of the level in a single face; a result of 0 or less from the format table's function
// becomes 0.
size_t ZelkImageLevelBytes(const zelkImageInfo& info, int32_t level)
{
    const int64_t bytes =
        ZelkFormatLevelBytes(info.format, ZelkMipSide(info.width, level), ZelkMipSide(info.height, level));
    return bytes > 0 ? static_cast<size_t>(bytes) : 0;
}

// Skips whole faces, then the larger levels of the wanted one. For a 4 x 4 A8R8G8B8 cube map with
// 3 levels a face takes 64 + 16 + 4 = 84 bytes, so face 2, level 1 starts at 2 * 84 + 64 = 232.
// Neither face nor level is range-checked.
size_t ZelkImageLevelOffset(const zelkImageInfo& info, int32_t face, int32_t level)
{
    size_t faceBytes = 0;
    size_t before = 0;
    for (int32_t l = 0; l < info.mipLevels; ++l)
    {
        if (l < level)
            before += ZelkImageLevelBytes(info, l);
        faceBytes += ZelkImageLevelBytes(info, l);
    }
    return static_cast<size_t>(face) * faceBytes + before;
}
