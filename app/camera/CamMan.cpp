/*
 * Decides which camera shows the viewed car, and keeps the sound listener and the mip-map bias in
 * step with it. Four managers hold the cameras; one is active and supplies the view, while a
 * separate type number records the chosen kind, and SelectCamera is the usual way to change both.
 * Init loads the managers and Post frees them. In between, Update settles the viewed car, lets an
 * override, the automatic switching or the controls act, and places the listener last. A pending
 * type remembers a camera that the viewed car rules out, to be taken up again later.
 */
#include "app/camera/CamMan.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/camera/CameraTarget.h"
#include "app/camera/ScreenFade.h"
#include "app/camera/StaticCameraManager.h"
#include "app/camera/TrackingCameraManager.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayMan.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "framework/RepeatedFailure.h"

#include <algorithm>
#include <string>

namespace qorv
{

CamMan gCamMan;
GAME_GLOBAL(gCamMan);

namespace
{

// The main view's flag that the camera manager owns it.
constexpr uint32_t kCamManViewFlag = 0x100;
// The engine's render flag the cameras set.
constexpr uint32_t kCamManRenderFlag = 0x20;

bool ViewedCarInPitLane()
{
    const Slot* slot = ViewedSlot();
    return slot != nullptr && slot->mVehicle.IsInPitLane();
}

bool SwingmanBarredInPitLane()
{
    return gPlrFile.GRAPHIC_allow_swingman_in_pitlane.Get() == 0 && ViewedCarInPitLane() &&
           gReplayMan.GetMode() != kReplayPlayback;
}

bool TvCockpitShadows()
{
    return gPlrFile.GRAPHIC_shadows_in_tv_cockpit.Get() != 0;
}

bool IsPlayerViewed()
{
    const Slot* slot = ViewedSlot();
    return slot == nullptr || slot->ID() == gDynMan.GetPlayerSlotID();
}

bool TracksideEmpty(const TracksideCameraManager* a, const TracksideCameraManager* b)
{
    return (a == nullptr || a->GetCount() == 0) && (b == nullptr || b->GetCount() == 0);
}

} // namespace

CamMan::CamMan() = default;
CamMan::~CamMan() = default;

// Made on first use, so a camera can be selected before any camera file is loaded.
OnboardCameraManager& CamMan::Onboard()
{
    if (mOnboard == nullptr)
        mOnboard = std::make_unique<OnboardCameraManager>();
    return *mOnboard;
}

int32_t CamMan::GetOnboardMode() const
{
    return mOnboard != nullptr ? mOnboard->GetActiveCamType() : -1;
}

void CamMan::SetViewedCarViewMode(int32_t viewMode) const
{
    Slot* slot = ViewedSlot();
    if (slot != nullptr)
        slot->mVehicle.mGraphics.SetViewMode(viewMode, true);
}

// The order counts: linking needs the two trackside managers made just before it, and the onboard
// step selects the preferred camera, which may be a tracking one and so needs the trackside
// cameras loaded.
void CamMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered CamMan::Init()");
    ++mCameraGeneration;
    mMainView = FindMainView();
    // A session without a track scene has no view to find and no camera to show.
    if (gVidMan.GetTrackScene() != nullptr)
        DIALOG_ASSERT((mMainView != 0) && "Couldn't find mainview in scene.");
    if (mMainView != nullptr)
        mMainView->SetFlags(mMainView->GetFlags() | kCamManViewFlag);
    LoadTracksideCameras();
    LinkTracksideManagers();
    LoadOnboardCameras();
    LoadPitCameras();
    ZelkSetRenderFlags(kCamManRenderFlag, 1);
}

// Both managers load the same file, the scene path with ".CAM" added. Without a scene entry
// nothing is loaded, but both managers exist afterwards, as LinkTracksideManagers requires.
void CamMan::LoadTracksideCameras()
{
    if (mStatic == nullptr)
        mStatic = std::make_unique<StaticCameraManager>();
    if (mTracking == nullptr)
        mTracking = std::make_unique<TrackingCameraManager>();
    const SceneEntry* scene = gSceneList.GetCurrentEntry();
    if (scene == nullptr)
        return;
    const std::string file = std::string(scene->mPath) + ".CAM";
    mStatic->Load(file.c_str());
    mTracking->Load(file.c_str());
    TRACE_LINE(TRACE_PROGRESS, "Track cameras: %d static, %d tracking from %s", mStatic->GetCount(),
               mTracking->GetCount(), file.c_str());
}

