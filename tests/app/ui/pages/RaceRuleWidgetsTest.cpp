// The race rule widgets: for every family and variant, which of the ten entries a step writes and
// whether the rules preset turns to Custom (one table of cases); the multipliers held at their
// ends; "Season" shown but stepped to "Time Scaled"; the plain boxes disabled in the championship;
// the time-scaled weather box showing the entry of the mode in force; the start mode without
// wrap; full-course yellows disabled during a session.
#include "app/ui/pages/RaceRuleWidgets.h"

#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/support/ChangedModes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Exercises the race rule widgets against the global player file, which every test here shares. A
// test sets the settings mode and some entries of the per-mode option arrays, then steps or clicks
// a widget and reads back the arrays, the widget's text or its disabled state. Because the options
// are globals, they are reset both before and after each test, so neither an earlier test nor a
// failed one leaves values behind. The game state is not part of that reset, so a test that
// changes it puts it back itself.
class RaceRuleWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetOptions(); }
    void TearDown() override { ResetOptions(); }
    static void ResetOptions()
    {
        // The options have different types, so each is cast to their common base to fit in one
        // list.
        for (PFData* option : {static_cast<PFData*>(&gPlrFile.GAMEOPT_settings_type),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_basic_rules),
                               static_cast<PFData*>(&gPlrFile.GAMEOPT_championship_basic_rules),
                               static_cast<PFData*>(&gPlrFile.RACECOND_start_mode),
                               static_cast<PFData*>(&gPlrFile.MULTI_allow_chat_in_car)})
            option->Reset();
        // These options are arrays with one entry per settings mode, and a widget can write
        // several at once, so every entry is reset rather than just the one for the mode in use.
        for (int32_t mode = 0; mode < SETTING_MAXIMUM; ++mode)
        {
            for (PFData* entry : {static_cast<PFData*>(&gPlrFile.GAMEOPT_fuel_mult[mode]),
                                  static_cast<PFData*>(&gPlrFile.GAMEOPT_tire_mult[mode]),
                                  static_cast<PFData*>(&gPlrFile.MECHFAIL_rate[mode]),
                                  static_cast<PFData*>(&gPlrFile.RACECOND_flag_rules[mode]),
                                  static_cast<PFData*>(&gPlrFile.RACECOND_full_course_yellows[mode]),
                                  static_cast<PFData*>(&gPlrFile.RACECOND_timescaled_weather[mode])})
                entry->Reset();
        }
    }
};

