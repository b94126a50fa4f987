/*
 * Keeps a slider's knob and a bound int or float in step, in both directions. Update reads the
 * number and places the knob, while OnPosChanged turns the knob's place back into a number. Keys
 * and the wheel change an int directly by 1, but for a float they move the knob instead. ReadValue
 * and WriteValue hide the type from the rest, and the two percent writers build caption 2 from the
 * number.
 */
#include "app/ui/Options_ValueSlider.h"

#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

// The cast relies on mIntValue alone, so GetBoundValue must return a pointer to the type that flag
// states. On false, *value is left untouched.
bool Options_ValueSlider::ReadValue(float* value)
{
    void* bound = GetBoundValue();
    if (bound == nullptr)
        return false;
    *value = mIntValue != 0 ? static_cast<float>(*static_cast<int32_t*>(bound)) : *static_cast<float*>(bound);
    return true;
}

void Options_ValueSlider::WriteValue(float value)
{
    void* bound = GetBoundValue();
    if (bound == nullptr)
        return;
    // Adding a half before the cast rounds values from 0 up to the nearest whole number: 2.4
    // becomes 2 and 2.6 becomes 3.
    if (mIntValue != 0)
        *static_cast<int32_t*>(bound) = static_cast<int32_t>(value + 0.5f);
    else
        *static_cast<float*>(bound) = value;
}

void Options_ValueSlider::UpdateLayout()
{
    Options_SliderBar::UpdateLayout();
    Options_SummaryScrollBox::ReportWidget(*this, mTypeIndex);
}

void Options_ValueSlider::Update()
{
    float value = 0.0f;
    // Tested before the division below. Written as a negated "greater than", the range check also
    // rejects a limit that is not a number.
    if (!ReadValue(&value) || !(mMaxValue > mMinValue))
    {
        mRelativeSliderPos = 0;
        SetDisabled(true);
        UpdateValueText();
        return;
    }
    // Only a float within 0..1 is rounded, for example 0.237 to 0.24, and the rounded number is
    // stored back.
    if (mIntValue == 0 && value >= 0.0f && value <= 1.0f)
    {
        // Shown and kept to hundredths.
        value = std::trunc((value + 0.005f) * 100.0f) * 0.01f;
        WriteValue(value);
    }
    const float fraction = (value - mMinValue) / (mMaxValue - mMinValue);
    // Rounded to the nearest pixel: value 2.5 in a range of 0 to 10 on a track of 200 puts the
    // knob at 50.
    const int32_t position = static_cast<int32_t>(static_cast<float>(GetTrackLength()) * fraction + 0.5f);
    if (position != mRelativeSliderPos)
    {
        // The knob follows the value without writing it back: the knob's place is the value
        // rounded to the track's pixels, and showing a page must not change its options.
        mRelativeSliderPos = std::clamp(position, 0, std::max(0, GetTrackLength()));
        UpdateValueText();
    }
}

void Options_ValueSlider::OnPosChanged()
{
    const int32_t length = GetTrackLength();
    // The length limit also keeps the division below from dividing by zero.
    if (GetBoundValue() == nullptr || length <= kMinWritingTrack)
        return;
    // With a range of 10 to 50, a track of 200 and the knob at 50, the value is 10 + 40 x 50 / 200
    // = 20.
    const float value = mMinValue + (mMaxValue - mMinValue) * static_cast<float>(mRelativeSliderPos) /
                                        static_cast<float>(length);
    WriteValue(value);
}

bool Options_ValueSlider::OnKeys(const uint16_t* keys, int32_t count)
{
    bool handled = false;
    for (int32_t i = 0; keys != nullptr && i < count; ++i)
    {
        if (keys[i] != kLeftKey && keys[i] != kRightKey)
            continue;
        // A left or right key counts as handled even when no number is bound. Each such key in the
        // list makes its own step.
        handled = true;
        const int32_t sign = keys[i] == kRightKey ? 1 : -1;
        if (mIntValue != 0)
        {
            if (auto* bound = static_cast<int32_t*>(GetBoundValue()))
                *bound += sign;
            // Moves the knob to the new number at once; the wheel methods do not call Update
            // themselves.
            Update();
        }
        else
        {
            mRelativeSliderPos += sign;
            ClampPos();
        }
    }
    return handled;
}

int32_t Options_ValueSlider::OnWheelUp()
{
    if (mActive == 0)
        return -1;
    if (mIntValue != 0)
    {
        if (auto* bound = static_cast<int32_t*>(GetBoundValue()))
            ++*bound;
    }
    else
    {
        WheelMove(1);
    }
    OnWheelUpStep();
    return 0;
}

int32_t Options_ValueSlider::OnWheelDown()
{
    if (mActive == 0)
        return -1;
    if (mIntValue != 0)
    {
        if (auto* bound = static_cast<int32_t*>(GetBoundValue()))
            --*bound;
    }
    else
    {
        WheelMove(-1);
    }
    OnWheelDownStep();
    return 0;
}

void Options_ValueSlider::WriteFractionPercent()
{
    float value = 0.0f;
    char text[16] = "0%";
    if (ReadValue(&value))
        FormatOut(text, sizeof text, "%d%%", static_cast<int32_t>(100.0f * value + 0.5f));
    mCaption2.SetText(text);
}

bool Options_ValueSlider::ReadSpanPercent(double* percent)
{
    float value = 0.0f;
    // An empty or reversed range has no share to show: it is not divided by.
    if (!(mMaxValue > mMinValue) || !ReadValue(&value) || !std::isfinite(value))
        return false;
    // Worked in double, as the span between two large floats can overflow a float. Value 15 in a
    // range of 10 to 30 gives 5 x 100 / 20 = 25. The limits below keep the result within what an
    // int32_t holds, which the cast in WriteRangePercent needs.
    const double share = (static_cast<double>(value) - mMinValue) * 100.0 /
                         (static_cast<double>(mMaxValue) - static_cast<double>(mMinValue));
    *percent = std::fmax(-1.0e9, std::fmin(share, 1.0e9));
    return true;
}

void Options_ValueSlider::WriteRangePercent()
{
    double percent = 0.0;
    char text[16] = "0%";
    // Truncated, past the float noise of a value the knob wrote (0.05 + 0.2 x 0.5 is a shade
    // under 0.15 and would show 49 %).
    constexpr double kNoise = 1.0e-4;
    // The noise is added away from zero: 49.99999 shows 50%, while 49.9 still shows 49%. The
    // longest text, "-1000000000%", has 12 characters and fits the buffer.
    if (ReadSpanPercent(&percent))
        FormatOut(text, sizeof text, "%d%%", static_cast<int32_t>(percent + (percent < 0.0 ? -kNoise : kNoise)));
    mCaption2.SetText(text);
}

} // namespace qorv
