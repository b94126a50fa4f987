// The implementation behind one replay handle. Its recording half samples every car's location
// at the fidelity's rate, copies the replayable events of each frame, files them into a ring of
// time chunks, thins the location samples, writes the oldest chunks to an uncompressed
// temporary file as time slices, keeps the cars and drivers each slot showed, and for a ghost
// the player's path and the lap's record. Writing and reading replay files build on these
// members. Its playback half moves the played time through the time window by the playback
// state, the replay controls' commands, jumps and bookmarks, and makes the world match the
// played time: the cars of the participants in their slots, every car and loose object where
// its location events around the time put it, and the other events of the moment just passed
// issued again; the instant replay plays the recorder's own ring and file inside a session.
#pragma once

#include "app/replay/Bookmark.h"
#include "app/replay/CarSnapshot.h"
#include "app/replay/GhostPathPoint.h"
#include "app/replay/HotLapRecord.h"
#include "app/replay/LooseObjectTrack.h"
#include "app/replay/Participant.h"
#include "app/replay/RecordPool.h"
#include "app/replay/ReplayPlaybackState.h"
#include "app/replay/TimeChunk.h"
#include "app/replay/TimeSlice.h"
#include "app/slots/SlotLimits.h"
#include "app/slots/xPolator.h"
#include "engine/util/HiResTimer.h"
#include "engine/util/PtrList.h"
#include "engine/util/SmartFile.h"
#include "platform/TempFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

class Event;
class EventQueue;
class ReplaySlotTable;

// What an implementation records and writes: 0 an ordinary replay, 1 a ghost for time trial
// and driver duel, 2 a driving-school instructor's replay.
enum ReplayKind : int32_t
{
    REPLAY_KIND_REPLAY = 0,
    REPLAY_KIND_GHOST = 1,
    REPLAY_KIND_INSTRUCTOR = 2,
};

// The recording state: idle, recording into the temporary file, a replay file open for reading.
enum ReplayRecordingState : int32_t
{
    RECSTATE_IDLE = 0,
    RECSTATE_RECORDING = 1,
    RECSTATE_READING = 2,
};

class ReplayFileImpl
{
public:
    static constexpr int32_t kMaxFidelity = 4;
    static constexpr int32_t kMaxSizeSetting = 4;
    // A ghost's path holds at most this many points.
    static constexpr int32_t kMaxPathPoints = 10922;
    // Real time between two sampling passes, s.
    static constexpr double kPassInterval = 0.025;
    // An event later than this after the chunk it falls into is dropped, s.
    static constexpr float kLatestInChunk = 1.5f;
    // Owners thinned per pass: every twelfth, in turn.
    static constexpr int32_t kThinningStride = 12;

    ReplayFileImpl();
    ~ReplayFileImpl();
    ReplayFileImpl(const ReplayFileImpl&) = delete;
    ReplayFileImpl& operator=(const ReplayFileImpl&) = delete;

    // The per-frame step: with slots given, the participants are brought up to date and the
    // table becomes the one sampled; once per kPassInterval of real time (or when forced) every
    // car whose interval is up is sampled and a twelfth of the owners thinned; for an ordinary
    // replay the queue's replayable events are copied; the chunk head moves on when its interval
    // is over; a ghost records its path point and aid levels. Nothing while paused. False.
    bool RecordFrame(EventQueue* queue, ReplaySlotTable* slots, float time, bool force);
    // Files one event into the chunk it falls into; dropped when none does.
    void Record(const Event& event, float time);
    int32_t GetNumValidChunks() const;
    // The ring's chunk at index 0 .. mNumChunks - 1.
    TimeChunk& GetChunk(int32_t index);
    // Opens the next chunk at time, writing the oldest first when the ring is full.
    void AdvanceChunkHead(float time);
    // Writes the oldest chunk to the temporary file (unless force, only when the ring is full)
    // and lets it go; false when there was none to write.
    bool FlushOldestChunk(bool force);
    // Writes every chunk and sets the time window to the first and last slice's times.
    void FlushAllChunks();
    // Sizes the ring by the size setting: 16, 24, 32, 48 or 96 chunks.
    void AllocateChunks();
    // Fidelity 0..4: the sampling interval (1/6, 1/8, 1/10, 1/12, 1/24 s) and the thinning's
    // tolerances; another value is refused.
    void SetFidelity(int32_t fidelity);
    // A new participant for each slot whose car or driver changed, the old one's exit time set.
    void UpdateParticipants(ReplaySlotTable& slots, float time);
    // While paused nothing is recorded; resuming a ghost refills its record from the player's
    // car.
    void SetRecordingPaused(bool on);
    // Empties the participants, slices and ring, restarts the sampling clock and puts the
    // playback times and state back; a ghost gets an empty path.
    void Reset();

