#include "app/hud/TvOverlayPage.h"

#include "app/hud/TvOverlayMan.h"

namespace qorv
{

void TvOverlayPage::DrawBackground()
{
    gTvOverlayMan.DrawPageBackground(mBackgroundType);
}

int32_t TvOverlayPage::Run(float frameTime)
{
    if (WantsBackground())
        DrawBackground();
    if (mRunning)
        mClock += frameTime;
    return Draw();
}

void TvOverlayPage::Restart()
{
    mClock = 0.0f;
    Start();
}

std::unique_ptr<TvOverlayPage> CreateTvOverlay(int32_t)
{
    return nullptr;
}

} // namespace qorv
