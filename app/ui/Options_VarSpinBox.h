// A spin box bound to an integer of the game or the player file: the arrows step it by its steps
// within its range, and it shows the value's text of the gizmo's value list, translated. The
// application's class, known by its type index, adds its own effects of a change.
#pragma once

#include "app/ui/Options_SpinBox.h"

#include <cstdint>

namespace qorv
{

class Options_VarSpinBox : public Options_SpinBox
{
public:
    Options_VarSpinBox(int32_t arrowLayout, bool disableWhileDriving, int32_t typeIndex)
        : Options_SpinBox(arrowLayout, disableWhileDriving), mAppTypeIndex(typeIndex)
    {
    }

    // The bound value plus mStepUp or less mStepDown, clamped, then shown.
    void Step(bool increase) override;
    // The value clamped to mMin..mMax and its value text shown.
    void ShowValue();
    // The application's effects of a change, chosen by mAppTypeIndex.
    virtual void OnValueChanged();
    void OnPageEnter() override;

    int32_t* mBoundValue = nullptr;
    uint32_t mContext = 0;
    int32_t mMax = 0;
    int32_t mMin = 0;
    int32_t mStepUp = 0;
    int32_t mStepDown = 0;
    int32_t mAppTypeIndex;
};

} // namespace qorv
