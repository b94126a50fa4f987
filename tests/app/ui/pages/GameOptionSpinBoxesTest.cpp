// The game options' spin boxes: the game mode's cycle and its quick race turned into a race
// weekend a frame later, the mode remembered across page visits; the units reaching the garage's
// unit texts; the two-choice boxes by kind (a foreign kind reported); the presets never stepped to
// Custom and applied when they change or their page is entered, not every frame; the boxes of one
// option each with their preset resets; the multiplayer AI count within the circuit's grid. And
// the factory's rows of these and the race rule widgets: each name makes its class at the index
// its class takes for its kind.
#include "app/ui/pages/GameOptionSpinBoxes.h"

#include "app/player/GameDatabase.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/RaceRuleWidgets.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/vehicle/VehicleSetup.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qorv
{
namespace
{

// Exercises the option spin boxes directly: a test writes an option into the global gPlrFile,
// calls a box's Step, RefreshValue, UpdateLayout or page events, and reads back the option and the
// box's text. Some tests look further, at the setup model's unit texts or at options that a preset
// writes. These globals outlive a single test, so the fixture resets options before and after each
// one. The factory test at the end works without the fixture: it creates gizmos by name and
// compares their type indices with a table.
class GameOptionSpinBoxesTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetOptions(); }
    void TearDown() override
    {
        // The season database and the unit system lie outside gPlrFile, so ResetOptions can't
        // restore them. The AI count test loads the first and the units test changes the second,
        // and either would otherwise carry over into later tests.
        ResetOptions();
        gGameDatabase.Clear();
        gSetupModel.mUnitSystem = 0;
        gSetupModel.SetUnitTexts(false);
    }
    static void ResetOptions()
    {
        // The options are of different PFData classes, so each pointer is cast to the common base
        // to give the braced list one element type. A test that writes another option has to add
        // it here, or its value leaks into the tests after it.
        for (PFData* option : {static_cast<PFData*>(&gPlrFile.GAMEOPT_settings_type),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_measurement_units),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_speed_units),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_race_distance_in_laps),
                               static_cast<PFData*>(&gPlrFile.DRIVER_starting_driver),
                               static_cast<PFData*>(&gPlrFile.DRIVER_ai_controls_driver_2),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_basic_audio),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_basic_rules),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_basic_display),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_commentary_detail),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_private_test_day),
                               static_cast<PFData*>(&gPlrFile.SOUND_maximum_effects),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_quick_race_starting_pos),
                               static_cast<PFData*>(&gPlrFile.SCENE_desc)})
            option->Reset();
        // These options hold one value per settings mode. The tests write only the entries for
        // test day and multiplayer, but a preset may write others, so every mode is reset.
        for (int32_t mode = 0; mode < SETTING_MAXIMUM; ++mode)
        {
            gPlrFile.RACECOND_flag_rules[mode].Reset();
            gPlrFile.GAMEOPT_opponents[mode].Reset();
            gPlrFile.GAMEOPT_race_length[mode].Reset();
            gPlrFile.GAMEOPT_fuel_mult[mode].Reset();
            gPlrFile.GAMEOPT_tire_mult[mode].Reset();
        }
    }
};

TEST_F(GameOptionSpinBoxesTest, TheGameModeCyclesOverTheEditableModes)
{
    struct Case
    {
        int32_t mode;
        int32_t up;
        int32_t down;
    };
    // Stepping up runs 1, 5, 4, 3 and back to 1, and stepping down runs the same ring the other
    // way. Modes 2 and 9 are not in the ring, and from either of them both directions lead to 3.
    for (const Case& c : {Case{1, 5, 3}, Case{3, 1, 4}, Case{4, 3, 5}, Case{5, 4, 1}, Case{2, 3, 3}, Case{9, 3, 3}})
    {
        EXPECT_EQ(Options_GameModeSpinBox::NextMode(c.mode, true), c.up) << c.mode;
        EXPECT_EQ(Options_GameModeSpinBox::NextMode(c.mode, false), c.down) << c.mode;
    }
    Options_GameModeSpinBox box;
    // The same ring through a real box: Step writes the option and refreshes the text itself, with
    // no RefreshValue in between.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    box.UpdateLayout();
    box.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_CHAMPIONSHIP);
    EXPECT_STREQ(box.GetText(), "CHAMPIONSHIP");
}