void CamMan::LinkTracksideManagers()
{
    DIALOG_ASSERT((mStatic != 0) && (mTracking != 0) && "Invalid static/tracking camera manager pointers");
    if (mStatic == nullptr || mTracking == nullptr)
        return;
    // The partner pointers do not own anything; whoever replaces one of the two managers must link
    // them again.
    mStatic->SetPartner(mTracking.get());
    mTracking->SetPartner(mStatic.get());
}

// Tries the profile's own file, then the default file in the save folder, then the built-in
// cameras; Load gives 0 on success. The preferred camera is selected once one of these has filled
// the manager.
void CamMan::LoadOnboardCameras()
{
    OnboardCameraManager& onboard = Onboard();
    char folder[512] = {};
    gPlrFile.GetProfileFolderName(folder, sizeof(folder));
    const std::string profileFile = std::string(folder) + "carviews.cam";
    const std::string userFile = std::string(gConfig.GetFolder(CONFIG_SAVEDIR)) + "defviews.cam";
    const char* loaded = profileFile.c_str();
    if (onboard.Load(profileFile.c_str()) != 0)
    {
        loaded = userFile.c_str();
        if (onboard.Load(userFile.c_str()) != 0)
        {
            loaded = "built-in";
            if (mMainView != nullptr)
                DIALOG_ASSERT(!"Default carviews file for attached cameras missing from save directory");
            onboard.CreateDefaultCameras();
        }
    }
    TRACE_LINE(TRACE_PROGRESS, "Onboard cameras: %d in the list from %s", onboard.GetListCount(), loaded);
    SelectPreferredCamera();
    SetActiveCameraManager(&onboard);
}

// The pit-stop cameras use a second onboard manager with its own list. SelectCamera looks at the
// list count before it selects from it.
void CamMan::LoadPitCameras()
{
    if (mPitstop == nullptr)
        mPitstop = std::make_unique<OnboardCameraManager>();
    const std::string file = PitScriptFile("pitviews.cam");
    mPitstop->Load(file.c_str());
    TRACE_LINE(TRACE_PROGRESS, "Pit-stop cameras: %d in the list from %s", mPitstop->GetListCount(), file.c_str());
}

void CamMan::ClearFreeLook()
{
    mFreeLookPitchSpeed = mFreeLookPitch = mFreeLookYawSpeed = mFreeLookYaw = 0.0f;
    mMouseX = mMouseY = 0;
}

void CamMan::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered CamMan::Restart()");
    gScreenFade.Reset(static_cast<float>(gVidMan.GetScreenWidth()), static_cast<float>(gVidMan.GetScreenHeight()));
    mAutoSwitch = 0;
    mFreeLookActive = 0;
    ClearFreeLook();
    // Makes the next UpdateViewedVehicle start afresh: it puts the built slots on the outside view
    // and takes the mode from the starting-view option.
    mViewedSlot = -1;
    RestorePreviousCamera();
}

void CamMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered CamMan::Post()");
    ++mCameraGeneration;
    // Cleared before the managers are freed, as it points to one of them and would dangle.
    mActive = nullptr;
    mOverrideCamera = nullptr;
    gScreenFade.Reset();
    mOnboard.reset();
    mStatic.reset();
    mTracking.reset();
    mPitstop.reset();
    mAutoSwitch = 0;
}

void CamMan::ReleaseMirror()
{
    if (mOnboard != nullptr)
        mOnboard->ReleaseMirror();
}

