// Where a car stands on the lap: its track distances along the AI waypoint chain, the moment it
// crossed a timing line, its direction of travel, and the sweep through the pit lane to its
// garage that lets the scoring see the lines on the way.
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/TrafficList.h"
#include "app/vehicle/CheckpointCrossing.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

namespace
{

// One 40 Hz update: a crossing is never put further back than this.
constexpr float kCrossingWindow = 0.025f;

// The distance along the lap of pos projected onto the chord through w's neighbours, not
// wrapped; w's own distance when the neighbours coincide.
float ProjectedDistance(const Waypoint& w, const Vector3& pos)
{
    const Vector3& previous = w.prev != nullptr ? w.prev->mPos : w.mPos;
    const Vector3& next = w.next != nullptr ? w.next->mPos : w.mPos;
    const Vector3 dir = next - previous;
    if (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f)
        return w.mLapDist;
    return Vector3::Dot(pos - w.mPos, dir * (1.0f / dir.Length())) + w.mLapDist;
}

// The time since a point at x moving at u crossed the plane; 0 when it moves along it.
float TimeSinceCrossing(const CheckpointCrossing& line, const Vector3& x, const Vector3& u)
{
    const float approach = Vector3::Dot(line.mNormal, u);
    if (approach == 0.0f)
        return 0.0f;
    return (Vector3::Dot(line.mNormal, x) - Vector3::Dot(line.mNormal, line.mPoint)) / approach;
}

} // namespace

int32_t Vehicle::GetLapZone() const
{
    return mSlot != nullptr ? mSlot->mScore.mSector : 0;
}

float Vehicle::MeasureTrackDistance(const Waypoint* w)
{
    if (w == nullptr)
        return 0.0f;
    const float length = gAIDatabase.mLapLength;
    const bool inTick = gTrafficList.IsOpen();
    const float from[3] = {mPosition.x, mPosition.y, mPosition.z};
    float r = ProjectedDistance(*w, mPosition);
    if (r < 0.0f)
    {
        r += length;
        r = std::max(r, 0.0f);
    }
    else if (r > length)
    {
        r -= length;
        r = std::min(r, length);
    }
    if (inTick)
    {
        mTrackDistanceOpening = gTrafficList.Opening();
        mTrackDistanceWaypoint = w;
        std::memcpy(mTrackDistanceFrom, from, sizeof from);
        mTrackDistance = r;
    }
    return r;
}

float Vehicle::GetTrackDistanceForLap()
{
    return GetTrackDistanceForLap(GetLapZone());
}

float Vehicle::GetTrackDistanceForLap(int32_t zone)
{
    const Waypoint* w = GetBestWaypoint();
    if (w == nullptr)
        return 0.0f;
    const float r = ProjectedDistance(*w, mPosition);
    if (zone == 2 && w->mScoreIndex == 0)
        return r + gAIDatabase.mLapLength;
    if (zone == 0 && w->mScoreIndex == 2)
        return r - gAIDatabase.mLapLength;
    return r;
}

float Vehicle::GetDistanceForPlaces()
{
    const Waypoint* w = GetBestWaypoint();
    if (w == nullptr)
        return 0.0f;
    const int32_t zone = GetLapZone();
    const float length = gAIDatabase.mLapLength;
    if (zone == 2 && w->mScoreIndex == 0)
        return length;
    if (zone == 0 && w->mScoreIndex == 2)
        return 0.0f;
    // A car whose lap has begun, still a few metres short of the line beside the first waypoint
    // past it, stands at the lap's start like the cars beside the waypoints before the line:
    // measured short of 0 it ranked behind them all, the leader of a standing start last until
    // the field had crossed the line.
    return std::clamp(ProjectedDistance(*w, mPosition), 0.0f, length);
}

float Vehicle::GetPreciseTrackDistance()
{
    const Waypoint* w = GetBestWaypoint();
    if (w == nullptr)
        return 0.0f;
    const Waypoint& p = w->prev != nullptr ? *w->prev : *w;
    const Waypoint& n = w->next != nullptr ? *w->next : *w;
    // The planned time from the line is the waypoints' precise measure, the planned lap its
    // length.
    const float lapLength = gAIDatabase.mPredictedLapTime;
    const int32_t zone = GetLapZone();
    const auto corrected = [zone, lapLength](const Waypoint& x)
    {
        if (zone == 0 && x.mScoreIndex == 2)
            return x.mLapTime - lapLength;
        if (zone == 2 && x.mScoreIndex == 0)
            return x.mLapTime + lapLength;
        return x.mLapTime;
    };
    const float dW = corrected(*w);
    const float dP = corrected(p);
    const float dN = corrected(n);

    const Vector3 dir = n.mPos - p.mPos;
    const float length = dir.Length();
    if (length == 0.0f)
        return dW;
    const float a = Vector3::Dot(w->mPos - p.mPos, dir) / length;
    const float b = Vector3::Dot(mPosition - p.mPos, dir) / length;
    if (b <= 0.0f)
        return dP;
    if (b < a)
    {
        DIALOG_ASSERT(a > 0.0f && "bestDot > 0.0F");
        return dP + (b / a) * (dW - dP);
    }
    if (b >= length)
        return dN;
    DIALOG_ASSERT(length - a > 0.0f && "dirLength > 0.0F");
    if (length - a <= 0.0f)
        return dW;
    return dW + (b - a) / (length - a) * (dN - dW);
}

