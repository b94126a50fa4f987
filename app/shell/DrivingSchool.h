// The driving school: lessons, attempts and their results. Its own work comes with its subsystem;
// until then each step only writes its trace line, and it keeps the hit records lessons read.
#pragma once

#include "app/replay/ReplayFile.h"

#include <cstdint>

namespace qorv
{

class DrivingSchool
{
public:
    void Init();
    void Post();
    void Update();

    // The instructor's recording the lesson's cars follow, and how far the player's car
    // follows the instructor's own car behind it, s.
    ReplayFile mInstructor;
    float mInstructorOffset = 0.0f;
    // Set by a lesson that lets the cameras take the player's car back and check the viewed
    // cockpit.
    uint8_t mViewFlag = 0;
    // Set by a lesson that takes the cameras over: the player's camera controls do nothing.
    uint8_t mCameraFlag = 0;
    // The lesson's state (2 while the player drives the lesson) and the seconds its countdown
    // still runs; a ghost fades by distance only in state 2 once the countdown is over.
    uint8_t mState = 0;
    float mTimer = 0.0f;
    // The loaded lesson's kind (0..3 known; 1 and 2 have escape-menu pages of their own) and
    // result (0 none, 2 failed, 3 success, 4 gold), set by the lessons.
    uint8_t mLessonKind = 0;
    uint8_t mLessonResult = 0;
    // A lesson over with its result keeps the escape menu open: only its retry and quit
    // lead on.
    bool HoldsEscapeMenu() const { return mLessonResult != 0; }

    // While the current lesson watches hits, keep the largest impulse (N s) reported of a car
    // hitting another car, and of a car hitting anything else.
    void RecordVehicleHit(float impulse);
    void RecordOtherHit(float impulse);
    // Lessons that judge contact start and stop the watch; starting clears the records.
    void WatchHits(bool watch);
    float GetLargestVehicleHit() const { return mLargestVehicleHit; }
    float GetLargestOtherHit() const { return mLargestOtherHit; }
    // The off-track monitor: each tick the player's car spends in a track-cut episode.
    void RecordCutTick() { ++mCutTicks; }
    int32_t GetCutTicks() const { return mCutTicks; }

private:
    int32_t mCutTicks = 0;
    bool mWatchHits = false;
    float mLargestVehicleHit = 0.0f;
    float mLargestOtherHit = 0.0f;
};

extern DrivingSchool gDrivingSchool;

} // namespace qorv
