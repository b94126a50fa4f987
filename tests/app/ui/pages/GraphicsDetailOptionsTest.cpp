// The graphics detail boxes: each kind's option, level names, range and session lock; which
// steps turn the display preset to Custom; the special effects' four details; the display preset
// applied when chosen and only then, so a level changed by hand stays on the next frames; the
// shadow map's and the time scale's choices from the option's exact values; the warning look by
// the machine's detail ratings.
#include "app/ui/pages/GraphicsDetailOptions.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/player/PlayerFile.h"

#include "GizmoOfKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

// Runs boxes made by the application's factory against the global player file. A test puts a value
// in an option, drives the box with OnPageEnter, Step or RefreshValue, then compares the box's
// text with what the option now holds. The preset GAMEOPT_basic_display is a witness in most of
// the tests: it starts at a known level, and 0 afterwards means a step turned it to Custom. The
// fixture puts back only the game state; player file and config values carry over, so a test sets
// those it depends on first.
class GraphicsDetailOptionsTest : public ::testing::Test
{
protected:
    // gtest calls this even when an ASSERT has left the test early, so GSTATE_DYN never carries
    // over into the next test.
    void TearDown() override { gGameState.SetState(mSavedState); }
    // gtest builds a new fixture for each test, so this is read before the test body changes the
    // state.
    const int32_t mSavedState = gGameState.GetState();
};

