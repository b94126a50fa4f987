// Drafting: the wake every moving car drags behind it, bent along the circle the car is turning
// on, and the air velocity that the wakes of all other cars give each car's mWind.
#include "app/core/DataNumber.h"
#include "app/player/GameDatabase.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace qorv
{

float DynMan::mWakeTable[kWakeRows][kWakeColumns] = {};

namespace
{

// The row of the wake maker's own position.
constexpr float kOwnRow = 25.0025f;
constexpr float kMaxRadius = 1000000.0f;
constexpr float kDraftingPi = 3.1415927f;
constexpr float kDraftingTwoPi = 6.2831855f;

struct WakeRecord
{
    Vector3 mPos;
    // Negative while turning the other way round its circle.
    float mSignedSpeed = 0.0f;
    float mReachSq = 0.0f;
    float mColumnsPerMetre = 0.0f;
    float mRowsPerMetre = 0.0f;
    float mAngle = 0.0f;
    float mCentreX = 0.0f;
    float mCentreZ = 0.0f;
    float mRadius = 0.0f;
};

// The key's number held to [minimum, maximum]; fallback when it is missing or no number.
float DraftingValue(const DataNode* drafting, const char* key, float fallback, float minimum, float maximum)
{
    const DataNode* node = drafting != nullptr ? drafting->FindChild(key) : nullptr;
    if (node == nullptr)
        return fallback;
    const NumberRead<float> read = ReadDataFloat(key, node->GetValue(), minimum, maximum);
    return read.status == NumberStatus::NoNumber ? fallback : read.value;
}

bool TakesPart(const Slot& slot)
{
    return slot.mVehicle.GetControl() != CONTROL_TIMETRIAL && slot.mAuxiliary == 0;
}

WakeRecord MakeWake(const Vehicle& car)
{
    WakeRecord wake;
    const Vector3& p = car.mPosition;
    const Vector3& v = car.mVelocity;
    const Vector3& c = car.mAcceleration;
    wake.mPos = p;
    const float speedSq = v.x * v.x + v.z * v.z;
    const float speed = std::sqrt(speedSq);
    wake.mSignedSpeed = speed;
    const float halfWidth = std::sqrt(speed) * 0.825f;
    const float length = speed * 1.39f;
    wake.mReachSq = length * length + halfWidth * halfWidth;
    if (speed == 0.0f)
        return wake;
    wake.mColumnsPerMetre = halfWidth != 0.0f ? 16.0f / halfWidth : 0.0f;
    wake.mRowsPerMetre = length != 0.0f ? 137.0f / length : 0.0f;
    const float ux = v.x / speed;
    const float uz = v.z / speed;
    const float lateral = (uz * c.x - ux * c.z) * 0.25f;
    wake.mRadius = lateral != 0.0f ? std::min(speedSq / std::fabs(lateral), kMaxRadius) : kMaxRadius;
    if (lateral < 0.0f)
    {
        wake.mCentreX = p.x - uz * wake.mRadius;
        wake.mCentreZ = p.z + ux * wake.mRadius;
        wake.mSignedSpeed = -speed;
    }
    else
    {
        wake.mCentreX = p.x + uz * wake.mRadius;
        wake.mCentreZ = p.z - ux * wake.mRadius;
    }
    wake.mAngle = std::atan2(p.x - wake.mCentreX, p.z - wake.mCentreZ);
    return wake;
}

// A set of the cars by index, walked in the cars' order: a follower's sums take the wakes in
// that order whichever of them the set holds.
struct WakeSet
{
    static constexpr int32_t kWords = (kMaxRaceVehicles + 63) / 64;
    uint64_t mBits[kWords] = {};

    template <typename Visit> void ForEach(Visit&& visit) const
    {
        for (int32_t word = 0; word < kWords; ++word)
            for (uint64_t bits = mBits[word]; bits != 0; bits &= bits - 1)
                visit(word * 64 + std::countr_zero(bits));
    }
};

// The wakes of the cars taking part sorted along x or z, whichever their places spread wider
// over, so that a follower passes over those further along it than the longest wake reaches,
// which its own test would turn away anyway.
class WakesByAxis
{
public:
    // A shorter field is looked at whole: for the 21 cars of the sample race that costs less
    // than the sort.
    static constexpr int32_t kLeastCars = 24;

    // False where the field is short, a wake's place lies off the ground or its reach is no finite
    // number (one it could not turn away by its place): then every follower looks at every car.
    bool Sort(const WakeRecord* wakes, const bool* takesPart, int32_t count)
    {
        float reachSq = 0.0f;
        mCount = 0;
        if (count < kLeastCars)
            return false;
        float low[2] = {FLT_MAX, FLT_MAX};
        float high[2] = {-FLT_MAX, -FLT_MAX};
        for (int32_t k = 0; k < count; ++k)
        {
            if (!takesPart[k])
                continue;
            const WakeRecord& wake = wakes[k];
            if (!OnGround(wake.mPos) || !std::isfinite(wake.mReachSq))
                return false;
            reachSq = std::max(reachSq, wake.mReachSq);
            low[0] = std::min(low[0], wake.mPos.x);
            high[0] = std::max(high[0], wake.mPos.x);
            low[1] = std::min(low[1], wake.mPos.z);
            high[1] = std::max(high[1], wake.mPos.z);
            mIndex[mCount++] = k;
        }
        mAlongZ = high[1] - low[1] > high[0] - low[0];
        // A metre beyond the longest reach covers the rounding of the places' differences.
        mReach = std::sqrt(reachSq) + 1.0f;
        std::sort(mIndex, mIndex + mCount,
                  [this, wakes](int32_t a, int32_t b)
                  {
                      const float s = Along(wakes[a].mPos);
                      const float t = Along(wakes[b].mPos);
                      return s < t || (s == t && a < b);
                  });
        for (int32_t i = 0; i < mCount; ++i)
            mAt[i] = Along(wakes[mIndex[i]].mPos);
        return true;
    }
    // The cars whose wakes lie within the longest reach of the place along the axis; false, set
    // left empty, where the place lies off the ground.
    bool Near(const Vector3& place, WakeSet& set) const
    {
        if (!OnGround(place))
            return false;
        const float at = Along(place);
        const float* first = std::lower_bound(mAt, mAt + mCount, at - mReach);
        for (const float* next = first; next != mAt + mCount && *next <= at + mReach; ++next)
        {
            const int32_t k = mIndex[next - mAt];
            set.mBits[k / 64] |= uint64_t{1} << (k % 64);
        }
        return true;
    }

private:
    // Across the ground, m: within it a metre holds the rounding of two places' difference. A place
    // that is no number is turned away by no test.
    static constexpr float kGroundLimit = 1.0e6f;

    static bool OnGround(const Vector3& v)
    {
        return std::fabs(v.x) < kGroundLimit && std::isfinite(v.y) && std::fabs(v.z) < kGroundLimit;
    }
    float Along(const Vector3& place) const { return mAlongZ ? place.z : place.x; }

    int32_t mIndex[kMaxRaceVehicles] = {};
    float mAt[kMaxRaceVehicles] = {};
    bool mAlongZ = false;
    int32_t mCount = 0;
    float mReach = 0.0f;
};

} // namespace

void DynMan::LoadDraftingTable()
{
    const DataNode* drafting = gGameDatabase.Find("Drafting");
    // A wake is at most as strong as the air its car moves, and fades away from the car: with a
    // negative exponent it grew without bound, and its infinite wind broke the followers' physics.
    const float base = DraftingValue(drafting, "BaseDropoff", 0.195f, -1.0f, 1.0f);
    const float leading = DraftingValue(drafting, "LeadingExponent", 2.0f, 0.0f, FLT_MAX);
    const float following = DraftingValue(drafting, "FollowingExponent", 2.0f, 0.0f, FLT_MAX);
    for (int32_t z = 0; z < kWakeRows; ++z)
    {
        const float row = static_cast<float>(z);
        const float peak = row < kOwnRow ? base * std::pow(1.0f - (kOwnRow - row) * 0.039996f, leading)
                                         : base * std::pow(1.0f - (row - kOwnRow) * 0.008928771f, following);
        const float width = 1.0f + row * 0.06666667f;
        for (int32_t x = 0; x < kWakeColumns; ++x)
        {
            const float column = static_cast<float>(x);
            float value = 0.0f;
            if (z == kWakeRows - 1 || x == kWakeColumns - 1)
                value = 0.0f;
            else if (column < width)
                value = peak * (1.0f - column / width);
            else if (column < width + 5.0f)
            {
                // A band against the flow along the wake's edge, deepest 2.5 columns out.
                const float depth = std::min(3.0f * peak / width, peak);
                value = column < width + 2.5f ? (column - width) * depth * -0.4f
                                              : (width + 5.0f - column) * depth * -0.4f;
            }
            mWakeTable[z][x] = value;
        }
    }
}

void DynMan::ComputeDrafting()
{
    const int32_t count = std::min(NumVehicles(), kMaxRaceVehicles);
    WakeRecord wakes[kMaxRaceVehicles];
    // Each car's part is looked up once, not once for every follower.
    bool takesPart[kMaxRaceVehicles];
    for (int32_t k = 0; k < count; ++k)
    {
        wakes[k] = MakeWake(PSlot(k)->mVehicle);
        takesPart[k] = TakesPart(*PSlot(k));
    }
    WakesByAxis byAxis;
    const bool sorted = byAxis.Sort(wakes, takesPart, count);

    for (int32_t j = 0; j < count; ++j)
    {
        if (!takesPart[j])
            continue;
        Slot& follower = *PSlot(j);
        const Vector3& q = follower.mVehicle.mPosition;
        float sumX = 0.0f;
        float sumZ = 0.0f;
        float sumAbs = 0.0f;
        float sumSq = 0.0f;
        const auto add = [&](int32_t k)
        {
            const WakeRecord& wake = wakes[k];
            if (k == j || !takesPart[k] || (q - wake.mPos).LengthSquared() >= wake.mReachSq)
                return;
            // The distance across the wake first: a car beside it is turned away before the
            // bearing's arc tangent is taken.
            const float dx = q.x - wake.mCentreX;
            const float dz = q.z - wake.mCentreZ;
            const float xf = std::fabs(wake.mRadius - std::sqrt(dx * dx + dz * dz)) * wake.mColumnsPerMetre;
            if (!(xf >= 0.0f && xf < static_cast<float>(kWakeColumns - 1)))
                return;
            const float phi = std::atan2(dx, dz);
            float d = wake.mSignedSpeed > 0.0f ? wake.mAngle - phi : phi - wake.mAngle;
            if (std::fabs(d) > kDraftingPi)
                d = d >= 0.0f ? d - kDraftingTwoPi : d + kDraftingTwoPi;
            const float zf = d * wake.mRadius * wake.mRowsPerMetre + kOwnRow;
            if (!(zf >= 0.0f && zf < static_cast<float>(kWakeRows - 1)))
                return;
            const int32_t z0 = static_cast<int32_t>(std::floor(zf));
            const int32_t x0 = static_cast<int32_t>(std::floor(xf));
            const float fz = zf - static_cast<float>(z0);
            const float fx = xf - static_cast<float>(x0);
            const float g0 = mWakeTable[z0][x0] + (mWakeTable[z0 + 1][x0] - mWakeTable[z0][x0]) * fz;
            const float g1 =
                mWakeTable[z0][x0 + 1] + (mWakeTable[z0 + 1][x0 + 1] - mWakeTable[z0][x0 + 1]) * fz;
            const float w = (g0 + (g1 - g0) * fx) * wake.mSignedSpeed;
            sumX += w * std::cos(phi);
            sumZ -= w * std::sin(phi);
            sumAbs += std::fabs(w);
            sumSq += w * w;
        };
        WakeSet near;
        if (sorted && byAxis.Near(q, near))
            near.ForEach(add);
        else
            for (int32_t k = 0; k < count; ++k)
                add(k);
        if (sumAbs > 0.0f)
        {
            const float scale = std::sqrt(sumSq) / sumAbs;
            follower.mVehicle.mWind = {sumX * scale, 0.0f, sumZ * scale};
        }
        else
        {
            follower.mVehicle.mWind = {};
        }
    }
}

} // namespace qorv
