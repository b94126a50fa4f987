// The game options pages' spin boxes: the game mode whose settings are edited, the unit system,
// the two-choice options (speed units, race distance by time or laps, the starting driver, the
// AI's turn at driver #2), the audio and rules presets, the speech content, the private test day,
// replay recording, the network connection type and the multiplayer AI count. Each edits one
// player option in place through its clamp; the kinds' preset resets and summary rows come from
// the bound bases.
#pragma once

#include "app/ui/Options_VarSpinBox.h"
#include "app/ui/pages/Options_OnOffSpinBox.h"
#include "engine/util/String.h"

#include <cstdint>
#include <initializer_list>

namespace qorv
{

class Options_Gizmo;
class PFDataBool;
class PlayerFile;

// "Settings Type", cycling over test day, race weekend, championship and multiplayer. A quick
// race (or no mode, or the replay studio) shown here becomes a race weekend by the next frame.
// The mode of the page is remembered when it is left and set again when it is entered.
class Options_GameModeSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_GameModeSpinBox();

    // The mode an arrow leads to: up 1 -> 5 -> 4 -> 3 -> 1, down the other way; any other mode
    // goes to the race weekend.
    static int32_t NextMode(int32_t mode, bool up);

    void Step(bool increase) override;
    void RefreshValue() override;
    void UpdateLayout() override;
    void OnPageEnter() override;
    void OnPageLeave() override;

    int32_t mCachedMode = -1;
    // -1 until the box was laid out.
    int32_t mRememberedMode = -1;

private:
    // No mode, a quick race or the replay studio become a race weekend.
    static void LeaveUneditableModes(bool keepQuickRace);
};

// "Measurement Units"; a change also gives the garage's setup its unit texts.
class Options_UnitsSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_UnitsSpinBox();
    void OnValueChanged() override;
};

// The two-choice byte options of the kinds 314 to 317, each with its two texts; the AI's turn at
// driver #2 (317) is hidden in multiplayer. Another kind is the menu's fault, reported.
class Options_TwoChoiceSpinBox : public Options_OnOffSpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_TwoChoiceSpinBox(int32_t kind);
    uint8_t* GetTarget() override;
    void RefreshValue() override;

    PFDataBool* mOption = nullptr;
};

// A preset option stepped between its first preset and its last (Custom, 0, comes only from the
// resets of the options it sets): the player file applies the preset when the value changes and
// when the box is laid out or its page entered, never on a plain frame, so an option the preset
// also sets can be edited on the same page.
class Options_PresetSpinBox : public Options_VarSpinBox
{
public:
    Options_PresetSpinBox(int32_t kind, PFDataInt& option, int32_t top, std::initializer_list<const char*> texts,
                          void (PlayerFile::*apply)());
    void OnValueChanged() override;
    void UpdateLayout() override;
    void OnPageEnter() override;

private:
    void (PlayerFile::*mApply)();
};

class Options_AudioPresetSpinBox : public Options_PresetSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_AudioPresetSpinBox();
};

class Options_RulesPresetSpinBox : public Options_PresetSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_RulesPresetSpinBox();
};

class Options_SpeechContentSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_SpeechContentSpinBox();
};

class Options_TestDaySpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_TestDaySpinBox();
};

class Options_RecordReplaysSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_RecordReplaysSpinBox();
};

class Options_ConnectionTypeSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_ConnectionTypeSpinBox();
};

// The multiplayer entry of "Opponents", shown as its number, at most 32 and at most the AI cars
// the current track's "Max Vehicles" leaves beside the host's own car.
class Options_MPOpponentsSpinBox : public Options_VarSpinBox
{
public:
    static constexpr int32_t kMaxOpponents = 32;

    static Options_Gizmo* Create(int32_t);
    Options_MPOpponentsSpinBox();
    void RefreshValue() override;

private:
    // The track's "Max Vehicles" as last read, and the maximum it gave (-1: none).
    String mTrackMaxText;
    int32_t mTrackMax = -1;
};

} // namespace qorv
