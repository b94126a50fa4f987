#include "app/hud/TvOverlayPage.h"

#include "app/hud/TvOverlayCaption.h"
#include "app/hud/TvOverlayMan.h"
#include "app/hud/TvOverlayPageEscMenu.h"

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

std::unique_ptr<TvOverlayPage> CreateTvOverlay(int32_t kind)
{
    if (kind >= TV_OVERLAY_CAPTION_FIRST && kind < TV_OVERLAY_CAPTION_FIRST + TV_OVERLAY_CAPTIONS)
        return CreateTvOverlayCaption(kind - TV_OVERLAY_CAPTION_FIRST);
    if (kind == TV_OVERLAY_ESCAPE_MENU)
        return std::make_unique<TvOverlayPageEscMenu>();
    return nullptr;
}

} // namespace qorv
