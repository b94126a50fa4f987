// The TV overlay manager on the recording device: page priorities and the pages of each game
// mode, "Broadcast Overlay", the start delay and the freeze under the screen fade, the HUD
// keys, the backgrounds' layout, the order fonts and textures are asked for, and text
// alignment and scale.
#include "app/hud/TvOverlayMan.h"

#include "app/camera/ScreenFade.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/HudDrawList.h"
#include "app/hud/OnScreen.h"
#include "app/support/HudDrawn.h"
#include "app/hud/TvHudPanel.h"
#include "app/hud/TvOverlayPages.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitModel.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/TvTestPages.h"
#include "app/track/AIDatabase.h"
#include "app/ui/StartMenus.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/EngineWithImages.h"
#include "engine/graphics/FontImages.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/util/StringUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace qorv;
using test::TestPage;

namespace
{

// Fixture for the manager tests: SetUp puts test pages, fonts and a fixed frame time in place but
// leaves Init to each test, since the screen size, the mode and the files must be settled before
// the manager reads them. Each Update then advances the clocks by the same 0.125 s, so a test
// counts time in frames. The fixtures for the panel and for the pages build on it.
class TvOverlayManTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        gVidMan.SetScreenSize(1024, 768);
        // Installed before any Init, so the pages are test pages that count their starts and
        // draws, reached through TestPage(number). A fixture that wants the real pages replaces
        // the maker after this SetUp and before its own Init.
        gTvOverlayMan.SetOverlayMaker(&test::MakeTvTestOverlay);
        // An eighth of a second is exact in binary, so sums of frames hit limits such as 0.5 s
        // exactly and the frame counts in the tests carry no rounding.
        gVidMan.SetRealFrameTime(0.125);
        AddTvFonts();
        // The HUD draws inside the frame's scene.
        gZELK->mGDev->BeginScene();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the manager lets go of its fonts, pages and quads
        // while the scene and the engine still exist, and the engine goes last.
        gTvOverlayMan.Release();
        gZELK->mGDev->EndScene();
        EngineWithImages::TearDown();
    }
    // The mode has to be set before Init, because Init decides from it which pages and whether a
    // panel exist; changing the setting afterwards would leave the old set in place.
    static void Init(int32_t mode)
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        gTvOverlayMan.Init();
    }
    // A small bitmap font under each TV font's file name, 8 pixels a glyph.
    void AddTvFonts()
    {
        const zelkImage image =
            test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, 10, 12, 16, 6, [](int32_t) { return 8; });
        for (const char* name : {"TvSans_30px.TGA", "TvSans_18px.tga", "TvBlock17.tga", "HUDIcons.TGA",
                                 "fntpitmn.TGA", "TvBlock_29px.TGA"})
            mDir.Write(std::string("UIData/Fonts/") + name, test::ImageBytes(ZelkWriteTGA(image, false)));
        // These two names end in .BMP, so they get BMP bytes; the picture inside is the same as in
        // the TGA fonts.
        for (const char* name : {"fntpitbd.BMP", "FTingame01.BMP"})
            mDir.Write(std::string("UIData/Fonts/") + name, test::ImageBytes(ZelkWriteBMP(image)));
        // The race panel's fonts; the flag font's middle piece "*" has no width.
        const zelkImage flags = test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, 10, 12, 16, 6,
                                                    [](int32_t glyph) { return glyph == '*' - 32 ? 0 : 8; });
        // The glyph index counts from the space, character 32, so "*" (42) is glyph 10, the one
        // given width 0. The penalty box test relies on that width to see how many middle pieces
        // are drawn when a piece covers nothing.
        mDir.Write("UIData/Fonts/HUD_FlagFont.tga", test::ImageBytes(ZelkWriteTGA(flags, false)));
        mDir.Write("UIData/Fonts/HUD_StartlightFont.tga", test::ImageBytes(ZelkWriteTGA(image, false)));
        mDir.Write("UIData/Hud/MiniHUD_RevBar_White.tga",
                   test::ImageBytes(ZelkWriteTGA(test::MakeTestImage(4, 16, ZELK_FORMAT_A8R8G8B8), false)));
        // The search folders are dropped and set up again after the files are written; tests that
        // remove or add files later repeat this before their Init.
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
    }
};

