/*
 * Checks bitmap fonts from the pixels of their grid image through to the glyph table, the measured
 * extents and the device calls that draw them. A test builds an image whose glyph widths are known
 * in advance, writes it as a BMP or TGA file, loads it as a font and compares the results with
 * figures worked out from the cell size. Fonts made with the quads flag keep their glyphs in a
 * texture and draw triangles; those without it blit from a surface. The device's best format has
 * to be set before the font is made, and the call list is cleared just before a draw so that
 * loading does not show up in it.
 */
#include "engine/graphics/zelkFont.h"

#include "EngineWithImages.h"
#include "FontImages.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/zelkTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using test::EngineWithImages;
using test::RecordingDevice;

namespace
{

// Cells of 8 x 6 pixels, 4 columns and 3 rows: cell i's glyph is i % 8 pixels wide (cell 7
// has no end marker).
constexpr int32_t kCellW = 8;
constexpr int32_t kCellH = 6;

// A cell has 7 usable columns beside its grid line, so width 7 fills it and leaves no room for an
// end marker. Widths repeat after eight cells: cell 9 is again 1 pixel wide.
int32_t SampleGlyphWidth(int32_t i)
{
    return i % 8;
}

class zelkFontTest : public EngineWithImages
{
protected:
    // The ASSERT leaves only this helper, not the calling test, so a failed encoding also shows up
    // later as a font that cannot be made.
    void AddFontImage(const std::string& name, int32_t format, bool tga, int32_t columns = 4, int32_t rows = 3)
    {
        const zelkImage image = test::MakeFontImage(format, kCellW, kCellH, columns, rows, SampleGlyphWidth);
        const std::vector<uint8_t> bytes = tga ? ZelkWriteTGA(image, false) : ZelkWriteBMP(image);
        ASSERT_FALSE(bytes.empty()) << name;
        AddFile(name, bytes);
    }
    // Returns null on failure, since only EXPECT can be used in a function with a result; callers
    // assert on the pointer before using it. A successful call holds one reference, also when the
    // font already existed under that name.
    zelkFont* Make(const std::string& file, uint32_t flags, uint32_t textColor = 0xFFFFFF)
    {
        zelkFont* font = nullptr;
        EXPECT_EQ(ZelkCreateFontEx(file.c_str(), 0, 0, textColor, 0, flags, &font), 0) << LastError();
        return font;
    }
    // The pixels of copy `copy` of a surface as 32-bit (or 16-bit) words.
    static std::vector<uint32_t> Pixels(zelkSurface* surface, uint32_t copy)
    {
        // The loop below steps through width times height pixels with no pitch, so it relies on
        // rows that follow each other without padding. A failed lock gives an empty vector, which
        // is why the caller checks the size before indexing.
        const void* data = surface->Lock(copy, 0, 0);
        std::vector<uint32_t> out;
        const size_t size = surface->mBitsPerPixel / 8;
        for (int32_t i = 0; data != nullptr && i < surface->mWidth * surface->mHeight; ++i)
        {
            // Cleared first because a 16-bit pixel fills only two of the four bytes; the upper
            // half must read as zero for the comparisons to hold.
            uint32_t value = 0;
            std::memcpy(&value, static_cast<const uint8_t*>(data) + static_cast<size_t>(i) * size, size);
            out.push_back(value);
        }
        surface->Unlock(copy, 0, 0);
        return out;
    }
};

// One image file and the device it is loaded on. The file's format and the device's best format
// are separate, so a 32-bit file can be loaded where the device prefers 16 bits.
struct FontImageCase
{
    const char* file;
    int32_t fileFormat;
    bool tga;
    int32_t bestFormat;
    // The test below takes any nonzero value to mean a quad font, so a case with some other flag
    // would be checked against the wrong texture size.
    uint32_t flags;
};

TEST_F(zelkFontTest, ReadsTheGridOfSixteenAndThirtyTwoBitImages)
{
    const FontImageCase cases[] = {
        {"A1555.BMP", ZELK_FORMAT_X1R5G5B5, false, ZELK_FORMAT_X1R5G5B5, 0},
        {"A565.BMP", ZELK_FORMAT_R5G6B5, false, ZELK_FORMAT_R5G6B5, 0},
        {"T1555.TGA", ZELK_FORMAT_X1R5G5B5, true, ZELK_FORMAT_X1R5G5B5, 0},
        {"A8888.BMP", ZELK_FORMAT_A8R8G8B8, false, ZELK_FORMAT_A8R8G8B8, 0},
        {"T8888.TGA", ZELK_FORMAT_A8R8G8B8, true, ZELK_FORMAT_A8R8G8B8, 0},
        {"Q8888.TGA", ZELK_FORMAT_A8R8G8B8, true, ZELK_FORMAT_R5G6B5, ZELK_FONT_QUADS},
        {"QB8888.BMP", ZELK_FORMAT_A8R8G8B8, false, ZELK_FORMAT_R5G6B5, ZELK_FONT_QUADS},
    };
    // One more than the cells need, for the closing grid line: 4 x 8 + 1 = 33 wide and 3 x 6 + 1 =
    // 19 high.
    const int32_t width = 4 * kCellW + 1;
    const int32_t height = 3 * kCellH + 1;
    for (const FontImageCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        Device().bestFormat = c.bestFormat;
        AddFontImage(c.file, c.fileFormat, c.tga);
        zelkFont* font = Make(c.file, c.flags, 0x80FFFFFF);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->mCellWidth, kCellW);
        EXPECT_EQ(font->mCellHeight, kCellH);
        EXPECT_EQ(font->mColumns, 4);
        EXPECT_EQ(font->mRows, 3);
        // One past the last character: 12 cells starting at code 32 end at 44.
        EXPECT_EQ(font->mEndChar, 3 * 4 + 32);
        const bool quads = c.flags != 0;
        // True where the font's pixels are 32-bit. Quad fonts are 32-bit even though their cases
        // set a 16-bit best format.
        const bool wide = c.bestFormat == ZELK_FORMAT_A8R8G8B8 || quads;
        // Texture coordinates are fractions of the whole surface. A quad font's 33 x 19 image sits
        // in a 64 x 32 texture, the next powers of two, while a surface font keeps the image's own
        // size.
        const float w = static_cast<float>(quads ? 64 : width);
        const float h = static_cast<float>(quads ? 32 : height);
        for (int32_t i = 0; i < 12; ++i)
        {
            const zelkGlyph& glyph = font->Glyph(static_cast<uint8_t>(32 + i));
            const int32_t x = (i % 4) * kCellW + 1;
            const int32_t y = (i / 4) * kCellH + 1;
            EXPECT_EQ(glyph.x, x);
            EXPECT_EQ(glyph.y, y);
            // Without an end marker the width is whatever the cell holds, 8 - 1 = 7; elsewhere the
            // marker's position gives it.
            EXPECT_EQ(glyph.width, i % 8 == 7 ? kCellW - 1 : i % 8) << i;
            EXPECT_EQ(glyph.height, kCellH - 1);
            EXPECT_FLOAT_EQ(glyph.u0, static_cast<float>(x) / w);
            EXPECT_FLOAT_EQ(glyph.v0, static_cast<float>(y) / h);
            // 32-bit fonts map the cell up to the next grid line, others only the glyph itself.
            // For cell 1 (x = 9, one pixel wide) the right edge is 16 / 64 in a quad font but 10 /
            // 33 in a 16-bit one.
            EXPECT_FLOAT_EQ(glyph.u1, static_cast<float>(wide ? (i % 4 + 1) * kCellW : x + glyph.width) / w);
            EXPECT_FLOAT_EQ(glyph.v1, static_cast<float>(wide ? (i / 4 + 1) * kCellH : y + kCellH - 1) / h);
        }
        // Key colours are transparent; in X1R5G5B5 the ink gains its alpha bit.
        const std::vector<uint32_t> pixels =
            Pixels(font->mSurface, quads ? ZELK_SURFACE_SYSTEM_TEXTURE : ZELK_SURFACE_SYSTEM_SURFACE);
        // Quad pixels are read from the 64-pixel-wide texture, so a step down one row is 64 there
        // and 33 on a surface.
        const int32_t stride = quads ? 64 : width;
        ASSERT_GE(pixels.size(), static_cast<size_t>(stride * height));
        // White ink in X1R5G5B5 is 0x7FFF until it gains its alpha bit.
        const uint32_t ink = wide ? 0xFFFFFFFFu : 0xFFFFu;
        EXPECT_EQ(pixels[0], 0u);                    // grid
        EXPECT_EQ(pixels[stride + 1], 0u);           // cell 0's end marker
        EXPECT_EQ(pixels[stride + 2], 0u);           // background
        EXPECT_EQ(pixels[stride + kCellW + 1], ink); // cell 1's single ink pixel
        EXPECT_EQ(pixels[stride + kCellW + 2], 0u);  // cell 1's end marker
        // Row 17, column 30, in the last cell: its glyph is 11 % 8 = 3 pixels wide and covers
        // columns 25 to 27, so this is background to the right of it.
        EXPECT_EQ(pixels[(height - 2) * stride + width - 3], 0u);
        EXPECT_NE(font->mSurface->mFlags & ZELK_SURFACE_COLOR_KEYED, 0u);
        if (wide)
        {
            EXPECT_EQ(font->mSurface->mColorKey, 0xFF000000u);
        }
        if (quads)
        {
            // The texture is registered under the font's bare name with TEX added, which lets it
            // be found apart from the font.
            zelkTexture* texture = ZelkFindTexture((std::string(font->GetName()) + "TEX").c_str(), 1);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(font->mSurface, texture);
            EXPECT_EQ(texture->mWidth, 64);
            EXPECT_EQ(texture->mHeight, 32);
            EXPECT_EQ(font->mRenderFlags, ZELK_FONT_BLEND);
            EXPECT_EQ(font->mTextColor, 0x80FFFFFFu);
        }
        else
            EXPECT_EQ(font->mBackColor, 0xFFFFFFFFu);
        ZelkReleaseFont(font);
    }
}

