/*
 * Draws the menus' fills, lines and stretched pictures on an engine surface. A stretched picture
 * takes two steps: its pixels are copied unscaled into the top-left corner of the stretch buffer,
 * then the one shared quad is drawn over the target rectangle showing just that corner. A movie
 * borrows the same quad: PrepareMovieQuad turns it to the movie buffer, PresentQuad draws it, and
 * SelectStretchBuffer has to turn it back before the next StretchBlit, which sets the quad's
 * corners but not its texture. Create must have run before pictures or movies can show.
 */
#include "app/ui/Options_Canvas.h"

#include "app/render/VidMan.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

Options_Canvas gOptionsCanvas;
GAME_GLOBAL(gOptionsCanvas);

namespace
{

// The stretch buffer keeps a system-memory copy the blits write into (colour-keyed as the
// pictures it copies); the movie buffer a plain one the decoder writes into.
constexpr uint32_t kStretchBufferFlags = ZELK_SURFACE_SYSTEM_TEXTURE | ZELK_SURFACE_COLOR_KEYED;
constexpr uint32_t kAnimBufferFlags = ZELK_SURFACE_SYSTEM_TEXTURE;
// The quad's draw flags: blended over the screen for pictures, opaque for a movie; one
// texture state for both.
constexpr uint32_t kBlitDrawFlags = 0x30;
constexpr uint32_t kMovieDrawFlags = 0x10;
constexpr uint32_t kQuadTextureFlags = 0xC40;
constexpr uint32_t kMovieColour = 0xFFFFFF;
constexpr float kQuadDepth = 1.0f;
// Pixels divided by this give texture coordinates, so pixel 512 of a buffer lies at 0.5.
constexpr float kBufferUnits = static_cast<float>(Options_Canvas::kBufferSide);
// The game's own search list of the file locator.
constexpr int32_t kArchiveList = 0;

// The top-left, bottom-left, bottom-right and top-right corners of a quad at (x, y), showing
// texture coordinates 0 .. u and 0 .. v.
void SetQuad(zelkPolygon& quad, float x, float y, float width, float height, float u, float v,
             const uint32_t (&colours)[4])
{
    quad.SetScreenVertex(0, x, y, kQuadDepth, 0.0f, 0.0f, colours[0]);
    quad.SetScreenVertex(1, x, y + height, kQuadDepth, 0.0f, v, colours[1]);
    quad.SetScreenVertex(2, x + width, y + height, kQuadDepth, u, v, colours[2]);
    quad.SetScreenVertex(3, x + width, y, kQuadDepth, u, 0.0f, colours[3]);
}

// One end's coordinate a clipped to 0 .. max, its other coordinate b moved along the line to
// the other end (oa, ob); false when both ends lie beyond the same edge.
bool ClipEnd(float& a, float& b, float oa, float ob, float max)
{
    if (a < 0.0f)
    {
        if (oa < 0.0f)
            return false;
        // The other end is not below 0 here, so the divisor is positive. With a = -10, b = 0 and
        // the other end at (10, 20), b becomes 0 + 20 * 10 / 20 = 10, the point where the line
        // crosses the edge.
        b += (ob - b) * (0.0f - a) / (oa - a);
        a = 0.0f;
    }
    else if (a > max)
    {
        // A line whose other end only touches this edge would shrink to a point, so it is dropped
        // here already.
        if (oa >= max)
            return false;
        b += (ob - b) * (max - a) / (oa - a);
        a = max;
    }
    return true;
}

} // namespace

void Options_Canvas::Create()
{
    // An earlier set is given back first, so a second Create does not lose the old textures and
    // quad.
    Release();
    ZelkCreateTexture(this, &mStretchBuffer, "SBUF", kBufferSide, kBufferSide, ZELK_FORMAT_A8R8G8B8, 1,
                      kStretchBufferFlags, 0);
    DIALOG_ASSERT_TEXT(mStretchBuffer != nullptr, "!\"Could not create stretch blit texture\"");
    ZelkCreateTexture(this, &mAnimBuffer, "ABUF", kBufferSide, kBufferSide, ZELK_FORMAT_A8R8G8B8, 1, kAnimBufferFlags,
                      0);
    DIALOG_ASSERT_TEXT(mAnimBuffer != nullptr, "!\"Could not create anim texture\"");
    // Comes after the stretch buffer because the quad takes it as its first texture; StretchBlit
    // then works without a SelectStretchBuffer call.
    CreatePolygon(this, &mBlitQuad, ZELK_POLYGON_SCREEN, mStretchBuffer, kBlitDrawFlags, kQuadTextureFlags);
    DIALOG_ASSERT_TEXT(mBlitQuad != nullptr, "!\"Could not create stretch blit poly\"");
}

