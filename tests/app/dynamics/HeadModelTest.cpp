// The driver's head model on bodies of its own: the head file read back key by key, the three
// spring laws with their free travel, the resting search that leaves the head exactly at its
// reference pose, the pose the cockpit view reads with its options and limits, and a head
// whose springs cannot hold it.
#include "app/dynamics/HeadModel.h"

#include "app/player/PlayerFile.h"
#include "engine/physics/Matrix3d.h"
#include "engine/physics/RigidBody.h"
#include "support/BoxProbe.h"
#include "support/ExpectNear.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using namespace qorv;
using test::ExpectNear;

constexpr double kDeg = 0.017453292519943295;

std::string SampleHeadFile()
{
    return test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/shared/Standard.HED");
}

class HeadModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mPhysics = gPlrFile.GRAPHIC_head_physics.Get();
        mRotation = gPlrFile.GRAPHIC_head_rotation.Get();
        mChassis.Init("body", 1100.0, {400.0, 1500.0, 1300.0});
        // Off the origin and turned about the vertical, as a car stands on the grid.
        mChassis.mPos = {12.0, 0.4, -30.0};
        mChassis.SetOrientationAndSpin(Matrix3d::FromEuler({0.0, 0.7, 0.0}), {});
        mHead.Init("driver_head", 5.0, {0.025, 0.025, 0.025});
        mHead.UpdateInverseInertia();
    }
    void TearDown() override
    {
        gPlrFile.GRAPHIC_head_physics.Set(mPhysics);
        gPlrFile.GRAPHIC_head_rotation.Set(mRotation);
    }

    // Loads text as the head file, the head placed at its reference.
    bool Load(const std::string& text, const Vector3d& ref = {0.37, 0.6, -0.3})
    {
        const std::string path = mDir.Write("Head.HED", text);
        Matrix3d::TransformPoint(mChassis.mOri, mChassis.mPos, ref, mHead.mPos);
        mHead.SetOrientationAndSpin(mChassis.mOri, {});
        return mModel.Load(&mHead, path.c_str(), ref, {});
    }

    // The head alone stepped for seconds on its springs, the chassis held.
    void Run(double seconds)
    {
        const double h = 1.0 / 400.0;
        for (int32_t i = 0; i < static_cast<int32_t>(seconds / h); ++i)
        {
            for (int32_t half = 0; half < 2; ++half)
            {
                mHead.mForce = {0.0, mHead.mMass * -9.81, 0.0};
                mHead.mTorque = {};
                mModel.ApplyForces(&mChassis);
                if (half == 0)
                    mHead.StoreAndIntegrate(h * 0.5);
            }
            mHead.GetStepFraction(h);
        }
    }

    Vector3d Pose(bool clamp = false, Vector3d* angles = nullptr) const
    {
        Vector3d pos;
        Vector3d turn;
        mModel.GetPose(&mChassis, pos, turn, clamp);
        if (angles != nullptr)
            *angles = turn;
        return pos;
    }

    test::TempDir mDir;
    RigidBody mChassis;
    RigidBody mHead;
    HeadModel mModel;
    float mPhysics = 0.0f;
    float mRotation = 0.0f;
};

