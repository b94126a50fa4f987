/*
 * Sets up the rule widgets from constant tables, one per rule family, whose rows say which mode
 * entries a widget shows and which a change is copied into. Each spin box constructor picks its
 * row by kind with FindRuleVariant and passes it, with the option's entries and texts, to the
 * shared base, which does the stepping. The start mode, full-course yellow and in-car chat boxes
 * have no table and bind their option directly. The weather check box keeps its row and does its
 * own reading and writing. All of them work on gPlrFile, so they hold no copy of a rule's value
 * here.
 */
#include "app/ui/pages/RaceRuleWidgets.h"

#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"

#include <new>

namespace qorv
{

namespace
{

// The single-player modes a plain rule keeps in step.
constexpr uint16_t kSinglePlayerModes = EntryBit(SETTING_TESTDAY) | EntryBit(SETTING_QUICKRACE) |
                                        EntryBit(SETTING_RACE) | EntryBit(SETTING_MULTIPLAYER) |
                                        EntryBit(SETTING_TIMETRIAL) | EntryBit(SETTING_DRIVERDUEL);
constexpr uint16_t kChampionship = EntryBit(SETTING_CHAMPIONSHIP);
constexpr uint16_t kMultiplayer = EntryBit(SETTING_MULTIPLAYER);

// The option's value is the index: 0 shows "Off", 1 "Normal", 3 "X3" and 7 "X7". The upper bound
// of 7 given to the fuel and tyre boxes must stay in step with these eight texts.
constexpr std::initializer_list<const char*> kMultiplierTexts = {"Off", "Normal", "X2", "X3",
                                                                 "X4",  "X5",     "X6", "X7"};

} // namespace

const RuleVariant kFuelUsageVariants[kRuleVariants] = {
    {{300, SETTING_TESTDAY, kSinglePlayerModes, true}, 7, false, true},
    {{302, SETTING_CHAMPIONSHIP, kChampionship}, 7, true, false},
    {{303, SETTING_MULTIPLAYER, kMultiplayer}, 7, true, false},
};

const RuleVariant kTireWearVariants[kRuleVariants] = {
    {{310, SETTING_RACE, kSinglePlayerModes, true}, 7, false, true},
    {{311, SETTING_CHAMPIONSHIP, kChampionship}, 7, true, false},
    {{312, SETTING_MULTIPLAYER, kMultiplayer}, 7, true, false},
};

// The box is bound to 0 to 3 in each variant, and only the championship row lets the arrows go up
// to 3. The plain row shows kEntryInForce instead of naming a mode of its own.
const RuleVariant kMechFailureVariants[kRuleVariants] = {
    {{446, kEntryInForce, kSinglePlayerModes, true}, 2, false, true},
    {{447, SETTING_CHAMPIONSHIP, kChampionship}, 3, true, false},
    {{448, SETTING_MULTIPLAYER, kMultiplayer}, 2, true, false},
};

// The plain row copies into test day, quick race and race only, so a change here leaves time trial
// and driver duel as they were.
const RuleVariant kFlagRulesVariants[kRuleVariants] = {
    {{451, SETTING_QUICKRACE, EntryBit(SETTING_TESTDAY) | EntryBit(SETTING_QUICKRACE) | EntryBit(SETTING_RACE)},
     2,
     false,
     false},
    {{452, SETTING_CHAMPIONSHIP, kChampionship}, 2, true, false},
    {{453, SETTING_MULTIPLAYER, kMultiplayer}, 2, true, false},
};

const RuleVariant kTimeScaledWeatherVariants[kRuleVariants] = {
    {{773, SETTING_QUICKRACE,
      EntryBit(SETTING_TESTDAY) | EntryBit(SETTING_QUICKRACE) | EntryBit(SETTING_RACE) | EntryBit(SETTING_TIMETRIAL) |
          EntryBit(SETTING_DRIVERDUEL)},
     1,
     true,
     false},
    {{774, SETTING_CHAMPIONSHIP, kChampionship}, 1, true, false},
    {{775, SETTING_MULTIPLAYER, kMultiplayer}, 1, true, false},
};

// The result refers to a row with static storage, so a widget may keep the reference for its whole
// life. On the fallback the widget also takes the plain row's kind as its own, not the kind that
// was asked for.
const RuleVariant& FindRuleVariant(const RuleVariant (&family)[kRuleVariants], int32_t kind)
{
    for (const RuleVariant& variant : family)
    {
        if (variant.kind == kind)
            return variant;
    }
    return family[0];
}

// Like the other Create functions here, returns null when memory runs out instead of throwing.
Options_Gizmo* Options_FuelUsageSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_FuelUsageSpinBox(kind);
}

