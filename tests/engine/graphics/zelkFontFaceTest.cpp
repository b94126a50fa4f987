// Fonts of a system face on the recording device: the face found by name, weight and style,
// rasterised into its texture of glyph rectangles, measured and drawn through the font calls;
// the fallback face, the refusals, and the grid tool's image read back as a bitmap font.
#include "engine/graphics/zelkFont.h"

#include "EngineWithImages.h"
#include "support/FaceFonts.h"
#include "engine/device/zelkImageFile.h"
#include "engine/graphics/zelkTexture.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using test::EngineWithImages;
using test::RecordingDevice;

namespace
{

std::vector<std::string>& FaceReports()
{
    static std::vector<std::string> sReports;
    return sReports;
}
void CollectFaceReport(int32_t code, const char* text)
{
    FaceReports().push_back(std::to_string(code) + " " + text);
}

class zelkFontFaceTest : public EngineWithImages
{
protected:
    void TearDown() override
    {
        ZelkSetErrorCallback(nullptr, ZELK_REPORT_NOTHING);
        EngineWithImages::TearDown();
    }
    zelkFont* Make(const char* name, int32_t height, int32_t weight, uint32_t flags,
                   uint32_t textColor = 0xFFFFFFFF)
    {
        zelkFont* font = nullptr;
        EXPECT_EQ(ZelkCreateFontEx(name, height, weight, textColor, 0, flags, &font), 0)
            << name << ": " << LastError();
        return font;
    }
    // The alpha of every pixel of a glyph's rectangle in the font's texture, row by row.
    static std::vector<uint8_t> GlyphAlpha(zelkFont* font, uint8_t code)
    {
        const zelkGlyph& glyph = font->Glyph(code);
        zelkSurface* texture = font->mSurface;
        const auto* pixels = static_cast<const uint32_t*>(texture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0));
        std::vector<uint8_t> alpha;
        for (int32_t y = glyph.y; pixels != nullptr && y < glyph.y + glyph.height; ++y)
        {
            for (int32_t x = glyph.x; x < glyph.x + glyph.width; ++x)
                alpha.push_back(static_cast<uint8_t>(pixels[y * texture->mWidth + x] >> 24));
        }
        texture->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
        return alpha;
    }
    static int32_t Ink(const std::vector<uint8_t>& alpha)
    {
        int32_t sum = 0;
        for (uint8_t a : alpha)
            sum += a;
        return sum;
    }

    test::FaceFonts mFaces;
};

