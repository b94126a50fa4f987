#include "app/render/VidMan.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/AutoLaunchControl.h"
#include "app/shell/Game.h"
#include "app/shell/OSMan.h"
#include "app/ui/Options_Canvas.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkAdapter.h"
#include "engine/graphics/zelkDeviceCalls.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "framework/GameGlobal.h"
#include "platform/GlGraphicsDriver.h"
#include "platform/SdlGlContext.h"
#include "platform/SdlWindowSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace qorv
{

VidMan gVidMan;
GAME_GLOBAL(gVidMan);

namespace
{

// The window opens at this size before the engine lists the video modes (the OpenGL context
// needs a window); the configured mode then sizes it. On the null device it stays.
constexpr int32_t kWindowWidth = 640;
constexpr int32_t kWindowHeight = 480;
// The refresh a display gives when the configuration names none.
constexpr std::chrono::steady_clock::duration kRefreshPeriod = std::chrono::microseconds(1000000 / 60);
// The pace of frames that hold a window's screen: they only look for input (a tap between two
// is still read), so a twentieth of a second is soon enough; the first frame after a stir
// draws, and the pace is the display's again.
constexpr std::chrono::steady_clock::duration kHeldRefreshPeriod = std::chrono::milliseconds(50);

// Every report of the engine, errors and warnings alike, goes into the trace log.
void TraceEngineReport(int32_t code, const char* text)
{
    TRACE_LINE(TRACE_ERROR, "ZELK error %d: %s", code, text != nullptr ? text : "");
}

// A display was named but shows no window: said once, on the console and in the trace.
void ReportNoWindow(const std::string& failure)
{
    std::fprintf(stderr, "No window: %s; the game runs headless.\n", failure.c_str());
    TRACE_LINE(TRACE_ERROR, "No window: %s; the game runs headless", failure.c_str());
}

void* AsEngineWindow(platform::WindowId window)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(window));
}

} // namespace

VidMan::VidMan() = default;

VidMan::~VidMan()
{
    CloseGraphicsDriver();
}

bool VidMan::OpenGraphicsDriver()
{
    // No display to draw on (SDL's video cannot start, or starts only on a headless driver)
    // and the dedicated server run on the null device.
    if (gNetComm.IsDedicated())
        return false;
    // The window system opens on the driver the probe found, while the probe still holds the
    // display: a display lost all the same is told, not taken for SDL's headless "offscreen"
    // driver with a display of no modes.
    const platform::SdlVideoProbe probe;
    std::unique_ptr<platform::SdlWindowSystem> windows;
    if (probe.Usable())
        windows = std::make_unique<platform::SdlWindowSystem>(probe.Driver());
    if (windows == nullptr || !windows->Usable())
    {
        const std::string& failure = windows != nullptr ? windows->Failure() : probe.Failure();
        if (!failure.empty())
            ReportNoWindow(failure);
        return false;
    }
    platform::SetWindowSystem(windows.get());
    mWindowSystem = std::move(windows);
    if (gOSMan.CreateMainWindow(kWindowWidth, kWindowHeight, 0) != 0)
        return CloseFailedWindow(mWindowSystem->Failure());
    std::string error;
    mGlContext = platform::SdlGlContext::Create(mWindowSystem->Window(), &error);
    if (mGlContext == nullptr)
        return CloseFailedWindow("no OpenGL context on the window (" + error + ")");
    mDriver = std::make_unique<platform::GlGraphicsDriver>(*mGlContext);
    return true;
}

bool VidMan::CloseFailedWindow(const std::string& failure)
{
    ReportNoWindow(failure.empty() ? "the window could not be made" : failure);
    gOSMan.DestroyWindows();
    CloseGraphicsDriver();
    return false;
}

void VidMan::CloseGraphicsDriver()
{
    mScreenDriver = nullptr;
    mScreenHeld = false;
    mDriver.reset();
    mGlContext.reset();
    if (mWindowSystem != nullptr)
    {
        platform::SetWindowSystem(nullptr);
        mWindowSystem.reset();
    }
}

int32_t VidMan::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Enter()");
    mLastFrameTime = std::chrono::steady_clock::now();
    // The engine reads its shader definition files; it draws through OpenGL on the SDL main
    // window, or on the null device without a display.
    if (mGivenDriver != nullptr)
        return StartEngine(mGivenDriver);
    return StartEngine(OpenGraphicsDriver() ? mDriver.get() : nullptr);
}

