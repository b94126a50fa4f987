/*
 * Draws a bitmap font and a shaded background in memory, encodes both as TGA files, packs them
 * into one archive and hands that to the shared content writer. Nothing is read from disk: the
 * pixels come from the constants below and the sample face. The two image makers keep no shared
 * state, so either can be called alone.
 */
#include "tools/fontgen/ToolTipContent.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkMASWriter.h"
#include "tools/fontgen/FontGrid.h"
#include "tools/fontgen/SampleFont.h"

#include <cstring>

namespace fontgen
{

namespace
{

constexpr int32_t kToolTipFirstCharacter = 32;
// Characters 32 to 126; the grid's last cell stays empty beside the key colours.
constexpr int32_t kToolTipCells = 96;
constexpr int32_t kToolTipLastCharacter = 126;
constexpr int32_t kToolTipFaceScale = 2;
constexpr uint32_t kToolTipInk = 0xFFFFFFFFu;
// Near-black: the font's background key is pure black.
constexpr uint32_t kToolTipOutline = 0xFF101010u;
constexpr int32_t kToolTipBackgroundWidth = 64;
constexpr int32_t kToolTipBackgroundHeight = 16;

} // namespace

zelkImage MakeToolTipFontImage()
{
    FontGrid grid(kToolTipFontCellWidth, kToolTipFontCellHeight, kToolTipCells);
    for (int32_t c = kToolTipFirstCharacter; c <= kToolTipLastCharacter; ++c)
    {
        // The width is less than the cell's 11 pixels, so the grid has to be told it for each
        // character.
        grid.SetWidth(c, kToolTipFontGlyphWidth);
        // The face drawn in the outline's colour one pixel off in every direction, then in ink
        // over the middle: the ink at (1, 2) of the glyph.
        for (int32_t dy = -1; dy <= 1; ++dy)
        {
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                // Eight shifted copies make the ring. The middle one is left out because the ink
                // covers that place.
                if (dx != 0 || dy != 0)
                    DrawSampleFace(grid, c, c, 1 + dx, 2 + dy, kToolTipFaceScale, kToolTipOutline);
            }
        }
        // Has to come after the ring, whose shifted copies overlap the face and would paint over
        // the ink.
        DrawSampleFace(grid, c, c, 1, 2, kToolTipFaceScale, kToolTipInk);
    }
    return grid.Image();
}

zelkImage MakeToolTipBackgroundImage()
{
    zelkImage image;
    image.info = {0, kToolTipBackgroundWidth, kToolTipBackgroundHeight, ZELK_FORMAT_A8R8G8B8, 1, 1};
    image.pixels.resize(static_cast<size_t>(kToolTipBackgroundWidth * kToolTipBackgroundHeight) * 4);
    // Each row has one grey, falling evenly by 0x40 from top to bottom: row 0 gives 0xE0, row 7
    // gives 224 - 448 / 15 = 195, and row 15 gives 0xA0.
    for (int32_t y = 0; y < kToolTipBackgroundHeight; ++y)
    {
        // Lighter at the top.
        const uint32_t grey = static_cast<uint32_t>(0xE0 - y * 0x40 / (kToolTipBackgroundHeight - 1));
        const uint32_t pixel = 0xFF000000u | grey << 16 | grey << 8 | grey;
        for (int32_t x = 0; x < kToolTipBackgroundWidth; ++x)
            std::memcpy(&image.pixels[static_cast<size_t>(y * kToolTipBackgroundWidth + x) * 4], &pixel, 4);
    }
    return image;
}

TvContentFile MakeToolTipContent()
{
    zelkMASWriter archive;
    const std::vector<uint8_t> font = ZelkWriteTGA(MakeToolTipFontImage(), false);
    const std::vector<uint8_t> background = ZelkWriteTGA(MakeToolTipBackgroundImage(), false);
    archive.Add(kToolTipFontEntry, std::string(font.begin(), font.end()), false);
    archive.Add(kToolTipBackgroundEntry, std::string(background.begin(), background.end()), false);
    const std::string bytes = archive.Bytes();
    return {kToolTipArchivePath, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

bool WriteToolTipContent(const std::string& root)
{
    return WriteContentFiles(root, {MakeToolTipContent()});
}

} // namespace fontgen
