/*
 * Drives the global gCamMan through selection by type, name, viewed car and override, then reads
 * back the active type, manager and onboard mode. A selection that cannot be shown yet leaves its
 * type pending while another type stands in, and -1 means nothing is pending. The calls share
 * global state (gCamMan, gDynMan, gPlrFile, gSlots), so steps within a test build on one another
 * and their order counts. The second fixture covers the menus' view, and puts back the game state
 * its test overwrites.
 */
#include "app/core/GameState.h"
#include "app/input/HWInput.h"
#include "app/race/Steward.h"
#include "app/support/CameraFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class CamManSelectionTest : public test::CameraFixture
{
};

TEST_F(CamManSelectionTest, InitLoadsEveryManagerAndStartsOnboard)
{
    // An assertion that ends the test, since the lines below call through this pointer.
    ASSERT_NE(nullptr, gCamMan.GetOnboard());
    EXPECT_EQ(gCamMan.GetOnboard(), gCamMan.GetActiveManager());
    EXPECT_EQ(3, gCamMan.GetOnboard()->GetListCount());
    EXPECT_EQ(2, gCamMan.GetPitstop()->GetListCount());
    EXPECT_EQ(2, gCamMan.GetStatic()->GetCount());
    EXPECT_EQ(2, gCamMan.GetTracking()->GetCount());
    EXPECT_EQ(gCamMan.GetTracking(), gCamMan.GetStatic()->GetPartner());
    EXPECT_EQ(mView, gCamMan.GetMainView());
    EXPECT_NE(0u, mView->GetFlags() & 0x100u);
    EXPECT_EQ(gCamMan.GetOnboard()->GetPlace(ONBOARD_COCKPIT), gCamMan.FindCamera("cockpit"));
    EXPECT_EQ(gCamMan.GetPitstop()->GetListCamera(1), gCamMan.FindCamera("PITGANTRY"));
    EXPECT_EQ(gCamMan.GetTracking()->GetCamera(1), gCamMan.FindCamera("esses"));
    EXPECT_EQ(nullptr, gCamMan.FindCamera("nowhere"));
}

TEST_F(CamManSelectionTest, WithoutCameraFilesTheBuiltInCamerasServe)
{
    // The fixture has already run Init, so Post comes first, and both files are gone before Init
    // looks for them again.
    gCamMan.Post();
    std::remove((mFolder / "UserData/defviews.cam").c_str());
    std::remove((mFolder / "Track.CAM").c_str());
    test::BoxProbe probe;
    gCamMan.Init();
    // Only the missing default views file raises a box; the missing track file passes without one.
    EXPECT_EQ(1u, probe.Count());
    EXPECT_EQ(test::AssertBoxText(
                  "!\"Default carviews file for attached cameras missing from save directory\""),
              probe.LastText());
    EXPECT_NE(nullptr, gCamMan.GetOnboard()->GetPlace(ONBOARD_NOSECAM));
    EXPECT_EQ(1, gCamMan.GetOnboard()->GetListCount());
    // No trackside cameras: type 5 keeps the manager and only sets the type.
    CameraManager* before = gCamMan.GetActiveManager();
    // The call reports success (0) although no trackside camera can take the view, so the type and
    // the manager disagree from here on. The Update below has to cope with that state.
    EXPECT_EQ(0, gCamMan.SelectCamera(VCAM_TRACKING, 0));
    EXPECT_EQ(VCAM_TRACKING, gCamMan.GetActiveType());
    EXPECT_EQ(before, gCamMan.GetActiveManager());
    EXPECT_EQ(0, gCamMan.SelectCamera(VCAM_STATIC, 0));
    EXPECT_EQ(VCAM_STATIC, gCamMan.GetActiveType());
    EXPECT_EQ(before, gCamMan.GetActiveManager());
    gCamMan.Update();
    EXPECT_EQ(before, gCamMan.GetActiveManager());
    // A pit stop filmed from the pit side, as a stop without its script is.
    gCamMan.SelectSpecialCamera(VCAM_LEFT_OF_PITS);
    EXPECT_EQ(VCAM_LEFT_OF_PITS, gCamMan.GetActiveType());
    EXPECT_EQ(gCamMan.GetOnboard()->GetPlace(ONBOARD_LEFT_OF_PITS), gCamMan.GetActiveCamera());
    // No expectation follows these two frames; they only have to run through with a pit-side
    // camera active.
    gCamMan.Update();
    gCamMan.Update();
}

