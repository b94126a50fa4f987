// The menus' fonts and texts: bitmap fonts from ".TGA" before ".BMP" (a ".TTF" in capitals is
// one too), a ".ttf" file as a system face through the engine's grid tool, the style every menu
// font gets, names too long, the default and current fonts; measuring and drawing in menu units
// at two screen sizes, the centred, right-aligned and middle texts, the truncation, and the
// menu sound's volume held to 0..1.
#include "app/ui/Options_Font.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkSound.h"
#include "app/audio/TonkSystem.h"
#include "app/audio/WavFile.h"
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/ui/OptionsScreens.h"
#include "engine/device/zelkImageFile.h"
#include "engine/graphics/zelkFont.h"
#include "platform/AudioRecorder.h"
#include "support/FaceFonts.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// The sample font: cells of 9 x 12, every glyph 7 wide, texts 10 high.
constexpr int32_t kSampleGlyph = 7;
constexpr int32_t kSampleHeight = 10;

class OptionsFontTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        CopyContent("UIData/FTSAMPLE.TGA");
        // Another grid, so that which file a font came from shows in its cells.
        zelkImage sample;
        const std::string bytes = test::TempDir::Read(mFolder / "UIData/FTSAMPLE.TGA");
        ASSERT_TRUE(ZelkReadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sample));
        Write("UIData/Face.TTF.BMP", ZelkWriteBMP(sample));
        Write("UIData/Both.TGA", ZelkWriteTGA(sample, false));
        Write("UIData/Both.BMP", ZelkWriteBMP(sample));
        Scan();
    }
    // The first and last x and the top y of the last text drawn.
    struct Drawn
    {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        size_t vertices = 0;
    };
    Drawn LastText()
    {
        Drawn drawn;
        const std::vector<zelkScreenVertex>& vertices = Device().drawnPrimitives;
        if (vertices.empty())
            return drawn;
        drawn.left = drawn.right = vertices[0].x;
        drawn.top = vertices[0].y;
        for (const zelkScreenVertex& v : vertices)
        {
            drawn.left = std::min(drawn.left, v.x);
            drawn.right = std::max(drawn.right, v.x);
            drawn.top = std::min(drawn.top, v.y);
        }
        drawn.vertices = vertices.size();
        return drawn;
    }
    Options_Font* AddScaled(const char* alias, float scaleX, float scaleY)
    {
        auto* font = new Options_Font(alias);
        font->mFile = "FTSAMPLE";
        font->mScaleX = scaleX;
        font->mScaleY = scaleY;
        EXPECT_TRUE(mMenus->AddFont(font));
        return mMenus->FindFont(alias);
    }
};

