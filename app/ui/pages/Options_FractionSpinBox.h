// A spin box bound to a fraction (a float of the game or the player file, 0..1 by default): the
// arrows step it by one hundredth within its limits, and it shows the percentage, "%d%%". The
// fraction is kept and shown in whole hundredths, so 0.29 shows 29% although 0.29 x 100 is a
// little below 29 as a float. The application's class supplies the float.
#pragma once

#include "app/ui/Options_SpinBox.h"

#include <cstdint>

namespace qorv
{

class Options_FractionSpinBox : public Options_SpinBox
{
public:
    Options_FractionSpinBox(int32_t arrowLayout, bool disableWhileDriving)
        : Options_SpinBox(arrowLayout, disableWhileDriving)
    {
    }

    // The bound fraction; a null answer shows and changes nothing.
    virtual float* GetTarget() = 0;

    // One hundredth up or down, held within mMinimum..mMaximum.
    void Step(bool increase) override;
    // The percentage shown again whenever it changed.
    void RefreshValue() override;
    // The alignment and the report to the summary boxes that list the gizmo's kind.
    void UpdateLayout() override;

    // The fraction in whole hundredths, rounded to the nearest.
    static int32_t Hundredths(float fraction);

    // -1 before anything is shown.
    int32_t mShownPercent = -1;
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
};

} // namespace qorv
