// The surface copies of the recording device: each copy a block of memory per mip level (and
// cube face) in the surface's format, so tests can read what the engine filled, copied and
// decoded. Images are decoded with the engine's image reader. Conversions it knows: the same
// format, R8G8B8, P8, A8R8G8B8 and X8R8G8B8 into the 32-bit formats; anything else (the block
// formats' compression) leaves the copy zeroed. Sizes that differ are sampled nearest.
// Header-only, so that any suite linking the engine can use it.
#pragma once

#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/device/zelkSurfaceData.h"

#include <cstring>
#include <memory>
#include <vector>

namespace test
{

struct MemoryCopy
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = ZELK_FORMAT_NONE;
    int32_t faces = 1;
    // levels[face * levelCount + level]
    int32_t levelCount = 1;
    std::vector<std::vector<uint8_t>> levels;

    std::vector<uint8_t>* Level(int32_t level, int32_t face = 0)
    {
        if (level < 0 || level >= levelCount || face < 0 || face >= faces)
            return nullptr;
        return &levels[static_cast<size_t>(face * levelCount + level)];
    }
    // Bytes of one pixel, 0 for the block formats.
    int32_t PixelBytes() const { return ZelkFormatIsBlock(format) ? 0 : ZelkFormatBits(format) / 8; }
    uint32_t Pixel32(int32_t x, int32_t y, int32_t level = 0)
    {
        std::vector<uint8_t>* bytes = Level(level);
        uint32_t value = 0;
        const int32_t width = ZelkMipSide(this->width, level);
        if (bytes != nullptr && PixelBytes() == 4)
            std::memcpy(&value, &(*bytes)[static_cast<size_t>((y * width + x) * 4)], 4);
        return value;
    }
};

inline MemoryCopy* CopyOf(zelkSurfaceData* surface, uint32_t copy)
{
    if (surface == nullptr)
        return nullptr;
    if (copy == 0)
        copy = (surface->mFlags & 1) != 0 ? 1 : (surface->mFlags & 2) != 0 ? 2 : (surface->mFlags & 4) != 0 ? 4 : 8;
    const int32_t index = ZelkSurfaceCopyIndex(copy);
    return index >= 0 ? static_cast<MemoryCopy*>(surface->mDeviceObjects[index]) : nullptr;
}

inline void MakeMemoryCopies(zelkSurfaceData* surface, int32_t mipLevels)
{
    for (int32_t index = 0; index < ZELK_SURFACE_COPY_COUNT; ++index)
    {
        delete static_cast<MemoryCopy*>(surface->mDeviceObjects[index]);
        surface->mDeviceObjects[index] = nullptr;
        if ((surface->mFlags & (1u << index)) == 0)
            continue;
        auto* copy = new MemoryCopy();
        copy->width = surface->mWidth;
        copy->height = surface->mHeight;
        copy->format = surface->mFormat;
        copy->faces = (surface->mFlags & ZELK_SURFACE_CUBE) != 0 ? 6 : 1;
        copy->levelCount = mipLevels > 0 ? mipLevels : 1;
        for (int32_t face = 0; face < copy->faces; ++face)
        {
            for (int32_t level = 0; level < copy->levelCount; ++level)
            {
                const int32_t w = ZelkMipSide(copy->width, level);
                const int32_t h = ZelkMipSide(copy->height, level);
                const int64_t bytes = copy->width <= 0 || copy->height <= 0 ? 0
                                      : copy->PixelBytes() != 0
                                          ? int64_t{w} * h * copy->PixelBytes()
                                          : ZelkFormatLevelBytes(copy->format, w, h);
                copy->levels.emplace_back(static_cast<size_t>(bytes), 0);
            }
        }
        surface->mDeviceObjects[index] = copy;
    }
}

inline void FreeMemoryCopies(zelkSurfaceData* surface)
{
    for (void*& object : surface->mDeviceObjects)
    {
        delete static_cast<MemoryCopy*>(object);
        object = nullptr;
    }
    surface->mFlags &= ~uint32_t{ZELK_SURFACE_COPIES};
}

