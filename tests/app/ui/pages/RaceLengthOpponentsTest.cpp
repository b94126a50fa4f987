// The race length, opponents and start position widgets over the global profile: which of the
// ten per-mode entries each kind writes (one table per family), the laps lifted to 3 on page
// entry, the championship share's floor by difficulty, the multiplayer minutes (and no division
// by a race time of 0), the damage floor and "Off", the opponents' limits by difficulty and the
// track's grid, the championship slider's "FULL", and the start position's run through
// random, the places, last and season.
#include "app/ui/pages/RaceLengthOpponents.h"

#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/support/ChangedModes.h"
#include "app/support/DataFolderFixture.h"
#include "app/support/ProfileFixture.h"
#include "app/ui/pages/ModeCopies.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Checks the widgets that edit race length, laps, opponents, damage, driver strength and start
// position, by the profile entries they write and the texts they show. Several of these options
// hold one entry per game mode, and the kind number given to a widget decides which entries it
// changes. The fixture resets the global profile and scene list around each test, and its helpers
// write scenes, cars and difficulty values that set the limits. A test sets the profile first,
// then calls OnPageEnter, RefreshValue or Update so that the widget takes it in, and only then
// steps it. The session test near the end also saves a profile and loads it into another object.
class RaceOptionsTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        gPlrFile.mMasterList.ResetAll();
        gSceneList.Clear();
    }
    void TearDown() override
    {
        // The test's own scenes, cars and settings go first and the base fixture last, the reverse
        // of SetUp.
        gSceneList.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        gPlrFile.mMasterList.ResetAll();
        DataFolderFixture::TearDown();
    }
    // The current scene, with its season-race entry's lines.
    void UseScene(const std::string& body)
    {
        // The scene's .gdb and .trk files share folder and base name. The body is wrapped in the
        // "Ring" block, so callers pass only the lines inside it, each with its line end.
        Write("Locations/Ring/Ring.gdb", "Ring\n{\n" + body + "}\n");
        const std::string path = Write("Locations/Ring/Ring.trk", "// scene\n");
        // AddScene gets a writable copy of the path, and a vector built from a string's range has
        // no terminating zero until one is added.
        std::vector<char> text(path.begin(), path.end());
        text.push_back('\0');
        gSceneList.AddScene(text.data());
        gSceneList.SetCurrent(0);
    }
    // count cars of the class "Touring".
    void LoadCars(int32_t count)
    {
        // Every car file written below refers to these same four data files, so they are written
        // once and before the load.
        for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS", "Car.AUD"})
            Write(data, "// data\n");
        std::vector<std::string> files;
        for (int32_t i = 0; i < count; ++i)
            files.push_back(Write("Car" + std::to_string(i) + ".car",
                                  "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\n"
                                  "Sounds=\"Car.AUD\"\n"));
        // The pointers borrow the strings' text, so they are collected only when the list of files
        // is complete. A later push_back could move the strings and leave the pointers dangling.
        std::vector<const char*> paths;
        for (const std::string& file : files)
            paths.push_back(file.c_str());
        // A failed ASSERT leaves only this helper. The calling test goes on.
        ASSERT_EQ(gVehMan.LoadVehicles(paths.data(), count), count);
        // The car files written above name no class, so it is put in after the load.
        for (int32_t i = 0; i < count; ++i)
            std::strcpy(gVehMan.GetVehicle(i)->mClasses, "Touring");
    }
    // Builds the path Difficulty, Arcade, key in the game database. The last argument of AddNode
    // is the parent, so the nodes are added from the top down.
    void AddDifficulty(const char* key, const char* value)
    {
        DataNode* difficulty = gGameDatabase.AddNode("Difficulty", nullptr, nullptr, nullptr);
        DataNode* entry = gGameDatabase.AddNode("Arcade", nullptr, nullptr, difficulty);
        gGameDatabase.AddNode(key, value, nullptr, entry);
        gPlrFile.GAMEOPT_difficulty_type.Set(0);
    }
};

