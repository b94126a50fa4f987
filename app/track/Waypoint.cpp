/*
 * Derives a waypoint's working values from its centre, widths and two driving lines, and answers
 * distance and clearance questions from them. The steps build on each other across neighbouring
 * waypoints. SetGrooveBlend sets the path point that SmoothGroove and ComputeDerived read, here
 * and at the neighbours. ComputeDerived then yields the unit directions ComputeCornerDistances
 * compares, and the margins and step lengths BuildNarrowingTable adds up along the links.
 * GetNarrowing only looks up that finished table, so a changed groove blend needs the later steps
 * run again.
 */
#include "app/track/Waypoint.h"

#include "app/track/AIDatabase.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace
{

// Bend angles never fall below this, so a straight still reads as slightly bent.
constexpr float kMinBendAngle = 0.02411f;
// Compared with the cross product of two unit directions, which for small bends is about the angle
// between them in radians.
constexpr float kWaypointParallel = 1e-5f;
constexpr float kStraightTurnDist = 999999.0f;
constexpr float kClearanceReach = 500.0f;

float LengthXZ(float x, float z)
{
    return std::sqrt(x * x + z * z);
}

// The point where the line through a perpendicular to direction da meets the line through b
// perpendicular to db (x-z plane); the smaller of its distances to a and to b. Lines that do
// not meet give largest.
float PerpendicularCrossing(const Vector3& a, float dax, float daz, const Vector3& b, float dbx, float dbz,
                            float largest)
{
    // a + s (daz, -dax) = b + t (dbz, -dbx)
    const float denominator = dax * dbz - daz * dbx;
    if (denominator == 0.0f)
        return largest;
    const float ex = b.x - a.x;
    const float ez = b.z - a.z;
    // Dotting both sides with db removes t. For a = (0, 0) heading (0, 1) and b = (1, 1) heading
    // (1, 0), the denominator is -1 and s is 1, so the lines meet at (1, 0), 1 m from both points:
    // the radius of that quarter turn.
    const float s = (-ex * dbx - ez * dbz) / denominator;
    const float cx = a.x + s * daz;
    const float cz = a.z - s * dax;
    return std::min(LengthXZ(cx - a.x, cz - a.z), LengthXZ(cx - b.x, cz - b.z));
}

} // namespace

void Waypoint::ComputeForward()
{
    if (next != nullptr)
        mToNextCentre = next->mPos - mPos;
    else if (prev != nullptr)
        mToNextCentre = mPos - prev->mPos;
    else
        mToNextCentre = {0.0f, 0.0f, -1.0f};
}

void Waypoint::SetGrooveBlend(float t)
{
    mPathLat = (1.0f - t) * mPathLatWet + t * mPathLatDry;
    mPathPoint = mPos + mPerp * mPathLat;
}

void Waypoint::SmoothGroove()
{
    if (prev != nullptr && next != nullptr)
        mSmoothPoint = (mPathPoint * 4.0f + prev->mPathPoint + next->mPathPoint) * 0.16666667f;
    else
        mSmoothPoint = mPathPoint;
}

void Waypoint::ComputeDerived()
{
    if (mBranchID >= gAIDatabase.mFirstGridBranch)
        return;
    // The last waypoint of a branch copies prev's direction, so prev has to be computed before it.
    if (next != nullptr)
        mDir = next->mPathPoint - mPathPoint;
    else if (prev != nullptr)
        mDir = prev->mDir;
    // mPathLat grows towards +mPerp, so it adds room on one side and takes it from the other:
    // widths of 6 and an offset of 2 give margins of 6.5 and 2.5.
    mMarginNeg = mWidth[0] - 1.5f + mPathLat;
    mMarginPos = mWidth[1] - 1.5f - mPathLat;
    mOuterNeg = mWidth[0] + mDWidth[2];
    mOuterPos = mWidth[1] + mDWidth[3];
    mDistToNext = mDir.Length();
    // Coincident path points leave mDir zero instead of dividing by zero; the heading then comes
    // out as 0.
    if (mDistToNext > 0.0f)
        mDir = mDir * (1.0f / mDistToNext);
    if (branch != nullptr)
        mDistToBranch = (branch->mPathPoint - mPathPoint).Length();
    // The yaw of a car driving along mDir, whose forward is (-sin yaw, -cos yaw), whichever
    // way the direction points.
    mHeading = std::atan2(0.0f - mDir.x, 0.0f - mDir.z);

    if (next == nullptr)
        return;
    const float dirLength = LengthXZ(mDir.x, mDir.z);
    const Waypoint* q = next->next;
    // Entry i is the angle between mDir and the straight line to the waypoint i + 2 links ahead.
    // Where the branch ends sooner, the remaining entries keep their old values.
    for (int32_t i = 0; i < 4 && q != nullptr; ++i, q = q->next)
    {
        const float dx = q->mPathPoint.x - mPathPoint.x;
        const float dz = q->mPathPoint.z - mPathPoint.z;
        const float lengths = dirLength * LengthXZ(dx, dz);
        float angle = kMinBendAngle;
        if (lengths != 0.0f)
        {
            const float c = (mDir.x * dx + mDir.z * dz) / lengths;
            // Rounding can push the cosine just outside -1 .. 1, where acos gives NaN.
            if (c < 1.0f)
                angle = std::max(std::acos(std::max(c, -1.0f)), kMinBendAngle);
        }
        mBendAngle[i] = angle;
    }
}

