/*
 * Puts the difficulty settings on screen by reading and writing the player profile, so controls
 * bound to the same option agree without calling one another. The buttons act on the profile
 * alone; the type box compares the profile's type with its cached one at layout and refresh, and a
 * difference runs the whole set of follow-up changes. The sliders and step boxes draw from the
 * profile, some of them applying the difficulty floors first. A step box stores its new value,
 * resets the preset and then redraws.
 */
#include "app/ui/pages/DifficultyWidgets.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/ui/pages/DifficultyFloors.h"
#include "app/ui/pages/PresetResets.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace qorv
{

namespace
{

constexpr int32_t kFirstModeButton = 622;
// The type each mode button chooses: Arcade, Simulation, Pro.
constexpr int32_t kModeButtonTypes[] = {0, 2, 1};
constexpr int32_t kFirstLevelButton = 628;
// The level a type sets when it is chosen.
constexpr int32_t kTypeLevels[] = {2, 3, 4};

constexpr int32_t kAIStepCount = 6;
constexpr const char* kRealismTexts[kAIStepCount] = {"Custom", "Timid", "Clean", "Real", "Angry", "Psychotic"};
// Index 0 belongs to Custom and its number only fills the slot: NextStep never returns 0, and the
// index searches start at 1.
constexpr float kRealismSteps[kAIStepCount] = {1.0f, 0.7f, 0.85f, 1.0f, 1.3f, 2.0f};
constexpr const char* kStrengthTexts[kAIStepCount] = {"Custom", "Easy", "Medium", "Hard", "Real", "Alien"};
constexpr int32_t kStrengthSteps[kAIStepCount] = {100, 70, 85, 95, 100, 110};

// The next step's index of the AI boxes: 1 to 5.
int32_t NextStep(int32_t index, bool increase)
{
    // From Custom's 0 both directions end at 1, since -1 and 1 both clamp to 1. At the top 5 stays
    // 5, so the boxes do not wrap.
    return std::clamp(index + (increase ? 1 : -1), 1, kAIStepCount - 1);
}

void WritePercent(Options_ValueSlider& slider, int32_t percent)
{
    char text[16];
    FormatOut(text, sizeof text, "%d%%", percent);
    slider.mCaption2.SetText(text);
}

} // namespace

// ---- Difficulty type ------------------------------------------------------------------------

Options_Gizmo* Options_DifficultyTypeSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_DifficultyTypeSpinBox();
}

Options_DifficultyTypeSpinBox::Options_DifficultyTypeSpinBox() : Options_VarSpinBox(0, false, 304)
{
    mBoundValue = &gPlrFile.GAMEOPT_difficulty_type.mValue;
    mMin = 0;
    mMax = 2;
    mStepUp = 1;
    mStepDown = 1;
    for (const char* text : {"NOVICE", "SEMI-PRO", "PROFESSIONAL"})
        AddValueText(gDictionary.Translate(text), 0);
}

void Options_DifficultyTypeSpinBox::ApplyType()
{
    const int32_t type = gPlrFile.GAMEOPT_difficulty_type.Get();
    // Cached before the follow-up calls, so a later layout or refresh finds no difference and does
    // not apply the same type again.
    mCachedType = type;
    gPlrFile.SetDifficultyType(type);
    // Type 0, 1 or 2 sets level 2, 3 or 4; the clamp keeps the table index valid whatever type is
    // stored.
    gPlrFile.GAMEOPT_difficulty.Set(kTypeLevels[std::clamp(type, 0, 2)]);
    ShowValue();
    gHWInput.ApplyAxisSettings();
    gHWInput.LoadBindings();
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    // Only a quick race or a championship gets the race preset, which comes after the level it
    // belongs to has been stored. The other modes pass false and leave the preset alone.
    if (mode == SETTING_QUICKRACE || mode == SETTING_CHAMPIONSHIP)
    {
        gPlrFile.ApplyDifficultyAI(true);
        gPlrFile.ApplyDifficultyPreset();
    }
    else
    {
        gPlrFile.ApplyDifficultyAI(false);
    }
}

