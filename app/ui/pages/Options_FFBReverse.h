// The two widgets that reverse the steering force: the sign of "FFB steer force input max"
// says the direction, and each toggle gives the rumble-strip pull factor the same sign, then
// restarts the input when the menus are over a running session.
#pragma once

#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_SpinBox.h"

namespace qorv
{

// Flips the steering force's sign and sets the pull factor's to match (each clamped).
void ReverseSteeringForce();

// Checked while the steering force is not reversed (input max 0 or more).
class Options_FFBReverseCheckBox : public Options_CheckBox
{
public:
    // A click reverses the force; the box then shows the new direction.
    int32_t PreClick() override;
    // Every frame: the check and visual state follow the option.
    void Update() override;
};

// Shows "ON" (translated) while the force is reversed, else "OFF"; either arrow reverses it.
class Options_FFBReverseSpinBox : public Options_SpinBox
{
public:
    Options_FFBReverseSpinBox() : Options_SpinBox(0, false) {}

    void Step(bool increase) override;
    void RefreshValue() override;
    void OnPageEnter() override;

    // -1 before anything is shown, else 1 for "ON" and 0 for "OFF".
    int32_t mShownReversed = -1;
};

} // namespace qorv