float Vehicle::GetLineCrossingTime(const CheckpointCrossing& line) const
{
    const CheckpointCrossing* data = &line;
    DIALOG_ASSERT((data->mSourceID >= 0) && (data->mSourceID < (((((0) + (W_MAX)) + (4)) + (4)) + (1))));
    float t = -kCrossingWindow;
    if (line.mSourceID >= 0 && line.mSourceID < kNumSourcePoints)
    {
        const Vector3& point = mSourcePoint[line.mSourceID];
        const Vector3 x = Matrix3Transform(mOrientation, point) + mPosition;
        const Vector3 u = Matrix3Transform(mOrientation, GetPointVelocity(point));
        t = TimeSinceCrossing(line, x, u);
    }
    const Vector3 reference = GetReferenceOffset();
    const Vector3 x = Matrix3Transform(mOrientation, reference) + mPosition;
    const Vector3 u = Matrix3Transform(mOrientation, GetPointVelocity(reference));
    t = std::max(t, TimeSinceCrossing(line, x, u));
    if (t < 0.0f)
        return mUpdateTime;
    if (t > kCrossingWindow)
        return mUpdateTime - kCrossingWindow;
    return mUpdateTime - t;
}

float Vehicle::GetHeadingCosine() const
{
    const float speed = mVelocity.Length();
    if (speed == 0.0f)
        return 0.0f;
    const Vector3 forward{-mOrientation(0, 2), -mOrientation(1, 2), -mOrientation(2, 2)};
    return Vector3::Dot(mVelocity, forward) / speed;
}

void Vehicle::SweepToGarage()
{
    DIALOG_ASSERT((mControl == CONTROL_PLAYER) || (mControl == CONTROL_AI));
    if (mSlot == nullptr || !mSlot->mScore.IsTimingActive())
        return;
    Vector3 garage;
    Vector3 garageAngles;
    gSteward.GetGaragePosition(*mSlot, garage, garageAngles);
    Vector3 reference;
    Vector3 angles;
    GetReferencePose(reference, angles);
    if ((reference - garage).LengthSquared() < 0.25f)
        return;

    const int32_t failSafe = 2 * gAIDatabase.mNumWaypoints;
    Waypoint* sector = gAIDatabase.FindNearestWaypoint(mPosition, nullptr);
    mBestWaypoint = sector;
    mBestWaypointPos = mPosition;
    if (sector == nullptr)
        return;
    const int32_t zone = GetLapZone();
    for (int32_t steps = 0; sector->mScoreIndex != zone; ++steps)
    {
        if (steps > failSafe || sector->prev == nullptr)
        {
            DIALOG_ASSERT(!"Reached fail-safe while finding sector waypoint");
            return;
        }
        sector = sector->prev;
    }

    const Vector3 body = garage - Matrix3Transform(EulerToMatrix(garageAngles), GetReferenceOffset());
    Waypoint* garageWaypoint = gAIDatabase.FindNearestWaypoint(body, nullptr);
    if (garageWaypoint == nullptr)
        return;
    for (int32_t steps = 0;
         garageWaypoint->next != nullptr &&
         Vector3::Dot(body - garageWaypoint->mPos, garageWaypoint->next->mPos - garageWaypoint->mPos) < 0.0f;
         ++steps)
    {
        if (steps > failSafe || garageWaypoint->prev == nullptr)
        {
            DIALOG_ASSERT(!"Reached fail-safe while finding garage waypoint");
            return;
        }
        garageWaypoint = garageWaypoint->prev;
    }

    if (mPitModel.mStopInProgress != 0)
    {
        int32_t steps = 0;
        for (const Waypoint* x = sector; x != nullptr; x = x->next, ++steps)
        {
            if (steps > failSafe)
            {
                DIALOG_ASSERT(!"Reached fail-safe while examining pitlane waypoints");
                return;
            }
            if (x->mBranchID != BID_PIT)
                return;
            if (x == garageWaypoint)
                break;
        }
    }

    mAngles = garageAngles;
    mOrientation = EulerToMatrix(garageAngles);
    int32_t phase = 1;
    const Waypoint* x = sector;
    for (int32_t steps = 0; x != nullptr; ++steps)
    {
        if (steps > failSafe + 1)
        {
            DIALOG_ASSERT(!"Reached fail-safe while proceeding to garage");
            break;
        }
        const Vector3 from = mPosition;
        mPosition = x->mPos;
        UpdateGraphicsTransform();
        // The segments start where the marker stood at the last place: they span the step.
        SetCollisionSegments(nullptr);
        mMarkerWorld = Matrix3Transform(mOrientation, mMarkerLocal) + mPosition;
        gSteward.TestSweptCar(*mSlot, from);
        if (phase == 1)
        {
            if (x == garageWaypoint)
                phase = 2;
            x = x->branch != nullptr && x->branch->mBranchID == BID_PIT ? x->branch : x->next;
        }
        else
        {
            DIALOG_ASSERT(phase == 2 && "step == 2");
            if (x->mScoreIndex == 0)
                break;
            x = x->next;
        }
    }
    // A line's contact left on the instance would meet the car in the next collision pass.
    if (zelkInstance* instance = mGraphics.mBody.ins)
        instance->ClearCollisionContact(zelkInstance::kAllPoints);
}

} // namespace qorv
