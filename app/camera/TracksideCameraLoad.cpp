// The two trackside managers' loads and camera take-overs.
#include "app/camera/StaticCameraManager.h"
#include "app/camera/TrackingCameraManager.h"

namespace qorv
{

int32_t StaticCameraManager::Load(const char* fileName)
{
    return LoadKind(fileName, "STATICCAM", "!\"Error loading Static camera, error in camera definition.\"",
                    "!\"Too many static cameras, not all will be loaded\"");
}

bool StaticCameraManager::TakeCamera(CameraDef* camera, bool reset)
{
    const int32_t index = IndexOf(camera);
    if (index < 0)
        return false;
    mIndex = index;
    if (reset)
        ResetCamera();
    return true;
}

int32_t TrackingCameraManager::Load(const char* fileName)
{
    return LoadKind(fileName, "TRACKINGCAM", "!\"Error loading Tracking camera, error in camera definition.\"",
                    "!\"Too many tracking cameras, not all will be loaded\"");
}

bool TrackingCameraManager::TakeCamera(CameraDef* camera, bool reset)
{
    const int32_t index = IndexOf(camera);
    if (index < 0)
        return false;
    mIndex = index;
    ResetCamera();
    if (reset)
        ResetCamera();
    return true;
}

} // namespace qorv