// Sets the active manager, its mode and the recorded type. Returns 1, with nothing changed, for a
// type out of range or the gap after VCAM_TRACKING, and 0 otherwise. The recorded type can differ
// from the one asked for, as with the swingman below.
int32_t CamMan::SelectCamera(int32_t type, int32_t cycle)
{
    if (type < VCAM_NOSECAM || type > VCAM_STATIC || type == VCAM_TRACKING + 1)
        return 1;
    OnboardCameraManager& onboard = Onboard();
    switch (type)
    {
    case VCAM_NOSECAM:
    case VCAM_COCKPIT:
    case VCAM_TVCOCKPIT:
        mActive = &onboard;
        onboard.SelectMode(type, 1, cycle == 0 ? 1 : 0);
        mActiveType = type;
        break;
    case VCAM_SWINGMAN:
        mActive = &onboard;
        SetViewedCarViewMode(0);
        PrepareSwingman();
        // In the pit lane the TV cockpit replaces the swingman. The type says what is shown, and
        // the pending type lets ResumeSwingman or a return to the player's car bring the swingman
        // back.
        if (ViewedCarInPitLane() && gPlrFile.GRAPHIC_allow_swingman_in_pitlane.Get() == 0)
        {
            SetViewedCarViewMode(0);
            onboard.SelectMode(ONBOARD_TVCOCKPIT, 0, 0);
            mPendingType = VCAM_SWINGMAN;
            mActiveType = VCAM_TVCOCKPIT;
        }
        else
            mActiveType = VCAM_SWINGMAN;
        break;
    case VCAM_ONBOARD:
        // While the pit-stop manager is active, this type means its list and not the onboard one,
        // so that manager stays active.
        if (mPitstop != nullptr && mActive == mPitstop.get())
        {
            onboard.TurnMirrorOff();
            SetViewedCarViewMode(0);
            if (mPitstop->GetListCount() > 0)
                mPitstop->SelectMode(ONBOARD_LIST, 0, 0);
            mPitstop->TurnMirrorOff();
        }
        else
        {
            // Read before mActive changes: a cycle request is passed on only when the onboard
            // manager was active already, not when coming from a trackside camera.
            const bool wasActive = mActive == &onboard;
            mActive = &onboard;
            SetViewedCarViewMode(0);
            onboard.SelectMode(ONBOARD_LIST, cycle != 0 && wasActive ? 1 : 0, 0);
        }
        mActiveType = VCAM_ONBOARD;
        break;
    case VCAM_TRACKING:
        // Without trackside cameras the active manager stays and only the type changes, so the
        // picture still has a source.
        if (!TracksideEmpty(mStatic.get(), mTracking.get()))
        {
            if (!(mLocked != 0 && mActive == mStatic.get()))
            {
                onboard.TurnMirrorOff();
                mActive = mTracking.get();
            }
            if (mActive != nullptr)
                mActive->ResetCamera();
        }
        SetViewedCarViewMode(0);
        mActiveType = type;
        break;
    case VCAM_STATIC:
        // Without trackside cameras, as for type 5, only the type changes.
        if (!TracksideEmpty(mStatic.get(), mTracking.get()))
            mActive = mStatic.get();
        SetViewedCarViewMode(0);
        mActiveType = type;
        break;
    default: // 7..10: the passenger seats and the pit-side cameras
        mActive = &onboard;
        // These types run two above the onboard modes, as type 5 and the gap at 6 have no mode:
        // type 7 selects mode 5.
        onboard.SelectMode(type - 2, 0, 0);
        mActiveType = type;
        break;
    }
    return 0;
}

void CamMan::PrepareSwingman()
{
    OnboardCameraManager& onboard = Onboard();
    if (SwingmanBarredInPitLane())
        onboard.SelectMode(ONBOARD_TVCOCKPIT, 0, 0);
    else
        onboard.SelectMode(ONBOARD_SWINGMAN, 0, 0);
}

// Follows the starting-view option: 1 cockpit, 2 nose, 3 swingman, 4 tracking, and the TV cockpit
// for every other value. The onboard mode is set first in each case, so even with tracking the
// onboard manager has a mode chosen. A dedicated server skips it all.
void CamMan::SelectPreferredCamera()
{
    if (gNetComm.IsDedicated())
        return;
    OnboardCameraManager& onboard = Onboard();
    switch (gPlrFile.GRAPHIC_starting_view.Get())
    {
    case 1:
        onboard.SelectMode(ONBOARD_COCKPIT, 0, 1);
        SelectCamera(VCAM_COCKPIT, 0);
        break;
    case 2:
        onboard.SelectMode(ONBOARD_NOSECAM, 0, 1);
        SelectCamera(VCAM_NOSECAM, 0);
        break;
    case 3:
        PrepareSwingman();
        SelectCamera(VCAM_SWINGMAN, 0);
        break;
    case 4:
        PrepareSwingman();
        SelectCamera(VCAM_TRACKING, 0);
        break;
    default:
        onboard.SelectMode(ONBOARD_TVCOCKPIT, 0, 1);
        SelectCamera(VCAM_TVCOCKPIT, 0);
        break;
    }
}

