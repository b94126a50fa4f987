// The small laws of the detailed car's force stages, each over a table of cases: the
// suspension unit, the racing groove's grip, the session's grip, the aerodynamic yaw shape,
// the engine's torque table, the terrain of a triangle without one and the closest point
// of a triangle.
#include "app/dynamics/AeroRecords.h"
#include "app/dynamics/EngineTorqueTable.h"
#include "app/dynamics/GrooveGrip.h"
#include "app/dynamics/SessionGrip.h"
#include "app/dynamics/SpringDamper.h"
#include "app/dynamics/SurfaceTerrain.h"
#include "app/dynamics/TireContact.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTreePoly.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{

using namespace qorv;

SpringDamper TestUnit()
{
    SpringDamper unit;
    unit.mSpringRate = 1000.0;
    unit.mFastBump = 100.0;
    unit.mSlowBump = 400.0;
    unit.mBumpTransition = 0.1;
    unit.mBumpOffset = 0.1 * (400.0 - 100.0);
    unit.mFastRebound = 200.0;
    unit.mSlowRebound = 800.0;
    unit.mReboundTransition = -0.1;
    unit.mReboundOffset = -0.1 * (800.0 - 200.0);
    unit.mBumpStopSpring = 5000.0;
    unit.mBumpStopRisingSpring = 100000.0;
    unit.mBumpStopDamper = 50.0;
    unit.mBumpStopRisingDamper = 1000.0;
    unit.mBumpLimit = 0.05;
    unit.mReboundLimit = -0.05;
    return unit;
}

TEST(SpringDamperForce, SpringDamperStagesAndStops)
{
    const SpringDamper unit = TestUnit();
    struct Case
    {
        const char* name;
        double x;
        double v;
        double want;
    };
    // Bump stop beyond 0.05: y (y 1e5 + 5000) + v (y 1000 + 50), added only when positive.
    const double yb = 0.07 - 0.05;
    const double bumpStop = yb * (yb * 100000.0 + 5000.0) + 0.2 * (yb * 1000.0 + 50.0);
    const double yr = -0.05 - -0.08;
    const double reboundStop = -0.3 * (yr * 1000.0 + 50.0) - yr * (yr * 100000.0 + 5000.0);
    const Case cases[] = {
        {"slow bump", 0.01, 0.05, 10.0 + 0.05 * 400.0},
        {"fast bump, continuous at the transition", 0.01, 0.3, 10.0 + 0.3 * 100.0 + 30.0},
        {"slow rebound", 0.01, -0.05, 10.0 - 0.05 * 800.0},
        {"fast rebound with its offset", 0.01, -0.3, 10.0 - 0.3 * 200.0 - 60.0},
        {"bump stop pushes", 0.07, 0.2, 70.0 + 0.2 * 100.0 + 30.0 + bumpStop},
        {"bump stop never pulls", 0.0501, -2.0, 50.1 + -2.0 * 200.0 - 60.0},
        {"rebound stop pulls", -0.08, -0.3, -80.0 - 0.3 * 200.0 - 60.0 + reboundStop},
        {"rebound stop never pushes", -0.0501, 2.0, -50.1 + 2.0 * 100.0 + 30.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.want, unit.Force(c.x, c.v), 1e-9);
    }
    // At the transition speeds both damper stages meet.
    EXPECT_NEAR(unit.Force(0.0, 0.1), unit.Force(0.0, std::nextafter(0.1, 1.0)), 1e-9);
    EXPECT_NEAR(unit.Force(0.0, -0.1), unit.Force(0.0, std::nextafter(-0.1, -1.0)), 1e-9);
}

