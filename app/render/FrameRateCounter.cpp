#include "app/render/FrameRateCounter.h"

#include "app/core/Config.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"

#include <algorithm>
#include <string>

namespace qorv
{

namespace
{

// The options folder, without its trailing separators.
std::string OptionsFolder()
{
    std::string options = gConfig.GetFolder(CONFIG_OPTIONSDIR);
    while (!options.empty() && (options.back() == '\\' || options.back() == '/'))
        options.pop_back();
    return options;
}

} // namespace

void FrameRateCounter::Setup()
{
    Release();
    mSetUp = true;
    mDisplay = 2;
    mFrameTimer = std::make_unique<Timer>();
    RestartInterval();
    // The entry the menus may have left for the options folder goes: the session looks there
    // no more.
    const std::string options = OptionsFolder();
    if (!options.empty())
        zelkFileLocator::RemoveSearchPath(options.c_str(), 1);
    // Without a device (the engine is not running) there is no font to show the figures. The
    // face itself waits for its first showing: opening it starts the system's font search,
    // which a session that never shows the figures does not need.
    if (gZELK->mGDev != nullptr)
    {
        mEnabled = kEnabled;
        mDisplay = 0;
    }
}

bool FrameRateCounter::OpenFace()
{
    if (mFont != nullptr)
        return true;
    if (!IsEnabled())
        return false;
    // The face is the game's own, beside the options' fonts: that folder is on the first list
    // while the font is made, and off it again afterwards.
    const std::string options = OptionsFolder();
    if (!options.empty())
        zelkFileLocator::AddSearchPath(options.c_str(), 1);
    if (gZELK->mGDev == nullptr || ZelkCreateFont("FTFRAMERATE", 1, &mFont) != 0)
        mFont = nullptr;
    if (!options.empty())
        zelkFileLocator::RemoveSearchPath(options.c_str(), 1);
    if (mFont != nullptr)
        return true;
    // No face to show the figures in: the counter is off for the session, as without a device.
    mEnabled = 0;
    mDisplay = 2;
    return false;
}

void FrameRateCounter::Release()
{
    if (mFont != nullptr)
        ZelkReleaseFont(mFont);
    *this = FrameRateCounter();
}

void FrameRateCounter::CycleDisplay()
{
    if (!IsEnabled())
        return;
    mDisplay = (mDisplay + 1) % 4;
    if (mDisplay != 0 && !OpenFace())
        return;
    RestartInterval();
}

void FrameRateCounter::RestartInterval()
{
    mIntervalStart = std::chrono::steady_clock::now();
    mIntervalFrames = 0;
}

void FrameRateCounter::Measure()
{
    if (!mSetUp)
        return;
    mFrameTimer->update();
    mFrameSeconds = mFrameTimer->getDeltaTime();
    mMinimum = std::min(mMinimum, mFrameSeconds);
    mMaximum = std::max(mMaximum, mFrameSeconds);
    ++mIntervalFrames;
    mIntervalSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mIntervalStart).count();
    if (mIntervalSeconds > 1.0)
    {
        mIntervalRate = static_cast<float>(mIntervalFrames / mIntervalSeconds);
        RestartInterval();
    }
}

} // namespace qorv
