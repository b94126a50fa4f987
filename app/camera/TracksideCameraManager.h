// What the static and the tracking camera managers share: an array of trackside cameras of
// one kind loaded from the track's camera file, the current index, the search for the camera
// that best covers the viewed car, and the partner manager that takes the view over when it
// has a better one.
#pragma once

#include "app/camera/CameraManager.h"
#include "app/camera/CameraTarget.h"
#include "app/camera/StaticCam.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qorv
{

// A camera covers the car while its fitness d(P) - r^2 is not above 0; the lowest wins.
struct BestCamera
{
    int32_t index = -1;
    float value = 3.4028235e38f;
};

class TracksideCameraManager : public CameraManager
{
public:
    static constexpr int32_t kMaxCameras = 128;

    int32_t Save(const char* fileName, bool overwrite) override;
    void ResetCamera() override;
    CameraDef* GetCurrentCamera() const override { return GetCamera(mIndex); }
    CameraDef* FindCamera(const char* name) const override;
    bool HasCamera(const char* name) const override { return FindCamera(name) != nullptr; }
    bool OwnsCamera(const CameraDef* camera) const override { return IndexOf(camera) >= 0; }

    BestCamera FindBestCamera(const Vector3& p) const;
    virtual bool TakeCamera(CameraDef* camera, bool reset) = 0;
    // Places the view from the current camera for the viewed car.
    void PlaceView();

    void SetPartner(TracksideCameraManager* partner) { mPartner = partner; }
    TracksideCameraManager* GetPartner() const { return mPartner; }
    int32_t GetCount() const { return static_cast<int32_t>(mCameras.size()); }
    int32_t GetIndex() const { return mIndex; }
    void SetIndex(int32_t index) { mIndex = index; }
    StaticCam* GetCamera(int32_t index) const;
    int32_t IndexOf(const CameraDef* camera) const;

protected:
    // Loads the blocks of kind ("STATICCAM" or "TRACKINGCAM"); a block that cannot be read and
    // the blocks past kMaxCameras are said as the file's faults, naming the cameras as described
    // ("static", "tracking").
    int32_t LoadKind(const char* fileName, const char* kind, const char* described);
    virtual std::unique_ptr<StaticCam> MakeCamera() const = 0;
    virtual void CopyCamera(StaticCam& to, const StaticCam& from) const = 0;
    // The car pose the cameras aim at: the car's own for the static cameras, its eye for the
    // tracking ones.
    virtual bool GetTargetPose(Vector3* position, Vector3* orientation) const = 0;
    // Whether Save counts a camera written only when its Write said so.
    virtual bool SaveNeedsWrite() const { return true; }
    // The common step of Update: the hand-over search unless locked, then the placement.
    void UpdateTrackside(bool tracking);

    std::vector<std::unique_ptr<StaticCam>> mCameras;
    int32_t mIndex = 0;
    TracksideCameraManager* mPartner = nullptr;
};

} // namespace qorv
