#include "app/ui/pages/RaceLengthOpponents.h"

#include "app/core/DataNumber.h"
#include "app/core/Dictionary.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/ui/pages/DifficultyFloors.h"
#include "app/ui/pages/ModeCopies.h"
#include "app/ui/pages/Options_FractionSpinBox.h"
#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "app/ui/pages/PresetResets.h"
#include "engine/util/DataNode.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace qorv
{

namespace
{

constexpr uint16_t kCurrent = EntryBit(SETTING_CURRENT);

// "Race Length": the sliders and the percentage boxes.
constexpr ModeCopies kRaceLengthCopies[] = {
    {258, SETTING_RACE, kCurrent | EntryBit(SETTING_TESTDAY) | EntryBit(SETTING_RACE)},
    {259, SETTING_CHAMPIONSHIP, EntryBit(SETTING_CHAMPIONSHIP)},
    {260, SETTING_MULTIPLAYER, EntryBit(SETTING_MULTIPLAYER)},
    {875, SETTING_CHAMPIONSHIP, kCurrent | EntryBit(SETTING_CHAMPIONSHIP)},
    {876, SETTING_MULTIPLAYER, EntryBit(SETTING_MULTIPLAYER)},
};
// "Race Laps".
constexpr ModeCopies kRaceLapsCopies[] = {
    {874, kEntryInForce, kCurrent | EntryBit(kEntryInForce)},
};
// "Opponents".
constexpr ModeCopies kOpponentCopies[] = {
    {883, SETTING_QUICKRACE, EntryBit(SETTING_QUICKRACE)},
    {884, SETTING_RACE, EntryBit(SETTING_RACE)},
    {885, SETTING_CHAMPIONSHIP, EntryBit(SETTING_CHAMPIONSHIP)},
    {886, SETTING_MULTIPLAYER, EntryBit(SETTING_MULTIPLAYER)},
    {470, SETTING_CHAMPIONSHIP, EntryBit(SETTING_CHAMPIONSHIP)},
};

constexpr int32_t kMaxAIStrength = 120;

int32_t RoundedPercent(float share)
{
    return Options_FractionSpinBox::Hundredths(share);
}

void ShowText(Options_SpinBox& box, const char* text)
{
    box.SetTextIfChanged(gDictionary.Translate(text));
}

} // namespace

std::span<const ModeCopies> RaceLengthCopies()
{
    return kRaceLengthCopies;
}

std::span<const ModeCopies> RaceLapsCopies()
{
    return kRaceLapsCopies;
}

std::span<const ModeCopies> OpponentCopies()
{
    return kOpponentCopies;
}

// ---- Share sliders --------------------------------------------------------------------------

Options_ShareSlider::Options_ShareSlider(int32_t kind, int32_t minPercent, int32_t maxPercent, PresetReset reset)
    : Options_OptionSlider(true, minPercent, maxPercent, reset), mKind(kind)
{
}

PFDataFloat& Options_ShareSlider::ShownShare()
{
    const ModeCopies* row = FindModeCopies(kRaceLengthCopies, mKind);
    return ShownEntry(gPlrFile.GAMEOPT_race_length, row != nullptr ? *row : kRaceLengthCopies[0]);
}

void Options_ShareSlider::WriteShare(float share)
{
    if (const ModeCopies* row = FindModeCopies(kRaceLengthCopies, mKind))
        WriteModeCopies(gPlrFile.GAMEOPT_race_length, *row, share);
}

void Options_ShareSlider::Update()
{
    // A knob moved since the last frame writes its share; otherwise the stored share stands
    // (and is copied again), so a change made elsewhere moves the knob.
    const bool moved = mShownPercent >= 0 && mPercent != mShownPercent;
    WriteShare(moved ? static_cast<float>(mPercent) / 100.0f : ShownShare().Get());
    mPercent = RoundedPercent(ShownShare().Get());
    mShownPercent = mPercent;
    Options_OptionSlider::Update();
}

void Options_ShareSlider::UpdateValueText()
{
    char text[16];
    FormatOut(text, sizeof text, "%d%%", RoundedPercent(ShownShare().Get()));
    mCaption2.SetText(text);
}

Options_Gizmo* Options_RaceLengthSlider::Create(int32_t kind)
{
    return new (std::nothrow) Options_RaceLengthSlider(kind);
}

PFDataFloat& Options_RaceLengthSlider::ShownShare()
{
    if (mKind == kEnduranceKind)
        return gPlrFile.GAMEOPT_endurance_race_length;
    return Options_ShareSlider::ShownShare();
}

void Options_RaceLengthSlider::WriteShare(float share)
{
    if (mKind == kEnduranceKind)
        gPlrFile.GAMEOPT_endurance_race_length.Set(share);
    else
        Options_ShareSlider::WriteShare(share);
}

Options_Gizmo* Options_ChampRaceLengthSlider::Create(int32_t kind)
{
    return new (std::nothrow) Options_ChampRaceLengthSlider(kind);
}

Options_Gizmo* Options_MPRaceLengthSlider::Create(int32_t kind)
{
    return new (std::nothrow) Options_MPRaceLengthSlider(kind);
}

// ---- Race laps ------------------------------------------------------------------------------

Options_Gizmo* Options_RaceLapsSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_RaceLapsSpinBox(kind);
}

