#include "app/ui/pages/Options_SpanPercentSlider.h"

#include "engine/util/StringUtil.h"
#include "framework/RepeatedFailure.h"

#include <cmath>

namespace qorv
{

void Options_SpanPercentSlider::UpdateValueText()
{
    char text[16] = "0%";
    double percent = 0.0;
    if (!(mMaxValue > mMinValue))
    {
        // Shown every frame while the span is empty: reported once a session.
        static RepeatedFailure emptySpan("mMax > mMin");
        emptySpan.Report();
    }
    else if (ReadSpanPercent(&percent))
    {
        FormatOut(text, sizeof text, "%ld%%", std::lround(percent));
    }
    mCaption2.SetText(text);
}

} // namespace qorv
