// Speed planning of the main path for one car: the track's shape at every waypoint from the
// height tree, the driving line nudged for cornering speed, and a speed profile with braking
// and acceleration limits, integrated into the planned times from the start line.
#include "app/track/AIDatabase.h"

#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "app/vehicle/VehicleCapability.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

const Vector3 kAIDatabaseSpeedProfileGravity = {0.0f, -9.81f, 0.0f};
// The corner-speed search widens its bracket by this much, m/s.
constexpr float kAIDatabaseSpeedProfileCornerSearchStep = 16.0f;

// The surface queries of one racing-line tuning, kept: a query's answer is fixed by its point,
// the triangle it tries first and whether it asks for the normal, and every trial offset of a
// waypoint asks again about the same neighbours, from the same triangles mostly. Each answer
// is kept in the slot its query hashes to, in place of the one there, so an answer found is
// the one the tree gave to that very query.
class GroundMemo
{
public:
    struct Answer
    {
        const HTreePoly* hit = nullptr;
        float height = 0.0f;
        float normal[3] = {};
    };

    const Answer* Find(const Vector3& p, const HTreePoly* hint, bool withNormal) const
    {
        const Key key = MakeKey(p, hint, withNormal);
        const Slot& slot = mSlots[SlotOf(key)];
        return slot.used && slot.key == key ? &slot.answer : nullptr;
    }

    void Keep(const Vector3& p, const HTreePoly* hint, bool withNormal, const Answer& answer)
    {
        const Key key = MakeKey(p, hint, withNormal);
        mSlots[SlotOf(key)] = {key, answer, true};
    }

private:
    static constexpr size_t kSlots = 64;

    // The point's coordinates by their bits: -0 and 0 are different questions.
    struct Key
    {
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t z = 0;
        bool withNormal = false;
        const HTreePoly* hint = nullptr;
        bool operator==(const Key&) const = default;
    };
    struct Slot
    {
        Key key;
        Answer answer;
        bool used = false;
    };

    static Key MakeKey(const Vector3& p, const HTreePoly* hint, bool withNormal)
    {
        return {std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y), std::bit_cast<uint32_t>(p.z), withNormal,
                hint};
    }
    static size_t SlotOf(const Key& key)
    {
        uint64_t h = key.x * 0x9E3779B97F4A7C15ull;
        h ^= key.y * 0xC2B2AE3D27D4EB4Full;
        h ^= key.z * 0x165667B19E3779F9ull;
        h ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key.hint)) * 0x85EBCA77C2B2AE63ull;
        h ^= key.withNormal ? 1 : 0;
        return static_cast<size_t>((h ^ (h >> 29) ^ (h >> 47)) % kSlots);
    }

    std::array<Slot, kSlots> mSlots{};
};

