// The on-screen display in a three-car session on the recording device: the "LCD Mode" key's
// cycle in the cockpit, the text entry taking the keyboard and giving it back, the escape byte
// under the menus, the restart's state, a session without cars, one race frame's texts
// against a kept list, and the input readout's face, made on its first frame.
#include "app/hud/OnScreen.h"

#include "app/core/GameState.h"
#include "app/hud/HudDrawList.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/TvOverlayMan.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "app/render/FrameRateCounter.h"
#include "app/render/VidMan.h"
#include "app/support/CameraFixture.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

// Drives the global on-screen display through its modes and frames and looks at what it changes
// elsewhere: the overlay flags, the keyboard's key modes, the message centre and the recorded draw
// list. The fixture opens a scene on a 1024 by 768 screen with a quarter-second frame, and each
// Update stands for one such frame. Tests that call Init first put the sample fonts in the
// session's folder. As nearly all the state is global, tests that change a mode or setting put it
// back at their end or rely on TearDown.
class OnScreenTest : public test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        gVidMan.SetScreenSize(1024, 768);
        gVidMan.SetRealFrameTime(0.25);
        gZELK->mGDev->BeginScene();
    }
    void TearDown() override
    {
        // The display is shut down while the scene is still open. mCurrent refers to the base
        // fixture's folder, so it is released before the base is torn down, and the locator drops
        // the folder UseSampleFonts may have added.
        gOnScreen.Post();
        gZELK->mGDev->EndScene();
        mCurrent.reset();
        zelkFileLocator::Reset();
        CameraFixture::TearDown();
    }
    // The sample content's TV fonts in the session's folder, which becomes the current one.
    void UseSampleFonts()
    {
        std::filesystem::create_directories(mFolder.Path() + "/UIData");
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/Fonts",
                              mFolder.Path() + "/UIData/Fonts", std::filesystem::copy_options::recursive);
        // The folder must become the current one before AddCurrentDirectory, which would otherwise
        // add the earlier folder.
        mCurrent = std::make_unique<test::CurrentFolder>(mFolder.Path());
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
    }
    static OnboardCameraManager& Onboard() { return *gCamMan.GetOnboard(); }
    static void PressLcdMode()
    {
        // The control is held for one Update and then let go, so the next call counts as a new
        // press.
        gHWInput.SetControl(CF_LCD_MODE, 1);
        gOnScreen.Update();
        gHWInput.SetControl(CF_LCD_MODE, 0);
    }

    std::unique_ptr<test::CurrentFolder> mCurrent;
};

TEST_F(OnScreenTest, LcdModeCyclesTheDisplayPagesInTheCockpitOnly)
{
    ASSERT_EQ(gCamMan.GetActiveManager(), gCamMan.GetOnboard());
    Onboard().SelectMode(ONBOARD_COCKPIT, 0, 1);
    ASSERT_EQ(Onboard().GetActiveCamType(), ONBOARD_COCKPIT);
    std::vector<int32_t> modes;
    for (int32_t press = 0; press < 4; ++press)
    {
        PressLcdMode();
        modes.push_back(gOnScreen.GetMode());
    }
    // Four presses go through the pages and come round to 0; an Update without the key then
    // changes nothing.
    EXPECT_EQ(modes, (std::vector<int32_t>{2, 3, 4, 0}));
    gOnScreen.Update();
    EXPECT_EQ(gOnScreen.GetMode(), 0);

    // From the escape menu the key goes back to 0 instead of taking up the cycle.
    gOnScreen.SetMode(ONSCREEN_ESCAPE_MENU);
    PressLcdMode();
    EXPECT_EQ(gOnScreen.GetMode(), 0);

    // With the nose camera active the same press leaves the mode at 0, where the cockpit would
    // have moved on to 2.
    Onboard().SelectMode(ONBOARD_NOSECAM, 0, 1);
    PressLcdMode();
    EXPECT_EQ(gOnScreen.GetMode(), 0);
}

