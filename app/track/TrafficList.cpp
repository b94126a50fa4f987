#include "app/track/TrafficList.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/DriverShared.h"
#include "app/track/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qorv
{

TrafficList gTrafficList;

int32_t TrafficList::SquareOf(float coordinate)
{
    return static_cast<int32_t>(std::floor(coordinate / kSquareSize));
}

int32_t TrafficList::BucketOf(int32_t squareX, int32_t squareZ)
{
    const uint32_t mixed = static_cast<uint32_t>(squareX) * 73856093u ^ static_cast<uint32_t>(squareZ) * 19349663u;
    return static_cast<int32_t>((mixed ^ mixed >> 8) & (kBuckets - 1));
}

int32_t TrafficList::BucketOfPlace(float x, float z) const
{
    if (!(std::fabs(x) < kGroundLimit) || !(std::fabs(z) < kGroundLimit))
        return kAnywhere;
    return BucketOf(SquareOf(x), SquareOf(z));
}

void TrafficList::Link(int32_t index, int32_t bucket)
{
    mBucket[index] = bucket;
    mNextInBucket[index] = mBucketHead[bucket];
    mBucketHead[bucket] = index;
}

void TrafficList::Unlink(int32_t index)
{
    int32_t* link = &mBucketHead[mBucket[index]];
    while (*link != index)
        link = &mNextInBucket[*link];
    *link = mNextInBucket[index];
}

bool TrafficList::Around(float x, float z, float radius, Cars& cars)
{
    const float across = 2.0f * radius / kSquareSize + 2.0f;
    if (mCount < kLeastCarsForSquares || !(across <= static_cast<float>(kMostSquaresAcross)) ||
        !(std::fabs(x) < kGroundLimit) || !(std::fabs(z) < kGroundLimit))
        return false;
    // Sorted into squares at the first scan of an opening that asks: a list opened for one
    // look at the joining cars never is.
    if (!mSquared)
    {
        std::fill(std::begin(mBucketHead), std::end(mBucketHead), -1);
        for (int32_t index = 0; index < mCount; ++index)
            Link(index, BucketOfPlace(mX[index], mZ[index]));
        mSquared = true;
    }
    const int32_t x0 = SquareOf(x - radius);
    const int32_t x1 = SquareOf(x + radius);
    const int32_t z0 = SquareOf(z - radius);
    const int32_t z1 = SquareOf(z + radius);
    // Two squares may share a bucket: each bucket is taken once, marked with this call's stamp.
    if (++mStamp == 0)
    {
        std::fill(std::begin(mTaken), std::end(mTaken), 0u);
        mStamp = 1;
    }
    cars = Cars{};
    const auto take = [&](int32_t bucket)
    {
        if (mTaken[bucket] == mStamp)
            return;
        mTaken[bucket] = mStamp;
        for (int32_t index = mBucketHead[bucket]; index >= 0; index = mNextInBucket[index])
            cars.mBits[index / 64] |= uint64_t{1} << (index % 64);
    };
    for (int32_t sx = x0; sx <= x1; ++sx)
        for (int32_t sz = z0; sz <= z1; ++sz)
            take(BucketOf(sx, sz));
    take(kAnywhere);
    return true;
}

void TrafficList::Take(int32_t index)
{
    Slot* slot = gDynMan.PSlot(index);
    mSlot[index] = slot;
    mX[index] = slot->mVehicle.mPosition.x;
    mZ[index] = slot->mVehicle.mPosition.z;
    mLaps[index] = slot->mScore.mLaps;
    mMostLaps = std::max(mMostLaps, mLaps[index]);
    mOnTrack[index] =
        slot->mVehicle.GetControl() != CONTROL_NONE && slot->mDriver.mBranch < gAIDatabase.mFirstGridBranch ? 1 : 0;
    const uint8_t joining = mOnTrack[index] != 0 && slot->mDriver.IsJoiningTrack() ? 1 : 0;
    mJoiningCount += joining - mJoining[index];
    mJoining[index] = joining;
    Vehicle& vehicle = slot->mVehicle;
    const Waypoint* at =
        mOnTrack[index] != 0 && vehicle.mPitModel.mInPitLane == 0 ? vehicle.GetBestWaypoint() : nullptr;
    // A broken car counts at once, at whatever speed: it does not move off again, and it stands
    // where it comes to a stop. Counted only after the standing time, a car coasting to a stop at
    // the edge with failed brakes was seen from far behind when a car at 34 m/s was 30 m from it,
    // too late (104 cars, twelve laps with stops, seed 14); and counted only once it crawled, a
    // car whose brakes failed at 54 m/s, stopping in 7 s, was seen by a car coming up at that
    // speed only when it no longer had the road to stop (twelve laps without stops, seed 1).
    const uint8_t standing = at != nullptr && at->mBranchID == BID_MAIN &&
                                     (IsBroken(vehicle) || (vehicle.GetSpeed() < kCrawlSpeed &&
                                                            SimNow() - slot->mDriver.mMovingAt >= kStandingTime))
                                 ? 1
                                 : 0;
    mStandingCount += standing - mStanding[index];
    mStanding[index] = standing;
}

void TrafficList::Measure(float x, float z, float hx, float hz, float* distance2, float* ahead) const
{
    for (int32_t index = 0; index < mCount; ++index)
        MeasureAt(index, x, z, hx, hz, distance2[index], ahead[index]);
}

void TrafficList::Open()
{
    mCount = std::clamp(gNumVehicles, 0, kMaxRaceVehicles);
    std::fill(std::begin(mJoining), std::end(mJoining), uint8_t{0});
    std::fill(std::begin(mStanding), std::end(mStanding), uint8_t{0});
    mJoiningCount = 0;
    mMostLaps = 0;
    mStandingCount = 0;
    for (int32_t index = 0; index < mCount; ++index)
        Take(index);
    mSquared = false;
    ++mOpenings;
    mOpen = true;
}

void TrafficList::Refresh(int32_t index)
{
    if (!mOpen || index < 0 || index >= mCount)
        return;
    Take(index);
    if (!mSquared)
        return;
    // The car's own update seldom takes it to another square (to its pit box, say).
    const int32_t bucket = BucketOfPlace(mX[index], mZ[index]);
    if (bucket != mBucket[index])
    {
        Unlink(index);
        Link(index, bucket);
    }
}

} // namespace qorv
