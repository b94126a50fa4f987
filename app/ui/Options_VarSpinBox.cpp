#include "app/ui/Options_VarSpinBox.h"

#include "app/core/Dictionary.h"

#include <algorithm>

namespace qorv
{

void Options_VarSpinBox::Step(bool increase)
{
    if (mBoundValue == nullptr)
        return;
    const int32_t value = increase ? *mBoundValue + mStepUp : *mBoundValue - mStepDown;
    *mBoundValue = std::clamp(value, mMin, std::max(mMin, mMax));
    ShowValue();
    OnValueChanged();
}

void Options_VarSpinBox::ShowValue()
{
    if (mBoundValue == nullptr)
        return;
    *mBoundValue = std::clamp(*mBoundValue, mMin, std::max(mMin, mMax));
    const char* text = GetValueText(*mBoundValue);
    SetText(gDictionary.Translate(text != nullptr ? text : ""));
}

void Options_VarSpinBox::OnValueChanged()
{
    // The menu pages' classes mark settings changed, report to a summary box or pick the value
    // font by mAppTypeIndex; none is built yet.
}

void Options_VarSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    ShowValue();
}

} // namespace qorv
