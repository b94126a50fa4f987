/*
 * Opens and closes the sound system and decides each frame what may be heard. Enter and Exit frame
 * the life of the system and its streams, Init and Post that of the track's emitters, and Update
 * does the work in between. A null mTonk means the game runs silent, so calls into the system are
 * guarded by it while the rest of the bookkeeping carries on.
 */
#include "app/audio/Sound.h"

#include "app/audio/Ambience.h"
#include "app/audio/SoundEmitter.h"
#include "app/audio/TonkStream.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/track/AIDatabase.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkEngine.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <numbers>

namespace qorv
{

Sound gSound;
GAME_GLOBAL(gSound);

namespace
{

// Set on every live sound step; its meaning belongs to the engine.
constexpr uint32_t kSoundRenderFlag = 0x20;
// The output rate the game asks for: 44100 Hz.
constexpr int32_t kSoundGameQuality = 2;

} // namespace

Sound::~Sound()
{
    mPlaylist.Clear();
    ReleaseStreams();
}

int32_t Sound::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Enter()");
    // Drops the streams and system of an earlier Enter, so none leak and the null test below
    // reflects this call alone.
    ReleaseStreams();
    mSilentReason.clear();
    if (gConfig.mSoundOutput)
    {
        mTonk = &TonkSystem::Instance();
        StartupSystem();
    }
    else
        mSilentReason = "SOUNDOUTPUT is 0 in the configuration";
    // Null either because the configuration turned sound off or because StartupSystem failed; both
    // have left their reason in mSilentReason.
    if (mTonk == nullptr)
        TRACE_LINE(TRACE_PROGRESS, "The game runs without sound: %s", mSilentReason.c_str());
    BuildPlaylist();
    if (mTonk != nullptr && mRadioStream == nullptr)
        mRadioStream = mTonk->CreateStream();
    if (mMusicStream != nullptr)
        mMusicStream->SetVolume(gPlrFile.SOUND_music_volume.Get());
    // Without a system the radio stays silent and keeps its bookkeeping.
    gPitSounds.Load(mTonk);
    // Running without sound is no failure, so the answer is 0 in that case too.
    return 0;
}

void Sound::StartupSystem()
{
    if (mTonk == nullptr)
    {
        DIALOG_ASSERT((mTonk != 0) && "No TONK object exists.  Unable to initialize sound system.");
        return;
    }
    mTonk->SetQuality(kSoundGameQuality);
    // The output has no window of its own to attach to.
    if (mTonk->Startup(nullptr) != 0)
    {
        // The error text is read from the system, so it must be fetched before the pointer is
        // cleared.
        mSilentReason = "no sound device opened (" + mTonk->GetStartupError() + ")";
        mTonk = nullptr;
        return;
    }
    mTonk->SetMasterVolume(1.0f);
    mTonk->SetVoiceCount(gPlrFile.SOUND_maximum_effects.Get());
}

// Takes the pointer by reference to null it, which makes a repeated release harmless and lets
// Enter see that a new radio stream is needed.
void Sound::DeleteStream(TonkStream*& stream)
{
    delete stream;
    stream = nullptr;
}

void Sound::ReleaseStreams()
{
    DeleteStream(mMusicStream);
    DeleteStream(mRadioStream);
    DeleteStream(mEventStream);
    DeleteStream(mSchoolStream);
    // The system is shut down after the streams are gone. It is a shared instance that this class
    // does not own, so the pointer is cleared and not deleted.
    if (mTonk != nullptr)
        mTonk->Shutdown();
    mTonk = nullptr;
}

void Sound::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Setup()");
}

void Sound::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Init()");
    gAmbience.CreateEmitters();
    gPitSounds.Init();
}

void Sound::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Restart()");
    // Makes the next Ambience::Update with a frame time above zero take a crowd step at once; the
    // level itself carries over from before the restart.
    gAmbience.mCrowdStepTimer = 0.0f;
    gPitSounds.Reset();
}

void Sound::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Post()");
    // Ambience::Update returns early once the emitters are gone, so an environment set by a zone
    // would otherwise stay on.
    SetEnvironmentOff();
    gAmbience.DeleteEmitters();
    if (mRadioStream != nullptr)
        mRadioStream->Stop();
}

void Sound::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Sound::Exit()");
    // The pit sounds were loaded with the system's pointer, so they are released before
    // ReleaseStreams shuts it down.
    gPitSounds.Release();
    if (mMusicStream != nullptr)
        mMusicStream->Stop();
    mMusicOn = 0;
    ReleaseStreams();
}

