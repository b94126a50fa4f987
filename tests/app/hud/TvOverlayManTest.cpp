// The TV overlay manager on the recording device: page priorities and the pages of each game
// mode, "Broadcast Overlay", the start delay and the freeze under the screen fade, the HUD
// keys, the backgrounds' layout, the order fonts and textures are asked for, and text
// alignment and scale.
#include "app/hud/TvOverlayMan.h"

#include "app/camera/ScreenFade.h"
#include "app/core/GameState.h"
#include "app/hud/HudDrawList.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/TvTestPages.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/FontImages.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkPolygon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace qorv;
using test::TestPage;

namespace
{

class TvOverlayManTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        gVidMan.SetScreenSize(1024, 768);
        gTvOverlayMan.SetOverlayMaker(&test::MakeTvTestOverlay);
        gVidMan.SetRealFrameTime(0.125);
        AddTvFonts();
        // The HUD draws inside the frame's scene.
        gZELK->mGDev->BeginScene();
    }
    void TearDown() override
    {
        gTvOverlayMan.Release();
        gZELK->mGDev->EndScene();
        EngineWithImages::TearDown();
    }
    static void Init(int32_t mode)
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        gTvOverlayMan.Init();
    }
    // A small bitmap font under each TV font's file name, 8 pixels a glyph.
    void AddTvFonts()
    {
        const zelkImage image = test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, 10, 12, 16, 6, [](int32_t) { return 8; });
        for (const char* name : {"TvSans_30px.TGA", "TvSans_18px.tga", "TvBlock17.tga", "HUDIcons.TGA",
                                 "fntpitmn.TGA", "TvBlock_29px.TGA"})
            mDir.Write(std::string("UIData/Fonts/") + name, test::ImageBytes(ZelkWriteTGA(image, false)));
        for (const char* name : {"fntpitbd.BMP", "FTingame01.BMP"})
            mDir.Write(std::string("UIData/Fonts/") + name, test::ImageBytes(ZelkWriteBMP(image)));
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
    }
};

TEST_F(TvOverlayManTest, APageShowsOverLowerPrioritiesAndTheShownPageRestarts)
{
    Init(3);
    const struct
    {
        int32_t shown;
        int32_t asked;
        int32_t result;
        int32_t after;
    } cases[] = {
        {19, 17, 0, 17},         // 52 over 51
        {1, 2, 1, 1},            // 49 does not replace 50
        {17, 0, 0, 0},           // 100 over everything
        {0, 19, 1, 0},           // 51 under 100
        {13, 2, 1, 13},          // an equal priority does not replace
        {1, 5, 1, 1},            // a number without a class
        {1, 25, 1, 1},           // outside the pages
        {1, -2, 1, 1},           // neither a page nor the hide request
        {1, -1, 1, kTvNoPage},   // hiding
        {kTvNoPage, 7, 0, 7},    // nothing shown
    };
    for (const auto& c : cases)
    {
        gTvOverlayMan.ShowPage(kTvNoPage, 0);
        if (c.shown != kTvNoPage)
        {
            ASSERT_EQ(gTvOverlayMan.ShowPage(c.shown, 1), 0) << c.shown;
        }
        EXPECT_EQ(gTvOverlayMan.ShowPage(c.asked, 1), c.result) << c.shown << " then " << c.asked;
        EXPECT_EQ(gTvOverlayMan.GetShownPage(), c.after) << c.shown << " then " << c.asked;
    }

    gTvOverlayMan.ShowPage(kTvNoPage, 0);
    ASSERT_EQ(gTvOverlayMan.ShowPage(1, 1), 0);
    gTvOverlayMan.Update();
    EXPECT_FLOAT_EQ(TestPage(1)->GetClock(), 0.125f);
    const int32_t starts = TestPage(1)->starts;
    EXPECT_EQ(gTvOverlayMan.ShowPage(1, 0), 0);
    EXPECT_EQ(TestPage(1)->starts, starts + 1);
    EXPECT_FLOAT_EQ(TestPage(1)->GetClock(), 0.0f);
    EXPECT_FLOAT_EQ(gTvOverlayMan.GetStartDelay(), 0.5f);
}