TEST_F(RaceOptionsTest, EachKindWritesTheEntriesOfItsCopyRow)
{
    struct Case
    {
        int32_t kind;
        std::function<void()> act;
        std::vector<int32_t> written;
    };
    // Quick race is the mode edited: the laps box writes its entry and the set in force.
    const auto slide = [](Options_ShareSlider& slider, int32_t percent)
    {
        slider.Update();
        slider.mPercent = percent;
        slider.Update();
    };
    // Holds one widget at a time, and making the next destroys the former. It is declared outside
    // the lambdas because the widget has to outlive the call that makes it.
    std::unique_ptr<Options_Gizmo> keep;
    // Create returns the base type, so each case casts to the class whose Create it passed. The
    // two have to match, as static_cast does not check.
    const auto make = [&keep](Options_Gizmo* (*create)(int32_t), int32_t kind)
    {
        keep.reset(create(kind));
        return keep.get();
    };
    // Slider 259 and box 875 both change entry 4, but only the box changes entry 0 as well. For
    // multiplayer, slider 260 and box 876 both change entry 5 alone.
    const std::vector<Case> lengthCases = {
        {258, [&] { slide(*static_cast<Options_ShareSlider*>(make(Options_RaceLengthSlider::Create, 258)), 10); },
         {0, 1, 3}},
        {259, [&] { slide(*static_cast<Options_ShareSlider*>(make(Options_ChampRaceLengthSlider::Create, 259)), 10); },
         {4}},
        {260, [&] { slide(*static_cast<Options_ShareSlider*>(make(Options_MPRaceLengthSlider::Create, 260)), 10); },
         {5}},
        {875, [&] { static_cast<Options_SpinBox*>(make(Options_PercentSpinBox::Create, 875))->Step(true); }, {0, 4}},
        {876, [&] { static_cast<Options_SpinBox*>(make(Options_PercentSpinBox::Create, 876))->Step(true); }, {5}},
    };
    for (const Case& c : lengthCases)
    {
        // Reset before each case, so that an entry written by the case before does not count as
        // changed.
        gPlrFile.mMasterList.ResetAll();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
        // Box 876 steps in minutes of the race time, and with a time of 0 its step would change
        // nothing.
        gPlrFile.GAMEOPT_race_time[SETTING_MULTIPLAYER].Set(60);
        c.act();
        EXPECT_EQ(test::ChangedModes(gPlrFile.GAMEOPT_race_length, 0.05f), c.written) << c.kind;
    }

    gPlrFile.mMasterList.ResetAll();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    Options_RaceLapsSpinBox laps(874);
    // The entries start at 5 laps, the value given to ChangedModes, so one step up marks just
    // those the box writes.
    laps.Step(true);
    EXPECT_EQ(test::ChangedModes(gPlrFile.GAMEOPT_race_laps, 5), (std::vector<int32_t>{0, 2}));

    const std::vector<Case> opponentCases = {
        {883, [&] { static_cast<Options_SpinBox*>(make(Options_OpponentsSpinBox::Create, 883))->Step(true); }, {2}},
        {884, [&] { static_cast<Options_SpinBox*>(make(Options_OpponentsSpinBox::Create, 884))->Step(true); }, {3}},
        {885, [&] { static_cast<Options_SpinBox*>(make(Options_OpponentsSpinBox::Create, 885))->Step(true); }, {4}},
        {886, [&] { static_cast<Options_SpinBox*>(make(Options_OpponentsSpinBox::Create, 886))->Step(true); }, {5}},
        {470,
         [&]
         {
             auto* slider = static_cast<Options_ChampOpponentsSlider*>(make(Options_ChampOpponentsSlider::Create, 470));
             // The page entry comes first, as it sets the slider up. A value set before it could
             // be overwritten.
             slider->OnPageEnter();
             slider->mSliderValue = 9;
             slider->Update();
         },
         {4}},
    };
    for (const Case& c : opponentCases)
    {
        gPlrFile.mMasterList.ResetAll();
        // All entries start at the same 8, so whichever differs afterwards was written by the
        // case. The slider's 9 is chosen to differ from it.
        for (PFDataInt& entry : gPlrFile.GAMEOPT_opponents)
            entry.Set(8);
        c.act();
        EXPECT_EQ(test::ChangedModes(gPlrFile.GAMEOPT_opponents, 8), c.written) << c.kind;
    }
    // Every kind the factory gives these classes has its row.
    for (int32_t kind : {258, 259, 260, 875, 876})
        EXPECT_NE(FindModeCopies(RaceLengthCopies(), kind), nullptr) << kind;
    for (int32_t kind : {883, 884, 885, 886, 470})
        EXPECT_NE(FindModeCopies(OpponentCopies(), kind), nullptr) << kind;
}

