// The per-frame drive of a car's graphics and sounds: the pose moved on from the last
// physics state to the display time, the controls, lamps and wheels, the horn, traction
// control and rev-limiter cues, recorded cars placed from their recording, the driver's
// sway, and a few tasks every 16th frame.
#include "app/vehicle/Vehicle.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/Weather.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplayMan.h"
#include "app/replay/TimeTrial.h"
#include "app/shell/DrivingSchool.h"

#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/FPUPrecision.h"
#include "engine/util/RandomTable.h"
#include "engine/util/Rotation.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{
// Eight full turns, so reducing an angle beyond it by whole turns does not change how the wheel
// looks.
constexpr float kWheelAngleLimit = 50.265484f; // 16 pi
constexpr float kVehicleFrameTwoPi = 6.2831853f;
constexpr float kDusk = 68400.0f; // 19:00
constexpr float kDawn = 18000.0f; // 05:00
constexpr float kMaxSway = 0.3f;
// A "Garage Detail" of 0 would leave the body without detail distances: the least kept.
constexpr float kMinGarageDetail = 0.01f;

float FrameTime()
{
    return static_cast<float>(gSimClock.mFrameStep);
}

Matrix3 ToMatrix(const double m[9])
{
    Matrix3 out;
    for (int32_t i = 0; i < 9; ++i)
        out.m[i] = static_cast<float>(m[i]);
    return out;
}

} // namespace

// Runs one display frame of the car. The control type selects how pose, lamps and sounds are fed,
// then the driver's sway and the graphics update follow, and slower tasks run on every 16th frame.
void Vehicle::UpdateFrame(float now)
{
    mPitModel.UpdateCrews(FrameTime(), now);
    // Neutral values for cars whose clutch and gear are not passed on to the sound;
    // UpdatePlayerFrame overwrites both.
    mSound.SetClutch(0.0f);
    mSound.SetGear(1);
    bool driveGraphics = true;
    const bool viewed = mSlot != nullptr && mSlot->mSlotID == gDynMan.GetCurrentSlotID();

    switch (mControl)
    {
    case CONTROL_AI:
        // An AI car's lamps come from its own state here. Remote cars join at the next case and
        // keep the lamps they have.
        mGraphics.mPitLimiterLamp = IsPitLimiterOn() ? 1 : 0;
        mGraphics.mBrakeLightOn = mBrake > 0.01f ? 1 : 0;
        mGraphics.mReverseLightOn = mGear == -1 ? 1 : 0;
        [[fallthrough]];
    case CONTROL_REMOTE:
        UpdateLiveFrame(now, viewed);
        break;
    case CONTROL_PLAYER:
        UpdatePlayerFrame(now, viewed);
        break;
    case CONTROL_PLAYBACK:
    case CONTROL_TIMETRIAL:
    {
        // The recording is read in double precision. Setting and restoring it around the call
        // covers the early returns inside UpdateRecordedFrame.
        const uint16_t precision = SetFPUPrecision(kFPUPrecisionDouble);
        UpdateRecordedFrame();
        RestoreFPUPrecision(precision);
        break;
    }
    default:
        // Without a known driver the graphics are left alone, though the sway below still
        // advances.
        driveGraphics = false;
        break;
    }

    UpdateDriverSway();
    if (!driveGraphics)
        return;
    mGraphics.Update();
    // The counter starts at a random value in SetUpFromDefinition, so the cars do not all do their
    // slower tasks in the same frame.
    ++mFrameCount;
    if ((mFrameCount & 15) != 0)
        return;
    UpdateGarageDetail();
    if (mControl == CONTROL_AI)
    {
        if (IsInGarage())
        {
            mGraphics.mHeadlightsOn = 0;
        }
        else
        {
            const float timeOfDay = gSteward.GetTimeOfDay();
            // The bias shifts the light level at which a driver switches on: a bias of 0 gives
            // 0.45, a bias of 0.25 gives 0.225, so that car waits for deeper darkness.
            const bool dark = 0.45f - 0.9f * mGraphics.mHeadlightBias > gWeather.mLightLevel;
            mGraphics.mHeadlightsOn = dark || timeOfDay > kDusk || timeOfDay < kDawn ? 1 : 0;
        }
    }
    else if (mControl == CONTROL_REMOTE && !gGameState.IsRaceSession() && mVelocity.LengthSquared() < 1.0f &&
             mSlot != nullptr && mSlot->mDriver.mGarageState != 0 && IsInGarage())
    {
        // Outside races, a remote car that is almost at rest in its garage has its garage state
        // cleared.
        mSlot->mDriver.mGarageState = 0;
    }
}

