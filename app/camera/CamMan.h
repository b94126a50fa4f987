// The camera manager of a session: it owns the onboard, static, tracking and pit-stop camera
// managers, decides which one drives the main view, turns the game-wide camera types into a
// manager and a mode, follows the viewed car and, after each frame's camera step, places the
// sound listener at the camera and sets the engine's mip-map bias.
#pragma once

#include "app/camera/OnboardCameraManager.h"

#include <cstdint>
#include <memory>

class zelkView;

namespace qorv
{

class StaticCameraManager;
class TrackingCameraManager;

// The game-wide camera types; 6 is none.
enum CameraType : int32_t
{
    VCAM_NOSECAM = 0,
    VCAM_COCKPIT = 1,
    VCAM_TVCOCKPIT = 2,
    VCAM_SWINGMAN = 3,
    VCAM_ONBOARD = 4,
    VCAM_TRACKING = 5,
    VCAM_2SEATER = 7,
    VCAM_3SEATER = 8,
    VCAM_LEFT_OF_PITS = 9,
    VCAM_RIGHT_OF_PITS = 10,
    VCAM_STATIC = 11,
};

class CamMan
{
public:
    CamMan();
    ~CamMan();
    CamMan(const CamMan&) = delete;
    CamMan& operator=(const CamMan&) = delete;

    // Loads the session's cameras and makes the onboard ones active.
    void Init();
    void Restart();
    void Post();
    // The onboard mirror off, its view and texture forgotten (made again on the next frame).
    void ReleaseMirror();
    // The per-frame step; the game calls it also while menus show.
    void Update();

    // 0 when done, 1 for type 6 or a type outside 0..11 (nothing changes). A non-zero cycle
    // lets a repeated selection step through the active group.
    int32_t SelectCamera(int32_t type, int32_t cycle);
    // The type the player-file option "Starting View" asks for; nothing on a dedicated server.
    void SelectPreferredCamera();
    // The onboard camera "Starting View" names: 1 cockpit, 2 nose, 3 swingman, else TV cockpit.
    CameraDef* GetPreferredCamera() const;
    // Makes the manager holding camera active with camera current; false for null or a
    // camera no manager holds.
    bool ActivateCamera(CameraDef* camera, bool reset);
    bool SelectCameraByName(const char* name, bool reset);
    CameraDef* FindCamera(const char* name) const;
    void SetActiveCameraManager(CameraManager* manager);
    int32_t UpdateActiveCamType();
    CameraDef* GetActiveCamera() const;
    // Null without a camera; "" for an unnamed one.
    const char* GetActiveCameraName() const;
    // The next Update leaves the view to the caller, who placed it from camera.
    CameraDef* SetOverrideCamera(CameraDef* camera);
    // Forgets the override camera when it is this one, which its owner is about to destroy.
    void ForgetOverrideCamera(const CameraDef* camera);
    // Changes whenever the session's cameras are made (Init) or destroyed (Post): a camera
    // pointer kept under an older value points at a camera that is gone.
    int32_t GetCameraGeneration() const { return mCameraGeneration; }
    zelkView* GetActiveView() const;
    // The active camera manager's view is rendered again (a replay's save asks for it).
    void ActivateView();
    bool IsRearLookActive() const;
    // The free look's angles and speeds and the mouse's movement are forgotten.
    void ClearCameraInput() { ClearFreeLook(); }
    void ResetActiveCamera();
    int32_t ForceCockpitCamera();
    void RestorePreviousCamera();
    // Ends a temporary override without selecting its saved camera again.
    void ClearTemporaryOverride() { mOverride = 0; }
    bool IsTemporaryOverrideOn() const { return mOverride != 0; }
    void SelectSpecialCamera(int32_t type);
    int32_t RestoreNormalCamera();
    void ResumeSwingman();
    void ViewVehicle(int32_t slotID);
    void ViewPlayerVehicle();
    void ViewNextVehicle(bool back);
    // While the menus show over a session other than a race and a menu page lets the view
    // follow the cars (SetMenuFollow): the view goes to the car when the viewed car is in the
    // pit lane, and otherwise only to a car out on the circuit, when forced or when the viewed
    // car is not out on the circuit itself.
    void FollowVehicleInMenus(int32_t slotID, bool force);
    void SetMenuFollow(bool on) { mMenuFollow = on ? 1 : 0; }
    bool IsMenuFollowOn() const { return mMenuFollow != 0; }
    void UpdateViewedVehicle();
    // The graphics view mode of the viewed car that the active type implies.
    int32_t GetViewedCarViewMode() const;
    // The slot ID of the car at the place step away from the slot's, wrapping; 0 when none.
    int32_t NextVehicleByPlace(int32_t slotID, int32_t step) const;
    bool CanSelectForViewed(int32_t type);
    void AdjustTypeForVehicle(int32_t slotID);
    void CheckViewedCockpit();
    // An empty slot in view (a session without cars) leaves the onboard cameras nothing to ride
    // on: the trackside cameras take the view, the onboard type kept pending.
    void CheckViewedCar();

