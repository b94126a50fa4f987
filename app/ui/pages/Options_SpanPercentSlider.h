// A slider bound to a float between its minimum and maximum whose value text is the value's
// place in that span as a percentage, rounded ("%d%%" in caption 2): the speed-sensitivity,
// look-ahead, head-movement and world-movement sliders. A span that is empty or reversed is the
// class's fault, reported, and shows "0%".
#pragma once

#include "app/ui/Options_ValueSlider.h"

#include <cstdint>

namespace qorv
{

class Options_SpanPercentSlider : public Options_ValueSlider
{
public:
    Options_SpanPercentSlider(float minValue, float maxValue) : Options_ValueSlider(false, minValue, maxValue) {}

    void UpdateValueText() override;
};

} // namespace qorv
