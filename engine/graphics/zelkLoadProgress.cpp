// The scene-load progress callback. A load does not know beforehand how many steps it will
// take, so progress is counted as steps / (steps + kHalfwaySteps): it rises with every step,
// passes one half at kHalfwaySteps and never reaches 1 before the load ends.
#include "engine/graphics/zelkEngine.h"

namespace
{

constexpr float kHalfwaySteps = 64.0f;

} // namespace

void ZelkSetLoadCallback(zelkLoadCallback callback, float rate)
{
    gZELK->mLoadCallback = callback;
    gZELK->mLoadRate = rate;
    gZELK->mLoadCounter = 0;
    gZELK->mLoadTimer.Restart();
}

void ZelkLoadProgress(uint8_t forced)
{
    zelkGlobals& g = *gZELK;
    if (g.mLoadCallback == nullptr)
        return;
    if (forced != 0)
        g.mLoadTimer.Restart();
    ++g.mLoadCounter;
    const float steps = static_cast<float>(g.mLoadCounter);
    const float progress = steps / (steps + kHalfwaySteps);
    if (forced == 0 && g.mLoadTimer.GetTime() <= 1.0 / static_cast<double>(g.mLoadRate))
        return;
    g.mLoadTimer.Restart();
    g.mLoadCallback(progress, forced);
}