// Runs a table of show requests against the page priorities, then shows the current page a second
// time. A non-zero second argument starts the page at once, while 0 gives it the half-second start
// delay.
TEST_F(TvOverlayManTest, APageShowsOverLowerPrioritiesAndTheShownPageRestarts)
{
    Init(3);
    const struct
    {
        // A result of 0 means the page was started and 1 that none was. The hide request also
        // returns 1 although it takes effect, so the page shown afterwards is what tells a refusal
        // from a hide.
        int32_t shown;
        int32_t asked;
        int32_t result;
        int32_t after;
    } cases[] = {
        {19, 17, 0, 17},       // 52 over 51
        {1, 2, 1, 1},          // 49 does not replace 50
        {17, 0, 0, 0},         // 100 over everything
        {0, 19, 1, 0},         // 51 under 100
        {13, 2, 1, 13},        // an equal priority does not replace
        {1, 5, 1, 1},          // a number without a class
        {1, 25, 1, 1},         // outside the pages
        {1, -2, 1, 1},         // neither a page nor the hide request
        {1, -1, 1, kTvNoPage}, // hiding
        {kTvNoPage, 7, 0, 7},  // nothing shown
    };
    for (const auto& c : cases)
    {
        // Each row begins with nothing shown. Otherwise page 0, left by the third row with
        // priority 100, would turn down the pages that later rows want to show first.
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
    // One frame moves the clock to 0.125 s, so that the restart below has something to set back to
    // zero.
    gTvOverlayMan.Update();
    EXPECT_FLOAT_EQ(TestPage(1)->GetClock(), 0.125f);
    const int32_t starts = TestPage(1)->starts;
    // An equal priority does not replace another page, but the page already shown is accepted
    // again: it starts once more, its clock returns to 0 and, as the second argument is 0, the
    // delay is set to 0.5 s.
    EXPECT_EQ(gTvOverlayMan.ShowPage(1, 0), 0);
    EXPECT_EQ(TestPage(1)->starts, starts + 1);
    EXPECT_FLOAT_EQ(TestPage(1)->GetClock(), 0.0f);
    EXPECT_FLOAT_EQ(gTvOverlayMan.GetStartDelay(), 0.5f);
}

// Initialises the manager once per row and compares the pages it made with the expected list. Init
// runs again without a Release in between, so it must also clear away pages of the previous mode;
// the empty lists would fail otherwise.
TEST_F(TvOverlayManTest, EachGameModeHasItsOwnPages)
{
    const struct
    {
        int32_t mode;
        // The replay plays back (the replay studio's own sessions).
        bool playback;
        std::vector<int32_t> pages;
        bool panel;
    } cases[] = {
        {1, false, {1, 7}, true},
        {7, false, {1, 7}, true},
        {8, false, {1, 7}, true},
        {2, false, {0, 1, 7, 8, 13, 17, 19}, true},
        {3, false, {0, 1, 2, 7, 8, 13, 17, 19}, true},
        {5, false, {0, 1, 2, 7, 8, 13, 17, 19}, true},
        {6, true, {}, false},
        // The replay studio playing nothing back is the first practice the player drives.
        {6, false, {0, 1, 2, 7, 8, 13, 17, 19}, true},
        {9, false, {}, true},
        {0, false, {}, false},
    };
    for (const auto& c : cases)
    {
        // Set before Init because mode 6 depends on it: playing back gives no pages and no panel,
        // while the same mode without playback gives the full set of mode 3.
        gReplayMan.SetMode(c.playback ? kReplayPlayback : 0);
        Init(c.mode);
        std::vector<int32_t> present;
        // Collected in rising page order, so comparing the two vectors catches a missing page as
        // well as one too many.
        for (int32_t page = 0; page < TV_OVERLAY_PAGES; ++page)
            if (gTvOverlayMan.GetPage(page) != nullptr)
                present.push_back(page);
        EXPECT_EQ(present, c.pages) << "mode " << c.mode << (c.playback ? " playing back" : "");
        EXPECT_EQ(gTvOverlayMan.GetPanel() != nullptr, c.panel) << "mode " << c.mode;
    }
    // The replay manager is global, and playback left on would change the pages of a later test.
    gReplayMan.SetMode(0);
    EXPECT_FALSE(TvOverlayMan::IsPageAllowed(2, 1));
    EXPECT_TRUE(TvOverlayMan::IsPageAllowed(24, 2));
    EXPECT_FALSE(TvOverlayMan::IsPageAllowed(3, 2));
}

// With the setting off ShowPage refuses every page it is asked for here, even page 0 with the
// highest priority. The requested page, the pit board and the escape menu go another way and must
// keep working.
TEST_F(TvOverlayManTest, BroadcastOverlayOffBlocksThePagesOnly)
{
    Init(3);
    gPlrFile.GRAPHIC_broadcast_overlay.Set(0);
    EXPECT_EQ(gTvOverlayMan.ShowPage(0, 1), 1);
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), kTvNoPage);

    gTvOverlayMan.SetRequestedPage(2);
    gTvOverlayMan.ShowPitBoard(1);
    gTvOverlayMan.mEscapeMenuShown = true;
    // One frame with all three active: the requested page stays, the board remains up and its page
    // is drawn exactly once. With no gap to tell, the board's gap text is seven blanks.
    gTvOverlayMan.Update();
    EXPECT_EQ(gTvOverlayMan.GetRequestedPage(), 2);
    EXPECT_TRUE(gTvOverlayMan.IsPitBoardShown());
    EXPECT_EQ(static_cast<test::TvTestPage*>(gTvOverlayMan.GetPitBoardPage())->draws, 1);
    EXPECT_STREQ(gTvOverlayMan.GetPitBoardGap(), "       ");

    // Number 3 is not accepted and leaves the earlier request of page 2 standing, whereas -1 is
    // accepted and clears it.
    gTvOverlayMan.SetRequestedPage(3);
    EXPECT_EQ(gTvOverlayMan.GetRequestedPage(), 2);
    gTvOverlayMan.SetRequestedPage(-1);
    EXPECT_EQ(gTvOverlayMan.GetRequestedPage(), -1);
    // Argument 2 takes down a board that is up.
    gTvOverlayMan.ShowPitBoard(2);
    EXPECT_FALSE(gTvOverlayMan.IsPitBoardShown());
}

// Follows one page through its life: the delay without drawing, running, standing still under the
// fade, and finishing. The reference to the page stays valid after it is hidden, because the
// manager keeps its page objects and only forgets which one is shown.
TEST_F(TvOverlayManTest, PagesWaitOutTheirDelayFreezeUnderTheFadeAndLeaveADelayWhenDone)
{
    Init(3);
    ASSERT_EQ(gTvOverlayMan.ShowPage(1, 0), 0);
    test::TvTestPage& page = *TestPage(1);
    // Four frames of 0.125 s use up the 0.5 s delay exactly, so the first drawing falls in the
    // fifth frame and the second in the sixth.
    for (int32_t frame = 0; frame < 4; ++frame)
        gTvOverlayMan.Update();
    EXPECT_EQ(page.draws, 0);
    gTvOverlayMan.Update();
    gTvOverlayMan.Update();
    EXPECT_EQ(page.draws, 2);
    const float clock = page.GetClock();

    // A fade of no duration still needs one step to take effect. From then on the shown page is
    // neither drawn nor advanced, so its clock must read the same after three frames.
    gScreenFade.FadeUp(0.0f);
    gScreenFade.Step(0.0f);
    for (int32_t frame = 0; frame < 3; ++frame)
        gTvOverlayMan.Update();
    EXPECT_EQ(page.draws, 2);
    EXPECT_FLOAT_EQ(page.GetClock(), clock);

    gScreenFade.Reset();
    // Two draws are done, so the next is the third and finishes the page. Its clock still moves on
    // by that last frame, then the page is dropped and a fresh 0.5 s delay is left for whichever
    // page follows.
    page.finishAfter = 3;
    gTvOverlayMan.Update();
    EXPECT_FLOAT_EQ(page.GetClock(), clock + 0.125f);
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), kTvNoPage);
    EXPECT_FLOAT_EQ(gTvOverlayMan.GetStartDelay(), 0.5f);
}

// The manager passes the request on to the shown page and hides it only when the page answers 1;
// an answer of 0 keeps it on the screen.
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

// The key adds one, goes back to 0 after 2 and only then is held to the setting's maximum. With a
// maximum of 1 a value of 1 becomes 2 and is cut back to 1; wrapping at the maximum would have
// given 0 instead. In the menus the key changes nothing.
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
        EXPECT_EQ(gPlrFile.GRAPHIC_hud.Get(), c.after)
            << c.value << " max " << c.maximum << " menus " << c.menus;
    }
    gGameState.mMenuMode = false;
    // Released first, so that the next frame acts on the cockpit display's key alone.
    gHWInput.SetControl(CF_TOGGLE_HUD, 0);
    gHWInput.SetControl(CF_TOGGLE_LCD, 1);
    gPlrFile.GRAPHIC_show_lcd_in_cockpit.Set(1);
    gTvOverlayMan.Update();
    EXPECT_EQ(gPlrFile.GRAPHIC_show_lcd_in_cockpit.Get(), 0);
}

