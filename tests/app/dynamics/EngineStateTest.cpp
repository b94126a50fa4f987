/*
 * Checks the engine's update over one step: fuel burnt, wear, failure with its smoke, pressures
 * and the exchange of heat. The fixture switches the heat flows off and sets round wear
 * references, so a test can turn on the one effect it measures and work out the result by hand.
 * Failures depend on random draws, so those tests first search the shared table for entries that
 * lead to the wanted branch, set the running index there and then update once.
 */
#include "ControlsCar.h"

#include "app/effects/Weather.h"
#include "app/race/PitSounds.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>

namespace
{

// Gives the tests an engine with known wear references and no heat flow. The retirement reason in
// the slot's score is cleared before and after, because a reason already set is kept and would
// hide the one a test expects.
class EngineState : public test::ControlsCar
{
protected:
    void SetUp() override
    {
        test::ControlsCar::SetUp();
        // Two zeros at the start are taken to mean that the table is not filled yet; the searches
        // for draws need real values.
        if (gRandomTable.UniformAt(0) == 0.0f && gRandomTable.UniformAt(1) == 0.0f)
            gRandomTable.Init();
        HD& hd = Car();
        // No heat in or out: the temperatures stay where a test puts them.
        hd.mCombustionHeat = hd.mEngineSpeedHeat = hd.mOilCooling = 0.0;
        hd.mOilWaterTransfer[0] = hd.mOilWaterTransfer[1] = 0.0;
        hd.mWaterCooling = hd.mRadiatorCooling = 0.0;
        hd.mOilRefTemp = 373.16;
        hd.mOilTemp = hd.mWaterTemp = 350.0;
        hd.mLifetimeRPS[0] = 700.0;
        // The inverse spans set how fast wear grows above the references: 50 rad/s for the speed
        // and 4 degrees for the oil.
        hd.mInvLifetimeRPS = 1.0 / 50.0;
        hd.mLifetimeOil[0] = 393.16;
        hd.mInvLifetimeOil = 1.0 / 4.0;
        hd.mFuelConsumption = 1e-5;
        hd.mFuelUseScale = 1.0;
        mSlot->mScore.mDnfReason = 0;
    }

    void TearDown() override
    {
        mSlot->mScore.mDnfReason = 0;
        test::ControlsCar::TearDown();
    }

