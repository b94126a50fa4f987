// A slider bound to a number (an int or a float) between a minimum and a maximum, both floats
// (an int slider's are whole numbers): every frame the knob follows the number, and moving the
// knob writes the number back. An empty or reversed range, or no number, disables it. The
// application's sliders supply the number and write the value text.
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

    Options_ValueSlider(bool intValue, float minValue, float maxValue)
        : mIntValue(intValue ? 1 : 0), mMinValue(minValue), mMaxValue(maxValue)
    {
    }

    virtual void UpdateValueText() {}
    virtual void SetMaxValue(float n) { mMaxValue = n; }
    virtual void SetMinValue(float n) { mMinValue = n; }
    // The bound int or float, or null.
    virtual void* GetBoundValue() = 0;

    bool OnKeys(const uint16_t* keys, int32_t count) override;
    int32_t OnWheelUp() override;
    int32_t OnWheelDown() override;
    void Update() override;
    void OnPosChanged() override;
    // The slider's own layout and the report to the summary boxes that list the gizmo's kind.
    void UpdateLayout() override;

    // The value texts of the application's sliders: "%d%%" of a float 0..1 rounded, or of the
    // value's place in the range, (value - minimum) / (maximum - minimum), truncated; "0%"
    // without a value or for a range whose maximum does not exceed its minimum.
    void WriteFractionPercent();
    void WriteRangePercent();

    uint8_t mIntValue;
    uint8_t mSpare = 0;
    float mMinValue;
    float mMaxValue;

protected:
    // The bound number as a float; false without one.
    bool ReadValue(float* value);
    void WriteValue(float value);
    // The bound number's place in the range in percent, (value - minimum) x 100 / (maximum -
    // minimum), held within +-1e9; false without a finite number or for a range whose maximum
    // does not exceed its minimum, which is not divided by.
    bool ReadSpanPercent(double* percent);
};

} // namespace qorv
