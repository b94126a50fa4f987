// The chassis' contact and suspension forces on the sample car: body points without ground,
// the scrape report, a detached suspension side, the wetness without a waypoint and the
// out-of-fuel push.
#include "DetailedCar.h"
#include "app/effects/Weather.h"
#include "app/slots/DynMan.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using qorv::gHDVehicle;
using qorv::HDVehicle;
using qorv::W_FL;
using qorv::W_FR;
using qorv::W_MAX;

class WheelForces : public test::DetailedCar
{
protected:
    void SetUp() override
    {
        DetailedCar::SetUp();
        mWeather = qorv::gWeather.mConditions;
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
    }
    void TearDown() override
    {
        qorv::gHTree.Clear();
        qorv::gWeather.mConditions = mWeather;
        qorv::gOutOfFuelPushEnabled = 0;
        mSlot->mVehicle.mSound.ClearScrape();
        DetailedCar::TearDown();
    }

    // Sparking concrete at height y under the whole car.
    static void Concrete(float y)
    {
        test::TrackSurface surface;
        surface.AddGrid(
            -20.0f, -20.0f, 20.0f, 20.0f, 10, 10, [y](float, float) { return y; }, "CONCRETE");
        surface.Build();
    }

    qorv::WeatherConditions mWeather;
};

TEST_F(WheelForces, APointWithoutGroundKeepsItsClearanceAndPushesNothing)
{
    HDVehicle& hd = gHDVehicle;
    qorv::gHTree.Clear();
    for (double& c : hd.mUndertrayClearance)
        c = 0.123;
    hd.mSystem.ClearForces();
    hd.UpdateWheelForces();
    for (double c : hd.mUndertrayClearance)
        EXPECT_EQ(0.123, c);
    EXPECT_EQ(Vector3d{}, hd.mBody->mForce);
    for (const qorv::HDWheel& w : hd.mWheel)
        EXPECT_EQ(0.0, w.mTireLoad);
}

TEST_F(WheelForces, AScrapeIsReportedOnlyWhenHarderThanAnyBeforeItThisFrame)
{
    HDVehicle& hd = gHDVehicle;
    // The ground 1 cm above the front-left point, the car sliding sideways.
    const double pointY = hd.mUndertray[0].y;
    Concrete(static_cast<float>(pointY + 0.01));
    hd.mBody->mVel = {3.0, 0.0, 0.0};
    qorv::VehSound& sound = mSlot->mVehicle.mSound;
    hd.mSystem.ClearForces();
    hd.UpdateWheelForces();
    const double first = hd.mScrapeForce;
    EXPECT_GT(first, 0.0);
    EXPECT_GT(hd.mBody->mForce.y, 0.0);
    EXPECT_GT(sound.mScrapeVolume, 0.0f);
    EXPECT_NEAR(0.53f, sound.mScrapePitch, 1e-6f);
    // Raised by half a centimetre the scrape is lighter: not reported again.
    const float reported = sound.mScrapeVolume;
    const double lift[3] = {0.0, 0.005, 0.0};
    hd.Translate(lift);
    hd.mSystem.ClearForces();
    hd.UpdateWheelForces();
    EXPECT_EQ(first, hd.mScrapeForce);
    EXPECT_EQ(reported, sound.mScrapeVolume);
    // After the frame's clear (the player's car's frame drive) any scrape is reported again.
    const auto control = mSlot->mVehicle.mControl;
    mSlot->mVehicle.mControl = qorv::CONTROL_PLAYER;
    mSlot->mVehicle.UpdateFrame(0.0f);
    mSlot->mVehicle.mControl = control;
    EXPECT_EQ(0.0, hd.mScrapeForce);
    sound.ClearScrape();
    hd.UpdateWheelForces();
    EXPECT_GT(hd.mScrapeForce, 0.0);
    EXPECT_LT(hd.mScrapeForce, first);
    EXPECT_GT(sound.mScrapeVolume, 0.0f);
}

TEST_F(WheelForces, ADetachedFrontSideStopsTheFrontBarAndHeaveSpring)
{
    HDVehicle& hd = gHDVehicle;
    hd.mFrontAntiRoll = 20000.0;
    hd.mHeaveSprings = true;
    hd.mHeaveFront.mSpringRate = 30000.0;
    // Roll the car a little so the bar has something to do.
    hd.mWheel[W_FL].mSpindle->mPos.y += 0.01;
    hd.mSystem.ClearForces();
    hd.UpdateSuspension();
    const qorv::HDWheel& fr = hd.mWheel[W_FR];
    const double alone = fr.mSpring.Force(fr.mSuspensionDeflection, fr.mSuspensionSpeed);
    EXPECT_GT(std::fabs(fr.mSuspensionForce - alone), 1.0);
    hd.mWheel[W_FL].mSuspensionDetached = true;
    hd.mSystem.ClearForces();
    hd.UpdateSuspension();
    EXPECT_DOUBLE_EQ(alone, fr.mSuspensionForce);
}

TEST_F(WheelForces, WithoutAWaypointTheWheelsTakeTheTracksMeanWetness)
{
    qorv::gWeather.mConditions.onPathWetness = 0.2f;
    qorv::gWeather.mConditions.offPathWetness = 0.6f;
    gHDVehicle.UpdateSurfaceGrip();
    for (const qorv::HDWheel& w : gHDVehicle.mWheel)
    {
        EXPECT_NEAR(0.4, w.mSurfaceWetness, 1e-6);
        EXPECT_EQ(1.0, w.mGrooveGrip);
    }
    qorv::gWeather.mConditions.offPathWetness = 0.2f;
    gHDVehicle.UpdateSurfaceGrip();
    EXPECT_NEAR(0.2, gHDVehicle.mWheel[0].mSurfaceWetness, 1e-6);
}

TEST_F(WheelForces, AnOutOfFuelCarIsPushedOnlyBelowEightMetresPerSecond)
{
    HDVehicle& hd = gHDVehicle;
    qorv::gOutOfFuelPushEnabled = 1;
    hd.mFuel = 0.0;
    hd.mThrottle = 1.0;
    hd.mGear = 1;
    const struct
    {
        double speed;
        double push; // along -z, forward
    } cases[] = {{0.0, 750.0}, {4.0, 375.0}, {8.0, 0.0}, {12.0, 0.0}};
    for (const auto& c : cases)
    {
        hd.mBody->mVel = {0.0, 0.0, -c.speed};
        hd.mSystem.ClearForces();
        hd.ApplyOutOfFuelPush();
        EXPECT_NEAR(-c.push, hd.mBody->mForce.z, 1e-9) << c.speed;
    }
    // In reverse it pushes backwards; without the game's switch not at all.
    hd.mGear = -1;
    hd.mBody->mVel = {};
    hd.mSystem.ClearForces();
    hd.ApplyOutOfFuelPush();
    EXPECT_NEAR(750.0, hd.mBody->mForce.z, 1e-9);
    qorv::gOutOfFuelPushEnabled = 0;
    hd.mSystem.ClearForces();
    hd.ApplyOutOfFuelPush();
    EXPECT_EQ(0.0, hd.mBody->mForce.z);
}

} // namespace
