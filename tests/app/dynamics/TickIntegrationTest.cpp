/*
 * Drives the detailed car through its global vehicle object and checks what one call of its step
 * does: the step length and constraint gains, free fall as one assembly, catching up with the
 * clock, being left alone at odd time scales, and putting bad states back. Free-fall cases bind
 * the bare model with no ground under it, while the allocation and bad-value tests build the full
 * car and lay flat ground at its front left tyre. Vehicle, clock, options and height tree are
 * globals shared between cases, so most cases bind or build afresh, and the ground tests clear the
 * tree when done.
 */
#include "DetailedCar.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"

#include "app/dynamics/SubstepLoop.h"
#include "engine/physics/ConstraintGains.h"
#include "engine/physics/ModelErrorFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

namespace
{

using qorv::gHDVehicle;
using qorv::W_FL;
using qorv::W_MAX;

class TickIntegration : public test::DetailedCar
{
protected:
    // The sample car bound, without instancing: the model file's own pose and masses.
    void BindSample(const char* file, double stepTime = 1.0 / 400.0)
    {
        gHDVehicle.Clear();
        gHDVehicle.mSlot = mSlot;
        ASSERT_EQ(0, gHDVehicle.BindPhysicalModel(SampleModel(file).c_str(), mDir.Path().c_str()));
        gHDVehicle.mStepTime = stepTime;
        gHDVehicle.mSimTime = 0.0;
    }

