/*
 * Runs an overlay through one frame, resets it, and builds overlay objects from kind numbers. A
 * frame lays the background down first, moves the clock, then calls the derived class's Draw and
 * hands its finished flag back to the caller. Restart zeroes the clock before it calls Start. A
 * kind without a class comes back as null, so callers have to check.
 */
#include "app/hud/TvOverlayPage.h"

#include "app/hud/TvOverlayCaption.h"
#include "app/hud/TvOverlayMan.h"
#include "app/hud/TvOverlayPageEscMenu.h"
#include "app/hud/TvOverlayPages.h"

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
    // A stopped clock does not stop the drawing. While it runs, Draw sees frameTime already added.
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
    // Caption kinds 25 to 27 become captions 0 to 2.
    if (kind >= TV_OVERLAY_CAPTION_FIRST && kind < TV_OVERLAY_CAPTION_FIRST + TV_OVERLAY_CAPTIONS)
        return CreateTvOverlayCaption(kind - TV_OVERLAY_CAPTION_FIRST);
    switch (kind)
    {
    case 0:
        return std::make_unique<TvOverlayPageGridWalk>();
    case 1:
        return std::make_unique<TvOverlayPageDriverCaption>();
    case 2:
        return std::make_unique<TvOverlayPageTrackIntro>();
    case 7:
        return std::make_unique<TvOverlayPageJumpStart>();
    case 8:
        return std::make_unique<TvOverlayPageJumpStartPenalty>();
    case 13:
        return std::make_unique<TvOverlayPageBattle>();
    case 17:
        return std::make_unique<TvOverlayPageWinner>();
    case 19:
        return std::make_unique<TvOverlayPageRaceClassification>();
    case TV_OVERLAY_PIT_BOARD:
        return std::make_unique<TvOverlayPagePitBoard>();
    case TV_OVERLAY_ESCAPE_MENU:
        return std::make_unique<TvOverlayPageEscMenu>();
    case TV_OVERLAY_SCHOOL_PROMPT:
        return std::make_unique<TvOverlayPageSchoolPrompt>();
    default:
        return nullptr;
    }
}

} // namespace qorv