// The board is laid out on a picture 1024 wide and scaled to the screen. At 1280 the factor is
// 1.25, so the left edge at 792 lands on 990 and the width of 232 becomes 290, ending exactly at
// the right edge. GetPitBoardLeft answers in the unscaled units.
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
    // Vertices 0 and 3 are the top left corner and a corner on the right edge. A null pointer
    // skips a value the test does not need.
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
    // The quad is moved and recoloured by the drawing call itself, so the vertex is read only
    // after it. The offset of 151 is scaled by the height, 1024 / 768, which gives about 201.3
    // pixels.
    gTvOverlayMan.DrawPageBackground(10);
    ASSERT_EQ(board->GetVertex(0, nullptr, &top, nullptr, nullptr, nullptr, &colour), 0);
    EXPECT_FLOAT_EQ(top, 151.0f * 1024.0f / 768.0f);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    // A result of 1 means not drawn. Type 3 has no background at all, while type 12 has one, the
    // replay border, that stays hidden while no replay runs.
    EXPECT_EQ(gTvOverlayMan.DrawPageBackground(3), 1);
    EXPECT_EQ(gTvOverlayMan.DrawPageBackground(12), 1);
}

// Takes the load order from the file locator's trace. With the folder of pictures and fonts
// removed each lookup fails and is reported, so the reports list the names in the order Init tried
// them.
TEST_F(TvOverlayManTest, InitAsksForTheFontsAndBackgroundsInItsOrder)
{
    std::filesystem::remove_all(mDir.Path() + "/UIData");
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    ASSERT_TRUE(test::TraceCapture::Start());
    // Throws away what was traced before Init, so that the text holds only Init's own requests.
    test::TraceCapture::Take();
    Init(3);
    const std::string text = test::TraceCapture::Take();
    EXPECT_NE(text.find("Unable to Create Tv font in TvOverlayMan::Init"), std::string::npos);
    std::istringstream trace(text);
    std::vector<std::string> asked;
    for (std::string report; std::getline(trace, report);)
    {
        // The search is case-sensitive, which keeps TvSans_30px.TGA and TvSans_30px.tga apart:
        // after the first spelling fails Init tries the second, and the expected list holds both.
        for (const char* name :
             {"TvSans_30px.TGA", "TvSans_30px.tga", "TvSans_18px.tga", "TvBlock17.tga", "HUDIcons.TGA",
              "fntpitbd.BMP", "fntpitmn.TGA", "FTingame01.BMP", "TvBlock_29px.TGA", "DATADISPLAYHUD.DDS",
              "DIALHUD.DDS", "DIALHUDMIN.DDS", "PITMENU.DDS", "ESCMENU.DDS", "Hud_PitBoard_Background.tga",
              "MenuArt_ReplayMode_In-game_Border.tga", "HUD_Classification_Background.tga",
              "MenuArt_GridOrder_Background.tga"})
        {
            // Several reports in a row about one file count once. A name that returns after
            // another is added again, so a changed order or a repeated load still breaks the
            // comparison.
            if (report.find(name) != std::string::npos && (asked.empty() || asked.back() != name))
                asked.push_back(name);
        }
    }
    const std::vector<std::string> expected = {
        "TvSans_30px.TGA", "TvSans_30px.tga", "TvBlock_29px.TGA", "TvSans_18px.tga", "TvBlock17.tga",
        "HUDIcons.TGA", "fntpitbd.BMP", "fntpitmn.TGA", "FTingame01.BMP",
        // Types 2, 5, 7, 8, 11, 10, 12, 13, 14 (6 and 9 load nothing).
        "DATADISPLAYHUD.DDS", "DIALHUD.DDS", "DIALHUDMIN.DDS", "PITMENU.DDS", "ESCMENU.DDS",
        "Hud_PitBoard_Background.tga", "MenuArt_ReplayMode_In-game_Border.tga",
        "HUD_Classification_Background.tga", "MenuArt_GridOrder_Background.tga"};
    EXPECT_EQ(asked, expected);
    // Missing files leave every font null, yet the backgrounds still exist as plain boxes, so code
    // that draws text must cope with a null font while code that draws a background need not.
    for (int32_t font = 0; font < kTvFontCount; ++font)
        EXPECT_EQ(gTvOverlayMan.GetFont(font), nullptr);
    for (int32_t type : {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        EXPECT_NE(gTvOverlayMan.GetBackground(type), nullptr) << type;
    EXPECT_EQ(gTvOverlayMan.GetBackground(3), nullptr);
}

// The shipped backgrounds of the pit board, replay border, classification, starting grid, escape
// menu, data display, dials and pit menu are found where the menus' folders and the vehicles'
// folder put them, so they draw as pictures in white rather than the grey box that stands in for
// a missing one.
TEST_F(TvOverlayManTest, TheShippedBackgroundsAreFoundOnceTheMenusAddTheirFolders)
{
    namespace fs = std::filesystem;
    const fs::path content = fs::path(CHICANE_SOURCE_DIR) / "content";
    // The pictures come from the source tree's content folder and keep their relative places,
    // since finding them in those places is what is tested. Only the five backgrounds needed are
    // taken from the teams' folder.
    fs::copy(content / "UIData/Menu", fs::path(mDir.Path()) / "UIData/Menu", fs::copy_options::recursive);
    fs::create_directories(fs::path(mDir.Path()) / "GameData/Teams");
    for (const char* page : {"ESCMENU.DDS", "DATADISPLAYHUD.DDS", "DIALHUD.DDS", "DIALHUDMIN.DDS", "PITMENU.DDS"})
        fs::copy(content / "GameData/Teams" / page, fs::path(mDir.Path()) / "GameData/Teams" / page);
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    AddMenuFolders();
    // The second call checks that adding the same folders again does no harm to the lookup.
    AddMenuFolders();
    Init(3);
    // Types 6 and 9 are left out because they load no picture, so their colour would say nothing
    // about the folders.
    for (int32_t type : {2, 5, 7, 8, 10, 11, 12, 13, 14})
    {
        zelkPolygon* quad = gTvOverlayMan.GetBackground(type);
        ASSERT_NE(quad, nullptr) << type;
        uint32_t colour = 0;
        ASSERT_EQ(quad->GetVertex(0, nullptr, nullptr, nullptr, nullptr, nullptr, &colour), 0) << type;
        // Opaque white lets a texture show in its own colours; a quad whose picture was not found
        // carries the dark translucent colour instead.
        EXPECT_EQ(colour, 0xFFFFFFFFu) << type;
    }
}

// A session paused by the pause key says so in the middle of the picture; the escape menu,
// which pauses too, shows its own title instead, and a running session shows no such text.
TEST_F(TvOverlayManTest, APausedSessionSaysSoOverThePicture)
{
    Init(2);
    const char* paused = gDictionary.Translate("Paused");
    struct Case
    {
        uint8_t paused;
        bool escapeMenu;
        bool shown;
    };
    for (const Case& c : {Case{1, false, true}, Case{1, true, false}, Case{0, false, false}})
    {
        gGameState.mPaused = c.paused;
        gTvOverlayMan.mEscapeMenuShown = c.escapeMenu;
        // Only the on-screen texts are updated inside the recording, not the overlay manager, so a
        // text that is found comes from there.
        test::RecordHudDraws([] { gOnScreen.Update(); });
        const HudDrawItem* text = test::FindHudText(paused);
        EXPECT_EQ(text != nullptr, c.shown) << int(c.paused) << c.escapeMenu;
        if (text != nullptr)
        {
            EXPECT_EQ(text->mAlignment, 2);
            // Centring is already applied to the recorded position: on a screen 1024 wide the text
            // starts half its width left of 512. A value of exactly 512 would mean the alignment
            // was ignored.
            EXPECT_LT(text->mX, 512) << "centred on the middle";
        }
    }
    // Both flags are global and would leave the following tests in a paused session.
    gGameState.mPaused = 0;
    gTvOverlayMan.mEscapeMenuShown = false;
}

// Alignment 0 starts the text at the given x, 1 ends it there and 2 centres it on it. The scales
// passed to DrawText hold for that call alone.
TEST_F(TvOverlayManTest, TextIsAlignedAndScaledForOneCallOnly)
{
    // Twice the 1024 by 768 layout in both directions, so a font that follows the screen has scale
    // 2 and is easily told from one that stays at 1.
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
    // The reference widths come from the font itself, once at scale 1 and once at 2, and the scale
    // is put back before drawing. Right alignment at double size must subtract the doubled width,
    // not the plain one.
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
    // The font object is shared by all who draw with it, so a scale left at 2 would enlarge every
    // later text.
    EXPECT_FLOAT_EQ(font->mScaleX, 1.0f);
    EXPECT_FLOAT_EQ(font->mScaleY, 1.0f);
}

} // namespace

namespace
{

// The race panel over a three-car race; the viewed car is slot 0.
class TvHudPanelTest : public TvOverlayManTest
{
protected:
    // Leaves Init to the tests, as some change the screen size first. A maximum of 1000 makes the
    // ratios easy to read: an engine speed of 900 is 0.9 of the maximum.
    void SetUp() override
    {
        TvOverlayManTest::SetUp();
        for (int32_t id = 0; id < 3; ++id)
        {
            gSlots[id].SetSlotID(id);
            gSlots[id].mScore.mPlace = id + 1;
        }
        gDynMan.SetNumVehicles(3);
        gDynMan.SetCurrentSlot(0);
        Car().mMaxEngineSpeed = 1000.0f;
        Car().mIdleSpeed = 100.0f;
    }
    static Vehicle& Car() { return gSlots[0].mVehicle; }
    // Valid only after Init in a mode that has a panel, since the pointer is followed without a
    // check.
    static TvHudPanel& Panel() { return *gTvOverlayMan.GetPanel(); }
    // The frame's drawn texts of one font.
    static std::vector<HudDrawItem> Drawn(const char* font)
    {
        // Keeps the drawing order, which the box test compares by index. The font is named as the
        // draw list stores it: the file name in capitals without its extension, such as HUDICONS.
        std::vector<HudDrawItem> items;
        for (const HudDrawItem& item : gHudDrawList.mItems)
            if (item.mFont == font)
                items.push_back(item);
        return items;
    }
    // Calls the panel directly, so neither the manager's panel switch nor its device check has a
    // say in what is drawn.
    static void Frame()
    {
        gHudDrawList.mItems.clear();
        gHudDrawList.mRecording = true;
        Panel().Draw();
        gHudDrawList.mRecording = false;
    }
};

// Checks the segment positions, the light thresholds and then whole frames on a screen of 1280 by
// 1024, where the scales for width and height differ.
TEST_F(TvHudPanelTest, TheRevBarAndGearLightFollowTheEngineSpeed)
{
    gVidMan.SetScreenSize(1280, 1024);
    Init(3);
    ASSERT_NE(gTvOverlayMan.GetPanel(), nullptr);
    EXPECT_NEAR(Panel().GetRevSegmentX(0), 965.33f, 0.01f);
    // Seven layout units apart, scaled by the height: 7 x 1024 / 768 = 9.333. Scaling by the width
    // would give 8.75.
    EXPECT_NEAR(Panel().GetRevSegmentX(1) - Panel().GetRevSegmentX(0), 9.333f, 0.001f);

    const struct
    {
        // The values sit close to the limit: 0.9 of the maximum still gives yellow and 0.91 is
        // already red.
        float ratio;
        uint32_t colour;
    } lights[] = {{0.5f, 0xFF665813},
                  {0.86f, 0xFFFFDB2F},
                  {0.9f, 0xFFFFDB2F},
                  {0.91f, 0xFFFF0000},
                  {0.95f, 0xFFFF0000}};
    for (const auto& light : lights)
        EXPECT_EQ(GetGearLightColour(light.ratio), light.colour) << light.ratio;

    // At the idle speed only segment 0 may light, and only above a tenth of the maximum.
    EXPECT_TRUE(IsRevSegmentLit(0, 0.0f, 0.11f));
    EXPECT_FALSE(IsRevSegmentLit(0, 0.0f, 0.1f));
    EXPECT_FALSE(IsRevSegmentLit(1, 0.0f, 0.5f));
    // The second argument is the position between idle and maximum speed and the third the ratio
    // to the maximum. Half way up, segment 10 is the last one lit.
    EXPECT_TRUE(IsRevSegmentLit(10, 0.5f, 0.55f));
    EXPECT_FALSE(IsRevSegmentLit(11, 0.5f, 0.55f));

    gPlrFile.GRAPHIC_hud.Set(2);
    Car().mGear = 3;
    const struct
    {
        // In HUD mode 2 the gear number carries the warning itself: orange at 950 and red at 960
        // of 1000.
        float engine;
        uint32_t gearColour;
    } gears[] = {{950.0f, 0xFFFEA500}, {960.0f, 0xFFFF0000}};
    for (const auto& gear : gears)
    {
        Car().mEngineSpeed = gear.engine;
        Frame();
        const std::vector<HudDrawItem> icons = Drawn("HUDICONS");
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].mText, "3");
        EXPECT_EQ(icons[0].mColour, gear.gearColour) << gear.engine;
    }
    // The fixture writes only the white rev bar picture, so this light has no quad and the panel
    // has to draw without it.
    EXPECT_EQ(Panel().mMiniGearLight.GetPolygon(), nullptr) << "the sample has no minimal gear light";
    ASSERT_NE(Panel().mRevSegment.GetPolygon(), nullptr);
    uint32_t last = 0;
    float x = 0.0f;
    // One quad serves all segments and is moved for each, so after the frame it stands where the
    // last lit one was drawn. At 960 the position is (960 - 100) / (1000 - 100), about 0.956,
    // enough for segment 20. The quad sits half a pixel to the left of the segment's x.
    Panel().mRevSegment.GetPolygon()->GetVertex(0, &x, nullptr, nullptr, nullptr, nullptr, &last);
    EXPECT_NEAR(x, Panel().GetRevSegmentX(20) - 0.5f, 0.01f);
    EXPECT_EQ(last, 0xFFFF0000) << "960 of 1000 lights the last segment";
}