void Options_DifficultyTypeSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    // The menus lay every page out when they start: the first layout takes the type as it
    // is, so the level and the AI values the player chose stand. A type changed since (the
    // Arcade, Simulation and Pro buttons lead here) is applied.
    if (mCachedType < 0)
        mCachedType = gPlrFile.GAMEOPT_difficulty_type.Get();
    else if (gPlrFile.GAMEOPT_difficulty_type.Get() != mCachedType)
        ApplyType();
    ShowValue();
}

void Options_DifficultyTypeSpinBox::OnPageEnter()
{
    Options_VarSpinBox::OnPageEnter();
    UpdateLayout();
}

void Options_DifficultyTypeSpinBox::Step(bool increase)
{
    PFDataEnum& type = gPlrFile.GAMEOPT_difficulty_type;
    // At either end the clamp writes the same type again, yet the calls below still run:
    // PROFESSIONAL stepped up stays 2 and sets the level back to 4.
    type.Set(std::clamp(type.Get() + (increase ? 1 : -1), 0, 2));
    gPlrFile.ApplyDifficultyAI(true);
    gPlrFile.ApplyAidRestrictions(true);
    // Applied at once rather than left to the next refresh, which then finds the cache up to date.
    ApplyType();
}

void Options_DifficultyTypeSpinBox::RefreshValue()
{
    // Catches a type written elsewhere, such as by a mode button, which does not tell this box.
    // The first layout has to come before the first refresh: with the cache still at -1 this would
    // apply the type and replace the level the player chose.
    if (gPlrFile.GAMEOPT_difficulty_type.Get() != mCachedType)
        ApplyType();
    // The box is locked during a session and while logged in to a lobby, but a type changed
    // elsewhere has still been applied above.
    SetDisabled(gGameState.GetState() == GSTATE_DYN || gNetComm.mLobbyLoggedIn);
    ShowValue();
}

// ---- Mode and level buttons -----------------------------------------------------------------

Options_Gizmo* Options_DifficultyModeButton::Create(int32_t kind)
{
    return new (std::nothrow) Options_DifficultyModeButton(kind);
}

int32_t Options_DifficultyModeButton::PreRelease()
{
    // Kinds 622, 623 and 624 give places 0, 1 and 2 and so types 0, 2 and 1. The range check keeps
    // another kind from reading outside the table.
    const int32_t button = mKind - kFirstModeButton;
    if (button >= 0 && button < static_cast<int32_t>(std::size(kModeButtonTypes)))
        gPlrFile.SetDifficultyType(kModeButtonTypes[button]);
    return 0;
}

Options_Gizmo* Options_DifficultyLevelButton::Create(int32_t kind)
{
    return new (std::nothrow) Options_DifficultyLevelButton(kind);
}

int32_t Options_DifficultyLevelButton::PreRelease()
{
    // Kind 628 gives level 1 and 631 gives level 4; another kind changes nothing. The level is
    // stored before the preset call, which takes no argument and so has to find it in the profile.
    const int32_t level = mKind - kFirstLevelButton + 1;
    if (level >= 1 && level <= 4)
    {
        gPlrFile.GAMEOPT_difficulty.Set(level);
        gPlrFile.ApplyDifficultyPreset();
    }
    return 0;
}

// ---- Sliders --------------------------------------------------------------------------------

Options_Gizmo* Options_AIStrengthSlider::Create(int32_t)
{
    return new (std::nothrow) Options_AIStrengthSlider();
}

void* Options_AIStrengthSlider::GetBoundValue()
{
    return &gPlrFile.GAMEOPT_ai_driver_strength.mValue;
}

void Options_AIStrengthSlider::UpdateValueText()
{
    // The slider's present left end is the fallback, so without a difficulty value the floor
    // starts from where the knob's range already begins.
    SetMinValue(static_cast<float>(AIStrengthFloor(static_cast<int32_t>(mMinValue))));
    PFDataInt& strength = gPlrFile.GAMEOPT_ai_driver_strength;
    // A key or wheel step past an end of the knob's range is held to the option's limits.
    strength.Set(strength.Get());
    WritePercent(*this, strength.Get());
}

