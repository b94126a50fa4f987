// Building the detailed model for a slot: the clock and gains of the step, the car's
// definition and setup, then the physical model, the instancing, the parameters and the aids.
#include "app/dynamics/HDVehicle.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/VehLoadParser.h"
#include "app/vehicle/VehicleLoadData.h"
#include "framework/DataReport.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/physics/ConstraintGains.h"

#include <algorithm>
#include <memory>

namespace qorv
{

namespace
{

// Share of the step rate that the constraints' feedback rings at.
constexpr double kGainShare = 0.8;

// The definition file of the slot's car in the vehicle list; "" for a slot without one.
const char* DefinitionFile(const Slot& slot)
{
    const int32_t index = slot.mVehicleIndex;
    const VehData* entry = index >= 0 && index < gVehMan.NumVehicles() ? gVehMan.GetVehicle(index) : nullptr;
    return entry != nullptr ? entry->mPhysicsFile.c_str() : "";
}

} // namespace

int32_t HDVehicle::Setup(Slot& slot)
{
    // The definition of the slot's car, then its setup file over it.
    auto setup = std::make_unique<VehicleSetup>();
    auto load = std::make_unique<VehicleLoadData>();
    const char* definition = DefinitionFile(slot);
    const bool read = LoadVehicleFile(*load, definition, *setup, VEHFILE_VEHICLE) == 0;
    if (read && slot.mSetupFile[0] != '\0')
        LoadVehicleFile(*load, slot.mSetupFile, *setup, VEHFILE_SETUP);
    return Setup(slot, *setup, *load, read);
}

int32_t HDVehicle::Setup(Slot& slot, const VehicleSetup& setup, VehicleLoadData& load, bool definitionRead)
{
    Clear();
    mSlot = &slot;
    mWeightPenalty = slot.mVehicle.mWeightPenalty;
    SetupClock();
    if (!definitionRead)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Could not read the vehicle file \"%s\" for the detailed model",
                       DefinitionFile(slot));
        return -1;
    }
    if (SetupModel(setup, load, gConfig.GetFolder(CONFIG_LOGDIR)) != 0)
        return -1;
    const int32_t index = slot.mVehicleIndex;
    const VehData* entry = index >= 0 && index < gVehMan.NumVehicles() ? gVehMan.GetVehicle(index) : nullptr;
    static const float kNoEyepoint[3] = {};
    if (SetupHead(entry != nullptr ? entry->mHeadPhysicsFile.c_str() : "",
                  entry != nullptr ? entry->mEyePoint : kNoEyepoint) != 0)
        return LeaveEmpty();
    return 0;
}

int32_t HDVehicle::LeaveEmpty()
{
    Slot* slot = mSlot;
    const double stepTime = mStepTime;
    const int32_t halfRate = mHalfRate;
    Clear();
    mSlot = slot;
    mStepTime = stepTime;
    mHalfRate = halfRate;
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
    // What the car's values make fail while the model is built is the car file's fault.
    const DataFileScope reading(load.definitionFile.c_str());
    // A car the model cannot be built for, or that could never take a step, leaves it empty,
    // never half built.
    if (BindPhysicalModel(load.physicalModelFile.c_str(), logFolder) != 0 ||
        InitInstances(setup, load) != 0 || InitParameters(setup, load) != 0)
        return LeaveEmpty();
    InitControls(setup, load);
    InitAids();
    mAutoPitState = 2;
    mLaneGuardOn = mSteerOverride = mLaneGuardAnchored = mAtPitSpot = false;
    mAutoPitDriving = mAutoPitLeaving = false;
    const std::string unusable = FindUnusableGeometry();
    if (!unusable.empty())
    {
        TRACE_LINE(TRACE_ERROR, "%s: %s", load.physicalModelFile.c_str(), unusable.c_str());
        return LeaveEmpty();
    }
    if (!TakesAStep())
    {
        // Every step of this model would be put back: the car would stand frozen.
        TRACE_LINE(TRACE_ERROR, "%s: the model cannot take a step with this car's values",
                   load.physicalModelFile.c_str());
        return LeaveEmpty();
    }
    return 0;
}

bool HDVehicle::TakesAStep()
{
    // One sub-step where the car stands, then everything put back as a rewound sub-step is,
    // with the surface hints as they were: the track may be built again before the first step.
    const double clock = mSimTime;
    const HTreePoly* trackPolys[W_MAX];
    for (int32_t w = 0; w < W_MAX; ++w)
        trackPolys[w] = mWheel[w].mTrackPoly;
    const HTreePoly* contactPolys[kNumUndertray];
    std::copy(mContactPoly, mContactPoly + kNumUndertray, contactPolys);
    const HTreePoly* frontWingPoly = mFrontWingPoly;
    ComputeForces();
    HalfStep(mStepTime * 0.5);
    mSimTime = clock + mStepTime * 0.5;
    ComputeForces();
    FinishSubstep(mStepTime);
    const bool stepped = !mSystem.WasStepPutBack();
    RewindSubstep();
    SyncWheelBodies();
    mSimTime = clock;
    mScrapeForce = 0.0;
    for (int32_t w = 0; w < W_MAX; ++w)
        mWheel[w].mTrackPoly = trackPolys[w];
    std::copy(contactPolys, contactPolys + kNumUndertray, mContactPoly);
    mFrontWingPoly = frontWingPoly;
    return stepped;
}

} // namespace qorv
