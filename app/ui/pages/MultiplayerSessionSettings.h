// The host's session settings: how many players the server takes (never more than the circuit
// holds), the difficulty, the one vehicle class, the circuit (those marked "NonMP" left out in
// multiplayer), the second practice, the forced cockpit view and which driving aids clients
// may use. Every choice is the player file's, where the multiplayer layer reads it when it
// describes the session.
#pragma once

#include "app/player/FilteredSceneList.h"
#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_Text.h"
#include "app/ui/Options_VarSpinBox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

// "APP_SpinBox_MP_Opponents": "Max MP Players", 1..32, and at most the circuit's "Max Vehicles"
// (the stored value follows it a frame later). Shown as a number.
class Options_MPMaxPlayersSpinBox : public Options_VarSpinBox
{
public:
    static constexpr int32_t kMaxPlayers = 32;

    Options_MPMaxPlayersSpinBox() : Options_VarSpinBox(0, true, 0) {}
    static Options_Gizmo* Create(int32_t);
    void UpdateLayout() override;
    void Step(bool increase) override;
    void RefreshValue() override;
};

// "APP_SpinBox_MP_Difficulty": "Difficulty Type", applied through the player file on the first
// frame after a layout and whenever its value changes (applying it resets "Difficulty" and reads
// the aid restrictions again, so it is not repeated every frame).
class Options_MPDifficultySpinBox : public Options_VarSpinBox
{
public:
    Options_MPDifficultySpinBox() : Options_VarSpinBox(0, true, 0) {}
    static Options_Gizmo* Create(int32_t);
    void UpdateLayout() override;
    void RefreshValue() override;

private:
    int32_t mAppliedType = -1;
};

// "APP_SpinBox_MP_Class": the special classes by short name, starting on the last allowed one;
// the chosen class becomes the only allowed one.
class Options_MPClassSpinBox : public Options_VarSpinBox
{
public:
    Options_MPClassSpinBox() : Options_VarSpinBox(0, true, 0) {}
    static Options_Gizmo* Create(int32_t);
    void UpdateLayout() override;
    void RefreshValue() override;

    int32_t mClass = -1;
};

// "APP_SpinBox_MP_Track": the circuits by short name in the scene order; the one shown is made
// current and stored in the player file.
class Options_MPTrackSpinBox : public Options_VarSpinBox
{
public:
    static constexpr size_t kShortNameSize = 64;

    Options_MPTrackSpinBox() : Options_VarSpinBox(0, true, 0) {}
    static Options_Gizmo* Create(int32_t);
    void UpdateLayout() override;
    void Step(bool increase) override;
    void RefreshValue() override;
    // The scene of the value shown made current and stored.
    void StoreShown();

    int32_t mPosition = 0;
    FilteredSceneList mScenes;
    // The scene index of each value text.
    std::vector<int32_t> mSceneIndices;
};

// "APP_SpinBox_MP_Practice1" (always "YES", disabled), "APP_SpinBox_MP_Practice2" ("Run
// Practice2") and "APP_SpinBox_MP_Cockpit" ("Force Cockpit View").
class Options_MPSessionSpinBox : public Options_VarSpinBox
{
public:
    enum Which : int32_t
    {
        MP_PRACTICE1 = 0,
        MP_PRACTICE2 = 1,
        MP_COCKPIT = 2,
    };

    explicit Options_MPSessionSpinBox(Which which) : Options_VarSpinBox(0, true, 0), mWhich(which) {}
    static Options_Gizmo* Create(int32_t typeIndex);
    void UpdateLayout() override;
    void OnPageEnter() override;
    void Step(bool increase) override;

    Which mWhich;
    int32_t mValue = 0;
};

// "APP_SpinBox_MultiAllowedAid_Throttle" .. "_AutoPit": one bit of "Multi Allowed Aids" each;
// checked (state 1) while the aid is not allowed, and a press flips the bit.
class Options_SpinBoxMultiDrivingAidsAllowed : public Options_CheckBox
{
public:
    explicit Options_SpinBoxMultiDrivingAidsAllowed(uint32_t bit) : mBit(bit) {}
    static Options_Gizmo* Create(int32_t typeIndex);
    // The bit of the kind's name; 0 for a name that is no aid box's.
    static uint32_t BitOfKind(const char* name);
    void OnPageEnter() override;
    int32_t PreClick() override;
    void ShowMask();

    uint32_t mBit;
};

// "APP_TextValue_MPSetting_ThrottleAssist" .. "_RaceLength" (22 kinds): one multiplayer rule as
// the player file holds it (on a client, the host's), listed in the client pages' summary boxes.
// The label is caption 1; the value is drawn in its own field.
class Options_MPSettingText : public Options_Text
{
public:
    enum Setting : int32_t
    {
        MPSET_AID_FIRST = 0, // aids 0 .. 10 in the order of the kinds
        MPSET_AID_LAST = 10,
        MPSET_AI_STRENGTH,
        MPSET_AI_AGGRESSION,
        MPSET_DAMAGE,
        MPSET_FLAG_RULES,
        MPSET_FUEL,
        MPSET_TYRE_WEAR,
        MPSET_FAILURES,
        MPSET_DATA_RATE,
        MPSET_OPPONENTS,
        MPSET_WEATHER,
        MPSET_RACE_LENGTH,
        MPSET_NONE,
    };
    // The summary boxes of the client pages that list the texts.
    static constexpr int32_t kClientDifficultyBox = 14;
    static constexpr int32_t kClientRulesBox = 15;

    explicit Options_MPSettingText(Setting setting) : Options_Text(1, 0), mSetting(setting) {}
    static Options_Gizmo* Create(int32_t typeIndex);
    // The setting of a kind's name; MPSET_NONE for another name.
    static Setting SettingOfKind(const char* name);
    // What the setting reads now, untranslated ("" for a value beyond its texts).
    static std::string ValueOf(Setting setting);

    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    void UpdateLayout() override;
    void Update() override;

    Setting mSetting;
    std::string mValue;
};

} // namespace qorv
