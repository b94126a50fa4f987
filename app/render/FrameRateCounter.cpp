#include "app/render/FrameRateCounter.h"

#include "app/core/Config.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"

#include <algorithm>
#include <string>

namespace qorv
{

void FrameRateCounter::Setup()
{
    Release();
    mSetUp = true;
    mDisplay = 2;
    mFrameTimer = std::make_unique<Timer>();
    RestartInterval();
    // The face is the game's own, beside the options' fonts: that folder is on the first list
    // while the font is made, whether or not the menus left it there.
    std::string options = gConfig.GetFolder(CONFIG_OPTIONSDIR);
    while (!options.empty() && (options.back() == '\\' || options.back() == '/'))
        options.pop_back();
    if (!options.empty())
        zelkFileLocator::AddSearchPath(options.c_str(), 1);
    // Without a device (the engine is not running) there is no font to show the figures.
    if (gZELK->mGDev != nullptr && ZelkCreateFont("FTFRAMERATE", 1, &mFont) == 0 && mFont != nullptr)
        mEnabled = kEnabled;
    else
        mFont = nullptr;
    // Off the list again, with the entry the menus may have left: the session looks there no more.
    for (int32_t entry = 0; entry < 2 && !options.empty(); ++entry)
        zelkFileLocator::RemoveSearchPath(options.c_str(), 1);
    if (IsEnabled())
        mDisplay = 0;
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