// Shows an AI or remote car from the simple model's state.
void Vehicle::UpdateLiveFrame(float now, bool viewed)
{
    Vector3 position;
    Matrix3 orientation;
    Vector3 angles;
    GetDisplayPose(now, position, orientation, angles);
    mGraphics.SetTransform(position, angles, orientation);
    mGraphics.SetSteering(mSteering);
    mGraphics.SetGear(mGear);
    mSound.SetState(position, orientation, mVelocity, mEngineSpeed, mThrottle);
    PlayCues();
    // The simple model has no cut timer, so reaching the limit counts as hitting it; the player's
    // car uses the detailed model's timer instead.
    mRevLimitHit = mEngineSpeed >= mRevLimit ? 1 : 0;
    if (mRevLimitHit != 0)
        mSound.PlayRevLimit(1.0f);

    // For remote cars the front steering angles and the wheel rotation are worked out here from
    // the steering and the spin; AI cars use the wheel values as they stand.
    if (mControl == CONTROL_REMOTE)
    {
        mWheel[W_FL].mSteerAngle = mMaxSteerAngle * mSteering;
        mWheel[W_FR].mSteerAngle = mMaxSteerAngle * mSteering;
        for (VehicleWheel& wheel : mWheel)
        {
            wheel.mRotation += FrameTime() * wheel.mSpin;
            // Large angles lose float precision, so whole turns are dropped: 51 radians becomes
            // about 0.73. std::fmod keeps the sign, which suits wheels turning backwards.
            if (std::fabs(wheel.mRotation) > kWheelAngleLimit)
                wheel.mRotation = std::fmod(wheel.mRotation, kVehicleFrameTwoPi);
        }
    }
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        if (mGraphics.mWheel[i].tire.attached == 0)
            continue;
        const VehicleWheel& wheel = mWheel[i];
        mGraphics.SetWheelPose(i, wheel.mLocalPos.y, wheel.mRotation, wheel.mSteerAngle);
        mGraphics.SetWheelSpinBlur(i, wheel.mSpin);
    }
    UpdateSounds(viewed);
}

// Shows the player's car, with the body pose and lamps from the simple state and the controls,
// wheels and head movement from the detailed model.
void Vehicle::UpdatePlayerFrame(float now, bool viewed)
{
    HDVehicle& hd = gHDVehicle;
    Vector3 position;
    Matrix3 orientation;
    Vector3 angles;
    GetDisplayPose(now, position, orientation, angles);
    mGraphics.SetTransform(position, angles, orientation);
    // With an empty tank the engine is heard as stopped even if its speed is still above zero.
    mSound.SetState(position, orientation, mVelocity, mFuel > 0.0f ? mEngineSpeed : 0.0f, mThrottle);
    mSound.SetClutch(std::clamp(mClutch, 0.0f, 1.0f));
    mSound.SetGear(mGear);

    mHornOn = gHWInput.GetControl(CF_HORN) != 0 ? 1 : 0;
    if (mHornOn != 0)
        mSound.PlaySound(VS_HORN, 1, 1.0f, 1.0f);
    mSound.mDriveLineSpeed = static_cast<float>(std::fabs(hd.GetDrivenWheelSpeed()));
    mSound.mDriveLineTorque = static_cast<float>(hd.mDrivelineLoad);
    // Scaled so that a throttle cut of 0.25 already gives full volume; a cut of 0.1 plays at 0.4.
    mTractionControl = 4.0f * static_cast<float>(hd.mThrottleCut);
    if (mTractionControl > 0.0f)
    {
        mTractionControl = std::min(mTractionControl, 1.0f);
        mSound.PlaySound(VS_TRACTION_CONTROL, 1, mTractionControl, 1.0f);
    }
    mRevLimitHit = hd.mRevCutTimer > 0.0f ? 1 : 0;

    // The lamp needs the limiter both switched on and allowed.
    mGraphics.mPitLimiterLamp = hd.mPitLimiter != 0 && hd.mLimiterAllowed != 0 ? 1 : 0;
    mGraphics.mBrakeLightOn = mBrake > 0.01f ? 1 : 0;
    mGraphics.mReverseLightOn = mGear == -1 ? 1 : 0;
    // In menu mode the headlight and wiper controls do nothing.
    if (!gGameState.IsMenuMode())
    {
        if (gHWInput.GetControl(CF_HEADLIGHTS) != 0)
            mGraphics.mHeadlightsOn = mGraphics.mHeadlightsOn != 0 ? 0 : 1;
        if (gHWInput.GetControl(CF_WIPERS) != 0)
            mGraphics.SetWipers(!mGraphics.AreWipersRunning());
    }

    mGraphics.SetSteering(static_cast<float>(hd.mSteer));
    mGraphics.SetThrottle(static_cast<float>(hd.mThrottle));
    mGraphics.SetBrake(static_cast<float>(hd.mBrake));
    mGraphics.SetGear(hd.mGear);
    mGraphics.SetBodyPose(ToVector(hd.mPosition), ToVector(hd.mAngles));
    float head[3];
    float turn[3];
    hd.GetHeadPose(head, turn);
    mGraphics.mEyeOffset = {head[0], head[1], head[2]};
    mGraphics.mHeadRotation = {turn[0], turn[1], turn[2]};
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        double wheelPose[3];
        double spin[9];
        double steer[9];
        hd.GetWheelPose(i, wheelPose, spin, steer);
        // A lost wheel keeps its last shown pose.
        if (mGraphics.mWheel[i].tire.attached == 0)
            continue;
        const Vector3 wheelPosition = ToVector(wheelPose);
        mGraphics.SetWheelPoseFromMatrices(i, wheelPosition, ToMatrix(spin), ToMatrix(steer));
        mGraphics.SetWheelSpinBlur(i, mWheel[i].mSpin);
    }
    // Within the next frame a scrape is reported when it is the hardest of that frame.
    hd.mScrapeForce = 0.0;
    UpdateSounds(viewed);
}

