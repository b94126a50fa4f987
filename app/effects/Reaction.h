// A surface or weather reaction of the special effects: its particles. The particles come
// with the effects; until then the rain reaction keeps the camera jumps it is told of.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

class Reaction
{
public:
    // The camera jumped from oldPosition to newPosition (world): the rain moves with it.
    void ShiftRain(const Vector3& newPosition, const Vector3& oldPosition)
    {
        mLastShift = newPosition - oldPosition;
        ++mShifts;
    }
    const Vector3& GetLastShift() const { return mLastShift; }
    int32_t GetShifts() const { return mShifts; }

private:
    Vector3 mLastShift;
    int32_t mShifts = 0;
};

} // namespace qorv