Options_Gizmo* Options_AIRealismSlider::Create(int32_t)
{
    return new (std::nothrow) Options_AIRealismSlider();
}

void* Options_AIRealismSlider::GetBoundValue()
{
    return &gPlrFile.GAMEOPT_ai_realism.mValue;
}

void Options_AIRealismSlider::UpdateValueText()
{
    // The added half rounds to the nearest percent: a product just under 85 still prints 85, where
    // the cast alone would print 84.
    WritePercent(*this, static_cast<int32_t>(gPlrFile.GAMEOPT_ai_realism.Get() * 100.0f + 0.5f));
}

Options_Gizmo* Options_DamageSlider::Create(int32_t)
{
    return new (std::nothrow) Options_DamageSlider();
}

void* Options_DamageSlider::GetBoundValue()
{
    return &gPlrFile.GAMEOPT_damage_multiplier.mValue;
}

void Options_DamageSlider::OnPageEnter()
{
    Options_OptionSlider::OnPageEnter();
    SetActive(gGameState.GetState() != GSTATE_DYN);
}

void Options_DamageSlider::UpdateValueText()
{
    SetMinValue(static_cast<float>(DamageFloor()));
    PFDataInt& damage = gPlrFile.GAMEOPT_damage_multiplier;
    // A key or wheel step past an end of the knob's range is held to the option's limits.
    damage.Set(damage.Get());
    WritePercent(*this, damage.Get());
}

// ---- AI step boxes --------------------------------------------------------------------------

int32_t AIRealismIndex(float realism)
{
    // Takes the first step at or above the value, so 0.5 counts as Timid and 0.75 as Clean; 0 is
    // left for values above 2.0. The search relies on the steps rising.
    for (int32_t index = 1; index < kAIStepCount; ++index)
    {
        if (realism <= kRealismSteps[index])
            return index;
    }
    return 0;
}

int32_t AIStrengthIndex(int32_t strength)
{
    // Needs an exact match, unlike the realism search: 85 is Medium, 86 is Custom.
    for (int32_t index = 1; index < kAIStepCount; ++index)
    {
        if (strength == kStrengthSteps[index])
            return index;
    }
    return 0;
}

Options_Gizmo* Options_AIRealismSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_AIRealismSpinBox();
}

void Options_AIRealismSpinBox::RefreshValue()
{
    PFDataFloat& realism = gPlrFile.GAMEOPT_ai_realism;
    // This changes the profile, not just the text: 0.7 under a floor of 0.85 is stored as 0.85 and
    // shows Clean. The maximum is applied last, so it wins over a higher floor.
    realism.Set(std::min(std::max(realism.Get(), AIRealismFloor()), realism.mMax));
    SetTextIfChanged(gDictionary.Translate(kRealismTexts[AIRealismIndex(realism.Get())]));
}

void Options_AIRealismSpinBox::Step(bool increase)
{
    // A value between steps moves from the step it counts as: 0.75 is Clean, so down gives 0.7 and
    // up gives 1.0. RefreshValue then lifts a result below the floor back up to it.
    gPlrFile.GAMEOPT_ai_realism.Set(kRealismSteps[NextStep(AIRealismIndex(gPlrFile.GAMEOPT_ai_realism.Get()), increase)]);
    ResetDifficultyPreset();
    RefreshValue();
}

Options_Gizmo* Options_AIStrengthSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_AIStrengthSpinBox();
}

void Options_AIStrengthSpinBox::RefreshValue()
{
    SetTextIfChanged(gDictionary.Translate(kStrengthTexts[AIStrengthIndex(gPlrFile.GAMEOPT_ai_driver_strength.Get())]));
}

void Options_AIStrengthSpinBox::Step(bool increase)
{
    PFDataInt& strength = gPlrFile.GAMEOPT_ai_driver_strength;
    // Through the option's clamp: its limits hold every step, Easy's 70 included.
    strength.Set(kStrengthSteps[NextStep(AIStrengthIndex(strength.Get()), increase)]);
    ResetDifficultyPreset();
    RefreshValue();
}

} // namespace qorv
