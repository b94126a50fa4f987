// The video manager's clocks and keys: the session frame's clock step with its time scale and
// pause, the time scale and capture keys, the pause toggle, the game time the multiplayer layer
// keeps in step, and the plain clock step of the menus.
#include "app/render/VidMan.h"

#include "app/audio/Sound.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayMan.h"
#include "app/hud/TvOverlayPageEscMenu.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/shell/Game.h"
#include "app/track/AIDatabase.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"
#include "platform/FolderLookBurst.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace qorv
{

namespace
{

// Key checks of the video manager take the driving owner's mask.
constexpr uint32_t kVidManKeyMask = 1;
// The message centre's priority and default colour of the capture messages.
constexpr int32_t kCaptureMessagePriority = 3;
constexpr uint32_t kDefaultMessageColour = 0x01020304;
constexpr float kCaptureMessageSeconds = 5.0f;
// "Settings Type" of multiplayer and of the driving school.
// The keyboard's trigger modes of the menu's arrow keys: once per press while the escape menu
// takes them, held while driving.
constexpr uint8_t kSinglePressMode = 0;
constexpr uint8_t kHeldMode = 2;

bool KeyFired(int32_t key)
{
    return gHWInput.GetKeyState(key, kVidManKeyMask);
}

bool MakeFolder(const char* name)
{
    std::error_code error;
    std::filesystem::create_directory(platform::ResolveDataPath(name), error);
    platform::NoteFolderChange();
    return !error && std::filesystem::is_directory(platform::ResolveDataPath(name), error);
}

} // namespace

void VidMan::SetTimeScale(int32_t mode)
{
    if (mode == 0)
        gSimClock.mTimeScale = 1.0;
    else if (mode == 1)
        gSimClock.mTimeScale = 30.0;
    else if (mode == 2)
        gSimClock.mTimeScale = static_cast<double>(0.12f);
}

void VidMan::MeasureRealFrameTime()
{
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    mRealFrameTime = std::max(0.0, std::chrono::duration<double>(now - mLastFrameTime).count());
    mLastFrameTime = now;
}

void VidMan::UpdateFrameTime()
{
    MeasureRealFrameTime();
    mRealTime += mRealFrameTime;
    gSimClock.Advance(mRealFrameTime);
    mStopwatch = mLastFrameTime;
}

void VidMan::StepClock(double lapSeconds)
{
    ++mFrameCount;
    if (mCapturing)
        mRealFrameTime = kCaptureFrameTime;
    else
        mRealFrameTime = mFixedFrameTime > 0.0 ? mFixedFrameTime : std::max(0.0, lapSeconds);
    mRealTime += mRealFrameTime;
    if (gGameState.mPaused != 0)
    {
        gSimClock.mFrameStep = 0.0;
        return;
    }
    if (gSimClock.mTimeScale == 1.0)
    {
        // A multiplayer client's clock is steered towards the server's here, a little each
        // frame.
        const double step = gNetComm.ClockAdjust(mRealFrameTime);
        gSimClock.mTime += step;
        mStopwatch = std::chrono::steady_clock::now();
        gSimClock.mFrameStep = std::min(step, kMaxGameFrameTime);
        return;
    }
    gSimClock.mFrameStep = std::min(gSimClock.mTimeScale * mRealFrameTime, kMaxGameFrameTime);
    gSimClock.mTime += gSimClock.mFrameStep;
}

double VidMan::GetGameTime() const
{
    return gSimClock.mTime + std::chrono::duration<double>(std::chrono::steady_clock::now() - mStopwatch).count();
}

void VidMan::SetGameTime(float seconds)
{
    gSimClock.mTime = seconds;
    mStopwatch = std::chrono::steady_clock::now();
    mLastFrameTime = mStopwatch;
    mRealTime = 0.0;
}

void VidMan::TogglePause()
{
    if (gNetComm.IsActive() || gReplayMan.GetMode() == kReplayPlayback ||
        (gGameState.IsRaceSession() && gGameState.IsMenuMode()) || gOnScreen.GetMode() == ONSCREEN_TEXT_ENTRY)
    {
        return;
    }
    const bool paused = gGameState.mPaused == 0;
    gGame.SetPaused(paused);
    if (paused)
        gSound.PauseAll();
    else
        gSound.ResumeAll();
}

void VidMan::HandleEscapeKey()
{
    // A menu closed by one of its own items, or by the session's restart, is taken afresh.
    if (gOnScreen.GetMode() != ONSCREEN_ESCAPE_MENU)
        mEscapeMenuActive = false;
    if (!KeyFired(KEY_ESCAPE) || gGameState.IsMenuMode() || gPlrFile.GAMEOPT_settings_type.Get() == SETTING_MULTIPLAYER ||
        gReplayMan.GetMode() == kReplayPlayback)
    {
        return;
    }
    uint8_t* modes = gHWInput.mKeyboard.mKeyModes;
    modes[KEY_UP] = kSinglePressMode;
    modes[KEY_DOWN] = kSinglePressMode;
    switch (gOnScreen.GetMode())
    {
    case ONSCREEN_ESCAPE_MENU:
        if (!mEscapeMenuActive)
        {
            mEscapeMenuActive = true;
            if (gGameState.mPaused == 0)
                TogglePause();
        }
        else if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_DRIVINGSCHOOL || !gDrivingSchool.HoldsEscapeMenu())
        {
            modes[KEY_UP] = kHeldMode;
            modes[KEY_DOWN] = kHeldMode;
            mEscapeMenuActive = false;
            gOnScreen.SetMode(ONSCREEN_NORMAL);
            if (gGameState.mPaused != 0)
                TogglePause();
        }
        break;
    case ONSCREEN_TEXT_ENTRY:
        gOnScreen.SetMode(ONSCREEN_NORMAL);
        if (!gNetComm.IsActive())
            gGame.SetPaused(false);
        break;
    default:
    {
        const bool textEntry = gTvOverlayMan.mTextEntryActive;
        GetEscapeMenuItems(nullptr, nullptr, &gOnScreen.mEscapeMenuItem);
        gOnScreen.SetMode(ONSCREEN_ESCAPE_MENU);
        mEscapeMenuActive = true;
        if (!textEntry && gGameState.mPaused == 0)
            TogglePause();
        break;
    }
    }
}

