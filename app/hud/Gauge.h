// One cockpit dial: its face (a textured screen quad) and its needle, turned by where a value
// lies in the dial's range.
#pragma once

#include "app/hud/GaugeNeedle.h"

#include <cstdint>

class zelkPolygon;
struct zelkSurface;
struct zelkTexture;

namespace qorv
{

class Gauge
{
public:
    Gauge() = default;
    ~Gauge() { Release(); }
    Gauge(const Gauge&) = delete;
    Gauge& operator=(const Gauge&) = delete;

    zelkTexture* InitBackgroundTexture(const char* file);
    zelkTexture* InitNeedleTexture(const char* file) { return mNeedle.InitNeedleTexture(file); }
    // Reported and nothing done before the texture is loaded.
    void InitBackground(int32_t x, int32_t y, int32_t width, int32_t height, float depth);
    void InitNeedle(int32_t x, int32_t y, int32_t width, int32_t height, float depth)
    {
        mNeedle.InitNeedle(x, y, width, height, depth);
    }
    // Turns the needle to value offset / value span.
    void UpdateNeedle();
    // Draws the needle into target; 1 without a needle.
    int32_t DrawNeedle(zelkSurface* target) { return mNeedle.Draw(target); }
    void Release();

    void SetDirection(int32_t direction) { mNeedle.mDirection = direction; }
    void SetAngles(float startAngle, float endAngle)
    {
        mNeedle.mStartAngle = startAngle;
        mNeedle.mEndAngle = endAngle;
    }
    const GaugeNeedle& GetNeedle() const { return mNeedle; }
    zelkPolygon* GetBackground() const { return mBackground; }
    zelkTexture* GetBackgroundTexture() const { return mBackgroundTexture; }

    float mValueOffset = 0.0f;
    float mValueSpan = 1.0f;

private:
    zelkPolygon* mBackground = nullptr;
    zelkTexture* mBackgroundTexture = nullptr;
    GaugeNeedle mNeedle;
    int32_t mBackgroundX = 0;
    int32_t mBackgroundY = 0;
    int32_t mBackgroundWidth = 0;
    int32_t mBackgroundHeight = 0;
    // The face's size against its texture's.
    float mTextureScaleX = 1.0f;
    float mTextureScaleY = 1.0f;
};

} // namespace qorv
