// What other subsystems hand a car's graphics and read back: steering (averaged for computer
// cars), wheel poses, the eye view with the head's turn, the mirror's viewpoint and corners,
// and what the driver and the windscreen are handed.
#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/render/VehGraphics.h"
#include "app/slots/Slot.h"
#include "engine/util/Rotation.h"
#include "support/NullDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qorv
{
namespace
{

constexpr int32_t kOpsSlot = 9;
constexpr float kPi = 3.14159265f;

class VehGraphicsOpsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedControl = Car().mVehicle.GetControl();
        G().SetOwner(&Car());
        G().Release();
    }

    void TearDown() override
    {
        G().Release();
        Car().mVehicle.SetControl(mSavedControl, false);
        gPlrFile.GRAPHIC_moving_rearview.Set(3);
        gPlrFile.GRAPHIC_rearview_width.Set(70.0f);
        gPlrFile.GRAPHIC_rearview_height.Set(15.0f);
    }

    static Slot& Car() { return gSlots[kOpsSlot]; }
    static VehGraphics& G() { return Car().mVehicle.mGraphics; }

    // A car turned a quarter about y, standing at (10, 0, 20), its eye and mirror ahead.
    static void PlaceCar(int32_t control, int32_t viewMode)
    {
        Car().mVehicle.SetControl(control, false);
        const Vector3 angles{0.0f, kPi / 2.0f, 0.0f};
        G().SetTransform({10.0f, 0.0f, 20.0f}, angles, EulerToMatrix(angles));
        G().mEyepoint = {0.4f, 1.0f, 0.0f};
        G().mMirrorPos = {0.0f, 1.1f, -0.8f};
        G().mViewMode = viewMode;
    }

    int32_t mSavedControl = CONTROL_NONE;
};

TEST_F(VehGraphicsOpsTest, SteeringIsClampedAndAveragedForComputerCars)
{
    Car().mVehicle.SetControl(CONTROL_PLAYER, false);
    G().SetSteering(1.7f);
    EXPECT_EQ(G().mSteering, 1.0f);
    G().SetSteering(-3.0f);
    EXPECT_EQ(G().mSteering, -1.0f);

    // After loading the filter holds zeros and the window is 6.
    Car().mVehicle.SetControl(CONTROL_AI, false);
    G().Init("", 0, 0, false);
    G().SetSteering(1.0f);
    EXPECT_FLOAT_EQ(G().mSteering, 1.0f / 6.0f);
}

TEST_F(VehGraphicsOpsTest, TheDriverAndTheWindscreenFollowTheCarsInputs)
{
    Car().mVehicle.SetControl(CONTROL_PLAYER, false);
    G().mDriver = std::make_unique<SteeringAnimation>();
    G().mWindscreen = std::make_unique<Windscreen>(&Car().mVehicle);
    G().SetSteering(0.5f);
    EXPECT_FLOAT_EQ(0.5f, G().mDriver->mSteering);
    G().SetThrottle(1.0f);
    G().SetBrake(0.5f);
    EXPECT_FLOAT_EQ(0.6f, G().mDriver->mThrottle);
    EXPECT_FLOAT_EQ(0.3f, G().mDriver->mBrake);
    G().SetViewMode(2, true);
    EXPECT_EQ(G().mViewMode, G().mDriver->mMode);
    // A screen without its "RAINSCREEN" takes no crack.
    EXPECT_FALSE(G().AddWindscreenCrack());
    G().Release();
    EXPECT_EQ(nullptr, G().mDriver);
    EXPECT_EQ(nullptr, G().mWindscreen);
}

// The effects read the screen's bounds and hand it their spray; a car without a windscreen
// leaves the caller's bounds alone and takes the spray without harm.
TEST_F(VehGraphicsOpsTest, TheWindscreensBoundsAndSprayPassThroughTheCar)
{
    Vector3 low{7.0f, 7.0f, 7.0f};
    Vector3 high{8.0f, 8.0f, 8.0f};
    G().GetWindscreenBounds(low, high);
    G().SetWindscreenSpray(0.5f);
    EXPECT_EQ(low.x, 7.0f);
    EXPECT_EQ(high.z, 8.0f);

    G().mWindscreen = std::make_unique<Windscreen>(&Car().mVehicle);
    const float bounds[6] = {-0.6f, 0.9f, 0.3f, 0.6f, 1.2f, 0.7f};
    std::copy(bounds, bounds + 6, G().mWindscreen->mBounds);
    G().GetWindscreenBounds(low, high);
    EXPECT_EQ(low.x, -0.6f);
    EXPECT_EQ(low.y, 0.9f);
    EXPECT_EQ(low.z, 0.3f);
    EXPECT_EQ(high.x, 0.6f);
    EXPECT_EQ(high.y, 1.2f);
    EXPECT_EQ(high.z, 0.7f);
    G().SetWindscreenSpray(0.25f);
    EXPECT_EQ(G().mWindscreen->mSprayAmount, 0.25f);
}

