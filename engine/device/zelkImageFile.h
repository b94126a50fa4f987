// The engine's image file reader: DDS (the engine's formats, mip chains, cube maps; block
// formats kept as stored), BMP (8, 16, 24 and 32 bits) and TGA (16, 24 and 32 bits, plain or
// run-length). It gives the size, the engine format code, the mip count and the pixels, and
// refuses a file that is not wholly sound: a zero or huge side, more mips than the size allows,
// a format outside the engine's, or fewer bytes than the header promises.
//
// Pixels are kept in the stored layout of their format (ZelkFormatLevelBytes): 16- and 32-bit
// pixels as little-endian words, R8G8B8 as blue, green, red bytes, P8 as palette indices;
// rows from the top, each level of each face in turn (face 0's levels first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t ZELK_IMAGE_MAX_SIDE = 16384;

enum zelkImageKind : int32_t
{
    ZELK_IMAGE_DDS = 1,
    ZELK_IMAGE_BMP = 2,
    ZELK_IMAGE_TGA = 3,
};

struct zelkImageInfo
{
    int32_t kind = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    int32_t mipLevels = 1;
    // 6 for a cube map (faces +x, -x, +y, -y, +z, -z), else 1.
    int32_t faces = 1;
};

struct zelkImage
{
    zelkImageInfo info;
    std::vector<uint8_t> pixels;
    // ARGB entries of a P8 image.
    std::vector<uint32_t> palette;
};

// Whether a size, format and mip count describe an image the engine can hold: sides from 1 to
// ZELK_IMAGE_MAX_SIDE, a known format, 1 .. the size's mip chain levels (0 taken as 1).
bool ZelkImageInfoSound(int32_t width, int32_t height, int32_t format, int32_t mipLevels);
// The number of levels of a full mip chain down to 1 x 1.
int32_t ZelkFullMipChain(int32_t width, int32_t height);

// The header of an image file held in memory; false for anything refused.
bool ZelkReadImageInfo(const uint8_t* data, size_t size, zelkImageInfo& info);
// A header is read from the file's first bytes only, up to this many.
constexpr size_t ZELK_IMAGE_HEAD_BYTES = 128;
// The same from the file's first headBytes bytes (all of them, or at least
// ZELK_IMAGE_HEAD_BYTES) and its whole size, which must hold the pixels the header promises.
bool ZelkReadImageHeadInfo(const uint8_t* head, size_t headBytes, size_t size, zelkImageInfo& info);
// The whole image; false for anything refused (the image is then left empty).
bool ZelkReadImage(const uint8_t* data, size_t size, zelkImage& image);
// Byte offset and size within pixels of one level of one face.
size_t ZelkImageLevelOffset(const zelkImageInfo& info, int32_t face, int32_t level);
size_t ZelkImageLevelBytes(const zelkImageInfo& info, int32_t level);
// The side of a mip level: side >> level, at least 1.
int32_t ZelkMipSide(int32_t side, int32_t level);
