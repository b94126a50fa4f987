/*
 * Ties the option pages' spin boxes to fields of the player file gPlrFile. Many boxes only give
 * Bind a field, a range and the texts of its values and leave the rest to their base class. Others
 * pass a change on: the presets call a PlayerFile method that applies them, and the units box
 * updates the setup model. The game mode box steps through its own cycle and restores its mode
 * when its page is entered again. The multiplayer opponents box takes its upper limit from the
 * chosen track.
 */
#include "app/ui/pages/GameOptionSpinBoxes.h"

#include "app/core/DataNumber.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/vehicle/VehicleSetup.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace qorv
{

namespace
{

// The position is the stored value, 0 for "Off" and 1 for "On". At namespace scope the array
// behind the list lasts as long as the program.
constexpr std::initializer_list<const char*> kOffOn = {"Off", "On"};

} // namespace

// The game mode.

Options_Gizmo* Options_GameModeSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_GameModeSpinBox();
}

Options_GameModeSpinBox::Options_GameModeSpinBox() : Options_VarSpinBox(0, false, 301)
{
    Bind(gPlrFile.GAMEOPT_settings_type, 0, 9,
         {"CURRENT", "TEST DAY", "QUICKRACE", "RACE", "CHAMPIONSHIP", "MULTIPLAYER", "TIME TRIAL", "DRIVING SCHOOL",
          "REPLAY PLAYBACK"},
         false);
}

int32_t Options_GameModeSpinBox::NextMode(int32_t mode, bool up)
{
    // Upwards the cycle runs race, test day, multiplayer, championship and back to race; downwards
    // it is the exact reverse. A mode added here needs its neighbours changed in both directions,
    // or stepping up and then down would not return to the start.
    switch (mode)
    {
    case SETTING_TESTDAY:
        return up ? SETTING_MULTIPLAYER : SETTING_RACE;
    case SETTING_RACE:
        return up ? SETTING_TESTDAY : SETTING_CHAMPIONSHIP;
    case SETTING_CHAMPIONSHIP:
        return up ? SETTING_RACE : SETTING_MULTIPLAYER;
    case SETTING_MULTIPLAYER:
        return up ? SETTING_CHAMPIONSHIP : SETTING_TESTDAY;
    default:
        // A mode outside the cycle, such as the time trial, steps to the race in either direction.
        return SETTING_RACE;
    }
}

void Options_GameModeSpinBox::LeaveUneditableModes(bool keepQuickRace)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    // The time trial and the driving school pass through unchanged. Quick race depends on the
    // caller: UpdateLayout keeps it, RefreshValue turns it into a race.
    if (mode == SETTING_CURRENT || mode == SETTING_REPLAY_PLAYBACK || (mode == SETTING_QUICKRACE && !keepQuickRace))
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
}

void Options_GameModeSpinBox::Step(bool increase)
{
    gPlrFile.GAMEOPT_settings_type.Set(NextMode(gPlrFile.GAMEOPT_settings_type.Get(), increase));
    ShowValue();
}

void Options_GameModeSpinBox::RefreshValue()
{
    // Done before the comparison, so that the mode compared is the one that will be shown.
    LeaveUneditableModes(false);
    // UpdateLayout stores the mode in mCachedMode, so one change of mode causes one new layout and
    // not one per refresh.
    if (gPlrFile.GAMEOPT_settings_type.Get() != mCachedMode)
        UpdateLayout();
    ShowValue();
}

void Options_GameModeSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    LeaveUneditableModes(true);
    mCachedMode = gPlrFile.GAMEOPT_settings_type.Get();
    mRememberedMode = mCachedMode;
    ShowValue();
}

void Options_GameModeSpinBox::OnPageEnter()
{
    Options_VarSpinBox::OnPageEnter();
    // Overrides a mode set while the page was away: left on championship, the box returns to
    // championship even if test day was set meanwhile. A negative value means nothing is
    // remembered, and the player file stands.
    if (mRememberedMode >= 0)
        gPlrFile.GAMEOPT_settings_type.Set(mRememberedMode);
    ShowValue();
}

