// The cars the computer drivers' traffic scans look at (the race slots in order), with what a
// scan reads of each. During the drivers' updates of a tick the list is built once before the
// first update and each car's entry is taken again right after its own driver's update, the
// only one that moves that car, changes its control or its branch in the tick; every scan then
// reads one small array instead of every car's record. Outside a tick a scan opens the list for
// itself and closes it again. The cars are also sorted into squares of the ground, so that a
// scan for the cars near one place passes over the far ones without measuring them.
#pragma once

#include "app/slots/SlotLimits.h"

#include <bit>
#include <cstdint>

namespace qorv
{

class Slot;

class TrafficList
{
public:
    // Every race slot's entry from the slots as they stand; the list stays open for the scans
    // until Close.
    void Open();
    // Slot index's entry taken again.
    void Refresh(int32_t index);
    void Close() { mOpen = false; }
    bool IsOpen() const { return mOpen; }
    // Counts the openings: what is worked out from the cars while the list is open holds
    // until the list is opened again.
    uint32_t Opening() const { return mOpenings; }

    int32_t Count() const { return mCount; }
    Slot* SlotAt(int32_t index) const { return mSlot[index]; }
    int32_t LapsAt(int32_t index) const { return mLaps[index]; }
    // Whether the car holds a driver off the start grid's branches: one a scan may see.
    bool OnTrackAt(int32_t index) const { return mOnTrack[index] != 0; }
    // Whether the car is coming out of the pit lane onto the track (Driver::IsJoiningTrack), and
    // how many of the list are: most ticks none is, and no scan looks further.
    bool JoiningAt(int32_t index) const { return mJoining[index] != 0; }
    int32_t JoiningCount() const { return mJoiningCount; }
    // Whether the car stands on the track (on its main path, out of the pit lane), below the
    // crawl speed for kStandingTime or more, or is broken there and stands where it stops (at
    // once, at any speed), and how many of the list do: most ticks none does.
    bool StandingAt(int32_t index) const { return mStanding[index] != 0; }
    int32_t StandingCount() const { return mStandingCount; }
    // For every car of the list, its squared horizontal distance from (x, z) and how far it
    // lies ahead of that point along the heading (hx, hz), in one pass over the places.
    void Measure(float x, float z, float hx, float hz, float* distance2, float* ahead) const;
    // The same for the car at index alone (the same arithmetic, the same figures).
    void MeasureAt(int32_t index, float x, float z, float hx, float hz, float& distance2, float& ahead) const
    {
        const float dx = x - mX[index];
        const float dz = z - mZ[index];
        distance2 = dx * dx + dz * dz;
        ahead = (mZ[index] - z) * hz + (mX[index] - x) * hx;
    }
    // The most laps a car of the list has run, or more: a car's laps taken again are never
    // taken off.
    int32_t MostLaps() const { return mMostLaps; }

    // A set of the list's cars by index.
    struct Cars
    {
        static constexpr int32_t kWords = (kMaxRaceVehicles + 63) / 64;
        uint64_t mBits[kWords] = {};
        // Calls visit(index) for every car of the set, in the list's order.
        template <typename Visit>
        void ForEach(Visit&& visit) const
        {
            for (int32_t word = 0; word < kWords; ++word)
                for (uint64_t bits = mBits[word]; bits != 0; bits &= bits - 1)
                    visit(word * 64 + std::countr_zero(bits));
        }
    };
    // Every car of the list within radius of (x, z) horizontally, and some further away (those
    // of the squares of ground about it); false, cars left as they are, where the squares would
    // be too many or the list too short for them to pay: every car is to be looked at.
    bool Around(float x, float z, float radius, Cars& cars);

private:
    // The squares of the ground, m, and the buckets they share (a power of two); a scan looks
    // at no more squares across than the most, else at every car.
    static constexpr float kSquareSize = 64.0f;
    static constexpr int32_t kBuckets = 256;
    static constexpr int32_t kMostSquaresAcross = 9;
    // A shorter list is looked at whole: for the 21 cars of the sample race that cost less than
    // sorting them into squares.
    static constexpr int32_t kLeastCarsForSquares = 24;
    // A car with coordinates beyond this, m (or not finite), is in every scan's answer.
    static constexpr float kGroundLimit = 1.0e6f;
    static constexpr int32_t kAnywhere = kBuckets;

    void Take(int32_t index);
    static int32_t BucketOf(int32_t squareX, int32_t squareZ);
    static int32_t SquareOf(float coordinate);
    int32_t BucketOfPlace(float x, float z) const;
    void Link(int32_t index, int32_t bucket);
    void Unlink(int32_t index);

    // One array a field, so that a scan's pass over the places runs several cars at once.
    Slot* mSlot[kMaxRaceVehicles] = {};
    float mX[kMaxRaceVehicles] = {};
    float mZ[kMaxRaceVehicles] = {};
    int32_t mLaps[kMaxRaceVehicles] = {};
    uint8_t mOnTrack[kMaxRaceVehicles] = {};
    uint8_t mJoining[kMaxRaceVehicles] = {};
    uint8_t mStanding[kMaxRaceVehicles] = {};
    int32_t mJoiningCount = 0;
    int32_t mMostLaps = 0;
    // Whether the cars of this opening are sorted into squares yet; each car's bucket (kAnywhere: none),
    // the first car of each bucket and the next car of the same bucket (-1: no more).
    bool mSquared = false;
    int32_t mBucket[kMaxRaceVehicles] = {};
    int32_t mBucketHead[kBuckets + 1] = {};
    int32_t mNextInBucket[kMaxRaceVehicles] = {};
    // The buckets an Around call has taken, by its stamp.
    uint32_t mTaken[kBuckets + 1] = {};
    uint32_t mStamp = 0;
    int32_t mStandingCount = 0;
    int32_t mCount = 0;
    uint32_t mOpenings = 0;
    bool mOpen = false;
};

extern TrafficList gTrafficList;

} // namespace qorv
