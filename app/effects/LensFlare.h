// The sun's lens flare: a row of textured screen squares along the line from the sun's place on
// the screen through the view's centre, brightest when the sun is near the view's axis, dimmed
// while the sun is low behind the scenery around the track and cut off by whatever hides it.
// Whether the sun is hidden is measured with an occlusion query on a small marker drawn at the
// sun, whose result comes a frame or more later and is smoothed over three frames.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <string>

class FileLine;
class zelkPolygon;
class zelkView;
struct zelkQuery;
struct zelkTexture;

namespace qorv
{

struct LensFlareElement
{
    zelkPolygon* polygon = nullptr; // none without a texture: never drawn
    int32_t texture = 0;            // into the texture names
    float scale = 1.0f;
    float position = 0.0f; // 0 on the sun, 1 on the view's centre
    float opacity = 1.0f;
    int32_t additive = 0;
};

// A screen rectangle with its texture coordinates.
struct LensFlarePiece
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

class LensFlare
{
public:
    static constexpr int32_t kMaxElements = 16;
    static constexpr size_t kTextureNameSize = 64;

    LensFlare();
    // Session loading, after the special-effects file: the query, the horizon keys of the
    // track, the textures and the elements' squares. Without elements it stays off.
    void Init();
    // Session end: the query, squares and textures go, and the elements with them.
    void Release();
    // The direction towards the sun and its strength 0..1 (0 without a sun), from the weather.
    void SetSunDirection(const Vector3& direction);
    void SetSunStrength(float strength) { mSunStrength = strength; }
    // One [LENSFLARE] line of the special-effects file: TEXTURE (required), SCALE, POSITION,
    // OPACITY and ADDITIVE. Lines past the 16th element are ignored.
    void ReadElement(const FileLine& line);
    // Before the scene renders: the view's size and the next visibility measurement.
    void Update();
    // After the scene renders: the flare's squares.
    void Draw();
    // Whether no flare shows this frame: in rain, and in the player's cockpit view unless the
    // driver looks back or "Lens Flare in Cockpit View" is on.
    static bool KeptAway();

    // The share of the flare by how far the sun is off the view's axis (cosine alignment).
    static float AlignmentWeight(float alignment);
    // The share of the flare by the sun's height over the scenery around the track.
    float HorizonFactor() const;
    // The scenery's radius and heights from the track's race entry (HorizonRadius,
    // HorizonMinHeight, HorizonMaxHeight); a top below the bottom keeps the defaults of both.
    void ReadHorizonKeys();
    // The edge of an element's square in pixels, with v the flare's strength.
    float ElementSize(const LensFlareElement& element, float v) const;
    // The square clipped to the view rectangle and cut around the mirror rectangle (null: none)
    // into at most four pieces; the number of pieces.
    static int32_t CutSquare(const LensFlarePiece& square, const LensFlarePiece& view, const LensFlarePiece* mirror,
                             LensFlarePiece out[4]);
    // The active view's rectangle in pixels: a new size starts the most-visible count again and
    // sets the flare's scale and the view's centre.
    void TakeViewRectangle(int32_t left, int32_t top, int32_t width, int32_t height);
    // A measured pixel count: the visible share of the most seen since the view's size changed.
    void TakeMeasurement(uint32_t pixels);
    // The visibility of the sun now, for the history: starts a new marker when none is pending.
    float MeasureVisibility();

    int32_t GetElementCount() const { return mElementCount; }
    const LensFlareElement& GetElement(int32_t index) const { return mElements[index]; }
    int32_t GetTextureNameCount() const { return mTextureNameCount; }
    const char* GetTextureName(int32_t index) const { return mTextureNames[index]; }

    bool mActive = false;
    float mFlareScale = 1.0f;
    float mSunAlignment = 0.0f;
    int32_t mViewWidth = 0;
    int32_t mViewHeight = 0;
    int32_t mViewLeft = 0;
    int32_t mViewTop = 0;
    zelkQuery* mQuery = nullptr;
    bool mQueryPending = false;
    Vector3 mSunOffset;
    float mSunScreenX = 0.0f;
    float mSunScreenY = 0.0f;
    float mViewCentreX = 0.0f;
    float mViewCentreY = 0.0f;
    uint32_t mMostVisiblePixels = 1;
    float mHorizonMaxHeight = 91.3f;
    float mHorizonMinHeight = 71.0f;
    float mHorizonRadius = 657.0f;
    float mSunHeight = 0.0f;
    float mHistory[3] = {};
    int32_t mHistoryIndex = 0;
    float mSunStrength = 0.0f;
    // The last measured visible share, kept between frames.
    float mVisibility = 0.0f;

private:
    int32_t AddTextureName(const char* name);
    void LoadElement(LensFlareElement& element);
    void DrawPiece(zelkPolygon* polygon, const LensFlarePiece& piece, uint32_t colour) const;
    // The "REARVIEW" mirror's rectangle, grown by 2 pixels, when the virtual mirrors show.
    bool MirrorRectangle(LensFlarePiece& mirror) const;
    // Whether the player's cockpit view keeps the flare away.
    static bool CockpitHidesFlare();

    char mTextureNames[kMaxElements][kTextureNameSize] = {};
    int32_t mTextureNameCount = 0;
    zelkTexture* mTextures[kMaxElements] = {};
    LensFlareElement mElements[kMaxElements];
    int32_t mElementCount = 0;
};

extern LensFlare gLensFlare;

} // namespace qorv