TEST_F(zelkFontFaceTest, ANamedFaceLoadsMeasuresAndDraws)
{
    zelkFont* font = Make("DejaVu Sans", 20, 700, ZELK_FONT_ITALIC | ZELK_FONT_ALPHA_TEXT);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "DEJAVU SANS");
    EXPECT_EQ(ZelkFindFont("dejavu sans"), font);
    EXPECT_EQ(font->mFlags & 0x3u, 0x3u);
    EXPECT_EQ(font->mRenderFlags, ZELK_FONT_BLEND);
    EXPECT_EQ(font->mDrawFlags, ZELK_FONT_DRAW_ALPHA_TEST);
    EXPECT_EQ(font->mShadowStrength, 1);
    EXPECT_EQ(font->mEndChar, 127);
    // The face at trunc(20 x 1.045) pixels: cells of 20 rows, in a texture of 256 named after it.
    EXPECT_EQ(font->mCellHeight, 20);
    zelkTexture* texture = ZelkFindTexture("DEJAVU SANS", 1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(font->mSurface, texture);
    EXPECT_EQ(texture->mWidth, 256);
    EXPECT_EQ(texture->mHeight, 256);
    EXPECT_EQ(font->mColumns, 256 / font->mCellWidth);
    EXPECT_EQ(font->mRows, 256 / 20);

    // Every glyph lies inside the texture, none over another, and the printable ones have ink.
    for (int32_t code = 32; code < 127; ++code)
    {
        SCOPED_TRACE(code);
        const zelkGlyph& glyph = font->Glyph(static_cast<uint8_t>(code));
        EXPECT_EQ(glyph.height, 20);
        EXPECT_LE(glyph.x + glyph.width, 256);
        EXPECT_LE(glyph.y + glyph.height, 256);
        EXPECT_FLOAT_EQ(glyph.u0, glyph.x / 256.0f);
        EXPECT_FLOAT_EQ(glyph.v1, (glyph.y + 20) / 256.0f);
        if (code > 32)
        {
            EXPECT_GT(Ink(GlyphAlpha(font, static_cast<uint8_t>(code))), 0);
        }
        if (code > 32)
        {
            const zelkGlyph& before = font->Glyph(static_cast<uint8_t>(code - 1));
            EXPECT_TRUE(glyph.y > before.y || glyph.x >= before.x + before.width);
        }
    }
    EXPECT_EQ(Ink(GlyphAlpha(font, ' ')), 0);

    // Measured and drawn through the font calls: the advance is C + width + 1 a character.
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(font->GetTextExtent("Lap 1", &width, &height, 0), 5);
    int32_t expected = 0;
    for (char c : std::string("Lap 1"))
        expected += font->Glyph(static_cast<uint8_t>(c)).c + font->Glyph(static_cast<uint8_t>(c)).width + 1;
    EXPECT_EQ(width, expected);
    EXPECT_EQ(height, 18);
    RecordingDevice::Calls().clear();
    ASSERT_EQ(ZelkDrawText("DejaVu Sans", "Lap 1", 10.0f, 20.0f, nullptr), 0);
    EXPECT_EQ(RecordingDevice::Calls(),
              std::vector<std::string>{"DrawUserPrimitives(10,L0SCREENT0,texture,0x20,0x80,1,28)"});
    ASSERT_EQ(Device().drawnPrimitives.size(), 30u);
    const zelkGlyph& l = font->Glyph('L');
    EXPECT_FLOAT_EQ(Device().drawnPrimitives[2].x, 9.5f + l.width);
    EXPECT_FLOAT_EQ(Device().drawnPrimitives[2].y, 19.5f + 20.0f);
    EXPECT_FLOAT_EQ(Device().drawnPrimitives[6].x, 9.5f + static_cast<float>(l.c + l.width + 1));
    EXPECT_EQ(Device().drawnPrimitives[0].colour, 0xFFFFFFFFu);
    // Sharing by name, the texture going with the last reference.
    EXPECT_EQ(Make("DEJAVU SANS", 30, 400, 0), font);
    ZelkReleaseFont(font);
    ZelkReleaseFont(font);
    EXPECT_EQ(ZelkFindFont("DEJAVU SANS"), nullptr);
    EXPECT_EQ(ZelkFindTexture("DEJAVU SANS", 1), nullptr);

    // Its picture is kept in the current folder as a DDS file of the texture.
    const std::string dump = test::ReadAll(mDir / "DEJAVU SANS.dds");
    zelkImage image;
    ASSERT_TRUE(ZelkReadImage(reinterpret_cast<const uint8_t*>(dump.data()), dump.size(), image));
    EXPECT_EQ(image.info.width, 256);
    EXPECT_EQ(image.info.format, ZELK_FORMAT_A8R8G8B8);
}

TEST_F(zelkFontFaceTest, APictureOnTheDiskAsItWouldBeWrittenIsLeftAlone)
{
    namespace fs = std::filesystem;
    const std::string dump = mDir / "DEJAVU SANS.dds";
    ZelkReleaseFont(Make("DejaVu Sans", 16, 0, 0));
    const std::string first = test::ReadAll(dump);
    ASSERT_FALSE(first.empty());
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(dump, old);
    ZelkReleaseFont(Make("DejaVu Sans", 16, 0, 0));
    EXPECT_EQ(fs::last_write_time(dump), old);
    // Another picture, or a damaged one, is replaced.
    ZelkReleaseFont(Make("DejaVu Sans", 17, 0, 0));
    EXPECT_NE(test::ReadAll(dump), first);
    mDir.Write("DEJAVU SANS.dds", first.substr(0, first.size() - 1) + "!");
    ZelkReleaseFont(Make("DejaVu Sans", 16, 0, 0));
    EXPECT_EQ(test::ReadAll(dump), first);
}

