// The session preparation of the waypoint graph: driving line, geometry, curvature, pit-lane
// distances, clearance tables and the binding of pit spots and pit lane.
#include "app/track/AIDatabase.h"

#include "app/core/Trace.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{

// Inverse radius of the circle through three points: det is twice the signed triangle area, and
// the curvature is four times the area over the product of the sides. (0,0), (10,10), (20,0) give
// 400 / 4000 = 0.1, a radius of 10. The result has no sign; callers add it.
float CircleCurvature(float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float det = (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
    // Covers points in a line and coinciding points, whose zero side would otherwise divide by
    // zero.
    if (det == 0.0f)
        return 0.0f;
    const float a = std::hypot(x2 - x1, y2 - y1);
    const float b = std::hypot(x3 - x2, y3 - y2);
    const float c = std::hypot(x1 - x3, y1 - y3);
    return 2.0f * std::fabs(det) / (a * b * c);
}

// Each step is a separate pass because later ones read neighbours: the curvature needs
// mSmoothPoint settled up to five waypoints either way. The pit-lane distances and the binding
// search by mPathPoint, so the driving line must be laid before them. BindBranches comes last, as
// it rewrites the branch links that ComputePitLaneDistances follows.
void AIDatabase::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AIDatabase::Restart()");
    mWeatherDryness = GetDryness();
    Waypoint* const begin = mWaypoints.get();
    Waypoint* const end = begin + mNumWaypoints;
    for (Waypoint* w = begin; w != end; ++w)
        w->SetGrooveBlend(mWeatherDryness);
    for (Waypoint* w = begin; w != end; ++w)
        w->ComputeDerived();
    for (Waypoint* w = begin; w != end; ++w)
        w->SmoothGroove();
    for (Waypoint* w = begin; w != end; ++w)
        ComputeAverageCurvature(*w);
    for (Waypoint* w = begin; w != end; ++w)
        w->ComputeCornerDistances();
    ComputePitLaneDistances();
    for (Waypoint* w = begin; w != end; ++w)
        w->BuildNarrowingTable();
    mWeatherCursor = -1;
    BindBranches();
}

// Averages the circles through w and its first, second and up to fifth neighbours on both sides,
// which evens out uneven spacing. An open end leaves fewer pairs, and none gives 0. Gravity and
// vertical curvature are set to flat-track values; ComputeSpeedProfile ends with this pass, so the
// frame it computed from the surface does not outlast it.
void AIDatabase::ComputeAverageCurvature(Waypoint& w)
{
    w.mCurvature = 0.0f;
    w.mVertCurvature = 0.0f;
    w.mLocalGravity = {0.0f, -9.81f, 0.0f};
    float sum = 0.0f;
    int32_t pairs = 0;
    for (const Waypoint *p = w.prev, *n = w.next; p != nullptr && n != nullptr && pairs < 5;
         p = p->prev, n = n->next)
    {
        const Vector3 q = p->mSmoothPoint - w.mSmoothPoint;
        const Vector3 r = n->mSmoothPoint - w.mSmoothPoint;
        const float c = CircleCurvature(0.0f, 0.0f, q.x, q.z, r.x, r.z);
        // Neighbours at (1, -10) and (1, 10) in x and z give 10 * 1 - 1 * -10 = 20, so a bend
        // towards +x when driving along +z is negative, here about -0.02.
        sum += r.z * q.x - r.x * q.z > 0.0f ? -c : c;
        ++pairs;
    }
    if (pairs > 0)
        w.mCurvature = sum / static_cast<float>(pairs);
}