TEST_F(RaceOptionsTest, TheLapsBoxLiftsOneLapToThreeAndCountsTheRaceInLaps)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gPlrFile.GAMEOPT_race_laps[SETTING_RACE].Set(1);
    // Set to 0 so that the 1 read below can come only from the page entry.
    gPlrFile.GAMEOPT_race_distance_in_laps.Set(0);
    Options_RaceLapsSpinBox box(874);
    box.OnPageEnter();
    EXPECT_EQ(gPlrFile.GAMEOPT_race_laps[SETTING_RACE].Get(), 3);
    EXPECT_EQ(gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Get(), 3);
    EXPECT_EQ(gPlrFile.GAMEOPT_race_distance_in_laps.Get(), 1);
    EXPECT_STREQ(box.GetText(), "3 LAPS");
    // The entry is at 3 from the page entry, so this step down has to be refused.
    box.Step(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_race_laps[SETTING_RACE].Get(), 3) << "never below 3";
    gPlrFile.GAMEOPT_race_laps[SETTING_RACE].Set(99);
    box.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_race_laps[SETTING_RACE].Get(), 99) << "the entry's maximum";
}

TEST_F(RaceOptionsTest, TheChampionshipShareHasTheDifficultysFloor)
{
    struct Case
    {
        int32_t difficulty;
        const char* shown;
    };
    for (const Case& c : {Case{2, "5%"}, Case{3, "50%"}, Case{4, "100%"}})
    {
        // 5% lies below the floors of difficulties 3 and 4, so their boxes must lift it to 50% and
        // 100%. At difficulty 2 it stands.
        gPlrFile.GAMEOPT_race_length[SETTING_CHAMPIONSHIP].Set(0.05f);
        gPlrFile.GAMEOPT_difficulty.Set(c.difficulty);
        Options_PercentSpinBox box(875);
        box.RefreshValue();
        EXPECT_STREQ(box.GetText(), c.shown) << c.difficulty;
        // At difficulty 2 one step goes from 5% to 4%. At the others the share is already on the
        // floor and reads the same after the refresh.
        box.Step(false);
        box.RefreshValue();
        EXPECT_STREQ(box.GetText(), c.difficulty == 2 ? "4%" : c.shown) << "the left arrow stops at the floor";
    }
}

TEST_F(RaceOptionsTest, TheMultiplayerLengthStepsInMinutesOfTheRaceTime)
{
    gPlrFile.GAMEOPT_race_time[SETTING_MULTIPLAYER].Set(60);
    // 10% of 60 minutes is 6. One step up makes it 7 minutes, and 7 / 60 = 0.1167 is shown as 12%.
    gPlrFile.GAMEOPT_race_length[SETTING_MULTIPLAYER].Set(0.1f);
    Options_PercentSpinBox box(876);
    box.OnPageEnter();
    EXPECT_STREQ(box.GetText(), "6 MIN (10%)");
    box.Step(true);
    EXPECT_STREQ(box.GetText(), "7MIN(12%)");

    // No race time: nothing to divide by, so the share stays.
    gPlrFile.GAMEOPT_race_time[SETTING_MULTIPLAYER].Set(0);
    // Read after the step above and compared exactly: with no race time the share must not change
    // at all, while the minutes shown become 0.
    const float share = gPlrFile.GAMEOPT_race_length[SETTING_MULTIPLAYER].Get();
    box.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_race_length[SETTING_MULTIPLAYER].Get(), share);
    EXPECT_STREQ(box.GetText(), "0 MIN (12%)");
}

