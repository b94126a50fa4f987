// The widgets that size the race about to be run: its length (a share of the full distance, a
// number of laps, or minutes of a multiplayer race), the AI opponents and the starting place,
// and the percentage box that the damage and AI strength pages share. Which per-mode entries
// each kind shows and writes are the copy tables of RaceLengthOpponents.cpp; every write goes
// through the option's clamp.
#pragma once

#include "app/player/FilteredVehicleList.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/Options_Text.h"
#include "app/ui/pages/Options_OptionSlider.h"
#include "engine/util/String.h"

#include <cstdint>
#include <span>

namespace qorv
{

class Options_Gizmo;
class PFDataFloat;
struct ModeCopies;

// The copy tables, by widget family: the race length shares, the race laps, the opponents.
std::span<const ModeCopies> RaceLengthCopies();
std::span<const ModeCopies> RaceLapsCopies();
std::span<const ModeCopies> OpponentCopies();

// A slider over whole percents of a float share: the knob runs over the percents, a move
// writes the share into the kind's entries (clamped, so the knob comes back to what the
// option holds), and a change made elsewhere moves the knob. Shown as "%d%%".
class Options_ShareSlider : public Options_OptionSlider
{
public:
    Options_ShareSlider(int32_t kind, int32_t minPercent, int32_t maxPercent, PresetReset reset);

    void* GetBoundValue() override { return &mPercent; }
    void Update() override;
    void UpdateValueText() override;

    int32_t mKind;
    // The knob's percent, and the one shown last (-1 before the first frame).
    int32_t mPercent = 0;
    int32_t mShownPercent = -1;

protected:
    // The share shown; the entries a move writes follow the kind's copy row.
    virtual PFDataFloat& ShownShare();
    virtual void WriteShare(float share);
};

// "APP_Slider_GameOpt_RaceLength" (258, the race weekend's share, copied into the set in force
// and the test day) and "APP_Slider_Endurance_RaceLength" (852, "ENDUR Race Length"). A press
// makes the rules preset Custom.
class Options_RaceLengthSlider : public Options_ShareSlider
{
public:
    static constexpr int32_t kEnduranceKind = 852;
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_RaceLengthSlider(int32_t kind)
        : Options_ShareSlider(kind, kind == kEnduranceKind ? 0 : 3, kind == kEnduranceKind ? 100 : 15, RESET_RULES)
    {
    }

protected:
    PFDataFloat& ShownShare() override;
    void WriteShare(float share) override;
};

// "APP_Slider_GameOpt_CH_RaceLength" (259): the championship's share; a press makes the rules
// preset Custom.
class Options_ChampRaceLengthSlider : public Options_ShareSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_ChampRaceLengthSlider(int32_t kind) : Options_ShareSlider(kind, 3, 100, RESET_RULES) {}
};

// "APP_Slider_GameOpt_MP_RaceLength" (260): the multiplayer share.
class Options_MPRaceLengthSlider : public Options_ShareSlider
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_MPRaceLengthSlider(int32_t kind) : Options_ShareSlider(kind, 3, 100, RESET_NONE) {}
};

// "APP_SPINBOX_RACELENGTH" (874): the laps of the mode being edited, at least 3, copied into
// the set in force; entering its page makes the race distance count in laps.
class Options_RaceLapsSpinBox : public Options_SpinBox
{
public:
    static constexpr int32_t kMinLaps = 3;
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_RaceLapsSpinBox(int32_t kind);

    void OnPageEnter() override;
    // The layout, then the report to the rules summary.
    void UpdateLayout() override;
    void Step(bool increase) override;
    void RefreshValue() override;

    int32_t mKind;
    int32_t mMax = 99;
    int32_t mMin = kMinLaps;

private:
    void WriteLaps(int32_t laps);
    void ShowLaps();
};

// A percentage box: "APP_SpinBox_DamageMultiplier" (873, "Off" at 0, never below the
// difficulty's and the database's damage floor), "APP_SPINBOX_RACELENGTH_CHAMP" (875, the
// championship's share, at least 50 % at "Difficulty" 3 and 100 % at 4),
// "APP_SPINBOX_RACELENGTH_MP" (876, minutes of the multiplayer "Race Time" and their share) and
// "APP_SPINBOX_GAMEOPT_AIDRIVERSTRENGTH" (887, 70 to 120, never below the difficulty's and
// the database's strength floor). Any other kind is the class's fault, reported.
class Options_PercentSpinBox : public Options_SpinBox
{
public:
    static constexpr int32_t kDamage = 873;
    static constexpr int32_t kChampLength = 875;
    static constexpr int32_t kMultiplayerLength = 876;
    static constexpr int32_t kAIStrength = 887;

