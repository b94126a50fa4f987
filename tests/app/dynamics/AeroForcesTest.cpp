// The air's forces on the sample car: nothing standing still, drag with the square of the
// speed, nothing from the diffuser and flares in reverse, a diffuser that would lift dropped,
// and no front wing force once the wing is off.
#include "DetailedCar.h"
#include "app/support/CarPieces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using qorv::AeroDirectional;
using qorv::gHDVehicle;
using qorv::HDVehicle;

class AeroForces : public test::DetailedCar
{
protected:
    void SetUp() override
    {
        DetailedCar::SetUp();
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        HDVehicle& hd = gHDVehicle;
        // Body drag 0.4 forward, lift 0.1 (down) forward, no heights in play.
        for (Vector3d& v : hd.mBodyAero.mForce)
            v = {};
        hd.mBodyDragBase = 0.4;
        hd.mBodyAero.mForce[AeroDirectional::NEG_Z] = {0.0, -0.1, 0.4};
        hd.mBodyAero.mForce[AeroDirectional::POS_Z] = {0.0, 0.0, -0.3};
        hd.mBodyDragHeightAvg = hd.mBodyDragHeightDiff = 0.0;
        hd.mFrontWingPresent = hd.mRearWingPresent = false;
        hd.mFender[0].mPresent = hd.mFender[1].mPresent = false;
        hd.mDiffuser.mPresent = false;
        mSlot->mVehicle.mWind = {};
    }

    // The chassis' force after the aerodynamic stage alone at velocity v (world, m/s).
    Vector3d ForceAt(const Vector3d& v)
    {
        HDVehicle& hd = gHDVehicle;
        hd.mBody->mVel = v;
        hd.mBody->SetAngularVelocity({});
        hd.mSystem.ClearForces();
        hd.UpdateAero();
        return hd.mBody->mForce;
    }
};

TEST_F(AeroForces, NothingStandingStillAndDragGrowsWithTheSquareOfSpeed)
{
    const Vector3d still = ForceAt({});
    EXPECT_EQ(Vector3d{}, still);
    EXPECT_EQ(Vector3d{}, gHDVehicle.mBody->mTorque);
    const Vector3d at10 = ForceAt({0.0, 0.0, -10.0});
    const Vector3d at20 = ForceAt({0.0, 0.0, -20.0});
    EXPECT_NEAR(40.0, at10.z, 1e-9);
    EXPECT_NEAR(4.0 * at10.z, at20.z, 1e-9);
    EXPECT_NEAR(-10.0, at10.y, 1e-9);
}

TEST_F(AeroForces, InReverseTheDiffuserAndFlaresGiveNothing)
{
    HDVehicle& hd = gHDVehicle;
    const Vector3d bodyOnly = ForceAt({0.0, 0.0, 10.0});
    EXPECT_NEAR(-30.0, bodyOnly.z, 1e-9);
    hd.mDiffuser.mPresent = true;
    hd.mDiffuser.mBase = -2.0;
    hd.mDiffuser.mMaxRearHeight = 1.0;
    hd.mDiffuser.mMaxRake = 1.0;
    hd.mFender[0].mPresent = true;
    hd.mFender[0].mLift = -0.5;
    hd.mFender[0].mDrag = 0.2;
    EXPECT_EQ(bodyOnly, ForceAt({0.0, 0.0, 10.0}));
    // Forward they press the car down.
    const Vector3d forward = ForceAt({0.0, 0.0, -10.0});
    EXPECT_NEAR(-10.0 - 200.0 - 50.0, forward.y, 1e-6);
}

TEST_F(AeroForces, ADiffuserThatWouldLiftIsDropped)
{
    HDVehicle& hd = gHDVehicle;
    const Vector3d bodyOnly = ForceAt({0.0, 0.0, -10.0});
    hd.mDiffuser.mPresent = true;
    hd.mDiffuser.mBase = 2.0;
    hd.mDiffuser.mMaxRearHeight = 1.0;
    hd.mDiffuser.mMaxRake = 1.0;
    EXPECT_EQ(bodyOnly, ForceAt({0.0, 0.0, -10.0}));
}

TEST_F(AeroForces, AWingOffTheCarGivesNoForce)
{
    HDVehicle& hd = gHDVehicle;
    const Vector3d bodyOnly = ForceAt({0.0, 0.0, -10.0});
    hd.mFrontWingPresent = true;
    for (Vector3d& v : hd.mFrontWingAero.mForce)
        v = {};
    hd.mFrontWingAero.mForce[AeroDirectional::NEG_Z].z = 0.05;
    hd.mFrontWingBaseLift = -0.8;
    hd.mFrontWingLiftPerHeight = 0.0;
    const Vector3d withWing = ForceAt({0.0, 0.0, -10.0});
    EXPECT_NEAR(bodyOnly.y - 80.0, withWing.y, 1e-6);
    qorv::VehGraphics& graphics = mSlot->mVehicle.mGraphics;
    const test::CarPieces frontWing(graphics, 0x1u);
    graphics.mFrontWing.attached = 0;
    EXPECT_EQ(bodyOnly, ForceAt({0.0, 0.0, -10.0}));
}

} // namespace
