// What the force-feedback update reads of the game each frame.
#include "app/core/GameState.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/TerrainMaterial.h"
#include "app/input/ForceFeedback.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/HTreePoly.h"

#include <algorithm>

namespace qorv
{

namespace
{

// The automatic pit aid's index among the driving aids.
constexpr int32_t kFfbAutopitAid = 10;

// The feedback type of the surface under a wheel, 0 where it has none: its terrain's
// road-noise sound, which its "SOUND" word gives ("DRY" 23 .. "RUMBLE" 28, walls their
// impact sounds).
int32_t WheelFeedbackType(const VehicleWheel& wheel)
{
    if (wheel.mGroundPoly == nullptr || wheel.mGroundPoly->mTerrain == nullptr)
        return 0;
    return std::max(wheel.mGroundPoly->mTerrain->mRoadNoiseSound, 0);
}

} // namespace

bool ForceFeedback::IsAssisted()
{
    const Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr || player != gDynMan.PCurrentOrNull())
        return true;
    const Vehicle& vehicle = player->mVehicle;
    if (vehicle.GetControl() != CONTROL_PLAYER)
        return true;
    return vehicle.IsInPitLane() && gPlrFile.GetAidLevel(kFfbAutopitAid) != 0;
}

void ForceFeedback::GatherFrame(ForceFeedbackFrame& frame)
{
    frame = ForceFeedbackFrame{};
    frame.mPaused = gGameState.mPaused != 0;
    frame.mSteerLeft = gHWInput.mControls[CF_STEER_LEFT].mAnalog;
    frame.mSteerRight = gHWInput.mControls[CF_STEER_RIGHT].mAnalog;
    frame.mAssisted = IsAssisted();
    if (const Slot* viewed = gDynMan.PCurrentOrNull())
    {
        const Vehicle& vehicle = viewed->mVehicle;
        for (int32_t w = 0; w < 4; ++w)
        {
            frame.mSpin[w] = vehicle.mWheel[w].mSpin;
            frame.mTerrain[w] = WheelFeedbackType(vehicle.mWheel[w]);
        }
        frame.mSteering = vehicle.mSteering;
        frame.mBrake = vehicle.mBrake;
        frame.mEngineRate = vehicle.mEngineSpeed;
    }
    const HDVehicle& model = gHDVehicle;
    if (model.IsSetUp())
    {
        for (int32_t w = 0; w < 2; ++w)
        {
            frame.mPlayerAttached[w] = !model.mWheel[w].mDetached;
            frame.mAttached[w] = frame.mPlayerAttached[w];
            frame.mGrip[w] = model.mWheel[w].mGripFactor;
        }
        frame.mSteeringMult = model.mSteeringFFBMult;
        frame.mSteeringLoad = model.mFrontLateralForce;
        frame.mHasBody = true;
        const Matrix3d& body = model.GetBodyOrientation();
        for (int32_t i = 0; i < 9; ++i)
            frame.mBody[i] = body.m[i];
    }
}

} // namespace qorv
