// The simple engine and gearbox of a sample car, its brakes' temperatures, wear and failures.
#include "app/core/GameState.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/support/SampleCarFixture.h"
#include "engine/util/RandomTable.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qorv
{
namespace
{

class SimpleEngineTest : public test::SampleCarFixture
{
protected:
    void SetUp() override
    {
        SampleCarFixture::SetUp();
        SetUpCar(mCar, "AW_12.HDC");
    }
    void TearDown() override
    {
        // The phase is global and the failure tests change it, so it is put back for whatever test
        // runs next.
        gGameState.mPhase = GPHASE_BEFORE;
        SampleCarFixture::TearDown();
    }

    Vehicle mCar;
};

// One car goes through the whole sequence, so each step starts from the gear, timer and flags the
// step before it left. Moving a step changes what the later ones check.
TEST_F(SimpleEngineTest, GearRequests)
{
    Vehicle& car = mCar;
    car.mGear = 2;
    car.SelectGear(2);
    // The same gear again counts as a downshift: its sound, its delay, neutral meanwhile.
    EXPECT_EQ(0, car.mGear);
    EXPECT_EQ(2, car.mNextGear);
    EXPECT_FLOAT_EQ(car.mDownshiftDelay, car.mShiftTimer);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(0, car.mSound.GetRequest(VS_SHIFT_UP_1 + i).mRequested) << i;
    // Any of the three downshift sounds may be the one requested; the sum only demands that it is
    // exactly one.
    EXPECT_EQ(1, car.mSound.GetRequest(VS_SHIFT_DOWN_1).mRequested + car.mSound.GetRequest(VS_SHIFT_DOWN_2).mRequested +
                     car.mSound.GetRequest(VS_SHIFT_DOWN_3).mRequested);
    // A request during the shift is ignored; neutral is taken at once.
    car.SelectGear(3);
    EXPECT_EQ(2, car.mNextGear);
    car.SelectGear(0);
    EXPECT_EQ(0, car.mGear);
    EXPECT_EQ(0, car.mNextGear);
    EXPECT_EQ(0.0f, car.mShiftTimer);
    // First from neutral launches.
    car.SelectGear(1);
    EXPECT_EQ(1, car.mLaunching);
    EXPECT_FLOAT_EQ(car.mUpshiftDelay, car.mShiftTimer);
    // Outside the gearbox: reported and ignored.
    test::BoxProbe probe;
    // Ends the launch shift by hand. A running shift drops requests too, and would hide whether
    // the range check did its work.
    car.mShiftTimer = 0.0f;
    car.SelectGear(6);
    // The expected text quotes the asserted condition itself, so rewording that condition means
    // changing this line as well.
    EXPECT_EQ(test::AssertBoxText("(value >= (-1)) && (value <= mNumGears)"), probe.LastText());
    EXPECT_EQ(1, car.mNextGear);
    EXPECT_EQ(1, car.mLaunching);
    // A broken gearbox takes no requests.
    car.mGearboxFailed = 1;
    // The timer is still 0 and gear 3 is in range, so only the failed gearbox can be what blocks
    // this request.
    car.SelectGear(3);
    EXPECT_EQ(1, car.mNextGear);
}

TEST_F(SimpleEngineTest, SetVelocityChoosesTheGear)
{
    Vehicle& car = mCar;
    car.SetVelocity(Vector3{});
    EXPECT_EQ(0, car.mGear);
    EXPECT_EQ(car.mIdleSpeed, car.mEngineSpeed);
    // -2 lies below -1, the lowest gear SelectGear accepts, so it matches no real gear.
    EXPECT_EQ(-2, car.mAppliedGear);

    // At 40 m/s the engine may turn up to 0.8 of the rev limit: the lowest gear below it.
    car.SetVelocity(Vector3{0.0f, 0.0f, -40.0f});
    // Forward is -z, so forward spin is negative; the minus signs below turn it into a positive
    // engine speed.
    const float spin = car.mWheel[W_RL].mSpin;
    EXPECT_FLOAT_EQ(-40.0f / car.mWheel[W_RL].mRadius, spin);
    int32_t expected = car.mNumGears;
    // Counting down and overwriting leaves the lowest gear that stays under the limit, or the top
    // gear if none does.
    for (int32_t n = car.mNumGears; n >= 1; --n)
    {
        if (-(spin * car.mGearRatio[n]) < 0.8f * car.mRevLimit)
            expected = n;
    }
    EXPECT_EQ(expected, car.mGear);
    EXPECT_FLOAT_EQ(-(spin * car.mGearRatio[expected]), car.mEngineSpeed);
    EXPECT_LT(car.mEngineSpeed, 0.8f * car.mRevLimit);
    // The next gear down would reach the limit, which proves the choice is the lowest possible.
    // This needs a car that is in second or higher at 40 m/s.
    EXPECT_GE(-(spin * car.mGearRatio[expected - 1]), 0.8f * car.mRevLimit);
}

TEST_F(SimpleEngineTest, StarterAndInstantStart)
{
    Vehicle& car = mCar;
    // Pins the random table so that the starter's draw is known and the exact timer value can be
    // worked out below.
    gRandomTable.SetIndex(3);
    car.StartEngine(false);
    EXPECT_EQ(0.0f, car.mEngineSpeed);
    EXPECT_FLOAT_EQ(gRandomTable.SignedAt(3) * car.mStarterTimeRandom + car.mStarterSoundTime +
                        car.mStarterTimeBase,
                    car.mStarterTimer);
    // Under playback the starter is skipped: the engine is at idle at once, and the start time is
    // the car's update time.
    car.mControl = CONTROL_PLAYBACK;
    car.mUpdateTime = 12.0f;
    car.StartEngine(false);
    EXPECT_EQ(car.mIdleSpeed, car.mEngineSpeed);
    EXPECT_EQ(12.0f, car.mGraphics.mEngineStartTime);
}

TEST_F(SimpleEngineTest, ColdBrakesStayAtTheAirTemperature)
{
    Vehicle& car = mCar;
    gWeather.mConditions.ambientTemp = 20.0f;
    // 20 C is 293.16 K, so brakes and air are equally warm, and with no braking there is nothing
    // to gain or lose.
    for (VehicleWheel& wheel : car.mWheel)
        wheel.mBrakeTemp = 293.16f;
    car.UpdateBrakeTemperatures(0.125f);
    for (const VehicleWheel& wheel : car.mWheel)
        EXPECT_FLOAT_EQ(293.16f, wheel.mBrakeTemp);

    // A braking wheel heats its axle; both wheels of the axle share the temperature.
    car.mWheel[W_FL].mSpin = -100.0f;
    // Only the front left wheel gets spin and torque, so heat at the front right can come only
    // from sharing the axle, and the rear must stay as it was.
    car.mWheel[W_FL].mBrakeTorque = 2000.0f;
    car.UpdateBrakeTemperatures(0.125f);
    EXPECT_GT(car.mWheel[W_FL].mBrakeTemp, 293.16f);
    EXPECT_EQ(car.mWheel[W_FL].mBrakeTemp, car.mWheel[W_FR].mBrakeTemp);
    EXPECT_FLOAT_EQ(293.16f, car.mWheel[W_RL].mBrakeTemp);
}

TEST_F(SimpleEngineTest, FuelAndTyresWearDown)
{
    Vehicle& car = mCar;
    car.mVelocity = {0.0f, 0.0f, -30.0f};
    car.mEngineSpeed = 600.0f;
    car.mThrottle = 1.0f;
    const float fuel = car.mFuel;
    for (VehicleWheel& wheel : car.mWheel)
    {
        wheel.mLoad = 3000.0f;
        wheel.mGripUsage = 1.0f;
        wheel.mWearRate = 1e-4f;
    }
    car.UpdateWearAndFailures(1.0f);
    // 600 rad/s for 1 s at full throttle burns 600 times the consumption figure. The mass must
    // follow in the same call, or the car would keep the weight of burnt fuel.
    EXPECT_FLOAT_EQ(fuel - 600.0f * car.mFuelConsumption, car.mFuel);
    EXPECT_FLOAT_EQ(car.mBaseMass + car.mFuel * kFuelDensity + car.mWeightPenalty, car.mMass);
    EXPECT_LT(car.mWheel[W_FL].mWear, 1.0f);
    // Wear counts down from 1 and stops at a floor of 0.6875. That is 11/16, exact in binary, so a
    // plain equality holds.
    for (int32_t s = 0; s < 100; ++s)
        car.UpdateWearAndFailures(1.0f);
    for (const VehicleWheel& wheel : car.mWheel)
        EXPECT_EQ(0.6875f, wheel.mWear);
}

TEST_F(SimpleEngineTest, AnEngineFailureWaitsForLoad)
{
    Vehicle& car = mCar;
    gGameState.mPhase = GPHASE_GREEN;
    // Puts the other failures out of reach: taking 1 s from 1e30 does not even change the float.
    // Only the timer set next can run out.
    for (float& timer : car.mFailureTimer)
        timer = 1e30f;
    car.mFailureTimer[0] = 0.5f;
    // The 0.5 s timer runs out within this 1 s step, but at 0.4 of the rev limit the failure stays
    // pending: the timer rests at 0 and does not go negative or start again.
    car.mEngineSpeed = car.mRevLimit * 0.4f;
    car.UpdateWearAndFailures(1.0f);
    EXPECT_EQ(0.0f, car.mFailureTimer[0]);
    EXPECT_EQ(0, car.mFailureState);
    car.UpdateWearAndFailures(1.0f);
    EXPECT_EQ(0.0f, car.mFailureTimer[0]);

    // Under load it strikes: a warning that costs a tenth of the power, or the failure.
    const float power = car.mTorqueCurve.Point(10).b;
    car.mEngineSpeed = car.mRevLimit * 0.8f;
    car.UpdateWearAndFailures(1.0f);
    const float after = car.mTorqueCurve.Point(10).b;
    // The test does not fix which outcome is drawn, so it reads the state and checks the torque
    // that belongs to it.
    if (car.mFailureState == 2)
        EXPECT_EQ(0.0f, after);
    else
        EXPECT_FLOAT_EQ(power * 0.9f, after);
}

TEST_F(SimpleEngineTest, TheGearboxJamsUnderLoad)
{
    Vehicle& car = mCar;
    gGameState.mPhase = GPHASE_GREEN;
    for (float& timer : car.mFailureTimer)
        timer = 1e30f;
    car.mFailureTimer[2] = 0.5f;
    // Unlike the engine case above, 0.6 of the rev limit is enough load, so the jam comes in the
    // same step in which the timer runs out.
    car.mEngineSpeed = car.mRevLimit * 0.6f;
    car.UpdateWearAndFailures(1.0f);
    EXPECT_EQ(1, car.mGearboxFailed);
    EXPECT_EQ(1, car.mFailureState);
    // Before the start nothing fails.
    Vehicle other;
    SetUpCar(other, "AW_12.HDC");
    gGameState.mPhase = GPHASE_FORMATION;
    other.mFailureTimer[2] = 0.5f;
    other.mEngineSpeed = other.mRevLimit * 0.6f;
    other.UpdateWearAndFailures(1.0f);
    EXPECT_EQ(0, other.mGearboxFailed);
    // Still 0.5: before the start the timer is not even counted down, so no failure is stored up
    // for the green flag.
    EXPECT_EQ(0.5f, other.mFailureTimer[2]);
}

TEST_F(SimpleEngineTest, PerformanceLevelWithoutCalibrationChangesOnlyTheGrip)
{
    const int32_t saved = gPlrFile.GAMEOPT_ai_power_calibration.Get();
    Vehicle& car = mCar;
    gPlrFile.GAMEOPT_ai_power_calibration.Set(0);
    const float grip = car.mWheel[W_FL].mGrip;
    const float power = car.mTorqueCurve.Point(10).b;
    const float ratio = car.mGearRatio[3];
    const float fuel = car.mFuelConsumption;
    car.SetCheatLevel(1.1f);
    EXPECT_FLOAT_EQ(grip * 1.1f, car.mWheel[W_FL].mGrip);
    EXPECT_EQ(power, car.mTorqueCurve.Point(10).b);
    EXPECT_EQ(ratio, car.mGearRatio[3]);
    EXPECT_EQ(fuel, car.mFuelConsumption);
    // The level is stored even though only the grip changed; the next call scales from it.
    EXPECT_EQ(1.1f, car.mCheatLevel);

    gPlrFile.GAMEOPT_ai_power_calibration.Set(7);
    const TorquePoint point = car.mTorqueCurve.Point(10);
    car.SetCheatLevel(0.55f);
    // The new level over the current one, 0.55 / 1.1, since changes are relative. Full-throttle
    // torque a + b then scales by 0.5^0.45, about 0.73, with a itself unchanged; the gear ratio
    // grows by about 1.21 and fuel use falls to about 0.84.
    const float q = 0.5f;
    EXPECT_NEAR((point.a + point.b) * std::pow(q, 0.45f) - point.a, car.mTorqueCurve.Point(10).b, 1e-3f);
    EXPECT_NEAR(ratio / std::pow(q, 0.27f), car.mGearRatio[3], 1e-4f);
    EXPECT_NEAR(fuel * std::pow(q, 0.25f), car.mFuelConsumption, 1e-9f);
    // The option is global. EXPECT checks carry on after a failure, so this line is still reached;
    // an ASSERT above it could leave the option changed.
    gPlrFile.GAMEOPT_ai_power_calibration.Set(saved);
}

TEST(TorqueCurve, HoldsItsEndSegmentsBeyondTheTable)
{
    TorqueCurve curve;
    // A curve with no points yet gives 0 torque.
    EXPECT_EQ(0.0f, curve.Evaluate(100.0f, 1.0f, true));
    curve.Allocate(3);
    curve.Point(0) = {-10.0f, 100.0f};
    curve.Point(1) = {-20.0f, 200.0f};
    curve.Point(2) = {-40.0f, 240.0f};
    // Points are 32 rad/s apart, so 16 is halfway between the first two: a = -15, b = 150, and at
    // half throttle -15 + 75 = 60.
    EXPECT_FLOAT_EQ(-15.0f + 0.5f * 150.0f, curve.Evaluate(16.0f, 0.5f, true));
    EXPECT_FLOAT_EQ(-15.0f, curve.mLastA);
    EXPECT_FLOAT_EQ(150.0f, curve.mLastB);
    // Past the last point the last segment goes on; below 0 the first.
    EXPECT_FLOAT_EQ(-60.0f + 280.0f, curve.Evaluate(96.0f, 1.0f));
    // 96 is one step past the last point: a = -40 - 20, b = 240 + 40. Likewise -32 is one step
    // before the first: a = -10 + 10, b = 100 - 100.
    EXPECT_FLOAT_EQ(0.0f + 0.0f, curve.Evaluate(-32.0f, 1.0f));
    // A speed that is no number reads no point outside the table.
    EXPECT_TRUE(std::isnan(curve.Evaluate(std::nanf(""), 1.0f)));
}

} // namespace
} // namespace qorv