// Each case starts from reset options, lets one widget make one step or click, and compares the
// array before and after. Kind 300 in the test day's mode, for example, must change entries 1, 2,
// 3, 5, 7 and 8 and leave the rest, while kind 302 in the same mode must change entry 4 alone.
TEST_F(RaceRuleWidgetsTest, EachVariantWritesTheEntriesOfItsTableAndThePlainOnesTurnTheRulesToCustom)
{
    struct Case
    {
        int32_t kind;
        int32_t mode;
        // The direction of the step; it is chosen so that the value has room to move, since a step
        // held at an end would leave no change to find. The weather kinds 773 to 775 are clicked
        // and don't use it.
        bool up;
        std::vector<int32_t> written;
        // Expected for the plain spin boxes 300, 310, 446 and 451, but not for the plain weather
        // box 773, although that one also writes several entries.
        bool resetsRules;
    };
    const Case cases[] = {
        {300, SETTING_TESTDAY, true, {1, 2, 3, 5, 7, 8}, true},
        {302, SETTING_TESTDAY, true, {4}, false},
        {303, SETTING_TESTDAY, true, {5}, false},
        {310, SETTING_QUICKRACE, true, {1, 2, 3, 5, 7, 8}, true},
        {311, SETTING_QUICKRACE, true, {4}, false},
        {312, SETTING_QUICKRACE, true, {5}, false},
        {446, SETTING_RACE, true, {1, 2, 3, 5, 7, 8}, true},
        {446, SETTING_DRIVINGSCHOOL, true, {1, 2, 3, 5, 7, 8, 9}, true},
        {447, SETTING_RACE, true, {4}, false},
        {448, SETTING_RACE, false, {5}, false},
        {451, SETTING_CHAMPIONSHIP, false, {1, 2, 3}, true},
        {452, SETTING_RACE, false, {4}, false},
        {453, SETTING_RACE, false, {5}, false},
        {773, SETTING_RACE, true, {1, 2, 3, 7, 8}, false},
        {774, SETTING_RACE, true, {4}, false},
        {775, SETTING_RACE, true, {5}, false},
    };
    for (const Case& c : cases)
    {
        ResetOptions();
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        // Starts the rules preset away from 0, so that finding 0 after the step can only mean the
        // widget turned it to Custom.
        gPlrFile.GAMEOPT_basic_rules.Set(2);
        int32_t before[SETTING_MAXIMUM];
        std::vector<int32_t> written;
        // The arrays and widget classes differ in type, so the lambda takes both generically. The
        // snapshot has to come before the widget is made, so that a write at any later point
        // counts as a change.
        const auto step = [&](auto& entries, auto&& make)
        {
            for (int32_t mode = 0; mode < SETTING_MAXIMUM; ++mode)
                before[mode] = static_cast<int32_t>(entries[mode].Get());
            auto widget = make(c.kind);
            widget->RefreshValue();
            widget->Step(c.up);
            written = test::ChangedModes(entries, before);
        };
        // The kind's range picks both the array to watch and the class to make; whatever falls
        // outside the four spin box ranges is a weather check box.
        if (c.kind >= 300 && c.kind <= 303)
            step(gPlrFile.GAMEOPT_fuel_mult, [](int32_t kind) { return std::make_unique<Options_FuelUsageSpinBox>(kind); });
        else if (c.kind >= 310 && c.kind <= 312)
            step(gPlrFile.GAMEOPT_tire_mult, [](int32_t kind) { return std::make_unique<Options_TireWearSpinBox>(kind); });
        else if (c.kind >= 446 && c.kind <= 448)
            step(gPlrFile.MECHFAIL_rate, [](int32_t kind) { return std::make_unique<Options_MechFailureSpinBox>(kind); });
        else if (c.kind >= 451 && c.kind <= 453)
            step(gPlrFile.RACECOND_flag_rules, [](int32_t kind) { return std::make_unique<Options_FlagRulesSpinBox>(kind); });
        else
        {
            for (int32_t mode = 0; mode < SETTING_MAXIMUM; ++mode)
                before[mode] = gPlrFile.RACECOND_timescaled_weather[mode].Get();
            // A check box is toggled with a click instead of a step, so it can't go through the
            // lambda above.
            Options_TimeScaledWeatherCheckBox box(c.kind);
            box.PreClick();
            written = test::ChangedModes(gPlrFile.RACECOND_timescaled_weather, before);
        }
        EXPECT_EQ(written, c.written) << "kind " << c.kind << " in mode " << c.mode;
        EXPECT_EQ(gPlrFile.GAMEOPT_basic_rules.Get() == 0, c.resetsRules) << "kind " << c.kind;
    }
}