TEST_F(zelkFontFaceTest, TheTextureSizeFollowsTheHeight)
{
    struct Case
    {
        int32_t height;
        int32_t side;
    };
    for (const Case& c :
         {Case{20, 256}, Case{21, 512}, Case{28, 512}, Case{29, 1024}, Case{56, 1024}, Case{57, 2048}})
    {
        SCOPED_TRACE(c.height);
        zelkFont* font = Make("DejaVu Sans", c.height, 0, 0);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->mSurface->mWidth, c.side);
        EXPECT_EQ(font->mSurface->mHeight, c.side);
        EXPECT_EQ(font->mCellHeight, static_cast<int32_t>(c.height * 1.045));
        ZelkReleaseFont(font);
    }
}

TEST_F(zelkFontFaceTest, WeightItalicUnderlineAndStrikeOutChangeTheGlyphs)
{
    struct Style
    {
        int32_t weight;
        uint32_t flags;
    };
    const Style styles[] = {
        {400, 0}, {700, 0}, {400, ZELK_FONT_ITALIC}, {400, ZELK_FONT_UNDERLINE}, {400, ZELK_FONT_STRIKEOUT}};
    std::vector<std::vector<uint8_t>> letters;
    std::vector<std::vector<uint8_t>> spaces;
    std::vector<int32_t> cellWidths;
    for (const Style& style : styles)
    {
        zelkFont* font = Make("DejaVu Sans", 24, style.weight, style.flags);
        ASSERT_NE(font, nullptr);
        letters.push_back(GlyphAlpha(font, 'n'));
        spaces.push_back(GlyphAlpha(font, ' '));
        cellWidths.push_back(font->Glyph(' ').width);
        ZelkReleaseFont(font);
    }
    // Bold has more ink; italic leans the same letter.
    EXPECT_GT(Ink(letters[1]), Ink(letters[0]) * 11 / 10);
    EXPECT_NE(letters[2], letters[0]);
    EXPECT_EQ(Ink(spaces[0]), 0);
    EXPECT_EQ(Ink(spaces[1]), 0);
    // A line across the space's whole advance: low for the underline, high for the strike-out.
    auto lineRows = [&](size_t index)
    {
        std::vector<int32_t> rows;
        const int32_t width = cellWidths[index];
        for (size_t i = 0; width > 0 && i < spaces[index].size(); i += static_cast<size_t>(width))
        {
            if (std::all_of(spaces[index].begin() + static_cast<ptrdiff_t>(i),
                            spaces[index].begin() + static_cast<ptrdiff_t>(i) + width,
                            [](uint8_t a) { return a == 255; }))
                rows.push_back(static_cast<int32_t>(i) / width);
        }
        return rows;
    };
    const std::vector<int32_t> under = lineRows(3);
    const std::vector<int32_t> strike = lineRows(4);
    ASSERT_FALSE(under.empty());
    ASSERT_FALSE(strike.empty());
    EXPECT_GT(under.front(), strike.back());
    // Baseline near row 19 of 25: the underline just below it, the strike-out about half an x-height above.
    EXPECT_GE(under.front(), 19);
    EXPECT_LT(strike.back(), 17);
    EXPECT_EQ(Ink(spaces[3]), 255 * cellWidths[3] * static_cast<int32_t>(under.size()));
}