    static Options_Gizmo* Create(int32_t kind);
    explicit Options_PercentSpinBox(int32_t kind);

    void OnPageEnter() override;
    void Step(bool increase) override;
    void RefreshValue() override;

    int32_t mKind;
    int32_t mMin = 0;
    int32_t mMax = 100;

private:
    void ShowPercent(int32_t percent);
    void ShowDamage();
    void ShowMinutes(bool spaced);
    void RefreshChampLength();
    void RefreshAIStrength();
    void ReportKind() const;
};

// "APP_SPINBOX_OPPONENT_QR", "_GRANDPRIX", "_CHAMP", "_MP" (883 to 886): the opponents of their
// mode, at least the difficulty's minimum (3, 5 at "Difficulty" 3, 7 at 4, none at 5), at most
// what the current track's grid holds beside the player; a step makes the rules preset Custom.
class Options_OpponentsSpinBox : public Options_SpinBox
{
public:
    static constexpr int32_t kInitialMax = 103;
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_OpponentsSpinBox(int32_t kind);

    void Step(bool increase) override;
    void RefreshValue() override;

    // The fewest opponents a "Difficulty" allows.
    static int32_t MinimumFor(int32_t difficulty);

    int32_t mKind;
    int32_t mMax = kInitialMax;
    int32_t mMin = 0;
};

// "APP_SpinBox_CH_NumOpponents" (470): the championship's opponents on a slider of its own
// value; at its top the slider shows "FULL" and the field is every car the championship's
// filter admits. Hidden when the game database forces the opponents. The filter's vehicles are
// counted by the slider's own list, filtered again only when the filter text changes.
class Options_ChampOpponentsSlider : public Options_OptionSlider
{
public:
    static constexpr int32_t kDefaultBound = 36;
    static constexpr int32_t kDefaultMinimum = 3;
    static Options_Gizmo* Create(int32_t kind);
    Options_ChampOpponentsSlider() : Options_OptionSlider(true, 2, 56, RESET_NONE) {}

    void* GetBoundValue() override { return &mSliderValue; }
    void OnPageEnter() override;
    void UpdateValueText() override;

    // The cars the championship's filter admits.
    int32_t CountFilteredVehicles();

    int32_t mSliderValue = 0;
    int32_t mVehicleBound = kDefaultBound;
    FilteredVehicleList mFiltered;
    String mFilterText;
};

// "App_TextValue_QROpponents" (690): the quick race's opponents as a number.
class Options_QROpponentsText : public Options_Text
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_QROpponentsText() : Options_Text(1, 0) {}
    void Update() override;

    int32_t mShown = -1;
};

// The start position's text: 0 "Random", 105 "Season", a place up to the race weekend's
// opponents as its number, a later one "Last".
const char* StartPositionText(int32_t position, char* buffer, size_t size);

// "APP_SpinBox_GameOpt_QRStartPos" (309): "Quick Race Starting Pos" on a slider, taking input
// only when no qualifying session runs; a press makes the rules preset Custom.
class Options_StartPositionSlider : public Options_OptionSlider
{
public:
    static constexpr int32_t kRandom = 0;
    static constexpr int32_t kSeason = 105;
    static Options_Gizmo* Create(int32_t kind);
    Options_StartPositionSlider() : Options_OptionSlider(true, 0, 104, RESET_RULES) {}

    void* GetBoundValue() override;
    void UpdateValueText() override;
};

// "APP_SpinBox_StartPos" (882): the same choice stepped 0 (random), 1 .. n (n shown as "Last"),
// 105 (season) and back, disabled while the weekend runs a qualifying session; a step makes the
// rules preset Custom.
class Options_StartPositionSpinBox : public Options_SpinBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    Options_StartPositionSpinBox() : Options_SpinBox(0, false) {}

    void Step(bool increase) override;
    void RefreshValue() override;
};

} // namespace qorv
