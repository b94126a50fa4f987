// The effects' small operations: the hexadecimal reader, the flow table's range search, box
// depth and clipping, the streak quads and the rain streaks.
#include "app/effects/EffectUtil.h"
#include "app/effects/Reaction.h"
#include "app/support/TrackSceneOnDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{

using namespace qorv;

// ParseHexTail works backwards from the last character and stops at the first one that is no
// hexadecimal digit, so a 0x or 0X prefix needs no handling of its own and either case of digit is
// read. In "12G34" the G ends the reading and leaves 0x34. Nine digits are more than 32 bits hold:
// "123456789" keeps its last eight, 0x23456789.
TEST(EffectUtil, ParseHexTailReadsFromTheEnd)
{
    struct Case
    {
        const char* text;
        uint32_t value;
    };
    const Case cases[] = {
        {"0x80FFFFFF", 0x80FFFFFF}, {"80ffffff", 0x80FFFFFF}, {"0X1a", 0x1A}, {"", 0},
        {"xyz", 0},                 {"12G34", 0x34},          {"123456789", 0x23456789},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, ParseHexTail(c.text)) << c.text;
}

// FindRange answers with a pointer into mVehicles and a count, so the matches have to lie side by
// side, which is why the keys are filled in ascending order. For v = 2 and r = 1.5 the range is
// 0.5 to 3.5: the keys 1, 2 and 2 match, from index 1, and the duplicate counts separately.
TEST(EffectUtil, FindRangeCountsTheKeysAroundAValue)
{
    FlowKeys keys;
    const float values[] = {-4.0f, 1.0f, 2.0f, 2.0f, 9.0f};
    for (float value : values)
    {
        // Stand-ins: the search never looks at the cars.
        keys.mVehicles[keys.mCount] = reinterpret_cast<Vehicle*>(static_cast<uintptr_t>(0x1000 + 16 * keys.mCount));
        // The count goes up only here, after the car was stored, so a key and its car share one
        // index.
        keys.mKeys[keys.mCount++] = value;
    }
    struct Case
    {
        float v;
        float r;
        int32_t first;
        int32_t count;
    };
    const Case cases[] = {
        {2.0f, 1.5f, 1, 3}, {0.0f, 10.0f, 0, 5}, {9.0f, 0.5f, 4, 1},
        // No key above v - r.
        {20.0f, 1.0f, -1, 0},
        // Keys above v - r but none below v + r.
        {6.0f, 1.0f, 4, 0},
    };
    for (const Case& c : cases)
    {
        // Starting from -1 shows that the search writes the count itself, also when it finds
        // nothing.
        int32_t count = -1;
        Vehicle* const* first = keys.FindRange(c.v, c.r, &count);
        EXPECT_EQ(c.count, count) << c.v;
        // An empty result need not be a null pointer: for 6 and 1 the first key above 5 is the 9
        // at index 4, so its address comes back with a count of 0. Callers have to go by the
        // count.
        EXPECT_EQ(c.first < 0 ? nullptr : &keys.mVehicles[c.first], first) << c.v;
    }
    FlowKeys none;
    int32_t count = -1;
    EXPECT_EQ(nullptr, none.FindRange(0.0f, 1.0f, &count));
    EXPECT_EQ(0, count);
}

// A box 2 m wide, 1 m high and 4 m long, turned a quarter about y and moved.
EffectBox TurnedBox()
{
    // Only the four x and z terms of the matrix are set; the others keep the values a new
    // EffectBox has. The turn lays the box's x axis along the world's z, so code that mixed up
    // local and world axes would miss the expected points.
    EffectBox box;
    box.origin = {10.0f, 0.0f, 5.0f};
    box.orientation.m[0] = 0.0f;
    box.orientation.m[2] = 1.0f;
    box.orientation.m[6] = -1.0f;
    box.orientation.m[8] = 0.0f;
    box.minimum = {-1.0f, 0.0f, -2.0f};
    box.maximum = {1.0f, 1.0f, 2.0f};
    return box;
}