TEST_F(OnScreenTest, TextEntryTakesTheKeyboardAndTheLcdKeyGivesItBack)
{
    gHWInput.RebuildKeyModes();
    const std::vector<uint8_t> driving(std::begin(gHWInput.mKeyboard.mKeyModes),
                                       std::end(gHWInput.mKeyboard.mKeyModes));
    // At least one key must have a mode other than 0 while driving; otherwise the all-zero check
    // below would hold without text entry doing anything.
    ASSERT_NE(std::count(driving.begin(), driving.end(), 0), static_cast<std::ptrdiff_t>(driving.size()));

    gOnScreen.SetMode(ONSCREEN_TEXT_ENTRY);
    EXPECT_TRUE(gTvOverlayMan.mTextEntryActive);
    EXPECT_TRUE(std::all_of(std::begin(gHWInput.mKeyboard.mKeyModes), std::end(gHWInput.mKeyboard.mKeyModes),
                            [](uint8_t mode) { return mode == 0; }));

    Onboard().SelectMode(ONBOARD_COCKPIT, 0, 1);
    PressLcdMode();
    // The key leaves text entry for ONSCREEN_TEMPERATURES, not for 0 as it does from the escape
    // menu.
    EXPECT_EQ(gOnScreen.GetMode(), ONSCREEN_TEMPERATURES);
    EXPECT_FALSE(gTvOverlayMan.mTextEntryActive);
    // The whole key table is compared with the copy taken at the start, so each key must be back
    // in its driving mode.
    EXPECT_EQ(std::vector<uint8_t>(std::begin(gHWInput.mKeyboard.mKeyModes),
                                   std::end(gHWInput.mKeyboard.mKeyModes)),
              driving);
}

TEST_F(OnScreenTest, TheEscapeMenuShowsUnlessTheMenusAreUp)
{
    const struct
    {
        int32_t mode;
        bool menus;
        bool shown;
    } cases[] = {{5, false, true}, {5, true, false}, {0, false, false}, {2, false, false}};
    for (const auto& c : cases)
    {
        // The menu flag is set before SetMode, since the escape menu's shown state is settled
        // inside that call. The second case follows one that showed the menu, so SetMode must also
        // turn the flag off.
        gGameState.mMenuMode = c.menus;
        gOnScreen.SetMode(c.mode);
        EXPECT_EQ(gTvOverlayMan.mEscapeMenuShown, c.shown) << c.mode << " menus " << c.menus;
    }
    gGameState.mMenuMode = false;
}

TEST_F(OnScreenTest, RestartLeavesNormalModeAndAnEmptyMessageCentre)
{
    // Each piece of state is first moved away from its restart value, so the checks below can't
    // pass on values that were there already.
    gOnScreen.SetMode(ONSCREEN_TEXT_ENTRY);
    gOnScreen.mEscapeMenuItem = 200;
    gOnScreen.mNameTagsOn = true;
    gTvOverlayMan.mEscapeMenuShown = true;
    gOnScreen.SetGridGuideState(1);
    ASSERT_TRUE(gMessageCenter.PostMessage("Screen Saved", 3, MSG_DEFAULT_COLOUR, 5.0f));

    gOnScreen.Restart();
    EXPECT_EQ(gOnScreen.GetMode(), 0);
    EXPECT_EQ(gOnScreen.mEscapeMenuItem, 0);
    EXPECT_FALSE(gOnScreen.mNameTagsOn);
    EXPECT_FALSE(gTvOverlayMan.mTextEntryActive);
    EXPECT_FALSE(gTvOverlayMan.mEscapeMenuShown);
    EXPECT_EQ(gOnScreen.GetGridGuideState(), -1);
    EXPECT_EQ(gMessageCenter.GetBox().CountShown(), 0);
    // Text entry had set the key modes to 0, so a value other than 0 here shows that Restart gave
    // the keyboard back.
    EXPECT_NE(gHWInput.mKeyboard.mKeyModes[29], 0);
}

TEST_F(OnScreenTest, ASessionWithoutCarsStillGetsItsOverlaysAndMessageCentre)
{
    UseSampleFonts();
    gDynMan.SetNumVehicles(0);
    // Set to 0 so that the -1 expected after Init must come from Init itself.
    gOnScreen.SetGridGuideState(0);
    gOnScreen.Init();
    EXPECT_NE(gTvOverlayMan.GetFont(0), nullptr);
    EXPECT_NE(gTvOverlayMan.GetBackground(10), nullptr);
    EXPECT_EQ(gMessageCenter.GetBox().GetTextArea().GetWidth(), 1024);
    EXPECT_EQ(gOnScreen.GetGridGuideState(), -1);
    // A frame without any car has to run through; there is no result to check beyond that.
    gOnScreen.Update();
}

