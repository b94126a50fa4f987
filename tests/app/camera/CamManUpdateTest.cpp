#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/core/GameState.h"
#include "app/effects/SpecialFX.h"
#include "app/hud/TvOverlayMan.h"
#include "app/input/HWInput.h"
#include "app/render/Presentation.h"
#include "app/support/CameraFixture.h"

#include "app/support/TrackSurface.h"
#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

namespace qorv
{
namespace
{

class CamManUpdateTest : public test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        gSound.mTonk = &mSound;
        gVidMan.SetRealFrameTime(1.0 / 60.0);
        PlaceCar(0, {100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    }
    void TearDown() override
    {
        gSound.mTonk = nullptr;
        CameraFixture::TearDown();
    }
    static void PlaceCar(int32_t slotID, const Vector3& position, const Vector3& velocity)
    {
        gSlots[slotID].mVehicle.mGraphics.SetTransform(position, {}, Matrix3{});
        gSlots[slotID].mVehicle.mVelocity = velocity;
    }
    static std::string LastBias()
    {
        std::string last;
        for (const std::string& call : test::RecordingDevice::Calls())
        {
            if (call.rfind("SetMipLodBias(", 0) == 0)
                last = call;
        }
        return last;
    }
    static std::string Bias(float value) { return "SetMipLodBias(" + std::to_string(value) + ")"; }

    TonkSystem mSound;
};

TEST_F(CamManUpdateTest, TheListenerStandsAtTheViewAndMovesWithTheCar)
{
    gCamMan.SelectCamera(VCAM_NOSECAM, 0);
    gCamMan.Update();
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    mSound.GetListenerPosition(&x, &y, &z);
    float viewX = 0.0f;
    mView->GetPosition(&viewX, &y, &z);
    EXPECT_FLOAT_EQ(-viewX, x);
    EXPECT_FLOAT_EQ(100.0f, x);

    PlaceCar(0, {100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 30.0f});
    gCamMan.Update();
    EXPECT_FLOAT_EQ(30.0f, mSound.GetListenerVelocity().z);

    // A change by selection: zero velocity, the rain follows the jump, the listener once.
    test::InstallSlotReactions(true);
    SpecialEffect& drop = *gSpecialFX.GetRainReaction()->ActivateEffect();
    drop.position = {};
    drop.velocity = {};
    drop.startTime = -1000.0f;
    drop.endTime = 1000.0f;
    ASSERT_TRUE(gCamMan.SelectCameraByName("Grandstand", true));
    PlaceCar(0, {110.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 30.0f});
    gCamMan.Update();
    EXPECT_TRUE(mSound.GetListenerVelocity().IsZero());
    // The rain moved by the camera's jump from the car's nose to the grandstand, give or
    // take its 2 m of jitter.
    mSound.GetListenerPosition(&x, &y, &z);
    EXPECT_NEAR(x - 100.0f, drop.position.x, 2.0f);
    EXPECT_GT(std::fabs(drop.position.x), 2.0f);
    test::InstallSlotReactions(false);
}

TEST_F(CamManUpdateTest, TheViewTakesTheCamerasFieldOfViewClipsAndDetail)
{
    gPlrFile.GRAPHIC_fov_multiplier.Set(0.8f);
    gPlrFile.GRAPHIC_lod_multiplier_multiplier.Set(1.5f);
    gCamMan.SelectCamera(VCAM_NOSECAM, 0);
    gCamMan.Update();
    float fovX = 0.0f;
    float fovY = 0.0f;
    mView->GetFieldOfView(&fovX, &fovY);
    EXPECT_NEAR(50.0f * kPresentationDegToRad * 0.8f, fovY, 1e-5f);

    // Trackside cameras take no multiplier.
    gCamMan.SelectCameraByName("Straight", true);
    PlaceCar(0, {200.0f, 0.0f, 0.0f}, {});
    gCamMan.Update();
    mView->GetFieldOfView(&fovX, &fovY);
    EXPECT_NEAR(45.0f * kPresentationDegToRad, fovY, 1e-5f);
    float nearClip = 0.0f;
    float farClip = 0.0f;
    mView->GetClipPlanes(&nearClip, &farClip);
    EXPECT_FLOAT_EQ(0.5f, nearClip);
    EXPECT_FLOAT_EQ(500.0f, farClip);
}

TEST_F(CamManUpdateTest, TheMipBiasAddsTheSpeedTermEveryFrame)
{
    gCamMan.SelectCamera(VCAM_TVCOCKPIT, 0);
    const float speedUnit = 100.0f * 0.44704f; // "Mipmap LOD Speed" 100 mph in m/s
    const struct
    {
        float speed;
        float optionBias;
        uint8_t paused;
        bool withSound;
        float expected;
    } cases[] = {
        {0.0f, 0.0f, 0, true, 0.25f},
        {speedUnit * 0.5f, 2.0f, 0, true, 0.25f + 1.0f},
        {speedUnit * 3.0f, 2.0f, 0, true, 0.25f + 2.0f},
        {speedUnit * 3.0f, 2.0f, 1, true, 0.25f},
        // A negative bias is its own limit: it applies at any speed.
        {speedUnit * 0.5f, -1.0f, 0, false, 0.25f - 1.0f},
    };
    for (const auto& c : cases)
    {
        gPlrFile.GRAPHIC_mipmap_lod_bias.Set(c.optionBias);
        gGameState.mPaused = c.paused;
        gSound.mTonk = c.withSound ? &mSound : nullptr;
        PlaceCar(0, {100.0f, 0.0f, 0.0f}, {c.speed, 0.0f, 0.0f});
        test::RecordingDevice::Calls().clear();
        gCamMan.Update();
        EXPECT_EQ(Bias(c.expected), LastBias()) << c.speed << " " << c.optionBias << " " << int(c.paused);
    }
    gGameState.mPaused = 0;
    gPlrFile.GRAPHIC_mipmap_lod_bias.Set(0.0f);
    // A camera change sets it too.
    gSound.mTonk = &mSound;
    gCamMan.SelectCameraByName("Nosecam", true);
    test::RecordingDevice::Calls().clear();
    gCamMan.Update();
    EXPECT_EQ(Bias(0.0f), LastBias());
}

TEST_F(CamManUpdateTest, LookAnglesSettleAndRearLookSkipsThePassengerSeats)
{
    gCamMan.SelectCamera(VCAM_COCKPIT, 0);
    gPlrFile.GRAPHIC_glance_rate.Set(7.0f);
    gPlrFile.GRAPHIC_glance_angle.Set(0.75f);
    gHWInput.SetControl(CF_LOOK_LEFT, 1);
    OnboardCameraManager& onboard = *gCamMan.GetOnboard();
    float previous = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        gCamMan.Update();
        EXPECT_LE(onboard.GetLookYaw(), previous);
        EXPECT_GE(onboard.GetLookYaw(), -0.75f);
        previous = onboard.GetLookYaw();
    }
    gHWInput.SetControl(CF_LOOK_LEFT, 0);
    for (int i = 0; i < 60; ++i)
    {
        gCamMan.Update();
        EXPECT_LE(onboard.GetLookYaw(), 0.0f);
    }
    EXPECT_FLOAT_EQ(0.0f, onboard.GetLookYaw());

