#include "app/render/VidMan.h"

#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/shell/OSMan.h"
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

} // namespace

int32_t VidMan::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Enter()");
    return gOSMan.CreateMainWindow(kWindowWidth, kWindowHeight, 0) == 0 ? 0 : 1;
}

void VidMan::SelectAdapter(int32_t)
{
}

void VidMan::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Setup()");
}

int32_t VidMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Init()");
    return 0;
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

void VidMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Post()");
}

void VidMan::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Exit()");
    gOSMan.DestroyWindows();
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

} // namespace qorv
