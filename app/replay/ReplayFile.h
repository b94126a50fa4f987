// One recording, recorded or played: a replay, a time-trial ghost or a driving-school
// instructor. The handle owns its implementation and answers what the game reads of it: the
// played time and step, the playback state, the time window, the bookmarks and, per slot, the
// recorded location at a time; the replay menus move the time through it, and the in-race
// instant replay runs through it.
#pragma once

#include "app/replay/ReplayFileImpl.h"
#include "app/slots/xPolator.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qorv
{

class Event;
class ReplayMan;

class ReplayFile
{
public:
    ReplayFile() : mImpl(std::make_unique<ReplayFileImpl>()) {}
    ReplayFile(const ReplayFile&) = delete;
    ReplayFile& operator=(const ReplayFile&) = delete;

    // The handle plays a driving-school instructor's replay.
    void SetInstructorKind() { mImpl->mKind = REPLAY_KIND_INSTRUCTOR; }
    ReplayFileImpl& Impl() { return *mImpl; }
    const ReplayFileImpl& Impl() const { return *mImpl; }

    // The played time and the one before this frame's step, s.
    float GetET() const { return mImpl->mET; }
    float GetLastET() const { return mImpl->mLastET; }
    // The played step of this frame; 0 while paused.
    float GetDeltaET() const
    {
        return mImpl->mPlaybackState == PLAYBACK_PAUSED ? 0.0f : mImpl->mET - mImpl->mLastET;
    }
    int32_t GetPlaybackState() const { return mImpl->mPlaybackState; }
    // The in-race instant replay runs; the replay controls set it.
    bool IsInstantReplay() const { return mImpl->mInstantReplay; }
    // Seconds of the day at the recording's simulation time 0.
    float GetStartTimeOfDay() const { return mImpl->mStartTimeOfDay; }
    float GetWindowStart() const { return mImpl->mETWindowStart; }
    float GetWindowEnd() const { return mImpl->mETWindowEnd; }
    float GetWindowLength() const { return mImpl->mETWindowEnd - mImpl->mETWindowStart; }
    void SetTimeWindow(float et, float lastET)
    {
        mImpl->mET = et;
        mImpl->mLastET = lastET;
    }
    // Saves a recording (or a played file's changed bookmarks); see ReplayFileImpl::SaveReplay.
    bool Save(bool save, const char* name) { return mImpl->SaveReplay(save, name); }
    // Puts the opened replay in place for its playback: every slot with a participant at the
    // window's start takes its car and drivers under playback control, the others are
    // emptied; the number of cars, the scene and the session follow the file. False, with the
    // menus asked back, for a file of no time or no car.
    bool SetPlayerfile();
    // The in-race replay of the last seconds (10 to 180, at most what was recorded) in a loop
    // of whole frames of its own, the game paused: manager's mode reads 2 while it runs and 1
    // afterwards, and the game stays paused. Nothing but the pause without a recording.
    void RunInstantReplay(float seconds, ReplayMan& manager);

    // The replay position slider's jump, and the replay menus' commands (see
    // ReplayFileImpl::ExecuteCommand).
    void JumpTo(float t) { mImpl->JumpTo(t); }
    bool ExecuteCommand(int32_t command) { return mImpl->ExecuteCommand(command); }
    int32_t GetNumBookmarks() const { return mImpl->GetNumBookmarks(); }
    float GetBookmarkTime(int32_t index) const { return mImpl->GetBookmarkTime(index); }
    // Issues again the events of the time passed up to t; see ReplayFileImpl::PlayEventsTo.
    bool PlayEventsTo(float t) { return mImpl->PlayEventsTo(t); }

    // The slot's recorded location at t (kNoPreviousTime: the played time): between its two
    // bracketing events, or carried on from the only one known; false without either, without
    // a participant at t, or for a slot outside the table.
    bool GetLocationAt(int32_t slotID, Event& out, float t) { return mImpl->GetLocationAt(slotID, out, t); }

private:
    std::unique_ptr<ReplayFileImpl> mImpl;
};

// Why the replay file at path cannot be played, in words that follow "cannot be played: ";
// "" when it can: it opens, its header and time chunks read whole, and it holds recorded time
// and a car at its start.
std::string ReplayPlaybackFault(const char* path);

} // namespace qorv
