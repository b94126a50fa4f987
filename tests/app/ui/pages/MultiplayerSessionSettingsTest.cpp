// The host's session settings over three small scenes (one of 20 cars, one without a car
// count, one marked "NonMP") and three classes: the player limit follows the circuit, the class
// box starts on the last allowed class, a "NonMP" circuit is not offered in multiplayer and the
// circuit shown is the one stored, and an aid box toggled twice restores the mask.
#include "app/ui/pages/MultiplayerSessionSettings.h"

#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/support/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Builds the scene list and game database from written data files for each test, then puts the
// player file in multiplayer mode. The scene list, the database and the player file are globals
// shared with other tests, so TearDown empties the first two and writes back the four player file
// settings that SetUp saved. A test that changes any other setting has to restore it itself.
class MultiplayerSessionSettingsTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        // Both globals are emptied before loading, because the tests check exact list sizes and
        // positions that leftover entries would shift.
        gSceneList.Clear();
        AddScene("Grid", "TrackNameShort = GRD\nMax Vehicles = 20\n");
        AddScene("Open", "TrackNameShort = OPN\n");
        AddScene("Solo", "TrackNameShort = SOL\nNonMP = 1\n");
        gGameDatabase.Clear();
        // The order of the classes matters: Works, Touring and Rally take indices 0, 1 and 2, so
        // their bits in the class filter are 1, 2 and 4.
        const std::string file = Write("Game.gdb", "SceneOrder\n{\nGrid\nSolo\nOpen\n}\n"
                                                   "SpecialClasses\n{\nWorks = Works cars\nTouring = Touring cars\n"
                                                   "Rally = Rally cars\n}\n"
                                                   "SpecialClassesShort\n{\nWorks = WRK\nTouring = TOU\nRally = RAL\n}\n");
        ASSERT_TRUE(gGameDatabase.Load(file.c_str(), nullptr));
        for (const char* name : {"Grid", "Open", "Solo"})
            ASSERT_TRUE(gSceneList.LoadSceneDatabase((Season() + "Locations\\" + name + "\\" + name + ".trk").c_str()));
        // These values must be read before the mode is switched below, or TearDown would restore
        // the test's own mode.
        mMode = gPlrFile.GAMEOPT_settings_type.Get();
        mPlayers = gPlrFile.MULTI_max_multi_opponents.Get();
        mAids = gPlrFile.MULTI_multi_allowed_aids.Get();
        mClasses = gPlrFile.GAMEOPT_class_filter_index.Get();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    }
    void TearDown() override
    {
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        gPlrFile.MULTI_max_multi_opponents.Set(mPlayers);
        gPlrFile.MULTI_multi_allowed_aids.Set(mAids);
        gPlrFile.GAMEOPT_class_filter_index.Set(mClasses);
        gSceneList.Clear();
        gGameDatabase.Clear();
        DataFolderFixture::TearDown();
    }
    // Makes the named circuit the current one, then writes it to the player file, where the boxes
    // under test look it up. The assertion returns from this helper before the store if the lookup
    // fails, so a wrong circuit is not stored.
    static void Store(const char* description)
    {
        ASSERT_EQ(gSceneList.FindByDescription(description), 0);
        gSceneList.StoreCurrentInPlayerFile(nullptr);
    }

    // The player file's values from before the test, held only for TearDown.
    int32_t mMode = 0;
    int32_t mPlayers = 0;
    int32_t mAids = 0;
    uint32_t mClasses = 0;
};

// Walks one box through circuits with and without a car count. The limit is reapplied on each
// RefreshValue, not when the circuit is stored, so every Store needs a refresh before the checks.
TEST_F(MultiplayerSessionSettingsTest, ThePlayerLimitFollowsTheCircuitsCarCount)
{
    Options_MPMaxPlayersSpinBox box;
    box.UpdateLayout();
    EXPECT_EQ(box.mMax, Options_MPMaxPlayersSpinBox::kMaxPlayers);
    // 24 lies above Grid's 20 cars, so the later cut to 20 shows, while Open must leave it alone.
    gPlrFile.MULTI_max_multi_opponents.Set(24);
    Store("Open");
    box.RefreshValue();
    EXPECT_EQ(gPlrFile.MULTI_max_multi_opponents.Get(), 24) << "no car count: nothing changes";
    EXPECT_EQ(box.mMax, Options_MPMaxPlayersSpinBox::kMaxPlayers);
    Store("Grid");
    box.RefreshValue();
    EXPECT_EQ(gPlrFile.MULTI_max_multi_opponents.Get(), 20);
    EXPECT_EQ(box.mMax, 20);
    EXPECT_STREQ(box.GetText(), "24") << "the text catches up a frame later";
    box.RefreshValue();
    EXPECT_STREQ(box.GetText(), "20");
    // The value already equals mMax, so a step up from 20 has nowhere to go.
    box.Step(true);
    EXPECT_EQ(gPlrFile.MULTI_max_multi_opponents.Get(), 20) << "the arrows stop at the circuit's count";
    // The limit stays with the last circuit that had one.
    Store("Open");
    box.RefreshValue();
    EXPECT_EQ(box.mMax, 20);
}