    // The thinning of one owner's vehicle location samples in the ring, and its tests.
    void RemoveRedundantEvents(int32_t owner);
    bool IsRedundant(const Event& a, const Event& b, const Event& c);
    bool IsPositionErrorSmall(float error, float span) const;
    bool IsAngleErrorSmall(float error, float span) const;

    // The ghost's path point of this frame (forced: stored whatever the last point says) and
    // the record's sector values into the ghost slot's score.
    void RecordPathPoint(bool force);
    void CopyGhostSectorTimes();
    // Stretches an opened ghost's lap by factor: every slice after the first moves away from
    // the window's start by it, the lap length and the split points with it. Nothing for a
    // ghost of no slices, and a factor that is not a positive number changes nothing.
    void ScaleTimes(float factor);
    // An opened ghost's timing unstretched: the lap lasts the window, the split points are
    // its record's sector times.
    void ResetGhostTiming();
    // Slot 1 shows the player's car (slot 0) as it is now: when the ghost slot's latest
    // participant no longer matches slot 0 it leaves at the simulation clock, and a new one
    // made from slot 0 enters at the played time.
    void UpdateGhostParticipant();

    // Finishes what runs first: a recording is saved. Recording: starts a recording into the
    // temporary file, for the replay file to be saved as name. Reading: opens the replay file
    // name and reads its header and slice directory, the time at the window's start. True
    // when the temporary file (the file read) is open.
    bool Open(const char* name, bool record);
    // Opens the played file's plain copy, written into the temporary file, for reading: the
    // playback never reads the played file in place. False when the copy or the open failed.
    bool OpenCopyOf(SmartFile& played);
    // A recording ends: with save set, its last events are thinned and written and, when it
    // covers any time and no restart of the recorded session is under way (a restart into
    // another session saves it), the replay file is written (header, then the slices) in the
    // size setting's compression. A played file whose bookmarks changed
    // is written anew with its new header. False when a save failed: the failure is in the
    // trace and the recording stays in its temporary file, with its slices and participants,
    // so that a later save may still write it. name, when given, becomes the file to save to.
    bool SaveReplay(bool save, const char* name);
    // The player's best lap of the session as a replay file of its own beside the replay,
    // "<name> HOT LAP.Vcr" (the replay's name claimed first), from the slices written so far;
    // false when there is no lap, the lap holds no slice, or the file could not be written.
    bool SaveHotLap();
    // Thins every owner's samples and writes every chunk of the ring to the temporary file:
    // what a save writes is then all in the file.
    void FlushWholeRing();

    // The magic and version at the file's start: the version when the kind reads it, else 0.
    float ReadHeaderInfo(SmartFile& file);
    // Reads the header and builds the slice directory from the slices themselves. Every
    // length and count is held to what the file holds; false, with the reason in the trace
    // and in GetReadFault, for a file of another kind or version, a ghost of another track,
    // or a damaged file.
    bool ReadHeader(SmartFile& file);
    // A ghost's header only as far as its hot-lap record (mScenefile and mHotLap), for the
    // lists of the menus: nothing after it is read, no slice is indexed and no option changes.
    // False, with the reason in GetReadFault, for another kind or version, a ghost of another
    // track, or a damaged header.
    bool ReadHotLapHeader(SmartFile& file);
    static constexpr int64_t kMaxHotLapHeaderBytes = 1 << 24;
    // Writes the header of the slices from start to end into file; false when no slice lies
    // in that window (the header then stops after the bookmarks) or a write failed.
    bool WriteHeader(SmartFile& file, float start, float end);
    // Copies the slices from start to end from source (the temporary file) to target: the
    // bytes copied, or -1 when a seek, a read or a write failed.
    int64_t CopySlices(SmartFile& source, SmartFile& target, float start, float end);
    // Why the last ReadHeader refused its file; "" when it did not.
    const std::string& GetReadFault() const { return mReadFault; }