TEST_F(TvOverlayManTest, EachGameModeHasItsOwnPages)
{
    const struct
    {
        int32_t mode;
        std::vector<int32_t> pages;
    } cases[] = {
        {1, {1, 7}},       {7, {1, 7}}, {8, {1, 7}}, {2, {0, 1, 7, 8, 13, 17, 19}},
        {3, {0, 1, 2, 7, 8, 13, 17, 19}}, {5, {0, 1, 2, 7, 8, 13, 17, 19}},
        {6, {}},           {9, {}},     {0, {}},
    };
    for (const auto& c : cases)
    {
        Init(c.mode);
        std::vector<int32_t> present;
        for (int32_t page = 0; page < TV_OVERLAY_PAGES; ++page)
            if (gTvOverlayMan.GetPage(page) != nullptr)
                present.push_back(page);
        EXPECT_EQ(present, c.pages) << "mode " << c.mode;
    }
    EXPECT_FALSE(TvOverlayMan::IsPageAllowed(2, 1));
    EXPECT_TRUE(TvOverlayMan::IsPageAllowed(24, 2));
    EXPECT_FALSE(TvOverlayMan::IsPageAllowed(3, 2));
}

TEST_F(TvOverlayManTest, BroadcastOverlayOffBlocksThePagesOnly)
{
    Init(3);
    gPlrFile.GRAPHIC_broadcast_overlay.Set(0);
    EXPECT_EQ(gTvOverlayMan.ShowPage(0, 1), 1);
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), kTvNoPage);

    gTvOverlayMan.SetRequestedPage(2);
    gTvOverlayMan.ShowPitBoard(1);
    gTvOverlayMan.mEscapeMenuShown = true;
    gTvOverlayMan.Update();
    EXPECT_EQ(gTvOverlayMan.GetRequestedPage(), 2);
    EXPECT_TRUE(gTvOverlayMan.IsPitBoardShown());
    EXPECT_EQ(static_cast<test::TvTestPage*>(gTvOverlayMan.GetPitBoardPage())->draws, 1);
    EXPECT_STREQ(gTvOverlayMan.GetPitBoardGap(), "       ");

    gTvOverlayMan.SetRequestedPage(3);
    EXPECT_EQ(gTvOverlayMan.GetRequestedPage(), 2);
    gTvOverlayMan.SetRequestedPage(-1);
    EXPECT_EQ(gTvOverlayMan.GetRequestedPage(), -1);
    gTvOverlayMan.ShowPitBoard(2);
    EXPECT_FALSE(gTvOverlayMan.IsPitBoardShown());
}

TEST_F(TvOverlayManTest, PagesWaitOutTheirDelayFreezeUnderTheFadeAndLeaveADelayWhenDone)
{
    Init(3);
    ASSERT_EQ(gTvOverlayMan.ShowPage(1, 0), 0);
    test::TvTestPage& page = *TestPage(1);
    for (int32_t frame = 0; frame < 4; ++frame)
        gTvOverlayMan.Update();
    EXPECT_EQ(page.draws, 0);
    gTvOverlayMan.Update();
    gTvOverlayMan.Update();
    EXPECT_EQ(page.draws, 2);
    const float clock = page.GetClock();

    gScreenFade.FadeUp(0.0f);
    gScreenFade.Step(0.0f);
    for (int32_t frame = 0; frame < 3; ++frame)
        gTvOverlayMan.Update();
    EXPECT_EQ(page.draws, 2);
    EXPECT_FLOAT_EQ(page.GetClock(), clock);

    gScreenFade.Reset();
    page.finishAfter = 3;
    gTvOverlayMan.Update();
    EXPECT_FLOAT_EQ(page.GetClock(), clock + 0.125f);
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), kTvNoPage);
    EXPECT_FLOAT_EQ(gTvOverlayMan.GetStartDelay(), 0.5f);
}

TEST_F(TvOverlayManTest, AdvancingHidesThePageThatAsksForIt)
{
    Init(3);
    ASSERT_EQ(gTvOverlayMan.ShowPage(0, 1), 0);
    gTvOverlayMan.AdvancePage();
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), 0);
    TestPage(0)->advanceResult = 1;
    gTvOverlayMan.AdvancePage();
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), kTvNoPage);
}