void Waypoint::ComputeCornerDistances()
{
    if (prev == nullptr || next == nullptr || next->next == nullptr)
        return;
    const float k = mDir.x * next->mDir.z - mDir.z * next->mDir.x;
    if (next == this)
    {
        mTurnDist = 0.0f;
        return;
    }
    if (std::fabs(k) < kWaypointParallel)
    {
        mTurnDist = kStraightTurnDist;
        return;
    }
    mTurnDist = PerpendicularCrossing(mPathPoint, mDir.x, mDir.z, next->mPathPoint, next->mDir.x,
                                      next->mDir.z, kStraightTurnDist);

    if (branch == nullptr)
        return;
    const float k2 = prev->mDir.x * mDir.z - prev->mDir.z * mDir.x;
    if (branch == this)
        mBranchTurnDist = 0.0f;
    else if (std::fabs(k2) < kWaypointParallel)
        mBranchTurnDist = 3.4028235e38f;
    else
        mBranchTurnDist = PerpendicularCrossing(prev->mPathPoint, prev->mDir.x, prev->mDir.z, mPathPoint,
                                                branch->mPos.x - mPathPoint.x, branch->mPos.z - mPathPoint.z,
                                                3.4028235e38f);
}

void Waypoint::BuildNarrowingTable()
{
    if (next == nullptr)
        return;
    bool setNeg[8] = {};
    bool setPos[8] = {};
    float dist = mDistToNext;
    const Waypoint* r = next;
    // One lap visits every waypoint; walking further could set nothing new.
    for (int32_t steps = 0; r != nullptr && dist < kClearanceReach && steps < gAIDatabase.mNumWaypoints;
         ++steps)
    {
        // Slot k stands for a margin of k + 1 metres, and the first waypoint that narrow wins. A
        // margin of 3.5 fills slots 3 to 7 if still unset, and leaves 0 to 2 for a tighter place
        // further on.
        for (int32_t k = 7; k >= 0; --k)
        {
            if (!setNeg[k] && static_cast<float>(k + 1) >= r->mMarginNeg)
            {
                mClearNeg[k] = dist;
                setNeg[k] = true;
            }
            if (!setPos[k] && static_cast<float>(k + 1) >= r->mMarginPos)
            {
                mClearPos[k] = dist;
                setPos[k] = true;
            }
        }
        if (r->next == nullptr || r->next == r)
            break;
        dist += r->mDistToNext;
        r = r->next;
    }
    for (int32_t k = 0; k < 8; ++k)
    {
        if (!setNeg[k])
            mClearNeg[k] = kClearanceReach;
        if (!setPos[k])
            mClearPos[k] = kClearanceReach;
    }
}

float Waypoint::GetNarrowing(float x) const
{
    // Whole metres toward zero; an offset beyond any int reads the outermost entry.
    const float whole = std::trunc(std::clamp(x, -8.0f, 8.0f));
    // NaN passes through clamp and trunc, and converting it to an integer is undefined, so it
    // reads as offset 0.
    const auto i = static_cast<int32_t>(std::isnan(whole) ? 0.0f : whole);
    if (i < 0)
        return mClearNeg[std::min(-i, 7)];
    return mClearPos[std::min(i, 7)];
}

float Waypoint::LapDistanceTo(const Waypoint& o) const
{
    const float lapLength = gAIDatabase.mLapLength;
    const float d = o.mLapDist - mLapDist;
    // With a 5000 m lap, going from 4900 to 100 gives d = -4800 and wrapped = 200, so 200 is
    // returned. At exactly half a lap the wrapped value wins.
    const float wrapped = o.mLapDist > mLapDist ? d - lapLength : d + lapLength;
    return std::fabs(wrapped) > std::fabs(d) ? d : wrapped;
}

float Waypoint::PathDistanceTo(const Waypoint* o) const
{
    return o != nullptr ? o->mPitLaneDist - mPitLaneDist : 99999.0f;
}

float Waypoint::CorridorExcess(const Vector3& p) const
{
    const Vector3 r = p - mPos;
    const float lateral = Vector3::Dot(r, mPerp);
    float excess = lateral < 0.0f ? -(lateral + mDWidth[0]) : lateral - mDWidth[1];
    for (const Waypoint* neighbour : {next, prev})
    {
        if (neighbour == nullptr)
            continue;
        const Vector3 u = neighbour->mPos - mPos;
        const float length = u.Length();
        if (length == 0.0f)
            return 10.0f;
        // How far p lies towards the neighbour, less the distance to the neighbour's centre:
        // positive only once p is past it. The largest excess of any direction decides.
        excess = std::max(excess, Vector3::Dot(r, u) / length - length);
    }
    return std::max(excess, std::fabs(r.y) - 3.0f);
}

} // namespace qorv
