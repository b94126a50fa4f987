// The sample in-race replay menu as the HUD reads it in a session: the in-race replay's caption
// reads "UIData\ReplayMenu.mnu" through the game's manager and enters "INGAME REPLAY PAGE",
// whose buttons are the replay controls, along the border at the bottom of the screen; the
// position sliders of it and of the replay studio draw their tracks as long as the knob runs.
#include "app/hud/TvOverlayCaption.h"
#include "app/replay/ReplayMan.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SourceSurface.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/EscapeMenu.h"
#include "app/ui/pages/ReplayControls.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qorv
{
namespace
{

class ReplayMenuFileTest : public test::MenuResources
{
protected:
    void TearDown() override
    {
        gReplayMan.mFile.Impl().mPlaybackState = PLAYBACK_PAUSED;
        MenuResources::TearDown();
    }
};

TEST_F(ReplayMenuFileTest, TheInRaceReplaysPageHoldsItsControlsAlongTheBottom)
{
    CopyContent("UIData/ReplayMenu.mnu");
    Scan();
    std::unique_ptr<TvOverlayPage> overlay = CreateGameTvOverlay(TV_OVERLAY_CAPTION_FIRST);
    auto* caption = dynamic_cast<TvOverlayCaption*>(overlay.get());
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(caption->GetMenu().GetCurrentPageName(), nullptr);
    EXPECT_STREQ(caption->GetMenu().GetCurrentPageName(), "INGAME REPLAY PAGE");
    const Options_Page* page = caption->GetMenu().FindPage("INGAME REPLAY PAGE");
    ASSERT_NE(page, nullptr);
    std::vector<int32_t> kinds;
    for (const Options_Gizmo* gizmo = page->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
    {
        kinds.push_back(gizmo->mTypeIndex);
        // Inside the replay's border, 640 units down to the screen's bottom.
        EXPECT_GE(gizmo->mTop, 640) << gizmo->GetName();
        EXPECT_LE(gizmo->mBottom, 768) << gizmo->GetName();
    }
    std::vector<int32_t> expected;
    for (const char* kind : {"APP_TextValue_ReplayMode", "APP_TextValue_ReplayCurrentDriver", "APP_Slider_Replay_Position",
                             "APP_Button_ReplayToBeginning", "APP_Button_ReplayRewind", "APP_Button_ReplayStop",
                             "APP_Button_ReplayPlay", "APP_Button_ReplayFastForward", "APP_Button_ReplayChangeVehicle",
                             "App_Replay_TV_Camera", "APP_BUTTON_REPLAY_TOGGLE_OVERLAY"})
        expected.push_back(FindAppGizmoType(kind));
    EXPECT_EQ(kinds, expected);

    // Its PLAY plays the replay.
    Options_ReplayControlButton* play = nullptr;
    for (Options_Gizmo* gizmo = page->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        if (gizmo->HasName("PLAY"))
            play = dynamic_cast<Options_ReplayControlButton*>(gizmo);
    ASSERT_NE(play, nullptr);
    gReplayMan.mFile.Impl().mPlaybackState = PLAYBACK_PAUSED;
    EXPECT_EQ(play->Act(), -1);
    EXPECT_EQ(gReplayMan.mFile.GetPlaybackState(), PLAYBACK_PLAY);
}

// A frame's picture is drawn no larger than its image: the track's picture must be as long as
// the track the knob and its bar run along (the studio's bar ran past a picture a third of it).
TEST_F(ReplayMenuFileTest, BothPositionSlidersDrawTheirTrackAsFarAsTheKnobRuns)
{
    for (const char* file : {"UIData/MainMenus.mnu", "UIData/ReplayMenu.mnu"})
        CopyContent(file);
    // The pictures found by their bare names, as the game's scan of the menus' folders finds them.
    for (const char* picture : {"MenuArt_Slider_Track.tga", "MenuArt_Slider_Track_Focus.tga", "MenuArt_Button.tga",
                                "MenuArt_Button_Focus.tga", "MenuArt_Button_Down.tga",
                                "MenuArt_Check_Set.tga"})
        mFolder.Write(std::string("UIData/") + picture,
                      test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/Menu/Common/" + picture));
    Scan();
    const struct
    {
        const char* file;
        const char* page;
    } sliders[] = {{"UIData\\MainMenus.mnu", "REPLAY STUDIO PAGE"}, {"UIData\\ReplayMenu.mnu", "INGAME REPLAY PAGE"}};
    for (const auto& slider : sliders)
    {
        SCOPED_TRACE(slider.page);
        AppOptionsScreens menus;
        menus.SetMenuFile(slider.file);
        ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
        const Options_Page* page = menus.FindPage(slider.page);
        ASSERT_NE(page, nullptr);
        const Options_Gizmo* position = nullptr;
        for (const Options_Gizmo* gizmo = page->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
            if (gizmo->HasName("POSITION"))
                position = gizmo;
        ASSERT_NE(position, nullptr);
        const auto* knob = dynamic_cast<const Options_ReplayPositionSlider*>(position);
        ASSERT_NE(knob, nullptr);
        for (const int32_t state : {0, 1})
        {
            const Options_PictureFrames* track = position->GetFrameElement(state);
            ASSERT_NE(track, nullptr) << state;
            ASSERT_NE(track->mSurface, nullptr) << state;
            const int32_t drawn = std::min(track->GetWidth(), track->mSurface->mWidth);
            EXPECT_GE(position->mLeft + drawn, knob->GetPointX(1)) << "state " << state;
        }
    }
}

// The studio's pages as the player sees them: no control's picture is drawn wider or taller
// than the control (the transport's buttons took a menu button's, twice their width, and ran
// into each other and off the screen), and HIDE CONTROLS leaves the picture with only the
// position and the transport along the bottom.
TEST_F(ReplayMenuFileTest, TheStudiosControlsFitTheirPicturesAndHideToTheTransport)
{
    CopyContent("UIData/MainMenus.mnu");
    for (const char* picture : {"MenuArt_Slider_Track.tga", "MenuArt_Slider_Track_Focus.tga", "MenuArt_Button.tga",
                                "MenuArt_Button_Focus.tga", "MenuArt_Button_Down.tga", "MenuArt_Button_Disabled.tga",
                                "MenuArt_Check_Set.tga"})
        mFolder.Write(std::string("UIData/") + picture,
                      test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/Menu/Common/" + picture));
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    for (const char* name : {"REPLAY STUDIO PAGE", "REPLAY STUDIO MINI PAGE"})
    {
        SCOPED_TRACE(name);
        const Options_Page* page = menus.FindPage(name);
        ASSERT_NE(page, nullptr);
        int32_t controls = 0;
        for (const Options_Gizmo* gizmo = page->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        {
            const Options_PictureFrames* picture = gizmo->GetFrameElement(0);
            if (picture == nullptr || picture->mSurface == nullptr)
                continue;
            ++controls;
            EXPECT_LE(std::min(picture->GetWidth(), picture->mSurface->mWidth), gizmo->mRight - gizmo->mLeft)
                << gizmo->GetName();
            EXPECT_LE(std::min(picture->GetHeight(), picture->mSurface->mHeight), gizmo->mBottom - gizmo->mTop)
                << gizmo->GetName();
            // Minimised, every control stands in the band along the bottom.
            if (std::string(name) == "REPLAY STUDIO MINI PAGE")
            {
                EXPECT_GE(gizmo->mTop, 590) << gizmo->GetName();
            }
        }
        EXPECT_GT(controls, 6);
    }
    const auto* minimize = dynamic_cast<const Options_ReplayControlButton*>(menus.FindGizmo("MINIMIZE"));
    ASSERT_NE(minimize, nullptr);
    EXPECT_EQ(minimize->mKind, REPLAYCTL_MINIMIZE);
    // Escape on the minimised page is its own way back, a gizmo no other page has.
    const Options_Page* mini = menus.FindPage("REPLAY STUDIO MINI PAGE");
    ASSERT_NE(mini, nullptr);
    const char* back = mini->mEscTarget.c_str();
    const Options_Gizmo* found = menus.FindGizmo(back);
    ASSERT_NE(found, nullptr) << back;
    bool onThePage = false;
    for (const Options_Gizmo* gizmo = mini->mFirstGizmo; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
        onThePage = onThePage || gizmo == found;
    EXPECT_TRUE(onThePage) << back;
}

} // namespace
} // namespace qorv