// Draws one frame with five reasons for a stacked box and a pit request, then checks each box by
// its cap glyph and position.
TEST_F(TvHudPanelTest, PenaltyBoxesStackFromTheBottomLeftAndThePitBoxStandsApart)
{
    gVidMan.SetScreenSize(1024, 768);
    Init(3);
    gSlots[0].mScore.mNumStopGos = 1;
    gGameState.mPhase = GPHASE_CHECKERED;
    Car().mPitModel.mState = PITSTATE_REQUESTED;
    // Two notices shown (the second waits) and a drive-through come first.
    gSteward.mNotices[0] = Steward::kNoticeShown;
    // A notice with value 1 is waiting, not shown, and must take no place in the stack: the boxes
    // for notices 0 and 2 stand directly above each other.
    gSteward.mNotices[1] = 1;
    gSteward.mNotices[2] = Steward::kNoticeShown;
    gSlots[0].mScore.mDriveThroughPending = 1;
    Frame();
    // Cleared straight after the frame, as the checks below use only the recorded items. A failing
    // ASSERT leaves the test at once and would otherwise leave these globals set for the next one.
    gSteward.mNotices[0] = gSteward.mNotices[1] = gSteward.mNotices[2] = 0;
    gSlots[0].mScore.mDriveThroughPending = 0;
    std::vector<HudDrawItem> caps;
    // Dropping the middle pieces "*" and the ends "+" leaves one cap per box, in drawing order.
    for (const HudDrawItem& item : Drawn("HUD_FLAGFONT"))
        if (item.mText != "*" && item.mText != "+")
            caps.push_back(item);
    const struct
    {
        // Each stacked box is 51 pixels above the last: 95, 146, 197, 248 and 299 from the bottom.
        // The pit box starts again at the bottom row, at 0.4 x 1024 = 409.6, cut to 409.
        const char* cap;
        int32_t x;
        int32_t y;
    } boxes[] = {{"#", 49, 768 - 95},  {"#", 49, 768 - 146}, {" ", 49, 768 - 197},
                 {"\"", 49, 768 - 248}, {")", 49, 768 - 299}, {",", static_cast<int32_t>(0.4f * 1024), 768 - 95}};
    ASSERT_EQ(caps.size(), std::size(boxes));
    for (size_t i = 0; i < caps.size(); ++i)
    {
        EXPECT_EQ(caps[i].mText, boxes[i].cap) << i;
        EXPECT_EQ(caps[i].mX, boxes[i].x) << i;
        EXPECT_EQ(caps[i].mY, boxes[i].y) << i;
    }
    // Notices are numbered from 1 on the screen, so index 2 reads " 3".
    EXPECT_NE(std::find_if(gHudDrawList.mItems.begin(), gHudDrawList.mItems.end(),
                           [](const HudDrawItem& item) { return item.mText.ends_with(" 3"); }),
              gHudDrawList.mItems.end())
        << "the third notice by its number";
    // The flag font's "*" has no width: one middle piece for any text.
    size_t middles = 0;
    for (const HudDrawItem& item : Drawn("HUD_FLAGFONT"))
        middles += item.mText == "*" ? 1 : 0;
    // Six boxes with one piece each. Fitting pieces to a text by their width has no answer when
    // that width is 0, so the panel must fall back to a single piece instead of dividing or
    // looping.
    EXPECT_EQ(middles, 6u);
}