// One pixel of a stored format as A8R8G8B8, for the formats the copies convert from.
inline bool MemoryPixelToArgb(int32_t format, const uint8_t* pixel, const std::vector<uint32_t>& palette,
                              uint32_t& argb)
{
    switch (format)
    {
    case ZELK_FORMAT_R8G8B8: argb = 0xFF000000u | pixel[0] | pixel[1] << 8 | pixel[2] << 16; return true;
    case ZELK_FORMAT_P8: argb = pixel[0] < palette.size() ? palette[pixel[0]] : 0xFF000000u; return true;
    case ZELK_FORMAT_A8R8G8B8:
    case ZELK_FORMAT_X8R8G8B8: std::memcpy(&argb, pixel, 4); return true;
    default: return false;
    }
}

// Copies (w x h of) one level in format `from` into a level of `to`, nearest-sampled to its size.
inline void ConvertMemoryLevel(const uint8_t* source, int32_t from, int32_t sourceWidth, int32_t sourceHeight,
                               const std::vector<uint32_t>& palette, std::vector<uint8_t>& target, int32_t to,
                               int32_t targetWidth, int32_t targetHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return;
    if (from == to && sourceWidth == targetWidth && sourceHeight == targetHeight)
    {
        std::memcpy(target.data(), source, target.size());
        return;
    }
    const int32_t sourceBytes = static_cast<int32_t>(ZelkFormatLevelBytes(from, 1, 1));
    const int32_t targetBytes = ZelkFormatIsBlock(to) ? 0 : ZelkFormatBits(to) / 8;
    const bool toArgb = to == ZELK_FORMAT_A8R8G8B8 || to == ZELK_FORMAT_X8R8G8B8;
    if (ZelkFormatIsBlock(from) || targetBytes == 0 || (from != to && !toArgb))
        return;
    for (int32_t y = 0; y < targetHeight; ++y)
    {
        for (int32_t x = 0; x < targetWidth; ++x)
        {
            const int32_t sx = x * sourceWidth / targetWidth;
            const int32_t sy = y * sourceHeight / targetHeight;
            const uint8_t* pixel = source + (static_cast<size_t>(sy) * sourceWidth + sx) * sourceBytes;
            uint8_t* out = &target[(static_cast<size_t>(y) * targetWidth + x) * targetBytes];
            uint32_t argb = 0;
            if (from == to)
                std::memcpy(out, pixel, static_cast<size_t>(targetBytes));
            else if (MemoryPixelToArgb(from, pixel, palette, argb))
                std::memcpy(out, &argb, 4);
        }
    }
}

// Decodes an image file into the named copies, skipping skip levels of the file.
inline bool LoadMemoryCopies(const void* data, int32_t size, zelkSurfaceData* surface, uint32_t copies, int32_t skip)
{
    zelkImage image;
    if (size < 0 || !ZelkReadImage(static_cast<const uint8_t*>(data), static_cast<size_t>(size), image))
        return false;
    for (uint32_t bit = 1; bit <= 8; bit <<= 1)
    {
        if ((copies & bit) == 0)
            continue;
        MemoryCopy* copy = CopyOf(surface, bit);
        if (copy == nullptr)
            return false;
        for (int32_t face = 0; face < copy->faces && face < image.info.faces; ++face)
        {
            for (int32_t level = 0; level < copy->levelCount; ++level)
            {
                const int32_t from = level + (skip > 0 ? skip : 0);
                if (from >= image.info.mipLevels)
                    break;
                ConvertMemoryLevel(&image.pixels[ZelkImageLevelOffset(image.info, face, from)], image.info.format,
                                   ZelkMipSide(image.info.width, from), ZelkMipSide(image.info.height, from),
                                   image.palette, *copy->Level(level, face), copy->format,
                                   ZelkMipSide(copy->width, level), ZelkMipSide(copy->height, level));
            }
        }
    }
    return true;
}

} // namespace test
