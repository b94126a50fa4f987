// The race panel's picture fonts read as the engine reads a font, and each character the panel
// draws is a picture of its own: the penalty box's caps, middle piece and end, the start lights
// dark and lit, the fuel, temperature and aid icons beside the digits of the gear and speed, and
// the TV pages' lamp and bar.
// A glyph that took a key colour would be wiped by the reader; this counts what is left.
#include "tools/fontgen/HudGlyphFonts.h"

#include "engine/device/zelkImageFile.h"
#include "engine/graphics/zelkFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct ReadFont
{
    zelkImage image;
    zelkFont font;

    // The inside of the character's cell, as the reader left it.
    std::vector<uint32_t> Cell(char character) const
    {
        const zelkGlyph& glyph = font.Glyph(static_cast<uint8_t>(character));
        std::vector<uint32_t> pixels;
        for (int32_t y = glyph.y; y < glyph.y + font.mCellHeight - 1; ++y)
        {
            for (int32_t x = glyph.x; x < glyph.x + font.mCellWidth - 1; ++x)
            {
                uint32_t pixel = 0;
                std::memcpy(&pixel, &image.pixels[(static_cast<size_t>(y) * image.info.width + x) * 4], 4);
                pixels.push_back(pixel);
            }
        }
        return pixels;
    }
    // Pixels of the cell that stay visible once the reader cleared the keys.
    int32_t VisiblePixels(char character) const
    {
        int32_t count = 0;
        for (const uint32_t pixel : Cell(character))
            count += (pixel >> 24) != 0 ? 1 : 0;
        return count;
    }
    int32_t Width(char character) const { return font.Glyph(static_cast<uint8_t>(character)).width; }
};

std::map<std::string, ReadFont> ReadAll()
{
    std::map<std::string, ReadFont> fonts;
    for (const fontgen::TvContentFile& file : fontgen::MakeHudGlyphFonts())
    {
        ReadFont& read = fonts[file.path];
        EXPECT_TRUE(ZelkReadImage(file.bytes.data(), file.bytes.size(), read.image)) << file.path;
        EXPECT_EQ(read.font.ReadGrid(read.image.pixels.data(), read.image.info.width, read.image.info.height,
                                     read.image.info.format, 1024, 256),
                  0)
            << file.path;
    }
    return fonts;
}

TEST(HudGlyphFonts, ThePenaltyBoxIsMadeOfCapsAMiddlePieceAndAnEnd)
{
    const std::map<std::string, ReadFont> fonts = ReadAll();
    const ReadFont& flags = fonts.at("UIData/Fonts/HUD_FlagFont.tga");
    EXPECT_EQ(flags.font.mEndChar, ',' + 1);
    // The left caps of the notice, drive-through, stop-and-go, chequered flag and pit request.
    for (const char cap : {'#', ' ', '"', ')', ','})
    {
        EXPECT_EQ(flags.Width(cap), flags.Width(',')) << cap;
        EXPECT_GE(flags.VisiblePixels(cap), flags.Width(cap) * (flags.font.mCellHeight - 1)) << cap;
    }
    // The middle piece has a width, so that its copies cover the text, and the end is wider
    // than the text's margin past the last copy.
    EXPECT_GT(flags.Width('*'), 0);
    EXPECT_GE(flags.VisiblePixels('*'), flags.Width('*') * (flags.font.mCellHeight - 1));
    EXPECT_GE(flags.Width('+'), 10);
    EXPECT_GT(flags.VisiblePixels('+'), 0);
    for (const char unused : {'!', '$', '%', '&', '\'', '('})
    {
        EXPECT_EQ(flags.Width(unused), 0) << unused;
        EXPECT_EQ(flags.VisiblePixels(unused), 0) << unused;
    }
    // Each flag is a picture of its own.
    const char caps[] = {'#', ' ', '"', ')', ','};
    for (size_t i = 0; i < std::size(caps); ++i)
        for (size_t j = i + 1; j < std::size(caps); ++j)
            EXPECT_NE(flags.Cell(caps[i]), flags.Cell(caps[j])) << caps[i] << " and " << caps[j];
}

TEST(HudGlyphFonts, TheStartLightsAndTheIconsAreEachAPicture)
{
    const std::map<std::string, ReadFont> fonts = ReadAll();
    const ReadFont& lights = fonts.at("UIData/Fonts/HUD_StartlightFont.tga");
    EXPECT_EQ(lights.font.mEndChar, '!' + 1);
    EXPECT_EQ(lights.Width(' '), lights.Width('!'));
    EXPECT_GT(lights.VisiblePixels(' '), 0);
    EXPECT_GT(lights.VisiblePixels('!'), 0);
    EXPECT_NE(lights.Cell(' '), lights.Cell('!'));

    const ReadFont& icons = fonts.at("UIData/Fonts/HUDIcons.TGA");
    EXPECT_EQ(icons.font.mEndChar, 128);
    // The gear and speed are text; the warning and aid glyphs are square icons.
    for (const char text : {'0', '5', '9', 'N', 'R'})
    {
        EXPECT_LT(icons.Width(text), icons.font.mCellWidth - 1) << text;
        EXPECT_GT(icons.VisiblePixels(text), 0) << text;
    }
    for (const char icon : {'B', 'C', 'F', 'G', 'H', 'J', 'D', 'E', ')', '*', '+', ','})
    {
        EXPECT_EQ(icons.Width(icon), icons.font.mCellWidth - 1) << icon;
        EXPECT_GT(icons.VisiblePixels(icon), 0) << icon;
    }
    // The TV pages' lamp and bar piece fill their cells' width (sixteen bar pieces in a row draw
    // one bar); the rest is text.
    const ReadFont& pages = fonts.at("UIData/Fonts/FTingame01.BMP");
    EXPECT_EQ(pages.font.mEndChar, 128);
    EXPECT_EQ(pages.Width('E'), pages.font.mCellWidth - 1);
    EXPECT_EQ(pages.Width('k'), pages.font.mCellWidth - 1);
    EXPECT_LT(pages.Width('A'), pages.Width('E'));
    // A warning lit and unlit, an aid acting and available, look different.
    for (const auto& pair : {std::pair{'B', 'C'}, {'F', 'G'}, {'H', 'J'}, {'D', 'E'}, {')', '*'}, {'+', ','}})
        EXPECT_NE(icons.Cell(pair.first), icons.Cell(pair.second)) << pair.first;
}

} // namespace
