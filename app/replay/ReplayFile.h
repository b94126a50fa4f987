// One recording being played: a replay, a time-trial ghost or a driving-school instructor.
// It keeps the played time window and, per slot, the two recorded location events around the
// played time, from which the cars of the recording are placed. Reading the recording's time
// slices into those brackets and moving the played time come with the replay files.
#pragma once

#include "app/slots/SlotLimits.h"
#include "app/slots/xPolator.h"

#include <cstdint>

namespace qorv
{

// The playback state while the playback is paused.
constexpr int32_t kReplayPaused = 5;

class ReplayFile
{
public:
    // The played time and the one before this frame's step, s.
    float GetET() const { return mET; }
    float GetLastET() const { return mLastET; }
    // The played step of this frame; 0 while paused.
    float GetDeltaET() const { return mPlaybackState == kReplayPaused ? 0.0f : mET - mLastET; }
    int32_t GetPlaybackState() const { return mPlaybackState; }
    // The in-race instant replay runs; it comes with the replay controls, which set it.
    bool IsInstantReplay() const { return mInstantReplay; }
    bool mInstantReplay = false;
    void SetTimeWindow(float et, float lastET)
    {
        mET = et;
        mLastET = lastET;
    }
    // The slot's recorded location at t (kNoPreviousTime: the played time): between its two
    // bracketing events, or carried on from the only one known; false without either or for
    // a slot outside the table.
    bool GetLocationAt(int32_t slotID, Event& out, float t);

    float mET = 0.0f;
    float mLastET = 0.0f;
    // Seconds of the day at the recording's simulation time 0: the session plays back in
    // its own light. The replay's header gives it once replays are read from files.
    float mStartTimeOfDay = 32400.0f;
    int32_t mPlaybackState = 0;
    xPolator mBrackets[kSlotCount];
};

} // namespace qorv