void AIDatabase::ComputePitLaneDistances()
{
    for (int32_t i = 0; i < mNumWaypoints; ++i)
    {
        const Waypoint& w = mWaypoints[static_cast<size_t>(i)];
        Waypoint* const b = w.branch;
        if (b == nullptr)
            continue;
        if (b->mBranchID >= mFirstPitSpotBranch)
        {
            const Waypoint* tmp = FindNearestWaypointInList(b->mPos, BID_PIT);
            DIALOG_ASSERT_TEXT(tmp != nullptr && tmp->prev != nullptr,
                               "tmp&&tmp->prev&&\"track has no pit lane\"");
            // The list search steps past a waypoint behind the spot, so the spot is taken as
            // midway between tmp and its predecessor: 120 and 130 give 125.
            if (tmp != nullptr && tmp->prev != nullptr)
                b->mPitLaneDist = (tmp->prev->mPitLaneDist + tmp->mPitLaneDist) * 0.5f;
        }
        else if (b->mBranchID == BID_PIT && w.mBranchID == BID_MAIN)
        {
            // w is the pit entry on the main path. The walk ends at the lane's last waypoint,
            // which keeps its value, and at any break in the links.
            b->mPitLaneDist = 0.0f;
            Waypoint* s = b->next;
            // Running sum of the gaps from the lane's first waypoint: gaps of 10 and 12 m give 0,
            // 10, 22. The back-link test stops the walk where the next waypoint belongs to another
            // chain.
            for (int32_t steps = 0; s != nullptr && s->next != nullptr && s != b && s->next->prev == s &&
                                    s->prev != nullptr && steps < mNumWaypoints;
                 ++steps, s = s->next)
                s->mPitLaneDist = s->prev->mPitLaneDist + s->prev->mDistToNext;
        }
    }
}

// Pit spots are bound afresh at every call, while pit-lane waypoints that already have a branch
// link keep it.
void AIDatabase::BindBranches()
{
    for (int32_t i = 0; i < mNumWaypoints; ++i)
    {
        Waypoint& w = mWaypoints[static_cast<size_t>(i)];
        if (w.mBranchID >= mFirstPitSpotBranch)
        {
            Waypoint* t = FindNearestWaypointInList(w.mPos, BID_PIT);
            if (t == nullptr)
            {
                DIALOG_ASSERT(!"can't bind pit positions to pit lane");
            }
            else
            {
                w.branch = t;
                // Signed sideways offset of the spot from the lane waypoint's centre, along that
                // waypoint's perpendicular.
                w.mPathLatDry = (w.mPos.x - t->mPos.x) * t->mPerp.x + (w.mPos.z - t->mPos.z) * t->mPerp.z;
                if (t->prev == nullptr && t->next == nullptr)
                    DIALOG_ASSERT(!"you really messed up this track");
                else
                    w.mBranchIndex = IndexOf(t);
            }
        }
        if (w.mBranchID == BID_PIT && w.branch == nullptr)
        {
            Waypoint* m = FindNearestWaypointInList(w.mPos, BID_MAIN);
            if (m == nullptr)
            {
                // An AI file whose pit lane has no main line to join is the file's fault.
                SayDataErrorOnce("The AI file \"" + std::string(mFileName) +
                                 "\" has a pit lane but no main line to bind it to (\"can't bind pit lane to main "
                                 "track\")");
                continue;
            }
            const float j = (w.mPos.x - m->mPos.x) * m->mPerp.x + (w.mPos.z - m->mPos.z) * m->mPerp.z;
            // Binds only where the lane point lies within the main line's margin on its side: with
            // margins of 5 and 7, an offset of -4 binds and 7 does not.
            if ((j < 0.0f && -j < m->mMarginNeg) || (j >= 0.0f && j < m->mMarginPos))
            {
                w.branch = m;
                w.mBranchIndex = IndexOf(m);
            }
            else
            {
                w.branch = nullptr;
                w.mBranchIndex = -1;
            }
        }
    }
}

// w must point into mWaypoints, since the index is a pointer difference.
int32_t AIDatabase::IndexOf(const Waypoint* w) const
{
    return w != nullptr ? static_cast<int32_t>(w - mWaypoints.get()) : -1;
}

} // namespace qorv