void Options_Canvas::Release()
{
    if (mStretchBuffer != nullptr)
        ZelkReleaseTexture(this, mStretchBuffer);
    if (mAnimBuffer != nullptr)
        ZelkReleaseTexture(this, mAnimBuffer);
    if (mBlitQuad != nullptr)
        DestroyPolygon(this, mBlitQuad);
    // Nulled so that a second Release or a later blit finds nothing to use.
    mStretchBuffer = nullptr;
    mAnimBuffer = nullptr;
    mBlitQuad = nullptr;
}

zelkSurface* Options_Canvas::GetScreenSurface() const
{
    return gZELK->mBackBuffer;
}

void Options_Canvas::GetScreenSize(int32_t* width, int32_t* height) const
{
    const zelkSurface* screen = GetScreenSurface();
    // Either pointer may be null when the caller wants only one of the two sizes.
    if (width != nullptr)
        *width = screen != nullptr ? screen->mWidth : 0;
    if (height != nullptr)
        *height = screen != nullptr ? screen->mHeight : 0;
}

void Options_Canvas::GetMenuScale(float* sx, float* sy) const
{
    int32_t width = 0;
    int32_t height = 0;
    GetScreenSize(&width, &height);
    // A 1280 x 960 screen gives 1.25 both ways; a screen of another shape gives two different
    // factors.
    if (sx != nullptr)
        *sx = static_cast<float>(width) / 1024.0f;
    if (sy != nullptr)
        *sy = static_cast<float>(height) / 768.0f;
}

void Options_Canvas::FillRect(zelkSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                              uint32_t colour)
{
    if (surface != nullptr)
        surface->FillRect(x, y, width, height, colour);
}

void Options_Canvas::FillMenuRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour)
{
    float sx = 0.0f;
    float sy = 0.0f;
    GetMenuScale(&sx, &sy);
    const auto pixels = [](int32_t units, float scale) {
        return static_cast<int32_t>(std::lround(static_cast<float>(units) * scale));
    };
    const int32_t px = pixels(x, sx);
    const int32_t py = pixels(y, sy);
    // The size is the distance between the rounded edges, not a rounded size, so neighbouring
    // rectangles meet without a gap. At a scale of 1.25, x = 1 and width = 1 give edges 1 and 3,
    // hence 2 pixels, and a rectangle starting at x = 2 begins at pixel 3.
    FillRect(GetScreenSurface(), px, py, pixels(x + width, sx) - px, pixels(y + height, sy) - py, colour);
}

void Options_Canvas::ReleaseSurface(zelkSurface* surface)
{
    if (surface != nullptr)
        ZelkReleaseSurface(this, surface);
}

int32_t Options_Canvas::OpenArchive(const char* path, zelkMASFile** handle)
{
    DIALOG_ASSERT_TEXT(handle != nullptr, "pFile != 0");
    if (handle == nullptr)
        return -1;
    const int32_t result = ZelkOpenMASFile(this, handle, path, kArchiveList);
    // A failed open leaves null behind, which CloseArchive ignores, so the caller may close
    // without checking.
    if (result != 0)
        *handle = nullptr;
    return result;
}

void Options_Canvas::CloseArchive(zelkMASFile* handle)
{
    if (handle != nullptr)
        ZelkCloseMASFile(this, handle, kArchiveList);
}