Vector3 ToWorld(const EffectBox& box, const Vector3& local)
{
    return box.origin + Matrix3Transform(box.orientation, local);
}

// Cases are written in the box's own axes, where x runs from -1 to 1, and compared in the world. A
// segment entering from outside has its end put on the face it came through. One starting inside
// ends on or past the face of its half: from 0.2 to 0.5 the 0.3 travelled is added to the face at
// 1, giving 1.3. A miss leaves b as it was.
TEST(EffectUtil, ClipSegmentToBoxMovesOnlyTheEndsX)
{
    const EffectBox box = TurnedBox();
    struct Case
    {
        const char* what;
        Vector3 a;
        Vector3 b;
        Vector3 clipped;
    };
    const Case cases[] = {
        {"through from the left", {-3.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-1.0f, 0.5f, 0.0f}},
        {"into the left half from outside", {-3.0f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {-1.0f, 0.5f, 0.0f}},
        {"through from the right", {3.0f, 0.5f, 1.0f}, {-0.5f, 0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}},
        {"moving right, ending left of the centre", {-1.5f, 0.5f, 0.0f}, {-0.8f, 0.5f, 0.0f},
         {-1.0f, 0.5f, 0.0f}},
        {"moving left in the right half", {0.5f, 0.5f, 0.0f}, {0.2f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}},
        {"moving right in the right half", {0.2f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {1.3f, 0.5f, 0.0f}},
        {"moving left in the left half", {-0.2f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {-1.3f, 0.5f, 0.0f}},
        {"misses along z", {-3.0f, 0.5f, 3.0f}, {0.5f, 0.5f, 3.0f}, {0.5f, 0.5f, 3.0f}},
        {"misses along y", {-3.0f, 2.0f, 0.0f}, {0.5f, 2.0f, 0.0f}, {0.5f, 2.0f, 0.0f}},
        {"misses along x", {-3.0f, 0.5f, 0.0f}, {-2.0f, 0.5f, 0.0f}, {-2.0f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        const Vector3 a = ToWorld(box, c.a);
        Vector3 b = ToWorld(box, c.b);
        ClipSegmentToBox(a, b, box);
        const Vector3 expected = ToWorld(box, c.clipped);
        EXPECT_NEAR(expected.x, b.x, 1e-5f) << c.what;
        EXPECT_NEAR(expected.y, b.y, 1e-5f) << c.what;
        EXPECT_NEAR(expected.z, b.z, 1e-5f) << c.what;
    }
}

TEST(EffectUtil, PointBoxDepthIsTheReachLeftOutsideTheBox)
{
    const EffectBox box = TurnedBox();
    const Vector3 size{3.0f, 3.0f, 3.0f};
    // r = 1.5: inside 1.5; 0.9 m out sqrt(2.25 - 0.81); beyond the reach 0.
    EXPECT_FLOAT_EQ(1.5f, PointBoxDepth(ToWorld(box, {0.0f, 0.5f, 0.0f}), size, box));
    // The box's half width is 1, so x = 1.9 is 0.9 outside and the depth is the root of 1.44, or
    // 1.2.
    EXPECT_NEAR(std::sqrt(2.25f - 0.81f), PointBoxDepth(ToWorld(box, {1.9f, 0.5f, 0.0f}), size, box), 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, PointBoxDepth(ToWorld(box, {0.0f, 0.5f, 3.6f}), size, box));
    // The point is 4 from the nearest face, far beyond the reach of 1, and the result stops at 0
    // instead of going negative.
    EXPECT_FLOAT_EQ(0.0f, BoxDistanceSquaredOutside({5.0f, 0.0f, 0.0f}, {-1.0f, -1.0f, -1.0f},
                                                    {1.0f, 1.0f, 1.0f}, 1.0f));
}

TEST(EffectUtil, RainStreaksFollowTheCamera)
{
    Reaction rain;
    rain.mScale = {0.04f, 1.0f, 1.0f};
    gRainStreaks[3].axis = {0.0f, 0.0f, 1.0f};
    gRainStreaks[3].fallSpeed = -8.0f;
    gRainStreaks[5].axis = {0.0f, 1.0f, 0.0f};
    gRainStreaks[5].fallSpeed = -8.0f;
    // Without a camera the displacement is zero, although the fall speed is already set.
    UpdateRainStreaks(rain, nullptr);
    EXPECT_TRUE(gRainStreaks[3].displacement.IsZero());

    const Vector3 camera{3.2f, 0.0f, 0.0f};
    UpdateRainStreaks(rain, &camera);
    // Both parts are scaled by 1/32: -3.2 / 32 = -0.1 across and -8 / 32 = -0.25 down. The
    // camera's own part is subtracted.
    EXPECT_FLOAT_EQ(-0.1f, gRainStreaks[3].displacement.x);
    EXPECT_FLOAT_EQ(-0.25f, gRainStreaks[3].displacement.y);
    // axis x displacement, half the width long.
    Vector3 side = Vector3::Cross(gRainStreaks[3].axis, gRainStreaks[3].displacement);
    side.Normalize();
    EXPECT_NEAR(side.x * 0.02f, gRainStreaks[3].halfWidth.x, 1e-6f);
    EXPECT_NEAR(side.y * 0.02f, gRainStreaks[3].halfWidth.y, 1e-6f);
    // An axis along the fall: the side stands upright.
    const Vector3 still{};
    UpdateRainStreaks(rain, &still);
    // Axis and displacement are parallel here, so their cross product is zero and has no direction
    // to normalize; the upright side takes its place at half the width, 0.02.
    EXPECT_FLOAT_EQ(0.02f, gRainStreaks[5].halfWidth.y);
    EXPECT_FLOAT_EQ(0.0f, gRainStreaks[5].halfWidth.x);
}

class StreakQuadTest : public test::TrackSceneOnDevice
{
};

// The streak vector and the effect's direction both run along z, so no side can come from their
// cross product and the quad falls back to an upright one. The fixture supplies the device the
// particle system is created on.
TEST_F(StreakQuadTest, TheQuadStandsUprightWhenTheStreakIsAlongTheDirection)
{
    Reaction spark;
    spark.mType = 14;
    spark.mNumEffects = 2;
    spark.mScale = {0.1f, 1.0f, 1.0f};
    spark.mParticleData = std::make_unique<zelkParticleParams>();
    spark.mParticleData->flags = 0x201;
    spark.CreateParticleSystem(false, false);
    ASSERT_NE(nullptr, spark.mParticleSystem);
    SpecialEffect& effect = *spark.ActivateEffect();
    effect.position = {1.0f, 2.0f, 3.0f};
    effect.direction = {0.0f, 0.0f, 1.0f};
    effect.color = 0x80FFFFFF;
    SetStreakQuad(spark, effect, {0.0f, 0.0f, 0.5f});
    const zelkParticle* particle = spark.mParticleSystem->GetParticle(effect.index);
    ASSERT_NE(nullptr, particle);
    const auto vertex = [&](int m)
    {
        float p[3];
        // Vertices are 64 bytes apart with the position in the first 12; copying the bytes out
        // avoids reading floats through a cast pointer.
        std::memcpy(p, particle->vertices + m * 64, sizeof p);
        return Vector3{p[0], p[1], p[2]};
    };
    // Side (0, 0.05, 0): 0 = centre - s, 2 = centre + s - v.
    EXPECT_FLOAT_EQ(1.95f, vertex(0).y);
    EXPECT_FLOAT_EQ(2.05f, vertex(2).y);
    // The streak trails behind the centre: 3 - 0.5 = 2.5 at vertex 2, while vertex 1 stays at the
    // centre's z of 3.
    EXPECT_FLOAT_EQ(2.5f, vertex(2).z);
    EXPECT_FLOAT_EQ(3.0f, vertex(1).z);
}

} // namespace
