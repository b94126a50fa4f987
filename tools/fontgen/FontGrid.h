// The engine's bitmap font layout, as the sample fonts are drawn into it: a grid of equal cells
// (red lines, black inside) holding characters from 32 on, 16 to a row; each glyph starts at
// its cell's top-left corner and a green marker in the cell's top row ends it; the three key
// colours sit at the right of the second row from the bottom, so they take the two pixels
// left of the last cell's bottom-right corner: its glyph should end two pixels short of it.
#pragma once

#include "engine/device/zelkImageFile.h"

#include <cstdint>
#include <vector>

namespace fontgen
{

class FontGrid
{
public:
    // cellWidth and cellHeight count the cell's grid line; characters 32 .. 32 + cells - 1.
    FontGrid(int32_t cellWidth, int32_t cellHeight, int32_t cells);

    // Ends the character's glyph after width pixels (at most the cell's inside width): the
    // marker takes the pixel after them in the glyph's top row, so it is set after painting.
    void SetWidth(int32_t character, int32_t width);
    // A pixel of the character's glyph, x and y from its top-left corner; pixels outside the
    // cell's inside are left alone. No glyph pixel may take a key colour.
    void Put(int32_t character, int32_t x, int32_t y, uint32_t colour);
    void Fill(int32_t character, int32_t left, int32_t top, int32_t width, int32_t height, uint32_t colour);

    zelkImage Image() const;

private:
    bool Inside(int32_t character, int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y, uint32_t colour);

    int32_t mCellWidth;
    int32_t mCellHeight;
    int32_t mCells;
    int32_t mColumns;
    int32_t mWidth;
    int32_t mHeight;
    std::vector<uint32_t> mPixels;
};

// The key colours of the sample fonts: grid, background (clear when drawn) and end marker.
constexpr uint32_t kFontGridKey = 0xFFFF0000u;
constexpr uint32_t kFontBackgroundKey = 0xFF000000u;
constexpr uint32_t kFontMarkerKey = 0xFF00FF00u;

} // namespace fontgen