TEST_F(VehGraphicsOpsTest, AnUnchangedSteerKeepsTheSpindleAndStillSpinsTheTyre)
{
    G().InitWheelPose(W_FL, {0.7f, 0.3f, -1.2f}, 0.0f, 0.1f, 0.02f);
    G().SetWheelPose(W_FL, 0.32f, 0.5f, 0.0f);
    const Matrix3 spindle = G().mWheel[W_FL].spindle.rot;
    const Matrix3 tyre = G().mWheel[W_FL].tire.rot;
    EXPECT_FLOAT_EQ(G().mWheel[W_FL].spindle.ori.y, 0.1f);
    EXPECT_FLOAT_EQ(G().mWheel[W_FL].tire.pos.y, 0.32f);

    G().SetWheelPose(W_FL, 0.32f, 1.0f, 0.0f);
    for (int32_t k = 0; k < 9; ++k)
        EXPECT_EQ(G().mWheel[W_FL].spindle.rot.m[k], spindle.m[k]);
    bool moved = false;
    for (int32_t k = 0; k < 9; ++k)
        moved = moved || G().mWheel[W_FL].tire.rot.m[k] != tyre.m[k];
    EXPECT_TRUE(moved) << "the tyre turns on with its spin";

    G().SetWheelPose(W_FL, 0.32f, 1.0f, 0.2f);
    EXPECT_FLOAT_EQ(G().mWheel[W_FL].spindle.ori.y, 0.3f);
}

// On the null device (no window) a wheel's height is kept (the surface effects ask the ground
// under it) while its turns, which only show, wait for the first frame drawn; that frame's pose
// is the one a drawn run would have.
TEST_F(VehGraphicsOpsTest, OnTheNullDeviceAWheelsTurnsWaitForADrawnFrame)
{
    G().InitWheelPose(W_FL, {0.7f, 0.3f, -1.2f}, 0.0f, 0.1f, 0.02f);
    const WheelGraphics& wheel = G().mWheel[W_FL];
    const Matrix3 rest = wheel.tire.rot;
    test::NullDevice device;
    G().SetWheelPose(W_FL, 0.32f, 0.5f, 0.2f);
    EXPECT_FLOAT_EQ(wheel.tire.pos.y, 0.32f);
    EXPECT_EQ(G().mWheelOffset[W_FL], 0.32f);
    EXPECT_FLOAT_EQ(wheel.spindle.ori.y, 0.1f);
    for (int32_t k = 0; k < 9; ++k)
        EXPECT_EQ(wheel.tire.rot.m[k], rest.m[k]) << k;

    device.Draws(true);
    G().SetWheelPose(W_FL, 0.32f, 0.5f, 0.2f);
    EXPECT_FLOAT_EQ(wheel.spindle.ori.y, 0.3f);
    Matrix3 turned = EulerToMatrix(wheel.spindle.ori);
    RotateMatrixAboutX(turned, 0.5f);
    for (int32_t k = 0; k < 9; ++k)
        EXPECT_EQ(wheel.tire.rot.m[k], turned.m[k]) << k;
}