TEST_F(GraphicsDetailOptionsTest, EachDetailBoxStepsItsOptionWithinItsRangeAndResetsThePresetWhenItBelongsToIt)
{
    struct Case
    {
        const char* name;
        PFDataInt* option;
        int32_t value;
        // The text for value. Equal numbers have different names in different boxes (3 is Full for
        // the player detail but High for the special effects), so each row spells out its own.
        const char* shown;
        // The text after one step up; the same as shown where the box or the option allows no
        // higher level.
        const char* afterUp;
        // Whether entering the page in GSTATE_DYN disables the box. In GSTATE_ENTER every row must
        // be enabled.
        bool locked;
        // Whether a step takes the display preset from 3 to 0, which is Custom.
        bool resets;
    };
    PlayerFile& f = gPlrFile;
    const Case cases[] = {
        {"APP_SpinBox_GraphOpt_PlayerDetail", &f.GRAPHIC_player_detail, 2, "High", "Full", true, true},
        {"APP_SpinBox_GraphOpt_OpponentDetail", &f.GRAPHIC_opponent_detail, 3, "Full", "Full", true, true},
        {"APP_SpinBox_Video_TrackDetail", &f.GRAPHIC_track_detail, 0, "Low", "Medium", true, true},
        // Its range ends at High although Full is named.
        {"APP_SpinBox_Video_TextureDetail", &f.GRAPHIC_texture_detail, 2, "High", "High", true, true},
        {"APP_SpinBox_GraphOpt_Shadows", &f.GRAPHIC_shadows, 4, "Full", "Full", true, true},
        {"APP_Spinbox_HeadlightEffect", &f.GRAPHIC_headlight_effects, 1, "Medium", "High", true, true},
        {"App_Spinbox_ReflectionEffects", &f.GRAPHIC_reflection_effects, 0, "OFF", "ON", false, true},
        {"App_Spinbox_Video_DrawDistance", &f.GRAPHIC_track_draw_distance, 3, "Very Far", "Very Far", true, false},
        // The option reaches 4; the box stops at Full (3).
        {"APP_SpinBox_GraphOpt_DustDetail", &f.GRAPHIC_dust_detail, 3, "Full", "Full", false, true},
        {"APP_SpinBox_GraphOpt_SmokeDetail", &f.GRAPHIC_smoke_detail, 1, "Medium", "High", false, true},
        {"APP_SpinBox_GraphOpt_SkidDetail", &f.GRAPHIC_skid_detail, 0, "Low", "Medium", false, true},
        {"APP_SpinBox_GraphOpt_ParticleDetail", &f.GRAPHIC_particle_detail, 2, "High", "Full", false, true},
        // The option's own limits hold it at 0.
        {"APP_SpinBox_GraphOpt_PitCrewAnimDetail", &f.GRAPHIC_pitcrew_detail, 0, "Low", "Low", false, true},
        {"APP_SpinBox_GraphOpt_PlacementMap", &f.GRAPHIC_automap, 0, "Off", "On", false, true},
        {"APP_SpinBox_GraphOpt_EnvironmentalMapping", &f.GRAPHIC_environment_map, 1, "On", "On", false, true},
        {"APP_SpinBox_GraphOpt_Groove", &f.GRAPHIC_groove, 0, "Off", "On", false, false},
        {"APP_SpinBox_GraphOpt_CockPit", &f.GRAPHIC_in_car_dash, 0, "OFF", "ON", false, true},
        {"APP_SpinBox_GraphOpt_MovingSWheel", &f.GRAPHIC_moving_steering_wheel, 1, "Low", "High", false, false},
        {"APP_SpinBox_GraphOpt_Specular", &f.GRAPHIC_specular, 0, "Off", "On", false, true},
        {"APP_SpinBox_GraphOpt_StartingView", &f.GRAPHIC_starting_view, 2, "Nose", "Swingman", false, true},
        {"APP_SpinBox_GraphOpt_SpecialFX", &f.GRAPHIC_special_fx, 3, "High", "Full", true, true},
        {"APP_SpinBox_GraphOpt_SkyBoxDetail", &f.GRAPHIC_skybox_detail, 1, "Low", "High", false, true},
        {"APP_SpinBox_GraphOpt_VisibleVehicles", &f.GRAPHIC_max_visible_vehicles, 103, "103", "104", false, false},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Options_VarSpinBox> box = test::MakeOfKind<Options_VarSpinBox>(c.name);
        // Leaves the whole test, not just this row, because the lines below dereference the box.
        ASSERT_NE(box, nullptr);
        c.option->Set(c.value);
        gGameState.SetState(GSTATE_DYN);
        box->UpdateLayout();
        box->OnPageEnter();
        EXPECT_EQ(box->IsDisabled(), c.locked) << c.name;
        gGameState.SetState(GSTATE_ENTER);
        // The same box enters again, so this also proves that a lock from the first entry is
        // lifted.
        box->OnPageEnter();
        EXPECT_FALSE(box->IsDisabled()) << c.name;
        EXPECT_EQ(test::ShownNextFrame(*box), c.shown) << c.name;
        // A step at the end still counts as the player's choice.
        gPlrFile.GAMEOPT_basic_display.Set(3);
        box->Step(true);
        EXPECT_EQ(test::ShownNextFrame(*box), c.afterUp) << c.name;
        // Shadows, for example, start at 4 and stay Full after the step, yet the preset must go
        // from 3 to 0. Groove moves from Off to On and must leave it at 3.
        EXPECT_EQ(gPlrFile.GAMEOPT_basic_display.Get(), c.resets ? 0 : 3) << c.name;
        // The ends hold.
        for (int32_t i = 0; i < 6; ++i)
            box->Step(true);
        // An upper bound and not an equality, since a box may stop below its option's maximum, as
        // the dust detail does at 3 of 4.
        EXPECT_LE(c.option->Get(), c.option->mMax) << c.name;
        EXPECT_NE(test::ShownNextFrame(*box), "") << c.name;
        // Many more steps than on the way up, because the visible vehicles count in single numbers
        // from above 100.
        for (int32_t i = 0; i < 200; ++i)
            box->Step(false);
        // Both the option and the box have a minimum, and the higher one decides where the steps
        // end.
        EXPECT_EQ(c.option->Get(), std::max(c.option->mMin, box->mMin)) << c.name;
    }
}