    // The slot's participant at time: the first whose playback entry time is unset or not
    // after time and whose exit time is unset or not before. resetEntry first counts every
    // participant it passes as present from 0 (the file's entry times stay). Null when none.
    Participant* GetParticipantForET(int32_t slot, float time, bool resetEntry);
    // The temporary file: for an ordinary replay the file MakeTempFile made in the replay
    // folder ("" before it), the memory file "?|__vcr.tmp" for the others.
    std::string GetTempFileName() const;
    // An ordinary replay's temporary file made anew (the one before deleted), under a name no
    // other file has: "__vcr", digits, ".tmp". False when none could be made.
    bool MakeTempFile();
    // Deletes the temporary file: a memory file is destroyed; of a disk file only the one this
    // implementation made is removed.
    void DeleteTempFile();
    // A write to the temporary file failed during this recording: the file is not whole.
    bool HasWriteFailed() const { return mWriteFailed; }

    // For tests and benchmarks: the clock of the sampling gate, and the table sampled until
    // RecordFrame is handed another.
    void SetFrameCounter(HiResCounter& counter);
    void SetSlotTable(ReplaySlotTable& slots) { mSlotTable = &slots; }

    // Recording.
    int32_t mKind = REPLAY_KIND_REPLAY;
    int32_t mSizeSetting = kMaxSizeSetting;
    int32_t mFidelity = 2;
    float mSampleInterval = 0.125f;
    std::unique_ptr<TimeChunk[]> mChunks;
    int32_t mNumChunks = 0;
    int32_t mHead = -1;
    int32_t mTail = -1;
    float mSampleTimers[kSlotCount] = {};
    HiResTimer mFrameTimer;
    float mLastSampleTime = kNoPreviousTime;
    int32_t mRedundancyOffset = 0;
    uint8_t mRecordingPaused = 0;
    int32_t mRecordingState = RECSTATE_IDLE;
    SmartFile mTempFile;
    std::string mTempFileName;
    // An ordinary replay's temporary file on disk, made for this implementation, and its name.
    platform::TempFile mDiskTemp;
    std::string mDiskTempName;
    std::string mTargetName;
    // mTargetName is claimed (made empty on disk) for this recording's replay.
    bool mTargetClaimed = false;
    std::string mScenefile;
    std::string mAIDatabaseFile;
    int32_t mPlayerSlotID = 0;
    int32_t mGameSession = 0;
    // Seconds of the day at the recording's simulation time 0: a session plays back in its
    // own light.
    float mStartTimeOfDay = 32400.0f;
    int32_t mRecordedMode = 1;
    int32_t mSlicesWritten = 0;
    int32_t mEventsWritten = 0;
    PtrList<Participant> mParticipants[kSlotCount];
    RecordPool<Participant> mParticipantPool{2, 2};
    std::vector<TimeSlice> mSlices;
    HotLapRecord mHotLap;
    std::vector<GhostPathPoint> mPath;
    int32_t mGhostSlot = 1;
    // A replay's weather setting (the first game mode's option) as recorded or read.
    int32_t mWeather = 1;
    // In time order; a changed list makes the save of a played file write it back.
    std::vector<Bookmark> mBookmarks;
    bool mBookmarksChanged = false;
    // The replay file a playback plays (its temporary copy is what is read).
    std::string mPlaybackFileName;

