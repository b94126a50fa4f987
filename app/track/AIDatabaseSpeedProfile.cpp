// Speed planning of the main path for one car: the track's shape at every waypoint from the
// height tree, the driving line nudged for cornering speed, and a speed profile with braking
// and acceleration limits, integrated into the planned times from the start line.
#include "app/track/AIDatabase.h"

#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/vehicle/VehicleCapability.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace
{

const Vector3 kAIDatabaseSpeedProfileGravity = {0.0f, -9.81f, 0.0f};
// The corner-speed search widens its bracket by this much, m/s.
constexpr float kAIDatabaseSpeedProfileCornerSearchStep = 16.0f;

// p with its height replaced by the surface's under it; the previous query's triangle is
// tried first. False when there is no surface there.
bool Ground(Vector3& p, const HTreePoly*& cached, float* normal)
{
    HTreeQuery query;
    query.x = p.x;
    query.y = p.y;
    query.z = p.z;
    query.maxAbove = 1.0;
    query.bestDist = 1e37;
    query.hit = cached;
    const HTreePoly* hit =
        normal != nullptr ? gHTree.FindPolyAndNormal(query, normal) : gHTree.FindPoly(query);
    cached = hit;
    if (hit == nullptr)
        return false;
    p.y = static_cast<float>(query.height);
    return true;
}

// Components of v along the local axes (lateral, normal, forward).
Vector3 Local(const Vector3& v, const Vector3& lateral, const Vector3& normal, const Vector3& forward)
{
    return {Vector3::Dot(v, lateral), Vector3::Dot(v, normal), Vector3::Dot(v, forward)};
}

float InverseLength(float x, float z)
{
    const float length = std::sqrt(x * x + z * z);
    return length != 0.0f ? 1.0f / length : 0.0f;
}

float CornerSpeed(const VehicleCapability& vehicle, const Waypoint& w)
{
    return vehicle.ComputeMaxCornerSpeed(w.mVertCurvature, w.mLocalGravity, w.mCurvature,
                                         kAIDatabaseSpeedProfileCornerSearchStep);
}

} // namespace

void AIDatabase::ComputeLocalFrame(Waypoint* w)
{
    if (w == nullptr)
    {
        for (int32_t i = 0; i < mNumWaypoints; ++i)
            ComputeLocalFrame(&mWaypoints[static_cast<size_t>(i)]);
        return;
    }
    w->mLocalGravity = kAIDatabaseSpeedProfileGravity;
    w->mCurvature = 0.0f;
    w->mVertCurvature = 0.0f;
    if (w->prev == nullptr || w->next == nullptr || w->next->next == nullptr)
        return;

    Vector3 p = w->prev->mPathPoint;
    Vector3 s = w->mPathPoint;
    Vector3 n = w->next->mPathPoint;
    float up[3] = {};
    const HTreePoly* cached = nullptr;
    if (!Ground(p, cached, nullptr) || !Ground(s, cached, up) || !Ground(n, cached, nullptr))
        return;
    const Vector3 normal = {up[0], up[1], up[2]};

    const Vector3 back = p - n;
    if (back.IsZero())
        return;
    Vector3 lateral = Vector3::Cross(normal, back);
    if (lateral.IsZero())
        return;
    lateral.Normalize();
    const Vector3 forward = Vector3::Cross(lateral, normal);

    w->mLocalGravity = Local(kAIDatabaseSpeedProfileGravity, lateral, normal, forward);
    const Vector3 l = Local(p - s, lateral, normal, forward);
    const Vector3 r = Local(n - s, lateral, normal, forward);

    // The circle through the waypoint and the points 5 m towards its neighbours.
    const float a = InverseLength(l.x, l.z);
    const float b = InverseLength(r.x, r.z);
    const float c =
        CircleCurvature(0.0f, 0.0f, 5.0f * a * l.x, 5.0f * a * l.z, 5.0f * b * r.x, 5.0f * b * r.z);
    w->mCurvature = l.x + r.x < 0.0f ? -c : c;
    // Neighbours above the waypoint: a dip.
    const float c2 = CircleCurvature(0.0f, 0.0f, l.y, l.z, r.y, r.z);
    w->mVertCurvature = l.y + r.y > 0.0f ? -c2 : c2;
}

void AIDatabase::TuneRacingLine(const VehicleCapability& vehicle)
{
    for (int32_t i = 0; i < mNumWaypoints; ++i)
    {
        Waypoint& w = mWaypoints[static_cast<size_t>(i)];
        w.mPathPoint = w.mPos + w.mPerp * w.mPathLatDry;
    }
    for (int32_t i = 0; i < mNumWaypoints; ++i)
    {
        Waypoint& w = mWaypoints[static_cast<size_t>(i)];
        Waypoint* const p = w.prev;
        Waypoint* const n = w.next;
        if (p == nullptr || n == nullptr)
            continue;
        const auto speed = [this, &vehicle](Waypoint& x)
        {
            ComputeLocalFrame(&x);
            return CornerSpeed(vehicle, x);
        };
        const auto slowest = [&] { return std::min({speed(w), speed(*p), speed(*n)}); };

        float best = slowest();
        float bestLat = w.mPathLatDry;
        for (float o = w.mPathLatDry - 0.045f; w.mPathLatDry + 0.05f > o; o += 0.01f)
        {
            w.mPathPoint = w.mPos + w.mPerp * o;
            const float s = slowest();
            if (s > best)
            {
                best = s;
                bestLat = o;
            }
        }
        w.mPathPoint = w.mPos + w.mPerp * bestLat;
    }
}