TEST_F(OptionsFontTest, ABitmapFontLoadsFromItsTargaOrElseItsBitmapWithTheMenusStyle)
{
    ASSERT_TRUE(mMenus->LoadFont("FTSAMPLE"));
    Options_Font* sample = mMenus->FindFont("ftsample");
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(sample->mFont, nullptr);
    EXPECT_STREQ(sample->mFile.c_str(), "FTSAMPLE");
    EXPECT_EQ(sample->mColour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(sample->mScaleX, 1.0f);
    EXPECT_EQ(sample->mFont->mShadowValue, 0u);
    EXPECT_EQ(sample->mFont->mShadowStrength, 191) << "shadow type 0";
    EXPECT_EQ(sample->mFont->mRenderFlags, 32u);
    EXPECT_EQ(sample->mFont->mDrawFlags, 64u);
    EXPECT_NE(sample->mFont->mFlags & ZELK_FONT_QUADS, 0u);
    EXPECT_TRUE(mMenus->LoadFont("FtSample")) << "known already";
    EXPECT_TRUE(mMenus->HasFont("FTSAMPLE"));

    // Written ".TTF" it is no face: "Face.TTF.TGA" is missing, "Face.TTF.BMP" is there.
    ASSERT_TRUE(mMenus->LoadFont("Face.TTF"));
    const Options_Font* face = mMenus->FindFont("Face.TTF");
    ASSERT_NE(face->mFont, nullptr);
    EXPECT_STREQ(face->mFont->GetName(), "FACE");
    EXPECT_EQ(face->mFont->mFlags & ZELK_FONT_GRID_TOOL, 0u);
    ASSERT_TRUE(mMenus->LoadFont("Both"));
    EXPECT_EQ(mMenus->FindFont("Both")->mFont->mCellWidth, 9);

    EXPECT_FALSE(mMenus->LoadFont("Missing"));
    EXPECT_FALSE(mMenus->HasFont("Missing")) << "a font that does not load is not kept";
    EXPECT_FALSE(mMenus->LoadFont(nullptr));
    // 124 characters and ".TGA" make 128: refused, not cut to another font's name.
    const std::string tooLong = std::string(124, 'F');
    Write("UIData/" + std::string(123, 'F') + ".TGA", std::vector<uint8_t>());
    EXPECT_FALSE(mMenus->LoadFont(tooLong.c_str()));
}

// A ".ttf" file names a system face: the engine draws it into a bitmap-font grid image
// "<NAME>.tga" in the current folder (its grid tool) and the font is kept, without glyphs.
TEST_F(OptionsFontTest, ATrueTypeFileIsASystemFaceDrawnIntoAGridImage)
{
    const test::FaceFonts faces;
    ASSERT_TRUE(mMenus->LoadFont("DejaVuSans.ttf"));
    const Options_Font* face = mMenus->FindFont("dejavusans.ttf");
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->mFont, nullptr);
    EXPECT_STREQ(face->mFont->GetName(), "DEJAVUSANS");
    EXPECT_EQ(face->mFont->mFlags & Options_Font::kFaceCreationFlags, Options_Font::kFaceCreationFlags);
    EXPECT_EQ(face->mFont->mRenderFlags, 32u);
    EXPECT_EQ(face->mFont->mShadowValue, 0u);
    const std::string grid = test::TempDir::Read(mFolder / "DEJAVUSANS.tga");
    zelkImage image;
    ASSERT_TRUE(ZelkReadImage(reinterpret_cast<const uint8_t*>(grid.data()), grid.size(), image));
    zelkFont reader;
    EXPECT_EQ(reader.ReadGrid(image.pixels.data(), image.info.width, image.info.height, image.info.format,
                              image.info.width, image.info.height),
              0)
        << "the grid reads as a bitmap font";
    EXPECT_EQ(face->mFont->Glyph('A').width, 0) << "the font itself has no glyphs";
    int32_t width = -1;
    int32_t height = -1;
    EXPECT_TRUE(mMenus->GetTextExtent("DejaVuSans.ttf", "Abc", &width, &height));
    EXPECT_GT(height, 0) << "the face's cell";
}

TEST_F(OptionsFontTest, TheDefaultFontIsTheOneNamedOrTheFirstAndTheCurrentOneIsChosenByName)
{
    EXPECT_STREQ(mMenus->GetDefaultFontName(), "");
    EXPECT_EQ(mMenus->GetCurrentFontName(), nullptr);
    mMenus->SetSystemFont("Missing");
    EXPECT_EQ(mMenus->GetDefaultFont(), nullptr) << "no font at all";
    ASSERT_TRUE(mMenus->LoadFont("FTSAMPLE"));
    ASSERT_TRUE(mMenus->LoadFont("Both"));
    mMenus->SetSystemFont("Missing");
    EXPECT_STREQ(mMenus->GetDefaultFontName(), "FTSAMPLE") << "the first font";
    mMenus->SetSystemFont("both");
    EXPECT_STREQ(mMenus->GetDefaultFontName(), "Both");
    mMenus->SetSystemFont("");
    mMenus->SetSystemFont(nullptr);
    EXPECT_STREQ(mMenus->GetDefaultFontName(), "Both");
    EXPECT_NE(mMenus->SetFont("ftsample"), nullptr);
    EXPECT_STREQ(mMenus->GetCurrentFontName(), "FTSAMPLE");
    EXPECT_EQ(mMenus->SetFont("Missing"), nullptr);
    EXPECT_STREQ(mMenus->GetCurrentFontName(), "FTSAMPLE") << "unchanged";
    mMenus->FreeAll();
    EXPECT_EQ(mMenus->GetCurrentFontName(), nullptr);
    EXPECT_FALSE(mMenus->HasFont("FTSAMPLE"));
}

