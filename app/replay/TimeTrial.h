// The time trial and the driver duel: every lap the player drives is recorded into an attempt,
// the best becomes the ghost that plays as a car of its own in step with the player's laps,
// or a saved ghost plays; in the driver duel the ghost is the track's challenge, stretched to
// the records database's time, and beating it wins the duel. Race control takes the lap
// decisions and calls the attempt and ghost operations at each completed lap.
#pragma once

#include "app/replay/HotLapRecord.h"
#include "app/replay/RecordsDatabase.h"
#include "app/replay/ReplayFile.h"

#include <cstdint>
#include <string>

namespace qorv
{

class TimeTrial
{
public:
    // The working copies: the attempt recorded, and the copy of a ghost played from a file.
    static constexpr const char* kAttemptFile = "?|__new.tmp";
    static constexpr const char* kPlayedCopy = "?|__play.tmp";
    // The surface reaction whose marks the ghost's lap leaves.
    static constexpr int32_t kGhostMarks = 12;

    TimeTrial();

    // Session load (time trial and driver duel only): the folders, no attempt, no ghost.
    void Init();
    // From the menus into driving: the player's score for the session, the rolling start,
    // the marks cleared once, the start announced at the next attempt.
    void EnterRace();
    // A new attempt recording, paused until the lap line resumes it. announce: race control's
    // call, which posts the start once after entering the race; without it (a session
    // restart) the driver duel loads its challenge and the ghost starts with the session.
    void StartAttempt(bool announce);
    // Per frame: the ghost's time moves and is applied.
    void UpdateGhostPlayback();
    // Per frame: the attempt records; a won driver duel opens its page 3 s after the lap.
    void Update();
    // Session end: the duel's best lap into the player's progress, both files closed.
    void Post();

    void SetRecordingPaused(bool paused);
    // One forced frame of the attempt at t while it records (not under the driving school's
    // menus).
    void RecordAttemptFrame(float t);
    // The finished attempt becomes the ghost in slot 1; whether it opened.
    bool ReplayNewAttempt();
    // A saved ghost plays (slot 2 in time trial, slot 1 in driver duel) from a copy of file;
    // whether it opened.
    bool LoadExistingFile(const char* file);
    // The attempt into target, compressed, replacing target only when the whole copy
    // succeeded; false when there is no attempt or the copy failed.
    bool SaveAttempt(const char* target);
    // The track's challenge from the driver-duel folder, stretched to its record; false when
    // there is no challenge ghost.
    bool LoadDriverDuelGhost();
    // Stretches the ghost's lap to time; no time (0 or less) or a ghost of no lap keeps it.
    void SetGhostLapTime(float time);
    // The ghost plays from its window's start + offset in its slot, on the player's lap.
    void StartGhost(float offset);
    // The menus drop the ghost and the attempt.
    void ClearGhost();
    bool HasAttemptFile();
    bool IsOwnAttemptGhost() const { return mMode == 2 && !mGhostFromFile; }
    // A ghost file's lap record for the menus' lists, read from its header alone; false,
    // record untouched, when the file does not open as a ghost of the current track.
    static bool ReadFileInfo(const char* file, HotLapRecord& record);
    // Whether the ghost file was recorded on the current scene file.
    static bool IsForCurrentScene(const char* file);

    // The file names the folders give: the challenge of the scene, and the win record.
    std::string DriverDuelGhostName() const;
    std::string WinRecordName() const;

    int32_t mMode = 0;
    int32_t mRecording = 0;
    bool mAnnounce = false;
    bool mGhostFromFile = false;
    std::string mTimeTrialFolder;
    std::string mDriverDuelFolder;
    int32_t mMarksCleared = -1;
    ReplayFile mGhost;
    ReplayFile mAttempt;
    float mDuelEndTime = 0.0f;
    RecordsDatabase mRecords;

private:
    // The ghost's slot takes its record's sector times and plays; the ghost counts as open.
    void StartGhostSlot(bool fromFile);
    void ClearGhostMarks();
    bool GhostPlaysAttempt() const;
};

extern TimeTrial gReplayAux;

} // namespace qorv
