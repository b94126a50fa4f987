#include "app/camera/CameraTarget.h"

#include "app/core/SimClock.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <cmath>

namespace qorv
{

Slot* ViewedSlot()
{
    return gDynMan.PCurrentOrNull();
}

bool GetViewedCarPose(Vector3* position, Vector3* orientation)
{
    const Slot* slot = ViewedSlot();
    if (slot == nullptr)
        return false;
    *position = slot->mVehicle.mGraphics.mPosition;
    *orientation = slot->mVehicle.mGraphics.mAngles;
    return true;
}

bool GetViewedCarEyePose(Vector3* position, Vector3* orientation)
{
    const Slot* slot = ViewedSlot();
    if (slot == nullptr)
        return false;
    slot->mVehicle.mGraphics.GetEyePose(position, orientation);
    return true;
}

Vector3 GetViewedCarVelocity()
{
    const Slot* slot = ViewedSlot();
    return slot != nullptr ? slot->mVehicle.mVelocity : Vector3{};
}

float CameraRealFrameTime()
{
    return static_cast<float>(gVidMan.GetRealFrameTime());
}

float CameraGameFrameTime()
{
    if (gReplayMan.GetMode() == kReplayPlayback)
        return std::fabs(gReplayMan.mFile.GetDeltaET());
    return static_cast<float>(gSimClock.mFrameStep);
}

} // namespace qorv