TEST_F(GameOptionSpinBoxesTest, AQuickRaceBecomesARaceWeekendOnTheNextFrameAndTheModeReturnsOnReentry)
{
    Options_GameModeSpinBox box;
    // Layout alone keeps a quick race and a test day but turns the current and replay modes into a
    // race. The first element spells out std::pair because the list takes its type from it; the
    // bare braces after it have none of their own.
    for (const auto& [mode, laidOut] : {std::pair{SETTING_QUICKRACE, SETTING_QUICKRACE}, {SETTING_CURRENT, SETTING_RACE},
                                        {SETTING_REPLAY_PLAYBACK, SETTING_RACE}, {SETTING_TESTDAY, SETTING_TESTDAY}})
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        box.UpdateLayout();
        EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), laidOut) << mode;
    }
    // The loop above showed that layout leaves a quick race alone, so the change to RACE here
    // comes from the RefreshValue that follows it.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    box.UpdateLayout();
    box.RefreshValue();
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_RACE);
    EXPECT_STREQ(box.GetText(), "RACE");

    // Leaving the page remembers the championship apart from the option itself. The quick race
    // written while the page is away is therefore replaced on entry, not taken over by the box.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    box.RefreshValue();
    box.OnPageLeave();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    box.OnPageEnter();
    EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_CHAMPIONSHIP);
}

TEST_F(GameOptionSpinBoxesTest, TheUnitsReachTheGaragesUnitTextsAndTurnTheDisplayPresetToCustom)
{
    // Brings the model to unit system 0 and rebuilds its texts before the copy is taken, so the
    // later comparison is against the metric text whatever an earlier test left behind.
    gSetupModel.mUnitSystem = 0;
    gSetupModel.SetUnitTexts(false);
    const std::string metric = gSetupModel.mUnitText[0];
    Options_UnitsSpinBox box;
    // One step down ends at 0 from either value, so the loop below starts from Metric.
    box.Step(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_measurement_units.Get(), 0);
    EXPECT_STREQ(box.GetText(), "Metric");
    // The first step goes from 0 to 1 and the second has to stay there; a box that wrapped would
    // be back at 0.
    for (int32_t step = 0; step < 2; ++step)
        box.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_measurement_units.Get(), 1) << "no wrap";
    EXPECT_STREQ(box.GetText(), "Imperial");
    EXPECT_EQ(gSetupModel.mUnitSystem, 1);
    EXPECT_NE(std::string(gSetupModel.mUnitText[0]), metric);
    // 0 is the preset value for Custom: once the units are changed by hand, the display options no
    // longer count as those of a named preset.
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_display.Get(), 0);
}

TEST_F(GameOptionSpinBoxesTest, TheTwoChoiceBoxesToggleTheirOptionAndShowItsText)
{
    struct Case
    {
        int32_t kind;
        PFDataBool* option;
        const char* off;
        const char* on;
        // True where a step must also drop the display preset to 0. Of the four boxes only the
        // speed units do so.
        bool resetsDisplay;
    };
    const Case cases[] = {
        {314, &gPlrFile.GAMEOPT_speed_units, "MPH", "KPH", true},
        {315, &gPlrFile.GAMEOPT_race_distance_in_laps, "Time", "Laps", false},
        {316, &gPlrFile.DRIVER_starting_driver, "1st Driver", "2nd Driver", false},
        {317, &gPlrFile.DRIVER_ai_controls_driver_2, "Player", "AI", false},
    };
    for (const Case& c : cases)
    {
        // Without this reset the 0 left by kind 314 would make the later rows look as if they had
        // reset the preset too. The rows that expect no reset rely on the default being other than
        // 0.
        gPlrFile.GAMEOPT_basic_display.Reset();
        c.option->Set(0);
        Options_TwoChoiceSpinBox box(c.kind);
        box.OnPageEnter();
        EXPECT_STREQ(box.GetText(), c.off) << c.kind;
        // The direction doesn't matter with two choices: a step down from 0 gives 1, and a step up
        // from 1 gives 0 again.
        box.Step(false);
        box.RefreshValue();
        EXPECT_EQ(c.option->Get(), 1) << c.kind;
        EXPECT_STREQ(box.GetText(), c.on) << c.kind;
        box.Step(true);
        EXPECT_EQ(c.option->Get(), 0) << c.kind;
        EXPECT_EQ(gPlrFile.GAMEOPT_basic_display.Get() == 0, c.resetsDisplay) << c.kind;
    }
    // The box for the second driver is hidden in multiplayer. RefreshValue decides this from the
    // current mode each time, so the same box comes back once the mode is a race.
    Options_TwoChoiceSpinBox driver2(317);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    driver2.RefreshValue();
    EXPECT_FALSE(driver2.IsVisible());
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    driver2.RefreshValue();
    EXPECT_TRUE(driver2.IsVisible());

    // The probe has to exist before the box, because the unknown kind is reported from the
    // constructor. The box is still built, but with no target option.
    test::BoxProbe probe;
    Options_TwoChoiceSpinBox foreign(318);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("!\"Unrecognized ID\""));
    EXPECT_EQ(foreign.GetTarget(), nullptr);
}

