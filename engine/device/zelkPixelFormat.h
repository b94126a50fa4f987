// The engine's pixel format codes, shared by the device, the image reader and the surfaces.
#pragma once

#include <cstdint>

enum zelkPixelFormat : int32_t
{
    ZELK_FORMAT_DEFAULT = 0, // the device's default format (unless a surface says otherwise)
    ZELK_FORMAT_1BIT = 1,
    ZELK_FORMAT_2BIT = 2,
    ZELK_FORMAT_A4R4G4B4 = 3,
    ZELK_FORMAT_P8 = 4, // 8-bit palettised
    ZELK_FORMAT_X1R5G5B5 = 5,
    ZELK_FORMAT_R5G6B5 = 6,
    ZELK_FORMAT_R8G8B8 = 7, // a surface stores it as A8R8G8B8
    ZELK_FORMAT_A8R8G8B8 = 8,
    ZELK_FORMAT_DXT1 = 9,
    ZELK_FORMAT_DXT2 = 10,
    ZELK_FORMAT_DXT3 = 11,
    ZELK_FORMAT_DXT4 = 12,
    ZELK_FORMAT_DXT5 = 13,
    ZELK_FORMAT_X8R8G8B8 = 14,
    ZELK_FORMAT_NONE = 255,
};

// The bits per pixel a surface records for a code: 32 for R8G8B8, 1 for the block formats,
// 0 for a code outside the table (which a surface keeps as ZELK_FORMAT_NONE).
int32_t ZelkFormatBits(int32_t format);
// Whether the code is one of the table's formats (ZELK_FORMAT_1BIT .. ZELK_FORMAT_X8R8G8B8).
bool ZelkFormatKnown(int32_t format);
bool ZelkFormatIsBlock(int32_t format);
// Bytes of one mip level of width x height pixels in the format as an image file stores it
// (4 x 4 blocks of 8 bytes for DXT1, 16 for DXT2-5; R8G8B8 three bytes a pixel); 0 for a code
// that has no stored layout or a level that would not fit in 2^31 bytes.
int64_t ZelkFormatLevelBytes(int32_t format, int32_t width, int32_t height);
