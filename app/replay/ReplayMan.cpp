#include "app/replay/ReplayMan.h"

#include "app/audio/Sound.h"
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/ProblemReport.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayFileNames.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/replay/VcrKeys.h"
#include "app/shell/AutoLaunchControl.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <cstdio>

namespace qorv
{

ReplayMan gReplayMan;
GAME_GLOBAL(gReplayMan);

namespace
{

// The pause after "Prepping Replay" shows, ms.
constexpr uint32_t kPrepareWait = 250;
// The instant replay the menus ask for in the driving school, s.
constexpr float kSchoolInstantReplay = 120.0f;
constexpr int32_t kHintPriority = 2;
constexpr float kHintSeconds = 5.0f;
// The track-name buffer holds "VCR" before the scene's name is asked for.
constexpr size_t kTrackNameSize = 128;
// The VCR command of no key: play on.
constexpr int32_t kPlayCommand = 3;

// A dedicated server records nothing: nobody drives or watches there, and a recording's slice
// index and temporary file grow with the session, which on a server has no end.
bool RecordsAnything()
{
    return !gNetComm.IsDedicated() &&
           (gPlrFile.GAMEOPT_record_replays.Get() != 0 || gPlrFile.GAMEOPT_record_hotlaps.Get() != 0);
}

// The frame is recorded: a recording runs, no instant replay plays, and the driving school
// does not show its menus over the session.
bool RecordsThisFrame(int32_t mode, const ReplayFile& file)
{
    return mode == kReplayRecording && !file.IsInstantReplay() &&
           !(gPlrFile.GAMEOPT_settings_type.Get() == SETTING_DRIVINGSCHOOL && gGameState.IsMenuMode());
}

} // namespace

void ReplayMan::ClearMode()
{
    mMode = 0;
}

bool ReplayMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayMan::Init()");
    if (mMode != kReplayPlayback)
    {
        mMode = gAutoLaunchControl.IsLaunchActive() || !RecordsAnything() ? 0 : kReplayRecording;
        mShowOverlay = 1;
        return true;
    }
    TRACE_LINE(TRACE_PROGRESS, "Loading VCR File for playback");
    ReplayFileImpl& impl = mFile.Impl();
    bool playing = false;
    std::string fault = "it cannot be opened";
    SmartFile played;
    if (played.ReadOpen(impl.mPlaybackFileName.c_str(), SFMODE_BINARY))
    {
        gOptions.ShowStatusText(gDictionary.Translate("Prepping Replay"));
        mWait(kPrepareWait);
        if (impl.OpenCopyOf(played))
        {
            playing = mFile.SetPlayerfile();
            if (playing)
                impl.mPlaybackState = PLAYBACK_PAUSED;
            else
                impl.SaveReplay(false, nullptr);
            fault = "it holds no recorded time or no car";
        }
        else
        {
            fault = !impl.GetReadFault().empty() ? impl.GetReadFault()
                                                 : "its copy for the playback could not be made in the replay folder";
        }
        played.Close();
    }
    mShowOverlay = 1;
    if (!playing)
    {
        mMode = 0;
        ReportProblem("Replays", "the replay \"%s\" cannot be played: %s.", impl.mPlaybackFileName.c_str(),
                      fault.c_str());
        return false;
    }
    gDynMan.SetCurrentSlot(impl.mPlayerSlotID);
    gDynMan.SetPlayerSlot(impl.mPlayerSlotID);
    impl.mLastET = impl.mET = impl.mETWindowStart;
    return true;
}