    gHWInput.SetControl(CF_LOOK_BEHIND, 1);
    const struct
    {
        int32_t type;
        bool rear;
    } cases[] = {{VCAM_COCKPIT, true}, {VCAM_2SEATER, false}, {VCAM_3SEATER, false}, {VCAM_NOSECAM, true}};
    for (const auto& c : cases)
    {
        gCamMan.SelectCamera(c.type, 0);
        gCamMan.Update();
        EXPECT_EQ(c.rear, gCamMan.IsRearLookActive()) << c.type;
    }
}

TEST_F(CamManUpdateTest, TheSwingmanIsKeptInItsBounds)
{
    gCamMan.SelectCamera(VCAM_SWINGMAN, 0);
    LocalCam& swingman = *gCamMan.GetOnboard()->GetPlace(ONBOARD_SWINGMAN);
    swingman.mKeys.radius = 12.0f;
    gCamMan.Update();
    EXPECT_FLOAT_EQ(10.0f, swingman.mKeys.radius);
    EXPECT_FLOAT_EQ(-0.2f, swingman.mKeys.orientationOffset[0]);
    // The reset was taken by this frame's motion; an orbit within bounds does not reset.
    EXPECT_FALSE(swingman.mSnapPending);
    swingman.mKeys.orientationOffset[0] = -3.0f;
    gCamMan.Update();
    EXPECT_FLOAT_EQ(-2.95f, swingman.mKeys.orientationOffset[0]);
    gCamMan.Update();
    EXPECT_FALSE(swingman.mSnapPending);
}

TEST_F(CamManUpdateTest, TracksideCamerasHandTheViewOver)
{
    // Covered by the grandstand camera (static), then nearer the straight (tracking).
    PlaceCar(0, {100.0f, 0.0f, 0.0f}, {});
    gCamMan.SelectCamera(VCAM_STATIC, 0);
    gCamMan.Update();
    EXPECT_STREQ("GRANDSTAND", gCamMan.GetActiveCameraName());
    PlaceCar(0, {190.0f, 0.0f, 0.0f}, {});
    gCamMan.Update();
    EXPECT_EQ(gCamMan.GetTracking(), gCamMan.GetActiveManager());
    EXPECT_STREQ("STRAIGHT", gCamMan.GetActiveCameraName());
    EXPECT_EQ(VCAM_TRACKING, gCamMan.UpdateActiveCamType());

    // Inside the current camera's sphere nothing is searched, even if another fits better.
    TrackingCameraManager& tracking = *gCamMan.GetTracking();
    tracking.GetCamera(1)->mKeys.activationLocation[0] = -190.0f;
    gCamMan.Update();
    EXPECT_STREQ("STRAIGHT", gCamMan.GetActiveCameraName());

    // Locked, the camera stays wherever the car goes.
    gCamMan.SetLocked(true);
    PlaceCar(0, {300.0f, 0.0f, 0.0f}, {});
    gCamMan.Update();
    EXPECT_STREQ("STRAIGHT", gCamMan.GetActiveCameraName());
    gCamMan.SetLocked(false);
    gCamMan.Update();
    EXPECT_STREQ("HAIRPIN", gCamMan.GetActiveCameraName());

    // Equal fitness in both managers: the active one keeps the view.
    tracking.GetCamera(1)->mKeys.activationLocation[0] = -300.0f;
    tracking.GetCamera(1)->mActivationRadiusSq = 900.0f;
    PlaceCar(0, {340.0f, 0.0f, 0.0f}, {});
    gCamMan.Update();
    EXPECT_EQ(gCamMan.GetStatic(), gCamMan.GetActiveManager());
}

TEST_F(CamManUpdateTest, ASessionWithoutCarsShowsTheStartFromTheTracksideCameras)
{
    // A multiplayer session run without a network game: every slot empty, the first current.
    for (int32_t id = 0; id < 3; ++id)
    {
        gSlots[id].mVehicle.mControl = CONTROL_NONE;
        gSlots[id].mSlotFlags &= ~SLOTFLAG_ACTIVE;
    }
    gDynMan.SetNumVehicles(0);
    PlaceCar(0, {0.0f, -50.0f, 0.0f}, {});
    gAIDatabase.mGridSpots.assign(1, TrackSpot{});
    gAIDatabase.mGridSpots[0].mPos = {95.0f, 0.0f, 0.0f};

    // The onboard cameras have no car to ride on: the view stays where it was, unpanelled.
    gCamMan.SelectCamera(VCAM_COCKPIT, 0);
    mView->SetPosition(-1.0f, -2.0f, -3.0f);
    gTvOverlayMan.SetPanelShown(false);
    gCamMan.GetOnboard()->Update();
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    mView->GetPosition(&x, &y, &z);
    EXPECT_FLOAT_EQ(-2.0f, y) << "not at the empty slot's place below the ground";
    EXPECT_FALSE(gTvOverlayMan.IsPanelShown());

    // The camera step hands the view to the trackside camera that covers the pole position,
    // keeping the cockpit for a car to come.
    gCamMan.Update();
    EXPECT_STREQ("GRANDSTAND", gCamMan.GetActiveCameraName());
    EXPECT_EQ(VCAM_COCKPIT, gCamMan.GetPendingType());
    EXPECT_FALSE(gTvOverlayMan.IsPanelShown());
    gCamMan.Update();
    EXPECT_STREQ("GRANDSTAND", gCamMan.GetActiveCameraName());
    EXPECT_EQ(VCAM_COCKPIT, gCamMan.GetPendingType());
    gAIDatabase.mGridSpots.clear();
}

} // namespace
} // namespace qorv
