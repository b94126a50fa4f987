// The instant replay: the last seconds of the running session played again from the recorder's
// ring and temporary file, in a loop of whole frames of its own while the session stands
// paused; every car the playback takes over gets its state back afterwards, and the recording
// goes on where it stopped.
#include "app/animation/AnimationLoader.h"
#include "app/audio/Sound.h"
#include "app/camera/CamMan.h"
#include "app/camera/ScreenFade.h"
#include "app/core/SimClock.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayMan.h"
#include "app/input/HWInput.h"
#include "app/race/Steward.h"
#include "app/render/Render.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplayMan.h"
#include "app/replay/VcrKeys.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/shell/OSMan.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <algorithm>

namespace qorv
{
namespace
{

// The length an instant replay plays, s.
constexpr float kShortestReplay = 10.0f;
constexpr float kLongestReplay = 180.0f;
constexpr int32_t kPauseCommand = 2;
constexpr int32_t kPlayCommand = 3;

float SimNow()
{
    return static_cast<float>(gSimClock.mTime);
}

// The command of a frame with no key held: the last command goes on.
int32_t CommandOfState(int32_t state)
{
    switch (state)
    {
    case PLAYBACK_GO_TO_START:
    case PLAYBACK_REWIND_FAST:
    case PLAYBACK_REWIND:
        return 1;
    case PLAYBACK_REWIND_SLOW:
        return 0;
    case PLAYBACK_PAUSED:
        return kPauseCommand;
    case PLAYBACK_PLAY_FAST:
    case PLAYBACK_PLAY_FASTER:
        return 6;
    default:
        return kPlayCommand;
    }
}

// The VCR keys as the replay studio reads them; Delete shows or hides the overlay.
int32_t FrameCommand(int32_t state, ReplayMan& manager)
{
    const int32_t held = HeldVcrCommand();
    if (held >= 0)
        return held;
    if (OverlayKeyPressed())
    {
        manager.mShowOverlay = manager.mShowOverlay != 0 ? 0 : 1;
        return kPlayCommand;
    }
    return CommandOfState(state);
}

// Re-applies the car's view mode after one of its display flags changed.
void ShowAgain(VehGraphics& graphics)
{
    graphics.SetViewMode(graphics.mViewMode, true);
}

} // namespace

void ReplayFile::RunInstantReplay(float seconds, ReplayMan& manager)
{
    ReplayFileImpl& f = *mImpl;
    gGame.SetPaused(true);
    // The camera's lock is off while the replay's cameras run, and comes back as it was.
    const bool locked = gCamMan.IsLocked();
    const int32_t cameraType = gCamMan.UpdateActiveCamType();
    const int32_t viewed = gDynMan.GetCurrentSlotID();
    manager.SetMode(kReplayPlayback);
    if (f.EnterInstantReplay())
    {
        gCamMan.SetLocked(false);
        f.SetET(SimNow() - std::clamp(seconds, kShortestReplay, kLongestReplay));
        f.mRewindFloor = f.mET;
        gCamMan.SelectCamera(VCAM_TRACKING, 0);
        int32_t command = kPlayCommand;
        do
        {
            command = FrameCommand(f.mPlaybackState, manager);
            gSound.UpdateMusic(-1.0f);
        } while (f.StepFrame(command));
        f.SetET(SimNow());
        gDynMan.SetCurrentSlot(viewed);
        gCamMan.SelectCamera(cameraType, 0);
        gCamMan.SetLocked(locked);
        f.LeaveInstantReplay();
    }
    manager.SetMode(kReplayRecording);
    gSound.PauseAll();
}

bool ReplayFileImpl::EnterInstantReplay()
{
    FlushAllChunks();
    if (!(mETWindowEnd - mETWindowStart > 0.0f) || !mTempFile.IsOpen())
    {
        mETWindowStart = mETWindowEnd = 0.0f;
        return false;
    }
    mSavedFilePos = mTempFile.Tell();
    mInstantReplay = true;
    mSavedKind = mKind;
    mKind = REPLAY_KIND_REPLAY;
    mControlReleased = false;
    if (mSnapshots.size() != static_cast<size_t>(kSlotCount))
        mSnapshots.resize(static_cast<size_t>(kSlotCount));
    for (CarSnapshot& snapshot : mSnapshots)
        snapshot.mControl = CONTROL_NONE;
    for (int32_t id = gDynMan.FirstSlotID(); id < kSlotCount; id = gDynMan.NextSlotID())
    {
        Slot& slot = *gDynMan.PAbsoluteSlot(id);
        Vehicle& car = slot.mVehicle;
        // A slot without a car has nothing to play.
        if (car.GetControl() == CONTROL_NONE)
            continue;
        VehGraphics& graphics = car.mGraphics;
        // The graphics' UpdatePartsToTime and SavePartStates.
        graphics.RebuildDeformation(mETWindowStart);
        graphics.StoreDetachedFlags();
        CarSnapshot& snapshot = mSnapshots[static_cast<size_t>(id)];
        snapshot.mControl = car.GetControl();
        snapshot.mDrawEnabled = graphics.mDrawEnabled;
        snapshot.mPitStopFlag = graphics.mPitStopFlag;
        snapshot.mActive = (slot.mSlotFlags & SLOTFLAG_ACTIVE) != 0;
        car.mPitModel.SaveState(snapshot.mPitState);
        if (graphics.mPitStopFlag != 1)
        {
            graphics.mPitStopFlag = 1;
            ShowAgain(graphics);
        }
        car.SetControl(CONTROL_PLAYBACK, false);
    }
    SetET(SimNow());
    gTvOverlayMan.SetRequestedPage(0);
    mForceUpdate = 1;
    gScreenFade.FadeUp(0.0f);
    return true;
}

bool ReplayFileImpl::StepFrame(int32_t command)
{
    if (!(mETWindowEnd - mETWindowStart > 0.0f))
        return false;
    SetPlaybackCommand(command, false);
    // The replay manager's playback step of an instant replay: the time applied.
    ApplyTime();
    gSpecialFX.Update();
    gAIDatabase.Update();
    gSteward.Update();
    gHWInput.Update();
    gDynMan.Update();
    gCamMan.Update();
    gSound.Update();
    gRender.Update();
    gOnScreen.Update();
    // The video manager's clock step: the real frame time; the paused game's clock stands.
    gVidMan.Update();
    gAnimMan.Update(gSimClock.mFrameStep, false);
    gWeather.Update(gCamMan.GetActiveView());
    gOSMan.PumpMessages();
    // The control that started the replay ends it when it is pressed again; so does a close of
    // the window (or Ctrl+C), which the session then answers by leaving.
    const bool control = gHWInput.GetControl(CF_INSTANT_REPLAY) != 0;
    const bool stop = (control && mControlReleased) || EscapeKeyPressed() || mET >= mETWindowEnd ||
                      gOptions.IsQuitRequested();
    mControlReleased = mControlReleased || !control;
    gVidMan.EndScene();
    gVidMan.BeginFrame(false);
    gVidMan.BeginScene();
    return !stop;
}

void ReplayFileImpl::LeaveInstantReplay()
{
    mForceUpdate = 1;
    gScreenFade.FadeDown(0.0f);
    // The world as it stood at the window's end.
    SetET(SimNow());
    StepFrame(kPauseCommand);
    mKind = mSavedKind;
    mInstantReplay = false;
    gTvOverlayMan.SetRequestedPage(-1);
    RestoreCars();
    gCollisionMan.RefreshLooseObjects();
    gSound.SetPitchFactor(1.0f);
    // The recording goes on where it stopped.
    mTempFile.Seek(mSavedFilePos);
    mETWindowStart = mETWindowEnd = 0.0f;
    mSavedFilePos = -1;
    ClearObjectTracks();
}

void ReplayFileImpl::RestoreCars()
{
    for (int32_t id = 0; id < kSlotCount; ++id)
    {
        const CarSnapshot& snapshot = mSnapshots[static_cast<size_t>(id)];
        if (snapshot.mControl == CONTROL_NONE)
            continue;
        Slot& slot = *gDynMan.PAbsoluteSlot(id);
        Vehicle& car = slot.mVehicle;
        VehGraphics& graphics = car.mGraphics;
        car.SetControl(snapshot.mControl, false);
        // The graphics' RestorePartStates, then the dents as they stand now (UpdatePartsToTime).
        graphics.ApplyDamageState();
        if (graphics.mDrawEnabled != snapshot.mDrawEnabled)
        {
            graphics.mDrawEnabled = snapshot.mDrawEnabled;
            ShowAgain(graphics);
        }
        graphics.RebuildDeformation(SimNow());
        slot.SetActive(snapshot.mActive);
        if (graphics.mPitStopFlag != snapshot.mPitStopFlag)
        {
            graphics.mPitStopFlag = snapshot.mPitStopFlag;
            ShowAgain(graphics);
        }
        car.mPitModel.RestoreState(snapshot.mPitState);
    }
}

} // namespace qorv