// Places a car from a recording. Playback reads the replay file; a time trial reads the ghost, or
// the instructor's recording in the driving school.
void Vehicle::UpdateRecordedFrame()
{
    if (mSlot == nullptr)
        return;
    const bool school = gPlrFile.GAMEOPT_settings_type.Get() == SETTING_DRIVINGSCHOOL;
    ReplayFile* recording = &gReplayMan.mFile;
    if (mControl == CONTROL_TIMETRIAL)
        recording = school ? &gDrivingSchool.mInstructor.mFile : &gReplayAux.mGhost;
    Event event;
    bool found = false;
    // The time handed on with the event must match the lookup. With a recording time of 100 and a
    // lesson offset of 2, the player's car is placed for 98.
    float time = recording->GetET();
    if (school && mControl == CONTROL_TIMETRIAL && mSlot == gDynMan.PPlayerOrNull())
    {
        // The player follows the instructor's own car, shifted back by the lesson's offset.
        time -= gDrivingSchool.mInstructorOffset;
        found = gDrivingSchool.mInstructor.GetShiftedLocation(gDrivingSchool.mInstructorOffset, event);
    }
    else
    {
        found = recording->GetLocationAt(mSlotIndex, event, kNoPreviousTime);
    }
    // Without a recorded location the car stays where it was and is silent for this frame.
    if (!found)
        return;
    // Applied before the cues so that horn, traction control and rev limiter are read after the
    // event has taken effect.
    mSlot->ApplyLocationEvent(event, time);
    PlayCues();
    if (mRevLimitHit != 0)
        mSound.PlayRevLimit(1.0f);
}

// Shared by live and recorded cars. The player's car plays these itself in UpdatePlayerFrame.
void Vehicle::PlayCues()
{
    if (mHornOn != 0)
        mSound.PlaySound(VS_HORN, 1, 1.0f, 1.0f);
    if (mTractionControl != 0.0f)
        mSound.PlaySound(VS_TRACTION_CONTROL, 1, mTractionControl, 1.0f);
}

void Vehicle::UpdateDriverSway()
{
    const float speed =
        mControl == CONTROL_PLAYER ? static_cast<float>(gHDVehicle.GetSpeed()) : mVelocity.Length();
    // The speed in miles per hour divided by 400. At 200 this is 0.5, which makes s = 0.075.
    const float m = speed * 2.2369363f * 0.0025f;
    float s = 0.3f * m * m;
    // The sign is drawn afresh each frame, which turns the speed term into a shake.
    if ((gRandomTable.NextInt() & 1) != 0)
        s = -s;
    // The speed term counts once inside the limit and once outside it. With s = 0.075 and a
    // sideways acceleration of 4, the target is -0.125 + 0.075 = -0.05; with s negative it is
    // -0.35, so the sway centres on -0.2.
    const float target = std::clamp(s - 0.05f * mLocalAcceleration.x, -kMaxSway, kMaxSway) + s;
    // Playback uses the replay's own time step, so the sway follows the replay instead of the
    // display clock.
    float dt = gReplayMan.GetMode() == kReplayPlayback ? gReplayMan.mFile.GetDeltaET() : FrameTime();
    // Keeps the step below at 0.8 of the gap or less, so that a long frame cannot overshoot the
    // target.
    dt = std::min(dt, 0.1f);
    const float shake = mGraphics.mShake;
    // Closes part of the gap to the target, about 13 percent at 60 frames per second. The second
    // limit is needed because the target itself may exceed kMaxSway.
    mGraphics.SetShake(std::clamp(shake + (target - shake) * dt * 8.0f, -kMaxSway, kMaxSway));
}

void Vehicle::UpdateGarageDetail()
{
    float multiplier = 1.0f;
    // The car being viewed keeps full detail even in its garage.
    if (mSlot != nullptr && mSlot->mSlotID != gDynMan.GetCurrentSlotID())
    {
        Vector3 spot;
        Vector3 orientation;
        gSteward.GetGaragePosition(*mSlot, spot, orientation);
        Vector3 reference;
        Vector3 angles;
        GetReferencePose(reference, angles);
        // Compares squared distances: within 2 units of its garage spot a car gets the reduced
        // detail.
        if ((reference - spot).LengthSquared() < 4.0f)
            multiplier = std::max(gPlrFile.GRAPHIC_garage_detail.Get(), kMinGarageDetail);
    }
    mGraphics.SetLODMultiplier(multiplier);
}

} // namespace qorv