TEST_F(RaceOptionsTest, DamageShowsOffAtNoneAndStopsAtTheDifficultysFloor)
{
    Options_PercentSpinBox box(873);
    gPlrFile.GAMEOPT_damage_multiplier.Set(0);
    box.OnPageEnter();
    EXPECT_STREQ(box.GetText(), "Off");

    AddDifficulty("Damage", "50");
    // One above the floor, so the first step reaches 50 and the second is held there.
    gPlrFile.GAMEOPT_damage_multiplier.Set(51);
    gPlrFile.GAMEOPT_difficulty.Set(2);
    box.Step(false);
    box.Step(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_damage_multiplier.Get(), 50);
    EXPECT_STREQ(box.GetText(), "50%");
    EXPECT_EQ(gPlrFile.GAMEOPT_difficulty.Get(), 0) << "a value chosen by hand makes the difficulty Custom";
    // Below the floor by the profile's own doing and not by a step. The refresh corrects the
    // stored value, not just the text.
    gPlrFile.GAMEOPT_damage_multiplier.Set(10);
    box.RefreshValue();
    EXPECT_EQ(gPlrFile.GAMEOPT_damage_multiplier.Get(), 50) << "raised to the floor on the next frame";
}

TEST_F(RaceOptionsTest, TheStrengthBoxKeepsSeventyToOneHundredTwenty)
{
    Options_PercentSpinBox box(887);
    // One above the lower end: the first step gives 70 and the second is held.
    gPlrFile.GAMEOPT_ai_driver_strength.Set(71);
    box.Step(false);
    box.Step(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), 70);
    // A difficulty value above 70 takes over as the lower end, so the refresh lifts the stored 70
    // to 90.
    AddDifficulty("AIStrength", "90");
    box.RefreshValue();
    EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), 90);
    EXPECT_STREQ(box.GetText(), "90%");
    gPlrFile.GAMEOPT_ai_driver_strength.Set(120);
    box.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_ai_driver_strength.Get(), 120);
}

TEST_F(RaceOptionsTest, OpponentsKeepTheDifficultysMinimumAndTheTracksGrid)
{
    Options_OpponentsSpinBox box(884);
    gPlrFile.GAMEOPT_difficulty.Set(4);
    gPlrFile.GAMEOPT_opponents[SETTING_RACE].Set(3);
    // Difficulty 4 asks for at least 7 opponents, so the refresh writes 7 over the 3, and the step
    // down after it is held.
    box.RefreshValue();
    EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_RACE].Get(), 7);
    box.Step(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_RACE].Get(), 7);

    // A grid of 12 leaves room for 11 beside the player, with 9 cars eligible.
    UseScene("Max Vehicles = 12\n");
    LoadCars(9);
    gPlrFile.GAMEOPT_basic_rules.Set(1);
    // The first step goes from 10 to 11 and the second is held. The limit is the grid's 12 less
    // the player, and the 9 cars loaded do not lower it.
    gPlrFile.GAMEOPT_opponents[SETTING_RACE].Set(10);
    box.Step(true);
    box.Step(true);
    EXPECT_EQ(box.mMax, 11);
    EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_RACE].Get(), 11);
    EXPECT_STREQ(box.GetText(), "11");
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_rules.Get(), 0) << "the rules preset no longer holds";
}