TEST_F(CamManSelectionTest, TypesPickTheirManagerAndMode)
{
    const struct
    {
        int32_t type;
        int32_t activeType;
        int32_t onboardMode; // -1: not the onboard manager
    } cases[] = {
        {VCAM_NOSECAM, VCAM_NOSECAM, ONBOARD_NOSECAM},
        {VCAM_COCKPIT, VCAM_COCKPIT, ONBOARD_COCKPIT},
        {VCAM_SWINGMAN, VCAM_SWINGMAN, ONBOARD_SWINGMAN},
        {VCAM_ONBOARD, VCAM_ONBOARD, ONBOARD_LIST},
        {VCAM_2SEATER, VCAM_2SEATER, ONBOARD_2SEATER},
        {VCAM_RIGHT_OF_PITS, VCAM_RIGHT_OF_PITS, ONBOARD_RIGHT_OF_PITS},
        {VCAM_TRACKING, VCAM_TRACKING, -1},
        {VCAM_STATIC, VCAM_STATIC, -1},
    };
    // The rows run on one gCamMan, each starting from the selection before it. The static row
    // comes last on purpose for the checks after the loop, which expect its manager and type.
    for (const auto& c : cases)
    {
        EXPECT_EQ(0, gCamMan.SelectCamera(c.type, 0));
        EXPECT_EQ(c.activeType, gCamMan.GetActiveType()) << c.type;
        if (c.onboardMode >= 0)
        {
            EXPECT_EQ(gCamMan.GetOnboard(), gCamMan.GetActiveManager()) << c.type;
            EXPECT_EQ(c.onboardMode, gCamMan.GetOnboardMode()) << c.type;
        }
        // The passenger and pit-side modes keep the type the selection set.
        EXPECT_EQ(c.activeType, gCamMan.UpdateActiveCamType()) << c.type;
    }
    EXPECT_EQ(gCamMan.GetStatic(), gCamMan.GetActiveManager());
    // Unknown types return 1 and change nothing: after 6, 12 and -1 the type is still the static
    // one from the last row.
    EXPECT_EQ(1, gCamMan.SelectCamera(6, 0));
    EXPECT_EQ(1, gCamMan.SelectCamera(12, 0));
    EXPECT_EQ(1, gCamMan.SelectCamera(-1, 0));
    EXPECT_EQ(VCAM_STATIC, gCamMan.GetActiveType());
}

TEST_F(CamManSelectionTest, TheCockpitGroupAndTheListWrap)
{
    OnboardCameraManager& onboard = *gCamMan.GetOnboard();
    gCamMan.SelectCamera(VCAM_TVCOCKPIT, 0);
    onboard.SelectMode(ONBOARD_TVCOCKPIT, 1, 0);
    EXPECT_EQ(ONBOARD_NOSECAM, onboard.GetActiveCamType());
    onboard.SelectMode(ONBOARD_NOSECAM, -1, 0);
    EXPECT_EQ(ONBOARD_TVCOCKPIT, onboard.GetActiveCamType());

    gCamMan.SelectCamera(VCAM_ONBOARD, 0);
    EXPECT_EQ(0, onboard.GetListIndex());
    // The list holds three cameras, so -1 from index 0 wraps to 2. The selections below step on by
    // +1, from 2 to 0 and then to 1.
    onboard.SelectMode(ONBOARD_LIST, -1, 0);
    EXPECT_EQ(2, onboard.GetListIndex());
    gCamMan.SelectCamera(VCAM_ONBOARD, 1);
    EXPECT_EQ(0, onboard.GetListIndex());
    gCamMan.SelectCamera(VCAM_ONBOARD, 1);
    EXPECT_EQ(1, onboard.GetListIndex());

    // Another car's cockpit group skips the cockpit.
    gSlots[1].mVehicle.mGraphics.SetViewMode(0, true);
    // The slot is set straight on gDynMan, not through ViewVehicle, so no camera change by gCamMan
    // comes between.
    gDynMan.SetCurrentSlot(1);
    const struct
    {
        int32_t shadows;
        int32_t expected;
    } cases[] = {{1, ONBOARD_TVCOCKPIT}, {0, ONBOARD_NOSECAM}};
    for (const auto& c : cases)
    {
        gPlrFile.GRAPHIC_shadows_in_tv_cockpit.Set(c.shadows);
        onboard.SelectMode(ONBOARD_NOSECAM, 0, 1);
        onboard.SelectMode(ONBOARD_NOSECAM, 1, 0);
        EXPECT_EQ(c.expected, onboard.GetActiveCamType()) << c.shadows;
    }
}