    // Playback: the played time and how it moves.
    // Sets the played time (mLastET takes the one before) and holds it to the window by the
    // kind: an instructor stops at the window's end; an instant replay is clamped into the
    // window; a ghost loops forward through its lap, counting the ghost slot's laps and
    // passing its split points; a replay wraps round both ends. A time that is no number, or
    // more than 64 windows away, and any time in a window of no length, is held at the edge.
    void SetET(float t);
    // Sets the played time at once, without the window's rule; the next two ApplyTime make the
    // move from the time before the jump, then settle on the target.
    void JumpTo(float t);
    // The frame's move by the playback state: the real frame time for a replay, the simulated
    // step for a ghost and an instructor (0 while the game is paused).
    void StepPlayback();
    // One command of the replay controls (0 rewind, 1 rewind fast, 2 pause, 3 play, 4 slow, 5
    // slower, 6 fast forward): the move, the new state and the sound's rate. Without noFloor
    // rewinding stops at mRewindFloor.
    void SetPlaybackCommand(int32_t command, bool noFloor);
    // Applies the played time to the world: participants to slots, the cars' and loose objects'
    // locations and, for a replay, the events of the time passed. False when the time did not
    // move and no update was forced.
    bool ApplyTime();
    // The replay menus' commands: 0..8 set the playback state; 9 adds a bookmark at the
    // played time, 10 removes those near it, 11 removes all, 12 and 13 jump to the next and
    // previous. Any other command does nothing. True.
    bool ExecuteCommand(int32_t command);

    // Bookmarks, kept in time order; "near" is within kBookmarkMargin of the played time.
    static constexpr float kBookmarkMargin = 2.0f;
    // A file keeps at most this many.
    static constexpr int32_t kMaxBookmarks = 255;
    // Removes the bookmarks near the played time, then adds one there named by the count;
    // nothing once the file holds kMaxBookmarks.
    void AddBookmark();
    void RemoveBookmarksNear();
    // Jumps to the first bookmark more than the margin after (before) the played time, or
    // round to the first (last); nothing without bookmarks.
    void NextBookmark();
    void PreviousBookmark();
    int32_t GetNumBookmarks() const { return static_cast<int32_t>(mBookmarks.size()); }
    // The time of bookmark index in time order; -1 outside the list.
    float GetBookmarkTime(int32_t index) const;

    // Seeking and the world rebuilt at the played time.
    // Every slot takes the car of its participant at the played time (a replay's race slots,
    // or the ghost slot), or loses the one it has; the drivers' names follow.
    void ApplyParticipants();
    // The location events around t for every participant whose bracket no longer holds t and
    // for every loose object seen near t, found in two passes over the slices from the
    // directory's cursor (at most 64 slices each); the loose objects are placed.
    void SeekToTime(float t);
    // Issues again the events of the slices between the time before and t (kNoPreviousTime:
    // the played time), and runs every car's 40 Hz work when a 1/40 s boundary was passed;
    // whether it ran.
    bool PlayEventsTo(float t);
    // Queues the replayable events of the slices starting between from and to, at most the
    // kReplayedSpan next to the new time (to when forward, from when back).
    void ReplayEventsBetween(float from, float to, bool forward);
    // The slot's participant's location at t (kNoPreviousTime: the played time): between its
    // bracket's events, or carried on from the only one known; false without either.
    bool GetLocationAt(int32_t slotID, Event& out, float t);
    static constexpr float kReplayedSpan = 1.667f;
    // A loose object's track without both events lasts this long after its time, s.
    static constexpr float kTrackLife = 2.5f;
    // A seek reads at most this many slices in each pass.
    static constexpr int32_t kMaxSeekSlices = 64;
    int32_t NumObjectTracks() const { return static_cast<int32_t>(mActiveTracks.size()); }
    // A slice of the file played was damaged or foreign (reported once).
    bool HasSliceFault() const { return mSliceFaultReported; }

    // The instant replay: the recorder's ring and file played inside a session.
    // Writes the ring to the file, takes the window from the slices and puts every car under
    // playback control, its state kept; false when nothing has been recorded.
    bool EnterInstantReplay();
    // One frame of the instant replay's loop: the command's move, the time applied, the
    // world's frame, the next frame begun. False once the loop ends: the "Instant Replay"
    // control, Escape, or the played time at the window's end.
    bool StepFrame(int32_t command);
    // Shows the world at the window's end, gives every car back its state and lets the
    // recording go on where it stopped.
    void LeaveInstantReplay();

