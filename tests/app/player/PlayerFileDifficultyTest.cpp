/*
 * Checks how a difficulty database limits a player's driving aids, raises the AI and damage
 * options, and how presets fill the race options. A test sets options on a fresh PlayerFile, loads
 * the sample database or a short text into gGameDatabase, calls an Apply method and looks at the
 * options and aid levels that result. The database, the season folder and the input controls are
 * global objects, so the fixture sets them up before each test and puts them back afterwards.
 * Options and control kinds must be set before the Apply call, which works from the values it
 * finds.
 */
#include "app/core/Config.h"
#include "app/input/HWInput.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using qorv::PlayerFile;

// A player file of its own, the game database emptied and the season folder and input
// kinds put back after each test.
class DifficultyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept as a string of its own, because tests point this folder elsewhere and TearDown
        // needs the earlier path.
        mSeasonFolder = qorv::gConfig.GetFolder(qorv::CONFIG_SEASONDIR);
        qorv::gGameDatabase.Clear();
        // Throttle and steering on a controller's axes unless a case says otherwise.
        qorv::gHWInput.Control(qorv::CF_ACCELERATE).mKind = qorv::HWControl::KIND_ANALOG;
        qorv::gHWInput.Control(qorv::CF_STEER_LEFT).mKind = qorv::HWControl::KIND_ANALOG;
    }
    void TearDown() override
    {
        qorv::gGameDatabase.Clear();
        qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, mSeasonFolder.c_str());
        // These controls get a default HWControl, not the state they had before SetUp.
        qorv::gHWInput.Control(qorv::CF_ACCELERATE) = qorv::HWControl{};
        qorv::gHWInput.Control(qorv::CF_STEER_LEFT) = qorv::HWControl{};
    }

    // The sample content's difficulty database.
    bool LoadSample()
    {
        qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR,
                                (std::string(CHICANE_SOURCE_DIR) + "/content/GameData/").c_str());
        // Besides loading, this call applies the difficulty at once: the sample test finds aids
        // and AI values changed without calling an Apply method itself.
        return mPlayer->LoadDifficultyDatabase();
    }

    // Goes straight to the database and not through LoadDifficultyDatabase, so nothing is applied
    // yet and the test has to call the Apply method it wants to check.
    void LoadText(const std::string& text)
    {
        const std::string path = mDir.Write("test.ddb", text);
        ASSERT_TRUE(qorv::gGameDatabase.Load(path.c_str(), nullptr));
    }

    test::TempDir mDir;
    std::unique_ptr<PlayerFile> mPlayer = std::make_unique<PlayerFile>();
    std::string mSeasonFolder;
};

TEST_F(DifficultyTest, WithoutDatabaseTheAidsAreThePlayersChoices)
{
    // The aid numbers passed to IsAidOn and GetAidLevel are not indices into mAidLevels: throttle
    // control is 0 here, but tests below find it at mAidLevels[2]. Steering help is 7 here and 0
    // there.
    mPlayer->DRIVEAIDS_steering_help.Set(1);
    mPlayer->DRIVEAIDS_throttle_control.Set(2);
    mPlayer->DRIVEAIDS_opposite_lock.Set(0);
    mPlayer->ApplyAidRestrictions(false);
    EXPECT_TRUE(mPlayer->IsAidOn(7));
    EXPECT_EQ(mPlayer->GetAidLevel(0), 2);
    EXPECT_TRUE(mPlayer->IsAidOff(6));
    // Numbers that name no aid.
    for (int32_t aid : {3, 4, 11, -1})
    {
        EXPECT_FALSE(mPlayer->IsAidOff(aid)) << aid;
        EXPECT_EQ(mPlayer->GetAidLevel(aid), 0);
        // With true as third argument the result is what the difficulty allows, whatever the
        // player chose. For a number that names no aid this is 3, though the level is 0.
        EXPECT_EQ(mPlayer->GetAidLevel(aid, nullptr, true), 3);
    }

    mPlayer->GAMEOPT_ai_driver_strength.Set(100);
    mPlayer->GAMEOPT_damage_multiplier.Set(0);
    // With false, values are only raised to a minimum, so 100 stays. With true, further down, they
    // are set to the minimum even when that lowers them, and 100 becomes 70.
    mPlayer->ApplyDifficultyAI(false);
    EXPECT_EQ(mPlayer->GAMEOPT_ai_driver_strength.Get(), 100);
    EXPECT_EQ(mPlayer->GAMEOPT_damage_multiplier.Get(), 0);
    mPlayer->ApplyDifficultyAI(true);
    // The difficulty's floor of 70 is the option's own minimum: the AI's strength scale, the
    // menus' "Easy" and their strength slider all start there, so it is stored as it is.
    EXPECT_EQ(mPlayer->GAMEOPT_ai_driver_strength.Get(), 70);
    EXPECT_EQ(mPlayer->GAMEOPT_damage_multiplier.Get(), 0);
}