TEST_F(RaceRuleWidgetsTest, TheArrowsStopAtTheEndsAndSeasonIsShownButNotReached)
{
    Options_FuelUsageSpinBox fuel(300);
    // 7 is the upper end: the step up must leave "X7" showing.
    gPlrFile.GAMEOPT_fuel_mult[SETTING_TESTDAY].Set(7);
    fuel.Step(true);
    EXPECT_STREQ(fuel.GetText(), "X7");
    gPlrFile.GAMEOPT_fuel_mult[SETTING_TESTDAY].Set(0);
    fuel.Step(false);
    EXPECT_STREQ(fuel.GetText(), "Off");
    // The quick race's entry must be 0 too, although only the test day's was set by hand, because
    // kind 300 writes its whole group of modes.
    EXPECT_EQ(gPlrFile.GAMEOPT_fuel_mult[SETTING_QUICKRACE].Get(), 0);

    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gPlrFile.MECHFAIL_rate[SETTING_RACE].Set(3);
    Options_MechFailureSpinBox failures(446);
    failures.RefreshValue();
    EXPECT_STREQ(failures.GetText(), "Season");
    // For this box the upper end is 2, so even a step up from 3 lands on 2, and "Season" can't be
    // chosen again with the arrows.
    failures.Step(true);
    EXPECT_EQ(gPlrFile.MECHFAIL_rate[SETTING_RACE].Get(), 2);
    EXPECT_STREQ(failures.GetText(), "Time Scaled");
    // The championship's own box reaches "Season".
    Options_MechFailureSpinBox champ(447);
    // Three steps are enough to reach 3 even from 0.
    champ.Step(true);
    champ.Step(true);
    champ.Step(true);
    EXPECT_EQ(gPlrFile.MECHFAIL_rate[SETTING_CHAMPIONSHIP].Get(), 3);

    // Both kinds work on the same start mode but word it differently: 0 reads "OFF" on 454, and 1
    // reads "Rolling" on 455.
    Options_StartModeSpinBox start(454);
    Options_StartModeSpinBox rolling(455);
    start.Step(false);
    EXPECT_EQ(gPlrFile.RACECOND_start_mode.Get(), 0);
    EXPECT_STREQ(start.GetText(), "OFF");
    // The second step up shows that there is no wrap: a two-value box that wrapped would be back
    // at 0.
    start.Step(true);
    start.Step(true);
    EXPECT_EQ(gPlrFile.RACECOND_start_mode.Get(), 1);
    // This box was made before the other one changed the option, so it has to read the value
    // again.
    rolling.RefreshValue();
    EXPECT_STREQ(rolling.GetText(), "Rolling");
}

TEST_F(RaceRuleWidgetsTest, ThePlainBoxesAreDisabledInTheChampionshipAndDuringASession)
{
    Options_FuelUsageSpinBox fuel(300);
    Options_TireWearSpinBox tyres(310);
    Options_MechFailureSpinBox failures(446);
    Options_FuelUsageSpinBox champFuel(302);
    Options_FlagRulesSpinBox flags(451);
    // The race comes second so that the boxes are also seen to be enabled again, and so that the
    // mode left for the session part below is one that doesn't disable them by itself.
    for (const auto& [mode, disabled] : {std::pair{SETTING_CHAMPIONSHIP, true}, {SETTING_RACE, false}})
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        for (Options_VarSpinBox* box : {static_cast<Options_VarSpinBox*>(&fuel), static_cast<Options_VarSpinBox*>(&tyres),
                                        static_cast<Options_VarSpinBox*>(&failures)})
        {
            box->RefreshValue();
            EXPECT_EQ(box->IsDisabled(), disabled) << box->mAppTypeIndex << " in mode " << mode;
        }
        champFuel.RefreshValue();
        flags.RefreshValue();
        EXPECT_FALSE(champFuel.IsDisabled());
        EXPECT_FALSE(flags.IsDisabled());
    }
    const int32_t state = gGameState.GetState();
    // The widgets take their disabled state while refreshing or entering the page, so the game
    // state only has to hold during those calls and is restored before the expectations.
    gGameState.SetState(GSTATE_DYN);
    fuel.RefreshValue();
    champFuel.RefreshValue();
    Options_FullCourseYellowSpinBox yellows;
    yellows.OnPageEnter();
    gGameState.SetState(state);
    EXPECT_TRUE(fuel.IsDisabled());
    EXPECT_FALSE(champFuel.IsDisabled());
    EXPECT_TRUE(yellows.IsDisabled());
    yellows.Step(true);
    EXPECT_EQ(gPlrFile.RACECOND_full_course_yellows[SETTING_CURRENT].Get(), 0);
    // Enabled by hand, the same step now moves the value from 0 to 1, which shows that the first
    // one was refused because the box was disabled and not because it was at an end.
    yellows.SetDisabled(false);
    yellows.Step(true);
    EXPECT_EQ(gPlrFile.RACECOND_full_course_yellows[SETTING_CURRENT].Get(), 1);
}

