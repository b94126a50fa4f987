#include "app/ui/Options_ValueSlider.h"

#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "engine/util/StringUtil.h"

#include <cmath>

namespace qorv
{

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
    if (!ReadValue(&value) || mMaxValue <= mMinValue)
    {
        mRelativeSliderPos = 0;
        SetDisabled(true);
        UpdateValueText();
        return;
    }
    if (mIntValue == 0 && value >= 0.0f && value <= 1.0f)
    {
        // Shown and kept to hundredths.
        value = std::trunc((value + 0.005f) * 100.0f) * 0.01f;
        WriteValue(value);
    }
    const float fraction =
        (value - static_cast<float>(mMinValue)) / static_cast<float>(mMaxValue - mMinValue);
    const int32_t position = static_cast<int32_t>(static_cast<float>(GetTrackLength()) * fraction + 0.5f);
    if (position != mRelativeSliderPos)
    {
        mRelativeSliderPos = position;
        ClampPos();
        UpdateValueText();
    }
}

void Options_ValueSlider::OnPosChanged()
{
    const int32_t length = GetTrackLength();
    if (GetBoundValue() == nullptr || length <= kMinWritingTrack)
        return;
    const float value = static_cast<float>(mMinValue) + static_cast<float>(mMaxValue - mMinValue) *
                                                            static_cast<float>(mRelativeSliderPos) /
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
        handled = true;
        const int32_t sign = keys[i] == kRightKey ? 1 : -1;
        if (mIntValue != 0)
        {
            if (auto* bound = static_cast<int32_t*>(GetBoundValue()))
                *bound += sign;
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

void Options_ValueSlider::WriteRangePercent()
{
    float value = 0.0f;
    char text[16] = "0%";
    // An empty range shows 0%: the share would divide by zero.
    if (mMaxValue != mMinValue && ReadValue(&value))
        FormatOut(text, sizeof text, "%d%%",
                  static_cast<int32_t>(100.0f * value / static_cast<float>(mMaxValue - mMinValue)));
    mCaption2.SetText(text);
}

} // namespace qorv