// Reads the same option as SelectPreferredCamera but looks in the onboard manager alone, so 4
// (tracking) falls to the TV cockpit.
CameraDef* CamMan::GetPreferredCamera() const
{
    if (mOnboard == nullptr)
        return nullptr;
    switch (gPlrFile.GRAPHIC_starting_view.Get())
    {
    case 1:
        return mOnboard->GetPlace(ONBOARD_COCKPIT);
    case 2:
        return mOnboard->GetPlace(ONBOARD_NOSECAM);
    case 3:
        return mOnboard->GetPlace(ONBOARD_SWINGMAN);
    default:
        return mOnboard->GetPlace(ONBOARD_TVCOCKPIT);
    }
}

// Asks the managers in turn, and the first that takes the camera becomes active. False means a
// null camera or one that no manager took.
bool CamMan::ActivateCamera(CameraDef* camera, bool reset)
{
    if (camera == nullptr)
        return false;
    CameraManager* taker = nullptr;
    if (mOnboard != nullptr && mOnboard->TakeCamera(camera, false))
        taker = mOnboard.get();
    else if (mStatic != nullptr && mStatic->TakeCamera(camera, false))
        taker = mStatic.get();
    else if (mTracking != nullptr && mTracking->TakeCamera(camera, false))
        taker = mTracking.get();
    else if (mPitstop != nullptr && mPitstop->TakeCamera(camera, false))
        taker = mPitstop.get();
    if (taker == nullptr)
        return false;
    SetActiveCameraManager(taker);
    mChangedBySelection = 1;
    // The manager must be active by now, since UpdateActiveCamType derives the type from it;
    // SelectCamera then applies what goes with that type.
    SelectCamera(UpdateActiveCamType(), 0);
    if (reset && mActive != nullptr)
        mActive->ResetCamera();
    return true;
}

bool CamMan::SelectCameraByName(const char* name, bool reset)
{
    return ActivateCamera(FindCamera(name), reset);
}

CameraDef* CamMan::FindCamera(const char* name) const
{
    const CameraManager* managers[] = {mOnboard.get(), mStatic.get(), mTracking.get(), mPitstop.get()};
    for (const CameraManager* manager : managers)
    {
        CameraDef* camera = manager != nullptr ? manager->FindCamera(name) : nullptr;
        if (camera != nullptr)
            return camera;
    }
    return nullptr;
}

// The pointer is kept, not owned. UpdateActiveCamType compares it with the onboard, pit-stop and
// static managers and takes anything else, null included, for tracking.
void CamMan::SetActiveCameraManager(CameraManager* manager)
{
    DIALOG_ASSERT((manager != 0) && "Invalid camera manager ptr passed to SetActiveCameraManager");
    mActive = manager;
}

int32_t CamMan::UpdateActiveCamType()
{
    if (mActive != nullptr && mActive == mOnboard.get())
    {
        const int32_t mode = mOnboard->GetActiveCamType();
        // In this range mode and type share their numbers. Another mode leaves the type as it was,
        // which suits the seats and pit-side cameras, whose types differ from their modes.
        if (mode >= ONBOARD_NOSECAM && mode <= ONBOARD_LIST)
            mActiveType = mode;
    }
    else if (mActive != nullptr && mActive == mPitstop.get())
    {
        DIALOG_ASSERT(mPitstop->GetActiveCamType() == VCAM_ONBOARD);
        mActiveType = VCAM_ONBOARD;
    }
    else if (mActive != nullptr && mActive == mStatic.get())
        mActiveType = VCAM_STATIC;
    else
        mActiveType = VCAM_TRACKING;
    return mActiveType;
}

CameraDef* CamMan::GetActiveCamera() const
{
    if (mOverrideCamera != nullptr)
        return mOverrideCamera;
    return mActive != nullptr ? mActive->GetCurrentCamera() : nullptr;
}