int32_t VidMan::StartEngine(platform::GraphicsDriver* driver)
{
    const bool graphics = driver != nullptr;
    mScreenDriver = driver;
    mScreenHeld = false;
    zelkEngineParams params;
    params.Init();
    params.flags |= ZELK_STARTUP_SHADER_FILES;
    if (graphics)
        params.driver = driver;
    else
        params.flags |= ZELK_STARTUP_NULL_DEVICE;
    params.SetModeLimits(0, 0, 16000, 12000);
    params.SetShaderDirectory(".\\Shaders\\");
    params.SetShaderArchive(".\\Shaders\\gfx.mas");
    if (ZelkCreateEngine(&mEngine, &params) != 0)
    {
        char text[ZELK_LAST_ERROR_SIZE];
        ZelkGetLastError(nullptr, nullptr, text);
        TRACE_LINE(TRACE_ERROR, "ZELK error : %s", text);
        ZelkDestroyEngine(&mEngine);
        return 1;
    }
    ZelkSetErrorCallback(TraceEngineReport, ZELK_REPORT_ALL);
    if (CheckAdapterIdentity(gZELK->mGDev) != 0)
        return 1;
    ApplyShaderLevelLimit(gZELK->mGDev, gConfig.mShaderLevel);
    // The file locator's view of the data folders (the entry routine has made it already).
    zelkFileLocator::AddCurrentDirectory();
    if (!graphics && gOSMan.CreateMainWindow(kWindowWidth, kWindowHeight, 0) != 0)
        return 1;
    SetScreenSize(kWindowWidth, kWindowHeight);
    const void* frame = AsEngineWindow(gOSMan.GetFrameWindow());
    ZelkSetWindows(const_cast<void*>(frame), AsEngineWindow(gOSMan.GetRenderWindow()), nullptr);
    if (!graphics)
    {
        TRACE_LINE(TRACE_PROGRESS, "Graphics engine started on the null device");
        ShowFirstFrame();
        return 0;
    }
    // The configured mode of the configured adapter; a window only where the desktop shows
    // the mode's format. A failed switch ends the start: there is no device to draw on.
    const zelkDisplayMode* mode = ConfiguredMode();
    if (mode == nullptr)
        return 1;
    int32_t desktopFormat = ZELK_FORMAT_NONE;
    if (gConfig.mWindowedMode && gZELK->mGDev->GetDesktopMode(nullptr, nullptr, &desktopFormat) == 0 &&
        desktopFormat != mode->mFormat)
    {
        TRACE_LINE(TRACE_PROGRESS, "The desktop's format differs from the video mode's: the game runs full screen");
        gConfig.mWindowedMode = false;
    }
    if (SetVideoMode(gConfig.mVideoDriver, mode->mWidth, mode->mHeight, mode->mFormat, mode->mRefreshRate) != 0)
        return 1;
    SetScreenSize(mode->mWidth, mode->mHeight);
    TRACE_LINE(TRACE_PROGRESS, "Graphics engine started on OpenGL at %d x %d", mode->mWidth, mode->mHeight);
    ShowFirstFrame();
    return 0;
}

void VidMan::ShowFirstFrame()
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (zelkSurfaceData* screen = device->GetScreenMode())
        device->ColorFill(screen, 0, 0, screen->mWidth, screen->mHeight, 0);
    ZelkBeginFrame(this, 0);
    if (gPlrFile.RACECOND_weather[SETTING_CURRENT].Get() == 1)
        device->SetBucketFog(1, 0);
    gOptionsCanvas.Create();
}

const zelkDisplayMode* VidMan::ConfiguredMode() const
{
    const zelkAdapter* adapter = mEngine->mAdapters.PeekAt(gConfig.mVideoDriver);
    if (adapter == nullptr || adapter->mModes.Count() == 0)
    {
        TRACE_LINE(TRACE_ERROR, "VIDEODRIVER %d names no display adapter with video modes", gConfig.mVideoDriver);
        return nullptr;
    }
    const zelkDisplayMode* mode = adapter->GetMode(gConfig.mVideoMode);
    if (mode != nullptr)
        return mode;
    // A mode the adapter does not list (another display, an edited file): its first mode.
    TRACE_LINE(TRACE_ERROR, "VIDEOMODE %d is not a mode of the display adapter: its first mode is used",
               gConfig.mVideoMode);
    return adapter->GetMode(0);
}

void VidMan::SelectAdapter(int32_t)
{
}

void VidMan::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Setup()");
}

void VidMan::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Restart()");
    gGame.SetPaused(false);
    ApplyVisibilityGroups(gGameState.mSession);
    // A race started from the menus waits paused behind them.
    if (gGameState.IsRaceSession() && gReplayMan.GetMode() != kReplayPlayback && !gAutoLaunchControl.IsLaunchActive() &&
        gGameState.IsMenuMode() && !gNetComm.IsActive())
    {
        gGame.SetPaused(true);
    }
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    // The machine that runs race control starts the session's time afresh; a client's
    // clock follows the server's.
    if ((gGameState.mMode & GMODE_SERVER) != 0)
    {
        gSimClock.Reset();
        mStopwatch = now;
        mLastFrameTime = now;
    }
    mRealTime = 0.0;
    mRealFrameTime = 0.0;
    mFrameCount = 0;
    if (mFrameRate.IsEnabled())
        mFrameRate.RestartInterval();
    gSimClock.mTimeScale = 1.0;
}