TEST_F(OnScreenTest, TheNetworkStatusCountsDownAndTellsALostConnectionOnce)
{
    // A client without a connection has lost it.
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    // With frames of 0.25 seconds the first Update leaves 0.05 of the 0.3, so the timer still
    // runs, and the second one ends it.
    gNetComm.Impl().mSyncTimer = 0.3f;
    gOnScreen.Update();
    EXPECT_TRUE(gNetComm.IsSyncTimerRunning());
    EXPECT_STREQ(gMessageCenter.GetEntry(0).mText, "Connection lost");
    // Emptied between the frames so that a second "Connection lost" would show up in the count
    // below.
    gMessageCenter.Clear();
    gOnScreen.Update();
    EXPECT_FALSE(gNetComm.IsSyncTimerRunning());
    EXPECT_EQ(gMessageCenter.GetBox().CountShown(), 0);
    gNetComm.SetMode(NETCOMM_MODE_NONE);
}

// One frame of the race with the three cars: what race control and the players posted, drawn
// through the sample fonts, against the kept list.
TEST_F(OnScreenTest, ARaceFrameDrawsTheKeptList)
{
    // The fonts have to be in place before Init, which loads the overlays' fonts.
    UseSampleFonts();
    gPlrFile.GAMEOPT_settings_type.Set(2);
    gOnScreen.Init();
    gOnScreen.Restart();
    char chat[128];
    ASSERT_TRUE(FormatChatMessage("Driver 2", "good race", chat, sizeof chat));
    // Posted after Restart, which empties the message centre.
    gMessageCenter.PostMessage(chat, 0, 0xFFFFFFFF, 5.0f);
    gMessageCenter.PostMessage("Cannot Wave Green Yet", 2, MSG_DEFAULT_COLOUR, 5.0f);
    gMessageCenter.PostMessage("Lap Will Not Count", 3, MSG_DEFAULT_COLOUR, 5.0f);
    // Recording starts just before the one Update, so drawing done during set-up is not recorded.
    gHudDrawList.mRecording = true;
    gOnScreen.Update();
    const std::string kept =
        test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/hud/three-car-race-frame.txt");
    // The formatted list is compared as one text, so a change to any formatted value fails the
    // test until the kept file agrees.
    EXPECT_EQ(gHudDrawList.Format(), kept);
}

TEST_F(OnScreenTest, TheInputReadoutsFirstFrameMakesTheFrameRateFaceItDrawsIn)
{
    UseSampleFonts();
    std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/FTFRAMERATE.TTF",
                               mFolder.Path() + "/UIData/FTFRAMERATE.TTF");
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    FrameRateCounter& counter = gVidMan.GetFrameRate();
    counter.Setup();
    ASSERT_TRUE(counter.IsEnabled());
    // Setup enables the counter without making the face. Were the face already there, finding it
    // after the frame would prove nothing about the readout.
    ASSERT_EQ(ZelkFindFont("FTFRAMERATE"), nullptr) << "made before its first use";
    // With this value the input readout is drawn; the setting is put back to 0 at the end.
    gPlrFile.GAMEOPT_support.Set(8);
    gOnScreen.Init();
    gOnScreen.Restart();
    gHudDrawList.mRecording = true;
    gOnScreen.Update();
    EXPECT_NE(ZelkFindFont("FTFRAMERATE"), nullptr);
    // The frame holds other texts too, so the readout is found by one of its labels; if it is
    // missing, the whole list is printed.
    const auto drawn = std::find_if(gHudDrawList.mItems.begin(), gHudDrawList.mItems.end(),
                                    [](const HudDrawItem& item) { return item.mText == "Throttle %"; });
    ASSERT_NE(drawn, gHudDrawList.mItems.end()) << gHudDrawList.Format();
    EXPECT_EQ(drawn->mFont, "FTFRAMERATE");
    // The readout borrows the counter's face but must not switch on the counter's own display.
    EXPECT_EQ(counter.GetDisplay(), 0) << "the figures stay hidden";
    gPlrFile.GAMEOPT_support.Set(0);
    counter.Release();
}

} // namespace
} // namespace qorv