TEST_F(zelkFontFaceTest, AnUnknownFaceFallsBackAndSaysSoOnce)
{
    // Said in the last error as a warning, and to nobody's callback while a session may run.
    ZelkSetErrorCallback(CollectFaceReport, ZELK_REPORT_ALL);
    FaceReports().clear();
    zelkFont* font = Make("Nowhere Grotesk", 16, 0, 0);
    ASSERT_NE(font, nullptr);
    int32_t code = 0;
    ZelkGetLastError(nullptr, &code, nullptr);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(LastError(), "Font face NOWHERE GROTESK is not installed: DejaVu Sans is used instead");
    EXPECT_GT(Ink(GlyphAlpha(font, 'W')), 0);
    ZelkReleaseFont(font);
    ZelkClearLastError(nullptr);
    font = Make("NOWHERE GROTESK", 18, 0, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(LastError(), "");
    ZelkReleaseFont(font);
    // A face of the folder says nothing.
    font = Make("DejaVu Sans", 16, 0, 0);
    ZelkReleaseFont(font);
    EXPECT_EQ(LastError(), "");
    EXPECT_TRUE(FaceReports().empty());
}

TEST_F(zelkFontFaceTest, HeightsNoTextureHoldsFailWithTheirText)
{
    struct Case
    {
        int32_t height;
        int32_t maxTexture;
        const char* error;
    };
    const Case cases[] = {
        {21, 256, "Error creating scanning texture for font DEJAVU SANS"},
        {200, 0, "Error creating scanning texture for font DEJAVU SANS"},
        {400, 0, "Error creating scanning texture for font DEJAVU SANS"},
        {2000000000, 0, "Win32 error creating font DEJAVU SANS"},
        {-2000000000, 0, "Win32 error creating font DEJAVU SANS"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        Device().adapters.clear();
        if (c.maxTexture > 0)
            Device().adapters.push_back({"SMALL", {}, c.maxTexture, c.maxTexture});
        zelkFont* font = reinterpret_cast<zelkFont*>(1);
        EXPECT_EQ(ZelkCreateFontEx("DejaVu Sans", c.height, 0, 0xFFFFFFFF, 0, 0, &font), -1);
        EXPECT_EQ(font, nullptr);
        EXPECT_EQ(LastError(), c.error);
        EXPECT_EQ(ZelkFindFont("DEJAVU SANS"), nullptr);
        EXPECT_EQ(ZelkFindTexture("DEJAVU SANS", 1), nullptr);
    }
    // Height 0 is the face's default and a negative one its em height, as a Windows face takes
    // them; both make fonts.
    Device().adapters.clear();
    for (int32_t height : {0, -12})
    {
        zelkFont* font = Make("DejaVu Sans", height, 0, 0);
        ASSERT_NE(font, nullptr) << height;
        EXPECT_GT(font->mCellHeight, 12) << height;
        EXPECT_LT(font->mCellHeight, 20) << height;
        ZelkReleaseFont(font);
    }
    Restart(ZELK_STARTUP_NULL_DEVICE);
    zelkFont* font = nullptr;
    EXPECT_EQ(ZelkCreateFont("DejaVu Sans", 0, &font), -1);
}

TEST_F(zelkFontFaceTest, TheGridToolsImageReadsBackAsABitmapFont)
{
    zelkFont* grid = Make("DejaVu Sans", 12, 0, ZELK_FONT_GRID_TOOL, 0xFFFFFFFF);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Glyph('A').width, 0);
    const int32_t cellWidth = grid->mCellWidth;
    const int32_t cellHeight = grid->mCellHeight;
    ZelkReleaseFont(grid);
    ASSERT_TRUE(std::filesystem::exists(mDir / "DEJAVU SANS.tga"));
    EXPECT_FALSE(std::filesystem::exists(mDir / "DEJAVU SANS.dds"));

    // The same face measured by the rasteriser gives each character's advance.
    zelkFont* face = Make("DejaVu Sans", 12, 0, 0);
    ASSERT_NE(face, nullptr);
    std::vector<int32_t> advances;
    for (int32_t code = 32; code < 127; ++code)
    {
        const zelkGlyph& glyph = face->Glyph(static_cast<uint8_t>(code));
        // The advance, and the grid tool's shift of a glyph that starts left of its pen.
        advances.push_back(glyph.width - std::max(0, -glyph.c) + std::max(0, -glyph.a));
    }
    ZelkReleaseFont(face);

    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    zelkFont* bitmap = nullptr;
    ASSERT_EQ(ZelkCreateFont("DEJAVU SANS.tga", ZELK_FONT_QUADS, &bitmap), 0) << LastError();
    EXPECT_EQ(bitmap->mCellWidth, cellWidth + 1);
    EXPECT_EQ(bitmap->mCellHeight, cellHeight + 1);
    EXPECT_EQ(bitmap->mColumns, 10);
    EXPECT_EQ(bitmap->mRows, 23);
    EXPECT_EQ(bitmap->mEndChar, 32 + 230);
    for (int32_t code = 32; code < 127; ++code)
    {
        SCOPED_TRACE(code);
        const zelkGlyph& glyph = bitmap->Glyph(static_cast<uint8_t>(code));
        const int32_t advance = advances[static_cast<size_t>(code - 32)];
        EXPECT_EQ(glyph.width, advance < cellWidth ? advance : cellWidth);
    }
    ZelkReleaseFont(bitmap);
}

} // namespace
