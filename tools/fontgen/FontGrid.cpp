/*
 * Builds a font picture in memory: the constructor rules the grid, Put and Fill paint glyphs in
 * cell coordinates, SetWidth ends them, and Image adds the key colours and returns the result.
 * Characters outside the grid and pixels outside a cell's inside are ignored, so painting cannot
 * damage the grid lines.
 */
#include "tools/fontgen/FontGrid.h"

#include "engine/device/zelkPixelFormat.h"

#include <algorithm>
#include <cstring>

namespace fontgen
{

namespace
{

constexpr int32_t kFirstCharacter = 32;
constexpr int32_t kMostColumns = 16;

} // namespace

// The extra pixel in each direction is the closing grid line, and the row count rounds up: 40
// cells make 16 columns and 3 rows. The later members are computed from mColumns, so it must stay
// declared before them. cells must be at least 1, as mColumns is a divisor.
FontGrid::FontGrid(int32_t cellWidth, int32_t cellHeight, int32_t cells)
    : mCellWidth(cellWidth), mCellHeight(cellHeight), mCells(cells), mColumns(std::min(cells, kMostColumns)),
      mWidth(mColumns * cellWidth + 1), mHeight((cells + mColumns - 1) / mColumns * cellHeight + 1),
      mPixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight))
{
    for (int32_t y = 0; y < mHeight; ++y)
    {
        for (int32_t x = 0; x < mWidth; ++x)
            Set(x, y, x % cellWidth == 0 || y % cellHeight == 0 ? kFontGridKey : kFontBackgroundKey);
    }
    for (int32_t i = 0; i < cells; ++i)
        SetWidth(kFirstCharacter + i, cellWidth - 1);
}

void FontGrid::SetWidth(int32_t character, int32_t width)
{
    if (!Inside(character, 0, 0))
        return;
    const int32_t i = character - kFirstCharacter;
    const int32_t left = (i % mColumns) * mCellWidth + 1;
    const int32_t top = (i / mColumns) * mCellHeight + 1;
    // Clears a marker left by an earlier call, so a glyph's width can be set again; other pixels
    // in the row stay.
    for (int32_t x = 0; x < mCellWidth - 1; ++x)
    {
        if (mPixels[static_cast<size_t>(top * mWidth + left + x)] == kFontMarkerKey)
            Set(left + x, top, kFontBackgroundKey);
    }
    // A glyph as wide as the cell's inside needs no marker.
    if (width < mCellWidth - 1)
        Set(left + width, top, kFontMarkerKey);
}

bool FontGrid::Inside(int32_t character, int32_t x, int32_t y) const
{
    const int32_t i = character - kFirstCharacter;
    // The inside is one pixel smaller each way than the cell, whose first column and row are grid
    // lines.
    return i >= 0 && i < mCells && x >= 0 && y >= 0 && x < mCellWidth - 1 && y < mCellHeight - 1;
}

void FontGrid::Put(int32_t character, int32_t x, int32_t y, uint32_t colour)
{
    if (!Inside(character, x, y))
        return;
    // 'A' (65) is cell 33, so column 1 of row 2; the 1 added each way steps over the grid line.
    const int32_t i = character - kFirstCharacter;
    Set((i % mColumns) * mCellWidth + 1 + x, (i / mColumns) * mCellHeight + 1 + y, colour);
}

void FontGrid::Fill(int32_t character, int32_t left, int32_t top, int32_t width, int32_t height, uint32_t colour)
{
    for (int32_t y = top; y < top + height; ++y)
    {
        for (int32_t x = left; x < left + width; ++x)
            Put(character, x, y, colour);
    }
}

void FontGrid::Set(int32_t x, int32_t y, uint32_t colour)
{
    mPixels[static_cast<size_t>(y * mWidth + x)] = colour;
}

zelkImage FontGrid::Image() const
{
    // The keys go into a copy, so the grid itself stays as painted and can be drawn on further.
    // They are set last and replace whatever the last cell's glyph has there.
    std::vector<uint32_t> pixels = mPixels;
    auto set = [&](int32_t x, int32_t y, uint32_t colour) { pixels[static_cast<size_t>(y * mWidth + x)] = colour; };
    set(mWidth - 1, mHeight - 2, kFontGridKey);
    set(mWidth - 2, mHeight - 2, kFontBackgroundKey);
    set(mWidth - 3, mHeight - 2, kFontMarkerKey);
    zelkImage image;
    image.info = {0, mWidth, mHeight, ZELK_FORMAT_A8R8G8B8, 1, 1};
    image.pixels.resize(pixels.size() * 4);
    std::memcpy(image.pixels.data(), pixels.data(), image.pixels.size());
    return image;
}

} // namespace fontgen
