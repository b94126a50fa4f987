// A trackside camera that turns to follow the viewed car, may zoom with distance, lags
// behind the car's direction and may travel along a movement path. It steps with the game
// frame time, so it stands still in pauses.
#pragma once

#include "app/camera/MovementPath.h"
#include "app/camera/StaticCam.h"

namespace qorv
{

struct TrackingCamKeys
{
    float trackingRate = 0.0f; // lag rate of the direction; 0 no lag
    float movementRate = 0.0f; // path speed, m/s, or a factor on the car's speed (flags1 bit 1)
    float shakeRate = 0.0f;
    float shakeMagnitude = 0.0f;
};

class TrackingCam : public StaticCam
{
public:
    static constexpr int32_t kZoomFlag = 1;
    static constexpr int32_t kPathFromNearEndFlag = 2;

    int32_t Read(SmartFile& file, const char* name) override;
    int32_t Write(SmartFile& file, int32_t indent) const override;
    int32_t Update(const Vector3& targetPosition, const Vector3& targetOrientation, const Vector3* targetVelocity,
                   float realFrameTime, float gameFrameTime) override;
    // Back to the defined orientation, the path's start and no easing; true when the shake
    // draw (from the presentation's table) allows a shake.
    bool Reset() override;
    // Keeps this record's direction of travel, zoom and first-update flag.
    void CopyFrom(const TrackingCam& other);
    void FollowPath(const Vector3& targetPosition, const Vector3* targetVelocity, float frameTime);

    bool mFirstUpdate = false;
    TrackingCamKeys mTracking;
    float mPathDirection = 1.0f;
    MovementPath mPath;
    float mZoom = 0.0f;

private:
    void StartStaticKeys(StaticCamKeys& keys) const override;
    void ReadOwnKeys(FileLine& line) override;
    void ReadSubBlock(SmartFile& file) override;
};

// Turns current toward goal by the fraction frameTime x rate of the remaining turn (pitch
// and heading measure it; roll follows), into result. Requires all three.
void CalculateLag(Vector3* goal, Vector3* current, Vector3* result, float frameTime, float rate);

} // namespace qorv