const char* CamMan::GetActiveCameraName() const
{
    const CameraDef* camera = GetActiveCamera();
    return camera != nullptr ? camera->GetName().c_str() : nullptr;
}

// The camera lasts until the second Update after this call: the first clears mOneFrameOverride and
// keeps the camera, the next drops it. To hold the view, set the camera again each frame.
CameraDef* CamMan::SetOverrideCamera(CameraDef* camera)
{
    DIALOG_ASSERT(camera != 0 && "extCam != 0");
    mOverrideCamera = camera;
    mOneFrameOverride = 1;
    return camera;
}

// To be called before an override camera is destroyed, since the pointer kept here would dangle.
// If another camera is held, it is left alone.
void CamMan::ForgetOverrideCamera(const CameraDef* camera)
{
    if (camera == nullptr || mOverrideCamera != camera)
        return;
    mOverrideCamera = nullptr;
    mOneFrameOverride = 0;
}

zelkView* CamMan::GetActiveView() const
{
    return mActive != nullptr ? mActive->GetView() : nullptr;
}

void CamMan::ActivateView()
{
    if (zelkView* view = GetActiveView())
        view->SetActive(1);
}

bool CamMan::IsRearLookActive() const
{
    return mOnboard != nullptr && mActive == mOnboard.get() && mOnboard->IsRearLookActive();
}

void CamMan::ResetActiveCamera()
{
    if (mActive != nullptr)
        mActive->ResetCamera();
    if (zelkScene* scene = gVidMan.GetTrackScene())
        scene->ResetCameraWords();
}

// Saves the current type for RestorePreviousCamera and locks the view. The type is saved anew at
// each call, so pair each call with a restore.
int32_t CamMan::ForceCockpitCamera()
{
    mOverride = 1;
    mSavedType = UpdateActiveCamType();
    SelectCamera(VCAM_COCKPIT, 0);
    mLocked = 1;
    return 0;
}

void CamMan::RestorePreviousCamera()
{
    if (mOverride == 1)
    {
        SelectCamera(mSavedType, 0);
        mLocked = 0;
        ClearFreeLook();
        if (mActive != nullptr)
            mActive->ResetCamera();
        if (gOnScreen.GetMode() == 1)
            gOnScreen.SetMode(0);
    }
    mOverride = 0;
}

void CamMan::SelectSpecialCamera(int32_t type)
{
    if (gPlrFile.GAMEOPT_locked_pit_cam.Get() != 0 || type < VCAM_2SEATER || type > VCAM_RIGHT_OF_PITS)
        return;
    // Remembered only when coming from a normal type, so a change between special cameras keeps
    // it: cockpit, seat, pit side, then RestoreNormalCamera leads back to the cockpit.
    if (mActiveType >= VCAM_NOSECAM && mActiveType <= VCAM_TRACKING)
        mNormalType = mActiveType;
    SelectCamera(type, 0);
    mLocked = 1;
}

int32_t CamMan::RestoreNormalCamera()
{
    if (mActiveType >= VCAM_2SEATER && mActiveType <= VCAM_RIGHT_OF_PITS)
        SelectCamera(mNormalType, 0);
    mLocked = 0;
    return 0;
}

void CamMan::ResumeSwingman()
{
    if (mPendingType != VCAM_SWINGMAN)
        return;
    // Cleared first, because SelectCamera sets it again when the swingman is still barred in the
    // pit lane.
    mPendingType = -1;
    SelectCamera(VCAM_SWINGMAN, 0);
}

// UpdateViewedVehicle carries the view mode over to the new car before AdjustTypeForVehicle may
// change the type, and the reset comes late so that it works on the camera finally chosen.
void CamMan::ViewVehicle(int32_t slotID)
{
    gDynMan.SetCurrentSlot(slotID);
    UpdateViewedVehicle();
    AdjustTypeForVehicle(slotID);
    ResetActiveCamera();
    gTvOverlayMan.ShowPage(1, false);
}

namespace
{

// A car out on the circuit: in the session, driven or played back, neither in the pit lane nor
// in its garage.
bool IsOutOnCircuit(const Slot& slot)
{
    const Vehicle& car = slot.mVehicle;
    return (slot.mSlotFlags & SLOTFLAG_ACTIVE) != 0 && car.GetControl() != CONTROL_NONE && !car.IsInPitLane() &&
           !car.IsInGarage();
}

} // namespace

