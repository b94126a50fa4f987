/*
 * Fills and reads the table's points, reporting a bad step or index by an assert and then carrying
 * on without using it.
 */
#include "app/vehicle/AITable.h"

#include "framework/DialogAssert.h"

namespace qorv
{

void AITable::SetStep(float step)
{
    DIALOG_ASSERT(step > 0.0);
    // Lookup multiplies by this scale: a step of 0.5 gives 2, so input 1.5 lands on point 3.
    if (step > 0.0f)
        mScale = 1.0f / step;
}

void AITable::Set(int32_t index, float value)
{
    const int32_t length = kLength;
    DIALOG_ASSERT_TEXT((index >= 0) && (index < length), "( index >= 0 ) && ( index < length )");
    if (index >= 0 && index < length)
        mValue[index] = value;
}

float AITable::Get(int32_t index) const
{
    const int32_t length = kLength;
    DIALOG_ASSERT_TEXT((index >= 0) && (index < length), "( index >= 0 ) && ( index < length )");
    return index >= 0 && index < length ? mValue[index] : 0.0f;
}

} // namespace qorv
