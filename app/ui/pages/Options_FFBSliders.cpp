/*
 * Edits force-feedback options with sliders whose option and range are found by kind, in a table
 * or, for the springs, by arithmetic. Values pass through mShown: Update copies the option into it
 * before the base slider runs, and OnPosChanged stores it back. Keeping mShown apart from the
 * option lets the knob show a limited or unsigned value without altering what is stored.
 */
#include "app/ui/pages/Options_FFBSliders.h"

#include "app/input/InputRestart.h"
#include "app/player/PlayerFile.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <new>

namespace qorv
{

namespace
{

constexpr int32_t kStrengthKind = 247;
constexpr int32_t kInputMaxKind = 244;
constexpr int32_t kFirstSpringKind = 235;
constexpr int32_t kLastSpringKind = 240;

struct SliderKind
{
    int32_t kind;
    float minimum;
    float maximum;
    // A pointer to member names the option without naming a player file; OptionOfKind applies it
    // to gPlrFile.
    PFDataFloat PlayerFile::*option;
};

constexpr SliderKind kSliderKinds[] = {
    {229, 0.0f, 0.2f, &PlayerFile::FFB_brake_vibe_zero_magnitude},
    {230, 0.5f, 1.0f, &PlayerFile::FFB_brake_vibe_freq_mult},
    {231, -1.0f, 1.0f, &PlayerFile::FFB_jolt_magnitude},
    {232, 0.5f, 1.0f, &PlayerFile::FFB_rumble_strip_freq_mult},
    {233, 0.0f, 0.35f, &PlayerFile::FFB_rumble_strip_magnitude},
    {234, -2.0f, 2.0f, &PlayerFile::FFB_rumble_strip_pull_factor},
    {241, 0.0f, 0.5f, &PlayerFile::FFB_steer_damper_coefficient},
    {242, 0.0f, 1.0f, &PlayerFile::FFB_steer_damper_saturation},
    {243, 0.5f, 2.0f, &PlayerFile::FFB_steer_force_exponent},
    {kInputMaxKind, 3500.0f, 11500.0f, &PlayerFile::FFB_steer_force_input_max},
    {245, 0.0f, 0.3f, &PlayerFile::FFB_steer_vibe_zero_magnitude},
    {246, 0.5f, 1.0f, &PlayerFile::FFB_steer_vibe_freq_mult},
    {kStrengthKind, 0.0f, 1.0f, &PlayerFile::FFB_gain},
    {248, 0.0f, 0.25f, &PlayerFile::FFB_throttle_vibe_zero_magnitude},
    {249, 0.05f, 0.25f, &PlayerFile::FFB_throttle_vibe_freq_mult},
};

const SliderKind* FindSliderKind(int32_t kind)
{
    for (const SliderKind& entry : kSliderKinds)
    {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

bool IsSpringKind(int32_t kind)
{
    return kind >= kFirstSpringKind && kind <= kLastSpringKind;
}

} // namespace

Options_Gizmo* Options_FFBSlider::Create(int32_t kind)
{
    return new (std::nothrow) Options_FFBSlider(kind);
}

PFDataFloat* Options_FFBSlider::OptionOfKind(int32_t kind)
{
    if (const SliderKind* entry = FindSliderKind(kind))
        return &(gPlrFile.*(entry->option));
    if (!IsSpringKind(kind))
        return nullptr;
    // Joystick index 0..2 in table order, the negative coefficients first.
    const int32_t joystick = (kind - kFirstSpringKind) % 3;
    const bool positive = kind - kFirstSpringKind >= 3;
    // Each joystick has kControllerAxes entries, the negative coefficient at axis 0 and the
    // positive at axis 1. Kind 239 is 4 past the first, so it is joystick 1, positive, at index
    // kControllerAxes + 1.
    const int32_t index = joystick * PlayerFile::kControllerAxes + (positive ? 1 : 0);
    return positive ? &gPlrFile.FFB_spring_coefficient_pos[index] : &gPlrFile.FFB_spring_coefficient_neg[index];
}

// Spring kinds keep the -1 to 1 range given to the base here; kinds in the table replace it below.
Options_FFBSlider::Options_FFBSlider(int32_t kind)
    : Options_OptionSlider(false, -1.0f, 1.0f, RESET_NONE), mKind(kind), mOption(OptionOfKind(kind))
{
    mTypeIndex = kind;
    mKeepValue = true;
    if (const SliderKind* entry = FindSliderKind(kind))
    {
        mMinValue = entry->minimum;
        mMaxValue = entry->maximum;
    }
    else if (mOption == nullptr)
    {
        // A menu file's wrong kind is reported once; the slider then has nothing to edit.
        DIALOG_BREAK("No such id " << kind);
    }
}

void* Options_FFBSlider::GetBoundValue()
{
    // The base slider gets mShown and not the option, so its own writes reach the option only
    // through OnPosChanged.
    return mOption != nullptr ? &mShown : nullptr;
}

void Options_FFBSlider::Update()
{
    if (mOption != nullptr)
        mShown = mKind == kInputMaxKind ? std::fabs(mOption->Get()) : mOption->Get();
    Options_OptionSlider::Update();
}

void Options_FFBSlider::OnPosChanged()
{
    // A move made only to follow the option must not be stored, or a value outside the knob's
    // range would be overwritten by the range's end.
    if (mFollowing || mOption == nullptr)
        return;
    Options_OptionSlider::OnPosChanged();
    // The sign comes from the stored value: with -8000 stored and the knob moved to 9000, -9000 is
    // written.
    if (mKind == kInputMaxKind)
        mOption->Set(std::signbit(mOption->Get()) ? -mShown : mShown);
    else
        mOption->Set(mShown);
    // Read back because Set can clamp, so the knob shows what was really stored.
    mShown = mKind == kInputMaxKind ? std::fabs(mOption->Get()) : mOption->Get();
}

void Options_FFBSlider::UpdateValueText()
{
    // The strength is already a fraction of 1. The others show their place in the range: 0.75
    // between 0.5 and 1.0 is 50 percent.
    if (mKind == kStrengthKind)
        WriteFractionPercent();
    else
        WriteRangePercent();
}

int32_t Options_FFBSlider::PreRelease()
{
    // Done on release and not in OnPosChanged, so dragging the knob does not restart the input at
    // every move.
    if (mKind == kStrengthKind)
        RestartInputIfInMenus();
    return Options_OptionSlider::PreRelease();
}

} // namespace qorv
