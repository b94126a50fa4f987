// The track's fixed cameras (STATICCAM blocks of the track's camera file).
#pragma once

#include "app/camera/TracksideCameraManager.h"

namespace qorv
{

class StaticCameraManager : public TracksideCameraManager
{
public:
    int32_t Load(const char* fileName) override;
    void Update() override { UpdateTrackside(false); }
    // Resets the camera only when asked to.
    bool TakeCamera(CameraDef* camera, bool reset) override;

private:
    std::unique_ptr<StaticCam> MakeCamera() const override { return std::make_unique<StaticCam>(); }
    void CopyCamera(StaticCam& to, const StaticCam& from) const override { to.CopyFrom(from); }
    bool GetTargetPose(Vector3* position, Vector3* orientation) const override
    {
        return GetViewedCarPose(position, orientation);
    }
};

} // namespace qorv
