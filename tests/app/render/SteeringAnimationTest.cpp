// The driver at the wheel: steering motions set from the steering, the shifting arm and its
// blend times, the feet on the pedals (left-foot braking included), the view modes, the head's
// roll, and drivers whose files or options leave parts out.
#include "app/render/SteeringAnimation.h"
#include "app/animation/AnimationLoader.h"
#include "app/animation/TwoLinkIKSolver.h"
#include "app/player/PlayerFile.h"
#include "app/render/Presentation.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/RaceField.h"
#include "app/support/SkinnedActors.h"
#include "app/support/TrackSceneOnDevice.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qorv
{
namespace
{

std::unique_ptr<AnimationActor> DriverRig(const char* name)
{
    auto rig = std::make_unique<AnimationActor>(name);
    ActorNode* root = rig->AddNode("Bip01", nullptr, {});
    // The drivers' instances hold a mesh of one vertex at the origin.
    test::GiveSkinnedMesh(*root, std::vector<Vector3>{{}});
    rig->AddNode(kDriverBoneNames[DB_HEAD], root, {0.0f, 0.7f, 0.0f});
    for (int32_t side = 0; side < 2; ++side)
    {
        const float x = side == 0 ? 0.2f : -0.2f;
        const int32_t arm = side == 0 ? DB_R_UPPERARM : DB_L_UPPERARM;
        ActorNode* upper = rig->AddNode(kDriverBoneNames[arm], root, {x, 0.5f, 0.0f});
        ActorNode* fore = rig->AddNode(kDriverBoneNames[arm + 1], upper, {0.0f, -0.3f, 0.0f});
        rig->AddNode(kDriverBoneNames[arm + 2], fore, {0.0f, -0.3f, 0.0f});
        const int32_t leg = side == 0 ? DB_R_THIGH : DB_L_THIGH;
        ActorNode* thigh = rig->AddNode(kDriverBoneNames[leg], root, {x * 0.5f, 0.0f, 0.0f});
        ActorNode* calf = rig->AddNode(kDriverBoneNames[leg + 1], thigh, {0.0f, 0.0f, -0.45f});
        rig->AddNode(kDriverBoneNames[leg + 2], calf, {0.0f, -0.2f, -0.2f});
    }
    return rig;
}

class SteeringAnimationTest : public test::TrackSceneOnDevice
{
protected:
    void SetUp() override
    {
        TrackSceneOnDevice::SetUp();
        gRandomTable.Init(5u);
        AnimationLoader::RegisterSkeleton("FPDriver_A.lma", [] { return DriverRig("FP"); });
        AnimationLoader::RegisterSkeleton("ExtDriver_A.lma", [] { return DriverRig("EXT"); });
        for (const char* motion : {"FPDriverRHD_M03.lma", "ExtDriver_M03.lma"})
            AnimationLoader::RegisterMotion(motion, SkeletalMotion(motion, 2.0f));
        for (const char* motion : {"FPDriver-ShiftL_M.lma", "ExtDriver-ShiftL_M.lma"})
            AnimationLoader::RegisterMotion(motion, SkeletalMotion(motion, 1.0f));
        mField = std::make_unique<test::RaceField>(1);
        gDynMan.SetPlayerSlot(0);
        mCar = Create("CAR");
        mFirstPerson = Child("FPDRIVER", 1);
        mBody = Child("EXTDRIVERBODY", 1);
        mHead = Child("EXTDRIVERHEAD", 1);
        mSetup.steeringWheelType = 3;
        mSetup.shiftStick = {-0.3f, 0.1f, 0.2f};
    }
    void TearDown() override
    {
        mDriver.reset();
        mField.reset();
        gPlrFile.GRAPHIC_driver_animations.Set(1);
        TrackSceneOnDevice::TearDown();
    }
    zelkInstance* Child(const char* name, int32_t meshes)
    {
        zelkInstance* child = Create(name);
        for (int32_t i = 0; i < meshes; ++i)
        {
            auto mesh = std::make_unique<zelkMesh>();
            mesh->AddVertex(0.0f, 0.0f, 0.0f);
            child->AddMesh(std::move(mesh));
        }
        mCar->AttachChild(child);
        return child;
    }
    SteeringAnimation& Load()
    {
        mDriver = std::make_unique<SteeringAnimation>();
        mDriver->Init(mCar, mSetup, gDynMan.PSlot(0), true);
        return *mDriver;
    }

    std::unique_ptr<test::RaceField> mField;
    std::unique_ptr<SteeringAnimation> mDriver;
    DriverSetup mSetup;
    zelkInstance* mCar = nullptr;
    zelkInstance* mFirstPerson = nullptr;
    zelkInstance* mBody = nullptr;
    zelkInstance* mHead = nullptr;
};

TEST_F(SteeringAnimationTest, SteeringSetsTheMotionTimeOfTheDriverShown)
{
    SteeringAnimation& driver = Load();
    ASSERT_NE(nullptr, driver.mFirst.steeringPlay);
    ASSERT_NE(nullptr, driver.mExternal.steeringPlay);
    EXPECT_DOUBLE_EQ(1.0, driver.mFirst.steeringPlay->mCurrentTime); // straight at start
    const struct
    {
        int32_t mode;
        float steering;
        double first;
        double external;
    } cases[] = {{1, -1.0f, 0.0, 1.0}, {1, 0.0f, 1.0, 1.0}, {1, 1.0f, 2.0, 1.0}, {0, -1.0f, 2.0, 0.0},
                 {0, 1.0f, 2.0, 2.0},  {2, 0.0f, 2.0, 2.0}};
    for (const auto& c : cases)
    {
        driver.SetMode(c.mode);
        driver.SetSteering(c.steering);
        EXPECT_DOUBLE_EQ(c.first, driver.mFirst.steeringPlay->mCurrentTime) << c.mode << " " << c.steering;
        EXPECT_DOUBLE_EQ(c.external, driver.mExternal.steeringPlay->mCurrentTime) << c.mode << " " << c.steering;
    }
    // A paused steering motion keeps its time through updates.
    driver.mFirst.actor->mActive = true;
    driver.mFirst.actor->UpdateSkeleton(0.5f);
    EXPECT_DOUBLE_EQ(2.0, driver.mFirst.steeringPlay->mCurrentTime);
}

TEST_F(SteeringAnimationTest, ModesShowOneDriverAndEnableItsActor)
{
    SteeringAnimation& driver = Load();
    const struct
    {
        int32_t mode;
        bool first;
        bool external;
    } modes[] = {{0, false, true}, {1, true, false}, {2, false, false}, {3, false, false}};
    for (const auto& m : modes)
    {
        driver.SetMode(m.mode);
        EXPECT_EQ(m.first, mFirstPerson->IsVisible()) << m.mode;
        EXPECT_EQ(m.first, driver.mFirst.actor->mActive) << m.mode;
        EXPECT_EQ(m.external, mBody->IsVisible()) << m.mode;
        EXPECT_EQ(m.external, mHead->IsVisible()) << m.mode;
        EXPECT_EQ(m.external, driver.mExternal.actor->mActive) << m.mode;
    }
    driver.SetMode(7); // only stored
    EXPECT_EQ(7, driver.mMode);
    EXPECT_FALSE(mFirstPerson->IsVisible());
}

// The blends are the presentation's draws: the simulation's random sequence stays where it
// was through the shifts and their ends, so a race repeats from its seed whatever is drawn.
TEST_F(SteeringAnimationTest, ShiftingTakesItsBlendTimesFromThePresentationsTableAndResetStopsIt)
{
    SteeringAnimation& driver = Load();
    ASSERT_NE(nullptr, driver.mArmSolver);
    driver.SetSteering(0.5f);
    gPresentationTable.SetIndex(40);
    gRandomTable.SetIndex(7);
    driver.Shift();
    EXPECT_FLOAT_EQ(gPresentationTable.UniformAt(40) * 0.05f, driver.mShiftTimer);
    ASSERT_NE(nullptr, driver.mFirst.shiftPlay);
    ASSERT_NE(nullptr, driver.mExternal.shiftPlay);
    const float blendIn = 0.5f * 0.1f + gPresentationTable.UniformAt(41) * 0.05f + 0.2f;
    EXPECT_FLOAT_EQ(blendIn, driver.mFirst.shiftPlay->mInfo.mBlendIn);
    EXPECT_FLOAT_EQ(blendIn, driver.mExternal.shiftPlay->mInfo.mBlendIn);
    EXPECT_FLOAT_EQ(0.5f * 0.15f + gPresentationTable.UniformAt(42) * 0.05f + 0.3f,
                    driver.mExternal.shiftPlay->mInfo.mBlendOut);
    EXPECT_EQ(1, driver.mExternal.shiftPlay->mMaxLoops);
    EXPECT_TRUE(driver.mArmSolver->IsEnabled());
    // The steering motion plays on under the shift.
    EXPECT_TRUE(driver.mFirst.actor->GetMotionSystem().IsPlaying(driver.mFirst.steeringPlay));

    driver.Reset();
    EXPECT_EQ(nullptr, driver.mFirst.shiftPlay);
    EXPECT_EQ(1, driver.mFirst.actor->GetMotionSystem().GetNumEntries());
    EXPECT_EQ(1, driver.mExternal.actor->GetMotionSystem().GetNumEntries());
    EXPECT_DOUBLE_EQ(1.0, driver.mFirst.steeringPlay->mCurrentTime);
    driver.Update(0.1f); // the arm lets go once the shift has gone
    EXPECT_FALSE(driver.mArmSolver->IsEnabled());

    // The first-person shift stops itself after 0.3 s.
    driver.Shift();
    for (int i = 0; i < 5; ++i)
        driver.Update(0.1f);
    EXPECT_EQ(nullptr, driver.mFirst.shiftPlay);
    EXPECT_EQ(7, gRandomTable.Index());
}

TEST_F(SteeringAnimationTest, ACarWithoutAStickPositionHasNoArmAndNoExternalShift)
{
    mSetup.shiftStick = {};
    SteeringAnimation& driver = Load();
    EXPECT_EQ(nullptr, driver.mArmSolver);
    EXPECT_EQ(nullptr, driver.mFirst.shift);
    EXPECT_EQ(nullptr, driver.mExternal.shift);
    driver.Shift();
    EXPECT_EQ(nullptr, driver.mExternal.shiftPlay);
}

TEST_F(SteeringAnimationTest, TheFeetFollowThePedalsWithLeftFootBraking)
{
    SteeringAnimation& driver = Load();
    const Vector3 accelerator{-0.58f, -0.02f, -0.78f};
    const Vector3 clutch{-0.28f, -0.02f, -0.78f};
    EXPECT_NEAR(accelerator.z, driver.mAccelerator.z, 1e-6f);
    // Inputs step by step: throttle, brake -> which pedals, left-foot braking, presses.
    const struct
    {
        float throttle;
        float brake;
        int32_t state;
        bool leftFootBraking;
        float rightPress;
        float leftPress;
    } steps[] = {
        {1.0f, 0.0f, 2, false, 0.6f, 0.0f},  // flat out
        {1.0f, 0.5f, 2, true, 0.6f, 0.3f},   // braking on the throttle: the left foot
        {0.0f, 0.5f, 2, true, 0.0f, 0.3f},   // throttle released: the left foot stays
        {0.0f, 0.0f, 2, false, 0.0f, 0.0f},  // brake released
        {0.0f, 0.5f, 1, false, 0.3f, 0.0f},  // braking alone: the right foot
        {0.8f, 0.0f, 2, false, 0.48f, 0.0f}, // back on the throttle
        {0.4f, 0.6f, 1, false, 0.36f, 0.0f}, // a lift into braking: the right foot
    };
    for (const auto& s : steps)
    {
        driver.SetThrottle(s.throttle);
        driver.SetBrake(s.brake);
        driver.Update(0.0f);
        EXPECT_EQ(s.state, driver.mPedalState) << s.throttle << " " << s.brake;
        EXPECT_EQ(s.leftFootBraking, driver.mLeftFootBraking != 0) << s.throttle << " " << s.brake;
        EXPECT_FLOAT_EQ(s.rightPress, driver.mRightPress) << s.throttle << " " << s.brake;
        EXPECT_FLOAT_EQ(s.leftPress, driver.mLeftPress) << s.throttle << " " << s.brake;
        EXPECT_FLOAT_EQ(s.rightPress * 0.05f, driver.mRightDepth);
        EXPECT_FLOAT_EQ(s.leftPress * 0.03f, driver.mLeftDepth);
    }
    // The right foot is on its way to the brake (0.1 m across): at most dt a frame, then on it.
    EXPECT_NEAR(accelerator.x, driver.mRightFootAt.x, 1e-6f);
    driver.Update(0.05f);
    EXPECT_NEAR(accelerator.x + 0.05f, driver.mRightFootAt.x, 1e-5f);
    driver.Update(0.05f);
    driver.Update(0.05f);
    EXPECT_FLOAT_EQ(driver.mBrakePedal.x - 0.02f, driver.mRightFootAt.x);
    EXPECT_NEAR(clutch.x, driver.mLeftFootAt.x, 1e-6f);
}

TEST_F(SteeringAnimationTest, TheHeadRollsUnderItsOwnInstance)
{
    SteeringAnimation& driver = Load();
    ASSERT_NE(nullptr, driver.mHeadRoll);
    EXPECT_EQ(driver.mHeadRoll, mHead->GetParent());
    EXPECT_EQ(mBody, driver.mHeadRoll->GetParent());
    driver.SetHeadRoll(0.2f);
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    mHead->GetOrientation(&a, &b, &c);
    EXPECT_FLOAT_EQ(-0.2f, c);
}

TEST_F(SteeringAnimationTest, OptionsAndBrokenFilesLeavePartsOut)
{
    // "Driver Animations" off: the external driver keeps one pose and never moves.
    gPlrFile.GRAPHIC_driver_animations.Set(0);
    SteeringAnimation& still = Load();
    EXPECT_EQ(nullptr, still.mExternal.actor);
    still.SetMode(0);
    still.SetSteering(1.0f); // nothing to move
    mDriver.reset();
    gPlrFile.GRAPHIC_driver_animations.Set(1);

    // The first-person driver's mesh is handed to the device again with its materials, as
    // read with the car: only the device's buffers of it are released. Released whole, it lost
    // them and was never drawn.
    zelkMaterial* suit = gMaterialLibrary.GetMaterial("SUIT");
    zelkMesh* firstMesh = mScene->FindInstance("FPDRIVER", mCar)->GetMesh(0);
    zelkMeshSection* section = firstMesh->AddSection(suit);
    section->flags |= ZELK_SECTION_MATERIAL_BOUND;
    SteeringAnimation& drawn = Load();
    ASSERT_NE(nullptr, drawn.mFirstPerson);
    EXPECT_EQ(suit, section->material);
    EXPECT_NE(0u, section->flags & ZELK_SECTION_MATERIAL_BOUND);
    mDriver.reset();

    // A first-person driver of two meshes is refused and its instance destroyed.
    mScene->FindInstance("FPDRIVER", mCar)->AddMesh(std::make_unique<zelkMesh>());
    SteeringAnimation& refused = Load();
    EXPECT_EQ(nullptr, refused.mFirstPerson);
    EXPECT_EQ(nullptr, refused.mFirst.actor);
    EXPECT_EQ(nullptr, mScene->FindInstance("FPDRIVER", mCar));
    EXPECT_NE(nullptr, refused.mExternal.actor);
}

} // namespace
} // namespace qorv