TEST_F(RaceOptionsTest, TheChampionshipSliderAtItsTopFillsTheFieldWithTheFiltersCars)
{
    LoadCars(5);
    gGameDatabase.AddNode("Game Filter", "Touring", nullptr, nullptr);
    gGameDatabase.AddNode("SliderMaxOpponents", "20", nullptr, nullptr);
    Options_ChampOpponentsSlider slider;
    slider.OnPageEnter();
    // One more than the 20 set above: the extra position at the top is the one that means "FULL".
    EXPECT_EQ(slider.mMaxValue, 21);
    slider.mSliderValue = 4;
    slider.Update();
    EXPECT_STREQ(slider.mCaption2.c_str(), "4");
    EXPECT_EQ(slider.mAltValueFont, 0);
    // At the top the entry gets the number of cars that pass the filter, the 5 loaded as
    // "Touring", and not the slider's own 21.
    slider.mSliderValue = 21;
    slider.Update();
    EXPECT_STREQ(slider.mCaption2.c_str(), "FULL");
    EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_CHAMPIONSHIP].Get(), 5);
    EXPECT_EQ(slider.mAltValueFont, 1);

    // With the number of opponents forced, the slider hides itself at the next Update.
    gGameDatabase.AddNode("ForcedOpponents", "8", nullptr, nullptr);
    slider.Update();
    EXPECT_FALSE(slider.IsVisible());
}