TEST_F(HeadModelTest, TheGoldenFileReadsKeyByKey)
{
    const Vector3d ref{0.36, 0.6, -0.32};
    const std::string path = std::string(CHICANE_FIXTURES_DIR) + "/app/dynamics/Golden.HED";
    ASSERT_TRUE(mModel.Load(&mHead, path.c_str(), ref, {}));
    EXPECT_EQ(&mHead, mModel.mHead);
    EXPECT_DOUBLE_EQ(5.5, mHead.mMass);
    EXPECT_DOUBLE_EQ(0.01, mHead.mInertia.r);
    ExpectNear({-0.04, -0.03, -0.05}, mModel.mMinPos, 0.0);
    ExpectNear({0.04, 0.02, 0.05}, mModel.mMaxPos, 0.0);
    ExpectNear({-10.0 * kDeg, -20.0 * kDeg, -30.0 * kDeg}, mModel.mMinOri, 1e-15);
    ExpectNear({10.0 * kDeg, 20.0 * kDeg, 30.0 * kDeg}, mModel.mMaxOri, 1e-15);

    // The parameters before the first spring set nothing; "ELASTIC" adds none, so its
    // free travel lands on the spring before it.
    ASSERT_EQ(3u, mModel.mSprings.size());
    const HeadSpring& sliding = mModel.mSprings[0];
    EXPECT_EQ(HST_SLIDING, sliding.mType);
    ExpectNear({0.0, 0.0, 1.0}, sliding.mSlideDir, 0.0);
    ExpectNear({0.0, 0.02, 0.11}, sliding.mHeadPoint, 0.0);
    ExpectNear(ref + Vector3d{0.0, 0.02, 0.13}, sliding.mCarPoint, 1e-15);
    EXPECT_DOUBLE_EQ(0.02, sliding.mCollLen);
    EXPECT_DOUBLE_EQ(2000.0, sliding.mRate);
    EXPECT_DOUBLE_EQ(60.0, sliding.mDamping);
    const HeadSpring& normal = mModel.mSprings[1];
    EXPECT_EQ(HST_NORMAL, normal.mType);
    ExpectNear(ref + Vector3d{0.0, -0.12, 0.0}, normal.mCarPoint, 1e-15);
    EXPECT_DOUBLE_EQ(0.01, normal.mCollLen);
    EXPECT_DOUBLE_EQ(8000.0, normal.mRate);
    const HeadSpring& free = mModel.mSprings[2];
    EXPECT_EQ(HST_FREEDAMPING, free.mType);
    EXPECT_DOUBLE_EQ(45.0, free.mDamping);
    ExpectNear({1.0, 0.0, 0.0}, free.mSlideDir, 0.0);

    // A new load starts from nothing.
    EXPECT_FALSE(mModel.Load(&mHead, (mDir.Path() + "/None.HED").c_str(), ref, {}));
    EXPECT_TRUE(mModel.mSprings.empty());
    ExpectNear({}, mModel.mMaxPos, 0.0);
}

TEST_F(HeadModelTest, ValuesTheBodyCannotTakeAreLeftOut)
{
    // The physical model's mass and moments stay; a mass of 0 is no mass given, a negative
    // moment is no head's.
    ASSERT_TRUE(Load("HeadMass=0.0\nHeadInertia=(0.1,-0.1,0.1)\n"));
    EXPECT_DOUBLE_EQ(5.0, mHead.mMass);
    EXPECT_DOUBLE_EQ(0.025, mHead.mInertia.q);
    EXPECT_NE(std::string::npos, mModel.mRefusal.find(": HeadInertia=(0.1,-0.1,0.1) is outside"))
        << mModel.mRefusal;
    // Nor are values no head has: a head of 1e-12 kg or 1e6 kg, moments of 1e-12 or 1e9. The
    // first names the file, key and value.
    struct Case
    {
        const char* text;
        const char* refusal;
    };
    for (const Case& c : {Case{"HeadMass=1e-12\nHeadInertia=(0.1,1e-12,0.1)\n", "HeadMass=1e-12 is outside"},
                          Case{"HeadInertia=(1e9,0.1,0.1)\nHeadMass=1e6\n", "HeadInertia=(1e+09,0.1,0.1)"}})
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Load(c.text));
        EXPECT_DOUBLE_EQ(5.0, mHead.mMass);
        EXPECT_DOUBLE_EQ(0.025, mHead.mInertia.p);
        EXPECT_DOUBLE_EQ(0.025, mHead.mInertia.q);
        EXPECT_NE(std::string::npos, mModel.mRefusal.find(std::string("Head.HED: ") + c.refusal))
            << mModel.mRefusal;
    }
    // A heavy helmet is a head.
    ASSERT_TRUE(Load("HeadMass=7.5\nHeadInertia=(0.05,0.04,0.05)\n"));
    EXPECT_DOUBLE_EQ(7.5, mHead.mMass);
    EXPECT_DOUBLE_EQ(0.04, mHead.mInertia.q);
    EXPECT_EQ("", mModel.mRefusal);
}