TEST_F(MultiplayerSessionSettingsTest, TheClassBoxStartsOnTheLastAllowedClass)
{
    // 1 | 4 allows indices 0 and 2 and leaves out Touring at index 1. The highest set bit gives
    // the starting class, 2, while mMax is the last index of the three classes.
    gPlrFile.GAMEOPT_class_filter_index.Set(1u | 4u);
    Options_MPClassSpinBox box;
    box.UpdateLayout();
    EXPECT_EQ(box.mClass, 2);
    EXPECT_EQ(box.mMax, 2);
    EXPECT_STREQ(box.GetValueText(0), "WRK");
    EXPECT_STREQ(box.GetValueText(2), "RAL");
}

TEST_F(MultiplayerSessionSettingsTest, ANonMPCircuitIsNotOfferedAndTheShownCircuitIsStored)
{
    Store("Open");
    Options_MPTrackSpinBox box;
    box.UpdateLayout();
    // Solo is dropped, so positions count within the filtered list: Grid is 0 and Open is 1.
    ASSERT_EQ(box.mSceneIndices.size(), 2u);
    EXPECT_STREQ(box.GetValueText(0), "GRD");
    EXPECT_STREQ(box.GetValueText(1), "OPN");
    EXPECT_EQ(box.mPosition, 1) << "on the stored circuit";
    box.Step(true);
    EXPECT_EQ(box.mPosition, 1) << "no further circuit";
    // Stepping down from 1 to 0 writes the circuit to the player file at once, with no separate
    // confirmation.
    box.Step(false);
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "Grid");
    // At position 0 a further step down stays on Grid instead of wrapping round to Open.
    box.Step(false);
    EXPECT_STREQ(gPlrFile.SCENE_desc.Get().c_str(), "Grid");

    // Outside multiplayer every circuit is listed.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    // A new box is laid out after the mode change, so its list is built under the quick race mode
    // and Solo is included.
    Options_MPTrackSpinBox all;
    all.UpdateLayout();
    EXPECT_EQ(all.mSceneIndices.size(), 3u);
}

// Checks the mapping from widget kind to mask bit, then that a click changes that bit alone.
TEST_F(MultiplayerSessionSettingsTest, AnAidBoxFlipsItsBitAndTwiceRestoresTheMask)
{
    const struct
    {
        const char* kind;
        uint32_t bit;
    } cases[] = {
        {"APP_SpinBox_MultiAllowedAid_Throttle", 1},
        {"APP_SpinBox_MultiAllowedAid_Invulnerable", 32},
        {"APP_SpinBox_MultiAllowedAid_AutoPit", 1024},
    };
    // A kind that is not an aid box maps to 0, which is no bit at all.
    EXPECT_EQ(Options_SpinBoxMultiDrivingAidsAllowed::BitOfKind("APP_SpinBox_MP_Track"), 0u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(Options_SpinBoxMultiDrivingAidsAllowed::BitOfKind(c.kind), c.bit);
        // 0x5A5 has bits 0, 2, 5, 7, 8 and 10 set, so all three cases start allowed, and the other
        // set bits would reveal a click that touched them.
        gPlrFile.MULTI_multi_allowed_aids.Set(0x5A5);
        Options_SpinBoxMultiDrivingAidsAllowed box(c.bit);
        box.OnPageEnter();
        const bool allowed = (0x5A5u & c.bit) != 0;
        // The check state runs opposite to the bit: 0 means allowed and 1 means not allowed.
        EXPECT_EQ(box.mCheckState, allowed ? 0 : 1);
        box.PreClick();
        // One click on bit 32, for example, turns 0x5A5 into 0x585, and the second click brings it
        // back.
        EXPECT_EQ(static_cast<uint32_t>(gPlrFile.MULTI_multi_allowed_aids.Get()), 0x5A5u ^ c.bit);
        EXPECT_EQ(box.mCheckState, allowed ? 1 : 0);
        box.PreClick();
        EXPECT_EQ(gPlrFile.MULTI_multi_allowed_aids.Get(), 0x5A5);
    }
}