Options_FuelUsageSpinBox::Options_FuelUsageSpinBox(int32_t kind)
    : Options_RuleSpinBox(FindRuleVariant(kFuelUsageVariants, kind), gPlrFile.GAMEOPT_fuel_mult, 7, kMultiplierTexts)
{
}

Options_Gizmo* Options_TireWearSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_TireWearSpinBox(kind);
}

Options_TireWearSpinBox::Options_TireWearSpinBox(int32_t kind)
    : Options_RuleSpinBox(FindRuleVariant(kTireWearVariants, kind), gPlrFile.GAMEOPT_tire_mult, 7, kMultiplierTexts)
{
}

Options_Gizmo* Options_MechFailureSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_MechFailureSpinBox(kind);
}

Options_MechFailureSpinBox::Options_MechFailureSpinBox(int32_t kind)
    : Options_RuleSpinBox(FindRuleVariant(kMechFailureVariants, kind), gPlrFile.MECHFAIL_rate, 3,
                          {"Off", "Normal", "Time Scaled", "Season"})
{
}

Options_Gizmo* Options_FlagRulesSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_FlagRulesSpinBox(kind);
}

Options_FlagRulesSpinBox::Options_FlagRulesSpinBox(int32_t kind)
    : Options_RuleSpinBox(FindRuleVariant(kFlagRulesVariants, kind), gPlrFile.RACECOND_flag_rules, 2,
                          {"None", "Black Only", "Full"})
{
}

Options_Gizmo* Options_StartModeSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_StartModeSpinBox(kind);
}

// Both forms bind the same option over 0 and 1 and differ only in wording: a stored 1 reads
// "Rolling" for kind 455 and "ON" for any other kind.
Options_StartModeSpinBox::Options_StartModeSpinBox(int32_t kind) : Options_VarSpinBox(0, false, kind)
{
    if (kind == 455)
        Bind(gPlrFile.RACECOND_start_mode, 0, 1, {"Standing", "Rolling"}, false);
    else
        Bind(gPlrFile.RACECOND_start_mode, 0, 1, {"OFF", "ON"}, false);
}

Options_Gizmo* Options_FullCourseYellowSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_FullCourseYellowSpinBox();
}

Options_FullCourseYellowSpinBox::Options_FullCourseYellowSpinBox() : Options_OnOffSpinBox(0, true) {}

// Hands out the address of the entry's own byte, so a write through it goes past the entry's
// accessors.
uint8_t* Options_FullCourseYellowSpinBox::GetTarget()
{
    return &gPlrFile.RACECOND_full_course_yellows[SETTING_CURRENT].mValue;
}

Options_Gizmo* Options_InCarChatSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_InCarChatSpinBox();
}

Options_InCarChatSpinBox::Options_InCarChatSpinBox() : Options_OnOffSpinBox(0, false) {}

uint8_t* Options_InCarChatSpinBox::GetTarget()
{
    return &gPlrFile.MULTI_allow_chat_in_car.mValue;
}

Options_Gizmo* Options_TimeScaledWeatherCheckBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_TimeScaledWeatherCheckBox(kind);
}

Options_TimeScaledWeatherCheckBox::Options_TimeScaledWeatherCheckBox(int32_t kind)
    : mVariant(FindRuleVariant(kTimeScaledWeatherVariants, kind))
{
    mTypeIndex = mVariant.kind;
}

// A mode outside the table counts as not set, which also keeps the index within the array.
void Options_TimeScaledWeatherCheckBox::ShowState()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const bool set = mode >= 0 && mode < SETTING_MAXIMUM && gPlrFile.RACECOND_timescaled_weather[mode].Get() != 0;
    mCheckState = (IsDisabled() ? 4 : 0) + (set ? 0 : 1);
    SetVisualState(mCheckState);
}

void Options_TimeScaledWeatherCheckBox::OnPageEnter()
{
    Options_CheckBox::OnPageEnter();
    // The disabled flag has to be settled first, because ShowState adds 4 to the state of a
    // disabled box.
    SetDisabled(gGameState.IsMenuMode());
    ShowState();
}

void Options_TimeScaledWeatherCheckBox::UpdateLayout()
{
    Options_CheckBox::UpdateLayout();
    ShowState();
}

int32_t Options_TimeScaledWeatherCheckBox::PreClick()
{
    if (!IsDisabled())
    {
        const PFDataBool& entry = ShownEntry(gPlrFile.RACECOND_timescaled_weather, mVariant);
        // The new value is worked out once, from the shown entry, and written to each copy, so
        // entries that differed come back into step. With quick race at 1 and test day at 0, a
        // click on the plain box leaves both at 0.
        WriteModeCopies(gPlrFile.RACECOND_timescaled_weather, mVariant, static_cast<uint8_t>(entry.Get() != 0 ? 0 : 1));
    }
    ShowState();
    return 0;
}

} // namespace qorv