TEST_F(zelkFontTest, MoreCellsThanGlyphsAndUnsignedCodes)
{
    // 17 x 17 cells: only the first 256 are characters.
    AddFontImage("BIG.TGA", ZELK_FORMAT_A8R8G8B8, true, 17, 17);
    // 17 x 17 makes 289 cells, but the end character is 256 + 32 = 288, so the last 33 cells get
    // no glyph.
    zelkFont* font = Make("BIG.TGA", ZELK_FONT_QUADS);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->mEndChar, 288);
    // Code 0xE9 reaches cell 0xE9 - 32, never a negative entry.
    const uint8_t code = 0xE9;
    // 0xE9 is 233, so the cell is 201: column 201 % 17 = 14, and x = 14 x 8 + 1 = 113.
    const int32_t cell = code - 32;
    EXPECT_EQ(font->Glyph(code).x, (cell % 17) * kCellW + 1);
    Device().mInScene = true;
    RecordingDevice::Calls().clear();
    // Where char is signed this value is -23, and an index taken from it directly would be -55.
    // Drawing the text checks that the code is read as unsigned on that path too.
    const char text[] = {static_cast<char>(code), '\0'};
    ASSERT_EQ(font->DrawText(text, 0.0f, 0.0f, nullptr, 0), 0);
    ASSERT_EQ(Device().drawnPrimitives.size(), 6u);
    EXPECT_FLOAT_EQ(Device().drawnPrimitives[0].u, font->Glyph(code).u0);
}