void ReplayMan::RestartRecording()
{
    ReplayFileImpl& impl = mFile.Impl();
    if (gNetComm.IsActive())
        mMode = RecordsAnything() ? kReplayRecording : 0;
    else if (mMode == kReplayPlayback)
        impl.mForceUpdate = 1;
    mShowOverlay = 1;
    if (mMode != kReplayRecording)
        return;
    // The menus moved on to another session (the weekend's next race): the one recorded is
    // over and saved as its end saves it, before the new one's name is chosen beside it.
    if (impl.mRecordingState == RECSTATE_RECORDING && impl.mGameSession != gGameState.mSession)
        SaveSession();
    if (!impl.Open(MakeReplayFileName().c_str(), true))
    {
        std::fprintf(stderr, "Could not open the replay recording in \"%s\"; this session is not recorded.\n",
                     gConfig.GetFolder(CONFIG_REPLAYDIR));
        TRACE_LINE(TRACE_ERROR, "( ret ) && \"Could not open VCR File\"");
        mMode = 0;
    }
    impl.Reset();
    impl.SetFidelity(gPlrFile.GAMEOPT_replay_fidelity.Get());
}

void ReplayMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayMan::Post()");
    SaveSession();
    mActivationShown = 0;
}

void ReplayMan::SaveSession()
{
    ReplayFileImpl& impl = mFile.Impl();
    // Nothing moves in a session of the menus alone: its few frames are no replay.
    const bool driven = impl.mRecordingState != RECSTATE_RECORDING || IsDrivenSession(impl.mGameSession);
    const bool replay = gPlrFile.GAMEOPT_record_replays.Get() != 0 && driven;
    if (gPlrFile.GAMEOPT_record_hotlaps.Get() != 0 && mMode == kReplayRecording && driven)
    {
        // The ring goes to the file first, so that the hot lap holds the whole lap; the save
        // below then finds it empty and writes what it would have written.
        impl.FlushWholeRing();
        impl.SaveHotLap();
    }
    impl.SaveReplay(replay, nullptr);
}

void ReplayMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered ReplayMan::Exit()");
    mFile.Impl().DeleteTempFile();
}

int32_t ReplayMan::ReadVcrKey()
{
    const int32_t held = HeldVcrCommand();
    if (held >= 0)
        return held;
    if (OverlayKeyPressed())
        mShowOverlay = mShowOverlay != 0 ? 0 : 1;
    return kPlayCommand;
}

void ReplayMan::UpdatePlayback()
{
    if (mMode != kReplayPlayback)
        return;
    ReplayFileImpl& impl = mFile.Impl();
    if (!impl.mInstantReplay)
    {
        // A held key moves the time by its own step and leaves its state behind, which the
        // playback goes on with once the key is let go.
        const int32_t command = ReadVcrKey();
        if (command == kPlayCommand)
        {
            gSound.SetPitchFactor(1.0f);
            impl.StepPlayback();
        }
        else
        {
            impl.SetPlaybackCommand(command, true);
        }
    }
    impl.ApplyTime();
}

void ReplayMan::RecordNetworkEvents()
{
    if (RecordsThisFrame(mMode, mFile))
        mFile.Impl().RecordFrame(&gIncomingQueue, nullptr, static_cast<float>(gSimClock.mTime), false);
}

void ReplayMan::UpdateRecording()
{
    if (mMode == kReplayRecording)
    {
        if (RecordsThisFrame(mMode, mFile) && gGameState.mPaused == 0)
            mFile.Impl().RecordFrame(&gMainQueue, &GameSlotTable(), static_cast<float>(gSimClock.mTime),
                                     false);
        if (!gNetComm.IsActive() && gOnScreen.GetMode() != ONSCREEN_ESCAPE_MENU && !gGameState.IsMenuMode() &&
            gHWInput.GetControl(CF_INSTANT_REPLAY) != 0)
        {
            mShowOverlay = 1;
            RunInstantReplay(static_cast<float>(gPlrFile.GAMEOPT_instant_replay_length.Get()));
        }
    }
    else if (mMode == kReplayPlayback && !mFile.IsInstantReplay())
    {
        gSpecialFX.Update();
    }
}

void ReplayMan::RunInstantReplay(float seconds)
{
    mFile.RunInstantReplay(seconds, *this);
}

