// The sample car driven on a scripted timeline of the player's controls over a long flat
// strip, every stage of its steps acting: the engine is started, the car launches from rest
// under launch control, the driver shifts up through all its gears and then brakes to a
// stop.
#include "app/audio/VehSoundType.h"
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/input/HWInput.h"
#include "app/slots/Slot.h"
#include "app/support/SlotCarFixture.h"
#include "app/support/TrackSurface.h"
#include "app/support/ScriptedDriving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using qorv::gHDVehicle;
using qorv::HDVehicle;

using DrivingTimeline = test::SlotCarFixture;

// From time on (s), these pedals and this state of "Shift Up".
struct Input
{
    double time;
    float throttle;
    float brake;
    bool shiftUp;
};

TEST_F(DrivingTimeline, TheSampleCarStartsLaunchesShiftsUpBrakesAndStops)
{
    ASSERT_EQ(0, gHDVehicle.Setup(mSlot));
    HDVehicle& hd = gHDVehicle;
    // A strip of asphalt 20 m wide and 200 m long under the tyres.
    const qorv::HDWheel& fl = hd.mWheel[qorv::W_FL];
    const float ground = static_cast<float>(fl.mWheel->mPos.y - fl.mRadius);
    test::TrackSurface strip;
    strip.AddGrid(-10.0f, -200.0f, 10.0f, 10.0f, 5, 105, [ground](float, float) { return ground; });
    strip.Build();

    // The player's aids: the gears are the driver's, the clutch automatic.
    std::fill(hd.mAidLevel, hd.mAidLevel + HDVehicle::kNumAids, 0);
    hd.mAidLevel[qorv::AID_AUTO_CLUTCH] = 1;
    // A quicker starter than the car's own, to keep the simulated time short.
    hd.mStarterTiming[0] = 0.3;
    hd.mStarterTiming[1] = 0.0;
    hd.mStarterTiming[2] = 0.2;
    ASSERT_EQ(6, hd.mNumGears);
    ASSERT_FALSE(hd.mIgnition);

    // Started at 0.1 s; first gear, then the throttle floored from rest; a gear up every half
    // second; the brakes from 4.1 s.
    const std::vector<Input> timeline = {
        {0.0, 0.0f, 0.0f, false},  {0.6, 0.0f, 0.0f, true},   {0.65, 0.0f, 0.0f, false},
        {0.8, 1.0f, 0.0f, false},  {1.8, 1.0f, 0.0f, true},   {1.85, 1.0f, 0.0f, false},
        {2.3, 1.0f, 0.0f, true},   {2.35, 1.0f, 0.0f, false}, {2.8, 1.0f, 0.0f, true},
        {2.85, 1.0f, 0.0f, false}, {3.3, 1.0f, 0.0f, true},   {3.35, 1.0f, 0.0f, false},
        {3.8, 1.0f, 0.0f, true},   {3.85, 1.0f, 0.0f, false}, {4.1, 0.0f, 1.0f, false},
    };
    const double startTime = 0.1;
    const double brakeTime = 4.1;
    const double end = 5.5;
    size_t next = 0;
    double t = 0.0;
    hd.mSimTime = 0.0;
    std::vector<int32_t> gears{hd.mGear};
    std::vector<int32_t> launchStates{hd.mLaunchState};
    double lowestRunning = 1e9;
    double speedAtBrakes = 0.0;
    double speedAtShift = 0.0;
    while (t < end)
    {
        while (next < timeline.size() && timeline[next].time <= t)
        {
            const Input& in = timeline[next++];
            qorv::DrivingControls driving = qorv::gHWInput.mDriving;
            driving.mThrottle = in.throttle;
            driving.mBrake = in.brake;
            test::SetDrivingInputs(driving);
            qorv::gHWInput.SetControl(qorv::CF_SHIFT_UP, in.shiftUp ? 1 : 0);
        }
        // The "Ignition" and "Starter" controls' handler.
        if (t < startTime && t + hd.mStepTime >= startTime)
        {
            hd.mIgnition = true;
            ASSERT_TRUE(hd.CanStartEngine());
            hd.StartEngine(false);
        }
        t += hd.mStepTime;
        hd.Step(t);
        ASSERT_TRUE(std::isfinite(hd.GetSpeed())) << t;
        if (hd.mGear != gears.back())
        {
            // Each gear engaged faster than the one before it.
            if (hd.mGear > 1)
            {
                EXPECT_GT(hd.GetSpeed(), speedAtShift + 0.5) << "gear " << hd.mGear;
                speedAtShift = hd.GetSpeed();
            }
            gears.push_back(hd.mGear);
        }
        if (hd.mLaunchState != launchStates.back())
            launchStates.push_back(hd.mLaunchState);
        if (t > 0.8)
            lowestRunning = std::min(lowestRunning, hd.mEngineSpeed);
        if (t <= brakeTime)
            speedAtBrakes = hd.GetSpeed();
    }

    // Started, and never stalled afterwards.
    EXPECT_TRUE(hd.mIgnition);
    EXPECT_GE(lowestRunning, hd.mIdleSpeed[0] * 0.9);
    // Launch control armed by the floored throttle in first, then active until the brakes.
    const std::vector<int32_t> wantLaunch = {HDVehicle::LAUNCH_OFF, HDVehicle::LAUNCH_ARMED,
                                             HDVehicle::LAUNCH_ACTIVE, HDVehicle::LAUNCH_OFF};
    EXPECT_EQ(wantLaunch, launchStates);
    EXPECT_NE(0, mSlot.mVehicle.mSound.GetRequest(qorv::VS_LAUNCH_CONTROL_TOGGLE).mRequested);
    // Up through every gear, each shift passing through neutral.
    const std::vector<int32_t> wantGears = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6};
    EXPECT_EQ(wantGears, gears);
    EXPECT_GT(speedAtBrakes, 9.0);
    // Stopped on its brakes, the engine still running with the clutch out.
    EXPECT_LT(hd.GetSpeed(), 0.05);
    EXPECT_GE(hd.mEngineSpeed, hd.mIdleSpeed[0] * 0.9);
    EXPECT_EQ(1.0, hd.mClutch);
}

} // namespace