TEST_F(zelkFontTest, RefusesImagesNoFontCanUse)
{
    struct Refused
    {
        const char* file;
        zelkImage image;
    };
    zelkImage noGrid = test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, kCellW, kCellH, 2, 2, SampleGlyphWidth);
    // The grid key becomes the background: no pixel of row 1 has it.
    std::memcpy(&noGrid.pixels[(static_cast<size_t>(noGrid.info.height - 2) * noGrid.info.width + noGrid.info.width - 1) * 4],
                &noGrid.pixels[static_cast<size_t>(noGrid.info.width + 1) * 4 + 4], 4);
    // Grid colour right under the top line: cells one pixel high, whose glyph rows would lie
    // past the image's last row.
    zelkImage flat = test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, kCellW, kCellH, 2, 2, SampleGlyphWidth);
    // The image is 2 x 8 + 1 = 17 pixels wide, so pixel 18 is row 1, column 1, the first one
    // inside the grid. Pixel 0 supplies the grid colour.
    std::memcpy(&flat.pixels[static_cast<size_t>(flat.info.width + 1) * 4], &flat.pixels[0], 4);
    Refused cases[] = {
        {"NOGRID.TGA", noGrid},
        {"FLAT.TGA", flat},
        {"TINY.TGA", test::MakeTestImage(2, 2, ZELK_FORMAT_A8R8G8B8)},
        {"LOWBITS.BMP", test::MakeTestImage(8, 8, ZELK_FORMAT_P8)},
    };
    Device().bestFormat = ZELK_FORMAT_P8;
    for (Refused& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string name = c.file;
        AddFile(name, name.find(".TGA") != std::string::npos ? ZelkWriteTGA(c.image, false) : ZelkWriteBMP(c.image));
        // Starts as a non-null value that is never dereferenced, so finding null afterwards proves
        // that the failed call wrote the pointer itself.
        zelkFont* font = reinterpret_cast<zelkFont*>(1);
        EXPECT_EQ(ZelkCreateFont(c.file, 0, &font), -1);
        EXPECT_EQ(font, nullptr);
        // A refused image must not leave a half-made font registered under its bare name.
        EXPECT_EQ(ZelkFindFont(name.substr(0, name.find('.')).c_str()), nullptr);
    }
    // A name of neither kind is a system face (zelkFontFaceTest).
}