TEST_F(DifficultyTest, SampleDatabaseRestrictsTheAids)
{
    test::BoxProbe probe;
    mPlayer->GAMEOPT_difficulty_type.Set(2);
    mPlayer->DRIVEAIDS_steering_help.Set(1);
    ASSERT_TRUE(LoadSample());
    EXPECT_EQ(probe.Count(), 0u);
    EXPECT_TRUE(mPlayer->IsAidOff(7));
    EXPECT_EQ(mPlayer->GetAidLevel(7), 0);
    // The allowance itself is 0, so the player's choice of 1 for steering help cannot count.
    EXPECT_EQ(mPlayer->GetAidLevel(7, nullptr, true), 0);
    // The Sim minimums raise the AI and the damage.
    EXPECT_EQ(mPlayer->GAMEOPT_ai_driver_strength.Get(), 100);
    EXPECT_EQ(mPlayer->GAMEOPT_damage_multiplier.Get(), 100);
    EXPECT_FLOAT_EQ(mPlayer->GAMEOPT_ai_realism.Get(), 0.9f);

    EXPECT_STREQ(mPlayer->GetDifficultyText(1, 0), "Pro");
    EXPECT_STREQ(mPlayer->GetDifficultyText(0, 2), "Forgiving opponents");
    EXPECT_STREQ(mPlayer->GetDifficultyText(-1, 1), "No driving aids");
    EXPECT_EQ(mPlayer->GetDifficultyText(1, 3), nullptr);
    // There is no level 9; the answer is "Sim", the name of the type set above. Asking does not
    // change that type.
    EXPECT_STREQ(mPlayer->GetDifficultyText(9, 0), "Sim");
    EXPECT_EQ(mPlayer->GAMEOPT_difficulty_type.Get(), 2);
}