TEST_F(CamManSelectionTest, SwingmanWaitsOutsideThePitLane)
{
    // With this option at 0 a car in the pit lane gets no swingman. The car must be in the lane
    // before the selection, which is then put off, not refused: the swingman becomes the pending
    // type.
    gPlrFile.GRAPHIC_allow_swingman_in_pitlane.Set(0);
    SetInPitLane(0, true);
    gCamMan.SelectCamera(VCAM_SWINGMAN, 0);
    EXPECT_EQ(VCAM_TVCOCKPIT, gCamMan.GetActiveType());
    EXPECT_EQ(VCAM_SWINGMAN, gCamMan.GetPendingType());
    // The cockpit group's last member shows meanwhile.
    EXPECT_EQ(gCamMan.GetOnboard()->GetCockpitCycle(), gCamMan.GetOnboardMode());
    SetInPitLane(0, false);
    // Called once the car has left the lane; it makes the pending type active and clears it to -1.
    gCamMan.ResumeSwingman();
    EXPECT_EQ(VCAM_SWINGMAN, gCamMan.GetActiveType());
    EXPECT_EQ(ONBOARD_SWINGMAN, gCamMan.GetOnboardMode());
    EXPECT_EQ(-1, gCamMan.GetPendingType());
}

TEST_F(CamManSelectionTest, AnotherCarsCockpitIsShownFromOutsideUntilThePlayersCarReturns)
{
    const struct
    {
        int32_t shadows;
        int32_t shown;
    } cases[] = {{1, VCAM_TVCOCKPIT}, {0, VCAM_NOSECAM}};
    for (const auto& c : cases)
    {
        gPlrFile.GRAPHIC_shadows_in_tv_cockpit.Set(c.shadows);
        gCamMan.SelectCamera(VCAM_COCKPIT, 0);
        gCamMan.ViewVehicle(2);
        EXPECT_EQ(c.shown, gCamMan.GetActiveType()) << c.shadows;
        EXPECT_EQ(VCAM_COCKPIT, gCamMan.GetPendingType()) << c.shadows;
        EXPECT_EQ(2, gDynMan.GetCurrentSlotID());
        gCamMan.ViewPlayerVehicle();
        EXPECT_EQ(VCAM_COCKPIT, gCamMan.GetActiveType()) << c.shadows;
        EXPECT_EQ(-1, gCamMan.GetPendingType()) << c.shadows;
    }

    // Selecting the cockpit while another car is viewed turns to the trackside cameras.
    gCamMan.ViewVehicle(1);
    gCamMan.SelectCamera(VCAM_COCKPIT, 0);
    // The type is read after a frame has run. The cockpit stays pending, so the wish outlives the
    // switch to trackside.
    gCamMan.Update();
    EXPECT_EQ(VCAM_TRACKING, gCamMan.GetActiveType());
    EXPECT_EQ(VCAM_COCKPIT, gCamMan.GetPendingType());
}

