// Building the detailed model for a slot: the clock and gains of the step, the car's
// definition and setup, then the physical model, the instancing, the parameters and the aids.
#include "app/dynamics/HDVehicle.h"

#include "app/player/PlayerFile.h"
#include "app/shell/SimClock.h"
#include "app/slots/Slot.h"
#include "app/vehicle/VehicleLoadData.h"
#include "engine/physics/ConstraintGains.h"

#include <algorithm>

namespace qorv
{

namespace
{

// Share of the step rate that the constraints' feedback rings at.
constexpr double kGainShare = 0.8;

} // namespace

int32_t HDVehicle::Setup(Slot& slot)
{
    Clear();
    mSlot = &slot;
    mWeightPenalty = slot.mVehicle.mWeightPenalty;
    SetupClock();

    // The car's definition and its setup file are read here, and the model built from them
    // with SetupModel, once the vehicle definition readers exist; until then no car names a
    // physical model and the model stays empty.
    return -1;
}

void HDVehicle::SetupClock()
{
    // "Half Rate" is held to 0..1 before it divides the rate.
    mHalfRate = std::clamp(static_cast<int32_t>(gPlrFile.DRIVEAIDS_half_rate.Get()), 0, 1);
    mSimTime = gSimClock.mTime;
    const int32_t rate = kStepsPerSecond >> mHalfRate;
    mStepTime = 1.0 / rate;
    const double w0 = rate * kGainShare;
    gConstraintPosGain = w0 * w0;
    gConstraintVelGain = 2.0 * w0;
}

int32_t HDVehicle::SetupModel(const VehicleSetup& setup, VehicleLoadData& load, const char* logFolder)
{
    if (BindPhysicalModel(load.physicalModelFile.c_str(), logFolder) != 0 ||
        InitInstances(setup, load) != 0 || InitParameters(setup, load) != 0)
    {
        // A car the model cannot be built for leaves it empty, never half built.
        Slot* slot = mSlot;
        const double stepTime = mStepTime;
        const int32_t halfRate = mHalfRate;
        Clear();
        mSlot = slot;
        mStepTime = stepTime;
        mHalfRate = halfRate;
        return -1;
    }
    InitAids();
    // The driver's head model is set up here once it exists.
    mAutoPitState = 2;
    mLaneGuardOn = mSteerOverride = mLaneGuardAnchored = mAtPitSpot = false;
    return 0;
}

} // namespace qorv