    // A car set a session best at the line or a split: the director may cut to it once the
    // cameras move. The last such car is kept, -1 before any.
    void OnNewBestSplit(int32_t slotID, int32_t) { mBestSplitSlot = slotID; }
    int32_t GetBestSplitSlot() const { return mBestSplitSlot; }
    // The player's car left the pit lane. No camera choice follows from it; the exits are
    // counted so that race control's call can be seen.
    void OnPitLaneExit() { ++mPitLaneExits; }
    int32_t GetPitLaneExits() const { return mPitLaneExits; }

    int32_t GetActiveType() const { return mActiveType; }
    int32_t GetPendingType() const { return mPendingType; }
    // The onboard manager's mode, -1 without one.
    int32_t GetOnboardMode() const;
    bool IsLocked() const { return mLocked != 0; }
    void SetLocked(bool locked) { mLocked = locked ? 1 : 0; }
    bool IsFreeLookActive() const { return mFreeLookActive != 0; }
    // Turns the automatic switch on with a random interval of minimum .. maximum seconds.
    void SetAutoSwitchInterval(int32_t minimum, int32_t maximum);
    void SetAutoSwitch(bool on) { mAutoSwitch = on ? 1 : 0; }
    bool IsAutoSwitchOn() const { return mAutoSwitch != 0; }
    float GetAutoSwitchRemaining() const { return mAutoSwitchRemaining; }
    // Free look on or off, with the mouse's relative mode; the free-look state is cleared.
    void SetFreeLook(bool on);
    // The player's camera controls, once per frame, and the automatic switch used instead
    // while it is on; each answers whether the camera changed.
    int32_t HandleControls();
    int32_t UpdateAutoSwitch();
    float GetFreeLookYaw() const { return mFreeLookYaw; }
    float GetFreeLookPitch() const { return mFreeLookPitch; }
    CameraManager* GetActiveManager() const { return mActive; }
    OnboardCameraManager* GetOnboard() const { return mOnboard.get(); }
    StaticCameraManager* GetStatic() const { return mStatic.get(); }
    TrackingCameraManager* GetTracking() const { return mTracking.get(); }
    OnboardCameraManager* GetPitstop() const { return mPitstop.get(); }
    zelkView* GetMainView() const { return mMainView; }

    // The menus' qualifying-camera switch (0 or 1), which no camera reads yet.
    int32_t mQualifyingCamera = 0;

private:
    void LoadTracksideCameras();
    void LinkTracksideManagers();
    void LoadOnboardCameras();
    void LoadPitCameras();
    // The onboard manager, made when missing.
    OnboardCameraManager& Onboard();
    void SetViewedCarViewMode(int32_t viewMode) const;
    void PrepareSwingman();
    void ClearFreeLook();
    void StepToActiveCar();
    int32_t HandleCameraKeys();
    int32_t HandleDrivingView();
    void HandleFreeLook();
    void PlaceListenerAndBias(bool changed, const Vector3& oldPosition);

    zelkView* mMainView = nullptr;
    CameraManager* mActive = nullptr;
    int32_t mActiveType = VCAM_TVCOCKPIT;
    int32_t mNormalType = VCAM_TVCOCKPIT;
    int32_t mSavedType = 0;
    int32_t mOverride = 0;
    int32_t mPendingType = -1;
    std::unique_ptr<OnboardCameraManager> mOnboard;
    std::unique_ptr<StaticCameraManager> mStatic;
    std::unique_ptr<TrackingCameraManager> mTracking;
    std::unique_ptr<OnboardCameraManager> mPitstop;
    uint8_t mLocked = 0;
    uint8_t mOneFrameOverride = 0;
    CameraDef* mOverrideCamera = nullptr;
    uint8_t mChangedBySelection = 0;
    uint8_t mAutoSwitch = 0;
    int32_t mAutoSwitchMin = 0;
    int32_t mAutoSwitchMax = 0;
    float mAutoSwitchRemaining = 0.0f;
    int32_t mViewedSlot = -1;
    // Set by the menu page that shows the session's view; it allows FollowVehicleInMenus.
    uint8_t mMenuFollow = 0;
    uint8_t mFreeLookActive = 0;
    float mFreeLookPitchSpeed = 0.0f;
    float mFreeLookPitch = 0.0f;
    float mFreeLookYawSpeed = 0.0f;
    float mFreeLookYaw = 0.0f;
    int32_t mMouseX = 0;
    int32_t mMouseY = 0;
    int32_t mBestSplitSlot = -1;
    int32_t mPitLaneExits = 0;
    int32_t mCameraGeneration = 0;
};

extern CamMan gCamMan;

} // namespace qorv