// Covers both halves of the text widget: the kind's name selects a setting, and the setting is
// turned into text from the player file's multiplayer values.
TEST_F(MultiplayerSessionSettingsTest, TheSettingTextsReadTheMultiplayerRules)
{
    EXPECT_EQ(Options_MPSettingText::SettingOfKind("APP_TextValue_MPSetting_ThrottleAssist"),
              Options_MPSettingText::MPSET_AID_FIRST);
    EXPECT_EQ(Options_MPSettingText::SettingOfKind("APP_TextValue_MPSetting_PitlaneAssist"),
              Options_MPSettingText::MPSET_AID_LAST);
    // The all lower case name must still match, so the lookup ignores case.
    EXPECT_EQ(Options_MPSettingText::SettingOfKind("app_textvalue_mpsetting_racelength"),
              Options_MPSettingText::MPSET_RACE_LENGTH);
    // The bare prefix with no setting after it counts as unknown, just like an unrelated kind.
    EXPECT_EQ(Options_MPSettingText::SettingOfKind("APP_TextValue_MPSetting_"), Options_MPSettingText::MPSET_NONE);
    EXPECT_EQ(Options_MPSettingText::SettingOfKind("APP_SpinBox_MP_Track"), Options_MPSettingText::MPSET_NONE);

    PlayerFile& file = gPlrFile;
    constexpr int32_t mp = SETTING_MULTIPLAYER;
    // The fixture does not save these settings, so the test keeps them itself. All but the damage
    // are stored per settings mode, and only the multiplayer slot is touched.
    const int32_t fuel = file.GAMEOPT_fuel_mult[mp].Get();
    const int32_t tyres = file.GAMEOPT_tire_mult[mp].Get();
    const int32_t weather = file.RACECOND_weather[mp].Get();
    const float length = file.GAMEOPT_race_length[mp].Get();
    const int32_t damage = file.GAMEOPT_damage_multiplier.Get();
    file.GAMEOPT_fuel_mult[mp].Set(3);
    file.GAMEOPT_tire_mult[mp].Set(1);
    file.RACECOND_weather[mp].Set(2);
    // The race length is a fraction, so 0.05 is shown as 5%, whereas the damage of 30 is already a
    // percentage.
    file.GAMEOPT_race_length[mp].Set(0.05f);
    file.GAMEOPT_damage_multiplier.Set(30);
    const struct
    {
        Options_MPSettingText::Setting setting;
        const char* shown;
    } cases[] = {
        {Options_MPSettingText::MPSET_FUEL, "3x"},
        {Options_MPSettingText::MPSET_TYRE_WEAR, "Normal"},
        {Options_MPSettingText::MPSET_WEATHER, "Raining"},
        {Options_MPSettingText::MPSET_RACE_LENGTH, "5%"},
        {Options_MPSettingText::MPSET_DAMAGE, "30%"},
        {Options_MPSettingText::MPSET_AI_STRENGTH, "---"},
    };
    // EXPECT_EQ lets the loop continue after a mismatch, so the restoring lines below still run.
    for (const auto& c : cases)
        EXPECT_EQ(Options_MPSettingText::ValueOf(c.setting), c.shown) << c.setting;
    file.GAMEOPT_fuel_mult[mp].Set(fuel);
    file.GAMEOPT_tire_mult[mp].Set(tyres);
    file.RACECOND_weather[mp].Set(weather);
    file.GAMEOPT_race_length[mp].Set(length);
    file.GAMEOPT_damage_multiplier.Set(damage);
}

// The difficulty type is applied once a layout and again only when it changes: a difficulty
// level chosen while the page shows is not reset to custom every frame.
TEST_F(MultiplayerSessionSettingsTest, TheDifficultyTypeIsAppliedWhenItChanges)
{
    const int32_t type = gPlrFile.GAMEOPT_difficulty_type.Get();
    const int32_t level = gPlrFile.GAMEOPT_difficulty.Get();
    // Level 3 with type 1 gives the first refresh something to change: applying the type sets the
    // level to 0.
    gPlrFile.GAMEOPT_difficulty_type.Set(1);
    gPlrFile.GAMEOPT_difficulty.Set(3);
    Options_MPDifficultySpinBox box;
    box.UpdateLayout();
    box.RefreshValue();
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 0) << "the first frame applies the type";
    // Stands for a level picked while the page is open. The type is still 1, so the next refresh
    // must leave the 3 in place.
    gPlrFile.GAMEOPT_difficulty.Set(3);
    box.RefreshValue();
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 3) << "an unchanged type is not applied again";
    // Going from type 1 to 2 resets the level to 0 again, without a new layout.
    gPlrFile.GAMEOPT_difficulty_type.Set(2);
    box.RefreshValue();
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 0) << "a changed type is applied";
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty_type.Get(), 2);
    gPlrFile.GAMEOPT_difficulty_type.Set(type);
    gPlrFile.GAMEOPT_difficulty.Set(level);
}

} // namespace
} // namespace qorv