TEST_F(GraphicsDetailOptionsTest, TheLightingBoxShowsNothingAndItsArrowsChangeNothing)
{
    std::unique_ptr<Options_VarSpinBox> box = test::MakeOfKind<Options_VarSpinBox>("APP_SpinBox_GraphOpt_Lighting");
    ASSERT_NE(box, nullptr);
    // Any level but 0 will do: a reset to Custom would then be seen.
    gPlrFile.GAMEOPT_basic_display.Set(2);
    box->OnPageEnter();
    box->Step(true);
    EXPECT_EQ(test::ShownNextFrame(*box), "");
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_display.Get(), 2);
}

TEST_F(GraphicsDetailOptionsTest, SpecialEffectsOffZeroesTheFourDetailsAndFullLeavesThem)
{
    std::unique_ptr<Options_VarSpinBox> box = test::MakeOfKind<Options_VarSpinBox>("APP_SpinBox_GraphOpt_SpecialFX");
    PFDataInt* const details[] = {&gPlrFile.GRAPHIC_dust_detail, &gPlrFile.GRAPHIC_smoke_detail,
                                  &gPlrFile.GRAPHIC_skid_detail, &gPlrFile.GRAPHIC_particle_detail};
    struct Case
    {
        int32_t from;
        bool up;
        int32_t details; // -1: left as they were (3)
    };
    // From 1 down gives 0, Off, and zeroes the details; from 0 down nothing moves but they are
    // zeroed all the same. From 0 or 2 up gives 1 or 3, and both set the details to 1. From 3 up
    // gives 4, Full, which leaves them at 3, as does a further step at 4.
    const Case cases[] = {{1, false, 0}, {0, false, 0}, {0, true, 1}, {2, true, 1}, {3, true, -1}, {4, true, -1}};
    for (const Case& c : cases)
    {
        gPlrFile.GRAPHIC_special_fx.Set(c.from);
        // 3 is neither of the values a step writes (0 and 1), so a detail still at 3 was not
        // touched.
        for (PFDataInt* detail : details)
            detail->Set(3);
        gPlrFile.GAMEOPT_basic_display.Set(4);
        box->Step(c.up);
        for (PFDataInt* detail : details)
            EXPECT_EQ(detail->Get(), c.details < 0 ? 3 : c.details) << c.from << (c.up ? " up" : " down");
        // Holds for the steps that cannot move too, 0 down and 4 up.
        EXPECT_EQ(gPlrFile.GAMEOPT_basic_display.Get(), 0);
    }
    gPlrFile.GRAPHIC_special_fx.Set(1);
    box->Step(false);
    EXPECT_EQ(test::ShownNextFrame(*box), "Off");
}