Options_RaceLapsSpinBox::Options_RaceLapsSpinBox(int32_t kind) : Options_SpinBox(0, false), mKind(kind) {}

void Options_RaceLapsSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    // Its row in the rules summary box ("APP_Unique_ScrollBox_RulesGizmo").
    Options_SummaryScrollBox::ReportWidget(*this, mKind);
}

void Options_RaceLapsSpinBox::WriteLaps(int32_t laps)
{
    WriteModeCopies(gPlrFile.GAMEOPT_race_laps, kRaceLapsCopies[0], laps);
}

void Options_RaceLapsSpinBox::ShowLaps()
{
    const int32_t laps = ShownEntry(gPlrFile.GAMEOPT_race_laps, kRaceLapsCopies[0]).Get();
    char unit[32];
    CopyOut(unit, sizeof unit, gDictionary.Translate(laps == 1 ? "LAP" : "LAPS"));
    char text[64];
    FormatOut(text, sizeof text, "%d %s", laps, unit);
    ShowText(*this, text);
}

void Options_RaceLapsSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    gPlrFile.GAMEOPT_race_distance_in_laps.Set(1);
    const PFDataInt& entry = ShownEntry(gPlrFile.GAMEOPT_race_laps, kRaceLapsCopies[0]);
    WriteLaps(std::min(std::max(entry.Get(), mMin), entry.mMax));
    ShowLaps();
}

void Options_RaceLapsSpinBox::Step(bool increase)
{
    const PFDataInt& entry = ShownEntry(gPlrFile.GAMEOPT_race_laps, kRaceLapsCopies[0]);
    mMax = entry.mMax;
    const int32_t laps = increase ? std::min(entry.Get() + 1, mMax) : std::max(entry.Get() - 1, mMin);
    WriteLaps(laps);
    ShowLaps();
}

void Options_RaceLapsSpinBox::RefreshValue()
{
    ShowLaps();
}

// ---- Percentage boxes -----------------------------------------------------------------------

Options_Gizmo* Options_PercentSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_PercentSpinBox(kind);
}

Options_PercentSpinBox::Options_PercentSpinBox(int32_t kind) : Options_SpinBox(0, false), mKind(kind)
{
    if (kind == kAIStrength)
    {
        mMin = 70;
        mMax = kMaxAIStrength;
    }
}

void Options_PercentSpinBox::ReportKind() const
{
    DIALOG_BREAK("No such spinbox " << mKind);
}

void Options_PercentSpinBox::ShowPercent(int32_t percent)
{
    char text[16];
    FormatOut(text, sizeof text, "%d%%", percent);
    ShowText(*this, text);
}

void Options_PercentSpinBox::ShowDamage()
{
    const int32_t damage = gPlrFile.GAMEOPT_damage_multiplier.Get();
    if (damage == 0)
        ShowText(*this, "Off");
    else
        ShowPercent(damage);
}

void Options_PercentSpinBox::ShowMinutes(bool spaced)
{
    const float share = gPlrFile.GAMEOPT_race_length[SETTING_MULTIPLAYER].Get();
    const int32_t time = gPlrFile.GAMEOPT_race_time[SETTING_MULTIPLAYER].Get();
    const int32_t minutes = static_cast<int32_t>(std::lround(static_cast<double>(share) * time));
    char text[48];
    FormatOut(text, sizeof text, spaced ? "%d MIN (%d%%)" : "%dMIN(%d%%)", minutes, RoundedPercent(share));
    ShowText(*this, text);
}

