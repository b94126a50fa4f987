// The onboard cameras' modes, controls and per-frame placement of the main view.
#include "app/camera/OnboardCameraManager.h"

#include "app/camera/CamMan.h"
#include "app/camera/CameraTarget.h"
#include "app/core/GameState.h"
#include "app/hud/TvOverlayMan.h"
#include "app/input/HWInput.h"
#include "app/input/HeadTracker.h"
#include "app/player/PlayerFile.h"
#include "app/render/Presentation.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/Rotation.h"
#include "framework/GameGlobal.h"

#include <cmath>

namespace qorv
{

// 0 means just selected, 1 that one update has placed the camera, 2 that the orbit has been
// turned. It stays at 2 until SelectMode chooses a pit side again. The counter is global, so all
// managers of this class share it.
int32_t gPitSideFrames = 0;
GAME_GLOBAL(gPitSideFrames);

namespace
{

constexpr float kOnboardPi = 3.1415927f;
// The scene's camera-kind flags: onboard and trackside, set one at a time.
constexpr uint32_t kSceneOnboardFlag = 0x1000;
constexpr uint32_t kSceneTracksideFlag = 0x2000;
// The swingman's keypad keys (scan codes).
constexpr int32_t kKeypad7 = 71;
constexpr int32_t kKeypad8 = 72;
constexpr int32_t kKeypad9 = 73;
constexpr int32_t kKeypad4 = 75;
constexpr int32_t kKeypad5 = 76;
constexpr int32_t kKeypad6 = 77;
constexpr int32_t kKeypad2 = 80;

bool OnboardTvShadows()
{
    return gPlrFile.GRAPHIC_shadows_in_tv_cockpit.Get() != 0;
}

bool OnboardMirrorsWanted(int32_t mode)
{
    // With arcade mode or virtual mirrors on, every mode may have a mirror; otherwise just the
    // cockpit does.
    return gPlrFile.GAMEOPT_arcade_mode.Get() != 0 || gPlrFile.GAMEOPT_virtual_mirrors.Get() != 0 ||
           mode == ONBOARD_COCKPIT;
}

// The car's view mode for an onboard mode: 3 (not drawn) from the nose, 1 from the cockpit,
// 2 or 0 from the TV cockpit by "Shadows In TV Cockpit", 0 from outside.
int32_t OnboardCarViewMode(int32_t mode)
{
    switch (mode)
    {
    case ONBOARD_NOSECAM:
        return 3;
    case ONBOARD_COCKPIT:
        return 1;
    case ONBOARD_TVCOCKPIT:
        return OnboardTvShadows() ? 0 : 2;
    default:
        return 0;
    }
}

bool OnboardAnotherCarViewed()
{
    const Slot* slot = ViewedSlot();
    // No viewed slot counts as not being another car, so SelectMode then leaves out its extra
    // rules.
    return slot != nullptr && slot->ID() != gDynMan.GetPlayerSlotID();
}

float OnboardControl(int32_t function)
{
    return gHWInput.mControls[function].mAnalog;
}

bool OnboardControlOn(int32_t function)
{
    return gHWInput.GetControl(function) == 1;
}

// Moves value toward target by at most step.
float OnboardApproach(float value, float target, float step)
{
    // The limit prevents overshooting: 0.9 toward 1.0 with a step of 0.25 gives 1.0, not 1.15. A
    // value already at its target takes the second return and stays there.
    if (value < target)
        return std::fmin(value + step, target);
    return std::fmax(value - step, target);
}

} // namespace

void OnboardCameraManager::SetViewedCarViewMode(int32_t viewMode) const
{
    Slot* slot = ViewedSlot();
    if (slot != nullptr)
        slot->mVehicle.mGraphics.SetViewMode(viewMode, true);
}

void OnboardCameraManager::ShowViewedCarForRearLook() const
{
    Slot* slot = ViewedSlot();
    if (slot == nullptr)
        return;
    VehGraphics& graphics = slot->mVehicle.mGraphics;
    // The current view mode decides whether there is anything in the way. The nose's mode 3
    // returns here, as does mode 0 from any place but the TV cockpit.
    const int32_t viewMode = graphics.mViewMode;
    // From the TV cockpit the car may be seen from outside (view mode 0) and still sit in front
    // of the look back.
    if (viewMode != 1 && viewMode != 2 && !(viewMode == 0 && mMode == ONBOARD_TVCOCKPIT))
        return;
    zelkInstance* body = graphics.mBody.ins;
    // HandleControls has already stored the new mRearLook, so 0 here means the look back has just
    // ended and the view mode is applied again to restore the body.
    if (mRearLook == 0)
        graphics.SetViewMode(viewMode, true);
    else if (body != nullptr)
    {
        // The body node alone: the parts under it keep what the view mode gave them.
        body->SetVisible(1, 0, 0);
        body->EnableProjectors(0, 0);
    }
}

void OnboardCameraManager::SetMode(int32_t mode)
{
    // A missing camera leaves the mode unchanged here, but SelectMode and TakeCamera assign mMode
    // before they call this, so for them the check guards just the field of view.
    const CameraDef* camera = mode == ONBOARD_LIST ? GetListCamera(mListIndex) : GetPlace(mode);
    if (camera == nullptr || mView == nullptr)
        return;
    // The camera holds degrees and the view takes radians. The field of view multiplier is not
    // part of this; Update applies it when it places the view.
    mView->SetFieldOfView(camera->mFov[0] * kPresentationDegToRad, camera->mFov[1] * kPresentationDegToRad, 0);
    mMode = mode;
}

void OnboardCameraManager::ApplyCockpitMirror(int32_t mode)
{
    // Passing the Rearview option on means a mirror that is allowed in this mode is still turned
    // off when the player has it off.
    if (OnboardMirrorsWanted(mode))
        ShowMirror(gPlrFile.GRAPHIC_rearview.Get());
    else
        TurnMirrorOff();
}

void OnboardCameraManager::SelectMode(int32_t mode, int32_t step, int32_t apply)
{
    // In the pit lane the swingman gives way to the cockpit group, unless the option allows it or
    // a replay is playing. With apply the result is the TV cockpit; without it the step of 0
    // brings back the last cockpit-group view in mCockpitCycle.
    if (gPlrFile.GRAPHIC_allow_swingman_in_pitlane.Get() == 0 && mode == ONBOARD_SWINGMAN && ViewedSlot() != nullptr &&
        ViewedSlot()->mVehicle.IsInPitLane() && gReplayMan.GetMode() != kReplayPlayback)
    {
        mode = ONBOARD_TVCOCKPIT;
        step = 0;
    }
    else if (mode > ONBOARD_RIGHT_OF_PITS || mode < 0)
    {
        // A mode out of range changes no mode and gives the view the current camera's field of
        // view again.
        SetMode(mMode);
        return;
    }
    if (mode <= ONBOARD_TVCOCKPIT)
    {
        if (apply != 0)
            mCockpitCycle = mode;
        else
        {
            const int32_t d = step > 0 ? 1 : (step < 0 ? -1 : 0);
            // The step counts only when a cockpit-group view is already current; coming from
            // elsewhere, the first call returns to the last one used. The added 3 keeps the
            // remainder from going negative: 2 with +1 gives 6 % 3 = 0, and 0 with -1 gives 2 % 3
            // = 2.
            if (mMode >= ONBOARD_NOSECAM && mMode <= ONBOARD_TVCOCKPIT)
                mCockpitCycle = (mCockpitCycle + d + 3) % 3;
            if (gPlrFile.GAMEOPT_settings_type.Get() != 9 && OnboardAnotherCarViewed())
            {
                // The cockpit is passed over for another car. Stepping forward from the nose gives
                // the TV cockpit when its shadows are on, else the nose again; stepping back from
                // the TV cockpit gives the nose.
                if (mCockpitCycle == ONBOARD_COCKPIT)
                    mCockpitCycle = d > 0 && OnboardTvShadows() ? ONBOARD_TVCOCKPIT : ONBOARD_NOSECAM;
                else if (mCockpitCycle == ONBOARD_TVCOCKPIT && !OnboardTvShadows())
                    mCockpitCycle = ONBOARD_NOSECAM;
            }
        }
        mMode = mCockpitCycle;
        SetViewedCarViewMode(OnboardCarViewMode(mMode));
        ApplyCockpitMirror(mMode);
        SetMode(mMode);
        return;
    }
    if (mode == ONBOARD_SWINGMAN)
        mMode = ONBOARD_SWINGMAN;
    else if (mode == ONBOARD_LIST)
    {
        const int32_t count = GetListCount();
        // The first selection keeps the index, and later ones move it with wrap-around: with 5
        // cameras, 4 and step 1 give 10 % 5 = 0, and 0 and step -1 give 4. Any non-zero step other
        // than 1 moves back. The count test also keeps an empty list from dividing by zero.
        if (mMode == ONBOARD_LIST && step != 0 && count > 0)
            mListIndex = (mListIndex + (step == 1 ? 1 : -1) + count) % count;
        else if (count > 0)
            mMode = ONBOARD_LIST;
    }
    else if (mode == ONBOARD_LEFT_OF_PITS || mode == ONBOARD_RIGHT_OF_PITS)
    {
        // Before the cameras are loaded there is no pit-side place to look from.
        LocalCam* side = GetPlace(mode);
        if (side == nullptr)
            return;
        mMode = mode;
        // The pit-side camera starts from a zero orbit each time it is chosen, and the counter at
        // 0 lets Update turn it afterwards. Reset comes after the angles are in place.
        const Vector3 zero;
        side->SetOrbitAngles(&zero);
        gPitSideFrames = 0;
        side->Reset();
    }
    else
        mMode = mode;
    // Every mode outside the cockpit group sees the car from outside and has no mirror.
    SetViewedCarViewMode(0);
    TurnMirrorOff();
    SetMode(mMode);
}

bool OnboardCameraManager::TakeCamera(CameraDef* camera, bool reset)
{
    if (camera == nullptr)
        return false;
    int32_t place = -1;
    for (int32_t i = 0; i < kPlaceCount; ++i)
    {
        if (mPlaces[i].get() == camera)
            place = i;
    }
    // The reverse of OnboardPlaceIndex: place 4 becomes mode 5 and place 7 becomes mode 8, leaving
    // mode 4 to the list. A camera in no place gives -1 and is looked for in the list below.
    const int32_t mode = place < 0 ? -1 : (place < 4 ? place : place + 1);
    if (mode == ONBOARD_NOSECAM)
    {
        mMode = mCockpitCycle = ONBOARD_NOSECAM;
        SetViewedCarViewMode(3);
        ApplyCockpitMirror(mMode);
        SetMode(ONBOARD_NOSECAM);
    }
    else if (mode == ONBOARD_COCKPIT || mode == ONBOARD_TVCOCKPIT || mode == ONBOARD_SWINGMAN)
        SelectMode(mode, mode == ONBOARD_SWINGMAN ? 0 : 1, 1);
    else if (mode >= ONBOARD_2SEATER)
        SelectMode(mode, 0, 0);
    else
    {
        int32_t member = -1;
        for (int32_t i = 0; i < GetListCount(); ++i)
        {
            if (mList[static_cast<size_t>(i)].get() == camera)
                member = i;
        }
        // A camera that is not this manager's leaves the mode and the list index untouched.
        if (member < 0)
            return false;
        mMode = ONBOARD_LIST;
        mListIndex = member;
        SetMode(ONBOARD_LIST);
    }
    // Resets whatever is current after the choice above, so it has to come last.
    if (reset)
        ResetCamera();
    return true;
}

CameraDef* OnboardCameraManager::GetCurrentCamera() const
{
    // Before a mode is chosen mMode is -1, which GetPlace answers with null, so callers must test
    // the result.
    if (mMode == ONBOARD_LIST)
        return GetListCamera(mListIndex);
    return GetPlace(mMode);
}

void OnboardCameraManager::ResetCamera()
{
    if (CameraDef* camera = GetCurrentCamera())
        camera->Reset();
}

void OnboardCameraManager::NudgeCurrentCamera(int32_t radius, int32_t pitch, int32_t yaw)
{
    CameraDef* camera = GetCurrentCamera();
    if (camera == nullptr)
        return;
    const float frame = CameraRealFrameTime();
    // The cast holds because GetCurrentCamera returns members of mPlaces and mList, which are all
    // LocalCam.
    if (radius != 0)
        static_cast<LocalCam*>(camera)->NudgeRadius(radius > 0, 1, frame);
    if (pitch != 0)
        camera->NudgePitch(pitch > 0, 0, frame);
    // The sign is turned round here: a yaw of -1 passes true, as keypad 4 does in HandleControls.
    if (yaw != 0)
        camera->NudgeYaw(yaw < 0, 1, frame);
}

void OnboardCameraManager::HoldSwingmanKeys()
{
    // Held keys fire on every poll, so the swingman moves for as long as its key is down.
    for (int32_t key : {kKeypad7, kKeypad8, kKeypad9, kKeypad4, kKeypad6, kKeypad2})
        gHWInput.mKeyboard.mKeyModes[key] = 2;
}

void OnboardCameraManager::ResetSwingmanOrientation()
{
    // The pitch of -0.2 lies inside the range Update enforces for the swingman, so it is kept as
    // set. The radius is not touched.
    const Vector3 offset{-0.2f, 0.0f, 0.0f};
    if (LocalCam* swingman = GetPlace(ONBOARD_SWINGMAN))
        swingman->SetOrientationOffset(&offset);
}

void OnboardCameraManager::HandleControls()
{
    const bool bothSides = OnboardControlOn(CF_LOOK_LEFT) && OnboardControlOn(CF_LOOK_RIGHT);
    int32_t rearLook = OnboardControlOn(CF_LOOK_BEHIND) ||
                               (gPlrFile.CONTROL_alternate_rearlook_activation.Get() != 0 && bothSides)
                           ? 1
                           : 0;
    // The two passenger seats have no rear look, so changing to one of them also ends a look back
    // in progress.
    if (mMode == ONBOARD_2SEATER || mMode == ONBOARD_3SEATER)
        rearLook = 0;
    // Acts on a change alone, not on each frame the control is held. mRearLook is stored first
    // because ShowViewedCarForRearLook reads it.
    if (rearLook != mRearLook)
    {
        mRearLook = rearLook;
        ResetCamera();
        ShowViewedCarForRearLook();
    }

    // From the swingman on, the targets stay 0, so a look angle left from a cockpit view glides
    // back instead of jumping.
    float pitchTarget = 0.0f;
    float yawTarget = 0.0f;
    float rollTarget = 0.0f;
    if (mMode < ONBOARD_SWINGMAN)
    {
        const Slot* slot = ViewedSlot();
        const float steering = slot != nullptr ? slot->mVehicle.mSteering : 0.0f;
        pitchTarget = (OnboardControl(CF_LOOK_UP) - OnboardControl(CF_LOOK_DOWN)) *
                      gPlrFile.GRAPHIC_look_up_down_angle.Get();
        // Steering and glance add up: steering 0.5 with a lookahead of 0.2, and full right with a
        // glance angle of 1.0, give 1.1. Left and right held together cancel out, leaving the
        // steering part.
        yawTarget = steering * gPlrFile.GRAPHIC_lookahead_angle.Get() +
                    (OnboardControl(CF_LOOK_RIGHT) - OnboardControl(CF_LOOK_LEFT)) * gPlrFile.GRAPHIC_glance_angle.Get();
        rollTarget = steering * gPlrFile.GRAPHIC_leanahead_angle.Get() +
                     (OnboardControl(CF_LOOK_ROLL_RIGHT) - OnboardControl(CF_LOOK_ROLL_LEFT)) *
                         gPlrFile.GRAPHIC_look_roll_angle.Get();
    }
    // The largest change in one update: a frame time of 0.02 and a rate of 5 give 0.1, so a turn
    // of 1.0 takes ten updates.
    const float step = CameraRealFrameTime() * gPlrFile.GRAPHIC_glance_rate.Get();
    mLookPitch = OnboardApproach(mLookPitch, pitchTarget, step);
    mLookYaw = OnboardApproach(mLookYaw, yawTarget, step);
    mLookRoll = OnboardApproach(mLookRoll, rollTarget, step);

    ToggleMirror();
    if (mMode != ONBOARD_SWINGMAN)
        return;
    LocalCam* swingman = GetPlace(ONBOARD_SWINGMAN);
    if (swingman == nullptr)
        return;
    const float frame = CameraRealFrameTime();
    for (const uint16_t reported : gHWInput.mKeyboard.mPressedKeys)
    {
        // The scan code is in the low byte, so the rest is dropped before comparing.
        const uint8_t key = static_cast<uint8_t>(reported & 0xFF);
        // Either key of a pair leads to the same call, and the state of one of them gives the
        // direction. With both down, 7 wins over 9, and in the same way 2 over 8 and 6 over 4.
        if (key == kKeypad7 || key == kKeypad9)
            swingman->NudgeRadius(gHWInput.GetKeyState(kKeypad7, 1), 1, frame);
        else if (key == kKeypad8 || key == kKeypad2)
            swingman->NudgePitch(gHWInput.GetKeyState(kKeypad2, 1), 0, frame);
        else if (key == kKeypad4 || key == kKeypad6)
            swingman->NudgeYaw(!gHWInput.GetKeyState(kKeypad6, 1), 1, frame);
        else if (key == kKeypad5)
            ResetSwingmanOrientation();
    }
}

void OnboardCameraManager::Update()
{
    if (mView == nullptr)
        return;
    if (zelkScene* scene = mView->GetScene())
        scene->SetFlags((scene->GetFlags() | kSceneOnboardFlag) & ~kSceneTracksideFlag);
    HandleControls();

    // Elements 0 to 2 are the head's rotation and 3 to 5 its shift. They are used only when Poll
    // succeeds, in the cockpit, looking forward and outside menus; an update that recentres the
    // tracker uses none.
    float head[6] = {};
    bool headValid = false;
    if (!gGameState.IsMenuMode())
    {
        if (OnboardControlOn(CF_CENTER_TRACKIR))
            gHeadTracker.Recentre();
        else if (mMode == ONBOARD_COCKPIT && mRearLook == 0)
            headValid = gHeadTracker.Poll(&head[0], &head[1], &head[2], &head[3], &head[4], &head[5]);
    }

    // An empty slot has no car to ride on: the view stays where it is, without the race panel.
    Slot* slot = ViewedCar();
    if (slot == nullptr)
        return;
    Vector3 eyePosition;
    Vector3 eyeOrientation;
    if (mMode == ONBOARD_COCKPIT)
        slot->mVehicle.mGraphics.GetCockpitEyePose(&eyePosition, &eyeOrientation,
                                                   headValid ? Vector3{head[3], head[4], head[5]} : Vector3{});
    else
        slot->mVehicle.mGraphics.GetEyePose(&eyePosition, &eyeOrientation);
    if (mMode == ONBOARD_NOSECAM || mMode == ONBOARD_TVCOCKPIT || mMode == ONBOARD_SWINGMAN ||
        (mMode == ONBOARD_COCKPIT && gPlrFile.GRAPHIC_allow_hud_in_cockpit.Get() != 0))
        gTvOverlayMan.SetPanelShown(true);

    LocalCam* swingman = GetPlace(ONBOARD_SWINGMAN);
    if (mMode == ONBOARD_SWINGMAN && swingman != nullptr)
    {
        Vector3 offset = ToVector(swingman->mKeys.orientationOffset);
        float radius = swingman->mKeys.radius;
        // Written as a negated range so that a value that is not a number also counts as outside;
        // fmax and fmin then replace it with the lower limit. A radius of 12 becomes 10, and a
        // pitch of 0.3 becomes -0.05.
        const bool outside = !(offset.x >= -2.95f && offset.x <= -0.05f) || !(radius >= 3.5f && radius <= 10.0f);
        if (outside)
        {
            offset.x = std::fmin(std::fmax(offset.x, -2.95f), -0.05f);
            radius = std::fmin(std::fmax(radius, 3.5f), 10.0f);
            swingman->SetOrientationOffset(&offset);
            swingman->SetRadius(radius);
            swingman->Reset();
        }
    }
    if (mMode == ONBOARD_LEFT_OF_PITS || mMode == ONBOARD_RIGHT_OF_PITS)
    {
        if (gPitSideFrames == 0)
            gPitSideFrames = 1;
        else if (gPitSideFrames == 1)
        {
            // A pit-side mode is entered only when its place exists, so side is not null here. The
            // first update after selection uses the zero orbit and the second this turn.
            LocalCam* side = GetPlace(mMode);
            Vector3 orbit = side->mOrbitAngles;
            orbit.y += mMode == ONBOARD_LEFT_OF_PITS ? 2.0f : -2.0f;
            side->SetOrbitAngles(&orbit);
            gPitSideFrames = 2;
        }
    }

    const Vector3 velocity = GetViewedCarVelocity();
    CameraDef* camera = GetCurrentCamera();
    if (camera == nullptr)
        return;
    // Facing the other way turns the heading by pi and reverses pitch and roll, since a raised
    // nose is a lowered view to the rear. A pitch of 0.1 and a heading of 0.5 become -0.1 and
    // about 3.64.
    if (mRearLook != 0)
        eyeOrientation = {-eyeOrientation.x, eyeOrientation.y + kOnboardPi, -eyeOrientation.z};
    camera->Update(eyePosition, eyeOrientation, &velocity, CameraRealFrameTime(), CameraGameFrameTime());

    // The matrix works with pi minus the heading, and the same subtraction is made again when the
    // view is placed, so a heading of 0.5 with no further turns comes back as 0.5.
    Vector3 angles{camera->mOrientation.x, kOnboardPi - camera->mOrientation.y, camera->mOrientation.z};
    Matrix3 matrix = EulerToMatrix(angles);
    // The turns go yaw, pitch, roll, then free look, then the head. Rotations do not commute, so
    // another order would give another picture.
    if (mLookYaw != 0.0f)
        RotateMatrixAboutY(matrix, mLookYaw, angles);
    if (mLookPitch != 0.0f)
        RotateMatrixAboutX(matrix, mLookPitch, angles);
    if (mLookRoll != 0.0f)
        RotateMatrixAboutZ(matrix, mLookRoll, angles);
    if (mMode == ONBOARD_COCKPIT || mMode == ONBOARD_SWINGMAN)
    {
        if (gCamMan.GetFreeLookYaw() != 0.0f)
            RotateMatrixAboutY(matrix, gCamMan.GetFreeLookYaw(), angles);
        if (gCamMan.GetFreeLookPitch() != 0.0f)
            RotateMatrixAboutX(matrix, gCamMan.GetFreeLookPitch(), angles);
    }
    if (headValid)
    {
        // The head's rotation is applied as one axis-angle vector, and the result goes back to
        // angles because the view takes angles.
        AxisAngleToMatrix(matrix, Vector3{head[0], head[1], head[2]});
        angles = MatrixToEuler(matrix);
    }
    const Vector3& position = camera->mPosition;
    mView->SetPositionAndOrientation(position.x, position.y, position.z, angles.x, kOnboardPi - angles.y, angles.z);
    PlaceMirrorView();

    // Set on every placed update, so a changed option or camera shows at once. The multiplier
    // widens or narrows the second, vertical angle alone.
    mView->SetFieldOfView(camera->mFov[0] * kPresentationDegToRad,
                          camera->mFov[1] * kPresentationDegToRad * gPlrFile.GRAPHIC_fov_multiplier.Get(), 0);
    float nearClip = 0.0f;
    float farClip = 0.0f;
    camera->GetViewClipPlanes(&nearClip, &farClip);
    // The scene's far clip takes the place of the camera's own unless it is negative. It is held
    // at least 0.01 beyond the near plane: a near clip of 0.25 and a scene far clip of 0 give
    // 0.26.
    if (mSceneFarClip >= 0.0f)
        farClip = std::fmax(mSceneFarClip, nearClip + 0.01f);
    mView->SetClipPlanes(nearClip, farClip);
    mView->SetLodScale(camera->GetViewLodMultiplier());
}

} // namespace qorv