TEST_F(GraphicsDetailOptionsTest, TheDisplayPresetIsAppliedWhenChosenAndHandChangesStayOnTheNextFrames)
{
    std::unique_ptr<Options_VarSpinBox> preset = test::MakeOfKind<Options_VarSpinBox>("APP_SpinBox_GameOpt_BasicDisplay");
    ASSERT_NE(preset, nullptr);
    gGameState.SetState(GSTATE_DYN);
    preset->UpdateLayout();
    preset->OnPageEnter();
    EXPECT_TRUE(preset->IsDisabled());
    gGameState.SetState(GSTATE_ENTER);
    preset->OnPageEnter();
    // Custom is never chosen with the arrows; Low .. Full are, each applied at once.
    struct Step
    {
        int32_t from;
        bool up;
        const char* shown;
        // The shadow level the chosen preset must have written, taken as the sign that it was
        // applied.
        int32_t shadows;
    };
    // From Custom both arrows lead to Low. Low down and Full up stay where they are but still
    // apply the preset: the shadows go from 0 to 1 and from 0 to 4.
    const Step steps[] = {{0, true, "Low", 1}, {0, false, "Low", 1}, {1, false, "Low", 1},
                          {2, true, "High", 3}, {4, true, "Full", 4}, {4, false, "High", 3}};
    for (const Step& s : steps)
    {
        gPlrFile.GAMEOPT_basic_display.Set(s.from);
        // No preset in the table gives 0, so the level checked below can only come from this step.
        gPlrFile.GRAPHIC_shadows.Set(0);
        preset->Step(s.up);
        EXPECT_EQ(test::ShownNextFrame(*preset), s.shown) << s.from;
        EXPECT_EQ(gPlrFile.GRAPHIC_shadows.Get(), s.shadows) << s.from;
    }
    // High chosen, then Low on the shadows: the preset shows Custom and is not applied again.
    std::unique_ptr<Options_VarSpinBox> shadows = test::MakeOfKind<Options_VarSpinBox>("APP_SpinBox_GraphOpt_Shadows");
    // The last case left High with shadows at 3, so two steps down give 1, Low. The first of them
    // already turns the preset to Custom.
    shadows->Step(false);
    shadows->Step(false);
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        // The preset is refreshed before the shadows are read, so a preset applied again by the
        // frame would show in the next line.
        EXPECT_EQ(test::ShownNextFrame(*preset), "Custom");
        EXPECT_EQ(test::ShownNextFrame(*shadows), "Low");
    }
    // The boxes no preset holds change nothing of it, and their levels stay frame after frame.
    gPlrFile.GAMEOPT_basic_display.Set(1);
    // Reaches Medium by a step from 1, so that the preset is really applied and not merely stored.
    preset->Step(true);
    ASSERT_EQ(test::ShownNextFrame(*preset), "Medium");
    for (const char* name : {"App_Spinbox_Video_DrawDistance", "APP_SpinBox_GraphOpt_Groove",
                             "APP_SpinBox_GraphOpt_MovingSWheel", "APP_SpinBox_GraphOpt_VisibleVehicles"})
    {
        std::unique_ptr<Options_VarSpinBox> box = test::MakeOfKind<Options_VarSpinBox>(name);
        box->Step(false);
        // Whatever level the step down gave is the reference; only its staying the same matters
        // here.
        const std::string level = test::ShownNextFrame(*box);
        for (int32_t frame = 0; frame < 3; ++frame)
        {
            EXPECT_EQ(test::ShownNextFrame(*preset), "Medium") << name;
            EXPECT_EQ(test::ShownNextFrame(*box), level) << name;
        }
    }
    // A level the preset holds, changed by anything but a box, is not put back by the frames.
    gPlrFile.GRAPHIC_texture_detail.Set(0);
    for (int32_t frame = 0; frame < 3; ++frame)
        preset->RefreshValue();
    EXPECT_EQ(gPlrFile.GRAPHIC_texture_detail.Get(), 0);
}

TEST_F(GraphicsDetailOptionsTest, TheWarningLookFollowsTheMachinesDetailRatings)
{
    gConfig.mObjDetail = 1;
    gConfig.mTexDetail = 0;
    struct Case
    {
        const char* name;
        PFDataInt* option;
        int32_t plain;   // the highest level in the normal look
    };
    const Case cases[] = {
        {"APP_SpinBox_Video_TrackDetail", &gPlrFile.GRAPHIC_track_detail, 1},
        {"APP_SpinBox_GraphOpt_PlayerDetail", &gPlrFile.GRAPHIC_player_detail, 2},
        {"APP_SpinBox_Video_TextureDetail", &gPlrFile.GRAPHIC_texture_detail, 1},
        {"APP_SpinBox_GameOpt_BasicDisplay", &gPlrFile.GAMEOPT_basic_display, 2},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Options_VarSpinBox> box = test::MakeOfKind<Options_VarSpinBox>(c.name);
        // Checking the highest normal level and then the one above it pins the limit from both
        // sides: the track detail is normal at 1 and warns at 2.
        c.option->Set(c.plain);
        box->RefreshValue();
        EXPECT_EQ(box->mValueFont, 0) << c.name;
        c.option->Set(c.plain + 1);
        // The font is chosen on refresh, so the changed option needs another one before the check.
        box->RefreshValue();
        EXPECT_EQ(box->mValueFont, Options_VarSpinBox::kWarningFont) << c.name;
    }
}