void Options_PercentSpinBox::RefreshChampLength()
{
    const int32_t difficulty = gPlrFile.GAMEOPT_difficulty.Get();
    mMin = difficulty == 4 ? 100 : difficulty == 3 ? 50 : 0;
    const int32_t percent =
        std::min(std::max(RoundedPercent(gPlrFile.GAMEOPT_race_length[SETTING_CHAMPIONSHIP].Get()), mMin), mMax);
    if (const ModeCopies* row = FindModeCopies(kRaceLengthCopies, mKind))
        WriteModeCopies(gPlrFile.GAMEOPT_race_length, *row, static_cast<float>(percent) / 100.0f);
    ShowPercent(percent);
}

void Options_PercentSpinBox::RefreshAIStrength()
{
    mMin = AIStrengthFloor(mMin);
    PFDataInt& strength = gPlrFile.GAMEOPT_ai_driver_strength;
    if (strength.Get() < mMin)
        strength.Set(mMin);
    else if (strength.Get() > mMax)
        strength.Set(mMax);
    ShowPercent(strength.Get());
}

void Options_PercentSpinBox::OnPageEnter()
{
    DisableWhileDriving();
    switch (mKind)
    {
    case kDamage:
        RefreshValue();
        break;
    case kChampLength:
        gPlrFile.GAMEOPT_race_distance_in_laps.Set(1);
        ShowPercent(RoundedPercent(gPlrFile.GAMEOPT_race_length[SETTING_CHAMPIONSHIP].Get()));
        break;
    case kMultiplayerLength:
        ShowMinutes(true);
        break;
    case kAIStrength:
        ShowPercent(gPlrFile.GAMEOPT_ai_driver_strength.Get());
        break;
    default:
        ReportKind();
        break;
    }
}

void Options_PercentSpinBox::RefreshValue()
{
    switch (mKind)
    {
    case kDamage:
    {
        PFDataInt& damage = gPlrFile.GAMEOPT_damage_multiplier;
        damage.Set(std::min(std::max(damage.Get(), DamageFloor()), damage.mMax));
        ShowDamage();
        break;
    }
    case kChampLength:
        RefreshChampLength();
        break;
    case kAIStrength:
        RefreshAIStrength();
        break;
    default:
        break;
    }
}

void Options_PercentSpinBox::Step(bool increase)
{
    switch (mKind)
    {
    case kDamage:
    {
        PFDataInt& damage = gPlrFile.GAMEOPT_damage_multiplier;
        if (increase && damage.Get() < damage.mMax)
            damage.Set(damage.Get() + 1);
        else if (!increase && damage.Get() > DamageFloor())
            damage.Set(damage.Get() - 1);
        ResetDifficultyPreset();
        ShowDamage();
        break;
    }
    case kChampLength:
    {
        const int32_t percent = RoundedPercent(gPlrFile.GAMEOPT_race_length[SETTING_CHAMPIONSHIP].Get());
        const int32_t next = increase ? std::min(percent + 1, mMax) : std::max(percent - 1, mMin);
        if (const ModeCopies* row = FindModeCopies(kRaceLengthCopies, mKind))
            WriteModeCopies(gPlrFile.GAMEOPT_race_length, *row, static_cast<float>(next) / 100.0f);
        ShowPercent(next);
        break;
    }
    case kMultiplayerLength:
    {
        PFDataFloat& share = gPlrFile.GAMEOPT_race_length[SETTING_MULTIPLAYER];
        const PFDataInt& time = gPlrFile.GAMEOPT_race_time[SETTING_MULTIPLAYER];
        if (time.Get() <= 0)
        {
            // No race time to share out: the length stays as it is.
            ShowMinutes(true);
            break;
        }
        const int32_t minutes = static_cast<int32_t>(std::lround(static_cast<double>(share.Get()) * time.Get()));
        const int32_t next = increase ? std::min(minutes + 1, time.Get()) : std::max(minutes - 1, time.mMin);
        share.Set(static_cast<float>(next) / static_cast<float>(time.Get()));
        ShowMinutes(false);
        break;
    }
    case kAIStrength:
    {
        PFDataInt& strength = gPlrFile.GAMEOPT_ai_driver_strength;
        strength.Set(increase ? std::min(strength.Get() + 1, kMaxAIStrength) : std::max(strength.Get() - 1, mMin));
        ResetDifficultyPreset();
        ShowPercent(strength.Get());
        break;
    }
    default:
        ReportKind();
        break;
    }
}

