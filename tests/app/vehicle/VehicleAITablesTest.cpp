// The AI tables of a sample car and the performance queries that read them.
#include "app/player/PlayerFile.h"
#include "app/vehicle/CornerSpeedMemo.h"
#include "app/support/SampleCarFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace qorv
{
namespace
{

using VehicleAITablesTest = test::SampleCarFixture;

// Gravity in the car's own axes on flat ground. The cases below tilt or replace it: an x part
// pushes sideways, and a positive z part of 1 takes 1 m/s² off the acceleration.
const Vector3 kLevel{0.0f, -9.81f, 0.0f};

// The interval is the input's whole part in steps, held to 0 .. 13: at the edges where that part
// changes, a negative zero, a tiny negative, no number and the infinities.
TEST(AITable, TakesTheIntervalOfTheWholePartAtItsEdges)
{
    AITable table;
    table.SetStep(2.0f);
    for (int32_t i = 0; i < AITable::kLength; ++i)
        table.Set(i, static_cast<float>(i * i));
    // The points are squares, so interval k starts at k * k and rises by 2k + 1 per step. With k =
    // 1 and u = 1.5 that is 1 + 3 * 0.5 = 2.5. Here u is the input already divided by the step.
    const auto between = [](int32_t k, float u)
    { return static_cast<float>(k * k) + static_cast<float>(2 * k + 1) * (u - static_cast<float>(k)); };
    // The largest float under 14. Doubling it is exact, so dividing by the step of 2 gives it back
    // and the whole part is still 13.
    const float below14 = std::nextafter(14.0f, 0.0f);
    struct Case
    {
        float x;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The comparison is exact, not approximate. A NaN that leaked through would fail, since NaN
    // equals nothing, not even itself. The input 28 is 14 whole steps but is still read from
    // interval 13: 169 + 27 = 196.
    for (const Case& c :
         {Case{-0.0f, 0.0f}, Case{-1e-30f, 0.0f}, Case{0.0f, 0.0f}, Case{1e-30f, between(0, 5e-31f)},
          Case{2.0f, 1.0f}, Case{std::nextafter(2.0f, 0.0f), between(0, std::nextafter(2.0f, 0.0f) / 2.0f)},
          Case{26.0f, 169.0f}, Case{2.0f * below14, between(13, below14)}, Case{28.0f, 196.0f},
          Case{1e30f, between(13, 5e29f)}, Case{inf, inf}, Case{-inf, 0.0f},
          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
        EXPECT_EQ(c.expected, table.Lookup(c.x)) << c.x;
}

TEST(AITable, LooksUpBetweenItsPointsAndBeyondTheLast)
{
    AITable table;
    table.SetStep(2.0f);
    for (int32_t i = 0; i < AITable::kLength; ++i)
        table.Set(i, static_cast<float>(i * i));
    // Below zero the first point's value is held. Carrying the first interval on would give -2.5
    // here.
    EXPECT_EQ(0.0f, table.Lookup(-5.0f));
    // 3 / 2 = 1.5 steps, halfway between the points 1 and 4.
    EXPECT_FLOAT_EQ(2.5f, table.Lookup(3.0f));
    // Beyond 14 steps the last interval (169 .. 196) goes on.
    EXPECT_FLOAT_EQ(196.0f + 27.0f, table.Lookup(30.0f));
    // The probe has to exist before the bad calls below, because it is what their assert texts are
    // read from.
    test::BoxProbe probe;
    // The points run from 0 to 14, so 15 is the first index past the end.
    table.Set(15, 1.0f);
    EXPECT_EQ(test::AssertBoxText("( index >= 0 ) && ( index < length )"), probe.LastText());
    // A read outside the table yields zero instead of whatever lies beside the points.
    EXPECT_EQ(0.0f, table.Get(-1));
    table.SetStep(0.0f);
    EXPECT_EQ(test::AssertBoxText("step > 0.0"), probe.LastText());
    // The scale is the reciprocal of the step. The refused step of 0 leaves the earlier 1 / 2 in
    // place.
    EXPECT_FLOAT_EQ(0.5f, table.Scale());
}

TEST_F(VehicleAITablesTest, TractionComesFromTheDrivenWheelsOnly)
{
    Vehicle rear;
    SetUpCar(rear, "AW_12.HDC");
    // The rest of the test relies on type 0 driving the rear wheels, so it stops here if the car
    // file gives another type.
    ASSERT_EQ(0, rear.mDriveType);
    // A reference, so the checks after the rebuild see the new tables. The numbers to compare with
    // are copied out beforehand.
    const AITables& t = rear.mAITables;
    // Entry 0 stands for no load, and a tyre without load gives no force in any direction.
    EXPECT_EQ(0.0f, t.mBraking.Get(0));
    EXPECT_EQ(0.0f, t.mTraction.Get(0));
    EXPECT_EQ(0.0f, t.mLateralNeg.Get(0));
    EXPECT_EQ(0.0f, t.mLateralPos.Get(0));
    const float traction = t.mTraction.Get(7);
    const float braking = t.mBraking.Get(7);
    EXPECT_GT(traction, 0.0f);
    // At a load the brakes can lock all four wheels, the four brake harder than the two
    // driven wheels pull; higher up the brakes' torque, not the tyres, sets the braking.
    EXPECT_GT(t.mBraking.Get(3), t.mTraction.Get(3));

    // Rear tyres without grip leave a rear-driven car no traction, but the front brakes.
    rear.mWheel[W_RL].mGrip = 0.0f;
    rear.mWheel[W_RR].mGrip = 0.0f;
    // A changed grip reaches the tables only through a rebuild.
    rear.RebuildAITables(false);
    for (int32_t g = 0; g < AITable::kLength; ++g)
        EXPECT_EQ(0.0f, t.mTraction.Get(g));
    EXPECT_GT(t.mBraking.Get(7), 0.0f);
    EXPECT_LT(t.mBraking.Get(7), braking);

    Vehicle front;
    SetUpCar(front, "AW_34.HDC");
    // The mirror case: type 2 drives the front wheels, so losing the front grip must clear the
    // whole traction table.
    ASSERT_EQ(2, front.mDriveType);
    front.mWheel[W_FL].mGrip = 0.0f;
    front.mWheel[W_FR].mGrip = 0.0f;
    front.RebuildAITables(false);
    for (int32_t g = 0; g < AITable::kLength; ++g)
        EXPECT_EQ(0.0f, front.mAITables.mTraction.Get(g));
}

TEST_F(VehicleAITablesTest, CornerGripUsageScalesBothLateralTables)
{
    // The option is global and outlives the test, so it is put back at the end. Otherwise later
    // tests would build their tables with 0.9.
    const float saved = gPlrFile.GAMEOPT_ai_corner_grip_usage.Get();
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    gPlrFile.GAMEOPT_ai_corner_grip_usage.Set(1.0f);
    car.RebuildAITables(false);
    // A copy, not a reference: the next rebuild overwrites the car's tables, and these are the
    // values at full usage.
    const AITables full = car.mAITables;
    gPlrFile.GAMEOPT_ai_corner_grip_usage.Set(0.9f);
    car.RebuildAITables(false);
    const AITables& t = car.mAITables;
    // Entry 0 is left out: in the corner speed table it stands for a straight, where less side
    // grip need not lower the speed.
    for (int32_t g = 1; g < AITable::kLength; ++g)
    {
        EXPECT_FLOAT_EQ(0.9f * full.mLateralNeg.Get(g), t.mLateralNeg.Get(g));
        EXPECT_FLOAT_EQ(0.9f * full.mLateralPos.Get(g), t.mLateralPos.Get(g));
        // The usage applies to side grip alone, so braking must come out unchanged.
        EXPECT_FLOAT_EQ(full.mBraking.Get(g), t.mBraking.Get(g));
        EXPECT_LT(t.mCornerSpeed.Get(g), full.mCornerSpeed.Get(g));
    }
    gPlrFile.GAMEOPT_ai_corner_grip_usage.Set(saved);
}

TEST_F(VehicleAITablesTest, WithoutDownforceOnlyCurvatureChangesTheCornerSpeed)
{
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    car.mDownforce = 0.0f;
    car.RebuildAITables(false);
    const AITable& corner = car.mAITables.mCornerSpeed;
    // A point-mass car in a bend of radius R: v = sqrt(mu g R) with its grip at its weight.
    const float weight = 9.81f * car.mMass;
    // The lateral table gives force by load, so the force at the car's weight divided by that
    // weight is its friction coefficient.
    const float mu = car.mAITables.mLateralPos.Lookup(weight) / weight;
    for (int32_t j = 1; j < AITable::kLength; ++j)
    {
        // Dividing an index by the scale turns it back into the table's input, here curvature in
        // 1/m. With mu = 1.5 and k = 0.02 the formula gives sqrt(14.715 / 0.02), about 27.1 m/s.
        // The loop starts at 1 because k = 0 would divide by zero.
        const float k = static_cast<float>(j) / (corner.Scale() > 0.0f ? corner.Scale() : 1.0f);
        EXPECT_NEAR(std::sqrt(mu * 9.81f / k), corner.Get(j), 0.5f) << j;
    }
    // Zero curvature is a straight, which the formula above cannot express, so only a high speed
    // is asked for.
    EXPECT_GT(corner.Get(0), 100.0f);
}

TEST_F(VehicleAITablesTest, CornerSpeedQueries)
{
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    // A straight on the level: grip beats the demand at every speed.
    EXPECT_EQ(128.0f, car.ComputeMaxCornerSpeed(0.0f, kLevel, 0.0f, 4.0f));
    // A bend of 30 m: somewhere between walking pace and the straight's limit.
    const float v = car.ComputeMaxCornerSpeed(0.0f, kLevel, 1.0f / 30.0f, 4.0f);
    // At 30 m, 10 m/s needs 100 / 30 = 3.3 m/s² of side grip and 40 m/s needs 53.
    EXPECT_GT(v, 10.0f);
    EXPECT_LT(v, 40.0f);
    // Weightless and pushed sideways in a tight bend: no grip at standstill and worse with
    // speed.
    EXPECT_EQ(0.0f, car.ComputeMaxCornerSpeed(0.0f, Vector3{-5.0f, 0.0f, 0.0f}, 0.5f, 4.0f));
}

// The memo gives the search's own answer to the bit, through every change of the car between
// two asks and for different bends asked at one place.
TEST_F(VehicleAITablesTest, TheCornerSpeedMemoAnswersAsTheSearchDoes)
{
    const float savedUsage = gPlrFile.GAMEOPT_ai_corner_grip_usage.Get();
    // The changes pile up on one car and are not undone between cases. The mass and downforce
    // changes come without a rebuild, so the memo must notice the car's own values as well as its
    // tables.
    const struct
    {
        const char* what;
        std::function<void(Vehicle&)> change;
    } cases[] = {
        {"nothing", [](Vehicle&) {}},
        {"fuel burnt", [](Vehicle& car) { car.mMass -= 0.37f; }},
        {"downforce lost", [](Vehicle& car) { car.mDownforce *= 0.5f; }},
        {"a worn tyre, rebuilt", [](Vehicle& car) { car.mWheel[W_RL].mGrip *= 0.9f; car.RebuildAITables(false); }},
        {"corner grip usage, rebuilt",
         [](Vehicle& car)
         {
             gPlrFile.GAMEOPT_ai_corner_grip_usage.Set(0.7f);
             car.RebuildAITables(false);
         }},
    };
    // All five are asked at the same place one after another, so an answer kept for the previous
    // bend must not be handed out for the next.
    const struct
    {
        float kv;
        Vector3 g;
        float kl;
    } bends[] = {
        {0.0f, kLevel, 1.0f / 30.0f},   {0.0f, kLevel, -1.0f / 80.0f}, {0.01f, kLevel, 1.0f / 200.0f},
        {0.0f, {1.5f, -9.7f, 0.3f}, 0.02f}, {0.0f, kLevel, 0.0f},
    };
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    // One memo lives through all cases, so an answer left over from before a change would show up
    // as a mismatch.
    CornerSpeedMemo memo;
    for (const auto& c : cases)
    {
        c.change(car);
        for (int32_t round = 0; round < 2; ++round)
        {
            // The second round asks as a speed plan does: the first ask checks the car, the
            // rest are held.
            bool held = false;
            for (uintptr_t place = 0; place < 2; ++place)
            {
                for (const auto& b : bends)
                {
                    const float wanted = car.ComputeMaxCornerSpeed(b.kv, b.g, b.kl, 16.0f);
                    // A held ask relies on an earlier Get having checked the car, with no change
                    // to the car since. In the second round that is one Get followed by nine held
                    // asks.
                    const float got = held ? memo.GetHeld(car, place, b.kv, b.g, b.kl, 16.0f)
                                           : memo.Get(car, place, b.kv, b.g, b.kl, 16.0f);
                    held = round == 1;
                    EXPECT_EQ(0, std::memcmp(&wanted, &got, sizeof got)) << c.what << " " << b.kl;
                }
            }
        }
    }
    gPlrFile.GAMEOPT_ai_corner_grip_usage.Set(savedUsage);
}

TEST_F(VehicleAITablesTest, AccelerationBrakingAndThrottleQueries)
{
    Vehicle car;
    SetUpCar(car, "AW_12.HDC");
    const AITables& t = car.mAITables;
    const float decel = car.GetMaxDeceleration(30.0f, 0.0f, kLevel, 0.0f);
    EXPECT_GT(decel, 5.0f);
    // The tyres and brakes can give no more than the table's peak, and drag adds coefficient * v²
    // / mass on top. The 900 is 30 squared.
    EXPECT_LE(decel, t.mMaxBrakingDecel + t.mDragCoefficient * car.mInvMass * 900.0f + 1e-3f);
    EXPECT_GT(car.GetMaxAcceleration(10.0f, 0.0f, kLevel, 0.0f), 2.0f);
    // Beyond the rev limit in every gear only drag and slope remain.
    const float v = 200.0f;
    const float drag = t.mDragCoefficient * car.mInvMass * v * v;
    // The engine's share is zero at this speed. What is left is drag and the 1 m/s² that the z
    // part of gravity takes away.
    EXPECT_FLOAT_EQ(std::fmin(0.0f, 0.0f) - drag - 1.0f,
                    car.GetMaxAcceleration(v, 0.0f, Vector3{0.0f, -9.81f, 1.0f}, 0.0f));

    // With no gear ratio set, both throttle queries answer zero.
    EXPECT_EQ(0.0f, car.mCurrentRatio);
    EXPECT_EQ(0.0f, car.GetHoldSpeedThrottle(30.0f));
    EXPECT_EQ(0.0f, car.GetZeroTorqueThrottle());
    // This call, with its last argument true, leaves behind in the curve what the zero torque
    // query needs. Before it the query gave 0.
    car.mTorqueCurve.Evaluate(500.0f, 1.0f, true);
    const float zero = car.GetZeroTorqueThrottle();
    EXPECT_GT(zero, 0.0f);
    // Feeding the answer back in at the same engine speed must give practically no torque.
    EXPECT_NEAR(0.0f, car.mTorqueCurve.Evaluate(500.0f, zero), 1e-3f);
    car.mCurrentRatio = car.mGearRatio[4];
    const float hold = car.GetHoldSpeedThrottle(40.0f);
    // Holding a speed takes torque against the car's resistance, so it needs more throttle than
    // zero torque does.
    EXPECT_GT(hold, zero);
    EXPECT_LT(hold, 1.0f);
}

TEST_F(VehicleAITablesTest, PeakSpecificPowerIsMeasuredAfreshForEveryCar)
{
    Vehicle car;
    SetUpCar(car, "AW_34.HDC");
    // Taken before the curve is weakened. A peak that was only ever raised would stay at this
    // value after the rebuild and fail the last check.
    const float strong = car.mAITables.mPeakSpecificPower;
    EXPECT_GT(strong, 100.0f);
    for (int32_t i = 0; i < car.mTorqueCurve.Size(); ++i)
        car.mTorqueCurve.Point(i).b *= 0.5f;
    car.RebuildAITables(false);
    EXPECT_LT(car.mAITables.mPeakSpecificPower, strong * 0.75f);
}

// Every value of the tables, as bits.
std::vector<uint32_t> TableBits(const AITables& t)
{
    // Bits are stricter than float comparison: they tell 0 from -0, and equal NaNs match. Each car
    // gives 5 * (1 + 15) + 4 = 84 values in a fixed order, so two lists can be compared directly.
    std::vector<uint32_t> bits;
    const auto put = [&bits](float value)
    {
        uint32_t b = 0;
        std::memcpy(&b, &value, sizeof b);
        bits.push_back(b);
    };
    for (const AITable* table : {&t.mBraking, &t.mLateralNeg, &t.mLateralPos, &t.mTraction, &t.mCornerSpeed})
    {
        // The scale belongs to the result: equal points under another step would answer lookups
        // differently.
        put(table->Scale());
        for (int32_t g = 0; g < AITable::kLength; ++g)
            put(table->Get(g));
    }
    for (const float value : {t.mMaxBrakingDecel, t.mDriveRadius, t.mDragCoefficient, t.mPeakSpecificPower})
        put(value);
    return bits;
}

TEST_F(VehicleAITablesTest, ARebuildFromTheKeptPartsEqualsOneBuiltAfresh)
{
    const float savedUsage = gPlrFile.GAMEOPT_ai_brake_grip_usage.Get();
    const float savedLoad = gPlrFile.GAMEOPT_ai_max_load.Get();
    const float savedRadius = gPlrFile.GAMEOPT_ai_min_radius.Get();
    // Most cases alter a single input, even mass without its inverse, so that an input which the
    // check on the kept parts overlooks shows up by itself.
    const struct
    {
        const char* what;
        std::function<void(Vehicle&)> change;
        bool retune;
    } cases[] = {
        {"nothing", [](Vehicle&) {}, false},
        {"fuel burnt", [](Vehicle& car) { car.mMass -= 0.37f; car.mInvMass = 1.0f / car.mMass; }, false},
        {"aero damage", [](Vehicle& car) { car.mDragZ += 0.05f; car.mDownforce *= 0.5f; }, false},
        {"drag alone", [](Vehicle& car) { car.mDragZ += 0.0001f; }, false},
        {"downforce alone", [](Vehicle& car) { car.mDownforce *= 0.999f; }, false},
        {"mass alone", [](Vehicle& car) { car.mMass += 1.0f; }, false},
        {"inverse mass alone", [](Vehicle& car) { car.mInvMass *= 1.001f; }, false},
        {"rev limit", [](Vehicle& car) { car.mRevLimit *= 0.9f; }, false},
        {"a weaker engine",
         [](Vehicle& car)
         {
             for (int32_t i = 0; i < car.mTorqueCurve.Size(); ++i)
                 car.mTorqueCurve.Point(i).b *= 0.9f;
         },
         false},
        {"half the torque curve",
         [](Vehicle& car)
         {
             // A shorter curve with the same leading points, so the change in size has to be
             // noticed and not just changed values.
             TorqueCurve shorter;
             shorter.Allocate(car.mTorqueCurve.Size() / 2);
             for (int32_t i = 0; i < shorter.Size(); ++i)
                 shorter.Point(i) = car.mTorqueCurve.Point(i);
             car.mTorqueCurve = shorter;
         },
         false},
        {"rolling resistance", [](Vehicle& car) { car.mWheel[W_FR].mRollingResistance *= 1.2f; }, false},
        {"min radius", [savedRadius](Vehicle&) { gPlrFile.GAMEOPT_ai_min_radius.Set(savedRadius * 2.0f); }, false},
        {"a worn tyre", [](Vehicle& car) { car.mWheel[W_RL].mGrip *= 0.9f; }, false},
        {"weight moved", [](Vehicle& car) { car.mWheel[W_FR].mWeightShare += 0.01f; }, false},
        {"a smaller wheel", [](Vehicle& car) { car.mWheel[W_FL].mRadius *= 0.95f; }, false},
        {"load sensitivity", [](Vehicle& car) { car.mWheel[W_RR].mLoadSensitivity.slope *= 1.1f; }, false},
        {"load scale", [](Vehicle& car) { car.mWheel[W_RR].mLoadSensitivity.scale *= 1.1f; }, false},
        {"a wider track", [](Vehicle& car) { car.mWheel[W_FL].mLocalPos.x += 0.02f; }, false},
        {"a longer base", [](Vehicle& car) { car.mWheel[W_RL].mLocalPos.z += 0.05f; }, false},
        {"ride height", [](Vehicle& car) { car.mRideHeight += 0.01f; }, false},
        {"front brake torque", [](Vehicle& car) { car.mFrontBrake.mTorquePerInput *= 0.8f; }, false},
        {"rear base torque", [](Vehicle& car) { car.mRearBrake.mBaseTorque += 10.0f; }, false},
        {"all-wheel drive", [](Vehicle& car) { car.mDriveType = 1; }, false},
        {"brake grip usage", [](Vehicle&) { gPlrFile.GAMEOPT_ai_brake_grip_usage.Set(0.8f); }, false},
        {"max load", [](Vehicle&) { gPlrFile.GAMEOPT_ai_max_load.Set(30000.0f); }, false},
        {"retuned", [](Vehicle&) {}, true},
        {"retuned at another level", [](Vehicle& car) { car.mCheatLevel = 0.9f; }, true},
    };
    for (const auto& c : cases)
    {
        // The car rebuilds after the change from its kept part; the reference forgets its part.
        Vehicle car;
        // Both cars are set up anew for each case, so changes do not pile up here.
        SetUpCar(car, "AW_12.HDC");
        Vehicle reference;
        SetUpCar(reference, "AW_12.HDC");
        c.change(car);
        // The change runs twice, and some changes set global options. Those write fixed values,
        // such as savedRadius * 2, so the second run does not compound the first.
        c.change(reference);
        car.RebuildAITables(c.retune);
        // Both kept parts must be marked invalid before the rebuild. If either stayed valid, the
        // reference could reuse it and would no longer be an independent result.
        reference.mAITables.mGripPart.valid = false;
        reference.mAISpeedPart.valid = false;
        reference.RebuildAITables(c.retune);
        EXPECT_EQ(TableBits(car.mAITables), TableBits(reference.mAITables)) << c.what;
        // And again with nothing changed since.
        car.RebuildAITables(c.retune);
        EXPECT_EQ(TableBits(car.mAITables), TableBits(reference.mAITables)) << c.what;
        // Restored inside the loop, because the next case's cars are set up under these options.
        gPlrFile.GAMEOPT_ai_brake_grip_usage.Set(savedUsage);
        gPlrFile.GAMEOPT_ai_max_load.Set(savedLoad);
        gPlrFile.GAMEOPT_ai_min_radius.Set(savedRadius);
    }
}

} // namespace
} // namespace qorv
