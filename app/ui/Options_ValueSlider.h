// A slider bound to a number (an int or a float) between a minimum and a maximum: every frame the
// knob follows the number, and moving the knob writes the number back. An empty range or no
// number disables it. The application's sliders supply the number and write the value text.
#pragma once

#include "app/ui/Options_SliderBar.h"

#include <cstdint>

namespace qorv
{

class Options_ValueSlider : public Options_SliderBar
{
public:
    static constexpr uint16_t kLeftKey = 203;
    static constexpr uint16_t kRightKey = 205;
    // A track this short or shorter writes no value.
    static constexpr int32_t kMinWritingTrack = 5;

    Options_ValueSlider(bool intValue, int32_t minValue, int32_t maxValue)
        : mIntValue(intValue ? 1 : 0), mMinValue(minValue), mMaxValue(maxValue)
    {
    }

    virtual void UpdateValueText() {}
    virtual void SetMaxValue(int32_t n) { mMaxValue = n; }
    virtual void SetMinValue(int32_t n) { mMinValue = n; }
    // The bound int or float, or null.
    virtual void* GetBoundValue() = 0;

    bool OnKeys(const uint16_t* keys, int32_t count) override;
    int32_t OnWheelUp() override;
    int32_t OnWheelDown() override;
    void Update() override;
    void OnPosChanged() override;
    // The slider's own layout and the report to the summary boxes that list the gizmo's kind.
    void UpdateLayout() override;

    // The value texts of the application's sliders: "%d%%" of a float 0..1, or of the value's
    // share of the range (0 for an empty range).
    void WriteFractionPercent();
    void WriteRangePercent();

    uint8_t mIntValue;
    uint8_t mSpare = 0;
    int32_t mMinValue;
    int32_t mMaxValue;

protected:
    // The bound number as a float; false without one.
    bool ReadValue(float* value);
    void WriteValue(float value);
};

} // namespace qorv