void Sound::PauseAll()
{
    if (mTonk != nullptr)
        mTonk->PauseAll();
}

void Sound::ResumeAll()
{
    if (mTonk != nullptr)
        mTonk->ResumeAll();
}

void Sound::StopAll()
{
    if (mTonk != nullptr)
        mTonk->StopAll();
}

void Sound::SetPitchFactor(float factor)
{
    if (mTonk != nullptr)
        mTonk->SetPitchFactor(factor);
}

void Sound::SetServiceMode(int32_t mode)
{
    // Any value other than 1 counts as off.
    if (mTonk != nullptr)
        mTonk->SetServiceMode(mode == 1 ? 1 : 0);
}

void Sound::SetEnvironmentOff()
{
    if (mTonk != nullptr)
        mTonk->SetEnvironment(0, 0.0f, 0.0f);
}

void Sound::TriggerPitHorn()
{
    // Nothing is played here: the emitter's timer is set to zero and the rest is left to its tick
    // in Ambience::Update. Without a horn instance, or an emitter on it, FindEmitter gives null
    // and the call does nothing.
    if (SoundEmitter* horn = gAmbience.FindEmitter(gSteward.GetPitHornInstance()))
        horn->mTimer = 0.0f;
}

// Puts the listener at the player's garage, or at garage position 0, 0 while there is no player.
// It uses mTonk unchecked, so the caller must have tested it, as Update does.
void Sound::PlaceMenuListener()
{
    Vector3 position;
    Vector3 orientation;
    if (Slot* player = gDynMan.PPlayerOrNull())
        gSteward.GetGaragePosition(*player, position, orientation);
    else
        gAIDatabase.GetGaragePosition(0, 0, position, orientation);
    // Mirrors the heading: 0 becomes pi, while pi / 2 stays as it is.
    orientation.y = std::numbers::pi_v<float> - orientation.y;
    mTonk->SetListener(position, orientation);
}

void Sound::SilenceCars()
{
    for (int32_t i = 0; i < gNumVehicles; ++i)
        gDynMan.PVehicle(i)->mSound.StopAllSounds();
}

void Sound::ApplyRadioRule()
{
    if (gGameState.GetPhase() == GPHASE_WALKTHROUGH)
        PlayPitAmbience();
    else if (mRadioStream != nullptr)
        mRadioStream->Stop();
}

void Sound::Update()
{
    if (gNetComm.IsDedicated())
        return;
    const bool replayPlaying = gReplayMan.GetMode() == kReplayPlayback && !gReplayMan.IsPlaybackPaused();
    const bool menuMode = gGameState.IsMenuMode();
    // Outside the menus this is always true; in them it takes the player's option or
    // mMonitorRealtime.
    const bool realtime =
        !menuMode || gPlrFile.SOUND_realtime_in_monitor.Get() != 0 || mMonitorRealtime != 0;
    // The player's option is left out on purpose of this test: with it on, the cars sound in the
    // menus but the listener still stands in the garage. mMonitorRealtime and a running replay
    // leave the listener alone.
    if (menuMode && mTonk != nullptr && !replayPlaying && mMonitorRealtime == 0)
        PlaceMenuListener();

    const bool paused = gGameState.mPaused != 0;
    // A running replay is heard even while the game is paused. A paused replay does not count as
    // running and follows the ordinary pause and menu rules.
    if (replayPlaying || (!paused && realtime))
    {
        for (int32_t i = 0; i < gNumVehicles; ++i)
            gDynMan.PVehicle(i)->mSound.Update();
        if (mTonk != nullptr)
            mTonk->Update();
        ZelkSetRenderFlags(kSoundRenderFlag, 1);
        gAmbience.Update();
    }
    else
    {
        // The cars get no update on this path, so their sounds are stopped rather than left at
        // their last volume and pitch.
        SilenceCars();
    }

    // Chooses the radio apart from the branch above: a menu gets the pit ambience even when the
    // cars sound in real time. Pit sounds and music advance just in the last case, live driving
    // with no pause, menu or running replay.
    if (replayPlaying)
        ApplyRadioRule();
    else if (paused)
    {
        if (menuMode)
            PlayPitAmbience();
        else
            ApplyRadioRule();
    }
    else if (menuMode)
        PlayPitAmbience();
    else
    {
        gPitSounds.Update();
        UpdateMusic(-1.0f);
        ApplyRadioRule();
    }
}

} // namespace qorv
