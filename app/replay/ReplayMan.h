// The replay manager: recording and playing back replay files. While it records (mode 1) its
// frame steps hand the frame's events and the cars to its replay's recorder; choosing what a
// session records, saving and playing back come with the replay files and the replay controls,
// and until then the life-cycle steps only write their trace lines.
#pragma once

#include "app/replay/ReplayFile.h"

#include <cstdint>

namespace qorv
{

// The mode word while a replay plays back.
constexpr int32_t kReplayPlayback = 2;

class ReplayMan
{
public:
    // The mode word: 0 idle, 1 recording, 2 playing back.
    int32_t GetMode() const { return mMode; }
    void SetMode(int32_t mode) { mMode = mode; }
    void ClearMode();
    void Init();
    void Post();
    void Exit();
    void UpdatePlayback();
    // Records the events received from other machines this frame.
    void RecordNetworkEvents();
    // Records this frame's events and cars, unless the game is paused or the driving school
    // shows its menus over the session.
    void UpdateRecording();
    void RestartRecording();
    // 1 while a saved state is restored or a session is simulated, so that the recording
    // takes the jump of the clock as a new start; 0 otherwise.
    int32_t GetActivation() const { return mActivation; }
    void SetActivation(int32_t value) { mActivation = value; }

    // The viewing kinds come with the replay studio; until then no view is a hot-lap view
    // and no car a ghost.
    bool IsHotLapView() const { return false; }
    bool IsGhostVehicle(int32_t) const { return false; }
    // The driving school, or the replay studio playing one of its replays.
    bool IsSchoolView() const;
    // Set by the replay studio while it plays a driving-school replay.
    uint8_t mSchoolReplay = 0;
    // Pausing a playback comes with the replay controls; until then a playback always runs.
    bool IsPlaybackPaused() const { return false; }
    // Effects taken from a recording come with the replay files; until then the effects are
    // always generated.
    bool EffectsShouldBeGenerated() const { return true; }

    // The replay being recorded or played.
    ReplayFile mFile;
    // Set while the in-race replay runs, and while it shows its menu (its own controls toggle
    // that); the in-race replay comes with the replay controls, so both stay 0 until then.
    uint8_t mInRaceReplay = 0;
    uint8_t mReplayMenuShown = 0;

private:
    int32_t mMode = 0;
    int32_t mActivation = 0;
};

extern ReplayMan gReplayMan;

} // namespace qorv
