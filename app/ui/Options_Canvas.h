// The menus' 2D canvas over the graphics engine: the screen surface every menu picture and text
// is drawn on, clipped fills and lines, and stretch blits through one textured screen quad
// (surfaces cannot be scaled themselves). The quad also shows full-screen movies, decoded into
// a second texture of its own. One global canvas, made and released with the engine.
#pragma once

#include <cstdint>

class zelkMASFile;
class zelkPolygon;
struct zelkSurface;
struct zelkSurfaceData;
struct zelkTexture;

namespace qorv
{

class Options_Canvas
{
public:
    // Both buffer textures are this wide and high.
    static constexpr int32_t kBufferSide = 1024;

    Options_Canvas() = default;
    Options_Canvas(const Options_Canvas&) = delete;
    Options_Canvas& operator=(const Options_Canvas&) = delete;

    // The stretch buffer "SBUF", the movie buffer "ABUF" and the quad; a failure is reported
    // and leaves that member null (the blits then do nothing).
    void Create();
    // Gives back whatever Create made; the members end null.
    void Release();

    // The engine's screen surface; null without an engine.
    zelkSurface* GetScreenSurface() const;
    // Its size in pixels (0 x 0 without an engine).
    void GetScreenSize(int32_t* width, int32_t* height) const;
    // Its pixels per menu unit across and down: its size over the menus' 1024 x 768.
    void GetMenuScale(float* sx, float* sy) const;
    // The engine's clipped fill of (x, y, width, height) pixels; nothing without a surface.
    void FillRect(zelkSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    // The rectangle (x, y, width, height) in menu units filled on the screen surface, its edges
    // scaled to the nearest pixels.
    void FillMenuRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    void ReleaseSurface(zelkSurface* surface);
    // 0, or the engine's error with *handle null.
    int32_t OpenArchive(const char* path, zelkMASFile** handle);
    void CloseArchive(zelkMASFile* handle);

    // The rectangle (srcX, srcY, srcWidth, srcHeight) of source, at most 1024 x 1024 pixels,
    // drawn stretched to (x, y, width, height) pixels of target (the screen when target is
    // the screen surface or null), the corners tinted top left, bottom left, bottom right,
    // top right. Nothing without a source, the stretch buffer or the quad.
    void StretchBlit(zelkSurface* source, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                     zelkSurface* target, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour0,
                     uint32_t colour1, uint32_t colour2, uint32_t colour3);
    // The segment clipped to the surface, drawn in the colour when anything is left.
    void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, zelkSurface* surface);

    // The quad shows the stretch buffer again; the device forgets its copy of the movie buffer.
    void SelectStretchBuffer();
    // The quad over the whole screen showing the top-left width x height pixels of the movie
    // buffer, which it returns (null when the canvas has none).
    zelkTexture* PrepareMovieQuad(int32_t width, int32_t height);
    // One frame of the quad alone: a scene with the quad drawn on the screen, then the next
    // frame begun.
    void PresentQuad();

    zelkTexture* GetStretchBuffer() const { return mStretchBuffer; }
    zelkTexture* GetAnimBuffer() const { return mAnimBuffer; }
    zelkPolygon* GetBlitQuad() const { return mBlitQuad; }

private:
    zelkTexture* mStretchBuffer = nullptr;
    zelkTexture* mAnimBuffer = nullptr;
    zelkPolygon* mBlitQuad = nullptr;
};

extern Options_Canvas gOptionsCanvas;

// Clips line (x0, y0, x1, y1) to the surface's pixels in place, the second end first, each end
// x then y, moving the end's other coordinate along the line. False when the segment lies
// wholly beyond an edge or has no length left.
bool GSIClipLine(const zelkSurfaceData* surface, float (&line)[4]);

} // namespace qorv
