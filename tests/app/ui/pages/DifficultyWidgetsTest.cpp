// The difficulty widgets over the global profile: the mode buttons out of the type order, the
// level buttons, the AI boxes' step tables (Easy's 70 kept through a profile's save and read),
// the database's realism floor on the next frame, a slider press making the level Custom, and
// the type box keeping a Custom level's values on page entry while a step applies the type.
#include "app/ui/pages/DifficultyWidgets.h"

#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/support/ProfileFixture.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

class DifficultyWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gPlrFile.mMasterList.ResetAll();
        gGameDatabase.Clear();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    }
    void TearDown() override
    {
        gGameDatabase.Clear();
        gPlrFile.mMasterList.ResetAll();
        gPlrFile.ApplyAidRestrictions(false);
    }
    // Difficulty types 0 to 2, each with the AI strength floor given.
    void AddTypes(const char* strength0, const char* strength1, const char* strength2)
    {
        DataNode* difficulty = gGameDatabase.AddNode("Difficulty", nullptr, nullptr, nullptr);
        for (const char* strength : {strength0, strength1, strength2})
        {
            DataNode* entry = gGameDatabase.AddNode("Type", nullptr, nullptr, difficulty);
            gGameDatabase.AddNode("AIStrength", strength, nullptr, entry);
        }
    }
};

TEST_F(DifficultyWidgetsTest, TheButtonsChooseTheirTypeAndLevelAndLetTheirActionsRun)
{
    struct Case
    {
        int32_t kind;
        int32_t type;
    };
    for (const Case& c : {Case{622, 0}, Case{623, 2}, Case{624, 1}})
    {
        Options_DifficultyModeButton button(c.kind);
        EXPECT_EQ(button.PreRelease(), 0);
        EXPECT_EQ(gPlrFile.GAMEOPT_difficulty_type.Get(), c.type) << c.kind;
    }
    for (int32_t level = 1; level <= 4; ++level)
    {
        Options_DifficultyLevelButton button(627 + level);
        EXPECT_EQ(button.PreRelease(), 0);
        EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), level);
    }
}

TEST_F(DifficultyWidgetsTest, TheAIBoxesStepThroughTheirTables)
{
    struct Case
    {
        float realism;
        const char* shown;
    };
    Options_AIRealismSpinBox realism;
    for (const Case& c : {Case{0.0f, "Timid"}, Case{0.7f, "Timid"}, Case{0.85f, "Clean"}, Case{1.0f, "Real"},
                          Case{1.1f, "Angry"}, Case{1.3f, "Angry"}, Case{2.0f, "Psychotic"}})
    {
        gPlrFile.GAMEOPT_ai_realism.Set(c.realism);
        realism.RefreshValue();
        EXPECT_STREQ(realism.GetText(), c.shown) << c.realism;
    }
    gPlrFile.GAMEOPT_ai_realism.Set(1.1f);
    realism.Step(false);
    EXPECT_FLOAT_EQ(gPlrFile.GAMEOPT_ai_realism.Get(), 1.0f);
    EXPECT_STREQ(realism.GetText(), "Real");
    realism.Step(true);
    realism.Step(true);
    realism.Step(true);
    EXPECT_FLOAT_EQ(gPlrFile.GAMEOPT_ai_realism.Get(), 2.0f) << "Psychotic is the last step";

    Options_AIStrengthSpinBox strength;
    for (bool increase : {true, false})
    {
        gPlrFile.GAMEOPT_ai_driver_strength.Set(90);
        gPlrFile.GAMEOPT_difficulty.Set(2);
        strength.RefreshValue();
        EXPECT_STREQ(strength.GetText(), "Custom");
        strength.Step(increase);
        EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), 70) << increase;
        EXPECT_STREQ(strength.GetText(), "Easy");
        EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 0) << "a value chosen by hand makes the level Custom";
    }
    const int32_t steps[] = {85, 95, 100, 110, 110};
    for (int32_t expected : steps)
    {
        strength.Step(true);
        EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), expected);
    }
}