// Works in the menus outside a race. A viewed car in the pit lane is left at once for the given
// one; otherwise the given car must be out on the circuit, and a viewed car that is out too is
// kept unless force is set.
void CamMan::FollowVehicleInMenus(int32_t slotID, bool force)
{
    if (gGameState.IsRaceSession() || !gGameState.IsMenuMode() || mMenuFollow == 0)
        return;
    if (slotID < 0 || slotID >= kSlotCount)
        return;
    const Slot* current = gDynMan.PCurrentOrNull();
    if (current != nullptr && current->mVehicle.IsInPitLane())
        ViewVehicle(slotID);
    if (!IsOutOnCircuit(*gDynMan.PAbsoluteSlot(slotID)))
        return;
    // Read again, as the call above may have changed the current slot.
    current = gDynMan.PCurrentOrNull();
    if (force || current == nullptr || !IsOutOnCircuit(*current))
        ViewVehicle(slotID);
}

void CamMan::ViewPlayerVehicle()
{
    ViewVehicle(gDynMan.GetPlayerSlotID());
}

void CamMan::ViewNextVehicle(bool back)
{
    // Places count from 1, so back adds: from place 3 it leads to 4, and otherwise to 2.
    ViewVehicle(NextVehicleByPlace(gDynMan.GetCurrentSlotID(), back ? 1 : -1));
}

// Gives the newly viewed car its view mode and puts the one viewed before on the outside view.
// Does nothing while the slot is the same, so Update can call it each frame.
void CamMan::UpdateViewedVehicle()
{
    Slot* current = ViewedSlot();
    if (current == nullptr || current->ID() == mViewedSlot)
        return;
    int32_t mode = 0;
    if (mViewedSlot < 0)
    {
        // A slot not built yet is left so: the outside view is a new slot's own (no body,
        // driver or windscreen to show, its sound outside), and building it here would build
        // every slot at the first frame.
        for (int32_t id = 0; id < kMaxRaceVehicles; ++id)
        {
            if (gSlots.IsBuilt(id))
                gSlots[id].mVehicle.mGraphics.SetViewMode(0, true);
        }
        switch (gPlrFile.GRAPHIC_starting_view.Get())
        {
        case 0:
            mode = TvCockpitShadows() ? 0 : 2;
            break;
        case 1:
            mode = 1;
            break;
        case 2:
            mode = 3;
            break;
        default:
            mode = 0;
            break;
        }
    }
    else
    {
        mode = GetViewedCarViewMode();
        Slot* previous = gDynMan.PAbsoluteSlot(mViewedSlot);
        if (previous->mVehicle.GetControl() != CONTROL_NONE)
            previous->mVehicle.mGraphics.SetViewMode(0, true);
    }
    current->mVehicle.mGraphics.SetViewMode(mode, true);
    mViewedSlot = current->ID();
    gNetComm.SetViewedSlot(mViewedSlot);
}

// Derives the car's view mode from the camera type: 3 for the nose, 1 for an inside view and 0 for
// the outside. The nose type asks the onboard manager, whose mode may be another one.
int32_t CamMan::GetViewedCarViewMode() const
{
    switch (mActiveType)
    {
    case VCAM_NOSECAM:
        switch (GetOnboardMode())
        {
        case ONBOARD_NOSECAM:
            return 3;
        case ONBOARD_COCKPIT:
            return 1;
        case ONBOARD_TVCOCKPIT:
            return TvCockpitShadows() ? 0 : 1;
        default:
            return 0;
        }
    case VCAM_COCKPIT:
        return 1;
    case VCAM_TVCOCKPIT:
        return TvCockpitShadows() ? 0 : 1;
    default:
        return 0;
    }
}

