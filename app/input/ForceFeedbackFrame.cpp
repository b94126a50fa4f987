// What the force-feedback update reads of the game each frame.
#include "app/core/GameState.h"
#include "app/dynamics/HDVehicle.h"
#include "app/input/ForceFeedback.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

namespace qorv
{

namespace
{

// The automatic pit aid's index among the driving aids.
constexpr int32_t kFfbAutopitAid = 10;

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
            frame.mSpin[w] = vehicle.mWheel[w].mSpin;
        frame.mSteering = vehicle.mSteering;
        frame.mBrake = vehicle.mBrake;
        frame.mEngineRate = vehicle.mEngineSpeed;
        // The surfaces' feedback types are not kept by the terrain materials yet: no wheel
        // reports one, so no rumble strip or off-road effect plays.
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
        // The detailed model does not sum its front tyres' steering forces yet: the steering
        // force reads no load.
        frame.mSteeringLoad = 0.0;
        frame.mHasBody = true;
        const Matrix3d& body = model.GetBodyOrientation();
        for (int32_t i = 0; i < 9; ++i)
            frame.mBody[i] = body.m[i];
    }
}

} // namespace qorv
