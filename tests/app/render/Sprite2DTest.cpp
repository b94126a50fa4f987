// 2D sprites and the screen operations: anchoring, rounding of fractions, the quad's vertices,
// fitting texts into a sprite with the sample font, and lap times.
#include "app/render/Sprite2D.h"

#include "app/render/VidMan.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"

#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

// The anchor number splits into a column (anchor % 3: left, right, centre) and a row (anchor / 3:
// top, bottom, centre). Anchor 5 is column 2 and row 1, so it gives x = 200 - 101 / 2 = 150 and y
// = 100 - 51 = 49.
TEST(SpriteAnchor, NineAnchorsInPixelsAndFractions)
{
    struct Case
    {
        int32_t anchor;
        int32_t x, y;
        // The float version keeps the half that integer division drops: 200 - 50.5 = 149.5 against
        // 200 - 50 = 150.
        float fx, fy;
    };
    // A 101 x 51 thing anchored at (200, 100).
    const Case cases[] = {
        {0, 200, 100, 200.0f, 100.0f}, {1, 99, 100, 99.0f, 100.0f},  {2, 150, 100, 149.5f, 100.0f},
        {3, 200, 49, 200.0f, 49.0f},   {4, 99, 49, 99.0f, 49.0f},    {5, 150, 49, 149.5f, 49.0f},
        {6, 200, 75, 200.0f, 74.5f},   {7, 99, 75, 99.0f, 74.5f},    {8, 150, 75, 149.5f, 74.5f},
        {9, -1, -1, -1.0f, -1.0f},     {-1, -1, -1, -1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        // Both outputs start at -1, the value expected for anchors 9 and -1: an anchor outside 0
        // to 8 leaves them as they were.
        int32_t x = -1;
        int32_t y = -1;
        AnchorPoint(200, 100, 101, 51, c.anchor, &x, &y);
        EXPECT_EQ(x, c.x) << c.anchor;
        EXPECT_EQ(y, c.y) << c.anchor;
        float fx = -1.0f;
        float fy = -1.0f;
        AnchorPointF(200.0f, 100.0f, 101.0f, 51.0f, c.anchor, &fx, &fy);
        EXPECT_FLOAT_EQ(fx, c.fx) << c.anchor;
        EXPECT_FLOAT_EQ(fy, c.fy) << c.anchor;
    }
}

// The time is rounded to whole milliseconds before it is split, so 59.9996 carries over into
// 01:00.000 instead of showing 60 seconds. Negative times show as zero, and anything past the
// largest time that fits stays at 99:59.999.
TEST(SpriteLapTime, MinutesSecondsAndMilliseconds)
{
    struct Case
    {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {83.5, "01:23.500"},     {600.0, "10:00.000"},    {0.0, "00:00.000"},
        {59.9996, "01:00.000"},  {59.9994, "00:59.999"},  {-3.0, "00:00.000"},
        {1e12, "99:59.999"},     {5999.9996, "99:59.999"}, {0.0005, "00:00.001"},
    };
    for (const Case& c : cases)
    {
        char text[16];
        EXPECT_STREQ(FormatLapTime(text, sizeof(text), c.seconds), c.text) << c.seconds;
    }
    // A short buffer is cut, never overrun.
    char shortText[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // A size of 5 leaves room for four characters and the terminating zero. The sixth byte lies
    // beyond the size passed in and must keep its 'x'.
    EXPECT_STREQ(FormatLapTime(shortText, 5, 83.5), "01:2");
    EXPECT_EQ(shortText[5], 'x');
}

// Gives each test a real font and a fixed screen size, since fractions are taken of the screen and
// texts are measured with the font's own widths.
class Sprite2DTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/Fonts/TvSans_30px.TGA",
                              mDir.Path() + "/TvSans_30px.TGA");
        // Sets up the search list afresh, so that the font copied above is found by its bare name.
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        ASSERT_EQ(ZelkCreateFont("TvSans_30px.TGA", 17, &mFont), 0) << LastError();
        // The expected pixel values below are fractions of 1024 by 768.
        gVidMan.SetScreenSize(1024, 768);
    }
    void TearDown() override
    {
        // The sprite is a member and would otherwise live on past the engine, which the base class
        // takes down next.
        mSprite.Reset();
        EngineWithImages::TearDown();
    }
    // Measures at scale 1 with the same font the sprite uses, so a test can compare widths without
    // knowing the font's metrics.
    int32_t Width(const char* text) const
    {
        int32_t width = 0;
        MeasureText(mFont->GetName(), text, &width, nullptr, 1.0f, 1.0f);
        return width;
    }

    zelkFont* mFont = nullptr;
    Sprite2DText mSprite;
};

