// A 2D screen sprite: a screen quad with an optional texture, placed by an anchor, and in its
// text-capable form a default font name and a text scale for texts drawn relative to it.
#pragma once

#include <cstdint>
#include <string>

class zelkPolygon;
class zelkMASFile;
struct zelkTexture;

namespace qorv
{

// Anchors of Sprite2D::SetPosition: which point of the sprite (x, y) names.
enum SpriteAnchor : int32_t
{
    SPRITE_TOP_LEFT = 0,
    SPRITE_TOP_RIGHT = 1,
    SPRITE_TOP_CENTRE = 2,
    SPRITE_BOTTOM_LEFT = 3,
    SPRITE_BOTTOM_RIGHT = 4,
    SPRITE_BOTTOM_CENTRE = 5,
    SPRITE_MIDDLE_LEFT = 6,
    SPRITE_MIDDLE_RIGHT = 7,
    SPRITE_CENTRE = 8,
};

class Sprite2D
{
public:
    Sprite2D() = default;
    ~Sprite2D() { Release(); }
    Sprite2D(const Sprite2D&) = delete;
    Sprite2D& operator=(const Sprite2D&) = delete;

    // Loads the texture unless the file is null or empty, makes the quad and places it (pixels).
    // 0, or non-zero with texture and quad released.
    int32_t Create(uint32_t colour, const char* texture, int32_t x, int32_t y, int32_t depth, int32_t width,
                   int32_t height, int32_t anchor);
    // Stores the name (the default font of DrawText), then creates with x and width fractions
    // of the screen width, y and height fractions of its height, rounded to whole pixels.
    int32_t CreateNamed(const char* name, uint32_t colour, const char* texture, float x, float y, float depth,
                        float width, float height, int32_t anchor);
    void Release();
    void SetPosition(int32_t x, int32_t y, int32_t depth, int32_t anchor);
    void SetTextScale(float x, float y)
    {
        mTextScaleX = x;
        mTextScaleY = y;
    }
    // Up to 127 characters at the sprite's top left plus (dx, dy); alignment 0 left, 1 right,
    // 2 centred; scales above 0 replace the sprite's text scale for this call; a null font is
    // the sprite's name. With clip the text loses characters from its end until it fits the
    // sprite's width. The x where the text was drawn, or -1 when the font is not loaded.
    int32_t DrawText(const char* text, int32_t dx, int32_t dy, uint32_t colour, int32_t alignment, float scaleX,
                     float scaleY, const char* font, bool clip) const;
    // Draws the quad into the back buffer.
    void Draw() const;

    const std::string& GetName() const { return mName; }
    int32_t GetX() const { return mX; }
    int32_t GetY() const { return mY; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    float GetTextScaleX() const { return mTextScaleX; }
    float GetTextScaleY() const { return mTextScaleY; }

private:
    std::string mName;
    zelkPolygon* mPolygon = nullptr;
    zelkTexture* mTexture = nullptr;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mDepth = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    uint32_t mColour = 0xFFFFFFFF;
    float mTextScaleX = 1.0f;
    float mTextScaleY = 1.0f;
};

} // namespace qorv
