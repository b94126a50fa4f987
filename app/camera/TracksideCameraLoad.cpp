// The two trackside managers' loads and camera take-overs.
#include "app/camera/StaticCameraManager.h"
#include "app/camera/TrackingCameraManager.h"

namespace qorv
{

int32_t StaticCameraManager::Load(const char* fileName)
{
    return LoadKind(fileName, "STATICCAM", "static");
}

bool StaticCameraManager::TakeCamera(CameraDef* camera, bool reset)
{
    const int32_t index = IndexOf(camera);
    // A camera that is not one of this manager's leaves mIndex as it was and resets nothing.
    if (index < 0)
        return false;
    mIndex = index;
    if (reset)
        ResetCamera();
    return true;
}

int32_t TrackingCameraManager::Load(const char* fileName)
{
    return LoadKind(fileName, "TRACKINGCAM", "tracking");
}

bool TrackingCameraManager::TakeCamera(CameraDef* camera, bool reset)
{
    const int32_t index = IndexOf(camera);
    if (index < 0)
        return false;
    // The index is switched first so that the reset meets the new selection.
    mIndex = index;
    ResetCamera();
    // TrackingCam::Reset takes a table draw each time it runs, so the number of resets also shifts
    // later draws.
    if (reset)
        ResetCamera();
    return true;
}

} // namespace qorv
