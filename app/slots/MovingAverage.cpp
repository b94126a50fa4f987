/*
 * Smooths a stream of values with a ring that Add fills and GetAverage reads back from the newest
 * entry. The window is one global, so changing it affects the next average of every filter without
 * touching stored values.
 */
#include "app/slots/MovingAverage.h"

#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>

namespace qorv
{

int32_t gSteeringAverageWindow = 0;
GAME_GLOBAL(gSteeringAverageWindow);

void SetSteeringAverageWindow(int32_t samples)
{
    gSteeringAverageWindow = std::clamp(samples, 0, MovingAverage::kSize);
}

int32_t GetSteeringAverageWindow()
{
    return gSteeringAverageWindow;
}

void MovingAverage::Add(float value, bool fillAll)
{
    mIndex = (mIndex + 1) % kSize;
    if (fillAll)
        std::fill(std::begin(mValue), std::end(mValue), value);
    else
        mValue[mIndex] = value;
}

float MovingAverage::GetAverage() const
{
    if (mMode == kModeNewest)
        return mValue[mIndex];
    DIALOG_ASSERT(mMode == kModeAverage && "Incorrect filter type");
    if (mMode != kModeAverage)
        return mValue[mIndex];
    const int32_t n = gSteeringAverageWindow;
    if (n <= 0)
        return 0.0f;
    float sum = 0.0f;
    // Adding kSize keeps the index from going negative: mIndex 2 with k 5 reads entry 61.
    for (int32_t k = 0; k < n; ++k)
        sum += mValue[(mIndex - k + kSize) % kSize];
    return sum / static_cast<float>(n);
}

} // namespace qorv
