// A needle without a dial face: a textured screen quad turned about its centre to the angle
// of a value on a scale. The cockpit dials turn theirs by the share of their range; the TV
// rev counter by its value against the full-scale value.
#pragma once

#include <cstdint>

class zelkPolygon;
struct zelkSurface;
struct zelkTexture;

namespace qorv
{

// The needle's angle in degrees for a share of the scale (0 at the start angle, 1 at the end):
// direction 0 turns clockwise on screen (the angle falls), 1 anticlockwise.
float GetNeedleAngle(float ratio, int32_t direction, float startAngle, float endAngle);

// The texture loading of the HUD's dial pictures: the file loaded in place of the texture held,
// which is released; null (nothing kept) when the file does not load.
zelkTexture* ReloadDialTexture(const void* owner, zelkTexture*& texture, const char* file);
// A dial picture's quad made anew on its texture over the rectangle, in white; false when the
// engine makes none.
bool RebuildDialQuad(const void* owner, zelkPolygon*& polygon, zelkTexture* texture, int32_t x, int32_t y,
                     int32_t width, int32_t height, float depth);

class GaugeNeedle
{
public:
    GaugeNeedle() = default;
    ~GaugeNeedle() { Release(); }
    GaugeNeedle(const GaugeNeedle&) = delete;
    GaugeNeedle& operator=(const GaugeNeedle&) = delete;

    zelkTexture* InitNeedleTexture(const char* file);
    // The quad of width x height centred on (x, y); reported and nothing done before the
    // texture is loaded.
    void InitNeedle(int32_t x, int32_t y, int32_t width, int32_t height, float depth);
    // Stores the value and turns the needle to value / full-scale value.
    void SetValue(float value);
    // Turns the needle to that share of the scale; nothing without a polygon.
    void TurnTo(float ratio);
    // Draws into target (the current 2D target when null); 1 without a polygon.
    int32_t Draw(zelkSurface* target);
    void Release();

    zelkPolygon* GetPolygon() const { return mPolygon; }
    zelkTexture* GetTexture() const { return mTexture; }

    int32_t mDirection = 0;
    float mStartAngle = 0.0f;
    float mEndAngle = 0.0f;
    float mValue = 0.0f;
    float mFullScale = 1.0f;

private:
    zelkPolygon* mPolygon = nullptr;
    zelkTexture* mTexture = nullptr;
    int32_t mCentreX = 0;
    int32_t mCentreY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

} // namespace qorv
