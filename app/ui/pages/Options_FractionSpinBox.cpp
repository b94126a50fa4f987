/*
 * Steps and displays a float setting by converting it to whole hundredths, so that repeated steps
 * do not pile up float error. Step writes through the pointer GetTarget returns, and RefreshValue
 * later notices the new percentage and replaces the text.
 */
#include "app/ui/pages/Options_FractionSpinBox.h"

#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

int32_t Options_FractionSpinBox::Hundredths(float fraction)
{
    // A fraction far outside any setting's range is held to what an int can count; one that is
    // no number counts as none.
    if (std::isnan(fraction))
        return 0;
    const double scaled = std::clamp(static_cast<double>(fraction) * 100.0, -1.0e9, 1.0e9);
    return static_cast<int32_t>(std::lround(scaled));
}

void Options_FractionSpinBox::Step(bool increase)
{
    float* target = GetTarget();
    if (target == nullptr)
        return;
    const int32_t step = Hundredths(*target) + (increase ? 1 : -1);
    // Counted in hundredths: 0.29 stepped up is 29 + 1 = 30, stored as 0.30; at a maximum of 1.0
    // the step to 101 is cut back to 100.
    const int32_t limited = increase ? std::min(step, Hundredths(mMaximum)) : std::max(step, Hundredths(mMinimum));
    *target = static_cast<float>(limited) / 100.0f;
}

void Options_FractionSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    Options_SummaryScrollBox::ReportWidget(*this, mTypeIndex);
}

void Options_FractionSpinBox::RefreshValue()
{
    const float* target = GetTarget();
    if (target == nullptr)
        return;
    const int32_t percent = Hundredths(*target);
    if (percent == mShownPercent)
        return;
    char text[16];
    FormatOut(text, sizeof text, "%d%%", percent);
    SetText(text);
    mShownPercent = percent;
}

} // namespace qorv
