// Leaving the drive for the menus puts the view straight: the virtual mirror is no picture
// over the monitor, and a view turned by the mouse looks ahead again on the next drive.
#include "app/support/CameraFixture.h"

#include "app/camera/OnboardCameraManager.h"
#include "app/core/GameState.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Options.h"
#include "engine/graphics/zelkView.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class OptionsViewStepsTest : public test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        ASSERT_EQ(0, mScene->CreateView(&mMirror, "REARVIEW", 0));
        mStateBefore = gGameState.GetState();
        gGameState.SetState(GSTATE_DYN);
    }
    void TearDown() override
    {
        gPlrFile.GAMEOPT_virtual_mirrors.Set(mVirtual);
        gPlrFile.GRAPHIC_rearview.Set(mRearview);
        gCamMan.SetFreeLook(false);
        gHWInput.mMouse.mDX = 0;
        gGameState.mMenuMode = false;
        gGameState.SetState(mStateBefore);
        CameraFixture::TearDown();
    }
    bool MirrorActive() const { return (mMirror->GetFlags() & ZELK_VIEW_ACTIVE) != 0; }

    zelkView* mMirror = nullptr;
    Options mOptions;
    int32_t mVirtual = gPlrFile.GAMEOPT_virtual_mirrors.Get();
    int32_t mRearview = gPlrFile.GRAPHIC_rearview.Get();
    int32_t mStateBefore = GSTATE_ENTER;
};

// The cameras' return to the player's car turns the virtual mirror off.
TEST_F(OptionsViewStepsTest, TheVirtualMirrorIsNoPictureOverTheMonitor)
{
    gPlrFile.GAMEOPT_virtual_mirrors.Set(1);
    gPlrFile.GRAPHIC_rearview.Set(1);
    OnboardCameraManager* onboard = gCamMan.GetOnboard();
    ASSERT_NE(onboard, nullptr);
    onboard->ReleaseMirror();
    ASSERT_EQ(0, onboard->CreateMirrors());
    onboard->ShowMirror(1);
    ASSERT_TRUE(MirrorActive());
    mOptions.LeaveRace(false);
    EXPECT_FALSE(MirrorActive());

    // A mirror on the car's own mirror meshes is the car's: left as it is.
    gPlrFile.GAMEOPT_virtual_mirrors.Set(0);
    mMirror->SetActive(1);
    mOptions.LeaveRace(false);
    EXPECT_TRUE(MirrorActive());
}

TEST_F(OptionsViewStepsTest, AViewTurnedByTheMouseLooksAheadAfterTheMenus)
{
    gCamMan.SetFreeLook(true);
    gHWInput.mMouse.mDX = 80;
    gCamMan.HandleControls();
    ASSERT_NE(gCamMan.GetFreeLookYaw(), 0.0f);
    mOptions.LeaveRace(false);
    EXPECT_EQ(gCamMan.GetFreeLookYaw(), 0.0f);
    EXPECT_EQ(gCamMan.GetFreeLookPitch(), 0.0f);
}

} // namespace
} // namespace qorv
