#include "app/render/VidMan.h"

#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/shell/OSMan.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <thread>

namespace qorv
{

VidMan gVidMan;
GAME_GLOBAL(gVidMan);

namespace
{

// The video modes come with the graphics engine; until then the window takes this size.
constexpr int32_t kWindowWidth = 640;
constexpr int32_t kWindowHeight = 480;
// The refresh a display gives when the configuration names none.
constexpr std::chrono::steady_clock::duration kRefreshPeriod = std::chrono::microseconds(1000000 / 60);

// Every report of the engine, errors and warnings alike, goes into the trace log.
void TraceEngineReport(int32_t code, const char* text)
{
    TRACE_LINE(TRACE_ERROR, "ZELK error %d: %s", code, text != nullptr ? text : "");
}

void* AsEngineWindow(platform::WindowId window)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(window));
}

} // namespace

int32_t VidMan::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Enter()");
    mLastFrameTime = std::chrono::steady_clock::now();
    // The engine reads its shader definition files and runs on the null device: no other
    // device exists yet, so there is no adapter to check against the configuration and no
    // video mode to switch to.
    zelkEngineParams params;
    params.Init();
    params.flags |= ZELK_STARTUP_SHADER_FILES | ZELK_STARTUP_NULL_DEVICE;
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
    TRACE_LINE(TRACE_PROGRESS, "Graphics engine started on the null device");
    // The file locator's view of the data folders (the entry routine has made it already).
    zelkFileLocator::AddCurrentDirectory();
    if (gOSMan.CreateMainWindow(kWindowWidth, kWindowHeight, 0) != 0)
        return 1;
    const void* frame = AsEngineWindow(gOSMan.GetFrameWindow());
    ZelkSetWindows(const_cast<void*>(frame), AsEngineWindow(gOSMan.GetRenderWindow()), nullptr);
    // Clearing the first frame, the weather's fog bucket and the menu canvas come with the
    // rendering device and the menus.
    return 0;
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
    // The session's time starts afresh with each run of it.
    gSimClock.Reset();
    mLastFrameTime = std::chrono::steady_clock::now();
    mRealFrameTime = 0.0;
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
    gSimClock.Advance(mRealFrameTime);
}

void VidMan::SetTimeScale(int32_t mode)
{
    gSimClock.mTimeScale = mode == 1 ? 30.0 : (mode == 2 ? 0.12 : 1.0);
}

void VidMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Exit()");
    // The engine lets go of its objects and device before the window goes, and is destroyed
    // after it; the file locator forgets the folders and closes the archives it opened.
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
}

void VidMan::BeginScene()
{
}

void VidMan::EndScene()
{
}

void VidMan::BeginFrame(bool)
{
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (mNextFrame > now)
        std::this_thread::sleep_until(mNextFrame);
    // A late frame starts the count afresh instead of hurrying to catch up.
    mNextFrame = std::max(now, mNextFrame) + kRefreshPeriod;
}

void VidMan::Update()
{
}

int32_t VidMan::GetDisplayBitDepth() const
{
    const zelkGraphicsDevice* device = gZELK != nullptr ? gZELK->mGDev : nullptr;
    if (device != nullptr && device->mScreenSurface != nullptr && device->mScreenSurface->mBitsPerPixel > 0)
        return device->mScreenSurface->mBitsPerPixel;
    return mDisplayBitDepth;
}

} // namespace qorv
