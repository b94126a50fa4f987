// The textured screen quad every menu picture is drawn with: an engine screen polygon placed and
// sized in menu units (converted to pixels of the display as it is now), showing the texture of
// the manager's source surface of its surface name, bound when first drawn and again whenever
// that surface's texture changed. A polygon may make a blank surface of its own ("<base>_<w>_<h>").
// Vertices: 0 top left, 1 bottom left, 2 bottom right, 3 top right.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

class zelkPolygon;

namespace qorv
{

class OptionsScreens;
struct Options_SourceSurface;

class Options_Polygon
{
public:
    // Pictures of frames and page backgrounds are blended over the screen; the video is not.
    static constexpr uint32_t kBlendedDrawFlags = 48;
    static constexpr uint32_t kOpaqueDrawFlags = 16;
    static constexpr uint32_t kTextureFlags = 3136;
    static constexpr int32_t kOwnSurfaceNameSize = 64;

    // The manager whose surfaces the polygon shows.
    explicit Options_Polygon(OptionsScreens* owner = nullptr) : mOwner(owner) {}
    ~Options_Polygon() { Release(); }
    Options_Polygon(const Options_Polygon&) = delete;
    Options_Polygon& operator=(const Options_Polygon&) = delete;

    // The engine polygon, untextured, its corners at (0, 0) in opaque white showing the whole
    // texture; blended picks the draw flags. False when the engine refuses.
    bool Create(bool blended);
    // Vertex 0 at the menu position, the size kept.
    void SetPosition(int32_t x, int32_t y);
    // Vertex 0 kept.
    void SetSize(int32_t width, int32_t height);
    // Menu units, rounded to the nearest; false without an engine polygon.
    bool GetPosition(int32_t* x, int32_t* y) const;
    bool GetSize(int32_t* width, int32_t* height) const;
    // The texture coordinates of the right and bottom edges; the corners stay.
    void SetTextureExtent(float u, float v);
    // The texture coordinates of the left, top, right and bottom edges (a part of the picture).
    void SetTextureWindow(float u0, float v0, float u1, float v1);
    void SetColour(uint32_t colour);
    // The own surface's sides: powers of two not below each value.
    void SetOwnSurfaceSize(int32_t width, int32_t height);
    void SetOwnSurface(bool own, const char* baseName);
    void SetSurfaceName(const char* name) { mSurfaceName = name; }
    void SetOwner(OptionsScreens* owner) { mOwner = owner; }

    // The surface of the surface name; a polygon with a surface of its own names it and has
    // the manager make it blank when missing. Null when there is none.
    Options_SourceSurface* GetSurface();
    // Whether the engine polygon shows what it should (its surface's texture, loaded when it
    // has none, or nothing for an empty surface name).
    bool IsTextureCurrent();
    // The surface's texture on the quad, the quad sized to the surface and showing its image
    // part; false when there is nothing to bind.
    bool BindTexture();
    // Onto the menu canvas's screen, bound first when needed; false without an engine polygon
    // or when binding fails (tried again at the next draw).
    bool Draw();
    // Untextured until the next bind.
    void ClearTexture();
    // The engine polygon goes, the surface name empties.
    void Release();

    zelkPolygon* GetEnginePolygon() const { return mPolygon; }
    const char* GetSurfaceName() const { return mSurfaceName.c_str(); }
    bool HasSurfaceName(const char* name) const;
    int32_t GetOwnSurfaceWidth() const { return mOwnWidth; }
    int32_t GetOwnSurfaceHeight() const { return mOwnHeight; }

private:
    struct Corners
    {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
    };
    // Vertices 0 and 2 in pixels.
    Corners GetCorners() const;
    // Corner 0 at (x, y) pixels, the quad width x height pixels: the z of vertex 0, the colour
    // of vertex 2 and the u and v of vertex 2 kept.
    void SetCorners(float x, float y, float width, float height);
    // The surface of the name in the manager's list.
    Options_SourceSurface* FindSurface() const;

    zelkPolygon* mPolygon = nullptr;
    String mSurfaceName;
    // The serial of the surface texture last bound (0: none); the polygon's texture pointer
    // alone cannot tell a reloaded texture from the freed one at the same address.
    uint64_t mBoundSerial = 0;
    bool mOwnSurface = false;
    int32_t mOwnWidth = 1;
    int32_t mOwnHeight = 1;
    String mOwnBaseName;
    OptionsScreens* mOwner;
};

} // namespace qorv
