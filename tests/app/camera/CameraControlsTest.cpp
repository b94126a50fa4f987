/*
 * Drives the shared camera manager as a player would: the tests put key codes, control values and
 * mouse movement into the global input object, call HandleControls once for each pass, and read
 * back the viewed slot, camera type or free look state. HandleControls returns 1 in the passes
 * where a change is expected and 0 where the lock holds the controls off. The automatic switch is
 * driven by the clock's frame step instead. Since these objects are global, a test has to put back
 * what it changes.
 */
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/input/HWInput.h"
#include "app/support/CameraFixture.h"
#include "framework/GameRand.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{

using qorv::gCamMan;
using qorv::gHWInput;

class CameraControlsTest : public test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        qorv::gCamMan.ViewPlayerVehicle();
    }
    // Input outlives the test, so held keys and the driving view control are cleared here;
    // otherwise they would act on the next test's first pass.
    void TearDown() override
    {
        Press({});
        gHWInput.SetControl(qorv::CF_DRIVING_VIEW, 0);
        CameraFixture::TearDown();
    }
    // Replaces the whole set of held keys, so keys from an earlier call count as released and an
    // empty list releases them all.
    static void Press(std::vector<uint16_t> keys) { gHWInput.mKeyboard.mPressedKeys = std::move(keys); }
    static int32_t Viewed() { return qorv::gDynMan.GetCurrentSlotID(); }
};

TEST_F(CameraControlsTest, AutoSwitchIntervals)
{
    struct Case
    {
        int32_t minimum, maximum;
        float low, high; // the remaining time lies in [low, high]
    };
    // A maximum that is not above the minimum still allows up to 4 on top of the minimum, and the
    // result stops at 0: -3 gives at most -3 + 4 = 1, while -5 + 4 is still negative and gives 0.
    const Case cases[] = {
        {0, 0, 0.0f, 4.0f},  {10, 5, 10.0f, 14.0f}, {-3, 0, 0.0f, 1.0f},
        {-5, 0, 0.0f, 0.0f}, {4, 4, 4.0f, 8.0f},
    };
    for (const Case& c : cases)
    {
        // The time is drawn afresh on each call, so one draw could land inside the bounds by luck.
        for (int draw = 0; draw < 20; ++draw)
        {
            gCamMan.SetAutoSwitchInterval(c.minimum, c.maximum);
            EXPECT_TRUE(gCamMan.IsAutoSwitchOn());
            EXPECT_GE(gCamMan.GetAutoSwitchRemaining(), c.low) << c.minimum << "," << c.maximum;
            EXPECT_LE(gCamMan.GetAutoSwitchRemaining(), c.high) << c.minimum << "," << c.maximum;
        }
    }
}

TEST_F(CameraControlsTest, KeypadMinusAndPlusWrapThroughThePlaces)
{
    struct Case
    {
        int32_t from;
        uint16_t key;
        int32_t to;
    };
    // Slots 0, 1, 2 are 1st, 2nd and 3rd.
    for (const Case& c : {Case{2, 74, 0}, Case{0, 78, 2}, Case{0, 74, 1}, Case{2, 156, 0}})
    {
        gCamMan.ViewVehicle(c.from);
        Press({c.key});
        EXPECT_EQ(1, gCamMan.HandleControls()) << c.key;
        EXPECT_EQ(c.to, Viewed()) << c.from << " " << c.key;
    }
}

TEST_F(CameraControlsTest, TheLockFlagStopsTheControlsButNotASelection)
{
    gCamMan.SetLocked(true);
    gCamMan.ViewVehicle(2);
    // Uses up the change made by ViewVehicle, so that the 0 expected below speaks for the controls
    // alone.
    gCamMan.HandleControls();
    Press({74, 199});
    gHWInput.SetControl(qorv::CF_DRIVING_VIEW, 1);
    const int32_t type = gCamMan.GetActiveType();
    EXPECT_EQ(0, gCamMan.HandleControls());
    EXPECT_EQ(2, Viewed());
    EXPECT_EQ(type, gCamMan.GetActiveType());
    // A selection made by code passes the lock: the next pass returns 1 for it.
    ASSERT_TRUE(gCamMan.SelectCameraByName("Cockpit", true));
    EXPECT_EQ(1, gCamMan.HandleControls());
    gCamMan.SetLocked(false);
}