// In the cockpit view with the dash setting off, the panel leaves out its position, lap and rev
// displays. The second half follows the start light through the phases with the phase start fixed
// at 10 s.
TEST_F(TvHudPanelTest, TheCockpitWithoutItsDashShowsOnlyTheStartLightAndPenalties)
{
    Init(3);
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_COUNTDOWN;
    gSteward.mPhaseStart = 10.0f;
    gSimClock.mTime = 8.0;
    gSlots[0].mScore.mNumStopGos = 1;
    Car().mGraphics.mViewMode = 1;
    gPlrFile.GRAPHIC_in_car_dash.Set(0);
    Frame();
    for (const HudDrawItem& item : gHudDrawList.mItems)
        EXPECT_TRUE(item.mFont == "HUD_STARTLIGHTFONT" || item.mFont == "HUD_FLAGFONT" ||
                    item.mText == "STOPNGO")
            << item.mFont << " " << item.mText;
    // The loop above would also pass on an empty list, so this makes sure that something was
    // drawn.
    EXPECT_FALSE(Drawn("HUD_STARTLIGHTFONT").empty());

    // The start light's glyph by phase and clock.
    const struct
    {
        // At 8.0 s the start is two seconds off and the first glyph shows; at 9.5 s, inside the
        // last second, the second one does. One second into green the light is still there, after
        // 2.5 s it is gone. The glyph " " is a drawn picture in this font, not a blank.
        int32_t phase;
        double now;
        const char* glyph;
    } lights[] = {{GPHASE_COUNTDOWN, 8.0, " "},
                  {GPHASE_COUNTDOWN, 9.5, "!"},
                  {GPHASE_GREEN, 11.0, " "},
                  {GPHASE_GREEN, 12.5, nullptr},
                  {GPHASE_FORMATION, 8.0, nullptr}};
    for (const auto& light : lights)
    {
        gGameState.mPhase = light.phase;
        gSimClock.mTime = light.now;
        Frame();
        const std::vector<HudDrawItem> drawn = Drawn("HUD_STARTLIGHTFONT");
        if (light.glyph == nullptr)
        {
            EXPECT_TRUE(drawn.empty()) << light.phase << " " << light.now;
        }
        else
        {
            ASSERT_EQ(drawn.size(), 1u) << light.phase << " " << light.now;
            EXPECT_EQ(drawn[0].mText, light.glyph);
        }
    }
}