TEST_F(GameOptionSpinBoxesTest, ThePresetsAreNeverSteppedToCustomAndApplyWhenTheyChangeNotEveryFrame)
{
    Options_AudioPresetSpinBox audio;
    struct Case
    {
        int32_t from;
        bool up;
        int32_t to;
    };
    // 0 is Custom and can be left but not entered: from 0 both directions give 1, and 1 stepped
    // down stays at 1. At the upper end 3 stays at 3.
    for (const Case& c : {Case{0, true, 1}, Case{0, false, 1}, Case{1, false, 1}, Case{3, true, 3}, Case{2, false, 1}})
    {
        gPlrFile.GAMEOPT_basic_audio.Set(c.from);
        audio.Step(c.up);
        EXPECT_EQ(gPlrFile.GAMEOPT_basic_audio.Get(), c.to) << c.from << (c.up ? " up" : " down");
    }
    // The last row stepped 2 down to 1, so this is the text of preset 1, and the effects count was
    // written by Step without a frame in between.
    EXPECT_STREQ(audio.GetText(), "Low");
    EXPECT_EQ(gPlrFile.SOUND_maximum_effects.Get(), 12) << "the low preset applied";
    // Custom, set by a reset elsewhere, is shown and kept by the frames.
    gPlrFile.GAMEOPT_basic_audio.Set(0);
    audio.RefreshValue();
    EXPECT_STREQ(audio.GetText(), "Custom");
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_audio.Get(), 0);

    // The rules preset applies on layout; an edit of an option it sets then survives the frames.
    gPlrFile.GAMEOPT_basic_rules.Set(1);
    Options_RulesPresetSpinBox rules;
    rules.UpdateLayout();
    EXPECT_EQ(gPlrFile.RACECOND_flag_rules[SETTING_TESTDAY].Get(), 1) << "Casual";
    // Preset 1 writes 1 here, so a 2 set by hand shows at once if a frame applies the preset
    // again.
    gPlrFile.RACECOND_flag_rules[SETTING_TESTDAY].Set(2);
    for (int32_t frame = 0; frame < 3; ++frame)
        rules.RefreshValue();
    EXPECT_EQ(gPlrFile.RACECOND_flag_rules[SETTING_TESTDAY].Get(), 2);
    // Entering the page applies the preset although its number hasn't changed, so the edit made by
    // hand is lost and 2 becomes 1 again.
    rules.OnPageEnter();
    EXPECT_EQ(gPlrFile.RACECOND_flag_rules[SETTING_TESTDAY].Get(), 1);
    rules.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_rules.Get(), 2);
    EXPECT_EQ(gPlrFile.RACECOND_flag_rules[SETTING_TESTDAY].Get(), 2) << "Season";
}

TEST_F(GameOptionSpinBoxesTest, TheBoxesOfOneOptionStepItAndResetTheirPreset)
{
    Options_SpeechContentSpinBox speech;
    // 3 is the top of the range. The step up leaves the option as it is but must still set the
    // audio preset to Custom.
    gPlrFile.GAMEOPT_commentary_detail.Set(3);
    speech.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_commentary_detail.Get(), 3);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_audio.Get(), 0) << "a step at the end still resets";
    speech.Step(false);
    EXPECT_STREQ(speech.GetText(), "Medium");

    // The private test day resets "Basic Rules" in the championship too.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    // Set to 2 first, so that the 0 checked below can only come from the step of the test day box.
    gPlrFile.GAMEOPT_basic_rules.Set(2);
    Options_TestDaySpinBox testDay;
    testDay.Step(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_private_test_day.Get(), 0);
    EXPECT_STREQ(testDay.GetText(), "Off");
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_rules.Get(), 0);

    Options_ConnectionTypeSpinBox connection;
    connection.RefreshValue();
    EXPECT_STREQ(connection.GetText(), "ISDN");
}

