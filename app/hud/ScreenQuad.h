// One textured rectangle in screen pixels: a texture loaded from an image file and the
// four-corner screen polygon that shows it, moved, sized, tinted and drawn by its owner each
// frame. A quad whose image is missing has neither, and every operation on it does nothing.
#pragma once

#include <cstdint>

class zelkPolygon;
struct zelkTexture;

namespace qorv
{

// The four corners of a screen rectangle in the HUD's order (top left, bottom left, bottom
// right, top right) with texture corners (0, 0), (0, 1), (1, 1), (1, 0), one depth and colour.
void SetQuadCorners(zelkPolygon* polygon, float left, float top, float width, float height, float depth,
                    uint32_t colour);

// Destroys the polygon and releases the texture of a HUD picture, clearing both.
void ReleaseQuad(const void* owner, zelkPolygon*& polygon, zelkTexture*& texture);

class ScreenQuad
{
public:
    ScreenQuad() = default;
    ~ScreenQuad() { Destroy(); }
    ScreenQuad(const ScreenQuad&) = delete;
    ScreenQuad& operator=(const ScreenQuad&) = delete;

    // Loads the image and builds the polygon at (0, 0) in the image's size, colour 0.
    ScreenQuad& Create(const char* texture);
    // The top-left corner at (x - 0.5, y - 0.5), size and colour kept.
    void SetPosition(float x, float y);
    // Corner 0 and its colour kept.
    void SetSize(float width, float height);
    // The texture's size times the scales.
    void SetScale(float scaleX, float scaleY);
    void SetColour(uint32_t colour);
    // The engine's result; 1 without a polygon.
    int32_t Draw();
    void Destroy();

    zelkPolygon* GetPolygon() const { return mPolygon; }
    zelkTexture* GetTexture() const { return mTexture; }

private:
    zelkTexture* mTexture = nullptr;
    zelkPolygon* mPolygon = nullptr;
};

} // namespace qorv