TEST_F(DifficultyTest, AidLevelIsTheSmallerOfChoiceAndAllowance)
{
    // The text has a single difficulty, so type 0 selects it. It allows throttle control up to 1
    // and antilock brakes up to 2.
    LoadText("Difficulty\n{\n  Only\n  {\n    Assist\n    {\n      ThrottleControl = 1\n"
             "      AntilockBrakes = 2\n    }\n  }\n}\n");
    mPlayer->GAMEOPT_difficulty_type.Set(0);
    mPlayer->DRIVEAIDS_throttle_control.Set(2);
    mPlayer->DRIVEAIDS_antilock_brakes.Set(0);
    mPlayer->ApplyAidRestrictions(false);
    // Starts at 9, which no level here reaches, so a call that left it unwritten would be noticed.
    uint8_t out = 9;
    EXPECT_EQ(mPlayer->GetAidLevel(0, &out), 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(mPlayer->GetAidLevel(0, nullptr, true), 1);
    // The choice of 0 is below the allowance of 2, so 0 counts. The next call asks for the
    // allowance alone and gets 2.
    EXPECT_EQ(mPlayer->GetAidLevel(1), 0);
    EXPECT_EQ(mPlayer->GetAidLevel(1, &out, true), 2);
    EXPECT_EQ(out, 2);
}

TEST_F(DifficultyTest, DigitalControlsAddTheirRestrictions)
{
    ASSERT_TRUE(LoadSample());
    mPlayer->GAMEOPT_difficulty_type.Set(1);
    struct Case
    {
        int32_t throttleKind;
        int32_t steeringKind;
        uint8_t mouseSteering;
        int32_t throttleControl;
        int32_t steeringHelp;
    };
    // Throttle kind 2 brings throttle control to 1, and kinds 0 and 1 leave it at 2. Steering help
    // is 1 only in the third case, where the steering kind is 1; the last case has mouse steering
    // on and expects 0.
    for (const Case& c : {Case{2, 2, 0, 1, 0}, Case{0, 2, 0, 2, 0}, Case{1, 1, 0, 2, 1}, Case{2, 0, 1, 1, 0}})
    {
        qorv::gHWInput.Control(qorv::CF_ACCELERATE).mKind = c.throttleKind;
        qorv::gHWInput.Control(qorv::CF_STEER_LEFT).mKind = c.steeringKind;
        mPlayer->CONTROL_mouse_steering.Set(c.mouseSteering);
        mPlayer->ApplyAidRestrictions(false);
        EXPECT_EQ(mPlayer->mAidLevels[2], c.throttleControl) << c.throttleKind << c.steeringKind;
        EXPECT_EQ(mPlayer->mAidLevels[0], c.steeringHelp) << c.throttleKind << c.steeringKind;
    }
}

TEST_F(DifficultyTest, WriteBackStoresEveryAidButAutopit)
{
    ASSERT_TRUE(LoadSample());
    mPlayer->GAMEOPT_difficulty_type.Set(2);
    mPlayer->DRIVEAIDS_autopit.Set(1);
    mPlayer->DRIVEAIDS_stability_control.Set(1);
    mPlayer->DRIVEAIDS_throttle_control.Set(2);
    // True stores the limited levels in the player's own options. Throttle control, chosen as 2,
    // is itself 0 afterwards, while autopit keeps its 1.
    mPlayer->ApplyAidRestrictions(true);
    EXPECT_EQ(mPlayer->DRIVEAIDS_stability_control.Get(), 0);
    EXPECT_EQ(mPlayer->DRIVEAIDS_throttle_control.Get(), 0);
    EXPECT_EQ(mPlayer->DRIVEAIDS_autopit.Get(), 1);

    mPlayer->GAMEOPT_difficulty.Set(3);
    mPlayer->SetDifficultyType(0);
    // Choosing a difficulty type puts the preset level back to 0, the custom one.
    EXPECT_EQ(mPlayer->GAMEOPT_difficulty.Get(), 0);
    EXPECT_EQ(mPlayer->mAidLevels[8], 1);
}

TEST_F(DifficultyTest, AIStrengthStaysBetweenTheMinimumAnd120)
{
    struct Case
    {
        // Held as text, so that forms such as "1e39" and "nan" reach the database's own number
        // reading.
        const char* minimum;
        int32_t strength;
        int32_t expected;
    };
    for (const Case& c :
         {Case{"80", 130, 120}, Case{"150", 100, 120}, Case{"95", 90, 95}, Case{"85", 100, 100},
          // Beyond every limit is the most; no number is no minimum of its own.
          Case{"1e30", 100, 120}, Case{"1e39", 90, 120}, Case{"-1e39", 100, 100}, Case{"nan", 100, 100},
          Case{"inf", 85, 85}, Case{"9e3", 100, 120}})
    {
        // Emptied on each round, so that the one AIStrength in the database is that of the current
        // case.
        qorv::gGameDatabase.Clear();
        LoadText(std::string("AIStrength = ") + c.minimum + "\n");
        // Stored directly, so that a strength of 130 is not limited before ApplyDifficultyAI sees
        // it. With a minimum of 80 the result is 120, so the upper end is enforced as well as the
        // minimum.
        mPlayer->GAMEOPT_ai_driver_strength.mValue = c.strength;
        mPlayer->ApplyDifficultyAI(false);
        EXPECT_EQ(mPlayer->GAMEOPT_ai_driver_strength.Get(), c.expected) << c.minimum << " " << c.strength;
    }
    // Forced to their minimums, numbers far out of range stay within the options' limits.
    qorv::gGameDatabase.Clear();
    LoadText("AIStrength = 1e30\nDamage = 1e30\nAIRealism = 1e30\n");
    mPlayer->ApplyDifficultyAI(true);
    EXPECT_EQ(mPlayer->GAMEOPT_ai_driver_strength.Get(), 120);
    EXPECT_EQ(mPlayer->GAMEOPT_damage_multiplier.Get(), mPlayer->GAMEOPT_damage_multiplier.mMax);
    EXPECT_FLOAT_EQ(mPlayer->GAMEOPT_ai_realism.Get(), mPlayer->GAMEOPT_ai_realism.mMax);
    qorv::gGameDatabase.Clear();
    LoadText("Damage = 40\nAIRealism = 1.5\n");
    mPlayer->GAMEOPT_damage_multiplier.Set(10);
    mPlayer->GAMEOPT_ai_realism.Set(0.5f);
    // False is enough here, since both values lie below their minimums: 10 rises to 40 and 0.5 to
    // 1.5.
    mPlayer->ApplyDifficultyAI(false);
    EXPECT_EQ(mPlayer->GAMEOPT_damage_multiplier.Get(), 40);
    EXPECT_FLOAT_EQ(mPlayer->GAMEOPT_ai_realism.Get(), 1.5f);
}

TEST_F(DifficultyTest, QuickRacePresetsFillTheQuickRaceOptions)
{
    // The settings type is also the index into the option arrays, so a preset's results are looked
    // up under the same number.
    const int32_t q = qorv::SETTING_QUICKRACE;
    mPlayer->GAMEOPT_settings_type.Set(q);
    mPlayer->GAMEOPT_difficulty.Set(0);
    mPlayer->GAMEOPT_ai_driver_strength.Set(110);
    mPlayer->ApplyDifficultyPreset();
    EXPECT_EQ(mPlayer->GAMEOPT_opponents[q].Get(), 7);
    EXPECT_EQ(mPlayer->GAMEOPT_ai_driver_strength.Get(), 110);

    LoadText("Difficulty\n{\n  Easy\n  {\n    AIStrength = 90\n  }\n}\n");
    mPlayer->GAMEOPT_difficulty_type.Set(0);
    mPlayer->GAMEOPT_difficulty.Set(2);
    mPlayer->RACECOND_reconnaissance[q].Set(4);
    // Starts at 0 to make the change to 1 at level 2 visible. It is put back to 0 before level 4,
    // which must leave it alone.
    mPlayer->GAMEOPT_race_distance_in_laps.Set(0);
    mPlayer->ApplyDifficultyPreset();
    EXPECT_EQ(mPlayer->MECHFAIL_rate[q].Get(), 0);
    EXPECT_EQ(mPlayer->RACECOND_reconnaissance[q].Get(), 0);
    EXPECT_FLOAT_EQ(mPlayer->RACECOND_safetycar_thresh[q].Get(), 1.0f);
    EXPECT_EQ(mPlayer->RACECOND_weather[q].Get(), 1);
    EXPECT_EQ(mPlayer->GAMEOPT_race_distance_in_laps.Get(), 1);
    EXPECT_EQ(mPlayer->GAMEOPT_race_laps[q].Get(), 3);
    EXPECT_FLOAT_EQ(mPlayer->GAMEOPT_race_length[q].Get(), 0.15f);
    EXPECT_EQ(mPlayer->GAMEOPT_opponents[q].Get(), 5);
    EXPECT_EQ(mPlayer->GAMEOPT_fuel_mult[q].Get(), 1);
    EXPECT_EQ(mPlayer->GAMEOPT_quick_race_starting_pos.Get(), 4);
    // The strength drops from 110 to 90: a preset sets the AI to the difficulty's minimum and does
    // not merely raise it to that.
    EXPECT_EQ(mPlayer->GAMEOPT_ai_driver_strength.Get(), 90);

    mPlayer->GAMEOPT_difficulty.Set(4);
    mPlayer->GAMEOPT_race_distance_in_laps.Set(0);
    mPlayer->ApplyDifficultyPreset();
    EXPECT_EQ(mPlayer->GAMEOPT_race_distance_in_laps.Get(), 0);
    EXPECT_EQ(mPlayer->GAMEOPT_opponents[q].Get(), 13);
    EXPECT_EQ(mPlayer->GAMEOPT_quick_race_starting_pos.Get(), 9);
}

TEST_F(DifficultyTest, ChampionshipPresetsAndTheLevelsItRefuses)
{
    const int32_t c = qorv::SETTING_CHAMPIONSHIP;
    mPlayer->GAMEOPT_settings_type.Set(c);
    mPlayer->GAMEOPT_difficulty.Set(3);
    mPlayer->ApplyDifficultyPreset();
    EXPECT_EQ(mPlayer->GAMEOPT_opponents[c].Get(), 12);
    EXPECT_EQ(mPlayer->RACECOND_flag_rules[c].Get(), 2);
    EXPECT_EQ(mPlayer->GAMEOPT_fuel_mult[c].Get(), 1);

    for (int32_t difficulty : {0, 5})
    {
        // A new probe for each level, so that the count of one box belongs to this level alone.
        test::BoxProbe probe;
        mPlayer->GAMEOPT_difficulty.Set(difficulty);
        // Level 3 gave 12 opponents, so 20 still being there afterwards shows that a refused level
        // changes nothing.
        mPlayer->GAMEOPT_opponents[c].Set(20);
        mPlayer->ApplyDifficultyPreset();
        // An ASSERT, since Boxes()[0] is read next and must exist.
        ASSERT_EQ(probe.Count(), 1u);
        EXPECT_EQ(probe.Boxes()[0].text,
                  test::AssertBoxText(difficulty == 0 ? "Difficulty 0 (custom) is not allowed in championship"
                                                      : "Difficulty 5 is not allowed in championship"));
        EXPECT_EQ(probe.Boxes()[0].caption, "Break");
        EXPECT_EQ(mPlayer->GAMEOPT_opponents[c].Get(), 20);
    }
}

TEST_F(DifficultyTest, AMissingDatabaseIsSaidOnceWithoutABox)
{
    test::BoxProbe probe;
    // An empty directory stands in for the season folder. The slash is added because the path is
    // used as a prefix, as in LoadSample.
    qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, (mDir.Path() + "/").c_str());
    // googletest allows one capture of stderr at a time, so each must be ended by
    // GetCapturedStderr before the next begins.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mPlayer->LoadDifficultyDatabase());
    EXPECT_FALSE(mPlayer->LoadDifficultyDatabase());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(probe.Count(), 0u);
    EXPECT_NE(said.find("Could not find the difficulty database"), std::string::npos) << said;
    // The second search starts one character after the first hit, so it finds only a repeated
    // message. The check above has already made sure that there is a first one.
    EXPECT_EQ(said.find("Could not find", said.find("Could not find") + 1), std::string::npos) << said;
    EXPECT_EQ(qorv::gGameDatabase.Find("Difficulty"), nullptr);
    // Found again, and lost again: said again.
    EXPECT_TRUE(LoadSample());
    qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, (mDir.Path() + "/").c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mPlayer->LoadDifficultyDatabase());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not find"), std::string::npos);
}

} // namespace