TEST_F(RaceRuleWidgetsTest, TheTimeScaledWeatherBoxShowsTheEntryOfTheModeInForce)
{
    // With every entry clear, a 1 found later can only come from a click.
    for (int32_t mode = 0; mode < SETTING_MAXIMUM; ++mode)
        gPlrFile.RACECOND_timescaled_weather[mode].Set(0);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    // The look of every check box: 0 set, 1 clear.
    Options_TimeScaledWeatherCheckBox box(773);
    box.OnPageEnter();
    EXPECT_EQ(box.mCheckState, 1);
    box.PreClick();
    EXPECT_EQ(gPlrFile.RACECOND_timescaled_weather[SETTING_QUICKRACE].Get(), 1);
    EXPECT_EQ(box.mCheckState, 0) << "the race weekend's entry, which the click copied";
    box.PreClick();
    EXPECT_EQ(gPlrFile.RACECOND_timescaled_weather[SETTING_QUICKRACE].Get(), 0);
    EXPECT_EQ(box.mCheckState, 1);
    box.PreClick(); // on again
    // Kind 773 doesn't write the championship's entry, so that one is still clear while the race's
    // is set; the box must change its look with the mode alone.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    box.ShowState();
    EXPECT_EQ(box.mCheckState, 1);

    // Over a running session the box is disabled and a click changes nothing.
    gGameState.mMenuMode = true;
    box.OnPageEnter();
    gGameState.mMenuMode = false;
    EXPECT_EQ(box.mCheckState, 5);
    box.PreClick();
    // Still 1 from the last click that was accepted.
    EXPECT_EQ(gPlrFile.RACECOND_timescaled_weather[SETTING_QUICKRACE].Get(), 1);
}

// What the rules page sets for a quick race is the set in force once the quick race's settings
// are taken, as a profile loaded for the session takes them.
TEST_F(RaceRuleWidgetsTest, TheQuickRaceRulesSetOnThePageAreInForceForTheQuickRace)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    Options_FuelUsageSpinBox fuel(300);
    Options_TireWearSpinBox tyres(310);
    Options_MechFailureSpinBox failures(446);
    Options_FlagRulesSpinBox flags(451);
    for (Options_VarSpinBox* box : {static_cast<Options_VarSpinBox*>(&fuel), static_cast<Options_VarSpinBox*>(&tyres),
                                    static_cast<Options_VarSpinBox*>(&failures), static_cast<Options_VarSpinBox*>(&flags)})
    {
        box->RefreshValue();
        // The flag rules are stepped down and the other three up, each away from its default, so
        // that the values expected below differ from untouched ones.
        box->Step(box != &flags);
    }
    // The expectations read the entries at SETTING_CURRENT, and selecting the mode is what brings
    // the quick race's values there.
    ASSERT_TRUE(gPlrFile.SelectSettingsMode(SETTING_QUICKRACE));
    EXPECT_EQ(gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Get(), 2);
    EXPECT_EQ(gPlrFile.GAMEOPT_tire_mult[SETTING_CURRENT].Get(), 2);
    EXPECT_EQ(gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get(), 2);
    EXPECT_EQ(gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Get(), 1);
    // The choice took more than the rules into the set in force: it goes back to its defaults.
    const auto reset = [](auto&... arrays) { (arrays[SETTING_CURRENT].Reset(), ...); };
    // The fixture doesn't reset these options, so without this they would carry over into later
    // tests. Only the entry in force is reset in each array.
    reset(gPlrFile.RACECOND_reconnaissance, gPlrFile.RACECOND_walkthrough, gPlrFile.RACECOND_safetycar_thresh,
          gPlrFile.RACECOND_weather, gPlrFile.GAMEOPT_qualify_laps, gPlrFile.GAMEOPT_race_laps,
          gPlrFile.GAMEOPT_race_time, gPlrFile.GAMEOPT_race_length, gPlrFile.GAMEOPT_speed_comp,
          gPlrFile.GAMEOPT_opponents);
    gPlrFile.GAMEOPT_race_session.Reset();
}

} // namespace
} // namespace qorv