TEST_F(Sprite2DTest, FractionsRoundOnCreationAndTruncateOnResize)
{
    // Creation adds a half and cuts off the rest: the depth 2.4 becomes 2.9 and then 2, and the
    // width 0.3 * 1024 = 307.2 becomes 307.7 and then 307.
    ASSERT_EQ(mSprite.CreateFraction(0xFF112233, nullptr, 0.5f, 0.3f, 2.4f, 0.3f, 0.5f, SPRITE_TOP_LEFT), 0);
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    mSprite.GetPosition(&x, &y, &z);
    EXPECT_EQ(x, 512); // 512.5 loses its half
    EXPECT_EQ(y, 230); // 230.4 + 0.5
    EXPECT_EQ(z, 2);
    EXPECT_EQ(mSprite.GetWidth(), 307); // 307.2
    EXPECT_EQ(mSprite.GetHeight(), 384);
    // Resizing adds no half: 0.9999 * 1024 = 1023.9 gives 1023, where rounding would give 1024.
    mSprite.SetSizeFraction(0.9999f, 0.5f);
    EXPECT_EQ(mSprite.GetWidth(), 1023);
    // Anchored in the centre of a 101-pixel sprite at 200: 150.
    mSprite.SetSize(101, 51);
    // The size must be set before the position, because the anchor is worked out from it: 200 -
    // 101 / 2 = 150 and 100 - 51 / 2 = 75.
    mSprite.SetPosition(200, 100, 0, SPRITE_CENTRE);
    EXPECT_EQ(mSprite.GetX(), 150);
    EXPECT_EQ(mSprite.GetY(), 75);
}