    // The time window and playback.
    float mETWindowStart = 0.0f;
    float mETWindowEnd = 0.0f;
    float mET = 0.0f;
    float mLastET = 0.0f;
    // The temporary file's position while an instant replay plays; -1 when none.
    int32_t mSavedFilePos = -1;
    // The kind kept while an instant replay plays as a replay.
    int32_t mSavedKind = REPLAY_KIND_REPLAY;
    // Frames left of the last jump, its target and the time before it.
    int32_t mJumpFrames = 0;
    float mJumpTarget = 0.0f;
    float mJumpLastET = 0.0f;
    int32_t mPlaybackState = PLAYBACK_PAUSED;
    bool mInstantReplay = false;
    // Where the running instant replay's rewinding stops.
    float mRewindFloor = 0.0f;
    // The next frame applies the played time even when it did not move (a restarted session
    // shows the replay again).
    uint8_t mForceUpdate = 0;
    // A ghost lap's split points after the window's start, s.
    float mGhostSplits[3] = {};
    // A ghost's lap length, s, and the last factor its times were stretched by: set to the
    // window's length and 1 whenever a ghost file opens.
    float mGhostLapTime = 0.0f;
    float mTimeScale = 1.0f;
    // The slice the last search ended at; -1 before the first.
    int32_t mSliceCursor = -1;
    // The slices the last seek read in its backward and its forward pass.
    int32_t mSeekSlicesRead[2] = {};

private:
    // Lets every participant go back to the pool.
    void ClearParticipants();
    // An ordinary replay's name made its own on disk (the next number when another replay or
    // hot lap has it), until the replay is written or the save ends without it.
    void ClaimTargetName();
    // Writes the replay file of the recording to mTargetName; false, traced, when it failed.
    bool WriteReplayFile();
    // Writes a played file whose bookmarks changed anew from the open temporary copy.
    bool RewriteBookmarks();
    // The state after a recording or a playback ends: nothing open, the window empty.
    void EndRecording();
    // Every loose object's track back to the free ones, the slice cursor unset.
    void ClearObjectTracks();
    // The slice's stored time and count read at its place; false, reported once, when they
    // cannot be read or (outside driver duel) differ from the directory's.
    bool ReadSliceHeader(const TimeSlice& slice);
    // Reads the slice's events for a seek at t into the brackets of the marked participants
    // and the loose objects' tracks.
    void ReadSeekSlice(const TimeSlice& slice, float t, Participant* const* marked);
    // The active track of the object, or a new one; null when none can be had.
    LooseObjectTrack* FindTrack(int32_t type, uint16_t object);
    // A damaged or foreign slice: the first fault of the file is reported, and traced when no
    // session runs.
    void ReportSliceFault(const char* what, const TimeSlice& slice);
    void TracePendingSliceFault();
    // The slice at or just after t from the cursor: the seek's start slice.
    int32_t SeekStartSlice(float t);
    // Every car back as the instant replay found it.
    void RestoreCars();
    // A write to the temporary file failed: reported once, and nothing more is written.
    void NoteWriteFailure();
    // The trace line of a failed write that had to wait for the session's end.
    void TracePendingWriteFailure();
    // The player's car's path point and the record's aid levels, for a ghost.
    void RecordGhostFrame();
    // IsRedundant in two steps: the run from a (older) to c read, false
    // when it cannot thin at all; then whether b, between them, is placed within tolerance.
    bool LoadRun(const Event& a, const Event& c);
    bool FitsRun(const Event& b);

    ReplaySlotTable* mSlotTable;
    // The run the thinning compares samples with: its ends as the vehicle interpolation
    // blends them, its position span (older minus newer) and its end angles.
    xPolator::VehicleRun mRun;
    Vector3 mRunSpan;
    Vector3 mRunAngles[2];
    std::string mReadFault;
    // Loose objects' tracks: the pool (two at a time), those active and the time searched.
    RecordPool<LooseObjectTrack> mTrackPool{2, 2};
    std::vector<LooseObjectTrack*> mActiveTracks;
    float mSearchTime = -1e37f;
    // A slice fault of the file read was reported, and its trace line while it waits for the
    // session's end.
    bool mSliceFaultReported = false;
    std::string mPendingSliceFault;
    // Per slot ID, the cars as the instant replay found them (made at the first).
    std::vector<CarSnapshot> mSnapshots;
    // The "Instant Replay" control has been let go since the instant replay began.
    bool mControlReleased = false;
    bool mWriteFailed = false;
    // The failure is in the trace (or there is none); a session running holds the line back.
    bool mWriteFailureTraced = true;
};

} // namespace qorv
