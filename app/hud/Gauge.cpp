/*
 * Sets up and updates a dial made of a background quad and a needle. The texture must be loaded
 * before InitBackground places it.
 */
#include "app/hud/Gauge.h"

#include "app/hud/ScreenQuad.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"
#include "framework/DialogAssert.h"

namespace qorv
{

zelkTexture* Gauge::InitBackgroundTexture(const char* file)
{
    return ReloadDialTexture(this, mBackgroundTexture, file);
}

void Gauge::InitBackground(int32_t x, int32_t y, int32_t width, int32_t height, float depth)
{
    DIALOG_ASSERT_TEXT(mBackgroundTexture != nullptr,
                       "Need to call InitBackgroundTexture before calling InitBackground");
    if (mBackgroundTexture == nullptr)
        return;
    // A failed rebuild leaves the stored position, size and scale as they were.
    if (!RebuildDialQuad(this, mBackground, mBackgroundTexture, x, y, width, height, depth))
        return;
    mBackgroundX = x;
    mBackgroundY = y;
    mBackgroundWidth = width;
    mBackgroundHeight = height;
    // Scale is screen pixels per texture pixel: width 256 over a 128 texture gives 2. The check
    // avoids dividing by zero.
    if (mBackgroundTexture->mWidth > 0 && mBackgroundTexture->mHeight > 0)
    {
        mTextureScaleX = static_cast<float>(width) / static_cast<float>(mBackgroundTexture->mWidth);
        mTextureScaleY = static_cast<float>(height) / static_cast<float>(mBackgroundTexture->mHeight);
    }
}

void Gauge::UpdateNeedle()
{
    // The needle takes a fraction of the span, 30 of 120 being 0.25; a zero span gives 0.
    mNeedle.TurnTo(mValueSpan != 0.0f ? mValueOffset / mValueSpan : 0.0f);
}

void Gauge::Release()
{
    ReleaseQuad(this, mBackground, mBackgroundTexture);
    mNeedle.Release();
}

} // namespace qorv