// p with its height replaced by the surface's under it; the previous query's triangle is
// tried first. False when there is no surface there. A memo, when given, answers a query it
// has seen and keeps the others' answers.
bool Ground(Vector3& p, const HTreePoly*& cached, float* normal, GroundMemo* memo)
{
    GroundMemo::Answer answer;
    if (const GroundMemo::Answer* known = memo != nullptr ? memo->Find(p, cached, normal != nullptr) : nullptr)
    {
        answer = *known;
    }
    else
    {
        HTreeQuery query;
        query.x = p.x;
        query.y = p.y;
        query.z = p.z;
        query.maxAbove = 1.0;
        query.bestDist = 1e37;
        query.hit = cached;
        answer.hit = normal != nullptr ? gHTree.FindPolyAndNormal(query, answer.normal) : gHTree.FindPoly(query);
        answer.height = static_cast<float>(query.height);
        if (memo != nullptr)
            memo->Keep(p, cached, normal != nullptr, answer);
    }
    cached = answer.hit;
    if (answer.hit == nullptr)
        return false;
    if (normal != nullptr)
        std::copy(answer.normal, answer.normal + 3, normal);
    p.y = answer.height;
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

// The track's local frame at w; see AIDatabase::ComputeLocalFrame.
void LocalFrame(Waypoint* w, GroundMemo* memo)
{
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
    if (!Ground(p, cached, nullptr, memo) || !Ground(s, cached, up, memo) || !Ground(n, cached, nullptr, memo))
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

// The driving-line point lat metres along the waypoint's perpendicular.
void PlaceOnLine(Waypoint& w, float lat)
{
    w.mPathPoint = w.mPos + w.mPerp * lat;
}

// The offsets the tuning tries about a dry line at lat: 4.5 cm to either side, 1 cm apart.
template <typename Visit> void VisitTrialOffsets(float lat, Visit visit)
{
    for (float o = lat - 0.045f; lat + 0.05f > o; o += 0.01f)
        visit(o);
}

} // namespace

void AIDatabase::ComputeLocalFrame(Waypoint* w)
{
    if (w == nullptr)
    {
        for (int32_t i = 0; i < mNumWaypoints; ++i)
            LocalFrame(&mWaypoints[static_cast<size_t>(i)], nullptr);
        return;
    }
    LocalFrame(w, nullptr);
}

std::vector<float> AIDatabase::TuneRacingLine(const VehicleCapability& vehicle)
{
    GroundMemo memo;
    std::vector<float> offsets(static_cast<size_t>(mNumWaypoints));
    for (int32_t i = 0; i < mNumWaypoints; ++i)
    {
        Waypoint& w = mWaypoints[static_cast<size_t>(i)];
        PlaceOnLine(w, w.mPathLatDry);
        offsets[static_cast<size_t>(i)] = w.mPathLatDry;
    }
    for (int32_t i = 0; i < mNumWaypoints; ++i)
    {
        Waypoint& w = mWaypoints[static_cast<size_t>(i)];
        Waypoint* const p = w.prev;
        Waypoint* const n = w.next;
        if (p == nullptr || n == nullptr)
            continue;
        const auto speed = [&vehicle, &memo](Waypoint& x)
        {
            LocalFrame(&x, &memo);
            return CornerSpeed(vehicle, x);
        };
        const auto slowest = [&] { return std::min({speed(w), speed(*p), speed(*n)}); };

        float best = slowest();
        float bestLat = w.mPathLatDry;
        VisitTrialOffsets(w.mPathLatDry,
                          [&](float o)
                          {
                              PlaceOnLine(w, o);
                              const float s = slowest();
                              if (s > best)
                              {
                                  best = s;
                                  bestLat = o;
                              }
                          });
        PlaceOnLine(w, bestLat);
        offsets[static_cast<size_t>(i)] = bestLat;
    }
    return offsets;
}

bool AIDatabase::IsTunedOffset(const Waypoint& w, float lat)
{
    const auto same = [lat](float o) { return std::bit_cast<uint32_t>(o) == std::bit_cast<uint32_t>(lat); };
    bool found = same(w.mPathLatDry);
    if (w.prev != nullptr && w.next != nullptr)
        VisitTrialOffsets(w.mPathLatDry, [&](float o) { found = found || same(o); });
    return found;
}

void AIDatabase::LayRacingLine(const std::vector<float>& offsets)
{
    for (int32_t i = 0; i < mNumWaypoints && static_cast<size_t>(i) < offsets.size(); ++i)
        PlaceOnLine(mWaypoints[static_cast<size_t>(i)], offsets[static_cast<size_t>(i)]);
}

void AIDatabase::ComputeSpeedProfile(const VehicleCapability& vehicle)
{
    std::string kept;
    MakeKeptLinePath(gHTree.GetSessionCachePath(), kept);
    ComputeSpeedProfile(vehicle, kept);
}

void AIDatabase::ComputeSpeedProfile(const VehicleCapability& vehicle, const std::string& keptLine)
{
    uint64_t key = 0;
    const bool keyed = !keptLine.empty() && RacingLineKey(vehicle, key);
    if (!keyed || !TakeKeptRacingLine(keptLine, key))
    {
        const std::vector<float> offsets = TuneRacingLine(vehicle);
        if (keyed)
            KeepRacingLine(keptLine, key, offsets);
    }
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