// Head point and car point on the same spot of a head at the chassis: the head is then
// moved by dz along the car's z axis and given a speed along it.
TEST_F(HeadModelTest, AContactSpringActsBeyondItsFreeTravelAndNeverPulls)
{
    HeadSpring spring;
    spring.mType = HST_SLIDING;
    spring.mSlideDir = {0.0, 0.0, 1.0};
    spring.mCollLen = 0.02;
    spring.mRate = 1000.0;
    spring.mDamping = 100.0;
    mChassis.mPos = {};
    mChassis.SetOrientationAndSpin(Matrix3d{}, {});
    struct Case
    {
        double dz; // head displacement along +z; the extension is -dz
        double vz; // head speed along +z
        double force;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0},    {0.019, 0.0, 0.0},  {-0.019, 0.0, 0.0},  {-0.019, -5.0, 0.0},
        {-0.03, 0.0, 30.0}, {0.03, 0.0, -30.0}, {-0.03, -0.1, 40.0}, // moving further out
        {-0.03, 0.2, 10.0}, {-0.03, 0.5, 0.0}, // coming back faster than the spring pushes
        {0.03, -1.0, 0.0},
    };
    for (const Case& c : cases)
    {
        mHead.mPos = {0.0, 0.0, c.dz};
        mHead.mVel = {0.0, 0.0, c.vz};
        Vector3d offset;
        const Vector3d f = HeadModel::SpringForce(spring, mHead, mChassis, offset);
        EXPECT_NEAR(c.force, f.z, 1e-9) << c.dz << " " << c.vz;
        EXPECT_EQ(0.0, f.x);
    }
    // Over a sweep of places and speeds the force never points away from the car point.
    for (double dz = -0.06; dz <= 0.06; dz += 0.0025)
    {
        for (double vz = -3.0; vz <= 3.0; vz += 0.25)
        {
            mHead.mPos = {0.0, 0.0, dz};
            mHead.mVel = {0.0, 0.0, vz};
            Vector3d offset;
            const Vector3d f = HeadModel::SpringForce(spring, mHead, mChassis, offset);
            EXPECT_LE(f.z * dz, 0.0) << dz << " " << vz;
            if (std::fabs(dz) < 0.02)
            {
                EXPECT_EQ(0.0, f.z);
            }
        }
    }
}

TEST_F(HeadModelTest, NormalAndFreeDampingSpringsPullAlongTheirLine)
{
    mChassis.mPos = {};
    mChassis.SetOrientationAndSpin(Matrix3d{}, {});
    HeadSpring spring;
    spring.mRate = 1000.0;
    spring.mDamping = 50.0;
    spring.mCarPoint = {0.0, 0.1, 0.0};
    mHead.mPos = {0.0, 0.0, 0.0};
    // Sideways speed: a normal spring damps along its line only, free damping everywhere.
    mHead.mVel = {1.0, 0.0, 0.0};
    Vector3d offset;
    spring.mType = HST_NORMAL;
    ExpectNear({0.0, 100.0, 0.0}, HeadModel::SpringForce(spring, mHead, mChassis, offset), 1e-9);
    spring.mType = HST_FREEDAMPING;
    ExpectNear({-50.0, 100.0, 0.0}, HeadModel::SpringForce(spring, mHead, mChassis, offset), 1e-9);
    // The head point is taken on the turned head, the car point on the chassis.
    spring.mHeadPoint = {0.0, 0.0, -0.1};
    mHead.mVel = {};
    mHead.SetOrientationAndSpin(Matrix3d::FromEuler({0.0, 1.5707963267948966, 0.0}), {});
    const Vector3d f = HeadModel::SpringForce(spring, mHead, mChassis, offset);
    ExpectNear({-0.1, 0.0, 0.0}, offset, 1e-12);
    ExpectNear({100.0, 100.0, 0.0}, f, 1e-9);
}

TEST_F(HeadModelTest, WithBothViewOptionsAtOneTheHeadRestsExactlyAtTheEyepoint)
{
    gPlrFile.GRAPHIC_head_physics.Set(1.0f);
    gPlrFile.GRAPHIC_head_rotation.Set(1.0f);
    const Vector3d ref{0.37, 0.6, -0.3};
    ASSERT_TRUE(Load(SampleHeadFile(), ref));
    ASSERT_EQ(3u, mModel.mSprings.size());
    EXPECT_DOUBLE_EQ(6.0, mHead.mMass);
    ASSERT_TRUE(mModel.FindRestingPosition(&mChassis));

    Vector3d expected;
    Matrix3d::TransformPoint(mChassis.mOri, mChassis.mPos, ref, expected);
    ExpectNear(expected, mHead.mPos, 1e-12);
    Vector3d angles;
    ExpectNear({}, Pose(false, &angles), 1e-12);
    ExpectNear({}, angles, 1e-12);
    // Left on its springs the head stays there.
    Run(2.0);
    ExpectNear({}, Pose(false, &angles), 1e-7);
    ExpectNear({}, angles, 1e-7);
}

