// The controls step of the detailed model: the driver's inputs turned into the control values
// the forces and the driveline use, with the aids run in their order and the gearbox last.
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"

#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qorv
{

namespace
{
// Speed from which speed-sensitive steering cuts by its whole factor, m/s.
constexpr double kFullSensitivitySpeed = 64.0;

// The levels the automatic pit driving forces while it drives, by aid number; 0 keeps the
// player's own.
constexpr uint8_t kAutoPitLevels[HDVehicle::kNumAids] = {2, 2, 2, 3, 1, 0, 0, 3, 2, 2, 0};

// An input held to its range where it enters the model; one that is not a number counts as 0.
float HeldInput(float value, float low)
{
    return std::isfinite(value) ? std::clamp(value, low, 1.0f) : 0.0f;
}

bool InPitLane(const Slot* slot)
{
    return slot != nullptr && slot->mVehicle.mPitModel.mInPitLane != 0;
}

} // namespace

void HDVehicle::UpdateControls()
{
    // 1. The step's own copy of the levels; shift mode 4 is shift mode 3.
    std::copy(mAidLevel, mAidLevel + kNumAids, mStepAidLevel);
    if (mStepAidLevel[AID_SHIFT_MODE] > 3)
        mStepAidLevel[AID_SHIFT_MODE] = 3;
    mAutoReverse = gPlrFile.DRIVEAIDS_auto_reverse.Get() != 0 && mStepAidLevel[AID_SHIFT_MODE] == 3;

    // 2. Inputs.
    DrivingControls in;
    int32_t shiftRequest = 0;
    bool neutralRequest = false;
    bool autoPit = false;
    if (mControlsEnabled)
    {
        gHWInput.GetDrivingControls(static_cast<float>(mStepTime), in);
        in.mSteering = HeldInput(in.mSteering, -1.0f);
        in.mThrottle = HeldInput(in.mThrottle, 0.0f);
        in.mBrake = HeldInput(in.mBrake, 0.0f);
        in.mHandbrake = HeldInput(in.mHandbrake, 0.0f);
        in.mClutch = HeldInput(in.mClutch, 0.0f);
        if (gPlrFile.CONTROL_mouse_gears.Get())
        {
            const int32_t delta = gHWInput.mMouse.TakeWheelDelta();
            shiftRequest = (delta > 0) - (delta < 0);
        }
        else
        {
            const bool up = gHWInput.Control(CF_SHIFT_UP).mDigital != 0;
            const bool down = gHWInput.Control(CF_SHIFT_DOWN).mDigital != 0;
            shiftRequest = up == down ? 0 : (up ? 1 : -1);
        }
        neutralRequest = gHWInput.Control(CF_NEUTRAL).mDigital != 0;
        autoPit = mStepAidLevel[AID_AUTOPIT] != 0 && AutoPitTakesTheCar(in.mThrottle);
    }
    else
    {
        in = DrivingControls{};
        in.mBrake = 1.0f;
        mAutoReverse = false;
    }
    mThrottlePedal = in.mThrottle;
    double throttle = in.mThrottle;
    double brake = in.mBrake;

    // 3. The automatic pit driving takes the pedals and the aids; otherwise automatic reverse
    // swaps the pedals in reverse.
    mAutoPitDriving = autoPit;
    if (autoPit)
    {
        // The pit lane's limit ends at the pit-out line.
        if (InPitLane(mSlot))
            SetPitLimiter(true, false);
        shiftRequest = 0;
        mAutoReverse = false;
        throttle = 1.0;
        brake = 0.0;
        for (int32_t aid = 0; aid < kNumAids; ++aid)
        {
            if (kAutoPitLevels[aid] != 0)
                mStepAidLevel[aid] = kAutoPitLevels[aid];
        }
        mAutoReverseTimer = 0.0f;
    }
    else if (mAutoReverse && mGear == -1)
    {
        std::swap(throttle, brake);
    }

    // 4.
    mSteer = in.mSteering;
    mThrottle = throttle;
    mBrake = brake;
    mHandbrake = in.mHandbrake;
    mPrevClutch = mClutch;
    mClutch = in.mClutch;

    // 5. Shift request filter: no manual shift against a recent automatic one, none the
    // automatic mode does itself, and each request only on the step its control goes down.
    const int32_t shiftMode = mStepAidLevel[AID_SHIFT_MODE];
    const bool afterAutoShift = (shiftRequest > 0 && mLastShiftKind == SHIFT_AUTO_UP) ||
                                (shiftRequest < 0 && mLastShiftKind == SHIFT_AUTO_DOWN);
    if (afterAutoShift && mSimTime < mLastShiftTime + gPlrFile.DRIVEAIDS_auto_shift_override_time.Get())
        shiftRequest = 0;
    if (!mAllowManualOverride)
    {
        if (shiftRequest > 0 && (shiftMode == 1 || shiftMode == 3) && mGear >= 0)
            shiftRequest = 0;
        if (shiftRequest < 0 && (shiftMode == 2 || shiftMode == 3) && mGear >= 1)
            shiftRequest = 0;
    }
    if (shiftRequest == mLastShiftRequest)
        shiftRequest = 0;
    else
        mLastShiftRequest = shiftRequest;
    if (neutralRequest == mLastNeutralRequest)
        neutralRequest = false;
    else
        mLastNeutralRequest = neutralRequest;

    // 6.
    mDriverSteer = mSteer;
    mDriverThrottle = mThrottle;
    mDriverBrake = mBrake;
    mDriverClutch = mClutch;

    // 7. Engine braking map: the closed throttle is opened a little with the engine speed.
    const double d = mEngineBrakingMap * mEngineSpeed;
    if (d > 0.0)
        mThrottle = (mThrottle + d) / (d + 1.0);

    // 8.
    LaunchTransitions(shiftRequest);

    // 9. Steering lock: the setup's whole range at rest, the set lock from "Steer Ratio Speed".
    const double speed = GetSpeed();
    const double ratioSpeed = gPlrFile.DRIVEAIDS_steer_ratio_speed.Get();
    double lock = mSteeringLock;
    if (speed < ratioSpeed)
    {
        DIALOG_ASSERT(ratioSpeed > 0.0);
        lock = mSteeringLock + (std::cos(std::numbers::pi * speed / ratioSpeed) + 1.0) * 0.5 *
                                   (mMaxSteeringLock - mSteeringLock);
    }
    mSteeringLockRatio = lock * mInvMaxSteeringLock;

    // 10. Speed-sensitive steering.
    double factor = 1.0;
    if (mSpeedSensitiveSteering > 0.0)
    {
        factor = speed < kFullSensitivitySpeed
                     ? 1.0 - mSpeedSensitiveSteering *
                                 (1.0 - std::cos(speed * std::numbers::pi / kFullSensitivitySpeed)) * 0.5
                     : 1.0 - mSpeedSensitiveSteering;
        mSteer *= factor;
    }

    // 11. Opposite lock: steering into a slide is not cut by the speed sensitivity, up to
    // the input itself.
    if (mStepAidLevel[AID_OPPOSITE_LOCK] != 0 && mBody != nullptr && lock > 0.0)
    {
        const Vector3d v = mBody->ToBody(mBody->mVel);
        if (v.x * v.x + v.z * v.z > 9.0 && v.z < 0.0)
        {
            const double slip = std::atan2(-v.x, -v.z) / lock;
            const bool sameWay = (in.mSteering < 0.0f && slip < 0.0) || (in.mSteering > 0.0f && slip > 0.0);
            if (sameWay && std::fabs(slip) > factor)
            {
                factor = std::min(std::fabs(slip), 1.0);
                mSteer = in.mSteering * factor;
            }
        }
    }

    // 12.
    RunHelpAids(lock, factor);

    // 13. With the shift mode as launch control left it.
    AutomaticShifting(mStepAidLevel[AID_SHIFT_MODE], shiftRequest);
    ManualGearRequests(in.mGear, shiftRequest, neutralRequest);

    // 14. Steering output to the rack ends.
    const double rack = mSteeringLockRatio * mSteer;
    for (SteeringArm& arm : mSteeringArm)
    {
        if (arm.mEnd != nullptr)
            arm.mEnd->mOffset.x = arm.mRestX + rack * arm.mFullLockTravel;
    }

    // 15-17.
    mThrottleCut = 0.0;
    TractionControl();
    UpdateClutch();
    UpdateBrakeHold();
    UpdateBrakes();

    // 18.
    UpdateGearbox(mStepAidLevel[AID_SHIFT_MODE], mStepAidLevel[AID_AUTO_CLUTCH]);
}

} // namespace qorv