// The null device holds no pixels, but a font on it measures texts as on a screen (the menus
// lay out their rows by them headless), from the grid of the file; an image no font can use is
// refused there too.
TEST_F(zelkFontTest, TheNullDeviceMeasuresImageFontsByTheirFiles)
{
    AddFontImage("NULLFONT.TGA", ZELK_FORMAT_A8R8G8B8, true);
    AddFile("FLATNULL.TGA", ZelkWriteTGA(test::MakeTestImage(16, 16, ZELK_FORMAT_A8R8G8B8), false));
    zelkFont* onScreen = Make("NULLFONT.TGA", ZELK_FONT_QUADS);
    ASSERT_NE(onScreen, nullptr);
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // Codes 33 to 37 use cells 1 to 5, whose glyphs are 1 to 5 pixels wide.
    onScreen->GetTextExtent("!\"#$%", &screenWidth, &screenHeight, 0);
    ZelkReleaseFont(onScreen);

    // The first font was released above, so the font made after the restart has to be read from
    // the file again rather than found by name.
    Restart(ZELK_STARTUP_NULL_DEVICE);
    zelkFont* font = Make("NULLFONT.TGA", ZELK_FONT_QUADS);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->mCellWidth, kCellW);
    EXPECT_EQ(font->mCellHeight, kCellH);
    EXPECT_EQ(font->mEndChar, 3 * 4 + 32);
    int32_t width = 0;
    int32_t height = 0;
    font->GetTextExtent("!\"#$%", &width, &height, 0);
    // Rules out a match in which both devices measured nothing.
    EXPECT_GT(width, 0);
    EXPECT_EQ(width, screenWidth);
    EXPECT_EQ(height, screenHeight);
    EXPECT_NE(font->DrawText("!\"#$%", 0.0f, 0.0f, nullptr, 0), 0) << "nothing is drawn";
    ZelkReleaseFont(font);

    zelkFont* flat = reinterpret_cast<zelkFont*>(1);
    EXPECT_EQ(ZelkCreateFont("FLATNULL.TGA", 0, &flat), -1);
    EXPECT_EQ(flat, nullptr);
}

TEST_F(zelkFontTest, RegisteredUnderTheBareUpperCaseName)
{
    AddFontImage("fonts/sub/Small.TGA", ZELK_FORMAT_A8R8G8B8, true);
    zelkFont* font = Make("fonts\\sub\\Small.TGA", ZELK_FONT_QUADS);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "SMALL");
    // Directory and extension are dropped and case is ignored, so this spelling finds the existing
    // font and adds a reference instead of loading again.
    EXPECT_EQ(Make("FONTS\\SUB\\small.tga", ZELK_FONT_QUADS), font);
    EXPECT_EQ(font->mRefCount, 2);
    EXPECT_EQ(ZelkFindFont("small"), font);
    EXPECT_EQ(ZelkFindFont(nullptr), nullptr);
    EXPECT_EQ(LastError(), "Invalid font name");
    // The first of two releases only lowers the count; the second removes the font and its texture
    // together.
    ZelkReleaseFont(font);
    EXPECT_EQ(ZelkFindFont("SMALL"), font);
    ZelkReleaseFont(font);
    EXPECT_EQ(ZelkFindFont("SMALL"), nullptr);
    EXPECT_EQ(ZelkFindTexture("SMALLTEX", 1), nullptr);
    ZelkReleaseFont(nullptr);

    // Names are cut to 63 characters, look-ups to 255.
    const std::string longName(70, 'L');
    AddFontImage(longName + ".TGA", ZELK_FORMAT_A8R8G8B8, true);
    zelkFont* cut = Make(longName + ".TGA", ZELK_FONT_QUADS);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::string(cut->GetName()), std::string(63, 'L'));
    EXPECT_EQ(ZelkFindFont(std::string(63, 'l').c_str()), cut);
    // A look-up is not cut to the 63 characters of a stored name. These 400 become 255, which
    // still differ from the registered 63, so nothing is found.
    EXPECT_EQ(ZelkFindFont(std::string(400, 'L').c_str()), nullptr);
}

