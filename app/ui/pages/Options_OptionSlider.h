// A value slider of an option page: its value text is written every frame after the knob has
// followed the value (a value changed elsewhere, or a floor that moved, shows at once), and a
// press on it may turn a preset to Custom, since the player then chooses the value by hand.
#pragma once

#include "app/ui/Options_ValueSlider.h"

#include <cstdint>

namespace qorv
{

class Options_OptionSlider : public Options_ValueSlider
{
public:
    enum PresetReset : int32_t
    {
        RESET_NONE = 0,
        RESET_RULES = 1,
        RESET_DIFFICULTY = 2,
        RESET_AUDIO = 3,
    };

    Options_OptionSlider(bool intValue, float minValue, float maxValue, PresetReset reset)
        : Options_ValueSlider(intValue, minValue, maxValue), mPresetReset(reset)
    {
    }

    void Update() override;
    // The knob's value written back, unless the knob only followed the value (see mKeepValue).
    void OnPosChanged() override;
    int32_t PreClick() override;

    PresetReset mPresetReset;
    // Set: the knob follows the value without writing it back, so a value between two knob
    // positions, or outside the range, stays as it is until the player moves the knob.
    bool mKeepValue = false;

protected:
    // True while Update moves the knob to the value.
    bool mFollowing = false;
};

} // namespace qorv
