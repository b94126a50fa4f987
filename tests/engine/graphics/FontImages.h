// Bitmap-font images for tests: a grid of cells in a 16- or 32-bit format with the three key
// colours, each cell's glyph a run of white pixels along its first row ended by the end marker.
// Header-only, for the font tests and the font fuzz entry's seed check.
#pragma once

#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkPixelFormat.h"

#include <cstring>
#include <functional>

namespace test
{

struct FontImageColours
{
    uint32_t grid;
    uint32_t background;
    uint32_t marker;
    uint32_t ink;
};

inline FontImageColours FontColoursOf(int32_t format)
{
    switch (format)
    {
    case ZELK_FORMAT_X1R5G5B5: return {0x7C00, 0x0000, 0x03E0, 0x7FFF};
    case ZELK_FORMAT_R5G6B5: return {0xF800, 0x0000, 0x07E0, 0xFFFF};
    default: return {0xFFFF0000u, 0xFF000000u, 0xFF00FF00u, 0xFFFFFFFFu};
    }
}

// columns x rows cells of cellWidth x cellHeight (grid lines included) and a closing grid line
// on the right and at the bottom; glyphWidth(i) is cell i's width (cellWidth - 1 or more: no
// marker).
inline zelkImage MakeFontImage(int32_t format, int32_t cellWidth, int32_t cellHeight, int32_t columns, int32_t rows,
                               const std::function<int32_t(int32_t)>& glyphWidth)
{
    zelkImage image;
    const int32_t width = columns * cellWidth + 1;
    const int32_t height = rows * cellHeight + 1;
    image.info = {0, width, height, format, 1, 1};
    const size_t size = format == ZELK_FORMAT_X1R5G5B5 || format == ZELK_FORMAT_R5G6B5 ? 2 : 4;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * size, 0);
    const FontImageColours colours = FontColoursOf(format);
    auto set = [&](int32_t x, int32_t y, uint32_t value)
    { std::memcpy(&image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * size], &value, size); };
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
            set(x, y, x % cellWidth == 0 || y % cellHeight == 0 ? colours.grid : colours.background);
    }
    for (int32_t i = 0; i < columns * rows; ++i)
    {
        const int32_t x = (i % columns) * cellWidth + 1;
        const int32_t y = (i / columns) * cellHeight + 1;
        const int32_t glyph = glyphWidth(i);
        for (int32_t offset = 0; offset < glyph && offset < cellWidth - 1; ++offset)
            set(x + offset, y, colours.ink);
        if (glyph < cellWidth - 1)
            set(x + glyph, y, colours.marker);
        if (cellHeight > 2)
            set(x, y + 1, colours.ink);
    }
    set(width - 1, height - 2, colours.grid);
    set(width - 2, height - 2, colours.background);
    set(width - 3, height - 2, colours.marker);
    return image;
}

} // namespace test
