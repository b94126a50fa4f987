// Fuzz target for the engine's image reader: any bytes are either refused (header and image
// alike, leaving nothing) or give an image whose pixels are exactly the bytes its size,
// format, mip levels and faces call for, with every level inside them.
//
// The device tests include this file and run it over tests/fuzz/seeds/image (DDS, BMP and TGA
// files of the image writer, and TGA headers that claim 16384 x 16384 pixels over a few bytes)
// and fixed mutations of them; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkPixelFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zelkImageInfo info;
    const bool header = ZelkReadImageInfo(data, size, info);
    zelkImage image;
    if (!ZelkReadImage(data, size, image))
    {
        if (!image.pixels.empty())
            __builtin_trap();
        return 0;
    }
    // A whole image always has a sound header, the same one.
    if (!header || info.width != image.info.width || info.height != image.info.height ||
        info.format != image.info.format || info.mipLevels != image.info.mipLevels || info.faces != image.info.faces)
        __builtin_trap();
    if (!ZelkImageInfoSound(info.width, info.height, info.format, info.mipLevels))
        __builtin_trap();
    const int32_t lastLevel = info.mipLevels - 1;
    const size_t end = ZelkImageLevelOffset(info, info.faces - 1, lastLevel) + ZelkImageLevelBytes(info, lastLevel);
    if (end != image.pixels.size())
        __builtin_trap();
    if (info.format == ZELK_FORMAT_P8 && image.palette.size() != 256)
        __builtin_trap();
    return 0;
}
