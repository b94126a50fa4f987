// The track's cameras that follow the car (TRACKINGCAM blocks of the track's camera file).
#pragma once

#include "app/camera/TrackingCam.h"
#include "app/camera/TracksideCameraManager.h"

namespace qorv
{

class TrackingCameraManager : public TracksideCameraManager
{
public:
    int32_t Load(const char* fileName) override;
    void Update() override { UpdateTrackside(true); }
    // Always resets the camera, and once more when asked to.
    bool TakeCamera(CameraDef* camera, bool reset) override;

private:
    std::unique_ptr<StaticCam> MakeCamera() const override { return std::make_unique<TrackingCam>(); }
    void CopyCamera(StaticCam& to, const StaticCam& from) const override
    {
        static_cast<TrackingCam&>(to).CopyFrom(static_cast<const TrackingCam&>(from));
    }
    bool GetTargetPose(Vector3* position, Vector3* orientation) const override
    {
        return GetViewedCarEyePose(position, orientation);
    }
    // Every tracking camera counts as written.
    bool SaveNeedsWrite() const override { return false; }
};

} // namespace qorv