void AIDatabase::ComputeSpeedProfile(const VehicleCapability& vehicle)
{
    TuneRacingLine(vehicle);
    ComputeLocalFrame(nullptr);

    Waypoint* const begin = mWaypoints.get();
    Waypoint* const end = begin + mNumWaypoints;
    for (Waypoint* cur = begin; cur != end; ++cur)
    {
        cur->mMaxAllowableSpeed = CornerSpeed(vehicle, *cur);
        DIALOG_ASSERT(cur->mMaxAllowableSpeed >= 0.0F);
    }

    // Braking: walking back from every waypoint, lower the speed allowed before it to what the
    // car can brake down from.
    for (Waypoint* start = begin; start != end; ++start)
    {
        Waypoint* c = start;
        for (int32_t steps = 0; steps < mNumWaypoints && c->prev != nullptr && c->prev->next == c; ++steps)
        {
            Waypoint* const p = c->prev;
            const float v = c->mMaxAllowableSpeed;
            if (v <= 0.0f)
                break;
            const float a = vehicle.GetMaxDeceleration(v, p->mVertCurvature, p->mLocalGravity, p->mCurvature);
            const float dist = (c->mPathPoint - p->mPathPoint).Length();
            const float vm = v + (a * dist / v) * 0.5f;
            if (vm <= 0.0f)
                break;
            const float a2 =
                vehicle.GetMaxDeceleration(vm, p->mVertCurvature, p->mLocalGravity, p->mCurvature);
            const float vb = v + a2 * dist / vm;
            if (vb > p->mMaxAllowableSpeed)
                break;
            p->mMaxAllowableSpeed = std::max(vb, 0.0f);
            c = p;
        }
    }

    for (Waypoint* cur = begin; cur != end; ++cur)
    {
        cur->mPredictedSpeed = cur->mMaxAllowableSpeed;
        DIALOG_ASSERT(cur->mPredictedSpeed >= 0.0F);
    }

    // Acceleration: walking on from every waypoint, the car cannot be faster than it can
    // accelerate to.
    for (Waypoint* start = begin; start != end; ++start)
    {
        Waypoint* c = start;
        for (int32_t steps = 0; steps < mNumWaypoints && c->next != nullptr && c->next->prev == c; ++steps)
        {
            Waypoint* const n = c->next;
            const float v = c->mPredictedSpeed;
            if (v <= 0.0f)
                break;
            const float a = vehicle.GetMaxAcceleration(v, c->mVertCurvature, c->mLocalGravity, c->mCurvature);
            const float dist = (n->mPathPoint - c->mPathPoint).Length();
            const float vm = v + (a * dist / v) * 0.5f;
            if (vm <= 0.0f)
                break;
            const float a2 =
                vehicle.GetMaxAcceleration(vm, c->mVertCurvature, c->mLocalGravity, c->mCurvature);
            const float va = v + a2 * dist / vm;
            if (va >= n->mPredictedSpeed)
                break;
            n->mPredictedSpeed = std::max(va, 0.0f);
            c = n;
        }
    }

    // Times from the start line: each waypoint from the one before it, the first past the line
    // from the line itself.
    for (Waypoint* cur = begin; cur != end; ++cur)
        cur->mLapTime = -1.0f;
    mPredictedLapTime = 0.0f;
    for (Waypoint* start = begin; start != end; ++start)
    {
        Waypoint* cur = start;
        for (int32_t steps = 0; steps <= mNumWaypoints && cur != nullptr; ++steps, cur = cur->next)
        {
            const Waypoint* const p = cur->prev;
            if (p == nullptr || cur->mLapTime >= 0.0f)
                break;
            const float mean = (p->mPredictedSpeed + cur->mPredictedSpeed) * 0.5f;
            if (cur->mLapDist >= p->mLapDist)
            {
                if (p->mLapTime < 0.0f)
                    break;
                cur->mLapTime = p->mLapTime;
                if (mean > 0.0f)
                    cur->mLapTime += (cur->mPathPoint - p->mPathPoint).Length() / mean;
                if (cur->mBranchID == BID_MAIN && cur->mLapTime > mPredictedLapTime)
                    mPredictedLapTime = cur->mLapTime;
            }
            else
            {
                DIALOG_ASSERT((cur->mLapDist >= 0.0F) && "Unexpected negative lap distance");
                cur->mLapTime = mean > 0.0f ? cur->mLapDist / mean : 0.0f;
            }
        }
    }

    // Back to the session's driving line.
    const float dryness = GetDryness();
    for (Waypoint* cur = begin; cur != end; ++cur)
        cur->SetGrooveBlend(dryness);
    for (Waypoint* cur = begin; cur != end; ++cur)
        cur->ComputeDerived();
    for (Waypoint* cur = begin; cur != end; ++cur)
        cur->SmoothGroove();
    for (Waypoint* cur = begin; cur != end; ++cur)
        ComputeAverageCurvature(*cur);
}

} // namespace qorv
