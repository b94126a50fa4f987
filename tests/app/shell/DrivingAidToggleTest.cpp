/*
 * Calls ToggleDrivingAid() on the profile's options and checks what each press leaves behind: the
 * value in the option and the text in the message centre. Both live in globals, gPlrFile and
 * gMessageCenter, so the fixture sets the aid levels and clears the messages before a test and
 * resets the profile's fields after it. Shown() gathers the live messages in index order and the
 * tests compare that whole list, so a leftover text fails a test just as a missing one does.
 */
#include "app/shell/DrivingAidToggle.h"

#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qorv;

namespace
{

// The texts the message centre shows.
std::vector<std::string> Shown()
{
    std::vector<std::string> texts;
    for (int32_t index = 0; index < MSG_MAXIMUM; ++index)
    {
        if (gMessageCenter.GetEntry(index).IsLive())
            texts.emplace_back(gMessageCenter.GetEntry(index).mText);
    }
    return texts;
}

class DrivingAidToggleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int32_t& level : gPlrFile.mAidLevels)
            level = 2;
        gMessageCenter.Clear();
    }
    void TearDown() override
    {
        for (int32_t index = 0; index < gPlrFile.mMasterList.Count(); ++index)
            gPlrFile.mMasterList.GetField(index)->Reset();
        gPlrFile.ApplyAidRestrictions(false);
        gMessageCenter.Clear();
    }
};

TEST_F(DrivingAidToggleTest, PressesStepThroughTheLevelsAndWrap)
{
    struct Case
    {
        int32_t aid;
        PFDataInt* option;
        int32_t highest;
        const char* label;
        std::vector<int32_t> stored;
        std::vector<std::string> texts;
    };
    // The stored value is not always the count of presses: the gearbox row goes from 0 to 3
    // although its highest level is 1. The damage rows read the other way round from the others
    // because the option holds invulnerability, so 1 shows "Damage: Off".
    const Case cases[] = {
        {0,
         &gPlrFile.DRIVEAIDS_throttle_control,
         2,
         "Traction Control:",
         {1, 2, 0},
         {"Traction Control: Low", "Traction Control: High", "Traction Control: Off"}},
        {3,
         &gPlrFile.DRIVEAIDS_shift_mode,
         1,
         "Automatic Gearbox:",
         {3, 0},
         {"Automatic Gearbox: On", "Automatic Gearbox: Off"}},
        {5, &gPlrFile.DRIVEAIDS_invulnerability, 1, "Damage:", {1, 0}, {"Damage: Off", "Damage: On"}},
        // The damage toggle never reaches a level without a text.
        {5, &gPlrFile.DRIVEAIDS_invulnerability, 2, "Damage:", {1, 0}, {"Damage: Off", "Damage: On"}},
        {7,
         &gPlrFile.DRIVEAIDS_steering_help,
         1,
         "Steering Help:",
         {1, 0},
         {"Steering Help: On", "Steering Help: Off"}},
    };
    for (const Case& c : cases)
    {
        c.option->Set(0);
        for (size_t press = 0; press < c.stored.size(); ++press)
        {
            ToggleDrivingAid(c.aid, *c.option, c.highest, c.label);
            EXPECT_EQ(c.option->Get(), c.stored[press]) << c.label << press;
            EXPECT_EQ(Shown(), (std::vector<std::string>{c.texts[press]})) << c.label << press;
        }
    }
}

TEST_F(DrivingAidToggleTest, AnAidTheDifficultySwitchesOffKeepsItsLevel)
{
    // Entry 2 of mAidLevels rules aid 0 here, so the two indices differ. With it at 0 a press
    // leaves the option at 1 and adds its text after the earlier message.
    gPlrFile.mAidLevels[2] = 0;
    gPlrFile.DRIVEAIDS_throttle_control.Set(1);
    gMessageCenter.PostMessage("Earlier", 3, MSG_DEFAULT_COLOUR, 5.0f);
    ToggleDrivingAid(0, gPlrFile.DRIVEAIDS_throttle_control, 2, "Traction Control:");
    EXPECT_EQ(gPlrFile.DRIVEAIDS_throttle_control.Get(), 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Earlier", "Traction Control: Disallowed"}));
}

} // namespace