void Options_GameModeSpinBox::OnPageLeave()
{
    Options_VarSpinBox::OnPageLeave();
    mRememberedMode = gPlrFile.GAMEOPT_settings_type.Get();
}

// The units.

Options_Gizmo* Options_UnitsSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_UnitsSpinBox();
}

Options_UnitsSpinBox::Options_UnitsSpinBox() : Options_VarSpinBox(0, false, 313)
{
    Bind(gPlrFile.GAMEOPT_measurement_units, 0, 1, {"Metric", "Imperial"}, false);
}

void Options_UnitsSpinBox::OnValueChanged()
{
    Options_VarSpinBox::OnValueChanged();
    // The setup model holds its own unit value, which must be new before its unit texts are set.
    gSetupModel.mUnitSystem = gPlrFile.GAMEOPT_measurement_units.Get();
    gSetupModel.SetUnitTexts();
}

// The two-choice options.

Options_Gizmo* Options_TwoChoiceSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_TwoChoiceSpinBox(kind);
}

Options_TwoChoiceSpinBox::Options_TwoChoiceSpinBox(int32_t kind) : Options_OnOffSpinBox(0, false)
{
    struct Choice
    {
        int32_t kind;
        PFDataBool* option;
        const char* off;
        const char* on;
    };
    const Choice choices[] = {
        {314, &gPlrFile.GAMEOPT_speed_units, "MPH", "KPH"},
        {315, &gPlrFile.GAMEOPT_race_distance_in_laps, "Time", "Laps"},
        {316, &gPlrFile.DRIVER_starting_driver, "1st Driver", "2nd Driver"},
        {317, &gPlrFile.DRIVER_ai_controls_driver_2, "Player", "AI"},
    };
    // The base is constructed without the kind, so it is stored here; RefreshValue relies on it to
    // recognise 317.
    mTypeIndex = kind;
    for (const Choice& choice : choices)
    {
        if (choice.kind == kind)
        {
            mOption = choice.option;
            // The order counts, because the first text stands for false and the second for true:
            // for kind 314 false reads "MPH" and true "KPH".
            AddValueText(choice.off, 0);
            AddValueText(choice.on, 0);
            return;
        }
    }
    DIALOG_ASSERT_TEXT(false, "!\"Unrecognized ID\"");
}

uint8_t* Options_TwoChoiceSpinBox::GetTarget()
{
    // Gives out the address of the option's own byte, so there is no copy to write back. Without
    // an option the result is null.
    return mOption != nullptr ? &mOption->mValue : nullptr;
}

void Options_TwoChoiceSpinBox::RefreshValue()
{
    // Checked at each refresh, so the box comes back once the mode is no longer multiplayer.
    if (mTypeIndex == 317)
        SetVisible(gPlrFile.GAMEOPT_settings_type.Get() != SETTING_MULTIPLAYER);
    Options_OnOffSpinBox::RefreshValue();
}

// The presets.

Options_PresetSpinBox::Options_PresetSpinBox(int32_t kind, PFDataInt& option, int32_t top,
                                             std::initializer_list<const char*> texts, void (PlayerFile::*apply)())
    : Options_VarSpinBox(0, false, kind), mApply(apply)
{
    Bind(option, 0, top, texts, false);
    // Value 0 is "Custom". It stays in the bound range so that it can be shown, while steps start
    // from the first real preset at 1.
    mStepMin = 1;
}

void Options_PresetSpinBox::OnValueChanged()
{
    // The base handles the new value first, then the preset is applied. Layout and page entry
    // apply it too, so the options it governs follow the preset even if nobody steps the box.
    Options_VarSpinBox::OnValueChanged();
    (gPlrFile.*mApply)();
}

void Options_PresetSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    (gPlrFile.*mApply)();
}

void Options_PresetSpinBox::OnPageEnter()
{
    Options_VarSpinBox::OnPageEnter();
    (gPlrFile.*mApply)();
}

Options_Gizmo* Options_AudioPresetSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_AudioPresetSpinBox();
}

