#include "app/ui/pages/Options_SpanPercentSlider.h"

#include "engine/util/StringUtil.h"
#include "framework/RepeatedFailure.h"

#include <cmath>

namespace qorv
{

void Options_SpanPercentSlider::UpdateValueText()
{
    char text[16] = "0%";
    float value = 0.0f;
    if (mMaxValue <= mMinValue)
    {
        // Shown every frame while the span is empty: reported once a session.
        static RepeatedFailure emptySpan("mMax > mMin");
        emptySpan.Report();
    }
    else if (ReadValue(&value) && std::isfinite(value))
    {
        const double share = (static_cast<double>(value) - mMinValue) * 100.0 /
                             (static_cast<double>(mMaxValue) - mMinValue);
        FormatOut(text, sizeof text, "%ld%%", std::lround(std::fmax(-1.0e9, std::fmin(share, 1.0e9))));
    }
    mCaption2.SetText(text);
}

} // namespace qorv
