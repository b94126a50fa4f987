// What the local driver changes from the cockpit while a session runs: the driving aids on the
// function keys, the car's reset onto the track, the force-feedback effects, the seat and the
// field of view by keys or mouse, and the countdown and hand-over of the player's car between
// player and AI; with the seat's clamp at session load and the ".spt" generation.
#include "app/camera/CamMan.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/hud/MessageCenter.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/shell/DrivingAidToggle.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

namespace qorv
{

namespace
{

constexpr float kSeatKeyStep = 0.01f;
constexpr float kMouseAftStep = 0.0025f;
constexpr float kMouseUpStep = 0.001f;
constexpr float kMouseFovStep = 0.0025f;
constexpr int32_t kCockpitView = 1;
constexpr float kHandOverMessageSeconds = 5.0f;

// One function key's aid: the option it changes, as a pointer to member so that one table serves
// every aid, and the highest level the key may reach.
struct AidKey
{
    int32_t aid;
    PFDataInt PlayerFile::*option;
    // 0: the aid's allowed level.
    int32_t highest;
    const char* label;
};

// F1 .. F9 in scan-code order.
const AidKey kAidKeys[] = {
    {7, &PlayerFile::DRIVEAIDS_steering_help, 0, "Steering Help:"},
    {8, &PlayerFile::DRIVEAIDS_brake_help, 0, "Braking Help:"},
    {2, &PlayerFile::DRIVEAIDS_stability_control, 0, "Stability Help:"},
    {9, &PlayerFile::DRIVEAIDS_spin_recovery, 0, "Spin Recovery:"},
    {5, &PlayerFile::DRIVEAIDS_invulnerability, 0, "Damage:"},
    {3, &PlayerFile::DRIVEAIDS_shift_mode, 1, "Automatic Gearbox:"},
    {0, &PlayerFile::DRIVEAIDS_throttle_control, 0, "Traction Control:"},
    {1, &PlayerFile::DRIVEAIDS_antilock_brakes, 0, "Anti-lock Brakes:"},
    {4, &PlayerFile::DRIVEAIDS_auto_clutch, 1, "Automatic Clutch:"},
};

// The seat ranges of the player's vehicle: aft from the front to the rear limit, up from the
// down to the up limit. Without a vehicle-list entry only the options' own ranges apply.
struct SeatRange
{
    float aftMin = -FLT_MAX;
    float aftMax = FLT_MAX;
    float upMin = -FLT_MAX;
    float upMax = FLT_MAX;
};

// Looked up again on each call, so a change of the player's vehicle file takes effect at once.
SeatRange PlayerSeatRange()
{
    SeatRange range;
    if (const VehData* vehicle = gVehMan.FindVehicle(gPlrFile.DRIVER_vehicle_file.Get().c_str()))
    {
        // The two limits of a pair may come in either order: 0.1 and -0.2 give the range -0.2 to
        // 0.1. SetClamped needs this, as std::clamp requires low not to be above high.
        range.aftMin = std::min(vehicle->mSeatLimits[0], vehicle->mSeatLimits[1]);
        range.aftMax = std::max(vehicle->mSeatLimits[0], vehicle->mSeatLimits[1]);
        range.upMin = std::min(vehicle->mSeatLimits[2], vehicle->mSeatLimits[3]);
        range.upMax = std::max(vehicle->mSeatLimits[2], vehicle->mSeatLimits[3]);
    }
    return range;
}

// The vehicle's range first, then the option's own.
void SetClamped(PFDataFloat& option, float value, float low, float high)
{
    option.Set(std::clamp(value, low, high));
}

void AdjustAft(float delta)
{
    // The delta is added to the stored option and the sum is clamped, so repeated steps gather up
    // to the limit and rest there.
    const SeatRange range = PlayerSeatRange();
    PFDataFloat& aft = gPlrFile.GRAPHIC_seat_adjustment_aft;
    SetClamped(aft, aft.Get() + delta, range.aftMin, range.aftMax);
}

void AdjustUp(float delta)
{
    const SeatRange range = PlayerSeatRange();
    PFDataFloat& up = gPlrFile.GRAPHIC_seat_adjustment_up;
    SetClamped(up, up.Get() + delta, range.upMin, range.upMax);
}

bool Fired(int32_t control)
{
    return gHWInput.GetControl(control) != 0;
}

bool KeyDown(int32_t key)
{
    return gHWInput.GetKeyState(key, 1);
}

} // namespace

// Runs one frame of cockpit commands in a fixed order: aid keys, limiter and brake bias, reset,
// ignition and starter, force feedback, seat and field of view, and last the hand-over countdown.
// The detailed model's commands are skipped while it isn't set up, and those that need the
// player's slot are skipped without one.
void DynMan::HandleInCarCommands()
{
    // The pending time is taken out and cleared first; the countdown at the end puts it back. Any
    // return before that, such as the one for menu mode, therefore cancels the hand-over. FLT_MAX
    // stands for none pending.
    const float pending = mDriveHandOverTime;
    mDriveHandOverTime = FLT_MAX;
    if (!mLocalPlayer || gGameState.IsMenuMode())
        return;

    for (const uint16_t reported : gHWInput.mKeyboard.mPressedKeys)
    {
        // The low byte of the reported value is the key code; the bits above it would make the
        // range test fail.
        const uint8_t key = static_cast<uint8_t>(reported & 0xFF);
        if (key < KEY_F1 || key > KEY_F9)
            continue;
        // The row is the key's distance from F1, so the table's order must follow the key codes:
        // F6 gives 5, the gearbox row.
        const AidKey& row = kAidKeys[key - KEY_F1];
        // A row with 0 asks the player file for the level allowed now; the gearbox and clutch rows
        // carry a fixed 1 and skip that call.
        const int32_t highest = row.highest != 0 ? row.highest : gPlrFile.GetAidLevel(row.aid, nullptr, true);
        ToggleDrivingAid(row.aid, gPlrFile.*row.option, highest, row.label);
    }

    // The speed limiter, the brake bias, the ignition and the starter are the detailed model's.
    HDVehicle& detailed = gHDVehicle;
    // Asked once: the limiter and bias above the reset and the ignition and starter below it go by
    // the same answer.
    const bool setUp = detailed.IsSetUp();
    if (setUp)
    {
        if (Fired(CF_SPEED_LIMITER) && detailed.mIgnition && detailed.mLimiterAllowed != 0)
            detailed.SetPitLimiter(!detailed.mPitLimiter, false);
        // With trigger mode 2 the bias follows an axis, and stepping is left out because the axis
        // would overwrite it. Otherwise both step controls are tested on their own, so both can
        // act in one frame.
        if (gHWInput.Control(CF_BIAS_FORWARD).mTriggerMode == 2)
        {
            detailed.SetBrakeBiasFromAxis();
        }
        else
        {
            if (Fired(CF_BIAS_FORWARD))
                detailed.StepBrakeBias(-1);
            if (Fired(CF_BIAS_REARWARD))
                detailed.StepBrakeBias(1);
        }
    }

    Slot* player = PPlayerOrNull();
    // The reset is for sessions without a network, and for a car that the player, not the AI, is
    // driving.
    if (Fired(CF_RESET_CAR) && !gNetComm.IsActive() && player != nullptr &&
        player->mVehicle.GetControl() == CONTROL_PLAYER)
        player->mVehicle.ResetToTrack();

    if (setUp)
    {
        // The ignition changes before the starter is looked at, so CanStartEngine is asked with
        // this frame's ignition state.
        if (Fired(CF_IGNITION))
            detailed.mIgnition = !detailed.mIgnition;
        if (Fired(CF_STARTER) && detailed.CanStartEngine())
            detailed.StartEngine(false);
    }

    if (KeyDown(KEY_LALT) && KeyDown(KEY_F) && gPlrFile.CONTROL_force_feedback.Get() != 0)
        gHWInput.mForceFeedback.Setup();

    // The seat keys need a viewed car in cockpit view, but what they change is the player's own
    // seat option. Fore lowers the aft value, and opposite keys in one frame cancel out unless a
    // limit cuts one of them.
    if (Slot* viewed = PCurrent(); viewed != nullptr && viewed->mVehicle.mGraphics.mViewMode == kCockpitView)
    {
        if (Fired(CF_ADJUST_SEAT_FORE))
            AdjustAft(-kSeatKeyStep);
        if (Fired(CF_ADJUST_SEAT_AFT))
            AdjustAft(kSeatKeyStep);
        if (Fired(CF_ADJUST_SEAT_UP))
            AdjustUp(kSeatKeyStep);
        if (Fired(CF_ADJUST_SEAT_DOWN))
            AdjustUp(-kSeatKeyStep);
    }

    // The mouse moves neither the view nor the seat while the onboard camera looks back.
    const bool lookingBack = gCamMan.IsRearLookActive();
    // The field of view needs Ctrl or Shift held, while AdjustSeatWithMouse returns when either
    // is. That keeps the two from both acting on the left button and its latch in one frame.
    if (gPlrFile.GRAPHIC_allow_mouse_fov_adjustment.Get() != 0 && !lookingBack &&
        (KeyDown(KEY_LCONTROL) || KeyDown(KEY_LSHIFT)))
        AdjustFovWithMouse();
    if (gPlrFile.GRAPHIC_allow_mouse_seat_adjustment.Get() != 0 && !lookingBack)
        AdjustSeatWithMouse();

    if (player == nullptr || pending == FLT_MAX)
        return;
    // Both labels are removed, since the car's control may have changed since the last line was
    // posted. The countdown below then posts a new one.
    gMessageCenter.RemoveMessage(std::string(gDictionary.Translate("AI Control:")).c_str(), true);
    gMessageCenter.RemoveMessage(std::string(gDictionary.Translate("Player Control:")).c_str(), true);
    const double now = gSimClock.mTime;
    // Once the time has passed, the toggle happens and the pending time stays cleared, so it
    // doesn't repeat in the next frame.
    if (now > pending)
    {
        player->ToggleDriverControl();
        return;
    }
    // Under any other kind of control the countdown ends here, as the pending time isn't put back.
    const int32_t control = player->mVehicle.GetControl();
    if (control != CONTROL_PLAYER && control != CONTROL_AI)
        return;
    // Adding a half before rounding counts up to the next second: 2.3 s left gives 2.8 and so 3,
    // and 0.2 s left gives 0.7 and so 1. The last moment still reads 1, not 0.
    const int32_t seconds = static_cast<int32_t>(std::lround(pending + 0.5 - now));
    mDriveHandOverTime = pending;
    // The label names who takes over, not who is driving: a car under the player's control shows
    // the AI label.
    const std::string who =
        gDictionary.Translate(control == CONTROL_PLAYER ? "AI Control:" : "Player Control:");
    const std::string unit = gDictionary.Translate(seconds > 1 ? "seconds" : "second");
    char text[kMessageTextSize];
    std::snprintf(text, sizeof text, "%s %d %s", who.c_str(), seconds, unit.c_str());
    gMessageCenter.PostMessage(text, 3, MSG_DEFAULT_COLOUR, kHandOverMessageSeconds);
}

// Turns a held button and the mouse's height into a direction. The first frame of a press stores
// the height and returns false; later frames compare with that stored height, not with the frame
// before. With 300 stored and the mouse at 280, direction is -1 in each frame until the mouse
// returns to 300 or the button is released. Release clears the latch, so the next press starts
// from a new height.
bool DynMan::FollowMouseLatch(bool down, bool& latch, float& direction)
{
    direction = 0.0f;
    if (!down)
    {
        latch = false;
        return false;
    }
    if (!latch)
    {
        mLatchMouseY = static_cast<float>(gHWInput.mMouse.mY);
        latch = true;
        return false;
    }
    mLastMouseY = static_cast<float>(gHWInput.mMouse.mY);
    if (mLastMouseY < mLatchMouseY)
        direction = -1.0f;
    else if (mLastMouseY > mLatchMouseY)
        direction = 1.0f;
    return true;
}

void DynMan::AdjustFovWithMouse()
{
    PFDataFloat& fov = gPlrFile.GRAPHIC_fov_multiplier;
    if (gHWInput.mMouse.mButtons[0] == 0)
    {
        mMouseLatchLeft = false;
        return;
    }
    // Ctrl is tested first and so wins when Shift is held as well. Moving the mouse up lowers the
    // multiplier by 0.0025 a frame; Shift with the button sets it back to 1.
    if (KeyDown(KEY_LCONTROL))
    {
        float direction = 0.0f;
        if (FollowMouseLatch(true, mMouseLatchLeft, direction))
            fov.Set(fov.Get() + direction * kMouseFovStep);
    }
    else if (KeyDown(KEY_LSHIFT))
    {
        fov.Set(1.0f);
    }
}

void DynMan::AdjustSeatWithMouse()
{
    // Ctrl and Shift belong to the field of view, and a mouse that works the throttle or brakes
    // must not move the seat as well.
    if (KeyDown(KEY_LCONTROL) || KeyDown(KEY_LSHIFT) || gPlrFile.CONTROL_mouse_throttle.Get() != 0 ||
        gPlrFile.CONTROL_mouse_brakes.Get() != 0)
        return;
    float direction = 0.0f;
    // Called also while the button is up, as that call clears the latch. The left button moves the
    // seat fore and aft, button 2 up and down.
    if (FollowMouseLatch(gHWInput.mMouse.mButtons[0] != 0, mMouseLatchLeft, direction))
        AdjustAft(direction * kMouseAftStep);
    // Mouse up raises the seat.
    if (FollowMouseLatch(gHWInput.mMouse.mButtons[2] != 0, mMouseLatchRight, direction))
        AdjustUp(-direction * kMouseUpStep);
}

// Joins vehicle and track into one name: "cars\red.veh" with "North/South" gives
// "red.North_South.spt". A null argument counts as empty text.
std::string DynMan::SptFileName(const char* vehicleFile, const char* trackDescription)
{
    // Only the file name of the vehicle, without its extension.
    std::string vehicle = vehicleFile != nullptr ? vehicleFile : "";
    const size_t folder = vehicle.find_last_of("\\/");
    if (folder != std::string::npos)
        vehicle.erase(0, folder + 1);
    // The folder is cut off first, so a dot in a folder's name can't be taken for the start of the
    // extension.
    const size_t dot = vehicle.rfind('.');
    if (dot != std::string::npos)
        vehicle.erase(dot);
    std::string name = vehicle + "." + (trackDescription != nullptr ? trackDescription : "") + ".spt";
    // One file name: nothing in it may name a folder or a drive.
    for (char& c : name)
    {
        if (c == '\\' || c == '/' || c == ':')
            c = '_';
    }
    return name;
}

// Puts each listed vehicle in turn through the player's slot, then restores the slot's own vehicle
// and mSptFile.
void DynMan::GenerateSptFiles()
{
    Slot* player = PPlayerOrNull();
    if (player == nullptr)
        return;
    const std::string saved = mSptFile;
    const int32_t vehicle = player->mVehicleIndex;
    // The slot's own car is unloaded while mSptFile still holds its old name.
    player->Unload();
    const auto load = [player](int32_t index)
    {
        player->SetVehicleData(index);
        player->Init(1, 1);
        player->Restart(false);
    };
    for (int32_t index = 0; index < gVehMan.NumVehicles(); ++index)
    {
        load(index);
        // Set between loading and unloading: the name needs the loaded car's file, and Unload then
        // runs with mSptFile naming this car and track.
        mSptFile = SptFileName(player->GetUnpathedVehicleFile(), gPlrFile.SCENE_desc.Get().c_str());
        player->Unload();
    }
    // An index outside the list can't be loaded again, and the slot then stays unloaded.
    if (vehicle >= 0 && vehicle < gVehMan.NumVehicles())
        load(vehicle);
    mSptFile = saved;
}

bool DynMan::SetSeatAdjustment(float up, float aft)
{
    // Without a list entry PlayerSeatRange would give limits that limit nothing, so both options
    // are left as they are and the caller gets false.
    if (gVehMan.FindVehicle(gPlrFile.DRIVER_vehicle_file.Get().c_str()) == nullptr)
        return false;
    const SeatRange range = PlayerSeatRange();
    SetClamped(gPlrFile.GRAPHIC_seat_adjustment_up, up, range.upMin, range.upMax);
    SetClamped(gPlrFile.GRAPHIC_seat_adjustment_aft, aft, range.aftMin, range.aftMax);
    return true;
}

void DynMan::ClampSeatAdjustment()
{
    const SeatRange range = PlayerSeatRange();
    PFDataFloat& aft = gPlrFile.GRAPHIC_seat_adjustment_aft;
    // Writing the value back through the clamp fits a seat set for one car to the limits of
    // another.
    SetClamped(aft, aft.Get(), range.aftMin, range.aftMax);
    PFDataFloat& up = gPlrFile.GRAPHIC_seat_adjustment_up;
    SetClamped(up, up.Get() + kSeatKeyStep, range.upMin, range.upMax);
    SetClamped(up, up.Get() - kSeatKeyStep, range.upMin, range.upMax);
}

} // namespace qorv