// ---- Opponents ------------------------------------------------------------------------------

Options_Gizmo* Options_OpponentsSpinBox::Create(int32_t kind)
{
    return new (std::nothrow) Options_OpponentsSpinBox(kind);
}

Options_OpponentsSpinBox::Options_OpponentsSpinBox(int32_t kind) : Options_SpinBox(0, false), mKind(kind)
{
    // The factory makes this class for the four kinds of the table alone.
    DIALOG_ASSERT(FindModeCopies(kOpponentCopies, kind) != nullptr);
}

int32_t Options_OpponentsSpinBox::MinimumFor(int32_t difficulty)
{
    switch (difficulty)
    {
    case 3:
        return 5;
    case 4:
        return 7;
    case 5:
        return 0;
    default:
        return 3;
    }
}

void Options_OpponentsSpinBox::RefreshValue()
{
    const ModeCopies* row = FindModeCopies(kOpponentCopies, mKind);
    if (row == nullptr)
        return;
    mMax = kInitialMax;
    if (gSceneList.GetSeasonRaceEntry(nullptr) != nullptr)
    {
        char vehicles[32];
        if (gSceneList.GetSeasonRaceValue(vehicles, sizeof vehicles, "Max Vehicles", nullptr) == 0)
            mMax = ReadDataInteger("Max Vehicles", vehicles).value - 1;
        mMax = std::min(mMax, 15);
    }
    mMax = std::max(mMax, gPlrFile.GetMaxAIOpponents());
    mMin = MinimumFor(gPlrFile.GAMEOPT_difficulty.Get());
    PFDataInt& entry = ShownEntry(gPlrFile.GAMEOPT_opponents, *row);
    // The track's grid wins over the difficulty's minimum.
    WriteModeCopies(gPlrFile.GAMEOPT_opponents, *row, std::min(std::max(entry.Get(), mMin), mMax));
    char text[16];
    FormatOut(text, sizeof text, "%d", entry.Get());
    ShowText(*this, text);
}

void Options_OpponentsSpinBox::Step(bool increase)
{
    const ModeCopies* row = FindModeCopies(kOpponentCopies, mKind);
    if (row == nullptr)
        return;
    const int32_t value = ShownEntry(gPlrFile.GAMEOPT_opponents, *row).Get();
    WriteModeCopies(gPlrFile.GAMEOPT_opponents, *row,
                    increase ? std::min(value + 1, mMax) : std::max(value - 1, mMin));
    ResetRulesPreset();
    RefreshValue();
}

// ---- Championship opponents slider ----------------------------------------------------------

Options_Gizmo* Options_ChampOpponentsSlider::Create(int32_t)
{
    return new (std::nothrow) Options_ChampOpponentsSlider();
}

int32_t Options_ChampOpponentsSlider::CountFilteredVehicles()
{
    const char* gameFilter = gGameDatabase.GetValue("Game Filter");
    char modeFilter[512];
    gPlrFile.GetVehicleClassesAllowedWithRewards(SETTING_TESTDAY, modeFilter, sizeof modeFilter);
    char text[1024];
    FormatOut(text, sizeof text, "%s %s NOT: 2ndCar", gameFilter != nullptr ? gameFilter : "", modeFilter);
    if (std::strcmp(text, mFilterText.c_str()) != 0)
    {
        mFilterText.Assign(text);
        mFiltered.SetFilter(text);
    }
    return mFiltered.Count();
}

