// The view and cockpit options: the mirror mode from the two mirror options, the head-up display's
// ends, world movement beyond the spin box's range, the share sliders' texts and ignored keys, the
// level-of-detail slider locked during a session, and the cockpit's on/off table.
#include "app/ui/pages/ViewOptions.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"

#include "GizmoOfKind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qorv
{
namespace
{

// The mode shown is derived from two stored options, with the virtual one winning when both are
// on. Each row sets a pair, checks the text, steps once, then checks the pair and the text again.
TEST(ViewOptions, TheMirrorModeComesFromBothMirrorOptionsAndStepsThroughOffRealVirtual)
{
    auto box = test::MakeOfKind<Options_MirrorModeSpinBox>("APP_SPINBOX_VIRTUALMIRROR");
    ASSERT_NE(box, nullptr);
    struct Case
    {
        int32_t rearview;
        uint8_t virtualMirrors;
        const char* shown;
        bool up;
        int32_t rearviewAfter;
        uint8_t virtualAfter;
        const char* after;
    };
    // Row one starts at 1/1, shows VIRTUAL, and a step down clears only the virtual option,
    // leaving 1/0 as REAL. Row two steps up from 1/0 to 0/1, so the real mirror goes off as the
    // virtual one comes on. Down from OFF and up from VIRTUAL stay put: the order has ends and
    // does not wrap.
    const Case cases[] = {
        {1, 1, "VIRTUAL", false, 1, 0, "REAL"}, {1, 0, "REAL", true, 0, 1, "VIRTUAL"},
        {0, 0, "OFF", false, 0, 0, "OFF"},      {0, 1, "VIRTUAL", true, 0, 1, "VIRTUAL"},
        {0, 0, "OFF", true, 1, 0, "REAL"},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GRAPHIC_rearview.Set(c.rearview);
        gPlrFile.GAMEOPT_virtual_mirrors.Set(c.virtualMirrors);
        EXPECT_EQ(test::ShownNextFrame(*box), c.shown);
        box->Step(c.up);
        EXPECT_EQ(gPlrFile.GRAPHIC_rearview.Get(), c.rearviewAfter) << c.shown;
        EXPECT_EQ(gPlrFile.GAMEOPT_virtual_mirrors.Get(), c.virtualAfter) << c.shown;
        EXPECT_EQ(test::ShownNextFrame(*box), c.after) << c.shown;
    }
    // The game state is global, so it is put back afterwards. The check between is an EXPECT,
    // which does not leave the test on failure, so the restore still runs.
    const int32_t saved = gGameState.GetState();
    gGameState.SetState(GSTATE_DYN);
    box->OnPageEnter();
    EXPECT_TRUE(box->IsDisabled());
    gGameState.SetState(saved);
}

TEST(ViewOptions, TheHeadUpDisplayStopsAtItsEnds)
{
    auto box = test::MakeOfKind<Options_HUDSpinBox>("APP_SPINBOX_HEADSUPDISPLAY");
    ASSERT_NE(box, nullptr);
    // Indexed by the stored value, so the order matters: 1 is FULL and 2 is MINIMAL.
    const char* const names[] = {"NONE", "FULL", "MINIMAL"};
    for (int32_t hud = 0; hud <= 2; ++hud)
    {
        gPlrFile.GRAPHIC_hud.Set(hud);
        EXPECT_EQ(test::ShownNextFrame(*box), names[hud]);
    }
    // The loop left the option at 2, its upper end, so this step must change nothing.
    box->Step(true);
    EXPECT_EQ(gPlrFile.GRAPHIC_hud.Get(), 2);
    // Three steps from 2 go 1, 0, 0; the third shows that the lower end holds.
    box->Step(false);
    box->Step(false);
    box->Step(false);
    EXPECT_EQ(gPlrFile.GRAPHIC_hud.Get(), 0);
    EXPECT_EQ(test::ShownNextFrame(*box), "NONE");
}

TEST(ViewOptions, WorldMovementBeyondTheSpinBoxsRangeShowsAsItIsAndStepsBackIntoIt)
{
    auto spin = test::MakeOfKind<Options_ViewShareSpinBox>("APP_WORLDMOVEMENT_SPINBOX");
    auto slider = test::MakeOfKind<Options_ViewShareSlider>("App_WorldMovement_Slider");
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(slider, nullptr);
    // 1.5 lies above the range and is shown unclamped as 150%. The step up then brings it down to
    // the upper end, 1.0, rather than further away.
    gPlrFile.GRAPHIC_world_movement.Set(1.5f);
    EXPECT_EQ(test::ShownNextFrame(*spin), "150%");
    slider->Update();
    EXPECT_STREQ(slider->mCaption2.c_str(), "150%");
    spin->Step(true);
    EXPECT_FLOAT_EQ(gPlrFile.GRAPHIC_world_movement.Get(), 1.0f);
    EXPECT_EQ(test::ShownNextFrame(*spin), "100%");
    // The text follows the option on the next frame, knob moved or not.
    gPlrFile.GRAPHIC_world_movement.Set(0.25f);
    slider->Update();
    EXPECT_STREQ(slider->mCaption2.c_str(), "25%");
    // Both arrow keys are passed at once, and the false result means that the slider takes
    // neither.
    const uint16_t keys[] = {Options_ValueSlider::kLeftKey, Options_ValueSlider::kRightKey};
    EXPECT_FALSE(slider->OnKeys(keys, 2));
    // The head and look-ahead twins edit their own options.
    auto head = test::MakeOfKind<Options_ViewShareSpinBox>("APP_SPINBOX_GRAPHOPT_HEADPHYSICS");
    auto look = test::MakeOfKind<Options_ViewShareSlider>("APP_Slider_GraphOpt_LookaheadAngle");
    // Addresses are compared, not values, because two different options could hold equal numbers.
    EXPECT_EQ(head->GetTarget(), &gPlrFile.GRAPHIC_head_physics.mValue);
    EXPECT_EQ(look->GetBoundValue(), &gPlrFile.GRAPHIC_lookahead_angle.mValue);
}

TEST(ViewOptions, TheDetailMultiplierShowsItsPercentAndIsLockedDuringASession)
{
    auto slider = test::MakeOfKind<Options_LODMultiplierSlider>("App_Slider_LOD_Multiplier");
    ASSERT_NE(slider, nullptr);
    slider->Update();
    EXPECT_STREQ(slider->mCaption2.c_str(), "100%");
    const int32_t saved = gGameState.GetState();
    // The lock is decided in OnPageEnter, so the page is entered again after each state change.
    // The second entry shows that the same slider is released once the state is no longer
    // GSTATE_DYN.
    gGameState.SetState(GSTATE_DYN);
    slider->OnPageEnter();
    EXPECT_EQ(slider->mActive, 0);
    gGameState.SetState(GSTATE_ENTER);
    slider->OnPageEnter();
    EXPECT_EQ(slider->mActive, 1);
    gGameState.SetState(saved);
}

TEST(ViewOptions, EachCockpitOnOffKindTurnsItsOwnOptionOver)
{
    PlayerFile& f = gPlrFile;
    struct Case
    {
        const char* name;
        PFDataBool* option;
    };
    // All these names create the same class, so the name alone picks the option; a new kind needs
    // its own row here.
    const Case cases[] = {
        {"APP_SPINBOX_PITEXITMARKERS", &f.DRIVEAIDS_pit_direction_indicator},
        {"APP_SPINBOX_CORNERMARKERS", &f.DRIVEAIDS_corner_markers},
        {"APP_SPINBOX_DRIVER_ANIMATIONS", &f.GRAPHIC_driver_animations},
        {"APP_SPINBOX_TRACK_ANIMATIONS", &f.GRAPHIC_track_animations},
        {"APP_SPINBOX_VISIBLESTEERINGWHEEL", &f.GRAPHIC_steering_wheel_visible_in_cockpit},
        {"APP_SPINBOX_WINDSCREEN", &f.GRAPHIC_windscreen_dirt_buildup},
        {"APP_SPINBOX_VERTEXDAMAGE", &f.GAMEOPT_vertex_damage},
        {"App_SpinBox_DataDash", &f.GRAPHIC_show_lcd_in_cockpit},
        {"APP_SPINBOX_HIGHRES", &f.GRAPHIC_livery_ultrarez},
        {"APP_SPINBOX_COCKPIT_HIGHRES", &f.GRAPHIC_cockpit_ultrarez},
        {"APP_SPINBOX_HDWHEELS", &f.GRAPHIC_high_detail_wheels},
    };
    for (const Case& c : cases)
    {
        auto box = test::MakeOfKind<Options_ViewOnOffSpinBox>(c.name);
        ASSERT_NE(box, nullptr);
        // Starting from 0 makes the later 1 proof that the step reached this row's option,
        // whatever value it held before.
        c.option->mValue = 0;
        box->OnPageEnter();
        // The text is read straight after entering the page, with no frame run in between, so
        // OnPageEnter itself must fill it.
        EXPECT_EQ(std::string(box->GetText()), "OFF") << c.name;
        box->Step(true);
        EXPECT_EQ(c.option->mValue, 1) << c.name;
        EXPECT_EQ(test::ShownNextFrame(*box), "ON") << c.name;
    }
}

} // namespace
} // namespace qorv
