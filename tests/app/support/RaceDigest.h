// The digest of a race's state that shows whether two runs are the same to the bit: FNV-1a
// over every car's position, orientation, velocity and angular velocity, in slot order. The
// race digest benchmark and the tests that hold a change to "the race stays the same" share it.
#pragma once

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <cstddef>
#include <cstdint>

namespace test
{

// FNV-1a over bytes, from its offset basis.
constexpr uint64_t kHashStart = 14695981039346656037ULL;

inline uint64_t HashBytes(uint64_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Cars first .. first + cars - 1.
inline uint64_t HashCars(int32_t first, uint64_t hash, int32_t cars)
{
    for (int32_t i = first; i < first + cars; ++i)
    {
        const qorv::Slot* slot = qorv::gDynMan.PSlot(i);
        if (slot == nullptr)
            continue;
        const qorv::Vehicle& car = slot->mVehicle;
        hash = HashBytes(hash, &car.mPosition, sizeof car.mPosition);
        hash = HashBytes(hash, &car.mOrientation, sizeof car.mOrientation);
        hash = HashBytes(hash, &car.mVelocity, sizeof car.mVelocity);
        hash = HashBytes(hash, &car.mAngularVelocity, sizeof car.mAngularVelocity);
    }
    return hash;
}

} // namespace test
