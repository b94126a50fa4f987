// The driving aid widgets over the global profile and a difficulty database of the test's own:
// "Shift Mode" switched between 0 and 3, a level box held to the level the restrictions allow,
// an aid they forbid disabled and shown off whatever is stored (the arcade box of the same
// option staying enabled), and which boxes make the difficulty Custom.
#include "app/ui/pages/DrivingAidWidgets.h"

#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "framework/RepeatedFailure.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Builds the spin boxes directly from their kind numbers and compares three things: the text
// shown, the option stored in gPlrFile and whether the box is disabled. Restrict writes a small
// difficulty tree into gGameDatabase and has gPlrFile take its limits from it, and a box then
// meets those limits in RefreshValue or Step. The options, the database and the limits are global,
// so they are reset both before and after a test.
class DrivingAidWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gPlrFile.mMasterList.ResetAll();
        gGameDatabase.Clear();
        gPlrFile.ApplyAidRestrictions(false);
    }
    void TearDown() override
    {
        gGameDatabase.Clear();
        gPlrFile.mMasterList.ResetAll();
        gPlrFile.ApplyAidRestrictions(false);
    }
    // The current difficulty type's assists: this aid alone is restricted.
    void Restrict(const char* aid, const char* level)
    {
        // Emptying the database first makes a second Restrict replace the earlier one, so a test
        // can forbid one aid and then another.
        gGameDatabase.Clear();
        DataNode* difficulty = gGameDatabase.AddNode("Difficulty", nullptr, nullptr, nullptr);
        DataNode* entry = gGameDatabase.AddNode("Arcade", nullptr, nullptr, difficulty);
        DataNode* assist = gGameDatabase.AddNode("Assist", nullptr, nullptr, entry);
        gGameDatabase.AddNode(aid, level, nullptr, assist);
        gPlrFile.GAMEOPT_difficulty_type.Set(0);
        // The limits are applied only once the tree is complete and the difficulty type is set,
        // since both decide which entry counts.
        gPlrFile.ApplyAidRestrictions(false);
    }
};

TEST_F(DrivingAidWidgetsTest, ShiftModeSwitchesBetweenNoneAndThree)
{
    for (int32_t kind : {282, 650})
    {
        // None of these starts is 0 or 3, yet each shows ON. From 2, a step up stores 3 and still
        // shows ON, and a step down then stores 0 and shows OFF.
        for (int32_t start : {1, 2, 4})
        {
            gPlrFile.DRIVEAIDS_shift_mode.Set(start);
            Options_AidSwitchSpinBox box(kind);
            box.RefreshValue();
            std::vector<std::string> shown{box.GetText()};
            box.Step(true);
            EXPECT_EQ(gPlrFile.DRIVEAIDS_shift_mode.Get(), 3) << kind << " from " << start;
            shown.push_back(box.GetText());
            box.Step(false);
            EXPECT_EQ(gPlrFile.DRIVEAIDS_shift_mode.Get(), 0);
            shown.push_back(box.GetText());
            EXPECT_EQ(shown, (std::vector<std::string>{"ON", "ON", "OFF"})) << kind << " from " << start;
        }
    }
    gPlrFile.DRIVEAIDS_auto_reverse.Set(0);
    Options_AidSwitchSpinBox reverse(275);
    reverse.Step(true);
    reverse.Step(true);
    reverse.Step(true);
    // Three steps up from 0 would reach 3 if this box used the shift mode's values.
    EXPECT_EQ(gPlrFile.DRIVEAIDS_auto_reverse.Get(), 1) << "the others switch 0 and 1";
}

TEST_F(DrivingAidWidgetsTest, ALevelBoxIsHeldToTheLevelTheRestrictionsAllow)
{
    gPlrFile.DRIVEAIDS_antilock_brakes.Set(2);
    Restrict("AntilockBrakes", "1");
    Options_AidLevelSpinBox box(272);
    // The refresh lowers the stored option itself from 2 to 1, not just the text.
    box.RefreshValue();
    EXPECT_FALSE(box.IsDisabled());
    EXPECT_STREQ(box.GetText(), "Low");
    EXPECT_EQ(gPlrFile.DRIVEAIDS_antilock_brakes.Get(), 1);

    // A difficulty other than 0 is set first, so that the change to Custom can be seen.
    gPlrFile.GAMEOPT_difficulty.Set(2);
    box.Step(false);
    EXPECT_EQ(gPlrFile.DRIVEAIDS_antilock_brakes.Get(), 0);
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 0) << "a level box makes the difficulty Custom";
}

TEST_F(DrivingAidWidgetsTest, AnAidTheRestrictionsForbidIsDisabledAndShownOff)
{
    gPlrFile.DRIVEAIDS_steering_help.Set(1);
    gPlrFile.DRIVEAIDS_throttle_control.Set(2);
    Restrict("SteeringHelp", "0");
    Options_AidSwitchSpinBox steering(281);
    steering.RefreshValue();
    EXPECT_TRUE(steering.IsDisabled());
    EXPECT_STREQ(steering.GetText(), "OFF");
    gPlrFile.GAMEOPT_difficulty.Set(2);
    steering.Step(true);
    EXPECT_EQ(gPlrFile.DRIVEAIDS_steering_help.Get(), 1) << "a disabled box changes nothing";

    // The arcade box of the same option asks nothing of the restrictions.
    Options_AidSwitchSpinBox arcade(649);
    arcade.RefreshValue();
    EXPECT_FALSE(arcade.IsDisabled());
    EXPECT_STREQ(arcade.GetText(), "ON");
    // A step up from 1 gives 0: the switch goes round instead of stopping at its end.
    arcade.Step(true);
    EXPECT_EQ(gPlrFile.DRIVEAIDS_steering_help.Get(), 0);
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 2) << "switch boxes leave the difficulty";

    // The throttle aid still holds the 2 stored at the start, so "Off" comes from the restriction.
    Restrict("ThrottleControl", "0");
    Options_AidLevelSpinBox throttle(283);
    throttle.RefreshValue();
    EXPECT_TRUE(throttle.IsDisabled());
    EXPECT_STREQ(throttle.GetText(), "Off");
}

TEST_F(DrivingAidWidgetsTest, ASwitchBoxOfAKindWithoutAnOptionIsReportedOnce)
{
    // Ends any earlier reporting session, so that a failure already reported elsewhere cannot keep
    // this one silent.
    RepeatedFailure::EndSession({});
    test::BoxProbe probe;
    Options_AidSwitchSpinBox box(274);
    for (int32_t frame = 0; frame < 3; ++frame)
        box.RefreshValue();
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("mGameVarPtr != 0"));
}

} // namespace
} // namespace qorv