TEST_F(VehGraphicsOpsTest, TheEyeViewTurnsWithTheHead)
{
    PlaceCar(CONTROL_PLAYER, 1);
    Vector3 position;
    Vector3 angles;
    G().GetEyeView(&position, &angles, {0.0f, 0.0f, 0.0f});
    // A quarter turn about y takes the car's x to the world's -z.
    EXPECT_NEAR(position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(position.z, 19.6f, 1e-5f);
    EXPECT_NEAR(angles.y, kPi / 2.0f, 1e-5f);

    G().mHeadRotation = {0.0f, 0.3f, 0.0f};
    G().GetEyeView(&position, &angles, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(angles.y, kPi / 2.0f + 0.3f, 1e-5f);
}

TEST_F(VehGraphicsOpsTest, TheMirrorIsFixedForComputerCarsAndOutsideTheCockpit)
{
    for (const auto& [control, mode] : {std::pair{CONTROL_AI, 1}, std::pair{CONTROL_PLAYER, 0}})
    {
        PlaceCar(control, mode);
        G().SetupMirror({0.0f, 0.0f, 0.0f});
        Vector3 position;
        Vector3 angles;
        float h = 0.0f;
        float v = 0.0f;
        G().GetMirrorView(&position, &angles, &h, &v);
        EXPECT_NEAR(position.x, 9.2f, 1e-5f);
        EXPECT_NEAR(position.z, 20.0f, 1e-5f);
        EXPECT_NEAR(angles.y, kPi / 2.0f, 1e-6f);
        EXPECT_FLOAT_EQ(h, 70.0f * 0.01745433f);
        EXPECT_FLOAT_EQ(v, 15.0f * 0.01745433f);
    }
}

TEST_F(VehGraphicsOpsTest, ThePlayersCockpitMirrorMovesByTheMovingRearviewBits)
{
    PlaceCar(CONTROL_PLAYER, 1);
    G().SetupMirror({0.0f, 0.0f, 0.0f});
    // The mirror's corners span the option's angles seen from the eye.
    const Vector3 eye = G().mEyepoint;
    const auto seen = [&eye](const Vector3& a, const Vector3& b)
    {
        Vector3 u = a - eye;
        Vector3 w = b - eye;
        u.Normalize();
        w.Normalize();
        return std::acos(Vector3::Dot(u, w));
    };
    EXPECT_NEAR(seen(G().mMirrorCorner[0], G().mMirrorCorner[1]), 70.0f * 0.01745433f, 1e-3f);
    EXPECT_NEAR(seen(G().mMirrorCorner[2], G().mMirrorCorner[3]), 15.0f * 0.01745433f, 1e-3f);

    // The head moves aside after the mirror was placed.
    G().mEyeOffset = {0.1f, 0.0f, 0.0f};
    Vector3 fixed;
    Vector3 angles;
    float h = 0.0f;
    float v = 0.0f;
    gPlrFile.GRAPHIC_moving_rearview.Set(0);
    G().GetMirrorView(&fixed, &angles, &h, &v);
    gPlrFile.GRAPHIC_moving_rearview.Set(1);
    Vector3 moved;
    G().GetMirrorView(&moved, &angles, &h, &v);
    EXPECT_GT((moved - fixed).Length(), 0.05f) << "the position follows the reflected eye";
    EXPECT_NEAR(angles.y, kPi / 2.0f, 1e-6f) << "the angles stay without bit 2";
    gPlrFile.GRAPHIC_moving_rearview.Set(2);
    Vector3 position;
    G().GetMirrorView(&position, &angles, &h, &v);
    EXPECT_NEAR((position - fixed).Length(), 0.0f, 1e-5f);
    EXPECT_GT(h, 0.0f);
    EXPECT_LT(h, kPi);
}

TEST_F(VehGraphicsOpsTest, TheMirrorSearchEndsForAnyRearviewAngle)
{
    PlaceCar(CONTROL_PLAYER, 1);
    // Angles at and beyond a half turn are never reached by two corners: the search clamps
    // them and ends.
    gPlrFile.GRAPHIC_rearview_width.Set(179.0f);
    gPlrFile.GRAPHIC_rearview_height.Set(0.25f);
    G().SetupMirror({0.0f, 0.05f, 0.0f});
    for (const Vector3& corner : G().mMirrorCorner)
        EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z));
    EXPECT_GT((G().mMirrorCorner[0] - G().mMirrorCorner[1]).Length(), 0.0f);

    // An eye at the mirror places nothing.
    G().mMirrorCentre = {};
    G().mEyepoint = G().mMirrorPos;
    G().SetupMirror({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(G().mMirrorCentre.IsZero());
}

// A client's cars put their skins off only while it joins a practice in the drive with
// "Delay Skinning" on; a server never does.
TEST_F(VehGraphicsOpsTest, SkinsWaitOnlyForAClientJoiningAPracticeInTheDrive)
{
    struct Case
    {
        int32_t netMode;
        bool menus;
        int32_t option;
        int32_t state;
        int32_t session;
        bool delayed;
    };
    const int32_t savedMode = gNetComm.GetMode();
    const bool savedMenus = gGameState.mMenuMode;
    const int32_t savedState = gGameState.GetState();
    const int32_t savedSession = gGameState.mSession;
    for (const Case& c : {Case{NETCOMM_MODE_CLIENT, false, 1, GSTATE_DYN, GSESS_PRACTICE1, true},
                          Case{NETCOMM_MODE_SERVER, false, 1, GSTATE_DYN, GSESS_QUALIFY, true},
                          Case{NETCOMM_MODE_NONE, false, 1, GSTATE_DYN, GSESS_PRACTICE1, false},
                          Case{NETCOMM_MODE_CLIENT, true, 1, GSTATE_DYN, GSESS_PRACTICE1, false},
                          Case{NETCOMM_MODE_CLIENT, false, 0, GSTATE_DYN, GSESS_PRACTICE1, false},
                          Case{NETCOMM_MODE_CLIENT, false, 1, GSTATE_LOADING, GSESS_PRACTICE1, false},
                          Case{NETCOMM_MODE_CLIENT, false, 1, GSTATE_DYN, GSESS_RACE1, false}})
    {
        gNetComm.SetMode(c.netMode);
        gGameState.mMenuMode = c.menus;
        gPlrFile.MULTI_delay_skinning.Set(c.option);
        gGameState.SetState(c.state);
        gGameState.mSession = c.session;
        EXPECT_EQ(VehGraphics::IsSkinDelayed(), c.delayed)
            << c.netMode << " " << c.menus << " " << c.option << " " << c.state << " " << c.session;
    }
    gNetComm.SetMode(savedMode);
    gGameState.mMenuMode = savedMenus;
    gPlrFile.MULTI_delay_skinning.Set(1);
    gGameState.SetState(savedState);
    gGameState.mSession = savedSession;
}

} // namespace
} // namespace qorv
