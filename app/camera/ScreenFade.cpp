#include "app/camera/ScreenFade.h"

#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkSurface.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cfloat>

namespace qorv
{

ScreenFade gScreenFade;
GAME_GLOBAL(gScreenFade);

namespace
{

bool LetterboxKeepsTheBars()
{
    return gPlrFile.GRAPHIC_letterbox_mode.Get() == 1;
}

float RateFor(float seconds)
{
    return seconds > 0.0f ? 1.0f / seconds : FLT_MAX;
}

// A rectangle of the screen in whole pixels, clipped to the screen surface; nothing without a
// device or when nothing is left of it.
void FillScreenRect(float x, float y, float width, float height, uint32_t colour)
{
    zelkGraphicsDevice* device = gZELK != nullptr ? gZELK->mGDev : nullptr;
    zelkSurfaceData* screen = device != nullptr ? device->GetScreenMode() : nullptr;
    if (screen == nullptr)
        return;
    int32_t left = static_cast<int32_t>(x);
    int32_t top = static_cast<int32_t>(y);
    int32_t w = static_cast<int32_t>(width);
    int32_t h = static_cast<int32_t>(height);
    ZelkClipRect(left, top, w, h, screen->mWidth, screen->mHeight);
    if (w > 0 && h > 0)
        device->ColorFill(screen, left, top, w, h, colour);
}

} // namespace

void ScreenFade::FadeUp(float seconds)
{
    mTarget = 1.0f;
    mRate = RateFor(seconds);
}

void ScreenFade::FadeDown(float seconds)
{
    if (LetterboxKeepsTheBars())
        return;
    mTarget = 0.0f;
    mRate = RateFor(seconds);
    if (seconds <= 0.0f)
        Update(0.0f);
}

// Two black bars of the bar height at the top and bottom and a half-dark line under the top
// one.
void ScreenFade::FillLetterbox(float bar) const
{
    FillScreenRect(0.0f, 0.0f, mScreenWidth, bar, 0x00000000);
    FillScreenRect(0.0f, bar, mScreenWidth, 1.0f, 0x80000000);
    FillScreenRect(0.0f, mScreenHeight - bar, mScreenWidth, bar, 0x00000000);
}

void ScreenFade::Update(float realFrameTime)
{
    if (LetterboxKeepsTheBars())
        mLevel = mTarget;
    const float bar = mScreenHeight * mLevel * kBarFraction;
    if (mLevel <= 0.0f)
        GivePanelBack();
    else
    {
        if (gPlrFile.GRAPHIC_hud.Get() != 0 && !LetterboxKeepsTheBars())
        {
            gTvOverlayMan.SetPanelShown(false);
            mPanelTaken = 1;
        }
        if (LetterboxKeepsTheBars())
            FillLetterbox(bar);
    }
    Step(realFrameTime);
}

void ScreenFade::Step(float seconds)
{
    if (LetterboxKeepsTheBars())
        mLevel = mTarget;
    // An infinite rate reaches the target even in a step of no time.
    const float move = mRate == FLT_MAX ? 1.0f : std::max(seconds, 0.0f) * mRate;
    if (mLevel < mTarget)
        mLevel = std::min(mTarget, mLevel + move);
    else
        mLevel = std::max(mTarget, mLevel - move);
}

void ScreenFade::GivePanelBack()
{
    if (mPanelTaken == 0)
        return;
    gTvOverlayMan.SetPanelShown(true);
    mPanelTaken = 0;
}

void ScreenFade::Reset(float screenWidth, float screenHeight)
{
    mLevel = 0.0f;
    mTarget = 0.0f;
    mRate = 1.0f;
    mScreenWidth = screenWidth;
    mScreenHeight = screenHeight;
    GivePanelBack();
}

} // namespace qorv