// Fits the camera type to the car now viewed. With the shadow option off, going from the player's
// cockpit to another car shows the nose and leaves the cockpit pending; a third car keeps both,
// and back at the player's car the cockpit returns.
void CamMan::AdjustTypeForVehicle(int32_t slotID)
{
    const bool player = slotID == gDynMan.GetPlayerSlotID();
    // Another car's cockpit is not shown: the TV cockpit or the nose stands in for it.
    auto otherCarRule = [this]() {
        if (mActiveType == VCAM_COCKPIT || (mActiveType == VCAM_TVCOCKPIT && !TvCockpitShadows()))
        {
            mPendingType = mActiveType;
            SelectCamera(TvCockpitShadows() ? VCAM_TVCOCKPIT : VCAM_NOSECAM, 0);
            return true;
        }
        return mActiveType >= VCAM_NOSECAM && mActiveType <= VCAM_TVCOCKPIT;
    };
    if (player)
    {
        if (mPendingType >= 0)
        {
            const int32_t pending = mPendingType;
            mPendingType = -1;
            SelectCamera(pending, 0);
        }
    }
    else if (!otherCarRule())
        mPendingType = -1;
    // A car in the pit lane that is not played back loses the swingman: the player's shows the TV
    // cockpit, another the tracking camera, and the swingman stays pending.
    const Slot* slot = ViewedSlot();
    if (mActiveType == VCAM_SWINGMAN && slot != nullptr && slot->mVehicle.IsInPitLane() &&
        slot->mVehicle.GetControl() < CONTROL_PLAYBACK)
    {
        SelectCamera(player ? VCAM_TVCOCKPIT : VCAM_TRACKING, 0);
        mPendingType = VCAM_SWINGMAN;
    }
    if (!player)
        otherCarRule();
}

// Catches a cockpit view of another car that arose outside AdjustTypeForVehicle, for instance
// through the controls, and turns to tracking with the cockpit pending.
void CamMan::CheckViewedCockpit()
{
    if (gPlrFile.GAMEOPT_settings_type.Get() == 9 && gDrivingSchool.mViewFlag == 0)
        return;
    if (IsPlayerViewed())
        return;
    if (mActiveType == VCAM_COCKPIT || (mActiveType == VCAM_TVCOCKPIT && !TvCockpitShadows()) || mActiveType == -1)
    {
        mPendingType = mActiveType;
        SelectCamera(VCAM_TRACKING, 0);
    }
}

// Without a viewed car tracking replaces the other types, which stay pending; the trackside types
// need no change.
void CamMan::CheckViewedCar()
{
    if (ViewedCar() != nullptr || mActiveType == VCAM_TRACKING || mActiveType == VCAM_STATIC)
        return;
    mPendingType = mActiveType;
    SelectCamera(VCAM_TRACKING, 0);
}

// Finds the slot some places away, wrapping at both ends: with 20 cars, place 20 plus 1 gives 1,
// and place 1 minus 1 gives 20. In the hot lap view ghosts are left out of the count. Gives 0 when
// no car holds the place.
int32_t CamMan::NextVehicleByPlace(int32_t slotID, int32_t step) const
{
    int32_t count = gNumVehicles;
    if (gReplayMan.IsHotLapView())
    {
        count = 0;
        for (int32_t i = 0; i < gNumVehicles; ++i)
        {
            if (!gReplayMan.IsGhostVehicle(i))
                ++count;
        }
    }
    int32_t place = gDynMan.PAbsoluteSlot(slotID)->mScore.mPlace + step;
    if (place > count)
        place = 1;
    if (place <= 0)
        place = count;
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        const Slot* slot = gDynMan.PSlot(i);
        if (slot->mScore.mPlace == place)
            return slot->ID();
    }
    return 0;
}

// More than a question: for another car a permitted choice also drops the pending type, so a
// return to the player's car does not undo what was chosen.
bool CamMan::CanSelectForViewed(int32_t type)
{
    if (IsPlayerViewed())
        return true;
    if (type == VCAM_SWINGMAN && ViewedCarInPitLane() && gPlrFile.GRAPHIC_allow_swingman_in_pitlane.Get() == 0)
        return false;
    mPendingType = -1;
    return true;
}

// Moves on place by place until the viewed car is active and under some control. A full round or
// kMaxRaceVehicles steps end it even if no car qualifies.
void CamMan::StepToActiveCar()
{
    Slot* start = ViewedSlot();
    if (start == nullptr)
        return;
    Slot* slot = start;
    for (int32_t guard = 0; guard < kMaxRaceVehicles; ++guard)
    {
        if ((slot->mSlotFlags & SLOTFLAG_ACTIVE) != 0 && slot->mVehicle.GetControl() != CONTROL_NONE)
            return;
        const int32_t next = NextVehicleByPlace(slot->ID(), 1);
        gDynMan.SetCurrentSlot(next);
        UpdateViewedVehicle();
        AdjustTypeForVehicle(next);
        ResetActiveCamera();
        gTvOverlayMan.ShowPage(1, false);
        slot = ViewedSlot();
        if (slot == nullptr || slot == start)
            return;
    }
}