Options_AudioPresetSpinBox::Options_AudioPresetSpinBox()
    : Options_PresetSpinBox(294, gPlrFile.GAMEOPT_basic_audio, 3, {"Custom", "Low", "Medium", "High"},
                            &PlayerFile::ApplyAudioPreset)
{
}

Options_Gizmo* Options_RulesPresetSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_RulesPresetSpinBox();
}

Options_RulesPresetSpinBox::Options_RulesPresetSpinBox()
    : Options_PresetSpinBox(297, gPlrFile.GAMEOPT_basic_rules, 2, {"Custom", "Casual", "Season"},
                            &PlayerFile::ApplyRulesPreset)
{
}

// The boxes of one option each.

Options_Gizmo* Options_SpeechContentSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_SpeechContentSpinBox();
}

Options_SpeechContentSpinBox::Options_SpeechContentSpinBox() : Options_VarSpinBox(0, false, 298)
{
    Bind(gPlrFile.GAMEOPT_commentary_detail, 0, 3, {"Off", "Low", "Medium", "High"});
}

Options_Gizmo* Options_TestDaySpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_TestDaySpinBox();
}

Options_TestDaySpinBox::Options_TestDaySpinBox() : Options_VarSpinBox(0, false, 308)
{
    Bind(gPlrFile.GAMEOPT_private_test_day, 0, 1, kOffOn);
}

Options_Gizmo* Options_RecordReplaysSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_RecordReplaysSpinBox();
}

Options_RecordReplaysSpinBox::Options_RecordReplaysSpinBox() : Options_VarSpinBox(0, false, 1000)
{
    Bind(gPlrFile.GAMEOPT_record_replays, 0, 1, kOffOn);
}

Options_Gizmo* Options_ConnectionTypeSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_ConnectionTypeSpinBox();
}

Options_ConnectionTypeSpinBox::Options_ConnectionTypeSpinBox() : Options_VarSpinBox(0, false, 449)
{
    // The position is the number stored, "LAN" being 4, so a text inserted in between would change
    // the meaning of values already stored.
    Bind(gPlrFile.MULTI_net_connection_type, 0, 4, {"Modem < 56K", "Modem 56K", "ISDN", "Cable/DSL", "LAN"});
}

// The multiplayer AI count.

Options_Gizmo* Options_MPOpponentsSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_MPOpponentsSpinBox();
}

Options_MPOpponentsSpinBox::Options_MPOpponentsSpinBox() : Options_VarSpinBox(0, false, 0)
{
    // No texts are given, because RefreshValue writes the count itself as a number.
    Bind(gPlrFile.GAMEOPT_opponents[SETTING_MULTIPLAYER], 0, kMaxOpponents, {});
}

void Options_MPOpponentsSpinBox::RefreshValue()
{
    char text[64];
    // A result other than 0 means no value was read. The buffer is emptied so that the comparison
    // below does not read unset characters.
    if (gSceneList.GetSeasonRaceValue(text, sizeof(text), "Max Vehicles", gPlrFile.SCENE_desc.Get().c_str()) != 0)
        text[0] = '\0';
    if (std::strcmp(text, mTrackMaxText.c_str()) != 0)
    {
        // Read once per text, so a value that is no number is reported once.
        mTrackMaxText = text;
        // Means no limit from the track, and mMax then falls back to kMaxOpponents. A text of "0"
        // ends there as well, since 0 - 1 is -1.
        mTrackMax = -1;
        if (text[0] != '\0')
            mTrackMax = ReadDataInteger("Max Vehicles", text, 1).value - 1;
    }
    // The host's own car is one of the circuit's vehicles.
    mMax = mTrackMax >= 0 ? mTrackMax : kMaxOpponents;
    PFDataInt& opponents = gPlrFile.GAMEOPT_opponents[SETTING_MULTIPLAYER];
    // Lowers the stored setting, not just the number shown: with "20" as the track's text the
    // limit is 19, and 25 opponents become 19. A larger track chosen later does not bring the 25
    // back.
    if (opponents.Get() > mMax)
        opponents.Set(mMax);
    SetText(std::to_string(opponents.Get()).c_str());
}

} // namespace qorv