TEST_F(CameraControlsTest, DrivingViewCyclesTheUsualViews)
{
    // TV cockpit -> nose -> swingman -> cockpit -> TV cockpit.
    ASSERT_EQ(0, gCamMan.SelectCamera(qorv::VCAM_TVCOCKPIT, 0));
    // The control stays at 1 throughout, and each pass moves one view on.
    gHWInput.SetControl(qorv::CF_DRIVING_VIEW, 1);
    const int32_t cycle[] = {qorv::VCAM_NOSECAM, qorv::VCAM_SWINGMAN, qorv::VCAM_COCKPIT,
                             qorv::VCAM_TVCOCKPIT};
    for (int32_t expected : cycle)
    {
        EXPECT_EQ(1, gCamMan.HandleControls());
        EXPECT_EQ(expected, gCamMan.GetActiveType());
    }
    // From another car the view first returns to the player's.
    gCamMan.ViewVehicle(1);
    gCamMan.HandleControls();
    EXPECT_EQ(0, Viewed());
}

TEST_F(CameraControlsTest, FreeLookLimitsInAndOutOfTheCockpit)
{
    qorv::GameState& state = qorv::gGameState;
    const int32_t savedState = state.GetState();
    state.SetState(qorv::GSTATE_DYN);
    // Raised for a single pass, because another pass with it set could toggle free look off again.
    gHWInput.SetControl(qorv::CF_TOGGLE_MOUSE_LOOK, 1);
    gCamMan.HandleControls();
    gHWInput.SetControl(qorv::CF_TOGGLE_MOUSE_LOOK, 0);
    ASSERT_TRUE(gCamMan.IsFreeLookActive());
    EXPECT_TRUE(gHWInput.mMouse.mRelativeMode);

    struct Case
    {
        int32_t viewMode;
        int32_t dx; // mouse movement this pass
        float yaw;
    };
    const float pi = std::numbers::pi_v<float>;
    qorv::Slot& player = qorv::gSlots[0];
    // In view mode 1 the yaw stops at pi / 4 to either side. The second movement is large enough
    // to cross to the other limit even if the first 100000 were still in mDX.
    for (const Case& c : {Case{1, 100000, 0.7853982f}, Case{1, -200000, -0.7853982f}})
    {
        player.mVehicle.mGraphics.mViewMode = c.viewMode;
        gHWInput.mMouse.mDX += c.dx;
        gCamMan.HandleControls();
        EXPECT_FLOAT_EQ(c.yaw, gCamMan.GetFreeLookYaw());
    }
    // Outside the cockpit the yaw wraps into [0, 2 pi).
    player.mVehicle.mGraphics.mViewMode = 0;
    gHWInput.mMouse.mDX = 0;
    gCamMan.SetFreeLook(true);
    gHWInput.mMouse.mDX = -10;
    gCamMan.HandleControls();
    EXPECT_GE(gCamMan.GetFreeLookYaw(), 0.0f);
    EXPECT_LT(gCamMan.GetFreeLookYaw(), 2.0f * pi);
    // A yaw clamped at 0 would pass both range checks; a small negative movement must wrap into
    // the upper half of the circle.
    EXPECT_GT(gCamMan.GetFreeLookYaw(), pi);

    // Toggled again, it goes off and the mouse leaves relative mode.
    gHWInput.SetControl(qorv::CF_TOGGLE_MOUSE_LOOK, 1);
    gCamMan.HandleControls();
    gHWInput.SetControl(qorv::CF_TOGGLE_MOUSE_LOOK, 0);
    EXPECT_FALSE(gCamMan.IsFreeLookActive());
    EXPECT_FALSE(gHWInput.mMouse.mRelativeMode);
    state.SetState(savedState);
}

TEST_F(CameraControlsTest, TheAutomaticSwitchCutsWhenItsTimeRunsOut)
{
    // A maximum one above the minimum leaves no spread, so the time is exactly 2 and the steps can
    // be counted: 2 to 1 returns 0, 1 to 0 cuts and starts again at 2.
    gCamMan.SetAutoSwitchInterval(2, 3);
    EXPECT_FLOAT_EQ(2.0f, gCamMan.GetAutoSwitchRemaining());
    qorv::gSimClock.mFrameStep = 1.0;
    EXPECT_EQ(0, gCamMan.UpdateAutoSwitch());
    EXPECT_EQ(1, gCamMan.UpdateAutoSwitch());
    EXPECT_FLOAT_EQ(2.0f, gCamMan.GetAutoSwitchRemaining());
    gCamMan.SetLocked(true);
    // Far more than the 2 s left, so the lock alone can hold back the cut.
    qorv::gSimClock.mFrameStep = 10.0;
    EXPECT_EQ(0, gCamMan.UpdateAutoSwitch());
    gCamMan.SetLocked(false);
    qorv::gSimClock.mFrameStep = 0.0;
}

} // namespace