TEST_F(HeadModelTest, TheRestingPlaceDoesNotDependOnTheViewOptions)
{
    gPlrFile.GRAPHIC_head_physics.Set(0.75f);
    gPlrFile.GRAPHIC_head_rotation.Set(0.5f);
    ASSERT_TRUE(Load(SampleHeadFile()));
    ASSERT_TRUE(mModel.FindRestingPosition(&mChassis));
    Run(2.0);
    gPlrFile.GRAPHIC_head_physics.Set(1.0f);
    ExpectNear({}, Pose(), 1e-7);
}

TEST_F(HeadModelTest, TheViewOptionsScaleThePoseAndTheLimitsHoldIt)
{
    ASSERT_TRUE(Load(SampleHeadFile()));
    ASSERT_TRUE(mModel.FindRestingPosition(&mChassis));
    // The head thrown 2 cm forward (-z) and 10 cm to the left (+x), turned 20 degrees.
    const Vector3d shift{0.1, 0.0, -0.02};
    mHead.mPos = mHead.mPos + mChassis.mOri.Transform(shift);
    mHead.SetOrientationAndSpin(mChassis.mOri * Matrix3d::FromEuler({0.0, 20.0 * kDeg, 0.0}), {});
    struct Case
    {
        float physics;
        float rotation;
        bool clamp;
        Vector3d pos;
        double yaw;
    };
    const Case cases[] = {
        {1.0f, 1.0f, false, shift, 20.0 * kDeg},
        {0.5f, 1.0f, false, shift * 0.5, 10.0 * kDeg},
        {1.0f, 0.0f, false, shift, 0.0},
        {0.0f, 1.0f, false, {}, 0.0},
        {1.0f, 1.0f, true, {0.05, 0.0, -0.02}, 10.0 * kDeg},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GRAPHIC_head_physics.Set(c.physics);
        gPlrFile.GRAPHIC_head_rotation.Set(c.rotation);
        Vector3d angles;
        ExpectNear(c.pos, Pose(c.clamp, &angles), 1e-9);
        EXPECT_NEAR(c.yaw, angles.y, 1e-9) << c.physics << " " << c.rotation;
    }
}

TEST_F(HeadModelTest, AHeadWithoutSpringsStaysAtItsReferenceWithoutASearch)
{
    gPlrFile.GRAPHIC_head_physics.Set(1.0f);
    ASSERT_TRUE(Load("HeadMass=6.0\nSpring=STIFF\nSpringParams=(1000.0,10.0)\n"));
    EXPECT_FALSE(mModel.IsActive());
    const Vector3d start = mHead.mPos;
    EXPECT_FALSE(mModel.FindRestingPosition(&mChassis));
    ExpectNear(start, mHead.mPos, 0.0);
    // Its weight is taken off while the car drives, and the view sees the reference pose.
    Run(1.0);
    ExpectNear(start, mHead.mPos, 0.0);
    mHead.mPos.y -= 0.5;
    ExpectNear({}, Pose(), 0.0);
}

TEST_F(HeadModelTest, SpringsThatCannotHoldTheHeadNeverSettle)
{
    gPlrFile.GRAPHIC_head_physics.Set(1.0f);
    // A spring across the car alone: nothing holds the head up.
    ASSERT_TRUE(Load("Spring=SLIDING\nSpringDir=(1.0,0.0,0.0)\nSpringParams=(1000.0,50.0)\n"));
    test::BoxProbe probe;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mModel.FindRestingPosition(&mChassis));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, probe.Count());
    EXPECT_NE(said.find(".HED\": the head's springs cannot hold it at rest"), std::string::npos) << said;
    // The head is put back at the eyepoint and the springs are let go.
    EXPECT_TRUE(mModel.mSprings.empty());
    Vector3d expected;
    Matrix3d::TransformPoint(mChassis.mOri, mChassis.mPos, mModel.mRefPos, expected);
    ExpectNear(expected, mHead.mPos, 1e-12);
    ExpectNear({}, mHead.mVel, 0.0);
}

} // namespace
