// The corner speeds a computer driver's speed plan asked of its car lately. The plan asks for
// the same waypoints ahead tick after tick, and each corner speed is a search over the car's
// cornering tables; the memo keeps each answer by the exact bits of the search's inputs, and
// forgets them all as soon as the car's mass, downforce or cornering tables differ by a bit
// from those the answers were found with, so an answer is always the one the search gives now.
#pragma once

#include "app/vehicle/AITable.h"
#include "engine/util/Vector3.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace qorv
{

class Vehicle;

class CornerSpeedMemo
{
public:
    // vehicle.ComputeMaxCornerSpeed(kv, g, kl, step), from the memo where it holds the answer.
    // place is a number that tells apart the places asked for (a waypoint's place in its
    // array), so that neighbouring places keep their answers side by side.
    float Get(const Vehicle& vehicle, uintptr_t place, float kv, const Vector3& g, float kl, float step);
    // As Get, for a car unchanged since a Get of this memo took its inputs: without comparing
    // them again. Inline up to the search: the speed plan asks it for every waypoint ahead of
    // every car, every tick, and nearly always finds the answer.
    float GetHeld(const Vehicle& vehicle, uintptr_t place, float kv, const Vector3& g, float kl, float step)
    {
        const uint32_t inputs[kInputs] = {std::bit_cast<uint32_t>(kv),  std::bit_cast<uint32_t>(g.x),
                                          std::bit_cast<uint32_t>(g.y),  std::bit_cast<uint32_t>(g.z),
                                          std::bit_cast<uint32_t>(kl), std::bit_cast<uint32_t>(step)};
        Entry& entry = mEntry[place % kEntries];
        if (entry.mUsed && entry.mInput[0] == inputs[0] && entry.mInput[1] == inputs[1] &&
            entry.mInput[2] == inputs[2] && entry.mInput[3] == inputs[3] && entry.mInput[4] == inputs[4] &&
            entry.mInput[5] == inputs[5])
            return entry.mSpeed;
        return Search(entry, inputs, vehicle, kv, g, kl, step);
    }

private:
    static constexpr int32_t kEntries = 64;
    static constexpr int32_t kInputs = 6;
    static constexpr size_t kTableBytes = AITables::kCornerTableBytes;
    // The bits of one search's inputs (kv, g, kl, step) and its answer.
    struct Entry
    {
        uint32_t mInput[kInputs] = {};
        float mSpeed = 0.0f;
        bool mUsed = false;
    };
    // Takes the car's inputs to the search, emptying the entries when they differ from those
    // the entries were found with.
    void TakeInputs(const Vehicle& vehicle);
    // The search's answer, kept in entry with the bits of its inputs.
    float Search(Entry& entry, const uint32_t (&inputs)[kInputs], const Vehicle& vehicle, float kv, const Vector3& g,
                 float kl, float step);

    uint32_t mMass = 0;
    uint32_t mDownforce = 0;
    unsigned char mTables[kTableBytes] = {};
    bool mFilled = false;
    Entry mEntry[kEntries];
};

} // namespace qorv