TEST_F(TvHudPanelTest, TheManagerDrawsThePanelOnADeviceAndNotOnTheNullDevice)
{
    Init(3);
    gPlrFile.GRAPHIC_hud.Set(1);
    gTvOverlayMan.SetPanelShown(true);
    // Goes through the manager rather than the panel, because the manager makes the choice that is
    // tested here. The count of recorded items is enough to tell a drawn panel from a skipped one.
    const auto frame = []
    {
        gHudDrawList.mItems.clear();
        gHudDrawList.mRecording = true;
        gTvOverlayMan.Update();
        gHudDrawList.mRecording = false;
        return gHudDrawList.mItems.size();
    };
    EXPECT_GT(frame(), 0u);
    // The device marked as the engine marks its null device (no window): nobody sees the
    // panel, which is not drawn; the HUD's mode is kept all the same.
    const uint32_t flags = gZELK->mGDev->mFlags;
    gZELK->mGDev->mFlags |= ZELK_DEVICE_NULL;
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(gTvOverlayMan.GetHudMode(), 1);
    // The flags are put back before the last check, which shows that the panel returns and that
    // the scene is closed on a normal device.
    gZELK->mGDev->mFlags = flags;
    EXPECT_GT(frame(), 0u);
}

// The first number is the lap being driven, so two completed laps read "03". After the slash
// stands the lap limit, the time left or dashes.
TEST_F(TvHudPanelTest, TheLapCounterShowsTheLimitTheTimeLeftOrNeither)
{
    Init(3);
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_GREEN;
    gPlrFile.GRAPHIC_hud.Set(1);
    gSlots[0].mScore.mLaps = 2;
    gSimClock.mTime = 100.0;
    const struct
    {
        // With the clock at 100 s an end at 3825 s leaves 3725 s, which is 1:02:05; an end at 90 s
        // has passed and shows dashes. Lap limits of INT_MAX and of 999 both count as no limit.
        const char* name;
        int32_t maxLaps;
        int32_t inLaps;
        float end;
        const char* text;
    } cases[] = {
        {"lap-limited", 10, 1, FLT_MAX, "03/10"},       {"timed", 20, 0, 100.0f + 3725.0f, "03/  1:02:05"},
        {"time run out", 20, 0, 90.0f, "03/  -:--:--"}, {"unlimited", INT_MAX, 1, FLT_MAX, "03/--"},
        {"999 laps", 999, 1, FLT_MAX, "03/--"},
    };
    for (const auto& c : cases)
    {
        gSteward.mMaxLaps = c.maxLaps;
        gPlrFile.GAMEOPT_race_distance_in_laps.Set(c.inLaps);
        gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Set(10);
        gSteward.mPhaseEnd = c.end;
        Frame();
        bool found = false;
        for (const HudDrawItem& item : gHudDrawList.mItems)
            found = found || item.mText == c.text;
        EXPECT_TRUE(found) << c.name << ": " << gHudDrawList.Format();
    }
}

} // namespace

namespace
{

// The TV pages themselves over a field of cars; the viewed car is slot 0.
class TvOverlayPagesTest : public TvOverlayManTest
{
protected:
    // The real page maker has to replace the test maker after the base SetUp and before Init. The
    // places are saved before Field overwrites them.
    void SetUp() override
    {
        TvOverlayManTest::SetUp();
        gTvOverlayMan.SetOverlayMaker(&CreateTvOverlay);
        std::copy(std::begin(gSteward.mPlaces), std::end(gSteward.mPlaces), std::begin(mPlaces));
        Field(3);
        gDynMan.SetCurrentSlot(0);
        Init(3);
    }
    void TearDown() override
    {
        std::copy(std::begin(mPlaces), std::end(mPlaces), std::begin(gSteward.mPlaces));
        // Twenty is the largest field these tests build. The neighbour links and results live in
        // global slots, so a link or finish status left behind would show up in a later test's
        // battle or classification.
        for (int32_t id = 0; id < 20; ++id)
        {
            Slot& slot = gSlots[id];
            slot.mScore.mAhead = slot.mScore.mBehind = nullptr;
            slot.mScore.mLaps = 0;
            slot.mScore.mTrackDist = 0.0f;
            slot.mScore.mFinishStatus = FINISH_RUNNING;
            slot.mScore.mRaceTime = 0.0f;
        }
        TvOverlayManTest::TearDown();
    }
    // Cars in slot order with places 1.. and driver names "driver <n>".
    void Field(int32_t cars)
    {
        // Places beyond the field hold 255, so none remain from a larger field set up earlier. The
        // places array and each car's own mPlace must agree: place 1 is index 0 and slot 0.
        std::fill(std::begin(gSteward.mPlaces), std::end(gSteward.mPlaces), uint8_t{255});
        for (int32_t id = 0; id < cars; ++id)
        {
            Slot& slot = gSlots[id];
            slot.SetSlotID(id);
            slot.mScore.mPlace = id + 1;
            slot.mCurrentDriver = 0;
            FormatOut(slot.mDriverInfo[0].mName, sizeof slot.mDriverInfo[0].mName, "driver %d", id + 1);
            CopyOut(slot.mTeamName, sizeof slot.mTeamName, "team");
            gSteward.mPlaces[id] = static_cast<uint8_t>(id);
        }
        gDynMan.SetNumVehicles(cars);
    }
    // One frame of the manager with its drawn texts kept.
    static void Frame()
    {
        test::RecordHudDraws([] { gTvOverlayMan.Update(); });
    }
    // Matches the text as drawn, so capitals count, and gives null when the last recording does
    // not contain it.
    static const HudDrawItem* Find(const std::string& text) { return test::FindHudText(text); }
    // One frame of a page run by itself.
    static int32_t Run(int32_t page)
    {
        // Bypasses the manager, so there is no start delay, priority or fade. A result of 1 means
        // the page has finished, 0 that it goes on.
        gHudDrawList.mItems.clear();
        gHudDrawList.mRecording = true;
        const int32_t finished = gTvOverlayMan.GetPage(page)->Run(0.125f);
        gHudDrawList.mRecording = false;
        return finished;
    }

