/*
 * Turns a textured quad about its centre by rewriting its four screen corners. The texture must be
 * loaded before the quad is made, and the quad made before a turn has any effect.
 * ReloadDialTexture and RebuildDialQuad work on the caller's own pointers, so other dial parts can
 * use them as well as the needle.
 */
#include "app/hud/GaugeNeedle.h"

#include "app/core/Trace.h"
#include "app/hud/ScreenQuad.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"
#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{

namespace
{

constexpr uint32_t kDialTextureLoadFlags = 516;
constexpr uint32_t kDialDrawFlags = 32;
constexpr uint32_t kDialTextureFlags = 192;
// The HUD's degrees-to-radians factor.
constexpr float kNeedleRadiansPerDegree = 0.01745433f;
constexpr uint32_t kNeedleColour = 0xFFFFFFFF;

} // namespace

// A span that would run against the direction goes the other way round the circle. With direction
// 0, 225 to -45 at 0.5 gives 225 - 0.5 * 270 = 90, while 30 to 330 gives 30 - 0.5 * 60 = 0. The
// ratio is not clamped, so a value off the scale carries the needle past its ends.
float GetNeedleAngle(float ratio, int32_t direction, float startAngle, float endAngle)
{
    const float s = startAngle;
    const float e = endAngle;
    if (direction == 0)
        return s > e ? s - ratio * (s - e) : s - ratio * (360.0f - (e - s));
    return s > e ? s + ratio * (360.0f - (s - e)) : s + ratio * (e - s);
}

zelkTexture* ReloadDialTexture(const void* owner, zelkTexture*& texture, const char* file)
{
    if (texture != nullptr)
        ZelkReleaseTexture(owner, texture);
    // Cleared before the load, so a failed load cannot leave the released texture in place.
    texture = nullptr;
    if (ZelkLoadTexture(owner, &texture, file, 0, 0, 0, 0, 0, kDialTextureLoadFlags, 0) == 0)
        return texture;
    TRACE_LINE(TRACE_ERROR, "Dial picture %s could not be loaded", file);
    if (texture != nullptr)
        ZelkReleaseTexture(owner, texture);
    texture = nullptr;
    return nullptr;
}

bool RebuildDialQuad(const void* owner, zelkPolygon*& polygon, zelkTexture* texture, int32_t x, int32_t y,
                     int32_t width, int32_t height, float depth)
{
    if (polygon != nullptr)
        DestroyPolygon(owner, polygon);
    polygon = nullptr;
    if (CreatePolygon(owner, &polygon, ZELK_POLYGON_SCREEN, texture, kDialDrawFlags, kDialTextureFlags) != 0)
        return false;
    SetQuadCorners(polygon, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                   static_cast<float>(height), depth, kNeedleColour);
    return true;
}

zelkTexture* GaugeNeedle::InitNeedleTexture(const char* file)
{
    return ReloadDialTexture(this, mTexture, file);
}

void GaugeNeedle::InitNeedle(int32_t x, int32_t y, int32_t width, int32_t height, float depth)
{
    DIALOG_ASSERT_TEXT(mTexture != nullptr, "Need to call InitNeedleTexture before calling InitNeedle");
    if (mTexture == nullptr)
        return;
    if (!RebuildDialQuad(this, mPolygon, mTexture, x, y, width, height, depth))
        return;
    // Kept because TurnTo works out the corners from them afresh each time, so rounding does not
    // build up over many turns.
    mCentreX = x;
    mCentreY = y;
    mWidth = width;
    mHeight = height;
}

void GaugeNeedle::SetValue(float value)
{
    mValue = value;
    // A full scale of zero or less rests the needle at the start angle instead of dividing by it.
    TurnTo(mFullScale > 0.0f ? value / mFullScale : 0.0f);
}

void GaugeNeedle::TurnTo(float ratio)
{
    if (mPolygon == nullptr)
        return;
    const float a = GetNeedleAngle(ratio, mDirection, mStartAngle, mEndAngle) * kNeedleRadiansPerDegree;
    const int32_t halfWidth = mWidth / 2;
    const int32_t halfHeight = mHeight / 2;
    // Half the diagonal: a 6 x 8 needle gives sqrt(9 + 16) = 5.
    const float r = std::sqrt(static_cast<float>(halfWidth * mWidth / 2 + halfHeight * mHeight / 2));
    if (r <= 0.0f)
        return;
    // The half diagonal's angle from the height axis, asin(3 / 5) for 6 x 8. At 90 degrees the
    // picture stands upright, with vertex 0 at the top left and the others following
    // anticlockwise.
    const float phi = std::asin(static_cast<float>(halfWidth) / r);
    const float cx = static_cast<float>(mCentreX);
    const float cy = static_cast<float>(mCentreY);
    // Offsets are whole pixels; screen y grows downwards.
    const auto offset = [r](float value) { return static_cast<float>(static_cast<int32_t>(r * value)); };
    mPolygon->SetScreenVertex(0, cx + offset(std::cos(a + phi)), cy - offset(std::sin(a + phi)), 1.0f, 0.0f,
                              0.0f, kNeedleColour);
    mPolygon->SetScreenVertex(1, cx - offset(std::cos(a - phi)), cy + offset(std::sin(a - phi)), 1.0f, 0.0f,
                              1.0f, kNeedleColour);
    mPolygon->SetScreenVertex(2, cx - offset(std::cos(a + phi)), cy + offset(std::sin(a + phi)), 1.0f, 1.0f,
                              1.0f, kNeedleColour);
    mPolygon->SetScreenVertex(3, cx + offset(std::cos(a - phi)), cy - offset(std::sin(a - phi)), 1.0f, 1.0f,
                              0.0f, kNeedleColour);
}

int32_t GaugeNeedle::Draw(zelkSurface* target)
{
    return mPolygon != nullptr ? mPolygon->Draw(target, nullptr) : 1;
}

void GaugeNeedle::Release()
{
    ReleaseQuad(this, mPolygon, mTexture);
}

} // namespace qorv