void Options_ChampOpponentsSlider::OnPageEnter()
{
    Options_OptionSlider::OnPageEnter();
    int32_t minimum = kDefaultMinimum;
    mVehicleBound = kDefaultBound;
    // The list is filtered afresh on entry: the vehicles may have changed since.
    mFilterText.Assign("");
    CountFilteredVehicles();
    if (const DataNode* node = gGameDatabase.Find("SliderMaxOpponents"))
        mVehicleBound = ReadDataInteger(node->GetName(), node->GetValue()).value;
    SetMaxValue(static_cast<float>(mVehicleBound + 1));
    if (const DataNode* node = gGameDatabase.Find("SliderMinOpponents"))
        minimum = ReadDataInteger(node->GetName(), node->GetValue()).value;
    SetMinValue(static_cast<float>(minimum));
    mSliderValue = gPlrFile.GAMEOPT_opponents[SETTING_CHAMPIONSHIP].Get();
}

void Options_ChampOpponentsSlider::UpdateValueText()
{
    SetVisible(gGameDatabase.Find("ForcedOpponents") == nullptr);
    const int32_t passing = CountFilteredVehicles();
    mAltValueFont = mSliderValue >= passing ? 1 : 0;
    PFDataInt& opponents = gPlrFile.GAMEOPT_opponents[SETTING_CHAMPIONSHIP];
    if (static_cast<float>(mSliderValue) < mMaxValue)
    {
        char text[16];
        FormatOut(text, sizeof text, "%d", mSliderValue);
        mCaption2.SetText(text);
        opponents.Set(mSliderValue);
    }
    else
    {
        mCaption2.SetText(gDictionary.Translate("FULL"));
        opponents.Set(passing);
    }
}

// ---- Quick-race opponents text --------------------------------------------------------------

Options_Gizmo* Options_QROpponentsText::Create(int32_t)
{
    return new (std::nothrow) Options_QROpponentsText();
}

void Options_QROpponentsText::Update()
{
    const int32_t opponents = gPlrFile.GAMEOPT_opponents[SETTING_QUICKRACE].Get();
    if (opponents == mShown)
        return;
    char text[16];
    FormatOut(text, sizeof text, "%d", opponents);
    mCaption1.SetText(text);
    mShown = opponents;
}

// ---- Start position -------------------------------------------------------------------------

const char* StartPositionText(int32_t position, char* buffer, size_t size)
{
    if (position == Options_StartPositionSlider::kRandom)
        return "Random";
    if (position == Options_StartPositionSlider::kSeason)
        return "Season";
    if (position > gPlrFile.GAMEOPT_opponents[SETTING_RACE].Get())
        return "Last";
    FormatOut(buffer, size, "%d", position);
    return buffer;
}

Options_Gizmo* Options_StartPositionSlider::Create(int32_t)
{
    return new (std::nothrow) Options_StartPositionSlider();
}

void* Options_StartPositionSlider::GetBoundValue()
{
    return &gPlrFile.GAMEOPT_quick_race_starting_pos.mValue;
}

void Options_StartPositionSlider::UpdateValueText()
{
    SetActive(gPlrFile.RACECOND_run_qualify.Get() == 0 && gPlrFile.RACECOND_run_qualify2.Get() == 0);
    PFDataInt& position = gPlrFile.GAMEOPT_quick_race_starting_pos;
    // A key or wheel step past an end of the knob's range is held to the option's limits.
    position.Set(position.Get());
    char number[16];
    mCaption2.SetText(StartPositionText(position.Get(), number, sizeof number));
}

Options_Gizmo* Options_StartPositionSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_StartPositionSpinBox();
}

void Options_StartPositionSpinBox::RefreshValue()
{
    gPlrFile.RACECOND_run_qualify2.Set(0);
    SetDisabled(gPlrFile.RACECOND_run_qualify.Get() != 0);
    char number[16];
    ShowText(*this, StartPositionText(gPlrFile.GAMEOPT_quick_race_starting_pos.Get(), number, sizeof number));
}

void Options_StartPositionSpinBox::Step(bool increase)
{
    if (IsDisabled())
        return;
    PFDataInt& position = gPlrFile.GAMEOPT_quick_race_starting_pos;
    const int32_t last = gPlrFile.GAMEOPT_opponents[SETTING_RACE].Get() + 1;
    if (increase)
        position.Set(position.Get() + 1 > last ? Options_StartPositionSlider::kSeason : position.Get() + 1);
    else
        position.Set(std::min(std::max(position.Get() - 1, 0), last));
    ResetRulesPreset();
    RefreshValue();
}

} // namespace qorv