TEST_F(OptionsFontTest, TextsAreMeasuredAtTheFontsScaleAndDrawnScaledToTheScreen)
{
    int32_t width = -1;
    int32_t height = -1;
    EXPECT_FALSE(mMenus->GetTextExtent(nullptr, "ABC", &width, &height)) << "no font";
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(mMenus->DrawText(nullptr, "ABC", 0, 0, 0));
    ASSERT_TRUE(mMenus->LoadFont("FTSAMPLE"));
    mMenus->SetSystemFont("FTSAMPLE");
    AddScaled("BIG", 2.0f, 3.0f);
    EXPECT_TRUE(mMenus->GetTextExtent("Unknown", "ABC", &width, &height)) << "the default font";
    EXPECT_EQ(width, 3 * kSampleGlyph);
    EXPECT_EQ(height, kSampleHeight);
    EXPECT_TRUE(mMenus->GetTextExtent("big", "ABC", &width, &height));
    EXPECT_EQ(width, 6 * kSampleGlyph);
    EXPECT_EQ(height, 3 * kSampleHeight);
    EXPECT_FALSE(mMenus->GetTextExtent("BIG", nullptr, &width, &height));
    EXPECT_FALSE(mMenus->DrawText("BIG", nullptr, 0, 0, 0));

    struct Case
    {
        int32_t screenWidth, screenHeight;
        float left, top, right;
    };
    // At (512, 384): the middle of the screen; three glyphs at the font's scale times the screen's.
    for (const Case& c : {Case{1024, 768, 512.0f, 384.0f, 512.0f + 6 * kSampleGlyph},
                          Case{640, 480, 320.0f, 240.0f, 320.0f + 6 * kSampleGlyph * 0.625f}})
    {
        SetScreen(c.screenWidth, c.screenHeight);
        Device().drawnPrimitives.clear();
        ASSERT_TRUE(mMenus->DrawText("BIG", "ABC", 512, 384, 0)) << c.screenWidth;
        const Drawn drawn = LastText();
        EXPECT_NEAR(drawn.left, c.left, 1.0f) << c.screenWidth;
        EXPECT_NEAR(drawn.top, c.top, 1.0f) << c.screenWidth;
        EXPECT_NEAR(drawn.right, c.right, 1.5f) << c.screenWidth;
        EXPECT_EQ(Device().drawnPrimitives[0].colour, 0xFFFFFFFFu) << "the font's colour";
    }
}