bool VidMan::IsEscapeMenuActive() const
{
    return mEscapeMenuActive && gOnScreen.GetMode() == ONSCREEN_ESCAPE_MENU;
}

void VidMan::ToggleCapture()
{
    mCapturing = !mCapturing;
    if (!mCapturing)
    {
        gMessageCenter.PostMessage(gDictionary.Translate("VideoCapturing disabled"), kCaptureMessagePriority,
                                   kDefaultMessageColour, kCaptureMessageSeconds);
        return;
    }
    gMessageCenter.PostMessage(gDictionary.Translate("VideoCapturing enabled"), kCaptureMessagePriority,
                               kDefaultMessageColour, kCaptureMessageSeconds);
    mCaptureFrame = 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    FormatOut(mCaptureFolder, sizeof(mCaptureFolder), "VidCaps\\%02d-%02d-%02d_%02d-%02d-%02d", local.tm_year + 1900,
              local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (!MakeFolder(mCaptureFolder))
    {
        MakeFolder("VidCaps");
        if (!MakeFolder(mCaptureFolder))
            TRACE_LINE(TRACE_ERROR, "Cannot make the video capture folder %s", mCaptureFolder);
    }
}

void VidMan::Update()
{
    if (KeyFired(KEY_S))
        mFrameRate.CycleDisplay();
    const bool ctrl = KeyFired(KEY_LCONTROL);
    if (!gNetComm.IsActive() && gReplayMan.GetMode() != kReplayPlayback)
    {
        if (ctrl && KeyFired(KEY_G))
            gSimClock.mTimeScale = IsTimeScaled() ? 1.0 : static_cast<double>(0.12f);
        if ((ctrl && KeyFired(KEY_T)) || gHWInput.GetControl(CF_TIME_ACCELERATION) != 0)
            gSimClock.mTimeScale = gSimClock.mTimeScale == 1.0 ? 30.0 : 1.0;
    }
    if (!gNetComm.IsActive() && ctrl && KeyFired(KEY_F12))
        ToggleCapture();
    else if (mCapturing)
        ++mCaptureFrame;
    if (!mFrameRate.IsSetUp())
        mFrameRate.Setup();
    HandleEscapeKey();
    if (gHWInput.GetControl(CF_PAUSE) != 0 && !IsEscapeMenuActive() && !gGameState.IsMenuMode())
        TogglePause();
    // The dedicated server stepped its clock at the frame's start.
    if (!gNetComm.IsDedicated())
    {
        MeasureRealFrameTime();
        StepClock(mRealFrameTime);
    }
    if (mDeviceWasReset)
    {
        mDeviceWasReset = false;
        // The device lost its render targets: the marks are laid again as cars make them and
        // the groove is painted afresh.
        gSpecialFX.ClearAllMarks();
        gAIDatabase.PaintRaceGroove();
    }
}

} // namespace qorv
