// The pit menu's values of a car's pit model.
#include "app/race/PitModel.h"

#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

// The tyre choices of items 3 and 4 run over 0..7; the other items step without a bound
// until the pit menu gives them theirs.
constexpr int32_t kLastTyreChoice = 7;

bool IsTyreItem(int32_t item)
{
    return item == 3 || item == 4;
}

} // namespace

int32_t PitModel::GetItemValue(int32_t i) const
{
    DIALOG_ASSERT((i >= 0) && (i < PMC_MAXIMUM));
    if (i < 0 || i >= kNumItems)
        return 0;
    return mItemValue[i];
}

void PitModel::NextValue(int32_t item)
{
    if (item < 0 || item >= kNumItems)
        return;
    if (!IsTyreItem(item) || mItemValue[item] < kLastTyreChoice)
        ++mItemValue[item];
}

void PitModel::PrevValue(int32_t item)
{
    if (item < 0 || item >= kNumItems)
        return;
    if (mItemValue[item] > 0)
        --mItemValue[item];
}

} // namespace qorv
