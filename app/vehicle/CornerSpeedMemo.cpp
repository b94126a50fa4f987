/*
 * Remembers corner speeds by the bits of their inputs, so that Vehicle::ComputeMaxCornerSpeed runs
 * only for a question whose entry holds no matching answer.
 */
#include "app/vehicle/CornerSpeedMemo.h"

#include "app/vehicle/Vehicle.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace qorv
{

void CornerSpeedMemo::TakeInputs(const Vehicle& vehicle)
{
    // Compared as bits, so a NaN equals itself and does not empty the memo at every call, while
    // 0.0 and -0.0 count as different.
    const uint32_t mass = std::bit_cast<uint32_t>(vehicle.mMass);
    const uint32_t downforce = std::bit_cast<uint32_t>(vehicle.mDownforce);
    const void* tables = &vehicle.mAITables.mLateralNeg;
    if (mFilled && mass == mMass && downforce == mDownforce && std::memcmp(mTables, tables, kTableBytes) == 0)
        return;
    mMass = mass;
    mDownforce = downforce;
    std::memcpy(mTables, tables, kTableBytes);
    mFilled = true;
    for (Entry& entry : mEntry)
        entry.mUsed = false;
}

float CornerSpeedMemo::Get(const Vehicle& vehicle, uintptr_t place, float kv, const Vector3& g, float kl,
                           float step)
{
    TakeInputs(vehicle);
    return GetHeld(vehicle, place, kv, g, kl, step);
}

float CornerSpeedMemo::Search(Entry& entry, const uint32_t (&inputs)[kInputs], const Vehicle& vehicle, float kv,
                              const Vector3& g, float kl, float step)
{
    // Whatever the entry held is overwritten: places 3 and 67 share entry 3 (67 % 64), and the
    // later question displaces the earlier one.
    entry.mSpeed = vehicle.ComputeMaxCornerSpeed(kv, g, kl, step);
    std::memcpy(entry.mInput, inputs, sizeof inputs);
    entry.mUsed = true;
    return entry.mSpeed;
}

} // namespace qorv