    uint8_t mPlaces[kMaxRaceVehicles] = {};
};

// Counts the caption's frames from the request to its disappearance, then checks that advancing in
// the middle begins its four seconds again.
TEST_F(TvOverlayPagesTest, TheDriverCaptionShowsFourSecondsAfterTheDelayAndAdvancingRestartsIt)
{
    ASSERT_EQ(gTvOverlayMan.ShowPage(1, 0), 0);
    int32_t frames = 0;
    int32_t drawn = 0;
    // The limit of 100 frames ends the loop if the page never finishes; the frame count below then
    // fails.
    while (gTvOverlayMan.GetShownPage() == 1 && frames < 100)
    {
        Frame();
        ++frames;
        if (const HudDrawItem* name = Find("DRIVER 1"))
        {
            ++drawn;
            EXPECT_EQ(name->mX, 40 + 29);
            EXPECT_EQ(name->mY, 40);
        }
        else
        {
            EXPECT_TRUE(frames <= 4 || gTvOverlayMan.GetShownPage() != 1) << "only the 0.5 s delay is empty";
        }
    }
    // 4 s at 0.125 s a frame, then the frame that finds the time run out.
    EXPECT_EQ(drawn, 33);
    EXPECT_EQ(frames, 4 + 34);

    gTvOverlayMan.ShowPage(1, 1);
    // 24 frames are 3 s. Without the restart the second 24 would carry the page to 6 s, well past
    // its four.
    for (int32_t frame = 0; frame < 24; ++frame)
        Frame();
    gTvOverlayMan.AdvancePage();
    for (int32_t frame = 0; frame < 24; ++frame)
        Frame();
    EXPECT_EQ(gTvOverlayMan.GetShownPage(), 1) << "6 s in, restarted after 3";
}

// Steps the grid until all 20 cars are out and checks the timing, the rows that remain visible and
// the place of one row on the screen.
TEST_F(TvOverlayPagesTest, TheGridRevealsACarASecondAndScrollsFromRowSeven)
{
    Field(20);
    auto& grid = static_cast<TvOverlayPageGridWalk&>(*gTvOverlayMan.GetPage(0));
    grid.Restart();
    int32_t frames = 0;
    while (grid.GetCarsShown() < 20 && frames < 400)
    {
        Run(0);
        ++frames;
    }
    // 1.125 s a car at 0.125 s a frame: the timer must pass one second.
    EXPECT_EQ(frames, 20 * 9);
    // The last row is the count of rows begun and the first counts from 0, so 4 to 10 means six
    // visible rows, 4 to 9. Row 4 holds cars 9 and 10, and cars 7 and 8 in row 3 are gone.
    EXPECT_EQ(grid.GetLastRow(), 10);
    EXPECT_EQ(grid.GetFirstRow(), 4);
    Run(0);
    EXPECT_EQ(Find("DRIVER 8"), nullptr) << "row 3 scrolled out";
    const HudDrawItem* left = Find("DRIVER 9");
    const HudDrawItem* right = Find("DRIVER 10");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->mY, 128 + 32);
    EXPECT_EQ(right->mY, 128 + 64) << "the right column stands half a row lower";
    EXPECT_EQ(right->mX - left->mX, 350);
    EXPECT_NE(Find(" -:--.---"), nullptr) << "no best lap yet";

    // The grid walk's "next" shows the next car at once.
    grid.Restart();
    EXPECT_EQ(grid.Advance(), 0);
    EXPECT_EQ(grid.GetCarsShown(), 1);
    // One car is out already, so 13 more make 14, which fills seven rows. That is one more than
    // fits, and the first row moves to 1.
    for (int32_t car = 1; car < 14; ++car)
        grid.Advance();
    EXPECT_EQ(grid.GetLastRow(), 7);
    EXPECT_EQ(grid.GetFirstRow(), 1);
}

// With no neighbour, or one a lap away, there is no fight to show and the page reports itself
// finished on its first frame. Only a neighbour on the same lap keeps it running.
TEST_F(TvOverlayPagesTest, TheBattleEndsAtOnceForALoneCarOrALapApart)
{
    const struct
    {
        const char* name;
        bool neighbour;
        int32_t lapsAhead;
        bool shown;
    } cases[] = {{"alone", false, 0, false}, {"a lap apart", true, 1, false}, {"close", true, 0, true}};
    for (const auto& c : cases)
    {
        Slot& viewed = gSlots[0];
        Slot& ahead = gSlots[1];
        viewed.mScore.mAhead = c.neighbour ? &ahead : nullptr;
        viewed.mScore.mBehind = nullptr;
        viewed.mScore.mLaps = 3;
        viewed.mScore.mTrackDist = 100.0f;
        ahead.mScore.mLaps = 3 + c.lapsAhead;
        // Puts the car ahead 112.5 - 100 = 12.5 in front, which the page writes as 12.500.
        ahead.mScore.mTrackDist = 112.5f;
        gTvOverlayMan.GetPage(13)->Restart();
        EXPECT_EQ(Run(13), c.shown ? 0 : 1) << c.name;
        if (c.shown)
        {
            ASSERT_NE(Find("DRIVER 2"), nullptr);
            EXPECT_EQ(Find("DRIVER 2")->mX, 69) << "the car in front on the left";
            EXPECT_NE(Find("12.500"), nullptr) << gHudDrawList.Format();
        }
    }
}

TEST_F(TvOverlayPagesTest, TheClassificationShowsTheLastBlockOfSixPlaces)
{
    Field(14);
    // The first twelve cars have 10 laps and the last two 9. Only slot 0 is marked as finished;
    // the others count as classified by having as many laps as he has.
    for (int32_t id = 0; id < 14; ++id)
        gSlots[id].mScore.mLaps = id < 12 ? 10 : 9;
    gSlots[0].mScore.mFinishStatus = FINISH_FINISHED;
    auto& page = static_cast<TvOverlayPageRaceClassification&>(*gTvOverlayMan.GetPage(19));
    page.Restart();
    EXPECT_EQ(Run(19), 0);
    EXPECT_EQ(page.GetClassifiedCount(), 12);
    for (int32_t place = 1; place <= 14; ++place)
    {
        // Twelve classified cars fill two blocks of six, and the last one runs from place 7 to 12.
        const bool shown = place >= 7 && place <= 12;
        EXPECT_EQ(Find(std::to_string(place)) != nullptr, shown) << place;
    }
    EXPECT_NE(Find("driver 7"), nullptr) << "the name as stored";

    // A thirteenth classified car opens a third block, so the page drops places 7 to 12 and shows
    // 13 by itself.
    gSlots[12].mScore.mLaps = 10;
    EXPECT_EQ(Run(19), 0);
    EXPECT_NE(Find("13"), nullptr);
    EXPECT_EQ(Find("12"), nullptr) << "place 13 alone";
}