    // The largest gap of any joint and error of any bar.
    static double LargestError()
    {
        // Each joint or bar is measured by taking its attachment offset on both bodies into world
        // space. A joint's two points should coincide, so its whole distance is error. A bar's
        // should lie a rest length apart: ends 0.502 apart on a rest length of 0.5 give 0.002, and
        // the absolute value counts stretch and squeeze alike.
        const MultibodySystem& system = gHDVehicle.mSystem;
        double worst = 0.0;
        for (int32_t j = 0; j < system.mNumJoints; ++j)
        {
            const Joint& joint = system.mJoint[j];
            const Vector3d a = joint.mPosBody->mPos + joint.mPosBody->ToWorld(joint.mPosHalf->mOffset);
            const Vector3d b = joint.mNegBody->mPos + joint.mNegBody->ToWorld(joint.mNegHalf->mOffset);
            worst = std::max(worst, (a - b).Length());
        }
        for (int32_t i = 0; i < system.mNumBars; ++i)
        {
            const Bar& bar = system.mBar[i];
            const Vector3d a = bar.mPosBody->mPos + bar.mPosBody->ToWorld(bar.mPosHalf->mOffset);
            const Vector3d b = bar.mNegBody->mPos + bar.mNegBody->ToWorld(bar.mNegHalf->mOffset);
            worst = std::max(worst, std::fabs((a - b).Length() - bar.mPosHalf->mRestLength));
        }
        return worst;
    }
};

TEST_F(TickIntegration, TheSetUpChoosesTheStepLengthAndTheGains)
{
    // The gains have the critically damped form w * w and 2 * w, with w = 320 at 400 steps a
    // second and 160 at 200. Step times w is 0.8 in both cases, so a changed step length needs
    // both gains changed with it.
    struct Case
    {
        int32_t halfRate;
        double step;
        double posGain;
        double velGain;
    };
    for (const Case& c :
         {Case{0, 1.0 / 400.0, 320.0 * 320.0, 640.0}, Case{1, 1.0 / 200.0, 160.0 * 160.0, 320.0}})
    {
        SCOPED_TRACE(c.halfRate);
        qorv::gPlrFile.DRIVEAIDS_half_rate.Set(c.halfRate);
        gHDVehicle.SetupClock();
        EXPECT_DOUBLE_EQ(c.step, gHDVehicle.mStepTime);
        EXPECT_DOUBLE_EQ(c.posGain, gConstraintPosGain);
        EXPECT_DOUBLE_EQ(c.velGain, gConstraintVelGain);
    }
}

TEST_F(TickIntegration, TheCarFallsAsOneAssembly)
{
    for (const char* file : {"AW_34.SP", "AW_12.SP"})
    {
        SCOPED_TRACE(file);
        BindSample(file);
        // The height tolerance used below is tight enough to tell integrators apart: over one
        // second a plain first-order position update would be off by 9.81 / 800 = 0.0123, more
        // than the 0.01 allowed.
        const double startY = gHDVehicle.mBody->mPos.y;
        // Times come from the tick number rather than a running sum, so rounding does not build up
        // and the last call is given exactly 1.0.
        for (int tick = 1; tick <= 400; ++tick)
            gHDVehicle.Step(tick / 400.0);
        EXPECT_DOUBLE_EQ(1.0, gHDVehicle.mSimTime);
        // Free fall for a second, every body together.
        EXPECT_NEAR(startY - 0.5 * 9.81, gHDVehicle.mBody->mPos.y, 0.01);
        EXPECT_NEAR(-9.81, gHDVehicle.mBody->mVel.y, 0.01);
        EXPECT_LT(LargestError(), 1e-3);
    }
}

TEST_F(TickIntegration, EachCallTakesTheWholeStepsSinceTheLast)
{
    BindSample("AW_34.SP");
    // One step, then two after the all-vehicle tick, then a gap that is not made up.
    struct Case
    {
        double time;
        double speed; // chassis fall speed after the call
    };
    // Fall speed counts the steps taken, as each adds g = 0.0245 m/s. The cases follow on from one
    // another without a new bind: 1 step, then 2 more for 3 in all. The last call is 47 steps late
    // yet adds only 2, giving 5, while the clock still jumps to the time asked for.
    const double g = 9.81 / 400.0;
    for (const Case& c : {Case{1.0 / 400.0, g}, Case{3.0 / 400.0, 3 * g}, Case{50.0 / 400.0, 5 * g}})
    {
        gHDVehicle.Step(c.time);
        EXPECT_NEAR(-c.speed, gHDVehicle.mBody->mVel.y, 1e-9);
        EXPECT_DOUBLE_EQ(c.time, gHDVehicle.mSimTime);
    }
}

TEST_F(TickIntegration, AFastOrSlowTimeScaleWithTheMenusShownLeavesTheModelAlone)
{
    BindSample("AW_34.SP");
    struct Case
    {
        double scale;
        bool menus;
        bool steps;
    };
    // Only the pairing of an odd scale with the menus holds the model back; the last two cases
    // each drop one half of it and must step.
    for (const Case& c :
         {Case{30.0, true, false}, Case{0.12, true, false}, Case{30.0, false, true}, Case{1.0, true, true}})
    {
        qorv::gSimClock.mTimeScale = c.scale;
        qorv::gOptions.SetMenuMode(c.menus);
        // Taken from the vehicle's own clock, which a refused call leaves where it was, so each
        // case asks for exactly one step.
        const double time = gHDVehicle.mSimTime + 1.0 / 400.0;
        const Vector3d before = gHDVehicle.mBody->mPos;
        gHDVehicle.Step(time);
        // Compared exactly, because the movement in one step from rest is only some hundredths of
        // a millimetre.
        EXPECT_EQ(c.steps, !(before == gHDVehicle.mBody->mPos)) << c.scale << " " << c.menus;
        EXPECT_EQ(c.steps, gHDVehicle.mSimTime == time);
    }
}

TEST_F(TickIntegration, ASpindleTurnedFarFromTheChassisIsPutBack)
{
    struct Case
    {
        const char* name;
        Vector3d turn; // rotation vector of the spindle against its rest
        bool snapped;
    };
    const double quarter = 1.5707963267948966;
    const double tilt = 0.5235987755982988;
    for (const Case& c : {Case{"turned 90 degrees about the vertical", {0.0, quarter, 0.0}, true},
                          Case{"tilted 30 degrees", {0.0, 0.0, tilt}, false}})
    {
        SCOPED_TRACE(c.name);
        BindSample("AW_34.SP");
        qorv::HDWheel& wheel = gHDVehicle.mWheel[W_FL];
        RigidBody& spindle = *wheel.mSpindle;
        wheel.mRestPoint = spindle.mPos;
        spindle.mPos += Vector3d{0.0, 0.05, 0.0};
        spindle.mOri.RotateByVector(c.turn);
        // The orientation was changed directly, so the inverse inertia is brought into line before
        // the step uses it.
        spindle.UpdateInverseInertia();
        gHDVehicle.Step(1.0 / 400.0);
        // The first column of the orientation is the spindle's own x axis in the world. Left as
        // turned, its x part is cos 90 = 0 or cos 30 = 0.87; only a spindle put back to its rest
        // exceeds 0.99.
        const Vector3d axle{spindle.mOri(0, 0), spindle.mOri(1, 0), spindle.mOri(2, 0)};
        EXPECT_EQ(c.snapped, axle.x > 0.99) << axle.x;
    }
}

TEST_F(TickIntegration, AWornDiscAsksForBrakesAtTheNextStop)
{
    struct Case
    {
        double share;
        bool asked;
    };
    for (const Case& c : {Case{0.34, false}, Case{0.33, true}, Case{0.1, true}})
    {
        BindSample("AW_34.SP");
        qorv::PitModel& pit = mSlot->mVehicle.mPitModel;
        // Emptied for each case, so that a request made in an earlier one cannot pass for this
        // one's.
        pit.mMod[9] = {};
        for (qorv::HDWheel& wheel : gHDVehicle.mWheel)
        {
            wheel.mBrakeFailThickness = 0.01;
            wheel.mBrakeNewThickness = 0.03;
            wheel.mBrakeThickness = 0.03;
        }
        // The share is of the wearable depth, 0.03 - 0.01 = 0.02: 0.34 leaves 0.0168 and asks for
        // nothing, 0.33 leaves 0.0166 and does. One worn disc is enough, the other wheels being
        // new.
        gHDVehicle.mWheel[2].mBrakeThickness = 0.01 + 0.02 * c.share;
        gHDVehicle.Step(1.0 / 400.0);
        EXPECT_EQ(c.asked ? 2 : 0, pit.mMod[9].number) << c.share;
    }
}

} // namespace