TEST_F(zelkFontTest, ColourShadowAndStyle)
{
    AddFontImage("STYLE.TGA", ZELK_FORMAT_A8R8G8B8, true);
    zelkFont* font = Make("STYLE.TGA", ZELK_FONT_QUADS);
    ASSERT_NE(font, nullptr);
    font->mRenderFlags = 0x5;
    // A colour with alpha replaces the bits 0x5 by 0x20; one with zero alpha, further down, takes
    // away 0x20 and leaves 0x5 standing.
    font->SetColor(0x80123456u);
    EXPECT_EQ(font->mRenderFlags, 0x20u);
    font->mRenderFlags = 0x25;
    font->SetColor(0x00123456u);
    EXPECT_EQ(font->mRenderFlags, 0x5u);
    const int32_t strengths[] = {191, 127, 63, 0, 8};
    for (int32_t type = 0; type < 5; ++type)
    {
        font->SetShadow(0x30004u + static_cast<uint32_t>(type), type);
        EXPECT_EQ(font->mShadowStrength, strengths[type]);
        EXPECT_EQ(font->mShadowValue, 0x30004u + static_cast<uint32_t>(type));
    }
    // Type 5 is past the last known one, and the strength still reads 8, as type 4 left it.
    font->SetShadow(1, 5);
    EXPECT_EQ(font->mShadowStrength, 8);
    // Finds the font by name in any case and passes the last two arguments on as a shadow value
    // and type: type 1 gives strength 127.
    ZelkSetFontStyle("style", 0, 0x20, 0x40, 7, 1);
    EXPECT_EQ(font->mRenderFlags, 0x20u);
    EXPECT_EQ(font->mDrawFlags, 0x40u);
    EXPECT_EQ(font->mShadowStrength, 127);
}

