#include "engine/device/zelkPixelFormat.h"

namespace
{

constexpr int32_t kFormatBitsTable[] = {0, 1, 2, 16, 8, 16, 16, 32, 32, 1, 1, 1, 1, 1, 32};

// Bytes of one stored pixel of the uncompressed formats; 0 where the file layout is not a
// whole number of bytes a pixel.
constexpr int32_t kStoredPixelBytes[] = {0, 0, 0, 2, 1, 2, 2, 3, 4, 0, 0, 0, 0, 0, 4};

} // namespace

bool ZelkFormatKnown(int32_t format)
{
    return format >= ZELK_FORMAT_1BIT && format <= ZELK_FORMAT_X8R8G8B8;
}

bool ZelkFormatIsBlock(int32_t format)
{
    return format >= ZELK_FORMAT_DXT1 && format <= ZELK_FORMAT_DXT5;
}

int32_t ZelkFormatBits(int32_t format)
{
    return ZelkFormatKnown(format) ? kFormatBitsTable[format] : 0;
}

int64_t ZelkFormatLevelBytes(int32_t format, int32_t width, int32_t height)
{
    if (!ZelkFormatKnown(format) || width <= 0 || height <= 0)
        return 0;
    int64_t bytes = 0;
    if (ZelkFormatIsBlock(format))
    {
        const int64_t blocks = ((static_cast<int64_t>(width) + 3) / 4) * ((static_cast<int64_t>(height) + 3) / 4);
        bytes = blocks * (format == ZELK_FORMAT_DXT1 ? 8 : 16);
    }
    else
    {
        bytes = static_cast<int64_t>(width) * height * kStoredPixelBytes[format];
    }
    return bytes < (int64_t{1} << 31) ? bytes : 0;
}