TEST_F(DifficultyWidgetsTest, EasysSeventyIsKeptThroughTheProfilesSaveAndRead)
{
    // No difficulty database in the test's folders: reading the profile says so, and no floor
    // above 70 applies.
    test::BoxProbe probe;
    test::TempDir dir;
    PlayerFile saved;
    test::ProfileFixture profile(dir.Path(), saved);
    gPlrFile.GAMEOPT_ai_driver_strength.Set(85);
    Options_AIStrengthSpinBox strength;
    strength.Step(false);
    saved.GAMEOPT_ai_driver_strength.Set(gPlrFile.GAMEOPT_ai_driver_strength.Get());
    ASSERT_EQ(saved.Save(), 0);
    PlayerFile read;
    ASSERT_EQ(read.Load("Tester"), 0);
    EXPECT_EQ(read.GAMEOPT_ai_driver_strength.Get(), 70);
}

TEST_F(DifficultyWidgetsTest, TheDatabasesRealismFloorRaisesTheValueOnTheNextFrame)
{
    gGameDatabase.AddNode("AIRealism", "1.3", nullptr, nullptr);
    gPlrFile.GAMEOPT_ai_realism.Set(0.7f);
    Options_AIRealismSpinBox realism;
    realism.RefreshValue();
    EXPECT_FLOAT_EQ(gPlrFile.GAMEOPT_ai_realism.Get(), 1.3f);
}

TEST_F(DifficultyWidgetsTest, APressOnAnAISliderMakesTheLevelCustom)
{
    Options_AIStrengthSlider strength;
    Options_AIRealismSlider realism;
    Options_DamageSlider damage;
    for (Options_ValueSlider* slider : {static_cast<Options_ValueSlider*>(&strength),
                                        static_cast<Options_ValueSlider*>(&realism),
                                        static_cast<Options_ValueSlider*>(&damage)})
    {
        gPlrFile.GAMEOPT_difficulty.Set(3);
        EXPECT_EQ(slider->PreClick(), 0);
        EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 0);
    }
    AddTypes("90", "95", "100");
    strength.Update();
    EXPECT_EQ(strength.mMinValue, 90) << "the slider starts at the difficulty's floor";
    // A wheel step past the top is held to the option's limit on the next frame.
    gPlrFile.GAMEOPT_ai_driver_strength.Set(120);
    strength.OnWheelUp();
    strength.Update();
    EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), 120);
    EXPECT_STREQ(strength.mCaption2.c_str(), "120%");
}

TEST_F(DifficultyWidgetsTest, TheTypeBoxKeepsTheLevelOnEntryAndAppliesAChangedType)
{
    AddTypes("75", "90", "100");
    // The menus' start lays the page out, and the player enters it: a Custom level, or one
    // chosen on the level buttons, and the AI values stand, in a quick race too.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    gPlrFile.GAMEOPT_opponents[SETTING_QUICKRACE].Set(11);
    for (int32_t level : {0, 1})
    {
        gPlrFile.GAMEOPT_difficulty.Set(level);
        gPlrFile.GAMEOPT_ai_driver_strength.Set(110);
        Options_DifficultyTypeSpinBox box;
        box.UpdateLayout();
        box.OnPageEnter();
        EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), level);
        EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), 110);
        EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_QUICKRACE].Get(), 11);
        EXPECT_STREQ(box.GetText(), "NOVICE");
    }
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);

    // "Pro" chooses its type on another page and leads here: entering applies it.
    Options_DifficultyTypeSpinBox box;
    box.UpdateLayout();
    Options_DifficultyModeButton pro(624);
    pro.PreRelease();
    box.OnPageEnter();
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 3);
    EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), 110) << "above the floor, kept";
    EXPECT_STREQ(box.GetText(), "SEMI-PRO");

    box.Step(false);
    box.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty_type.Get(), 1);
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 3) << "semi-pro's level";
    EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), 90) << "set to the type's floor";
    EXPECT_STREQ(box.GetText(), "SEMI-PRO");
    box.Step(true);
    box.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty_type.Get(), 2) << "no wrap";

    // A type chosen elsewhere is applied on the next frame.
    gPlrFile.GAMEOPT_difficulty_type.Set(0);
    box.RefreshValue();
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 2);
    EXPECT_STREQ(box.GetText(), "NOVICE");
}

} // namespace
} // namespace qorv
