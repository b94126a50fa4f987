// The player's camera controls and the automatic switch: the fixed camera keys, the "Driving
// View" control's cycle, free look by mouse and keypad, and random cuts while the switch is on.
#include "app/camera/CamMan.h"

#include "app/camera/CameraTarget.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkView.h"
#include "framework/GameRand.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorv
{

namespace
{

constexpr int32_t kCamKeypadMinus = 74;
constexpr int32_t kCamKeypadPlus = 78;
constexpr int32_t kCamKeypadEnter = 156;
constexpr int32_t kCamKeyHome = 199;
constexpr int32_t kCamKeyPageUp = 201;
constexpr int32_t kCamKeyPageDown = 209;
constexpr int32_t kCamKeyInsert = 210;
constexpr int32_t kCamKeypad8 = 72;
constexpr int32_t kCamKeypad2 = 80;
constexpr int32_t kCamKeypad4 = 75;
constexpr int32_t kCamKeypad6 = 77;
constexpr int32_t kCamKeypad5 = 76;
constexpr int32_t kDrivingSchoolMode = 9;
constexpr int32_t kMultiplayerMode = 5;
// Radians of turn per pixel at a field of view of 1 radian.
constexpr float kFreeLookMouseFactor = 0.76394194f;
constexpr float kCockpitYawLimit = 0.7853982f;
constexpr float kOutsidePitchLimit = 1.5707964f;

bool InDrivingSchool()
{
    return gPlrFile.GAMEOPT_settings_type.Get() == kDrivingSchoolMode;
}

bool CamViewedCarInPitLane()
{
    const Slot* slot = ViewedSlot();
    return slot != nullptr && slot->mVehicle.IsInPitLane();
}

bool InReplayPlayback()
{
    return gReplayMan.GetMode() == kReplayPlayback;
}

// Free-look speed toward a push, or decaying to 0 without one.
float FreeLookSpeed(float speed, float push, float decel, float limit, float frame)
{
    // Without a push the speed moves toward 0 and stops there: 0.3 with a step of 0.5 becomes 0,
    // not -0.2, so the view does not swing back.
    if (push == 0.0f)
    {
        const float step = frame * decel;
        return speed > 0.0f ? std::max(speed - step, 0.0f) : std::min(speed + step, 0.0f);
    }
    // The caller has already scaled the push by the frame time. The absolute value keeps clamp's
    // bounds in order when the limit is negative.
    return std::clamp(speed + push, -std::fabs(limit), std::fabs(limit));
}

} // namespace

void CamMan::SetAutoSwitchInterval(int32_t minimum, int32_t maximum)
{
    mAutoSwitch = 1;
    mAutoSwitchMin = std::max(minimum, 0);
    // A maximum that is not above the minimum is replaced by minimum + 5: 10 and 5 become 10 and
    // 15. The wait is then 10 plus a remainder below 5, so 15 itself is never drawn.
    mAutoSwitchMax = maximum > 0 && minimum < maximum ? maximum : minimum + 5;
    // An empty span (a minimum far below 0) takes the minimum instead of drawing from nothing.
    const int32_t span = mAutoSwitchMax - mAutoSwitchMin;
    mAutoSwitchRemaining = static_cast<float>(span > 0 ? mAutoSwitchMin + GameRand() % span : mAutoSwitchMin);
}

void CamMan::SetFreeLook(bool on)
{
    mFreeLookActive = on ? 1 : 0;
    gHWInput.mMouse.SetRelativeMode(on);
    ClearFreeLook();
}

int32_t CamMan::HandleControls()
{
    // This return comes before mChangedBySelection is looked at, so a pending change stays set and
    // is reported by a later call.
    if (InDrivingSchool() && gDrivingSchool.mCameraFlag == 1)
        return 0;
    int32_t changed = 0;
    if (mLocked == 0)
    {
        changed = HandleCameraKeys();
        changed = HandleDrivingView() != 0 ? 1 : changed;
        HandleFreeLook();
    }
    // Tested outside the lock, so a flagged change is reported even while the cameras are locked,
    // and cleared so that it is reported once.
    if (mChangedBySelection != 0)
    {
        mChangedBySelection = 0;
        return 1;
    }
    return changed;
}

int32_t CamMan::HandleCameraKeys()
{
    int32_t changed = 0;
    const bool forcedCockpit = gPlrFile.GAMEOPT_settings_type.Get() == kMultiplayerMode &&
                               gPlrFile.MULTI_force_cockpit_view.Get() == 1 && !gGameState.IsMenuMode();
    // While the cockpit is forced the camera keys are not read at all. Each call only pulls
    // another type back to the cockpit, and leaves a rear look alone.
    if (forcedCockpit)
    {
        if (mActiveType != VCAM_COCKPIT && !IsRearLookActive() && CanSelectForViewed(VCAM_COCKPIT) &&
            SelectCamera(VCAM_COCKPIT, 0) == 0)
            changed = 1;
        return changed;
    }
    for (const uint16_t reported : gHWInput.mKeyboard.mPressedKeys)
    {
        // Only the low byte is compared with the key codes; whatever the upper byte carries is
        // ignored.
        const int32_t key = reported & 0xFF;
        // Looked up again for each key, since an earlier key in the same frame may have moved the
        // view to another car.
        const Slot* viewed = ViewedSlot();
        switch (key)
        {
        case kCamKeypadMinus:
        case kCamKeypadPlus:
            // From place 3, minus asks for place 4 and plus for place 2. With no car in view the
            // search starts from slot 0.
            ViewVehicle(
                NextVehicleByPlace(viewed != nullptr ? viewed->ID() : 0, key == kCamKeypadMinus ? 1 : -1));
            changed = 1;
            break;
        case kCamKeypadEnter:
            ViewPlayerVehicle();
            changed = 1;
            break;
        case kCamKeyHome:
        case kCamKeyPageDown:
        case kCamKeyInsert:
        {
            const int32_t type = key == kCamKeyHome       ? VCAM_ONBOARD
                                 : key == kCamKeyPageDown ? VCAM_TRACKING
                                                          : VCAM_NOSECAM;
            // Rear look holds off the nose camera only. The break leaves the switch, not the loop,
            // so later keys of the frame still count.
            if (key == kCamKeyInsert && IsRearLookActive())
                break;
            if (CanSelectForViewed(type) && SelectCamera(type, 1) == 0)
                changed = 1;
            break;
        }
        case kCamKeyPageUp:
            // Outside the pit lane the swingman is requested without asking CanSelectForViewed;
            // inside it, that check decides.
            if ((!CamViewedCarInPitLane() || CanSelectForViewed(VCAM_SWINGMAN)) &&
                SelectCamera(VCAM_SWINGMAN, 1) == 0)
                changed = 1;
            if (gPlrFile.GRAPHIC_allow_swingman_in_pitlane.Get() != 0)
                changed = 1;
            break;
        default:
            break;
        }
    }
    return changed;
}

int32_t CamMan::HandleDrivingView()
{
    if (gHWInput.GetControl(CF_DRIVING_VIEW) != 1 || gGameState.IsMenuMode())
        return 0;
    // Done before the rear look test, so during a rear look the control still returns the view to
    // the player's car and only the change of type is held back.
    if (!(InDrivingSchool() && gDrivingSchool.mViewFlag == 0))
        ViewPlayerVehicle();
    if (IsRearLookActive())
        return 0;
    int32_t type = VCAM_TVCOCKPIT;
    int32_t cycle = 0;
    // The cycle runs TV cockpit, nose, swingman, cockpit and back to TV cockpit. Any other type,
    // such as tracking, also goes to TV cockpit.
    switch (mActiveType)
    {
    case VCAM_NOSECAM:
        Onboard().ResetSwingmanOrientation();
        type = VCAM_SWINGMAN;
        cycle = 1;
        break;
    case VCAM_TVCOCKPIT:
        type = VCAM_NOSECAM;
        break;
    case VCAM_SWINGMAN:
        type = VCAM_COCKPIT;
        break;
    default:
        type = VCAM_TVCOCKPIT;
        break;
    }
    // A type the viewed car does not allow is not skipped: the camera stays as it is and the
    // result is 0.
    return CanSelectForViewed(type) && SelectCamera(type, cycle) == 0 ? 1 : 0;
}

// Handles the toggle first, then either clears the angles or adds this frame's mouse and keypad
// movement, limits the result and finally records the mouse position for the next call.
void CamMan::HandleFreeLook()
{
    HWMouse& mouse = gHWInput.mMouse;
    if (gHWInput.GetControl(CF_TOGGLE_MOUSE_LOOK) == 1)
    {
        // Free look can be turned on only in GSTATE_DYN, and in menu mode only during replay
        // playback. Where it is already on, the toggle turns it off whatever the state.
        const bool off = gGameState.GetState() != GSTATE_DYN ||
                         (gGameState.IsMenuMode() && !InReplayPlayback()) || mFreeLookActive != 0;
        SetFreeLook(!off);
        if (InReplayPlayback())
        {
            if (off)
                gHWInput.ShowMouseCursor();
            else
                gHWInput.HideMouseCursor();
        }
    }
    if (gHWInput.GetControl(CF_ZERO_MOUSE_LOOK) == 1 || mouse.mButtons[1] != 0)
    {
        ClearFreeLook();
    }
    else if (mFreeLookActive != 0 && mouse.mButtons[0] == 0 && mouse.mButtons[2] == 0)
    {
        // 75 degrees in radians, used when there is no main view to ask.
        float fov = 1.309f;
        if (mMainView != nullptr)
        {
            float fovY = 0.0f;
            mMainView->GetFieldOfView(&fov, &fovY);
        }
        // The mouse values are treated as running totals, so the movement is their difference from
        // those stored at the end of the previous call.
        const float dx = static_cast<float>(mouse.mDX - mMouseX);
        const float dy = static_cast<float>(mouse.mDY - mMouseY);
        // Scaling by the field of view slows the turn as the view zooms in. At 1 radian and a yaw
        // setting of 0.01, 10 pixels add about 0.076 radians; at half a radian, half that.
        mFreeLookYaw += fov * kFreeLookMouseFactor * dx * gPlrFile.CONTROL_freelook_mouse_yaw_speed.Get();
        mFreeLookPitch -= fov * kFreeLookMouseFactor * dy * gPlrFile.CONTROL_freelook_mouse_pitch_speed.Get();

        const float frame = static_cast<float>(gVidMan.GetRealFrameTime());
        // In the onboard manager's mode 3 the keypad neither pushes the view nor lets its speeds
        // decay; the mouse still turns it.
        if (!(mActive == mOnboard.get() && GetOnboardMode() == 3))
        {
            // Opposite keys held together sum to 0, which FreeLookSpeed takes as no push, so the
            // speed decays.
            float pitchPush = 0.0f;
            float yawPush = 0.0f;
            for (const uint16_t reported : gHWInput.mKeyboard.mPressedKeys)
            {
                switch (reported & 0xFF)
                {
                case kCamKeypad8:
                    pitchPush += frame * gPlrFile.CONTROL_freelook_keyboard_pitch_accel.Get();
                    break;
                case kCamKeypad2:
                    pitchPush -= frame * gPlrFile.CONTROL_freelook_keyboard_pitch_accel.Get();
                    break;
                case kCamKeypad4:
                    yawPush -= frame * gPlrFile.CONTROL_freelook_keyboard_yaw_accel.Get();
                    break;
                case kCamKeypad6:
                    yawPush += frame * gPlrFile.CONTROL_freelook_keyboard_yaw_accel.Get();
                    break;
                case kCamKeypad5:
                    ClearFreeLook();
                    break;
                default:
                    break;
                }
            }
            mFreeLookPitchSpeed = FreeLookSpeed(mFreeLookPitchSpeed, pitchPush,
                                                gPlrFile.CONTROL_freelook_keyboard_pitch_decel.Get(),
                                                gPlrFile.CONTROL_freelook_keyboard_pitch_speed.Get(), frame);
            mFreeLookYawSpeed =
                FreeLookSpeed(mFreeLookYawSpeed, yawPush, gPlrFile.CONTROL_freelook_keyboard_yaw_decel.Get(),
                              gPlrFile.CONTROL_freelook_keyboard_yaw_speed.Get(), frame);
            mFreeLookPitch += frame * mFreeLookPitchSpeed;
            mFreeLookYaw += frame * mFreeLookYawSpeed;
        }

        const Slot* player = gDynMan.PPlayerOrNull();
        if (player != nullptr && player->mVehicle.mGraphics.mViewMode == 1)
        {
            const float pi = std::numbers::pi_v<float>;
            // Yaw stops at 45 degrees to either side. The pitch limits are fractions of pi, 0.25
            // being 45 degrees, and the down limit must not exceed the up limit, as std::clamp
            // requires.
            mFreeLookYaw = std::clamp(mFreeLookYaw, -kCockpitYawLimit, kCockpitYawLimit);
            mFreeLookPitch = std::clamp(mFreeLookPitch, gPlrFile.CONTROL_freelook_down_limit.Get() * pi,
                                        gPlrFile.CONTROL_freelook_up_limit.Get() * pi);
        }
        else
        {
            const float turn = 2.0f * std::numbers::pi_v<float>;
            // Here yaw runs freely and is kept in one turn from 0 by a single correction: 6.5
            // becomes about 0.217 and -0.1 about 6.183.
            if (mFreeLookYaw >= turn)
                mFreeLookYaw -= turn;
            else if (mFreeLookYaw < 0.0f)
                mFreeLookYaw += turn;
            mFreeLookPitch = std::clamp(mFreeLookPitch, -kOutsidePitchLimit, kOutsidePitchLimit);
        }
    }
    // Stored even when free look is off or a button suspends it, so movement made meanwhile does
    // not arrive as one jump when it resumes.
    mMouseX = mouse.mDX;
    mMouseY = mouse.mDY;
}

int32_t CamMan::UpdateAutoSwitch()
{
    // A lock also stops the countdown, so the remaining time is kept until the cameras are
    // unlocked.
    if (mLocked != 0)
        return 0;
    mAutoSwitchRemaining -= static_cast<float>(gSimClock.mFrameStep);
    if (mAutoSwitchRemaining > 0.0f)
        return 0;
    static constexpr int32_t kAutoSwitchTypes[4] = {VCAM_NOSECAM, VCAM_SWINGMAN, VCAM_ONBOARD, VCAM_TRACKING};
    const int32_t type = kAutoSwitchTypes[GameRand() % 4];
    const int32_t before = mActiveType;
    SelectCamera(type, 1);
    // The first call only enters a new type's group; this one repeats the selection so that it can
    // step through that group. For a type already active the first call was the repeat.
    if (type != before)
        SelectCamera(type, 1);
    SetAutoSwitchInterval(mAutoSwitchMin, mAutoSwitchMax);
    return 1;
}

} // namespace qorv