TEST_F(TvOverlayPagesTest, TheWinnerPageIsTheWinnersWithHisOwnLaps)
{
    gPlrFile.GAMEOPT_speed_units.Set(1);
    const float lapLength = gAIDatabase.mLapLength;
    // Ten laps of 3000 m are 30000 m; in 900 s that is 33.33 m/s, or 120 kph. Taking the laps from
    // the race's limit, here INT_MAX, would give a senseless speed.
    gAIDatabase.mLapLength = 3000.0f;
    // A timed race: the race's lap count is the sentinel, not the laps driven.
    gSteward.mMaxLaps = INT_MAX;
    Score& score = gSlots[0].mScore;
    score.mLaps = 10;
    score.mRaceTime = 900.0f;
    score.mFinishStatus = FINISH_FINISHED;
    gTvOverlayMan.GetPage(17)->Restart();
    EXPECT_EQ(Run(17), 0);
    EXPECT_NE(Find("TIME: 15:00.000"), nullptr) << gHudDrawList.Format();
    EXPECT_NE(Find("AVG. SPEED: 120.000 kph"), nullptr) << gHudDrawList.Format();
    // A race time of 0 gives a speed of 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(GetWinnerAverageSpeed(10, 3000.0f, 0.0f), 0.0f);

    // In second place the car viewed is not the winner, so the page finishes at once and draws
    // nothing.
    score.mPlace = 2;
    gTvOverlayMan.GetPage(17)->Restart();
    EXPECT_EQ(Run(17), 1) << "not the winner";
    EXPECT_TRUE(gHudDrawList.mItems.empty());
    gAIDatabase.mLapLength = lapLength;
}

TEST_F(TvOverlayPagesTest, ThePitBoardAndTheJumpStartPagesDrawTheirTexts)
{
    // Nobody ahead: the gap's placeholder becomes a dash and seven blanks.
    gTvOverlayMan.ShowPitBoard(1);
    Frame();
    EXPECT_NE(Find("-       "), nullptr) << gHudDrawList.Format();
    EXPECT_NE(Find("Position"), nullptr);

    gTvOverlayMan.GetPage(8)->Restart();
    // The page draws two glyphs in its picture font, red first and green second, and the orange
    // penalty text above them. The second glyph's x is below 984 because right alignment has
    // already taken off its width.
    EXPECT_EQ(Run(8), 0);
    std::vector<HudDrawItem> glyphs;
    for (const HudDrawItem& item : gHudDrawList.mItems)
        if (item.mFont == "FTINGAME01")
            glyphs.push_back(item);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].mText, "E");
    EXPECT_EQ(glyphs[0].mX, 728);
    EXPECT_EQ(glyphs[0].mColour, 0xFFFF0000u);
    EXPECT_EQ(glyphs[1].mColour, 0xFF00FF00u);
    EXPECT_LT(glyphs[1].mX, 984) << "right-aligned";
    const HudDrawItem* penalty = Find("JUMP START PENALTY");
    ASSERT_NE(penalty, nullptr);
    EXPECT_EQ(penalty->mY, 20);
    EXPECT_EQ(penalty->mColour, 0xFFFEA500u);
}

// Under the in-race replay the rev counter and the pit board hide (the board's seconds stand);
// the replay's border and the mouse cursor show with its menu, and go when Delete hides it.
TEST_F(TvOverlayPagesTest, TheInRaceReplayHidesTheRevCounterAndPitBoardAndShowsItsBorderAndCursor)
{
    ReplayMan& replay = gReplayMan;
    gPlrFile.GRAPHIC_hud.Set(1);
    gTvOverlayMan.SetPanelShown(true);
    gTvOverlayMan.ShowPitBoard(1);
    gScreenFade.FadeUp(0.0f);
    gScreenFade.Step(0.0f);
    ASSERT_GT(gScreenFade.GetLevel(), 0.0f);
    // The speed unit is drawn with the rev counter, so finding it stands for the whole counter;
    // which of the two it is depends on the player's setting.
    const char* speedUnit = gPlrFile.GAMEOPT_speed_units.Get() == 1 ? "KPH" : "MPH";
    struct Seen
    {
        bool revCounter;
        bool pitBoard;
        bool pitBoardBackground;
        bool border;
        bool cursor;
    };
    // Runs one manager frame and notes what is visible. The backgrounds are asked for after the
    // frame, so they answer for the state it left; 0 means drawn. Each call also uses up one frame
    // of the pit board's time while racing.
    const auto look = [speedUnit]
    {
        Frame();
        return Seen{Find(speedUnit) != nullptr, Find("Position") != nullptr,
                    gTvOverlayMan.DrawPageBackground(10) == 0, gTvOverlayMan.DrawPageBackground(kTvReplayBorderType) == 0,
                    gHWInput.IsMouseCursorVisible()};
    };
    const Seen racing = look();
    EXPECT_TRUE(racing.revCounter);
    EXPECT_TRUE(racing.pitBoard);
    EXPECT_TRUE(racing.pitBoardBackground);
    EXPECT_FALSE(racing.border);
    EXPECT_FALSE(racing.cursor);

    // The fade was already up in the racing frame, where no border showed, so the border and the
    // cursor follow from the replay flag set here.
    replay.mFile.Impl().mInstantReplay = true;
    const Seen replaying = look();
    EXPECT_FALSE(replaying.revCounter);
    EXPECT_FALSE(replaying.pitBoard);
    EXPECT_FALSE(replaying.pitBoardBackground);
    EXPECT_TRUE(replaying.border);
    EXPECT_TRUE(replaying.cursor);
    EXPECT_NE(Find("01/03"), nullptr) << "the position box stays: " << gHudDrawList.Format();

    replay.mShowOverlay = 0;
    const Seen hidden = look();
    EXPECT_FALSE(hidden.border);
    EXPECT_FALSE(hidden.cursor);
    // Hiding the replay's menu does not bring the race displays back; they wait for the replay
    // itself to end.
    EXPECT_FALSE(hidden.revCounter);

    // Back in the race the board shows the seconds it had left.
    replay.mFile.Impl().mInstantReplay = false;
    replay.mShowOverlay = 1;
    // The first racing frame and these 31 make 32 frames, or 4 s of board time. The two replay
    // frames must not count, or the total would be 34 frames, 4.25 s.
    for (int32_t frame = 0; frame < 31; ++frame)
        EXPECT_TRUE(look().pitBoard) << frame;
    // The fade and the board are global state and are taken down for the next test.
    gScreenFade.Reset();
    gTvOverlayMan.ShowPitBoard(0);
}

} // namespace