TEST_F(Sprite2DTest, VerticesRunDownThenAcrossWithTheExtents)
{
    ASSERT_EQ(mSprite.Create(0x80FFFFFF, nullptr, 10, 20, 3, 100, 50, SPRITE_TOP_LEFT), 0);
    // The extents are the texture coordinates of the far corner, so this quad shows the left half
    // and the top quarter of a texture.
    mSprite.SetExtents(0.5f, 0.25f);
    struct Vertex
    {
        float x, y, u, v;
    };
    // Top left, bottom left, bottom right, top right. The far corner is (10 + 100, 20 + 50) =
    // (110, 70).
    const Vertex expected[4] = {{10, 20, 0, 0}, {10, 70, 0, 0.25f}, {110, 70, 0.5f, 0.25f}, {110, 20, 0.5f, 0}};
    // GetPolygon hands out a const pointer. The cast is there for GetVertex, and the test just
    // reads through it.
    auto* polygon = const_cast<zelkPolygon*>(mSprite.GetPolygon());
    ASSERT_NE(polygon, nullptr);
    for (int32_t i = 0; i < 4; ++i)
    {
        float x = 0, y = 0, z = 0, u = 0, v = 0;
        uint32_t colour = 0;
        polygon->GetVertex(i, &x, &y, &z, &u, &v, &colour);
        EXPECT_FLOAT_EQ(x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(z, 3.0f) << i;
        EXPECT_FLOAT_EQ(u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(v, expected[i].v) << i;
        EXPECT_EQ(colour, 0x80FFFFFFu) << i;
    }
}

TEST_F(Sprite2DTest, TextsLoseCharactersUntilTheyFit)
{
    const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Sizes below are shares of this measured width, so the test does not depend on how wide the
    // font's letters are.
    const int32_t whole = Width(text);
    ASSERT_GT(whole, 0);
    // Created without a size; the real size and position follow once the text has been measured.
    ASSERT_EQ(mSprite.CreateNamed(mFont->GetName(), 0xFFFFFFFF, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  SPRITE_TOP_LEFT),
              0);
    mSprite.SetSize(whole / 2, 40);
    mSprite.SetPosition(100, 100, 0, SPRITE_TOP_LEFT);
    char shown[128];

    // Too wide: characters go from the end, and what is left fits.
    EXPECT_EQ(mSprite.FitText(text, 0, 0, SPRITE_TOP_LEFT, nullptr, false, shown, sizeof(shown)), 100);
    const std::string end = shown;
    ASSERT_FALSE(end.empty());
    // What is left must be the beginning of the text, which proves that the characters went from
    // the end.
    EXPECT_EQ(std::string(text).rfind(end, 0), 0u) << end;
    EXPECT_LE(Width(shown), whole / 2);

    // Starting left of the sprite (right-anchored a quarter of the text into it): from the front.
    const int32_t x = mSprite.FitText(text, whole / 4, 0, SPRITE_TOP_RIGHT, nullptr, false, shown, sizeof(shown));
    const std::string front = shown;
    ASSERT_FALSE(front.empty());
    // The returned x is a screen position, and the sprite's left edge is at 100.
    EXPECT_GE(x, 100);
    // Compares with the last characters of the alphabet, as many as were kept.
    EXPECT_EQ(std::string(text).substr(std::string(text).size() - front.size()), front);

    // A text that would lose every character is not drawn; nor one outside vertically with clip.
    EXPECT_EQ(mSprite.FitText("W", -500, 0, SPRITE_TOP_LEFT, nullptr, false, shown, sizeof(shown)), -1);
    // The buffer is emptied on refusal, so the text of the previous call does not linger in it.
    EXPECT_STREQ(shown, "");
    // The sprite is 40 high, so a text at 45 starts below its bottom edge. The next call differs
    // in the clip flag alone and is accepted.
    EXPECT_EQ(mSprite.FitText("AB", 0, 45, SPRITE_TOP_LEFT, nullptr, true, shown, sizeof(shown)), -1);
    EXPECT_EQ(mSprite.FitText("AB", 0, 45, SPRITE_TOP_LEFT, nullptr, false, shown, sizeof(shown)), 100);
    EXPECT_STREQ(shown, "AB");
    // Nothing without the font or a text.
    EXPECT_EQ(mSprite.DrawText("AB", 0, 0, 0xFFFFFFFF, 0, 0.0f, 0.0f, "NoSuchFont", false), -1);
    // The empty text is the reason for the refusal here, not the missing font name: the last call
    // passes no name either and draws with the sprite's own font.
    EXPECT_EQ(mSprite.DrawText("", 0, 0, 0xFFFFFFFF, 0, 0.0f, 0.0f, nullptr, false), -1);
    EXPECT_EQ(mSprite.DrawText("AB", 0, 0, 0xFFFFFFFF, 0, 0.0f, 0.0f, nullptr, false), 100);
}

TEST_F(Sprite2DTest, ProjectToViewOnlyInFrontAndWithinReach)
{
    zelkScene* scene = nullptr;
    ASSERT_EQ(ZelkCreateScene(&scene), 0);
    zelkView* view = nullptr;
    ASSERT_EQ(scene->CreateView(&view, "LOOK", 0), 0);
    // The camera stands at x = 5 and looks along positive z, so the first point lies straight
    // ahead at a distance of 10.
    view->SetAxes(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f),
                  Vector3(5.0f, 0.0f, 0.0f));
    int32_t x = -1;
    int32_t y = -1;
    float distance = 0.0f;
    EXPECT_TRUE(ProjectToView(view, Vector3(5.0f, 0.0f, 10.0f), &x, &y, &distance, 50.0f));
    EXPECT_FLOAT_EQ(distance, 10.0f);
    // Behind the camera within reach, and in front beyond it.
    EXPECT_FALSE(ProjectToView(view, Vector3(5.0f, 0.0f, -10.0f), &x, &y, &distance, 50.0f));
    // 60 is beyond the reach of 50 although the point is in front; the point behind was within
    // reach and failed for its direction.
    EXPECT_FALSE(ProjectToView(view, Vector3(5.0f, 0.0f, 60.0f), &x, &y, &distance, 50.0f));
    EXPECT_FALSE(ProjectToView(nullptr, Vector3(5.0f, 0.0f, 10.0f), &x, &y, &distance, 50.0f));
    // The scene was made in this test and not by the fixture, so it is released here.
    ZelkDestroyScene(scene);
}

// Starts each test with one material, BOARD, whose stage 0 already holds OLD.DDS. The material
// library is shared by the whole process and is therefore cleared both before and after.
class MaterialTextureTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        gMaterialLibrary.Clear(true);
        AddDDS("OLD.DDS", 8, 8, ZELK_FORMAT_A8R8G8B8);
        // Lies in a subfolder on purpose, so that it is found just when its folder is part of the
        // search.
        AddDDS("Logos/LogoRed.dds", 8, 8, ZELK_FORMAT_A8R8G8B8);
        // The file was added as OLD.DDS, so this also relies on names being matched without regard
        // to case.
        ASSERT_EQ(gMaterialLibrary.CreateMaterial("BOARD", &mBoard, 0, 0, "old.dds"), 0);
        ASSERT_EQ(mBoard->LoadTextures(), 0) << LastError();
    }
    void TearDown() override
    {
        gMaterialLibrary.Clear(true);
        EngineWithImages::TearDown();
    }
    // Name of the texture on stage 0, or an empty string when the stage has none.
    std::string StageTexture() const
    {
        const zelkTexture* texture = mBoard->GetTextureStage(0)->mTex;
        return texture != nullptr ? texture->GetName() : "";
    }

    zelkMaterial* mBoard = nullptr;
};