TEST_F(GraphicsDetailOptionsTest, TheShadowMapShowsOnlyItsExactSizesAndAStepThatMovesResetsThePreset)
{
    std::unique_ptr<Options_VarSpinBox> box = test::MakeOfKind<Options_VarSpinBox>("App_SpinboxShadowMapSize");
    // 2.5 is none of the map's sizes, and such a value shows as LOW.
    gPlrFile.GRAPHIC_shadow_map_size.Set(2.5f);
    gGameState.SetState(GSTATE_DYN);
    box->OnPageEnter();
    EXPECT_TRUE(box->IsDisabled());
    gGameState.SetState(GSTATE_ENTER);
    // No page entry follows the change of state: the frame's refresh alone must lift the lock
    // checked next.
    EXPECT_EQ(test::ShownNextFrame(*box), "LOW");
    EXPECT_FALSE(box->IsDisabled());
    gPlrFile.GAMEOPT_basic_display.Set(3);
    box->Step(true);
    // The step counts from the LOW shown, not from the stored 2.5, so going up lowers the number
    // to 1.
    EXPECT_FLOAT_EQ(gPlrFile.GRAPHIC_shadow_map_size.Get(), 1.0f);
    EXPECT_EQ(test::ShownNextFrame(*box), "MEDIUM");
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_display.Get(), 0);
    // The lowest size, -1, is kept at the option's minimum and reads back as LOW.
    box->Step(false);
    EXPECT_EQ(test::ShownNextFrame(*box), "LOW");
    for (int32_t i = 0; i < 4; ++i)
        box->Step(true);
    EXPECT_FLOAT_EQ(gPlrFile.GRAPHIC_shadow_map_size.Get(), 3.0f);
    gPlrFile.GAMEOPT_basic_display.Set(3);
    box->Step(true);
    EXPECT_EQ(test::ShownNextFrame(*box), "FULL");
    // Unlike the level boxes above, where a step at the end resets the preset without moving.
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_display.Get(), 3) << "no move, no reset";
}

TEST_F(GraphicsDetailOptionsTest, ATimeScaleOfNoChoiceShowsCustomWhichTheArrowsNeverComeBackTo)
{
    std::unique_ptr<Options_VarSpinBox> box = test::MakeOfKind<Options_VarSpinBox>("App_SpinboxLightingAcceleration");
    gPlrFile.RACECOND_time_scale_factor.Set(5.0f);
    gGameState.SetState(GSTATE_DYN);
    box->OnPageEnter();
    EXPECT_TRUE(box->IsDisabled());
    // Read without a refresh, so the page entry itself must have set the text.
    EXPECT_EQ(box->GetText(), std::string("Custom"));
    gGameState.SetState(GSTATE_ENTER);
    // 5 matches no choice, and a step down from Custom goes to the first one, 1, not to the
    // nearest below.
    box->Step(false);
    EXPECT_FLOAT_EQ(gPlrFile.RACECOND_time_scale_factor.Get(), 1.0f);
    EXPECT_EQ(test::ShownNextFrame(*box), "RealTime");
    box->Step(false);
    EXPECT_EQ(test::ShownNextFrame(*box), "RealTime");
    // Steps from RealTime: 1 to 2, 10 and 60, and the fourth holds at 60. Custom must not turn up
    // past either end.
    const char* const up[] = {"2x", "10x", "60x", "60x"};
    const float factors[] = {2.0f, 10.0f, 60.0f, 60.0f};
    for (int32_t i = 0; i < 4; ++i)
    {
        box->Step(true);
        EXPECT_EQ(test::ShownNextFrame(*box), up[i]);
        EXPECT_FLOAT_EQ(gPlrFile.RACECOND_time_scale_factor.Get(), factors[i]);
    }
    // A factor set elsewhere shows on the next frame.
    gPlrFile.RACECOND_time_scale_factor.Set(30.0f);
    // 30 lies between the choices 10 and 60; only an exact match gets a choice's name.
    EXPECT_EQ(test::ShownNextFrame(*box), "Custom");
}

} // namespace
} // namespace qorv
