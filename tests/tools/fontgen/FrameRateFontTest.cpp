// The shipped frame-rate face is what the generator makes today; fontconfig and FreeType take it
// as the family "FTFRAMERATE", every face pixel 2 x 2 screen pixels at the default height; and
// the engine makes the font of that name from the file on its folders, with no word of a
// fallback face.
#include "tools/fontgen/FrameRateFont.h"

#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkSurface.h"
#include "platform/FontFace.h"
#include "support/FaceFonts.h"
#include "support/TempDir.h"
#include "tools/fontgen/SampleFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

std::string Shipped()
{
    return test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + fontgen::kFrameRateFontPath);
}

// The character's coverage in a cell of 8 x 16, as FreeType draws it.
std::vector<uint8_t> Drawn(platform::FontFace& face, uint8_t code)
{
    std::vector<uint8_t> pixels(8 * 16, 0);
    face.Draw(code, 0, 0, {pixels.data(), 8, 16}, {0, 0, 8, 16});
    return pixels;
}

// The same from the sample face's rows: each lit face pixel a full 2 x 2 square, the top row two
// pixels below the cell's top, the bottom row on the baseline (pixel 12).
std::vector<uint8_t> Expected(uint8_t code)
{
    std::vector<uint8_t> pixels(8 * 16, 0);
    const char* rows = fontgen::SampleFaceRows(code);
    for (int32_t row = 0; rows != nullptr && row < 5; ++row)
        for (int32_t column = 0; column < 3; ++column)
            if (((rows[row] - '0') & (4 >> column)) != 0)
                for (int32_t y = 2 + row * 2; y < 4 + row * 2; ++y)
                    for (int32_t x = column * 2; x < column * 2 + 2; ++x)
                        pixels[static_cast<size_t>(y * 8 + x)] = 255;
    return pixels;
}

TEST(FrameRateFont, ShippedFileIsTheGeneratorsAndServesAsItsFamily)
{
    const std::vector<uint8_t> bytes = fontgen::MakeFrameRateFont();
    ASSERT_EQ(Shipped(), std::string(bytes.begin(), bytes.end()));

    // Alone in a folder of faces, under another file name: the family is the file's own.
    test::TempDir dir;
    dir.Write("face.ttf", Shipped());
    std::string why;
    ASSERT_TRUE(platform::UseFontFolder(dir.Path(), &why)) << why;
    {
        platform::FontFace face;
        ASSERT_TRUE(face.Open("ftFrameRate", {}, why)) << why;
        EXPECT_FALSE(face.FellBack());
        EXPECT_EQ(face.GetCellHeight(), 16);
        EXPECT_EQ(face.GetAscent(), 12);
        for (uint8_t code : {'0', '1', '8', 'A', 'g', '%', '.', ' ', '~'})
        {
            EXPECT_EQ(Drawn(face, code), Expected(code)) << code;
            const platform::CharacterWidths widths = face.Measure(code);
            EXPECT_EQ(widths.Advance(), 8) << code;
        }
    }
    platform::UseFontFolder("");
}

class FrameRateFontInTheEngine : public test::EngineWithImages
{
protected:
    test::FaceFonts mFaces;
};

TEST_F(FrameRateFontInTheEngine, TheFontOfTheNameComesFromTheFileOnTheEnginesFolders)
{
    const std::string shipped = Shipped();
    AddFile("FTFRAMERATE.TTF", std::vector<uint8_t>(shipped.begin(), shipped.end()));
    ZelkClearLastError(nullptr);
    zelkFont* font = nullptr;
    ASSERT_EQ(ZelkCreateFont(fontgen::kFrameRateFontFamily, 1, &font), 0) << LastError();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(font->mCellHeight, 16);
    // The glyph's rectangle holds the face's 2 x 2 squares, each lit face pixel fully inked.
    const std::vector<uint8_t> expected = Expected('1');
    const int32_t lit = static_cast<int32_t>(std::count(expected.begin(), expected.end(), 255));
    const zelkGlyph& one = font->Glyph('1');
    zelkSurface* texture = font->mSurface;
    const auto* pixels = static_cast<const uint32_t*>(texture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0));
    ASSERT_NE(pixels, nullptr);
    int32_t inked = 0;
    for (int32_t y = one.y; y < one.y + one.height; ++y)
        for (int32_t x = one.x; x < one.x + one.width; ++x)
            inked += (pixels[y * texture->mWidth + x] >> 24) == 255 ? 1 : 0;
    texture->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
    EXPECT_EQ(inked, lit);
    ZelkReleaseFont(font);

    // Without the file the name is a face nobody has installed: the fallback, said once.
    std::filesystem::remove(mDir / "FTFRAMERATE.TTF");
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    test::FaceFonts others;
    ASSERT_EQ(ZelkCreateFont(fontgen::kFrameRateFontFamily, 1, &font), 0) << LastError();
    EXPECT_EQ(LastError(), "Font face FTFRAMERATE is not installed: DejaVu Sans is used instead");
    ZelkReleaseFont(font);
}

} // namespace