TEST(GrooveGripTest, FullOnTheLineDownToItsFloorSixMetresBeyond)
{
    const float saved = gAIDatabase.mGrooveWidth;
    gAIDatabase.mGrooveWidth = 6.0f;
    const struct
    {
        double d;
        double want;
    } cases[] = {{0.0, 1.0}, {-3.0, 1.0}, {3.0, 1.0}, {6.0, 0.97}, {9.0, 0.94}, {-40.0, 0.94}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.want, GrooveGrip(c.d), 1e-7) << c.d;
    gAIDatabase.mGrooveWidth = saved;
}

TEST(DetailedSessionGrip, ByTheSessionType)
{
    const struct
    {
        int32_t session;
        double want;
    } cases[] = {{0, 1.01}, {1, 0.99}, {2, 1.0}, {3, 1.01}, {4, 1.0},  {5, 1.005}, {6, 1.0},
                 {7, 1.0},  {8, 1.0},  {9, 1.0}, {10, 1.0}, {-2, 1.0}, {-7, 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.want, DetailedSessionGripFactor(c.session)) << c.session;
}

TEST(AeroYawShapeTest, BumpsAtThePeakYawAndFadesSideways)
{
    AeroYawShape shape;
    shape.Init(0.5, 0.2, 1.4);
    EXPECT_DOUBLE_EQ(1.0, shape.Factor(0.0, -10.0));
    // At the peak yaw the bump reaches the peak factor, less the sideways reduction.
    const double x = 10.0 * std::tan(0.2);
    const double q = 1.0 / (1.0 + std::tan(0.2) * std::tan(0.2));
    EXPECT_NEAR(1.4 * (1.0 - (1.0 - std::pow(q, 4)) * 0.5), shape.Factor(x, -10.0), 1e-12);
    // Straight sideways: the whole reduction.
    EXPECT_NEAR(0.5, shape.Factor(10.0, 0.0), 1e-12);
    EXPECT_DOUBLE_EQ(1.0, shape.Factor(0.0, 0.0));
}

TEST(EngineTorqueTableTest, InterpolatesAndHoldsItsLastEntry)
{
    EngineTorqueTable table;
    ASSERT_FALSE(table.Allocate(1));
    ASSERT_FALSE(table.Allocate(EngineTorqueTable::kMaxEntries + 1));
    ASSERT_TRUE(table.Allocate(4));
    for (int32_t i = 0; i < 4; ++i)
        table.Set(i, -10.0 * i, 100.0 + 20.0 * i);
    // Entry i + 1 exists for every speed the lookup takes: the highest is (4 - 2) x 32.
    EXPECT_DOUBLE_EQ(64.0, table.MaxSpeed());
    EXPECT_NEAR(-5.0 + 0.5 * 110.0, table.Lookup(16.0, 0.5), 1e-4);
    EXPECT_NEAR(-20.0 + 140.0, table.Lookup(64.0, 1.0), 1e-4);
    EXPECT_NEAR(-20.0 + 140.0, table.Lookup(1e9, 1.0), 1e-4);
    EXPECT_FLOAT_EQ(-20.0f, table.mClosed);
    EXPECT_FLOAT_EQ(140.0f, table.mExtra);
}

TEST(SurfaceTerrainTest, ATriangleWithoutTerrainIsPlainGround)
{
    HTreePoly poly;
    const TerrainMaterial& plain = TerrainOf(&poly);
    EXPECT_FLOAT_EQ(1.0f, plain.mDryGrip);
    EXPECT_FLOAT_EQ(0.0f, plain.mWetGripLoss);
    EXPECT_FALSE(plain.mSparks);
    EXPECT_EQ(0.0, BumpHeight(plain, 1.0, 2.0));
    EXPECT_EQ(&plain, &TerrainOf(nullptr));
    TerrainMaterial bumpy;
    bumpy.mBumpAmplitude = 0.01f;
    bumpy.mBumpFrequency = 2.0f;
    poly.mTerrain = &bumpy;
    EXPECT_EQ(&bumpy, &TerrainOf(&poly));
    EXPECT_NEAR(0.01 * (std::sin(2.0) + std::sin(4.0)), BumpHeight(bumpy, 1.0, 2.0), 1e-7);
}

// The bumps take their own sine: it must follow the library's closely over a track's reach,
// at and between the multiples of pi and on both sides of zero, and keep its sign there.
TEST(SurfaceTerrainTest, TheBumpSineFollowsTheLibrarySine)
{
    TerrainMaterial unit;
    unit.mBumpAmplitude = 1.0f;
    unit.mBumpFrequency = 1.0f;
    const double pi = 3.141592653589793;
    const double xs[] = {0.0,        1e-9,        0.5,       pi / 2.0,    pi - 1e-6,       pi,      pi + 1e-6,
                         -pi / 2.0,  -2.0 * pi,   7.5 * pi,  -123.456789, 2500.25,         -9999.9, 12345.678,
                         99999.0001, 3.0e5 + 0.1, -7.5 * pi, -2.5 * pi,   0.5 * pi + 1e-12};
    for (double x : xs)
    {
        EXPECT_NEAR(std::sin(x), BumpHeight(unit, x, 0.0), 1e-12 * (1.0 + std::fabs(x) * 1e-3)) << x;
        EXPECT_NEAR(std::sin(x), BumpHeight(unit, 0.0, x), 1e-12 * (1.0 + std::fabs(x) * 1e-3)) << x;
    }
    // Beyond a million radians, the library's own; a point that is not a number has no bump height.
    EXPECT_EQ(std::sin(3.0e6), BumpHeight(unit, 3.0e6, 0.0));
    EXPECT_TRUE(std::isnan(BumpHeight(unit, std::nan(""), 0.0)));
}

// A wheel's two bump sines are taken together; each must be the bits of its own sine, for
// either coordinate, odd and even multiples of pi, signed zeros, and with one of the two beyond
// the series' reach or not a number.
TEST(SurfaceTerrainTest, BumpSinesTakenInPairsAreEachTheirOwn)
{
    const double pi = 3.141592653589793;
    const double nan = std::nan("");
    const struct
    {
        double a;
        double b;
    } pairs[] = {
        {0.0, -0.0},          {-0.0, 0.0},        {0.5, -0.5},         {pi, -pi},
        {1.5 * pi, 2.5 * pi}, {-7.5 * pi, 8.0},   {1e-9, 123.456789},  {-9999.9, 12345.678},
        {31.4159, -62.8318},  {99999.0001, 0.25}, {3.0e6, 1.0},        {1.0, -3.0e6},
        {nan, 2.0},           {2.0, nan},         {1.0e6, 999999.99},  {-1.0e6 + 0.5, 4.0},
    };
    for (const auto& p : pairs)
    {
        double sineA = 0.0;
        double sineB = 0.0;
        BumpSinePair(p.a, p.b, sineA, sineB);
        EXPECT_EQ(std::bit_cast<uint64_t>(BumpSine(p.a)), std::bit_cast<uint64_t>(sineA)) << p.a << ", " << p.b;
        EXPECT_EQ(std::bit_cast<uint64_t>(BumpSine(p.b)), std::bit_cast<uint64_t>(sineB)) << p.a << ", " << p.b;
    }
    TerrainMaterial kerb;
    kerb.mBumpAmplitude = 0.01f;
    kerb.mBumpFrequency = 62.831852f;
    const double expected = 0.01f * (BumpSine(62.831852f * -12.345678) + BumpSine(62.831852f * 503.25));
    EXPECT_EQ(std::bit_cast<uint64_t>(expected), std::bit_cast<uint64_t>(BumpHeight(kerb, -12.345678, 503.25)));
}

// The tyre's lattice shares its sines between points; every height must stay BumpHeight's to
// the bit, whatever mix of terrains the points stand on and in whatever order they ask.
TEST(SurfaceTerrainTest, ALatticeSharesItsSinesAndKeepsEveryHeightExact)
{
    const auto terrain = [](float amplitude, float frequency)
    {
        TerrainMaterial t;
        t.mBumpAmplitude = amplitude;
        t.mBumpFrequency = frequency;
        return t;
    };
    const TerrainMaterial kerb = terrain(0.01f, 62.831852f);
    const TerrainMaterial gravel = terrain(0.03f, 62.831852f); // same frequency, other amplitude
    const TerrainMaterial grass = terrain(0.02f, 17.3f);
    const TerrainMaterial flat = terrain(0.0f, 62.831852f);
    const TerrainMaterial negativeZero = terrain(0.01f, -0.0f);
    const TerrainMaterial zero = terrain(0.01f, 0.0f);
    const double xs[LatticeBumps::kMaxSize] = {-12.345678, -12.1, 0.0, 1e3 + 0.37};
    const double zs[LatticeBumps::kMaxSize] = {503.25, 503.47, -0.0, -7.77};
    const struct
    {
        const char* name;
        const TerrainMaterial* cells[4]; // by (column + row) mod 4
    } cases[] = {
        {"one terrain", {&kerb, &kerb, &kerb, &kerb}},
        {"two amplitudes of one frequency", {&kerb, &gravel, &kerb, &gravel}},
        {"two frequencies", {&grass, &kerb, &gravel, &grass}},
        {"flat among bumps", {&flat, &kerb, &flat, &grass}},
        {"signed zero frequencies", {&negativeZero, &zero, &kerb, &negativeZero}},
    };
    for (const auto& c : cases)
    {
        for (const bool reversed : {false, true})
        {
            LatticeBumps bumps(xs, zs);
            for (int32_t k = 0; k < LatticeBumps::kMaxSize * LatticeBumps::kMaxSize; ++k)
            {
                const int32_t index = reversed ? 15 - k : k;
                const int32_t column = index % 4;
                const int32_t row = index / 4;
                const TerrainMaterial& t = *c.cells[(column + row) % 4];
                const double expected = BumpHeight(t, xs[column], zs[row]);
                const double shared = bumps.Height(t, column, row);
                EXPECT_EQ(std::bit_cast<uint64_t>(expected), std::bit_cast<uint64_t>(shared))
                    << c.name << (reversed ? ", reversed" : "") << ", column " << column << " row " << row
                    << ": " << expected << " against " << shared;
            }
        }
    }
}

TEST(TireContactTest, ClosestPointsAndTheShapesDepth)
{
    const Vector3d a{0.0, 0.0, 0.0};
    const Vector3d b{1.0, 0.0, 0.0};
    const Vector3d c{0.0, 0.0, 1.0};
    const struct
    {
        Vector3d p;
        Vector3d want;
    } cases[] = {{{0.2, 1.0, 0.2}, {0.2, 0.0, 0.2}},
                 {{-1.0, 1.0, -1.0}, a},
                 {{2.0, 0.0, -0.5}, b},
                 {{0.0, 3.0, 2.0}, c},
                 {{0.5, -1.0, -1.0}, {0.5, 0.0, 0.0}},
                 {{1.0, 0.0, 1.0}, {0.5, 0.0, 0.5}}};
    for (const auto& k : cases)
    {
        const Vector3d got = ClosestPointOnTriangle(k.p, a, b, c);
        EXPECT_NEAR(0.0, (got - k.want).Length(), 1e-12);
    }
    Sphere shape[2] = {{{0.25, 0.3, 0.25}, 0.32}, {{0.25, 2.0, 0.25}, 10.0}};
    Vector3d contact;
    EXPECT_NEAR(0.02, TrianglePenetration(shape, a, b, c, contact), 1e-12);
    EXPECT_NEAR(0.0, (contact - Vector3d{0.25, 0.0, 0.25}).Length(), 1e-12);
    shape[0].mRadius = 0.3;
    EXPECT_EQ(0.0, TrianglePenetration(shape, a, b, c, contact));
}

} // namespace
