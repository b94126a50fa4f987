// The driver's head on the sample car: set up at the car's eyepoint and settled there, thrown
// forward when the car brakes, and a car whose head file is missing or holds no springs, which
// keeps its head at the eyepoint with one trace line and no search.
#include "DetailedCar.h"
#include "app/dynamics/SubstepLoop.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using qorv::gHDVehicle;
using qorv::gPlrFile;
using qorv::HDVehicle;

constexpr float kEyepoint[3] = {0.38f, 0.62f, -0.30f};

class DriverHead : public test::DetailedCar
{
protected:
    void SetUp() override
    {
        DetailedCar::SetUp();
        mPhysics = gPlrFile.GRAPHIC_head_physics.Get();
        mRotation = gPlrFile.GRAPHIC_head_rotation.Get();
        gPlrFile.GRAPHIC_head_physics.Set(1.0f);
        gPlrFile.GRAPHIC_head_rotation.Set(1.0f);
        mHeadFile = mDir.Write("Standard.HED", test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) +
                                                                   "/content/GameData/shared/Standard.HED"));
    }
    void TearDown() override
    {
        qorv::gHTree.Clear();
        gPlrFile.GRAPHIC_head_physics.Set(mPhysics);
        gPlrFile.GRAPHIC_head_rotation.Set(mRotation);
        DetailedCar::TearDown();
    }

    // The sample car with the head file given, standing on flat ground with its brakes on.
    void Place(const std::string& headFile)
    {
        test::TrackSurface::Flat().Build();
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        HDVehicle& hd = gHDVehicle;
        ASSERT_NE(nullptr, hd.mDriverHead);
        mSlot->mVehicle.mGraphics.mEyeOffset = {1.0f, 1.0f, 1.0f};
        hd.SetupHead(headFile.c_str(), kEyepoint);
        const qorv::HDWheel& fl = hd.mWheel[qorv::W_FL];
        const double lift[3] = {0.0, fl.mRadius - fl.mWheel->mPos.y, 0.0};
        hd.Translate(lift);
        for (qorv::HDWheel& wheel : hd.mWheel)
            wheel.mBrakeTorque = 1500.0;
    }

    void Run(double seconds)
    {
        HDVehicle& hd = gHDVehicle;
        for (int32_t s = 0; s < static_cast<int32_t>(std::lround(seconds / hd.mStepTime)); ++s)
        {
            const double end = hd.mSimTime + hd.mStepTime;
            qorv::RunSubsteps(hd, hd.mSimTime, hd.mStepTime, false);
            hd.mSimTime = end;
        }
    }

    static Vector3d HeadPose()
    {
        float position[3];
        float rotation[3];
        gHDVehicle.GetHeadPose(position, rotation);
        return {position[0], position[1], position[2]};
    }

    // Where the car puts the driver's eyes, in the world.
    static Vector3d Eyepoint()
    {
        const HDVehicle& hd = gHDVehicle;
        const Vector3d local = hd.mGraphicsOffset + Vector3d{kEyepoint[0], kEyepoint[1], kEyepoint[2]};
        Vector3d world;
        Matrix3d::TransformPoint(hd.mBody->mOri, hd.mBody->mPos, local, world);
        return world;
    }

    std::string mHeadFile;
    float mPhysics = 0.0f;
    float mRotation = 0.0f;
};

TEST_F(DriverHead, SetUpAtTheEyepointItRidesWithTheCarAndIsThrownForwardUnderBraking)
{
    Place(mHeadFile);
    HDVehicle& hd = gHDVehicle;
    ASSERT_EQ(3u, hd.mHeadModel.mSprings.size());
    EXPECT_LT((hd.mDriverHead->mPos - Eyepoint()).Length(), 1e-9);
    EXPECT_EQ(0.0f, mSlot->mVehicle.mGraphics.mEyeOffset.x);

    Run(1.0);
    // Standing on its brakes the car has settled on its springs and the head with it.
    EXPECT_LT(HeadPose().Length(), 0.002);

    for (int32_t b = 0; b < hd.mSystem.mNumBodies; ++b)
        hd.mSystem.mBody[b].mVel.z = -20.0;
    for (qorv::HDWheel& wheel : hd.mWheel)
    {
        wheel.mSpin = -20.0 / wheel.mLoadedRadius;
        wheel.mBrakeTorque = 3000.0;
    }
    hd.SyncWheelBodies();
    Run(0.3);
    // Forward is -z: the head leans towards the windscreen, within the file's limit.
    const Vector3d braking = HeadPose();
    EXPECT_LT(braking.z, -0.003);
    EXPECT_GE(braking.z, hd.mHeadModel.mMinPos.z);
    EXPECT_TRUE(hd.mDriverHead->mPos.IsFinite());

    // The cockpit view goes with the head: the player's frame moves the car's eye by it.
    qorv::Vehicle& car = mSlot->mVehicle;
    const auto control = car.mControl;
    car.mControl = qorv::CONTROL_PLAYER;
    car.UpdateFrame(0.0f);
    car.mControl = control;
    const Vector3d pose = HeadPose();
    EXPECT_FLOAT_EQ(car.mGraphics.mEyeOffset.x, static_cast<float>(pose.x));
    EXPECT_FLOAT_EQ(car.mGraphics.mEyeOffset.y, static_cast<float>(pose.y));
    EXPECT_FLOAT_EQ(car.mGraphics.mEyeOffset.z, static_cast<float>(pose.z));
}

TEST_F(DriverHead, AMissingFileOrOneWithoutSpringsKeepsTheHeadAtTheEyepoint)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    const std::string noSprings = mDir.Write("Bare.HED", "HeadMass=6.0\nSpring=STIFF\n");
    struct Case
    {
        std::string file;
        const char* trace;
    };
    const Case cases[] = {
        {mDir.Path() + "/Missing.HED", "could not be read"},
        {"", "could not be read"},
        {noSprings, "has no springs"},
    };
    for (const Case& c : cases)
    {
        test::TraceCapture::Take();
        Place(c.file);
        const std::string trace = test::TraceCapture::Take();
        EXPECT_NE(std::string::npos, trace.find(c.trace)) << c.file;
        EXPECT_EQ(trace.find("Head file"), trace.rfind("Head file")) << "one line for " << c.file;
        EXPECT_LT((gHDVehicle.mDriverHead->mPos - Eyepoint()).Length(), 1e-9);
        Run(0.5);
        EXPECT_EQ(0.0, HeadPose().Length());
    }
    EXPECT_EQ(0u, mBoxes.Count());
}

} // namespace
