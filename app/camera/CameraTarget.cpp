/*
 * Tells where the viewed car is, how fast it moves and how long a frame lasts, reading the slot,
 * track, replay and clock globals at each call. Both pose functions ask ViewedCar first and fall
 * back to the first grid spot.
 */
#include "app/camera/CameraTarget.h"

#include "app/core/SimClock.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <cmath>

namespace qorv
{

Slot* ViewedSlot()
{
    return gDynMan.PCurrentOrNull();
}

Slot* ViewedCar()
{
    Slot* slot = ViewedSlot();
    return slot != nullptr && slot->mVehicle.GetControl() != CONTROL_NONE ? slot : nullptr;
}

namespace
{

// Fills the outputs once the spot proves defined, so a false return leaves the caller's vectors as
// they were.
bool GetPoleSpot(Vector3* position, Vector3* orientation)
{
    Vector3 spot;
    Vector3 angles;
    gAIDatabase.GetGridPosition(0, spot, angles);
    if (!AIDatabase::IsSpotDefined(spot, angles))
        return false;
    *position = spot;
    *orientation = angles;
    return true;
}

} // namespace

bool GetViewedCarPose(Vector3* position, Vector3* orientation)
{
    const Slot* slot = ViewedCar();
    if (slot == nullptr)
        return GetPoleSpot(position, orientation);
    *position = slot->mVehicle.mGraphics.mPosition;
    *orientation = slot->mVehicle.mGraphics.mAngles;
    return true;
}

bool GetViewedCarEyePose(Vector3* position, Vector3* orientation)
{
    const Slot* slot = ViewedCar();
    if (slot == nullptr)
        return GetPoleSpot(position, orientation);
    slot->mVehicle.mGraphics.GetEyePose(position, orientation);
    return true;
}

Vector3 GetViewedCarVelocity()
{
    const Slot* slot = ViewedCar();
    return slot != nullptr ? slot->mVehicle.mVelocity : Vector3{};
}

float CameraRealFrameTime()
{
    return static_cast<float>(gVidMan.GetRealFrameTime());
}

float CameraGameFrameTime()
{
    // A replay running backwards has a negative step; a step of -0.02 becomes 0.02, so camera
    // motion still advances.
    if (gReplayMan.GetMode() == kReplayPlayback)
        return std::fabs(gReplayMan.mFile.GetDeltaET());
    return static_cast<float>(gSimClock.mFrameStep);
}

} // namespace qorv