TEST_F(RaceOptionsTest, TheStartPositionRunsRandomThePlacesLastAndSeason)
{
    // Two opponents and the player make three places. The stored values are then 0 for random, 1
    // and 2 for the places, 3 for last and 105 for season.
    gPlrFile.GAMEOPT_opponents[SETTING_RACE].Set(2);
    gPlrFile.RACECOND_run_qualify.Set(0);
    gPlrFile.GAMEOPT_quick_race_starting_pos.Set(0);
    Options_StartPositionSpinBox box;
    box.RefreshValue();
    std::vector<std::string> shown{box.GetText()};
    for (int32_t i = 0; i < 4; ++i)
    {
        box.Step(true);
        shown.push_back(box.GetText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Random", "1", "2", "Last", "Season"}));
    // Already on season, so this step has to leave 105 as it is. The step down after it jumps from
    // 105 to 3.
    box.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_quick_race_starting_pos.Get(), 105) << "season is the end";
    box.Step(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_quick_race_starting_pos.Get(), 3) << "back to the last place";
    // Three steps lead from 3 to 0, and the other two check that it stops there and does not wrap
    // round to season.
    for (int32_t i = 0; i < 5; ++i)
        box.Step(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_quick_race_starting_pos.Get(), 0);

    // A qualifying session sets the grid: the box is disabled and steps change nothing.
    gPlrFile.RACECOND_run_qualify.Set(1);
    // The box takes over the disabled state in RefreshValue, so this has to come before the step.
    box.RefreshValue();
    box.Step(true);
    EXPECT_TRUE(box.IsDisabled());
    EXPECT_EQ(gPlrFile.GAMEOPT_quick_race_starting_pos.Get(), 0);
}

TEST_F(RaceOptionsTest, APressOnARulesSliderMakesTheModesRulesPresetCustom)
{
    Options_RaceLengthSlider length(258);
    Options_ChampRaceLengthSlider champ(259);
    Options_MPRaceLengthSlider online(260);
    Options_StartPositionSlider start;
    struct Case
    {
        Options_OptionSlider* slider;
        bool resets;
    };
    // The race length, championship length and start position sliders reset a preset. The
    // multiplayer one leaves both alone.
    for (const Case& c : {Case{&length, true}, Case{&champ, true}, Case{&online, false}, Case{&start, true}})
    {
        for (int32_t mode : {SETTING_RACE, SETTING_CHAMPIONSHIP})
        {
            gPlrFile.GAMEOPT_settings_type.Set(mode);
            // Both presets start at 2 in each round, so the checks also show that the preset of
            // the mode not being edited keeps its value.
            gPlrFile.GAMEOPT_basic_rules.Set(2);
            gPlrFile.GAMEOPT_championship_basic_rules.Set(2);
            EXPECT_EQ(c.slider->PreClick(), 0);
            const bool championship = mode == SETTING_CHAMPIONSHIP;
            EXPECT_EQ(gPlrFile.GAMEOPT_basic_rules.Get(), c.resets && !championship ? 0 : 2) << mode;
            EXPECT_EQ(gPlrFile.GAMEOPT_championship_basic_rules.Get(), c.resets && championship ? 0 : 2) << mode;
        }
    }
}

// What the pages choose is saved with the profile, and reading the profile, as a session's
// load does, makes the quick race's choices the set in force that race control reads.
TEST_F(RaceOptionsTest, TheQuickRaceChoicesAreTheSetInForceOfTheNextSession)
{
    test::BoxProbe probe; // no difficulty database in the test's folders
    test::TempDir dir;
    // A profile of the test's own is what gets saved. The widgets write to the global one, so
    // their choices are copied across below.
    PlayerFile player;
    test::ProfileFixture profile(dir.Path(), player);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    gPlrFile.GAMEOPT_difficulty.Set(2);
    Options_RaceLapsSpinBox laps(874);
    laps.OnPageEnter();
    // Four steps up from the 5 laps of a reset profile give the 9 expected after the load.
    for (int32_t step = 0; step < 4; ++step)
        laps.Step(true);
    Options_OpponentsSpinBox opponents(883);
    for (int32_t step = 0; step < 3; ++step)
        opponents.Step(false);
    // The set in force as another mode left it, until the session loads.
    gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Set(1);
    gPlrFile.GAMEOPT_opponents[SETTING_CURRENT].Set(1);
    // The menus' profile is the global one; the test's own profile takes its race options.
    player.GAMEOPT_settings_type.Set(gPlrFile.GAMEOPT_settings_type.Get());
    for (int32_t mode = 0; mode < SETTING_MAXIMUM; ++mode)
    {
        player.GAMEOPT_race_laps[mode].Set(gPlrFile.GAMEOPT_race_laps[mode].Get());
        player.GAMEOPT_opponents[mode].Set(gPlrFile.GAMEOPT_opponents[mode].Get());
    }
    ASSERT_EQ(player.Save(), 0);

    // A second object that has seen none of the steps, so whatever it holds came from the saved
    // file.
    PlayerFile session;
    ASSERT_EQ(session.Load("Tester"), 0);
    EXPECT_EQ(session.GAMEOPT_race_laps[SETTING_CURRENT].Get(), 9);
    EXPECT_EQ(session.GAMEOPT_opponents[SETTING_CURRENT].Get(), 4);
}

TEST_F(RaceOptionsTest, AWheelStepPastTheStartSlidersEndIsHeldToTheOptionsLimits)
{
    gPlrFile.RACECOND_run_qualify.Set(0);
    gPlrFile.GAMEOPT_quick_race_starting_pos.Set(0);
    Options_StartPositionSlider slider;
    slider.Update();
    EXPECT_STREQ(slider.mCaption2.c_str(), "Random");
    slider.OnWheelDown();
    // The value is checked after an Update, which is where a wheel step past the end is held to
    // the option's limits.
    slider.Update();
    EXPECT_EQ(gPlrFile.GAMEOPT_quick_race_starting_pos.Get(), 0);
    // A qualifying session sets the grid: the slider takes no input.
    gPlrFile.RACECOND_run_qualify.Set(1);
    slider.Update();
    // -1 is the answer of a slider that takes no input. The Update before it is what applies the
    // qualifying setting.
    EXPECT_EQ(slider.OnWheelUp(), -1);
    EXPECT_EQ(gPlrFile.GAMEOPT_quick_race_starting_pos.Get(), 0);
}

TEST_F(RaceOptionsTest, APercentageBoxOfAnotherKindIsReported)
{
    // Catches the reported message so that the test can read it, and is set up before the box can
    // report anything.
    test::BoxProbe probe;
    Options_PercentSpinBox box(12);
    box.Step(true);
    // An ASSERT, as the next line reads the last message and needs one to be there. A single step
    // must report exactly once.
    ASSERT_EQ(probe.Count(), 1u);
    EXPECT_NE(probe.LastText().find("No such spinbox 12"), std::string::npos) << probe.LastText();
}

} // namespace
} // namespace qorv