TEST_F(CamManSelectionTest, TheNextCarByPlaceWrapsBothWays)
{
    // Here the places follow the slot numbers of three cars: 2 + 1 wraps to 0, and 0 - 1 wraps to
    // 2.
    const struct
    {
        int32_t from;
        int32_t step;
        int32_t to;
    } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 0}, {0, -1, 2}, {2, -1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.to, gCamMan.NextVehicleByPlace(c.from, c.step)) << c.from << " " << c.step;
    // False steps backwards, from car 0 round to car 2; true steps forwards again to car 0.
    gCamMan.ViewNextVehicle(false);
    EXPECT_EQ(2, gDynMan.GetCurrentSlotID());
    gCamMan.ViewNextVehicle(true);
    EXPECT_EQ(0, gDynMan.GetCurrentSlotID());
}

TEST_F(CamManSelectionTest, CamerasAreActivatedByNameAndOverridden)
{
    // The lookup ignores case, as the camera's own name is HAIRPIN. Activating by name also sets
    // the manager, the type and, for an onboard camera such as Wing, the list index.
    EXPECT_TRUE(gCamMan.SelectCameraByName("hairpin", true));
    EXPECT_EQ(gCamMan.GetStatic(), gCamMan.GetActiveManager());
    EXPECT_EQ(VCAM_STATIC, gCamMan.GetActiveType());
    EXPECT_STREQ("HAIRPIN", gCamMan.GetActiveCameraName());
    EXPECT_TRUE(gCamMan.SelectCameraByName("Wing", false));
    EXPECT_EQ(VCAM_ONBOARD, gCamMan.GetActiveType());
    EXPECT_EQ(1, gCamMan.GetOnboard()->GetListIndex());
    // An unknown name and a null camera are both refused with false.
    EXPECT_FALSE(gCamMan.SelectCameraByName("nowhere", false));
    EXPECT_FALSE(gCamMan.ActivateCamera(nullptr, false));

    LocalCam outside;
    outside.SetName("Walk");
    EXPECT_EQ(&outside, gCamMan.SetOverrideCamera(&outside));
    EXPECT_STREQ("Walk", gCamMan.GetActiveCameraName());
    EXPECT_EQ(&outside, gCamMan.GetActiveCamera());
    // An override lasts for one Update: the first still shows it, the second drops it. A caller
    // who wants to keep it has to set it again every frame.
    gCamMan.Update();
    EXPECT_EQ(&outside, gCamMan.GetActiveCamera());
    gCamMan.Update();
    EXPECT_NE(&outside, gCamMan.GetActiveCamera());
}

TEST_F(CamManSelectionTest, ForcedAndSpecialCamerasComeBack)
{
    gCamMan.SelectCamera(VCAM_SWINGMAN, 0);
    // Forcing the cockpit also locks the camera. RestorePreviousCamera undoes both, returning to
    // the swingman selected before.
    gCamMan.ForceCockpitCamera();
    EXPECT_EQ(VCAM_COCKPIT, gCamMan.GetActiveType());
    EXPECT_TRUE(gCamMan.IsLocked());
    gCamMan.RestorePreviousCamera();
    EXPECT_EQ(VCAM_SWINGMAN, gCamMan.GetActiveType());
    EXPECT_FALSE(gCamMan.IsLocked());

    // Tracking is not accepted as a special camera, so the swingman stays. The pit-side view is
    // accepted and locks, until RestoreNormalCamera gives back the earlier type and unlocks.
    gCamMan.SelectSpecialCamera(VCAM_TRACKING);
    EXPECT_EQ(VCAM_SWINGMAN, gCamMan.GetActiveType());
    gCamMan.SelectSpecialCamera(VCAM_LEFT_OF_PITS);
    EXPECT_EQ(VCAM_LEFT_OF_PITS, gCamMan.GetActiveType());
    EXPECT_TRUE(gCamMan.IsLocked());
    gCamMan.RestoreNormalCamera();
    EXPECT_EQ(VCAM_SWINGMAN, gCamMan.GetActiveType());
    EXPECT_FALSE(gCamMan.IsLocked());
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

// Keeps copies of the menu mode and session, which the test overwrites in the global game state,
// and puts them back afterwards.
class CamManFollowTest : public test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        mMenuMode = gGameState.mMenuMode;
        mSession = gGameState.mSession;
        // Out on the circuit, far from any garage.
        for (int32_t id = 0; id < 3; ++id)
            gSlots[id].mVehicle.mPosition = {500.0f + 10.0f * static_cast<float>(id), 0.0f, 300.0f};
    }
    void TearDown() override
    {
        gGameState.mMenuMode = mMenuMode;
        gGameState.mSession = mSession;
        // gCamMan outlives this test, so a follow setting left on would carry over into later
        // ones.
        gCamMan.SetMenuFollow(false);
        CameraFixture::TearDown();
    }
    bool mMenuMode = false;
    int32_t mSession = 0;
};