TEST_F(GameOptionSpinBoxesTest, TheMultiplayerAICountLeavesRoomForTheHostOnTheCircuit)
{
    test::TempDir dir;
    // One circuit with room for 20 vehicles. A failed load ends the test here, since the limits
    // expected below depend on this entry.
    ASSERT_TRUE(gGameDatabase.Load(
        dir.Write("Season.gdb", "SeasonRaces\n{\nHarwick\n{\nMax Vehicles = 20\n}\n}\n")
            .c_str(),
        nullptr));
    PFDataInt& opponents = gPlrFile.GAMEOPT_opponents[SETTING_MULTIPLAYER];
    Options_MPOpponentsSpinBox box;
    struct Case
    {
        const char* track;
        int32_t before;
        int32_t after;
        int32_t maximum;
    };
    // No season entry: the box's own 32.
    for (const Case& c : {Case{"Harwick", 30, 19, 19}, Case{"Harwick", 12, 12, 19}, Case{"Elsewhere", 40, 32, 32}})
    {
        gPlrFile.SCENE_desc.Set(c.track);
        opponents.Set(c.before);
        // RefreshValue looks up the circuit in SCENE_desc, sets mMax and lowers the option to fit.
        // Harwick's 20 vehicles less the host leave 19, so 30 becomes 19 while 12 is kept.
        box.RefreshValue();
        EXPECT_EQ(opponents.Get(), c.after) << c.track << " " << c.before;
        EXPECT_EQ(box.mMax, c.maximum) << c.track;
        EXPECT_EQ(std::string(box.GetText()), std::to_string(c.after));
    }
    // The last row left the option at its maximum of 32, so a step up has to stay there.
    box.Step(true);
    EXPECT_EQ(opponents.Get(), 32);
}

TEST(GameOptionFactoryRows, EachOptionWidgetIsMadeAtTheIndexOfItsKind)
{
    struct Row
    {
        const char* name;
        int32_t kind;
    };
    const Row rows[] = {
        {"APP_SpinBox_GameOpt_BasicAudio", 294},   {"APP_SpinBox_GameOpt_BasicRules", 297},
        {"APP_SpinBox_GameOpt_SpeechContent", 298}, {"APP_SpinBox_GameOpt_FuelUsage", 300},
        {"APP_SpinBox_GameOpt_GameModeSelect", 301}, {"APP_SpinBox_GameOpt_CH_FuelUsage", 302},
        {"APP_SpinBox_GameOpt_MP_FuelUsage", 303},  {"APP_SpinBox_GameOpt_PrivateTestDay", 308},
        {"APP_SpinBox_GameOpt_TireWear", 310},      {"APP_SpinBox_GameOpt_CH_TireWear", 311},
        {"APP_SpinBox_GameOpt_MP_TireWear", 312},   {"APP_SpinBox_GameOpt_Units", 313},
        {"APP_SpinBox_GameOpt_KPH_or_MPH", 314},    {"APP_Spinbox_GameOpt_Race_Distance", 315},
        {"APP_SpinBox_StartingDriver", 316},        {"APP_SpinBox_AIControlsDriver2", 317},
        {"APP_SpinBox_MechFail_MechFailure", 446},  {"APP_SpinBox_CH_MechFail_MechFailure", 447},
        {"APP_Spinbox_MP_MechFail_MechFailure", 448}, {"APP_SpinBox_MultPlay_ConnectionType", 449},
        {"APP_SpinBox_RaceCond_FlagRules", 451},    {"APP_SpinBox_RaceCond_CH_FlagRules", 452},
        {"APP_SpinBox_RaceCond_MP_FlagRules", 453}, {"APP_SpinBox_RaceCond_FormationLap", 454},
        {"APP_SpinBox_MP_FormationLap", 455},       {"App_Checkbox_TimeScaledWeather", 773},
        {"App_Checkbox_CH_TimeScaledWeather", 774}, {"App_Checkbox_MP_TimeScaledWeather", 775},
        {"APP_SPINBOX_FULLCOURSEYELLOW", 888},      {"App_SPINBOX_REPLAY", 1000},
        {"APP_SPINBOX_MULTI_ALLOW_INCARCHAT", 1004}, {"APP_SpinboxMPAi", 1016},
    };
    AppOptionsScreens menus;
    for (const Row& row : rows)
    {
        EXPECT_EQ(FindAppGizmoType(row.name), row.kind) << row.name;
        // The caller owns the gizmo, and the unique_ptr frees it at the end of each row, while the
        // menus it was created with still exist.
        std::unique_ptr<Options_Gizmo> gizmo(CreateAppGizmo(menus, row.name));
        ASSERT_NE(gizmo, nullptr) << row.name;
        EXPECT_EQ(gizmo->mTypeIndex, row.kind) << row.name;
        // A class that names its kind names this one (the multiplayer AI count names none).
        if (auto* box = dynamic_cast<Options_VarSpinBox*>(gizmo.get()); box != nullptr && box->mAppTypeIndex != 0)
        {
            EXPECT_EQ(box->mAppTypeIndex, row.kind) << row.name;
        }
        // One checkbox class serves the rows 773, 774 and 775, so the class alone doesn't tell
        // them apart; the kind in its variant does.
        if (auto* box = dynamic_cast<Options_TimeScaledWeatherCheckBox*>(gizmo.get()))
        {
            EXPECT_EQ(box->mVariant.kind, row.kind) << row.name;
        }
    }
}

} // namespace
} // namespace qorv