TEST_F(MaterialTextureTest, ReplaceSearchesThePathsFolderForTheCallOnly)
{
    // The logo's folder is not searched, so the bare name is not found.
    EXPECT_EQ(ReplaceMaterialTexture(mBoard, 0, "LogoRed.dds", false), 1);
    // The folder is split off the path and searched, and the texture is then known by its bare
    // name in capitals. The last argument asks for the material to take that name too, without its
    // extension.
    EXPECT_EQ(ReplaceMaterialTexture(mBoard, 0, "Logos\\LogoRed.dds", true), 0) << LastError();
    EXPECT_EQ(StageTexture(), "LOGORED.DDS");
    EXPECT_STREQ(mBoard->GetName(), "LOGORED");
    // The new name must reach the library's lookup as well, and lead to the same object rather
    // than a copy.
    EXPECT_EQ(gMaterialLibrary.FindMaterial("LOGORED", nullptr, false), mBoard);
    // The folder left the search list again.
    zelkLocation where;
    EXPECT_FALSE(zelkFileLocator::Locate(false, false, "LogoRed.dds", where));
    // A missing material and a missing texture name give the same 1 as a file that is not found.
    EXPECT_EQ(ReplaceMaterialTexture(nullptr, 0, "OLD.DDS", false), 1);
    EXPECT_EQ(ReplaceMaterialTexture(mBoard, 0, nullptr, false), 1);
}

TEST_F(MaterialTextureTest, AdjustAnswersWhichTextureTook)
{
    // Without a track scene only a forced call works.
    EXPECT_EQ(AdjustMaterialTextures("BOARD", 0, "OLD.DDS", nullptr, nullptr, false, false), -1);
    // The answer is the place of the texture that loaded: the first name fails, the second loads,
    // so 1.
    EXPECT_EQ(AdjustMaterialTextures("BOARD", 0, "Missing.dds", "Logos\\LogoRed.dds", nullptr, false, true), 1);
    EXPECT_EQ(StageTexture(), "LOGORED.DDS");
    // Unlike the renaming call in the test above, the material keeps its name, which the later
    // calls look it up by.
    EXPECT_STREQ(mBoard->GetName(), "BOARD");
    // None of the three given: the stage keeps its own texture.
    EXPECT_EQ(AdjustMaterialTextures("BOARD", 0, nullptr, "Missing.dds", nullptr, false, true), 3);
    // The answer 3 means the texture already on the stage, here the one set by the call before.
    EXPECT_EQ(StageTexture(), "LOGORED.DDS");
    // No name and an unknown name both give -1: there is no material to work on.
    EXPECT_EQ(AdjustMaterialTextures(nullptr, 0, "OLD.DDS", nullptr, nullptr, false, true), -1);
    EXPECT_EQ(AdjustMaterialTextures("NOSUCH", 0, "OLD.DDS", nullptr, nullptr, false, true), -1);
    // A material whose current shader level names no level has no stage to adjust.
    mBoard->mShaderLevel = 0;
    EXPECT_EQ(AdjustMaterialTextures("BOARD", 0, "OLD.DDS", nullptr, nullptr, false, true), -1);
}

TEST_F(MaterialTextureTest, NothingLoadingIsReportedOnce)
{
    test::BoxProbe probe;
    // Stage 3 was given no texture, so there is nothing to fall back on and the answer is -1, not
    // the 3 seen on stage 0.
    EXPECT_EQ(AdjustMaterialTextures("BOARD", 3, "Missing.dds", nullptr, nullptr, false, true), -1);
    // Must hold before the text is read, as without a report there would be none to look at.
    ASSERT_EQ(probe.Count(), 1u);
    EXPECT_NE(probe.LastText().find("Unable to adjust texture for material"), std::string::npos);
}

} // namespace
} // namespace qorv