TEST_F(zelkFontTest, TextExtent)
{
    AddFontImage("EXTENT.TGA", ZELK_FORMAT_A8R8G8B8, true);
    zelkFont* font = Make("EXTENT.TGA", ZELK_FONT_QUADS);
    ASSERT_NE(font, nullptr);
    // '!' is 1 pixel wide, '"' 2, '#' 3; '\x01' is not drawable.
    const char* text = "!\x01\"#";
    int32_t width = -1;
    int32_t height = -1;
    // The result counts the characters of the string, the undrawable one included, while the width
    // adds up only the drawable ones: 1 + 2 + 3 = 6.
    EXPECT_EQ(font->GetTextExtent(text, &width, &height, 0), 4);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, kCellH - 2);
    font->mScaleX = 1.25f;
    font->mScaleY = 1.5f;
    // Running sum rounded after each: 1.25 -> 1, 1 + 2.5 -> 4, 4 + 3.75 -> 8.
    font->GetTextExtent(text, &width, &height, 0);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 6);
    // Each rounded alone: 1 + 3 + 4.
    font->GetTextExtent(text, &width, &height, ZELK_TEXT_ROUND_EACH | ZELK_TEXT_UNSCALED_HEIGHT);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, kCellH - 2);
    font->mScaleX = 1.75f;
    font->GetTextExtent(text, &width, nullptr, 0); // 1.75 -> 2, 2 + 3.5 -> 6, 6 + 5.25 -> 11
    EXPECT_EQ(width, 11);
    font->GetTextExtent(text, &width, nullptr, ZELK_TEXT_ROUND_EACH); // 2 + 4 + 5
    EXPECT_EQ(width, 11);
    font->mScaleX = 1.4f;
    font->GetTextExtent(text, &width, nullptr, 0); // 1.4 -> 1, 1 + 2.8 -> 4, 4 + 4.2 -> 8
    EXPECT_EQ(width, 8);
    font->GetTextExtent(text, &width, nullptr, ZELK_TEXT_ROUND_EACH); // 1 + 3 + 4
    EXPECT_EQ(width, 8);
    font->mScaleX = 1.6f;
    font->GetTextExtent(text, &width, nullptr, 0); // 1.6 -> 2, 2 + 3.2 -> 5, 5 + 4.8 -> 10
    EXPECT_EQ(width, 10);
    font->GetTextExtent(text, &width, nullptr, ZELK_TEXT_ROUND_EACH); // 2 + 3 + 5
    EXPECT_EQ(width, 10);

    // Pixel glyphs advance by C + width + 1.
    font->mFlags |= ZELK_FONT_PIXEL_GLYPHS;
    font->mScaleX = 1.5f;
    font->mGlyphs['#' - 32].c = -2;
    // The scale of 1.5 plays no part here: '#' gives -2 + 3 + 1 = 2.
    font->GetTextExtent(text, &width, nullptr, 0); // 2 + 3 + 2
    EXPECT_EQ(width, 7);
    // Now the scale counts: 2, 3 and 2 become 3, 4.5 and 3, and the middle one rounds to 5. Of the
    // scales tried, this is the only case where the two ways of rounding give different widths.
    font->GetTextExtent(text, &width, nullptr, ZELK_TEXT_ROUND_EACH); // 3 + 5 + 3
    EXPECT_EQ(width, 11);
}

TEST_F(zelkFontTest, DrawsQuadsIntoTheBackBuffer)
{
    AddFontImage("DRAW.TGA", ZELK_FORMAT_A8R8G8B8, true);
    zelkFont* font = Make("DRAW.TGA", ZELK_FONT_QUADS, 0xFF102030);
    ASSERT_NE(font, nullptr);
    zelkSurface* plain = nullptr;
    ASSERT_EQ(ZelkCreateBlankSurface(nullptr, &plain, 16, 16, 0), 0);
    RecordingDevice::Calls().clear();
    // Empty and null texts share a result of their own, -2, distinct from the -1 for a surface
    // that cannot be drawn into. None of the three reaches the device.
    EXPECT_EQ(font->DrawText("", 0.0f, 0.0f, nullptr, 0), -2);
    EXPECT_EQ(font->DrawText(nullptr, 0.0f, 0.0f, nullptr, 0), -2);
    EXPECT_EQ(font->DrawText("!", 0.0f, 0.0f, plain, 0), -1);
    EXPECT_TRUE(RecordingDevice::Calls().empty());

    // A code below 32 draws nothing and advances nothing.
    ASSERT_EQ(font->DrawText("\x01\"#", 10.0f, 20.0f, nullptr, 0), 0);
    // Two drawable glyphs of two triangles each make the 4 primitives, and the 12 vertices checked
    // next.
    EXPECT_EQ(RecordingDevice::Calls(),
              std::vector<std::string>{"DrawUserPrimitives(4,L0SCREENT0,texture,0x20,0x0,63,28)"});
    const std::vector<zelkScreenVertex>& v = Device().drawnPrimitives;
    ASSERT_EQ(v.size(), 12u);
    const zelkGlyph& quote = font->Glyph('"');
    // A quad spans the whole inside of its cell, 7 x 5 pixels, not the 2-pixel glyph, to agree
    // with texture coordinates that run to the next grid line.
    const float w = kCellW - 1;
    const float h = kCellH - 1;
    // Positions are half a pixel less than asked for, 10 to 9.5 and 20 to 19.5, the usual Direct3D
    // 9 shift that lines texels up with pixels.
    const float expected[6][4] = {{9.5f, 19.5f, quote.u0, quote.v0}, {9.5f, 19.5f + h, quote.u0, quote.v1},
                                  {9.5f + w, 19.5f + h, quote.u1, quote.v1}, {9.5f + w, 19.5f + h, quote.u1, quote.v1},
                                  {9.5f + w, 19.5f, quote.u1, quote.v0}, {9.5f, 19.5f, quote.u0, quote.v0}};
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << i;
        EXPECT_EQ(v[i].colour, 0xFF102030u);
        EXPECT_EQ(v[i].rhw, 1.0f);
    }
    // '"' advances 2 pixels.
    EXPECT_FLOAT_EQ(v[6].x, 11.5f);

    // Drawn into a surface of its own through a temporary view.
    zelkSurface target;
    ASSERT_EQ(target.Create(32, 16, ZELK_FORMAT_A8R8G8B8, 1, ZELK_SURFACE_VIDEO_SURFACE), 0);
    RecordingDevice::Calls().clear();
    ASSERT_EQ(font->DrawTextScaled("!", 0.5f, 0.25f, &target, 0), 0);
    EXPECT_EQ(RecordingDevice::Names(),
              (std::vector<std::string>{"SetRenderTarget", "SetViewport", "SetViewConstants", "DrawUserPrimitives"}));
    // Scaled positions are fractions of the target: 0.5 x 32 - 0.5 = 15.5 across and 0.25 x 16 -
    // 0.5 = 3.5 down.
    EXPECT_FLOAT_EQ(Device().drawnPrimitives[0].x, 15.5f);
    EXPECT_FLOAT_EQ(Device().drawnPrimitives[0].y, 3.5f);
    // The temporary view must not stay current once the text is drawn.
    EXPECT_EQ(Device().mCurrentView, nullptr);
    target.Release();

    // An unknown name still returns 0; only the last error tells of it.
    EXPECT_EQ(ZelkDrawText("NOSUCHFONT", "!", 0.0f, 0.0f, nullptr), 0);
    EXPECT_EQ(LastError(), "Invalid font name NOSUCHFONT");
}

