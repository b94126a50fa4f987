// The sample in-race replay menu as the HUD reads it in a session: the in-race replay's caption
// reads "UIData\ReplayMenu.mnu" through the game's manager and enters "INGAME REPLAY PAGE",
// whose buttons are the replay controls, along the border at the bottom of the screen.
#include "app/hud/TvOverlayCaption.h"
#include "app/replay/ReplayMan.h"
#include "app/ui/Options_Page.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/EscapeMenu.h"
#include "app/ui/pages/ReplayControls.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace qorv