// Allocations counted through the sanitizer's allocator hooks (the tests run with the address
// sanitizer; without it the count cannot be taken and the test is skipped).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*))
    __attribute__((weak));

namespace
{

std::atomic<bool> sCounting{false};
std::atomic<int> sAllocations{0};

void CountAllocation(const volatile void*, size_t)
{
    // The hook sees allocations from the whole process, so the flag limits the count to the
    // measured steps. It must not allocate itself, or it would call itself again.
    if (sCounting.load())
        sAllocations.fetch_add(1);
}

void IgnoreFree(const volatile void*)
{
}

bool InstallAllocationCounter()
{
    // The weak symbol is null without the sanitizer, so it is tested before the call. The static
    // makes the installation happen once per process, however often this is asked.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    return installed;
}

TEST_F(TickIntegration, AStepAllocatesNothing)
{
    if (!InstallAllocationCounter())
        GTEST_SKIP() << "allocations can be counted only under the address sanitizer";
    for (const char* file : {"AW_34.SP", "AW_12.SP"})
    {
        ASSERT_EQ(0, Build(SampleModel(file)));
        // On the ground, every force stage acting.
        const qorv::HDWheel& fl = gHDVehicle.mWheel[qorv::W_FL];
        // The ground is laid at the wheel centre's height less the radius, just under the tyre as
        // built.
        test::TrackSurface::Flat(static_cast<float>(fl.mWheel->mPos.y - fl.mRadius)).Build();
        gHDVehicle.mSimTime = 0.0;
        gHDVehicle.Step(1.0 / 400.0); // the first step may warm what it likes
        sAllocations = 0;
        sCounting = true;
        for (int tick = 2; tick < 40; ++tick)
            gHDVehicle.Step(tick / 400.0);
        // Counting stops before the checks, whose own messages may allocate.
        sCounting = false;
        EXPECT_EQ(0, sAllocations.load()) << file;
        // Proves the tyre was carrying load, so the zero count covers ground contact and not just
        // a car in the air.
        EXPECT_GT(fl.mTireLoad, 0.0);
    }
    qorv::gHTree.Clear();
}

// A driveline fed a value that is not a number: the sub-step that turns the engine or a wheel
// speed into one is put back with the bodies, counted, and reported once.
TEST_F(TickIntegration, ASubstepWhoseSpeedsAreNotFiniteIsPutBackAndReportedOnce)
{
    struct Case
    {
        const char* name;
        void (*spoil)(qorv::HDVehicle&);
    };
    const Case cases[] = {
        {"throttle", [](qorv::HDVehicle& hd) { hd.mThrottle = std::nan(""); }},
        {"clutch", [](qorv::HDVehicle& hd) { hd.mClutch = std::nan(""); }},
        {"brake", [](qorv::HDVehicle& hd) { hd.mWheel[qorv::W_RL].mBrakeTorque = std::nan(""); }},
        {"engine speed", [](qorv::HDVehicle& hd) { hd.mPrevEngineSpeed = hd.mEngineSpeed = std::nan(""); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        qorv::HDVehicle& hd = gHDVehicle;
        const qorv::HDWheel& fl = hd.mWheel[qorv::W_FL];
        test::TrackSurface::Flat(static_cast<float>(fl.mWheel->mPos.y - fl.mRadius)).Build();
        hd.mIgnition = true;
        hd.mGear = 1;
        hd.mThrottle = 0.5;
        hd.mEngineSpeed = 300.0;
        // Here the bad value is in the saved state itself, so putting the state back cannot cure
        // it. This case skips the warm-up and the comparisons with the earlier state, and still
        // requires finite bodies and a single report.
        const bool spoilsTheStart = std::string(c.name) == "engine speed";
        if (!spoilsTheStart)
        {
            for (int32_t s = 0; s < 20; ++s)
                qorv::RunSubsteps(hd, hd.mSimTime, hd.mStepTime, false);
        }
        const Vector3d before = hd.mBody->mPos;
        const double engine = hd.mEngineSpeed;
        c.spoil(hd);
        for (int32_t s = 0; s < 20; ++s)
            qorv::RunSubsteps(hd, hd.mSimTime, hd.mStepTime, false);
        EXPECT_TRUE(hd.StepScalarsFinite() || spoilsTheStart);
        if (!spoilsTheStart)
        {
            // Exact equality is meant: after twenty failed calls the state must be the one from
            // before the spoiling, not merely near it.
            EXPECT_EQ(engine, hd.mEngineSpeed);
            EXPECT_EQ(before, hd.mBody->mPos);
        }
        EXPECT_TRUE(hd.mBody->IsStateFinite());
        // At least one failure for each of the twenty calls, against the single line expected in
        // the log.
        EXPECT_GE(hd.mSystem.GetFailedSteps(), 20);
        const std::string log = test::TempDir::Read(ModelErrorFilePath(mDir.Path()));
        size_t lines = 0;
        for (size_t at = log.find("Multibody step failed"); at != std::string::npos;
             at = log.find("Multibody step failed", at + 1))
            ++lines;
        EXPECT_EQ(1u, lines) << log;
        qorv::gHTree.Clear();
    }
}

} // namespace