    // The running index at which the next draws satisfy test (uniform at i, signed at i + 1).
    static int32_t FindDraws(const std::function<bool(int32_t)>& test)
    {
        // Returns the lowest index that fits, so a test gets the same draws whenever the table is
        // the same.
        for (int32_t i = 0; i < RandomTable::kSize; ++i)
        {
            if (test(i))
                return i;
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the caller goes on with index 0.
        ADD_FAILURE() << "no such draws in the random table";
        return 0;
    }

    // The engine at the two wear references, blown or failing from the next update.
    static void AtReferences()
    {
        HD& hd = Car();
        hd.mEngineSpeed = hd.mLifetimeRPS[0];
        hd.mOilTemp = hd.mLifetimeOil[0];
    }
};

TEST_F(EngineState, FuelBurnsWithThrottleAndSpeedAndTheTankEmpties)
{
    HD& hd = Car();
    hd.mEngineSpeed = 600.0;
    hd.mThrottle = 0.0;
    hd.mFuel = 2.0;
    hd.UpdateEngineState();
    EXPECT_DOUBLE_EQ(2.0, hd.mFuel);
    hd.mEngineSpeed = -600.0; // the speed's size counts
    hd.mThrottle = 0.5;
    hd.UpdateEngineState();
    // The burn is per update and not scaled by the step time: 1e-5 x 0.5 x 600 = 0.003 litres,
    // leaving 1.997. The tank body then weighs 0.74 per litre plus 1.0 of its own.
    EXPECT_DOUBLE_EQ(2.0 - 1e-5 * 0.5 * 600.0, hd.mFuel);
    EXPECT_DOUBLE_EQ(hd.mFuel * 0.74 + 1.0, hd.mFuelTank->mMass);
    EXPECT_EQ(0, mSlot->mScore.mDnfReason);

    // Less than the 0.003 one update burns, so the fuel must be held at zero and the car retired.
    hd.mFuel = 1e-4;
    hd.UpdateEngineState();
    EXPECT_DOUBLE_EQ(0.0, hd.mFuel);
    EXPECT_DOUBLE_EQ(1.0, hd.mFuelTank->mMass);
    EXPECT_EQ(HD::kRetiredFuel, mSlot->mScore.mDnfReason);
    hd.UpdateEngineState();
    EXPECT_DOUBLE_EQ(0.0, hd.mFuel);

    // An earlier reason stays.
    mSlot->mScore.mDnfReason = HD::kRetiredBrakes;
    hd.mFuel = 1e-4;
    hd.UpdateEngineState();
    EXPECT_EQ(HD::kRetiredBrakes, mSlot->mScore.mDnfReason);
}

TEST_F(EngineState, WearIsOneASecondAtBothReferencesPlusTheExtra)
{
    HD& hd = Car();
    AtReferences();
    struct Case
    {
        double extra;
        double speedAbove; // rad/s above the speed reference
        double want;       // wear per second
    };
    // The figures fit the mean of two doublings, one per 50 rad/s and one per 4 degrees of oil,
    // plus the extra. At 100 rad/s above the reference with the oil at its own, that is (4 + 1) /
    // 2 = 2.5.
    const Case cases[] = {{0.0, 0.0, 1.0}, {0.25, 0.0, 1.25}, {0.0, 50.0, 1.5}, {0.0, 100.0, 2.5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.want);
        hd.mEngineLife = 100.0;
        hd.mEngineExtraWear = c.extra;
        hd.mEngineSpeed = hd.mLifetimeRPS[0] + c.speedAbove;
        hd.UpdateEngineState();
        EXPECT_NEAR(100.0 - c.want * hd.mStepTime, hd.mEngineLife, 1e-9);
    }
}

TEST_F(EngineState, AForcedFailureOnALowSignedDrawBlowsAtOnce)
{
    HD& hd = Car();
    AtReferences();
    hd.mEngineLife = 100.0;
    hd.FailEngine();
    // The smallest normal positive number: the engine is not blown yet, but the wear of the next
    // update takes the life past zero.
    EXPECT_EQ(DBL_MIN, hd.mEngineLife);
    // The radio waits for its race-over report, due once.
    const float report = qorv::gPitSounds.mRaceOverTime;
    EXPECT_NE(report, qorv::PitSounds::kNotPending);
    hd.FailEngine(); // already failing
    EXPECT_EQ(report, qorv::gPitSounds.mRaceOverTime);

    // The update reads a uniform draw at the index and a signed one after it. A signed draw of 0.3
    // or less skips the smoking stage.
    gRandomTable.SetIndex(FindDraws([](int32_t i) { return gRandomTable.SignedAt(i + 1) <= 0.3f; }));
    hd.UpdateEngineState();
    EXPECT_EQ(0.0, hd.mEngineLife);
    EXPECT_EQ(HD::kRetiredEngine, mSlot->mScore.mDnfReason);
    EXPECT_EQ(0.0, hd.mEngineExtraWear);
    for (float smoke : hd.mFailureSmoke)
        EXPECT_EQ(0.0f, smoke);
    // An empty table would let the loop below pass without checking anything.
    ASSERT_GT(hd.mTorqueTable.Count(), 1);
    for (int32_t i = 0; i < hd.mTorqueTable.Count(); ++i)
        EXPECT_EQ(0.0, hd.mTorqueTable.Extra(i));
}

// Here the forced failure gives the engine a short new life with smoke and extra wear, yet the
// retirement is recorded at once. A signed draw above 0.3 keeps the smoke positive, since 0.3 x
// 0.4 - 0.1 = 0.02.
TEST_F(EngineState, AForcedFailureOnAHighSignedDrawSmokesFirst)
{
    HD& hd = Car();
    AtReferences();
    hd.mEngineLife = 100.0;
    hd.FailEngine();
    const int32_t index = FindDraws(
        [](int32_t i) { return gRandomTable.UniformAt(i) < 0.25f && gRandomTable.SignedAt(i + 1) > 0.3f; });
    gRandomTable.SetIndex(index);
    hd.UpdateEngineState();
    const float u = gRandomTable.UniformAt(index);
    const float s = gRandomTable.SignedAt(index + 1);
    // At the references the oil wore it as much as the speed: the draw leans 0.04 down.
    const double r = std::max(u - 0.04, 0.0);
    EXPECT_FLOAT_EQ(s * 0.4f - 0.1f, hd.mFailureSmoke[0]);
    // With u = 0.14, r is 0.10 and the new life 101. A signed draw of 0.5 gives smoke of 0.1 and
    // an extra wear of 0.2 a second.
    EXPECT_NEAR(r * 1000.0 + 1.0, hd.mEngineLife, 1e-9);
    EXPECT_NEAR(s * 0.1 + 0.15, hd.mEngineExtraWear, 1e-6);
    EXPECT_EQ(HD::kRetiredEngine, mSlot->mScore.mDnfReason);
}

TEST_F(EngineState, AWornOutEngineBlowsWithEscalatingSmoke)
{
    HD& hd = Car();
    AtReferences();
    // Not forced, u of 0.5 or more: a smoke mode by a fresh draw, then escalation.
    const int32_t index = FindDraws(
        [](int32_t i) { return gRandomTable.UniformAt(i) >= 0.5f && gRandomTable.UniformAt(i + 2) < 0.4f; });
    gRandomTable.SetIndex(index);
    // Far less than one step's wear at the references, so this update ends the life without a call
    // to FailEngine.
    hd.mEngineLife = 1e-6;
    hd.UpdateEngineState();
    EXPECT_EQ(0.0, hd.mEngineLife);
    const float fresh = gRandomTable.UniformAt(index + 2);
    // The third draw sets the first smoke: 0.2 gives 0.94. The fourth decides on the second smoke:
    // 0.1 is below 0.2 and gives 0.2, while 0.5 gives none and the escalation ends.
    EXPECT_FLOAT_EQ(1.0f - fresh * 0.3f, hd.mFailureSmoke[0]);
    const float next = gRandomTable.UniformAt(index + 3);
    EXPECT_FLOAT_EQ(next < 0.2f ? next + 0.1f : 0.0f, hd.mFailureSmoke[1]);
    EXPECT_EQ(0.0f, hd.mFailureSmoke[2]);
}

// Below zero the life serves as a clock of the time the car has stood since the engine blew; 4 m/s
// still counts as standing. Passing 10.1 s halves the first two smokes and puts out the third, and
// passing 15.4 s puts out all three. At -16 the clock has stopped.
TEST_F(EngineState, SmokeFadesOnlyWhileTheCarStands)
{
    HD& hd = Car();
    // A step long enough for one update to cross a threshold: -10.0 goes to -10.25, past -10.1.
    hd.mStepTime = 0.25;
    const float smoke[3] = {0.8f, 0.6f, 0.4f};
    struct Case
    {
        double speed;
        double life;
        double wantLife;
        float want[3];
    };
    const Case cases[] = {
        {10.0, -10.0, -10.0, {0.8f, 0.6f, 0.4f}}, // rolling at 10 m/s: nothing
        {4.0, -10.0, -10.25, {0.4f, 0.3f, 0.0f}}, // past 10.1 s
        {4.0, -15.3, -15.55, {0.0f, 0.0f, 0.0f}}, // past 15.4 s
        {0.0, -16.0, -16.0, {0.8f, 0.6f, 0.4f}},  // long gone: nothing more
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.life);
        Move(0.0, -c.speed);
        hd.mEngineLife = c.life;
        std::copy(smoke, smoke + 3, hd.mFailureSmoke);
        hd.UpdateEngineState();
        EXPECT_DOUBLE_EQ(c.wantLife, hd.mEngineLife);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(c.want[i], hd.mFailureSmoke[i]) << i;
    }
}

TEST_F(EngineState, PressuresFollowTheEngineSpeedAndFallWhenHot)
{
    HD& hd = Car();
    hd.mEngineLife = 0.0;
    hd.mEngineSpeed = 500.0;
    struct Case
    {
        double water;
        double oil;
        double waterShare;
        double oilShare;
    };
    // Above 373.16 K the share is the sine of pi/2 x 373.16 / T, which is 1 at that temperature
    // and about 0.994 at 400 K.
    const Case cases[] = {
        {373.16, 373.16, 1.0, 1.0},
        {400.0, 400.0, std::sin(std::numbers::pi * 373.16 / 800.0), std::sin(std::numbers::pi * 373.16 / 800.0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.water);
        hd.mWaterTemp = c.water;
        hd.mOilTemp = c.oil;
        // From zero, one update shows the rate of rise alone: the step time times 4 of the full
        // value for the water and times 2 for the oil.
        hd.mWaterPressure = hd.mOilPressure = 0.0;
        hd.UpdateEngineState();
        EXPECT_NEAR(500.0 * 0.301625 * c.waterShare * hd.mStepTime * 4.0, hd.mWaterPressure, 1e-9);
        EXPECT_NEAR(500.0 * 0.5358549222797928 * c.oilShare * hd.mStepTime * 2.0, hd.mOilPressure, 1e-9);
    }
}

TEST_F(EngineState, TheOilHeatsTheWaterAndTheRadiatorCoolsIt)
{
    HD& hd = Car();
    hd.mEngineLife = 0.0;
    qorv::gWeather.mConditions.ambientTemp = 20.0f;
    hd.mOilWaterTransfer[0] = 0.01;
    hd.mRadiatorCooling = 0.001;
    hd.mOilTemp = 380.0;
    hd.mWaterTemp = 350.0;
    hd.mEngineSpeed = 0.0;
    // The radiator's cooling grows with the car's speed, so the car must be moving for it to show.
    Move(0.0, -40.0);
    hd.UpdateEngineState();
    const double toWater = 0.01 * 30.0;
    EXPECT_NEAR(380.0 - toWater * hd.mStepTime, hd.mOilTemp, 1e-9);
    // Both flows use the temperatures from before the step. The oil gives 0.01 x 30 = 0.3 a
    // second, and the radiator takes 40 x 0.001 x 56.84, about 2.27, against air at 20 degrees, or
    // 293.16 K. The water therefore cools by about 1.97 a second.
    EXPECT_NEAR(350.0 + (toWater + 40.0 * 0.001 * (293.16 - 350.0)) * hd.mStepTime, hd.mWaterTemp, 1e-9);
}

TEST_F(EngineState, SettingTheLifeToZeroBlowsTheEngine)
{
    HD& hd = Car();
    // Shows that the table has torque to lose; without this the zeros checked at the end would
    // prove nothing.
    bool pulls = false;
    for (int32_t i = 0; i < hd.mTorqueTable.Count(); ++i)
        pulls = pulls || hd.mTorqueTable.Extra(i) != 0.0;
    EXPECT_TRUE(pulls);
    hd.mEngineExtraWear = 0.3;
    // A positive life leaves the extra wear alone; zero clears it and empties the torque table, as
    // a failure in the update does.
    hd.SetEngineLife(5.0);
    EXPECT_EQ(0.3, hd.mEngineExtraWear);
    hd.SetEngineLife(0.0);
    EXPECT_EQ(0.0, hd.mEngineExtraWear);
    ASSERT_GT(hd.mTorqueTable.Count(), 1);
    for (int32_t i = 0; i < hd.mTorqueTable.Count(); ++i)
        EXPECT_EQ(0.0, hd.mTorqueTable.Extra(i));
}

} // namespace