TEST_F(TvOverlayManTest, ToggleHudWrapsAndClampsOutsideTheMenus)
{
    Init(3);
    const struct
    {
        int32_t value;
        int32_t maximum;
        bool menus;
        int32_t after;
    } cases[] = {
        {0, 2, false, 1}, {1, 2, false, 2}, {2, 2, false, 0}, {1, 1, false, 1}, {1, 2, true, 1},
    };
    for (const auto& c : cases)
    {
        gPlrFile.GRAPHIC_hud.mMax = c.maximum;
        gPlrFile.GRAPHIC_hud.Set(c.value);
        gGameState.mMenuMode = c.menus;
        gHWInput.SetControl(CF_TOGGLE_HUD, 1);
        gTvOverlayMan.Update();
        EXPECT_EQ(gPlrFile.GRAPHIC_hud.Get(), c.after) << c.value << " max " << c.maximum << " menus " << c.menus;
    }
    gGameState.mMenuMode = false;
    gHWInput.SetControl(CF_TOGGLE_HUD, 0);
    gHWInput.SetControl(CF_TOGGLE_LCD, 1);
    gPlrFile.GRAPHIC_show_lcd_in_cockpit.Set(1);
    gTvOverlayMan.Update();
    EXPECT_EQ(gPlrFile.GRAPHIC_show_lcd_in_cockpit.Get(), 0);
}

