// The replay manager: per session it records (mode 1), plays a replay file back (mode 2) or
// does neither (mode 0). Recording opens at each session start into the temporary file and is
// saved, with the session's best lap as a hot lap of its own, when the session ends; a playback
// plays a temporary copy of the chosen file, whose scene, cars and session the session loads.
// Everyone else asks it whether a playback runs and what kind of view it is.
#pragma once

#include "app/replay/ReplayFile.h"
#include "platform/Clock.h"
#include "platform/LocalClock.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qorv
{

// The mode word while a replay plays back.
constexpr int32_t kReplayPlayback = 2;
constexpr int32_t kReplayRecording = 1;

class ReplayMan
{
public:
    // The calendar time replay names are dated with, and the pause while a playback is
    // prepared; a test gives its own.
    using LocalClock = std::function<platform::LocalDateTime()>;
    using Wait = std::function<void(uint32_t milliseconds)>;

    // The mode word: 0 idle, 1 recording, 2 playing back. The replay browser sets 2 (with the
    // game mode 6) before the session loads.
    int32_t GetMode() const { return mMode; }
    void SetMode(int32_t mode) { mMode = mode; }
    // Back to the menus: no mode.
    void ClearMode();
    // A session loads: a requested playback loads its file (mode 2); otherwise mode 1 unless an
    // auto-launch runs or neither replays nor hot laps are recorded. False, with mode 0 and the
    // reason said naming the file, when the requested playback cannot be played: the session is
    // not to run.
    bool Init();
    // Each start of the session: a network session decides the mode afresh from the options;
    // in mode 1 a recording of another session (the one the menus moved on from) is saved,
    // and a new recording opens under the session's file name.
    void RestartRecording();
    // The session ends: the hot lap is saved (when asked for and recording), then the replay
    // saved or let go.
    void Post();
    // The program ends: the temporary file goes.
    void Exit();
    // The playback's frame step (mode 2): outside an instant replay the VCR keys give a command,
    // or with none held the playback state moves the played time; then the time is applied.
    void UpdatePlayback();
    // The command of the VCR keys held (see HeldVcrCommand); 3 (play) when none is, Delete then
    // showing or hiding the replay overlay.
    int32_t ReadVcrKey();
    // Records the events received from other machines this frame.
    void RecordNetworkEvents();
    // Mode 1: records this frame's events and cars, unless the game is paused or the driving
    // school shows its menus over the session, and starts the instant replay on its control.
    // Mode 2: the special effects' step of a playback.
    void UpdateRecording();

    // 1 stops the recording (a saved state is restored, a session simulated), 0 resumes it.
    void SetActivation(int32_t value);
    int32_t GetActivation() const;
    // The replay file a playback plays.
    void SetPlaybackFile(const char* file);
    // Once a session, while recording offline: the hint that names the instant replay's key
    // goes to the message centre.
    void ShowActivationMessage();
    // "Replay Activation" and the instant replay's key, translated; "" without a binding.
    std::string ActivationHint() const;
    // The menus ask for the instant replay: 120 s in the driving school, else the option's
    // length.
    void RequestInstantReplay();
    // The file a recording of the current scene is saved to, in the replay folder (made when
    // missing).
    std::string MakeReplayFileName() const;

    // Surface effects are made unless a playback stands or runs backwards.
    bool EffectsShouldBeGenerated() const;
    // Time trial and driver duel, or the replay studio playing a time trial's replay.
    bool IsHotLapView() const;
    // In a hot-lap view: the car of the mapped slot index is a ghost that is not active.
    bool IsGhostVehicle(int32_t index) const;
    // The driving school, or the replay studio playing one of its replays.
    bool IsSchoolView() const;
    // The playback stands.
    bool IsPlaybackPaused() const;
    // An instant replay runs with its overlay shown: its border, its menu and the mouse cursor
    // show over the faded picture.
    bool IsInstantReplayMenuShown() const { return mFile.IsInstantReplay() && mShowOverlay == 1; }

    void SetLocalClock(LocalClock clock) { mLocalClock = std::move(clock); }
    void SetWait(Wait wait) { mWait = std::move(wait); }

    // The replay being recorded or played.
    ReplayFile mFile;
    // The hint was shown this session.
    uint8_t mActivationShown = 0;
    // The replay overlay shows; the HUD and the TV overlays follow it in a playback, and the
    // instant replay shows its menu while it is set. Delete toggles it.
    uint8_t mShowOverlay = 1;

private:
    // The session's recording ends: its hot lap (when asked for and recording), then the
    // replay saved or let go; the recording of a session of the menus alone (the repair
    // pause, the overall result) is let go.
    void SaveSession();
    // Starts the in-race replay of seconds.
    void RunInstantReplay(float seconds);

    int32_t mMode = 0;
    LocalClock mLocalClock = &platform::LocalNow;
    Wait mWait = &platform::SleepMs;
};

extern ReplayMan gReplayMan;

} // namespace qorv