TEST_F(OptionsFontTest, CurrentFontTextsCentreRightAlignAndTruncate)
{
    char text[] = "ABC";
    EXPECT_EQ(mMenus->DrawTextCentered(nullptr, 0, 20, 0), -1);
    EXPECT_EQ(mMenus->DrawTextCentered("ABC", 0, 20, 0), 0) << "nothing without a current font";
    EXPECT_EQ(mMenus->TruncateTextToWidth(1, text), 0);
    EXPECT_STREQ(text, "ABC");
    Options_Font* tall = AddScaled("TALL", 1.0f, 3.0f);
    ASSERT_NE(tall, nullptr);
    mMenus->SetFont("TALL");
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(mMenus->GetCurrentTextExtent("ABC", &width, &height), 0);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(mMenus->GetCurrentTextExtent(nullptr, &width, &height), -1);

    struct Case
    {
        int32_t top, bottom;
        float drawnTop;
    };
    // A 30-high text in a band of 20 starts at its top; in one of 60 it is centred.
    for (const Case& c : {Case{100, 120, 100.0f}, Case{100, 160, 115.0f}, Case{100, 130, 100.0f}})
    {
        Device().drawnPrimitives.clear();
        EXPECT_EQ(mMenus->DrawTextCentered("ABC", c.top, c.bottom, 40), 0);
        EXPECT_NEAR(LastText().top, c.drawnTop, 0.5f) << c.bottom;
        EXPECT_NEAR(LastText().left, 40.0f, 0.5f);
    }
    // A last character 0xFF is left out, and the text is as it was afterwards.
    char marked[] = "AB\xFF";
    Device().drawnPrimitives.clear();
    mMenus->DrawTextCentered(marked, 0, 100, 0);
    EXPECT_EQ(LastText().vertices, 12u) << "two characters";
    EXPECT_STREQ(marked, "AB\xFF");

    Device().drawnPrimitives.clear();
    EXPECT_EQ(mMenus->DrawTextRightAligned("ABC", 100, 120, 999, 500), 0);
    EXPECT_NEAR(LastText().left, 500.0f - 3 * kSampleGlyph, 0.5f);
    EXPECT_NEAR(LastText().top, 100.0f, 0.5f);
    Device().drawnPrimitives.clear();
    EXPECT_EQ(mMenus->DrawTextAtRectMiddle("ABC", 100, 151, 200, 301), 0);
    EXPECT_NEAR(LastText().left, 250.0f, 0.5f);
    EXPECT_NEAR(LastText().top, 125.0f, 0.5f);

    struct Cut
    {
        int32_t width;
        const char* left;
    };
    for (const Cut& c : {Cut{100, "ABC"}, Cut{21, "ABC"}, Cut{20, "AB"}, Cut{7, "A"}, Cut{3, ""}, Cut{-1, ""}})
    {
        char cut[] = "ABC";
        EXPECT_EQ(mMenus->TruncateTextToWidth(c.width, cut), 0);
        EXPECT_STREQ(cut, c.left) << c.width;
    }
    EXPECT_EQ(mMenus->TruncateTextToWidth(5, nullptr), -1);
}

// The menu sound plays at the sound-effect volume held to 0..1 (here at half the master volume).
TEST_F(OptionsFontTest, AMenuSoundPlaysAtTheVolumeOptionHeldToZeroToOne)
{
    const std::vector<int16_t> tone(400, 1000);
    const std::vector<uint8_t> wave = MakeWavImage(1, 16, 22050, tone);
    Write("UIData/UISounds/Click.wav", wave);
    gConfig.SetFolder(CONFIG_OPTIONSSOUNDS, "UIData\\UISounds\\");
    TonkSystem& tonk = TonkSystem::Instance();
    tonk.SetStreamThread(false);
    tonk.UseOutput(std::make_unique<AudioRecorder>());
    ASSERT_EQ(tonk.Startup(nullptr), 0);
    tonk.SetMasterVolume(0.5f);
    gSound.mTonk = &tonk;
    ASSERT_TRUE(mMenus->LoadSound("Click.wav"));
    TonkSound* click = mMenus->FindSound("click.wav");
    ASSERT_NE(click, nullptr);
    const float option = gPlrFile.SOUND_soundfx_volume.mValue;
    struct Case
    {
        float option, volume;
    };
    for (const Case& c : {Case{1.5f, 0.5f}, Case{1.0f, 0.5f}, Case{0.5f, 0.25f}, Case{-0.2f, 0.0f}})
    {
        // Past the option's own limits, as a profile written by hand may hold it.
        gPlrFile.SOUND_soundfx_volume.mValue = c.option;
        mMenus->PlaySound(click);
        EXPECT_FLOAT_EQ(click->GetVolume(), c.volume) << c.option;
    }
    mMenus->PlaySound(nullptr);
    gPlrFile.SOUND_soundfx_volume.mValue = option;
    mMenus->FreeAll();
    gSound.mTonk = nullptr;
    tonk.Shutdown();
    tonk.UseOutput(nullptr);
    tonk.SetStreamThread(true);
}

} // namespace
} // namespace qorv