TEST_F(TvOverlayManTest, ThePitBoardSitsAtTheRightEdgeScaledToTheScreen)
{
    gVidMan.SetScreenSize(1280, 1024);
    Init(3);
    zelkPolygon* board = gTvOverlayMan.GetBackground(10);
    ASSERT_NE(board, nullptr);
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    uint32_t colour = 0;
    ASSERT_EQ(board->GetVertex(0, &left, &top, nullptr, nullptr, nullptr, &colour), 0);
    ASSERT_EQ(board->GetVertex(3, &right, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_FLOAT_EQ(left, 990.0f);
    EXPECT_FLOAT_EQ(right - left, 290.0f);
    EXPECT_FLOAT_EQ(top, 0.0f);
    // No texture in the folder: a dark translucent box.
    EXPECT_EQ(colour, 0x80000000u);
    EXPECT_EQ(gTvOverlayMan.GetPitBoardLeft(), 792);

    // Under the full HUD it moves down below it once drawn.
    gTvOverlayMan.SetPanelShown(true);
    gPlrFile.GRAPHIC_hud.Set(1);
    gTvOverlayMan.Update();
    gTvOverlayMan.DrawPageBackground(10);
    ASSERT_EQ(board->GetVertex(0, nullptr, &top, nullptr, nullptr, nullptr, &colour), 0);
    EXPECT_FLOAT_EQ(top, 151.0f * 1024.0f / 768.0f);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    EXPECT_EQ(gTvOverlayMan.DrawPageBackground(3), 1);
    EXPECT_EQ(gTvOverlayMan.DrawPageBackground(12), 1);
}

TEST_F(TvOverlayManTest, InitAsksForTheFontsAndBackgroundsInItsOrder)
{
    std::filesystem::remove_all(mDir.Path() + "/UIData");
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    ASSERT_TRUE(test::TraceCapture::Start());
    test::TraceCapture::Take();
    Init(3);
    const std::string text = test::TraceCapture::Take();
    EXPECT_NE(text.find("Unable to Create Tv font in TvOverlayMan::Init"), std::string::npos);
    std::istringstream trace(text);
    std::vector<std::string> asked;
    for (std::string report; std::getline(trace, report);)
    {
        for (const char* name : {"TvSans_30px.TGA", "TvSans_30px.tga", "TvSans_18px.tga", "TvBlock17.tga",
                                 "HUDIcons.TGA", "fntpitbd.BMP", "fntpitmn.TGA", "FTingame01.BMP", "TvBlock_29px.TGA",
                                 "DATADISPLAYHUD.DDS", "DIALHUD.DDS", "DIALHUDMIN.DDS", "PITMENU.DDS", "ESCMENU.DDS",
                                 "Hud_PitBoard_Background.tga", "MenuArt_ReplayMode_In-game_Border.tga",
                                 "HUD_Classification_Background.tga", "MenuArt_GridOrder_Background.tga"})
        {
            if (report.find(name) != std::string::npos && (asked.empty() || asked.back() != name))
                asked.push_back(name);
        }
    }
    const std::vector<std::string> expected = {
        "TvSans_30px.TGA", "TvSans_30px.tga", "TvBlock_29px.TGA", "TvSans_18px.tga", "TvBlock17.tga", "HUDIcons.TGA",
        "fntpitbd.BMP", "fntpitmn.TGA", "FTingame01.BMP",
        // Types 2, 5, 7, 8, 11, 10, 12, 13, 14 (6 and 9 load nothing).
        "DATADISPLAYHUD.DDS", "DIALHUD.DDS", "DIALHUDMIN.DDS", "PITMENU.DDS", "ESCMENU.DDS",
        "Hud_PitBoard_Background.tga", "MenuArt_ReplayMode_In-game_Border.tga", "HUD_Classification_Background.tga",
        "MenuArt_GridOrder_Background.tga"};
    EXPECT_EQ(asked, expected);
    for (int32_t font = 0; font < kTvFontCount; ++font)
        EXPECT_EQ(gTvOverlayMan.GetFont(font), nullptr);
    for (int32_t type : {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        EXPECT_NE(gTvOverlayMan.GetBackground(type), nullptr) << type;
    EXPECT_EQ(gTvOverlayMan.GetBackground(3), nullptr);
}

TEST_F(TvOverlayManTest, TextIsAlignedAndScaledForOneCallOnly)
{
    gVidMan.SetScreenSize(2048, 1536);
    Init(3);
    zelkFont* font = gTvOverlayMan.GetFont(2);
    ASSERT_NE(font, nullptr);
    // Fonts 0 and 1 are one engine font at scale 1; the layout-scaled ones carry the screen's.
    EXPECT_EQ(gTvOverlayMan.GetFont(0), gTvOverlayMan.GetFont(1));
    EXPECT_FLOAT_EQ(gTvOverlayMan.GetFont(0)->mScaleX, 1.0f);
    EXPECT_FLOAT_EQ(gTvOverlayMan.GetFont(5)->mScaleX, 2.0f);
    EXPECT_EQ(gTvOverlayMan.GetFont(9), gTvOverlayMan.GetFont(0));
    int32_t width = 0;
    font->GetTextExtent("ABCD", &width, nullptr, 64);
    int32_t doubled = 0;
    font->mScaleX = 2.0f;
    font->GetTextExtent("ABCD", &doubled, nullptr, 64);
    font->mScaleX = 1.0f;
    ASSERT_GT(width, 0);

    gHudDrawList.mRecording = true;
    gTvOverlayMan.DrawText("ABCD", 500, 40, 0xFF00FF00, 0, 2, 1.0f, 1.0f);
    gTvOverlayMan.DrawText("ABCD", 500, 40, 0xFF00FF00, 1, 2, 1.0f, 1.0f);
    gTvOverlayMan.DrawText("ABCD", 500, 40, 0xFF00FF00, 2, 2, 1.0f, 1.0f);
    gTvOverlayMan.DrawText("ABCD", 500, 40, 0xFF00FF00, 1, 2, 2.0f, 1.0f);
    ASSERT_EQ(gHudDrawList.mItems.size(), 4u);
    EXPECT_EQ(gHudDrawList.mItems[0].mX, 500);
    EXPECT_EQ(gHudDrawList.mItems[1].mX, 500 - width);
    EXPECT_EQ(gHudDrawList.mItems[2].mX, 500 - width / 2);
    EXPECT_EQ(gHudDrawList.mItems[3].mX, 500 - doubled);
    EXPECT_EQ(gHudDrawList.mItems[0].mFont, "TVSANS_18PX");
    EXPECT_FLOAT_EQ(font->mScaleX, 1.0f);
    EXPECT_FLOAT_EQ(font->mScaleY, 1.0f);
}

} // namespace