void VidMan::ApplyVisibilityGroups(int32_t session)
{
    constexpr uint32_t kQualifyGroup = 0x40;
    constexpr uint32_t kPracticeGroup = 0x80;
    constexpr uint32_t kRaceGroup = 0x100;
    uint32_t shown = 0;
    if (session >= GSESS_TESTDAY && session <= GSESS_PRACTICE2)
        shown = kPracticeGroup | kRaceGroup;
    else if (session == GSESS_QUALIFY || session == GSESS_QUALIFY2)
        shown = kQualifyGroup | kRaceGroup;
    else if (session >= GSESS_WARMUP && session <= GSESS_OVERALLRESULT)
        shown = kQualifyGroup | kPracticeGroup;
    for (uint32_t group : {kQualifyGroup, kPracticeGroup, kRaceGroup})
        ZelkSetRenderFlags(group, (shown & group) != 0 ? 1 : 0);
}

void VidMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Exit()");
    // The engine lets go of its objects and device before the window goes, and is destroyed
    // after it; the file locator forgets the folders and closes the archives it opened.
    gOptionsCanvas.Release();
    if (mEngine != nullptr)
        ZelkShutdown(mEngine);
    gOSMan.PumpMessages();
    gOSMan.DestroyWindows();
    gOSMan.PumpMessages();
    if (mEngine != nullptr)
    {
        ZelkDestroyEngine(&mEngine);
        ZelkSetErrorCallback(nullptr, ZELK_REPORT_NOTHING);
        zelkFileLocator::Reset();
    }
    // The driver, its context and the window go after the device that drew through them.
    CloseGraphicsDriver();
}

// The frame's drawing (the scene, then the HUD's screen polygons) happens inside the device's
// scene bracket. A frame that stopped without closing it (a dedicated server's) has it closed
// by the next one's start rather than opened twice.
void VidMan::BeginScene()
{
    const zelkGraphicsDevice* device = gZELK->mGDev;
    if (device == nullptr)
        return;
    if (device->InScene())
        ZelkEndScene(this);
    ZelkBeginScene(this);
}

void VidMan::EndScene()
{
    const zelkGraphicsDevice* device = gZELK->mGDev;
    if (device != nullptr && device->InScene())
        ZelkEndScene(this);
}

bool VidMan::IsStill() const
{
    const int32_t state = gGameState.GetState();
    // An instant replay plays in a paused session: its picture moves unless the replay stands.
    const bool replaying = gReplayMan.mFile.IsInstantReplay() && !gReplayMan.IsPlaybackPaused();
    return !mCapturing && !mPlayingMovie && !replaying &&
           (state == GSTATE_SETUP || (state == GSTATE_DYN && gGameState.mPaused != 0));
}

bool VidMan::InputStirs()
{
    static_assert(sizeof(mSeenAxes) / sizeof(mSeenAxes[0]) == HWInput::kJoysticks);
    bool stirred = false;
    for (const uint8_t key : gHWInput.mKeyboard.mKeyState)
        stirred = stirred || key != 0;
    // A controller's axes rest a little unsteadily: a move counts from a hundredth of the range.
    constexpr float kAxisStir = 0.01f;
    for (int32_t j = 0; j < HWInput::kJoysticks; ++j)
    {
        const HWJoystick& joystick = gHWInput.mJoysticks[j];
        if (!joystick.IsPresent())
            continue;
        for (const uint8_t button : joystick.mButtons)
            stirred = stirred || button != 0;
        for (size_t axis = 0; axis < std::size(mSeenAxes[j]); ++axis)
        {
            if (std::abs(joystick.mValue[axis] - mSeenAxes[j][axis]) >= kAxisStir)
            {
                mSeenAxes[j][axis] = joystick.mValue[axis];
                stirred = true;
            }
        }
    }
    return stirred;
}

void VidMan::BeginFrame(bool)
{
    // The device presents the frame; a device that had to be reset lost its render targets.
    if (ZelkBeginFrame(this, 0) == -2)
        mDeviceWasReset = true;
    mFrameRate.Measure();
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    const bool stirred = InputStirs() || mDeviceWasReset;
    const bool held = mStillScreen.HoldsFrame(now, IsStill(), stirred);
    if (held != mScreenHeld && mScreenDriver != nullptr)
        mScreenDriver->HoldScreen(held);
    mScreenHeld = held;
    if (mNextFrame > now)
        std::this_thread::sleep_until(mNextFrame);
    // A late frame starts the count afresh instead of hurrying to catch up.
    const bool slow = held && mScreenDriver != nullptr;
    mNextFrame = std::max(now, mNextFrame) + (slow ? kHeldRefreshPeriod : kRefreshPeriod);
}

int32_t VidMan::GetDisplayBitDepth() const
{
    const zelkGraphicsDevice* device = gZELK->mGDev;
    if (device != nullptr && device->mScreenSurface != nullptr && device->mScreenSurface->mBitsPerPixel > 0)
        return device->mScreenSurface->mBitsPerPixel;
    return mDisplayBitDepth;
}

} // namespace qorv
