// The grid walk of the pre-race presentation: after the track introduction page, a low camera
// travels along the middle of the starting grid from the front, stopping beside each car in
// grid order while the TV's starting-grid page steps from car to car, goes one stop past the
// last car, looks back up the grid for 3 s and gives the view back. It owns its tracking
// camera, "GRIDWALK_CAM", whose path runs between the grid spots, and places the active view
// from it every frame while it runs.
#pragma once

#include "app/camera/TrackingCam.h"

#include <cstdint>
#include <memory>

namespace qorv
{

enum GridWalkState : int32_t
{
    GRIDWALK_INTRODUCTION = 0,
    GRIDWALK_INTRODUCTION_HOLD = 1,
    GRIDWALK_START = 2,
    GRIDWALK_WALKING = 4,
    GRIDWALK_FINAL_HOLD = 5,
};

class GridWalkMan
{
public:
    // The points the walk's path is built from: three ahead of the first spot, one between
    // each two of the 104 spots, three past the last.
    static constexpr int32_t kPathPoints = 109;
    // The camera's eye above the line between the spots, m.
    static constexpr float kEyeHeight = 0.65f;
    static constexpr float kMaxPathSpeed = 3.25f;   // m/s
    static constexpr float kStopSeconds = 2.0f;     // at each car, travel included
    static constexpr float kFinalHoldSeconds = 3.0f;
    static constexpr float kIntroductionSeconds = 1.0f;

    GridWalkMan();
    ~GridWalkMan();
    GridWalkMan(const GridWalkMan&) = delete;
    GridWalkMan& operator=(const GridWalkMan&) = delete;

    // Prepares a walk: the walk camera is destroyed, the next Update starts afresh.
    void Reset();
    // One frame of the walk; 1 when it has finished (or could not start), else 0.
    int32_t Update();
    // Gives the view back and settles the music; once per walk.
    void End();
    // Whether the music plays on after a walk: "Arcade Mode" picks "Music On Track (Arcade)"
    // or "Music On Track (Sim)".
    static bool MusicWantedOnTrack();

    int32_t GetState() const { return mState; }
    int32_t GetGridIndex() const { return mGridIndex; }
    int32_t GetViewedCar() const { return mViewedCar; }
    int32_t GetTargetPoint() const { return mTargetPoint; }
    bool IsStarted() const { return mStarted != 0; }
    bool HasEnded() const { return mEnded != 0; }
    const TrackingCam* GetCamera() const { return mCamera.get(); }

private:
    int32_t Start();
    int32_t CreateCam();
    int32_t BuildPath();
    void MoveCamera(bool moving);
    void DestroyCamera();
    void PlaceView();

    uint8_t mStarted = 0;
    uint8_t mFirstFrame = 1;
    uint8_t mEnded = 0;
    int32_t mState = GRIDWALK_INTRODUCTION;
    // The camera in use before the walk; kept, not shown again.
    const CameraDef* mSavedCamera = nullptr;
    std::unique_ptr<TrackingCam> mCamera;
    float mFovCeiling = 90.0f;
    int32_t mGridIndex = -1;
    // The mapped index of the car at the grid index.
    int32_t mViewedCar = 0;
    float mTimer = 0.0f;
    int32_t mTargetPoint = 0;
    float mMaxSpeed = kMaxPathSpeed;
    float mPauseTimer = 0.0f;
};

} // namespace qorv
