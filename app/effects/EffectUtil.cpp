/*
 * Does the geometry and lookups behind the particle effects: finding cars near a place, measuring
 * and stopping particles at a car's box, and spreading sparks and rain drops into streak quads.
 * The box functions work in the box's own frame, where its sides lie along the axes, and the
 * clipped end is then turned back to the world. The rain table is shared state: axis and fall
 * speed must be set before UpdateRainStreaks derives displacement and half width from them.
 */
#include "app/effects/EffectUtil.h"

#include "app/core/Trace.h"
#include "app/effects/Reaction.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace qorv
{

FlowKeys gSortedFlowKeys;
GAME_GLOBAL(gSortedFlowKeys);
RainStreak gRainStreaks[kRainStreakCount];
GAME_GLOBAL(gRainStreaks);
// The textures reported missing this run, upper case; as a global of the game it starts
// empty with each test.
std::set<std::string> gMissingParticleTextures;
GAME_GLOBAL(gMissingParticleTextures);

namespace
{

// Streak displacements are taken over this fraction of a second.
constexpr float kRainStreakTime = 1.0f / 32.0f;

int32_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// a x b scaled to length, or (0, length, 0) when the product is 0.
Vector3 StreakSide(const Vector3& a, const Vector3& b, float length)
{
    Vector3 side = Vector3::Cross(a, b);
    // Tested before Normalize, since a zero product has no direction to scale.
    if (side.IsZero())
        return {0.0f, length, 0.0f};
    side.Normalize();
    return side * length;
}

float HalfWidthOf(const Reaction& reaction)
{
    return reaction.mScale.x * 0.5f;
}

} // namespace

void ReportUntexturedParticles(const zelkParticleSystem& system)
{
    if (system.mMissingTexture.empty())
        return;
    // The key is upper-cased so that spellings differing in case count as one texture; the trace
    // below still prints the name as given.
    std::string key = system.mMissingTexture;
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!gMissingParticleTextures.insert(key).second)
        return;
    TRACE_LINE(TRACE_ERROR, "Particle texture %s not found: particle system %s is drawn untextured",
               system.mMissingTexture.c_str(), system.mName.c_str());
}

Vehicle* const* FlowKeys::FindRange(float v, float r, int32_t* count) const
{
    const int32_t n = std::clamp(mCount, 0, kMaxVehicles);
    // The binary search relies on mKeys being sorted ascending. With keys 1, 3, 5, 7, v = 4 and r
    // = 2 it starts at 3 and the loop stops at 7, giving two cars. When the next key already lies
    // beyond v + r, the pointer is not null but the count is 0.
    const float* first = std::upper_bound(mKeys, mKeys + n, v - r);
    const int32_t start = static_cast<int32_t>(first - mKeys);
    int32_t end = start;
    while (end < n && mKeys[end] < v + r)
        ++end;
    if (count != nullptr)
        *count = start < n ? end - start : 0;
    return start < n ? &mVehicles[start] : nullptr;
}

uint32_t ParseHexTail(const char* text)
{
    if (text == nullptr)
        return 0;
    uint32_t value = 0;
    uint32_t shift = 0;
    // Ends after eight digits, because shifting a 32-bit value by 32 is undefined. "x1F" adds 15,
    // then 1 << 4, and stops at the x with 31.
    for (const char* c = text + std::strlen(text); c != text && shift < 32; shift += 4)
    {
        const int32_t digit = HexDigitValue(*--c);
        if (digit < 0)
            break;
        value |= static_cast<uint32_t>(digit) << shift;
    }
    return value;
}

float BoxDistanceSquaredOutside(const Vector3& point, const Vector3& minimum, const Vector3& maximum, float r)
{
    // On each axis at most one of the two differences is positive, and between the sides the 0
    // wins.
    const float dx = std::max({minimum.x - point.x, 0.0f, point.x - maximum.x});
    const float dy = std::max({minimum.y - point.y, 0.0f, point.y - maximum.y});
    const float dz = std::max({minimum.z - point.z, 0.0f, point.z - maximum.z});
    return std::max(r * r - (dx * dx + dy * dy + dz * dz), 0.0f);
}

float PointBoxDepth(const Vector3& point, const Vector3& size, const EffectBox& box)
{
    const Vector3 local = WorldToLocal(box.orientation, box.origin, point);
    const float r = (size.x + size.y + size.z) / 6.0f;
    // With r = 3 and a point 2 outside the box this is the root of 9 - 4, about 2.24.
    return std::sqrt(BoxDistanceSquaredOutside(local, box.minimum, box.maximum, r));
}

void ClipSegmentToBox(const Vector3& a, Vector3& b, const EffectBox& box)
{
    const Vector3 la = WorldToLocal(box.orientation, box.origin, a);
    Vector3 lb = WorldToLocal(box.orientation, box.origin, b);
    // Both orders are tested because the motion may run either way along an axis.
    const auto overlaps = [](float p, float q, float lo, float hi)
    { return (p < hi && q > lo) || (p > lo && q < hi); };
    if (!overlaps(la.x, lb.x, box.minimum.x, box.maximum.x) || !overlaps(la.z, lb.z, box.minimum.z, box.maximum.z) ||
        !overlaps(la.y, lb.y, box.minimum.y, box.maximum.y))
        return;
    // The segment's middle picks the side. For a box from -1 to 1, a move from -3 to 0 stops at
    // -1. A move from -0.5 to -0.9 already heads out, so its step of -0.4 is laid off from the
    // side instead, ending at -1.4.
    const float m = (la.x + lb.x) * 0.5f;
    const float c = (box.minimum.x + box.maximum.x) * 0.5f;
    if (c > m)
        lb.x = la.x > lb.x ? lb.x + (box.minimum.x - la.x) : box.minimum.x;
    else
        lb.x = la.x <= lb.x ? lb.x + (box.maximum.x - la.x) : box.maximum.x;
    b = box.origin + Matrix3Transform(box.orientation, lb);
}

void SetStreakQuadWithSide(const Reaction& reaction, const SpecialEffect& effect, const Vector3& v,
                           const Vector3& s)
{
    zelkParticleSystem* system = reaction.mParticleSystem;
    if (system == nullptr)
        return;
    const Vector3 corners[4] = {effect.position - s, effect.position + s, effect.position + s - v,
                                effect.position - s - v};
    for (int32_t m = 0; m < 4; ++m)
        system->SetParticleVertex(effect.index, m, corners[m].x, corners[m].y, corners[m].z, effect.color);
}

void SetStreakQuad(const Reaction& reaction, const SpecialEffect& effect, const Vector3& v)
{
    SetStreakQuadWithSide(reaction, effect, v, StreakSide(v, effect.direction, HalfWidthOf(reaction)));
}

void UpdateRainStreaks(const Reaction& reaction, const Vector3* cameraVelocity)
{
    if (cameraVelocity == nullptr)
        return;
    const Vector3& c = *cameraVelocity;
    for (RainStreak& streak : gRainStreaks)
    {
        streak.displacement = {-c.x * kRainStreakTime, (streak.fallSpeed - c.y) * kRainStreakTime,
                               -c.z * kRainStreakTime};
        // Needs the displacement set just above, as the side must stand across the streak.
        streak.halfWidth = StreakSide(streak.axis, streak.displacement, HalfWidthOf(reaction));
    }
}

} // namespace qorv
