/*
 * Reverses the steering force for a check box and a spin box by changing the sign of one option.
 * Both widgets work out the direction from that option at each refresh, so a change made through
 * one also reaches the other.
 */
#include "app/ui/pages/Options_FFBReverse.h"

#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/input/InputRestart.h"

#include <cmath>

namespace qorv
{

void ReverseSteeringForce()
{
    // The pull factor takes the new direction's sign, whatever its own was. Within the options'
    // limits, -8000 and 1.5 become 8000 and 1.5, and the next call gives -8000 and -1.5.
    const float inputMax = gPlrFile.FFB_steer_force_input_max.Get();
    const float pull = std::fabs(gPlrFile.FFB_rumble_strip_pull_factor.Get());
    const bool reversed = inputMax < 0.0f;
    gPlrFile.FFB_steer_force_input_max.Set(reversed ? std::fabs(inputMax) : -std::fabs(inputMax));
    gPlrFile.FFB_rumble_strip_pull_factor.Set(reversed ? pull : -pull);
}

int32_t Options_FFBReverseCheckBox::PreClick()
{
    ReverseSteeringForce();
    Update();
    RestartInputIfInMenus();
    return 0;
}

void Options_FFBReverseCheckBox::Update()
{
    const int32_t state = gPlrFile.FFB_steer_force_input_max.Get() >= 0.0f ? 1 : 0;
    if (state == mCheckState)
        return;
    mCheckState = state;
    SetVisualState(state);
}

void Options_FFBReverseSpinBox::Step(bool)
{
    ReverseSteeringForce();
    RefreshValue();
    RestartInputIfInMenus();
}

void Options_FFBReverseSpinBox::RefreshValue()
{
    const int32_t reversed = gPlrFile.FFB_steer_force_input_max.Get() < 0.0f ? 1 : 0;
    if (reversed == mShownReversed)
        return;
    SetText(gDictionary.Translate(reversed != 0 ? "ON" : "OFF"));
    mShownReversed = reversed;
}

void Options_FFBReverseSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    // Matches neither direction, so RefreshValue writes the text again even when the direction is
    // unchanged.
    mShownReversed = -1;
    RefreshValue();
}

} // namespace qorv