// The viewed car is settled first, since the camera checks depend on it; the listener is placed
// last, when the view has its new position.
void CamMan::Update()
{
    if (!gNetComm.IsActive())
        StepToActiveCar();
    UpdateViewedVehicle();
    if (mOnboard != nullptr && mOnboard->GetMirrorView() == nullptr)
        mOnboard->CreateMirrors();
    Vector3 oldPosition;
    if (zelkView* view = GetActiveView())
    {
        oldPosition = view->GetEye();
    }
    gTvOverlayMan.SetPanelShown(false);
    int32_t changed = 0;
    // A freshly set override camera gets this frame to itself: controls, checks and the manager's
    // update are skipped.
    if (mOneFrameOverride != 0)
        mOneFrameOverride = 0;
    else
    {
        mOverrideCamera = nullptr;
        changed = mAutoSwitch != 0 ? UpdateAutoSwitch() : HandleControls();
        CheckViewedCockpit();
        CheckViewedCar();
        if (changed != 0)
        {
            ClearFreeLook();
            for (int32_t i = 0; i < gNumVehicles; ++i)
                gDynMan.PSlot(i)->mVehicle.UpdateGarageDetail();
            ResetActiveCamera();
        }
        if (mActive != nullptr)
            mActive->Update();
    }
    PlaceListenerAndBias(changed != 0, oldPosition);
}

void CamMan::PlaceListenerAndBias(bool changed, const Vector3& oldPosition)
{
    zelkView* view = GetActiveView();
    TonkSystem* sound = gSound.mTonk;
    Vector3 position;
    Vector3 orientation;
    if (view != nullptr)
    {
        position = view->GetEye();
        view->GetOrientation(&orientation.x, &orientation.y, &orientation.z);
    }
    // Checked every frame: the box shows once a session.
    if (sound != nullptr)
        DIALOG_ASSERT_EACH_STEP((view != 0) && "Camera Manager could not access the current view to set sound listener.");
    // After a camera change the listener is placed without a velocity, as the jump between cameras
    // is no movement. Otherwise the velocity is the viewed car's for the onboard manager and the
    // camera's own for the others.
    Vector3 velocity;
    if (changed)
    {
        if (sound != nullptr && view != nullptr)
            sound->SetListener(position, orientation);
        if (Reaction* rain = gSpecialFX.GetRainReaction())
            rain->ShiftRain(oldPosition, position);
    }
    else if (mOnboard != nullptr && mActive == mOnboard.get())
        velocity = GetViewedCarVelocity();
    else if (const CameraDef* camera = mActive != nullptr ? mActive->GetCurrentCamera() : nullptr)
        velocity = camera->mVelocity;

    // The mip-map bias is set every frame, with or without sound and on camera changes alike.
    float speedTerm = 0.0f;
    if (gGameState.mPaused == 0)
    {
        const float maximum = gPlrFile.GRAPHIC_mipmap_lod_bias.Get();
        // Grows with speed up to the maximum. With a maximum of 1 and a speed option of 100, a
        // velocity length of 22.352 gives 22.352 / 44.704 = 0.5, and 44.704 or more gives 1.
        speedTerm = velocity.Length() / (gPlrFile.GRAPHIC_mipmap_lod_speed.Get() * 0.44704f) * maximum;
        if (speedTerm < -2.0f)
            speedTerm = -2.0f;
        else if (speedTerm > maximum)
            speedTerm = maximum;
    }
    // Taken through GetActiveCamera, so an override camera brings its own bias.
    const CameraDef* camera = GetActiveCamera();
    ZelkSetMipLodBias((camera != nullptr ? camera->mLook.mipmapLodBias : 0.0f) + speedTerm);

    if (!changed && sound != nullptr && view != nullptr)
        sound->SetListener(position, orientation, velocity);
}

} // namespace qorv
