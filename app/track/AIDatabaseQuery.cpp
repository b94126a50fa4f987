// Where on the track a point is: nearest waypoints by driving-line point or by corridor, and
// the distance along the lap. Distances are squared; a new best must be strictly nearer, so on
// equal distances the first candidate of the search stays.
#include "app/track/AIDatabase.h"

#include "framework/DataReport.h"
#include "framework/DialogAssert.h"

#include <cfloat>

namespace qorv
{
namespace
{

float DistanceSquared(const Vector3& a, const Vector3& b)
{
    return (a - b).LengthSquared();
}

float DistanceSquaredXZ(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Height differences weigh four times: a bridge over the track is not the track.
float WeightedDistance(const Vector3& pos, const Vector3& centre)
{
    // A height difference of 5 m adds (4 * 5)^2 = 400, as much as 20 m on the flat, so a waypoint
    // 15 m to the side at the same level (225) beats one 5 m overhead.
    const Vector3 d = pos - centre;
    return d.x * d.x + d.z * d.z + (4.0f * d.y) * (4.0f * d.y);
}

// Whether w's path point lies behind pos in w's direction of travel.
bool LiesBehind(const Waypoint& w, const Vector3& pos)
{
    // Dot product in the ground plane; a path point exactly abreast of pos gives 0 and counts as
    // not behind.
    return (w.mPathPoint.x - pos.x) * w.mDir.x + (w.mPathPoint.z - pos.z) * w.mDir.z < 0.0f;
}

bool IsDrivingBranch(const Waypoint& w)
{
    return w.mBranchID == BID_MAIN || w.mBranchID == BID_PIT;
}

} // namespace

// The pointer leads into the database's own array, so callers must not free it. The -1 that
// IndexOf gives for a null waypoint comes back here as null.
Waypoint* AIDatabase::GetWaypoint(int32_t index) const
{
    if (index < 0 || index >= mNumWaypoints)
        return nullptr;
    return &mWaypoints[static_cast<size_t>(index)];
}

// Scans the whole array by driving-line point; BID_NONE admits every branch. If the winner lies
// behind pos, its successor is returned instead, whatever branch that one is on. The result is
// null when nothing matches, but also when the winner is behind pos and has no successor.
Waypoint* AIDatabase::FindNearestWaypointInList(const Vector3& pos, int32_t branch) const
{
    Waypoint* best = nullptr;
    float bestDist = 1e37f;
    for (int32_t i = 0; i < mNumWaypoints; ++i)
    {
        Waypoint& w = mWaypoints[static_cast<size_t>(i)];
        if (branch != BID_NONE && w.mBranchID != branch)
            continue;
        const float dist = DistanceSquared(pos, w.mPathPoint);
        if (dist < bestDist)
        {
            bestDist = dist;
            best = &w;
        }
    }
    if (best != nullptr && LiesBehind(*best, pos))
        return best->next;
    return best;
}

// Follows the next links while the driving-line points get strictly nearer and stops at the first
// that does not, so it finds a local minimum: squared distances 90, 40, 10, 30 end at the third
// waypoint.
Waypoint* AIDatabase::WalkToNearestAhead(const Vector3& pos, Waypoint* w) const
{
    if (w == nullptr)
        return nullptr;
    float dist = DistanceSquared(pos, w->mPathPoint);
    float sum = 0.0f;
    for (int32_t steps = 0; steps < mNumWaypoints; ++steps)
    {
        // The gap is added before the step is taken, so the walk covers at most 200 m: with gaps
        // of 120 m the first step is allowed (120) and the second is not (240).
        sum += w->mDistToNext;
        if (sum > 200.0f || w->next == nullptr)
            return w;
        const float nextDist = DistanceSquared(pos, w->next->mPathPoint);
        if (!(nextDist < dist))
            return w;
        dist = nextDist;
        w = w->next;
        if (w->next == nullptr)
            return w;
    }
    return w;
}

// Searches both ways along the links from the hint, which is cheaper than a full scan but finds a
// local minimum. Without a hint, or when a walk runs into an open end of the links, the full scan
// of the branch decides instead.
Waypoint* AIDatabase::FindNearestWaypointOnBranch(const Vector3& pos, Waypoint* hint, int32_t branch,
                                                  bool ahead) const
{
    if (hint == nullptr)
        return FindNearestWaypointInList(pos, branch);
    Waypoint* start = hint;
    // A hint on the wrong branch is exchanged for the waypoint it links to, if that one is on the
    // wanted branch.
    if (hint->mBranchID != branch && hint->branch != nullptr && hint->branch->mBranchID == branch)
        start = hint->branch;

    float dist = DistanceSquared(pos, start->mPathPoint);
    Waypoint* best = start;
    Waypoint* at = start;
    for (int32_t steps = 0; steps < mNumWaypoints; ++steps)
    {
        if (at->prev == nullptr)
            return FindNearestWaypointInList(pos, branch);
        const float prevDist = DistanceSquared(pos, at->prev->mPathPoint);
        if (!(prevDist < dist) || at->prev->mBranchID != branch)
            break;
        at = at->prev;
        best = at;
        dist = prevDist;
    }
    // The forward walk starts at the same waypoint again but keeps the distance reached backwards,
    // so its first step must already beat the backward result to replace it.
    at = start;
    for (int32_t steps = 0; steps < mNumWaypoints; ++steps)
    {
        if (at->next == nullptr)
            return FindNearestWaypointInList(pos, branch);
        const float nextDist = DistanceSquared(pos, at->next->mPathPoint);
        if (!(nextDist < dist))
            break;
        at = at->next;
        best = at;
        dist = nextDist;
    }
    if (ahead && LiesBehind(*best, pos))
        best = best->next;
    return best != nullptr ? best : FindNearestWaypointInList(pos, branch);
}

// Walks from the hint to a local minimum and returns it at once if pos is inside its corridor
// (negative excess). Otherwise that waypoint seeds a full scan, which tracks both the nearest
// waypoint and the one whose corridor pos exceeds least. Without a hint the scan starts empty, and
// the result is null if it finds no candidate.
Waypoint* AIDatabase::FindNearestWaypoint(const Vector3& pos, Waypoint* hint) const
{
    Waypoint* nearest = nullptr;
    float nearestDist = FLT_MAX;
    Waypoint* corridorBest = nullptr;
    float corridorValue = 1e9f;
    float gate = FLT_MAX;

    if (hint != nullptr)
    {
        // Each step is strictly nearer, so neither walk can go round a loop.
        Waypoint* best = hint;
        float bestDist = DistanceSquaredXZ(pos, hint->mPos);
        for (Waypoint* at = hint; at->next != nullptr && DistanceSquaredXZ(pos, at->next->mPos) < bestDist;)
        {
            at = at->next;
            best = at;
            bestDist = DistanceSquaredXZ(pos, at->mPos);
        }
        for (Waypoint* at = hint; at->prev != nullptr && DistanceSquaredXZ(pos, at->prev->mPos) < bestDist;)
        {
            at = at->prev;
            best = at;
            bestDist = DistanceSquaredXZ(pos, at->mPos);
        }
        // A hint on another branch is the file's fault (its links lead off the main line and
        // the pit lane): said once, and the search goes on from it.
        if (best->mBranchID != BID_MAIN && best->mBranchID != BID_PIT)
            SayDataErrorOnce("The AI file \"" + std::string(mFileName) + "\" links a waypoint of branch " +
                             std::to_string(best->mBranchID) +
                             " to the main line or the pit lane (\"(best->mBranchID == BID_MAIN) || (best->mBranchID == "
                             "BID_PIT)\")");
        const float excess = best->CorridorExcess(pos);
        if (excess < 0.0f)
            return best;
        nearest = best;
        nearestDist = WeightedDistance(pos, best->mPos);
        corridorBest = best;
        corridorValue = excess;
        // Limits the costly corridor test to waypoints near enough to matter, compared with the
        // squared weighted distance: an excess of 5 m gives 35^2 = 1225. Each better excess
        // narrows the gate further.
        gate = (excess + 30.0f) * (excess + 30.0f);
    }

    for (int32_t i = 0; i < mNumWaypoints; ++i)
    {
        Waypoint& w = mWaypoints[static_cast<size_t>(i)];
        if (!IsDrivingBranch(w))
            continue;
        const float dist = WeightedDistance(pos, w.mPos);
        if (dist < nearestDist)
        {
            nearest = &w;
            nearestDist = dist;
        }
        // Once a corridor contains pos, no further corridor is tested, but the search for the
        // nearest waypoint goes on.
        if (corridorValue > 0.0f && dist < gate)
        {
            const float excess = w.CorridorExcess(pos);
            if (excess < corridorValue)
            {
                corridorBest = &w;
                corridorValue = excess;
                gate = (excess + 30.0f) * (excess + 30.0f);
            }
        }
    }
    // The nearest waypoint wins if its own corridor contains pos, even when another has a lower
    // excess.
    if (nearest != nullptr && nearest->CorridorExcess(pos) < 0.0f)
        return nearest;
    return corridorBest;
}

// Brings a difference of lap distances to the shorter way round: on a 4000 m lap, 3900 becomes
// -100 and -2500 becomes 1500. Exactly half a lap keeps its sign.
float AIDatabase::WithinHalfLap(float gap) const
{
    // With a zero length the loops below would never end.
    if (mLapLength <= 0.0f)
        return gap;
    while (gap > 0.5f * mLapLength)
        gap -= mLapLength;
    while (gap < -0.5f * mLapLength)
        gap += mLapLength;
    return gap;
}

// Projects pos onto the line from the previous to the next waypoint and adds the offset to the
// nearest waypoint's lap distance. The result 0 also stands for no waypoint found, so it does not
// prove that pos is at the start line.
float AIDatabase::GetLapDistance(const Vector3& pos) const
{
    const Waypoint* w = FindNearestWaypoint(pos, nullptr);
    if (w == nullptr)
        return 0.0f;
    if (w->next == nullptr || w->prev == nullptr)
        return w->mLapDist;
    Vector3 along = w->next->mPos - w->prev->mPos;
    if (along.IsZero())
        return w->mLapDist;
    along.Normalize();
    float dist = Vector3::Dot(pos - w->mPos, along) + w->mLapDist;
    // Wraps across the start line: on a 4000 m lap, -3 becomes 3997 and 4005 becomes 5. What is
    // still out of range after one lap is clamped.
    if (dist < 0.0f)
    {
        dist += mLapLength;
        if (dist < 0.0f)
            return 0.0f;
    }
    else if (dist > mLapLength)
    {
        dist -= mLapLength;
        if (dist > mLapLength)
            return mLapLength;
    }
    return dist;
}

} // namespace qorv