void ReplayMan::RequestInstantReplay()
{
    if (mMode != kReplayRecording || gNetComm.IsActive())
        return;
    RunInstantReplay(gPlrFile.GAMEOPT_settings_type.Get() == SETTING_DRIVINGSCHOOL
                         ? kSchoolInstantReplay
                         : static_cast<float>(gPlrFile.GAMEOPT_instant_replay_length.Get()));
}

void ReplayMan::SetActivation(int32_t value)
{
    mFile.Impl().mRecordingPaused = value != 0 ? 1 : 0;
}

int32_t ReplayMan::GetActivation() const
{
    return mFile.Impl().mRecordingPaused;
}

void ReplayMan::SetPlaybackFile(const char* file)
{
    // clang-format off
    DIALOG_ASSERT(( file != 0 ) && "NULL string ptr passed to ReplayMan::SetPlaybackFile()");
    // clang-format on
    if (file != nullptr)
        mFile.Impl().mPlaybackFileName = file;
}

std::string ReplayMan::ActivationHint() const
{
    const PFDataControl& option = gPlrFile.CONTROL_binding[CF_INSTANT_REPLAY];
    const BindingValue binding{option.mDevice, option.mKey};
    // Only keys and buttons have names; an unbound control has none.
    const bool unbound = binding.mKind == HWControl::KIND_KEY && binding.mCode == HWControl::kUnboundCode;
    if ((binding.mKind != HWControl::KIND_KEY && binding.mKind != HWControl::KIND_DIGITAL) || unbound)
        return "";
    const char* name = HWInput::GetBindingName(binding);
    if (name == nullptr)
        return "";
    std::string key = gDictionary.Translate(name);
    // Key names are padded on the left to line up on the controls page.
    key.erase(0, key.find_first_not_of(' '));
    if (key.empty())
        return "";
    return std::string(gDictionary.Translate("Replay Activation")) + " " + key;
}

void ReplayMan::ShowActivationMessage()
{
    if (mActivationShown != 0 || mMode != kReplayRecording || gNetComm.IsActive())
        return;
    const std::string hint = ActivationHint();
    if (hint.empty())
        return;
    gMessageCenter.PostMessage(hint.c_str(), kHintPriority, MSG_DEFAULT_COLOUR, kHintSeconds);
    mActivationShown = 1;
}

std::string ReplayMan::MakeReplayFileName() const
{
    const char* folder = gConfig.GetFolder(CONFIG_REPLAYDIR);
    // A folder that cannot be made shows when the recording cannot be opened.
    MakeDirectoryPath(folder);
    char track[kTrackNameSize] = "VCR";
    gSceneList.GetTrackName(track, sizeof track);
    return ReplayFileName(folder, gDictionary.Translate(track), gPlrFile.GAMEOPT_replays_dated.Get() != 0,
                          mLocalClock());
}

bool ReplayMan::EffectsShouldBeGenerated() const
{
    const int32_t state = mFile.GetPlaybackState();
    return mMode != kReplayPlayback || (state >= PLAYBACK_PLAY && state <= PLAYBACK_PLAY_FASTER);
}

bool ReplayMan::IsHotLapView() const
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    return mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL ||
           (mode == SETTING_REPLAY_PLAYBACK && mFile.Impl().mRecordedMode == SETTING_TIMETRIAL);
}

bool ReplayMan::IsGhostVehicle(int32_t index) const
{
    if (!IsHotLapView())
        return false;
    const Slot* slot = gDynMan.PSlot(index);
    return CarriesGhostMarker(*slot) && (slot->mSlotFlags & SLOTFLAG_ACTIVE) == 0;
}

bool ReplayMan::IsSchoolView() const
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    return mode == SETTING_DRIVINGSCHOOL ||
           (mode == SETTING_REPLAY_PLAYBACK && mFile.Impl().mRecordedMode == SETTING_DRIVINGSCHOOL);
}

bool ReplayMan::IsPlaybackPaused() const
{
    return mFile.GetPlaybackState() == PLAYBACK_PAUSED;
}

} // namespace qorv
