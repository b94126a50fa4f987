// 2D screen sprites: a screen quad with an optional texture, placed in pixels or in fractions
// of the screen and anchored by one of nine points; in its text form (Sprite2DText) with a font
// name and text scales, so that a text fits into its rectangle. Beside them the screen
// operations the HUD and the menus share: anchoring, measuring and drawing text at fractions of
// a target, and the lap-time text.
#pragma once

#include "engine/util/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <string>

class zelkMaterial;
class zelkPolygon;
class zelkView;
struct zelkSurface;
struct zelkTexture;

namespace qorv
{

// The anchors: which point of the placed thing (x, y) names.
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

// The top left corner of a w x h thing whose anchor point is (x, y): halves by integer
// division in pixels, by 0.5 in the float form. Any other anchor leaves the outputs unchanged.
void AnchorPoint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t anchor, int32_t* outX, int32_t* outY);
void AnchorPointF(float x, float y, float w, float h, int32_t anchor, float* outX, float* outY);

// The pixel size of a text in a font at the scales, the font's own scales kept; nothing without
// the font.
void MeasureText(const char* font, const char* text, int32_t* width, int32_t* height, float scaleX, float scaleY);

struct TextFractionSettings
{
    float x = 0.0f;
    float y = 0.0f;
    uint32_t colour = 0xFFFFFFFF;
    int32_t anchor = SPRITE_TOP_LEFT;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Null: the back buffer.
    zelkSurface* target = nullptr;
};
// Draws a text anchored at fractions of the target's size (the screen's for the back buffer),
// in the colour and at the scales, the font's own colour and scales kept.
void DrawTextFraction(const char* font, const char* text, const TextFractionSettings& settings);

// "MM:SS.mmm" of a lap time into buffer (size bytes, always terminated): rounded to the
// millisecond first, so 59.9996 s is "01:00.000"; negative or unreadable times read 0 and
// times beyond 99:59.999 read that. Returns buffer.
char* FormatLapTime(char* buffer, size_t size, double seconds);

// The pixel a world point falls on in a view, and its distance from the view's eye: false
// when it is farther than maxDistance or not in front of the camera.
bool ProjectToView(const zelkView* view, const Vector3& point, int32_t* x, int32_t* y, float* distance,
                   float maxDistance);

// Replaces a material's stage texture (at its current level) by the file that path names, the
// path's folder searched for this call only; with rename the material takes the file's name
// without extension, upper case. 0, or 1 when it fails or material or path is null.
int32_t ReplaceMaterialTexture(zelkMaterial* material, int32_t stage, const char* path, bool rename);
// Gives the named material's stage the first texture of textures 0, 1 and 2 (each when given)
// that loads, else reloads the stage's own texture; answers which one took (0..3). -1, with a
// trace line and the assertion, when none does; -1 without a name, without a material of that
// name, without a current shader level, or when no track scene is loaded and force is off.
int32_t AdjustMaterialTextures(const char* material, int32_t stage, const char* texture0, const char* texture1,
                               const char* texture2, bool rename, bool force);

class Sprite2D
{
public:
    Sprite2D() = default;
    virtual ~Sprite2D() { Release(); }
    Sprite2D(const Sprite2D&) = delete;
    Sprite2D& operator=(const Sprite2D&) = delete;

    // Loads the texture (from archive when one is named) unless the name is null or empty,
    // makes the quad and places it, in pixels. 0, or 1 with texture and quad released.
    int32_t Create(uint32_t colour, const char* texture, int32_t x, int32_t y, int32_t z, int32_t width,
                   int32_t height, int32_t anchor, const char* archive = nullptr);
    // Create with fractions of the screen, each rounded to the nearest pixel (halves down:
    // the value plus 0.5 with its fraction dropped).
    int32_t CreateFraction(uint32_t colour, const char* texture, float x, float y, float z, float width, float height,
                           int32_t anchor, const char* archive = nullptr);
    // The polygon's destroy answer, or 0.
    int32_t Release();

    void SetSize(int32_t width, int32_t height);
    // Fractions of the screen, the fraction of a pixel dropped.
    void SetSizeFraction(float width, float height);
    void SizeToTexture();
    void SetPosition(int32_t x, int32_t y, int32_t z, int32_t anchor);
    void SetPositionFraction(float x, float y, float z, int32_t anchor);
    void SetColour(uint32_t colour);
    // The texture coordinates of the right and bottom edges (1.0: the whole texture).
    void SetExtents(float u, float v);
    void GetSize(int32_t* width, int32_t* height) const;
    void GetPosition(int32_t* x, int32_t* y, int32_t* z) const;
    // Draws the quad into target, or into the back buffer.
    void Draw(zelkSurface* target = nullptr) const;

    int32_t GetX() const { return mX; }
    int32_t GetY() const { return mY; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    const zelkPolygon* GetPolygon() const { return mPolygon; }

protected:
    // The quad's four vertices from the position, size, depth, colour and extents.
    void Rebuild();

    zelkPolygon* mPolygon = nullptr;
    zelkTexture* mTexture = nullptr;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mZ = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    uint32_t mColour = 0;
    float mUExtent = 1.0f;
    float mVExtent = 1.0f;
};

class Sprite2DText : public Sprite2D
{
public:
    // Stores the font name (DrawText's default font), then CreateFraction.
    int32_t CreateNamed(const char* font, uint32_t colour, const char* texture, float x, float y, float z, float width,
                        float height, int32_t anchor, const char* archive = nullptr);
    // Texture and quad released, the font name emptied, every field back to its first value.
    void Reset();
    void SetTextScale(float x, float y)
    {
        mTextScaleX = x;
        mTextScaleY = y;
    }
    // Up to 127 characters anchored at the sprite's corner plus (dx, dy). Scales above 0
    // replace the text scales; a null font is the sprite's. A text wider than the sprite loses
    // characters from its end (from its front when it starts left of the sprite) by the font's
    // average letter width until it fits; with clip, a text that does not fit vertically is not
    // drawn. The drawn text's left x, or -1 when nothing was drawn.
    int32_t DrawText(const char* text, int32_t dx, int32_t dy, uint32_t colour, int32_t anchor, float scaleX,
                     float scaleY, const char* font, bool clip);
    // The text DrawText draws (into shown, size bytes, empty when nothing is drawn) and the
    // left x it is drawn at, or -1 when nothing is drawn; the text scales as they stand.
    int32_t FitText(const char* text, int32_t dx, int32_t dy, int32_t anchor, const char* font, bool clip, char* shown,
                    size_t size) const;
    // DrawText at fractions of the sprite's size.
    int32_t DrawTextRelative(const char* text, float fx, float fy, uint32_t colour, int32_t anchor, float scaleX,
                             float scaleY, const char* font, bool clip);

    const std::string& GetName() const { return mFontName; }
    float GetTextScaleX() const { return mTextScaleX; }
    float GetTextScaleY() const { return mTextScaleY; }

private:
    std::string mFontName;
    float mTextScaleX = 1.0f;
    float mTextScaleY = 1.0f;
};

} // namespace qorv