TEST_F(zelkFontTest, LongStringsAreDrawnInBatches)
{
    AddFontImage("LONG.TGA", ZELK_FORMAT_A8R8G8B8, true);
    zelkFont* font = Make("LONG.TGA", ZELK_FONT_QUADS);
    ASSERT_NE(font, nullptr);
    RecordingDevice::Calls().clear();
    ASSERT_EQ(font->DrawText(std::string(400, '!').c_str(), 0.0f, 0.0f, nullptr, 0), 0);
    // A batch holds 170 characters, or 340 triangles, so 400 characters split into 170, 170 and
    // 60, the last with 120 triangles.
    ASSERT_EQ(RecordingDevice::Calls().size(), 3u);
    EXPECT_EQ(RecordingDevice::Calls()[0].substr(0, 23), "DrawUserPrimitives(340,");
    EXPECT_EQ(RecordingDevice::Calls()[2].substr(0, 22), "DrawUserPrimitives(120");
    // The third batch starts where the second ended: 340 characters of 1 pixel.
    EXPECT_FLOAT_EQ(Device().drawnPrimitives[0].x, 340.0f - 0.5f);
}

TEST_F(zelkFontTest, SurfaceFontsBlitTheirGlyphs)
{
    AddFontImage("BLIT.BMP", ZELK_FORMAT_A8R8G8B8, false);
    // Without the quads flag the glyphs stay on a surface and are copied one rectangle per
    // character.
    zelkFont* font = Make("BLIT.BMP", 0);
    ASSERT_NE(font, nullptr);
    gZELK->mBackBuffer->mWidth = 64;
    gZELK->mBackBuffer->mHeight = 32;
    RecordingDevice::Calls().clear();
    ASSERT_EQ(font->DrawText("\"#", 4.0f, 5.0f, nullptr, 0), 0);
    const zelkGlyph& quote = font->Glyph('"');
    const std::vector<std::string> calls = RecordingDevice::Calls();
    ASSERT_EQ(calls.size(), 2u);
    // The copied rectangle is the glyph's own 2 pixels wide and 5 high, unlike a quad, which takes
    // in the whole cell.
    EXPECT_EQ(calls[0], "ReadBackBuffer(" + std::to_string(quote.x) + "," + std::to_string(quote.y + 1) + ",4,5,2," +
                            std::to_string(kCellH - 1) + ",2," + std::to_string(kCellH - 1) + ",0)");
    // '#' is in cell 3, so its source starts at x = 3 x 8 + 1 = 25.
    EXPECT_EQ(calls[1].substr(0, 18), "ReadBackBuffer(25,");
}

} // namespace