// The menus' view goes to a car out on the circuit only over a session that is no race, when
// the page allows it, and then only when forced or when the car in view is not out there.
TEST_F(CamManFollowTest, TheMenusViewFollowsACarOutOnTheCircuit)
{
    // One row of conditions; viewed is the slot expected in view after the call. Car 0 is the
    // viewed car and car 1 the one to follow.
    struct Case
    {
        const char* what;
        int32_t session;
        bool menus;
        bool follow;
        bool force;
        bool viewedInPits;
        bool viewedInGarage;
        bool followedActive;
        int32_t viewed;
    };
    // In the last four rows the call is forced and car 0 stands in its garage, which would be
    // enough to switch. Each breaks one other condition, and that alone keeps the view on car 0.
    const Case cases[] = {
        {"both out: the view stays", GSESS_PRACTICE1, true, true, false, false, false, true, 0},
        {"both out, forced", GSESS_PRACTICE1, true, true, true, false, false, true, 1},
        {"the viewed car in its garage", GSESS_PRACTICE1, true, true, false, false, true, true, 1},
        {"the viewed car in the pit lane", GSESS_PRACTICE1, true, true, false, true, false, true, 1},
        {"the followed car not in the session", GSESS_PRACTICE1, true, true, true, false, true, false, 0},
        {"a race", GSESS_RACE1, true, true, true, false, true, true, 0},
        {"no menus", GSESS_PRACTICE1, false, true, true, false, true, true, 0},
        {"no page asks for it", GSESS_PRACTICE1, true, false, true, false, true, true, 0},
    };
    for (const Case& c : cases)
    {
        // An earlier row may have moved the view to car 1, so each starts again from car 0.
        gCamMan.ViewVehicle(0);
        gGameState.mSession = c.session;
        gGameState.mMenuMode = c.menus;
        gCamMan.SetMenuFollow(c.follow);
        SetInPitLane(0, c.viewedInPits);
        Vector3 garage;
        Vector3 angles;
        gSteward.GetGaragePosition(gSlots[0], garage, angles);
        // Otherwise car 0 goes to the spot SetUp gave it. Car 1 is not moved and stays out on the
        // circuit.
        gSlots[0].mVehicle.mPosition = c.viewedInGarage ? garage : Vector3{500.0f, 0.0f, 300.0f};
        if (c.followedActive)
            gSlots[1].mSlotFlags |= SLOTFLAG_ACTIVE;
        else
            gSlots[1].mSlotFlags &= ~static_cast<uint32_t>(SLOTFLAG_ACTIVE);
        gCamMan.FollowVehicleInMenus(1, c.force);
        EXPECT_EQ(gDynMan.GetCurrentSlotID(), c.viewed) << c.what;
        // Undoes the row's changes to both cars, so that neither reaches the next row or the
        // fixture's TearDown.
        gSlots[1].mSlotFlags |= SLOTFLAG_ACTIVE;
        SetInPitLane(0, false);
    }
}

} // namespace
} // namespace qorv