void Options_Canvas::StretchBlit(zelkSurface* source, int32_t srcX, int32_t srcY, int32_t srcWidth,
                                 int32_t srcHeight, zelkSurface* target, int32_t x, int32_t y, int32_t width,
                                 int32_t height, uint32_t colour0, uint32_t colour1, uint32_t colour2,
                                 uint32_t colour3)
{
    if (source == nullptr || mStretchBuffer == nullptr || mBlitQuad == nullptr)
        return;
    // Limited to the source's size and to what the buffer holds; a negative size becomes 0.
    srcWidth = std::clamp(srcWidth, 0, std::min(source->mWidth, kBufferSide));
    srcHeight = std::clamp(srcHeight, 0, std::min(source->mHeight, kBufferSide));
    // Copied one to one over whatever the previous blit left in the corner; the scaling happens
    // only when the quad is drawn.
    source->Blit(srcX, srcY, mStretchBuffer, 0, 0, srcWidth, srcHeight, 0, 0, 1);
    // Half a texel in from the copied edge, so the filter never reads past what was copied.
    const float u = (static_cast<float>(srcWidth) - 0.5f) / kBufferUnits;
    // A picture of 256 x 128 pixels gives u = 255.5 / 1024 and v = 127.5 / 1024.
    const float v = (static_cast<float>(srcHeight) - 0.5f) / kBufferUnits;
    SetQuad(*mBlitQuad, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
            static_cast<float>(height), u, v, {colour0, colour1, colour2, colour3});
    mBlitQuad->Draw(target, nullptr);
}

bool GSIClipLine(const zelkSurfaceData* surface, float (&line)[4])
{
    DIALOG_ASSERT_TEXT(surface != nullptr, "( s != 0 ) && \"NULL surface passed to GSIClipLine\"");
    if (surface == nullptr)
        return false;
    // The last pixel is one less than the size: a surface 1024 wide keeps x within 0 .. 1023.
    const float xmax = static_cast<float>(surface->mWidth - 1);
    const float ymax = static_cast<float>(surface->mHeight - 1);
    float& x0 = line[0];
    float& y0 = line[1];
    float& x1 = line[2];
    float& y1 = line[3];
    // Clipping y1 can push x1 outside again, but only towards a first end that lies beyond the
    // same edge, and the third call then rejects the segment.
    if (!ClipEnd(x1, y1, x0, y0, xmax) || !ClipEnd(y1, x1, y0, x0, ymax) || !ClipEnd(x0, y0, x1, y1, xmax) ||
        !ClipEnd(y0, x0, y1, x1, ymax))
        return false;
    return x0 != x1 || y0 != y1;
}

void Options_Canvas::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, zelkSurface* surface)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    float line[4] = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1)};
    // The clip rewrites line in place, so the device gets the shortened ends. A line whose two
    // ends are the same point draws nothing.
    if (device == nullptr || surface == nullptr || !GSIClipLine(surface, line))
        return;
    device->DrawScreenLine(surface, &line[0], &line[2], colour);
}

void Options_Canvas::SelectStretchBuffer()
{
    if (mBlitQuad != nullptr)
    {
        // Undoes the texture and flags set by PrepareMovieQuad. The movie's corners may stay,
        // because StretchBlit sets all four itself.
        mBlitQuad->SetTexture(mStretchBuffer);
        mBlitQuad->SetDrawFlags(kBlitDrawFlags, kQuadTextureFlags);
    }
    if (mAnimBuffer != nullptr && gZELK->mGDev != nullptr)
        gZELK->mGDev->ReleaseCachedTexture(mAnimBuffer, 0);
}

zelkTexture* Options_Canvas::PrepareMovieQuad(int32_t width, int32_t height)
{
    if (mBlitQuad == nullptr || mAnimBuffer == nullptr)
        return nullptr;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    // A movie larger than the buffer shows the part the buffer holds.
    const float u = static_cast<float>(std::clamp(width, 0, kBufferSide)) / kBufferUnits;
    const float v = static_cast<float>(std::clamp(height, 0, kBufferSide)) / kBufferUnits;
    // The quad covers the whole screen whatever the movie's shape. A 640 x 480 movie gives u =
    // 0.625 and v = 0.46875, which keeps the unused rest of the buffer out of sight.
    SetQuad(*mBlitQuad, 0.0f, 0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight), u, v,
            {kMovieColour, kMovieColour, kMovieColour, kMovieColour});
    mBlitQuad->SetDrawFlags(kMovieDrawFlags, kQuadTextureFlags);
    mBlitQuad->SetTexture(mAnimBuffer);
    return mAnimBuffer;
}

void Options_Canvas::PresentQuad()
{
    gVidMan.BeginScene();
    // Without a quad the scene is still opened and closed and the next frame begun, so the frame
    // calls stay in step.
    if (mBlitQuad != nullptr && gZELK->mGDev != nullptr)
        mBlitQuad->Draw(GetScreenSurface(), nullptr);
    gVidMan.EndScene();
    gVidMan.BeginFrame(false);
}

} // namespace qorv
